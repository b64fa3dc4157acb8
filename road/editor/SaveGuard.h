#pragma once
// The road save guard (kept by the shell, whose close query reads it) and the keys that tie the
// road's point entities to their records.
#include "road/shell/RoadSaveGuard.h"

#include <cstdint>

// first × 65536 + second: a sum, so a negative second lowers the high half by one.
std::int32_t MakePointKey(int first, std::int16_t second);
