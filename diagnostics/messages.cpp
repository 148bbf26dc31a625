/*
 * Turns the facts a caller has about a K4T file into finished English text for reports. A
 * constexpr table gives each diagnostic kind its severity, wording and rule, and compile-time
 * checks stop the build when the table and the DiagnosticId enum disagree, so lookups index it by
 * enum value without a search. Each error or warning function hands its arguments to Word, which
 * checks their number at compile time and has Fill set them into the row's wording. Notes and
 * near-miss explanations have no row of their own and are built directly as strings. The list of
 * distinct rules is derived from the table on first use and not changed afterwards, so callers
 * need no set-up and no order of calls.
 */
#include "diagnostics/messages.h"

#include "lr/stack_limit.h"

#include <iterator>

namespace k4t::messages {
namespace {

using Id = DiagnosticId;
constexpr Severity kError = Severity::kError;
constexpr Severity kWarning = Severity::kWarning;

// The rules that more than one kind is reported under.
constexpr Rule kCommentOpenAtEndRule{"comment-open-at-end", "an ordinary comment is still open at the end of the file"};
// Naming one constant in all four kNotK4TFile rows keeps their rule id and description identical,
// which SharedRulesAgree demands of rows with equal ids.
constexpr Rule kNotK4TFileRule{"not-k4t-file", "the file-type test failed"};
constexpr Rule kOtherModeRule{"tags-of-the-other-mode", "the file's tags are of the other mode: they stay text"};

// One row per kind, in the order of DiagnosticId.  The SARIF log lists the
// rules in the order of the rows that first name them.
constexpr DiagnosticKind kTable[] = {
    {Id::kEndClosesNoBlock, kError, "end tag %1 closes no open block",
     {"end-closes-no-block", "an end tag closes no open block"}},
    {Id::kEmptyBlock, kError,
     "end tag %1 closes the block opened by %2 at line %3, which is empty (a block needs some text)",
     {"empty-block", "an end tag closes a block that holds no text"}},
    {Id::kBlockNeverClosed, kError, "block opened by %1 at line %2 is never closed",
     {"block-never-closed", "a block is still open at the end of the file"}},
    {Id::kNothingToTranslate, kError,
     "nothing to translate: the file is empty or holds only tags that are dropped",
     {"nothing-to-translate", "the file holds nothing to translate"}},
    {Id::kCommentOpenAtEnd, kWarning, "comment opened here is still open at the end of the file",
     kCommentOpenAtEndRule},
    {Id::kCommentOpenAtEndUnrepaired, kError, "comment opened here is still open at the end of the file",
     kCommentOpenAtEndRule},
    {Id::kCommentEndedByTag, kWarning, "%1 ends the comment opened at line %2, which has no \"*/\"",
     {"comment-ended-by-tag", "a tag ends an ordinary comment that has no \"*/\""}},
    {Id::kTagInsideComment, kError, "%1 cannot stand inside the ordinary comment opened at line %2",
     {"tag-inside-comment", "a tag cannot stand inside an ordinary comment"}},
    {Id::kEmptyComment, kError, "%1 follows \"/*\" directly: an ordinary comment needs some text",
     {"empty-comment", "an ordinary comment holds no text"}},
    {Id::kCloseEndsNoComment, kError, "\"*/\" ends no open comment",
     {"close-ends-no-comment", "\"*/\" ends no open comment"}},
    {Id::kCloseInsideBlock, kError,
     "\"*/\" cannot end the comment opened at line %1 while the block opened by %2 at line %3 is open",
     {"close-inside-block", "\"*/\" cannot end a comment while a block inside it is open"}},
    {Id::kKNeedsCommentLine, kError, "%1 at line %2 must be followed by a comment line \"/*~+:...*/\", not by %3",
     {"k-needs-comment-line", "a K tag must be followed by a comment line"}},
    {Id::kMisplacedCommentLine, kError,
     "comment line %1 must follow an \"/*~A*/\" or \"/*~K*/\" tag or another comment line directly",
     {"misplaced-comment-line", "a comment line must follow an A or K tag or another comment line"}},
    {Id::kEndNumberDiffers, kWarning, "end tag %1 closes the block opened by %2 at line %3 (the numbers differ)",
     {"end-number-differs", "an end tag's number differs from its block's"}},
    {Id::kDoesNotFit, kError, "%1 does not fit here", {"does-not-fit", "a token does not fit where it stands"}},
    {Id::kRepaired, kWarning, "the translator repaired an error here",
     {"repaired", "the translator repaired an error"}},
    {Id::kStackOverflow, kError, "structure too deep or too long for the %1-entry parser stack",
     {"stack-overflow", "the structure is too deep or too long for the parser stack"}},
    {Id::kNotK4TFile, kError, "not a K4T file (no \"XSF_LANGUAGE\" within the first 50 characters)",
     kNotK4TFileRule},
    {Id::kNotK4TFileShort, kError, "not a K4T file (it holds only %1; the test reads the first 50 characters)",
     kNotK4TFileRule},
    {Id::kNotK4TFileCtrlZ, kError,
     "not a K4T file (its text ends at a Ctrl-Z after %1; the test reads the first 50 characters)",
     kNotK4TFileRule},
    {Id::kNotK4TFileNul, kError,
     "not a K4T file (a NUL character within the first 50 characters ends the test before \"XSF_LANGUAGE\")",
     kNotK4TFileRule},
    {Id::kOnlyLegacyTags, kWarning,
     "no numbered tag in the file: its tags stay text (%1)", kOtherModeRule},
    {Id::kOnlyNumberedTags, kWarning, "no tag in the file: its numbered tags stay text (%1)", kOtherModeRule},
    {Id::kCannotRead, kError, "cannot read the file: %1", {"cannot-read", "the file cannot be read"}},
};

// kCount is the last enumerator and none has an explicit value, so its value is the number of
// kinds. A new kind must go before it, with its row at the same position in kTable.
constexpr size_t kKinds = static_cast<size_t>(Id::kCount);

// Stands in for strcmp, which cannot be called in a constant expression.
constexpr bool SameText(const char* a, const char* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  // The loop stops at the first difference or at the end of `a`, so the characters here are equal
  // only when both texts ended together: "ab" against "abc" compares NUL with 'c' and gives false.
  return *a == *b;
}

// The null test must come first. A row that leaves out its last fields has null pointers there,
// and this reports them as missing instead of reading through them.
constexpr bool Filled(const char* text) { return text != nullptr && *text != '\0'; }

// How many arguments a wording takes: its placeholders are %1 to %n, each
// at least once, and no other "%" stands in it; -1 if not so.
constexpr int Arguments(const char* format) {
  // Indexed by the placeholder's digit, 1 to 3; entry 0 stays unused.
  bool used[4] = {};
  int most = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    // A "%" at the very end is refused here too, since the closing NUL is below '1'; so the step
    // to the digit below cannot run past the text. Allowing a %4 would also need a larger `used`.
    if (p[1] < '1' || p[1] > '3') return -1;
    const int k = *++p - '0';
    used[k] = true;
    if (k > most) most = k;
  }
  // Finds gaps: a wording with %1 and %3 but no %2 has `most` = 3 and used[2] false, so it gives
  // -1. A placeholder that appears twice counts once.
  for (int k = 1; k <= most; ++k)
    if (!used[k]) return -1;
  return most;
}

// Row k is the row of the kind k, every kind has one, and every row has
// its wording and its rule.
constexpr bool TableIsWhole() {
  // Tested before the loop, which reads kTable up to kKinds and would leave the array if rows were
  // missing.
  if (std::size(kTable) != kKinds) return false;
  for (size_t k = 0; k < kKinds; ++k) {
    const DiagnosticKind& row = kTable[k];
    // The id test ties the row's position to the enum value; KindOf, Word and RuleIndex rely on it
    // when they index by the cast id. Two rows swapped by mistake would otherwise give each kind
    // the other's wording.
    if (row.id != static_cast<Id>(k) || !Filled(row.format) || Arguments(row.format) < 0) return false;
    if (row.severity != kError && row.severity != kWarning) return false;
    if (!Filled(row.rule.id) || !Filled(row.rule.description)) return false;
  }
  return true;
}
static_assert(TableIsWhole(), "one row per DiagnosticId, in its order, each with a severity, a wording and a rule");

// Kinds that share a rule id share the rule: its description is one.
constexpr bool SharedRulesAgree() {
  // Compares each pair of rows once, by the characters and not by pointer, so a rule written out
  // again in a second row is checked as well.
  for (size_t i = 0; i < kKinds; ++i)
    for (size_t k = i + 1; k < kKinds; ++k)
      if (SameText(kTable[i].rule.id, kTable[k].rule.id) &&
          !SameText(kTable[i].rule.description, kTable[k].rule.description))
        return false;
  return true;
}
static_assert(SharedRulesAgree(), "two rows with one rule id must name the same rule");

// The two overloads let Word take texts and numbers alike. A size_t is written without separators,
// as line numbers are; counts that should read 29,998 go through Grouped first and arrive as text.
std::string Argument(std::string_view text) { return std::string(text); }
std::string Argument(size_t number) { return std::to_string(number); }

// `format` with each %k replaced by args[k], once: what an argument holds
// (a file's text) is not read as a placeholder.
std::string Fill(const char* format, const std::string* args) {
  std::string text;
  for (const char* p = format; *p; ++p) {
    // Steps onto the digit, and the loop's own step then passes it. This trusts that Arguments has
    // accepted the format: a "%" without a digit from 1 to 3 after it would index outside `args`.
    // Inserted text goes to the output only and is not scanned again.
    if (*p == '%') text += args[*++p - '0'];
    else text += *p;
  }
  return text;
}

// The wording of `id` with `args` for its placeholders, as many as it has.
template <Id id, class... Args>
Worded Word(const Args&... args) {
  // Must be constexpr, and `id` a template parameter, so that the static_assert below can count
  // the placeholders during compilation.
  constexpr const char* format = kTable[static_cast<size_t>(id)].format;
  static_assert(Arguments(format) == static_cast<int>(sizeof...(Args)),
                "a wording gets one argument for each of its placeholders");
  // The empty string in front makes the index equal the placeholder's digit, and keeps the array
  // from having zero length for a wording without arguments.
  const std::string texts[] = {std::string(), Argument(args)...};  // texts[k] for %k
  return {id, Fill(format, texts)};
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Comment lines can be long: the name shows their start.
constexpr size_t kLongestQuote = 40;

// "what each of them is": the unit that takes one stack entry.
const char* Entries(bool legacy) {
  return legacy ? "characters and elements (every character outside tags is one)"
                : "items (each line's text, line break, comment and inner block is one)";
}

// `rules` holds each rule once; `index` maps a kind's enum value to its rule's place there, so
// several kinds may hold the same index.
struct RuleList {
  std::vector<Rule> rules;
  size_t index[kKinds] = {};
};

const RuleList& TheRules() {
  // Built by the first call and kept until the program ends, so the reference that Rules hands out
  // stays valid. Initialization of a local static is also safe when threads call it at once.
  static const RuleList list = [] {
    RuleList made;
    for (size_t k = 0; k < kKinds; ++k) {
      size_t at = 0;
      while (at < made.rules.size() && !SameText(made.rules[at].id, kTable[k].rule.id)) ++at;
      // `at` reaches the size only when no earlier row has this rule id. The rows 4 and 5, both
      // about a comment open at the end, thus share index 4, and row 6 gets index 5.
      if (at == made.rules.size()) made.rules.push_back(kTable[k].rule);
      made.index[k] = at;
    }
    return made;
  }();
  return list;
}

}  // namespace

// `id` must be a real kind: kCount would index one past the last row.
const DiagnosticKind& KindOf(DiagnosticId id) { return kTable[static_cast<size_t>(id)]; }

const std::vector<Rule>& Rules() { return TheRules().rules; }
size_t RuleIndex(DiagnosticId id) { return TheRules().index[static_cast<size_t>(id)]; }

std::string Grouped(size_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so the positions still to come do not shift: 1234567 becomes 1234,567 at
  // i = 7 and 1,234,567 at i = 4. The strict comparison keeps a comma from landing before a number
  // of three digits.
  for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

std::string EndOfFile() { return "the end of the file"; }
std::string Text(char c) {
  // Named in words, because a quoted line feed would break the message over two lines.
  if (c == '\n') return "a line break";
  return "text " + Quoted(std::string_view(&c, 1));
}
std::string Tag(std::string_view tag) {
  // A tag of exactly 40 characters is shown whole; a longer one is cut before quoting, so the dots
  // stand inside the quotes.
  if (tag.size() > kLongestQuote) return Quoted(std::string(tag.substr(0, kLongestQuote)) + "...");
  return Quoted(tag);
}
std::string CommentLine(std::string_view tag) { return "comment line " + Tag(tag); }

Worded EndClosesNoBlock(std::string_view end_tag) { return Word<Id::kEndClosesNoBlock>(Tag(end_tag)); }
Worded EndClosesEmptyBlock(std::string_view end_tag, std::string_view opener, size_t line) {
  return Word<Id::kEmptyBlock>(Tag(end_tag), Tag(opener), line);
}
Worded NeverClosed(std::string_view opener, size_t line) { return Word<Id::kBlockNeverClosed>(Tag(opener), line); }
Worded NoText() { return Word<Id::kNothingToTranslate>(); }
Worded CommentOpenAtEnd() { return Word<Id::kCommentOpenAtEnd>(); }
// Reads the same as CommentOpenAtEnd. The id makes the difference: its row is an error, the
// other's a warning.
Worded CommentOpenAtEndUnrepaired() { return Word<Id::kCommentOpenAtEndUnrepaired>(); }
Worded CommentEndedByTag(std::string_view tag, size_t comment_line) {
  return Word<Id::kCommentEndedByTag>(Tag(tag), comment_line);
}
Worded NotInComment(std::string_view found, size_t comment_line) {
  // `found` is already a name made by Text, Tag, CommentLine or EndOfFile, so it goes in as it is;
  // passing it through Tag would quote it again.
  return Word<Id::kTagInsideComment>(found, comment_line);
}
Worded DirectlyAfterCommentOpen(std::string_view found) { return Word<Id::kEmptyComment>(found); }
Worded CloseEndsNoComment() { return Word<Id::kCloseEndsNoComment>(); }
Worded CloseInsideBlock(size_t comment_line, std::string_view opener, size_t block_line) {
  // The order must follow %1, %2 and %3 in the wording. Word checks only how many arguments there
  // are, so two swapped ones would still compile.
  return Word<Id::kCloseInsideBlock>(comment_line, Tag(opener), block_line);
}
Worded KNeedsCommentLine(std::string_view k_tag, size_t k_line, std::string_view found) {
  return Word<Id::kKNeedsCommentLine>(Tag(k_tag), k_line, found);
}
Worded MisplacedCommentLine(std::string_view line_tag) { return Word<Id::kMisplacedCommentLine>(Tag(line_tag)); }
Worded OtherNumber(std::string_view end_tag, std::string_view opener, size_t line) {
  return Word<Id::kEndNumberDiffers>(Tag(end_tag), Tag(opener), line);
}
Worded DoesNotFit(std::string_view found) { return Word<Id::kDoesNotFit>(found); }
Worded RepairedHere() { return Word<Id::kRepaired>(); }
// Takes the number from the parser's own constant, so the message follows when the limit changes.
Worded StackFull() { return Word<Id::kStackOverflow>(Grouped(kParserStackLimit)); }
Worded NotK4TFile() { return Word<Id::kNotK4TFile>(); }
Worded NotK4TFileShort(size_t characters, bool ctrl_z) {
  const std::string count = Grouped(characters) + (characters == 1 ? " character" : " characters");
  return ctrl_z ? Word<Id::kNotK4TFileCtrlZ>(count) : Word<Id::kNotK4TFileShort>(count);
}
Worded NotK4TFileNul() { return Word<Id::kNotK4TFileNul>(); }
Worded CannotRead(std::string_view why) { return Word<Id::kCannotRead>(why); }
// `numbered_mode` is the mode the file was handled in, so true means that only legacy tags were
// found and the hint leads away from numbered tags. The last branch of each chain is for
// Asker::kCommand.
Worded OnlyOtherModeTags(bool numbered_mode, Asker asker) {
  // What to do with a file of the other mode, as the asker would do it.
  const char* const hint = numbered_mode ? (asker == Asker::kCheck     ? "check it without --numbered-tags"
                                            : asker == Asker::kConvert ? "convert it without --numbered-tags"
                                                                       : "translate it with 'k4t prep'")
                                         : (asker == Asker::kCheck     ? "check it with --numbered-tags"
                                            : asker == Asker::kConvert ? "convert it with --numbered-tags"
                                                                       : "translate it with 'k4t numbered'");
  return numbered_mode ? Word<Id::kOnlyLegacyTags>(hint) : Word<Id::kOnlyNumberedTags>(hint);
}

std::string BlankBeforeTilde() { return "a blank between \"/*\" and \"~\": not a tag"; }
std::string NoCloseOnLine(bool ends_with_star) {
  return ends_with_star ? "no \"/\" after the closing \"*\": not a tag" : "no \"*/\" on the tag's line: not a tag";
}
// A caller that finds both blanks and a CR passes true: the CR is then the reason given.
std::string AfterClose(bool cr) {
  return cr ? "a CR after \"*/\" (a line ends with CR LF or LF): not a tag" : "a blank after \"*/\": not a tag";
}
std::string TextAfterClose() { return "text after \"*/\" on the tag's line: not a tag"; }
std::string NoLineFeedAtEnd() { return "the file ends right after \"*/\": a tag needs its line feed"; }
std::string LowerCaseLetter() { return "lower-case tag letter: not a tag"; }
std::string MissingColon() { return "no \":\" between the tag letter and its number: not a tag"; }
// `numbered_tag` describes the tag, not the mode: the near-miss search passes true when the mode
// is legacy. That search recognizes this note by comparing its whole text, so the wording must
// stay the same for the same arguments and differ from the other near-miss notes, or the count of
// repeated tags goes wrong.
std::string OtherModeTag(bool numbered_tag, Asker asker) {
  switch (asker) {
    case Asker::kConvert:
      return numbered_tag ? "numbered tag in a file converted without --numbered-tags"
                          : "tag without a number in a file converted with --numbered-tags";
    case Asker::kCommand:
      return numbered_tag ? "numbered tag, which 'k4t prep' does not take: translate the file with 'k4t numbered'"
                          : "tag without a number, which 'k4t numbered' does not take: translate the file with "
                            "'k4t prep'";
    // Leaves the switch for the return below it, so the function returns a text on every path.
    case Asker::kCheck:
      break;
  }
  return numbered_tag ? "numbered tag in a file checked without --numbered-tags"
                      : "tag without a number in a file checked with --numbered-tags";
}
std::string UnknownTag() { return "unknown tag letter: not a tag"; }
// The 10 is fixed in the text, while the search takes its limit as an argument; a change to one
// needs the same change to the other.
std::string MoreNearMisses() { return "more lines look like tags; the first 10 are shown"; }
// Starts with a blank because it is appended to a finished note. `more` leaves out the line that
// carries the note: three such lines give " (and 2 more lines like it)".
std::string MoreLikeIt(size_t more) {
  return " (and " + Grouped(more) + (more == 1 ? " more line" : " more lines") + " like it)";
}
std::string EndsAtCtrlZ() { return "the text ends at a Ctrl-Z here: nothing after it is read"; }

std::string BlockOpenedHere() { return "block opened here"; }
std::string CommentOpenedHere() { return "comment opened here"; }
std::string CommentHasNoClose() { return "comment opened here has no \"*/\""; }
// Uses the row's format without Fill, which works only while that wording has no placeholder; one
// added there would show up as a bare "%1".
std::string CommentStillOpen() { return KindOf(Id::kCommentOpenAtEnd).format; }

// Comments count as open structures only in legacy mode; in numbered mode a comment is one item of
// a list, as Entries words it.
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
// Takes no mode flag and uses the legacy unit, since only the legacy translator keeps a list of
// entries for an open comment.
std::string StackListOfComment(size_t entries) {
  return "the comment opened here holds " + Grouped(entries) + " " + Entries(true) +
         ", each takes an entry until the comment ends";
}
std::string StackListOfFile(size_t entries, bool legacy) {
  return "the file's top level holds " + Grouped(entries) + " " + Entries(legacy) +
         ", each takes an entry until the end of the file";
}

}  // namespace k4t::messages
