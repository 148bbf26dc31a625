#include "cli/command_line.h"

#include <algorithm>
#include <cctype>

#include "cli/cli_texts.h"

namespace k4t::cli {
namespace {

// The options a command line may hold: the command's own and --help.
std::vector<const OptionSpec*> Known(const std::vector<OptionSpec>& options) {
  std::vector<const OptionSpec*> known;
  for (const OptionSpec& o : options) known.push_back(&o);
  known.push_back(&HelpOption());
  return known;
}

std::vector<std::string> LongNames(const std::vector<const OptionSpec*>& known) {
  std::vector<std::string> names;
  for (const OptionSpec* o : known) names.push_back(o->name);
  return names;
}

// The option that "--name" (or a beginning of it that no other option
// has) stands for; nullptr and the usage error if none does.
const OptionSpec* FindLong(const std::vector<const OptionSpec*>& known, const std::string& spelling,
                           std::string* error) {
  std::vector<const OptionSpec*> begun;
  for (const OptionSpec* o : known) {
    if (spelling == o->name) return o;
    if (spelling.size() > 2 && std::string(o->name).rfind(spelling, 0) == 0) begun.push_back(o);
  }
  if (begun.size() == 1) return begun[0];
  if (begun.empty()) {
    *error = cli_texts::UnknownOption(spelling, NearestSpellings(spelling, LongNames(known)));
  } else {
    *error = cli_texts::AmbiguousOption(spelling, LongNames(begun));
  }
  return nullptr;
}

const OptionSpec* FindShort(const std::vector<const OptionSpec*>& known, const std::string& spelling) {
  for (const OptionSpec* o : known)
    if (o->alias && spelling == o->alias) return o;
  return nullptr;
}

// An option whose value is one of a few words says which.
std::string CheckChoice(const OptionSpec& option, const std::string& value) {
  const std::vector<std::string> words = ChoiceWords(option);
  if (words.empty() || std::find(words.begin(), words.end(), value) != words.end()) return {};
  return cli_texts::NotAChoice(option.name, words, value);
}

std::string Add(const OptionSpec& option, std::string value, CommandLine* line) {
  if (std::string error = CheckChoice(option, value); !error.empty()) return error;
  line->Add(option.name, std::move(value));
  return {};
}

// The optimal string alignment distance: the fewest letters put in, left
// out, changed or swapped with their neighbour that make `a` of `b`.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// A spelling as the distance compares it: no leading dashes, lower case.
std::string Plain(const std::string& spelling) {
  std::string plain = spelling.substr(std::min(spelling.find_first_not_of('-'), spelling.size()));
  for (char& c : plain) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return plain;
}

}  // namespace

const OptionSpec& HelpOption() {
  static const OptionSpec help = {"--help", "-h", nullptr, cli_texts::kCommandHelpHelp};
  return help;
}

std::vector<std::string> ChoiceWords(const OptionSpec& option) {
  std::vector<std::string> words;
  for (const Choice& c : option.choices) words.push_back(c.word);
  return words;
}

std::vector<std::string> NearestSpellings(const std::string& typed, const std::vector<std::string>& candidates) {
  const std::string plain = Plain(typed);
  // One slip in a word of 3 to 5 letters, two in a longer one: nearer than
  // that, a word is taken for another one rather than for a slip.
  const size_t most = std::min<size_t>(2, plain.size() / 3);
  size_t best = most + 1;
  std::vector<std::string> nearest;
  for (const std::string& candidate : candidates) {
    const size_t d = Distance(plain, Plain(candidate));
    if (d > best) continue;
    if (d < best) nearest.clear();
    best = d;
    nearest.push_back(candidate);
  }
  return best <= most ? nearest : std::vector<std::string>();
}

std::string CommandLine::Value(const std::string& option) const {
  const auto it = given_.find(option);
  // Add creates an entry together with its first value, so back() has an element here.
  return it == given_.end() ? std::string() : it->second.back();
}

std::vector<std::string> CommandLine::Values(const std::string& option) const {
  const auto it = given_.find(option);
  return it == given_.end() ? std::vector<std::string>() : it->second;
}

std::string ParseCommandLine(const std::vector<OptionSpec>& options, const Args& args, CommandLine* line) {
  const std::vector<const OptionSpec*> known = Known(options);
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
    if (a[1] == '-') {
      const size_t eq = a.find('=');
      const std::string spelling = a.substr(0, eq);
      std::string error;
      const OptionSpec* option = FindLong(known, spelling, &error);
      if (!option) return error;
      if (!option->value) {
        if (eq != std::string::npos) return cli_texts::TakesNoValue(option->name);
        line->Add(option->name, {});
      } else if (eq != std::string::npos) {
        if (std::string added = Add(*option, a.substr(eq + 1), line); !added.empty()) return added;
      } else if (i + 1 < args.size()) {
        if (std::string added = Add(*option, args[++i], line); !added.empty()) return added;
      } else {
        return cli_texts::NeedsValue(option->name, option->value);
      }
      continue;
    }
    // One-letter spellings, one or several in a word: each a switch, until
    // one that takes a value takes the rest of the word or the next one.
    for (size_t at = 1; at < a.size(); ++at) {
      const OptionSpec* option = FindShort(known, std::string("-") + a[at]);
      if (!option) {
        // A word that begins with an unknown letter may be a long option
        // with one dash ("-werror").
        const std::string spelling = at == 1 ? a : std::string("-") + a[at];
        return cli_texts::UnknownOption(spelling, NearestSpellings(spelling, LongNames(known)));
      }
      if (!option->value) {
        line->Add(option->name, {});
        continue;
      }
      if (at + 1 < a.size()) {
        if (std::string added = Add(*option, a.substr(at + 1), line); !added.empty()) return added;
      } else if (i + 1 < args.size()) {
        if (std::string added = Add(*option, args[++i], line); !added.empty()) return added;
      } else {
        return cli_texts::NeedsValue(option->name, option->value);
      }
      break;
    }
  }
  return {};
}

}  // namespace k4t::cli
