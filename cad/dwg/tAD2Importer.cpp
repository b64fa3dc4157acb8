/*
 * Turns the entities of a drawing into project points, lines, arcs and texts, passing each row to
 * the import writer. An entity handler reduces coordinates to the current block base, and
 * ToProjectCoord takes them through the enclosing block transform, the unit scale and the
 * secondary transformer. Insertions recurse: ExpandInsertion sets transform, insertion, scale and
 * base, ReadBlock sends the block's entities back through the same handlers, and the enclosing
 * state is then put back. Polylines, and insertions with attributes, are kept until OnSequenceEnd,
 * because their vertices and values arrive as later entities. Finish or Abandon has to end the
 * work before the importer is destroyed if its outcome is to be chosen explicitly.
 */
#include "cad/dwg/tAD2Importer.h"

#include "cad/dwg/tAD2AttributeMap.h"
#include "cad/dwg/tAD2ImportWriter.h"
#include "cad/dwg/tAD2Tables.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tMapTables.h"

#include <cmath>
#include <string>
#include <vector>

namespace ad2_import {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

// The null double is an ordinary number to the arithmetic operators, so a value is tested here
// before it is scaled, shifted or turned; otherwise an unknown height would come out as a wrong
// but plausible one.
bool ImportKnown(double v) { return !IsNullDouble(v); }

KodrinClient* ImportClient()
{
    if (tCADSubSystem::Instance())
        if (KodrinClient* c = tCADSubSystem::TheClient()) return c;
    return KodrinClient::InternalClient();
}

bool UninitialisedOrigin()
{
    KodrinClient* client = ImportClient();
    const tTolvarWorldTransformer* projection = client && client->IsValid() ? client->TheProjection() : nullptr;
    return projection && projection->DefaultProjectionWithUninitialisedNorthEastOrigin();
}

// The toolkit takes a plain function, so the progress is reached through the shared pointer and
// not through an importer. The position is ignored: the call serves to keep the display alive and
// to notice a cancel.
void LoadProgress(std::int32_t)
{
    if (tFileImportProgress* p = tAD2Exchange::ImportProgress())
        if (!p->Progress(0) || p->CancelPressed()) tAD2Exchange::StopToolkit(true);
}

// The engine's grid directions run counter-clockwise from east; the import's azimuths, as the
// drawing formulas take them, clockwise from north. The same conversion turns either into the other.
double EngineDirection(double azimuth) { return ImportKnown(azimuth) ? NormalizeAngle(kHalfPi - azimuth) : azimuth; }

// Takes the azimuth clockwise from north and hands the engine its own direction: due east is pi/2
// here and becomes 0 there. Callers must not convert beforehand, or the direction is turned twice.
tCogoError Follow(const tNEE& from, double distance, double azimuth, tNEE& target)
{
    return FollowAzimuth(from, tWorldDistance(distance, 0), tWorldAzimuth(EngineDirection(azimuth), 0), tWorldAzimuth(), target);
}

// Looked up on first use and kept. DefaultLong without an argument reads the default layer and
// with one sets it, which is how OnBlock and OnBlockEnd switch layers.
const tSurveyFieldTypeInfo& LayerType()
{
    static const tSurveyFieldTypeInfo info = TypeFlags(static_cast<tSurveyFieldTypes>(19));
    return info;
}

}  // namespace ad2_import

using namespace ad2_import;

tAD2Importer::tAD2Importer(tFileImportProgress* progress, tSelectionSet* selection)
    : tAD2File(tOSFile::SystemFile("Adinit.ad2")), m_selection(selection), m_attributes(std::make_unique<tAD2AttributeMap>())
{
    // Drawing values are lengths in the user's coordinate units.
    if (tDisplaySettings* settings = tDisplaySettings::Global())
        SetScale(tLengthConverter::UnitToUnit(1.0, settings->CoordinateUnits(), luMeters));
    // The writer receives this importer while it is still being constructed; the scale is set by
    // now, but the projection and secondary flags below are not.
    m_writer = std::make_unique<tAD2ImportWriter>(this, progress, selection);
    SetImportProgress(progress);
    m_projectionOrigin = UninitialisedOrigin() ? 1 : 0;
    KodrinClient* client = ImportClient();
    if (client && client->IsValid() && client->GetSecondaryTransformer()) {
        // From here the secondary transformer stays off, and ToProjectCoord switches it on just
        // around each conversion. The flag records that there is one to switch.
        m_secondary = 1;
        client->EnableSecondaryTransformer(false);
    }
}

