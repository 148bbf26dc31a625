#include "lsp/json_rpc.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace k4t::lsp {
namespace {

// Strings at least this long are read by the loop below.
constexpr size_t kLongString = 4096;
// What stands for a long string in the text the library parses; a client
// cannot send a string that begins with a NUL and this tag by accident.
constexpr char kStandIn[] = "\\u0000k4t-text:";
const std::string kStandInValue = std::string("\0k4t-text:", 10);

// Bytes equal to `c` in the 8 bytes of `word`: a nonzero result if any.
inline uint64_t HasByte(uint64_t word, unsigned char c) {
  const uint64_t x = word ^ (0x0101010101010101ULL * c);
  return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}
// Bytes below 0x20 (control characters, not allowed raw in a string).
inline uint64_t HasControl(uint64_t word) {
  return (word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Hex4(std::string_view s, size_t at, uint32_t* value) {
  if (at + 4 > s.size()) return false;
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int h = HexValue(s[at + i]);
    if (h < 0) return false;
    v = v * 16 + static_cast<uint32_t>(h);
  }
  *value = v;
  return true;
}

// Writes `c` in UTF-8 at `out`; returns the bytes written.
size_t PutUtf8(char* out, uint32_t c) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Decodes the string whose opening quote is at `open` of `s` to `out` and
// says in *length how many bytes it wrote; returns the offset after its
// closing quote, or 0 for a string that is no JSON.  A string decoded
// never has more bytes than it has in JSON: `out` may be in `s` itself, at
// or before `open` + 1 (a long string is decoded where it lies).
size_t DecodeString(const char* s, size_t n, size_t open, char* out, size_t* length) {
  size_t i = open + 1;
  char* o = out;
  for (;;) {
    size_t j = i;
#ifdef __SSE2__
    // Sixteen bytes at a time up to a quote, a backslash or a control
    // character (a byte that min(byte, 0x1F) leaves as it is).
    {
      const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
      while (j + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmpeq_epi8(_mm_min_epu8(v, control), v));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) {
          j += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
          break;
        }
        j += 16;
      }
    }
#endif
    // Eight bytes at a time up to a quote, a backslash or a control character.
    while (j + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, s + j, 8);
      if (HasByte(word, '"') | HasByte(word, '\\') | HasControl(word)) break;
      j += 8;
    }
    while (j < n && s[j] != '"' && s[j] != '\\' && static_cast<unsigned char>(s[j]) >= 0x20) ++j;
    if (o != s + i) std::memmove(o, s + i, j - i);
    o += j - i;
    if (j >= n || static_cast<unsigned char>(s[j]) < 0x20) return 0;
    if (s[j] == '"') {
      *length = static_cast<size_t>(o - out);
      return j + 1;
    }
    if (j + 1 >= n) return 0;
    const char e = s[j + 1];
    i = j + 2;
    switch (e) {
      case '"': *o++ = '"'; break;
      case '\\': *o++ = '\\'; break;
      case '/': *o++ = '/'; break;
      case 'b': *o++ = '\b'; break;
      case 'f': *o++ = '\f'; break;
      case 'n': *o++ = '\n'; break;
      case 'r': *o++ = '\r'; break;
      case 't': *o++ = '\t'; break;
      case 'u': {
        const std::string_view sv(s, n);
        uint32_t c;
        if (!Hex4(sv, i, &c)) return 0;
        i += 4;
        if (c >= 0xD800 && c <= 0xDBFF) {
          uint32_t low;
          if (i + 1 >= n || s[i] != '\\' || s[i + 1] != 'u' || !Hex4(sv, i + 2, &low) || low < 0xDC00 ||
              low > 0xDFFF)
            return 0;
          i += 6;
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
          return 0;
        }
        // 6 bytes (12 for a pair) read, at most 4 written.
        o += PutUtf8(o, c);
        break;
      }
      default:
        return 0;
    }
  }
}

// Whether the string whose opening quote is at `open` of `s` is long: it
// has not ended within kLongString bytes of its JSON.
bool IsLong(std::string_view s, size_t open) {
  const size_t last = std::min(s.size(), open + kLongString);
  for (size_t j = open + 1; j < last; ++j) {
    if (s[j] == '"') return false;
    if (s[j] == '\\') ++j;
  }
  return last - open >= kLongString;
}

