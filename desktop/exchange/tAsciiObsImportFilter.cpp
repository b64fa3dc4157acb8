#include "desktop/exchange/tAsciiObsImportFilter.h"

#include "framework/plan/tFileImport.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tImportWriter.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tSDRCorrections.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/schema/tTableRows.h"
#include "platform/com/ComBase.h"
#include "platform/win/CodePage.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace asciiobs {

constexpr double kNull = 1e308;
constexpr UINT kName = 61241;
constexpr UINT kDialogFilter = 61242;
constexpr UINT kFileType = 61243;
constexpr UINT kDescription = 61320;
constexpr const char* kOlderSource = "Corvane Halvorn, Version 2.6";

const char* const kDistanceUnits[] = {"Meters", "International Feet", "US Survey Feet", "Chains", "Namibian Meters",
                                      "International Miles", "US Survey Miles", "Links", "Nautical Miles",
                                      "Kilometers", nullptr};
const char* const kAngleUnits[] = {"Radians", "Degrees", "Grads", "Mils", nullptr};
const char* const kPressureUnits[] = {"Pascal", "Millibar", "Millimetre Hg", "Inch Hg", nullptr};
const char* const kTemperatureUnits[] = {"Celsius", "Kelvin", "Farenheight", nullptr};
const char* const kQuality[] = {"C", "A", "S", "M", "U", nullptr};
const char* const kStatus[] = {"E", "C", "D", nullptr};
const char* const kDatum[] = {"W", "L", nullptr};
const char* const kStationCode[] = {"0", "1", "2", "3", nullptr};
const char* const kAzimuthKind[] = {"NS Fwd", "Grid", nullptr};
const char* const kSolutionKind[] = {"Static or fast static", "PPKinematic", "RTK", nullptr};
const char* const kSurveyKind[] = {"Topo", "Continuous", "Observed control", "Rapid", "Static or fast static", "Event",
                                   "Stop and go", nullptr};
const char* const kSolutionType[] = {"Unknown", "Code", "Mixed", "Float", "Fixed", nullptr};
const char* const kFrequency[] = {"Unknown", "L1", "L2", "L2 Squared", "Wide Lane", "Narrow Lane", "Iono Free", nullptr};

const char* const kRecords[] = {"Station", "LLCoord", "GridCoord", "ObsCoord", "TerrObs", "RedObs",
                                "Azimuth", "Vector",  "LaserObs",  "LevelObs", "TerrCorrn"};

tString Text(UINT id) { return tString(LoadStr(id)); }

void Name(char (&target)[256], const tString& name)
{
    std::strncpy(target, name.GetString(), sizeof target - 1);
    target[sizeof target - 1] = 0;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

const tZoneOrientation* Orientation()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    const tTolvarWorldTransformer* transformer = client ? client->TheProjection() : nullptr;
    static tZoneOrientation orientation;
    if (!transformer)
        return nullptr;
    orientation = transformer->ZoneOrientation();
    return &orientation;
}

// North and east given in the zone's orientation, as plain grid values.
void PlainNorthEast(double& north, double& east, double elevation, double height)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    const tTolvarWorldTransformer* transformer = client ? client->TheProjection() : nullptr;
    if (!transformer || north == kNull || east == kNull)
        return;
    tTolvarWorldCoord coord(transformer);
    coord.AsOrientatedNEE(tNEE(north, east, elevation), height);
    const tNEE plain = coord.AsNEE();
    north = plain.North();
    east = plain.East();
}

} // namespace asciiobs

tLineImportFilter::tLineImportFilter(const tString& name, const tString& dialogFilter, const tString& fileType,
                                     int sourceType)
    : name_(name), dialogFilter_(dialogFilter), fileType_(fileType), sourceType_(sourceType)
{
}

