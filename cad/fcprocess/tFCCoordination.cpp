/*
 * Reads the names and distances of a construction and works out the corners of figures from two or
 * three reference points, storing each new corner in the project. Initialise sets up the shared
 * run with its writer and field numbers, and Shutdown drops it; PrepareTemplate and then
 * AssignTemplate supply the point whose style and layer new corners take. A construction settles
 * its reference points, measures a side between them, steps along azimuths and stores corners with
 * CreatePoint. Their ids go into the pending points in order, closed by an entry with id 0.
 */
#include "cad/fcprocess/tFCCoordination.h"

#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLineGeometry.h"
#include "cad/gis-export/tFCStyleOverride.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tConvert.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <iostream>
#include <sstream>

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPiValue = 3.141592653589793;
// Indexed by the error number less one in ErrorText, so the order has to follow the error numbers.
constexpr unsigned kErrorTexts[] = {58665, 58666, 58667};
constexpr unsigned kSourceText = 58085;
constexpr int kSourceTypeFigure = 52;

// What one processing run shares among the constructions of every procedure.
struct tCoordinationRun {
    tSelectionSet selection;
    std::unique_ptr<tRecordWriter> writer;
    long pointTable = 0;
    int nameField = -1, styleField = -1, layerField = -1, qualityField = -1;
};

// Null before Initialise and after Shutdown, so the methods that use the run test it first.
std::unique_ptr<tCoordinationRun>& Run()
{
    static std::unique_ptr<tCoordinationRun> run;
    return run;
}

tTableQuery* CoordinationQuery()
{
    KodrinClient* client = KodrinClient::InternalClient();
    return client && client->IsValid() ? client->TableQuery() : nullptr;
}

bool HasPlan(const tNEE& p) { return !IsNullDouble(p.North()) && !IsNullDouble(p.East()); }

// The engine's grid azimuths turn counter-clockwise: a turn to the right takes a quarter off.
double TurnRight(double azimuth) { return azimuth - kHalfPi; }
double TurnLeft(double azimuth) { return azimuth + kHalfPi; }

bool Follow(const tNEE& from, double distance, double azimuth, tNEE& to)
{
    return FollowAzimuth(from, tWorldDistance(distance, 0), tWorldAzimuth(azimuth, 0), tWorldAzimuth(0.0, 0), to)
               .ErrorCode() == 0;
}

bool Separation(const tNEE& from, const tNEE& to, double& distance, double& azimuth)
{
    tWorldDistance d;
    tWorldAzimuth a, z;
    if (SeparationBetweenCoords(from, to, 0, d, 0, a, z).ErrorCode() != 0)
        return false;
    distance = d.Distance();
    azimuth = a.Azimuth();
    // Success with a null distance or azimuth counts as failure too, since the later steps would
    // calculate with the null value.
    return !IsNullDouble(distance) && !IsNullDouble(azimuth);
}

} // namespace

// ---- parameters

bool& tFCCoordinationParameters::DiagnosticTrace()
{
    static bool on = false;
    return on;
}

