/*
 * Turns the values of an M5 import into survey records. Stations, backsights and observations go
 * through terr_, while points, stake-outs and notes are written through writer_ or straight into
 * their tables. The writing methods call writer_.Begin first, since the transaction is deferred;
 * Finish closes the last station and completes the import, Abandon drops it. BeginStation comes
 * before the backsight and the shots of a station, and WriteBacksight before the shots that are to
 * be recognised as backsights. Unknown numbers travel as kNullDouble. Positions are remembered by
 * name so that a point given twice with different coordinates is noticed.
 */
#include "survey/m5/tZeissM5ImportWriter.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "framework/plan/tFileImport.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/panels/tStakeOutWriter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace m5writer {

constexpr double kPi = 3.14159265358979323846;
constexpr tTableType kNoteTable = static_cast<tTableType>(30);

// strncpy writes no terminator when the text has 255 characters or more, so the last byte is set
// by hand. Longer texts are cut at 255 bytes.
void CopyText(char (&field)[256], const std::string& text)
{
    std::strncpy(field, text.c_str(), 255);
    field[255] = '\0';
}

KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

// Null when there is no client or it has no projection. The callers then use azimuths and
// coordinates unconverted.
const tTolvarWorldTransformer* Projection()
{
    KodrinClient* client = Client();
    return client ? client->TheProjection() : nullptr;
}

// fmod keeps the sign of its argument, so a negative angle gets a turn added: -pi/2 becomes 3pi/2.
// A result within 1e-7 of a full turn becomes 0, so that rounding does not show north or east as
// almost a whole turn. Null values have to be sorted out before the call.
double IntoOneTurn(double a)
{
    a = std::fmod(a, 2.0 * kPi);
    if (a < 0.0) a += 2.0 * kPi;
    if (a > 2.0 * kPi - 1e-7) a = 0.0;
    return a;
}

// Two values of one component disagree: both known and more than half a millimetre apart.
bool Differ(double a, double b) { return !IsNullDouble(a) && !IsNullDouble(b) && std::fabs(a - b) > 0.0005; }

// Makes the key under which WritePoint remembers a name, so "P1" and "p1" count as one point.
std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Shown(double north, double east, double elevation)
{
    char text[128];
    if (IsNullDouble(elevation))
        std::snprintf(text, sizeof text, "N %.3f E %.3f", north, east);
    else
        std::snprintf(text, sizeof text, "N %.3f E %.3f H %.3f", north, east, elevation);
    return text;
}

// Replaces the first occurrence of each mark. A mark that the loaded text does not contain is
// passed over, so a text using fewer values still works.
std::string Formatted(unsigned id, const std::string& a, const std::string& b, const std::string& c)
{
    std::string text = LoadStr(id);
    const std::pair<const char*, const std::string*> inserts[] = {{"%1", &a}, {"%2", &b}, {"%3", &c}};
    for (const auto& [mark, value] : inserts) {
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) text.replace(at, 2, *value);
    }
    return text;
}

// The warning text: %1 is the point name, %2 the earlier position and %3 the new one.
constexpr unsigned kGivenTwice = 61422;

} // namespace m5writer

tZeissM5ImportWriter::tZeissM5ImportWriter(tSelectionSet* selectionSet, tImportReporter* reporter)
    : writer_(1, selectionSet, tImportWriter::Transaction::Deferred), terr_(&writer_, reporter),
      selectionSet_(selectionSet), reporter_(reporter)
{
    notes_ = std::make_unique<tAccessTable>(m5writer::kNoteTable);
    noteTableID_ = tTableQuery::ViewIDFromTableType(m5writer::kNoteTable);
    // Gives terr_ the starting values before the first observation. SetRefraction and
    // SetEarthRadius later pass both values again when one of them changes.
    terr_.SetCurvatureRefraction(1, refraction_, earthRadius_);
}

// Defaulted here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
tZeissM5ImportWriter::~tZeissM5ImportWriter() = default;

void tZeissM5ImportWriter::Finish()
{
    // The open station has to be ended while the import can still write, hence Begin before
    // EndStation and writer_.Finish last.
    writer_.Begin();
    terr_.EndStation();
    writer_.Finish();
}

void tZeissM5ImportWriter::Abandon() { writer_.Abandon(); }

// Starting a station ends the one before it, so the caller need not close stations itself.
void tZeissM5ImportWriter::BeginStation(const std::string& station, const std::string& code, double instrumentHeight)
{
    writer_.Begin();
    terr_.EndStation();
    terr_.SetStation(tString(station.c_str()), tString(code.c_str()), instrumentHeight);
}

