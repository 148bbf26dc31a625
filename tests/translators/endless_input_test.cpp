// An endless input ends with its stack overflow: the translators read in
// chunks and stop at the first result that decides the run.
#include <gtest/gtest.h>

#include <string>

#include "io/text_stream.h"
#include "numbered/numbered_translator.h"
#include "legacy/legacy_translator.h"

namespace k4t {
namespace {

constexpr const char* kEndless = "/dev/zero";

bool OpenEndless(TextReader& in) {
  return static_cast<bool>(in.Open(kEndless));
}

TEST(EndlessInput, BothTranslatorsStopAtTheirStackOverflow) {
  TextReader in;
  if (!OpenEndless(in)) GTEST_SKIP() << kEndless << " is not available here";
  std::string output;
  TextWriter out;
  out.AttachMemory(&output);

  LegacyTranslator legacy;
  legacy.set_source_file_name(kEndless);
  const TranslateOutcome legacy_run = legacy.Translate(in, out);
  EXPECT_EQ(legacy_run.result, kLegacyStackOverflow);
  EXPECT_EQ(legacy_run.error, std::string("parser stack overflow in ") + kEndless);

  ASSERT_TRUE(OpenEndless(in));
  NumberedTranslator numbered;
  const TranslateOutcome numbered_run = numbered.Translate(in, out);
  EXPECT_EQ(numbered_run.result, kNumberedStackOverflow);
  EXPECT_EQ(numbered_run.error, "parser stack overflow");
  out.Close();
  EXPECT_EQ(output, "") << "an overflow writes nothing";
}

}  // namespace
}  // namespace k4t
