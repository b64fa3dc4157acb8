#pragma once
// Bringing a road in from a centre-line file or a road of a data collector file: the file the
// import commands remember, and the horizontal reading that the road creation calls for the new
// road (the file's elements put into the element chain and solved).
#include "road/editor/CentreLineFile.h"
#include "road/editor/DCRoadFile.h"
#include "road/editor/EditorSeams.h"

#include <string>
#include <vector>

struct TRoadImportFiles {
    std::string centreLine;     // the centre-line file of the next import
    std::string dataCollector;  // the data collector file of the next import
    bool zeroAzimuth = false;   // bearings of the files measured from the south
    bool programUSFeet = false; // the program's distance unit is US survey feet
};
TRoadImportFiles& RoadImportFiles();
void SetCentreLineFileName(const std::string& fileName);
void SetDCImportFileName(const std::string& fileName);

// Appends the elements to the element chain (made when it does not exist yet), every arc of half
// a turn or more split; false when the chain cannot be made or is full.
bool ElementsIntoChain(const std::vector<TClineElement>& elements);

// The horizontal reading of the road being created from the remembered file: the element chain
// built and solved, the road's name taken from the file (road of the data collector file: the
// road import's chosen name). False when the file does not read or the chain does not solve.
bool ImportRoadHorizontal(TRoadImportKind kind);

// Fills the road creation's entry for the horizontal reading.
void InstallRoadImportServices();
