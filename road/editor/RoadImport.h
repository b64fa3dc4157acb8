#pragma once
// Bringing a road in from a centre-line file or a road of a data collector file: the file the
// import commands remember, and the horizontal reading that the road creation calls for the new
// road (the file's elements put into the element chain and solved).
#include "road/editor/CentreLineFile.h"
#include "road/editor/DCRoadFile.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/Superelevation.h"

#include <string>
#include <utility>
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

// The superelevation rows of a file as the road's superelevation table (every row in file order,
// each a row of kind 10 without blanks and with pivot offset 0); false (the table unchanged) when
// there are more than the table holds. And the road's rows for a file.
bool SupersIntoRoad(const std::vector<TClineSuper>& rows);
std::vector<TClineSuper> SupersFromRoad();

// The template changes of a centre-line file as the master alignment's template assignments: the
// first from the road's start whatever its station, each up to the next one's station. A station
// after the road's end ends them (the text 20437 is then answered in text). False when the list
// cannot take them all.
bool SectionsIntoRoad(const std::vector<TClineSection>& sections, int& text);

// The VIPs of a file as the master alignment's vertical IPs, appended in order (a VIP within
// 0.001 of the one before is refused), with their grades and curves; a circular curve that
// overlaps a neighbour is tried again up to 100 times with its VIP moved 0.0001 towards the
// chord. A curve that still cannot be computed leaves its VIP at its own elevation without a
// curve, and its road condition text with the value in conditions. False when the records run out.
// entry: the alignment whose profile they become (0 the master).
bool VIPsIntoRoad(const std::vector<TClineVIP>& vips, std::vector<std::pair<int, double>>& conditions, int entry = 0);

// The subsidiary alignments of a centre-line file as new alignments of the open road (offsets
// from the master alignment), each element an offset element between two master stations; a
// station before the road's start is raised to it, one after its end lowered to it (text 1945).
// Every message met on the way goes into messages (a text number with its argument, or a road
// condition as -kind): 1944 an element letter not known, 20436 a followed alignment not in the
// road (the master followed instead), 1948 (after road condition 16) no alignment slot left,
// condition 11 elements that do not join. Answers the slots made, in file order.
std::vector<int> SubsIntoRoad(const std::vector<TClineSubAlignment>& subs,
                              std::vector<std::pair<int, std::string>>& messages);
// The road's dependent alignments as the file carries them, each after the alignment it follows
// (slots: the entry of each, in the same order). Alignments of a kind the file cannot say are
// left out.
std::vector<TClineSubAlignment> SubsFromRoad(std::vector<int>& slots);
// The VIPs of an alignment's profile in chain order (0 the master).
std::vector<TClineVIP> VIPsFromRoad(int entry);
// The user-defined alignment (own profile) of that name, ignoring case; 0 when there is none.
int UserDefinedAlignment(const std::string& name);

// Fills the road creation's entry for the horizontal reading.
void InstallRoadImportServices();
