#pragma once
// Where a line of the road lies at a master station, as its design height from a reference needs
// it: its code, its offset from the master (widening included), the crossfalls of a line that
// applies superelevation, the element holding the station, and the natural surface height (-2)
// or its own carried height (-3) at its point.
#include "road/editor/EditorSeams.h"

// False when the entry is not in use or does not reach the station.
bool LineReferenceAt(int entry, double station, TLineReference& ref);

// The carried height of a line of IPs at the point where the square to the master at the station
// meets it: inside the curve of an IP that IP's value, elsewhere interpolated by the distance along
// the line between the nearest IPs before and after it whose values are set; null when none gives one.
double CarriedHeightAt(int entry, double station);
