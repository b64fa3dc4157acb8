/*
 * Drives one import from the engine's records to database rows. Run opens the project, reads
 * units, layers and colours, then hands each usable record to the point, polyline or polysegment
 * method by its type. Polylines first pass through tPolylineSegmentBuilder, which works in raw
 * engine coordinates; conversion to metres and to the grid happens later, in ToGridNEE. Points are
 * made before the lines, arcs and curves that refer to them by id, and pointMap_ lets records
 * share a numbered point. ImportDesignProject calls Finish after Run to commit.
 */
#include "cad/design-exchange/tDesignProjectImport.h"

#include "cad/design-exchange/tLinkPointIterator.h"
#include "cad/shell/tCADSeams.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tColourLib.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tLayerNameLib.h"
#include "base/kovrant/Kovrant.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "platform/ado/Ado.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kFilterName = 61365;
constexpr unsigned kFilterDescription = 61366;
constexpr unsigned kFileDialogFilter = 61367;
constexpr unsigned kFileType = 61368;
constexpr unsigned kColourNames = 1158;
// Measured in the file's own units, because the builder compares coordinates before ToMetres
// scales them. With a unit factor of 0.5 it amounts to 0.00025 m.
constexpr double kSameWithin = 0.0005;
constexpr double kCurveBillow = 0.3;
// The token of text 1158 each design colour takes.
constexpr int kColourTokens[16] = {1, 13, 10, 14, 11, 15, 12, 9, 16, 5, 2, 6, 3, 7, 4, 8};

const tKovrantCalls& KV() { return KovrantCalls(); }

// The engine's marker for a missing value, given as bits because ToMetres looks for it with an
// exact ==. The memcpy turns the bits into a double without breaking the aliasing rules.
double EngineNull()
{
    const std::uint64_t bits = 0xC62937E2DD274D49ull;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void CopyText(char* to, std::size_t size, const tString& text)
{
    // strncpy leaves out the terminator when the text fills the space, so the last byte is set by
    // hand. A field of 20 bytes keeps at most 19 characters, and longer text is cut without
    // notice. The size must be at least 1.
    std::strncpy(to, text.GetString(), size - 1);
    to[size - 1] = '\0';
}

// Stores the row just filled and collects it in the import's selection set: its id.
long StoreRow(tViewRS& rows, tSelectionSet* selection)
{
    const long id = rows.UpdateAndMoveLast();
    // An id of 0 means no row to refer to, so it is kept out of the selection set.
    if (id && selection)
        selection->Append(rows.TableID(), id);
    return id;
}

double Azimuth(double x1, double y1, double x2, double y2)
{
    double a = 0, d = 0;
    KV().Inverse(x1, y1, x2, y2, &a, &d);
    return a;
}

} // namespace

// ---- the segment builder

void tPolylineSegmentBuilder::Reset()
{
    // 1e308 marks that there is no previous point yet. The Add methods test for it with
    // IsNullDouble, so the first point sets a position and makes no segment.
    lastX_ = lastY_ = 1e308;
    segments_.clear();
    closed_ = 0;
}

bool tPolylineSegmentBuilder::SamePoint(double x1, double x2, double y1, double y2)
{
    for (double v : {x1, x2, y1, y2})
        if (IsNullDouble(v))
            return false;
    return std::fabs(x1 - x2) <= kSameWithin && std::fabs(y1 - y2) <= kSameWithin;
}

void tPolylineSegmentBuilder::AddLinePoint(double x, double y)
{
    // The first point and a repeat of the last one make no segment, which keeps zero-length lines,
    // whose direction would mean nothing, out of the list.
    if (!IsNullDouble(lastX_) && !SamePoint(lastX_, x, lastY_, y)) {
        tPolylineSegment s;
        s.kind = 0;
        s.startX = lastX_;
        s.startY = lastY_;
        s.endX = x;
        s.endY = y;
        s.startTangent = s.endTangent = Azimuth(lastX_, lastY_, x, y);
        // A curve that runs into a straight takes the straight's direction as its end tangent,
        // replacing the chord direction it was given when it was added.
        if (!segments_.empty() && segments_.back().kind == 2)
            segments_.back().endTangent = s.startTangent;
        segments_.push_back(s);
    }
    // The position moves on even when the point was taken as a repeat, so the next segment starts
    // from the newest coordinates.
    lastX_ = x;
    lastY_ = y;
}

