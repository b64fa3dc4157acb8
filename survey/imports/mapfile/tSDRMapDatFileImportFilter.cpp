/*
 * Imports a map interface file from one stream, line by line. ImportFile reads the units, the
 * symbol and linetype tables and the coordinate system first, because coordinates in the body are
 * converted as soon as they are read. ReadBody then passes each record to ReadRecord, which
 * collects its fields up to "END" and gives the result to the entity writer. The unit, the style
 * tables, the converter, the running mean height and one record of each kind live in members, and
 * ResetForFile clears them before a file is opened.
 */
#include "survey/imports/mapfile/tSDRMapDatFileImportFilter.h"

#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNEEH.h"
#include "engine/points/tPointConverter.h"
#include "engine/units/tBasicConverters.h"
#include "platform/com/ComBase.h"
#include "platform/win/CodePage.h"
#include "survey/dcimport/ApplyFileCoordinateSystem.h"
#include "survey/imports/mapfile/tSDRMapCalibrationReader.h"
#include "survey/imports/mapfile/tSDRMapFormat.h"
#include "survey/shell/tSurveySeams.h"

#include <cmath>
#include <exception>

namespace sdrmap_filter {

constexpr unsigned kFilterName = 1172, kFilterFiles = 1174, kFilterDescription = 1175, kFileType = 50404;
constexpr unsigned kChoiceCaption = 50401;
constexpr unsigned kUnusableSystem = 50398;
constexpr unsigned kDatumName = 50399, kEllipsoidName = 50400, kSystemName = 50402, kZoneName = 50403;
constexpr unsigned kRecordSkipped = 58771;  // %1 the record's first line
constexpr unsigned kRecordCutOff = 58772;   // %1 the record's keyword
constexpr unsigned kImportFailed = 58773;   // %1 the file, %2 the reason
constexpr double kPi = 3.14159265358979323846;

constexpr const char* kHeaderWords[] = {"SDRmap INTERFACE FILE VERSION", "VELDRAN INTERFACE FILE VERSION"};

// Lines keep their line feed, so an empty line of the file is not an empty string and has to be
// recognised by its characters.
bool IsBlankLine(const std::string& line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// "FROM - TO": two point name fields, the character that ended the first one skipped.
void FromTo(const std::string& line, std::string& from, std::string& to)
{
    const std::string_view value = sdrmap::ValueFrom(line);
    std::size_t pos = 0;
    from = sdrmap::PointNameField(value, pos);
    // The test keeps pos within the value when the first name runs to its end, since the next call
    // starts from there.
    if (pos < value.size()) ++pos;
    to = sdrmap::PointNameField(value, pos);
}

// The keyword of a record's line, for messages.
std::string Keyword(const std::string& line)
{
    std::string_view k = sdrmap::WithoutLineFeed(line);
    // A line shorter than the value column is taken whole: substr clips the length, and a start of
    // 0 is valid even for an empty line.
    k = k.substr(0, sdrmap::kValueColumn);
    while (!k.empty() && k.back() == ' ') k.remove_suffix(1);
    return std::string(k);
}

tString Inserted(unsigned text, const std::string& one, const std::string& two = std::string())
{
    return tString(LoadStr(text)).Replace("%1", one.c_str()).Replace("%2", two.c_str());
}

// Null when there is no internal client; the caller must test it before reading the project's
// parameters.
const tTolvarWorldTransformer* ProjectTransformer()
{
    KodrinClient* client = KodrinClient::InternalClient();
    return client ? client->TheProjection() : nullptr;
}

} // namespace sdrmap_filter

// ---- lines

bool tSDRMapLineReader::Next(std::string& line)
{
    line.clear();
    if (!file_) return false;
    // One call takes at most 1023 bytes. A longer line continues in the next call, and lineNumber_
    // counts that call as well.
    char buffer[1024];
    if (!std::fgets(buffer, sizeof buffer, file_)) return false;
    ++lineNumber_;
    std::string raw(buffer);
    // Drops the carriage return when the stream has not already done so: "AB\r\n" becomes "AB\n".
    // The line feed stays, and callers that need the bare text remove it.
    if (raw.size() >= 2 && raw[raw.size() - 2] == '\r' && raw.back() == '\n') raw.erase(raw.size() - 2, 1);
    bool ascii = true;
    for (unsigned char c : raw)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    // Pure ASCII reads the same in the OEM code page and in UTF-8, so such lines skip the
    // conversion.
    if (ascii) {
        line = std::move(raw);
        return true;
    }
    // The first call only returns the number of UTF-16 units, the second fills a buffer of that
    // size. The byte count is passed explicitly, so no terminating null enters the string. If
    // nothing can be converted the line comes back empty, but still counts as read.
    const int n = MultiByteToWideChar(CP_OEMCP, 0, raw.data(), static_cast<int>(raw.size()), nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(CP_OEMCP, 0, raw.data(), static_cast<int>(raw.size()), wide.data(), n);
    line = win::utf16ToUtf8(wide);
    return true;
}

long tSDRMapLineReader::Position() const { return file_ ? std::ftell(file_) : 0; }

// feof turns true only after a read has run into the end, so this can still be false just after
// the last line was returned.
bool tSDRMapLineReader::AtEnd() const { return !file_ || std::feof(file_); }

bool IsSDRMapHeader(const std::string& line)
{
    for (const char* word : sdrmap_filter::kHeaderWords)
        if (sdrmap::Matches(line, word)) return true;
    return false;
}

// ---- the filter

tSDRMapDatFileImportFilter::tSDRMapDatFileImportFilter() { styles_.KeepForCurrentProject(); }

tSDRMapDatFileImportFilter::~tSDRMapDatFileImportFilter() = default;

tString tSDRMapDatFileImportFilter::FilterName(unsigned) { return LoadStr(sdrmap_filter::kFilterName); }
tString tSDRMapDatFileImportFilter::FilterDescription(unsigned) { return LoadStr(sdrmap_filter::kFilterDescription); }
tString tSDRMapDatFileImportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(sdrmap_filter::kFilterFiles); }
tString tSDRMapDatFileImportFilter::GetFileType() { return LoadStr(sdrmap_filter::kFileType); }

// Judges by the first line alone and closes the file before comparing. A file that cannot be
// opened or has no line is simply not recognised.
int tSDRMapDatFileImportFilter::RecognizeFile(tString file)
{
    std::FILE* f = tOSFile::Open(file.str().c_str(), "rt");
    if (!f) return 0;
    tSDRMapLineReader reader(f);
    std::string line;
    const bool read = reader.Next(line);
    std::fclose(f);
    return read && IsSDRMapHeader(line) ? 1 : 0;
}

void tSDRMapDatFileImportFilter::ResetForFile()
{
    // Nothing of an earlier file carries over but the styles made in this project.
    styles_.unit = luMeters;
    // The numbers in these tables are defined by each file; an entry left over would give a record
    // of the next file the wrong style.
    styles_.symbols.clear();
    styles_.linetypes.clear();
    // OfferReferencePoint reads a null north as "none chosen yet", so this reset lets the new file
    // choose its own point.
    referencePoint_ = tNEE();
    referenceName_ = "";
    geodeticPosition_ = tLLH();
    heightSum_ = 0.0;
    heightCount_ = 0;
    converter_.reset();
    transformer_.reset();
    point_ = tSDRMapPointRecord();
    line_ = tSDRMapLineRecord();
    arc_ = tSDRMapArcRecord();
    curve_ = tSDRMapCurveRecord();
    text_ = tSDRMapTextRecord();
}

double tSDRMapDatFileImportFilter::ToMetres(double value) const
{
    // Null is kept as null. In US survey feet, 3937 come out as 1200 metres.
    if (IsNullDouble(value) || styles_.unit == luMeters) return value;
    return tLengthConverter::UnitToUnit(value, styles_.unit, luMeters);
}

void tSDRMapDatFileImportFilter::AddHeight(double height)
{
    // Missing heights are left out of both sum and count, so they do not pull the mean.
    if (IsNullDouble(height)) return;
    heightSum_ += height;
    ++heightCount_;
}

// Converts in place from the file's system to the project's grid. With a coordinate system from
// the file, converter_ does the work; without one, only the project's axis orientation is taken
// out. The values must already be in metres.
void tSDRMapDatFileImportFilter::ConvertFileCoordinate(double& north, double& east, double& elevation)
{
    // Comes before the branch so that a point's own height is part of the mean from the first
    // point on.
    AddHeight(elevation);
    if (converter_) {
        const bool noElevation = IsNullDouble(elevation);
        tNEEH value;
        value.Northing(north);
        value.Easting(east);
        // The conversion needs a height, so a point without one borrows the mean of those read so
        // far: after 100 and 110 it is converted at 105. Its elevation goes back to null
        // afterwards, so the borrowed height never reaches the drawing.
        value.Elevation(noElevation ? MeanHeight() : elevation);
        // When the conversion fails, the three values stay as they were passed in.
        if (converter_->ConvertOrientedNEE(value, nullptr, static_cast<tTableType>(1))) {
            north = value.Northing();
            east = value.Easting();
            elevation = noElevation ? kNullDouble : value.Elevation();
        }
        return;
    }
    if (IsNullDouble(north) || IsNullDouble(east)) return;
    tTolvarWorldCoord coordinate(-1L);
    coordinate.AsOrientatedNEE(tNEE(north, east, elevation), kNullDouble);
    // Only north and east are taken back; the elevation does not depend on how the axes are
    // oriented.
    const tNEE grid = coordinate.AsNEE();
    north = grid.North();
    east = grid.East();
}

void tSDRMapDatFileImportFilter::OfferReferencePoint(const tSDRMapPointRecord& point)
{
    // The first point with all three coordinates wins. Once it is stored its north is no longer
    // null, so later points are turned away.
    if (!IsNullDouble(referencePoint_.North()) || IsNullDouble(point.north) || IsNullDouble(point.east) ||
        IsNullDouble(point.elevation))
        return;
    referencePoint_ = tNEE(point.north, point.east, point.elevation);
    referenceName_ = point.name.c_str();
}

// Reads entries up to "END" or the end of the file and leaves the last line read in line, so the
// caller goes on with the line after the table. Lines of another kind are passed over, and when a
// number occurs twice the later name replaces the earlier one.
void tSDRMapDatFileImportFilter::ReadTable(std::string& line, const char* entryKeyword, std::map<int, std::string>& table)
{
    while (lines_.Next(line)) {
        if (sdrmap::Matches(line, "END")) return;
        if (!sdrmap::Matches(line, entryKeyword)) continue;
        int number = 0;
        std::string name;
        if (sdrmap::ScanTableEntry(sdrmap::ValueFrom(line), number, name)) table[number] = name;
    }
}

// Returns 0 when the file was read, 1 when its coordinate system was declined or the user
// cancelled, and 2 when it could not be opened, is not of this format or failed on the way.
tImportResult tSDRMapDatFileImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                                     tFileImportProgress* progress, tImportReporter* reporter,
                                                     tSelectionSet* importSet)
{
    using namespace sdrmap_filter;
    reporter_ = reporter;
    styles_.KeepForCurrentProject();
    ResetForFile();
    tSDRMapEntityWriter writer(importSet, reporter);
    std::FILE* f = tOSFile::Open(file.str().c_str(), "rt");
    // Leaves before the subscriber is paused, so there is nothing to undo here.
    if (!f) return 2;
    writer.OpenRecordSets();
    file_ = f;
    lines_.Attach(f);
    // Stays paused until the UnPauseSubscriber call behind the catch blocks. A return placed in
    // between would leave it paused and the file open.
    tProjectionModifier::PauseSubscriber();
    int status = 1;
    bool declined = false;
    try {
        if (progress && !progress->Titles(file.str())) status = 0;
        std::string line;
        if (status) status = lines_.Next(line) && IsSDRMapHeader(line) ? 1 : 0;
        if (status) {
            bool more = lines_.Next(line);
            while (more) {
                // Accepted and passed over. Without this branch the line would count as the start
                // of the body and end the loop.
                if (sdrmap::Matches(line, "DETAILS")) {
                } else if (sdrmap::Matches(line, "UNITS")) {
                    // The blanks are part of the comparison, because the unit stands in the value
                    // column. A unit other than the two kinds of feet means metres.
                    if (sdrmap::Matches(line, "UNITS           Feet"))
                        styles_.unit = luInternationalFeet;
                    else if (sdrmap::Matches(line, "UNITS           US Feet"))
                        styles_.unit = luUSSurveyFeet;
                    else
                        styles_.unit = luMeters;
                } else if (sdrmap::Matches(line, "PROJECTION REC")) {
                    // Tested before the plain PROJECTION branch below, which would otherwise take
                    // this line and skip the block.
                    if (ReadCoordinateSystem()) {
                        tPointConverter* converter = nullptr;
                        tTolvarWorldTransformer* transformer = nullptr;
                        const int applied = ApplyFileCoordinateSystem(
                            geoParameters_, systemRecord_, siteAdjustment_, geodeticPosition_, referencePoint_,
                            &referenceName_, &converter, &transformer, reporter, tString(), tString("OV"),
                            tString(LoadStr(kChoiceCaption)));
                        // The call hands back raw pointers; both are put under ownership at once,
                        // before the break below can leave the loop.
                        converter_.reset(converter);
                        transformer_.reset(transformer);
                        if (applied == 1) {
                            // The break leaves more true, so this flag alone keeps the body from
                            // being read.
                            declined = true;
                            break;
                        }
                    }
                } else if (sdrmap::Matches(line, "PROJECTION")) {
                } else if (sdrmap::Matches(line, "SYMBOL TABLE")) {
                    ReadTable(line, "SYMBOL NAME", styles_.symbols);
                } else if (sdrmap::Matches(line, "LINETYPE TABLE")) {
                    ReadTable(line, "LINETYPE NAME", styles_.linetypes);
                } else {
                    // The first line that is no header keyword starts the body. It stays in line
                    // for ReadBody, which must not read another one first.
                    break;
                }
                more = lines_.Next(line);
            }
            if (!declined && more) {
                writer.Begin();
                ReadBody(line, status, progress, writer);
            }
        }
        // Runs on every way through the block that throws nothing, also after a declined system or
        // a wrong header. The catch blocks call Abandon instead.
        writer.Finish();
    } catch (const _com_error& e) {
        // Many COM errors carry no description; the general message for the error code is used
        // then, so that the report gives a reason.
        const tString description = static_cast<const char*>(e.Description());
        const std::string reason = description.IsEmpty() ? std::string(e.ErrorMessage()) : description.str();
        writer.Abandon();
        if (reporter) reporter->Error(Inserted(kImportFailed, file.str(), reason).str());
        status = 0;
    } catch (const std::exception& e) {
        writer.Abandon();
        if (reporter) reporter->Error(Inserted(kImportFailed, file.str(), e.what()).str());
        status = 0;
    }
    std::fclose(f);
    // With both references to the closed stream gone, a later read finds no file and returns
    // false.
    file_ = nullptr;
    lines_.Attach(nullptr);
    tProjectionModifier::UnPauseSubscriber();
    // Declining and cancelling are tested before status, since a cancelled progress can also leave
    // status at 0, which would be returned as a failure.
    if (declined) return 1;
    if (progress && progress->CancelPressed()) return 1;
    return status ? 0 : 2;
}

