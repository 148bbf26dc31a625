// The three methods of IPreParser, called early-bound as K4TConvert does.
#include <atomic>
#include <thread>
#include <vector>

#include "com_test_support.h"

namespace k4t::test {
namespace {

// These strings are built in order of definition, so kHeader and kBody must stay above the
// constants that join them. The header is 26 characters and kBody 30, which puts kAccepted at 56,
// above the 50 that IsFileType needs.
const std::string kHeader = "/*~XSF_LANGUAGE: C/C++*/\r\n";
const std::string kBody = "int main(void) { return 0; }\r\n";
const std::string kAccepted = kHeader + kBody;
const std::string kSyntaxError = kHeader + "int x;\r\n/*~E*/\r\n";  // an end without a block
const std::string kOpenComment = kHeader + "int a; /* open\r\nint b;\r\n";  // repaired, accepted

// Gives the exact bytes expected for an accepted input: the header line is gone, the body is
// unchanged and the marker lines stand around it. Callers pass the body without kHeader.
std::string Translation(const std::string& body) {
  return "/* VarnoKIT V7.5 */\r\n/* VarnoKIT ( 0 */\r\n" + body + "/* VarnoKIT ) */\r\n";
}

class MethodsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests use parser_ without
  // checking it again.
  void SetUp() override {
    ASSERT_TRUE(BuiltServer().loaded());
    parser_ = BuiltServer().NewParser();
    ASSERT_TRUE(parser_);
    dir_ = NewTestDirectory();
  }

  std::wstring Write(const std::wstring& name, const std::string& bytes) {
    WriteFileBytes(dir_ + name, bytes);
    return dir_ + name;
  }
  // Uses EXPECT because the ASSERT macros need a function returning void. A success must bring a
  // string, even if it is empty, so a null one counts as a failure.
  std::wstring Message() {
    Bstr message;
    EXPECT_EQ(S_OK, parser_->GetErrorMessage(message.Out()));
    EXPECT_NE(nullptr, message.get());
    return message.text();
  }
  // Parse with TempFile holding `output`; returns the HRESULT.
  HRESULT Parse(const std::wstring& input, Bstr& temp_file, VARIANT_BOOL& accepted) {
    Bstr file(input);
    // VARIANT_TRUE is -1 and VARIANT_FALSE is 0, so a 7 that survives the call shows that Parse
    // stored no result.
    accepted = 7;  // neither TRUE nor FALSE
    return parser_->Parse(file.get(), temp_file.InOut(), &accepted);
  }

  // Declared before parser_ and therefore destroyed after it: the object is released while the
  // apartment still stands.
  Apartment apartment_;
  Ptr<IPreParser> parser_;
  std::wstring dir_;
};

TEST_F(MethodsTest, EmptyOrNoTempFileWritesANewTzwFileInTheTemporaryDirectory) {
  const std::wstring input = Write(L"in.k4t", kAccepted);
  wchar_t temp_dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp_dir);
  // The first round passes a zero-length BSTR, the second leaves temp_file as constructed. Both
  // have to lead to a generated name.
  for (bool empty_string : {true, false}) {
    Bstr temp_file;
    if (empty_string) temp_file.InOut()[0] = SysAllocString(L"");
    VARIANT_BOOL accepted;
    ASSERT_EQ(S_OK, Parse(input, temp_file, accepted));
    EXPECT_EQ(VARIANT_TRUE, accepted);
    const std::wstring out = temp_file.text();
    EXPECT_EQ(std::wstring(temp_dir) + L"TZW", out.substr(0, wcslen(temp_dir) + 3)) << Narrow(out);
    EXPECT_EQ(Translation(kBody), ReadFileBytes(out));
    // This file lies in the shared temporary directory, not in dir_, so the test removes it
    // itself.
    DeleteFileW(out.c_str());
  }
}

TEST_F(MethodsTest, NamedOutputIsOverwrittenAndHandedBackInANewString) {
  const std::wstring input = Write(L"in.k4t", kAccepted);
  // 5000 bytes are far more than the 89 of the translation. If the file were written over without
  // being cut, the rest of the x's would show in the comparison below.
  const std::wstring output = Write(L"out.txt", std::string(5000, 'x'));
  Bstr temp_file(output);
  VARIANT_BOOL accepted;
  ASSERT_EQ(S_OK, Parse(input, temp_file, accepted));
  EXPECT_EQ(VARIANT_TRUE, accepted);
  EXPECT_EQ(output, temp_file.text());
  EXPECT_EQ(Translation(kBody), ReadFileBytes(output));
}