tAD2Importer::~tAD2Importer()
{
    // Finish and Abandon have closed the sets already when they ran, so CloseSets must bear being
    // called twice. The writer goes after its sets, and the progress pointer and hooks are cleared
    // last so that a later load cannot call into a progress display that is gone.
    if (m_writer) m_writer->CloseSets();
    m_writer.reset();
    if (ImportProgress()) SetImportProgress(nullptr);
    SetLoadProgressHook(nullptr);
    SetReadProgressHook(nullptr);
}

void tAD2Importer::Finish()
{
    m_writer->CloseSets();
    m_writer->Finish();
}

void tAD2Importer::Abandon()
{
    m_writer->CloseSets();
    m_writer->Abandon();
}

// ---- progress -----------------------------------------------------------------------------------

void tAD2Importer::PrepareProgress()
{
    m_cancelled = false;
    if (!ImportProgress()) return;
    SetLoadProgressHook(&LoadProgress);
    SetReadProgressHook(&LoadProgress);
}

// False tells the caller to stop. m_cancelled outlives the call, and ReadBlock looks at it to
// leave its loop at each nesting level. Without a progress display there is nothing to cancel and
// the answer is true.
bool tAD2Importer::Progress(std::int32_t position)
{
    tFileImportProgress* progress = ImportProgress();
    if (!progress) return true;
    if (!progress->Progress(position) || progress->CancelPressed()) {
        StopToolkit(true);
        m_cancelled = true;
        return false;
    }
    return true;
}

// ---- coordinates --------------------------------------------------------------------------------

tAD2DrawingPoint tAD2Importer::ToDrawingSpace(const tAD2DrawingPoint& p) const
{
    tAD2DrawingPoint q = p;
    // Inside a block an unknown height counts as 0, so the transform can give it the insertion's
    // height; outside one it stays unknown and the point is written without a height.
    if (m_transform && !ImportKnown(q.z)) q.z = 0;
    return q;
}

tAD2DrawingPoint tAD2Importer::FromBlockBase(const tAD2DrawingPoint& p) const
{
    tAD2DrawingPoint q = p;
    if (ImportKnown(q.x)) q.x -= m_base[0];
    if (ImportKnown(q.y)) q.y -= m_base[1];
    if (ImportKnown(q.z)) q.z -= m_base[2];
    q.r0 = q.r1 = q.r2 = 0;
    return q;
}

void tAD2Importer::ApplyBlockTransform(double& x, double& y, double& z) const
{
    if (!m_transform || !ImportKnown(x) || !ImportKnown(y)) return;
    double tz = 0;
    // A known height is transformed with the plan position. An unknown one is replaced by 0 for
    // the calculation alone, and the resulting height is dropped in tz, so z remains unknown.
    if (ImportKnown(z)) {
        m_transform->Apply(x, y, z, x, y, z);
    } else {
        m_transform->Apply(x, y, 0, x, y, tz);
    }
}

double tAD2Importer::ScaleLength(double v) const { return ImportKnown(v) ? v * Scale() : v; }

// For lengths such as radii, which do not pass through the block transform and so need the
// insertion's scale separately. With a unit scale of 0.3048 and an insertion scale of 2, a radius
// of 10 becomes 6.096. Coordinates must not use this, since their transform already contains the
// insertion scale.
double tAD2Importer::DXFToSI(double v) const
{
    const double s = ScaleLength(v);
    return ImportKnown(s) && m_insertion ? s * m_insertionScale : s;
}