void tSDRMapDatFileImportFilter::ReadBody(std::string& line, int& status, tFileImportProgress* progress,
                                          tSDRMapEntityWriter& writer)
{
    // The caller has already read the first line of the body, so the loop handles a line before it
    // fetches the next.
    bool have = true;
    while (have && status) {
        if (!sdrmap_filter::IsBlankLine(line)) ReadRecord(line, writer);
        // ReadRecord leaves its closing "END" in line, so this moves on to the next record. After
        // a record cut off by the end of the file it returns false and ends the loop.
        have = lines_.Next(line);
        if (progress) status = progress->Progress(lines_.Position());
    }
}

// On entry line holds the record's keyword line. The record members are not cleared here, apart
// from the curve and text fields set below, so a field the record does not give keeps its value
// from the previous record of that kind. A layer named once thus holds for the records after it.
bool tSDRMapDatFileImportFilter::ReadRecord(std::string& line, tSDRMapEntityWriter& writer)
{
    using namespace sdrmap;
    // Number and keyword are saved now because the loop overwrites line, and the warnings must
    // point to the record's start.
    const int first = lines_.LineNumber();
    const std::string keyword = sdrmap_filter::Keyword(line);
    enum Kind { Point, Line, Arc, Curve, Text, Unknown } kind = Unknown;
    if (Matches(line, "POINTREC"))
        kind = Point;
    else if (Matches(line, "LINEREC"))
        kind = Line;
    else if (Matches(line, "ARCREC"))
        kind = Arc;
    else if (Matches(line, "CURVEREC"))
        kind = Curve;
    else if (Matches(line, "TEXTREC"))
        kind = Text;
    // A curve need not give a BILLOW line; 0.3 then applies, not the value of the curve before.
    if (kind == Curve) curve_.billow = 0.3;
    if (kind == Text) {
        // The text is put together from several lines, so it must start empty; a null rotation
        // means the record gave none.
        text_.text.clear();
        text_.textLineSeen = false;
        text_.rotation = kNullDouble;
    }
    // A tangent point of the file in the project's grid.
    const auto tangent = [&](sdrmap::tTangentDefinition& def) {
        def = sdrmap::tTangentDefinition();
        ScanTangent(TextValue(line), def);
        def.east = ToMetres(def.east);
        def.north = ToMetres(def.north);
        // A tangent point has no height. The null keeps it out of the mean and makes the
        // conversion use that mean.
        double elevation = kNullDouble;
        ConvertFileCoordinate(def.north, def.east, elevation);
    };
    while (lines_.Next(line)) {
        if (Matches(line, "END")) {
            switch (kind) {
            case Point: writer.WritePoint(point_); break;
            case Line: writer.WriteLine(line_); break;
            case Arc: writer.WriteArc(arc_); break;
            case Curve: writer.AddCurve(curve_); break;
            case Text: writer.WriteText(text_); break;
            case Unknown:
                if (reporter_)
                    reporter_->Warning(sdrmap_filter::Inserted(sdrmap_filter::kRecordSkipped, keyword).str(), first, -1);
                break;
            }
            return true;
        }
        switch (kind) {
        case Point:
            if (Matches(line, "NAME")) {
                point_.name = TextValue(line);
            } else if (Matches(line, "COORDS (XYZ)")) {
                double v[3];
                ScanRealList(WithoutLineFeed(ValueFrom(line)), v, 3);
                // X is the east and Y the north coordinate, so the first number goes to east
                // although the conversion below takes north first.
                point_.east = ToMetres(v[0]);
                point_.north = ToMetres(v[1]);
                point_.elevation = ToMetres(v[2]);
                ConvertFileCoordinate(point_.north, point_.east, point_.elevation);
                // Offered after the conversion, so the reference point is in the project's grid
                // like the points drawn.
                OfferReferencePoint(point_);
            } else if (Matches(line, "CODE")) {
                point_.code = TextValue(line);
            } else if (Matches(line, "DESCRIPTION")) {
                point_.description = TextValue(line);
            } else if (Matches(line, "LAYER")) {
                point_.layer = TextValue(line);
            } else if (Matches(line, "SYMBOL")) {
                point_.style = styles_.PointStyleHandle(ValueFrom(line));
            }
            break;
        case Line:
            if (Matches(line, "FROM - TO"))
                sdrmap_filter::FromTo(line, line_.from, line_.to);
            else if (Matches(line, "LAYER"))
                line_.layer = TextValue(line);
            else if (Matches(line, "LINETYPE"))
                line_.style = styles_.LineStyleHandle(ValueFrom(line));
            break;
        case Arc:
            if (Matches(line, "FROM - TO")) {
                sdrmap_filter::FromTo(line, arc_.from, arc_.to);
            } else if (Matches(line, "CENT/RAD/DIR")) {
                const std::string value = TextValue(line);
                std::size_t pos = 0;
                arc_.centre = PointNameField(value, pos);
                tScanner s(value, pos);
                double radius = kNullDouble;
                std::string word;
                // The parts are read strictly in order, from where the centre's name stopped, and
                // the first that does not fit ends the chain. The arc then counts as not
                // clockwise, so a direction from the arc before cannot remain.
                if (s.Literal(',') && s.Real(radius) && s.Blanks().Literal(',') && s.Blanks().Letters(word))
                    arc_.clockwise = IsClockwise(word);
                else
                    arc_.clockwise = false;
                radius = ToMetres(radius); // read, not used: the three points define the arc
            } else if (Matches(line, "LAYER")) {
                arc_.layer = TextValue(line);
            } else if (Matches(line, "LINETYPE")) {
                arc_.style = styles_.LineStyleHandle(ValueFrom(line, 8));
            }
            break;
        case Curve:
            if (Matches(line, "FROM - TO")) {
                sdrmap_filter::FromTo(line, curve_.from, curve_.to);
            } else if (Matches(line, "TANGENT IN")) {
                tangent(curve_.in);
            } else if (Matches(line, "TANGENT OUT")) {
                tangent(curve_.out);
            } else if (Matches(line, "BILLOW")) {
                tScanner s(ValueFrom(line));
                double billow = 0;
                // Read through a local variable, so an unreadable number leaves the 0.3 set at the
                // record's start.
                if (s.Real(billow)) curve_.billow = billow;
            } else if (Matches(line, "LAYER")) {
                curve_.layer = TextValue(line);
            } else if (Matches(line, "LINETYPE")) {
                curve_.style = styles_.LineStyleHandle(ValueFrom(line, 8));
            }
            break;
        case Text:
            if (Matches(line, "COORDS (X,Y)")) {
                double v[2];
                ScanRealList(WithoutLineFeed(ValueFrom(line)), v, 2);
                text_.east = ToMetres(v[0]);
                text_.north = ToMetres(v[1]);
                double elevation = kNullDouble;
                ConvertFileCoordinate(text_.north, text_.east, elevation);
            } else if (Matches(line, "TEXT            ")) {
                // The keyword is matched with its padding blanks, so a "TEXT CONT" line falls
                // through to the next branch.
                text_.text = TextValue(line);
                text_.textLineSeen = true;
            } else if (Matches(line, "TEXT CONT")) {
                // Each continuation is joined with a bar: "Old" followed by "mill" gives
                // "Old|mill". One that comes before the record's TEXT line is ignored.
                if (text_.textLineSeen) text_.text += "|" + TextValue(line);
            } else if (Matches(line, "PARAMETERS")) {
                styles_.TextStyleHandle(ValueFrom(line), text_.style, text_.anchor);
            } else if (Matches(line, "ROTATION")) {
                tScanner s(ValueFrom(line));
                double rotation = 0;
                if (s.Real(rotation)) text_.rotation = rotation;
            } else if (Matches(line, "LAYER")) {
                text_.layer = TextValue(line);
            }
            break;
        case Unknown: break;
        }
    }
    // The end of the file before the record's "END": the record is dropped.
    if (reporter_) {
        // An unknown record would have been skipped in any case, so it gets that message; a known
        // one is reported as cut off.
        const unsigned text = kind == Unknown ? sdrmap_filter::kRecordSkipped : sdrmap_filter::kRecordCutOff;
        reporter_->Warning(sdrmap_filter::Inserted(text, keyword).str(), first, -1);
    }
    return false;
}

