// What k4t.exe prints, as a user sees it: on a console every name shows as
// it is, whatever the console's code page; to a pipe or a file the text is
// UTF-8 with CR LF line ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/console_text.h"
#include "cli/tests/wide_text.h"

namespace {

using k4t::test::Utf8;

// A fresh folder with a file that is not a K4T file, named outside every
// single ANSI code page (a German umlaut and Polish letters).
class K4tOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(0u, ::GetTempPathW(MAX_PATH, temp));
    folder_ = std::wstring(temp) + L"k4t-console-" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    file_ = folder_ + L"\\M\u00fcller-\u0141\u00f3d\u017a.k4t";
    HANDLE h = ::CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    ::WriteFile(h, "int x;\r\n", 8, &written, nullptr);
    ::CloseHandle(h);
  }
  void TearDown() override {
    ::DeleteFileW(file_.c_str());
    ::RemoveDirectoryW(folder_.c_str());
  }

  // k4t.exe with `arguments`, its standard output and error on the handles
  // given (inherited); its exit code.
  static DWORD RunK4t(const std::wstring& arguments, HANDLE out, HANDLE err) {
    std::wstring line = L"\"" + Program() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      ADD_FAILURE() << "cannot start k4t.exe: " << ::GetLastError();
      return ~0u;
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = ~0u;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    return code;
  }

  static std::wstring Program() {
    const std::string path = K4T_EXE;
    return std::wstring(path.begin(), path.end());  // the build path is ASCII
  }

  std::wstring folder_, file_;
};

