// The pre-parser reached as the component K4Tprep, through COM only: one
// object per file, created by its ProgID and driven through IPreParser in
// the order the batch run calls it.
#pragma once

#include "batch/conversion_step.h"

namespace k4t {

class ComponentTranslator final : public batch::Translator {
 public:
  batch::FileResult Convert(const std::string& source, const std::string& output) override;
};

}  // namespace k4t