void tPolylineSegmentBuilder::AddArc(double x1, double y1, double ix, double iy, double x3, double y3)
{
    // Joins the arc to what came before: if the last position is elsewhere, this adds a straight
    // up to the arc's start, otherwise it only settles the position.
    AddLinePoint(x1, y1);
    // (ix, iy) is where the tangents at the two ends meet. The arc therefore leaves its start
    // towards that point and reaches its end coming from it, which gives both tangents without the
    // centre.
    const double a1 = Azimuth(x1, y1, ix, iy), a2 = Azimuth(ix, iy, x3, y3);
    if (!segments_.empty() && segments_.back().kind == 2)
        segments_.back().endTangent = a1;
    tPolylineSegment s;
    s.kind = 1;
    s.startX = x1;
    s.startY = y1;
    s.endX = x3;
    s.endY = y3;
    // The centre follows from the start, the tangent there and the end; the tangent intersection
    // enters only through a1.
    KV().TwoPointOneLineRp(x1, y1, a1, x3, y3, &s.centreX, &s.centreY);
    s.startTangent = a1;
    s.endTangent = a2;
    segments_.push_back(s);
    lastX_ = x3;
    lastY_ = y3;
}

// Adds one curve from the last position to (x, y). A shared vertex gets the direction from the
// point before it to the point after it. For (0, 0), (10, 0), (10, 10) the first curve starts
// towards (10, 0); the second then starts along (0, 0) to (10, 10), and the first one's end
// tangent is changed to that same direction.
void tPolylineSegmentBuilder::AddCurvePoint(double x, double y)
{
    if (!IsNullDouble(lastX_) && !SamePoint(lastX_, x, lastY_, y)) {
        tPolylineSegment s;
        s.kind = 2;
        s.startX = lastX_;
        s.startY = lastY_;
        s.endX = x;
        s.endY = y;
        if (segments_.empty()) {
            s.startTangent = Azimuth(lastX_, lastY_, x, y);
        } else if (segments_.back().kind == 2) {
            // Two curves share the tangent at their common vertex.
            s.startTangent = Azimuth(segments_.back().startX, segments_.back().startY, x, y);
            segments_.back().endTangent = s.startTangent;
        } else {
            // After a straight or an arc the curve carries on in the direction in which that
            // segment ended, so the join has no kink.
            s.startTangent = segments_.back().endTangent;
        }
        // Provisional: the chord direction stands only if no later segment follows, since all
        // three Add methods overwrite the end tangent of a curve they continue.
        s.endTangent = Azimuth(lastX_, lastY_, x, y);
        segments_.push_back(s);
    }
    lastX_ = x;
    lastY_ = y;
}

void tPolylineSegmentBuilder::Finish()
{
    // Two segments cannot enclose an area. A line from A to B and back to A ends where it began
    // but stays open, and its last end gets a point of its own.
    if (segments_.size() < 3)
        return;
    tPolylineSegment& first = segments_.front();
    const tPolylineSegment& last = segments_.back();
    if (!SamePoint(first.startX, last.endX, first.startY, last.endY))
        return;
    closed_ = 1;
    // On a closed ring the last segment is the one before the first, so an opening curve takes its
    // start tangent from there: through the common vertex if both are curves, otherwise from the
    // direction in which the last segment arrives.
    if (first.kind == 2)
        first.startTangent = last.kind == 2 ? Azimuth(last.startX, last.startY, first.endX, first.endY) : last.endTangent;
}

// ---- the run

