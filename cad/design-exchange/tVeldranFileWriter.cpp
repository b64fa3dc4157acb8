/*
 * Exports points, lines, curves, arcs and texts as keyword lines in the OEM code page, with ground
 * lengths converted from metres to the unit named in the header. Export drives one run: the header
 * comes first because it sets the file unit, then the style tables, the points, and the records
 * that refer to points by name. Projection values come from geodetic parameters assigned to the
 * writer on construction. The walks share a cache of point names and, for a selection, the set of
 * points already written. A step fails by returning a reason text, which skips the later steps.
 */
#include "cad/design-exchange/tVeldranFileWriter.h"

#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacros.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tMapTables.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/CodePage.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

namespace veldran_file {

// Ids for LoadStr. The texts for a missing coordinate system, line, curve or arc end and a failed
// write travel as a Status into Export's closing message; those for an uncreatable file and a
// missing or unknown projection are shown where the problem is found.
constexpr unsigned kProgressTitle = 59497;
constexpr unsigned kProgressText = 59510;
constexpr unsigned kNotWritten = 59498;
constexpr unsigned kNoCoordinateSystem = 59499;
constexpr unsigned kCannotCreate = 59500;
constexpr unsigned kDeleted = 59501;
constexpr unsigned kNoProjection = 59502;
constexpr unsigned kUnknownProjection = 59503;
constexpr unsigned kLineMissing = 59504;
constexpr unsigned kCurveMissing = 59505;
constexpr unsigned kArcMissing = 59506;
constexpr unsigned kWriteFailed = 59507;
constexpr unsigned kProjectField = 59508;
constexpr unsigned kTitleField = 59509;

// The name the next position that is no project point gets: "=" and a count down from -1, for as
// long as the program runs.
long g_generated = -1;

// The engine's null is an ordinary huge double, so arithmetic on it raises no error and just gives
// a wrong number. Test before converting or formatting.
bool Known(double v) { return !IsNullDouble(v); }

tString Formatted(const char* format, double value)
{
    // Large enough for any double in the formats used here: the greatest has 309 digits before the
    // point, and "%.10lf" adds a point and ten more. Longer output would be cut, not overrun.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, value);
    return tString(buffer);
}

tString Integer(long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return tString(buffer);
}

// The items of a value, joined by ", ".
tString Items(const std::vector<tString>& items)
{
    // Empty items keep their place, so the reader can count positions: "a", "" and "c" give "a, ,
    // c".
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += items[i].GetString();
    }
    return tString(out.c_str());
}

