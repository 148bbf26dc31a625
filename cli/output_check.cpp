/*
 * Keeps an output's bytes in memory and compares them with the file under its name instead of
 * writing them. Place on an output from CreateOutput calls Placed, which stores a verdict by
 * target until Take removes it. The output refers back to its OutputComparison, which must outlive
 * it.
 */
#include "cli/output_check.h"

#include <cstdio>

namespace k4t::cli {
namespace {

// An output that keeps its bytes and, when it would be put in place, hands
// them over to be compared.
class ComparedOutput final : public OutputFile {
 public:
  ComparedOutput(OutputComparison& comparison, std::string target)
      : comparison_(comparison), target_(std::move(target)) {}
  bool Write(const char* data, size_t length) override {
    bytes_.append(data, length);
    return true;
  }
  Status Place() override {
    comparison_.Placed(target_, bytes_);
    return Status::Ok();
  }

 private:
  OutputComparison& comparison_;
  std::string target_;
  std::string bytes_;
};

// Whether the file `file` holds exactly `bytes` (read to its end).
bool Holds(std::FILE* file, const std::string& bytes) {
  char chunk[65536];
  size_t at = 0;
  // A longer file fails here: with 5 bytes kept and 8 read first, 0 + 8 > 5.
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0; at += got)
    if (at + got > bytes.size() || bytes.compare(at, got, chunk, got) != 0) return false;
  // A shorter file matches in every chunk, so the count must tell; a read error counts as
  // different.
  return !std::ferror(file) && at == bytes.size();
}

}  // namespace

Status OutputComparison::CreateOutput(const std::string& target, const OutputSource&,
                                      std::unique_ptr<OutputFile>& output) {
  output = std::make_unique<ComparedOutput>(*this, target);
  return Status::Ok();
}

void OutputComparison::Placed(const std::string& target, const std::string& bytes) {
  OutputVerdict verdict = OutputVerdict::kMissing;
  if (std::FILE* old = files_.OpenFile(target, "rb")) {
    verdict = Holds(old, bytes) ? OutputVerdict::kCurrent : OutputVerdict::kWouldChange;
    std::fclose(old);
  }
  // The file is compared before locking, so other threads wait only for the map.
  std::lock_guard<std::mutex> hold(lock_);
  verdicts_[target] = verdict;
}

OutputVerdict OutputComparison::Take(const std::string& target) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto it = verdicts_.find(target);
  if (it == verdicts_.end()) return OutputVerdict::kNone;
  const OutputVerdict verdict = it->second;
  verdicts_.erase(it);
  return verdict;
}

}  // namespace k4t::cli