// The inputs are copies, so an output may be the same variable as an input. The block transform
// comes first because its translation is in drawing units; scaling to metres before it would mix
// the two. The engine's coordinates are ordered north, east, elevation, hence y before x. Each
// path has to reach the second EnableSecondaryTransformer call, or the transformer would stay on
// between points.
void tAD2Importer::ToProjectCoord(double x, double y, double z, double& east, double& north, double& elevation)
{
    KodrinClient* client = m_secondary ? ImportClient() : nullptr;
    if (client) client->EnableSecondaryTransformer(true);
    ApplyBlockTransform(x, y, z);
    x = ScaleLength(x);
    y = ScaleLength(y);
    z = ScaleLength(z);
    tNEE grid(kNullDouble, kNullDouble, kNullDouble);
    {
        tTolvarWorldCoord coordinate(-3);
        coordinate.AsOrientatedNEE(tNEE(y, x, z), kNullDouble);
        grid = coordinate.AsNEE();
    }
    if (client) {
        if (tSecondaryTransformer* secondary = client->GetSecondaryTransformer()) {
            tThingsToConvert values;
            values.north = grid.North();
            values.east = grid.East();
            values.elevation = grid.Elevation();
            secondary->ConvertToPrimary(values);
            grid = tNEE(values.north, values.east, values.elevation);
        }
        client->EnableSecondaryTransformer(false);
    }
    east = grid.East();
    north = grid.North();
    elevation = grid.Elevation();
}

// ---- angles -------------------------------------------------------------------------------------

double tAD2Importer::ReduceAngle(double a)
{
    if (!ImportKnown(a)) return a;
    const double turn = 2 * kPi;
    double r = std::fmod(a, turn);
    if (r < 0) r += turn;
    // The result lies from 0 up to, but not including, a full turn. An angle within 1e-7 below the
    // full turn becomes 0, so rounding cannot make a zero sweep look like a whole circle: -pi/2
    // gives 3pi/2, while 2pi - 1e-9 gives 0.
    return turn - r < 1e-7 ? 0 : r;
}

bool tAD2Importer::LessThanHalfCircle(double s, double e)
{
    // The sweep is measured counter-clockwise from s to e, across zero if need be: 350 to 20
    // degrees is 30, so true. At exactly half a turn both sides are equally long, and the order of
    // the angles decides once values of 0 or less are raised by a turn: 90 to 270 gives true, 0 to
    // 180 compares 360 with 180 and gives false.
    const double d = ReduceAngle(e - s);
    if (d != kPi) return d < kPi;
    if (s <= 0) s += 2 * kPi;
    if (e <= 0) e += 2 * kPi;
    return s < e;
}

double tAD2Importer::VectorAzimuth(double x, double y)
{
    const double l = std::sqrt(x * x + y * y);
    if (l == 0) return kNullDouble;
    // The arc cosine only covers 0 to pi, so the sign of x chooses the side: (1, 0) gives pi/2 and
    // (-1, 0) gives 3pi/2. A vector without length has no direction and has answered null above.
    const double a = std::acos(y / l);
    return x >= 0 ? a : kTwoPi - a;
}

double tAD2Importer::VectorAngle(double x, double y)
{
    // Back to counter-clockwise from east, without reduction: (-1, 0) gives -pi, not pi. The zero
    // vector is caught here because VectorAzimuth would answer null for it; it counts as
    // unrotated.
    if (x != 0 || y != 0) return kHalfPi - VectorAzimuth(x, y);
    return 0;
}

tString tAD2Importer::CleanMText(const tString& text)
{
    // Works byte by byte, which leaves UTF-8 text intact since the characters sought are all
    // ASCII. "{A\PB}" becomes a space, A, a line break, B and a space; other format codes are
    // copied as they stand.
    std::string in = text.GetString(), out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\\' && i + 1 < in.size() && (in[i + 1] == 'p' || in[i + 1] == 'P')) {
            out += '\n';
            ++i;
        } else if (c == '{' || c == '}') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return tString(out.c_str());
}

// ---- geometry -----------------------------------------------------------------------------------

bool tAD2Importer::BulgeCentre(const tAD2DrawingPoint& start, const tAD2DrawingPoint& end, double bulge, double& cx,
                               double& cy, double& radius, bool& minor)
{
    // A bulge is the tangent of a quarter of the arc's included angle. For a chord from (0, 0) to
    // (2, 0) with bulge 0.4142, theta is pi/2, phi is pi/4, the radius 1.414 and the centre (1,
    // 1). A bulge of 0 would put the centre at infinity, so callers must exclude it, as Join does.
    const double theta = 4 * std::atan(std::fabs(bulge));
    tWorldDistance chord;
    tWorldAzimuth alpha, zenith;
    if (SeparationBetweenCoords(tNEE(start.y, start.x, kNullDouble), tNEE(end.y, end.x, kNullDouble), 0, chord, 0, alpha,
                                zenith)
            .ErrorCode() != 0)
        return false;
    const double phi = kHalfPi - theta / 2;
    radius = (chord.Distance() / 2) / std::cos(phi);
    const double azimuth = EngineDirection(alpha.Azimuth());
    // A positive bulge runs counter-clockwise, which puts the centre to the left of the chord, at
    // a smaller azimuth. Beyond half a turn phi is negative and the same formula moves the centre
    // to the other side.
    const double beta = bulge > 0 ? azimuth - phi : azimuth + phi;
    tNEE centre(kNullDouble, kNullDouble, kNullDouble);
    if (Follow(tNEE(start.y, start.x, kNullDouble), radius, beta, centre).ErrorCode() != 0) return false;
    cx = centre.East();
    cy = centre.North();
    minor = AngleBelowHalfTurn(theta);
    return true;
}

