#include "cli/command_line.h"

#include <algorithm>

#include "cli/cli_texts.h"

namespace k4t::cli {
namespace {

const OptionSpec* Find(const std::vector<OptionSpec>& options, const std::string& spelling) {
  for (const OptionSpec& o : options)
    if (spelling == o.name || (o.alias && spelling == o.alias)) return &o;
  return nullptr;
}

// An option whose value is one of a few words says which.
std::string CheckChoice(const OptionSpec& option, const std::string& value) {
  const std::string words = option.completion ? option.completion : "";
  if (words.find(' ') == std::string::npos) return {};  // a path ("dir", "file") or anything
  std::vector<std::string> choices;
  for (size_t at = 0; at <= words.size();) {
    const size_t end = std::min(words.find(' ', at), words.size());
    choices.push_back(words.substr(at, end - at));
    at = end + 1;
  }
  if (std::find(choices.begin(), choices.end(), value) != choices.end()) return {};
  return cli_texts::NotAChoice(option.name, choices, value);
}

}  // namespace

std::string CommandLine::Value(const std::string& option) const {
  const auto it = given_.find(option);
  return it == given_.end() ? std::string() : it->second.back();
}

std::vector<std::string> CommandLine::Values(const std::string& option) const {
  const auto it = given_.find(option);
  return it == given_.end() ? std::vector<std::string>() : it->second;
}

std::string ParseCommandLine(const std::vector<OptionSpec>& options, const Args& args, CommandLine* line) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      for (size_t k = i + 1; k < args.size(); ++k) line->AddOperand(args[k]);
      break;
    }
    if (a.size() < 2 || a[0] != '-') {
      line->AddOperand(a);
      continue;
    }
    const size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    const std::string spelling = eq == std::string::npos ? a : a.substr(0, eq);
    const OptionSpec* option = Find(options, spelling);
    if (!option) return cli_texts::UnknownOption(spelling);
    if (!option->value) {
      if (eq != std::string::npos) return cli_texts::TakesNoValue(spelling);
      line->Add(option->name, {});
    } else if (eq == std::string::npos && i + 1 >= args.size()) {
      return cli_texts::NeedsValue(option->name, option->value);
    } else {
      std::string value = eq != std::string::npos ? a.substr(eq + 1) : args[++i];
      if (std::string error = CheckChoice(*option, value); !error.empty()) return error;
      line->Add(option->name, std::move(value));
    }
  }
  return {};
}

}  // namespace k4t::cli