// The index of the long string that `value` stands for, or `count`.
size_t StandInIndex(const nlohmann::json& value, size_t count) {
  if (!value.is_string()) return count;
  const std::string& s = value.get_ref<const std::string&>();
  if (s.size() <= kStandInValue.size() || s.compare(0, kStandInValue.size(), kStandInValue) != 0) return count;
  const size_t index = std::strtoul(s.c_str() + kStandInValue.size(), nullptr, 10);
  return index < count ? index : count;
}

// Puts the long strings back where their stand-ins are, but for the
// members named "text" (a document's text, which LongStrings hands out).
void PutBack(nlohmann::json& value, const LongStrings& strings) {
  if (value.is_object()) {
    for (auto item : value.items()) {
      nlohmann::json& member = item.value();
      if (item.key() == "text" && strings.Has(member)) continue;
      PutBack(member, strings);
    }
  } else if (value.is_array()) {
    for (auto& element : value) PutBack(element, strings);
  } else if (strings.Has(value)) {
    value = std::string(strings.Text(value));
  }
}

}  // namespace

MessageReader::MessageReader(std::FILE* in, size_t most) : fd_(fileno(in)), most_(most) {
#ifdef F_SETPIPE_SZ
  // A pipe that holds 1 MiB takes a large document in a few reads, not in
  // hundreds of 64 KiB turns between client and server.  Not a pipe, or
  // not allowed: it stays as it is.
  (void)fcntl(fd_, F_SETPIPE_SZ, 1 << 20);
#endif
}

