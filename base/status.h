// A result plus a clear message: how failures travel between modules.
#pragma once

#include <string>
#include <utility>

namespace k4t {

struct Status {
  bool ok = true;
  std::string message;  // empty when ok

  static Status Ok() { return {}; }
  static Status Fail(std::string why) { return {false, std::move(why)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace k4t
