// A strict JSON reader for tests: a document either parses whole into a
// tree or is rejected, so a test can check a report's structure field by
// field.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace k4t::testing {

// Parsing is recursive descent over one string: the helpers share the cursor at_, move it past
// what they accept and return false at the first mismatch, which ends the whole parse. Value()
// calls itself for array items and object members and fills nodes in place, so a failed parse can
// leave a partial tree. In a finished tree, `kind` tells which of the other fields holds the
// value.
struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  bool Has(const std::string& key) const { return kind == kObject && members.count(key) != 0; }
  // A missing key, or a value that is no object, gives a shared null value, so a chain such as
  // v["a"]["b"] is valid at any depth. Has() tells an absent key from an explicit null.
  const JsonValue& operator[](const std::string& key) const {
    static const JsonValue missing;
    const auto it = members.find(key);
    return it == members.end() ? missing : it->second;
  }
};

// The target must be a fresh JsonValue: strings and arrays are appended to, and null and false
// rely on the default fields.
class JsonReader {
 public:
  // False if `s` is not one JSON value (with blanks around it).
  static bool Parse(const std::string& s, JsonValue* out) {
    JsonReader r(s);
    // Blanks() has to run before the end test. For "1 2" the cursor then stands at 2 of 3, so the
    // second value is refused.
    return r.Value(out) && (r.Blanks(), r.at_ == s.size());
  }

 private:
  explicit JsonReader(const std::string& s) : s_(s) {}
  void Blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
  }
  bool Literal(const char* word) {
    const std::string w = word;
    // Needs at_ within the string, which Value() has checked. A cut-off "tru" does not match; in
    // "truex" the x is left for the caller to refuse.
    if (s_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }
  bool String(std::string* out) {
    if (at_ >= s_.size() || s_[at_] != '"') return false;
    for (++at_; at_ < s_.size(); ++at_) {
      // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fail the control
      // character test.
      const unsigned char c = static_cast<unsigned char>(s_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        *out += static_cast<char>(c);
        continue;
      }
      if (++at_ >= s_.size()) return false;
      const char e = s_[at_];
      const std::string simple = "\"\\/bfnrt";
      if (simple.find(e) != std::string::npos) {
        *out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
      } else if (e == 'u' && at_ + 4 < s_.size()) {
        *out += "\\u" + s_.substr(at_ + 1, 4);  // kept escaped: tests compare ASCII
        // Stops on the last of the four characters, because the loop's own step moves past it.
        at_ += 4;
      } else {
        return false;
      }
    }
    return false;
  }
  bool Value(JsonValue* v) {
    Blanks();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '{') {
      v->kind = JsonValue::kObject;
      ++at_;
      Blanks();
      // The empty object is settled here, so the loop can demand a key after each comma and
      // {"a":1,} fails.
      if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
      for (;;) {
        Blanks();
        std::string key;
        if (!String(&key) || v->members.count(key)) return false;  // duplicate keys are refused
        Blanks();
        if (at_ >= s_.size() || s_[at_++] != ':') return false;
        if (!Value(&v->members[key])) return false;
        Blanks();
        if (at_ < s_.size() && s_[at_] == ',') {
          ++at_;
          continue;
        }
        return at_ < s_.size() && s_[at_++] == '}';
      }
    }
    if (c == '[') {
      v->kind = JsonValue::kArray;
      ++at_;
      Blanks();
      if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
      for (;;) {
        v->items.emplace_back();
        if (!Value(&v->items.back())) return false;
        Blanks();
        if (at_ < s_.size() && s_[at_] == ',') {
          ++at_;
          continue;
        }
        return at_ < s_.size() && s_[at_++] == ']';
      }
    }
    if (c == '"') return v->kind = JsonValue::kString, String(&v->text);
    if (Literal("true")) return v->kind = JsonValue::kBool, v->boolean = true, true;
    if (Literal("false")) return v->kind = JsonValue::kBool, true;
    if (Literal("null")) return true;
    const char* begin = s_.c_str() + at_;
    char* end = nullptr;
    v->number = std::strtod(begin, &end);
    // The test of the first character refuses forms that strtod would take, such as +1, .5 and
    // nan.
    if (end == begin || !(c == '-' || (c >= '0' && c <= '9'))) return false;
    v->kind = JsonValue::kNumber;
    at_ += static_cast<size_t>(end - begin);
    return true;
  }

  // Not a copy: the text must outlive the reader, which Parse() ensures by keeping the reader
  // local.
  const std::string& s_;
  size_t at_ = 0;
};

}  // namespace k4t::testing
