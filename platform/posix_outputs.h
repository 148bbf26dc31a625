// How outputs are put in place on POSIX systems, behind PosixServices: a
// new output has no name until it is complete, a replaced one is swapped or
// renamed over in one step, and temporary files never outlive the process
// that an interruption ends.
#pragma once

#include <cstdio>
#include <string>

#include "common/status.h"

namespace k4t::posix {

// PlatformServices::OpenOutput, ReplaceFile and RemoveFile for outputs.
std::FILE* OpenOutput(const std::string& target, std::string& temp_path, std::string& place_path);
Status PlaceOutput(const std::string& temp_path, const std::string& target);
bool RemoveOutputFile(const std::string& path);

void BeginOutputBatch();
void EndOutputBatch();

void TrackTempFile(const std::string& path);
void ForgetTempFile(const std::string& path);
void RemoveTempFilesOnInterrupt();

// Reads what must be read before other threads write files (the umask).
void ReadProcessSettings();

}  // namespace k4t::posix
