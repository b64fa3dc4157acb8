#pragma once
// The centre-line exchange file ("CLINE FILE V1.00"): a text file, one record a line, fields
// separated by commas, that carries a road's horizontal centre line, its vertical alignments, its
// template assignments and its superelevation. This unit reads the file into a plain model (in
// metres and radians, text as UTF-8) and writes the model back; putting the model into the open
// road, and taking it from there, is the road import's work.
//
// The file is Windows-1252 text; lines end in CRLF or LF when read, CRLF when written.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr double ClineNull = 1e308;

// 0 metres, 1 feet, 2 US survey feet; 0 degrees, 1 gons, 2 mils.
enum class TClineDistanceUnit { Metres, Feet, USFeet };
enum class TClineAngleUnit { Degrees, Gons, Mils };
double ClineDistanceToMetres(TClineDistanceUnit u);
double ClineMetresToDistance(TClineDistanceUnit u);
double ClineAngleToRadians(TClineAngleUnit u);

// An element line of the HORIZ section: 0 start point, 1 straight, 2 arc, 3 spiral.
struct TClineElement {
    int type = 0;
    double east = ClineNull, north = ClineNull;  // start point
    double length = ClineNull;                   // straight, arc, spiral
    double bearing = ClineNull;                  // straight (null: to be solved from its neighbours)
    double radius = ClineNull;                   // arc, signed by its hand
    double parameter = ClineNull;                // spiral A
};

// A line of a VERT block: first point, VIP, third point (station and elevation each), the radius
// of a circular curve, first and second length.
struct TClineVertLine {
    double f[9] = {ClineNull, ClineNull, ClineNull, ClineNull, ClineNull,
                   ClineNull, ClineNull, ClineNull, ClineNull};
};
struct TClineVertBlock {
    std::string name;
    std::vector<TClineVertLine> lines;
};

// A VIP as the VERT block gives it: curve type 0 symmetric parabola, 1 asymmetric, 2 circular, 3
// none.
struct TClineVIP {
    double station = ClineNull, elevation = ClineNull;
    int curveType = 3;
    double lengthIn = 0, lengthOut = 0, radius = 0;
};

struct TClineSection {
    double station = ClineNull;
    std::string first, second;
};

// A superelevation row: crossfalls in percent, widenings in metres, pivot 0 crown, 1 left, 2 right.
struct TClineSuper {
    double station = ClineNull, left = ClineNull, right = ClineNull;
    double wideningLeft = ClineNull, wideningRight = ClineNull;
    int pivot = 0;
};

// A template line after the origin: 'D' by offset and height difference, 'G' by offset and cross
// fall, 'B' a batter (two slopes, a distance); construction -1 not given, 0 "CN", 1 "CY".
struct TClineTemplateLine {
    char letter = 'D';
    double value1 = 0, value2 = 0;  // offset and height or cross fall; the batter's two slopes
    double distance = 0;            // batter
    bool super = false, widen = false;
    std::string code;
    int construction = -1;
};
struct TClineTemplate {
    std::string name;
    double originOffset = 0, originHeight = 0;
    std::vector<TClineTemplateLine> lines;
};

// A subsidiary alignment of the SUBS section. masterCode: -1 its own profile (user definition), -2
// the top surface trace, -50 from the template, -51 a boundary limit; 0 it follows the existing
// alignment named by reference ("MASTER" the master alignment). Each element: letter code 0 to 5
// (C, P, L, O, A, G; -1 a letter not known, without values), its start and end stations (null
// with atStart or atEnd for "S" and "E"), the first quantity (metres) and the second (as written)
// at both ends, and for "A" two further distances.
struct TClineSubElement {
    int code = -1;
    double start = ClineNull, end = ClineNull;
    bool atStart = false, atEnd = false;
    double firstStart = ClineNull, firstEnd = ClineNull;
    double secondStart = ClineNull, secondEnd = ClineNull;
    double extra1 = ClineNull, extra2 = ClineNull;
};
struct TClineSubAlignment {
    std::string name;
    int masterCode = -1;
    std::string reference;                 // the followed alignment's name
    double referenceValue = ClineNull;
    int gradeMode = 0;                     // 0 percent, 1 ratio, 2 height difference
    bool firstFlag = false, secondFlag = false;
    std::vector<TClineSubElement> elements;
};

