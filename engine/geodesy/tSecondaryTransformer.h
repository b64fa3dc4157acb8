#pragma once
// Moved to engine/points; kept for the includes of other folders.
#include "engine/points/tSecondaryTransformer.h"
