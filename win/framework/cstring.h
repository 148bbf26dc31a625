// The framework's 8-bit string: counted bytes in the ANSI code page.
// Embedded NUL bytes are kept; the text is always NUL-terminated for Win32.
#pragma once

#include <cstdarg>
#include <string>

class CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit like the framework's
  CString(const char* text, int length) : text_(text ? std::string(text, length) : std::string()) {}
  CString(const std::string& text) : text_(text) {}  // NOLINT
  CString(char ch, int repeat) : text_(repeat > 0 ? repeat : 0, ch) {}

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  const char* GetString() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }  // NOLINT
  const std::string& str() const { return text_; }
  char GetAt(int index) const { return text_[index]; }
  char operator[](int index) const { return text_[index]; }

  CString& operator=(const char* text) {
    text_ = text ? text : "";
    return *this;
  }
  CString& operator+=(const CString& more) {
    text_ += more.text_;
    return *this;
  }
  CString& operator+=(const char* more) {
    if (more) text_ += more;
    return *this;
  }
  CString& operator+=(char ch) {
    text_ += ch;
    return *this;
  }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.text_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.text_); }
  friend CString operator+(const CString& a, char b) { return CString(a.text_ + b); }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

  int Compare(const char* other) const;
  int CompareNoCase(const char* other) const;  // lstrcmpiA, the system's collation
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  // printf-style formatting; the result replaces the text.
  void Format(const char* format, ...);
  void FormatV(const char* format, va_list args);

  // Direct write access: at least min_length bytes plus the terminator.
  // ReleaseBuffer(-1) takes the length up to the first NUL.
  char* GetBuffer(int min_length);
  void ReleaseBuffer(int new_length = -1);

 private:
  std::string text_;
};