TEST_F(MethodsTest, ParseErrorTextStaysAcrossLaterRunsAndFileTypeTests) {
  const std::wstring bad = Write(L"bad.k4t", kSyntaxError);
  const std::wstring good = Write(L"good.k4t", kAccepted);
  Bstr temp_file(dir_ + L"out.txt");
  VARIANT_BOOL accepted;
  ASSERT_EQ(S_OK, Parse(bad, temp_file, accepted));
  EXPECT_EQ(VARIANT_FALSE, accepted);
  // A rejected input still hands the output path back, so the caller can find the file either way.
  EXPECT_EQ(dir_ + L"out.txt", temp_file.text());
  const std::wstring expected = L"parse error in " + bad;
  EXPECT_EQ(expected, Message());

  // The next run starts afresh from its own first character; the text stays.
  ASSERT_EQ(S_OK, Parse(good, temp_file, accepted));
  EXPECT_EQ(VARIANT_TRUE, accepted);
  EXPECT_EQ(Translation(kBody), ReadFileBytes(dir_ + L"out.txt"));
  VARIANT_BOOL is_type = VARIANT_FALSE;
  // A file that does not exist is answered with S_OK and VARIANT_FALSE, and it leaves the last
  // error text as it was. A name outside the ANSI code page behaves differently and does set the
  // text.
  Bstr missing(dir_ + L"none.k4t");
  EXPECT_EQ(S_OK, parser_->IsFileType(missing.get(), &is_type));
  EXPECT_EQ(VARIANT_FALSE, is_type);
  EXPECT_EQ(expected, Message());
  EXPECT_EQ(expected, Message()) << "reading the text does not clear it";
}

TEST_F(MethodsTest, RepairedErrorIsAcceptedAndStillReported) {
  const std::wstring input = Write(L"open.k4t", kOpenComment);
  Bstr temp_file(dir_ + L"out.txt");
  VARIANT_BOOL accepted;
  ASSERT_EQ(S_OK, Parse(input, temp_file, accepted));
  // Acceptance and error text are independent: this run returns VARIANT_TRUE and yet leaves a
  // message. A caller must decide by the flag and not by whether there is a text.
  EXPECT_EQ(VARIANT_TRUE, accepted);
  EXPECT_EQ(L"parse error in " + input, Message());
  EXPECT_EQ(Translation("int a; /* open\r\nint b;*/\r\n"), ReadFileBytes(dir_ + L"out.txt"));
}

TEST_F(MethodsTest, IsFileTypeThroughTheInterface) {
  // The names double as file names and have no extension, so the answer has to come from the
  // content. "lower" is 56 characters long and fails on letter case alone; "plain" is 80 long and
  // fails for want of the header.
  const struct { const char* name; std::string bytes; VARIANT_BOOL want; } cases[] = {
      {"k4t", kAccepted, VARIANT_TRUE},
      {"short", kHeader, VARIANT_FALSE},  // fewer than 50 characters
      {"lower", "/*~xsf_language: C/C++*/\r\n" + kBody, VARIANT_FALSE},
      {"plain", std::string(80, 'a'), VARIANT_FALSE},
  };
  for (const auto& c : cases) {
    Bstr path(Write(Widen(c.name), c.bytes));
    VARIANT_BOOL is_type = 7;
    EXPECT_EQ(S_OK, parser_->IsFileType(path.get(), &is_type)) << c.name;
    EXPECT_EQ(c.want, is_type) << c.name;
  }
  VARIANT_BOOL is_type = 7;
  // A null path is an ordinary "no" with S_OK, in contrast to a null result pointer, which gives
  // E_POINTER.
  EXPECT_EQ(S_OK, parser_->IsFileType(nullptr, &is_type));
  EXPECT_EQ(VARIANT_FALSE, is_type);
}

