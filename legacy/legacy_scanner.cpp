#include "legacy/legacy_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace k4t {

// The tags: the blanks in front and the line feed after belong to the
// match.  A tag that needs an open comment is delivered only inside an
// ordinary comment and dropped (with its blanks and line feed) elsewhere.
struct LegacyTagRule {
  int token;
  bool needs_open_comment;
};

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The tags of one fixed form: the text after "/*~" up to and including "*/".
struct FixedTag {
  const char* body;
  size_t length;
  LegacyTagRule rule;
};

constexpr FixedTag kFixedTags[] = {
    {"-*/", 3, {TAG_DASH, true}},
    {kLanguageTagBody.data(), kLanguageTagBody.size(), {TAG_LANGUAGE, true}},
    {"T*/", 3, {TAG_T, true}},
    {"I*/", 3, {TAG_I, false}},
    {"O*/", 3, {TAG_O, true}},
    {"E*/", 3, {TAG_E, false}},
    {"A*/", 3, {TAG_A, false}},
    {"L*/", 3, {TAG_L, false}},
    {"F*/", 3, {TAG_F, false}},
    {"C*/", 3, {TAG_C, false}},
    {"K*/", 3, {TAG_K, false}},
    {"U*/", 3, {TAG_U, false}},
};
constexpr bool FirstCharactersDiffer() {
  for (size_t i = 0; i < std::size(kFixedTags); ++i) {
    for (size_t j = i + 1; j < std::size(kFixedTags); ++j) {
      if (kFixedTags[i].body[0] == kFixedTags[j].body[0]) return false;
    }
  }
  return true;
}
static_assert(FirstCharactersDiffer(), "a fixed tag is found by its first character");

// The fixed tag whose body starts with `c`, or null: no two bodies start
// with the same character, so one comparison decides.
constexpr std::array<const FixedTag*, 256> kFixedTagByFirst = [] {
  std::array<const FixedTag*, 256> out{};
  for (const FixedTag& tag : kFixedTags) out[static_cast<unsigned char>(tag.body[0])] = &tag;
  return out;
}();

// The tags with a variable part: "/*~-" digits "*/" and "/*~+:" text "*/".
constexpr LegacyTagRule kDashNumberTag = {TAG_DASH_NUMBER, true};
constexpr LegacyTagRule kCommentLineTag = {TAG_COMMENT_LINE, false};

}  // namespace

void LegacyScanner::Restart(TextReader* stream, SpanArena& arena) {
  token_start_ = 0;
  arena.Clear();
  in_.Bind(stream);
  set_up_ = true;
  comment_open_ = false;
  value_ = {};
  tag_fail_valid_ = false;
  blanks_from_ = blanks_end_ = SIZE_MAX;
  limit_blanks_from_ = limit_blanks_end_ = SIZE_MAX;
}

void LegacyScanner::Rewind() {
  in_.Rewind();
  comment_open_ = false;
  value_ = {};
  tag_fail_valid_ = false;
  blanks_from_ = blanks_end_ = SIZE_MAX;
  limit_blanks_from_ = limit_blanks_end_ = SIZE_MAX;
}

void LegacyScanner::ReleaseBuffer() {
  token_start_ = 0;
  in_.ReleaseAbove(kKeptBufferBytes);
  value_ = {};
  tag_fail_valid_ = false;
  blanks_from_ = blanks_end_ = SIZE_MAX;
  limit_blanks_from_ = limit_blanks_end_ = SIZE_MAX;
}