tDesignProjectImport::tDesignProjectImport(const tString& path, tFileImportProgress* progress, tSelectionSet* selection)
    : path_(path), progress_(progress), selection_(selection), writer_(selection),
      points_(std::make_unique<tZorPointRS>()), lines_(std::make_unique<tLineRS>()), arcs_(std::make_unique<tArcRS>()),
      curves_(std::make_unique<tCurveRS>())
{
    // The casts give the four different record set types one common base pointer for the loop. All
    // four stay open for the whole run and are closed in the destructor.
    for (tViewRS* rs : {static_cast<tViewRS*>(points_.get()), static_cast<tViewRS*>(lines_.get()),
                        static_cast<tViewRS*>(arcs_.get()), static_cast<tViewRS*>(curves_.get())})
        rs->Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
}

tDesignProjectImport::~tDesignProjectImport()
{
    for (tViewRS* rs : {static_cast<tViewRS*>(points_.get()), static_cast<tViewRS*>(lines_.get()),
                        static_cast<tViewRS*>(arcs_.get()), static_cast<tViewRS*>(curves_.get())})
        rs->Close();
}

int tDesignProjectImport::Run()
{
    // 3 stands until the record loop is entered, so a project that opens but has no records still
    // answers 3. Once the loop runs the result is 0, even if every record in it is skipped.
    result_ = 3;
    if (progress_)
        progress_->Titles(path_.str());
    const std::int64_t size = tOSFile::Size(path_);
    void* context = nullptr;
    if (KV().ContextCreate(&context) != 0)
        return 3;
    int unused = 0;
    if (KV().ReadProject(path_.GetString(), &unused) == 0) {
        // These three come before the records: coordinates need the unit factor, LayerID needs the
        // table sized, and ColourID needs the colours filled.
        ReadUnits();
        ReadLayers();
        ReadColours();
        int count = 0;
        if (KV().GetObjectCount(&count) == 0) {
            for (int i = 1; i <= count; ++i) {
                result_ = 0;
                if (progress_) {
                    // Scales the record number to the file size, which is the unit the progress
                    // works in: record 3 of 4 in a file of 1000 bytes reports 750. The product is
                    // formed in 64 bits before the division.
                    progress_->Progress(size * i / count);
                    if (progress_->CancelPressed()) {
                        // Leaving by break still closes the project and destroys the context
                        // below. What was written before the cancel is kept, because
                        // ImportDesignProject calls Finish whatever the result.
                        result_ = 1;
                        break;
                    }
                }
                int type = 0, layer = 0, colour = 0, u1 = 0, u2 = 0, u3 = 0, status = 0, u4 = 0, number = 0;
                // A record that cannot be read, or whose status is not 0, is passed over without
                // ending the import.
                if (KV().GetRecInfo(i, &type, &layer, &colour, &u1, &u2, &u3, &status, &u4, &number) != 0 || status != 0)
                    continue;
                const std::int32_t layerID = LayerID(layer);
                const std::int32_t colourID = ColourID(colour);
                char name[81] = "";
                if (KV().GetRecName(i, sizeof name, name) != 0)
                    continue;
                name[sizeof name - 1] = '\0';
                // The meaning of number depends on the type: for a point it is the point number,
                // for a polyline the count of control points. Records of other types are ignored.
                if (type == 1)
                    ImportPoint(i, layerID, tString(name), number);
                else if (type == 3)
                    ImportPolyline(i, layerID, colourID, number);
                else if (type == 5)
                    ImportPolysegment(i, layerID, colourID);
            }
        }
        KV().CloseProject();
    }
    KV().ContextDestroy(context);
    return result_;
}

void tDesignProjectImport::ReadUnits()
{
    // Without project units or a factor the lengths are taken as metres.
    int units = 0, u1 = 0, u2 = 0;
    if (KV().GetProjectUnits(&units, &u1, &u2) != 0)
        return;
    if (units == 1) {
        unitFactor_ = 1.0;
        return;
    }
    double factor = 0, f2 = 0, f3 = 0;
    // A factor of zero would collapse all coordinates onto the origin and a non-finite one would
    // spoil them, so in both cases unitFactor_ keeps its default of 1.0.
    if (KV().GetConversionFactors(units, &factor, &f2, &f3) == 0 && std::isfinite(factor) && factor != 0)
        unitFactor_ = factor;
}

