/*
 * Writes the points, coordinates, notes and observations of a data collector job into the
 * project's tables. Coordinates and reduced azimuths first pass through the point converter, when
 * there is one, to bring them into the project's system; their rows then go through the shared
 * record writer together with the points they belong to. Notes, feature codes and deletions use
 * access tables that OpenRecordSets creates and CloseRecordSets frees, so they need the sets open.
 * Elevations met on the way build a running mean, which can stand in where a conversion needs a
 * height and the record has none.
 */
#include "survey/dcimport/tDCFileDBWriter.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tLLHE.h"
#include "engine/points/tNEEH.h"
#include "engine/points/tPointConverter.h"
#include "survey/dcimport/tDCImportWriter.h"
#include "survey/dcimport/tSDRFileReaderBase.h"
#include "survey/dcimport/tSDRRecordCode.h"

#include <cmath>
#include <cstring>

namespace dcfile_dbwriter {


constexpr tTableType kFreePosition = static_cast<tTableType>(1);
constexpr tTableType kPointTable = static_cast<tTableType>(27);
constexpr tTableType kNoteTable = static_cast<tTableType>(30);

// The texts of the writer's reports (the survey library's string table).
constexpr unsigned kAzimuthReplaced = 59481;
constexpr unsigned kAzimuthKept = 59482;
constexpr unsigned kGridNotConverted = 59483;
constexpr unsigned kGeographicNotConverted = 59484;
constexpr unsigned kAzimuthNotConverted = 59485;

bool IsPointNote(const tString& subCode)
{
    const tString s = subCode.Upper();
    return s == "NM" || s == "SO" || s == "SN" || s == "AT";
}

// "%1" and "%2" of a text replaced by the inserts.
std::string Formatted(unsigned textId, const tString& insert1, const tString& insert2)
{
    tString text(LoadStr(textId));
    text = text.Replace("%1", insert1).Replace("%2", insert2);
    return text.str();
}

// The code of the record being read (the reader's), else of the structure's kind.
tString RecordCodeText(std::int32_t structureKind)
{
    std::int32_t kind = tSDRFileReaderBase::CurrentRecordKind();
    if (kind <= 0) kind = structureKind;
    tSDRRecordCode code;
    code.Format(kind);
    return code.Code();
}

} // namespace dcfile_dbwriter

void CopyFieldText(char (&field)[256], const tString& text)
{
    const char* s = text;
    std::size_t n = std::strlen(s);
    // One of the 256 bytes stays for the closing zero. A two-byte character at bytes 254 and 255
    // would be split, so the cut moves back to 254 and the character is dropped whole; if byte 255
    // starts a character, the 255 bytes before it are all kept.
    if (n > 255) {
        n = 255;
        // Back over continuation bytes to the start of the character that would be cut.
        std::size_t start = n;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        n = start;
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, s, n);
}

// The text 12' comes back as 12'', the form in which a quote can stand inside a single-quoted SQL
// literal.
tString DoubleSingleQuotes(const tString& text) { return text.Replace("'", "''"); }

int NextRowHasName(tZorPointRS& points, const tString& name)
{
    // Moves the row set on before comparing, so the caller's current row is left behind whatever
    // the answer.
    points.MoveNext();
    if (points.IsEOF()) return 0;
    const tString a = tString(points.RowData().Name).Lower(), b = name.Lower();
    return a.GetLength() == b.GetLength() && std::memcmp(static_cast<const char*>(a), static_cast<const char*>(b),
                                                         static_cast<std::size_t>(a.GetLength())) == 0
               ? 1
               : 0;
}

