#pragma once
// The import of one BRV job file: the reader walks the file item by item, and the block and
// program handlers hand stations, backsights, observations, coordinates, station-and-offset rows
// and stake-out results to the import's writer.
#include "engine/base/tValueTypes.h"
#include "survey/jobs/tBRVFormat.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class tBRVImportWriter;
class tCOMAngleConverter;
class tCOMLengthConverter;
class tCOMRealConverter;
class tFileImportProgress;
class tImportReporter;
class tSelectionSet;
class tTerrObsWriter;

// Answers 0 when the job was read, 2 when the reading stopped at a malformed item and 3 when not
// a single item was read (a missing or empty file): nothing imported.
int ImportBRVFile(const std::string& fileName, tSelectionSet* selectionSet, tImportReporter* reporter,
                  tFileImportProgress* progress);

class tBRVFileReader {
public:
    // The writer is not owned; the reader reads its settings from "Kestrum File Options".
    tBRVFileReader(const std::string& fileName, tBRVImportWriter& writer, tImportReporter* reporter,
                   tFileImportProgress* progress);
    ~tBRVFileReader();
    tBRVFileReader(const tBRVFileReader&) = delete;
    tBRVFileReader& operator=(const tBRVFileReader&) = delete;

    // Reads the file from a buffer instead (fuzzing, tests).
    void SetContents(std::string bytes);
    int ReadAll();

    // Reading.
    int PeekCode();
    const std::string& PeekValue();
    std::string Take(int code, bool report = true);
    double TakeLength(int code, bool report = true);
    double TakeAngle(int code, bool report = true);
    double TakeReal(int code, bool report = true);
    std::string TakePrefixed(const std::string& prefix, bool report = true);
    int LineCount() const { return lineCount_; }

    // Conversions.
    static double ZenithFromHeightDifference(double horizontal, double difference);
    static double SlopeFromZenith(double horizontal, double zenith);
    double ToInternalAzimuth(double angle) const;

    // Output (faces: 0 face one, 1 face two, 2 both faces).
    void SetStation(const std::string& name, const std::string& code, double instrumentHeight);
    void AddObservation(const std::string& point, const std::string& code, double horizontal, double zenith,
                        double slope, int face, bool backsight, bool correct);
    void AddObservationFields(const std::string& point, const std::string& code, bool backsight);
    void AddCoordinate(const std::string& point, const std::string& code, double north, double east,
                       double elevation, int quality);
    void AddCoordinateFields(const std::string& point, const std::string& code, int quality);
    void AddStakeoutPoint(const std::string& point, const std::string& code, double dNorth, double dEast,
                          double dElevation);
    void AddStakeoutLine(const std::string& point, const std::string& lineName, double station, double offset,
                         double elevation, double design1, double design2, double measuredStation,
                         double measuredOffset, double spare, double dNorth, double dEast, double bearing,
                         double distance, double dElevation, int lineKind);
    void AddStationOffset(const std::string& point, const std::string& lineName, double station, double offset,
                          double elevation);

    double Temperature() const { return temperature_; }
    double Pressure() const { return pressure_; }

private:
    void LoadOptions();
    bool ReadLine();
    void NextItem();
    void Fault(int kind);
    double Parse(int kind, const std::string& text) const;
    std::string FormatLength(double value) const;

    void ReadUnits();
    void ReadTemperature();
    void ReadPressure();
    void ReadLabel();
    void ReadStation();
    void ReadPoint();
    void ReadP21();
    void ReadP22();
    void ReadP24();
    void ReadP26();
    void ReadP27();
    void ReadP28();
    void ReadMeasuredPoint();
    void ReadP32();
    void ReadP39();
    void ReadP65();
    void SkipPointList();
    void Target(double height);
    tTerrObsWriter& Obs();

    std::string fileName_;
    tBRVImportWriter& writer_;
    tImportReporter* reporter_;
    tFileImportProgress* progress_;
    int result_ = 3;

    std::string contents_;
    bool haveContents_ = false;
    bool opened_ = false;
    std::size_t readAt_ = 0;
    bool eof_ = false;
    int pendingCode_ = -1;
    std::string pendingValue_;
    int lineCount_ = 0;
    std::string line_;
    std::size_t cursor_ = 0;
    std::size_t lineEnd_ = 0;
    bool firstOfLine_ = true;
    int faultLine_ = -1;
    std::size_t faultAt_ = 0;
    bool stopped_ = false;

    std::unique_ptr<tCOMLengthConverter> length_;
    std::unique_ptr<tCOMAngleConverter> angle_;
    std::unique_ptr<tCOMRealConverter> real_;
    brvformat::tUnits units_;
    std::string nullText_;  // the display settings' null text when the reader was made
    bool unitsSet_ = false;
    double temperature_ = kNullDouble;
    double pressure_ = kNullDouble;
    tBRVRegionTable regionTable_;
    int region_ = 8;
    bool firstCoordinate_ = true;
    bool referencesPending_ = false;
    std::string lastObserved_;
    double lastFaceOne_ = kNullDouble;
    double lastFaceTwo_ = kNullDouble;
    std::map<std::string, std::pair<double, double>> references_;
    std::set<std::string> p27Points_;
    double instrumentHeight_ = kNullDouble;
};