void tDesignProjectImport::ReadLayers()
{
    int count = 0;
    // One slot for each design layer, holding the project layer id once LayerID has found it. 0
    // means not looked up yet.
    if (KV().NumLayers(&count) == 0 && count > 0)
        layers_.assign(static_cast<std::size_t>(count), 0);
}

std::int32_t tDesignProjectImport::LayerID(int layer)
{
    // A layer number outside the engine's layer table names no layer.
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size())
        return 0;
    // A reference, so the assignment at the end fills the cache. If the name cannot be read the
    // slot stays 0, and the next record on this layer tries again.
    std::int32_t& id = layers_[static_cast<std::size_t>(layer)];
    if (id != 0)
        return id;
    char name[20] = "";
    if (KV().GetLayerName(layer, name) != 0)
        return 0;
    name[sizeof name - 1] = '\0';
    tLayerNameLib own;
    // The desktop's library is preferred, then the current one. The local library serves only when
    // neither exists.
    tLayerNameLib* names = tDesktop::TheLayerNames() ? tDesktop::TheLayerNames() : tLayerNameLib::Current();
    tLayerNameLib& library = names ? *names : own;
    // A project layer that already has this name is reused; a new one is added only when there is
    // none.
    std::int32_t found = library.Handle(name);
    if (found == 0)
        found = library.Add(name);
    id = found;
    return id;
}

void tDesignProjectImport::ReadColours()
{
    const char* names = LoadStr(kColourNames);
    const auto colour = [&](int token) {
        const char* name = Token(names, token);
        return static_cast<std::int32_t>(tColourLib::ColourID(name ? name : ""));
    };
    for (int e = 0; e < 16; ++e)
        colours_[e] = colour(kColourTokens[e]);
    // The top byte is masked off so that only the colour itself is compared. On a black background
    // design colour 0 takes token 0 instead of its own, and on a white one design colour 15 does;
    // other backgrounds leave the table as it is.
    const std::uint32_t background = tColourLib::Resolve(tColourLib::SystemColour(1)) & 0xFFFFFFu;
    if (background == 0)
        colours_[0] = colour(0);
    else if (background == 0xFFFFFFu)
        colours_[15] = colour(0);
}

// The remainder is taken twice because % keeps the sign in C++: -1 gives -1, then 15, then 15,
// while 17 gives 1. The index thus stays within 0 to 15 for any number.
std::int32_t tDesignProjectImport::ColourID(int colour) const { return colours_[((colour % 16) + 16) % 16]; }

double tDesignProjectImport::ToMetres(double value) const
{
    static const double engineNull = EngineNull();
    // The engine's null must not be scaled, or it would turn into an ordinary looking number that
    // IsNullDouble no longer recognises.
    return value == engineNull ? kNullDouble : value * unitFactor_;
}

tNEE tDesignProjectImport::ToGridNEE(double x, double y, double z) const
{
    // The engine gives x as east and y as north, while tNEE takes north first, hence the swap.
    // Scaling to metres comes before the coordinate system is applied.
    const tNEE oriented(ToMetres(y), ToMetres(x), ToMetres(z));
    tTolvarWorldCoord coord(-3);
    coord.AsOrientatedNEE(oriented, kNullDouble);
    tNEE grid = coord.AsNEE();
    // A position the system cannot take keeps its values; the elevation is the design's.
    if (IsNullDouble(grid.North()) || IsNullDouble(grid.East()))
        grid = oriented;
    return tNEE(grid.North(), grid.East(), oriented.Elevation());
}