bool tAD2Importer::AddBulgeArc(const tAD2DrawingPoint& start, const tAD2DrawingPoint& end, double bulge, long startID,
                               long endID, const tAD2Entity* entity)
{
    double cx = 0, cy = 0, radius = 0;
    bool minor = false;
    if (!BulgeCentre(start, end, bulge, cx, cy, radius, minor)) return false;
    double e, n, z;
    // The centre is found in drawing units and only then converted, so it goes through the same
    // steps as the two ends. The radius is not stored; the ends, the centre and the minor flag
    // describe the arc.
    ToProjectCoord(cx, cy, kNullDouble, e, n, z);
    m_writer->WriteArc(startID, endID, e, n, z, minor, entity);
    return true;
}

bool tAD2Importer::ArcEndPoints(const tAD2Arc& arc, double centre[3], double start[3], double end[3], bool& minor)
{
    const tAD2DrawingPoint c = Prepare(arc.Centre());
    ToProjectCoord(c.x, c.y, c.z, centre[0], centre[1], centre[2]);
    minor = LessThanHalfCircle(arc.StartAngle(), arc.EndAngle());
    if (m_transform) {
        // Inside an insertion the ends go through the block's transform like any point: rotated,
        // mirrored and scaled with it. A mirror turns the arc's sense but keeps it the minor or the
        // major arc between its ends.
        const double r = arc.Radius();
        if (!ImportKnown(c.x) || !ImportKnown(c.y) || !ImportKnown(r)) return false;
        ToProjectCoord(c.x + r * std::cos(arc.StartAngle()), c.y + r * std::sin(arc.StartAngle()), c.z, start[0], start[1],
                       start[2]);
        ToProjectCoord(c.x + r * std::cos(arc.EndAngle()), c.y + r * std::sin(arc.EndAngle()), c.z, end[0], end[1], end[2]);
        return ImportKnown(start[0]) && ImportKnown(start[1]) && ImportKnown(end[0]) && ImportKnown(end[1]);
    }
    // Outside an insertion the centre is already in project coordinates, so the radius has to be
    // in metres too before the ends are set off from it.
    const double r = DXFToSI(arc.Radius());
    const tNEE from(centre[1], centre[0], centre[2]);
    tNEE s(kNullDouble, kNullDouble, kNullDouble), e(kNullDouble, kNullDouble, kNullDouble);
    const bool ok = Follow(from, r, NormalizeAngle(kHalfPi - arc.StartAngle()), s).ErrorCode() == 0 &&
                    Follow(from, r, NormalizeAngle(kHalfPi - arc.EndAngle()), e).ErrorCode() == 0;
    start[0] = s.East();
    start[1] = s.North();
    start[2] = s.Elevation();
    end[0] = e.East();
    end[1] = e.North();
    end[2] = e.Elevation();
    return ok;
}

bool tAD2Importer::CirclePoint(const tAD2Circle& circle, double centre[3], double point[3])
{
    const tAD2DrawingPoint c = Prepare(circle.Centre());
    ToProjectCoord(c.x, c.y, c.z, centre[0], centre[1], centre[2]);
    const double r = DXFToSI(circle.Radius());
    tNEE p(kNullDouble, kNullDouble, kNullDouble);
    // Any point of the circumference will do to start and end a circle; this is the one due south.
    // A centre at east 100, north 50 with radius 10 gives east 100, north 40.
    const bool ok = Follow(tNEE(centre[1], centre[0], centre[2]), r, NormalizeAngle(3.141592653589793), p).ErrorCode() == 0;
    point[0] = p.East();
    point[1] = p.North();
    point[2] = p.Elevation();
    return ok;
}