tImportResult tLineImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                            tFileImportProgress* progress, tImportReporter* reporter,
                                            tSelectionSet* importSet)
{
    std::FILE* stream = std::fopen(file.GetString(), "rb");
    if (!stream) {
        if (reporter)
            reporter->Error(std::string("The file ") + file.GetString() + " could not be opened.");
        return 2;
    }
    if (progress)
        progress->Refresh();
    tImportResult result = 0;
    if (!BeginImport(importSet))
        result = 2;
    std::string line;
    long number = 0;
    try {
        while (result == 0) {
            // Whole lines, whatever their length.
            line.clear();
            int c = 0;
            while ((c = std::fgetc(stream)) != EOF && c != '\n')
                line += static_cast<char>(c);
            if (c == EOF && line.empty())
                break;
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const long position = std::ftell(stream);
            if (position < 0) {
                result = 2;
                break;
            }
            if (progress && !progress->Progress(position)) {
                result = 1;
                break;
            }
            if (!ImportLine(tString(win::codePageToUtf8(win::kOemFileCodePage, line)))) {
                if (reporter)
                    reporter->Error(std::string(LineError().GetString()), static_cast<int>(number));
                result = 2;
            }
        }
    } catch (const _com_error& error) {
        if (reporter)
            reporter->Error(static_cast<const char*>(error.Description()), static_cast<int>(number));
        result = 2;
    }
    std::fclose(stream);
    if (!EndImport())
        result = 2;
    return result;
}

tAsciiObsImportFilter::tAsciiObsImportFilter()
    : tLineImportFilter(asciiobs::Text(asciiobs::kName), asciiobs::Text(asciiobs::kDialogFilter),
                        asciiobs::Text(asciiobs::kFileType), 101)
{
}

tAsciiObsImportFilter::~tAsciiObsImportFilter() = default;

tString tAsciiObsImportFilter::FilterDescription(unsigned) { return asciiobs::Text(asciiobs::kDescription); }

int tAsciiObsImportFilter::BeginImport(tSelectionSet* importSet)
{
    fields_.SetSeparator(0);
    fields_.SetMissingValue(tString());
    // Each file states its own units, source, set-ups and corrections: what the file before it in
    // the same import said must not carry over (a second file in metres read in the first one's
    // feet, or dropped whole after a file of the older source).
    fields_.SetCoordinateUnits(0);
    fields_.SetHeightUnits(0);
    fields_.SetDistanceUnits(0);
    fields_.SetAngularUnits(1);
    fields_.SetPressureUnits(2);
    fields_.SetTemperatureUnits(0);
    olderSource_ = 0;
    setups_.clear();
    atmospheric_ = 0;
    pressure_ = 0;
    temperature_ = 0;
    curvature_ = 0;
    refraction_ = 0.2;
    if (const tZoneOrientation* orientation = asciiobs::Orientation())
        fields_.SetOrientationCode(orientation->FirstCode());
    writer_ = std::make_unique<tImportWriter>(1, importSet);
    return 1;
}

int tAsciiObsImportFilter::EndImport()
{
    if (!writer_)
        return 1;
    std::unique_ptr<tImportWriter> writer = std::move(writer_);
    try {
        writer->Finish();
    } catch (const _com_error&) {
        return 0;
    }
    return 1;
}

int tAsciiObsImportFilter::Fail(const std::string& why)
{
    error_ = tString(why);
    return 0;
}

void tAsciiObsImportFilter::StatusFlags(long status, std::int32_t& first, std::int32_t& second)
{
    first = status == 2 ? 1 : 0;
    second = status == 1 ? 1 : 0;
}

int tAsciiObsImportFilter::ParseDateTime(const tString& date, const tString& time, double& value)
{
    value = 0;
    if (date.IsEmpty() && time.IsEmpty())
        return 1;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    double second = 0;
    char extra = 0;
    if (std::sscanf(date.GetString(), "%2d %2d %4d %c", &day, &month, &year, &extra) != 3 ||
        std::sscanf(time.GetString(), "%2d %2d %lf %c", &hour, &minute, &second, &extra) != 3 || month < 1 ||
        month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second >= 61)
        return 0;
    const long long days = asciiobs::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                           asciiobs::DaysFromCivil(1980, 1, 6);
    value = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
    return 1;
}

int tAsciiObsImportFilter::ImportLine(tString line)
{
    error_ = tString();
    if (line.IsEmpty() || (line[0] == '[' && line[line.GetLength() - 1] == ']'))
        return 1;
    fields_.SetLine(line);
    const int header = ReadHeader();
    if (header >= 0)
        return header;
    for (const char* keyword : asciiobs::kRecords) {
        fields_.Rewind();
        if (!fields_.ExpectKeyword(keyword))
            continue;
        const bool ignoredWhenOlder = std::strcmp(keyword, "LLCoord") != 0 && std::strcmp(keyword, "GridCoord") != 0;
        if (olderSource_ && ignoredWhenOlder)
            continue;
        return ReadRecord(keyword);
    }
    return 1;
}

