#pragma once
// The open road as the road exports read it: the master alignment's horizontal and vertical IPs,
// the superelevation table and the template assignments of the road editor's tables, walked along
// their chains. These fill the data collector and VNK exports' road sources.
#include "road/exchange/DcRoadExport.h"
#include "road/exchange/VNKFile.h"

// False when no road is open (or the open road has no horizontal alignment).
bool ReadOpenRoadForDc(dcw::TDcRoad& road);
bool ReadOpenRoadForVnk(vnk::TVnkRoad& road);
// Fills the two exports' road sources (those already filled are kept).
void InstallOpenRoadSources();
