/*
 * Turns the text lines of an M5 file into survey records for the import writer. LoadLines fills
 * the line list, which ScanInstrument, ReorderLines and Prepare then go through for the
 * instrument, the order of lines and the file-wide settings. DecodeValue is the centre: it
 * converts one value block to internal units and files it in the station, orientation, reference,
 * observation, coordinate, line or stake-out state, as the current program and mode flags direct.
 * The correction and Write methods read that state and pass results to writer_. A null double
 * marks a missing value throughout, so it is tested before any arithmetic.
 */
#include "survey/m5/tZeissM5FileReader.h"

#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tSDRCorrections.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "survey/m5/tZeissM5ImportWriter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace m5reader {

using namespace m5format;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

constexpr unsigned kTooManyUnknownLines = 170;
constexpr unsigned kUnknownLine = 61392;
constexpr unsigned kOtherInstrumentText = 61393;
constexpr unsigned kNoStationYet = 61394;
constexpr unsigned kNoLastStation = 61402;
constexpr unsigned kObservationBeforeBacksight = 59491;
constexpr unsigned kValueNotANumber = 61419;

KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

// Brought into [0, 2π] by whole turns, in one step: a garbled file's angle of many millions of
// turns took seconds turn by turn, and one past 1e16 never changed by a turn.
double IntoCircle(double a)
{
    if (!std::isfinite(a) || (a >= 0.0 && a <= kTwoPi))
        return a;
    const double r = std::fmod(a, kTwoPi);
    // fmod keeps the sign of its first argument, so a negative angle needs one more turn: -π/2
    // becomes 3π/2.
    return r < 0.0 ? r + kTwoPi : r;
}

std::string Formatted(unsigned id, const std::string& a = std::string(), const std::string& b = std::string())
{
    std::string text = LoadStr(id);
    auto replace = [&text](const char* mark, const std::string& value) {
        // The search goes on behind the inserted value. A value that contains the mark itself
        // would otherwise be replaced without end.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, std::strlen(mark), value);
    };
    replace("%1", a);
    replace("%2", b);
    return text;
}

std::string Fixed3(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

// A missing value gives an empty text here and in LengthText, so notes can be put together without
// testing first.
std::string AngleText(double v) { return IsNullDouble(v) ? std::string() : tConvert::Angle(v).str(); }
std::string LengthText(double v) { return IsNullDouble(v) ? std::string() : tConvert::Length(v).str(); }

// Units per full circle of angle units 0 radians, 1 degrees, 2 grads, 3 mils.
double PerCircle(int unit)
{
    switch (unit) {
    case 1: return 360.0;
    case 2: return 400.0;
    case 3: return 6400.0;
    default: return kTwoPi;
    }
}

} // namespace m5reader

tZeissM5FileReader::tZeissM5FileReader(tSelectionSet* selectionSet, tImportReporter* reporter,
                                       tFileImportProgress* progress)
    : selectionSet_(selectionSet), reporter_(reporter), progress_(progress),
      writer_(std::make_unique<tZeissM5ImportWriter>(selectionSet, reporter))
{
    // The options start from the fixed defaults, not from the stored settings. An instrument name
    // in the file can load the stored ones through DecodeValue.
    tZeissM5FileOptions::Initialise(options);
}

tZeissM5FileReader::~tZeissM5FileReader() = default;

void tZeissM5FileReader::Error(unsigned text, const std::string& insert1, const std::string& insert2)
{
    // The message carries lineAddress, the address of the line last decoded with its address.
    // Without a reporter the error passes silently.
    if (reporter_) reporter_->Error(m5reader::Formatted(text, insert1, insert2), lineAddress, -1);
}

// ---------------------------------------------------------------- lines

bool tZeissM5FileReader::LoadLines(const std::string& path)
{
    using namespace m5reader;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Pieces as a text-mode read with a 300-byte buffer gives them: a carriage return before a
    // line feed is dropped, and a piece holds at most 299 characters with its line feed.
    std::string piece;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    for (int number = 1; i < n; ++number) {
        piece.clear();
        const std::size_t start = i;
        // A line of 699 characters and its line feed comes out as pieces of 299, 299 and 102
        // characters. A dropped carriage return does not count towards the limit.
        while (i < n && piece.size() < 299) {
            char c = bytes[i];
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
                ++i;
                continue;
            }
            piece += c;
            ++i;
            if (c == '\n') break;
        }
        // Kept pieces retain their line feed; it is cut off where a line is shown in a warning.
        if (piece.compare(0, 7, kLineStart) == 0) {
            // The file's last line without its line end is read as it stands, but the file may
            // have been cut inside it, its last value short of digits.
            if (i == n && piece.back() != '\n' && reporter_)
                reporter_->UnendedLastLine(path, number, static_cast<std::int64_t>(start), piece);
            lines.push_back(piece);
        } else {
            std::string t = piece;
            while (!t.empty() && t.back() == '\r') t.pop_back();
            while (!t.empty() && t.back() == '\n') t.pop_back();
            t = Strip(t);
            // Blank pieces and those beginning with END pass without a warning. Anything else
            // without the line start counts as unknown, including the later pieces of an overlong
            // line.
            if (!t.empty() && t.compare(0, 3, "END") != 0) {
                ++warningCount;
                if (reporter_) reporter_->Warning(std::string(LoadStr(kUnknownLine)) + t, -1, -1);
            }
        }
        // More than ten warnings are taken as a sign of a file of another kind, and the load fails
        // even if usable lines were found.
        if (warningCount > 10) {
            if (reporter_) reporter_->Error(LoadStr(kTooManyUnknownLines), -1, -1);
            return false;
        }
    }
    return !lines.empty();
}

// The text table is split at kK200LastKind: instrument 0 searches the lower part first, the others
// the upper part. A match in the other part is still used but brings a warning. The answer is an
// index into kTextKinds, or -1 for an empty field or no match.
int tZeissM5FileReader::FindTextKind(const std::string& info, bool point, const std::string& line)
{
    using namespace m5format;
    const std::string field = Strip(info);
    if (field.empty()) return -1;
    const bool k200 = options.Instrument == 0;
    const int firstFrom = k200 ? 0 : kK200LastKind + 1, firstTo = k200 ? kK200LastKind : kTextKindCount - 1;
    const int secondFrom = k200 ? kK200LastKind + 1 : 0, secondTo = k200 ? kTextKindCount - 1 : kK200LastKind;
    int kind = MatchTextKind(field, firstFrom, firstTo);
    // On a point line the field holds a name and code, so the other instrument's texts are not
    // tried and cannot cause a false warning.
    if (kind >= 0 || point) return kind;
    kind = MatchTextKind(field, secondFrom, secondTo);
    if (kind >= 0) {
        ++warningCount;
        if (reporter_) {
            std::string shown = line;
            while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
            reporter_->Warning(std::string(LoadStr(m5reader::kOtherInstrumentText)) + shown, lineAddress, -1);
        }
    }
    return kind;
}

