// How outputs are put in place on POSIX systems, behind PosixServices.  Every
// output is a new file, made without a name (O_TMPFILE) where the system
// allows: once complete, one under a free name is linked in, and one that
// replaces a file is linked under a short hidden name and renamed over it.
// (Where the system has no such files, the hidden name is the file's from
// the start.)  Every step is relative to the output's folder opened once.
// Temporary names never outlive the process that an interruption ends; the
// few that SIGKILL can leave are removed by the next batch into the folder
// (output_folders.h).  A new output belongs to the user who runs the
// conversion and has a new file's mode; one that replaces this user's own
// file keeps its permissions and group.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "base/status.h"
#include "io/file_system.h"

namespace k4t::posix {

// FileSystem::CreateOutput and RemoveFile for outputs.
Status CreateOutput(const std::string& target, const OutputSource& input, std::unique_ptr<OutputFile>& output);
bool RemoveOutputFile(const std::string& path);
// The identity of the regular file a stream reads; false for anything else.
bool IdentityOfInput(std::FILE* stream, FileIdentity& id);

void TrackTempFile(const std::string& path);
void ForgetTempFile(const std::string& path);
// PlatformServices::CreateUniqueFile: the new file is tracked as it is
// made, so that no interruption finds it made but not tracked.
std::string CreateTrackedTempFile(const std::string& directory, const std::string& prefix);
void PrepareCommandLineProcess();

// Reads what must be read before other threads write files (the umask, the
// user and group ids).
void ReadProcessSettings();

}  // namespace k4t::posix
