#include "cli/help_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "cli/cli_texts.h"

namespace k4t::cli {
namespace {

using namespace cli_texts;

constexpr size_t kWidth = 79;
constexpr size_t kHelpColumn = 26;

// `text` broken into lines of at most kWidth, each begun by `indent`
// blanks (the first by `first` of them).
std::string Wrap(const std::string& text, size_t indent, size_t first) {
  std::string out, line(first, ' ');
  size_t words = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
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
  if (head.size() + 2 > kHelpColumn) return head + "\n" + Wrap(help, kHelpColumn, kHelpColumn);
  return head + std::string(kHelpColumn - head.size(), ' ') + Wrap(help, kHelpColumn, kHelpColumn).substr(kHelpColumn);
}

std::string Spelling(const OptionSpec& o) {
  std::string s = o.name;
  if (o.value) s += std::string(" ") + o.value;
  if (o.alias) s += std::string(", ") + o.alias;
  return s;
}

// A summary as a sentence of its own.
std::string Sentence(const char* summary) {
  std::string s = std::string(summary) + ".";
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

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
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string ManParagraphs(const std::string& text) {
  std::string out;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find("\n\n", at);
    if (end == std::string::npos) end = text.size();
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
  for (const OptionSpec& o : c.options) out += Entry(Spelling(o), o.help);
  out += Entry("--help, -h", kCommandHelpHelp);
  out += Entry("--", kEndOfOptionsHelp);
  return out;
}

std::string ManPage(const char* version) {
  std::string out = ".TH K4T 1 \"\" \"k4t " + std::string(version) + "\" \"User Commands\"\n";
  out += ".SH NAME\nk4t \\- " + Roff(kManName) + "\n";
  out += ".SH SYNOPSIS\n";
  for (const CommandEntry& c : Commands()) out += ".B k4t " + Roff(c.name) + "\n" + Roff(Synopsis(c).substr(5 + std::strlen(c.name))) + "\n.br\n";
  out += ".B k4t\n\\-\\-help | \\-\\-version\n";
  out += ".SH DESCRIPTION\n" + ManParagraphs(std::string(kIntro) + "\n\n" + kOutputs);
  out += ".SH COMMANDS\n";
  for (const CommandEntry& c : Commands()) {
    out += ".SS " + Roff(Synopsis(c)) + "\n" + ManParagraphs(Sentence(c.summary) + "\n\n" + c.description);
    for (const OptionSpec& o : c.options) out += ".TP\n.B " + Roff(Spelling(o)) + "\n" + Roff(o.help) + "\n";
  }
  out += ".SH LIMITS\n" + ManParagraphs(kLimits);
  out += ".SH ENVIRONMENT\n" + ManParagraphs(kColorEnvironment);
  out += ".SH EXIT STATUS\n" + ManParagraphs(kExitStatus);
  return out;
}

std::string BashCompletion() {
  std::string out =
      "# bash completion for k4t (made by k4t from its command table)\n"
      "_k4t() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      "    COMPREPLY=($(compgen -W '";
  for (const CommandEntry& c : Commands()) out += std::string(c.name) + " ";
  out += "--help --version' -- \"$cur\"))\n    return\n  fi\n  local options=\n  case ${COMP_WORDS[1]} in\n";
  for (const CommandEntry& c : Commands()) {
    out += "    " + std::string(c.name) + ")\n      case $prev in\n";
    for (const OptionSpec& o : c.options) {
      if (!o.value) continue;
      const std::string what = o.completion ? o.completion : "";
      out += "        " + std::string(o.name) + (o.alias ? std::string("|") + o.alias : "") + ") ";
      if (what == "dir") out += "COMPREPLY=($(compgen -d -- \"$cur\"))";
      else if (what == "file" || what.empty()) out += "COMPREPLY=($(compgen -f -- \"$cur\"))";
      else out += "COMPREPLY=($(compgen -W '" + what + "' -- \"$cur\"))";
      out += "; return ;;\n";
    }
    out += "      esac\n      options='--help";
    for (const OptionSpec& o : c.options) out += std::string(" ") + o.name + (o.alias ? std::string(" ") + o.alias : "");
    out += "' ;;\n";
  }
  out +=
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      "  else\n"
      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "  fi\n"
      "}\n"
      "complete -o filenames -F _k4t k4t\n";
  return out;
}

}  // namespace k4t::cli
