#include "diagnostics/messages.h"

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
std::string StackFull() { return "structure too deep or too long for the 30,000-entry parser stack"; }
std::string NotK4TFile() { return "not a K4T file (no \"XSF_LANGUAGE\" within the first 50 characters)"; }
std::string CannotRead(std::string_view why) { return "cannot read the file: " + std::string(why); }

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

std::string Summary(size_t failed, size_t files) {
  return "k4t: " + Grouped(failed) + " of " + Grouped(files) + (files == 1 ? " file" : " files") +
         " would not convert";
}

}  // namespace k4t::messages
