/*
 * Guards and runs the conversion of one file in a batch. ConvertFile asks RunInputs whether the
 * output would hit an input; only if not does the translator get the file, and its result comes
 * back unchanged. RunInputs tries the folded path first and the file's identity second.
 * FailedForWant judges a finished result by its outcome and detail.
 */
#include "batch/conversion_step.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace k4t::batch {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

RunInputs::RunInputs(const std::vector<std::string>& sources, FileSystem& files, PathRules& paths)
    : file_system_(files), path_rules_(paths), sources_(sources) {
  for (const std::string& source : sources) paths_.insert(path_rules_.FoldedPath(source));
}

bool RunInputs::Include(const std::string& path) const {
  if (paths_.count(path_rules_.FoldedPath(path))) return true;
  FileIdentity id;
  if (!file_system_.IdentityOf(path, id)) return false;
  // Threads that arrive together wait until files_ is filled, so the lookup below needs no lock.
  // An input without an identity is skipped and stays known by its path.
  std::call_once(files_known_, [this] {
    for (const std::string& source : sources_) {
      FileIdentity of_source;
      if (file_system_.IdentityOf(source, of_source)) files_.insert(of_source);
    }
  });
  return files_.count(id) != 0;
}

std::string OutputPathFor(const std::string& destination, const std::string& source, PathRules& paths) {
  return destination + paths.Separator() + paths.FileNameOf(source);
}

FileResult ConvertFile(Translator& translator, const RunInputs& inputs, const std::string& source,
                       const std::string& output, TokenObserver* observer) {
  if (inputs.Include(output)) return {Outcome::kOutputIsInput, output};
  return observer ? translator.Convert(source, output, observer) : translator.Convert(source, output);
}

bool FailedForWant(const FileResult& result) {
  if (result.outcome == Outcome::kOutOfMemory) return true;
  // The detail of kOutputIsInput is a path, whose words must not count as a reason.
  if (result.outcome != Outcome::kPreParseFailed && result.outcome != Outcome::kFileFailed) return false;
  const std::string_view text = result.detail;
  const std::string out_of_memory = "out of memory";
  if (text.substr(0, out_of_memory.size()) == out_of_memory) return true;  // "out of memory in FILE"
  // The colon keeps names out: "parse error in out of memory" does not end in ": out of memory".
  for (const std::string& reason : {out_of_memory, std::string(std::strerror(ENOMEM)),
                                    std::string(std::strerror(EMFILE)), std::string(std::strerror(ENFILE))})
    if (EndsWith(text, ": " + reason)) return true;
  return false;
}

}  // namespace k4t::batch
