#pragma once
// Writers of the NGS Blue Book B file, G file and serial number file (SERFIL). Every record of the
// B and G files is one line of 80 characters ended by CR LF. Each file is made in memory, checked,
// and written to a temporary file renamed into place: a value that does not fit its columns (or,
// in a field of at least so many columns, would push its record past column 80) or a station
// without coordinates is reported and no file is written.
#include "ngs-export/writer/ExportValues.h"

#include <string>
#include <vector>

namespace nestrow {

struct tWriteResult {
    bool ok = false;
    std::string message;   // the text to show when not ok
};

// Builds the B file's lines (without line ends) and stores every occupation's code in its
// session's occupation list; false with the message when a value cannot be written.
bool BuildBFile(tExportData& data, const tExportValues& values, std::vector<std::string>& lines, std::string& error);
bool BuildGFile(const tExportData& data, const tExportValues& values, std::vector<std::string>& lines,
                std::string& error);
std::vector<std::string> BuildSerialNumberFile(const tExportData& data, const tExportValues& values);

tWriteResult WriteBFile(const std::string& path, tExportData& data, const tExportValues& values);
tWriteResult WriteGFile(const std::string& path, const tExportData& data, const tExportValues& values);
tWriteResult WriteSerialNumberFile(const std::string& path, const tExportData& data, const tExportValues& values);

// Pieces used by the writers, open for tests.
char MakerLetter(const std::string& makerText);
char GeoidModelCode(const std::string& geoidModelName);
// "L1DDFX" and the like.
std::string SolutionCode(const CSolution& solution, int processorType);
char OrderCode(int surveyOrderIndex);
// "BB1.63QVX" and the installed version found from the database's file name.
std::string ProcessingSoftwareText(const std::string& databasePath);
// Rounds to the nearest whole number, an exact half toward zero.
long long RoundHalfTowardZero(double value);
// The next session letter in the cycle A-Z, a-z, 0-9.
char NextSessionLetter(char letter);

}  // namespace nestrow
