#pragma once
// The Topcon reader: GTS-700 keyword files (one record a line, "GTS-700" on line 1) and FC-5 field
// streams (every other file: fields of an underscore and an identifier, each value up to the next
// underscore).
#include <string>

namespace tessaly {

// Converts the Topcon file `fileName` into the data collector file `outputName`. True only when the
// data collector file was written whole; otherwise an existing `outputName` is left as it was, and
// the problem was shown in a message box (an FC-5 file without one known complete field: the
// information box "Keine Datensätze gefunden").
bool ConvertTopconFile(const std::string& fileName, const std::string& outputName);

namespace topcon {

// Field values of the FC-5 stream that carry a unit letter as their last character, in the file's
// units (angle unit 0 degrees, 1 gons; distance unit 0 metres, 1 feet). False when the digits are
// no number. An angle's face is decided before the conversion to the file's unit.
bool AngleWithUnit(const std::string& value, int fileAngleUnit, double& angle, char* face = nullptr);
bool DistanceWithUnit(const std::string& value, int fileDistUnit, double& dist);

} // namespace topcon

} // namespace tessaly
