/*
 * Swaps each listed name that holds control characters for its shell-quoted form, longest first,
 * and quotes the whole text only if a control character is still left.
 */
#include "cli/named_message.h"

#include <algorithm>

#include "cli/quoting.h"

namespace k4t::cli {

std::string WithQuotedNames(const std::string& message, std::vector<std::string> names) {
  if (!HasControlCharacters(message)) return message;
  // The longer names first: a name inside another is met there once quoted.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string text = message;
  for (const std::string& name : names) {
    if (name.empty() || !HasControlCharacters(name)) continue;
    const std::string quoted = QuotedForShell(name);
    // The search resumes behind the inserted text, so a replacement is not searched for the same
    // name again.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + quoted.size()))
      text.replace(at, name.size(), quoted);
  }
  return HasControlCharacters(text) ? QuotedForShell(text) : text;
}

}  // namespace k4t::cli