void tZeissM5ImportWriter::WriteBacksight(const std::string&, const std::string& backsight, double reading,
                                          double azimuth, int face)
{
    using m5writer::kPi;
    // An unknown azimuth stays unknown and the backsight carries its reading alone. For a bearing
    // due south, pi/2 - pi is -pi/2, which IntoOneTurn turns into 3pi/2.
    if (!IsNullDouble(azimuth)) {
        // From a bearing (clockwise from north) into the data engine's convention (counter-clockwise
        // from east), then into the zone's orientation.
        azimuth = m5writer::IntoOneTurn(kPi / 2.0 - azimuth);
        if (const tTolvarWorldTransformer* projection = m5writer::Projection())
            azimuth = projection->ZoneOrientation().ConvertAzimuth(azimuth);
    }
    // Brings a face-two reading into the sense of face one by half a turn: 200 degrees becomes 20.
    // WriteTerrObservation treats its directions the same way, and the two have to agree or the
    // orientation would be off by half a turn.
    if (!IsNullDouble(reading) && face == 1) reading -= kPi;
    // WriteTerrObservation compares target names with this one, and that comparison is
    // case-sensitive.
    backsightName_ = backsight;
    terr_.SetBacksightReading(tString(backsight.c_str()), tString(), azimuth, reading, face);
    // Readings of both faces are in the sense of face one here: the reading orients the other face
    // too until that face's own reading to the backsight comes, so that a face-two shot of a station
    // whose backsight was taken on face one alone is not lost.
    if (face == 0 || face == 1) terr_.SetOrientation(1, reading, 1 - face);
}

void tZeissM5ImportWriter::WriteTerrObservation(const std::string&, const std::string& name, const std::string& code,
                                                const std::string&, double sd, double v, double hz, int face,
                                                bool secondFlag)
{
    using m5writer::kPi;
    writer_.Begin();
    // A distance of zero, or below a hundredth of a millimetre, means that none was measured; the
    // shot is then kept as angles alone.
    if (IsNullDouble(sd) || sd < 0.00001) sd = kNullDouble;
    // Reduces a face-two shot to face one: a direction of 3pi/2 becomes pi/2, and a vertical angle
    // of 3pi/2 becomes 2pi - 3pi/2 = pi/2. The face number itself is passed on unchanged.
    if (face == 1) {
        if (!IsNullDouble(hz)) hz -= kPi;
        if (!IsNullDouble(v)) v = 2.0 * kPi - v;
    }
    const bool isBacksight = name == backsightName_;
    // The orientation is passed before the observation is added, marked with 1 when the target is
    // the backsight. A shot without a direction leaves the orientation as it was.
    if (!IsNullDouble(hz)) terr_.SetOrientation(isBacksight ? 1 : 0, hz, face);
    tTerrObservation o;
    o.targetName = tString(name.c_str());
    o.targetCode = tString(code.c_str());
    o.horizontalAngle = hz;
    o.verticalAngle = v;
    o.slopeDistance = sd;
    o.categoryValue = 2;
    o.face = face;
    o.observationClass = secondFlag ? 1 : 0;
    o.backsightCandidate = isBacksight ? 1 : 0;
    terr_.AddObservation(o);
}

