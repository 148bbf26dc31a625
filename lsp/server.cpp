/*
 * Serves an editor over JSON-RPC: documents are kept in memory, and diagnostics, an outline,
 * folding ranges and quick fixes go back. RunServer reads one message after another and hands it
 * to Server::Handle, which parses it, checks the session's state and calls the handler for its
 * method. Opening or changing a document ends in Publish, which analyses the whole text and stores
 * the result beside it; outline and folding requests answer from that stored analysis. The client
 * must send "initialize" first, and "shutdown" before it leaves, or the exit status is 1.
 */
#include "lsp/server.h"

#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "diagnostics/messages.h"
#include "lsp/analysis.h"
#include "lsp/document.h"
#include "lsp/json_rpc.h"

namespace k4t::lsp {
namespace {

using nlohmann::json;

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// DiagnosticSeverity.
constexpr int kError = 1, kWarning = 2, kInformation = 3, kHint = 4;
// Outline entries nest at most this deep; deeper blocks are listed at the
// deepest level (a tree as deep as the parse allows would take more stack
// to write than a message is worth).
constexpr size_t kDeepestSymbol = 64;

// A request's params were not as the protocol has them.
struct BadParams {
  std::string why;
};

// Gives a shared null for a missing member and also when `object` is no object, so calls can be
// nested without a test at each level: with {"capabilities": 5}, looking for "general" and then
// "positionEncodings" ends in null. The result refers into `object` and must not outlive it.
const json& Member(const json& object, const char* name) {
  static const json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

const std::string& StringAt(const json& object, const char* name) {
  const json& value = Member(object, name);
  if (!value.is_string()) throw BadParams{std::string("\"") + name + "\" is not a string"};
  return value.get_ref<const std::string&>();
}

// The text `name` of `object`: a document's text, which may lie in the
// message's body (`strings`).
std::string_view TextAt(const json& object, const char* name, const LongStrings& strings) {
  StringAt(object, name);  // throws for what is no string
  return strings.Text(Member(object, name));
}

// Reads a line or character number. A float such as 3.0 is refused, not rounded, and the sign is
// tested while the value is still signed: cast first, -1 would become the largest size_t.
size_t CountAt(const json& object, const char* name) {
  const json& value = Member(object, name);
  if (!value.is_number_integer() && !value.is_number_unsigned()) throw BadParams{std::string("\"") + name + "\" is not a number"};
  const int64_t n = value.get<int64_t>();
  if (n < 0) throw BadParams{std::string("\"") + name + "\" is negative"};
  return static_cast<size_t>(n);
}

// A missing position needs no test of its own: Member gives null, and CountAt finds no "line" in
// it and throws. Braces evaluate left to right, so a position with both numbers bad is reported
// for its line.
Position PositionAt(const json& object, const char* name) {
  const json& p = Member(object, name);
  return {CountAt(p, "line"), CountAt(p, "character")};
}

bool IsFileTypeFailure(DiagnosticId id) {
  return id == DiagnosticId::kNotK4TFile || id == DiagnosticId::kNotK4TFileShort ||
         id == DiagnosticId::kNotK4TFileCtrlZ || id == DiagnosticId::kNotK4TFileNul;
}

// A quick fix that a published diagnostic may have.
struct Fixable {
  enum Kind { kNearMiss, kEndNumber } kind;
  size_t offset = 0;  // the look-alike's start, or the end tag's
  json diagnostics;   // what the fix resolves
};

// One open text with what was last found in it. The offsets in `analysis` and `fixable` are
// counted in the text as Publish last analysed it, which is why Open and Change end by calling it.
struct OpenDocument {
  Document document;
  int64_t version = 0;
  Analysis analysis;
  std::vector<Fixable> fixable;
};

// Holds one client's session. Until `initialized_` is set, requests other than "initialize" get an
// error; once `shut_down_` is set, all of them do. Neither flag is cleared again, so a session
// cannot be restarted.
class Server {
 public:
  Server(std::FILE* out, std::FILE* log, const ServerOptions& options)
      : out_(out), log_(log), options_(options), analyzer_(options.mode) {}

  // Handles one message's bytes; false once the server is to end.  A
  // document's text may take the body's store over (`body` left empty).
  bool Handle(TextStore& body);
  int exit_status() const { return exit_status_; }
  bool output_failed() const { return output_failed_; }
  bool shut_down() const { return shut_down_; }
  void Log(const std::string& text) {
    std::fprintf(log_, "k4t lsp: %s\n", text.c_str());
    std::fflush(log_);
  }

 private:
  void Send(const json& message) {
    if (!WriteMessage(out_, message)) output_failed_ = true;
  }
  void Reply(const json& id, json result) { Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}); }
  void Fail(const json& id, int code, const std::string& message) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
  }
  void Notify(const char* method, json params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }

