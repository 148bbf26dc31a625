/*
 * Fixes how bytes in files relate to text in memory, in both directions. Reading makes one line
 * feed of CR LF and ends at Ctrl-Z; writing makes CR LF of every line feed. The tests use files as
 * well as memory on both sides and include reads and writes that must fail.
 */
#include "common/text_stream.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "test_files.h"

namespace k4t {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

std::string Decode(const std::string& raw) {
  TextReader in;
  in.OpenBytes(raw);
  std::string text;
  // Uses EXPECT because gtest's fatal ASSERT macros work only in functions that return void.
  EXPECT_TRUE(in.ReadAll(text).ok);
  return text;
}

TEST(TextReader, DecodesLineEndsAndStopsAtCtrlZ) {
  // The literal after \x1a is split, since "c" and "d" would otherwise be read as further hex
  // digits. The texts with a NUL are given their length of 4 for the same reason of not being cut
  // short.
  const struct {
    std::string raw, text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a\rb"},               // a lone CR is an ordinary character
      {"a\r", "a\r"},                 // also at the very end
      {"a\r\r\nb", "a\r\nb"},
      {"ab\x1a" "cd", "ab"},          // Ctrl-Z ends the text
      {"a\r\x1a\n", "a\r"},
      {std::string("a\0b\n", 4), std::string("a\0b\n", 4)},  // NUL passes
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.raw), c.text) << c.raw;
}

TEST(TextReader, CrLfSplitAcrossReadChunks) {
  // 64 KiB chunks: put the pair right on the boundary.
  std::string raw(64 * 1024 - 1, 'x');
  // The CR is the last byte of the first chunk, at offset 65535, and the line feed the first of
  // the second, at 65536.
  raw += "\r\nend";
  EXPECT_EQ(Decode(raw), std::string(64 * 1024 - 1, 'x') + "\nend");

  ScratchDir dir;
  WriteBytes(dir.File("f"), raw);
  std::string text;
  ASSERT_TRUE(ReadTextFile(dir.File("f"), text).ok);
  EXPECT_EQ(text, std::string(64 * 1024 - 1, 'x') + "\nend");
}

TEST(TextReader, ReadCountsDecodedCharacters) {
  TextReader in;
  in.OpenBytes("ab\r\ncd\r\nef");
  char buffer[8] = {};
  // The ten raw bytes decode to eight characters, so a read of 5 leaves 3 although the next one
  // asks for 8.
  EXPECT_EQ(in.Read(buffer, 5), 5u);
  EXPECT_EQ(std::string(buffer, 5), "ab\ncd");
  EXPECT_EQ(in.Read(buffer, 8), 3u);
  EXPECT_EQ(std::string(buffer, 3), "\nef");
}

TEST(TextReader, MissingFileIsAnError) {
  TextReader in;
  const Status s = in.Open("/nonexistent/dir/file.k4t");
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.message.find("/nonexistent/dir/file.k4t"), std::string::npos);
  EXPECT_FALSE(in.is_open());
}

#ifndef _WIN32
// The reason of a read error is the failed read's own, whatever calls came
// between (a new output's look at its free name leaves ENOENT behind).
TEST(TextReader, AReadErrorKeepsItsOwnReason) {
  ScratchDir dir;
  TextReader in;
  ASSERT_TRUE(in.Open(dir.path().string()).ok);  // a folder opens, but cannot be read
  char buffer[16];
  EXPECT_EQ(0u, in.Read(buffer, sizeof buffer));
  // A count of 0 alone could also mean the end of the text; this tells the two apart.
  EXPECT_TRUE(in.read_failed());
  // Plants a different reason, which would turn up in the message if it were made from the current
  // errno.
  errno = ENOENT;
  std::string text;
  EXPECT_EQ("Is a directory", in.ReadAll(text).message);
  errno = ENOENT;
  size_t got = 0;
  EXPECT_EQ("Is a directory", in.ReadInto(buffer, sizeof buffer, &got).message);
}
#endif

TEST(TextWriter, EveryLineFeedBecomesCrLf) {
  ScratchDir dir;
  TextWriter out;
  ASSERT_TRUE(out.Open(dir.File("o")).ok);
  // The lone CR must pass unchanged, without a line feed added.
  out.Write("a\nb\r");
  out.Write(std::string("\0\n", 2));
  out.Write(std::string(100000, '\n'));
  ASSERT_TRUE(out.Close().ok);
  std::string expected = std::string("a\r\nb\r") + std::string("\0\r\n", 3);
  for (int i = 0; i < 100000; ++i) expected += "\r\n";
  EXPECT_EQ(ReadBytes(dir.File("o")), expected);
}

TEST(TextWriter, MemorySinkStoresTheSameBytesAsAFile) {
  std::string sink = "kept:";
  TextWriter out;
  out.AttachMemory(&sink);
  EXPECT_TRUE(out.is_open());
  out.Write("a\nb");
  out.Write(std::string(70000, '\n'));
  ASSERT_TRUE(out.Close().ok);
  EXPECT_FALSE(out.is_open());
  // The sink is appended to: 5 characters were there, "a\nb" takes 4 bytes and 70000 line feeds
  // take 140000.
  EXPECT_EQ(sink.size(), 5u + 4u + 140000u);
  EXPECT_EQ(sink.substr(0, 9), "kept:a\r\nb");
}

#ifndef _WIN32
TEST(TextWriter, FullDiskIsReportedAtClose) {
  TextWriter out;
  // Every write to this Linux device fails for lack of space, so the error must have reached the
  // status by the time of Close.
  ASSERT_TRUE(out.Open("/dev/full").ok);
  out.Write(std::string(1000, 'x'));
  const Status s = out.Close();
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.message.find("write error"), std::string::npos);
}
#endif

}  // namespace
}  // namespace k4t