// ---- the coordinate system block

bool tSDRMapDatFileImportFilter::LookUpProjection(const std::string& line)
{
    struct Name {
        const char* name;
        int id;
    };
    // Several spellings lead to one id. Names are compared whole and with their case, so the order
    // of the entries does not matter and a name that begins like another cannot be mistaken for
    // it.
    static constexpr Name kNames[] = {
        {"Albers Equal Area Conic", 1}, {"Albers", 1}, {"Cassini", 2}, {"Krovak", 3},
        {"One Parallel Lambert", 4}, {"Lambert Conformal Conic One Parallel", 4}, {"Lambert Conformal Conic 1", 4},
        {"Two Parallel Lambert", 5}, {"Lambert Conformal Conic Two Parallel", 5}, {"Lambert Conformal Conic 2", 5},
        {"Mercator", 6}, {"New Zealand Map Grid", 7}, {"Oblique Conformal Cylindrical", 8},
        {"Oblique Mercator Azimuth", 9}, {"Oblique Mercator Convergence", 10}, {"Oblique Mercator Two Points", 11},
        {"Oblique Stereographic", 12}, {"ObliqueStereographic", 12}, {"Plane", 13}, {"Plane projection", 13},
        {"PlanePlane projection", 13}, {"Plane Zone", 13}, {"UPS North", 14}, {"UPS NorthUPS North", 14},
        {"Polar StereographicUPS North", 14}, {"UPS South", 15}, {"UPS SouthUPS South", 15},
        {"Polar StereographicUPS South", 15}, {"RD Stereographic", 16}, {"Rectified Oblique Mercator Two Points", 17},
        {"Rectified Skew Orthomorphic Azimuth", 18}, {"Rectified Skew Orthomorphic Convergence", 19},
        {"Rectified Skew Orthomorphic", 19}, {"Transverse Mercator", 21}, {"United Kingdom National Grid", 22},
        {"UKNG", 22}, {"Denmark", 23}, {"Hungarian EOV", 24}, {"Stereographic Double", 25},
        {"Double Stereographic", 25}, {"Projection Grid", 26},
    };
    // Stays at 21 when no name fits; callers must go by the result, not by this number.
    projectionId_ = 21;
    std::string_view value = sdrmap::ValueFrom(line);
    // Only the text before the first comma is the name, without its outer blanks: "Albers , 1"
    // gives "Albers" and id 1. Without a comma the whole value is used.
    value = value.substr(0, value.find(','));
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    for (const Name& n : kNames)
        if (value == n.name) {
            projectionId_ = n.id;
            // This name leaves open whether an azimuth or a convergence follows;
            // ReadProjectionParameters decides by the central latitude.
            if (value == "Rectified Skew Orthomorphic") genericSkew_ = true;
            return true;
        }
    return false;
}