  json Request(const std::string& method, const json& params);
  void Notification(const std::string& method, json& params);

  json Initialize(const json& params);
  void Open(json& params);
  void Change(json& params);
  void Close(const json& params);
  json Symbols(const json& params);
  json Folding(const json& params);
  json Actions(const json& params);

  OpenDocument& Find(const json& params);
  // Checks the document and publishes what the check says.
  void Publish(const std::string& uri, OpenDocument& open);
  json Range(const Document& document, size_t from, size_t to) const;
  json Range(const Document& document, const Place& place) const;
  json Location(const std::string& uri, const Document& document, const Place& place) const;
  // The fix of a near-miss tag at `offset`, when one makes the file pass.
  std::optional<json> NearMissFix(const std::string& uri, const OpenDocument& open, size_t offset);
  std::optional<json> EndNumberFix(const std::string& uri, const OpenDocument& open, size_t offset);

  std::FILE* out_;
  std::FILE* log_;
  ServerOptions options_;
  Analyzer analyzer_;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool output_failed_ = false;
  int exit_status_ = 1;
  // std::map keeps an entry's address while others come and go, so a reference from Find stays
  // good until that document is closed.
  std::map<std::string, OpenDocument> documents_;
  LongStrings strings_;  // of the message being handled
};

// Rules out bad JSON, a non-object, an unusable id and a missing method in turn, before it looks
// at "exit" and then at requests and notifications. A bad message is answered with an error and
// does not end the session; only "exit" or a failed write returns false.
bool Server::Handle(TextStore& body) {
  json message;
  std::string why;
  if (!ParseMessage(body, &message, &strings_, &why)) {
    // The id is null because it could not be read. Reading can go on, since the frame's length,
    // not the JSON, tells where the next message starts.
    Fail(nullptr, kParseError, why);
    return !output_failed_;
  }
  if (!message.is_object()) {
    Fail(nullptr, kInvalidRequest, "a message is one JSON object");
    return !output_failed_;
  }
  const json& method_value = Member(message, "method");
  const bool has_id = message.contains("id");
  // An absent id and an explicit null differ: `has_id` is true for null, which the next test then
  // refuses, along with fractions such as 1.5.
  const json id = has_id ? message["id"] : json();
  if (has_id && !id.is_string() && !id.is_number_integer() && !id.is_number_unsigned()) {
    Fail(nullptr, kInvalidRequest, "a request's id is a number or a string");
    return !output_failed_;
  }
  if (!method_value.is_string()) {
    // A response to a request of ours (none are made): nothing to do.
    if (has_id && (message.contains("result") || message.contains("error"))) return true;
    Fail(has_id ? id : json(), kInvalidRequest, "the message has no method");
    return !output_failed_;
  }
  const std::string& method = method_value.get_ref<const std::string&>();
  // Absent params become null, so the handlers need no special case. nlohmann's json keeps an
  // object in a std::map by default, so inserting the key leaves `method`, a reference into the
  // same object, valid.
  if (!message.contains("params")) message["params"] = nullptr;
  json& params = message["params"];
  // Tested ahead of the state checks, so "exit" works before "initialize" too. With an id it
  // counts as an ordinary request and gets an error.
  if (method == "exit" && !has_id) {
    exit_status_ = shut_down_ ? 0 : 1;
    return false;
  }
  if (has_id) {
    if (!initialized_ && method != "initialize") {
      Fail(id, kServerNotInitialized, "the server is not initialized: \"initialize\" comes first");
    } else if (shut_down_) {
      Fail(id, kInvalidRequest, "the server has been shut down: only \"exit\" is taken");
    } else {
      try {
        json result = Request(method, params);
        // A discarded value marks an unknown method; null would not do, as it is the proper result
        // of "shutdown".
        if (result.is_discarded()) Fail(id, kMethodNotFound, "no such method: " + method);
        else Reply(id, std::move(result));
      } catch (const BadParams& bad) {
        Fail(id, kInvalidParams, method + ": " + bad.why);
      } catch (const std::bad_alloc&) {
        // std::bad_alloc has to be caught before std::exception, its base. BadParams has no such
        // base and needs a handler of its own.
        Fail(id, kInternalError, method + ": out of memory");
      } catch (const std::exception& e) {
        Fail(id, kInternalError, method + ": " + e.what());
      }
    }
  } else if (initialized_ && !shut_down_) {
    // Notifications before "initialize" or after "shutdown" are dropped without a word. One that
    // fails has no id to answer to, so its error goes to the log.
    try {
      Notification(method, params);
    } catch (const BadParams& bad) {
      Log(method + ": " + bad.why);
    } catch (const std::bad_alloc&) {
      Log(method + ": out of memory");
    } catch (const std::exception& e) {
      Log(method + ": " + e.what());
    }
  }
  return !output_failed_;
}

