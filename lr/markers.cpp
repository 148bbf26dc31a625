#include "lr/markers.h"

namespace k4t {
namespace {

std::string Fill(std::string_view format) {
  // Every form has exactly one "%s" for the marker word.
  std::string out;
  const auto at = format.find("%s");
  out.append(format.substr(0, at));
  out.append(kMarkerWord);
  out.append(format.substr(at + 2));
  return out;
}

}  // namespace

const MarkerForms& Markers() {
  static const MarkerForms forms{
      Fill("/* %s V7.5 */\n"), Fill("/* %s ( 0 */\n"), Fill("/* %s (0\n */"),
      Fill("/* %s ( 0\n "),    Fill("/* %s ( 0 \n"),   std::string(" */\n"),
      Fill("/* %s ) */\n"),    Fill("/* %s ) */"),     Fill("\n/* %s ) */"),
  };
  return forms;
}

}  // namespace k4t
