// `k4t lsp` as a process: framed messages piped in, the answers read back
// from its output, and its exit status.  Each case is one conversation.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Content-Length counts bytes, which is what size() gives for UTF-8 text; counting characters
// would cut a body with "ä" in it short.
std::string Frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

json Initialize(int id = 1, json capabilities = json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", "initialize"}, {"params", {{"capabilities", capabilities}}}};
}
json Request(int id, const std::string& method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}
json Notification(const std::string& method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}
json Open(const std::string& uri, const std::string& text) {
  return Notification("textDocument/didOpen",
                      {{"textDocument", {{"uri", uri}, {"languageId", "k4t"}, {"version", 1}, {"text", text}}}});
}
json Change(const std::string& uri, int version, json changes) {
  return Notification("textDocument/didChange",
                      {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", changes}});
}
// Replaces from the start up to but not including the end; equal positions insert, and an empty
// `text` deletes. Lines and characters count from 0.
json Edit(int line, int character, int end_line, int end_character, const std::string& text) {
  return {{"range",
           {{"start", {{"line", line}, {"character", character}}},
            {"end", {{"line", end_line}, {"character", end_character}}}}},
          {"text", text}};
}
std::string Shutdown(int id) { return Frame(Request(id, "shutdown").dump()); }
std::string Exit() { return Frame(Notification("exit").dump()); }

// One run's outcome, filled by Serve. A status of -1 means that the command did not end by an
// ordinary exit.
struct Conversation {
  std::vector<json> out;  // the server's messages in order
  int status = -1;
  std::string error;      // its standard error

  // Passes over messages with a "method", as those are the server's own and no answers. The
  // pointer refers into `out` and is good only as long as the Conversation is.
  const json* Answer(int id) const {
    for (const json& m : out)
      if (m.contains("id") && m["id"] == id && !m.contains("method")) return &m;
    return nullptr;
  }
  std::vector<json> Published(const std::string& uri) const {
    std::vector<json> lists;
    for (const json& m : out)
      if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri)
        lists.push_back(m["params"]["diagnostics"]);
    return lists;
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `k4t lsp ARGS` on `input` (bytes as they are piped in).
Conversation Serve(const std::string& input, const std::string& args = "") {
  // Files of this process alone: ctest runs the cases side by side.
  const std::string dir = ::testing::TempDir() + "/k4t_lsp_" + std::to_string(::getpid());
  const std::string in = dir + "_in", out = dir + "_out", err = dir + "_err";
  // The temporary stream closes at the end of this statement, so the whole input is written before
  // the command reads it.
  std::ofstream(in, std::ios::binary) << input;
  // Standard error goes to a file of its own, as a log line among the framed messages would spoil
  // the parsing below.
  const std::string command = std::string("'") + K4T_PROGRAM + "' lsp " + args + " <'" + in + "' >'" + out +
                              "' 2>'" + err + "'";
  const int raw = std::system(command.c_str());
  Conversation c;
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  c.error = ReadAll(err);
  const std::string bytes = ReadAll(out);
  for (const std::string& path : {in, out, err}) std::remove(path.c_str());
  size_t at = 0;
  // Walks the output frame by frame: the length is read from the header, the body parsed, and `at`
  // moved to the byte behind it. An incomplete header ends the walk; a body that is no JSON makes
  // json::parse throw, which fails the test.
  while (at < bytes.size()) {
    const size_t header_end = bytes.find("\r\n\r\n", at);
    if (header_end == std::string::npos) break;
    const std::string header = bytes.substr(at, header_end - at);
    const size_t length = std::stoul(header.substr(header.find(':') + 1));
    c.out.push_back(json::parse(bytes.substr(header_end + 4, length)));
    at = header_end + 4 + length;
  }
  return c;
}

// A start that passes the file-type test (50 characters, the keyword).
const std::string kLegacyStart = "/*~XSF_LANGUAGE: C/C++*/\n/* the type test reads 50 characters */\n";

// The error answers to requests the server cannot take, and how it ends.
struct ErrorCase {
  const char* name;
  std::string input;
  int id;          // the request whose answer is looked at (0: one without an id)
  int code;        // its error code; 0: a result
  int status;      // the exit status
};

class ErrorCases : public ::testing::TestWithParam<ErrorCase> {};

// Looks at one answer of a whole conversation and at the exit status. A status of 0 shows that the
// server lived on after the bad message, since it must still have taken the shutdown that follows.
TEST_P(ErrorCases, AnswerAndStatus) {
  const ErrorCase& c = GetParam();
  const Conversation run = Serve(c.input);
  EXPECT_EQ(run.status, c.status) << run.error;
  const json* answer = nullptr;
  // An error without a usable id is sent with a null id, which Answer cannot find. Should there be
  // several, the last is taken.
  if (c.id == 0) {
    for (const json& m : run.out)
      if (m.contains("id") && m["id"].is_null()) answer = &m;
  } else {
    answer = run.Answer(c.id);
  }
  ASSERT_NE(answer, nullptr) << "no answer; the server said: " << run.error;
  if (c.code == 0) {
    EXPECT_TRUE(answer->contains("result")) << answer->dump();
  } else {
    ASSERT_TRUE(answer->contains("error")) << answer->dump();
    EXPECT_EQ((*answer)["error"]["code"], c.code) << answer->dump();
    EXPECT_FALSE((*answer)["error"]["message"].get<std::string>().empty());
  }
}

const std::string kInit = Frame(Initialize().dump());
// Shutdown comes first, for an exit without it gives status 1. No other request uses the id 99, so
// its answer shows that the server got this far.
const std::string kBye = Shutdown(99) + Exit();

// The request before "initialize" is followed by a normal session, so the refusal must not harm
// what comes after. The long string fails only at its last escape, \q, which JSON does not know.
// In the skipped-header case a stray "{}" stands directly before the next header, and the shutdown
// behind it must still be answered. The last case promises 100 bytes and gives fewer.
INSTANTIATE_TEST_SUITE_P(
    Lsp, ErrorCases,
    ::testing::Values(
        ErrorCase{"request_before_initialize", Frame(Request(5, "textDocument/documentSymbol").dump()) + kInit + kBye,
                  5, -32002, 0},
        ErrorCase{"not_json", kInit + Frame("{\"jsonrpc\": \"2.0\", \"id\": 3,") + kBye, 0, -32700, 0},
        ErrorCase{"long_string_not_json", kInit + Frame("{\"id\": 3, \"method\": \"x\", \"params\": \"" +
                                                        std::string(10000, 'a') + "\\q\"}") + kBye,
                  0, -32700, 0},
        ErrorCase{"array_is_no_request", kInit + Frame("[1, 2]") + kBye, 0, -32600, 0},
        ErrorCase{"unknown_request", kInit + Frame(Request(4, "textDocument/hover").dump()) + kBye, 4, -32601, 0},
        ErrorCase{"unknown_notification_ignored",
                  kInit + Frame(Notification("$/unknownThing").dump()) + Frame(Notification("workspace/x").dump()) +
                      kBye,
                  99, 0, 0},
        ErrorCase{"document_not_open",
                  kInit + Frame(Request(6, "textDocument/foldingRange",
                                        {{"textDocument", {{"uri", "file:///none.k4t"}}}})
                                    .dump()) + kBye,
                  6, -32602, 0},
        ErrorCase{"bad_params", kInit + Frame(Request(7, "textDocument/documentSymbol", {{"textDocument", 12}}).dump()) +
                                    kBye,
                  7, -32602, 0},
        ErrorCase{"request_after_shutdown", kInit + Shutdown(8) + Frame(Request(9, "shutdown").dump()) + Exit(), 9,
                  -32600, 0},
        ErrorCase{"header_without_length_skipped",
                  kInit + "Content-Type: application/vscode-jsonrpc\r\n\r\n{}" + kBye, 99, 0, 0},
        ErrorCase{"shutdown_then_exit", kInit + kBye, 99, 0, 0},
        ErrorCase{"exit_without_shutdown", kInit + Exit(), 1, 0, 1},
        ErrorCase{"end_of_input_after_shutdown", kInit + Shutdown(99), 99, 0, 0},
        ErrorCase{"end_of_input_without_shutdown", kInit, 1, 0, 1},
        ErrorCase{"end_of_input_inside_a_message", kInit + "Content-Length: 100\r\n\r\n{\"id\"", 1, 0, 1}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The position encoding the client offers, and columns counted in it.
struct EncodingCase {
  const char* name;
  json capabilities;
  const char* encoding;  // what the server answers
  int column;            // where the "*/" after "ä😀" is
};

class Encodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encodings, ColumnsInTheAgreedUnits) {
  const EncodingCase& c = GetParam();
  const std::string uri = "file:///enc.k4t";
  // "x ä😀 */": ä is 2 bytes (1 unit), 😀 4 bytes (2 units).
  const std::string text = kLegacyStart + "x \xC3\xA4\xF0\x9F\x98\x80 */\n";
  const Conversation run = Serve(Frame(Initialize(1, c.capabilities).dump()) + Frame(Open(uri, text).dump()) + kBye);
  ASSERT_NE(run.Answer(1), nullptr);
  EXPECT_EQ((*run.Answer(1))["result"]["capabilities"]["positionEncoding"], c.encoding);
  const std::vector<json> lists = run.Published(uri);
  ASSERT_EQ(lists.size(), 1u) << run.error;
  ASSERT_EQ(lists[0].size(), 1u) << lists[0].dump();
  EXPECT_EQ(lists[0][0]["range"]["start"]["line"], 2);
  EXPECT_EQ(lists[0][0]["range"]["start"]["character"], c.column);
  EXPECT_EQ(lists[0][0]["range"]["end"]["character"], c.column + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Lsp, Encodings,
    ::testing::Values(EncodingCase{"utf16_by_default", json::object(), "utf-16", 6},
                      EncodingCase{"utf16_when_offered", {{"general", {{"positionEncodings", {"utf-16"}}}}}, "utf-16", 6},
                      EncodingCase{"utf8_when_offered", {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}},
                                   "utf-8", 9}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// What is published for a document, after opening and after edits.
struct PublishCase {
  const char* name;
  std::string args;
  std::string text;
  std::vector<json> changes;  // one didChange each
  // The last list published: its severities, in order.
  std::vector<int> severities;
  // Empty: the code is not compared.
  std::string first_code;
};

class Publishes : public ::testing::TestWithParam<PublishCase> {};

// Opens the text, sends each element of `changes` as a didChange with a rising version, and
// compares the last list. The number of lists, one for the open and one for each change, shows
// that each of them was checked.
TEST_P(Publishes, LastList) {
  const PublishCase& c = GetParam();
  const std::string uri = "file:///doc.k4t";
  std::string input = kInit + Frame(Open(uri, c.text).dump());
  int version = 2;
  for (const json& change : c.changes) input += Frame(Change(uri, version++, change).dump());
  const Conversation run = Serve(input + kBye, c.args);
  EXPECT_EQ(run.status, 0) << run.error;
  const std::vector<json> lists = run.Published(uri);
  ASSERT_EQ(lists.size(), 1 + c.changes.size()) << run.error;
  const json& last = lists.back();
  std::vector<int> severities;
  for (const json& d : last) {
    severities.push_back(d["severity"]);
    EXPECT_EQ(d["source"], "k4t");
  }
  EXPECT_EQ(severities, c.severities) << last.dump(1);
  if (!c.first_code.empty() && !last.empty()) {
    EXPECT_EQ(last[0]["code"], c.first_code) << last.dump(1);
  }
}

const std::string kClosed = kLegacyStart + "/*~A*/\nint i;\n/*~E*/\n";
const std::string kNumbered = kLegacyStart + "/*~A:1*/\nint i;\n/*~E:A1*/\n";

INSTANTIATE_TEST_SUITE_P(
    Lsp, Publishes,
    ::testing::Values(
        PublishCase{"clean_legacy", "", kClosed, {}, {}, ""},
        PublishCase{"clean_numbered_told_from_text", "", kNumbered, {}, {}, ""},
        PublishCase{"numbered_forced_legacy", "--legacy-tags", kNumbered, {}, {2, 4}, "tags-of-the-other-mode"},
        PublishCase{"legacy_forced_numbered", "--numbered-tags", kClosed, {}, {2, 4}, "tags-of-the-other-mode"},
        PublishCase{"no_k4t_file", "", "int main(void) { return 0; }\n/*~E*/\n/*~E*/\n", {}, {3}, ""},
        PublishCase{"short_file", "", "/*~E*/\n", {}, {3}, ""},
        PublishCase{"never_closed_with_near_miss", "", kLegacyStart + "/*~A*/\nint i;\n/* ~E*/\n", {}, {1, 4},
                    "block-never-closed"},
        PublishCase{"edit_breaks", "", kClosed, {json::array({Edit(4, 0, 4, 6, "")})}, {1}, ""},
        PublishCase{"edit_mends", "", kLegacyStart + "/*~A*/\nint i;\n", {json::array({Edit(4, 0, 4, 0, "/*~E*/\n")})},
                    {}, ""},
        PublishCase{"edits_in_one_change", "", kClosed,
                    {json::array({Edit(4, 0, 4, 6, ""), Edit(4, 0, 4, 0, "/*~E*/")})}, {}, ""},
        PublishCase{"whole_text_change", "", kClosed, {json::array({{{"text", "no k4t at all, and short"}}})}, {3}, ""},
        PublishCase{"crlf_text", "", "/*~XSF_LANGUAGE: C/C++*/\r\n/* the type test reads 50 characters */\r\n/*~A*/\r\nint i;\r\n", {}, {1}, ""}),
    [](const ::testing::TestParamInfo<PublishCase>& info) { return std::string(info.param.name); });

// The text leaves a block open, so the first list is not empty; only then does the empty second
// one prove that closing cleared it.
TEST(Lsp, CloseClearsDiagnostics) {
  const std::string uri = "file:///c.k4t";
  const Conversation run =
      Serve(kInit + Frame(Open(uri, kLegacyStart + "/*~A*/\n").dump()) +
          Frame(Notification("textDocument/didClose", {{"textDocument", {{"uri", uri}}}}).dump()) + kBye);
  const std::vector<json> lists = run.Published(uri);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_FALSE(lists[0].empty());
  EXPECT_TRUE(lists[1].empty());
}

// Sends a text far past the 1 MiB up to which RunServer keeps its buffer for the next message,
// then asks for the outline, which must have all 700 blocks.
TEST(Lsp, LargeDocumentIsAnswered) {
  // About 14 MB of numbered blocks, the last end tag with another number.
  std::string text = kLegacyStart;
  // 4 + 190 + 2 = 196 bytes; 100 such lines in each of 700 blocks make 13.7 million.
  const std::string line = "x = " + std::string(190, 'a') + ";\n";
  const int blocks = 700;
  for (int b = 1; b <= blocks; ++b) {
    text += "/*~A:" + std::to_string(b) + "*/\n/*~+:Block " + std::to_string(b) + "*/\n";
    for (int l = 0; l < 100; ++l) text += line;
    // Only block 700 ends with a wrong number, 701, so exactly one diagnostic is expected.
    text += "/*~E:A" + std::to_string(b == blocks ? b + 1 : b) + "*/\n";
  }
  const std::string uri = "file:///large.k4t";
  const Conversation run =
      Serve(kInit + Frame(Open(uri, text).dump()) +
          Frame(Request(2, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}}).dump()) + kBye);
  EXPECT_EQ(run.status, 0) << run.error;
  const std::vector<json> lists = run.Published(uri);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].size(), 1u);
  EXPECT_EQ(lists[0][0]["range"]["start"]["line"], 2 + blocks * 103 - 1);
  ASSERT_NE(run.Answer(2), nullptr);
  EXPECT_EQ((*run.Answer(2))["result"].size(), static_cast<size_t>(blocks));
}

// Texts long enough to be decoded where they lie in the message, with
// every kind of escape, sent with non-ASCII characters escaped as \u (a
// pair for the one past the BMP); a change with two whole texts.
TEST(Lsp, LongEscapedTextsAreReadAsSent) {
  // Each text ends with "A2" for a block numbered 1, so each check gives one diagnostic, whose
  // line shows that decoding neither lost nor added a line. The lone carriage return inside the
  // lines must not count as a line end.
  auto text = [](const std::string& caption) {
    std::string t = kLegacyStart + "/*~A:1*/\n/*~+:" + caption + "*/\n";
    for (int l = 0; l < 100; ++l) t += "s = \"a\\\"b\";\t/ \b\f\r \xC3\xA9 \xF0\x9F\x98\x80 " + std::string(40, 'x') + "\n";
    return t + "/*~E:A2*/\n";
  };
  const std::string first = "Open \"q\" \\ \xC3\xA9 \xF0\x9F\x98\x80", second = "One", third = "Two \xE2\x82\xAC";
  const std::string uri = "file:///escaped.k4t";
  auto symbols = [&](int id) {
    return Frame(Request(id, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}}).dump(-1, ' ', true));
  };
  // The outline is asked for before and after the change, and its caption tells which text the
  // server holds. Of the two whole texts in one change the later must win, and a single list is
  // published for both.
  const Conversation run =
      Serve(kInit + Frame(Open(uri, text(first)).dump(-1, ' ', true)) + symbols(2) +
            Frame(Change(uri, 2, json::array({{{"text", text(second)}}, {{"text", text(third)}}})).dump(-1, ' ', true)) +
            symbols(3) + kBye);
  EXPECT_EQ(run.status, 0) << run.error;
  const std::vector<json> lists = run.Published(uri);
  ASSERT_EQ(lists.size(), 2u);
  for (const json& list : lists) {
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["range"]["start"]["line"], 104);
  }
  ASSERT_NE(run.Answer(2), nullptr);
  ASSERT_EQ((*run.Answer(2))["result"].size(), 1u);
  EXPECT_EQ((*run.Answer(2))["result"][0]["name"], first);
  ASSERT_NE(run.Answer(3), nullptr);
  ASSERT_EQ((*run.Answer(3))["result"].size(), 1u);
  EXPECT_EQ((*run.Answer(3))["result"][0]["name"], third);
}

}  // namespace
