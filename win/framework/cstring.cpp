#include "win/framework/cstring.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

int CString::Compare(const char* other) const { return std::strcmp(text_.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const { return lstrcmpiA(text_.c_str(), other ? other : ""); }

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  std::string::size_type at = text_.find(ch, static_cast<std::string::size_type>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
  if (start < 0) start = 0;
  std::string::size_type at = text_.find(sub ? sub : "", static_cast<std::string::size_type>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  std::string::size_type at = text_.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(text_.substr(0, static_cast<std::string::size_type>(count)));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  if (first >= GetLength()) return CString();
  return CString(text_.substr(static_cast<std::string::size_type>(first)));
}

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (first >= GetLength() || count <= 0) return CString();
  return CString(text_.substr(static_cast<std::string::size_type>(first), static_cast<std::string::size_type>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(text_.substr(text_.size() - static_cast<std::string::size_type>(count)));
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  int needed = std::vsnprintf(nullptr, 0, format ? format : "", measure);
  va_end(measure);
  if (needed < 0) {
    text_.clear();
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format ? format : "", args);
  text_.assign(buffer.data(), static_cast<size_t>(needed));
}

char* CString::GetBuffer(int min_length) {
  if (min_length > GetLength()) text_.resize(static_cast<size_t>(min_length));
  return &text_[0];
}

void CString::ReleaseBuffer(int new_length) {
  if (new_length < 0) new_length = static_cast<int>(std::strlen(text_.c_str()));
  if (new_length > GetLength()) new_length = GetLength();
  text_.resize(static_cast<size_t>(new_length));
}