void tDesignProjectImport::ImportPoint(int, std::int32_t layer, const tString& recordName, int pointNumber)
{
    double x = 0, y = 0, z = 0;
    if (KV().GetPtXyz(pointNumber, &x, &y, &z) != 0)
        return;
    char alpha[20] = "";
    tString name;
    // Without an alphanumeric name the point number serves as the name, so point 17 becomes "17".
    if (KV().GetPtAlphaName(pointNumber, alpha) == 0) {
        alpha[sizeof alpha - 1] = '\0';
        name = alpha;
    } else {
        char number[16];
        std::snprintf(number, sizeof number, "%d", pointNumber);
        name = number;
    }
    const auto known = pointMap_.find(pointNumber);
    if (known == pointMap_.end()) {
        CreatePoint(layer, pointNumber, name, recordName, x, y, z);
        return;
    }
    // Made before (a polysegment node, or an earlier record of the number): named, not moved. The
    // run's own record sets were opened before the point was made, so it is sought in one opened now.
    tZorPointRS made;
    made.OpenTable(3);
    if (made.SeekByHandle(known->second)) {
        // Only name, description and layer change. A polysegment node was stored with an empty
        // name and description, and this is where it receives them.
        made.Edit();
        tZorPointTbl& row = made.RowData();
        CopyText(row.Name, sizeof row.Name, name);
        CopyText(row.Description, sizeof row.Description, recordName);
        row.LayerID = layer;
        made.Update();
    }
    made.Close();
}

std::int32_t tDesignProjectImport::CreatePoint(std::int32_t layer, int pointNumber, const tString& name,
                                               const tString& description, double x, double y, double z)
{
    // Only positive numbers identify a point that records can share. Generated points pass 0 and
    // arc centres a negated number, so both go round the map, here and when the id is stored
    // below.
    if (pointNumber > 0) {
        const auto known = pointMap_.find(pointNumber);
        if (known != pointMap_.end())
            return known->second;
    }
    tZorPointTbl point;
    tNECoordinateTbl coordinate;
    writer_.Initialise(point);
    writer_.Initialise(coordinate);
    point.PointID = 0;
    CopyText(point.Name, sizeof point.Name, name);
    CopyText(point.Description, sizeof point.Description, description);
    point.LayerID = layer;
    const tNEE grid = ToGridNEE(x, y, z);
    coordinate.Northing = grid.North();
    coordinate.Easting = grid.East();
    coordinate.Elevation = grid.Elevation();
    coordinate.HorizontalQuality = 2;
    coordinate.ElevationQuality = 2;
    coordinate.CSIBReference = -1;
    coordinate.ObservationStatus = 0;
    coordinate.CoordinateUsage = 0;
    // A failed write returns 0 and leaves the map alone, so a later record with the same number
    // tries again.
    if (!writer_.FindOrCreate(coordinate, point))
        return 0;
    const std::int32_t id = writer_.PointID();
    if (pointNumber > 0)
        pointMap_[pointNumber] = id;
    return id;
}

std::int32_t tDesignProjectImport::CreateGeneratedPoint(std::int32_t layer, double x, double y, double z)
{
    tTableQuery* tables = LinkClient()->TableQuery();
    // The project's automatic name is used first, then advanced and stored back, so that the next
    // generated point starts from a fresh one. Leaving out the store would give every generated
    // point the same name.
    tString name = tables->AutoPointName();
    const std::int32_t id = CreatePoint(layer, 0, name, tString(), x, y, z);
    tNameUtility::Next(name);
    tables->AutoPointName(name);
    return id;
}

std::int32_t tDesignProjectImport::LineStyleForColour(std::int32_t colour)
{
    const std::int32_t fallback = static_cast<std::int32_t>(TypeFlags(static_cast<tSurveyFieldTypes>(21)).DefaultLong());
    tLineStyleLib* library = tDesktop::TheLineStyleLib();
    if (!library)
        return fallback;
    // A style of its own: the colour, the default style's linetype and dimension space 2; the
    // default style's other properties are not taken over.
    tLineStyle style;
    // If the default style is missing or is not a line style, the new style keeps the linetype it
    // was constructed with.
    if (auto base = library->Style(fallback))
        if (auto* line = dynamic_cast<tLineStyle*>(base.get()))
            style.linetype = line->linetype;
    style.SetName("TemporaryStyleName");
    style.SetColour(colour);
    style.SetDimensionSpace(2);
    return library->FindOrAddNumbered(style, "PRO", styleCounter_, fallback);
}

// ---- line work

