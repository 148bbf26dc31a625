// A message that names files, as k4t shows it: each name that holds control
// characters is shell-quoted on its own and the words around it stay as
// they are ('x'$'\n''y.k4t' is not a K4T File.), as check shows its names.
#pragma once

#include <string>
#include <vector>

namespace k4t::cli {

// `message` with each of `names` in it quoted where needed; anything else
// in it that holds a control character quotes the whole message.
std::string WithQuotedNames(const std::string& message, std::vector<std::string> names);

}  // namespace k4t::cli
