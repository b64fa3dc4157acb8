#pragma once
// The M5 reader: one import of one M5 job file. It holds the file's data lines, the options, the
// state that the value decoding fills and the main pass consumes (station set-up, orientation,
// backsight references, observation, coordinate, stake-out, line points and line offset), the
// settings the file itself carries, and the import writer.
//
// Import runs the passes: the lines are loaded, the instrument is detected, the set-up pass reads
// the file's settings and first station, the lines are re-ordered, and the main pass writes the
// records. Answers 0 imported, 1 cancelled or declined, 2 failed.
#include "engine/base/tValueTypes.h"
#include "survey/m5/tZeissM5FileOptions.h"
#include "survey/m5/tZeissM5Format.h"

#include <memory>
#include <string>
#include <vector>

class tFileImportProgress;
class tImportReporter;
class tSelectionSet;
class tZeissM5ImportWriter;

class tZeissM5FileReader {
public:
    tZeissM5FileReader(tSelectionSet* selectionSet, tImportReporter* reporter, tFileImportProgress* progress);
    ~tZeissM5FileReader();
    tZeissM5FileReader(const tZeissM5FileReader&) = delete;
    tZeissM5FileReader& operator=(const tZeissM5FileReader&) = delete;

    int Import(const std::string& path, const tZeissM5FileOptions& options);

    // ---- lines
    bool LoadLines(const std::string& path);
    void DecodeHeader(const std::string& line, m5format::tM5Line& out, bool withAddress);
    void DecodeLine(const std::string& line, m5format::tM5Line& out);
    int FindTextKind(const std::string& info, bool point, const std::string& line);
    void SplitPointIdentification(const std::string& info, std::string& name, std::string& code,
                                  std::string& description) const;
    bool SamePointAhead(int i);
    void ScanInstrument();
    void ReorderLines();

    // ---- set-up pass and corrections
    bool Prepare();
    double CorrectDirection(double direction) const;
    double OrientBacksight(double angle, int face) const;
    void StationPass();
    void CorrectDistance(double& slopeDistance, double pressure, double temperature, bool noScale) const;
    void FlushReferences(const std::string& station);

    // ---- decoding
    void DecodeValue(int textKind, int type, const std::string& text, bool point, int other1, int other2);
    static double UnpackDmsAngle(double x);

    // ---- reduction and output
    struct tPrismTexts {
        std::string prism, angles, distance;
    };
    static void ReducePrismOffsets(double x, double a, double& sd, double& v, double& hz, tPrismTexts& texts);
    void ReduceEccentricObservation(double& sd, double& v, double& hz, double x, double a, double c);
    static void PolarFromComponents(double hd, double dh, double& sd, double& v, int& face);
    void WriteReportLine(const std::string& name, bool observation);
    bool WriteObservation(const std::string& lastStation);
    void WriteCoordinatePoint();
    void CompleteLineValues();
    void WriteLineOffset(const std::string& name);

    // ---- state (public so that tests can set up and inspect one step)
    struct tStation {
        bool defined = false;
        std::string name, code;
        double east = kNullDouble, north = kNullDouble, elevation = kNullDouble, instrumentHeight = kNullDouble;
    };
    struct tOrientation {
        bool defined = false;
        std::string backsightName;
        double backsightAngle = kNullDouble, second = kNullDouble, angle = kNullDouble;
        bool residual = false;
        int face = 0;
    };
    struct tReference {
        bool defined = false;
        std::string name, code, description;
        int face = 0;
        double targetHeight = kNullDouble, temperature = kNullDouble, pressure = kNullDouble;
        double hz = kNullDouble, v = kNullDouble, sd = kNullDouble;
        double x = 0.0, a = 0.0, c = 0.0;
        bool orientationBacksight = false;
    };
    struct tObservation {
        bool defined = false;
        int face = 0;
        std::string name, code;
        double hz = kNullDouble, v = kNullDouble, sd = kNullDouble, hd = kNullDouble, dh = kNullDouble,
               targetHeight = kNullDouble;
        double x = 0.0, a = 0.0, c = 0.0;
        bool zeroTargetHeight = false, lineOffset = false;
    };
    struct tCoordinate {
        bool defined = false;
        std::string name, code, description;
        double east = kNullDouble, north = kNullDouble, elevation = kNullDouble;
        double dEast = kNullDouble, dNorth = kNullDouble, dHeight = kNullDouble;
    };
    struct tLinePoints {
        bool defined = false;
        std::string aName, bName;
        double aElevation = kNullDouble, bElevation = kNullDouble, dHeight = kNullDouble;
        double length = kNullDouble, constant = kNullDouble;
        std::string lineName, label;
        // The offset point of the line programs and the look-ahead point; the point to line
        // program names its offset point from its first reduced line.
        std::string offsetName, offsetCode, offsetDescription;
        bool offsetDefined = false;
        double offsetEast = kNullDouble, offsetNorth = kNullDouble, offsetElevation = kNullDouble,
               offsetHeight = kNullDouble;
        double aheadDistance = kNullDouble, aheadNorth = kNullDouble, aheadHeight = kNullDouble;
    };
    // The stake-out of one point: the design position (line stake-out), the differences found
    // (east and north, the second slot for a line program), height, longitudinal, transverse and
    // radial differences.
    struct tStakeOut {
        bool defined = false;
        double east = kNullDouble, north = kNullDouble, height = kNullDouble;
        double dEast[2] = {kNullDouble, kNullDouble}, dNorth[2] = {kNullDouble, kNullDouble};
        double dHeight = kNullDouble, longitudinal = kNullDouble, transverse = kNullDouble, radial = kNullDouble;
    };
    struct tLineOffset {
        bool defined = false;
        double station = kNullDouble, offset = kNullDouble, elevation = kNullDouble, dHeight = kNullDouble;
    };

