// Both translators of a batch run reached in process, for the front ends
// that offer both modes (k4t).  Each route lives in its own file, so that a
// program links only the translators it reaches.
#pragma once

#include "batch/in_process_legacy.h"
#include "batch/in_process_numbered.h"
