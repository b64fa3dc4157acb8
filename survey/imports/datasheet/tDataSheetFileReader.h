#pragma once
// The reader of geodetic control datasheets in the NGS text layout: every station is a run of
// lines that begin with its PID; of each station it keeps the designation, the NAD 83 position,
// the orthometric and the ellipsoid height with the quality class the value's source gives, and
// writes one point with its NAD 83 coordinate (the PID in the point's description).
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class tFileImportProgress;
class tImportReporter;
class tImportWriter;
class tSelectionSet;

namespace datasheet {

// The parsed forms of one position and one height value (the text after the keyword). Both
// answer false when the value is malformed; the outputs are then left alone.
bool ParsePosition(const std::string& value, double& latitude, double& longitude);
enum class HeightUnit { Metres, Feet, Centimetres, Unknown };
bool ParseHeight(const std::string& value, double& height, HeightUnit& unit);
// The quality class of a value by its source words: 0 adjusted, 2 computed, 3 observed, 4 scaled
// or none.
int SourceClass(const std::string& value);
// The point name of a designation: the characters a point name may not hold become '_'.
std::string PointName(const std::string& designation);

} // namespace datasheet

class tDataSheetFileReader {
public:
    tDataSheetFileReader(tFileImportProgress* progress, tImportReporter* reporter);
    virtual ~tDataSheetFileReader();
    tDataSheetFileReader(const tDataSheetFileReader&) = delete;
    tDataSheetFileReader& operator=(const tDataSheetFileReader&) = delete;

    // Opens the file as text for an import into the selection set; false when it cannot be read.
    bool Open(tSelectionSet* selectionSet, const tString& path);
    // Reads every station of the file and writes it; true when any point was written. Points
    // written before a read error or a cancel stay.
    bool Import();
    void Close();

    long PointsWritten() const { return written_; }

private:
    struct Station {
        bool current = false;   // the station has a line of current values ('*')
        std::string pid;
        std::string designation;
        double latitude = 1e308;
        double longitude = 1e308;
        int positionClass = 4;
        double orthometric = 1e308;
        int orthometricClass = 4;
        double ellipsoid = 1e308;
        int ellipsoidClass = 4;
    };

    // Reads the next piece of a line (at most 255 characters, the line end removed) into `line`;
    // its length with the line end is added to `bytes`. 0 at the end of the file, -1 on a read
    // error, 1 otherwise.
    int ReadLine(std::string& line, std::int64_t& bytes);
    void Scan(const std::string& line);
    void TakePosition(const std::string& value);
    void TakeHeight(const std::string& value, double& height, int& quality);
    void WriteStation();

    tFileImportProgress* progress_;
    tImportReporter* reporter_;
    tString path_;
    std::FILE* file_ = nullptr;
    tSelectionSet* selectionSet_ = nullptr;
    std::unique_ptr<tImportWriter> writer_;
    Station station_;
    long written_ = 0;
};