long tDesignProjectImport::WriteLine(std::int32_t layer, std::int32_t start, std::int32_t end, std::int32_t style)
{
    lines_->AddNew(1);
    tLineTbl& row = lines_->RowData();
    row.StartPointID = start;
    row.EndPointID = end;
    row.LayerID = layer;
    row.LineStyleID = style;
    return StoreRow(*lines_, selection_);
}

long tDesignProjectImport::WriteArc(std::int32_t layer, std::int32_t start, std::int32_t end, std::int32_t centre,
                                    double centreX, double centreY, std::int32_t style)
{
    // The centre goes through the same unit and grid conversion as the points. The engine's null
    // is passed as its elevation, which ToMetres turns into kNullDouble; only easting and northing
    // are stored.
    const tNEE c = ToGridNEE(centreX, centreY, EngineNull());
    arcs_->AddNew(1);
    tArcTbl& row = arcs_->RowData();
    row.StartPointID = start;
    row.EndPointID = end;
    // 0 for arcs from polylines, which have no centre point of their own and are placed by the
    // easting and northing alone.
    row.CentrePointID = centre;
    row.Easting = c.East();
    row.Northing = c.North();
    row.fArcFlag = 1;
    row.LayerID = layer;
    row.LineStyleID = style;
    return StoreRow(*arcs_, selection_);
}

long tDesignProjectImport::WriteCurve(std::int32_t layer, std::int32_t start, std::int32_t end, double startTangent,
                                      double endTangent, std::int32_t style)
{
    curves_->AddNew(1);
    tCurveTbl& row = curves_->RowData();
    row.StartPointID = start;
    row.EndPointID = end;
    row.StartBearing = startTangent;
    row.EndBearing = endTangent;
    row.Billow = kCurveBillow;
    row.LayerID = layer;
    row.LineStyleID = style;
    return StoreRow(*curves_, selection_);
}

void tDesignProjectImport::ImportPolysegment(int record, std::int32_t layer, std::int32_t colour)
{
    const std::int32_t style = LineStyleForColour(colour);
    int u1 = 0, u2 = 0;
    void* polyseg = nullptr;
    if (KV().ComputePolysegRec(record, 0, 0, 0, &u1, &u2, &polyseg) != 0)
        return;
    void* node = nullptr;
    int unused = 0;
    // From here every path, the break on an unreadable node included, leads to DeletePolyseg,
    // which releases what ComputePolysegRec handed out.
    if (KV().PolysegHead(polyseg, &unused, &node) == 0) {
        std::int32_t previous = 0;
        bool first = true;
        while (node) {
            int kind = 0, a = 0, b = 0, c = 0, d = 0, point = 0, e = 0, f = 0;
            double x = 0, y = 0, z = 0;
            void* next = nullptr;
            if (KV().PolysegNode(node, &kind, &a, &b, &c, &d, &point, &next, &e, &x, &y, &z, &f) != 0)
                break;
            // A node with a positive number reuses the point already made for it, or makes one
            // that a later point record will name.
            const std::int32_t current = CreatePoint(layer, point, tString(), tString(), x, y, z);
            // A node's kind describes the piece between the previous node and itself, so the first
            // node draws nothing. Pieces are written from the current node back to the previous
            // one: nodes A, B, C give B to A and C to B.
            if (!first) {
                if (kind == 2) {
                    WriteLine(layer, current, previous, style);
                } else if (kind == 3) {
                    double centre[3] = {0, 0, 0};
                    int set = 0, setPoint = 0;
                    // Both the centre and its point number are needed. If either call fails the
                    // arc is left out, and the chain goes on from this node.
                    if (KV().PolysegSegment(polyseg, node, centre, &set) == 0 &&
                        KV().GetSetPoint(record, set, &setPoint) == 0) {
                        // Negating a positive number keeps the centre out of pointMap_, so it is
                        // neither shared with nor mistaken for the design point of that number.
                        const std::int32_t centreID =
                            CreatePoint(layer, -setPoint, tString(), tString(), centre[0], centre[1], centre[2]);
                        WriteArc(layer, current, previous, centreID, centre[0], centre[1], style);
                    }
                }
            }
            first = false;
            previous = current;
            node = next;
        }
    }
    KV().DeletePolyseg(polyseg);
}

