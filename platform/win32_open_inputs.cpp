#include "platform/file_size.h"
#include "platform/open_inputs.h"

namespace k4t {

// Outputs are checked against their inputs by path here (win32_services).
bool NoteOpenedInput(std::FILE* file, uint64_t* bytes) { return RegularFileSize(file, bytes); }
void ForgetOpenedInput(std::FILE*) {}
bool OpenedInputIdentity(std::FILE*, FileIdentity&) { return false; }

}  // namespace k4t