size_t MessageReader::ReadSome(char* out, size_t n) {
  // What the pipe has now, not a full buffer: a client waits for the
  // answer to the message it has sent.
  for (;;) {
    const ssize_t got = ::read(fd_, out, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool MessageReader::Fill() {
  if (pos_ < len_) return true;
  pos_ = 0;
  len_ = ReadSome(buffer_.get(), kBuffer);
  return len_ > 0;
}

size_t MessageReader::Take(char* out, size_t n) {
  size_t got = 0;
  // What is buffered first, then straight from the input.
  const size_t buffered = std::min(n, len_ - pos_);
  if (out) std::memcpy(out, buffer_.get() + pos_, buffered);
  pos_ += buffered;
  got += buffered;
  while (got < n) {
    if (out && n - got >= kBuffer) {
      const size_t r = ReadSome(out + got, n - got);
      if (r == 0) break;
      got += r;
      continue;
    }
    if (!Fill()) break;
    const size_t part = std::min(n - got, len_ - pos_);
    if (out) std::memcpy(out + got, buffer_.get() + pos_, part);
    pos_ += part;
    got += part;
  }
  return got;
}

bool MessageReader::HeaderLine(std::string& line) {
  line.clear();
  for (;;) {
    if (!Fill()) return !line.empty();
    const char* start = buffer_.get() + pos_;
    const void* feed = std::memchr(start, '\n', len_ - pos_);
    if (!feed) {
      line.append(start, len_ - pos_);
      pos_ = len_;
      if (line.size() > 64 * 1024) line.erase(0, line.size() - 1);  // no header is this long
      continue;
    }
    const size_t n = static_cast<size_t>(static_cast<const char*>(feed) - start);
    line.append(start, n);
    pos_ += n + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
}

MessageReader::Got MessageReader::Next(TextStore& body) {
  std::string line;
  bool have_length = false, bad_length = false;
  uint64_t length = 0;
  bool any = false;
  for (;;) {
    if (!HeaderLine(line)) return Got::kEnd;
    if (line.empty()) {
      if (!any) continue;  // blank lines between messages
      break;
    }
    any = true;
    // The field is looked for anywhere in the line: after a message that
    // was skipped for want of a length, its body may stand in front.
    static constexpr char kName[] = "content-length:";
    std::string lower(line);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t field = lower.find(kName);
    if (field != std::string::npos) {
      {
        size_t i = field + sizeof kName - 1;
        while (i < line.size() && line[i] == ' ') ++i;
        uint64_t n = 0;
        const size_t digits = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && n < (uint64_t{1} << 60))
          n = n * 10 + static_cast<uint64_t>(line[i++] - '0');
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == digits || i != line.size()) bad_length = true;
        else {
          have_length = true;
          length = n;
        }
      }
    }
  }
  if (!have_length || bad_length) return Got::kNoLength;
  if (length > most_) {
    // Read past it, so that the next message is found.
    uint64_t left = length;
    while (left > 0) {
      const size_t part = static_cast<size_t>(std::min<uint64_t>(left, uint64_t{1} << 30));
      const size_t got = Take(nullptr, part);
      if (got == 0) return Got::kEnd;
      left -= got;
    }
    return Got::kTooLarge;
  }
  // Nothing of the last body is kept: a store too small is dropped, not
  // copied into a larger one.
  if (length > body.capacity()) body = TextStore();
  body.Resize(static_cast<size_t>(length));
  if (Take(body.data(), body.size()) != body.size()) return Got::kEnd;
  return Got::kMessage;
}

bool WriteMessage(std::FILE* out, const nlohmann::json& message) {
  // Texts that are no UTF-8 (bytes of a document in a message) are written
  // with U+FFFD in their place rather than failing.
  const std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  const bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
                       std::fwrite(body.data(), 1, body.size(), out) == body.size();
  return std::fflush(out) == 0 && written;
}

bool LongStrings::Has(const nlohmann::json& value) const {
  return StandInIndex(value, spans_.size()) < spans_.size();
}

std::string_view LongStrings::Text(const nlohmann::json& value) const {
  const size_t index = StandInIndex(value, spans_.size());
  if (index == spans_.size()) return value.get_ref<const std::string&>();
  return std::string_view(body_->data() + spans_[index].first, spans_[index].second);
}

TextStore LongStrings::Take(const nlohmann::json& value) {
  const size_t index = StandInIndex(value, spans_.size());
  // The only long string lies at the start of the body: the body becomes
  // its store, the rest of it (the message around the text) dropped.
  if (index == 0 && spans_.size() == 1 && spans_[0].first == 0) {
    body_->Truncate(spans_[0].second);
    spans_.clear();
    return std::move(*body_);
  }
  return TextStore(Text(value));
}

bool ParseMessage(TextStore& body_store, nlohmann::json* message, LongStrings* strings, std::string* error) {
  strings->body_ = &body_store;
  strings->spans_.clear();
  std::string_view body = body_store.view();
  std::string rest;  // the message with its long strings stood in for
  if (body.size() >= kLongString) {
    char* const bytes = body_store.data();
    rest.reserve(1024);
    size_t copied = 0;
    size_t written = 0;  // the long strings decoded so far lie in [0, written)
    char scratch[kLongString];
    for (size_t at = body.find('"'); at != std::string_view::npos; at = body.find('"', at)) {
      size_t length = 0;
      const bool long_string = IsLong(body, at);
      if (long_string) rest.append(body.data() + copied, at - copied);
      // A long string is decoded where the long strings before it end, over
      // bytes that are kept in `rest` or were read already; a short one is
      // only read (it stays in the message the library parses).
      const size_t after = DecodeString(bytes, body.size(), at, long_string ? bytes + written : scratch, &length);
      if (after == 0) {
        *error = "a string that is not valid JSON at byte " + std::to_string(at);
        return false;
      }
      if (long_string) {
        rest += '"';
        rest += kStandIn;
        rest += std::to_string(strings->spans_.size());
        rest += '"';
        strings->spans_.emplace_back(written, length);
        written += length;
        copied = after;
      }
      at = after;
    }
    if (!strings->spans_.empty()) {
      rest.append(body.data() + copied, body.size() - copied);
      body = rest;
    }
  }
  *message = nlohmann::json::parse(body, nullptr, false);
  if (message->is_discarded()) {
    *error = "the message is not JSON";
    return false;
  }
  if (!strings->spans_.empty()) PutBack(*message, *strings);
  return true;
}

}  // namespace k4t::lsp