    void Reset();
    void ResetStation(bool withHeight);
    void ResetOrientation(bool withAngle);
    void ResetReference();
    void ResetObservation();
    void ResetCoordinate();
    void ResetLinePoints(bool withFirst);
    void ResetLineOffset();
    void ResetStakeOut() { stakeOut = tStakeOut(); }

    tZeissM5FileOptions options;
    std::vector<std::string> lines;
    int warningCount = 0;
    int lineAddress = 0;
    m5format::tM5Line current;
    std::string pointName, pointCode, pointDescription;
    tStation station, lastStation;
    std::string lastStationName;
    tOrientation orientation;
    tReference reference;
    std::vector<tReference> references;
    tObservation observation;
    tCoordinate coordinate;
    tLinePoints linePoints;
    tStakeOut stakeOut;
    tLineOffset lineOffset;

    // Program state.
    int program = -1;
    bool programIgnored = false;
    bool stationMode = false, traverse = false, orientationOnly = false, knownStation = false;
    bool stationWritten = false, intersection = false, lookAhead1 = false, lookAhead2 = false;
    int backsightCounter = 1000;
    double stationScale = 1.0;

    // The file's settings.
    bool orientationApplies = true;
    bool atmosphereOff = true;
    int subKind = 0;
    bool seaLevelAsked = false;
    double seaLevelHeight = kNullDouble;
    bool scaleDeclared = false;
    double scaleFactor = kNullDouble;

    // Values that did not read as numbers (each line warned once).
    int lastGarbledAddress = -1;
    // The first station found by the set-up pass.
    bool firstStationFound = false;
    std::string firstStationName;
    double firstStationEast = kNullDouble, firstStationNorth = kNullDouble, firstStationElevation = kNullDouble;

    tZeissM5ImportWriter& Writer() { return *writer_; }
    tImportReporter* Reporter() const { return reporter_; }

private:
    bool MainPass(long long fileSize, bool& cancelled);
    bool LineProgram() const { return program == 57 || program == 11 || program == 8; }
    void StartStation(int kind);
    void CompleteStation();
    void WriteLastStationPoint();
    void SetPrismOffset(int type, double value);
    void Error(unsigned text, const std::string& insert1 = std::string(), const std::string& insert2 = std::string());
    // Line tests: each decodes line i again from its text; false for an index past the last line.
    bool LineHasType(int i, int type);
    bool CoordinateLineAt(int i);
    bool PolarLineAt(int i);
    bool DifferenceLineAt(int i);
    bool LineOffsetLineAt(int i);
    bool SamePointWithShape(int i, const std::string& name, int shape);
    // Line i is a text line whose kind is one of the kinds given (-1 stands for none).
    bool TextKindAt(int i, int k1, int k2 = -1, int k3 = -1, int k4 = -1, int k5 = -1);
    // From line i on, a "STATION" text line comes before the next line that starts a program.
    bool StationAhead(int i);
    void WriteStakeOut();

    tSelectionSet* selectionSet_;
    tImportReporter* reporter_;
    tFileImportProgress* progress_;
    std::unique_ptr<tZeissM5ImportWriter> writer_;
};