// Reads blank-separated tokens with a small state machine. With a largest count of 2, "P A1 A2 DN1
// R5 3" gives the names A1 and A2, the new point name N1 and two entries to the right, from the
// lengths 5 and 3. Old contents go first; at the first token that cannot be read the result is 0,
// and what was read before it stays.
int tFCCoordinationParameters::Parse(const tString& text, int largestNameCount)
{
    names_.clear();
    newPointName_ = tString();
    entries_.clear();
    std::vector<std::string> tokens;
    {
        std::istringstream in(std::string(text.GetString()));
        for (std::string t; in >> t;)
            tokens.push_back(t);
    }
    enum { neutral, collecting, expectingName } state = neutral;
    auto addName = [&](const std::string& name) {
        names_.emplace_back(name.c_str());
        if (static_cast<int>(names_.size()) >= largestNameCount)
            state = neutral;
    };
    for (const std::string& token : tokens) {
        if (state == collecting) {
            // While names are collected a token is a name whatever it looks like: with a largest
            // count of 2, "P A1 R5" makes R5 the second name.
            addName(token);
            continue;
        }
        if (state == expectingName) {
            newPointName_ = tString(token.c_str());
            state = neutral;
            continue;
        }
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
        std::string rest;
        tDirection direction = dRight;
        switch (first) {
        case 'P':
            // The state is set before addName, which may turn it back to neutral: with a largest
            // count of 1, "PA1" is complete by itself.
            state = collecting;
            if (token.size() > 1)
                addName(token.substr(1));
            continue;
        case 'D':
            if (token.size() == 1) {
                state = expectingName;
            } else {
                newPointName_ = tString(token.substr(1).c_str());
                state = neutral;
            }
            continue;
        case 'F': direction = dForward; rest = token.substr(1); break;
        case 'B': direction = dBack; rest = token.substr(1); break;
        case 'L': direction = dLeft; rest = token.substr(1); break;
        case '-': direction = dLeft; rest = token; break;
        case 'R': direction = dRight; rest = token.substr(1); break;
        case '+': direction = dRight; rest = token; break;
        default:
            if (std::isdigit(static_cast<unsigned char>(first)) || first == '.') {
                direction = dRight;
                rest = token;
                break;
            }
            return 0;
        }
        double length = 0;
        if (rest.empty() || !tConvert::Length(tString(rest.c_str()), length) || IsNullDouble(length))
            return 0;
        // The direction already carries the side, so the sign is dropped: "-2.5" becomes 2.5 to
        // the left.
        entries_.push_back({direction, std::fabs(length)});
    }
    return 1;
}

void tFCCoordinationParameters::AdvanceNewPointName()
{
    if (!newPointName_.IsEmpty())
        tNameUtility::Next(newPointName_);
}

std::string tFCCoordinationParameters::DumpText() const
{
    std::string out = "tFCCoordinationParameters\n";
    if (names_.empty())
        out += "P [] ";
    else {
        out += "P ";
        for (const tString& n : names_)
            out += std::string("[") + n.GetString() + "] ";
    }
    out += std::string("D [") + newPointName_.GetString() + "]\n";
    static const char* const words[] = {"Lt ", "Rt ", "Fw ", "Bk "};
    for (const tEntry& e : entries_) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g\n", e.distance);
        out += std::string(words[e.direction]) + buf;
    }
    return out;
}

void tFCCoordinationParameters::Dump() const
{
    if (DiagnosticTrace())
        std::clog << DumpText();
}

// ---- the constructions

tFCCoordination::~tFCCoordination() = default;

// The template is neither shared nor copied: the target drops its own and, until PrepareTemplate
// makes a new one, its constructions return 1 without making points. Assignment to itself keeps
// the template.
tFCCoordination& tFCCoordination::operator=(const tFCCoordination& other)
{
    if (this != &other)
        template_.reset();
    return *this;
}

void tFCCoordination::PrepareTemplate(long tableID)
{
    tTableQuery* query = CoordinationQuery();
    if (!query || tableID != query->PointTableID())
        return;
    const tSurveyPacketDefn* definition = query->Definition(tableID);
    template_.reset(definition ? definition->Generate() : nullptr);
}

void tFCCoordination::AssignTemplate(const tSurveyPacket* packet)
{
    if (!template_ || !packet)
        return;
    // Set for each record taken as template, so the first corner made from it keeps the record's
    // point style; CreatePoint clears the flag.
    templateFresh_ = 1;
    if (template_->Definition() != packet->Definition()) {
        tPacketUtility::Assign(template_.get(), packet, 1, 0, 0);
        return;
    }
    // A record of the template's own table is copied whole, every field then marked as set, as
    // an assignment field by field leaves it.
    *template_ = *packet;
    if (packet->Definition()->HasTags())
        for (int i = 0; i < template_->FieldCount(); ++i)
            template_->FieldTag(i, 1);
}

// Reading the text also clears the error, so a second call gives an empty text.
tString tFCCoordination::ErrorText() const
{
    tString text;
    if (error_ >= eReferencePoint && error_ <= eGeometry)
        text = FCText(kErrorTexts[error_ - 1]);
    error_ = eNone;
    return text;
}

