/*
 * Turns raw bytes into text with LF line ends and back, doing the conversion itself because the
 * streams are opened in binary mode. Reading pulls chunks from a file, or uses bytes already in
 * memory, and Read decodes them one byte at a time. Writing collects converted bytes in a buffer
 * that Flush hands to the file or the memory sink. I/O errors are only noted in a flag while data
 * moves; ReadAll and Close turn that flag into a Status.
 */
#include "common/text_stream.h"

#include <cerrno>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace k4t {
namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr char kCtrlZ = 0x1A;

// An errno of 0 means that the C library left no cause, hence the general text. The Open methods
// clear it first so that an older error is not reported.
std::string Reason() {
  const int saved = errno;
  return saved ? std::string(std::strerror(saved)) : std::string("I/O error");
}

}  // namespace

// ---- TextReader ---------------------------------------------------------

TextReader::~TextReader() { Close(); }

Status TextReader::Open(const std::string& path) {
  Close();
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return Status::Fail("cannot open " + path + ": " + Reason());
  owned_ = true;
  return Status::Ok();
}

void TextReader::AttachStdin() {
  Close();
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  file_ = stdin;
  owned_ = false;
}

void TextReader::OpenBytes(std::string bytes) {
  Close();
  raw_.assign(bytes.begin(), bytes.end());
  raw_len_ = raw_.size();
  in_memory_ = true;
}

void TextReader::Close() {
  if (file_ && owned_) std::fclose(file_);
  file_ = nullptr;
  owned_ = false;
  in_memory_ = false;
  ended_ = failed_ = false;
  raw_pos_ = raw_len_ = 0;
}

bool TextReader::Fill() {
  // Bytes held in memory have no file behind them, so running out of them is the end of the text.
  if (ended_ || !file_) return false;
  // Keep an unconsumed byte (a CR waiting for its partner) at the front.
  const size_t keep = raw_len_ - raw_pos_;
  // One byte more than a chunk leaves room for the kept CR ahead of a full read.
  if (raw_.size() < kChunk + 1) raw_.resize(kChunk + 1);
  if (keep) std::memmove(raw_.data(), raw_.data() + raw_pos_, keep);
  raw_pos_ = 0;
  raw_len_ = keep;
  const size_t got = std::fread(raw_.data() + keep, 1, kChunk, file_);
  raw_len_ += got;
  if (got == 0) {
    if (std::ferror(file_)) failed_ = true;
    return false;
  }
  return true;
}

size_t TextReader::Read(char* out, size_t wanted) {
  size_t done = 0;
  while (done < wanted && !ended_) {
    if (raw_pos_ == raw_len_ && !Fill()) {
      ended_ = true;
      break;
    }
    const char c = raw_[raw_pos_];
    if (c == kCtrlZ) {
      ended_ = true;
      break;
    }
    if (c == '\r') {
      // The byte after a CR decides its meaning and may lie in the next chunk. A successful Fill
      // moves the CR to index 0 and puts new bytes behind it, so raw_pos_ + 1 is valid below. CR
      // CR LF comes out as CR, LF.
      if (raw_pos_ + 1 == raw_len_ && !Fill()) {
        // A CR at the very end of the file stays a CR.
        out[done++] = '\r';
        raw_pos_ = raw_len_;
        continue;
      }
      if (raw_[raw_pos_ + 1] == '\n') {
        out[done++] = '\n';
        raw_pos_ += 2;
        continue;
      }
    }
    out[done++] = c;
    ++raw_pos_;
  }
  return done;
}

Status TextReader::ReadAll(std::string& out) {
  if (!is_open()) return Status::Fail("stream not open");
  for (;;) {
    const size_t old = out.size();
    out.resize(old + kChunk);
    const size_t got = Read(&out[old], kChunk);
    out.resize(old + got);
    // A text of exactly 65536 characters takes a second round, which reads 0 and ends the loop.
    if (got < kChunk) break;
  }
  if (failed_) return Status::Fail("read error: " + Reason());
  return Status::Ok();
}

// ---- TextWriter ---------------------------------------------------------

TextWriter::~TextWriter() { Close(); }

Status TextWriter::Open(const std::string& path) {
  Close();
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return Status::Fail("cannot create " + path + ": " + Reason());
  owned_ = true;
  failed_ = false;
  return Status::Ok();
}

void TextWriter::AttachStdout() {
  Close();
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  file_ = stdout;
  owned_ = false;
  failed_ = false;
}

void TextWriter::AttachMemory(std::string* sink) {
  Close();
  sink_ = sink;
  failed_ = false;
}

void TextWriter::Write(std::string_view text) {
  if ((!file_ && !sink_) || failed_) return;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = lf ? lf : end;
    // Text between line ends is copied as it is, so a CR LF passed in leaves as CR CR LF.
    out_.insert(out_.end(), p, stop);
    if (lf) {
      out_.push_back('\r');
      out_.push_back('\n');
      p = lf + 1;
    } else {
      p = end;
    }
    if (out_.size() >= kChunk) Flush();
  }
}

void TextWriter::Flush() {
  if (out_.empty()) return;
  if (sink_) {
    sink_->append(out_.data(), out_.size());
    out_.clear();
    return;
  }
  if (!file_) return;
  // After a failed write later data is dropped, and Close reports the failure.
  if (!failed_ && std::fwrite(out_.data(), 1, out_.size(), file_) != out_.size()) failed_ = true;
  out_.clear();
}

Status TextWriter::Close() {
  if (sink_) {
    Flush();
    sink_ = nullptr;
    return Status::Ok();
  }
  if (!file_) return Status::Ok();
  Flush();
  std::string why;
  // The C library may still hold bytes that fwrite accepted, so flushing or closing can fail too;
  // the reason kept is that of the first failure found here.
  if (!failed_ && std::fflush(file_) != 0) failed_ = true;
  if (failed_) why = Reason();
  if (owned_ && std::fclose(file_) != 0 && !failed_) {
    failed_ = true;
    why = Reason();
  }
  file_ = nullptr;
  owned_ = false;
  out_.clear();
  const bool bad = failed_;
  failed_ = false;
  if (bad) return Status::Fail("write error: " + why);
  return Status::Ok();
}

// ---- helpers ------------------------------------------------------------

Status ReadTextFile(const std::string& path, std::string& text) {
  TextReader in;
  if (Status s = in.Open(path); !s) return s;
  return in.ReadAll(text);
}

Status LoadScannerText(TextReader* stream, std::string& text) {
  text.clear();
  if (!stream) return Status::Ok();
  Status status;
  try {
    status = stream->ReadAll(text);
  } catch (const std::bad_alloc&) {
    status = Status::Fail("out of memory");
  }
  // The swap frees the memory that a failed read had gathered, which clear() might keep.
  if (!status) std::string().swap(text);
  return status;
}

Status WriteTextFile(const std::string& path, std::string_view text) {
  TextWriter out;
  if (Status s = out.Open(path); !s) return s;
  out.Write(text);
  return out.Close();
}

}  // namespace k4t