// Adds the text kind to what the format's own decoder finds. Look-ahead callers pass false for
// withAddress, so that messages go on naming the line being worked on and not the one looked at.
void tZeissM5FileReader::DecodeHeader(const std::string& line, m5format::tM5Line& out, bool withAddress)
{
    m5format::DecodeHeader(line, out, withAddress);
    if (withAddress) lineAddress = out.address;
    out.textKind = FindTextKind(out.info, out.point, line);
}

void tZeissM5FileReader::DecodeLine(const std::string& line, m5format::tM5Line& out)
{
    DecodeHeader(line, out, true);
    m5format::DecodeValues(line, out);
}

// Cuts the three parts at the positions in the options and strips them. Positions count from 1, so
// start 1 and width 14 read characters 0 to 13 of the string. A start or width below 1 gives an
// empty part.
void tZeissM5FileReader::SplitPointIdentification(const std::string& info, std::string& name, std::string& code,
                                                  std::string& description) const
{
    auto part = [&info](int start, int width) {
        if (start < 1 || width < 1) return std::string();
        return m5format::Strip(m5format::Cut(info, static_cast<std::size_t>(start - 1), static_cast<std::size_t>(width)));
    };
    name = part(options.IDStart, options.IDWidth);
    code = part(options.CodeStart, options.CodeWidth);
    description = part(options.DescStart, options.DescWidth);
}

bool tZeissM5FileReader::SamePointAhead(int i)
{
    // Three lines after i are needed: with 10 lines, i = 6 looks at 7, 8 and 9, while i = 7
    // answers false. The names are compared, the codes are not.
    if (i < 0 || static_cast<std::size_t>(i) + 3 >= lines.size()) return false;
    std::string names[3];
    for (int k = 0; k < 3; ++k) {
        m5format::tM5Line l;
        DecodeHeader(lines[static_cast<std::size_t>(i + 1 + k)], l, false);
        if (!l.point) return false;
        std::string code, description;
        SplitPointIdentification(l.info, names[k], code, description);
    }
    return names[0] == names[1] && names[1] == names[2];
}

// Applies the first instrument value in the file and stops. It matters for the steps that follow,
// because a change of instrument loads another set of options and ReorderLines branches on the
// instrument.
void tZeissM5FileReader::ScanInstrument()
{
    for (const std::string& line : lines) {
        m5format::tM5Line l;
        m5format::DecodeValues(line, l);
        for (int b = 0; b < 3; ++b)
            if (l.types[b] == m5format::vt01) {
                // The remainder by 3 names the other two blocks of the line: for block 1 they are
                // 2 and 0.
                DecodeValue(-1, m5format::vt01, l.values[b], false, l.types[(b + 1) % 3], l.types[(b + 2) % 3]);
                return;
            }
    }
}

// An index outside the list answers false, here and in the four tests below, so callers can ask
// for i - 1 or i + 1 without checking. The line is decoded afresh on each call, so the answer
// stays right after ReorderLines has moved lines.
bool tZeissM5FileReader::LineHasType(int i, int type)
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return false;
    m5format::tM5Line l;
    m5format::DecodeValues(lines[static_cast<std::size_t>(i)], l);
    return m5format::Has(l.types, type);
}

bool tZeissM5FileReader::CoordinateLineAt(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return false;
    m5format::tM5Line l;
    m5format::DecodeValues(lines[static_cast<std::size_t>(i)], l);
    return m5format::IsCoordinateLine(l.types);
}

bool tZeissM5FileReader::PolarLineAt(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return false;
    m5format::tM5Line l;
    m5format::DecodeValues(lines[static_cast<std::size_t>(i)], l);
    return m5format::IsPolarLine(l.types);
}

bool tZeissM5FileReader::DifferenceLineAt(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return false;
    m5format::tM5Line l;
    m5format::DecodeValues(lines[static_cast<std::size_t>(i)], l);
    return m5format::IsDifferenceLine(l.types);
}

bool tZeissM5FileReader::LineOffsetLineAt(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return false;
    m5format::tM5Line l;
    m5format::DecodeValues(lines[static_cast<std::size_t>(i)], l);
    return m5format::IsLineOffsetShape(l.types);
}

// shape: 0 coordinate line, 1 polar line, 2 difference line, 3 line-offset shape, 4 any.
bool tZeissM5FileReader::SamePointWithShape(int i, const std::string& name, int shape)
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return false;
    m5format::tM5Line l;
    // Uses the format's decoder directly, which leaves lineAddress alone and looks up no text, so
    // no warning can arise from this test.
    m5format::DecodeHeader(lines[static_cast<std::size_t>(i)], l, false);
    if (!l.point) return false;
    std::string n, code, description;
    SplitPointIdentification(l.info, n, code, description);
    if (n != name) return false;
    switch (shape) {
    case 0: return CoordinateLineAt(i);
    case 1: return PolarLineAt(i);
    case 2: return DifferenceLineAt(i);
    case 3: return LineOffsetLineAt(i);
    default: return true;
    }
}

bool tZeissM5FileReader::TextKindAt(int i, int k1, int k2, int k3, int k4, int k5)
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return false;
    m5format::tM5Line l;
    DecodeHeader(lines[static_cast<std::size_t>(i)], l, false);
    if (l.point || l.textKind < 0) return false;
    // An argument of -1 is an unused place in the list of kinds.
    for (int k : {k1, k2, k3, k4, k5})
        if (k != -1 && k == l.textKind) return true;
    return false;
}

bool tZeissM5FileReader::StationAhead(int i)
{
    constexpr int kStation = 58;
    for (int j = i < 0 ? 0 : i; static_cast<std::size_t>(j) < lines.size(); ++j) {
        // Tested before the program start below, so a station text on a line that also starts a
        // program still counts as found.
        if (TextKindAt(j, kStation)) return true;
        m5format::tM5Line l;
        DecodeHeader(lines[static_cast<std::size_t>(j)], l, false);
        if (l.textKind >= 0 && m5format::kTextKinds[l.textKind].startsProgram) return false;
    }
    return false;
}

