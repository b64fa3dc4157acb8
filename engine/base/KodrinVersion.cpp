// The data engine library's version, the one resource the library holds of its own.
#include "engine/base/KodrinVersion.h"

const char* KodrinVersion() { return "1.60"; }
