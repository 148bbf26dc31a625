#include "diagnostics/near_miss.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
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
      return legacy_.token_start() > 0 || kLegacyTokens.Is(code, kTag);
    }
    numbered_.Restart(&in, arena_);
    const int code = numbered_.Next(arena_);
    return numbered_.token_start() > 0 || kTagTokens.Is(code, kTag);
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

// A look-alike up to this long is asked about as it stands.
constexpr size_t kShortLookAlike = 64;

// What the answers about a long look-alike need from the rest of its line:
// found once a line, so that each of many look-alikes on one line costs only
// its own first characters.
struct LineFacts {
  explicit LineFacts(std::string_view line) : last_close(line.rfind("*/")) {
    if (last_close == std::string_view::npos) return;
    for (size_t i = last_close; i-- > 0;) {
      if (line[i] >= '0' && line[i] <= '9') {
        last_digit = i;
        break;
      }
    }
  }
  size_t last_close;                           // the line's last "*/", or npos
  size_t last_digit = std::string_view::npos;  // the last digit before that "*/", or npos
};

// A short look-alike that gets a note exactly when `line` (a look-alike
// from `at` to the end of its line, longer than kShortLookAlike) gets one,
// or nothing when only `line` itself will do.  Whether a text is a tag
// depends on little of it beyond its first characters, and WhyNoTag asks
// about nothing else:
// - a tag other than a comment line ends at the first "*/" after its "/*~",
//   and no tag holds a "/*" before that (tags are letters, digits and a
//   few marks): up to there and the character after it decides, a "/*"
//   before it makes none;
// - a comment line "/*~+" depends on the character after the '+', on
//   whether its line ends with "*/" and where that line's last "*/" is, and
//   (for a colon forgotten) on whether a digit stands before it.
// The text kept is the look-alike up to its next "/*" or first "*/", so the
// look-alikes of one line together keep about the line once.  Nothing is
// returned for a note (no "*/" after the look-alike's "/*~" or after a
// "/*" in it) and for a look-alike that holds no other "/*" (the last of
// its line).  Only a short form without a note where the look-alike has
// one could change an answer: one with a note only sends WhyNoTagOnLine to
// the look-alike itself.
std::optional<std::string> ShortLookAlike(std::string_view line, size_t at, const LineFacts& facts) {
  constexpr size_t kNone = std::string_view::npos;
  size_t tilde = 2;
  while (IsTagBlank(line[tilde])) ++tilde;
  const size_t body = tilde + 1;  // after "/*", the blanks and '~'
  const bool joined = tilde > 2;  // WhyNoTag asks about "/*" + line.substr(tilde)
  if (joined && line.size() - body + 3 <= kShortLookAlike) return "/* " + std::string(line.substr(tilde));
  const std::string_view head = joined ? "/* ~" : "/*~";
  if (line[body] == '+') {
    const char after_plus = line[body + 1];
    const size_t last_close = facts.last_close == kNone || facts.last_close < at ? kNone : facts.last_close - at;
    if (joined) {
      const bool close_after = last_close != kNone && last_close >= body + 2;
      const bool ends_closed = line.compare(line.size() - 2, 2, "*/") == 0;
      return std::string(head) + '+' + after_plus + (close_after ? "*/" : "..") + (ends_closed ? "" : "x");
    }
    if (last_close == kNone) return std::nullopt;
    if (last_close == 4) return std::string("/*~+*/x");  // the line goes on after it
    const bool digit = facts.last_digit != kNone && facts.last_digit >= at + 5;
    const bool ends_closed = last_close + 2 == line.size();
    return std::string("/*~+") + after_plus + (digit ? "1" : "") + "*/" + (ends_closed ? "" : "x");
  }
  size_t i = body;
  while (i + 1 < line.size() && !(line[i] == '/' && line[i + 1] == '*') && !(line[i] == '*' && line[i + 1] == '/')) ++i;
  if (i + 1 >= line.size()) {
    // No "*/": no tag, with the blanks taken out or not.
    if (joined) return std::string(head) + line[body];
    return std::nullopt;
  }
  if (line[i] == '/') {
    // A "/*" before the first "*/": no tag, whatever follows.
    if (joined) return std::string(head) + line[body];
    // But without a "*/" after it the note says so.
    if (facts.last_close == kNone || facts.last_close < at + body) return std::nullopt;
    return std::string(line.substr(0, i + 2)) + "*/x";
  }
  if (i + 2 == line.size()) return std::nullopt;  // its only "*/" ends the line
  return std::string(head) + std::string(line.substr(body, i + 3 - body));
}

// WhyNoTag for the look-alike from `at` to the end of its line, each of
// many on one line at the cost of its first characters (ShortLookAlike).
std::string WhyNoTagOnLine(TagTest& test, std::string_view line, size_t at, TagKind mode, bool last_without_lf, Asker asker,
                           std::optional<LineFacts>& facts, std::string_view whole_line) {
  if (line.size() <= kShortLookAlike) return WhyNoTag(test, line, mode, last_without_lf, asker);
  if (!facts) facts.emplace(whole_line);
  const std::optional<std::string> short_form = ShortLookAlike(line, at, *facts);
  if (short_form && WhyNoTag(test, *short_form, mode, last_without_lf, asker).empty()) return {};
  // A note (the line's last look-alike asked about) or nothing shorter to
  // ask about (its last look-alike): at most twice a line.
  return WhyNoTag(test, line, mode, last_without_lf, asker);
}

std::vector<NearMiss> Search(std::string_view text, TagKind mode, bool complete, size_t most, bool in_full,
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
    std::optional<LineFacts> facts;
    bool first = true;
    // A tag may stand after code; every "/*" of the line is looked at.
    for (size_t at = line.find("/*"); at != std::string_view::npos; at = line.find("/*", at + 2)) {
      const std::string_view candidate = line.substr(at);
      if (!OpensLikeATag(candidate)) continue;
      // Files repeat their tag lines: each text is asked about once, and a
      // run of the same line needs no lookup at all.  Only a line's first
      // look-alike is looked up: a line of many would cost its length for
      // each of them.
      const bool remembered = nl && first;
      first = false;
      if (!nl || candidate != last) {
        const auto known = remembered ? answers.find(candidate) : answers.end();
        last_why = known != answers.end() ? known->second
                   : in_full ? WhyNoTag(test, candidate, mode, !nl, asker)
                             : WhyNoTagOnLine(test, candidate, at, mode, !nl, asker, facts, line);
        if (remembered && known == answers.end()) answers.emplace(candidate, last_why);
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

}  // namespace

std::vector<NearMiss> FindNearMisses(std::string_view text, TagKind mode, bool complete, size_t most,
                                     Asker asker) {
  return Search(text, mode, complete, most, false, asker);
}

std::vector<NearMiss> FindNearMissesInFull(std::string_view text, TagKind mode, bool complete, size_t most) {
  return Search(text, mode, complete, most, true, Asker::kCheck);
}

}  // namespace k4t
