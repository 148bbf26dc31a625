/*
 * Builds the usage text, the help of one command, the man page and the bash completion script as
 * strings, and runs the help command. All of them loop over Commands(), so a new row in the table
 * reaches each output without a change here. The plain texts go through Wrap() and Entry() for
 * their layout, the man page through Roff() for its escapes, and the completion script joins fixed
 * shell functions with case branches made from the table. Only RunHelp() prints; the other
 * functions return their text.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "cli/cli.h"
#include "cli/cli_texts.h"

namespace k4t::cli {
namespace {

using namespace cli_texts;

constexpr size_t kWidth = 79;
// The words of an entry's help start here, which leaves 79 - 26 = 53 columns for them.
constexpr size_t kHelpColumn = 26;

// `text` broken into lines of at most kWidth, each begun by `indent`
// blanks (the first by `first` of them).
std::string Wrap(const std::string& text, size_t indent, size_t first) {
  std::string out, line(first, ' ');
  size_t words = 0;
  for (size_t at = 0; at < text.size();) {
    // For the last word find gives npos, which min turns into the end of the text; at then passes
    // the end and the loop stops.
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    // Blanks in a row give empty words, which are dropped, so words end up one blank apart.
    if (word.empty()) continue;
    // The 1 is the blank before the word: after 70 characters a word of 8 still fits (79), one of
    // 9 moves down. A word too long for any line is taken when the line has no words yet, and
    // stands out past the width rather than being cut.
    if (words > 0 && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line.assign(indent, ' ');
      words = 0;
    }
    if (words++ > 0) line += ' ';
    line += word;
  }
  return out + line + "\n";
}

// Paragraphs (separated by "\n\n") wrapped.
std::string Paragraphs(const std::string& text) {
  std::string out;
  // The test is <= so that an empty text still gives one empty paragraph. After the last paragraph
  // at is two past the end, which stops the loop.
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find("\n\n", at);
    if (end == std::string::npos) end = text.size();
    if (!out.empty()) out += "\n";
    out += Wrap(text.substr(at, end - at), 0, 0);
    at = end + 2;
  }
  return out;
}

// "  --name VALUE, -a" and the help beside it, or below it when too long.
std::string Entry(const std::string& left, const std::string& help) {
  std::string head = "  " + left;
  // At least two blanks must stay between the spelling and its help, so a head of more than 24
  // characters puts the help on the next line. "  --help, -h" has 12 and is padded with 14.
  if (head.size() + 2 > kHelpColumn) return head + "\n" + Wrap(help, kHelpColumn, kHelpColumn);
  // The first line is wrapped with its indent as well, so that the width is counted from column 0;
  // the 26 blanks are then cut off, since the padded head takes their place.
  return head + std::string(kHelpColumn - head.size(), ' ') + Wrap(help, kHelpColumn, kHelpColumn).substr(kHelpColumn);
}

// What an option does, and the words its value may be.
std::string OptionHelp(const OptionSpec& o) {
  if (o.choices.empty()) return o.help;
  std::vector<std::string> words;
  for (const Choice& c : o.choices) words.push_back(c.meaning ? std::string(c.word) + " (" + c.meaning + ")" : c.word);
  return std::string(o.help) + ": " + Alternatives(words);
}

std::string Spelling(const OptionSpec& o) {
  std::string s = o.name;
  if (o.value) s += std::string(" ") + o.value;
  if (o.alias) s += std::string(", ") + o.alias;
  return s;
}

// A summary as a sentence of its own.
std::string Sentence(const char* summary) {
  // The full stop is added first, so s[0] exists even for an empty summary. The cast to unsigned
  // char is needed because toupper is undefined for other negative values than EOF.
  std::string s = std::string(summary) + ".";
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// ManPage() cuts the name off this text by its length, so the "k4t " in front and the single blank
// after the name must stay as they are.
std::string Synopsis(const CommandEntry& c) {
  return std::string("k4t ") + c.name + (c.options.empty() ? "" : " [OPTIONS]") + " " + c.operands;
}

// man(7): a backslash is written "\e", a line's leading "." or "'" escaped,
// a minus sign "\-".
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // Without the "\&", which prints nothing, a text that begins with "." or "'" would be read as a
  // request and vanish from the page. It goes in after the loop, so that its own backslash is not
  // turned into "\e".
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string ManParagraphs(const std::string& text) {
  std::string out;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find("\n\n", at);
    if (end == std::string::npos) end = text.size();
    // Roff() is applied to each paragraph by itself, since its guard looks only at the first
    // character it is given.
    out += ".PP\n" + Roff(text.substr(at, end - at)) + "\n";
    at = end + 2;
  }
  return out;
}

}  // namespace

std::string UsageText() {
  std::string out = std::string(kUsageHeading) + kProgramUsage + "\n\n" + kIntro + "\n\n" + kCommandsHeading + "\n";
  for (const CommandEntry& c : Commands()) out += Entry(std::string(c.name) + " " + c.operands, c.summary);
  out += "\n";
  out += Entry("--help, -h", kProgramHelpHelp);
  out += Entry("--version", kVersionHelp);
  out += "\n" + Wrap(kOutputs, 0, 0) + "\n" + Wrap(std::string(kLimitsHeading) + kLimits, 0, 0) + "\n" +
         Wrap(std::string(kExitStatusHeading) + kExitStatus, 0, 0);
  return out;
}

std::string CommandHelp(const CommandEntry& c) {
  std::string out = kUsageHeading + Synopsis(c) + "\n\n" + Wrap(Sentence(c.summary), 0, 0) + "\n" +
                    Paragraphs(c.description) + "\n" + kOptionsHeading + "\n";
  for (const OptionSpec& o : c.options) out += Entry(Spelling(o), OptionHelp(o));
  // --help is in no command's row, so it is added to the list here, as OptionSpellings() does for
  // the completion.
  out += Entry(Spelling(HelpOption()), HelpOption().help);
  out += Entry("--", kEndOfOptionsHelp);
  return out;
}

std::string ManPage(const char* version) {
  std::string out = ".TH K4T 1 \"\" \"k4t " + std::string(version) + "\" \"User Commands\"\n";
  out += ".SH NAME\nk4t \\- " + Roff(kManName) + "\n";
  out += ".SH SYNOPSIS\n";
  // 5 is the length of "k4t " plus the blank after the name: for convert the cut is at 12, which
  // leaves the operands, with "[OPTIONS]" before them if there are any. The name itself is already
  // in the bold line above.
  for (const CommandEntry& c : Commands()) out += ".B k4t " + Roff(c.name) + "\n" + Roff(Synopsis(c).substr(5 + std::strlen(c.name))) + "\n.br\n";
  out += ".B k4t\n\\-\\-help | \\-\\-version\n";
  out += ".SH DESCRIPTION\n" + ManParagraphs(std::string(kIntro) + "\n\n" + kOutputs);
  out += ".SH COMMANDS\n";
  for (const CommandEntry& c : Commands()) {
    // The blank line makes the summary a paragraph of its own, with its own .PP.
    out += ".SS " + Roff(Synopsis(c)) + "\n" + ManParagraphs(Sentence(c.summary) + "\n\n" + c.description);
    for (const OptionSpec& o : c.options) out += ".TP\n.B " + Roff(Spelling(o)) + "\n" + Roff(OptionHelp(o)) + "\n";
  }
  out += ".SH LIMITS\n" + ManParagraphs(kLimits);
  out += ".SH ENVIRONMENT\n" + ManParagraphs(kColorEnvironment);
  out += ".SH EXIT STATUS\n" + ManParagraphs(kExitStatus);
  return out;
}

namespace {

// The parts of the completion script that do not depend on the table.
const char kCompletionHelpers[] = R"bash(# bash completion for k4t (made by k4t from its command table)

# _k4t_unquoted WORD: WORD as the shell reads it, without its quoting
# (my\ f, 'my f and "my f all stand for "my f").
_k4t_unquoted() {
  local in=$1 out='' quote='' c i
  for ((i = 0; i < ${#in}; i++)); do
    c=${in:i:1}
    if [[ $quote == "'" ]]; then
      if [[ $c == "'" ]]; then quote=''; else out+=$c; fi
    elif [[ $c == \\ ]]; then
      i=$((i + 1))
      out+=${in:i:1}
    elif [[ $c == '"' && $quote == '"' ]]; then
      quote=''
    elif [[ ($c == '"' || $c == "'") && -z $quote ]]; then
      quote=$c
    else
      out+=$c
    fi
  done
  printf '%s' "$out"
}

# _k4t_names files|folders: the names that begin with the word at the
# cursor; bash quotes them as file names (a blank becomes "\ ").
_k4t_names() {
  local word
  word=$(_k4t_unquoted "$cur")
  compopt -o filenames 2>/dev/null
  if [[ $1 == folders ]]; then
    mapfile -t COMPREPLY < <(compgen -d -- "$word")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$word")
  fi
}

# _k4t_offer WORDS: the words that begin with the word at the cursor.
_k4t_offer() {
  mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")
}

# _k4t_long SPELLING: the option of $options that SPELLING is, or the one
# it begins alone (k4t takes "--num" for "--numbered-tags"); else SPELLING.
_k4t_long() {
  local o found='' n=0
  if [[ $1 == --?* ]]; then
    for o in $options; do
      if [[ $o == "$1" ]]; then
        printf '%s' "$o"
        return
      fi
      if [[ $o == "$1"* ]]; then
        found=$o
        n=$((n + 1))
      fi
    done
  fi
  if ((n == 1)); then printf '%s' "$found"; else printf '%s' "$1"; fi
}
)bash";

// The helpers that BashCompletion() generates assign options, operands, most, takes, kind and
// words; these are locals of _k4t, which bash lets the functions it calls see and set. Their names
// must therefore agree on both sides. The loop counts the operands before the cursor: in "k4t
// convert --dest out a", --dest takes a value, so out is skipped and count becomes 1. Values are
// completed first, then options, then operands while count is below most.
const char kCompletionFunction[] = R"bash(
_k4t() {
  local IFS=$' \t\n'
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local command=${COMP_WORDS[1]} options='' operands='' most='' takes='' kind='' words=''
  local option='' attached='' prefix='' ended='' count=0 i word
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    _k4t_offer '@COMMANDS@ --help --version'
    return
  fi
  # k4t takes --help and -h for the command help.
  [[ $command == --help || $command == -h ]] && command=help
  _k4t_command "$command"
  # The words between the command and the cursor: "--" ends the options,
  # an option's value is no operand.
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $ended || $word == - || $word != -* ]]; then
      count=$((count + 1))
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ ${COMP_WORDS[i+1]} == = ]]; then
      i=$((i + 2))
    else
      _k4t_value "$command" "$(_k4t_long "$word")"
      [[ $takes ]] && i=$((i + 1))
    fi
  done
  if [[ ! $ended ]]; then
    # An option's value: the word after the option, or after its '='.
    # Where COMP_WORDBREAKS holds '=', bash splits "--format=js" into
    # "--format" "=" "js" and replaces "js" by the reply; otherwise the
    # word is "--format=js", replaced whole.
    if [[ $cur == = && $prev == --?* ]]; then
      option=$prev attached=1 cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 2)) && [[ ${COMP_WORDS[COMP_CWORD-2]} == --?* ]]; then
      option=${COMP_WORDS[COMP_CWORD-2]} attached=1
    elif [[ $cur == --?*=* ]]; then
      option=${cur%%=*} attached=1 prefix=${cur%%=*}= cur=${cur#*=}
    elif [[ $prev == -?* && $prev != *=* ]]; then
      option=$prev
    fi
    if [[ $option ]]; then
      _k4t_value "$command" "$(_k4t_long "$option")"
      if [[ $takes ]]; then
        case $kind in
          files | folders) _k4t_names "$kind" ;;
          words) _k4t_offer "$words" ;;
          commands) _k4t_offer '@COMMANDS@' ;;
        esac
        for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=$prefix${COMPREPLY[i]}; done
        return
      fi
      # A switch takes no value.
      [[ $attached ]] && return
    fi
    if [[ $cur == -* ]]; then
      _k4t_offer "$options"
      return
    fi
  fi
  [[ $most ]] && ((count >= most)) && return
  case $operands in
    files) _k4t_names files ;;
    commands) _k4t_offer '@COMMANDS@' ;;
  esac
}
complete -F _k4t k4t
)bash";

// What the completion offers for a value of `kind`.
const char* CompletionKind(ValueKind kind) {
  switch (kind) {
    case ValueKind::kFile: return "files";
    case ValueKind::kDirectory: return "folders";
    case ValueKind::kCommand: return "commands";
    case ValueKind::kText:
    // Free text and numbers cannot be guessed, so they get the empty string, for which the script
    // offers nothing.
    case ValueKind::kNumber: break;
  }
  return "";
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Every spelling of `c`'s options, --help among them.
std::vector<std::string> OptionSpellings(const CommandEntry& c) {
  std::vector<const OptionSpec*> options;
  for (const OptionSpec& o : c.options) options.push_back(&o);
  options.push_back(&HelpOption());
  std::vector<std::string> spellings;
  for (const OptionSpec* o : options) {
    spellings.push_back(o->name);
    if (o->alias) spellings.push_back(o->alias);
  }
  return spellings;
}

// Going on behind the inserted text keeps a replacement that contains from itself from being
// replaced again without end. An empty from is not allowed: it would match at every position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// The script consists of the fixed helpers, then _k4t_command and _k4t_value made from the table,
// then _k4t, which calls them. The table's words are put between single quotes as they are, so
// none of them may hold a single quote.
std::string BashCompletion() {
  std::vector<std::string> commands;
  for (const CommandEntry& c : Commands()) commands.push_back(c.name);
  std::string out = kCompletionHelpers;

  out +=
      "\n# _k4t_command COMMAND: its options, what its operands are and how many\n"
      "# it takes at most (empty: any).\n"
      "_k4t_command() {\n"
      "  case $1 in\n";
  for (const CommandEntry& c : Commands()) {
    out += "    " + std::string(c.name) + ") options='" + Joined(OptionSpellings(c)) + "' operands=" +
           CompletionKind(c.operand_kind) + " most=" +
           (c.max_operands == kAny ? std::string() : std::to_string(c.max_operands)) + " ;;\n";
  }
  out +=
      "  esac\n"
      "}\n"
      "\n# _k4t_value COMMAND OPTION: whether OPTION takes a value (takes=1) and\n"
      "# what completes it (kind: files, folders or words, the words in words).\n"
      "_k4t_value() {\n"
      "  takes='' kind='' words=''\n"
      "  case \"$1 $2\" in\n";
  for (const CommandEntry& c : Commands()) {
    for (const OptionSpec& o : c.options) {
      // A switch gets no branch, so takes stays empty for it and _k4t counts the next word by
      // itself.
      if (!o.value) continue;
      out += "    '" + std::string(c.name) + " " + o.name + "'";
      if (o.alias) out += " | '" + std::string(c.name) + " " + o.alias + "'";
      out += ") takes=1";
      // Fixed choices win over the option's kind, as the words to offer are then known exactly.
      if (!o.choices.empty()) {
        out += " kind=words words='" + Joined(ChoiceWords(o)) + "'";
      } else if (*CompletionKind(o.kind)) {
        out += std::string(" kind=") + CompletionKind(o.kind);
      }
      out += " ;;\n";
    }
  }
  out +=
      "  esac\n"
      "}\n";
  // The placeholder occurs only in this part of the script, so the helpers are added without a
  // replacement.
  out += Replaced(kCompletionFunction, "@COMMANDS@", Joined(commands));
  return out;
}

int RunHelp(const CommandLine& line, const Services&) {
  StandardOutputIsAReport();
  if (line.operands().empty()) {
    PrintText(stdout, UsageText());
    return 0;
  }
  // Only the first operand is looked up; any further ones have no effect here.
  const std::string& name = line.operands()[0];
  const CommandEntry* command = FindCommand(name);
  if (!command) return UsageError("", UnknownCommandMessage(name));
  PrintText(stdout, CommandHelp(*command));
  return 0;
}

}  // namespace k4t::cli