// Puts the line with the orientation (vtOm) into the place later decoding expects. For instrument
// 0 in program 2 a coordinate line has to stand directly before it; for instrument 1 the last
// result of a repeated set-up is kept and the earlier ones are removed.
void tZeissM5FileReader::ReorderLines()
{
    using namespace m5format;
    if (options.Instrument == 0) {
        int start = 0;
        int prog = -1;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            tM5Line l;
            DecodeHeader(lines[static_cast<std::size_t>(i)], l, true);
            if (l.textKind >= 0 && kTextKinds[l.textKind].startsProgram) {
                prog = l.textKind;
                start = i;
            }
            if (prog != 2 || !LineHasType(i, vtOm)) continue;
            // With the coordinates directly after the orientation the two lines change places, and
            // i moves on with the orientation line so that the loop does not meet it again.
            if (!CoordinateLineAt(i - 1) && CoordinateLineAt(i + 1)) {
                std::swap(lines[static_cast<std::size_t>(i)], lines[static_cast<std::size_t>(i + 1)]);
                ++i;
            }
            if (!CoordinateLineAt(i - 1)) {
                // Searches back, but not past the start of the program. With coordinates at 3 and
                // the orientation at 6, erasing 3 moves the orientation to 5, and inserting at 5
                // puts it back at 6, so i stays valid.
                for (int j = i - 2; j > start; --j)
                    if (CoordinateLineAt(j)) {
                        std::string moved = lines[static_cast<std::size_t>(j)];
                        lines.erase(lines.begin() + j);
                        lines.insert(lines.begin() + (i - 1), moved);
                        break;
                    }
            }
        }
    } else if (options.Instrument == 1) {
        int last = -1;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            tM5Line l;
            DecodeHeader(lines[static_cast<std::size_t>(i)], l, true);
            // These texts begin a new set-up, so an orientation before them is not a repetition
            // and must stay.
            if (!l.point && (l.textKind == 20 || l.textKind == 22 || l.textKind == 23)) last = -1;
            if (!LineHasType(i, vtOm)) continue;
            if (last >= 0) {
                lines.erase(lines.begin() + last);
                --i;
                if (CoordinateLineAt(last - 1)) {
                    lines.erase(lines.begin() + (last - 1));
                    --i;
                } else if (CoordinateLineAt(last - 2)) {
                    lines.erase(lines.begin() + (last - 2));
                    --i;
                }
            }
            last = i;
        }
    }
}

// ---------------------------------------------------------------- set-up pass and corrections

void tZeissM5FileReader::ResetStation(bool withHeight)
{
    // Without withHeight the instrument height outlives the reset, while the station's other
    // values are cleared.
    const double height = station.instrumentHeight;
    station = tStation();
    if (!withHeight) station.instrumentHeight = height;
}

void tZeissM5FileReader::ResetOrientation(bool withAngle)
{
    // The residual flag is kept together with the angle because it decides the angle's sign in
    // CorrectDirection and OrientBacksight. The collected references are dropped in both cases.
    const double angle = orientation.angle;
    const bool residual = orientation.residual;
    orientation = tOrientation();
    if (!withAngle) {
        orientation.angle = angle;
        orientation.residual = residual;
    }
    references.clear();
}

void tZeissM5FileReader::ResetReference() { reference = tReference(); }
void tZeissM5FileReader::ResetObservation() { observation = tObservation(); }
void tZeissM5FileReader::ResetCoordinate() { coordinate = tCoordinate(); }

void tZeissM5FileReader::ResetLinePoints(bool withFirst)
{
    const std::string aName = linePoints.aName;
    const double aElevation = linePoints.aElevation;
    linePoints = tLinePoints();
    if (!withFirst) {
        linePoints.aName = aName;
        linePoints.aElevation = aElevation;
    }
}

void tZeissM5FileReader::ResetLineOffset() { lineOffset = tLineOffset(); }

void tZeissM5FileReader::Reset()
{
    ResetStation(true);
    ResetOrientation(true);
    ResetReference();
    ResetObservation();
    ResetCoordinate();
    ResetLinePoints(true);
    ResetLineOffset();
    ResetStakeOut();
    pointName.clear();
    pointCode.clear();
    pointDescription.clear();
}

bool tZeissM5FileReader::Prepare()
{
    using namespace m5format;
    Reset();
    // The settings of the whole file are applied before any coordinates are decoded. DecodeValue
    // exchanges X and Y by CoordinateOrder, so a setting found later in the file would otherwise
    // come too late for the first station.
    for (const std::string& line : lines) {
        tM5Line l;
        DecodeValues(line, l);
        for (int b = 0; b < 3; ++b)
            if (l.types[b] > 0 && kValueTypes[l.types[b]].setting)
                DecodeValue(-1, l.types[b], l.values[b], false, l.types[(b + 1) % 3], l.types[(b + 2) % 3]);
    }
    firstStationFound = false;
    for (const std::string& line : lines) {
        tM5Line l;
        DecodeLine(line, l);
        // Looks for the first coordinates with both east and north; the elevation may be missing.
        // The point name is taken along when it is a point line.
        if (!firstStationFound && IsCoordinateLine(l.types)) {
            for (int b = 0; b < 3; ++b)
                DecodeValue(l.textKind, l.types[b], l.values[b], l.point, l.types[(b + 1) % 3], l.types[(b + 2) % 3]);
            if (coordinate.defined && !IsNullDouble(coordinate.east) && !IsNullDouble(coordinate.north)) {
                firstStationFound = true;
                std::string code, description;
                firstStationName.clear();
                if (l.point) SplitPointIdentification(l.info, firstStationName, code, description);
                firstStationEast = coordinate.east;
                firstStationNorth = coordinate.north;
                firstStationElevation = coordinate.elevation;
                KodrinClient* client = m5reader::Client();
                // With a projection, the file's orientated coordinates are turned into grid
                // coordinates. Without one they are used as read.
                if (const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr) {
                    tTolvarWorldCoord coord(projection);
                    coord.AsOrientatedNEE(tNEE(firstStationNorth, firstStationEast, firstStationElevation), kNullDouble);
                    const tNEE grid = coord.AsNEE();
                    firstStationNorth = grid.North();
                    firstStationEast = grid.East();
                }
                // The coordinates were decoded just to find the first station. Clearing them here
                // and after the loop keeps them out of the import itself.
                ResetCoordinate();
                continue;
            }
        }
        for (int b = 0; b < 3; ++b)
            if (l.types[b] > 0 && kValueTypes[l.types[b]].setting)
                DecodeValue(l.textKind, l.types[b], l.values[b], l.point, l.types[(b + 1) % 3], l.types[(b + 2) % 3]);
    }
    ResetCoordinate();

    KodrinClient* client = m5reader::Client();
    const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr;
    // Read before the plane initialisation below, which may change the projection; the sea level
    // branch needs the earlier state.
    const bool uninitialised = projection && projection->DefaultProjectionWithUninitialisedNorthEastOrigin();
    const double declared = scaleDeclared ? scaleFactor : kNullDouble;
    if (projection) tProjectionModifier::CheckAndIssueScaleOnlyMessage(projection->GeoParameters(), declared, reporter_);
    if (firstStationFound) {
        tLLH position(kNullDouble, kNullDouble, kNullDouble);
        const tNEE grid(firstStationNorth, firstStationEast, firstStationElevation);
        // A scale that is not declared, or declared without a value, counts as 1.
        const double scale = scaleDeclared && !IsNullDouble(scaleFactor) ? scaleFactor : 1.0;
        if (!tProjectionModifier::CheckForPlaneInitialisation(position, grid, 0, tString(firstStationName.c_str()), scale,
                                                              1, 0, 0, 0, 0))
            return false;
    }
    // Needs three things: the file asks for the correction, it gives a height, and there is a
    // client to hold the projection.
    if (seaLevelAsked && !IsNullDouble(seaLevelHeight) && client) {
        if (uninitialised) tProjCfg::Put("Recomputation", "Sea Level Correction", 1);
        // Fetched again, since the initialisation above may have put another projection in place.
        if (const tTolvarWorldTransformer* current = client->TheProjection()) {
            tTolvarGeoParameters parameters = current->GeoParameters();
            // A height already in the projection is kept. The file's height is put into a copy of
            // the parameters, and the projection is replaced only when one can be created from
            // that copy.
            if (IsNullDouble(parameters.SiteLocationHeight())) {
                parameters.SiteLocationHeight(seaLevelHeight);
                tTolvarWorldTransformer changed;
                if (changed.Create(parameters)) client->SetProjection(&changed, -1, true);
            }
        }
    }
    return true;
}

