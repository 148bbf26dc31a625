#include "lr/span_text.h"

#include <gtest/gtest.h>

#include <string>

#include "lr/markers.h"
#include "lr/translation.h"

namespace k4t {
namespace {

// Texts built from thousands of spans, far more nodes than the arena's first
// block holds, with nodes freed by merges and reused: every text still reads
// as what it was joined from.
TEST(SpanArena, TextsOfManyNodesSurviveTheArenaGrowing) {
  const std::string input(20000, 'i');
  SpanArena arena;
  SpanText merged, mixed;
  std::string mixed_expected;
  for (size_t i = 0; i < 10000; ++i) {
    // Neighbours in the input melt into one span; literals stay apart.
    merged = arena.Join(merged, arena.Input(input.data() + i, 1));
    const std::string own = std::to_string(i);
    mixed = arena.Join(mixed, arena.Join(arena.Own(own), arena.Literal("-")));
    mixed_expected += own + "-";
  }
  EXPECT_EQ(arena.ToString(merged), input.substr(0, 10000));
  EXPECT_EQ(arena.ToString(mixed), mixed_expected);
  int spans = 0;
  arena.ForEach(merged, [&](const char*, size_t) { return ++spans > 0; });
  EXPECT_EQ(spans, 1);

  arena.Clear();
  const SpanText again = arena.Join(arena.Literal("a\n"), arena.Literal("\n\n"));
  SpanText trimmed = again;
  arena.TrimTrailing(trimmed, '\n');
  EXPECT_EQ(arena.ToString(trimmed), "a");
}

// The translation goes to the writer in blocks: short spans that fill
// several blocks, a long span between them and line feeds on every side of
// a block's end come out as the spans' text with CR LF line ends.
TEST(WriteTranslation, SpansOfEverySizeComeOutInOrder) {
  std::string pieces[] = {std::string(4090, 'a') + "\n", "bc\n", std::string(3000, 'd'), "\n",
                          std::string(2049, 'e'), std::string(2047, 'f') + "\n", "g"};
  SpanArena arena;
  SpanText text;
  std::string plain;
  for (int round = 0; round < 300; ++round) {
    for (const std::string& piece : pieces) {
      text = arena.Join(text, arena.Literal(piece));
      plain += piece;
    }
    text = arena.Join(text, arena.Own(std::to_string(round) + "\n"));
    plain += std::to_string(round) + "\n";
  }
  std::string sink;
  TextWriter out;
  out.AttachMemory(&sink);
  WriteTranslation(out, arena, text, "end\n");
  ASSERT_TRUE(out.Close().ok);

  const MarkerForms& markers = Markers();
  std::string expected;
  for (const char c : markers.header + markers.opener + plain + "end\n") {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_TRUE(sink == expected) << sink.size() << " bytes, " << expected.size() << " expected";
}

}  // namespace
}  // namespace k4t