TEST_F(MethodsTest, NullOutPointersGiveEPointer) {
  // Input and output are both usable here, so a run that started in spite of the null pointer
  // would leave out.txt behind for the check below.
  Bstr input(Write(L"in.k4t", kAccepted)), temp_file(dir_ + L"out.txt");
  VARIANT_BOOL value;
  EXPECT_EQ(E_POINTER, parser_->Parse(input.get(), nullptr, &value));
  EXPECT_EQ(E_POINTER, parser_->Parse(input.get(), temp_file.InOut(), nullptr));
  EXPECT_EQ(dir_ + L"out.txt", temp_file.text()) << "the string passed in is left alone";
  EXPECT_FALSE(FileExists(dir_ + L"out.txt")) << "no run took place";
  EXPECT_EQ(E_POINTER, parser_->IsFileType(input.get(), nullptr));
  EXPECT_EQ(E_POINTER, parser_->GetErrorMessage(nullptr));
}

// Files that cannot be read or written give a failed run with a text that
// names the file; the input is never touched.
TEST_F(MethodsTest, UnusableFilesFailTheRunAndNameTheFile) {
  const std::wstring input = Write(L"in.k4t", kAccepted);
  // The same file under another string: C:\t\in.k4t becomes C:/t/in.k4t. Comparing the two paths
  // as text would miss that the output is the input.
  std::wstring slashed = input;
  for (auto& c : slashed)
    if (c == L'\\') c = L'/';
  // The field named is the path the message must contain. In the last case it is the input as
  // first spelt, while the output string still comes back with its slashes.
  const struct { const char* what; std::wstring input, output, named; } cases[] = {
      {"missing input", dir_ + L"missing.k4t", dir_ + L"out.txt", dir_ + L"missing.k4t"},
      {"output folder missing", input, dir_ + L"no\\such\\out.txt", dir_ + L"no\\such\\out.txt"},
      {"output is the input", input, input, input},
      {"output is the input, spelt otherwise", input, slashed, input},
  };
  for (const auto& c : cases) {
    Bstr temp_file(c.output);
    VARIANT_BOOL accepted;
    EXPECT_EQ(S_OK, Parse(c.input, temp_file, accepted)) << c.what;
    EXPECT_EQ(VARIANT_FALSE, accepted) << c.what;
    EXPECT_EQ(c.output, temp_file.text()) << c.what;
    const std::wstring message = Message();
    // Only the tail of the message is checked, so the wording of the reason before " in " may
    // change without breaking this test.
    EXPECT_NE(std::wstring::npos, message.find(L" in " + c.named)) << c.what << ": " << Narrow(message);
    // Opening the input for writing would empty it, so its bytes are compared after each case,
    // including the two where it is also the output.
    EXPECT_EQ(kAccepted, ReadFileBytes(input)) << c.what;
  }
}

TEST_F(MethodsTest, NoTemporaryNameGivesSFalseAndNoString) {
  const std::wstring input = Write(L"in.k4t", kAccepted);
  wchar_t tmp[MAX_PATH] = {}, temp[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH);
  GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
  const std::wstring nowhere = dir_ + L"does-not-exist";
  // Windows looks at TMP before TEMP when it picks the temporary folder, so both have to point to
  // a folder that does not exist.
  SetEnvironmentVariableW(L"TMP", nowhere.c_str());
  SetEnvironmentVariableW(L"TEMP", nowhere.c_str());
  Bstr temp_file(L"");
  VARIANT_BOOL accepted;
  const HRESULT hr = Parse(input, temp_file, accepted);
  // The environment belongs to the whole process, so it is put back straight after the call,
  // before any result is looked at.
  SetEnvironmentVariableW(L"TMP", tmp);
  SetEnvironmentVariableW(L"TEMP", temp);
  // S_FALSE is a success code: a caller testing with FAILED would not notice it and must look at
  // the flag or the null string.
  EXPECT_EQ(S_FALSE, hr);
  EXPECT_EQ(VARIANT_FALSE, accepted);
  EXPECT_EQ(nullptr, temp_file.get());
  EXPECT_EQ(L"tr_err: Unable to create a temporary file name, please contact VARNOKIT support team",
            Message());
}

