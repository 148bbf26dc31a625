#include "io/text_stream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/byte_words.h"
#include "base/error_texts.h"
#include "io/services.h"

#ifdef __linux__
#include <fcntl.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace k4t {
namespace {

constexpr size_t kChunk = 64 * 1024;
// A writer's buffer: a chunk and a line more (below the size that malloc
// maps afresh for every output).
constexpr size_t kOutBuffer = kChunk + 4096;
constexpr char kCtrlZ = 0x1A;
// ReadInto reads at least this much straight into the caller's memory and
// decodes it there: the text is stored once instead of copied out of chunk_.
constexpr size_t kDirectRead = 4096;

std::string Reason(int saved = errno) {
  return saved ? std::string(std::strerror(saved)) : std::string("I/O error");
}

// Length of the leading bytes of [from, from + n) that are neither CR nor
// Ctrl-Z: two memchr passes beat one byte loop by far.
size_t PlainRun(const char* from, size_t n) {
  const void* cr = std::memchr(from, '\r', n);
  const size_t before_cr = cr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : n;
  const void* ctrl_z = std::memchr(from, kCtrlZ, before_cr);
  return ctrl_z ? static_cast<size_t>(static_cast<const char*>(ctrl_z) - from) : before_cr;
}

// Copies [in, in + n) to `out` (room for 2n bytes) with every LF as CR LF;
// returns how many bytes it stored.  Lines are short, so a memchr call per
// line costs more than the line: sixteen or eight bytes are tested at once
// instead.
size_t EncodeLineEnds(const char* in, size_t n, char* out) {
  char* o = out;
  const char* const end = in + n;
#if defined(__SSE2__)
  const __m128i line_feeds = _mm_set1_epi8('\n');
  while (end - in >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const unsigned lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feeds)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);  // the bytes past an LF are stored again below
    if (lf == 0) {
      o += 16;
      in += 16;
      continue;
    }
    const size_t before = static_cast<size_t>(__builtin_ctz(lf));
    o += before;
    *o++ = '\r';
    *o++ = '\n';
    in += before + 1;
  }
#endif
  if constexpr (byte_words::kAvailable) {
    while (end - in >= 8) {
      const uint64_t word = byte_words::Load(in);
      const uint64_t lf = byte_words::BytesEqual(word, '\n');
      std::memcpy(o, &word, 8);  // the bytes past an LF are stored again below
      if (lf == 0) {
        o += 8;
        in += 8;
        continue;
      }
      const size_t before = byte_words::FirstMarked(lf);
      o += before;
      *o++ = '\r';
      *o++ = '\n';
      in += before + 1;
    }
  }
  for (; in < end; ++in) {
    if (*in == '\n') *o++ = '\r';
    *o++ = *in;
  }
  return static_cast<size_t>(o - out);
}

}  // namespace

// ---- TextReader ---------------------------------------------------------

TextReader::~TextReader() { Close(); }

Status TextReader::Open(const std::string& path) {
  Close();
  errno = 0;
  file_ = files_.OpenFile(path, "rb");
  if (!file_) return Status::Fail(texts::CannotOpenInput(path, Reason()));
  owns_file_ = true;
  // Fill() reads whole chunks into its own buffer: a stdio buffer would only
  // add a copy (and an fstat and an allocation per file).
  std::setvbuf(file_, nullptr, _IONBF, 0);
  opened_ = StatusOfOpenedFile(file_);
  unread_ = opened_.size;
  return Status::Ok();
}

Status TextReader::ReadStdin(Console& console) {
  Close();
  console.SetBinaryMode(stdin);
  file_ = stdin;
  std::setvbuf(file_, nullptr, _IONBF, 0);
#if defined(__linux__) && defined(F_SETPIPE_SZ)
  // A pipe of a megabyte lets the writer run ahead while the text is
  // translated, instead of waiting for every 64 KiB to be taken.
  if (::fcntl(fileno(file_), F_GETPIPE_SZ) > 0) ::fcntl(fileno(file_), F_SETPIPE_SZ, 1 << 20);
#endif
  Fill();
  if (failed_) {
    const int saved = error_;
    Close();
    return Status::Fail(texts::ReadError("standard input", Reason(saved)));
  }
  return Status::Ok();
}

void TextReader::OpenBytes(std::string bytes) {
  Close();
  memory_ = std::move(bytes);
  raw_ = memory_.data();
  raw_len_ = memory_.size();
  in_memory_ = true;
}

void TextReader::OpenView(std::string_view bytes) {
  Close();
  raw_ = bytes.data();
  raw_len_ = bytes.size();
  view_size_ = bytes.size();
  in_memory_ = true;
}

void TextReader::Close() {
  if (file_ && owns_file_) std::fclose(file_);
  file_ = nullptr;
  owns_file_ = in_memory_ = false;
  ended_ = ctrl_z_ = failed_ = drained_ = false;
  opened_ = OpenedFileStatus();
  unread_ = 0;
  error_ = 0;
  std::string().swap(memory_);
  peeked_.clear();
  raw_ = nullptr;
  raw_pos_ = raw_len_ = 0;
  view_size_ = 0;
}

