// One option parser for every k4t command: a command states its options in
// its row of the command table, and gets them back parsed.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace k4t::cli {

using Args = std::vector<std::string>;

// What a value (an option's or an operand) is: what the completion offers
// for it.
enum class ValueKind {
  kText,       // a word (one of the choices, where there are some)
  kNumber,     // a number: nothing to offer
  kFile,       // a file's name
  kDirectory,  // a folder's name
  kCommand,    // the name of a k4t command
};

// One word that an option's value may be, and what it means in the help
// (nullptr: the word says it).
struct Choice {
  const char* word;
  const char* meaning;
};

struct OptionSpec {
  const char* name;   // "--dest"
  const char* alias;  // its one-letter spelling ("-0", "-j"), or nullptr
  const char* value;  // the name of its value ("DIR"), nullptr for a switch
  const char* help;   // what it does, for --help and the man page
  ValueKind kind = ValueKind::kText;
  // The words the value may be: the parser takes no other, the help lists
  // them after `help`, the completion offers them.
  std::vector<Choice> choices = {};
};

// --help and -h: an option of every command (the help and the completion
// list it with the command's own).
const OptionSpec& HelpOption();

// The words of `option`'s choices.
std::vector<std::string> ChoiceWords(const OptionSpec& option);

// Of `candidates`, the ones nearest to the mistyped `typed` ("chek" ->
// "check", "--jbos" -> "--jobs"): a few letters wrong, missing, extra or
// swapped, leading dashes and case aside.  Empty when none is near.
std::vector<std::string> NearestSpellings(const std::string& typed, const std::vector<std::string>& candidates);

// The options and operands of one command line.
class CommandLine {
 public:
  bool Has(const std::string& option) const { return given_.count(option) != 0; }
  // The value given last; empty if the option was not given.
  std::string Value(const std::string& option) const;
  // Every value given, in order.
  std::vector<std::string> Values(const std::string& option) const;
  const Args& operands() const { return operands_; }

  void Add(const std::string& option, std::string value) { given_[option].push_back(std::move(value)); }
  void AddOperand(std::string operand) { operands_.push_back(std::move(operand)); }

 private:
  std::map<std::string, std::vector<std::string>> given_;  // by the option's name
  Args operands_;
};

// Parses `args` by `options` and HelpOption(), as getopt_long does:
// "--name value" and "--name=value" for an option with a value, a switch
// alone; a long option may be shortened to any beginning that is its alone
// ("--num" for "--numbered-tags"); one-letter spellings may stand together
// and take their value attached ("-0j4" is "--null --jobs 4"); "--" ends
// the options, and "-" is an operand.  Options are recorded under their
// names.  Returns the usage error, or empty.
std::string ParseCommandLine(const std::vector<OptionSpec>& options, const Args& args, CommandLine* line);

}  // namespace k4t::cli
