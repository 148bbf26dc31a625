/*
 * Holds the table that describes each sub-command as data: its operands, its help, its options and
 * the function that runs it. Commands builds the table once and hands out the same one from then
 * on; FindCommand looks a name up in it, and UnknownCommandMessage words the error for a name that
 * is not there, with suggestions drawn from the same rows. A new command therefore needs only a
 * row here and its function to be found and suggested. The options in a row have the form
 * ParseCommandLine takes.
 */
#include "cli/commands.h"

#include "cli/cli.h"
#include "cli/cli_texts.h"
#include "cli/help_text.h"

namespace k4t::cli {
namespace {

// Options that several commands share: one statement each.
const OptionSpec kExplain = {"--explain", nullptr, nullptr,
                             "what 'k4t check' says about each input, on stderr: the default (kept for scripts)"};
// The third field is null, which makes this a switch: the parser refuses "--quiet=x", and the
// short form can stand before others, so "-qj4" given to convert means --quiet --jobs 4.
const OptionSpec kQuiet = {"--quiet", "-q", nullptr,
                           "only the translator's own messages: no diagnostics, no warnings"};
// There is no one-letter spelling, but any beginning that no other option of the command shares
// will do, such as "--keep". A new option with the same beginning would turn that into an
// ambiguity error for scripts that use it.
const OptionSpec kKeepPartial = {"--keep-partial", nullptr, nullptr,
                                 "a failed translation writes its partial text instead of leaving the old output"};
// How far this can be shortened depends on the command: convert and check also have --null, so
// they need at least "--num", while lsp takes "--n".
const OptionSpec kNumberedTags = {"--numbered-tags", nullptr, nullptr,
                                  "the files have numbered tags (/*~A:12*/ ... /*~E:A12*/)"};
// The parser accepts no word outside this list, and UseColor compares against the same spellings.
// It tests only for always and never, so a word added here without a branch there would act as
// auto.
const OptionSpec kColor = {"--color", nullptr, "WHEN", "colour the diagnostics", ValueKind::kText,
                           {{"auto", "on a terminal, unless NO_COLOR is set and not empty"},
                            {"always", nullptr},
                            {"never", nullptr}}};

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers to its rows
// stay valid. The rows copy the shared options above, which are set up during program start: code
// that runs before main in another file must not call this, or it may copy them unbuilt.
const std::vector<CommandEntry>& Commands() {
  // The fields go by position. The two numbers bound the operand count: prep takes one or two,
  // numbered exactly two, lsp none, and kAny sets no upper bound. convert and check allow zero at
  // this level although they work on files: check can get its paths from --files-from, and both
  // have usage texts of their own for having none. The help row alone ends with an operand kind,
  // since its operand is the name of a command. Building the table only stores the Run functions;
  // none is called.
  static const std::vector<CommandEntry> table = {
      {"prep", "INPUT [OUTPUT]", 1, 2, "translate a K4T file without numbered tags",
       "Translates a legacy-tag file (no file-type test). Without OUTPUT (or with an empty one) a new "
       "temporary file whose name begins with TZW is made. Prints the output path on stdout, only when "
       "that file exists; an error text on stderr, then where the parse found the problem, as 'k4t check' "
       "says it (FILE:LINE:COLUMN: error: ...). A file with numbered tags gets a note that names "
       "'k4t numbered'. '-' is standard input or output.",
       {kExplain, kQuiet, kKeepPartial, kColor},
       RunPrep},
      {"numbered", "INPUT OUTPUT", 2, 2, "translate a K4T file with numbered tags",
       "Translates a numbered-tag file. A parse error prints \"Fehler: parse error\" (no line end) on "
       "stdout, or on stderr when OUTPUT is '-'; then, on stderr and on a line of its own, where the parse "
       "found it, as 'k4t check' says it. A file whose tags have no numbers converts with a warning that "
       "names 'k4t prep'. '-' is standard input or output.",
       {kExplain, kQuiet, kKeepPartial, kColor},
       RunNumbered},
      {"filetype", "FILE...", 1, kAny, "tell for each file whether it is a K4T file",
       "One line per file (FILE: K4T file / FILE: not a K4T file): a K4T file has \"XSF_LANGUAGE\" within "
       "its first 50 characters. Exit 0 only if every file is a K4T file.",
       {},
       RunFileType},
      {"convert", "--dest DIR FILE|FOLDER...", 0, kAny, "convert files into DIR under their own names",
       "Converts each FILE into DIR under its own name, as K4TConvert's batch run does, JOBS at a time. "
       "Messages go to stderr, one line each naming the file, each followed by where and why, as "
       "'k4t check' says it. At the end the paths of the files not converted are printed on stdout, "
       "sorted, and a count on stderr.\n\n"
       "A FOLDER stands for the K4T files below it (the others are passed over): it is walked depth-first, "
       "the names of each folder sorted by their bytes, and no symbolic link is followed, to a folder or a "
       "file. Each output keeps its path below FOLDER under DIR; the folders are made as needed.\n\n"
       "With --check nothing is written: each output that is missing or would change is named on stderr, "
       "and the exit status is 1 unless every output is up to date.",
       {kNumberedTags,
        {"--null", "-0", nullptr, "end each path of the not-converted list by a NUL, unquoted (for xargs -0)"},
        {"--dest", nullptr, "DIR", "the folder the outputs go to", ValueKind::kDirectory},
        {"--jobs", "-j", "N",
         "files converted at a time (default: the cores, at most 4); the results are those of --jobs 1",
         ValueKind::kNumber},
        {"--check", nullptr, nullptr, "write nothing; name each output that is missing or would change (exit 1)"},
        kExplain, kQuiet, kKeepPartial, kColor},
       RunConvert},
      {"check", "FILE|FOLDER...", 0, kAny, "tell for each file whether it would convert, and where and why not",
       "Runs the translators without writing anything and reports, as compilers do, "
       "FILE:LINE:COLUMN: error: MESSAGE with the source line and a caret, and note: lines for related "
       "places and for lines that look like a tag but are not one. Lines count from 1, columns in "
       "bytes from 1. '-' is standard input. A FOLDER stands for the K4T files below it, walked as "
       "'k4t convert' walks it (no symbolic link followed). A run in which every file would convert "
       "prints nothing. The source line shows a control character by its code "
       "point (<U+001B>) and a byte 0x80..0x9F that is not UTF-8 as the byte (<9B>); the caret stands "
       "under the place as shown.\n\n"
       "Exit 0 if every file would convert (warnings allowed unless --werror), 1 if any would not. A "
       "reader that stops reading the report (head, a closed pipe) ends it without a message, with 1.",
       {kNumberedTags,
        {"--format", nullptr, "FORMAT", "the form of the report", ValueKind::kText,
         {{"text", "default"},
          {"json", "one object per line and file"},
          {"sarif", "SARIF 2.1.0, one run"}}},
        {"--files-from", nullptr, "LIST", "also check the paths in LIST, one a line ('-': standard input)",
         ValueKind::kFile},
        {"--null", "-0", nullptr, "the paths in LIST are separated by NULs"},
        {"--stdin-filename", nullptr, "NAME", "the name standard input has in the report (default <stdin>)",
         ValueKind::kFile},
        {"--werror", nullptr, nullptr, "warnings count as errors: a file with one does not pass"},
        {"--verbose", "-v", nullptr, "end with the count of files also when every file would convert"},
        kColor},
       RunCheck},
      {"help", "[COMMAND]", 0, 1, "tell how to use k4t or one of its commands",
       "Without COMMAND the list of commands, as 'k4t --help' gives it; with one, its options, as "
       "'k4t COMMAND --help' gives them.",
       {},
       RunHelp,
       ValueKind::kCommand},
      {"lsp", "", 0, 0, "serve editors as a language server on standard input and output",
       "Speaks the Language Server Protocol (JSON-RPC with Content-Length framing) on stdin and stdout: "
       "each open document is checked as 'k4t check' checks a file, as it is typed, and the blocks are "
       "given as an outline and as folding ranges, with quick fixes for near-miss tags. Each document's "
       "kind is told from its text (numbered tags or not) unless an option fixes it.",
       {kNumberedTags, {"--legacy-tags", nullptr, nullptr, "the files have legacy tags (/*~A*/ ... /*~E*/)"}},
       RunLsp},
  };
  return table;
}

// Only the exact name matches: case counts and beginnings are not accepted, unlike for long
// options. The result points into the table, so the caller must not free it, and is null for an
// unknown or empty name.
const CommandEntry* FindCommand(std::string_view name) {
  // A string_view compared with a C string compares the characters, not the addresses.
  for (const CommandEntry& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

// Meant for a name that FindCommand did not find; it does not check that itself. For "chek", four
// letters allow one slip, "check" is one letter away, and the text is "unknown command 'chek'; did
// you mean 'check'?".
std::string UnknownCommandMessage(const std::string& name) {
  std::vector<std::string> known;
  for (const CommandEntry& c : Commands()) known.push_back(c.name);
  // --help and --version can stand where a command would, so they are candidates too: "versoin" is
  // one swap from "--version", as leading dashes are not compared. They come after the commands,
  // and equally near words keep this order: "Help" suggests 'help' or '--help'.
  known.push_back(HelpOption().name);
  known.push_back("--version");
  return cli_texts::UnknownCommand(name, NearestSpellings(name, known));
}

}  // namespace k4t::cli