// Takes the orientation out of a direction; OrientBacksight puts it in with the opposite sign, so
// both sign rules must change together. With d = 0.5 and o = 1.0, an instrument other than 0 gives
// -0.5, brought to about 5.783. A missing orientation makes the result null unless
// orientationApplies is off, when the direction passes unchanged.
double tZeissM5FileReader::CorrectDirection(double d) const
{
    if (IsNullDouble(d)) return d;
    if (!orientationApplies) return d;
    const double o = orientation.angle;
    if (IsNullDouble(o)) return kNullDouble;
    double r = (options.Instrument != 0 || orientation.residual) ? d - o : d + o;
    return m5reader::IntoCircle(r);
}

double tZeissM5FileReader::OrientBacksight(double a, int face) const
{
    const double o = orientation.angle;
    if (IsNullDouble(a) || IsNullDouble(o) || orientationOnly) return kNullDouble;
    double r = (options.Instrument != 0 || orientation.residual) ? o + a : a - o;
    r = m5reader::IntoCircle(r);
    // An observation in the second face points the opposite way, so half a turn is added and the
    // result brought into the circle again.
    if (face == 1) r = m5reader::IntoCircle(r + m5reader::kPi);
    return r;
}

void tZeissM5FileReader::StationPass()
{
    // Without a backsight direction stationWritten is left as it is. If it is still false,
    // WriteObservation begins the station with the first target as backsight.
    if (IsNullDouble(orientation.backsightAngle)) return;
    orientation.second = OrientBacksight(orientation.backsightAngle, orientation.face);
    stationWritten = true;
}

void tZeissM5FileReader::CorrectDistance(double& s, double pressure, double temperature, bool noScale) const
{
    if (IsNullDouble(s)) return;
    // The two corrections exclude each other: a station scale of exactly 1 leads to the
    // atmospheric correction, any other factor to the scaling. With a scale of 1.0002, 100 becomes
    // 100.02, unless noScale or the ApplyStationSF option prevents it.
    if (stationScale == 1.0) {
        if (atmosphereOff) return;
        double a = 275.01, b = 106.324;
        // subKind comes from the instrument name in the file and picks the pair of constants;
        // kinds without a branch keep the first pair.
        if (subKind == 2) {
            a = 278.241;
            b = 107.532;
        } else if (subKind == 3 || subKind == 4) {
            a = 273.878;
            b = 105.848;
        }
        tSDRCorrections::AtmosphericCorrection(s, 47, a, b, pressure, temperature, kNullDouble);
    } else if (options.ApplyStationSF && !noScale) {
        s *= stationScale;
    }
}

void tZeissM5FileReader::FlushReferences(const std::string& stationName)
{
    // The writer applies its current target height, temperature and pressure to what it writes.
    // The references carry their own, so the writer's values are saved here and restored after the
    // loop for the observations that follow.
    const double th = writer_->TargetHeight(), t = writer_->Temperature(), p = writer_->Pressure();
    // The loop works on copies, so the distance correction does not change the stored references.
    // Those without a horizontal direction are left out.
    for (tReference r : references) {
        if (IsNullDouble(r.hz)) continue;
        CorrectDistance(r.sd, r.pressure, r.temperature, false);
        writer_->SetTargetHeight(r.targetHeight);
        writer_->SetTemperature(r.temperature);
        writer_->SetPressure(r.pressure);
        writer_->WriteTerrObservation(stationName, r.name, r.code, r.description, r.sd, r.v, r.hz, r.face, false);
    }
    writer_->SetTargetHeight(th);
    writer_->SetTemperature(t);
    writer_->SetPressure(p);
}

// ---------------------------------------------------------------- decoding

double tZeissM5FileReader::UnpackDmsAngle(double x)
{
    if (IsNullDouble(x)) return x;
    char text[64];
    // Five decimals hold two digits of minutes and three of seconds with tenths: 123.45306 is 123
    // degrees, 45 minutes, 30.6 seconds, or 123.7585 degrees. The sign is taken off first and put
    // back at the end, so that minutes and seconds count in the same direction as the degrees.
    std::snprintf(text, sizeof text, "%9.5f", std::fabs(x));
    std::string t = text;
    // Degrees of more than three digits push the fields to the right.
    const std::size_t point = t.find('.');
    if (point == std::string::npos) return x;
    const double degrees = std::atof(t.substr(0, point).c_str());
    const double minutes = std::atof(m5format::Cut(t, point + 1, 2).c_str());
    const double seconds = std::atof(m5format::Cut(t, point + 3, 3).c_str()) / 10.0;
    const double value = degrees + (minutes + seconds / 60.0) / 60.0;
    return x < 0 ? -value : value;
}

