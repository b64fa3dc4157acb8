#pragma once
// POSITION: the opaque place of an element in a list or of an entry in a map.
#include <cstdint>

struct SuiteCollectionPosition;
using POSITION = SuiteCollectionPosition*;

// The place before the first entry of a map, for GetNextAssoc.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<std::intptr_t>(-1)))
