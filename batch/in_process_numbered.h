// The numbered-tag translator reached in process (numbered mode of both
// front ends).  It wraps one translator object, which the caller keeps to
// one thread at a time.
#pragma once

#include <cstdio>

#include "batch/conversion_step.h"
#include "numbered/numbered_translator.h"

namespace k4t::batch {

class InProcessNumbered final : public Translator {
 public:
  // `files`: what the files are read and written through.
  // `error_print`: where a failed file's "Fehler: %s" goes (K4TConvert's
  // process-wide translator prints on standard output); null prints nothing.
  // `partial_lands`: see RunNumberedFile.
  InProcessNumbered(NumberedTranslator& translator, FileSystem& files, std::FILE* error_print = nullptr,
                    bool partial_lands = true)
      : translator_(translator), files_(files), error_print_(error_print), partial_lands_(partial_lands) {}
  FileResult Convert(const std::string& source, const std::string& output) override {
    return Convert(source, output, nullptr);
  }
  FileResult Convert(const std::string& source, const std::string& output, TokenObserver* observer) override;

 private:
  NumberedTranslator& translator_;
  FileSystem& files_;
  std::FILE* error_print_;
  bool partial_lands_;
};

}  // namespace k4t::batch
