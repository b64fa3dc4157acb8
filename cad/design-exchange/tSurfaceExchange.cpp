/*
 * Passes one surface's points and line work to the terrain model link through a binary point file
 * and a text break file, then has the link execute on the surface. Connect must come first: it
 * obtains the link and leaves the exchange folder in both path members, which Send needs. Send
 * makes the surface, swaps those paths for the link's own file names, then opens, writes and
 * closes both files before Run. The geometry methods read points through one shared row set, so
 * each seek replaces the row before it. Failure texts are gathered in the error member for the
 * caller to show.
 */
#include "cad/design-exchange/tSurfaceExchange.h"

#include "framework/app/tInterfaceLoader.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tZorPointRS.h"
#include "engine/fieldtypes/tSpecialTypeConverters.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/CodePage.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <locale.h>

namespace {

// These are string table ids for LoadStr. The texts that concern a file or a surface go through
// WithPath, which puts the name in place of "%1".
constexpr unsigned kHeaderNotWritten = 192;
constexpr unsigned kNotWrittenWhole = 193;  // a point record, or the break file
constexpr unsigned kFileNotOpened = 314;
constexpr unsigned kConnecting = 189;
constexpr unsigned kSurfaceRefused = 191;
constexpr unsigned kLinkFailed = 198;
constexpr double kPi = 3.14159265358979323846;
constexpr double kBehindAndAhead = 10.0;  // metres from a curve's ends to its back and ahead points

// A database double can be null, marked by a special value. Each coordinate or bearing is tested
// here before it is used in arithmetic or written.
bool Known(double v) { return !IsNullDouble(v); }

// The C locale's number forms for the duration of a write, whatever the user's locale.
class tCNumbers {
public:
    // uselocale changes the calling thread only, so other threads keep their number forms. If
    // newlocale fails, c_ is null, the locale stays as it was and the destructor has nothing to
    // undo.
    tCNumbers() : c_(newlocale(LC_NUMERIC_MASK, "C", nullptr)), previous_(c_ ? uselocale(c_) : nullptr) {}
    ~tCNumbers()
    {
        // The previous locale goes back before c_ is freed, as a locale still in use by the thread
        // must not be freed.
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    tCNumbers(const tCNumbers&) = delete;
    tCNumbers& operator=(const tCNumbers&) = delete;

private:
    // c_ must stay declared before previous_: members are initialised in declaration order, and
    // previous_ is initialised from c_.
    locale_t c_;
    locale_t previous_;
};

// Low byte first by shifting, so the machine's own byte order plays no part: 0x1234 is stored as
// 34 12. The caller keeps the offset within the record, as nothing is checked here.
void PutU16(linkfile::tRecord& r, std::size_t at, std::uint16_t v)
{
    r[at] = static_cast<unsigned char>(v & 0xFF);
    r[at + 1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(linkfile::tRecord& r, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

void PutDouble(linkfile::tRecord& r, std::size_t at, double v)
{
    std::uint64_t bits;
    // The bits are copied out with memcpy, since reading a double through an integer pointer is
    // undefined in C++. 1.0, whose bits are 3FF0000000000000, is stored as six zero bytes, then
    // F0, then 3F.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        r[at + i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter
// such as C3 A9 counts once.
std::size_t Utf8Characters(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// A name the link answers for a file of the exchange folder: a bare file name only.
bool BareFileName(const std::string& name)
{
    // The name is later joined to the exchange folder. A separator or ".." in it could lead out of
    // that folder, and an empty name or "." would give the folder itself.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

tString WithPath(unsigned id, const tString& path)
{
    std::string text = LoadStr(id);
    // Only the first "%1" is replaced; a text without one is returned unchanged.
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, path.str());
    return tString(text.c_str());
}

} // namespace

namespace linkfile {

tRecord FirstHeader(std::uint32_t count, const tLinkPoint& minimum)
{
    // The braces zero the whole record, so the bytes after offset 32 are zero. Layout: kind 0 in
    // byte 0, count in 3-6, then north, east and elevation of the minimum from 7, 15 and 23.
    tRecord r{};
    r[0] = 0;
    PutU16(r, 1, 2);
    PutU32(r, 3, count);
    PutDouble(r, 7, minimum.north);
    PutDouble(r, 15, minimum.east);
    PutDouble(r, 23, minimum.elevation);
    PutU16(r, 31, 0);
    return r;
}

tRecord SecondHeader(const tLinkPoint& maximum)
{
    // The maximum starts at byte 1, not 7 as the minimum does in the first header, because no
    // count precedes it. Bytes 25-53 stay zero.
    tRecord r{};
    r[0] = 1;
    PutDouble(r, 1, maximum.north);
    PutDouble(r, 9, maximum.east);
    PutDouble(r, 17, maximum.elevation);
    return r;
}

tRecord PointRecord(std::uint32_t pointTableID, std::uint32_t recordID, const tLinkPoint& point, const tString& name)
{
    tRecord r{};
    r[0] = 2;
    PutU32(r, 1, pointTableID);
    PutU32(r, 5, recordID);
    PutDouble(r, 9, point.north);
    PutDouble(r, 17, point.east);
    PutDouble(r, 25, point.elevation);
    const std::string utf8 = name.str();
    // The length is that of the whole name, taken before the cut to 20 bytes.
    r[33] = static_cast<unsigned char>(Utf8Characters(utf8) & 0xFF);
    const std::string ansi = win::utf8ToCodePage(1252, utf8, '?');
    // Offset 34 plus 20 bytes is exactly the record's 54, so the limit keeps the copy inside the
    // array. A shorter name is followed by the zeros set at the start.
    std::memcpy(r.data() + 34, ansi.data(), std::min<std::size_t>(ansi.size(), 20));
    return r;
}

} // namespace linkfile

// breakHeaderWritten_ starts as the append flag: a file being added to is taken to have its header
// already. OpenFile clears it again when the break file turns out not to exist.
tSurfaceExchange::tSurfaceExchange(tString surface, tLinkPointIterator* points, std::int32_t breaklines,
                                   std::int32_t omitBoundaries, std::int32_t includeBoundaries, int append)
    : surface_(surface), points_(points), breaklines_(breaklines), omitBoundaries_(omitBoundaries),
      includeBoundaries_(includeBoundaries), append_(append), breakHeaderWritten_(append)
{
}

tSurfaceExchange::~tSurfaceExchange()
{
    // An exchange given up half-way leaves its files closed; what they hold is not sent.
    if (pointFile_)
        std::fclose(pointFile_);
    // CloseFiles sets both handles to null, so a finished exchange is not closed a second time
    // here.
    if (breakFile_)
        std::fclose(breakFile_);
}

tString LinkExchangeFolder() { return tOSDirectory::CurrentProjectSubDir("Vantrel - Halvic"); }

// A name counts only without a dot: "sparm1" does, "sparm1.txt" does not.
int tSurfaceExchange::AnySurfaceFiles()
{
    const tString folder = LinkExchangeFolder();
    if (folder.IsEmpty())
        return 0;
    const tArrayOfStrings names = tOSDirectory::List(folder, "sparm*", 1);
    for (int i = 0; i < names.GetSize(); ++i)
        if (names[i].Find('.') < 0)
            return 1;
    return 0;
}

int tSurfaceExchange::Connect()
{
    Kodrin::StatusBarMessage(tString(LoadStr(kConnecting)));
    link_ = tContourInterface::Global().Interface();
    Kodrin::ResetStatusBarMessage();
    if (!link_)
        return 0;
    const tString folder = LinkExchangeFolder();
    // Both members hold the bare folder until Send replaces them with full file paths through
    // UseFiles. A further Send therefore needs a new Connect first.
    pointPath_ = breakPath_ = folder;
    IOleContour::SetSurfacePath(link_, folder.str());
    return 1;
}

int tSurfaceExchange::SurfaceExists() { return link_ ? IOleContour::SurfaceExists(link_, surface_.str()) : 0; }

// An absent link and a refusal by the link give the same text, with the surface name in it.
int tSurfaceExchange::CreateSurface()
{
    if (link_ && IOleContour::NewSurface(link_, surface_.str(), append_))
        return 1;
    error_ = WithPath(kSurfaceRefused, surface_);
    return 0;
}

void tSurfaceExchange::ListSurfaces(tArrayOfStrings& names, std::vector<int>& editable)
{
    names.RemoveAll();
    editable.clear();
    if (!link_)
        return;
    const int count = IOleContour::GetSurfaceNameCount(link_);
    // The link numbers its surfaces from 1, the two lists from 0: surface 1 is entry 0 in both.
    // The lists are filled together and must stay parallel.
    for (int i = 1; i <= count; ++i) {
        names.Add(tString(IOleContour::GetSurfaceName(link_, i).c_str()));
        editable.push_back(IOleContour::SurfaceIsEditable(link_, i));
    }
}

int tSurfaceExchange::Send()
{
    if (!link_)
        return 0;
    // The result is looked at only after the folder has been dealt with, so the folder is created
    // even when the link refuses the surface.
    const int created = CreateSurface();
    const tString folder = pointPath_;
    if (!tOSDirectory::Exists(folder))
        tOSDirectory::Create(folder);
    if (!created || !tOSDirectory::Exists(folder))
        return 0;
    // The link names its files; they must lie in the exchange folder.
    const std::string pointName = IOleContour::GetCoordFileName(link_);
    const std::string breakName = IOleContour::GetBreakFileName(link_);
    for (const std::string& name : {pointName, breakName})
        if (!BareFileName(name)) {
            error_ = WithPath(kFileNotOpened, tOSFile::Join(folder, tString(name.c_str())));
            return 0;
        }
    // breakPath_ is still the folder while the arguments are worked out; UseFiles overwrites it
    // only afterwards.
    UseFiles(tOSFile::Join(folder, tString(pointName.c_str())), tOSFile::Join(breakPath_, tString(breakName.c_str())));
    // The chain stops at the first step that fails, leaving that step's error text.
    bool written = OpenFiles() && WritePoints() && WriteBreakFile();
    // CloseFiles stands on the left of the && so that it runs even after a failed write. It also
    // has to come before Run, so that the link finds both files closed with their last bytes in
    // them.
    written = CloseFiles() && written;
    return written ? Run() : 0;
}

int tSurfaceExchange::Run()
{
    // Whatever Execute throws ends here as a return of 0 with an error text; no exception of the
    // link's reaches the dialogs from this call.
    try {
        IOleContour::Execute(link_, surface_.str());
        return 1;
    } catch (...) {
        error_ = LoadStr(kLinkFailed);
        return 0;
    }
}

void tSurfaceExchange::SetOpenError(const tString& path) { error_ = WithPath(kFileNotOpened, path); }

std::FILE* tSurfaceExchange::OpenFile(const tString& path, const char* suffix, int breakFile)
{
    int append = append_;
    // Appending to a break file that does not exist becomes a fresh write with the header due
    // again. Only the local copy of append changes, so the point file and WritePoints still follow
    // append_.
    if (!tOSFile::Exists(path) && append && breakFile) {
        breakHeaderWritten_ = 0;
        append = 0;
    }
    std::string mode = append ? "a" : "w";
    // Lines end in CR LF as the link reads them: text is written unchanged.
    mode += std::strcmp(suffix, "t") == 0 ? "b" : suffix;
    std::FILE* file = tOSFile::Open(path.GetString(), mode.c_str());
    if (!file)
        SetOpenError(path);
    return file;
}

int tSurfaceExchange::OpenFiles()
{
    // If the break file then fails to open, the point file stays open; CloseFiles or the
    // destructor closes it.
    pointFile_ = OpenFile(pointPath_, "b", 0);
    if (!pointFile_)
        return 0;
    breakFile_ = OpenFile(breakPath_, "t", 1);
    return breakFile_ ? 1 : 0;
}

int tSurfaceExchange::CloseFiles()
{
    int ok = 1;
    const auto close = [&](std::FILE*& file, const tString& path) {
        // fclose must be tested before ok: with ok first, a failure on the point file would leave
        // the break file unclosed and its handle lost. The first failure's text is the one kept.
        if (file && std::fclose(file) != 0 && ok) {
            error_ = WithPath(kNotWrittenWhole, path);
            ok = 0;
        }
        file = nullptr;
    };
    close(pointFile_, pointPath_);
    close(breakFile_, breakPath_);
    return ok;
}

int tSurfaceExchange::WritePoints()
{
    if (!pointFile_ || !points_)
        return 0;
    // When appending, only point records are written, with no second pair of headers in mid-file.
    if (!append_) {
        // The count is that of the point records that follow: a selection's other records and
        // its points without elevation are not among them.
        const linkfile::tRecord first = linkfile::FirstHeader(
            static_cast<std::uint32_t>(points_->SurfacePointCount()), points_->Minimum());
        const linkfile::tRecord second = linkfile::SecondHeader(points_->Maximum());
        if (std::fwrite(first.data(), 1, first.size(), pointFile_) != first.size() ||
            std::fwrite(second.data(), 1, second.size(), pointFile_) != second.size()) {
            error_ = LoadStr(kHeaderNotWritten);
            return 0;
        }
    }
    points_->Rewind();
    tLinkPoint p;
    tString name;
    while (points_->NextSurfacePoint(p, name)) {
        // LastRecordID belongs to the point just fetched, so it must be read before the next
        // NextSurfacePoint.
        const linkfile::tRecord r = linkfile::PointRecord(static_cast<std::uint32_t>(points_->PointTableID()),
                                                          static_cast<std::uint32_t>(points_->LastRecordID()), p, name);
        if (std::fwrite(r.data(), 1, r.size(), pointFile_) != r.size()) {
            error_ += WithPath(kNotWrittenWhole, pointPath_);
            return 0;
        }
    }
    // What the stream still holds must reach the file too.
    if (std::fflush(pointFile_) != 0) {
        error_ += WithPath(kNotWrittenWhole, pointPath_);
        return 0;
    }
    return 1;
}

int tSurfaceExchange::Put(const char* format, ...)
{
    // The first failure sticks: later calls write nothing. WriteGroup can thus ignore the results,
    // and WriteBreakFile checks breakFailed_ once at the end.
    if (breakFailed_ || !breakFile_)
        return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(breakFile_, format, args);
    va_end(args);
    if (n < 0)
        breakFailed_ = true;
    return n >= 0;
}

int tSurfaceExchange::WriteBreakFile()
{
    if (!breakFile_)
        return 0;
    breakFailed_ = false;
    // Must be in place before the first number is written: under a locale with a decimal comma,
    // 12.5 would come out as 12,500 instead of 12.500.
    const tCNumbers numbers;
    if (!breakHeaderWritten_) {
        Put("Corvane Breakline and Boundary file\r\n");
        Put("Version 1\r\n");
        breakHeaderWritten_ = 1;
    }
    WriteBreaklines();
    WriteIncludeBoundaries();
    WriteOmitBoundaries();
    if (breakFailed_ || std::fflush(breakFile_) != 0) {
        error_ = WithPath(kNotWrittenWhole, breakPath_);
        return 0;
    }
    return 1;
}

// Break lines carry elevations, so elements whose ends lack one are left out. The two boundary
// groups are written in plan only and accept such points.
int tSurfaceExchange::WriteBreaklines() { return WriteGroup(breaklines_, "Break", 1); }
int tSurfaceExchange::WriteIncludeBoundaries() { return WriteGroup(includeBoundaries_, "IncludeBoundary", 0); }
int tSurfaceExchange::WriteOmitBoundaries() { return WriteGroup(omitBoundaries_, "OmitBoundary", 0); }

// The kind selects which of the three records Next has filled: 0 line, 1 curve, 2 arc. An element
// whose geometry cannot be worked out is skipped without an error. Coordinates go out east before
// north, unlike the point file. A break line from east 100, north 200, elevation 5 to east 110,
// north 200, elevation 6 reads "BreakLine 100.000 200.000 5.000 110.000 200.000 6.000".
int tSurfaceExchange::WriteGroup(std::int32_t code, const char* prefix, int elevations)
{
    tLineworkSource source(code);
    tLineTbl line{};
    tCurveTbl curve{};
    tArcTbl arc{};
    int kind = 0;
    const char* letter = elevations ? "S" : "N";
    while (source.Next(line, curve, arc, kind)) {
        tNEE s, e, b, a, c;
        tString arcLetter;
        if (kind == 0 && LineEnds(line, s, e, elevations)) {
            if (elevations)
                Put("%sLine %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf\r\n", prefix, s.East(), s.North(), s.Elevation(), e.East(),
                    e.North(), e.Elevation());
            else
                Put("%sLine %.3lf %.3lf %.3lf %.3lf\r\n", prefix, s.East(), s.North(), e.East(), e.North());
        } else if (kind == 1 && CurveGeometry(curve, s, e, b, a, elevations)) {
            // The back and ahead points are written in plan even when the ends have elevations;
            // each is followed by the letter instead.
            if (elevations)
                Put("%sCurve %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %s %.3lf %.3lf %s\r\n", prefix, s.East(),
                    s.North(), s.Elevation(), e.East(), e.North(), e.Elevation(), b.East(), b.North(), letter, a.East(),
                    a.North(), letter);
            else
                Put("%sCurve %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %s %.3lf %.3lf %s\r\n", prefix, s.East(), s.North(),
                    e.East(), e.North(), b.East(), b.North(), letter, a.East(), a.North(), letter);
        } else if (kind == 2 && ArcGeometry(arc, s, e, c, arcLetter, elevations)) {
            if (elevations)
                Put("%sArc %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %s\r\n", prefix, s.East(), s.North(),
                    s.Elevation(), e.East(), e.North(), e.Elevation(), c.East(), c.North(), c.Elevation(),
                    arcLetter.GetString());
            else
                Put("%sArc %.3lf %.3lf %.3lf %.3lf %.3lf %.3lf %s\r\n", prefix, s.East(), s.North(), e.East(), e.North(),
                    c.East(), c.North(), arcLetter.GetString());
        }
    }
    return 1;
}

bool tSurfaceExchange::PointRow(std::int32_t id)
{
    // The point table is opened at the first lookup and kept for the rest of the exchange, so an
    // exchange without line work never opens it here.
    if (!rows_) {
        rows_ = std::make_unique<tZorPointRS>();
        rows_->OpenTable(3);
    }
    return rows_->SeekByHandle(id) != 0;
}

int tSurfaceExchange::LineEnds(const tLineTbl& line, tNEE& start, tNEE& end, int elevationNeeded)
{
    if (!PointRow(line.StartPointID))
        return 0;
    // Taken as a copy, because the next PointRow moves the row set to the end point. The second
    // row may be a reference, as no seek follows it.
    const tZorPointTbl first = rows_->RowData();
    if (!PointRow(line.EndPointID))
        return 0;
    const tZorPointTbl& second = rows_->RowData();
    if (!Known(first.Easting) || !Known(first.Northing) || !Known(second.Easting) || !Known(second.Northing))
        return 0;
    if (elevationNeeded && (!Known(second.Elevation) || !Known(first.Elevation)))
        return 0;
    // tNEE takes north first, then east. The null tests have to come before this, while the values
    // are still as stored.
    start = tNEE(first.Northing, first.Easting, first.Elevation);
    end = tNEE(second.Northing, second.Easting, second.Elevation);
    Orientate(start);
    Orientate(end);
    return 1;
}

// Describes a curve by its ends and two points on its end tangents: back lies 10 metres before the
// start, against the start bearing, and ahead 10 metres past the end, along the end bearing.
int tSurfaceExchange::CurveGeometry(const tCurveTbl& curve, tNEE& start, tNEE& end, tNEE& back, tNEE& ahead,
                                    int elevationNeeded)
{
    // A temporary line with the curve's end ids lets LineEnds do the lookup, the null tests and
    // the orientation of the ends.
    tLineTbl ends{};
    ends.StartPointID = curve.StartPointID;
    ends.EndPointID = curve.EndPointID;
    if (!LineEnds(ends, start, end, elevationNeeded))
        return 0;
    if (!Known(curve.StartBearing) || !Known(curve.EndBearing))
        return 0;
    // The back and ahead points from the ends as stored, before they are orientated.
    PointRow(curve.StartPointID);
    const tNEE storedStart(rows_->RowData().Northing, rows_->RowData().Easting, rows_->RowData().Elevation);
    PointRow(curve.EndPointID);
    const tNEE storedEnd(rows_->RowData().Northing, rows_->RowData().Easting, rows_->RowData().Elevation);
    back = PointOnDirection(storedStart, curve.StartBearing + kPi);
    ahead = PointOnDirection(storedEnd, curve.EndBearing);
    Orientate(back);
    Orientate(ahead);
    return 1;
}

int tSurfaceExchange::ArcGeometry(const tArcTbl& arc, tNEE& start, tNEE& end, tNEE& centre, tString& letter,
                                  int elevationNeeded)
{
    if (!PointRow(arc.StartPointID))
        return 0;
    const tZorPointTbl first = rows_->RowData();
    if (!PointRow(arc.EndPointID))
        return 0;
    // Copied here, unlike in LineEnds, because the lookup of the centre point below moves the row
    // set once more.
    const tZorPointTbl second = rows_->RowData();
    // The arc's own centre is only the fallback: a centre point that is found with both
    // coordinates known takes precedence. A missing centre point is no failure as long as the arc
    // holds a centre.
    double centreNorth = arc.Northing, centreEast = arc.Easting;
    if (PointRow(arc.CentrePointID) && Known(rows_->RowData().Easting) && Known(rows_->RowData().Northing)) {
        centreNorth = rows_->RowData().Northing;
        centreEast = rows_->RowData().Easting;
    }
    if (!Known(first.Easting) || !Known(first.Northing) || !Known(second.Easting) || !Known(second.Northing) ||
        !Known(centreEast) || !Known(centreNorth))
        return 0;
    if (elevationNeeded && (!Known(second.Elevation) || !Known(first.Elevation)))
        return 0;
    start = tNEE(first.Northing, first.Easting, first.Elevation);
    end = tNEE(second.Northing, second.Easting, second.Elevation);
    // The centre's elevation is a fixed 0, so an arc among the break lines shows 0.000 there.
    centre = tNEE(centreNorth, centreEast, 0.0);
    Orientate(start);
    Orientate(end);
    Orientate(centre);
    // The sense is worked out from the orientated points, so all three must be converted before
    // this call.
    letter = ArcSense(start, end, centre, arc.fArcFlag) ? "C" : "A";
    return 1;
}

void tSurfaceExchange::Orientate(tNEE& nee)
{
    // A point without both plan coordinates is left as it is, so that a null is not put through
    // the conversion.
    if (Known(nee.North()) && Known(nee.East()))
        nee = OrientatedFromGrid(nee, -1);
}

void tSurfaceExchange::DirectionAngle(const tNEE& centre, const tNEE& point, double& angle)
{
    // The engine's grid azimuths already turn counter-clockwise from grid east.
    tWorldDistance distance;
    tWorldAzimuth azimuth, zenith;
    SeparationBetweenCoords(centre, point, 0, distance, 0, azimuth, zenith);
    angle = NormalizeAngleFrom(azimuth.Azimuth(), 0.0);
}

// Takes the counter-clockwise sweep from start to end and combines it with the flag. With start at
// 1.5 pi and end at 0.25 pi the difference is -1.25 pi, made 0.75 pi; that is below pi, so flag 0
// gives true, letter "C", and any other flag "A". From pi upward the flag's effect is reversed.
bool tSurfaceExchange::ArcSense(const tNEE& start, const tNEE& end, const tNEE& centre, int flag)
{
    double a = 0, b = 0;
    DirectionAngle(centre, start, a);
    DirectionAngle(centre, end, b);
    double s = b - a;
    if (s < 0)
        s += 2 * kPi;
    return s < kPi ? flag == 0 : flag != 0;
}

tNEE tSurfaceExchange::PointOnDirection(const tNEE& point, double angle)
{
    tNEE target = point;
    // The angle is normalised first, since the caller may have added pi: 1.5 pi plus pi is brought
    // back from 2.5 pi to 0.5 pi.
    FollowAzimuth(point, tWorldDistance(kBehindAndAhead, 0), tWorldAzimuth(NormalizeAngleFrom(angle, 0.0), 0),
                  tWorldAzimuth(0.0, 0), target);
    return target;
}
