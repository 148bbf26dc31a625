/*
 * Rewords the generated parsers' messages for users and writes a finished translation span by
 * span, without first joining it into one string.
 */
#include "common/translation.h"

#include <cstring>

#include "common/markers.h"

namespace k4t {

const char* TranslatorMessage(const char* parser_message) {
  if (std::strcmp(parser_message, "memory exhausted") == 0) return "parser stack overflow";
  // Any other message, whatever its detail, counts as a parse error.
  return "parse error";
}

void WriteTranslation(TextWriter& out, const SpanArena& arena, SpanText text,
                      std::string_view closer) {
  const MarkerForms& markers = Markers();
  out.Write(markers.header);
  out.Write(markers.opener);
  arena.ForEach(text, [&](const char* bytes, size_t length) {
    out.Write(bytes, length);
    return true;
  });
  out.Write(closer);
}

}  // namespace k4t
