#pragma once
// The data collector file writer: every record of the SDR33 text form that the field file readers
// emit, written as lines of the module's output file (importer/driver/TessalyFiles.h). Real
// arguments may be null (tessaly::kNull): null fields are written blank.
#include <string>

namespace tessaly {

class TWriteRawData {
public:
    TWriteRawData();

    // The data collector file to write: the driver's output file name when it is set (an existing
    // file is then overwritten without asking), else the save dialog's choice, proposed as the
    // source name cut before its first point with ".dc", in initialDir. False when cancelled.
    bool ChooseOutputFile(std::string& fileName, const std::string& sourceName, const std::string& initialDir);

    // AngleUnit 0 degrees, 1 gons, 2 mils; DistUnit 0 metres, 1 feet, 2 US survey feet; PressUnit 0
    // mmHg, 1 inHg, 2 millibar; TempUnit 0 Celsius, 1 Fahrenheit. An empty date text stands for now.
    void WriteHeader(const std::string& dateText, int angleUnit, int distUnit, int pressUnit, int tempUnit,
                     bool northEast, bool headerFlag);
    void WriteJob(const std::string& jobName, bool atmosCorrection, bool curvRefrCorrection,
                  bool seaLevelCorrection);
    void WriteScaleFactor(double scale);
    void WriteInstrument(const std::string& description, const std::string& serial,
                         const std::string& instrumentCode, const std::string& verticalZeroCode, double edmOffset,
                         double prismOffset, double prismConstant);
    void WriteStation(const std::string& name, const std::string& code, const std::string& stationType,
                      double instrumentHeight, double east, double north, double elevation);
    void WriteTargetHeight(double height);
    double GetTargetHeight() const { return TargetHeight; }
    // With LeaveOutObservationsWithoutStation, an observation (or a backsight) from a blank station
    // is from the station written last, and before any station it is not written: the file does
    // not say where the instrument stood. Those left out are counted.
    void WriteObservation(const std::string& from, const std::string& to, const std::string& code,
                          double slopeDist, double vertAngle, double horizAngle, char face);
    void WriteReducedObservation(const std::string& from, const std::string& to, const std::string& code,
                                 double horizDist, double vertDist, double horizAngle);
    void WriteCoordinates(const std::string& name, const std::string& code, const std::string& pointType,
                          double east, double north, double elevation);
    void WriteBacksight(const std::string& station, const std::string& backsight, const std::string& stationType,
                        double circle, double azimuth);
    void WriteAtmosphere(double pressure, double temperature);
    // A note longer than a note record (60 characters) goes on in the note records after it.
    void WriteNote(const std::string& text);

    // The record texts, as written (without the line end); the Write operations write these.
    static std::string HeaderLine(const std::string& dateText, int angleUnit, int distUnit, int pressUnit,
                                  int tempUnit, bool northEast, bool headerFlag);
    static std::string SerialField(const std::string& serial);
    // The header's date for now: "dd-Mon-yy hh:mm" with the locale's short month name.
    static std::string CurrentDateText();

    int ObservationsWithoutStation() const { return withoutStation_; }
    bool LeaveOutObservationsWithoutStation = false;

    double TargetHeight;
    int DistanceUnit;
    bool NorthEastOrder;

private:
    // The station the observation is from: `from`, or (when observations without a station are
    // left out) for a blank one the station written last; false (and counted) when there is none.
    bool FromStation(const std::string& from, std::string& station);
    std::string stationWritten_;
    int withoutStation_ = 0;
};

} // namespace tessaly
