// libFuzzer target: the file-type test on arbitrary file contents, against a
// model of its rule: the first 50 characters as a text stream delivers them
// (CR LF as one line feed, Ctrl-Z ends the text, a lone CR stays), taken as
// a C string, hold "XSF_LANGUAGE".
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/services.h"
#include "legacy/preparser.h"

namespace {

std::string g_path;

void RemoveFile() {
  if (!g_path.empty()) unlink(g_path.c_str());
}

bool ModelIsK4T(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size && text.size() < 50; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == 0x1A) break;
    if (c == '\r' && i + 1 < size && data[i + 1] == '\n') {
      text += '\n';
      ++i;
      continue;
    }
    text += c;
  }
  if (text.size() < 50) return false;
  return std::strstr(text.c_str(), "XSF_LANGUAGE") != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string name = std::string(dir) + "/k4t-fuzz-filetype-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    std::perror("mkstemp");
    std::abort();
  }
  close(fd);
  g_path = name;
  std::atexit(RemoveFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    std::perror(g_path.c_str());
    std::abort();
  }
  const bool expected = ModelIsK4T(data, size);
  // The locked test on one pre-parser over the process-wide translator.
  static const k4t::Services system = k4t::SystemServices();
  static k4t::PreParser shared(k4t::ProcessLegacyTranslator(), system.files, system.paths);
  const bool plain = k4t::IsK4TFile(g_path, system.files);
  const bool locked = shared.IsFileType(g_path);
  if (plain != expected || locked != expected) {
    std::fprintf(stderr, "file-type test: IsK4TFile %d, IsFileType %d, expected %d\n", plain,
                 locked, expected);
    std::abort();
  }
  return 0;
}
