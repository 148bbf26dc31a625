// The marker word and every structure-marker form that the translators write.
#pragma once

#include <string>
#include <string_view>

namespace k4t {

inline constexpr std::string_view kMarkerWord = "VarnoKIT";

// Each form is built once from kMarkerWord; "\n" is one line feed (the
// output stream stores it as CR LF).
struct MarkerForms {
  std::string header;               // "/* W V7.5 */\n"
  std::string opener;               // "/* W ( 0 */\n"         outer block, plain block
  std::string opener_short;         // "/* W (0\n */"          numbered block without caption
  std::string caption_opener;       // "/* W ( 0\n "           legacy caption block, caption follows
  std::string caption_opener_blank; // "/* W ( 0 \n"           numbered caption block, caption follows
  std::string caption_end;          // " */\n"                 ends a caption
  std::string closer;               // "/* W ) */\n"
  std::string closer_bare;          // "/* W ) */"             numbered closer, line feed is text
  std::string outer_closer_bare;    // "\n/* W ) */"           numbered end of file
};

const MarkerForms& Markers();

}  // namespace k4t
