#include "io/scanner_input.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace k4t {
namespace {

// Chunks grow with the input: small files touch little memory, large ones
// are read in few calls.
constexpr size_t kFirstChunk = 16 * 1024;
constexpr size_t kLargestChunk = 256 * 1024;
std::atomic<size_t> g_first_chunk{kFirstChunk};
thread_local std::vector<size_t> t_chunk_plan;

}  // namespace

void SetScannerFirstChunk(size_t bytes) { g_first_chunk = bytes > 0 ? bytes : kFirstChunk; }

void SetScannerChunkPlan(std::vector<size_t> sizes) { t_chunk_plan = std::move(sizes); }

void ScannerInput::Bind(TextReader* stream) {
  text_.Clear(kKeptBufferBytes);
  // Where address space is scarce, a large file gets a reservation of its
  // size, and a pipe what a limit on the address space leaves (elsewhere
  // the usual one holds any file, and no status is asked).
  uint64_t file_size = 0;
  if (stream && TextRegion::Scarce()) {
    if (stream->RegularFileSize(&file_size)) text_.ReserveFor(file_size);
    else text_.ReserveForUnknownSize();
  }
  data_ = text_.data();
  pos = 0;
  stream_ = stream;
  fetches_ = 0;
  line_from_ = line_searched_ = 0;
  line_feed_found_ = false;
  line_feed_bound_ = 0;
}

void ScannerInput::ReleaseAbove(size_t bytes) {
  text_.Clear(bytes);
  data_ = text_.data();
  line_feed_found_ = false;
  pos = 0;
  line_from_ = line_searched_ = 0;
  line_feed_bound_ = 0;
}

bool ScannerInput::Fetch() {
  if (!stream_ || stream_->ended()) return false;
  const size_t had = text_.size();
  const size_t first = g_first_chunk.load(std::memory_order_relaxed);
  const size_t wanted = t_chunk_plan.empty() ? std::clamp(had, first, std::max(first, kLargestChunk))
                                             : std::max<size_t>(1, t_chunk_plan[fetches_ % t_chunk_plan.size()]);
  ++fetches_;
  size_t room = 0;
  char* to = text_.Grow(wanted, &room);
  data_ = text_.data();
  size_t got = 0;
  Status read = stream_->ReadInto(to, room, &got);
  if (!read) throw InputFailure{std::move(read)};
  text_.Extend(got);
  // The chunk's last line feed, looked for from its end: usually near it.
  const std::reverse_iterator<const char*> first_back(to + got), last_back(to);
  const auto lf = std::find(first_back, last_back, '\n');
  if (lf != last_back) line_feed_bound_ = had + static_cast<size_t>(lf.base() - to);
  return got > 0;
}

size_t ScannerInput::EnsureLine(size_t from) {
  if (from < line_from_ || from > line_searched_) {
    line_from_ = line_searched_ = from;
    line_feed_found_ = false;
  }
  // Every tag attempt on a line asks again: the answer is kept.
  if (line_feed_found_) return line_searched_;
  for (;;) {
    const size_t n = text_.size();
    if (line_searched_ < n) {
      const void* lf = std::memchr(text_.data() + line_searched_, '\n', n - line_searched_);
      if (lf) {
        line_searched_ = static_cast<size_t>(static_cast<const char*>(lf) - text_.data());
        line_feed_found_ = true;
        return line_searched_;
      }
      line_searched_ = n;
    }
    if (!Fetch()) return text_.size();
  }
}

size_t ScannerInput::SkipBlanksReading(size_t from) {
  while (Fetch()) {
    from = BlanksEnd(from);
    if (from < text_.size()) break;
  }
  return from;
}

void ScannerInput::ReadRestOfLine() noexcept {
  const size_t from = std::min(pos, text_.size());
  size_t searched = from;
  try {
    while (text_.size() - from < kKeptBufferBytes) {
      if (std::memchr(text_.data() + searched, '\n', text_.size() - searched)) return;
      searched = text_.size();
      if (!Fetch()) return;
    }
  } catch (const InputFailure&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace k4t