// -1 when the line is no header line; else the line's answer.
int tAsciiObsImportFilter::ReadHeader()
{
    struct Unit {
        const char* keyword;
        const char* const* names;
        void (tRecordFields::*set)(int);
    };
    static const Unit units[] = {
        {"CoordinateUnits", asciiobs::kDistanceUnits, &tRecordFields::SetCoordinateUnits},
        {"ElevationHeightUnits", asciiobs::kDistanceUnits, &tRecordFields::SetHeightUnits},
        {"DistanceUnits", asciiobs::kDistanceUnits, &tRecordFields::SetDistanceUnits},
        {"AngularUnits", asciiobs::kAngleUnits, &tRecordFields::SetAngularUnits},
        {"PressureUnits", asciiobs::kPressureUnits, &tRecordFields::SetPressureUnits},
        {"TemperatureUnits", asciiobs::kTemperatureUnits, &tRecordFields::SetTemperatureUnits},
    };
    const auto value = [&](tString& text) {
        fields_.ExpectKeyword("=");
        text = tString();
        fields_.GetNextField(text);
    };
    fields_.Rewind();
    if (fields_.ExpectKeyword("Source")) {
        tString text;
        value(text);
        const int n = static_cast<int>(std::strlen(asciiobs::kOlderSource));
        if (tString(text.Left(n)).Lower() == tString(asciiobs::kOlderSource).Lower())
            olderSource_ = 1;
        return 1;
    }
    for (const Unit& unit : units) {
        fields_.Rewind();
        if (!fields_.ExpectKeyword(unit.keyword))
            continue;
        fields_.ExpectKeyword("=");
        long number = 0;
        if (!fields_.GetNextListed(number, unit.names))
            return Fail(std::string("The unit of ") + unit.keyword + " is not one this import knows.");
        (fields_.*unit.set)(static_cast<int>(number));
        return 1;
    }
    fields_.Rewind();
    if (fields_.ExpectKeyword("MissingValue")) {
        tString text;
        value(text);
        fields_.SetMissingValue(text);
        return 1;
    }
    fields_.Rewind();
    if (fields_.ExpectKeyword("Separator")) {
        tString text;
        value(text);
        text += " ";
        fields_.SetSeparator(text[0]);
        return 1;
    }
    return -1;
}

