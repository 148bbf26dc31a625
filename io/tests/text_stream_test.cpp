#include "io/text_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

std::string Decode(const std::string& raw) {
  TextReader in;
  in.OpenBytes(raw);
  std::string text;
  EXPECT_TRUE(in.ReadAll(text).ok);
  return text;
}

TEST(TextReader, DecodesLineEndsAndStopsAtCtrlZ) {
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

// A file is read up to its size when it was opened, without a read to find
// its end: one that grows meanwhile is read as it was, one that shrinks ends
// where it now ends, and a file that tells no size (as /proc's do) is read
// to its end.
TEST(TextReader, AFileIsReadAsItWasOpenedAndEndsWhereItEnds) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const std::string big(200000, 'b');
  const struct {
    const char* what;
    std::string before, after;  // the file when opened, and once a little is read
    std::string text;
  } cases[] = {
      {"grows", "abc\r\n", "abc\r\ndef\r\n", "abc\n"},
      {"shrinks", big, big.substr(0, 70000), big.substr(0, 70000)},
      {"stays", big + "\r\n", big + "\r\n", big + "\n"},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.before);
    TextReader in;
    ASSERT_TRUE(in.Open(path).ok);
    char start[4];
    ASSERT_EQ(4u, in.Read(start, sizeof start)) << c.what;
    std::filesystem::resize_file(path, 0);
    WriteBytes(path, c.after);
    std::string text(start, 4);
    ASSERT_TRUE(in.ReadAll(text).ok) << c.what;
    EXPECT_EQ(c.text, text) << c.what;
    EXPECT_FALSE(in.read_failed()) << c.what;
  }
#ifdef __linux__
  std::string status;
  ASSERT_TRUE(ReadTextFile("/proc/self/status", status).ok);
  EXPECT_NE(std::string::npos, status.find("\nPid:")) << status;
#endif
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
  EXPECT_TRUE(in.read_failed());
  errno = ENOENT;
  std::string text;
  EXPECT_EQ("Is a directory", in.ReadAll(text).message);
  errno = ENOENT;
  size_t got = 0;
  EXPECT_EQ("Is a directory", in.ReadInto(buffer, sizeof buffer, &got).message);
}
#endif

#ifdef __linux__
// The thread's system call as /proc tells it: its number, or -1.
long CurrentSyscall(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  return in >> number ? number : -1;
}

// Signals taken while the reader waits in read(): their handler counts them.
std::atomic<int> g_signals_taken{0};

// A signal whose handler does not restart system calls interrupts a read
// of a FIFO in the middle; the reader reads on and loses nothing.  The
// signal is sent while the reader is known to wait in read(), not after a
// guessed time: once the handler of a first signal has run, the reader's
// next read() can only be the one that waits for more, so a second signal
// interrupts it for certain.
TEST(TextReader, ASignalDuringAReadLosesNothing) {
  ScratchDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  struct sigaction action {}, before {};
  action.sa_handler = [](int) { ++g_signals_taken; };
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART
  ASSERT_EQ(0, ::sigaction(SIGUSR1, &action, &before));
  g_signals_taken = 0;
  const pid_t reader = static_cast<pid_t>(::syscall(SYS_gettid));
  const pthread_t reader_thread = ::pthread_self();
  std::atomic<bool> reader_done{false};
  std::thread writer([&] {
    // A reader that gave up makes the last write fail (EPIPE), not end the test.
    sigset_t pipe_signal;
    ::sigemptyset(&pipe_signal);
    ::sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    if (::write(fd, "abc", 3) == 3) {
      for (int signal = 1; signal <= 2; ++signal) {
        while (CurrentSyscall(reader) != SYS_read) {
          if (reader_done) return void(::close(fd));  // it gave up at the first
          std::this_thread::yield();
        }
        ::pthread_kill(reader_thread, SIGUSR1);
        while (g_signals_taken < signal) std::this_thread::yield();
      }
      (void)!::write(fd, "def\r\n", 5);
    }
    ::close(fd);
  });
  TextReader in;
  ASSERT_TRUE(in.Open(fifo).ok);
  std::string text;
  const Status read = in.ReadAll(text);
  in.Close();
  reader_done = true;
  writer.join();
  ::sigaction(SIGUSR1, &before, nullptr);
  EXPECT_TRUE(read.ok) << read.message;
  EXPECT_EQ("abcdef\n", text);
}
#endif