void tDesignProjectImport::ImportPolyline(int record, std::int32_t layer, std::int32_t colour, int controlPoints)
{
    const std::int32_t style = LineStyleForColour(colour);
    int unused = 0;
    double unusedReal = 0, elevation = 0;
    // The header supplies one elevation for the whole polyline, and each point generated below
    // gets it.
    if (KV().PlineGetHeader(record, &unused, &unusedReal, &elevation) != 0)
        return;
    tPolylineSegmentBuilder builder;
    builder.Reset();
    for (int e = 1; e <= controlPoints; ++e) {
        int kind = 0, n = 0;
        double x[kKovrantControlPoints] = {}, y[kKovrantControlPoints] = {};
        if (KV().PlineGetCpXY(1, record, e, &kind, &n, x, y) != 0)
            continue;
        // A count beyond the arrays is a failed call: the engine could not have filled them.
        if (n < 0 || n >= kKovrantControlPoints)
            continue;
        // The array layout depends on the kind. A straight uses element 0. An arc has its start in
        // 1, the tangent intersection in 0 and its end in n, which is why n itself must be a valid
        // index. Other kinds list their curve points in 1 to n.
        if (kind == 1)
            builder.AddLinePoint(x[0], y[0]);
        else if (kind == 5)
            builder.AddArc(x[1], y[1], x[0], y[0], x[n], y[n]);
        else
            for (int j = 1; j <= n; ++j)
                builder.AddCurvePoint(x[j], y[j]);
    }
    // Has to follow the last control point and come before the loop, which relies on IsClosed and
    // on the corrected start tangent.
    builder.Finish();
    std::int32_t previous = 0, first = 0;
    for (int i = 0; i < builder.Count(); ++i) {
        const tPolylineSegment& s = builder.Segment(i);
        if (i == 0)
            previous = first = CreateGeneratedPoint(layer, s.startX, s.startY, elevation);
        // Neighbouring segments share a point, and the last segment of a closed polyline returns
        // to the first one. Four segments thus make four points when closed and five when open.
        const std::int32_t end = builder.IsClosed() && i == builder.Count() - 1
                                     ? first
                                     : CreateGeneratedPoint(layer, s.endX, s.endY, elevation);
        if (s.kind == 0)
            WriteLine(layer, previous, end, style);
        else if (s.kind == 1)
            WriteArc(layer, previous, end, 0, s.centreX, s.centreY, style);
        else
            WriteCurve(layer, previous, end, s.startTangent, s.endTangent, style);
        previous = end;
    }
}

// ---- the filter

int ImportDesignProject(const tString& path, tFileImportProgress* progress, tSelectionSet* selection)
{
    // The commit comes before the destructor closes the record sets. If Finish raises, the
    // destructor still runs while the stack unwinds, so they are closed then too.
    tDesignProjectImport run(path, progress, selection);
    const int result = run.Run();
    run.Finish();
    return result;
}

tString tDesignProjectImportFilter::FilterName(unsigned) { return LoadStr(kFilterName); }
tString tDesignProjectImportFilter::FilterDescription(unsigned) { return LoadStr(kFilterDescription); }
tString tDesignProjectImportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(kFileDialogFilter); }
tString tDesignProjectImportFilter::GetFileType() { return LoadStr(kFileType); }

tImportResult tDesignProjectImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                                     tFileImportProgress* progress, tImportReporter*,
                                                     tSelectionSet* importSet)
{
    // The run's 0, 1 and 3 are cast without translation, so they must keep matching the values of
    // tImportResult.
    return static_cast<tImportResult>(ImportDesignProject(file, progress, importSet));
}

void InstallDesignProjectImport()
{
    // A reference, so the assignment reaches the shared table. A row that is already filled stays,
    // which makes repeated calls harmless, and the stored function makes a new filter each time it
    // is called.
    auto& row = tCADSeams::Current().importRow[2];
    if (!row)
        row = []() -> std::unique_ptr<tFileImportFilter> { return std::make_unique<tDesignProjectImportFilter>(); };
}
