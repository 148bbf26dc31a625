#include "lr/translation.h"

#include <cstring>

#include "lr/markers.h"
#include "lr/translator_texts.h"

namespace k4t {

const char* TranslatorMessage(const char* parser_message) {
  if (std::strcmp(parser_message, "memory exhausted") == 0) return translator_texts::kStackOverflow;
  return translator_texts::kParseError;
}

void WriteTranslation(TextWriter& out, const SpanArena& arena, SpanText text,
                      std::string_view closer) {
  // A translation is mostly spans of a few bytes: they are gathered into one
  // block, so the writer looks for line ends once per block, not per span.
  // A span too long to be worth copying goes to the writer as it is.
  constexpr size_t kBlock = 4096;
  char block[kBlock];
  size_t used = 0;
  const auto put = [&](const char* bytes, size_t length) {
    if (length > kBlock - used) {
      out.Write(block, used);
      used = 0;
      if (length > kBlock / 2) {
        out.Write(bytes, length);
        return true;
      }
    }
    std::memcpy(block + used, bytes, length);
    used += length;
    return true;
  };
  const MarkerForms& markers = Markers();
  put(markers.header.data(), markers.header.size());
  put(markers.opener.data(), markers.opener.size());
  arena.ForEach(text, put);
  put(closer.data(), closer.size());
  out.Write(block, used);
}

}  // namespace k4t