tDCFileDBWriter::tDCFileDBWriter(tDCImportWriter* recordWriter, tSelectionSet* selectionSet,
                                 tString* selectionSetNameOut, tImportReporter* reporter)
    : recordWriter_(recordWriter), selectionSet_(selectionSet), selectionSetNameOut_(selectionSetNameOut),
      reporter_(reporter)
{
    // The view ids are looked up once here. The pointers handed in are not deleted by the
    // destructor or CloseRecordSets, so they must stay valid while the writer is used.
    pointViewId_ = tTableQuery::ViewIDFromTableType(dcfile_dbwriter::kPointTable);
    noteViewId_ = tTableQuery::ViewIDFromTableType(dcfile_dbwriter::kNoteTable);
}

tDCFileDBWriter::~tDCFileDBWriter()
{
    CloseRecordSets();
    // CloseRecordSets returns early when the tables are not open, so the converter is freed here
    // for that case; after a full close it is null.
    delete pointConverter_;
}

int tDCFileDBWriter::OpenRecordSets()
{
    // pointTable_ stands for all four tables, here and in CloseRecordSets, so a second call
    // changes nothing.
    if (pointTable_) return 1;
    pointTable_ = new tAccessTable(ttPoint);
    pointObsTable_ = new tAccessTable(ttPointObs);
    antennaSetupTable_ = new tAccessTable(ttAntennaSetup);
    noteTable_ = new tAccessTable(ttNote);
    return 1;
}

void tDCFileDBWriter::CloseRecordSets()
{
    if (!pointTable_) return;
    delete pointTable_;
    delete pointObsTable_;
    delete antennaSetupTable_;
    delete noteTable_;
    pointTable_ = nullptr;
    pointObsTable_ = nullptr;
    antennaSetupTable_ = nullptr;
    noteTable_ = nullptr;
    // The name is handed out at closing, and only if the tables had been open.
    if (selectionSetNameOut_) *selectionSetNameOut_ = SelectionSetName();
    delete pointConverter_;
    pointConverter_ = nullptr;
}

tString tDCFileDBWriter::SelectionSetName() const { return jobName_.Strip(tString::StripAll, "'\"", true); }

tString tDCFileDBWriter::PointClassText(unsigned pointClass)
{
    // The text ids do not follow the class order: 3 gives 1374 and 4 gives 1373. A class outside
    // the list gives an empty text.
    unsigned id = 0;
    switch (pointClass) {
    case 1: id = 1371; break;
    case 2: id = 1372; break;
    case 3: id = 1374; break;
    case 4: id = 1373; break;
    case 5: id = 1483; break;
    case 11: id = 2280; break;
    case 12: id = 2281; break;
    case 13: id = 2282; break;
    default: return tString();
    }
    return tString(LoadStr(id));
}

void tDCFileDBWriter::NormaliseClasses(std::int8_t& digit1, std::int8_t& digit2)
{
    // The values 1 and 4 share a quality, so this change leaves the answer of Quality alone. The
    // next one does not: a digit2 of 2 yields 0, but once it is 1 the answer depends on digit1.
    if (digit1 == 1) digit1 = 4;
    if (digit2 == 2) digit2 = 1;
}

std::int32_t tDCFileDBWriter::Quality(int digit1, int digit2)
{
    // A lower number wins when azimuths are compared later. This test overrides digit1: digits 4
    // and 2 give 0, while 4 and 1 give 2, 6 and 1 give 3, and 2 and 1 give 4.
    if (digit2 == 2) return 0;
    switch (digit1) {
    case 1:
    case 4:
    case 5:
    case 10: return 2;
    case 3:
    case 6:
    case 7:
    case 9: return 3;
    default: return 4;
    }
}

std::int32_t tDCFileDBWriter::MethodValue(const tString& subCode)
{
    // "FD" in either case of each letter, up to the text's first zero byte, without making the
    // upper-case copy for every coordinate.
    const char* s = subCode.str().c_str();
    // Setting bit 0x20 folds F (0x46) onto f (0x66). The tests stop at the first mismatch, so an
    // empty or one-letter text is not read past its closing zero.
    return (s[0] | 0x20) == 'f' && (s[1] | 0x20) == 'd' && s[2] == '\0' ? 3 : 0;
}