// Stores an offset with the reference in station mode and with the observation otherwise. All
// three are cleared first, so a later offset replaces an earlier one. In ReducePrismOffsets a
// positive x lies to the left and a positive a in front; c is a change of the slope distance.
void tZeissM5FileReader::SetPrismOffset(int type, double value)
{
    using namespace m5format;
    double* x = stationMode ? &reference.x : &observation.x;
    double* a = stationMode ? &reference.a : &observation.a;
    double* c = stationMode ? &reference.c : &observation.c;
    *x = *a = *c = 0.0;
    switch (type) {
    case vtTl: *x = value; break;
    case vtTr: *x = -value; break;
    case vtTv: *a = value; break;
    case vtTh: *a = -value; break;
    default: *c = value; break;
    }
}

// Lengths are stored in metres, angles in radians, temperatures in kelvin and pressures in
// millimetres of mercury. textKind matters for the line offsets, point for the Z value, and the
// two other types for recognising a station scale. An empty block changes nothing, while a garbled
// number is in most cases stored as null.
void tZeissM5FileReader::DecodeValue(int textKind, int type, const std::string& valueText, bool point, int other1,
                                     int other2)
{
    using namespace m5format;
    using m5reader::kPi;
    if (type <= 0 || type >= kValueTypeCount) return;
    // The block's text holds the value in its first 14 characters, then a blank, then the unit in
    // 4 characters.
    const std::string text = Strip(Cut(valueText, 0, 14));
    const std::string unit = UnitWord(Cut(valueText, 15, 4));
    if (text.empty()) return;
    // With orders 2 to 5 the X and Y identifiers trade places, and the small and difference forms
    // with them. The switch below can then treat X as easting and Y as northing for all orders.
    if (options.CoordinateOrder >= 2 && options.CoordinateOrder <= 5) {
        switch (type) {
        case vtX: type = vtY; break;
        case vtY: type = vtX; break;
        case vtx: type = vty; break;
        case vty: type = vtx; break;
        case vtdx: type = vtdy; break;
        case vtdy: type = vtdx; break;
        default: break;
        }
    }
    bool ok = true;
    double number = LeadingReal(text, ok);
    if (!ok) {
        // Not a number: no value rather than a real-looking 0.
        number = kNullDouble;
        // One warning per line address is enough, even if several blocks are garbled. Setting
        // types are left out because some of them rightly hold text, such as the instrument name.
        if (reporter_ && lastGarbledAddress != lineAddress && !kValueTypes[type].setting) {
            lastGarbledAddress = lineAddress;
            reporter_->Warning(m5reader::Formatted(m5reader::kValueNotANumber, std::to_string(lineAddress), text),
                               lineAddress, -1);
        }
    }
    const bool known = !IsNullDouble(number);
    if (known) {
        const tDisplaySettings* display = tDisplaySettings::Global();
        const int coordinateUnits = display ? static_cast<int>(display->CoordinateUnits()) : 0;
        switch (kValueTypes[type].category) {
        case 1:
            // The file writes the same m or ft for different lengths, so the display setting
            // decides which is meant. 100 ft is 30.48 m unless the display uses US survey feet.
            if (unit == "m" && coordinateUnits == 9)
                number = tLengthConverter::UnitToUnit(number, luNamibianMeters, luMeters);
            else if (unit == "ft")
                number = tLengthConverter::UnitToUnit(number, coordinateUnits == 7 ? luUSSurveyFeet : luInternationalFeet,
                                                      luMeters);
            break;
        case 2: {
            // An unknown or missing unit is taken as radians. Packed angles become decimal degrees
            // first and then follow the same path; 100 gon gives 100 / 400 of a circle, which is
            // π/2.
            int from = 0;
            if (unit == "dms") {
                number = UnpackDmsAngle(number);
                from = 1;
            } else if (unit == "deg") {
                from = 1;
            } else if (unit == "mil") {
                from = 3;
            } else if (unit == "grd" || unit == "gon") {
                from = 2;
            }
            number = number / m5reader::PerCircle(from) * m5reader::kTwoPi;
            break;
        }
        // A slope in percent becomes an angle: 100 gives π/4.
        case 3: number = std::atan(number / 100.0); break;
        case 4:
            if (unit == "c") number = tTemperatureConverter::UnitToUnit(number, tuCelsius, tuKelvin);
            else if (unit == "f") number = tTemperatureConverter::UnitToUnit(number, tuFahrenheit, tuKelvin);
            break;
        case 5:
            if (unit == "hpa") number = tPressureConverter::UnitToUnit(number, puMillibar, puMillimetreMercury);
            else if (unit == "inhg") number = tPressureConverter::UnitToUnit(number, puInchMercury, puMillimetreMercury);
            break;
        default: break;
        }
    }
    const bool lineProgram = LineProgram();
    const bool staking = program == 7 || program == 8 || program == 39;
    // The order of the tests sets the priority: the second line point when looking ahead, then the
    // offset of a defined line, then the station, then an ordinary point.
    auto setElevation = [&](double v) {
        if (lookAhead2) linePoints.bElevation = v;
        else if ((program == 57 || program == 11) && linePoints.defined) {
            linePoints.offsetElevation = v;
            linePoints.offsetDefined = true;
        } else if (stationMode) {
            station.elevation = v;
            station.defined = true;
        } else {
            coordinate.elevation = v;
            coordinate.defined = true;
        }
    };
    switch (type) {
    case vtE_:
    case vtX:
        if (stationMode) {
            station.east = number;
            station.defined = true;
        } else {
            coordinate.east = number;
            coordinate.defined = true;
        }
        break;
    case vtN_:
    case vtY:
        if (stationMode) {
            station.north = number;
            station.defined = true;
        } else {
            coordinate.north = number;
            coordinate.defined = true;
        }
        break;
    case vtEl: setElevation(number); break;
    case vtZ:
        if (program == 9 || program == 38) break;
        // Z on a line that is not a point line is ignored except in the two line programs, whereas
        // vtEl is taken on any line.
        if (!point && program != 57 && program != 11) break;
        setElevation(number);
        break;
    case vtde:
    case vtdx:
        if (staking) {
            // Line programs use slot 1 and the others slot 0; WriteStakeOut reads the matching
            // slot first.
            stakeOut.dEast[lineProgram ? 1 : 0] = number;
            stakeOut.defined = true;
        }
        break;
    case vtdn:
    case vtdy:
        if (staking) {
            stakeOut.dNorth[lineProgram ? 1 : 0] = number;
            stakeOut.defined = true;
        }
        break;
    case vtdz:
        if (staking) {
            stakeOut.dHeight = number;
            stakeOut.defined = true;
        }
        break;
    case vtdl:
        if (staking) {
            stakeOut.longitudinal = number;
            stakeOut.defined = true;
        }
        break;
    case vtdq:
    case vtdc:
        if (staking) {
            stakeOut.transverse = number;
            stakeOut.defined = true;
        }
        break;
    case vtdr:
        if (staking) {
            stakeOut.radial = number;
            stakeOut.defined = true;
        }
        break;
    case vtih: station.instrumentHeight = number; break;
    case vtth: writer_->SetTargetHeight(number); break;
    case vtSD:
    case vtD:
        if (lookAhead2) break;
        if (stationMode) reference.sd = number;
        else observation.sd = number;
        break;
    case vtHD:
    case vtE:
        if (lookAhead2) {
            linePoints.aheadDistance = number;
        } else if (program == 9 || program == 38) {
            // In these programs a horizontal distance can stand in for a missing slope distance
            // once the vertical angle is known: 100 at a vertical angle of π/6 gives 200. The flag
            // makes WriteObservation use a target height of 0 for it.
            if (IsNullDouble(observation.sd) && !IsNullDouble(observation.v) && known) {
                observation.sd = number / std::sin(observation.v);
                observation.zeroTargetHeight = true;
            }
        } else if (!stationMode) {
            observation.hd = number;
            // Horizontal distance and height difference may come in either order. Whichever
            // arrives second computes the slope distance and vertical angle; the vth case has the
            // matching test.
            if (!IsNullDouble(observation.dh) && known) {
                PolarFromComponents(observation.hd, observation.dh, observation.sd, observation.v, observation.face);
                observation.defined = true;
            }
        }
        break;
    case vtHz:
        if (stationMode) {
            // In a traverse the first direction at the station is the backsight and later ones do
            // not replace it. Outside a traverse each new direction does.
            if (!traverse || !orientation.defined) {
                orientation.backsightAngle = number;
                orientation.backsightName = pointName;
                orientation.defined = true;
                reference.orientationBacksight = true;
            }
            reference.hz = number;
            reference.name = pointName;
            reference.code = pointCode;
            reference.description = pointDescription;
            reference.defined = true;
        } else {
            observation.hz = number;
            observation.defined = true;
        }
        break;
    case vtV1:
    case vtV2:
    case vtV3:
    case vtV4: {
        double v = number;
        // Angles are kept as zenith angles. vtV1 is one already; the other types count from the
        // horizontal, so 10 degrees becomes 80.
        if (known && type != vtV1) v = kPi / 2.0 - v;
        if (known) v = m5reader::IntoCircle(v);
        // A zenith angle beyond half a circle means the second face, so 280 degrees gives face 1.
        const int face = known && v > kPi ? 1 : 0;
        if (stationMode) {
            reference.v = v;
            reference.face = face;
            // In a traverse, a reference that is not the backsight must not change the face kept
            // for the backsight.
            if (!(traverse && !reference.orientationBacksight && orientation.defined)) orientation.face = face;
        } else {
            observation.v = v;
            observation.defined = true;
            observation.face = face;
        }
        break;
    }
    case vth:
        if (lineProgram) {
            if (lookAhead2) linePoints.aheadHeight = number;
            else if (program == 8) {
                stakeOut.height = number;
                stakeOut.defined = true;
            } else {
                linePoints.offsetHeight = number;
                linePoints.offsetDefined = true;
            }
        } else if (!stationMode) {
            // The same type has two meanings: after both coordinate differences it is the height
            // difference of a coordinate point, otherwise that of an observation.
            if (!IsNullDouble(coordinate.dEast) && !IsNullDouble(coordinate.dNorth)) {
                coordinate.dHeight = number;
                coordinate.defined = true;
            } else {
                observation.dh = number;
                if (!IsNullDouble(observation.hd) && known) {
                    PolarFromComponents(observation.hd, observation.dh, observation.sd, observation.v,
                                        observation.face);
                    observation.defined = true;
                }
            }
        }
        break;
    case vtOm:
    case vtom: orientation.angle = number; break;
    case vtm:
    case vts:
        // The scale counts for the station only on a line that also carries the orientation.
        if (stationMode && (other1 == vtOm || other2 == vtOm) && known) stationScale = number;
        break;
    case vte:
    case vtx:
        if (lineProgram) {
            // With this text the offsets are stored without setting offsetDefined, so they do not
            // count as a measured offset.
            if (textKind == 16) {
                linePoints.offsetEast = number;
            } else if (!lookAhead2 && program == 8) {
                stakeOut.east = number;
                stakeOut.defined = true;
            } else if (!lookAhead2) {
                linePoints.offsetEast = number;
                linePoints.offsetDefined = true;
            }
        } else {
            coordinate.dEast = number;
            coordinate.defined = true;
        }
        break;
    case vtn:
    case vty:
        if (lineProgram) {
            if (textKind == 16) linePoints.offsetNorth = number;
            else if (lookAhead2) linePoints.aheadNorth = number;
            else if (program == 8) {
                stakeOut.north = number;
                stakeOut.defined = true;
            } else {
                linePoints.offsetNorth = number;
                linePoints.offsetDefined = true;
            }
        } else {
            coordinate.dNorth = number;
            coordinate.defined = true;
        }
        break;
    case vtz:
        if (lineProgram) {
            if (lookAhead2) linePoints.aheadHeight = number;
            else if (program == 8) {
                stakeOut.height = number;
                stakeOut.defined = true;
            } else {
                linePoints.offsetHeight = number;
                linePoints.offsetDefined = true;
            }
        } else {
            coordinate.dHeight = number;
            coordinate.defined = true;
        }
        break;
    case vtTl:
    case vtTr:
    case vtTv:
    case vtTh:
    case vtTs:
        if (known) SetPrismOffset(type, number);
        break;
    case vtT_: writer_->SetTemperature(number); break;
    case vtP: writer_->SetPressure(number); break;
    case vtA: writer_->SetThirdAtmospheric(number); break;
    case vtvn:
    case vtve:
    case vtvx:
    case vtvy:
    case vtvz:
        if (stationMode) orientation.residual = true;
        break;
    case vt49: orientationApplies = text == "1"; break;
    // The file's own positions go straight into the options, so SplitPointIdentification cuts the
    // following point lines by them.
    case vt21: options.CodeStart = LeadingInt(text); break;
    case vt22: options.IDStart = LeadingInt(text); break;
    case vt05:
        if (text == "1") options.CoordinateOrder = 5;
        else if (text == "2") options.CoordinateOrder = 0;
        else if (text == "3") options.CoordinateOrder = 3;
        break;
    case vt01: {
        auto begins = [&text](const char* with) { return text.compare(0, std::strlen(with), with) == 0; };
        if (begins("K20")) {
            // The options are loaded only on a change of instrument. The same line is decoded in
            // several passes, and loading again would discard the positions and coordinate order
            // the file has set meanwhile.
            if (options.Instrument != 0) tZeissM5FileOptions::Load(options, 0);
        } else if (begins("K50") || begins("Quenby")) {
            if (options.Instrument != 1) tZeissM5FileOptions::Load(options, 1);
            // The longer name has to be tested first, because the shorter one is its beginning and
            // would match as well.
            if (begins("Quenby CU")) subKind = 3;
            else if (begins("Quenby C")) subKind = 1;
            else if (begins("K50")) subKind = 2;
        }
        break;
    }
    case vtER:
        // A garbled radius or refraction leaves the writer's value in place.
        if (known) writer_->SetEarthRadius(number);
        break;
    case vtrk:
        if (known) writer_->SetRefraction(number);
        break;
    case vt44: atmosphereOff = text == "1"; break;
    case vt54: seaLevelAsked = text == "1"; break;
    case vt55: seaLevelHeight = number; break;
    case vt56: scaleDeclared = LeadingInt(text) != 0; break;
    case vt57: scaleFactor = number; break;
    default: break;
    }
}