// Files in this folder, as the directory lists them.
std::vector<std::wstring> FolderContents(const std::wstring& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((dir + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first entry, so it is handled before the next one is
  // fetched.
  do {
    // Leaves out the entries "." and "..", and with them any other name that starts with a dot.
    if (found.cFileName[0] != L'.') names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

TEST_F(MethodsTest, PathsInTheAnsiCodePageWork) {
  // U+00FC and U+00DF are in the ANSI code pages of Western Europe.
  const std::wstring umlaut = L"Gr\u00fc\u00dfe.k4t";
  if (!com::WideToAnsiExact(umlaut)) GTEST_SKIP() << "the ANSI code page " << GetACP() << " lacks the umlauts";
  const std::wstring input = Write(umlaut, kAccepted);
  Bstr temp_file(dir_ + L"out-" + umlaut);
  VARIANT_BOOL accepted;
  ASSERT_EQ(S_OK, Parse(input, temp_file, accepted));
  EXPECT_EQ(VARIANT_TRUE, accepted);
  EXPECT_EQ(dir_ + L"out-" + umlaut, temp_file.text());
  EXPECT_EQ(Translation(kBody), ReadFileBytes(temp_file.text()));
}

// A name with a character the ANSI code page lacks would become a look-alike
// ("Lodz" for "Łódź") or "?": another file.  Every method fails instead,
// naming the file as given, and nothing is opened or written.
TEST_F(MethodsTest, PathsOutsideTheAnsiCodePageFailAndNameTheFileAsGiven) {
  const std::wstring polish = L"\u0141\u00f3d\u017a.k4t";  // Łódź
  const std::wstring greek = L"\u0391\u03b8\u03ae\u03bd\u03b1.k4t";
  // Counts the names this machine can really test. Code page 1252 lacks both, 1250 has the Polish
  // one and so tests the Greek alone, and UTF-8 has both, in which case the test is reported as
  // skipped and not as passed.
  int tried = 0;
  for (const std::wstring& name : {polish, greek}) {
    if (com::WideToAnsiExact(name)) continue;  // this code page has it
    ++tried;
    SCOPED_TRACE(Narrow(name));
    const std::wstring outside = dir_ + name;
    WriteFileBytes(outside, kAccepted);  // the file exists: the wide API can make it
    const std::wstring good = Write(L"good.k4t", kAccepted);
    // Taken after both inputs are written, so any difference later comes from the parser.
    const std::vector<std::wstring> before = FolderContents(dir_);
    const std::wstring expected_error = L"file name outside the ANSI code page in ";

    Bstr file(outside);
    // Starts as VARIANT_TRUE so that the VARIANT_FALSE below must have been stored by the call.
    VARIANT_BOOL is_type = VARIANT_TRUE;
    ASSERT_EQ(S_OK, parser_->IsFileType(file.get(), &is_type));
    EXPECT_EQ(VARIANT_FALSE, is_type);
    EXPECT_EQ(expected_error + outside, Message());

    struct Case {
      const char* what;
      std::wstring input, output, named;
    } cases[] = {
        {"input outside", outside, dir_ + L"out.txt", outside},
        {"input outside, temporary output", outside, L"", outside},
        {"output outside", good, dir_ + L"Ausgabe_" + name, dir_ + L"Ausgabe_" + name},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Bstr temp_file(c.output);
      VARIANT_BOOL accepted;
      ASSERT_EQ(S_OK, Parse(c.input, temp_file, accepted));
      EXPECT_EQ(VARIANT_FALSE, accepted);
      EXPECT_EQ(c.output, temp_file.text()) << "the output path goes back as given";
      EXPECT_EQ(expected_error + c.named, Message());
      EXPECT_EQ(before, FolderContents(dir_)) << "no file was written";
    }

    // A later run's own error is the last error again.
    Bstr temp_file(dir_ + L"out.txt");
    VARIANT_BOOL accepted;
    ASSERT_EQ(S_OK, Parse(dir_ + L"missing.k4t", temp_file, accepted));
    // Position 0 means the message starts with this text; whatever follows the path is left open.
    EXPECT_EQ(0u, Message().find(L"cannot open input file in " + dir_ + L"missing.k4t")) << Narrow(Message());
    // Empties the folder so that the next name starts with a clean listing.
    for (const std::wstring& made : FolderContents(dir_)) DeleteFileW((dir_ + made).c_str());
  }
  if (tried == 0) GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds both names";
}

TEST(FreshServer, ErrorTextIsEmptyBeforeAnyError) {
  Apartment apartment;
  // A copy of the DLL is a module of its own, with state fresh from load.
  const std::wstring copy = NewTestDirectory() + L"K4Tprep-fresh.dll";
  ASSERT_TRUE(CopyFileW(BuiltDllPath().c_str(), copy.c_str(), FALSE));
  {
    // The inner block ends the parser and then the server before the file is deleted, since
    // Windows refuses to delete a DLL that is still loaded.
    Server fresh(copy);
    ASSERT_TRUE(fresh.loaded());
    Ptr<IPreParser> parser = fresh.NewParser();
    ASSERT_TRUE(parser);
    Bstr message;
    ASSERT_EQ(S_OK, parser->GetErrorMessage(message.Out()));
    // No error yet means a real BSTR of length zero, not a null pointer.
    ASSERT_NE(nullptr, message.get());
    EXPECT_EQ(0u, SysStringLen(message.get()));
  }
  DeleteFileW(copy.c_str());
}

// Objects in several single-threaded apartments of one process share the
// process-wide run state; the operation lock keeps their runs apart.
TEST(Apartments, ConcurrentParseRunsEachWriteTheirOwnTranslation) {
  ASSERT_TRUE(BuiltServer().loaded());
  const std::wstring dir = NewTestDirectory();
  constexpr int kThreads = 4;
  constexpr int kRuns = 5;
  // Each thread has its own variable names, such as v2_17 for thread 2, so text that slipped in
  // from another run shows up in the comparison.
  std::vector<std::string> bodies;
  for (int t = 0; t < kThreads; ++t) {
    std::string body;
    for (int line = 0; line < 400; ++line)
      body += "int v" + std::to_string(t) + "_" + std::to_string(line) + ";\r\n";
    bodies.push_back(body);
    WriteFileBytes(dir + L"in" + std::to_wstring(t) + L".k4t", kHeader + body);
  }
  // One slot per thread, written by that thread alone and read after the join, so no lock is
  // needed.
  std::vector<int> failures(kThreads, 0);
  std::vector<IClassFactory*> factories(kThreads, nullptr);
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      Apartment apartment;
      // All threads ask for the first factory at once: one is made.
      for (--waiting; waiting > 0;) std::this_thread::yield();
      IPreParser* parser = nullptr;
      if (FAILED(BuiltServer().GetClassObject(CLSID_K4TParser, IID_IClassFactory,
                                              reinterpret_cast<void**>(&factories[t]))) ||
          FAILED(factories[t]->CreateInstance(nullptr, IID_IPreParser, reinterpret_cast<void**>(&parser)))) {
        // -1 sets a failed creation apart from the count of failed runs, which goes from 1 to 5.
        failures[t] = -1;
        return;
      }
      Bstr input(dir + L"in" + std::to_wstring(t) + L".k4t");
      for (int run = 0; run < kRuns; ++run) {
        Bstr temp_file(dir + L"out" + std::to_wstring(t) + L"-" + std::to_wstring(run) + L".txt");
        VARIANT_BOOL accepted = VARIANT_FALSE;
        if (parser->Parse(input.get(), temp_file.InOut(), &accepted) != S_OK || accepted != VARIANT_TRUE ||
            ReadFileBytes(temp_file.text()) != Translation(bodies[t]))
          ++failures[t];
      }
      // The raw pointer is released by hand so that this happens before the apartment at the top
      // of the thread ends.
      parser->Release();
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(0, failures[t]) << "thread " << t;
    // The references are still held here, so equal addresses mean one living factory and not
    // memory used a second time.
    EXPECT_EQ(factories[0], factories[t]) << "thread " << t;
  }
  for (IClassFactory* factory : factories)
    if (factory) factory->Release();
  // Holds only if nothing else in the process still keeps an object, factory or lock of this DLL.
  EXPECT_EQ(S_OK, BuiltServer().CanUnloadNow());
}

}  // namespace
}  // namespace k4t::test
