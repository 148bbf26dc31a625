// How outputs are put in place on POSIX systems, behind PosixServices.  Every
// output is a new file: one under a free name is made without a name
// (O_TMPFILE) where the system allows and linked in once complete; one that
// replaces a file is written under a short hidden name and renamed over it.
// Every step is relative to the output's folder opened once.  Temporary
// names never outlive the process that an interruption ends.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "base/status.h"
#include "io/services.h"

namespace k4t::posix {

// PlatformServices::CreateOutput and RemoveFile for outputs.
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

// Reads what must be read before other threads write files (the umask).
void ReadProcessSettings();

}  // namespace k4t::posix
