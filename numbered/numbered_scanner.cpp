#include "numbered/numbered_scanner.h"

#include <cstring>
#include <string_view>


namespace k4t {
namespace {

constexpr size_t kNone = std::string::npos;
constexpr std::string_view kCommentIntroducer = "/*~+:";
constexpr std::string_view kCommentOpen = "/* ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Tag letters after "E:", "O:" and ",:": upper case, A excluded.
bool IsTagLetter(char c) { return c >= 'B' && c <= 'Z'; }

// Replaces every `from` by `to`, left to right, non-overlapping.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
    out.append(text.substr(at, hit - at));
    out.append(to);
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

void NumberedScanner::ForgetPosition() {
  token_start_ = 0;
  tilde_found_ = false;
  tilde_from_ = tilde_at_ = 0;
  value_ = {};
  tag_fail_valid_ = false;
  line_from_ = 1;
  line_end_ = 0;
}

void NumberedScanner::Restart(TextReader* stream, SpanArena& arena) {
  ForgetPosition();
  arena.Clear();
  in_.Bind(stream);
  set_up_ = true;
}

void NumberedScanner::Rewind() {
  ForgetPosition();
  in_.Rewind();
  set_up_ = true;
}

void NumberedScanner::ReleaseBuffer() {
  ForgetPosition();
  in_.ReleaseAbove(kKeptBufferBytes);
  set_up_ = false;
}

bool NumberedScanner::At(size_t at, const char* literal, size_t length) const {
  return at <= in_.size() && in_.size() - at >= length &&
         std::memcmp(in_.data() + at, literal, length) == 0;
}

size_t NumberedScanner::Digits(size_t from) const {
  while (from < in_.size() && IsDigit(in_.data()[from])) ++from;
  return from;
}

size_t NumberedScanner::Letters(size_t from) const {
  while (from < in_.size() && IsTagLetter(in_.data()[from])) ++from;
  return from;
}

void NumberedScanner::ScanLine(size_t from, size_t* end, size_t* last_close) {
  if (!(from >= line_from_ && from <= line_end_)) {
    line_end_ = in_.EnsureLine(from);
    line_from_ = from;
    const char* s = in_.data();
    line_last_close_ = kNone;
    for (size_t i = line_end_; i >= from + 2; --i) {
      if (s[i - 2] == '*' && s[i - 1] == '/') {
        line_last_close_ = i - 2;
        break;
      }
    }
  }
  *end = line_end_;
  *last_close = line_last_close_;
}

// "/*~+:" text "*/": the length of the text plus closer, up to the last "*/"
// of the line, or 0.  *empty_comment tells "/*~+:*/" when there is no text.
size_t NumberedScanner::MatchComment(size_t body, bool* empty_comment) {
  const size_t text_start = body;
  size_t end = 0, last_close = kNone;
  ScanLine(text_start, &end, &last_close);
  *empty_comment = false;
  if (last_close != kNone && last_close >= text_start + 1) return last_close + 2 - text_start;
  *empty_comment = At(text_start, "*/", 2);
  return 0;
}

// Consecutive complete comment lines ("/*~+:" text "*/" and a line feed,
// blanks in front allowed) from `from`; returns where the run ends.
size_t NumberedScanner::MatchCommentLines(size_t from) {
  size_t line = from;
  for (;;) {
    const size_t q = in_.EnsureTagWindow(line);
    if (!At(q, kCommentIntroducer.data(), kCommentIntroducer.size())) return line;
    const size_t text_start = q + kCommentIntroducer.size();
    size_t end = 0, last_close = kNone;
    ScanLine(text_start, &end, &last_close);
    if (end == in_.size() || end < text_start + 3 || last_close != end - 2) return line;
    line = end + 1;
  }
}

NumberedScanner::Match NumberedScanner::MatchAfterIntroducer(size_t tag_start, size_t b) {
  // EnsureTagWindow made the tag's line available: every test below stays
  // within it, but the comment lines of a begin tag read on.
  const char* s = in_.data();
  const size_t n = in_.size();
  if (b >= n) return {};
  // A dropped tag: "*/" and its line feed right at `close`.
  const auto dropped = [&](size_t close) -> Match {
    if (!At(close, "*/\n", 3)) return {};
    return {close + 3 - tag_start, 0};
  };
  const auto colon = [&]() { return b + 1 < n && s[b + 1] == ':'; };
  const auto number_then_dropped = [&](size_t from) -> Match {
    const size_t d = Digits(from);
    return d > from ? dropped(d) : Match{};
  };
  const auto letters_number_then_dropped = [&](size_t from) -> Match {
    const size_t l = Letters(from);
    return l > from ? number_then_dropped(l) : Match{};
  };

  switch (s[b]) {
    case '-':
      return number_then_dropped(b + 1);
    case 'X': {
      constexpr std::string_view kLanguage = "XSF_LANGUAGE: C/C++*/\n";
      if (!At(b, kLanguage.data(), kLanguage.size())) return {};
      return {b + kLanguage.size() - tag_start, 0};
    }
    case 'K':
    case 'T':
      return dropped(b + 1);
    case ',': {
      if (Match m = dropped(b + 1); m.length) return m;
      if (!colon()) return {};
      if (Match m = letters_number_then_dropped(b + 2); m.length) return m;
      return number_then_dropped(b + 2);
    }
    case 'E': {
      if (!colon()) return {};
      if (b + 2 < n && s[b + 2] == 'A') {
        const size_t d = Digits(b + 3);
        if (d > b + 3 && At(d, "*/", 2)) return {d + 2 - tag_start, TAG_END};
        return {};
      }
      return letters_number_then_dropped(b + 2);
    }
    case 'O':
      return colon() ? letters_number_then_dropped(b + 2) : Match{};
    case 'C':
    case 'I':
    case 'L':
    case 'U':
    case 'F':
      return colon() ? number_then_dropped(b + 2) : Match{};
    case '+': {
      if (!colon()) return {};
      bool empty_comment = false;
      if (const size_t length = MatchComment(b + 2, &empty_comment))
        return {b + 2 + length - tag_start, TAG_COMMENT};
      if (empty_comment) return {b + 4 - tag_start, 0};  // its line feed stays
      return {};
    }
    case 'A': {
      if (!colon()) return {};
      const size_t d = Digits(b + 2);
      if (d == b + 2 || !At(d, "*/", 2)) return {};
      const size_t tag_end = d + 2;
      if (tag_end < n && s[tag_end] == '\n') {
        const size_t run_end = MatchCommentLines(tag_end + 1);
        if (run_end > tag_end + 1) return {run_end - tag_start, TAG_BEGIN_COMMENTED};
      }
      return {tag_end - tag_start, TAG_BEGIN};
    }
    default:
      return {};
  }
}

NumberedScanner::Match NumberedScanner::MatchTag() {
  const size_t pos = in_.pos;
  if (tag_fail_valid_ && pos <= tag_fail_at_) return {};
  const size_t q = in_.EnsureTagWindow(pos);
  Match m;
  if (At(q, "/*~", 3)) m = MatchAfterIntroducer(pos, q + 3);
  if (!m.length) {
    // Every position from pos to q starts this same attempt.
    tag_fail_at_ = q;
    tag_fail_valid_ = true;
  }
  return m;
}

// The comment of a begin tag: the comment lines after the begin tag's line,
// each introducer a tab, each "*/" a blank, without the last line feed.
SpanText NumberedScanner::CommentedBeginValue(size_t start, size_t end, SpanArena& arena) const {
  std::string_view match(in_.data() + start, end - start);
  match.remove_prefix(match.find('\n') + 1);
  std::string value = ReplaceAll(ReplaceAll(match, kCommentIntroducer, "\t"), "*/", " ");
  value.pop_back();  // the line feed of the last comment line
  return arena.Own(std::move(value));
}

int NumberedScanner::OneCharacter(SpanArena& arena) {
  const char c = in_.data()[in_.pos];
  value_ = arena.Input(in_.data() + in_.pos, 1);
  ++in_.pos;
  return c == '\n' ? TEXT_NEWLINE : TEXT_CHAR;
}

int NumberedScanner::Next(SpanArena& arena) {
  while (in_.pos < in_.size() || in_.Fetch()) {
    token_start_ = in_.pos;
    const char c = in_.data()[in_.pos];
    if (IsTagBlank(c) || c == '/') {
      if (const Match m = MatchTag(); m.length) {
        const char* s = in_.data();
        const size_t start = in_.pos;
        in_.pos += m.length;
        switch (m.token) {
          case 0:
            continue;  // dropped
          case TAG_COMMENT: {
            // Blanks in front stay in front of the comment.
            size_t q = start;
            while (IsTagBlank(s[q])) ++q;
            const size_t text = q + kCommentIntroducer.size();
            value_ = arena.Join(arena.Input(s + start, q - start), arena.Literal(kCommentOpen),
                                arena.Input(s + text, in_.pos - text));
            return TAG_COMMENT;
          }
          case TAG_BEGIN_COMMENTED:
            value_ = CommentedBeginValue(start, in_.pos, arena);
            return TAG_BEGIN_COMMENTED;
          default:
            value_ = {};
            return m.token;
        }
      }
    }
    return OneCharacter(arena);
  }
  token_start_ = in_.size();
  // End of input: the next call binds afresh to the tag input stream.  The
  // buffer stays until then, since the parser's values still point into it.
  set_up_ = false;
  return kTagEnd;
}

}  // namespace k4t

namespace k4t {

size_t NumberedScanner::NextTilde(size_t from) {
  if (tilde_found_ && from >= tilde_from_ && from <= tilde_at_) return tilde_at_;
  // Without a '~' found, [tilde_from_, tilde_at_) holds none: go on from there.
  const bool go_on = !tilde_found_ && from >= tilde_from_ && from <= tilde_at_;
  const size_t start = go_on ? tilde_at_ : from;
  const char* s = in_.data();
  const size_t n = in_.size();
  const void* tilde = std::memchr(s + start, '~', n - start);
  tilde_from_ = go_on ? tilde_from_ : from;
  tilde_found_ = tilde != nullptr;
  tilde_at_ = tilde ? static_cast<size_t>(static_cast<const char*>(tilde) - s) : n;
  return tilde_at_;
}

size_t NumberedScanner::StopOfRun(size_t from) {
  const size_t tilde = NextTilde(from);
  const void* lf = std::memchr(in_.data() + from, '\n', tilde - from);
  return lf ? static_cast<size_t>(static_cast<const char*>(lf) - in_.data()) : tilde;
}

int NumberedScanner::NextRun(SpanArena& arena) {
  if (in_.pos >= in_.size() && !in_.Fetch()) return Next(arena);
  const char* s = in_.data();
  size_t n = in_.size();
  const size_t start = in_.pos;
  // A line feed is a token of its own, as Next gives it: no run to look for
  // (every line ends so).
  if (s[start] == '\n') {
    token_start_ = start;
    return OneCharacter(arena);
  }
  size_t end = start;
  // [start, blanks_to) holds only blanks: the text read so far, looked at
  // when it ended in them.  Going back over them again after each chunk
  // would cost a long run of blanks its length once per chunk.
  size_t blanks_to = start;
  for (;;) {
    // Every tag begins with "/*~" (blanks in front belong to it): only a
    // '~' can end a run early, besides a line feed.
    end = StopOfRun(end);
    if (end == n) {
      // The buffer may end inside a tag's "/*" or its blanks: the run stops
      // before them, unless nothing would be left, then the text reads on.
      size_t safe = end;
      if (safe > start && s[safe - 1] == '*') --safe;
      if (safe > start && s[safe - 1] == '/') --safe;
      const size_t blanks_end = safe;
      while (safe > blanks_to && IsTagBlank(s[safe - 1])) --safe;
      if (safe <= blanks_to) safe = start;  // the blanks go on into those seen before
      if (safe > start) {
        end = safe;
        break;
      }
      blanks_to = blanks_end;
      if (!in_.Fetch()) break;  // the end of the input: no tag follows
      s = in_.data();
      n = in_.size();
      continue;
    }
    if (s[end] == '\n' || end < start + 2 || s[end - 1] != '*' || s[end - 2] != '/') break;
    size_t tag_start = end - 2;
    while (tag_start > start && IsTagBlank(s[tag_start - 1])) --tag_start;
    in_.pos = tag_start;
    const bool tag = MatchTag().length != 0;
    in_.pos = start;
    s = in_.data();  // the match may have read on
    n = in_.size();
    if (tag) {
      end = tag_start;
      break;
    }
    ++end;
  }
  if (end == start) return Next(arena);
  token_start_ = start;
  in_.pos = end;
  // A longer run's characters are taken from their place where they are
  // used: a value for it would be a node per line that nothing reads.
  value_ = end - start == 1 ? arena.Input(s + start, 1) : SpanText{};
  return TEXT_CHAR;
}

}  // namespace k4t
