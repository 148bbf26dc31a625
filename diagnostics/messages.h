// Every text that `k4t check` and `--explain` print, in one table, in the
// words of someone who writes K4T files: tags as they stand in the file,
// lines as the editor counts them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace k4t::messages {

// A count with thousands separators: 29,998.
std::string Grouped(size_t n);

// Names of what the grammar found.  `tag` is the tag's text as it stands.
std::string EndOfFile();
std::string Text(char c);
std::string Tag(std::string_view tag);

// Errors and warnings.  `found` is one of the names above; `opener` the
// text of a block's begin tag; `line` the line where a related place is.
std::string EndClosesNoBlock(std::string_view end_tag);
std::string EndClosesEmptyBlock(std::string_view end_tag, std::string_view opener, size_t line);
std::string NeverClosed(std::string_view opener, size_t line);
std::string NoText();
std::string CommentOpenAtEnd();
std::string CommentEndedByTag(std::string_view tag, size_t comment_line);
std::string NotInComment(std::string_view found, size_t comment_line);
std::string DirectlyAfterCommentOpen(std::string_view found);
std::string CloseEndsNoComment();
std::string CloseInsideBlock(size_t comment_line, std::string_view opener, size_t block_line);
std::string KNeedsCommentLine(std::string_view k_tag, size_t k_line, std::string_view found);
std::string MisplacedCommentLine(std::string_view line_tag);
std::string OtherNumber(std::string_view end_tag, std::string_view opener, size_t line);
std::string DoesNotFit(std::string_view found);
std::string RepairedHere();
std::string StackFull();
std::string NotK4TFile();
// Why the file-type test failed when the keyword is not the reason: the
// text has fewer than the 50 characters the test reads (it ended at a
// Ctrl-Z, or the file is that short), or a NUL stands before the keyword.
std::string NotK4TFileShort(size_t characters, bool ctrl_z);
std::string NotK4TFileNul();
std::string CannotRead(std::string_view why);

// Lines that look like a tag but are not one: why not.
std::string BlankBeforeTilde();
std::string NoCloseOnLine(bool ends_with_star);
std::string AfterClose(bool cr);
std::string TextAfterClose();
std::string NoLineFeedAtEnd();
std::string LowerCaseLetter();
std::string MissingColon();
std::string OtherModeTag(bool numbered_tag);
std::string UnknownTag();
std::string MoreNearMisses();
// Appended to a note that stands for `more` other lines.
std::string MoreLikeIt(size_t more);
std::string EndsAtCtrlZ();
// An accepted file in which no tag of its mode did anything, but the other
// mode's tags stand.
std::string OnlyOtherModeTags(bool numbered_mode);

// Notes.
std::string BlockOpenedHere();
std::string CommentOpenedHere();
std::string CommentHasNoClose();
// What filled the stack: open blocks (and comments), a run of characters,
// or the entries of one list ("block", "comment", or the file's top level).
std::string StackOpenStructures(size_t count, bool legacy);
std::string StackTextRun(size_t characters);
std::string StackListOfBlock(size_t entries, bool legacy);
std::string StackListOfComment(size_t entries);
std::string StackListOfFile(size_t entries, bool legacy);

// The kinds of finding (one for each error and warning text above), as
// SARIF rules: an id and what it means.
struct Rule {
  const char* id;
  const char* description;
};
const std::vector<Rule>& Rules();
// The index in Rules() of the kind of `message` (a text made above).
size_t RuleOf(std::string_view message);

// The last line of a run: "k4t: 1 of 1 file would not convert" (check),
// "k4t: 2 of 3 files not converted" (convert).
std::string Summary(size_t failed, size_t files);
std::string NotConvertedSummary(size_t failed, size_t files);

}  // namespace k4t::messages