// ---------------------------------------------------------------- reduction and output

void tZeissM5FileReader::ReducePrismOffsets(double x, double a, double& sd, double& v, double& hz, tPrismTexts& texts)
{
    using m5reader::kPi;
    // All three measured values are needed; without them nothing is changed and the note texts
    // stay empty.
    if (IsNullDouble(sd) || IsNullDouble(v) || IsNullDouble(hz)) return;
    const double hz0 = hz, v0 = v, sd0 = sd;
    // The slope distance is split into a horizontal and a vertical part. The offset a lengthens
    // the horizontal part and x acts across it. With a level distance of 3, a = 1 and x = 3, the
    // new distance is 5 and the direction turns by atan(3 / 4), about 0.6435.
    const double hd = std::sin(v) * sd, vd = std::cos(v) * sd;
    const double delta = std::atan2(std::fabs(x), hd + a);
    hz = x > 0 ? hz + delta : hz - delta;
    hz = m5reader::IntoCircle(hz);
    const double hd2 = std::sqrt((hd + a) * (hd + a) + x * x);
    sd = std::sqrt(hd2 * hd2 + vd * vd);
    // The angle is computed from the absolute height part and then laid above or below the
    // horizontal, so a positive height part gives a zenith angle below π/2.
    const double w = std::atan2(std::fabs(vd), hd2);
    v = vd >= 0 ? kPi / 2.0 - w : kPi / 2.0 + w;
    std::string prism;
    // Offsets of up to 1e-7 are not named in the note.
    if (std::fabs(a) > 1e-7) prism = std::string(a < 0 ? "Prism behind " : "Prism in front ") + m5reader::Fixed3(std::fabs(a));
    if (std::fabs(x) > 1e-7) {
        if (!prism.empty()) prism += ",  ";
        prism += std::string(x < 0 ? "Prism right" : "Prism left") + " " + m5reader::Fixed3(std::fabs(x));
    }
    texts.prism = prism;
    // The notes show the values as measured, taken before the reduction; the corrected observation
    // is written after them.
    texts.angles += "Horiz angle: " + m5reader::AngleText(hz0) + "  Vert angle: " + m5reader::AngleText(v0);
    texts.distance += "Slope dist: " + m5reader::LengthText(sd0) + " Corrected observation follows";
}

