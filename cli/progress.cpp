/*
 * Redraws one stderr line in place; messages erase the bar first, and it stays away until the next
 * Show.
 */
#include "cli/progress.h"

#include <cstdio>

#include "cli/console_output.h"

namespace k4t::cli {
namespace {
constexpr int kWidth = 30;
}

ProgressBar::ProgressBar(Console& console) : enabled_(console.IsTerminal(stderr)) {}

void ProgressBar::Erase() {
  // 60 blanks cover the bar's 33 fixed columns and up to 27 characters of counts.
  if (drawn_) Print(stderr, "\r%*s\r", kWidth + 30, "");
  drawn_ = false;
}

void ProgressBar::Show(size_t done, size_t total) {
  if (!enabled_ || total == 0) return;
  // Rounds down: 5 of 20 fills 7 of 30; `done` must not exceed `total`.
  const int filled = static_cast<int>(done * kWidth / total);
  Print(stderr, "\r[%.*s%*s] %zu/%zu", filled, "==============================",
               kWidth - filled, "", done, total);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressBar::Message(const std::string& line) {
  Erase();
  Print(stderr, "%s\n", line.c_str());
}

void ProgressBar::Text(std::string_view lines) {
  Erase();
  PrintText(stderr, lines);
}

void ProgressBar::Finish() { Erase(); }

}  // namespace k4t::cli
