// A one-line progress bar on stderr, drawn only when stderr is a terminal
// (as the console tells).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "io/console.h"

namespace k4t::cli {

class ProgressBar {
 public:
  explicit ProgressBar(Console& console);
  // Shows `done` of `total`.
  void Show(size_t done, size_t total);
  // Prints a message line without tearing the bar.
  void Message(const std::string& line);
  // The same for lines that end in a line feed each (and may hold NULs).
  void Text(std::string_view lines);
  void Finish();

 private:
  void Erase();
  bool enabled_;
  bool drawn_ = false;
};

}  // namespace k4t::cli