// Lets a caller read a block from a stream of its own. The line reader goes back to the filter's
// stream afterwards, while the reporter and the unit stay as set here.
bool tSDRMapDatFileImportFilter::ReadCoordinateSystem(std::FILE* file, tImportReporter* reporter, tLengthUnits unit)
{
    reporter_ = reporter;
    styles_.unit = unit;
    lines_.Attach(file);
    const bool read = ReadCoordinateSystem();
    lines_.Attach(file_);
    return read;
}

bool tSDRMapDatFileImportFilter::ReadCoordinateSystem()
{
    using namespace sdrmap_filter;
    using sdrmap::Matches;
    // Each block names its own projection.
    projectionKnown_ = false;
    genericSkew_ = false;
    // The reader takes the unit as it is now, so a UNITS line has to come before the block. The
    // parameters are bound by reference, so it also sees the changes made to them below.
    tSDRMapCalibrationReader reader(geoParameters_, systemRecord_, siteAdjustment_, geodeticPosition_, referencePoint_,
                                    referenceName_, texts_, reporter_, styles_.unit);
    // The project's current parameters are the starting values, so what the block does not mention
    // stays as in the project. The names and the geoid are then cleared, since they would describe
    // a system the file did not give.
    if (const tTolvarWorldTransformer* project = ProjectTransformer()) geoParameters_ = project->GeoParameters();
    geoParameters_.EllipsoidName("");
    geoParameters_.DatumName("");
    geoParameters_.SiteName("");
    geoParameters_.GeoidName("");
    geoParameters_.GeoidKey("");
    geoParameters_.GeoidGridFileName("");
    geoParameters_.GeoidMethodKey("");
    geoParameters_.GeoidMethodID(static_cast<tTolvarGeoParameters::tGeoidMethodID>(0));
    tString datumGridModel;
    bool ended = false;
    std::string line;
    while (!ended && lines_.Next(line)) {
        const int number = lines_.LineNumber();
        reader.SetLine(number);
        // Without this the last field of a line would carry the line feed with it.
        line = std::string(sdrmap::WithoutLineFeed(line));
        if (Matches(line, "PROJECTION")) {
            projectionKnown_ = LookUpProjection(line);
            if (projectionKnown_) {
                geoParameters_.CoordinateSystemName(LoadStr(kSystemName));
                geoParameters_.ZoneName(LoadStr(kZoneName));
                geoParameters_.ProjectionKey("");
                geoParameters_.ProjectionID(static_cast<tTolvarGeoParameters::tProjectionID>(projectionId_));
                // The two polar zones are fully fixed, so their values are set here and not read
                // from a parameter line: false origin 2000000 metres both ways, scale 0.994,
                // latitude plus or minus 90 degrees, which is 1.5708 radians.
                if (projectionId_ == 14 || projectionId_ == 15) {
                    geoParameters_.ProjectionCentralLongitude(0.0);
                    geoParameters_.ProjectionFalseNorthing(2000000.0);
                    geoParameters_.ProjectionFalseEasting(2000000.0);
                    geoParameters_.ProjectionScaleFactor(0.994);
                    geoParameters_.ProjectionCentralLatitude((projectionId_ == 14 ? 90.0 : -90.0) * kPi / 180.0);
                }
            } else if (reporter_) {
                reporter_->Warning(LoadStr(kUnusableSystem), -1, -1);
            }
        }
        // Records that stand before the projection's name, or follow a name that was not
        // recognised, are passed over, but the block is still read to its "END" so that the next
        // header line is found.
        if (projectionKnown_) {
            if (Matches(line, "PROJ. PARAMS"))
                reader.ReadProjectionParameters(line, projectionId_, genericSkew_, geoParameters_);
            if (Matches(line, "SHIFT GRID")) reader.ReadShiftGrid(line);
            if (Matches(line, "ELLIPSOID")) {
                reader.ReadEllipsoid(line);
                geoParameters_.EllipsoidName(LoadStr(kEllipsoidName));
            }
            if (Matches(line, "DATUM TRANS")) {
                reader.ReadDatumTransformation(line, datumGridModel);
                geoParameters_.DatumName(LoadStr(kDatumName));
            }
            if (Matches(line, "PLANE TRANS")) reader.ReadPlaneTransformation(line);
            if (Matches(line, "HEIGHT TRANS")) reader.ReadHeightTransformation(line, geoParameters_);
            if (Matches(line, "LOCAL SITE")) reader.ReadLocalSite(line, geoParameters_);
        }
        if (Matches(line, "END")) ended = true;
    }
    if (projectionKnown_) {
        // Called with an empty line to set this projection's fixed ellipsoid. Coming after the
        // loop, it is the last one the handler gets, even when the block had an ELLIPSOID line.
        if (projectionId_ == 7) reader.ReadProjectionParameters(std::string(), projectionId_, genericSkew_, geoParameters_);
        int cancelled = 0;
        tTolvarWorldTransformer::SetGeoidModel(geoParameters_.GeoidName(), geoParameters_, cancelled);
        // A cancelled choice of geoid model counts as if the block had not ended: the datum model
        // is not asked for, no site calibration is applied and the result is false.
        if (cancelled) ended = false;
        if (ended) {
            cancelled = 0;
            tTolvarWorldTransformer::SetDatumModel(datumGridModel, geoParameters_, cancelled);
            if (cancelled) ended = false;
        }
    }
    // From here ended means that "END" was read and neither model choice was cancelled.
    if (ended) reader.ApplySiteCalibration();
    return ended && projectionKnown_;
}

// ---- the survey library's entry

void InstallMapImportSeams()
{
    // Each call makes a new filter, so two imports share no unit, style table or converter. This
    // must run before the import row is looked up.
    tSurveySeams::Current().importRow[16] = []() -> std::unique_ptr<tFileFilter> {
        return std::make_unique<tSDRMapDatFileImportFilter>();
    };
}