void tZeissM5FileReader::ReduceEccentricObservation(double& sd, double& v, double& hz, double x, double a, double c)
{
    if (IsNullDouble(hz) || IsNullDouble(v)) return;
    // The slope distance offset comes first, because the prism reduction splits the distance into
    // its parts and needs the corrected one.
    if (c != 0.0 && !IsNullDouble(sd)) {
        writer_->WriteNote("-Measured slope distance: " + m5reader::Fixed3(sd));
        writer_->WriteNote("-Slope distance offset: " + m5reader::Fixed3(c));
        sd += c;
    }
    tPrismTexts texts;
    ReducePrismOffsets(x, a, sd, v, hz, texts);
    for (const std::string* t : {&texts.prism, &texts.angles, &texts.distance})
        if (!t->empty()) writer_->WriteNote("-" + *t);
}

// hd = 3 and dh = 4 give a slope distance of 5 and a zenith angle of about 0.6435. A negative hd
// puts the angle beyond π, for example 3π/2 with dh = 0, and so marks the second face.
void tZeissM5FileReader::PolarFromComponents(double hd, double dh, double& sd, double& v, int& face)
{
    using m5reader::kPi;
    sd = std::sqrt(hd * hd + dh * dh);
    v = kPi / 2.0 - std::atan2(dh, hd) + m5reader::kTwoPi;
    while (v > m5reader::kTwoPi) v -= m5reader::kTwoPi;
    face = v > kPi ? 1 : 0;
}

void tZeissM5FileReader::WriteReportLine(const std::string& name, bool isObservation)
{
    using m5reader::AngleText;
    using m5reader::LengthText;
    if (isObservation)
        writer_->WriteNote(name + "  Hz: " + AngleText(observation.hz) + ", Vt: " + AngleText(observation.v) +
                           ", SD: " + LengthText(observation.sd));
    else
        writer_->WriteNote(name + "  N: " + LengthText(coordinate.north) + ", E: " + LengthText(coordinate.east) +
                           ", Z: " + LengthText(coordinate.elevation));
}

