#pragma once
// The message of a run's exit code, as the host shows it when a run ends with an error.
#include "baseline-engine/util/userutil.h"

#include <cstdint>

// The resource text of the code (in the calling thread's text ring); an unknown code gives the
// text of exit code 255. Never fails.
FERRIX_API const char* ferrix_ErrorMessage(std::int32_t code);
