#include "batch/conversion_step.h"

namespace k4t::batch {

RunInputs::RunInputs(const std::vector<std::string>& sources, FileSystem& files, PathRules& paths)
    : file_system_(files), path_rules_(paths), sources_(sources) {
  for (const std::string& source : sources) paths_.insert(path_rules_.FoldedPath(source));
}

bool RunInputs::Include(const std::string& path) const {
  if (paths_.count(path_rules_.FoldedPath(path))) return true;
  FileIdentity id;
  if (!file_system_.IdentityOf(path, id)) return false;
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

}  // namespace k4t::batch