void tDCFileDBWriter::AddToSelectionSet(long viewId, long recordId, tSelectionSet* selectionSet)
{
    if (selectionSet) selectionSet->Add(0, tRecordHandle(viewId, recordId), nullptr);
}

void tDCFileDBWriter::Begin()
{
    if (recordWriter_) recordWriter_->Begin();
}

void tDCFileDBWriter::Warn(unsigned textId, const tString& insert1, const tString& insert2)
{
    if (!reporter_) return;
    reporter_->Warning(dcfile_dbwriter::Formatted(textId, insert1, insert2), tSDRFileReaderBase::CurrentLineNumber());
}

void tDCFileDBWriter::AddElevation(double value)
{
    // Nulls stay out of the mean: 100, null and 110 give 105.
    if (IsNullDouble(value)) return;
    elevationSum_ += value;
    ++elevationCount_;
}

double tDCFileDBWriter::DefaultElevation() const
{
    // The converter's own default comes first, then the mean of the elevations seen so far, and 0
    // when there are none.
    if (pointConverter_ && !IsNullDouble(pointConverter_->BestDefaultElevation()))
        return pointConverter_->BestDefaultElevation();
    return elevationCount_ ? elevationSum_ / elevationCount_ : 0.0;
}

int tDCFileDBWriter::ConvertGridCoordinate(tNEE& nee)
{
    if (!pointConverter_) {
        // The file's grid values are in the oriented form of the project's system.
        tTolvarWorldCoord& coord = gridCoordinate_.Coordinate();
        if (!coord.Transformer()) return 1;
        coord.AsOrientatedNEE(tNEE(nee.North(), nee.East(), kNullDouble), kNullDouble);
        const tNEE plain = coord.AsNEE();
        // A value that was given but reads back as null means the system could not transform it;
        // the file's values then stay as they are and the answer is still 1.
        const auto lost = [](double given, double read) { return !IsNullDouble(given) && IsNullDouble(read); };
        if (lost(nee.North(), plain.North()) || lost(nee.East(), plain.East())) return 1;
        nee = tNEE(plain.North(), plain.East(), nee.Elevation());
        return 1;
    }
    tNEEH value(nee);
    const bool nullElevation = IsNullDouble(value.Elevation());
    // The conversion gets a default height, but the result goes back to null, so the estimate is
    // not stored as if it had been measured.
    if (nullElevation) value.Elevation(DefaultElevation());
    if (!pointConverter_->ConvertOrientedNEE(value, nullptr, dcfile_dbwriter::kFreePosition)) return 0;
    nee = tNEE(value.Northing(), value.Easting(), nullElevation ? kNullDouble : value.Elevation());
    return 1;
}

int tDCFileDBWriter::ConvertGeodeticCoordinate(tLLH& llh)
{
    if (!pointConverter_) return 1;
    // A position without latitude or longitude cannot be carried into the project's datum.
    const auto usable = [](double v) { return !IsNullDouble(v) && std::isfinite(v); };
    // Infinities and NaN are refused along with nulls, both before and after the conversion.
    if (!usable(llh.Latitude()) || !usable(llh.Longitude())) return 0;
    tLLHE value(llh);
    const bool nullHeight = IsNullDouble(value.Height());
    if (nullHeight) value.Height(DefaultElevation());
    if (!pointConverter_->ConvertLLH(value, nullptr, dcfile_dbwriter::kFreePosition)) return 0;
    if (!usable(value.Latitude()) || !usable(value.Longitude())) return 0;
    llh = tLLH(value.Latitude(), value.Longitude(), nullHeight ? kNullDouble : value.Height());
    return 1;
}

