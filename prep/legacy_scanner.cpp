#include "prep/legacy_scanner.h"

#include <cstring>

namespace k4t {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The tag rules: the blanks in front and the line feed after belong to the
// match.  Each entry is the text after "/*~" up to and including "*/".
struct FixedTag {
  const char* body;
  size_t length;
  int token;
  bool needs_open_comment;  // delivered only inside an ordinary comment
};

constexpr FixedTag kFixedTags[] = {
    {"-*/", 3, TAG_DASH, true},
    {"XSF_LANGUAGE: C/C++*/", 21, TAG_LANGUAGE, true},
    {"T*/", 3, TAG_T, true},
    {"I*/", 3, TAG_I, false},
    {"O*/", 3, TAG_O, true},
    {"E*/", 3, TAG_E, false},
    {"A*/", 3, TAG_A, false},
    {"L*/", 3, TAG_L, false},
    {"F*/", 3, TAG_F, false},
    {"C*/", 3, TAG_C, false},
    {"K*/", 3, TAG_K, false},
    {"U*/", 3, TAG_U, false},
};

}  // namespace

void LegacyScanner::Restart(TextReader* stream, SpanArena& arena) {
  arena.Clear();
  pos_ = 0;
  token_start_ = 0;
  set_up_ = true;
  comment_open_ = false;
  value_ = {};
  tag_fail_valid_ = false;
  // An empty range, so that no offset passes the cache test in LineEnd before the first search.
  line_from_ = 1;
  line_end_ = 0;
  input_status_ = LoadScannerText(stream, text_);
}

void LegacyScanner::ReleaseBuffer() {
  // Swapping with an empty string gives the memory back, where clear() would normally keep the
  // capacity.
  std::string().swap(text_);
  pos_ = 0;
  value_ = {};
}

// All offsets from the start of the last search to its result share that result. In "ab\ncd",
// LineEnd(0) finds 2 and LineEnd(1) needs no search; LineEnd(3) searches and gives 5, the text
// size, as no line feed follows.
size_t LegacyScanner::LineEnd(size_t from) {
  if (from >= line_from_ && from <= line_end_) return line_end_;
  const void* nl = std::memchr(text_.data() + from, '\n', text_.size() - from);
  line_from_ = from;
  line_end_ = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text_.data()) : text_.size();
  return line_end_;
}

size_t LegacyScanner::MatchTag(int* token) {
  // Without this, a run of blanks with no tag behind it would be walked again from each of its
  // blanks.
  if (tag_fail_valid_ && pos_ <= tag_fail_at_) return 0;
  const char* s = text_.data();
  const size_t n = text_.size();
  size_t q = pos_;
  while (q < n && IsBlank(s[q])) ++q;
  const auto fail = [&]() -> size_t {
    // Every position up to q starts the same failed attempt.
    tag_fail_at_ = q;
    tag_fail_valid_ = true;
    return 0;
  };
  // The fourth character is required so that s[body] can be read below.
  if (n - q < 4 || s[q] != '/' || s[q + 1] != '*' || s[q + 2] != '~') return fail();
  const size_t body = q + 3;
  const size_t rest = n - body;

  // "/*~+:" text "*/" up to the line end.
  if (s[body] == '+') {
    if (rest < 2 || s[body + 1] != ':') return fail();
    const size_t text_start = body + 2;
    const size_t nl = LineEnd(text_start);
    if (nl == n || nl < text_start + 2 || s[nl - 2] != '*' || s[nl - 1] != '/') return fail();
    *token = TAG_COMMENT_LINE;
    return nl + 1 - pos_;
  }
  // "/*~-" digits "*/".
  if (s[body] == '-' && rest > 1 && s[body + 1] >= '0' && s[body + 1] <= '9') {
    size_t d = body + 1;
    while (d < n && s[d] >= '0' && s[d] <= '9') ++d;
    if (n - d < 3 || s[d] != '*' || s[d + 1] != '/' || s[d + 2] != '\n') return fail();
    *token = TAG_DASH_NUMBER;
    return d + 3 - pos_;
  }
  for (const FixedTag& tag : kFixedTags) {
    // The comparison is strict because the line feed behind the body is read too.
    if (rest > tag.length && std::memcmp(s + body, tag.body, tag.length) == 0 &&
        s[body + tag.length] == '\n') {
      *token = tag.token;
      return body + tag.length + 1 - pos_;
    }
  }
  return fail();
}

int LegacyScanner::Next(SpanArena& arena) {
  const char* s = text_.data();
  const size_t n = text_.size();
  for (;;) {
    token_start_ = pos_;
    if (pos_ >= n) {
      // End of input: the buffer is spent; the flag keeps its value.
      return kLegacyEnd;
    }
    const char c = s[pos_];
    if (c == ' ' || c == '\t' || c == '/') {
      int token = 0;
      if (const size_t length = MatchTag(&token)) {
        const size_t start = pos_;
        pos_ += length;
        const bool was_open = comment_open_;
        switch (token) {
          case TAG_DASH_NUMBER:
          case TAG_DASH:
          case TAG_LANGUAGE:
          case TAG_T:
          case TAG_O:
            if (!was_open) continue;  // dropped with its blanks and line feed
            comment_open_ = false;
            return token;
          case TAG_COMMENT_LINE: {
            // The text after the first "+:" without the closing "*/"; the
            // line feed stays.
            const char* plus = static_cast<const char*>(std::memchr(s + start, '+', length));
            const char* text = plus + 2;
            const char* close = s + pos_ - 3;
            value_ = arena.Join(arena.Input(text, static_cast<size_t>(close - text)),
                                arena.Input(s + pos_ - 1, 1));
            comment_open_ = false;
            return token;
          }
          default:
            comment_open_ = false;
            return token;
        }
      }
    }
    if (c == '/' && pos_ + 1 < n && s[pos_ + 1] == '*') {
      pos_ += 2;
      if (comment_open_) continue;  // comments do not nest
      comment_open_ = true;
      return COMMENT_OPEN;
    }
    if (c == '*' && pos_ + 1 < n && s[pos_ + 1] == '/') {
      pos_ += 2;
      comment_open_ = false;
      return COMMENT_CLOSE;
    }
    value_ = arena.Input(s + pos_, 1);
    ++pos_;
    return SOURCE_CHAR;
  }
}

}  // namespace k4t