// ---- entities -----------------------------------------------------------------------------------

long tAD2Importer::AddPoint(const tAD2DrawingPoint& prepared, const tAD2Entity* entity, const tAD2AttributeMap* map)
{
    double e, n, z;
    ToProjectCoord(prepared.x, prepared.y, prepared.z, e, n, z);
    return m_writer->WritePoint(e, n, z, entity, map);
}

long tAD2Importer::Join(const tAD2DrawingPoint& from, const tAD2DrawingPoint& to, long fromID, long toID, double bulge,
                        const tAD2Entity* entity)
{
    // A bulged join answers 0 even when its arc was written, so the result says something about
    // straight lines only.
    if (ImportKnown(bulge) && bulge != 0) {
        AddBulgeArc(from, to, bulge, fromID, toID, entity);
        return 0;
    }
    return m_writer->WriteLine(fromID, toID, entity);
}

void tAD2Importer::ProjectionOriginStep(const tAD2DrawingPoint& centre)
{
    // Runs before the first circle or arc converts its own coordinates. The origin is asked for
    // again because points written since construction may have changed the answer, and the flag is
    // cleared either way, so this happens at most once per import.
    if (!m_projectionOrigin) return;
    if (UninitialisedOrigin()) AddPoint(centre);
    m_projectionOrigin = 0;
}

bool tAD2Importer::OnPoint(tAD2Point& record)
{
    AddPoint(Prepare(record.Position()), &record);
    return true;
}

bool tAD2Importer::OnLine(tAD2Line& record)
{
    const long end = AddPoint(Prepare(record.EndPoint()));
    const long start = AddPoint(Prepare(record.StartPoint()));
    m_writer->WriteLine(start, end, &record);
    return true;
}

bool tAD2Importer::On3DLine(tAD2Line3D& record) { return OnLine(record); }

bool tAD2Importer::OnCircle(tAD2Circle& record)
{
    ProjectionOriginStep(Prepare(record.Centre()));
    double centre[3], point[3];
    if (!CirclePoint(record, centre, point)) return false;
    const long id = m_writer->WritePoint(point[0], point[1], point[2], nullptr, nullptr);
    // A circle is stored as an arc that starts and ends at one point; minor is false because it
    // goes the long way round.
    m_writer->WriteArc(id, id, centre[0], centre[1], centre[2], false, &record);
    return true;
}

bool tAD2Importer::OnArc(tAD2Arc& record)
{
    ProjectionOriginStep(Prepare(record.Centre()));
    double centre[3], start[3], end[3];
    bool minor = false;
    if (!ArcEndPoints(record, centre, start, end, minor)) return false;
    const long endID = m_writer->WritePoint(end[0], end[1], end[2], nullptr, nullptr);
    const long startID = m_writer->WritePoint(start[0], start[1], start[2], nullptr, nullptr);
    m_writer->WriteArc(startID, endID, centre[0], centre[1], centre[2], minor, &record);
    return true;
}

bool tAD2Importer::OnText(tAD2Text& record)
{
    const tAD2DrawingPoint p = Prepare(record.InsertionPoint());
    double e, n, z;
    ToProjectCoord(p.x, p.y, p.z, e, n, z);
    m_writer->WriteText(record.Text(), e, n, z, record.Rotation(), &record);
    return true;
}

bool tAD2Importer::OnMText(tAD2MText& record)
{
    const tAD2DrawingPoint axis = record.XAxisDirection();
    const double rotation = VectorAngle(axis.x, axis.y);
    const tAD2DrawingPoint p = FromBlockBase(record.InsertionPoint());
    double e, n, z;
    ToProjectCoord(p.x, p.y, p.z, e, n, z);
    m_writer->WriteTextDefaultStyle(CleanMText(record.Text()), e, n, z, rotation, &record);
    return true;
}

