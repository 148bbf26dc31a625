// Every text that `k4t check` and `--explain` say about a file, in one
// table, in the words of someone who writes K4T files: tags as they stand
// in the file, lines as the editor counts them.  Each kind of diagnostic is
// one row of the table (messages.cpp): its id, its severity, its wording
// and the SARIF rule it is reported under.  The notes and the names of
// what the grammar found are worded below it, in the same file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace k4t {

enum class Severity { kError, kWarning };

// The kinds of diagnostic, in the order of their rows.  Kinds that differ
// in wording or severity only share a rule.
enum class DiagnosticId : unsigned char {
  kEndClosesNoBlock,
  kEmptyBlock,
  kBlockNeverClosed,
  kNothingToTranslate,
  kCommentOpenAtEnd,             // a warning: the translator closed it
  kCommentOpenAtEndUnrepaired,   // an error: the run ended with it open
  kCommentEndedByTag,
  kTagInsideComment,
  kEmptyComment,
  kCloseEndsNoComment,
  kCloseInsideBlock,
  kKNeedsCommentLine,
  kMisplacedCommentLine,
  kEndNumberDiffers,
  kDoesNotFit,
  kRepaired,
  kStackOverflow,
  kNotK4TFile,        // no keyword
  kNotK4TFileShort,   // fewer than the 50 characters the test reads
  kNotK4TFileCtrlZ,   // the same, the text ending at a Ctrl-Z
  kNotK4TFileNul,     // a NUL before the keyword
  kOnlyLegacyTags,    // checked with --numbered-tags
  kOnlyNumberedTags,  // checked without it
  kCannotRead,
  kCount  // not a kind: how many there are
};

// Who a diagnostic is for: `k4t check`, `k4t convert`, or the command that
// translates one file (`k4t prep`, `k4t numbered`).  What a hint about the
// other mode's tags tells to do depends on it.
enum class Asker { kCheck, kConvert, kCommand };

namespace messages {

// A kind of finding as SARIF names it: an id and what it means.
struct Rule {
  const char* id;
  const char* description;
};

// One row of the table.  In `format`, %1, %2 and %3 stand for the
// arguments of the function below that words the kind.
struct DiagnosticKind {
  DiagnosticId id;
  Severity severity;
  const char* format;
  Rule rule;
};

const DiagnosticKind& KindOf(DiagnosticId id);

// The rules of all kinds, each once, in the order of the rows that first
// name them, and the index there of a kind's rule.
const std::vector<Rule>& Rules();
size_t RuleIndex(DiagnosticId id);

// A diagnostic's kind and its text, worded by the table.
struct Worded {
  DiagnosticId id;
  std::string text;
};

// A count with thousands separators: 29,998.
std::string Grouped(size_t n);

// Names of what the grammar found.  `tag` is the tag's text as it stands.
std::string EndOfFile();
std::string Text(char c);
std::string Tag(std::string_view tag);
std::string CommentLine(std::string_view tag);

// Errors and warnings.  `found` is one of the names above; `opener` the
// text of a block's begin tag; `line` the line where a related place is.
Worded EndClosesNoBlock(std::string_view end_tag);
Worded EndClosesEmptyBlock(std::string_view end_tag, std::string_view opener, size_t line);
Worded NeverClosed(std::string_view opener, size_t line);
Worded NoText();
// The translator closed a comment at the end of the file, or (Unrepaired)
// the run ended with comments open.
Worded CommentOpenAtEnd();
Worded CommentOpenAtEndUnrepaired();
Worded CommentEndedByTag(std::string_view tag, size_t comment_line);
Worded NotInComment(std::string_view found, size_t comment_line);
Worded DirectlyAfterCommentOpen(std::string_view found);
Worded CloseEndsNoComment();
Worded CloseInsideBlock(size_t comment_line, std::string_view opener, size_t block_line);
Worded KNeedsCommentLine(std::string_view k_tag, size_t k_line, std::string_view found);
Worded MisplacedCommentLine(std::string_view line_tag);
Worded OtherNumber(std::string_view end_tag, std::string_view opener, size_t line);
Worded DoesNotFit(std::string_view found);
Worded RepairedHere();
Worded StackFull();
Worded NotK4TFile();
// Why the file-type test failed when the keyword is not the reason: the
// text has fewer than the 50 characters the test reads (it ended at a
// Ctrl-Z, or the file is that short), or a NUL stands before the keyword.
Worded NotK4TFileShort(size_t characters, bool ctrl_z);
Worded NotK4TFileNul();
Worded CannotRead(std::string_view why);
// An accepted file in which no tag of its mode did anything, but the other
// mode's tags stand: the hint names the option or command for `asker`.
Worded OnlyOtherModeTags(bool numbered_mode, Asker asker = Asker::kCheck);

// Lines that look like a tag but are not one: why not.
std::string BlankBeforeTilde();
std::string NoCloseOnLine(bool ends_with_star);
std::string AfterClose(bool cr);
std::string TextAfterClose();
std::string NoLineFeedAtEnd();
std::string LowerCaseLetter();
std::string MissingColon();
std::string OtherModeTag(bool numbered_tag, Asker asker = Asker::kCheck);
std::string UnknownTag();
std::string MoreNearMisses();
// Appended to a note that stands for `more` other lines.
std::string MoreLikeIt(size_t more);
std::string EndsAtCtrlZ();

// Notes.
std::string BlockOpenedHere();
std::string CommentOpenedHere();
std::string CommentHasNoClose();
// A comment that is still open at the end of the file, beside another one.
std::string CommentStillOpen();
// What filled the stack: open blocks (and comments), a run of characters,
// or the entries of one list ("block", "comment", or the file's top level).
std::string StackOpenStructures(size_t count, bool legacy);
std::string StackTextRun(size_t characters);
std::string StackListOfBlock(size_t entries, bool legacy);
std::string StackListOfComment(size_t entries);
std::string StackListOfFile(size_t entries, bool legacy);

}  // namespace messages
}  // namespace k4t