bool TextReader::Fill() {
  if (ended_ || drained_ || !file_) return false;
  if (!chunk_) chunk_.reset(new char[kChunk + 1]);
  // Keep an unconsumed byte (a CR waiting for its partner) at the front.
  const size_t keep = raw_len_ - raw_pos_;
  if (keep) std::memmove(chunk_.get(), raw_ + raw_pos_, keep);
  raw_ = chunk_.get();
  raw_pos_ = 0;
  raw_len_ = keep;
  const size_t got = ReadFile(chunk_.get() + keep, kChunk);
  raw_len_ += got;
  return got > 0;
}

size_t TextReader::ReadFile(char* out, size_t bytes) {
  // The last piece of a sized file ends the reading once it has come.
  const bool last = sized() && unread_ <= bytes;
  if (last) bytes = static_cast<size_t>(unread_);
  size_t got = 0;
  for (;;) {
    errno = 0;
    got += std::fread(out + got, 1, bytes - got, file_);
    if (got == bytes) {
      unread_ -= sized() ? got : 0;
      drained_ = last;
      return got;
    }
    // A signal that interrupts a read of a pipe or terminal ends no input:
    // the read goes on where it stopped.
    if (!std::ferror(file_) || errno != EINTR) break;
    std::clearerr(file_);
  }
  // fread comes back short only at the end of the file or on an error,
  // whose reason is kept now: later calls may change errno.
  drained_ = true;
  if (std::ferror(file_)) {
    failed_ = true;
    error_ = errno ? errno : EIO;
  }
  return got;
}

bool TextReader::RegularFileSize(uint64_t* bytes) const {
  if (in_memory_) {
    *bytes = memory_.empty() ? view_size_ : memory_.size();
    return true;
  }
  const OpenedFileStatus status = opened_.regular || !file_ ? opened_ : StatusOfOpenedFile(file_);
  *bytes = status.size;
  return status.regular;
}

size_t TextReader::Peek(char* out, size_t wanted) {
  if (peeked_.size() < wanted) {
    const size_t had = peeked_.size();
    peeked_.resize(wanted);
    peeked_.resize(had + Decode(&peeked_[had], wanted - had, true));
  }
  const size_t n = std::min(wanted, peeked_.size());
  std::memcpy(out, peeked_.data(), n);
  return n;
}

size_t TextReader::Read(char* out, size_t wanted) { return ReadBuffered(out, wanted, true); }

size_t TextReader::ReadBuffered(char* out, size_t wanted, bool refill) {
  if (peeked_.empty()) return Decode(out, wanted, refill);
  const size_t first = std::min(wanted, peeked_.size());
  std::memcpy(out, peeked_.data(), first);
  peeked_.erase(0, first);
  return first + Decode(out + first, wanted - first, refill);
}

size_t TextReader::Decode(char* out, size_t wanted, bool refill) {
  size_t done = 0;
  while (done < wanted && !ended_) {
    if (raw_pos_ == raw_len_) {
      if (!refill) break;
      if (!Fill()) {
        ended_ = true;
        break;
      }
    }
    // Ordinary bytes up to the next CR or Ctrl-Z go over in one piece.
    const char* from = raw_ + raw_pos_;
    const size_t avail = std::min(raw_len_ - raw_pos_, wanted - done);
    size_t run = PlainRun(from, avail);
    std::memcpy(out + done, from, run);
    done += run;
    raw_pos_ += run;
    if (run == avail) continue;

    if (from[run] == kCtrlZ) {
      ended_ = true;
      ctrl_z_ = true;
      break;
    }
    // A CR: one line feed if an LF follows, else an ordinary character.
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
    out[done++] = '\r';
    ++raw_pos_;
  }
  return done;
}

size_t TextReader::ReadDirect(char* out, size_t room) {
  const size_t n = ReadFile(out, room);
  // fread stops short only at the end of the file or on an error: no
  // further read has to find the end (the scanner would make room for it).
  if (n == 0 || drained_) ended_ = true;
  // Decoded in place: the text never grows, so it is written at or before
  // where it was read.
  size_t kept = 0, at = 0;
  while (at < n) {
    const size_t run = PlainRun(out + at, n - at);
    if (kept != at) std::memmove(out + kept, out + at, run);
    kept += run;
    at += run;
    if (at == n) break;
    if (out[at] == kCtrlZ) {
      ended_ = true;
      ctrl_z_ = true;
      break;
    }
    // A CR: one line feed if an LF follows, else an ordinary character.
    if (at + 1 == n) {
      if (drained_) {
        out[kept++] = '\r';  // a CR at the very end of the file stays a CR
      } else {
        // Its partner is still in the file: the CR waits in chunk_ for it.
        if (!chunk_) chunk_.reset(new char[kChunk + 1]);
        chunk_[0] = '\r';
        raw_ = chunk_.get();
        raw_pos_ = 0;
        raw_len_ = 1;
      }
      break;
    }
    const bool line_feed = out[at + 1] == '\n';
    out[kept++] = line_feed ? '\n' : '\r';
    at += line_feed ? 2 : 1;
  }
  return kept;
}