// Part of Step: a call of its own would cost as much as a short tag's match.
LEGACY_SCANNER_INLINE size_t LegacyScanner::MatchTag(const LegacyTagRule** rule) {
  const size_t pos = in_.pos;
  if (tag_fail_valid_ && pos <= tag_fail_at_) return 0;
  // A run that stopped here saw where the blanks end.
  const size_t q = AtKnownBlanks(pos) ? KnownBlanksEnd() : in_.EnsureTagWindow(pos);
  const char* s = in_.data();
  const size_t n = in_.size();
  const auto fail = [&]() -> size_t {
    // Every position up to q starts the same failed attempt.
    tag_fail_at_ = q;
    tag_fail_valid_ = true;
    return 0;
  };
  if (n - q < 4 || s[q] != '/' || s[q + 1] != '*' || s[q + 2] != '~') return fail();
  const size_t body = q + 3;
  const size_t rest = n - body;

  // "/*~+:" text "*/" up to the line end.
  if (s[body] == '+') {
    if (rest < 2 || s[body + 1] != ':') return fail();
    const size_t text_start = body + 2;
    const size_t nl = in_.EnsureLine(text_start);
    if (nl == n || nl < text_start + 2 || s[nl - 2] != '*' || s[nl - 1] != '/') return fail();
    *rule = &kCommentLineTag;
    comment_text_ = text_start;
    return nl + 1 - pos;
  }
  // "/*~-" digits "*/".
  if (s[body] == '-' && rest > 1 && IsDigit(s[body + 1])) {
    size_t d = body + 1;
    while (d < n && IsDigit(s[d])) ++d;
    if (n - d < 3 || s[d] != '*' || s[d + 1] != '/' || s[d + 2] != '\n') return fail();
    *rule = &kDashNumberTag;
    return d + 3 - pos;
  }
  const FixedTag* tag = kFixedTagByFirst[static_cast<unsigned char>(s[body])];
  // Most bodies are a letter and "*/": compared in place, without a call.
  if (tag && rest > tag->length &&
      (tag->length == 3 ? s[body + 1] == '*' && s[body + 2] == '/'
                        : std::memcmp(s + body, tag->body, tag->length) == 0) &&
      s[body + tag->length] == '\n') {
    *rule = &tag->rule;
    return body + tag->length + 1 - pos;
  }
  return fail();
}

int LegacyScanner::Next(SpanArena& arena) {
  for (;;) {
    const int token = Step(arena);
    if (token != kDropped) return token;
  }
}

int LegacyScanner::Step(SpanArena& arena) {
  token_start_ = in_.pos;
  if (in_.pos >= in_.size() && !in_.Fetch()) {
    // End of input: the buffer is spent; the flag keeps its value.
    return kLegacyEnd;
  }
  const char c = in_.data()[in_.pos];
  if (IsTagBlank(c) || c == '/') {
    const LegacyTagRule* rule = nullptr;
    if (const size_t length = MatchTag(&rule)) {
      in_.pos += length;
      if (rule->needs_open_comment && !comment_open_) return kDropped;
      comment_open_ = false;
      if (rule->token == TAG_COMMENT_LINE) {
        // The text after the first "+:" without the closing "*/"; the
        // line feed stays.
        const char* s = in_.data();
        const char* text = s + comment_text_;
        const char* close = s + in_.pos - 3;
        value_ = arena.Join(arena.Input(text, static_cast<size_t>(close - text)),
                            arena.Input(s + in_.pos - 1, 1));
      }
      return rule->token;
    }
  }
  if (c == '/' || c == '*') in_.Ensure(in_.pos + 2);
  const char* s = in_.data();
  const size_t n = in_.size();
  if (c == '/' && in_.pos + 1 < n && s[in_.pos + 1] == '*') {
    in_.pos += 2;
    if (comment_open_) return kDropped;  // comments do not nest
    comment_open_ = true;
    return COMMENT_OPEN;
  }
  if (c == '*' && in_.pos + 1 < n && s[in_.pos + 1] == '/') {
    in_.pos += 2;
    comment_open_ = false;
    return COMMENT_CLOSE;
  }
  value_ = arena.Input(s + in_.pos, 1);
  ++in_.pos;
  return SOURCE_CHAR;
}

size_t LegacyScanner::BlanksAtLimit(size_t start, size_t stop) {
  const char* s = in_.data();
  // [stop, after) are blanks; more may have been read since a run saw them.
  size_t after = stop;
  if (stop >= limit_blanks_from_ && stop < limit_blanks_end_) after = limit_blanks_end_;
  after = in_.BlanksEnd(after);
  limit_blanks_from_ = stop;
  limit_blanks_end_ = after;
  if (after < in_.size() && s[after] != '/') return stop;
  // In front of a '/' or of the end of the text read: kept for the runs
  // and the tag match that come next.
  blanks_from_ = legacy_scan::BlanksStart(s, start, stop);
  blanks_end_ = after;
  return blanks_from_;
}

size_t LegacyScanner::KnownBlanksEndReading() {
  // The blanks reached the end of the text read: read on past them.
  const size_t q = in_.EnsureTagWindow(blanks_end_);
  if (q < in_.size() && in_.data()[q] != '/') {
    // Something else follows them: runs may hold them again.
    blanks_from_ = blanks_end_ = SIZE_MAX;
  } else {
    blanks_end_ = q;
  }
  return q;
}

}  // namespace k4t