long tZeissM5ImportWriter::WritePoint(const std::string& name, const std::string& code, const std::string&,
                                      double east, double north, double elevation, int pointKind)
{
    writer_.Begin();
    // The conversion from the zone's orientation to the grid needs both plane coordinates, so a
    // point with one of them unknown keeps its values. The elevation takes no part and is stored
    // as given.
    if (!IsNullDouble(north) && !IsNullDouble(east))
        if (const tTolvarWorldTransformer* projection = m5writer::Projection()) {
            tTolvarWorldCoord coord(projection);
            coord.AsOrientatedNEE(tNEE(north, east, kNullDouble), kNullDouble);
            const tNEE grid = coord.AsNEE();
            north = grid.North();
            east = grid.East();
        }
    tZorPointTbl point;
    writer_.Initialise(point);
    m5writer::CopyText(point.Name, name);
    m5writer::CopyText(point.FeatureCode, code);
    tNECoordinateTbl row;
    writer_.Initialise(row);
    row.Northing = north;
    row.Easting = east;
    row.Elevation = elevation;
    row.HorizontalQuality = row.ElevationQuality = pointKind;
    row.CSIBReference = -1;
    row.ObservationStatus = 0;
    row.CoordinateUsage = 0;
    const std::string key = m5writer::Lower(name);
    // The position counts as given twice when any component differs by more than half a
    // millimetre: 100.000 and 100.0004 agree, 100.000 and 100.001 do not. A component unknown on
    // either side is no disagreement.
    const auto earlier = written_.find(key);
    const bool twice = earlier != written_.end() &&
                       (m5writer::Differ(earlier->second.north, north) || m5writer::Differ(earlier->second.east, east) ||
                        m5writer::Differ(earlier->second.elevation, elevation));
    // A copy, because the map entry is overwritten below before the earlier position is stored.
    const tWrittenPosition before = twice ? earlier->second : tWrittenPosition{};
    // On failure the method returns 0 before written_ is touched, so a position that was not
    // stored is not compared with later ones.
    if (!writer_.FindOrCreate(row, point)) return 0;
    const long pointID = writer_.fPointID;
    // After a disagreement the newest position replaces the remembered one, and the next line of
    // the same name is compared with that.
    if (earlier == written_.end() || twice) {
        written_[key] = tWrittenPosition{north, east, elevation, pointKind};
    } else {
        // The same place again may complete what was known of it.
        if (IsNullDouble(earlier->second.north)) earlier->second.north = north;
        if (IsNullDouble(earlier->second.east)) earlier->second.east = east;
        if (IsNullDouble(earlier->second.elevation)) earlier->second.elevation = elevation;
    }
    if (twice) {
        // The earlier position set apart beside the point's own: the record writer would merge it
        // into the point's one grid row, so it goes into the coordinate table as it stands (inside
        // the import's transaction, so a rollback takes it back too).
        tNECoordinateTbl apart;
        writer_.Initialise(apart);
        apart.PointID = static_cast<std::int32_t>(pointID);
        apart.Northing = before.north;
        apart.Easting = before.east;
        apart.Elevation = before.elevation;
        // A component that was unknown gets quality 4; a known one keeps the kind it was first
        // written with.
        apart.HorizontalQuality = IsNullDouble(before.north) || IsNullDouble(before.east) ? 4 : before.kind;
        apart.ElevationQuality = IsNullDouble(before.elevation) ? 4 : before.kind;
        apart.CSIBReference = -1;
        // The point's own row above has status 0; the 3 tells this set-apart row from it.
        apart.ObservationStatus = 3;
        apart.CoordinateUsage = 0;
        // The table is opened at the first conflict, so an import without one does not need it.
        if (!coordinates_) coordinates_ = std::make_unique<tAccessTable>(ttNECoordinate);
        coordinates_->Append(&apart);
        // insert reports success for a new key alone, so a point that disagrees several times is
        // warned about once, while each earlier position is still stored.
        if (reporter_ && reportedTwice_.insert(key).second)
            reporter_->Warning(m5writer::Formatted(m5writer::kGivenTwice, name,
                                                   m5writer::Shown(before.north, before.east, before.elevation),
                                                   m5writer::Shown(north, east, elevation)));
        // Leaves the writer pointing at this point for whoever reads fPointID next.
        writer_.fPointID = pointID;
    }
    return pointID;
}

void tZeissM5ImportWriter::WriteStationAndOffset(const std::string& name, const std::string& code,
                                                 const std::string& lineName, double station, double offset,
                                                 double deltaElevation)
{
    writer_.Begin();
    tZorPointTbl point;
    writer_.Initialise(point);
    m5writer::CopyText(point.Name, name);
    m5writer::CopyText(point.FeatureCode, code);
    tStationAndOffsetTbl row;
    writer_.Initialise(row);
    m5writer::CopyText(row.LineName, lineName);
    row.Station = station;
    row.Offset = offset;
    row.DeltaElevation = deltaElevation;
    // The row is attached to the point of this name, which is created when it does not exist yet.
    // Unknown values are passed on as they are.
    writer_.FindOrCreate(row, point);
}