void tFCCoordination::Initialise(const tSelectionSet& selection)
{
    auto run = std::make_unique<tCoordinationRun>();
    run->selection = selection;
    run->writer = std::make_unique<tRecordWriter>(1);
    run->pointTable = run->writer->PointTableID();
    // Without a project the field numbers stay at -1; WritePoint then gives automatic names and
    // leaves style and layer as the writer initialised them.
    if (tTableQuery* query = CoordinationQuery())
        if (const tSurveyPacketDefn* d = query->Definition(run->pointTable)) {
            tPacketUtility::FindFieldOfType(d, 170, run->nameField);
            tPacketUtility::FindFieldOfType(d, 20, run->styleField);
            tPacketUtility::FindFieldOfType(d, 19, run->layerField);
            tPacketUtility::FindFieldOfType(d, 25, run->qualityField);
        }
    Run() = std::move(run);
}

void tFCCoordination::Shutdown() { Run().reset(); }

// Stores a point from its packet and returns its id, or 0 without a run or when the writer fails.
// Unlike CreatePoint it neither needs nor changes the template.
std::int32_t tFCCoordination::WritePoint(const tSurveyPacket& packet)
{
    tCoordinationRun* run = Run().get();
    if (!run)
        return 0;
    tZorPointTbl point{};
    run->writer->Initialise(point);
    tString name;
    if (run->nameField >= 0 && run->nameField < packet.FieldCount())
        packet.GetField(run->nameField, name);
    if (name.IsEmpty())
        tNameUtility().AutoName(static_cast<int>(run->pointTable), name);
    std::strncpy(point.Name, name.GetString(), sizeof point.Name - 1);
    // strncpy does not terminate a name that fills the field, so the last byte is set by hand;
    // longer names are cut.
    point.Name[sizeof point.Name - 1] = '\0';
    std::int32_t v = 0;
    if (run->styleField >= 0 && run->styleField < packet.FieldCount() &&
        packet.GetField(run->styleField, v) == tPacketBase::rsSuccess)
        point.PointStyleID = v;
    if (run->layerField >= 0 && run->layerField < packet.FieldCount() &&
        packet.GetField(run->layerField, v) == tPacketBase::rsSuccess)
        point.LayerID = v;
    const auto coordinate = [&](int type) {
        int field = -1;
        double value = kNullDouble;
        if (tPacketUtility::FindFieldOfType(&packet, type, field) && packet.GetField(field, value) == tPacketBase::rsSuccess)
            return value;
        return kNullDouble;
    };
    const double east = coordinate(69), north = coordinate(70), elevation = coordinate(71);
    int written = 0;
    // Without both plan values the point is stored alone, and an elevation in the packet is not
    // written.
    if (IsNullDouble(north) || IsNullDouble(east)) {
        written = run->writer->FindOrCreate(point);
    } else {
        const long source = tSourceReference::NewSourceReference(FCText(kSourceText),
                                                                 static_cast<tSourceType>(kSourceTypeFigure), 1);
        tNECoordinateTbl row{};
        run->writer->Initialise(row);
        row.Northing = north;
        row.Easting = east;
        row.Elevation = elevation;
        row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
            static_cast<std::int32_t>(source);
        run->writer->Compute(point, row);
        written = run->writer->FindOrCreate(row, point);
    }
    return written ? static_cast<std::int32_t>(run->writer->fPointID) : 0;
}

// Searches in three steps: an exact name in the selection wins at once; failing that, the first
// point there named with the duplicate separator and digits; failing that, the project through the
// writer. If the separator were "~", "A1~2" would be accepted for "A1", but "A1~" and "A1~2b"
// would not.
int tFCCoordination::FindPointByName(const tString& name, std::int32_t& id) const
{
    id = 0;
    tCoordinationRun* run = Run().get();
    tTableQuery* query = CoordinationQuery();
    if (!run || !query)
        return 0;
    const std::string wanted = name.GetString();
    const std::string prefix = wanted + tNameUtility::DuplicateSeparator().GetString();
    std::int32_t candidate = 0;
    for (int i = 0; i < run->selection.GetSize(); ++i) {
        const tRecordHandle h = run->selection.GetAt(i);
        if (h.viewID != run->pointTable)
            continue;
        tSurveyPacket* packet = query->RecordData(h);
        tString stored;
        if (!packet || run->nameField < 0 || packet->GetField(run->nameField, stored) != tPacketBase::rsSuccess)
            continue;
        const std::string text = stored.GetString();
        if (text == wanted) {
            id = h.recordID;
            return 1;
        }
        if (candidate == 0 && text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0) {
            bool digits = true;
            for (size_t k = prefix.size(); k < text.size(); ++k)
                digits = digits && std::isdigit(static_cast<unsigned char>(text[k]));
            if (digits)
                candidate = h.recordID;
        }
    }
    if (candidate == 0) {
        tZorPointTbl row{};
        std::strncpy(row.Name, wanted.c_str(), sizeof row.Name - 1);
        if (run->writer->Find(row) && run->writer->fPointID != 0)
            candidate = static_cast<std::int32_t>(run->writer->fPointID);
    }
    id = candidate;
    return id != 0 ? 1 : 0;
}

