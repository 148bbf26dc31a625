// The floor a translation is measured against: a copy of a file that turns
// every LF into CR LF, found by memchr, read and written in 128 KiB pieces.
//   crlf_copy IN OUT
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::FILE* in = std::fopen(argv[1], "rb");
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!in || !out) return 1;
  constexpr size_t kPiece = 128 * 1024;
  std::vector<char> buffer(kPiece), encoded(2 * kPiece);
  for (size_t got; (got = std::fread(buffer.data(), 1, kPiece, in)) > 0;) {
    const char* p = buffer.data();
    const char* end = p + got;
    char* o = encoded.data();
    while (p < end) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* stop = lf ? lf : end;
      std::memcpy(o, p, static_cast<size_t>(stop - p));
      o += stop - p;
      if (!lf) break;
      *o++ = '\r';
      *o++ = '\n';
      p = lf + 1;
    }
    if (std::fwrite(encoded.data(), 1, static_cast<size_t>(o - encoded.data()), out) !=
        static_cast<size_t>(o - encoded.data()))
      return 1;
  }
  return std::fclose(out) == 0 && !std::ferror(in) ? 0 : 1;
}