json Server::Request(const std::string& method, const json& params) {
  if (method == "initialize") {
    if (initialized_) throw BadParams{"the server is initialized already"};
    return Initialize(params);
  }
  if (method == "shutdown") {
    shut_down_ = true;
    return nullptr;
  }
  if (method == "textDocument/documentSymbol") return Symbols(params);
  if (method == "textDocument/foldingRange") return Folding(params);
  if (method == "textDocument/codeAction") return Actions(params);
  return json(json::value_t::discarded);
}

void Server::Notification(const std::string& method, json& params) {
  if (method == "textDocument/didOpen") Open(params);
  else if (method == "textDocument/didChange") Change(params);
  else if (method == "textDocument/didClose") Close(params);
  // Anything else ("initialized", "$/cancelRequest", ...) needs nothing.
}

json Server::Initialize(const json& params) {
  const json& encodings = Member(Member(Member(params, "capabilities"), "general"), "positionEncodings");
  // "utf-8" is taken wherever it stands in the client's list, so ["utf-16", "utf-8"] gives UTF-8
  // as well.
  if (encodings.is_array() && std::find(encodings.begin(), encodings.end(), "utf-8") != encodings.end())
    encoding_ = PositionEncoding::kUtf8;
  initialized_ = true;
  return {{"capabilities",
           {{"positionEncoding", encoding_ == PositionEncoding::kUtf8 ? "utf-8" : "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"documentSymbolProvider", true},
            {"foldingRangeProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}},
          {"serverInfo", {{"name", "k4t"}, {"version", options_.version}}}};
}

OpenDocument& Server::Find(const json& params) {
  const std::string& uri = StringAt(Member(params, "textDocument"), "uri");
  const auto it = documents_.find(uri);
  if (it == documents_.end()) throw BadParams{"no open document " + uri};
  return it->second;
}

void Server::Open(json& params) {
  const json& item = Member(params, "textDocument");
  const std::string& uri = StringAt(item, "uri");
  const std::string_view text = TextAt(item, "text", strings_);
  // Tested before documents_[uri] makes an entry, so a refused text leaves no empty document
  // behind.
  if (text.size() > Document::kMostBytes) throw BadParams{uri + " is larger than a document can be"};
  OpenDocument& open = documents_[uri];
  // The message is dropped after this: its text becomes the document's,
  // in the body's own store when it can.
  open.document.Assign(strings_.Take(Member(item, "text")));
  const json& version = Member(item, "version");
  open.version = version.is_number_integer() ? version.get<int64_t>() : 0;
  Publish(uri, open);
}

void Server::Change(json& params) {
  OpenDocument& open = Find(params);
  const std::string& uri = StringAt(Member(params, "textDocument"), "uri");
  if (!Member(params, "contentChanges").is_array()) throw BadParams{"\"contentChanges\" is not a list"};
  // The edits apply one after another, each with its positions counted in the text the one before
  // it left. In "abc", deleting characters 0 to 1 and then inserting at 0 puts the new text before
  // "b".
  for (json& change : params["contentChanges"]) {
    const std::string_view text = TextAt(change, "text", strings_);
    Document& document = open.document;
    if (!change.contains("range")) {
      if (text.size() > Document::kMostBytes) throw BadParams{uri + " would be larger than a document can be"};
      document.Assign(strings_.Take(Member(change, "text")));
      continue;
    }
    const json& range = Member(change, "range");
    size_t from = document.OffsetOf(PositionAt(range, "start"), encoding_);
    size_t to = document.OffsetOf(PositionAt(range, "end"), encoding_);
    // A range given backwards is turned round; otherwise `to - from` below would wrap to a huge
    // number.
    if (to < from) std::swap(from, to);
    if (document.text().size() - (to - from) + text.size() > Document::kMostBytes)
      throw BadParams{uri + " would be larger than a document can be"};
    document.Replace(from, to, text);
  }
  const json& version = Member(Member(params, "textDocument"), "version");
  if (version.is_number_integer()) open.version = version.get<int64_t>();
  // One check for the whole message, after its last edit, so the states between edits are not
  // reported.
  Publish(uri, open);
}

// Closing an unknown uri is no error: erase finds nothing and the empty list is sent all the same.
// The list is needed because an editor keeps showing the last diagnostics until others replace
// them.
void Server::Close(const json& params) {
  const std::string& uri = StringAt(Member(params, "textDocument"), "uri");
  documents_.erase(uri);
  Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

json Server::Range(const Document& document, size_t from, size_t to) const {
  const Position a = document.PositionOf(from, encoding_), b = document.PositionOf(to, encoding_);
  return {{"start", {{"line", a.line}, {"character", a.character}}},
          {"end", {{"line", b.line}, {"character", b.character}}}};
}

// The place of a diagnostic: a tag or comment to its "*/", a "*/" itself,
// anything else one character; the file as a whole at its start.
json Server::Range(const Document& document, const Place& place) const {
  if (place.line == 0 || !place.show_source) return Range(document, 0, 0);
  // Places count lines from 1, the protocol from 0. A line past the end falls back to the last
  // one, so LineStart and LineText get a line that exists.
  const size_t line = std::min(place.line - 1, document.line_count() - 1);
  const size_t start = document.LineStart(line);
  const std::string_view text = document.LineText(line);
  // Cut to the line's length because compare throws for a start past the end.
  const size_t column = std::min(place.column - 1, text.size());
  size_t end = column;
  if (text.compare(column, 2, "/*") == 0) {
    const size_t close = text.find("*/", column + 2);
    end = close == std::string_view::npos ? text.size() : close + 2;
  } else if (text.compare(column, 2, "*/") == 0) {
    end = column + 2;
  } else if (column < text.size()) {
    // Takes in the continuation bytes (10xxxxxx) too, so the range does not end inside a UTF-8
    // character: for "ä", bytes C3 A4, `end` moves by 2. At the line's end the range stays empty.
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return Range(document, start + column, start + end);
}

json Server::Location(const std::string& uri, const Document& document, const Place& place) const {
  return {{"uri", uri}, {"range", Range(document, place)}};
}

// Replaces the stored analysis and fixes, then sends the full list, which in the protocol
// supersedes the one before; an empty list clears the editor's marks. Each diagnostic is followed
// by the hints of its near-miss notes.
void Server::Publish(const std::string& uri, OpenDocument& open) {
  const Document& document = open.document;
  open.analysis = analyzer_.Analyze(document.text(), uri);
  open.fixable.clear();
  json list = json::array();
  for (const Diagnostic& d : open.analysis.diagnostics) {
    const messages::DiagnosticKind& kind = messages::KindOf(d.id);
    json item = {{"range", Range(document, d.place)},
                 {"severity", IsFileTypeFailure(d.id)               ? kInformation
                              : d.severity() == Severity::kError ? kError
                                                                 : kWarning},
                 {"source", "k4t"},
                 {"code", kind.rule.id},
                 {"message", d.message}};
    json related = json::array();
    for (const Note& note : d.notes)
      if (!note.near_miss) related.push_back({{"location", Location(uri, document, note.place)}, {"message", note.message}});
    if (!related.empty()) item["relatedInformation"] = std::move(related);
    if (d.id == DiagnosticId::kEndNumberDiffers && d.place.line > 0)
      open.fixable.push_back({Fixable::kEndNumber, document.LineStart(d.place.line - 1) + d.place.column - 1,
                              json::array({item})});
    // Copied, not moved, since the hints below still put `item` into their fixes.
    list.push_back(item);
    // Lines that nearly are tags: hints of their own, where the editor
    // shows them and a quick fix can be asked for, pointing back at the
    // diagnostic they may explain.
    for (const Note& note : d.notes) {
      if (!note.near_miss) continue;
      json hint = {{"range", Range(document, note.place)},
                   {"severity", kHint},
                   {"source", "k4t"},
                   {"code", kind.rule.id},
                   {"message", note.message},
                   {"relatedInformation", json::array({{{"location", Location(uri, document, d.place)},
                                                        {"message", d.message}}})}};
      if (note.place.line > 0)
        open.fixable.push_back({Fixable::kNearMiss, document.LineStart(note.place.line - 1) + note.place.column - 1,
                                json::array({hint, item})});
      list.push_back(std::move(hint));
    }
  }
  Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"version", open.version}, {"diagnostics", std::move(list)}});
}

// Builds the tree in two passes: the first finds each block's parent, the second fills the entries
// from the last block to the first. Comments are left out here, though Folding includes them.
json Server::Symbols(const json& params) {
  const OpenDocument& open = Find(params);
  const Document& document = open.document;
  // The blocks by their begin; each one's parent is the innermost block
  // still open at its begin.
  std::vector<const Structure*> blocks;
  for (const Structure& s : open.analysis.structures)
    if (!s.k_comment) blocks.push_back(&s);
  std::vector<std::vector<size_t>> children(blocks.size() + 1);  // the last: the top level
  std::vector<size_t> open_blocks;
  // `open_blocks` is a stack of indexes, outermost first. A block that ends at or before this
  // begin is popped: with blocks at 0-50, 10-20 and 20-30, the third pops the second and goes
  // under the first.
  for (size_t i = 0; i < blocks.size(); ++i) {
    while (!open_blocks.empty() && blocks[open_blocks.back()]->end_end <= blocks[i]->begin) open_blocks.pop_back();
    // With 64 or more blocks open the index stops at 63, so the 65th and 66th of a nest are both
    // children of the 64th. The stack itself keeps its full depth, or the pops would lose track.
    const size_t parent = open_blocks.empty() ? blocks.size() : open_blocks[std::min(open_blocks.size(), kDeepestSymbol) - 1];
    children[parent].push_back(i);
    open_blocks.push_back(i);
  }
  // Made from the deepest up: each block's entry is complete when its
  // parent takes it.
  std::vector<json> made(blocks.size());
  // A child's index is higher than its parent's, so counting down meets the child first. Testing
  // with i-- > 0 also ends the loop properly for an unsigned index and for no blocks at all.
  for (size_t i = blocks.size(); i-- > 0;) {
    const Structure& s = *blocks[i];
    json kids = json::array();
    for (size_t child : children[i]) kids.push_back(std::move(made[child]));
    made[i] = {{"name", s.caption.empty() ? s.tag : s.caption},
               {"detail", s.tag},
               {"kind", 3},  // Namespace: a block holds code
               {"range", Range(document, s.begin, s.end_end)},
               {"selectionRange", Range(document, s.begin, s.begin_end)},
               {"children", std::move(kids)}};
  }
  json top = json::array();
  for (size_t child : children[blocks.size()]) top.push_back(std::move(made[child]));
  return top;
}

json Server::Folding(const json& params) {
  const OpenDocument& open = Find(params);
  const Document& document = open.document;
  json ranges = json::array();
  for (const Structure& s : open.analysis.structures) {
    json range = {{"startLine", document.LineOf(s.begin)}, {"endLine", document.LineOf(s.end_end)}};
    range["kind"] = s.k_comment ? "comment" : "region";
    ranges.push_back(std::move(range));
  }
  return ranges;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (!IsBlank(c)) out += c;
  return out;
}

// Tags that a look-alike `tag` ("/*" ... its "*/") may have been meant as,
// the likeliest first: without the blanks where no tag has any, with its
// letters in upper case, or both.
std::vector<std::string> TagCandidates(std::string_view tag) {
  auto no_blank_before_tilde = [](std::string_view t) {
    std::string out(t);
    if (out.compare(0, 2, "/*") == 0) {
      size_t i = 2;
      while (i < out.size() && IsBlank(out[i])) ++i;
      if (i < out.size() && out[i] == '~') out.erase(2, i - 2);
    }
    return out;
  };
  // Letters and blanks of the part before a comment line's text.
  auto head = [](std::string_view t, bool upper, bool squeeze) {
    if (t.compare(0, 3, "/*~") != 0) return std::string(t);
    std::string_view body = t.substr(3);
    const bool closed = body.size() >= 2 && body.substr(body.size() - 2) == "*/";
    if (closed) body.remove_suffix(2);
    std::string before(body), after;
    const size_t comment = WithoutBlanks(body).compare(0, 2, "+:") == 0 ? body.find(':') : std::string_view::npos;
    if (comment != std::string_view::npos) {
      before = std::string(body.substr(0, comment + 1));
      after = std::string(body.substr(comment + 1));
    }
    if (squeeze) before = WithoutBlanks(before);
    if (upper)
      for (char& c : before)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return "/*~" + before + after + (closed ? "*/" : "");
  };
  const std::string tilde = no_blank_before_tilde(tag);
  std::vector<std::string> out = {head(tilde, true, true), tilde, head(tag, true, false), head(tag, false, true),
                                  head(tilde, false, true), head(tilde, true, false)};
  std::vector<std::string> distinct;
  for (std::string& c : out)
    if (c != tag && std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(std::move(c));
  return distinct;
}

}  // namespace

std::optional<json> Server::NearMissFix(const std::string& uri, const OpenDocument& open, size_t offset) {
  const Document& document = open.document;
  const std::string_view text = document.text();
  const size_t line_end = document.LineEnd(document.LineOf(offset));
  if (offset >= line_end || text.compare(offset, 2, "/*") != 0) return std::nullopt;
  const size_t close = text.find("*/", offset + 2);
  const size_t tag_end = close == std::string::npos || close + 2 > line_end ? line_end : close + 2;
  const std::string_view tag(text.data() + offset, tag_end - offset);
  for (const std::string& candidate : TagCandidates(tag)) {
    std::string edited;
    edited.reserve(text.size() - tag.size() + candidate.size());
    edited.append(text, 0, offset).append(candidate).append(text, tag_end, std::string::npos);
    if (!analyzer_.Passes(edited, uri)) continue;
    return json{{"title", "Change " + std::string(tag) + " to " + candidate},
                {"edit", {{"changes", {{uri, json::array({{{"range", Range(document, offset, tag_end)},
                                                           {"newText", candidate}}})}}}}}};
  }
  return std::nullopt;
}

std::optional<json> Server::EndNumberFix(const std::string& uri, const OpenDocument& open, size_t offset) {
  for (const Structure& s : open.analysis.structures) {
    if (s.k_comment || s.end != offset) continue;
    const size_t colon = s.tag.find(':');
    if (colon == std::string::npos) return std::nullopt;
    size_t digits_end = colon + 1;
    while (digits_end < s.tag.size() && s.tag[digits_end] >= '0' && s.tag[digits_end] <= '9') ++digits_end;
    const std::string number = s.tag.substr(colon + 1, digits_end - colon - 1);
    // The end tag's number: the digits after "/*~E:A".
    const size_t from = s.end_tag.find(":A");
    if (number.empty() || from == std::string::npos) return std::nullopt;
    size_t to = from + 2;
    while (to < s.end_tag.size() && s.end_tag[to] >= '0' && s.end_tag[to] <= '9') ++to;
    std::string fixed = s.end_tag;
    fixed.replace(from + 2, to - from - 2, number);
    return json{{"title", "Change " + s.end_tag + " to " + fixed + " (the number of " + s.tag + ")"},
                {"edit", {{"changes", {{uri, json::array({{{"range", Range(open.document, s.end + from + 2, s.end + to)},
                                                           {"newText", number}}})}}}}}};
  }
  return std::nullopt;
}

// Offers the fixes whose line lies in the asked range; the columns must be valid numbers but are
// not used. The edits are worked out here, from the offsets Publish stored.
json Server::Actions(const json& params) {
  const std::string& uri = StringAt(Member(params, "textDocument"), "uri");
  const OpenDocument& open = Find(params);
  const json& range = Member(params, "range");
  const size_t first = PositionAt(range, "start").line, last = PositionAt(range, "end").line;
  json actions = json::array();
  const json& only = Member(Member(params, "context"), "only");
  // A client may ask for certain kinds only. "quickfix" and kinds below it, such as "quickfix.x",
  // let the search go on; a list with neither gets no actions.
  if (only.is_array() && std::none_of(only.begin(), only.end(), [](const json& k) {
        return k.is_string() && (k == "quickfix" || k.get_ref<const std::string&>().compare(0, 9, "quickfix.") == 0);
      }))
    return actions;
  for (const Fixable& fix : open.fixable) {
    const size_t line = open.document.LineOf(fix.offset);
    if (line < std::min(first, last) || line > std::max(first, last)) continue;
    std::optional<json> action =
        fix.kind == Fixable::kNearMiss ? NearMissFix(uri, open, fix.offset) : EndNumberFix(uri, open, fix.offset);
    if (!action) continue;
    (*action)["kind"] = "quickfix";
    (*action)["diagnostics"] = fix.diagnostics;
    (*action)["isPreferred"] = true;
    actions.push_back(std::move(*action));
  }
  return actions;
}

}  // namespace

// Runs one session from start to end. The inner try gives up a single message that fails; the
// outer one ends the server for errors outside a message's handling.
int RunServer(std::FILE* in, std::FILE* out, std::FILE* log, const ServerOptions& options) {
  try {
    Server server(out, log, options);
    MessageReader reader(in, options.most_message);
    TextStore body;
    for (;;) {
      const MessageReader::Got got = reader.Next(body);
      // Input that ends without "exit" is treated like it: 0 after "shutdown", otherwise 1.
      if (got == MessageReader::Got::kEnd) return server.shut_down() ? 0 : 1;
      if (got == MessageReader::Got::kTooLarge) {
        server.Log("a message larger than " + std::to_string(options.most_message) + " bytes was skipped");
        continue;
      }
      if (got == MessageReader::Got::kNoLength) {
        server.Log("a message without a Content-Length header was skipped");
        continue;
      }
      // Stays true when Handle throws, so the loop goes on to the next message.
      bool go_on = true;
      try {
        go_on = server.Handle(body);
      } catch (const std::exception& e) {
        server.Log(std::string("a message could not be handled: ") + e.what());
      }
      if (!go_on) return server.output_failed() ? 1 : server.exit_status();
      // A large message's bytes are not kept for the next one (when its
      // text lives on in its document, they are its store already).
      if (body.capacity() > (size_t{1} << 20)) body = TextStore();
    }
  } catch (const std::exception& e) {
    std::fprintf(log, "k4t lsp: %s\n", e.what());
    return 1;
  }
}

}  // namespace k4t::lsp
