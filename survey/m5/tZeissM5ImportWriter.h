#pragma once
// The writer of an M5 import: points with grid coordinates, stations with their backsights,
// terrestrial observations, station-and-offset rows and notes, through the engine's import
// writer (every new point and observation goes into the import's selection set) and the
// terrestrial observation writer of the data collector import. It keeps the instrument values
// that change between observations and tells the observation writer only of a change.
//
// The import is one transaction: it opens at Begin and ends with Finish or Abandon.
#include "engine/access/tImportWriter.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "survey/dcimport/tTerrObsWriter.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class tAccessTable;
class tStakeOutWriter;
class tImportReporter;
class tSelectionSet;

class tZeissM5ImportWriter {
public:
    tZeissM5ImportWriter(tSelectionSet* selectionSet, tImportReporter* reporter);
    ~tZeissM5ImportWriter();
    tZeissM5ImportWriter(const tZeissM5ImportWriter&) = delete;
    tZeissM5ImportWriter& operator=(const tZeissM5ImportWriter&) = delete;

    void Begin() { writer_.Begin(); }
    // Writes what the observation writer holds and commits; raises when the database refuses.
    void Finish();
    void Abandon();

    void BeginStation(const std::string& station, const std::string& code, double instrumentHeight);
    // The backsight of the station begun last: the circle reading to it and its azimuth (null when
    // unknown); face 1 readings are turned into face one.
    void WriteBacksight(const std::string& station, const std::string& backsight, double reading, double azimuth,
                        int face);
    void WriteTerrObservation(const std::string& station, const std::string& name, const std::string& code,
                              const std::string& description, double slopeDistance, double verticalAngle,
                              double horizontalAngle, int face, bool secondFlag);
    // The point with its grid coordinate (north and east in the zone's orientation); answers the
    // point's id (0 when not written). A name the job gave before at another position keeps both:
    // the later position is the point's, the earlier one stays as a set-apart coordinate row of the
    // point (the recompute reports it beside the point's), and the report names the point once.
    long WritePoint(const std::string& name, const std::string& code, const std::string& description, double east,
                    double north, double elevation, int pointKind);
    void WriteStationAndOffset(const std::string& name, const std::string& code, const std::string& lineName,
                               double station, double offset, double deltaElevation);
    // What a staked point's stake-out rows are made of (metres; null where the job gives nothing).
    struct tStakeOutValues {
        double designEast = kNullDouble, designNorth = kNullDouble, height = kNullDouble;
        double dEast = kNullDouble, dNorth = kNullDouble, dHeight = kNullDouble;
        double longitudinal = kNullDouble, transverse = kNullDouble, station = kNullDouble;
        std::string lineLabel;
    };
    // The staked point (found or created) and its stake-out rows, through the stake-out writer of
    // the data collector import: the design point and the differences found, or for a line
    // stake-out the line, the offsets along and across it and the height difference.
    void WriteStakeOut(const std::string& name, const std::string& code, const std::string& description,
                       const tStakeOutValues& values, bool lineProgram);
    void WriteNote(const std::string& text);
    void AddToSelection(long tableID, long recordID);

    void SetTargetHeight(double value);
    void SetTemperature(double value);
    void SetPressure(double value);
    void SetRefraction(double value);
    void SetEarthRadius(double value);
    void SetThirdAtmospheric(double value) { thirdAtmospheric_ = value; }
    double TargetHeight() const { return targetHeight_; }
    double Temperature() const { return temperature_; }
    double Pressure() const { return pressure_; }

    tTerrObsWriter& ObservationWriter() { return terr_; }
    tImportWriter& RecordWriter() { return writer_; }

private:
    tImportWriter writer_;
    tTerrObsWriter terr_;
    double targetHeight_ = kNullDouble;
    double thirdAtmospheric_ = kNullDouble;
    double temperature_ = kNullDouble;
    double pressure_ = kNullDouble;
    double refraction_ = 0.13;
    double earthRadius_ = 6370000.0;
    std::unique_ptr<tAccessTable> notes_;
    std::unique_ptr<tAccessTable> coordinates_;
    std::unique_ptr<tStakeOutWriter> stakeOutWriter_;
    std::string backsightName_;
    tSelectionSet* selectionSet_;
    tImportReporter* reporter_;
    long noteTableID_ = 0;
    // The position each point name was last written at (grid north, east, elevation), lower-cased
    // names; and the names already reported as given twice.
    struct tWrittenPosition {
        double north, east, elevation;
        int kind;
    };
    std::map<std::string, tWrittenPosition> written_;
    std::set<std::string> reportedTwice_;
};