bool tAD2Importer::On3DFace(tAD2Face3D& record)
{
    tAD2DrawingPoint corner[4];
    long id[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        // Corner k + 1 touches edges k + 1 and k (edge 4 before corner 1).
        const bool needed = record.EdgeVisible(k + 1) || record.EdgeVisible(k == 0 ? 4 : k);
        corner[k] = Prepare(record.Corner(k + 1));
        // A corner between two invisible edges gets no point and keeps id 0. No line below uses
        // that id, since each visible edge has made both of its corners needed.
        if (needed) id[k] = AddPoint(corner[k]);
    }
    bool all = true;
    for (int edge = 1; edge <= 4; ++edge) {
        if (!record.EdgeVisible(edge)) {
            all = false;
            continue;
        }
        m_writer->WriteLine(id[edge - 1], id[edge % 4], &record);
    }
    // Only a face with all four edges visible gets the diagonal from corner 1 to corner 3, which
    // divides it into two triangles.
    if (all) m_writer->WriteLine(id[0], id[2], &record);
    return true;
}

bool tAD2Importer::OnLightPolyline(tAD2LWPolyline& record)
{
    const int n = record.VertexCount();
    if (n <= 0) return true;
    tAD2DrawingPoint first = Prepare(record.Vertex(0)), previous = first;
    const long firstID = AddPoint(first);
    long previousID = firstID;
    const bool bulges = record.HasBulges();
    for (int i = 1; i < n; ++i) {
        const tAD2DrawingPoint p = Prepare(record.Vertex(i));
        const long id = AddPoint(p);
        // A vertex carries the bulge of the segment that leaves it. With three vertices, bulge 0
        // belongs to 0-1, bulge 1 to 1-2, and bulge 2 to the closing segment 2-0.
        Join(previous, p, previousID, id, bulges ? record.Bulge(i - 1) : 0.0, &record);
        previous = p;
        previousID = id;
    }
    if (record.Closed()) Join(previous, first, previousID, firstID, bulges ? record.Bulge(n - 1) : 0.0, &record);
    return true;
}

bool tAD2Importer::OnSpline(tAD2Spline& record)
{
    const int n = record.PointCount();
    if (n <= 0) return true;
    const long firstID = AddPoint(FromBlockBase(record.Point(0)));
    long previousID = firstID;
    for (int i = 1; i < n; ++i) {
        const long id = AddPoint(FromBlockBase(record.Point(i)));
        m_writer->WriteCurveLine(previousID, id, kNullDouble, kNullDouble, 0, &record);
        previousID = id;
    }
    if (record.Closed()) m_writer->WriteCurveLine(previousID, firstID, kNullDouble, kNullDouble, 0, &record);
    return true;
}

bool tAD2Importer::OnPolyline(tAD2Polyline& record)
{
    // Copied because the record belongs to the caller, while the vertices are still to come. A
    // polyline still waiting for its sequence end is replaced.
    m_polyline = std::make_unique<tAD2Polyline>(record);
    return true;
}

bool tAD2Importer::OnVertex(tAD2Vertex& record)
{
    // A vertex outside a polyline has nothing to join.
    if (m_polyline) m_polyline->AppendVertex(std::make_unique<tAD2Vertex>(record));
    return true;
}

bool tAD2Importer::OnSequenceEnd(tAD2SeqEnd&)
{
    bool ok = true;
    // Expansion sends the block's entities through these handlers, so a polyline inside the block
    // brings its own sequence end here while the insertion is still pending. Without the flag that
    // would expand the same insertion again; with it, only the polyline below is completed.
    if (m_pendingInsert && !m_pendingExpanding) {
        m_pendingExpanding = 1;
        ok = ExpandInsertion(*m_pendingInsert, true);
        m_pendingInsert.reset();
        m_pendingExpanding = 0;
    }
    if (m_polyline) {
        const bool curve = m_polyline->IsCurveFit();
        tAD2DrawingPoint first{}, previous{};
        long firstID = 0, previousID = 0;
        double previousBulge = 0;
        bool any = false;
        for (int i = 0; i < m_polyline->VertexCount(); ++i) {
            const tAD2Vertex& v = *m_polyline->Vertex(i);
            // Control points of the frame do not lie on the drawn curve. Skipping them before the
            // previous values are updated joins the neighbours on either side directly.
            if (v.IsFrameControlPoint()) continue;
            const tAD2DrawingPoint p = Prepare(v.Location());
            const long id = AddPoint(p);
            if (!any) {
                first = p;
                firstID = id;
                any = true;
            } else if (curve) {
                m_writer->WriteCurveLine(previousID, id, kNullDouble, v.TangentDirection(), previousBulge, m_polyline.get());
            } else {
                Join(previous, p, previousID, id, previousBulge, m_polyline.get());
            }
            previous = p;
            previousID = id;
            previousBulge = v.Bulge();
        }
        if (any && m_polyline->Closed()) {
            if (curve)
                m_writer->WriteCurveLine(previousID, firstID, kNullDouble, kNullDouble, 0, m_polyline.get());
            else
                m_writer->WriteLine(previousID, firstID, m_polyline.get());
        }
        m_polyline.reset();
    }
    return ok;
}