int tAsciiObsImportFilter::ReadRecord(const char* keyword)
{
    tAsciiObsRecordFields& f = fields_;
    const std::string kind = keyword;
    f.Expect("=");
    if (f.HasError())
        return Fail(kind + " is not followed by \"=\".");
    long version = 0, ignored = 0;
    f.GetNextInteger(version);
    f.GetNextInteger(ignored);
    tImportWriter& w = *writer_;
    const auto point = [&](tZorPointTbl& row, const tString& name) {
        w.Initialise(row);
        asciiobs::Name(row.Name, name);
    };
    const auto written = [&](int answer) { return answer ? 1 : Fail("The project refused the " + kind + " record."); };
    const auto failedField = [&]() { return Fail("A latitude or longitude of the " + kind + " record is one character long."); };

    if (kind == "Station") {
        tString name, first, second;
        double lat, lon, height, north, east, elevation;
        long code;
        f.GetNextField(name);
        f.GetNextLatitude(lat);
        f.GetNextLongitude(lon);
        f.GetNextHeightValue(height);
        f.GetNextCoordinateValue(north);
        f.GetNextCoordinateValue(east);
        f.GetNextHeightValue(elevation);
        for (int i = 0; i < 3; ++i)
            f.GetNextListed(code, asciiobs::kStationCode);
        f.GetNextField(first);
        f.GetNextField(second);
        if (f.HasError())
            return failedField();
        tZorPointTbl row;
        point(row, name);
        asciiobs::Name(row.Description, second);
        asciiobs::Name(row.FeatureCode, first);
        asciiobs::PlainNorthEast(north, east, elevation, height);
        row.Northing = north;
        row.Easting = east;
        row.Elevation = elevation;
        row.EllipsoidHeight = height;
        row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = 4;
        return written(w.FindOrCreate(row));
    }
    if (kind == "LLCoord" || kind == "GridCoord") {
        if (version < 1)
            return 1;
        tString name;
        double a, b, c, d;
        long q1, q2, q3, status, datum = 0;
        f.GetNextField(name);
        if (kind == "LLCoord") {
            f.GetNextLatitude(a);
            f.GetNextLongitude(b);
        } else {
            f.GetNextCoordinateValue(a);
            f.GetNextCoordinateValue(b);
        }
        f.GetNextHeightValue(c);
        f.GetNextHeightValue(d);
        f.GetNextListed(q1, asciiobs::kQuality);
        f.GetNextListed(q2, asciiobs::kQuality);
        f.GetNextListed(q3, asciiobs::kQuality);
        f.GetNextListed(status, asciiobs::kStatus);
        if (kind == "LLCoord")
            f.GetNextListed(datum, asciiobs::kDatum);
        if (f.HasError())
            return failedField();
        if (olderSource_)
            for (long* q : {&q1, &q2, &q3})
                if (*q == 1)
                    *q = 0;
        tZorPointTbl p;
        point(p, name);
        if (kind == "GridCoord") {
            tNECoordinateTbl row;
            w.Initialise(row);
            asciiobs::PlainNorthEast(a, b, c, asciiobs::kNull);
            row.Northing = a;
            row.Easting = b;
            row.Elevation = c;
            row.EllipsoidHeight = d;
            row.HorizontalQuality = static_cast<std::int32_t>(q1);
            row.ElevationQuality = static_cast<std::int32_t>(q2);
            row.EllipsoidHeightQuality = static_cast<std::int32_t>(q3);
            StatusFlags(status, row.ObservationStatus, row.CoordinateUsage);
            return written(w.FindOrCreate(row, p));
        }
        // The file gives the ellipsoid height (c) before the elevation (d) and their qualities
        // in that order too (q2 ellipsoid height, q3 elevation).
        tLLCoordinateTbl row;
        w.Initialise(row);
        row.Latitude = a;
        row.Longitude = b;
        row.Elevation = d;
        row.EllipsoidHeight = c;
        row.HorizontalQuality = static_cast<std::int32_t>(q1);
        row.ElevationQuality = static_cast<std::int32_t>(q3);
        row.EllipsoidHeightQuality = static_cast<std::int32_t>(q2);
        row.CSIBReference = datum == 1 ? -1 : 0;
        StatusFlags(status, row.ObservationStatus, row.CoordinateUsage);
        if (!w.FindOrCreate(row, p))
            return written(0);
        if (datum != 0)
            return 1;
        tNECoordinateTbl grid;
        w.Initialise(grid);
        grid.Northing = grid.Easting = grid.EllipsoidHeight = asciiobs::kNull;
        grid.Elevation = d;
        grid.HorizontalQuality = 4;
        grid.ElevationQuality = static_cast<std::int32_t>(q3);
        grid.EllipsoidHeightQuality = 4;
        grid.ObservationStatus = row.ObservationStatus;
        grid.CoordinateUsage = row.CoordinateUsage;
        return written(w.FindOrCreate(grid, p));
    }
    if (kind == "ObsCoord") {
        if (version < 1)
            return 1;
        tString name, startDate, startTime, endDate, endTime;
        double lat, lon, height, antennaHeight, start, end;
        long quality, first, second, status;
        f.GetNextField(name);
        f.GetNextLatitude(lat);
        f.GetNextLongitude(lon);
        f.GetNextHeightValue(height);
        f.GetNextListed(quality, asciiobs::kQuality);
        f.GetNextInteger(first);
        f.GetNextField(startDate);
        f.GetNextField(startTime);
        f.GetNextField(endDate);
        f.GetNextField(endTime);
        f.GetNextInteger(second);
        f.GetNextDistanceValue(antennaHeight);
        f.GetNextListed(status, asciiobs::kStatus);
        if (f.HasError())
            return failedField();
        if (!ParseDateTime(startDate, startTime, start) || !ParseDateTime(endDate, endTime, end))
            return Fail("A date or time of the ObsCoord record cannot be read.");
        tPositionSolutionTbl solution;
        w.Initialise(solution);
        solution.StartTime = start;
        solution.StopTime = end;
        solution.Latitude = lat;
        solution.Longitude = lon;
        solution.EllipsoidHeight = height;
        solution.Quality = static_cast<std::int32_t>(quality);
        tAntennaSetupTbl antenna;
        w.Initialise(antenna);
        antenna.AntennaMethodID = static_cast<std::int32_t>(first);
        antenna.StartTime = start;
        antenna.StopTime = end;
        antenna.AntennaType = static_cast<std::int32_t>(second);
        antenna.AntennaHeight = antennaHeight;
        StatusFlags(status, solution.ObservationStatus, solution.ObservationUsage);
        tPointObsTbl observation;
        w.Initialise(observation);
        tZorPointTbl p;
        point(p, name);
        return written(w.FindOrCreate(solution, observation, antenna, p));
    }
    return ReadObservation(kind, version);
}