bool tFCCoordination::ReadNamedPoint(const tString& name, std::int32_t& id, tNEE& at) const
{
    tCoordinationRun* run = Run().get();
    if (!run || !FindPointByName(name, id))
        return false;
    tZorPointTbl row{};
    run->writer->ReadPoint(id, row);
    at = tNEE(row.Northing, row.Easting, row.Elevation);
    return HasPlan(at);
}

// Checks the count of entries and swaps the caller's points for named ones. Without names the
// caller's points stay; two names replace a and b, and a third replaces c where the construction
// takes one; a single name is an error. The points finally used must have a plan position, but may
// lack an elevation.
bool tFCCoordination::ReferencePoints(std::size_t minimum, std::size_t maximum, tFCCoordinationParameters& p,
                                      std::int32_t& a, tNEE& aAt, std::int32_t& b, tNEE& bAt, std::int32_t* c,
                                      tNEE* cAt)
{
    const std::size_t n = p.Entries().size();
    if (n < minimum || n > maximum)
        return Fail(eEntryCount);
    const auto& names = p.Names();
    bool replaced = false;
    if (names.size() >= 2) {
        replaced = ReadNamedPoint(names[0], a, aAt) && ReadNamedPoint(names[1], b, bAt);
        if (replaced && names.size() == 3 && c)
            replaced = ReadNamedPoint(names[2], *c, *cAt);
    }
    // A name that is given but not found fails the construction instead of falling back on the
    // caller's points.
    if (!names.empty() && !replaced)
        return Fail(eReferencePoint);
    if (!HasPlan(aAt) || !HasPlan(bAt) || (c && !HasPlan(*cAt)))
        return Fail(eReferencePoint);
    return true;
}

std::int32_t tFCCoordination::CreatePoint(const tNEE& at, tFCCoordinationParameters* p)
{
    tCoordinationRun* run = Run().get();
    if (!run)
        return 0;
    tString name;
    if (p && p->NewPointName()) {
        name = *p->NewPointName();
        // The name moves on as soon as it is taken, so the next corner gets the next one. This
        // happens before the point is stored, so a failed write uses the name up too.
        p->AdvanceNewPointName();
    } else {
        tNameUtility().AutoName(static_cast<int>(run->pointTable), name);
    }
    const long source =
        tSourceReference::NewSourceReference(FCText(kSourceText), static_cast<tSourceType>(kSourceTypeFigure), 1);
    tZorPointTbl point{};
    run->writer->Initialise(point);
    std::strncpy(point.Name, name.GetString(), sizeof point.Name - 1);
    point.Name[sizeof point.Name - 1] = '\0';
    if (template_) {
        std::int32_t v = 0;
        if (run->styleField >= 0 && template_->GetField(run->styleField, v) == tPacketBase::rsSuccess)
            point.PointStyleID = v;
        if (run->layerField >= 0 && template_->GetField(run->layerField, v) == tPacketBase::rsSuccess)
            point.LayerID = v;
    }
    // The first corner made from a template takes its point style; every further one, when that
    // style is local to its records, a copy of its own from the point style library.
    if (!templateFresh_) {
        long style = point.PointStyleID;
        DuplicateLocalPointStyle(style);
        point.PointStyleID = static_cast<std::int32_t>(style);
    }
    tNECoordinateTbl coordinate{};
    run->writer->Initialise(coordinate);
    coordinate.Northing = at.North();
    coordinate.Easting = at.East();
    coordinate.Elevation = at.Elevation();
    coordinate.HorizSourceRefID = coordinate.ElevationSourceRefID = coordinate.EllipsoidHeightSourceRefID =
        static_cast<std::int32_t>(source);
    run->writer->Compute(point, coordinate);
    if (!run->writer->FindOrCreate(coordinate, point))
        return 0;
    const std::int32_t id = static_cast<std::int32_t>(run->writer->fPointID);
    templateFresh_ = 0;
    if (template_ && run->qualityField >= 0) {
        std::int32_t quality = 0;
        // Once a corner is stored the template's quality is raised to at least 3: 1 becomes 3, 4
        // stays.
        if (template_->GetField(run->qualityField, quality) == tPacketBase::rsSuccess && quality < 3)
            template_->SetField(run->qualityField, static_cast<std::int32_t>(3));
    }
    if (id != 0)
        AppendToRunSelection(tRecordHandle(run->pointTable, id));
    return id;
}