void tDCFileDBWriter::FillPoint(tZorPointTbl& point, const tSDRPointId& id, const tString& code, int digit2)
{
    recordWriter_->Initialise(point);
    CopyFieldText(point.Name, id.name);
    CopyFieldText(point.FeatureCode, code);
    // Points of class 11 go to the construction points layer if the layer library exists;
    // otherwise the layer stays as Initialise left it.
    if (digit2 == 11)
        if (tLayerNameLib* layers = tDesktop::TheLayerNames()) point.LayerID = layers->ConstructionPointsLayerID();
}

long tDCFileDBWriter::WriteGridCoordinate(const tSDRRecordCode69& record)
{
    // The point's look-ups get their memory while the coordinate is converted.
    recordWriter_->ExpectPoint(record.pointId.name);
    // Counted before the conversion, so this record's own elevation is already in the mean and
    // stays there even if the record is refused.
    AddElevation(record.elevation);
    const std::int32_t quality = Quality(record.digit1, record.digit2);
    tNEE nee(record.north, record.east, record.elevation);
    if (!ConvertGridCoordinate(nee)) {
        Warn(dcfile_dbwriter::kGridNotConverted, record.pointId.name, dcfile_dbwriter::RecordCodeText(record.kind));
        return 0;
    }
    // Begin waits until the conversion has succeeded, so a refused record does not reach it.
    Begin();
    tZorPointTbl point;
    FillPoint(point, record.pointId, record.code, record.digit2);
    tNECoordinateTbl row;
    recordWriter_->Initialise(row);
    row.Northing = nee.North();
    row.Easting = nee.East();
    row.Elevation = nee.Elevation();
    row.HorizontalQuality = row.ElevationQuality = quality;
    row.CSIBReference = -1;
    row.ObservationStatus = MethodValue(record.subCode);
    row.CoordinateUsage = Class4Flag(record.digit2);
    recordWriter_->FindOrCreate(row, point);
    return recordWriter_->fPointID;
}

long tDCFileDBWriter::WriteGeodeticCoordinate(const tSDRRecordCode68& record, long& pointId)
{
    AddElevation(record.distance1);
    const std::int32_t quality = Quality(record.digit1, record.digit2);
    tLLH llh(record.angle1, record.angle2, record.distance1);
    if (!ConvertGeodeticCoordinate(llh)) {
        // Stored in the file's datum it would pass for the project's: not stored.
        Warn(dcfile_dbwriter::kGeographicNotConverted, record.pointId.name,
             dcfile_dbwriter::RecordCodeText(record.kind));
        // Cleared so that the caller does not go on with the id of an earlier point.
        pointId = 0;
        return 0;
    }
    Begin();
    tZorPointTbl point;
    FillPoint(point, record.pointId, record.code, record.digit2);
    tLLCoordinateTbl row;
    recordWriter_->Initialise(row);
    row.Latitude = llh.Latitude();
    row.Longitude = llh.Longitude();
    row.EllipsoidHeight = llh.Height();
    row.HorizontalQuality = row.EllipsoidHeightQuality = quality;
    row.CSIBReference = -1;
    row.ObservationStatus = 0;
    row.CoordinateUsage = Class4Flag(record.digit2);
    recordWriter_->FindOrCreate(row, point);
    pointId = recordWriter_->fPointID;
    return pointId;
}

long tDCFileDBWriter::AppendNote(const tString& text)
{
    Begin();
    tNoteTbl row{};
    CopyFieldText(row.Text, text);
    const long id = noteTable_->Append(&row);
    if (id) AddToSelectionSet(noteViewId_, id, selectionSet_);
    return id;
}

