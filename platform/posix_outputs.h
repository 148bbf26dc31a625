// How outputs are put in place on POSIX systems, behind PosixServices.  Every
// output is a new file: made without a name (O_TMPFILE) in its folder where
// the system allows, linked or renamed into place once complete, and every
// step is relative to the output's folder opened once.  Temporary names
// never outlive the process that an interruption ends.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "common/status.h"
#include "platform/services.h"

namespace k4t::posix {

// PlatformServices::CreateOutput and RemoveFile for outputs.
Status CreateOutput(const std::string& target, std::FILE* input, std::unique_ptr<OutputFile>& output);
bool RemoveOutputFile(const std::string& path);
// The identity of the regular file a stream reads; false for anything else.
bool IdentityOfInput(std::FILE* stream, FileIdentity& id);

void TrackTempFile(const std::string& path);
void ForgetTempFile(const std::string& path);
void PrepareCommandLineProcess();

// Reads what must be read before other threads write files (the umask).
void ReadProcessSettings();

}  // namespace k4t::posix