// The first characters of a UTF-8 text.
tString FirstCharacters(const char* text, std::size_t count)
{
    // Counts characters, not bytes. A lead byte is taken together with the continuation bytes
    // (10xxxxxx) behind it, so a character is never split: the two bytes C3 A9 count as one. Text
    // shorter than the count comes back whole.
    std::size_t at = 0, characters = 0;
    const std::size_t length = std::strlen(text);
    while (at < length && characters < count) {
        ++at;
        while (at < length && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        ++characters;
    }
    return tString(std::string(text, at).c_str());
}

// Turns a rotation into the file's angle, measured from an axis a quarter turn away and running
// the other way. 0 gives 1.5708; pi gives -1.5708, which one added turn brings to 4.7124. Only one
// turn is added, so a rotation above 5/2 pi would stay negative.
double MapRotation(double rotation)
{
    double r = std::numbers::pi / 2 - rotation;
    if (r < 0) r += 2 * std::numbers::pi;
    return r;
}

template <class T>
std::unique_ptr<T> StyleOf(tEntityStyleLib* lib, std::int32_t id)
{
    // An id of 0 or less means that no style is set.
    if (!lib || id <= 0) return nullptr;
    auto style = lib->Style(id);
    // The type is tested before release(): a style of another kind stays with its own pointer and
    // is destroyed there, while a matching one passes to the caller.
    if (!style || !dynamic_cast<T*>(style.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(style.release()));
}

// Gives a layer the callers use without deleting it, or null when there is no layer library or the
// id is not positive.
tMapLayer* LayerOf(std::int32_t id)
{
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    return layers && id > 0 ? layers->QuastelLayer(id) : nullptr;
}

tString LayerName(std::int32_t id)
{
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    return layers ? tString(layers->Name(id).c_str()) : tString();
}

// A copy of the converter of a field type whose symbols or places the file sets.
std::unique_ptr<tCOMConverterAbs<double>> ConverterCopy(tSurveyFieldTypes type)
{
    // The callers change symbols, decimals and formats on what they get. Doing that on the
    // registered converter itself would change it for its other users, hence the clone. Null comes
    // back when the library, the type or its component is absent.
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    auto* typed = library ? dynamic_cast<tTypedConverterBase<double>*>(library->Registered(type)) : nullptr;
    tCOMConverterAbs<double>* component = typed ? typed->Component() : nullptr;
    return component ? std::unique_ptr<tCOMConverterAbs<double>>(component->Clone()) : nullptr;
}

// A missing converter, a null value and a failed conversion all give an empty text, so the item
// stays blank in the file and the export goes on.
tString Through(const tCOMConverterAbs<double>* converter, double value)
{
    if (!converter || !Known(value)) return tString();
    tString text;
    if (!converter->ToString(value, text)) return tString();
    return tConvert::UserToStandardPunctuation(text);
}

}  // namespace veldran_file

namespace vf = veldran_file;

// Starts the generated names at "=-1" again. Without this call they carry on from one export to
// the next.
void tVeldranFileWriter::ResetGeneratedNames() { vf::g_generated = -1; }

tVeldranFileWriter::tVeldranFileWriter(const tString& path, int selectedOnly, const tString&, const tString& version)
    : path_(path), selectedOnly_(selectedOnly), version_(version)
{
    points_ = std::make_unique<tZorPointRS>();
    lines_ = std::make_unique<tLineRS>();
    curves_ = std::make_unique<tCurveRS>();
    arcs_ = std::make_unique<tArcRS>();
    texts_ = std::make_unique<tTextRS>();
    fonts_ = std::make_unique<tSDRMapFonts>();
    KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : KodrinClient::InternalClient();
    if (client) {
        selection_ = client->TheSelectionSet();
        transformer_ = client->TheProjection();
    }
    if (transformer_) {
        // The writer is itself a tTolvarGeoParameters, and this fills that part of it. The
        // unqualified calls further down, such as ProjectionID() or DatumMethodID(), read what is
        // assigned here.
        static_cast<tTolvarGeoParameters&>(*this) = transformer_->GeoParameters();
        // Made only when there is a transformer; without it Orientated leaves positions on the
        // plain grid axes.
        world_ = std::make_unique<tTolvarWorldCoord>(transformer_);
    }
    if (SelectedOnly()) {
        // For a selection this total is also the loop bound in WalkRecords, so it has to stay the
        // number of entries in the set and not become a mere progress estimate.
        progressTotal_ = selection_ ? selection_->GetSize() : 0;
    } else if (tTableQuery* query = client ? client->TableQuery() : nullptr) {
        // The total covers the tables of the five record kinds that are written; 27 is the type
        // WritePointRecords walks.
        for (tTableType type : {static_cast<tTableType>(27), static_cast<tTableType>(25), static_cast<tTableType>(15),
                                static_cast<tTableType>(20), static_cast<tTableType>(36)})
            progressTotal_ += query->RecordCount(type);
    }
    progress_ = std::make_unique<tProgressBar>(tString(LoadStr(vf::kProgressTitle)), progressTotal_, tDuration(-1.0), 0,
                                               tString(LoadStr(vf::kProgressText)));
    progress_->ShowProgress();
    latitude_ = vf::ConverterCopy(static_cast<tSurveyFieldTypes>(121));
    longitude_ = vf::ConverterCopy(static_cast<tSurveyFieldTypes>(122));
    // The compass letters are fixed on the private copies, so the file has N, S, E and W whatever
    // symbols the registered converters use.
    if (auto* a = latitude_ ? dynamic_cast<tCOMAngleConverterAbs*>(latitude_.get()) : nullptr) {
        a->PutNorthSymbol("N");
        a->PutSouthSymbol("S");
    }
    if (auto* a = longitude_ ? dynamic_cast<tCOMAngleConverterAbs*>(longitude_.get()) : nullptr) {
        a->PutEastSymbol("E");
        a->PutWestSymbol("W");
    }
}

tVeldranFileWriter::~tVeldranFileWriter()
{
    if (progress_) progress_->KillProgress();
    // Export clears file_ after closing it, so this closes only a file that is still open and
    // never closes one twice.
    if (file_) std::fclose(file_);
}

// Null text is written as an empty line. The result is true only when every byte was accepted.
bool tVeldranFileWriter::WriteOemLine(std::FILE* file, const char* text)
{
    // The map product reads the OEM code page; a line longer than its buffer is cut there.
    std::string bytes = win::Utf8ToOemFile(text ? text : "");
    // The cut comes before the line end is added, so a long line still ends properly: at most 1023
    // bytes of text and 2 of line end. The file is opened in binary mode, so "\r\n" goes out
    // exactly as given.
    if (bytes.size() > 1023) bytes.resize(1023);
    bytes += "\r\n";
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Returns 1 only after the finished file has taken its final name. Each later failure ends in one
// message built from the reason, with the temporary file deleted; a file that can't be created has
// its own message and nothing to delete.
int tVeldranFileWriter::Export()
{
    // The file is written beside its place and renamed over it only once whole, so a failed run
    // leaves an earlier file of the name as it was.
    const std::string temporary = std::string(path_.GetString()) + ".writing";
    file_ = tOSFile::Open(temporary.c_str(), "wb");
    if (!file_) {
        AfxMessageBox(LoadStr(vf::kCannotCreate), MB_OK, 0);
        return 0;
    }
    recordsWritten_ = 0;
    writeFailed_ = false;
    // Must run before everything else: it sets fileUnit_, which the conversions of all later
    // records depend on. An empty Status means success, a filled one holds the reason for the
    // user.
    Status status = WriteHeader();
    if (!status) {
        WriteSymbolTable();
        WriteLineTypeTable();
        WritePointRecords();
    }
    // The first step that returns a reason keeps the remaining ones from running. Points are
    // already in the file by now, since these records name them.
    for (Status (tVeldranFileWriter::*step)() : {&tVeldranFileWriter::WriteLineRecords, &tVeldranFileWriter::WriteCurveRecords,
                                                 &tVeldranFileWriter::WriteArcRecords, &tVeldranFileWriter::WriteTextRecords})
        if (!status) status = (this->*step)();
    // Closing flushes what is still buffered, so a full disk may show up only here. That is why
    // the result counts as part of the writing.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    // An earlier reason is kept, as it says more than the general write failure.
    if (!status && (writeFailed_ || !closed)) status = tString(LoadStr(vf::kWriteFailed));
    if (!status && std::rename(temporary.c_str(), path_.GetString()) == 0) return 1;
    if (!status) status = tString(LoadStr(vf::kWriteFailed));
    tOSFile::Delete(tString(temporary.c_str()));
    const std::string message = std::string(LoadStr(vf::kNotWritten)) + status->GetString() + "\n" + LoadStr(vf::kDeleted);
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONERROR, 0);
    return 0;
}

// ---- writing

void tVeldranFileWriter::Line(const tString& text)
{
    // Does nothing without an open file. A failed write is only remembered, and Export looks at
    // the flag once after the last record, so the callers need not check each line.
    if (!file_) return;
    if (!WriteOemLine(file_, text.GetString())) writeFailed_ = true;
}

void tVeldranFileWriter::Keyword(const char* keyword, const tString& value)
{
    std::string label(keyword);
    // Values start in column 17: "UNITS" gets 11 blanks before "Metres". A label of 16 characters
    // or more is not padded and has to bring its own space, as the version line does.
    if (label.size() < 16) label.append(16 - label.size(), ' ');
    Line(tString((label + value.GetString()).c_str()));
}

// Null passes through unchanged, so a caller can convert first and test afterwards. With
// international feet as the file unit, 100 metres become 328.084.
double tVeldranFileWriter::ToFile(double metres) const
{
    return vf::Known(metres) ? tLengthConverter::UnitToUnit(metres, luMeters, fileUnit_) : metres;
}

double tVeldranFileWriter::StyleLength(double length, std::int32_t space) const
{
    if (!vf::Known(length)) return length;
    // Ground sizes are metres; paper sizes are kept in millimetres and written as millimetres in
    // a metre file, else as inches.
    if (space == 2) return ToFile(length);
    // Any space other than 2 is treated as paper. A 5 mm size stays 5 in a metre file and becomes
    // 0.19685 in a file in feet.
    return fileUnit_ == luMeters ? length : tLengthConverter::UnitToUnit(length, luMillimeters, luInches);
}

// A null value is written as an empty item: the map product would take 1e308 as a value.
tString tVeldranFileWriter::Length(double metres) const { return vf::Known(metres) ? vf::Formatted("%lf", ToFile(metres)) : tString(); }

tString tVeldranFileWriter::Number(double value) const { return vf::Known(value) ? vf::Formatted("%lf", value) : tString(); }

tString tVeldranFileWriter::Latitude(double radians) const { return vf::Through(latitude_.get(), radians); }

tString tVeldranFileWriter::Longitude(double radians) const { return vf::Through(longitude_.get(), radians); }

// Gives the position on the file's axes and already in the file's unit, so the results must not go
// through ToFile again. x is the easting and y the northing; the elevation isn't returned and the
// point records convert it themselves.
void tVeldranFileWriter::Orientated(const tNEE& grid, double& x, double& y) const
{
    tNEE at = grid;
    // With a null coordinate or no world_ the grid values are used as they are, and a null stays
    // null for the caller to test.
    if (world_ && vf::Known(grid.North()) && vf::Known(grid.East())) {
        // Two calls in a fixed order: the first loads the position into world_, the second reads
        // it back on the orientated axes.
        world_->AsNEE(grid, kNullDouble);
        at = world_->AsOrientatedNEE();
    }
    x = ToFile(at.East());
    y = ToFile(at.North());
}

tString tVeldranFileWriter::XY(const tNEE& grid) const
{
    double x = 0, y = 0;
    Orientated(grid, x, y);
    // A null coordinate leaves its item empty, and the comma keeps its place.
    const auto item = [](double v) { return vf::Known(v) ? vf::Formatted("%.4lf", v) : tString(); };
    return vf::Items({item(x), item(y)});
}

void tVeldranFileWriter::CountRecord()
{
    if (progress_) progress_->CountComplete(recordsWritten_);
    ++recordsWritten_;
}

// ---- header and coordinate system

tVeldranFileWriter::Status tVeldranFileWriter::WriteHeader()
{
    // This label is longer than 16 characters, so its own trailing blank separates it from the
    // version.
    Keyword("VELDRAN INTERFACE FILE VERSION ", version_);
    tString details;
    // The CAD subsystem's client is used when that subsystem exists, otherwise the internal one.
    KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : KodrinClient::InternalClient();
    if (tMacros* macros = client ? client->Macro() : nullptr) {
        // Builds a macro of the form [record.field] from two resource strings and lets the macro
        // engine replace it. Without a client or macros DETAILS is written with no value.
        const std::string code = std::string("[") + LoadStr(vf::kProjectField) + "." + LoadStr(vf::kTitleField) + "]";
        details = macros->Substitute(tString(code.c_str()), static_cast<const tSurveyPacket*>(nullptr), 0);
    }
    Keyword("DETAILS", details);
    // The unit has to be settled before the projection record, whose lengths are converted with
    // it. Namibian metres are written as plain metres, and any unit that is neither metres nor US
    // survey feet becomes international feet. Without display settings the file is in metres.
    const tLengthUnits units = tDisplaySettings::Global() ? tDisplaySettings::Global()->CoordinateUnits() : luMeters;
    if (units == luMeters || units == luNamibianMeters) {
        fileUnit_ = luMeters;
        Keyword("UNITS", "Metres");
    } else if (units == luUSSurveyFeet) {
        fileUnit_ = luUSSurveyFeet;
        Keyword("UNITS", "US Feet");
    } else {
        fileUnit_ = luInternationalFeet;
        Keyword("UNITS", "Feet");
    }
    // The projection record has by then told the user what was wrong with the projection; the text
    // returned here is the reason in Export's closing message.
    if (!WriteProjectionRecord()) return tString(LoadStr(vf::kNoCoordinateSystem));
    return std::nullopt;
}

tString tVeldranFileWriter::ProjectionKindName(std::int32_t kind) const
{
    // The index is the projection id, so the order is fixed. The table ends at 26, and
    // kMaxProjectionID must not go beyond its last entry. A new kind needs a name here and, if it
    // has parameters, a case in WriteProjectionRecord.
    static const char* const names[] = {"",
                                        "Albers Equal Area Conic",
                                        "Cassini",
                                        "Krovak",
                                        "One Parallel Lambert",
                                        "Two Parallel Lambert",
                                        "Mercator",
                                        "New Zealand Map Grid",
                                        "Oblique Conformal Cylindrical",
                                        "Oblique Mercator Azimuth",
                                        "Oblique Mercator Convergence",
                                        "Oblique Mercator Two Points",
                                        "Oblique Stereographic",
                                        "Plane",
                                        "UPS North",
                                        "UPS South",
                                        "RD Stereographic",
                                        "Rectified Oblique Mercator Two Points",
                                        "Rectified Skew Orthomorphic Azimuth",
                                        "Rectified Skew Orthomorphic Convergence",
                                        "Site calibration projection",
                                        "Transverse Mercator",
                                        "United Kingdom National Grid",
                                        "Denmark",
                                        "Hungarian EOV",
                                        "Stereographic Double",
                                        "Projection Grid"};
    return kind >= 1 && kind <= kMaxProjectionID ? tString(names[kind]) : tString();
}

tString tVeldranFileWriter::ObliqueOriginText() const
{
    return ProjectionObliqueMercatorOriginAtEquator() ? tString("Equator") : tString("Center");
}

// For a = 6378137 and b = 6356752.3142 the difference is 21384.6858, giving 298.2572. Equal axes,
// a sphere, would divide by zero and give 0 instead. So do unknown axes, which means that the item
// is never blank.
double tVeldranFileWriter::InverseFlattening() const
{
    const double a = EllipsoidSemiMajorAxis(), b = EllipsoidSemiMinorAxis();
    if (!vf::Known(a) || !vf::Known(b) || a == b) return 0.0;
    return a / (a - b);
}

// Returns 0 when there is no usable projection, and WriteHeader then ends the export.
int tVeldranFileWriter::WriteProjectionRecord()
{
    Line("PROJECTION REC");
    const std::int32_t kind = ProjectionID();
    // This range test also guards the name table, which is indexed with the kind.
    if (kind > kMaxProjectionID || kind < 0) {
        AfxMessageBox(LoadStr(vf::kUnknownProjection), MB_OK, 0);
        Line("END");
        return 0;
    }
    if (kind == 0) {
        AfxMessageBox(LoadStr(vf::kNoProjection), MB_OK | MB_ICONERROR, 0);
        return 0;
    }
    Keyword("PROJECTION", ProjectionKindName(kind));
    // The common values are prepared once for all kinds. One that the projection doesn't use is
    // null and becomes an empty text, which does no harm unless a case lists it.
    const tString lat0 = Latitude(ProjectionCentralLatitude()), lon0 = Longitude(ProjectionCentralLongitude());
    const tString fe = Length(ProjectionFalseEasting()), fn = Length(ProjectionFalseNorthing());
    const tString k0 = Number(ProjectionScaleFactor());
    const tString p1 = Latitude(ProjectionParallel1()), p2 = Latitude(ProjectionParallel2());
    const tString az = vf::Known(ObliqueMercatorAngleAzimuth())
                           ? tConvert::UserToStandardPunctuation(tConvert::PreciseAngle(ObliqueMercatorAngleAzimuth()))
                           : tString();
    const tString twoPoints[] = {Latitude(ProjectionPoint1Latitude()), Longitude(ProjectionPoint1Longitude()),
                                 Latitude(ProjectionPoint2Latitude()), Longitude(ProjectionPoint2Longitude())};
    std::vector<tString> items;
    // The reader tells the parameters apart by position alone, so the order within each case is
    // part of the format. Mercator (6), for instance, has its latitude last, while the kinds that
    // share the case of 21 have it first.
    switch (kind) {
    case 1:
    case 5: items = {p1, p2, lat0, lon0, fe, fn}; break;
    case 2:
    case 4:
    case 8:
    case 12:
    case 16:
    case 21:
    case 25: items = {lat0, lon0, fe, fn, k0}; break;
    case 3: items = {Longitude(ProjectionFerroConstant())}; break;
    case 6: items = {lon0, fe, fn, k0, lat0}; break;
    case 9:
    case 10:
    case 18:
    case 19: items = {lat0, lon0, az, fe, fn, k0, ObliqueOriginText()}; break;
    case 11:
    case 17:
        // The two points follow as latitude and longitude of the first, then of the second.
        items = {lat0, twoPoints[0], twoPoints[1], twoPoints[2], twoPoints[3], fe, fn, k0, ObliqueOriginText()};
        break;
    case 13:
        // The plane projection starts with the scale factor and carries two heights, above the
        // ellipsoid and above the geoid. Both are lengths and follow the file unit.
        items = {k0,
                 lat0,
                 lon0,
                 Length(ProjectionCentralHeightAboveEllipsoid()),
                 fe,
                 fn,
                 Length(ProjectionCentralHeightAboveGeoid()),
                 vf::Known(ProjectionRotationAboutOrigin())
                     ? tConvert::UserToStandardPunctuation(tConvert::Angle(ProjectionRotationAboutOrigin()))
                     : tString()};
        break;
    case 22: items = {ProjectionEastGridFileName(), ProjectionNorthGridFileName()}; break;
    case 23:
        // 2 and 3 have names of their own; any other value is written as Jutland.
        items = {tString(ProjectionDenmarkType() == 2 ? "Zeeland" : ProjectionDenmarkType() == 3 ? "Bornholm" : "Jutland")};
        break;
    case 26: items = {ProjectionProjectionGridDesc()}; break;
    default: break;  // 7, 14, 15, 20 and 24 have no parameters
    }
    // A kind without parameters gets no such line at all, whereas a missing value within a list
    // leaves an empty item.
    if (!items.empty()) Keyword("PROJ. PARAMS", vf::Items(items));
    Keyword("SHIFT GRID", ProjectionShiftGridDesc());
    // The inverse flattening has ten decimals and no unit; only the semi-major axis is converted.
    // The New Zealand Map Grid (7) is written without an ellipsoid.
    if (kind != 7) Keyword("ELLIPSOID", vf::Items({Length(EllipsoidSemiMajorAxis()), vf::Formatted("%.10lf", InverseFlattening())}));
    WriteLocalSite();
    WriteDatumTransformation();
    WriteSiteAdjustments();
    Line("END");
    return 1;
}

void tVeldranFileWriter::WriteLocalSite()
{
    // Scale factors get eight decimals where lengths get six: 0.99960012 would otherwise lose its
    // last two digits.
    const double scale = GroundCoordinatesScaleFactor();
    Keyword("LOCAL SITE", vf::Items({Latitude(SiteLocationLatitude()), Longitude(SiteLocationLongitude()),
                                 Length(SiteLocationHeight()), vf::Known(scale) ? vf::Formatted("%.8lf", scale) : tString(),
                                 Length(GroundCoordinatesFalseEastingOffset()),
                                 Length(GroundCoordinatesFalseNorthingOffset())}));
}

void tVeldranFileWriter::WriteDatumTransformation()
{
    std::string text;
    switch (DatumMethodID()) {
    case dmGrid: text = std::string("Datum Grid, ") + DatumName().GetString(); break;
    case dmMolodensky: {
        // The three translations are written with their signs turned: 84 metres become -84.000000
        // in a metre file. Subtracting from 0.0 keeps a zero translation at 0.000000, where a
        // plain minus sign would print -0.000000.
        const auto negated = [this](double v) { return vf::Known(v) ? Length(0.0 - v) : tString(); };
        text = std::string("Three Parameter, ") +
               vf::Items({negated(DatumTranslationX()), negated(DatumTranslationY()), negated(DatumTranslationZ())}).GetString();
        break;
    }
    case dmMultipleRegression: text = ", Multiple Regression"; break;
    case dmSevenParameter: {
        tSevenParameterDirectionConverter direction;
        // The stored parameters go in as the forward direction and are read back as the reverse
        // one, so the file describes the opposite transformation. That is done by the converter
        // and not by turning signs here.
        direction.ForwardParameters(DatumTranslationX(), DatumTranslationY(), DatumTranslationZ(), DatumRotationX(),
                                    DatumRotationY(), DatumRotationZ(), DatumScaleFactor());
        double tx = kNullDouble, ty = kNullDouble, tz = kNullDouble, rx = kNullDouble, ry = kNullDouble,
               rz = kNullDouble, scale = kNullDouble;
        direction.ReverseParameters(tx, ty, tz, rx, ry, rz, scale);
        // If no converter is found, the three rotations are left empty and the other items are
        // still written.
        auto angles = vf::ConverterCopy(static_cast<tSurveyFieldTypes>(72));
        if (auto* a = angles ? dynamic_cast<tCOMAngleConverterAbs*>(angles.get()) : nullptr) {
            a->PutDecimalPlaces(5);
            a->PutAngleFormat(2);
        }
        // The order is rotations, translations, scale. The scale is written in parts per million
        // away from 1, so 1.0000025 gives 2.500000.
        text = std::string("Seven Parameter, ") +
               vf::Items({vf::Through(angles.get(), rx), vf::Through(angles.get(), ry), vf::Through(angles.get(), rz), Length(tx), Length(ty),
                      Length(tz), vf::Known(scale) ? vf::Formatted("%lf", (scale - 1) * 1000000.0) : tString()})
                   .GetString();
        break;
    }
    default: text = "None"; break;
    }
    Keyword("DATUM TRANS", tString(text.c_str()));
}

void tVeldranFileWriter::WriteSiteAdjustments()
{
    const tTolvarSiteAdjustmentParameters site = SiteAdjustmentParameters();
    // Brings an adjustment's origin onto the same axes and into the same unit as the points, so
    // that it matches the coordinates in the file.
    const auto origin = [this](double north, double east, tString& x, tString& y) {
        double ox = 0, oy = 0;
        Orientated(tNEE(north, east, 0), ox, oy);
        x = vf::Known(ox) ? vf::Formatted("%lf", ox) : tString();
        y = vf::Known(oy) ? vf::Formatted("%lf", oy) : tString();
    };
    // Differences have a direction but no place, so they go through OrientateDeltas, which changes
    // both arguments, and not through Orientated. Nothing is converted to the file unit here: the
    // plane translations still need Length, while slopes are ratios and are written as they are.
    const auto deltas = [this](double east, double north) {
        if (transformer_ && vf::Known(east) && vf::Known(north)) transformer_->OrientateDeltas(east, north);
        return std::pair<double, double>(east, north);
    };
    if (!site.IsNullPlaneAdjustment()) {
        tString x, y;
        origin(site.PlaneOriginNorthing(), site.PlaneOriginEasting(), x, y);
        const auto [east, north] = deltas(site.PlaneTranslationEast(), site.PlaneTranslationNorth());
        const double scale = site.PlaneScaleFactor();
        Keyword("PLANE TRANS",
                vf::Items({x, y, Length(east), Length(north),
                       vf::Known(site.PlaneRotationAboutOrigin())
                           ? tConvert::UserToStandardPunctuation(tConvert::Angle(site.PlaneRotationAboutOrigin()))
                           : tString(),
                       vf::Known(scale) ? vf::Formatted("%.8lf", scale) : tString()}));
    }
    // The model and the inclined plane are independent. A model alone gives its name, a plane
    // alone gives "Inclined Plane" and its values, and both together give the model's name
    // followed by the plane's values. With neither there is no HEIGHT TRANS line.
    const bool model = GeoidMethodID() == gmGrid;
    if (model || !site.IsNullHeightAdjustment()) {
        std::string text = model ? std::string("Undulation Model, ") + tOSFile::GetName(GeoidGridFileName()).GetString()
                                 : std::string("Inclined Plane");
        if (!site.IsNullHeightAdjustment()) {
            tString x, y;
            origin(site.HeightOriginNorthing(), site.HeightOriginEasting(), x, y);
            const auto [east, north] = deltas(site.HeightUnitSlopeEast(), site.HeightUnitSlopeNorth());
            const auto slope = [](double v) { return vf::Known(v) ? vf::Formatted("%.8lf", v) : tString(); };
            text += std::string(", ") + vf::Items({x, y, Length(site.HeightHeightAboveOrigin()), slope(east), slope(north)}).GetString();
        }
        Keyword("HEIGHT TRANS", tString(text.c_str()));
    }
}

// ---- style tables

void tVeldranFileWriter::WriteSymbolTable()
{
    // The ids listed here are the ones the SYMBOL line of a point record starts with. The opening
    // line and END are written even when there is no style library.
    Line("SYMBOL TABLE");
    if (tPointStyleLib* lib = tDesktop::ThePointStyleLib())
        for (const std::string& name : lib->Names())
            if (auto style = lib->Find(name))
                if (auto* point = dynamic_cast<tPointStyle*>(style.get()))
                    Keyword("SYMBOL NAME", vf::Items({vf::Integer(point->ID()), tString(point->symbol.c_str())}));
    Line("END");
}

void tVeldranFileWriter::WriteLineTypeTable()
{
    // Pairs each line style's id with its line type; the LINETYPE line of lines, curves and arcs
    // starts with that id.
    Line("LINETYPE TABLE");
    if (tEntityStyleLib* lib = tDesktop::TheLineStyleLib())
        for (const std::string& name : lib->Names())
            if (auto style = lib->Find(name))
                if (auto* line = dynamic_cast<tLineStyle*>(style.get()))
                    Keyword("LINETYPE NAME", vf::Items({vf::Integer(line->ID()), tString(line->linetype.c_str())}));
    Line("END");
}

const char* tVeldranFileWriter::DimensionSpaceName(std::int32_t space)
{
    return space == 1 ? "Paper" : space == 2 ? "Grnd" : "Undefined";
}

std::unique_ptr<tEntityStyle> tVeldranFileWriter::PointStyleOf(std::int32_t styleID, std::int32_t layerID) const
{
    // A record's own style wins. Only without one does the layer's style apply, and the result is
    // null when neither gives a point style.
    if (styleID <= 0)
        if (tMapLayer* layer = vf::LayerOf(layerID)) styleID = layer->PointStyleID();
    return vf::StyleOf<tPointStyle>(tDesktop::ThePointStyleLib(), styleID);
}

// ---- records

tString tVeldranFileWriter::PointName(std::int32_t id)
{
    // Names are kept as the points are read: a look-up of its own for every line end would walk
    // the point table each time.
    if (const auto known = names_.find(id); known != names_.end()) return known->second;
    // A point that isn't found is kept in the cache too, with an empty name, so a bad id costs one
    // search and not one for every line that uses it.
    tString name;
    // The search moves the cursor of points_, so neither this nor PointPosition may be called
    // while WritePointRecords is walking the same recordset.
    points_->MoveFirst();
    if (id > 0 && points_->SeekByHandle(id)) name = tString(points_->RowData().Name);
    names_.emplace(id, name);
    return name;
}

// On failure the position and the name are left as they were. Callers therefore fill them with
// nulls first and can go on with empty items.
bool tVeldranFileWriter::PointPosition(std::int32_t id, tNEE& position, tString* name)
{
    points_->MoveFirst();
    if (id <= 0 || !points_->SeekByHandle(id)) return false;
    const tZorPointTbl& p = points_->RowData();
    position = tNEE(p.Northing, p.Easting, p.Elevation);
    names_.emplace(id, tString(p.Name));
    if (name) *name = tString(p.Name);
    return true;
}

void tVeldranFileWriter::WritePointRecord()
{
    // Writes the row the cursor of points_ is on, so the caller has to place it first. Storing the
    // name here spares the later line records a search.
    const tZorPointTbl& p = points_->RowData();
    names_.emplace(p.PointID, tString(p.Name));
    Line("POINTREC");
    Keyword("NAME", tString(p.Name));
    double x = 0, y = 0;
    Orientated(tNEE(p.Northing, p.Easting, p.Elevation), x, y);
    const double z = ToFile(p.Elevation);
    const auto item = [](double v) { return vf::Known(v) ? vf::Formatted("%.4lf", v) : tString(); };
    Keyword("COORDS (XYZ)", vf::Items({item(x), item(y), item(z)}));
    // Stays empty when neither the point nor its layer has a style; the SYMBOL line is still
    // written, without a value.
    tString symbol;
    if (auto style = PointStyleOf(p.PointStyleID, p.LayerID)) {
        const auto& s = static_cast<const tPointStyle&>(*style);
        symbol = vf::Items({vf::Integer(s.ID()), vf::Formatted("%.4lf", StyleLength(s.diameter, s.DimensionSpace())),
                        tString(DimensionSpaceName(s.DimensionSpace())),
                        vf::Integer(tSDRMapColours::GetVeldranColour(s.Colour())), vf::Formatted("%.4lf", vf::MapRotation(s.rotation))});
    }
    Keyword("SYMBOL", symbol);
    Keyword("CODE", tString(p.FeatureCode));
    Keyword("DESCRIPTION", vf::FirstCharacters(p.Description, 32));
    Keyword("LAYER", vf::LayerName(p.LayerID));
    Line("END");
    CountRecord();
}

tString tVeldranFileWriter::WriteGeneratedPointRecord(const tNEE& position)
{
    // The counter is read and then lowered, giving "=-1", "=-2" and so on. The name is returned so
    // that the arc record can refer to the point just written.
    const tString name = tString((std::string("=") + vf::Integer(vf::g_generated--).GetString()).c_str());
    Line("POINTREC");
    Keyword("NAME", name);
    double x = 0, y = 0;
    Orientated(position, x, y);
    const auto item = [](double v) { return vf::Known(v) ? vf::Formatted("%.4lf", v) : tString(); };
    Keyword("COORDS (XYZ)", vf::Items({item(x), item(y), item(ToFile(position.Elevation()))}));
    Line("END");
    return name;
}

// Keeps a point from appearing twice when several selected items share it: the set is asked first
// and extended only after the record is written. False means that the table has no such point.
bool tVeldranFileWriter::EnsurePointWritten(std::int32_t id)
{
    if (writtenPoints_.count(id)) return true;
    points_->MoveFirst();
    if (id <= 0 || !points_->SeekByHandle(id)) return false;
    WritePointRecord();
    writtenPoints_.insert(id);
    return true;
}

bool tVeldranFileWriter::LineTypeText(std::int32_t styleID, std::int32_t layerID, tString& text)
{
    // A line without a style of its own takes that of its layer.
    if (styleID <= 0)
        if (tMapLayer* layer = vf::LayerOf(layerID)) styleID = layer->LineStyleID();
    auto style = vf::StyleOf<tLineStyle>(tDesktop::TheLineStyleLib(), styleID);
    // The label is already padded to 16 characters, the column Keyword uses, because callers pass
    // the whole text to Line.
    std::string line = "LINETYPE        ";
    // Without a style the text is still the bare label, so the record keeps its LINETYPE line even
    // if the caller ignores the result.
    if (!style) {
        text = tString(line.c_str());
        return false;
    }
    const char* space = DimensionSpaceName(style->DimensionSpace());
    // Length and width are each followed by the space they are measured in, so the reader knows
    // whether a size is on paper or on the ground.
    line += vf::Items({vf::Integer(style->ID()), vf::Formatted("%.4lf", StyleLength(style->length, style->DimensionSpace())),
                   tString(space), vf::Formatted("%.4lf", StyleLength(style->width, style->DimensionSpace())), tString(space),
                   vf::Integer(tSDRMapColours::GetVeldranColour(style->Colour()))})
                .GetString();
    text = tString(line.c_str());
    return true;
}

// Every record of a kind, or the selected ones of its table, through one walk.
template <class RS, class Each>
tVeldranFileWriter::Status tVeldranFileWriter::WalkRecords(RS& rs, long table, Each each)
{
    // The callback runs with the cursor on the record to write. An empty Status moves on to the
    // next record; a reason ends the walk and is handed up to Export.
    rs.OpenTable(3);
    if (!SelectedOnly()) {
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            if (auto failed = each()) return failed;
        return std::nullopt;
    }
    // The whole selection is gone through once for each kind of record, which keeps the kinds
    // together in the file whatever order the items were selected in.
    for (long i = 0; i < progressTotal_ && selection_; ++i) {
        const tRecordHandle handle = selection_->GetAt(static_cast<int>(i));
        if (handle.TableID() != table) continue;
        rs.MoveFirst();
        // An entry whose record can't be found is passed over without an error.
        if (!rs.SeekByHandle(handle.recordID)) continue;
        if (auto failed = each()) return failed;
    }
    return std::nullopt;
}

// True when the records may refer to these points. In a full export WritePointRecords has already
// gone through the table, so the ids aren't checked, and an end that doesn't exist ends up with an
// empty name.
bool tVeldranFileWriter::EndsWritten(std::initializer_list<std::int32_t> ids)
{
    // In a file of the selection an item's points come before it.
    if (!SelectedOnly()) return true;
    for (const std::int32_t id : ids)
        if (!EnsurePointWritten(id)) return false;
    return true;
}

void tVeldranFileWriter::WritePointRecords()
{
    // The result can be dropped because this callback never returns a reason.
    WalkRecords(*points_, tTableQuery::TableIDFromTableType(static_cast<tTableType>(27)), [this]() -> Status {
        WritePointRecord();
        // Noted only for a selection, since EndsWritten consults the set only then. A point that
        // is selected and is also the end of a selected line is thus written once.
        if (SelectedOnly()) writtenPoints_.insert(points_->RowData().PointID);
        return std::nullopt;
    });
}

tVeldranFileWriter::Status tVeldranFileWriter::WriteLineRecords()
{
    tTableQuery query;
    return WalkRecords(*lines_, query.LineTableID(), [this]() -> Status {
        const tLineTbl& row = lines_->RowData();
        // The ends are written before the line's own record opens; a point record in the middle of
        // a LINEREC would break it up. An end that can't be found stops the export.
        if (!EndsWritten({row.StartPointID, row.EndPointID})) return tString(LoadStr(vf::kLineMissing));
        WriteLineRecord();
        return std::nullopt;
    });
}

tVeldranFileWriter::Status tVeldranFileWriter::WriteCurveRecords()
{
    tTableQuery query;
    return WalkRecords(*curves_, query.CurveTableID(), [this]() -> Status {
        const tCurveTbl& row = curves_->RowData();
        // Same rule as for lines: both ends first, then the curve.
        if (!EndsWritten({row.StartPointID, row.EndPointID})) return tString(LoadStr(vf::kCurveMissing));
        WriteCurveRecord();
        return std::nullopt;
    });
}

tVeldranFileWriter::Status tVeldranFileWriter::WriteArcRecords()
{
    tTableQuery query;
    return WalkRecords(*arcs_, query.ArcTableID(), [this]() -> Status {
        const tArcTbl& row = arcs_->RowData();
        // A centre of id 0 is the arc row's own.
        if (!EndsWritten({row.StartPointID, row.EndPointID}) || (row.CentrePointID != 0 && !EndsWritten({row.CentrePointID})))
            return tString(LoadStr(vf::kArcMissing));
        // A centre without a point of its own gets its record inside this call, ahead of the
        // ARCREC line.
        WriteArcRecord();
        return std::nullopt;
    });
}

tVeldranFileWriter::Status tVeldranFileWriter::WriteTextRecords()
{
    tTableQuery query;
    return WalkRecords(*texts_, query.TextTableID(), [this]() -> Status {
        WriteTextRecord();
        return std::nullopt;
    });
}

void tVeldranFileWriter::WriteLineRecord()
{
    const tLineTbl row = lines_->RowData();
    Line("LINEREC");
    // Only the names matter for a line, so the cached look-up is enough and no position is read.
    Keyword("FROM - TO", vf::Items({PointName(row.StartPointID), PointName(row.EndPointID)}));
    tString type;
    LineTypeText(row.LineStyleID, row.LayerID, type);
    Line(type);
    Keyword("LAYER", vf::LayerName(row.LayerID));
    Line("END");
    CountRecord();
}

void tVeldranFileWriter::WriteCurveRecord()
{
    const tCurveTbl row = curves_->RowData();
    Line("CURVEREC");
    // Starting from null means that a missing end gives an empty name and empty tangent items, not
    // coordinates of zero.
    tNEE start(kNullDouble, kNullDouble, kNullDouble), end = start;
    tString from, to;
    PointPosition(row.StartPointID, start, &from);
    PointPosition(row.EndPointID, end, &to);
    Keyword("FROM - TO", vf::Items({from, to}));
    // The tangents as points one unit along them, before the start and after the end, in the
    // orientated grid the file is in.
    const auto tangentPoint = [this](const tNEE& at, double distance, double azimuth) {
        double x = 0, y = 0;
        Orientated(at, x, y);
        // x and y are already in the file's unit, so the distance of 1 is one file unit: a metre
        // or a foot.
        tNEE orientated = tNEE::FromEastNorth(x, y, at.Elevation());
        tNEE point(kNullDouble, kNullDouble, kNullDouble);
        if (vf::Known(x) && vf::Known(y) && vf::Known(azimuth)) tCoordinateGeometry::GridFollow(orientated, distance, azimuth, point);
        const auto item = [](double v) { return vf::Known(v) ? vf::Formatted("%.4lf", v) : tString(); };
        return std::string("Straight Tan, Tan pt coords (X,Y) =") + vf::Items({item(point.East()), item(point.North())}).GetString();
    };
    // The distance of -1 goes backwards along the start bearing, so the point lies before the
    // curve; +1 at the end goes on beyond it.
    Keyword("TANGENT IN", tString(tangentPoint(start, -1.0, row.StartBearing).c_str()));
    Keyword("TANGENT OUT", tString(tangentPoint(end, 1.0, row.EndBearing).c_str()));
    Keyword("BILLOW", vf::Known(row.Billow) ? vf::Formatted("%.6lf", row.Billow) : tString());
    tString type;
    LineTypeText(row.LineStyleID, row.LayerID, type);
    Line(type);
    Keyword("LAYER", vf::LayerName(row.LayerID));
    Line("END");
    CountRecord();
}

void tVeldranFileWriter::WriteArcRecord()
{
    const tArcTbl row = arcs_->RowData();
    // Begins with the centre stored in the arc's own row; a centre point, if there is one,
    // replaces it.
    tNEE centre(row.Northing, row.Easting, kNullDouble);
    tString centreName;
    if (row.CentrePointID != 0) {
        PointPosition(row.CentrePointID, centre, &centreName);
    } else {
        // Has to come before the ARCREC line, because it writes a complete point record of its
        // own.
        centreName = WriteGeneratedPointRecord(centre);
    }
    Line("ARCREC");
    tNEE start(kNullDouble, kNullDouble, kNullDouble), end = start;
    tString from, to;
    PointPosition(row.StartPointID, start, &from);
    PointPosition(row.EndPointID, end, &to);
    Keyword("FROM - TO", vf::Items({from, to}));
    // The radius is worked out on the unconverted grid positions, as the sweep needs it, and goes
    // through ToFile only when it is printed. It stays null if the centre or the start is unknown.
    double radius = kNullDouble;
    if (vf::Known(centre.North()) && vf::Known(centre.East()) && vf::Known(start.North()) && vf::Known(start.East()))
        tCoordinateGeometry::GridHorzDistance(centre, start, radius);
    // The clockwise sweep from the start to the end: the engine's azimuths turn counter-clockwise,
    // so its side test takes the mirrored radius. A chord of at least 0.99 of the diameter is
    // taken as a half circle before the side test. The row's flag marks the short way round.
    const double sweep = vf::Known(radius) ? AngleSubtendedByArc(start, end, centre, -radius, 0, 0.01) : kNullDouble;
    const bool flag = row.fArcFlag != 0;
    // With the flag set the arc takes the short way, so a clockwise sweep of up to pi means
    // clockwise. Example: a sweep of pi/2 with the flag is clockwise, without it the arc runs the
    // other way round; a sweep of 3/2 pi gives the reverse. An unknown sweep is written as
    // anti-clockwise.
    const bool clockwise = vf::Known(sweep) && ((sweep <= std::numbers::pi && flag) || (sweep > std::numbers::pi && !flag));
    Keyword("CENT/RAD/DIR", vf::Items({centreName, vf::Known(radius) ? vf::Formatted("%.4lf", ToFile(radius)) : tString(),
                                   tString(clockwise ? "Clockwise" : "Anti-clockwise")}));
    tString type;
    LineTypeText(row.LineStyleID, row.LayerID, type);
    Line(type);
    Keyword("LAYER", vf::LayerName(row.LayerID));
    Line("END");
    CountRecord();
}

void tVeldranFileWriter::SplitTextLines(const tString& text, std::vector<tString>& lines)
{
    // The list never ends up empty: empty text gives one empty line, which is why WriteTextRecord
    // may take front() without a test. "A\nB" gives two lines, and a line break at the end adds an
    // empty last one. Zero bytes inside the text are dropped.
    lines.clear();
    std::string current;
    const char* s = text.GetString();
    const std::size_t length = text.GetLength();
    for (std::size_t i = 0; i < length; ++i) {
        if (s[i] == '\n') {
            lines.emplace_back(current.c_str());
            current.clear();
        } else if (s[i] != '\0') {
            current += s[i];
        }
    }
    lines.emplace_back(current.c_str());
}

void tVeldranFileWriter::WriteTextRecord()
{
    const tTextTbl row = texts_->RowData();
    Line("TEXTREC");
    Keyword("COORDS (X,Y)", XY(tNEE(row.Northing, row.Easting, kNullDouble)));
    std::int32_t styleID = row.TextStyleID;
    // As with points and lines, the layer's style fills in for a missing one.
    if (styleID <= 0)
        if (tMapLayer* layer = vf::LayerOf(row.LayerID)) styleID = layer->TextStyleID();
    // Without a text style the PARAMETERS line has no value, but the text itself is still written.
    std::string parameters;
    if (auto style = vf::StyleOf<tTextStyle>(tDesktop::TheTextStyleLib(), styleID)) {
        for (const tString& item :
             {vf::Formatted("%.4lf", StyleLength(style->height, style->DimensionSpace())),
              tString(DimensionSpaceName(style->DimensionSpace())), vf::Integer(fonts_->GetFontNumber(tString(style->font.c_str()))),
              vf::Integer(tSDRMapColours::GetVeldranColour(style->Colour())), vf::Integer(row.AnchorType), tString("Left just."),
              tString("No word wrap")})
            parameters += std::string(item.GetString()) + ", ";
    }
    Keyword("PARAMETERS", tString(parameters.c_str()));
    // 1.570796 is what MapRotation gives for a rotation of 0, so a text without an orientation is
    // written like an unrotated one.
    Keyword("ROTATION", vf::Known(row.Orientation) ? vf::Formatted("%.6lf", vf::MapRotation(row.Orientation)) : tString("1.570796"));
    Keyword("LAYER", vf::LayerName(row.LayerID));
    tString value(row.TextExpression);
    // Macros are replaced before the text is split, so line breaks that come in with a replaced
    // value also start new lines.
    KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : KodrinClient::InternalClient();
    if (tMacros* macros = client ? client->Macro() : nullptr)
        value = macros->Substitute(value, static_cast<const tSurveyPacket*>(nullptr), 0);
    std::vector<tString> lines;
    SplitTextLines(value, lines);
    // The first line goes under TEXT and each further one under TEXT CONT, so the text "A\nB"
    // takes two lines of the file.
    Keyword("TEXT", lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) Keyword("TEXT CONT", lines[i]);
    Line("END");
    CountRecord();
}
