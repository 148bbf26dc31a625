#include "diagnostics/near_miss.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "lr/span_text.h"
#include "io/text_stream.h"
#include "numbered/numbered_scanner.h"
#include "diagnostics/messages.h"
#include "legacy/legacy_scanner.h"

namespace k4t {
namespace m = messages;
namespace {


// Asks the scanners whether one line (with its line feed) is a tag.
class TagTest {
 public:
  // `line_feed`: the line as it stands with its line feed.
  bool IsTag(std::string_view line, TagKind mode, bool line_feed = true) {
    // Bytes that decode to the line: a CR before the line feed would make
    // a CR LF, so a second CR keeps it a character.
    std::string bytes(line);
    if (line_feed) bytes += !line.empty() && line.back() == '\r' ? "\r\n" : "\n";
    TextReader in;
    in.OpenBytes(std::move(bytes));
    if (mode == TagKind::kLegacy) {
      legacy_.Restart(&in, arena_);
      const int code = legacy_.Next(arena_);
      // A tag the grammar drops outside a comment still is a tag: then the
      // scanner has gone past it.
      return legacy_.token_start() > 0 ||
             (code != SOURCE_CHAR && code != COMMENT_OPEN && code != COMMENT_CLOSE && code != kLegacyEnd);
    }
    numbered_.Restart(&in, arena_);
    const int code = numbered_.Next(arena_);
    return numbered_.token_start() > 0 || (code != TEXT_CHAR && code != TEXT_NEWLINE && code != 0);
  }

 private:
  SpanArena arena_;
  LegacyScanner legacy_;
  NumberedScanner numbered_;
};

TagKind Other(TagKind mode) { return mode == TagKind::kLegacy ? TagKind::kNumbered : TagKind::kLegacy; }

// Why `line` (from its "/*" on, without its line feed; OpensLikeATag) is
// not a tag, or empty when it is one or does not look like one.
// "/*", maybe blanks, "~" and more: what every tag begins with, or nearly.
bool OpensLikeATag(std::string_view line) {
  size_t tilde = 2;
  while (tilde < line.size() && IsTagBlank(line[tilde])) ++tilde;
  return tilde + 1 < line.size() && line[tilde] == '~';
}

std::string WhyNoTag(TagTest& test, std::string_view line, TagKind mode, bool last_without_lf, Asker asker) {
  size_t tilde = 2;
  while (IsTagBlank(line[tilde])) ++tilde;
  if (test.IsTag(line, mode, !last_without_lf)) return {};
  if (last_without_lf && test.IsTag(line, mode)) return m::NoLineFeedAtEnd();
  if (tilde > 2) {
    std::string joined = "/*" + std::string(line.substr(tilde));
    if (test.IsTag(joined, mode) || test.IsTag(joined, Other(mode))) return m::BlankBeforeTilde();
    return {};
  }
  // A comment line's text may hold "*/": its tag ends at the last one.
  const bool comment_line = line.size() > 4 && line[3] == '+';
  const size_t close = comment_line ? line.rfind("*/") : line.find("*/", 3);
  if (close == std::string_view::npos || close < 3) return m::NoCloseOnLine(line.back() == '*');
  const std::string_view rest = line.substr(close + 2);
  const std::string_view tag = line.substr(0, close + 2);
  const std::string other_mode = m::OtherModeTag(mode == TagKind::kLegacy, asker);
  if (test.IsTag(line, Other(mode))) return other_mode;
  if (!rest.empty()) {
    if (!test.IsTag(tag, mode)) return test.IsTag(tag, Other(mode)) ? other_mode : std::string();
    if (rest.find_first_not_of(" \t\r") == std::string_view::npos)
      return m::AfterClose(rest.find('\r') != std::string_view::npos);
    return m::TextAfterClose();
  }
  std::string upper(line);
  for (size_t i = 3; i < close; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  if (upper != line && (test.IsTag(upper, mode) || test.IsTag(upper, Other(mode)))) return m::LowerCaseLetter();
  // A number without its colon: "/*~A12*/", "/*~EA12*/".
  if (close > 4 && upper.find_first_of("0123456789", 4) < close) {
    const std::string colon = upper.substr(0, 4) + ":" + upper.substr(4);
    if (test.IsTag(colon, mode) || test.IsTag(colon, Other(mode))) return m::MissingColon();
  }
  if (close == 4 && std::isalpha(static_cast<unsigned char>(line[3]))) return m::UnknownTag();
  return {};
}

}  // namespace

std::vector<NearMiss> FindNearMisses(std::string_view text, TagKind mode, bool complete, size_t most,
                                     Asker asker) {
  std::vector<NearMiss> found;
  TagTest test;
  // The other mode's tags are one mistake however many there are: the
  // first is named, the rest counted.
  const std::string other_mode = m::OtherModeTag(mode == TagKind::kLegacy, asker);
  size_t other_mode_note = 0, other_mode_count = 0;
  // The answer for each text of a line (views into `text`, which stays put).
  std::unordered_map<std::string_view, std::string> answers;
  std::string_view last;  // the text asked about last, and its answer
  std::string last_why;
  std::string_view previous;  // the line before, with its line feed
  for (size_t start = 0; start < text.size() && found.size() < most;) {
    // A line that repeats the one before, note for note the same: skipped
    // unless it was a note (then it is counted or noted again below).
    if (!previous.empty() && last_why.empty() && text.compare(start, previous.size(), previous) == 0) {
      start += previous.size();
      continue;
    }
    const char* nl = static_cast<const char*>(std::memchr(text.data() + start, '\n', text.size() - start));
    if (!nl && !complete) break;  // a line the scanner has not read whole
    const size_t end = nl ? static_cast<size_t>(nl - text.data()) : text.size();
    const std::string_view line = text.substr(start, end - start);
    // A tag may stand after code; every "/*" of the line is looked at.
    for (size_t at = line.find("/*"); at != std::string_view::npos; at = line.find("/*", at + 2)) {
      const std::string_view candidate = line.substr(at);
      if (!OpensLikeATag(candidate)) continue;
      // Files repeat their tag lines: each text is asked about once, and a
      // run of the same line needs no lookup at all.
      if (!nl || candidate != last) {
        const auto known = nl ? answers.find(candidate) : answers.end();
        last_why = known != answers.end() ? known->second : WhyNoTag(test, candidate, mode, !nl, asker);
        if (nl && known == answers.end()) answers.emplace(candidate, last_why);
        last = candidate;
      }
      if (last_why.empty()) continue;
      std::string why = last_why;
      if (why == other_mode && other_mode_count++ > 0) break;
      if (why == other_mode) other_mode_note = found.size();
      found.push_back({start + at, std::move(why)});
      break;  // one note a line
    }
    previous = nl ? text.substr(start, end + 1 - start) : std::string_view();
    start = end + 1;
  }
  if (other_mode_count > 1) found[other_mode_note].why += m::MoreLikeIt(other_mode_count - 1);
  return found;
}

}  // namespace k4t
