// The scanners' text storage: what was written stays where it was written,
// however far the text grows, and a cleared region is reused in place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/text_region.h"

namespace k4t {
namespace {

// Appends `bytes` copies of `c`, in as many Grow calls as it takes.
void Append(TextRegion& region, size_t bytes, char c) {
  while (bytes > 0) {
    size_t room = 0;
    char* to = region.Grow(bytes, &room);
    ASSERT_GT(room, 0u);
    std::memset(to, c, room);
    region.Extend(room);
    bytes -= room;
  }
}

TEST(TextRegion, TextNeverMovesAsItGrows) {
  TextRegion region;
  Append(region, 1, 'a');
  const char* first = region.data();
  // Steps across the first commit, the growing ones and the largest.
  for (size_t step : {size_t{1}, size_t{4095}, size_t{65536}, size_t{300000}, size_t{3u << 20}}) {
    const size_t before = region.size();
    Append(region, step, static_cast<char>('b' + before % 20));
    ASSERT_EQ(first, region.data()) << "after growing by " << step;
    EXPECT_EQ(before + step, region.size());
  }
  EXPECT_EQ('a', region.data()[0]);
  EXPECT_EQ(std::string(4095, static_cast<char>('b' + 2 % 20)), std::string(region.data() + 2, 4095));
}

TEST(TextRegion, ClearedRegionIsReusedInPlace) {
  TextRegion region;
  Append(region, 5u << 20, 'x');
  const char* base = region.data();
  region.Clear(1 << 20);
  EXPECT_EQ(0u, region.size());
  Append(region, 2u << 20, 'y');
  EXPECT_EQ(base, region.data());
  EXPECT_EQ('y', region.data()[(2u << 20) - 1]);
  // A file's size asks for room only where the usual reservation may not
  // hold it; a text being read is never moved for it.
  region.ReserveFor(1u << 20);
  EXPECT_EQ(base, region.data());
}

TEST(TextRegion, EmptyRegionHasText) {
  TextRegion region;
  ASSERT_NE(nullptr, region.data());
  EXPECT_EQ(0u, region.size());
}

}  // namespace
}  // namespace k4t
