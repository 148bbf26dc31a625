// The pre-parser reached in process (k4t's legacy mode).  It wraps one
// pre-parser object, which the caller keeps to one thread at a time.  A file
// of its own, so that a program that converts only numbered tags does not
// link the legacy translator.
#pragma once

#include "batch/conversion_step.h"
#include "legacy/preparser.h"

namespace k4t::batch {

class InProcessLegacy final : public Translator {
 public:
  explicit InProcessLegacy(PreParser& preparser) : preparser_(preparser) {}
  FileResult Convert(const std::string& source, const std::string& output) override {
    return Convert(source, output, nullptr);
  }
  FileResult Convert(const std::string& source, const std::string& output, TokenObserver* observer) override;

 private:
  PreParser& preparser_;
};

}  // namespace k4t::batch
