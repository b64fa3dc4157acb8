#pragma once
// What the data collector export does to a coordinate system before an older field software
// version gets it, shared with the import, which recognises such a system when a job brings it
// back.
#include "engine/base/tString.h"

class tTolvarGeoParameters;

// The version number of a producer text of a data collector file header: 0 unless the text holds
// the field software tag "OV"; otherwise 100 times the number after the first "V" that follows the
// tag plus the number after the first hyphen after that, each 0 when missing ("OV V10-70" gives
// 1070, "OV V04" 400).
int ProducerVersionNumber(tString producer);

// Field software versions below 1000 know no ground coordinates: for them a system that uses
// ground coordinates (with a projection kind other than 1) has its ground scale and offsets folded
// into the projection's scale factor and false origin, text 59471 appended to its name, and its
// ground scale reset to 1 and offsets to 0; a two-parallel Lambert projection (kind 5) is first
// given its one-parallel form, with the projection change message unless quiet. Answers 1 when
// the parameters were folded; otherwise 0 and the parameters are unchanged.
int FoldGroundSystem(tString producer, tTolvarGeoParameters* parameters, int quiet);
