// The floor a batch is measured against: every input copied to its output
// through the batch's own file work -- the held destination folder, the
// checks against the run's inputs, the reader, the writer's CR LF and a new
// file put in place by link or rename -- with nothing translated.  What
// `k4t convert --jobs 1` costs above this is the translation.
//   batch_copy DEST FILE...
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <vector>

#include "io/text_stream.h"
#include "batch/conversion_step.h"
#include "io/services.h"

namespace {

class CopyingTranslator final : public k4t::batch::Translator {
 public:
  explicit CopyingTranslator(k4t::FileSystem& files) : files_(files) {}
  k4t::batch::FileResult Convert(const std::string& source, const std::string& output) override {
    using k4t::batch::Outcome;
    // Not ReadTextFile/WriteTextFile: the writer is to get the input as
    // opened, as the translators hand it over, for its check at placing.
    k4t::TextReader in(files_);
    if (k4t::Status opened = in.Open(source); !opened) return {Outcome::kFileFailed, opened.message};
    k4t::TextWriter out(files_);
    if (k4t::Status created = out.Open(output, in.source()); !created)
      return {Outcome::kFileFailed, created.message};
    for (size_t got; (got = in.Read(buffer_.data(), buffer_.size())) > 0;) out.Write(buffer_.data(), got);
    if (k4t::Status written = out.Close(); !written) return {Outcome::kFileFailed, written.message};
    return {};
  }

 private:
  k4t::FileSystem& files_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: batch_copy DEST FILE...\n");
    return 2;
  }
#ifdef __GLIBC__
  // The reader's and writer's buffers come and go with each file; k4t's
  // translator keeps memory above them, so its heap is never given back in
  // between.  Here nothing does: keep the heap as k4t's stays.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  const k4t::Services os = k4t::SystemServices();
  os.console.PrepareCommandLineProcess();
  const std::string destination = argv[1];
  const std::vector<std::string> files(argv + 2, argv + argc);
  const k4t::HeldOutputFolder held(os.files, destination);
  const k4t::batch::RunInputs inputs(files, os.files, os.paths);
  CopyingTranslator copier(os.files);
  int failed = 0;
  for (const std::string& file : files) {
    const k4t::batch::FileResult result =
        k4t::batch::ConvertFile(copier, inputs, file, k4t::batch::OutputPathFor(destination, file, os.paths));
    if (result.outcome != k4t::batch::Outcome::kConverted) {
      std::fprintf(stderr, "batch_copy: %s: %s\n", file.c_str(), result.detail.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