bool tAD2Importer::OnInsert(tAD2Insert& record)
{
    if (!record.AttributesFollow()) return ExpandInsertion(record, false);
    if (!m_pendingInsert) {
        // Held as a copy until the sequence end, because the attribute values follow the
        // insertion. Values left from an earlier insertion are cleared so they cannot reach this
        // one's point.
        m_pendingInsert = std::make_unique<tAD2Insert>(record);
        m_attributes->ClearPending();
    }
    return true;
}

bool tAD2Importer::OnAttribute(tAD2Attrib& record)
{
    if (m_pendingInsert) m_attributes->AttributeTemplateApply(record.Tag(), record.Value());
    return true;
}

bool tAD2Importer::OnBlock(tAD2Block& record)
{
    const tAD2DrawingPoint base = record.BasePoint();
    m_base[0] = ImportKnown(base.x) ? base.x : 0;
    m_base[1] = ImportKnown(base.y) ? base.y : 0;
    m_base[2] = ImportKnown(base.z) ? base.z : 0;
    int colour = record.Header().colour;
    tAD2LayerEntry* layer = record.LayerEntry();
    // Colour numbers 0 and 256 mean by block and by layer, so the layer's colour is used. A layer
    // that is switched off has its colour stored as a negative number, hence the absolute value.
    if ((colour == 0 || colour == 256) && layer) colour = std::abs(layer->Colour());
    if (m_transform) {
        m_transform->SetColour(static_cast<std::int32_t>(tAutoCADColours::GetTolvarColour(colour)));
        m_transform->SetLayerName(layer ? layer->Name() : tString());
    }
    if (m_insertion) {
        // The default has to be read before MapEntityLayer's result replaces it. While the block
        // is walked, rows that take the default layer land on the insertion's layer.
        m_savedLayer = LayerType().DefaultLong();
        m_layerSaved = true;
        const tAD2LayerCombination* combination = nullptr;
        LayerType().DefaultLong(m_writer->MapEntityLayer(m_insertion, combination));
    }
    return true;
}

bool tAD2Importer::OnBlockEnd(tAD2EndBlock&)
{
    if (m_insertion && m_layerSaved) {
        LayerType().DefaultLong(m_savedLayer);
        m_layerSaved = false;
    }
    return true;
}

