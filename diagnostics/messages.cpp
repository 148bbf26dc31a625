#include "diagnostics/messages.h"

#include <iterator>

#include "lr/stack_limit.h"

namespace k4t::messages {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string Line(size_t line) { return "line " + std::to_string(line); }

// Comment lines can be long: the name shows their start.
constexpr size_t kLongestQuote = 40;

// "what each of them is": the unit that takes one stack entry.
const char* Entries(bool legacy) {
  return legacy ? "characters and elements (every character outside tags is one)"
                : "items (each line's text, line break, comment and inner block is one)";
}

}  // namespace

std::string Grouped(size_t n) {
  std::string digits = std::to_string(n);
  for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

std::string EndOfFile() { return "the end of the file"; }
std::string Text(char c) {
  if (c == '\n') return "a line break";
  return "text " + Quoted(std::string_view(&c, 1));
}
std::string Tag(std::string_view tag) {
  if (tag.size() > kLongestQuote) return Quoted(std::string(tag.substr(0, kLongestQuote)) + "...");
  return Quoted(tag);
}

std::string EndClosesNoBlock(std::string_view end_tag) {
  return "end tag " + Tag(end_tag) + " closes no open block";
}
std::string EndClosesEmptyBlock(std::string_view end_tag, std::string_view opener, size_t line) {
  return "end tag " + Tag(end_tag) + " closes the block opened by " + Tag(opener) + " at " +
         Line(line) + ", which is empty (a block needs some text)";
}
std::string NeverClosed(std::string_view opener, size_t line) {
  return "block opened by " + Tag(opener) + " at " + Line(line) + " is never closed";
}
std::string NoText() {
  return "nothing to translate: the file is empty or holds only tags that are dropped";
}
std::string CommentOpenAtEnd() { return "comment opened here is still open at the end of the file"; }
std::string CommentEndedByTag(std::string_view tag, size_t comment_line) {
  return Tag(tag) + " ends the comment opened at " + Line(comment_line) + ", which has no \"*/\"";
}
std::string NotInComment(std::string_view found, size_t comment_line) {
  return std::string(found) + " cannot stand inside the ordinary comment opened at " + Line(comment_line);
}
std::string DirectlyAfterCommentOpen(std::string_view found) {
  return std::string(found) + " follows \"/*\" directly: an ordinary comment needs some text";
}
std::string CloseEndsNoComment() { return "\"*/\" ends no open comment"; }
std::string CloseInsideBlock(size_t comment_line, std::string_view opener, size_t block_line) {
  return "\"*/\" cannot end the comment opened at " + Line(comment_line) + " while the block opened by " +
         Tag(opener) + " at " + Line(block_line) + " is open";
}
std::string KNeedsCommentLine(std::string_view k_tag, size_t k_line, std::string_view found) {
  return Tag(k_tag) + " at " + Line(k_line) + " must be followed by a comment line \"/*~+:...*/\", not by " +
         std::string(found);
}
std::string MisplacedCommentLine(std::string_view line_tag) {
  return "comment line " + Tag(line_tag) +
         " must follow an \"/*~A*/\" or \"/*~K*/\" tag or another comment line directly";
}
std::string OtherNumber(std::string_view end_tag, std::string_view opener, size_t line) {
  return "end tag " + Tag(end_tag) + " closes the block opened by " + Tag(opener) + " at " + Line(line) +
         " (the numbers differ)";
}
std::string DoesNotFit(std::string_view found) { return std::string(found) + " does not fit here"; }
std::string RepairedHere() { return "the translator repaired an error here"; }
std::string StackFull() {
  return "structure too deep or too long for the " + Grouped(kParserStackLimit) + "-entry parser stack";
}
std::string NotK4TFile() { return "not a K4T file (no \"XSF_LANGUAGE\" within the first 50 characters)"; }
std::string NotK4TFileShort(size_t characters, bool ctrl_z) {
  const std::string count = Grouped(characters) + (characters == 1 ? " character" : " characters");
  if (ctrl_z)
    return "not a K4T file (its text ends at a Ctrl-Z after " + count +
           "; the test reads the first 50 characters)";
  return "not a K4T file (it holds only " + count + "; the test reads the first 50 characters)";
}
std::string NotK4TFileNul() {
  return "not a K4T file (a NUL character within the first 50 characters ends the test before \"XSF_LANGUAGE\")";
}
std::string CannotRead(std::string_view why) { return "cannot read the file: " + std::string(why); }

std::string BlankBeforeTilde() { return "a blank between \"/*\" and \"~\": not a tag"; }
std::string NoCloseOnLine(bool ends_with_star) {
  return ends_with_star ? "no \"/\" after the closing \"*\": not a tag" : "no \"*/\" on the tag's line: not a tag";
}
std::string AfterClose(bool cr) {
  return cr ? "a CR after \"*/\" (a line ends with CR LF or LF): not a tag" : "a blank after \"*/\": not a tag";
}
std::string TextAfterClose() { return "text after \"*/\" on the tag's line: not a tag"; }
std::string NoLineFeedAtEnd() { return "the file ends right after \"*/\": a tag needs its line feed"; }
std::string LowerCaseLetter() { return "lower-case tag letter: not a tag"; }
std::string MissingColon() { return "no \":\" between the tag letter and its number: not a tag"; }
std::string OtherModeTag(bool numbered_tag) {
  return numbered_tag ? "numbered tag in a file checked without --numbered-tags"
                      : "tag without a number in a file checked with --numbered-tags";
}
std::string UnknownTag() { return "unknown tag letter: not a tag"; }
std::string MoreNearMisses() { return "more lines look like tags; the first 10 are shown"; }
std::string MoreLikeIt(size_t more) {
  return " (and " + Grouped(more) + (more == 1 ? " more line" : " more lines") + " like it)";
}
std::string EndsAtCtrlZ() { return "the text ends at a Ctrl-Z here: nothing after it is read"; }
std::string OnlyOtherModeTags(bool numbered_mode) {
  return numbered_mode ? "no numbered tag in the file: its tags stay text (check it without --numbered-tags)"
                       : "no tag in the file: its numbered tags stay text (check it with --numbered-tags)";
}

std::string BlockOpenedHere() { return "block opened here"; }
std::string CommentOpenedHere() { return "comment opened here"; }
std::string CommentHasNoClose() { return "comment opened here has no \"*/\""; }

std::string StackOpenStructures(size_t count, bool legacy) {
  return Grouped(count) + (legacy ? " blocks and comments are open" : " blocks are open") +
         ", each takes an entry; the innermost was opened here";
}
std::string StackTextRun(size_t characters) {
  return "a run of " + Grouped(characters) +
         " characters without a line break or tag starts here; each character takes an entry until the run ends";
}
std::string StackListOfBlock(size_t entries, bool legacy) {
  return "the block opened here holds " + Grouped(entries) + " " + Entries(legacy) +
         ", each takes an entry until the block ends";
}
std::string StackListOfComment(size_t entries) {
  return "the comment opened here holds " + Grouped(entries) + " " + Entries(true) +
         ", each takes an entry until the comment ends";
}
std::string StackListOfFile(size_t entries, bool legacy) {
  return "the file's top level holds " + Grouped(entries) + " " + Entries(legacy) +
         ", each takes an entry until the end of the file";
}

namespace {

// Each kind, with a fragment that only its texts hold (the texts above).
struct RuleRow {
  Rule rule;
  const char* fragment;
};
const RuleRow kRules[] = {
    {{"end-closes-no-block", "an end tag closes no open block"}, "closes no open block"},
    {{"empty-block", "an end tag closes a block that holds no text"}, ", which is empty"},
    {{"block-never-closed", "a block is still open at the end of the file"}, "is never closed"},
    {{"nothing-to-translate", "the file holds nothing to translate"}, "nothing to translate"},
    {{"comment-open-at-end", "an ordinary comment is still open at the end of the file"},
     "still open at the end of the file"},
    {{"comment-ended-by-tag", "a tag ends an ordinary comment that has no \"*/\""}, ", which has no"},
    {{"tag-inside-comment", "a tag cannot stand inside an ordinary comment"}, "cannot stand inside the ordinary"},
    {{"empty-comment", "an ordinary comment holds no text"}, "an ordinary comment needs some text"},
    {{"close-ends-no-comment", "\"*/\" ends no open comment"}, "ends no open comment"},
    {{"close-inside-block", "\"*/\" cannot end a comment while a block inside it is open"}, "cannot end the comment"},
    {{"k-needs-comment-line", "a K tag must be followed by a comment line"}, "must be followed by a comment line"},
    {{"misplaced-comment-line", "a comment line must follow an A or K tag or another comment line"},
     "must follow an"},
    {{"end-number-differs", "an end tag's number differs from its block's"}, "(the numbers differ)"},
    {{"does-not-fit", "a token does not fit where it stands"}, "does not fit here"},
    {{"repaired", "the translator repaired an error"}, "repaired an error here"},
    {{"stack-overflow", "the structure is too deep or too long for the parser stack"}, "parser stack"},
    {{"not-k4t-file", "the file-type test failed"}, "not a K4T file"},
    {{"tags-of-the-other-mode", "the file's tags are of the other mode: they stay text"}, "tags stay text"},
    {{"cannot-read", "the file cannot be read"}, "cannot read the file"},
};

}  // namespace

const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = [] {
    std::vector<Rule> all;
    for (const RuleRow& row : kRules) all.push_back(row.rule);
    return all;
  }();
  return rules;
}

size_t RuleOf(std::string_view message) {
  // The quoted parts are the file's text: only the words around them count.
  std::string words;
  bool quoted = false;
  for (char c : message) {
    if (c == '"') quoted = !quoted;
    else if (!quoted) words += c;
  }
  for (size_t i = 0; i < std::size(kRules); ++i)
    if (words.find(kRules[i].fragment) != std::string::npos) return i;
  return RuleOf(DoesNotFit(""));
}

namespace {
std::string Count(size_t failed, size_t files, const char* outcome) {
  return "k4t: " + Grouped(failed) + " of " + Grouped(files) + (files == 1 ? " file " : " files ") + outcome;
}
}  // namespace

std::string Summary(size_t failed, size_t files) { return Count(failed, files, "would not convert"); }
std::string NotConvertedSummary(size_t failed, size_t files) { return Count(failed, files, "not converted"); }

}  // namespace k4t::messages