struct TClineFile {
    TClineDistanceUnit distanceUnit = TClineDistanceUnit::Metres;
    TClineAngleUnit angleUnit = TClineAngleUnit::Degrees;
    double startStation = 0;
    std::string roadName, masterName;
    std::vector<TClineElement> elements;
    std::vector<TClineSubAlignment> subs;
    std::vector<TClineVertBlock> vertical;  // the master alignment's block first
    std::vector<TClineTemplate> templates;
    std::vector<TClineSection> sections;
    std::vector<TClineSuper> supers;
};

// What reading found along the way: the HORIZ lines it did not know (road condition 74), in file
// order.
struct TClineReadReport {
    std::vector<std::string> unknownLines;
    std::vector<std::string> negativeOffsets;  // templates with a D or G offset of -0.001 or less
    int unknownSubLetters = 0;                 // SUBS element lines of a letter not known (text 1944)
    bool subsHeaderBroken = false;             // a SUBS header line of another letter ended the section
};

// Reads the file's text. False (the model left as read so far) when the first line is not the
// file's mark or there is no HORIZ section. zeroAzimuth: bearings are turned by half a turn (the
// road's zero-azimuth setting).
// withSubs false passes over the SUBS section (the simplified program reads none).
bool ReadCentreLineText(const std::string& text, TClineFile& out, TClineReadReport& report, bool zeroAzimuth = false,
                        bool withSubs = true);
bool ReadCentreLineFile(const std::string& path, TClineFile& out, TClineReadReport& report, bool zeroAzimuth = false,
                        bool withSubs = true);

// The number rules of the file: skips every character up to the next minus sign or digit and
// reads from there up to a blank or a comma; null when there is none or it does not read. pos
// moves past what was read.
double ClineReadNumber(const std::string& line, std::size_t& pos);
// A road name from an "RN," line: 16 characters, quotes and ( ) * / : < > ? [ \ ] { | } made "_".
std::string ClineRoadName(const std::string& text);

// The elements with every arc of a sweep of half a turn or more split into equal arcs of less.
std::vector<TClineElement> SplitLongArcs(const std::vector<TClineElement>& elements);

// The VIPs of a vertical block with their curves. texts receives the numbers of the texts shown
// on the way: 1949 a constructed VIP without its first or third point, 1950 a radius too small for
// its points; a VIP within 0.001 of the one before is not added.
std::vector<TClineVIP> ClineBlockVIPs(const TClineVertBlock& block, std::vector<int>& texts);

// Writes the model as the file's text (CRLF), and to a file through a temporary file renamed into
// place. zeroAzimuth turns bearings back by half a turn, as reading turned them;
// constructionLines writes "CY" or "CN" after each D and G line. The VERT section has a block for
// each of file.vertical that vips gives the VIPs of.
struct TClineWriteOptions {
    bool zeroAzimuth = false;
    bool constructionLines = false;
    bool withSubs = true;  // the SUBS section (the simplified program writes none)
};
std::string WriteCentreLineText(const TClineFile& file, const std::vector<std::vector<TClineVIP>>& vips,
                                const TClineWriteOptions& options = {});
// 0 when written; 22048 (nothing written) when a D or G line has a negative offset; -1 when the
// file cannot be written. The target is untouched unless the whole file was written.
int WriteCentreLineFile(const std::string& path, const TClineFile& file,
                        const std::vector<std::vector<TClineVIP>>& vips, const TClineWriteOptions& options = {});