void tZeissM5ImportWriter::WriteStakeOut(const std::string& name, const std::string& code, const std::string&,
                                         const tStakeOutValues& v, bool lineProgram)
{
    using m5writer::kPi;
    writer_.Begin();
    tZorPointTbl point;
    writer_.Initialise(point);
    m5writer::CopyText(point.Name, name);
    m5writer::CopyText(point.FeatureCode, code);
    // The records below belong to a point, so without one the stake-out is dropped.
    if (!writer_.FindOrCreate(point)) return;
    const long pointID = writer_.fPointID;
    if (!stakeOutWriter_) stakeOutWriter_ = std::make_unique<tStakeOutWriter>();
    tStakeOutList list;
    // Without a design position, a line program can still give the deviation as direction and
    // distance, provided both offsets and the line's direction are known. Otherwise the
    // differences in north and east are stored.
    if (IsNullDouble(v.designNorth) || IsNullDouble(v.designEast)) {
        if (lineProgram && !IsNullDouble(v.longitudinal) && !IsNullDouble(v.transverse) && !IsNullDouble(v.station)) {
            // The direction from the line: along it, turned by the offset across it.
            auto* r = new tSDRRecordCodeA6;
            // Here v.station is used as the line's bearing, clockwise from north, and is turned
            // into an angle counter-clockwise from east.
            double a = m5writer::IntoOneTurn(kPi / 2 - v.station);
            // The minus makes a positive transverse offset turn clockwise, to the right of the
            // line. With station 0, longitudinal 3 and transverse 4, the line points to pi/2,
            // atan2(-4, 3) is about -0.927, and the azimuth comes to about 0.644 with a distance
            // of 5.
            a = m5writer::IntoOneTurn(a + std::atan2(-v.transverse, v.longitudinal));
            r->azimuth = a;
            r->distance1 = std::hypot(v.longitudinal, v.transverse);
            r->distance2 = v.dHeight;
            list.Add(r);
        } else {
            auto* r = new tSDRRecordCodeA5;
            r->distance1 = v.dNorth;
            r->distance2 = v.dEast;
            r->distance3 = v.dHeight;
            list.Add(r);
        }
    } else {
        auto* r = new tSDRRecordCodeA5;
        r->distance1 = IsNullDouble(v.dNorth) ? kNullDouble : v.dNorth;
        r->distance2 = IsNullDouble(v.dEast) ? kNullDouble : v.dEast;
        r->distance3 = v.dHeight;
        list.Add(r);
    }
    // A line program stores its two offsets in two records, once with the longitudinal value first
    // and once with the transverse value first.
    if (lineProgram) {
        auto* along = new tSDRRecordCodeA1;
        along->text1 = tString(v.lineLabel.c_str());
        along->digit1 = 5;  // staked to a line
        along->distance1 = v.longitudinal;
        along->distance2 = v.transverse;
        along->distance3 = v.dHeight;
        list.Add(along);
        auto* across = new tSDRRecordCodeA7;
        across->distance1 = v.transverse;
        across->distance2 = v.longitudinal;
        across->distance3 = v.dHeight;
        list.Add(across);
    } else {
        // The design point is the point of the staked name.
        auto* design = new tSDRRecordCodeA0;
        design->text1 = tString(name.c_str());
        list.Add(design);
    }
    // The records were only collected up to here; this call writes them for the point and passes
    // the selection along.
    list.Write(pointID, stakeOutWriter_.get(), nullptr, selectionSet_);
}

void tZeissM5ImportWriter::WriteNote(const std::string& text)
{
    writer_.Begin();
    tNoteTbl row{};
    m5writer::CopyText(row.Text, text);
    // The note goes straight into its table, not through writer_, so it has to be added to the
    // selection here. An id of 0 means that no record was made.
    if (const long id = notes_->Append(&row)) AddToSelection(noteTableID_, id);
}

void tZeissM5ImportWriter::AddToSelection(long tableID, long recordID)
{
    // The selection is optional; without one the import writes its records all the same.
    if (selectionSet_) selectionSet_->Add(0, tRecordHandle(tableID, recordID), nullptr);
}

void tZeissM5ImportWriter::SetTargetHeight(double value)
{
    // A repeated height is not sent to terr_ again. The null test comes first, so that the first
    // value gets through while none is known.
    if (!IsNullDouble(targetHeight_) && targetHeight_ == value) return;
    targetHeight_ = value;
    terr_.SetTarget(targetHeight_, 0.0, kNullDouble, 0);
}

void tZeissM5ImportWriter::SetTemperature(double value)
{
    if (!IsNullDouble(temperature_) && temperature_ == value) return;
    temperature_ = value;
    // Temperature and pressure are passed as a pair, so a change of one sends the last known value
    // of the other, which may still be unknown.
    terr_.SetAtmosphere(temperature_, pressure_);
}

void tZeissM5ImportWriter::SetPressure(double value)
{
    if (!IsNullDouble(pressure_) && pressure_ == value) return;
    pressure_ = value;
    terr_.SetAtmosphere(temperature_, pressure_);
}

void tZeissM5ImportWriter::SetRefraction(double value)
{
    if (!IsNullDouble(refraction_) && refraction_ == value) return;
    refraction_ = value;
    terr_.SetCurvatureRefraction(1, refraction_, earthRadius_);
}

void tZeissM5ImportWriter::SetEarthRadius(double value)
{
    // The same check for a repeated value as in the other setters; the current refraction goes
    // along with the new radius.
    if (!IsNullDouble(earthRadius_) && earthRadius_ == value) return;
    earthRadius_ = value;
    terr_.SetCurvatureRefraction(1, refraction_, earthRadius_);
}
