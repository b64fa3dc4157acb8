#pragma once
// Roads in data collector files (the SDR33 text format and the field software's version of it):
// the header with its units and version, the roads the file holds, and one road's horizontal
// elements, vertical IPs, template assignment records and superelevation rows, read into a plain
// model in metres and radians. Building the road from the model is the road import's work.
//
// One record a line (CRLF or LF); columns counted from 1: the record code in 1-2, the derivation
// code in 3-4 ("DL" a deleted record), fields of 16 characters from column 5. Text fields are
// Windows-1252 and come out as UTF-8.
#include "road/editor/CentreLineFile.h"

#include <string>
#include <vector>

// The code value of a record: first character 0-9 or A-F (10-15) times 10 plus the second digit
// ("B3" is 113); 0 for any other pair.
int DCRecordCode(const std::string& line);

// 0 unknown, 12 and 13 the SDR33 versions, 18 to 23 the field software's.
int DCVersionGroup(const std::string& producerAndVersion);

struct TDCHeader {
    int group = 0;
    double distanceFactor = 1, angleFactor = 3.14159265358979323846 / 180;
    bool recordOrder = false;  // the start point's coordinates as (northing, easting) in record order
};
// Reads the first line; false for an unknown version. programUSFeet: the program's distance unit
// is US survey feet (a header of group 12 or 13 in international feet then means US feet).
bool ReadDCHeader(const std::string& firstLine, bool programUSFeet, TDCHeader& header);

// The file's lines without their line ends.
std::vector<std::string> DCLines(const std::string& text);

// The names of the roads (records 28 not deleted), in file order; the header's distance factor
// as the file's last record 13 "DU" sets it. False (with text 0 "Unknown version" or 23175 no
// road) when there is no road to choose.
bool ScanDCRoads(const std::vector<std::string>& lines, bool programUSFeet, TDCHeader& header,
                 std::vector<std::string>& names, int& text);

struct TDCAssignment {
    double station = ClineNull;
    std::string left, right;
};
// A superelevation row as the road takes it: crossfalls in percent, widenings in metres, pivot 0
// crown, 1 left edge, 2 right edge.
using TDCSuper = TClineSuper;

struct TDCRoad {
    std::string name;  // with the characters a file name cannot hold made "_"
    double startStation = ClineNull;
    double stationInterval = ClineNull;  // null: the default
    std::vector<TClineElement> elements;
    std::vector<TClineVIP> vips;
    std::vector<TDCAssignment> assignments;
    std::vector<TDCSuper> supers;
    int skippedRecords = 0;  // horizontal records whose fields do not read
};
// Reads the road of that name (trimmed names compared exactly). zeroAzimuth: bearings turned by
// half a turn. False when the file holds no such road.
bool ReadDCRoad(const std::vector<std::string>& lines, const TDCHeader& header, const std::string& name,
                bool zeroAzimuth, TDCRoad& road);

// The template regions of the assignment records along a road from start to end: each region
// from its record's station to the next one's. texts receives the texts shown (20437 a station
// after the road's end, 24169 an assignment beyond the road, 23212 a region of no length, 23213
// stations out of order); out of order, one region of the whole road without templates is left.
struct TDCRegion {
    double start = ClineNull, end = ClineNull;
    std::string left, right;
};
std::vector<TDCRegion> DCTemplateRegions(const std::vector<TDCAssignment>& records, double roadStart,
                                         double roadEnd, std::vector<std::pair<int, double>>& texts);

// A template element of the file's template records: a design line by cross fall and offset
// (method 0) or by offset and height difference (method 1), or a batter (fixed cut). Distances in
// metres, cross falls and slopes as fractions; an empty height difference stays null.
struct TDCTemplateElement {
    bool batter = false;
    int method = 0;
    double value1 = 0, value2 = 0;  // method 0: cross fall, offset; method 1: offset, height difference
    bool applySuper = false, applyWidening = false;
    std::string code;  // a line's design point, a batter's code (commas made full stops)
    double cutSlope = 0, fillSlope = 0, ditchWidth = 0;
    bool construction = false;  // a construction line (centre-line files only)
};
struct TDCTemplate {
    std::string name;
    double originOffset = 0, originHeight = 0;  // the surface's start (0, 0 in collector files)
    std::vector<TDCTemplateElement> elements;
};
// The templates of the file (records 39 not deleted, each with the element records after it), in
// file order; deleted element records are passed over.
std::vector<TDCTemplate> ReadDCTemplates(const std::vector<std::string>& lines, const TDCHeader& header);