Status TextReader::ReadInto(char* out, size_t room, size_t* got) {
  *got = 0;
  if (!is_open()) return Status::Fail("stream not open");
  const bool buffered = !peeked_.empty() || raw_pos_ < raw_len_;
  if (buffered) {
    // What is buffered first, and no more: the next read can go straight in.
    *got = ReadBuffered(out, room, false);
  } else if (file_ && room >= kDirectRead && !drained_ && !ended_) {
    *got = ReadDirect(out, room);
  } else {
    *got = Read(out, room);
  }
  if (failed_) return Status::Fail(Reason(error_));
  return Status::Ok();
}

Status TextReader::ReadAll(std::string& out) {
  if (!is_open()) return Status::Fail("stream not open");
  // Through a small buffer: growing `out` by whole chunks would zero-fill
  // 64 KiB for every small file.
  char piece[16 * 1024];
  for (;;) {
    const size_t got = Read(piece, sizeof piece);
    out.append(piece, got);
    if (got < sizeof piece) break;
  }
  if (failed_) return Status::Fail(Reason(error_));
  return Status::Ok();
}

// ---- TextWriter ---------------------------------------------------------

TextWriter::~TextWriter() { Discard(); }

Status TextWriter::Open(const std::string& path, const OutputSource& input) {
  Discard();
  std::unique_ptr<OutputFile> output;
  if (Status s = files_.CreateOutput(path, input, output); !s) return s;
  output_ = std::move(output);
  target_ = path;
  error_ = 0;
  failed_ = false;
  return Status::Ok();
}

void TextWriter::AttachStdout(Console& console) {
  Close();
  console.SetBinaryMode(stdout);
  file_ = stdout;
  target_ = "standard output";
  error_ = 0;
  failed_ = false;
}

void TextWriter::AttachMemory(std::string* sink) {
  Close();
  sink_ = sink;
  discard_ = false;
  failed_ = false;
}

void TextWriter::AttachDiscard() {
  AttachMemory(&discarded_);
  discard_ = true;
}

void TextWriter::Write(std::string_view text) {
  if (!is_open() || failed_) return;
  // Encoded straight into one buffer kept for the stream's life, flushed
  // once it holds a chunk; uninitialised, so a small output touches little.
  if (!out_) out_.reset(new char[kOutBuffer]);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // Below a chunk the buffer has room for this piece even if every byte
    // is an LF that gains a CR.
    const size_t take = std::min((kOutBuffer - out_used_) / 2, static_cast<size_t>(end - p));
    out_used_ += EncodeLineEnds(p, take, out_.get() + out_used_);
    p += take;
    if (out_used_ >= kChunk) Flush();
  }
}

void TextWriter::Flush() {
  if (out_used_ == 0) return;
  const char* const bytes = out_.get();
  if (sink_) {
    if (!discard_) sink_->append(bytes, out_used_);
  } else if (failed_) {
    // The first failure stands; nothing more is written.
  } else if (output_) {
    errno = 0;
    if (!output_->Write(bytes, out_used_)) Fail(errno ? errno : EIO);
  } else if (file_) {
    files_.ClearLastError();  // a stale reason must not stand in for this write's
    if (std::fwrite(bytes, 1, out_used_, file_) != out_used_) Fail(files_.WriteErrorNumber(target_));
  }
  out_used_ = 0;
}

void TextWriter::Fail(int error) {
  if (!failed_) error_ = error;
  failed_ = true;
  if (file_) KeepStandardOutputError(error);
}

namespace {
std::atomic<int> g_standard_output_error{0};
}  // namespace

int StandardOutputError() { return g_standard_output_error.load(); }

void KeepStandardOutputError(int error) {
  int none = 0;
  g_standard_output_error.compare_exchange_strong(none, error);
}

void TextWriter::Discard() {
  output_.reset();
  file_ = nullptr;
  sink_ = nullptr;
  failed_ = false;
  out_used_ = 0;
}

Status TextWriter::Close() {
  if (!is_open()) return Status::Ok();
  Flush();
  if (file_ && !failed_) {
    files_.ClearLastError();
    if (std::fflush(file_) != 0) Fail(files_.WriteErrorNumber(target_));
  }
  const bool bad = failed_;
  std::unique_ptr<OutputFile> output = std::move(output_);
  const bool in_memory = sink_ != nullptr;
  Discard();
  if (in_memory) return Status::Ok();
  if (bad) return Status::Fail(texts::WriteError(target_, Reason(error_)));
  return output ? output->Place() : Status::Ok();
}

// ---- helpers ------------------------------------------------------------

Status ReadTextFile(const std::string& path, std::string& text, FileSystem& files) {
  TextReader in(files);
  if (Status s = in.Open(path); !s) return s;
  if (Status s = in.ReadAll(text); !s) return Status::Fail(texts::ReadError(path, s.message));
  return Status::Ok();
}

Status WriteTextFile(const std::string& path, std::string_view text, FileSystem& files) {
  TextWriter out(files);
  if (Status s = out.Open(path); !s) return s;
  out.Write(text);
  return out.Close();
}

}  // namespace k4t
