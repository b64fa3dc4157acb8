#pragma once
// An earth-centred (ECEF) difference rotated into local north, east and up at a position.
#include "engine/base/tValueTypes.h"

class tECEF;

// The difference (dX, dY, dZ in metres) as north, east and up (the tNEE's elevation) at the
// position's latitude and longitude (radians); the position's height plays no part. Null parts of
// the difference or of the position give a null result.
tNEE ECEFDifferenceToLocal(const tLLH& position, const tECEF& difference);