bool tAD2Importer::ExpandInsertion(tAD2Insert& insert, bool withAttributes)
{
    const double savedRotation = m_insertionRotation;
    const tAD2Insert* savedInsertion = m_insertion;
    const double savedScale = m_insertionScale;
    const double savedBase[3] = {m_base[0], m_base[1], m_base[2]};
    const bool savedLayerSaved = m_layerSaved;
    const long savedLayer = m_savedLayer;
    auto restore = [&] {
        m_insertionRotation = savedRotation;
        m_insertion = savedInsertion;
        m_insertionScale = savedScale;
        m_base[0] = savedBase[0];
        m_base[1] = savedBase[1];
        m_base[2] = savedBase[2];
        // The layer default is back when the block's walk ended early too.
        if (m_layerSaved) LayerType().DefaultLong(m_savedLayer);
        m_layerSaved = savedLayerSaved;
        m_savedLayer = savedLayer;
    };

    // Ends the recursion for blocks that contain themselves, directly or through others. The
    // insertion is passed over as handled, and since no state has changed yet there is nothing to
    // restore.
    if (m_nesting >= kNestingLimit) return true;
    dwg::BlockHeaderEntry header{};
    if (!CurrentDrawing() || !dwg::EntryByHandle(CurrentDrawing(), insert.BlockHandle(), &header)) return false;
    std::string name = header.name;
    if (const auto at = name.find('_'); at != std::string::npos) name[at] = ' ';
    insert.SetBlockName(tString(name.c_str()));

    std::int32_t colour = 1;
    if (insert.ColourIsByBlock()) {
        // By block means the colour of the enclosing block, which its transform carries; at the
        // top level there is none and 1 is used. This colour only serves the symbol search below.
        colour = m_transform ? m_transform->Colour() : 1;
    } else if (insert.ColourIsByLayer()) {
        const tAD2LayerCombination* combination = nullptr;
        m_writer->MapEntityLayer(&insert, combination);
        colour = combination ? combination->colour : 1;
    } else {
        colour = static_cast<std::int32_t>(tAutoCADColours::GetTolvarColour(insert.Header().colour));
    }
    const tAD2AttributeMap* map = withAttributes ? m_attributes.get() : nullptr;
    tPointStyleLib* styles = tDesktop::ThePointStyleLib();
    const tAD2DrawingPoint at = FromBlockBase(insert.InsertionPoint());
    if (styles && styles->StyleFromSymbol(name, colour) != -1) {
        // When the project has a symbol for the block, the insertion becomes a single point and
        // the block's contents are not read. m_insertion is set first so that the point's style
        // can refer to the insertion.
        m_insertion = &insert;
        AddPoint(at, &insert, map);
        restore();
        return true;
    }
    // Written while the enclosing transform is still in force, since the insertion point is given
    // in the enclosing block's coordinates. It has to come before m_transform is replaced.
    AddPoint(at, nullptr, map);

    // The block's points are taken to the insertion: scaled, rotated and moved to the insertion
    // point, then through the enclosing insertion's transform when this one is nested.
    auto transform = std::make_unique<tAD2BlockTransform>();
    transform->Scale(insert.XScale(), insert.YScale(), insert.ZScale());
    transform->Rotate(insert.Rotation());
    const tAD2DrawingPoint ip = insert.InsertionPoint();
    // The enclosing block's base is taken off here, as FromBlockBase does for a point. With scale
    // 2, a quarter turn and insertion at (10, 5), the block point (1, 0) goes to (2, 0), (0, 2)
    // and then (10, 7).
    transform->Translate(ImportKnown(ip.x) ? ip.x - m_base[0] : 0, ImportKnown(ip.y) ? ip.y - m_base[1] : 0,
                         ImportKnown(ip.z) ? ip.z - m_base[2] : 0);
    if (m_transform) {
        transform->SetColour(m_transform->Colour());
        transform->Then(*m_transform);
    }
    // The new transform already includes the enclosing one, so just one is applied at a time. The
    // old one is kept aside and moved back after the walk; restore does not cover it.
    std::unique_ptr<tAD2BlockTransform> enclosing = std::move(m_transform);
    m_transform = std::move(transform);
    m_insertion = &insert;
    m_insertionRotation = insert.Rotation();
    // Scales multiply through the nesting: 2 outside and 3 inside make 6. A mirrored insertion has
    // a negative scale, which must not make a radius negative.
    m_insertionScale = savedScale * std::fabs(insert.XScale());
    m_base[0] = m_base[1] = m_base[2] = 0;
    m_layerSaved = false;

    ++m_nesting;
    ReadBlock(header.handle, insert);
    --m_nesting;

    m_transform = std::move(enclosing);
    restore();
    return true;
}

bool tAD2Importer::ReadBlock(const tAD2Handle& block, tAD2Insert& insert)
{
    dwg::Drawing* d = CurrentDrawing();
    dwg::EntityList* list = dwg::BlockEntities(d, block);
    if (!list || !dwg::RewindList(d, list)) return false;
    const std::int32_t count = dwg::BlockEntityCount(d, block);
    // Read whole before any is handled: a nested insertion of the same block walks its list again.
    std::vector<std::unique_ptr<tAD2AnyEntity>> entities;
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        auto entity = std::make_unique<tAD2AnyEntity>();
        // A failed read ends the list early; the entities read up to then are still handled.
        if (!dwg::NextEntity(d, list, &entity->Header(), &entity->Data())) break;
        entities.push_back(std::move(entity));
    }
    for (auto& entity : entities) {
        // Each entity takes the insertion's layer and linetype in place of its own. A nested
        // insertion receives them too and hands them on to its own block.
        entity->SetLayerHandle(insert.LayerHandle());
        entity->SetLinetypeHandle(insert.LinetypeHandle());
        if (entity->Type() == dwg::kPoint) continue;
        DispatchEntity(*entity);
        // The flag stays set, so the loops of the enclosing blocks stop at their next check as
        // well.
        if (m_cancelled) break;
    }
    return true;
}