void tDCFileDBWriter::WriteNote(const tSDRRecordCode13& record, long pointId)
{
    if (!noteTable_) return;
    const tString subCode = record.subCode.Upper();
    const bool pointNote = dcfile_dbwriter::IsPointNote(subCode);
    // Without a point, or when the text starts with a dash, nothing is joined to a feature code;
    // the text becomes a note of its own if its sub code is one that IsPointNote accepts.
    if (pointId == 0 || StartsWithDash(record.text)) {
        if (pointNote) AppendNote(record.text);
        return;
    }
    if (subCode != "NM" && subCode != "SO" && subCode != "AT") return;
    tZorPointTbl point{};
    if (!pointTable_->Read(pointId, &point)) return;
    tString code(point.FeatureCode);
    // The text extends the point's feature code if JoinContinued accepts it; a refused text is
    // kept as a note instead.
    if (JoinContinued(code, record.text)) {
        Begin();
        CopyFieldText(point.FeatureCode, code);
        pointTable_->Update(&point);
    } else if (pointNote) {
        AppendNote(record.text);
    }
}

void tDCFileDBWriter::SetPointCode(const tSDRRecordCodeB6& record, long pointId)
{
    if (pointId == 0 || !pointTable_) return;
    tZorPointTbl point{};
    // A negative id refers to the same point as its positive value: -12 reads row 12.
    if (!pointTable_->Read(pointId < 0 ? -pointId : pointId, &point)) return;
    Begin();
    CopyFieldText(point.FeatureCode, record.text);
    pointTable_->Update(&point);
}

void tDCFileDBWriter::DeletePointObservation(long pointObsId)
{
    if (!pointObsTable_) return;
    tPointObsTbl row{};
    // Read first, so an id without a row neither begins a change nor deletes.
    if (!pointObsTable_->Read(pointObsId, &row)) return;
    Begin();
    pointObsTable_->Delete(pointObsId);
}

int tDCFileDBWriter::ConvertAzimuth(double& azimuth, const tZorPointTbl& fromPoint)
{
    if (!pointConverter_ || IsNullDouble(azimuth)) return 1;
    // The azimuth is converted at the stored position of the point it starts from; the origin
    // serves when that point is not found or has no grid position.
    tNEE at(0, 0, 0);
    if (recordWriter_->Find(fromPoint) && recordWriter_->fPointID != 0) {
        tZorPointTbl stored{};
        recordWriter_->ReadPoint(recordWriter_->fPointID, stored);
        if (!IsNullDouble(stored.Northing) && !IsNullDouble(stored.Easting))
            at = tNEE(stored.Northing, stored.Easting, stored.Elevation);
    }
    return pointConverter_->ConvertAzimuthFromNEE(azimuth, at, dcfile_dbwriter::kFreePosition);
}