TEST(TextWriter, EveryLineFeedBecomesCrLf) {
  ScratchDir dir;
  TextWriter out;
  ASSERT_TRUE(out.Open(dir.File("o")).ok);
  out.Write("a\nb\r");
  out.Write(std::string("\0\n", 2));
  out.Write(std::string(100000, '\n'));
  ASSERT_TRUE(out.Close().ok);
  std::string expected = std::string("a\r\nb\r") + std::string("\0\r\n", 3);
  for (int i = 0; i < 100000; ++i) expected += "\r\n";
  EXPECT_EQ(ReadBytes(dir.File("o")), expected);
}

// Lines whose line feeds fall on every place around the writer's chunk and
// buffer ends, handed over in pieces of every kind of size.
TEST(TextWriter, LineFeedsAtTheBufferEndsInPiecesOfAnySize) {
  std::string text, expected;
  for (const size_t length : {0, 1, 4095, 4096, 65534, 65535, 65536, 65537, 69630, 69631, 69632, 69633, 140000}) {
    text += std::string(length, 'x') + "\n";
    expected += std::string(length, 'x') + "\r\n";
  }
  text += "end";
  expected += "end";
  for (const size_t piece : {1, 7, 4097, 65536, 1000000}) {
    std::string sink;
    TextWriter out;
    out.AttachMemory(&sink);
    for (size_t at = 0; at < text.size(); at += piece) out.Write(std::string_view(text).substr(at, piece));
    ASSERT_TRUE(out.Close().ok);
    EXPECT_TRUE(sink == expected) << "pieces of " << piece << ": " << sink.size() << " bytes";
  }
}

// The writer tests several bytes at once for a line feed: every byte value
// beside line feeds at every place within such a group, runs of line feeds,
// and texts that end at every place of one, come out as a byte loop would
// encode them.
TEST(TextWriter, EveryByteAroundLineFeedsKeepsItsValue) {
  std::string text;
  for (int gap = 0; gap < 35; ++gap) {
    for (int i = 0; i < gap; ++i) text += static_cast<char>((gap * 37 + i * 11) & 0xFF);
    text += '\n';
  }
  for (int byte = 0; byte < 256; ++byte) text += std::string{static_cast<char>(byte), '\n'};
  text += std::string(17, '\n') + "\r\n\x8a\x0b\x09\x1a\n";
  for (size_t length = 0; length <= text.size(); length += (length < 40 ? 1 : 97)) {
    const std::string_view piece = std::string_view(text).substr(0, length);
    std::string expected;
    for (const char c : piece) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const size_t step : {size_t{3}, size_t{8}, size_t{100000}}) {
      std::string sink;
      TextWriter out;
      out.AttachMemory(&sink);
      for (size_t at = 0; at < piece.size(); at += step) out.Write(piece.substr(at, step));
      ASSERT_TRUE(out.Close().ok);
      ASSERT_TRUE(sink == expected) << length << " bytes in pieces of " << step;
    }
  }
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
  EXPECT_EQ(sink.size(), 5u + 4u + 140000u);
  EXPECT_EQ(sink.substr(0, 9), "kept:a\r\nb");
}

#ifndef _WIN32
TEST(TextWriter, FullDiskIsReportedAtClose) {
  TextWriter out;
  ASSERT_TRUE(out.Open("/dev/full").ok);
  out.Write(std::string(1000, 'x'));
  const Status s = out.Close();
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.message.find("write error"), std::string::npos);
}
#endif

}  // namespace
}  // namespace k4t