// Lays out legs from b, starting in the direction from a to b. Each entry turns first, then goes
// its distance; a forward entry does not turn. With adjust, the misclosure on a is spread over the
// legs in proportion to their lengths, separately along the base line and across it.
int tFCCoordination::Traverse(bool adjust, std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt,
                              tFCCoordinationParameters& p, tFCPendingPoints& result)
{
    error_ = eNone;
    // No template is no error: the result is 1 with no points added.
    if (!template_)
        return 1;
    // -1 as a size is the largest value, so the number of entries has no upper limit.
    if (!ReferencePoints(1, static_cast<std::size_t>(-1), p, a, aAt, b, bAt, nullptr, nullptr))
        return 0;
    double d0 = 0, alpha = 0;
    if (!Separation(aAt, bAt, d0, alpha))
        return Fail(eGeometry);
    const auto& entries = p.Entries();
    double fA = 0, fB = 0;
    std::size_t legs = entries.size();
    bool adjusted = false;
    if (adjust) {
        if (entries.size() < 2)
            return Fail(eEntryCount);
        // h counts quarter turns to the left from the base line: 0 along it, 1 left, 2 back, 3
        // right. sa and sb sum the lengths along and across; ma and mb are the signed sums, with
        // the base line's d0 in ma, and both are 0 for a figure that closes exactly.
        int h = 0;
        double sa = 0, sb = 0, ma = d0, mb = 0;
        for (const auto& e : entries) {
            if (e.direction == tFCCoordinationParameters::dLeft) h += 1;
            else if (e.direction == tFCCoordinationParameters::dRight) h -= 1;
            else if (e.direction == tFCCoordinationParameters::dBack) h += 2;
            if (h > 3) h -= 4;
            if (h < 0) h += 4;
            switch (h) {
            case 0: sa += e.distance; ma += e.distance; break;
            case 1: sb += e.distance; mb += e.distance; break;
            case 2: sa += e.distance; ma -= e.distance; break;
            default: sb += e.distance; mb -= e.distance; break;
            }
        }
        // Both sums are divisors. With no length in one of the axes the figure is laid out
        // unadjusted, with all its legs and no return to a.
        if (sa != 0 && sb != 0) {
            // For a base line of 10 and R5, R8, R5, ma is 10 - 8 = 2, sa is 8 and fA 0.25, while
            // mb and fB are 0. The last leg is left out because it would end on a, which is added
            // as the closing point instead.
            fA = ma / sa;
            fB = mb / sb;
            legs = entries.size() - 1;
            adjusted = true;
        }
    }
    result.points.emplace_back(b, 0);
    tNEE at = bAt;
    double azimuth = alpha;
    // These repeat h in another form: along picks the axis, and sign is 1 ahead or to the left, -1
    // back or to the right. They have to turn together with the azimuth, or a leg gets the wrong
    // correction.
    int along = 1, sign = 1;
    for (std::size_t i = 0; i < legs; ++i) {
        const auto& e = entries[i];
        switch (e.direction) {
        case tFCCoordinationParameters::dLeft:
            along = !along;
            if (along) sign = -sign;
            azimuth = TurnLeft(azimuth);
            break;
        case tFCCoordinationParameters::dRight:
            along = !along;
            if (!along) sign = -sign;
            azimuth = TurnRight(azimuth);
            break;
        case tFCCoordinationParameters::dBack:
            sign = -sign;
            azimuth -= kPiValue;
            break;
        default:
            break;
        }
        const double f = along ? fA : fB;
        // A leg that runs against its axis grows where one that runs with it shrinks. For the base
        // line of 10 with R5, R8, R5 the second leg has sign -1 and becomes 8 + 8 * 0.25 = 10.
        // Without adjustment f is 0 and the distance stays as it was.
        const double length = e.distance - sign * e.distance * f;
        tNEE next;
        if (!Follow(at, length, azimuth, next))
            return Fail(eGeometry);
        const std::int32_t id = CreatePoint(next, &p);
        // The second value is 1 for a corner made here and 0 for a reference point.
        result.points.emplace_back(id, 1);
        at = next;
    }
    if (adjusted)
        result.points.emplace_back(a, 0);
    // The entry with id 0 ends the figure. SetConstructed is reached only when every leg could be
    // worked out.
    result.points.emplace_back(0, 0);
    result.SetConstructed(1);
    return 1;
}

