// The numbered-tag translator reached in process (numbered mode of both
// front ends).  It wraps one translator object, which the caller keeps to
// one thread at a time.
#pragma once

#include <cstdio>

#include "convert/batch/conversion_step.h"
#include "convert/numbered_translator.h"

namespace k4t::batch {

class InProcessNumbered final : public Translator {
 public:
  // `error_print`: where a failed file's "Fehler: %s" goes (K4TConvert's
  // process-wide translator prints on standard output); null prints nothing.
  explicit InProcessNumbered(NumberedTranslator& translator, std::FILE* error_print = nullptr)
      : translator_(translator), error_print_(error_print) {}
  FileResult Convert(const std::string& source, const std::string& output) override;

 private:
  NumberedTranslator& translator_;
  std::FILE* error_print_;
};

}  // namespace k4t::batch