long tDCFileDBWriter::WriteReducedObservation(const tSDRRecordCode11& record)
{
    Begin();
    const std::int32_t quality = Quality(record.flag1, record.flag2);
    const std::int32_t class4 = Class4Flag(record.flag2);
    tZorPointTbl from, to;
    FillPoint(from, record.fromId, tString(), 0);
    FillPoint(to, record.toId, record.code, record.flag2);
    double azimuth = record.azimuth;
    if (!ConvertAzimuth(azimuth, from)) {
        // A failed conversion may have changed the variable, so the record's value is taken again
        // and stored unconverted, with a warning.
        azimuth = record.azimuth;
        Warn(dcfile_dbwriter::kAzimuthNotConverted, record.fromId.name, dcfile_dbwriter::RecordCodeText(record.kind));
    }

    // An azimuth alone is kept as an azimuth row, matched against a stored one in either
    // direction. A distance, or a null azimuth, sends the record to the reduced observation
    // branch.
    if (!IsNullDouble(azimuth) && IsNullDouble(record.distance1) && IsNullDouble(record.distance2)) {
        tAzimuthTbl stored;
        recordWriter_->Initialise(stored);
        int reversed = 0;
        if (recordWriter_->FindInEitherDirection(from, to, stored, reversed)) {
            // The reports name the two points in the stored row's direction.
            const tString first = reversed ? record.toId.name : record.fromId.name;
            const tString second = reversed ? record.fromId.name : record.toId.name;
            // The lower quality number wins and a tie goes to the new value: a stored 2 against a
            // new 3 is kept, a stored 3 against a new 3 gives way.
            if (stored.Quality < quality) {
                if (reporter_) reporter_->Info(dcfile_dbwriter::Formatted(dcfile_dbwriter::kAzimuthKept, first, second));
            } else {
                // Starting from a copy keeps the fields not set below as they were stored; a
                // reversed row is turned to the record's direction.
                tAzimuthTbl replacement = stored;
                if (reversed) std::swap(replacement.FromPointID, replacement.ToPointID);
                replacement.Azimuth = azimuth;
                replacement.Quality = quality;
                replacement.ObservationStatus = 0;
                replacement.ObservationUsage = class4;
                // A reversed row counts as different even if the azimuth is the same, because its
                // end points have been swapped.
                const bool equal = !reversed && recordWriter_->SameAzimuth(replacement, stored);
                if (!equal) {
                    // Through the access layer that wrote and compared the stored row, so that
                    // the value is stored as the import's other azimuths are.
                    tAccessTable azimuths(static_cast<tTableType>(17));
                    if (azimuths.Update(&replacement) == 1 && reporter_)
                        reporter_->Info(dcfile_dbwriter::Formatted(dcfile_dbwriter::kAzimuthReplaced, first, second));
                }
            }
        } else {
            tAzimuthTbl row;
            recordWriter_->Initialise(row);
            row.Azimuth = azimuth;
            row.Quality = quality;
            row.ObservationStatus = 0;
            row.ObservationUsage = class4;
            recordWriter_->Create(row, from, to);
        }
    } else {
        tReducedObservationTbl row;
        recordWriter_->Initialise(row);
        row.Azimuth = azimuth;
        row.ReducedDistance1 = record.distance1;
        row.ReducedDistance2 = record.distance2;
        row.Quality = quality;
        row.ObservationStatus = 0;
        row.ObservationUsage = class4;
        recordWriter_->FindOrCreate(row, from, to);
    }
    return recordWriter_->fPointID;
}

long tDCFileDBWriter::WriteLaserObservation(const tSDRRecordCode93& station, const tSDRRecordCode86& offsetOne,
                                            const tSDRRecordCode94& offsetTwo, const tSDRRecordCode85& record)
{
    Begin();
    tLaserObservationTbl row;
    recordWriter_->Initialise(row);
    row.Azimuth = record.angle1;
    // The numbering crosses here: the record's third angle fills LaserAngle1 and its second fills
    // LaserAngle2.
    row.LaserAngle1 = record.angle3;
    row.LaserAngle2 = record.angle2;
    row.SlopeDistance = record.distance1;
    row.Time = kNullDouble;
    // Fixed for laser rows, while coordinates and reduced observations take their quality from the
    // record's digits.
    row.Quality = 3;
    row.ObservationStatus = 0;
    row.ObservationUsage = Class4Flag(record.digit2);

    tTerrestrialSetupTbl stationSetup, targetSetup;
    recordWriter_->Initialise(stationSetup);
    stationSetup.InstrumentHeight = offsetOne.distance1;
    stationSetup.SetupDistance1 = 0.1;
    stationSetup.SetupType = 2;
    tZorPointTbl stationPoint;
    // The station gets no feature code, and class 0 keeps it off the construction points layer.
    FillPoint(stationPoint, station.pointId, tString(), 0);

    recordWriter_->Initialise(targetSetup);
    targetSetup.InstrumentHeight = offsetTwo.distance1;
    targetSetup.SetupType = 3;
    tZorPointTbl target;
    FillPoint(target, record.pointId, record.code, record.digit2);

    // The observation is handed over together with both setups and their points, so the record
    // writer can link the five rows in one call.
    recordWriter_->FindOrCreate(tRecordFinder::LaserRows{row, stationSetup, stationPoint, targetSetup, target});
    return recordWriter_->fPointID;
}