int tFCCoordination::Distances(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, tFCCoordinationParameters& p,
                               tFCPendingPoints& result)
{
    return Traverse(false, a, aAt, b, bAt, p, result);
}

int tFCCoordination::DistancesAndAdjust(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt,
                                        tFCCoordinationParameters& p, tFCPendingPoints& result)
{
    return Traverse(true, a, aAt, b, bAt, p, result);
}

// Entries come in pairs: a distance along the base line, measured from a each time and not from
// the last corner, then an offset from there. "10 L2 25 R3" gives a corner 2 to the left at 10 and
// another 3 to the right at 25. The reference points are not put into the result.
int tFCCoordination::DistancesAndOffsets(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt,
                                         tFCCoordinationParameters& p, tFCPendingPoints& result)
{
    error_ = eNone;
    if (!template_)
        return 1;
    if (!ReferencePoints(2, static_cast<std::size_t>(-1), p, a, aAt, b, bAt, nullptr, nullptr))
        return 0;
    double d0 = 0, alpha = 0;
    if (!Separation(aAt, bAt, d0, alpha))
        return Fail(eGeometry);
    const auto& entries = p.Entries();
    for (std::size_t i = 0; i < entries.size(); i += 2) {
        const auto& first = entries[i];
        // Parse makes a number without a letter dRight, so right has to mean ahead here; left and
        // back go behind a.
        const bool ahead = first.direction == tFCCoordinationParameters::dRight ||
                           first.direction == tFCCoordinationParameters::dForward;
        const double chainage = ahead ? first.distance : -first.distance;
        if (i + 1 >= entries.size())
            return Fail(eEntryCount);
        const auto& offset = entries[i + 1];
        double azimuth = alpha;
        switch (offset.direction) {
        case tFCCoordinationParameters::dLeft: azimuth = TurnLeft(alpha); break;
        case tFCCoordinationParameters::dRight: azimuth = TurnRight(alpha); break;
        case tFCCoordinationParameters::dBack: azimuth = alpha - kPiValue; break;
        default: break;
        }
        tNEE station, corner;
        // A pair that cannot be worked out is passed over, and the remaining pairs are still laid
        // out.
        if (!Follow(aAt, chainage, alpha, station) || !Follow(station, offset.distance, azimuth, corner))
            continue;
        result.points.emplace_back(CreatePoint(corner, &p), 1);
    }
    result.points.emplace_back(0, 0);
    result.SetConstructed(1);
    return 1;
}

// Offsets both ends of the base line to the same side and runs b, c, d, a. With a at north 0, east
// 0, b at north 10, east 0 and the entry R5, c is at 10, 5 and d at 0, 5.
int tFCCoordination::MakeRectangle(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, tFCCoordinationParameters& p,
                                   tFCPendingPoints& result)
{
    error_ = eNone;
    if (!template_)
        return 1;
    if (!ReferencePoints(1, 1, p, a, aAt, b, bAt, nullptr, nullptr))
        return 0;
    double d0 = 0, alpha = 0;
    if (!Separation(aAt, bAt, d0, alpha))
        return Fail(eGeometry);
    const auto& e = p.Entries().front();
    const bool right = e.direction == tFCCoordinationParameters::dRight ||
                       e.direction == tFCCoordinationParameters::dForward;
    const double azimuth = right ? TurnRight(alpha) : TurnLeft(alpha);
    tNEE c, d;
    // Both corners are worked out before either is stored, so a geometry error leaves no single
    // corner behind.
    if (!Follow(bAt, e.distance, azimuth, c) || !Follow(aAt, e.distance, azimuth, d))
        return Fail(eGeometry);
    result.points.emplace_back(b, 0);
    result.points.emplace_back(CreatePoint(c, &p), 1);
    result.points.emplace_back(CreatePoint(d, &p), 1);
    result.points.emplace_back(a, 0);
    result.points.emplace_back(0, 0);
    result.SetConstructed(1);
    return 1;
}

