#pragma once
// Survey routines the field file readers share: names, faces, angle forms and directions.
#include <string>

namespace tessaly {

// S with "0" put in front until it has len characters (longer texts unchanged).
std::string ZeroPad(const std::string& s, int len);
// S without its leading "0" characters.
std::string StripLeadingZeros(const std::string& s);
// A point name without its leading "0" characters; a name of zeros only ("0", "000") is the
// point 0 and keeps one.
std::string NameWithoutLeadingZeros(const std::string& s);
bool IsCapitalLetter(char c);
// An angle (radians) as note text: kind 0 decimal degrees, 1 d°mm'ss", 2 gons, 3 mils.
std::string AngleToText(int kind, double radians);
// "1" or "2": unit 0 degrees, 1 gons, 2 mils; zenith angles or angles from the horizon.
char FaceOfVerticalAngle(int unit, bool isZenith, double vertAngle);
// DDD.MMSSs to decimal degrees.
double DegreesFromDms(double x);
// The direction from the B axis towards the A axis, 0 to below 2 pi; 0 when both are 0.
double AzimuthFromDifferences(double a, double b);
// Slope distance and zenith angle (kind 0 degrees, otherwise gons) from a horizontal distance and a
// height difference; the face is also the result.
char SlopeFromDifferences(int kind, double& slopeDist, double& zenith, double horizDist, double heightDiff,
                          char& face);

} // namespace tessaly

namespace tessaly {

// Moves an observation from the prism to the point: kind 0 degrees, 1 gons, 2 mils (the note
// texts only); slope distance, zenith angle (radians) and horizontal angle (radians) corrected in
// place; radial: the prism in front of the point (negative behind), tangential: to its left
// (negative right). The three notes describe the correction; a null value leaves all unchanged
// and the notes empty.
void CorrectForTargetOffsets(int kind, double& slopeDist, double& vertAngle, double tangential, double radial,
                             double& horizAngle, std::string& prismNote, std::string& anglesNote,
                             std::string& slopeNote);

} // namespace tessaly

namespace tessaly {

// The folder output files are proposed in: the most recent project of the office suite (its
// "Recent File List" value "File1"; fromRecent true), else its "Project Home Path". The keys are
// read from the user hive, then the machine hive. True when the office suite's path settings exist.
bool GetProjectFolder(std::string& folder, bool& fromRecent);

} // namespace tessaly
