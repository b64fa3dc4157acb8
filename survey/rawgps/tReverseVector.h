#pragma once
// Turning a GPS vector end for end in the project: the pair's point observations change places
// and the pair is marked as reversed by the user; every vector row of the pair has its deltas
// negated. A Vector record reverses its pair; records of other tables are left alone.
#include "engine/records/tRecordHandle.h"

void ReverseVector(tRecordHandle record);