bool tZeissM5FileReader::WriteObservation(const std::string& lastStationPoint)
{
    // Without a horizontal direction nothing is written and the caller gets false.
    if (IsNullDouble(observation.hz)) return false;
    // A horizontal distance taken as slope distance needs target height 0 for this one
    // observation; the writer's own height is put back at the end.
    const double kept = writer_->TargetHeight();
    if (observation.zeroTargetHeight) writer_->SetTargetHeight(0.0);
    // The reduction changes the observation in place and leaves x, a and c set, so an observation
    // should be written once, or its offsets would be applied again.
    if (observation.x != 0.0 || observation.a != 0.0 || observation.c != 0.0)
        ReduceEccentricObservation(observation.sd, observation.v, observation.hz, observation.x, observation.a,
                                   observation.c);
    if (!stationWritten) {
        // The station was completed without a backsight: this first target becomes it.
        Error(m5reader::kObservationBeforeBacksight, lastStationPoint, pointName);
        writer_->BeginStation(lastStationPoint, lastStation.code, lastStation.instrumentHeight);
        writer_->WriteBacksight(lastStationPoint, pointName, observation.hz, kNullDouble, observation.face);
        stationWritten = true;
    }
    writer_->WriteTerrObservation(lastStationPoint, pointName, pointCode, pointDescription, observation.sd,
                                  observation.v, observation.hz, observation.face, observation.lineOffset);
    if (observation.zeroTargetHeight) writer_->SetTargetHeight(kept);
    return true;
}

void tZeissM5FileReader::WriteCoordinatePoint()
{
    double east = coordinate.east, north = coordinate.north, elevation = coordinate.elevation;
    // One coordinate difference is enough to treat the point as relative to the last station.
    // Without a station position an error is reported and no point is written.
    if (!IsNullDouble(coordinate.dEast) || !IsNullDouble(coordinate.dNorth)) {
        if (IsNullDouble(lastStation.east) || IsNullDouble(lastStation.north)) {
            Error(m5reader::kNoStationYet, pointName);
            return;
        }
        // A missing difference counts as 0, so from east 1000 and north 2000 a dEast of 5 alone
        // gives 1005 and 2000. The elevation is not treated this way: it needs both the station's
        // elevation and the height difference, or it stays null.
        east = lastStation.east + (IsNullDouble(coordinate.dEast) ? 0.0 : coordinate.dEast);
        north = lastStation.north + (IsNullDouble(coordinate.dNorth) ? 0.0 : coordinate.dNorth);
        elevation = !IsNullDouble(lastStation.elevation) && !IsNullDouble(coordinate.dHeight)
                        ? lastStation.elevation + coordinate.dHeight
                        : kNullDouble;
    }
    writer_->WritePoint(pointName, pointCode, pointDescription, east, north, elevation, 2);
}

void tZeissM5FileReader::CompleteLineValues()
{
    // Fills in the line's name, its label and the missing one of its three heights. The results
    // stay in linePoints, where WriteLineOffset and WriteStakeOut read them.
    if (!linePoints.defined) return;
    if (linePoints.lineName.empty() && !linePoints.aName.empty() && !linePoints.bName.empty())
        linePoints.lineName = linePoints.aName + "-" + linePoints.bName;
    if (!IsNullDouble(linePoints.constant) && linePoints.constant > 0)
        linePoints.label = linePoints.lineName + " (" + m5reader::LengthText(linePoints.constant) + ")";
    else
        linePoints.label = linePoints.lineName;
    // These are references, so the assignments below write into linePoints. Any two of the heights
    // give the third: ha = 100 and dh = 2 make hb = 102. With fewer than two known, all stay as
    // they are.
    double& ha = linePoints.aElevation;
    double& hb = linePoints.bElevation;
    double& dh = linePoints.dHeight;
    if (IsNullDouble(dh) && !IsNullDouble(ha) && !IsNullDouble(hb)) dh = hb - ha;
    else if (IsNullDouble(ha) && !IsNullDouble(hb) && !IsNullDouble(dh)) ha = hb - dh;
    else if (IsNullDouble(hb) && !IsNullDouble(ha) && !IsNullDouble(dh)) hb = ha + dh;
}

void tZeissM5FileReader::WriteLineOffset(const std::string& name)
{
    CompleteLineValues();
    const double length = linePoints.length, st = lineOffset.station, k = linePoints.constant;
    // The length is a divisor below, so a missing, zero or negative one leaves the height
    // deviation null.
    const bool lengthOk = !IsNullDouble(length) && length > 0;
    double d = kNullDouble;
    // The deviation is the point's height less the line's height at that station. With a start
    // height of 100, a rise of 2 over 50, station 20 and constant 5, the line stands at 101, so a
    // point at 101.3 gives 0.3. Without elevations the same is done with height differences.
    if (!IsNullDouble(lineOffset.elevation) && !IsNullDouble(linePoints.aElevation) &&
        !IsNullDouble(linePoints.dHeight) && lengthOk && !IsNullDouble(st) && !IsNullDouble(k))
        d = lineOffset.elevation - (linePoints.dHeight * (st + k) / length + linePoints.aElevation);
    else if (!IsNullDouble(lineOffset.dHeight) && !IsNullDouble(linePoints.dHeight) && lengthOk && !IsNullDouble(st) &&
             !IsNullDouble(k))
        d = lineOffset.dHeight - linePoints.dHeight * (st + k) / length;
    // In program 57 a named offset point brings its own code; otherwise the code of the current
    // point is used.
    const std::string& code = program == 57 && !linePoints.offsetName.empty() ? linePoints.offsetCode : pointCode;
    writer_->WriteStationAndOffset(name, code, linePoints.label, lineOffset.station, lineOffset.offset, d);
}

void tZeissM5FileReader::WriteStakeOut()
{
    const bool line = program == 8;
    tZeissM5ImportWriter::tStakeOutValues v;
    v.designEast = stakeOut.east;
    v.designNorth = stakeOut.north;
    v.height = stakeOut.height;
    // DecodeValue files the differences by kind of program, so the matching slot is read first.
    // The other slot serves as a substitute, separately for east and north, when the first is
    // empty.
    v.dEast = stakeOut.dEast[line ? 1 : 0];
    v.dNorth = stakeOut.dNorth[line ? 1 : 0];
    if (IsNullDouble(v.dEast)) v.dEast = stakeOut.dEast[line ? 0 : 1];
    if (IsNullDouble(v.dNorth)) v.dNorth = stakeOut.dNorth[line ? 0 : 1];
    v.dHeight = stakeOut.dHeight;
    v.longitudinal = stakeOut.longitudinal;
    v.transverse = stakeOut.transverse;
    // The label is the one CompleteLineValues last built, so the line's values have to be
    // completed before a stake-out on a line is written.
    v.lineLabel = linePoints.label;
    v.station = lineOffset.station;
    writer_->WriteStakeOut(pointName, pointCode, pointDescription, v, line);
}