// Carries the side from b to a over to c, so that d is c + (a - b). With a at 0, 0, b at 10, 0 and
// c at 10, 5, d is at 0, 5. The figure takes no distances, so any entry is an error; the result
// runs c, d, a without b.
int tFCCoordination::CloseRectangle(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, std::int32_t c, tNEE cAt,
                                    tFCCoordinationParameters& p, tFCPendingPoints& result)
{
    error_ = eNone;
    if (!template_)
        return 1;
    if (!ReferencePoints(0, 0, p, a, aAt, b, bAt, &c, &cAt))
        return 0;
    double side = 0, azimuth = 0;
    tNEE d;
    if (!Separation(bAt, aAt, side, azimuth) || !Follow(cAt, side, azimuth, d))
        return Fail(eGeometry);
    result.points.emplace_back(c, 0);
    result.points.emplace_back(CreatePoint(d, &p), 1);
    result.points.emplace_back(a, 0);
    result.points.emplace_back(0, 0);
    result.SetConstructed(1);
    return 1;
}

// Null parameters mean an automatic name; the template, if there is one, still gives style and
// layer.
std::int32_t tFCCoordination::CreatePointAt(const tNEE& position) { return CreatePoint(position, nullptr); }

std::int32_t tFCCoordination::PointIDByName(const tString& name)
{
    std::int32_t id = 0;
    return FindPointByName(name, id) ? id : 0;
}

namespace {
// The constructions advance the new point name of the engine's parameters; without any they
// work on an empty set.
tFCCoordinationParameters& Scratch(tFCCoordinationParameters* action, tFCCoordinationParameters& none)
{
    return action ? *action : none;
}
} // namespace

bool tFCCoordination::Distances(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                                tFCCoordinationParameters* action, tFCPendingPoints& pending)
{
    tFCCoordinationParameters none;
    // Passing a reference picks the overload that does the work; the pointer itself would select
    // this one again. The result is also true when there was no template and nothing was made.
    return Distances(firstID, first, secondID, second, Scratch(action, none), pending) != 0;
}

bool tFCCoordination::DistancesAndAdjust(std::int32_t firstID, const tNEE& first, std::int32_t secondID,
                                         const tNEE& second, tFCCoordinationParameters* action,
                                         tFCPendingPoints& pending)
{
    tFCCoordinationParameters none;
    return DistancesAndAdjust(firstID, first, secondID, second, Scratch(action, none), pending) != 0;
}

bool tFCCoordination::DistancesAndOffsets(std::int32_t firstID, const tNEE& first, std::int32_t secondID,
                                          const tNEE& second, tFCCoordinationParameters* action,
                                          tFCPendingPoints& pending)
{
    tFCCoordinationParameters none;
    return DistancesAndOffsets(firstID, first, secondID, second, Scratch(action, none), pending) != 0;
}

bool tFCCoordination::MakeRectangle(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                                    tFCCoordinationParameters* action, tFCPendingPoints& pending)
{
    tFCCoordinationParameters none;
    return MakeRectangle(firstID, first, secondID, second, Scratch(action, none), pending) != 0;
}

bool tFCCoordination::CloseRectangle(std::int32_t firstID, const tNEE& first, std::int32_t secondID,
                                     const tNEE& second, std::int32_t thirdID, const tNEE& third,
                                     tFCCoordinationParameters* action, tFCPendingPoints& pending)
{
    // CloseRectangle asks for no entries, so an empty set is enough for it; the other
    // constructions need at least one distance and fail on an empty set once a template is there.
    tFCCoordinationParameters none;
    return CloseRectangle(firstID, first, secondID, second, thirdID, third, Scratch(action, none), pending) != 0;
}