int tAsciiObsImportFilter::ReadObservation(const std::string& kind, long version)
{
    tAsciiObsRecordFields& f = fields_;
    tImportWriter& w = *writer_;
    const auto point = [&](tZorPointTbl& row, const tString& name) {
        w.Initialise(row);
        asciiobs::Name(row.Name, name);
    };
    const auto written = [&](int answer) { return answer ? 1 : Fail("The project refused the " + kind + " record."); };
    tString from, to;
    tZorPointTbl a, b;

    if (kind == "TerrCorrn") {
        if (version < 1)
            return 1;
        long atmospheric = 0, curvature = 0;
        double pressure, temperature, coefficient;
        f.GetNextLong(atmospheric);
        f.GetNextPressure(pressure);
        f.GetNextTemperature(temperature);
        f.GetNextLong(curvature);
        f.GetNextReal(coefficient);
        atmospheric_ = atmospheric != 0;
        pressure_ = pressure;
        temperature_ = temperature;
        curvature_ = curvature != 0;
        refraction_ = coefficient;
        return 1;
    }
    if (kind == "TerrObs") {
        tString backsightName, text, key;
        double angle1, angle2, vertical, angle4, slope, second, setupValue, instrumentHeight, targetHeight;
        long status = 0;
        f.GetNextField(from);
        f.GetNextField(backsightName);
        f.GetNextField(to);
        f.GetNextAngularValue(angle1);
        f.GetNextAngularValue(angle2);
        f.GetNextAngularValue(vertical);
        f.GetNextAngularValue(angle4);
        f.GetNextDistanceValue(slope);
        f.GetNextDistanceValue(second);
        f.GetNextScaledReal(setupValue, 0.001);
        f.GetNextDistanceValue(instrumentHeight);
        f.GetNextDistanceValue(targetHeight);
        f.GetNextField(text);
        f.GetNextField(text);
        if (version >= 1) {
            f.GetNextField(key);
            f.GetNextListed(status, asciiobs::kStatus);
        }
        tZorPointTbl backsight;
        point(a, from);
        point(backsight, backsightName);
        point(b, to);
        tTerrestrialSetupTbl station, target;
        w.Initialise(station);
        station.InstrumentHeight = instrumentHeight;
        station.SetupType = 0;
        w.Initialise(target);
        target.InstrumentHeight = targetHeight;
        target.SetupValue = setupValue;
        target.SetupType = 1;
        tTerrestrialObservationTbl observation;
        w.Initialise(observation);
        if (atmospheric_ && slope != asciiobs::kNull)
            tSDRCorrections::AtmosphericCorrection(slope, 47, asciiobs::kNull, asciiobs::kNull, pressure_, temperature_,
                                                   asciiobs::kNull);
        if (curvature_ && vertical != asciiobs::kNull && slope != asciiobs::kNull)
            tSDRCorrections::CurvatureAndRefractionCorrection(vertical, slope, refraction_, 1, asciiobs::kNull);
        observation.HorizontalAngle = angle1;
        observation.HorizontalAngleStdError = angle2;
        observation.VerticalAngle = vertical;
        observation.VerticalAngleStdError = angle4;
        observation.Distance = slope;
        observation.DistanceStdError = second == asciiobs::kNull ? second : second / 1000.0;
        observation.ObservationCode1 = 2;
        StatusFlags(status, observation.ObservationStatus, observation.ObservationUsage);
        const std::string setupKey = key.GetString();
        const auto known = setups_.find(setupKey);
        long setupID = known == setups_.end() ? 0 : known->second;
        station.TerrestrialSetupID = static_cast<std::int32_t>(setupID);
        const tRecordFinder::TerrestrialRows rows{observation, station, a, backsight, target, b};
        if (w.Find(rows)) {
            if (setupID == 0) {
                long instrument = 0, targetSetup = 0;
                w.GetTerrestrialLinks(w.fTerrestrialObservationID, instrument, targetSetup);
                setups_[setupKey] = instrument;
            }
            return 1;
        }
        if (setupID == 0) {
            if (!w.Create(station, a, backsight))
                return written(0);
            setupID = w.fTerrestrialSetupID;
            setups_[setupKey] = setupID;
            station.TerrestrialSetupID = static_cast<std::int32_t>(setupID);
        }
        return written(w.Create(rows));
    }
    if (kind == "RedObs" || kind == "Azimuth" || kind == "LevelObs") {
        if (kind == "RedObs" && version < 1)
            return 1;
        if (kind == "Azimuth" && version < 1)
            return Fail("An Azimuth record of version 0 cannot be read.");
        tString text;
        f.GetNextField(from);
        f.GetNextField(to);
        point(a, from);
        point(b, to);
        long status = 0;
        if (kind == "RedObs") {
            tReducedObservationTbl row;
            w.Initialise(row);
            long quality = 0;
            f.GetNextAzimuth(row.Azimuth);
            f.GetNextDistanceValue(row.ReducedDistance1);
            f.GetNextDistanceValue(row.ReducedDistance2);
            f.GetNextListed(quality, asciiobs::kQuality);
            f.GetNextField(text);
            f.GetNextField(text);
            f.GetNextListed(status, asciiobs::kStatus);
            row.Quality = static_cast<std::int32_t>(quality);
            StatusFlags(status, row.ObservationStatus, row.ObservationUsage);
            return written(w.FindOrCreate(row, a, b));
        }
        if (kind == "Azimuth") {
            tAzimuthTbl row;
            w.Initialise(row);
            double angle;
            long azimuthKind = 0, quality = 0;
            f.GetNextAzimuth(row.Azimuth);
            f.GetNextAngularValue(angle);
            f.GetNextListed(azimuthKind, asciiobs::kAzimuthKind);
            f.GetNextListed(quality, asciiobs::kQuality);
            f.GetNextField(text);
            f.GetNextField(text);
            f.GetNextListed(status, asciiobs::kStatus);
            row.AzimuthType = static_cast<std::int32_t>(azimuthKind);
            row.Quality = static_cast<std::int32_t>(quality);
            StatusFlags(status, row.ObservationStatus, row.ObservationUsage);
            return written(w.FindOrCreate(row, a, b));
        }
        tLevelRunTbl row;
        w.Initialise(row);
        double second;
        long count = 0;
        f.GetNextDistanceValue(row.DeltaElevation);
        f.GetNextDistanceValue(second);
        f.GetNextInteger(count);
        f.GetNextDistanceValue(row.Distance);
        f.GetNextField(text);
        f.GetNextField(text);
        f.GetNextListed(status, asciiobs::kStatus);
        row.DeltaHeightStdError = second == asciiobs::kNull ? second : second / 1000.0;
        row.NumberOfTurns = static_cast<std::int32_t>(count);
        StatusFlags(status, row.ObservationStatus, row.ObservationUsage);
        return written(w.FindOrCreate(row, a, b));
    }
    if (kind == "LaserObs") {
        tString text;
        double instrumentHeight, targetHeight;
        long status = 0;
        tLaserObservationTbl row;
        w.Initialise(row);
        f.GetNextField(from);
        f.GetNextField(to);
        f.GetNextAzimuth(row.Azimuth);
        f.GetNextAngularValue(row.LaserAngle1);
        f.GetNextAngularValue(row.LaserAngle2);
        f.GetNextDistanceValue(row.SlopeDistance);
        f.GetNextDistanceValue(instrumentHeight);
        f.GetNextDistanceValue(targetHeight);
        f.GetNextField(text);
        f.GetNextField(text);
        if (version >= 1)
            f.GetNextListed(status, asciiobs::kStatus);
        row.Quality = 3;
        StatusFlags(status, row.ObservationStatus, row.ObservationUsage);
        point(a, from);
        point(b, to);
        tTerrestrialSetupTbl station, target;
        w.Initialise(station);
        station.InstrumentHeight = instrumentHeight;
        station.SetupType = 2;
        w.Initialise(target);
        target.InstrumentHeight = targetHeight;
        target.SetupType = 3;
        return written(w.FindOrCreate(tRecordFinder::LaserRows{row, station, a, target, b}));
    }
    if (kind == "Vector") {
        tString text, startDate, startTime, endDate, endTime;
        double dx, dy, dz, covariance[6], fromHeight, toHeight, statistic[3], start, end;
        long status = 0, solutionKind = 2, surveyKind = 0, solutionType = 0, frequency = 0;
        f.GetNextField(from);
        f.GetNextField(to);
        f.GetNextDistanceValue(dx);
        f.GetNextDistanceValue(dy);
        f.GetNextDistanceValue(dz);
        for (double& term : covariance)
            f.GetNextReal(term);
        f.GetNextDistanceValue(fromHeight);
        f.GetNextDistanceValue(toHeight);
        f.GetNextField(text);
        for (double& value : statistic)
            f.GetNextReal(value);
        f.GetNextField(startDate);
        f.GetNextField(startTime);
        if (version >= 1) {
            f.GetNextField(endDate);
            f.GetNextField(endTime);
            f.GetNextListed(status, asciiobs::kStatus);
            f.GetNextListed(solutionKind, asciiobs::kSolutionKind);
            f.GetNextListed(surveyKind, asciiobs::kSurveyKind);
            f.GetNextListed(solutionType, asciiobs::kSolutionType);
            f.GetNextListed(frequency, asciiobs::kFrequency);
        } else {
            endDate = startDate;
            endTime = startTime;
        }
        if (!ParseDateTime(startDate, startTime, start) || !ParseDateTime(endDate, endTime, end))
            return Fail("A date or time of the Vector record cannot be read.");
        point(a, from);
        point(b, to);
        tVectorTbl vector;
        w.Initialise(vector);
        vector.DeltaX = dx;
        vector.DeltaY = dy;
        vector.DeltaZ = dz;
        vector.ProcessorType = 2;
        vector.SolutionQuality = static_cast<std::int32_t>(solutionKind);
        vector.Quality = static_cast<std::int32_t>(surveyKind);
        vector.StartTime = start;
        vector.StopTime = end;
        tVectorQualityTbl quality;
        w.Initialise(quality);
        quality.CovarianceXX = covariance[0];
        quality.CovarianceXY = covariance[1];
        quality.CovarianceXZ = covariance[2];
        quality.CovarianceYY = covariance[3];
        quality.CovarianceYZ = covariance[4];
        quality.CovarianceZZ = covariance[5];
        quality.RMS = statistic[1];
        tSolutionTbl solution;
        w.Initialise(solution);
        solution.SolutionType = static_cast<std::int32_t>(solutionType);
        solution.SolutionFrequency = static_cast<std::int32_t>(frequency);
        solution.RMS = statistic[1];
        solution.Ratio = statistic[0];
        solution.ReferenceVariance = statistic[2];
        tPointObsTbl fromObs, toObs;
        w.Initialise(fromObs);
        w.Initialise(toObs);
        fromObs.Time = toObs.Time = start;
        tAntennaSetupTbl fromAntenna, toAntenna;
        w.Initialise(fromAntenna);
        w.Initialise(toAntenna);
        fromAntenna.AntennaHeight = fromHeight;
        toAntenna.AntennaHeight = toHeight;
        toAntenna.StartTime = start;
        toAntenna.StopTime = end;
        tPointObsPairTbl pair;
        w.Initialise(pair);
        StatusFlags(status, pair.ObservationStatus, pair.ObservationUsage);
        bool enabled = false;
        w.SetEnabledInAdjustment(vector, quality, enabled);
        pair.fAdjustmentEnabled = enabled ? 1 : 0;
        return written(w.FindOrCreate(
            tRecordFinder::VectorRows{vector, pair, fromObs, a, fromAntenna, toObs, b, toAntenna, quality, solution}));
    }
    return 1;
}