SECURITY_ATTRIBUTES Inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// The text of a console screen buffer, one line a row, trailing blanks cut.
std::vector<std::wstring> Rows(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  EXPECT_TRUE(::GetConsoleScreenBufferInfo(buffer, &info));
  std::vector<std::wstring> rows;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(buffer, row.data(), info.dwSize.X, COORD{0, y}, &read);
    row.resize(read);
    row.erase(row.find_last_not_of(L' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

bool Shows(const std::vector<std::wstring>& rows, const std::wstring& text) {
  for (const std::wstring& row : rows)
    if (row.find(text) != std::wstring::npos) return true;
  return false;
}

TEST_F(K4tOutputTest, ConsoleShowsNamesAsTheyAreWhateverItsCodePage) {
  // A console of the test's own (under ctest the test has none).
  ::FreeConsole();
  ASSERT_TRUE(::AllocConsole()) << ::GetLastError();
  SECURITY_ATTRIBUTES inherit = Inheritable();
  for (const UINT code_page : {850u, 1252u, 65001u}) {
    SCOPED_TRACE(code_page);
    HANDLE buffer = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, buffer) << ::GetLastError();
    ASSERT_TRUE(::SetConsoleScreenBufferSize(buffer, COORD{400, 50}));  // no line wraps
    ASSERT_TRUE(::SetConsoleOutputCP(code_page));
    // Standard output (filetype's line) and standard error (a missing input).
    EXPECT_EQ(1u, RunK4t(L"filetype \"" + file_ + L"\"", buffer, buffer));
    EXPECT_EQ(1u, RunK4t(L"prep \"" + file_ + L".fehlt\" NUL", buffer, buffer));
    const std::vector<std::wstring> rows = Rows(buffer);
    std::wstring shown;
    for (const std::wstring& row : rows) shown += row + L"\n";
    EXPECT_TRUE(Shows(rows, file_ + L": not a K4T file")) << Utf8(shown);
    EXPECT_TRUE(Shows(rows, L"cannot open input file in " + file_ + L".fehlt: ")) << Utf8(shown);
    ::CloseHandle(buffer);
  }
}

// Standard output into a pipe or a file: the bytes as they are.
TEST_F(K4tOutputTest, PipeAndFileGetUtf8WithCrLf) {
  const std::string expected = Utf8(file_) + ": not a K4T file\r\n";
  SECURITY_ATTRIBUTES inherit = Inheritable();
  {
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(::CreatePipe(&read_end, &write_end, &inherit, 0));
    ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    EXPECT_EQ(1u, RunK4t(L"filetype \"" + file_ + L"\"", write_end, write_end));  // fits the pipe's buffer
    ::CloseHandle(write_end);
    std::string got;
    char chunk[256];
    DWORD read = 0;
    while (::ReadFile(read_end, chunk, sizeof chunk, &read, nullptr) && read > 0) got.append(chunk, read);
    ::CloseHandle(read_end);
    EXPECT_EQ(expected, got) << "pipe";
  }
  {
    const std::wstring listing = folder_ + L"\\listing.txt";
    HANDLE file = ::CreateFileW(listing.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(1u, RunK4t(L"filetype \"" + file_ + L"\"", file, file));
    ::CloseHandle(file);
    file = ::CreateFileW(listing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string got(4096, '\0');
    DWORD read = 0;
    ::ReadFile(file, got.data(), static_cast<DWORD>(got.size()), &read, nullptr);
    ::CloseHandle(file);
    ::DeleteFileW(listing.c_str());
    got.resize(read);
    EXPECT_EQ(expected, got) << "file";
  }
}

// Standard output a pipe whose reader has gone (the C library says EINVAL
// then, the system ERROR_NO_DATA): a report ends without a word, with
// status 1, as grep's does; the path of an output is no report, and its
// loss is a write error named as such.
TEST_F(K4tOutputTest, ReaderGoneEndsAReportQuietly) {
  const std::wstring k4t_file = folder_ + L"\\good.k4t", output = folder_ + L"\\good.out";
  HANDLE h = ::CreateFileW(k4t_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  const std::string text =
      "/*~XSF_LANGUAGE: C/C++*/\r\nint padding_so_that_the_file_type_test_reads_fifty_characters;\r\n"
      "/*~A*/\r\nx;\r\n/*~E*/\r\n";
  DWORD written = 0;
  ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(h);
  const struct {
    std::wstring arguments;
    std::string said;
  } cases[] = {
      {L"filetype \"" + file_ + L"\"", ""},
      {L"check \"" + file_ + L"\"", ""},
      {L"prep \"" + k4t_file + L"\" \"" + output + L"\"", "k4t: write error in standard output: Broken pipe\r\n"},
  };
  SECURITY_ATTRIBUTES inherit = Inheritable();
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    ASSERT_TRUE(::CreatePipe(&out_read, &out_write, &inherit, 0));
    ASSERT_TRUE(::CreatePipe(&err_read, &err_write, &inherit, 0));
    ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    ::CloseHandle(out_read);  // the reader gone before k4t prints
    EXPECT_EQ(1u, RunK4t(c.arguments, out_write, err_write));
    ::CloseHandle(out_write);
    ::CloseHandle(err_write);
    std::string said;
    char chunk[256];
    DWORD read = 0;
    while (::ReadFile(err_read, chunk, sizeof chunk, &read, nullptr) && read > 0) said.append(chunk, read);
    ::CloseHandle(err_read);
    EXPECT_EQ(c.said, said);
  }
  ::DeleteFileW(output.c_str());
  ::DeleteFileW(k4t_file.c_str());
}

// The console's text from k4t's UTF-8: well-formed sequences decoded, any
// other byte as Latin-1, nothing dropped.
TEST(ConsoleTextTest, DecodesUtf8AndTakesOtherBytesAsLatin1) {
  struct Case {
    const char* utf8;
    std::u16string wide;
  };
  const Case cases[] = {
      {"plain\r\n", u"plain\r\n"},
      {"M\xC3\xBCller \xC5\x81\xC3\xB3" "d\xC5\xBA", u"M\u00fcller \u0141\u00f3d\u017a"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", u"\u20ac \U0001F600"},
      {"M\xFCller", u"M\u00fcller"},                      // Latin-1 text
      {"\xC3", u"\u00c3"},                                // cut at the end
      {"\xC3(", u"\u00c3("},                              // no continuation
      {"\xC0\xAF", u"\u00c0\u00af"},                      // overlong
      {"\xE0\x80\xAF", u"\u00e0\u0080\u00af"},            // overlong, three bytes
      {"\xF4\x90\x80\x80", u"\u00f4\u0090\u0080\u0080"},  // beyond U+10FFFF
      {"\xED\xA0\x80", std::u16string(1, char16_t(0xD800))},  // a lone surrogate of a Windows name
  };
  for (const Case& c : cases) EXPECT_EQ(c.wide, k4t::cli::ConsoleText(c.utf8)) << c.utf8;
  EXPECT_EQ(std::u16string(u"a\0b", 3), k4t::cli::ConsoleText(std::string_view("a\0b", 3)));
}

// Long texts reach a console in pieces; no piece cuts a sequence in two.
TEST(ConsoleTextTest, PiecesEndBetweenSequences) {
  struct Case {
    const char* utf8;
    size_t at, limit, end;
  };
  const Case cases[] = {
      {"abcdefgh", 0, 4, 4},               // ASCII: at the limit
      {"abc\xC3\xBC", 0, 4, 3},            // before a two-byte sequence cut after its lead
      {"ab\xC3\xBCx", 0, 4, 4},            // a whole sequence before the limit
      {"a\xE2\x82\xACx", 0, 3, 1},         // a three-byte sequence cut after two bytes
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 0, 6, 4},  // a four-byte one after two
      {"abc\x80\x80\x80\x80z", 0, 6, 6},  // stray continuation bytes: anywhere
      {"\xE2\x82\xAC\xE2\x82\xAC", 3, 4, 6},  // from `at`: the rest fits
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 3, 4, 6},  // from `at`: cut before the third
      {"\xC3", 0, 4, 1},                  // the end of the text
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.end, k4t::cli::ConsolePieceEnd(c.utf8, c.at, c.limit)) << c.utf8 << " at " << c.at;

  // A long text in pieces of every small size reads as the whole.
  std::string text;
  for (int i = 0; i < 200; ++i) text += i % 3 ? "M\xC3\xBCller \xE2\x82\xAC\xF0\x9F\x98\x80 " : "\xFC\x80 ";
  for (size_t limit = 4; limit < 12; ++limit) {
    std::u16string pieces;
    for (size_t at = 0; at < text.size();) {
      const size_t end = k4t::cli::ConsolePieceEnd(text, at, limit);
      ASSERT_GT(end, at);
      pieces += k4t::cli::ConsoleText(std::string_view(text).substr(at, end - at));
      at = end;
    }
    EXPECT_EQ(k4t::cli::ConsoleText(text), pieces) << "pieces of " << limit;
  }
}

}  // namespace
