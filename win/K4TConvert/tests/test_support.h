// Helpers shared by the K4TConvert tests under Wine: a scratch folder,
// raw file bytes, and a catcher that records and closes message boxes so
// that no test ever waits for a user.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace k4t::apptest {

// A fresh folder under the temporary directory, removed with its contents.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }       // no trailing backslash
  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  std::string Folder(const std::string& name) const;    // made on first use

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
// "a\nb" -> "a\r\nb": what a text stream stores.
std::string Crlf(const std::string& text);
// A build-tree path as the Linux side knows it (/x/y) in Wine's form (Z:\x\y).
std::string WindowsPath(const std::string& host_path);

struct CaughtMessageBox {
  std::string caption;
  std::string text;
  std::wstring wide_caption;  // as shown, also what the ANSI code page lacks
  std::wstring wide_text;
};

// While alive, every message box shown on this thread is recorded and closed
// with OK as soon as it is activated (a CBT hook).
class MessageBoxCatcher {
 public:
  MessageBoxCatcher();
  ~MessageBoxCatcher();
  MessageBoxCatcher(const MessageBoxCatcher&) = delete;
  MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

  const std::vector<CaughtMessageBox>& boxes() const { return boxes_; }
  std::vector<std::string> texts() const;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  HHOOK hook_ = nullptr;
  std::vector<CaughtMessageBox> boxes_;
};

// Pumps this thread's messages for about `milliseconds`.
void PumpMessages(DWORD milliseconds);

}  // namespace k4t::apptest
