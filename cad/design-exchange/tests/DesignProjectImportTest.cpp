// The design project import over a scripted design project engine: points with their names,
// units, null elevations, layers and colours; polylines of straight runs, arcs and curves, closed
// and open; polysegments sharing their nodes with point records; line styles by colour; a cancel;
// and the faults of the engine's answers that must not reach outside their tables.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/design-exchange/tDesignProjectImport.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tColourLib.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tFileImport.h"
#include "base/kovrant/Kovrant.h"
#include "engine/access/tSelectionSet.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace design_project_import_test {

using cad_test::CADShell;

// ---- the scripted engine

struct ControlPoint {
    int kind;
    std::vector<double> x, y;  // as the engine fills its arrays, entry 0 first
    int count;
};
struct Node {
    int kind, point;
    double x, y, z;
    double centre[3];
    int set, setPoint;
};
struct Record {
    int type, layer, colour, status, count;
    std::string name;
    double elevation = 0;
    std::vector<ControlPoint> controls;
    std::vector<Node> nodes;
};
struct PointData {
    double x, y, z;
    std::string alpha;  // empty: the engine has no name
};

struct Script {
    bool contexts = true;
    int units = 1;
    double factor = 1;
    std::vector<std::string> layers{"DESIGN"};
    std::vector<Record> records;
    std::map<int, PointData> points;
} g;

int Create(void** c)
{
    *c = &g;
    return g.contexts ? 0 : 1;
}
int Destroy(void*) { return 0; }
int ReadProject(const char*, int*) { return 0; }
int Close() { return 0; }
int Units(int* u, int*, int*)
{
    *u = g.units;
    return 0;
}
int Factors(int, double* f, double*, double*)
{
    *f = g.factor;
    return 0;
}
int NumLayers(int* n)
{
    *n = static_cast<int>(g.layers.size());
    return 0;
}
int LayerName(int layer, char name[20])
{
    if (layer < 0 || layer >= static_cast<int>(g.layers.size()))
        return 1;
    std::strncpy(name, g.layers[static_cast<std::size_t>(layer)].c_str(), 19);
    return 0;
}
int ObjectCount(int* n)
{
    *n = static_cast<int>(g.records.size());
    return 0;
}
const Record* At(int record)
{
    return record >= 1 && record <= static_cast<int>(g.records.size()) ? &g.records[static_cast<std::size_t>(record - 1)]
                                                                       : nullptr;
}
int RecInfo(int record, int* type, int* layer, int* colour, int*, int*, int*, int* status, int*, int* count)
{
    const Record* r = At(record);
    if (!r)
        return 1;
    *type = r->type;
    *layer = r->layer;
    *colour = r->colour;
    *status = r->status;
    *count = r->count;
    return 0;
}
int RecName(int record, int size, char* name)
{
    const Record* r = At(record);
    if (!r)
        return 1;
    std::strncpy(name, r->name.c_str(), static_cast<std::size_t>(size - 1));
    return 0;
}
int Xyz(int point, double* x, double* y, double* z)
{
    const auto p = g.points.find(point);
    if (p == g.points.end())
        return 1;
    *x = p->second.x;
    *y = p->second.y;
    *z = p->second.z;
    return 0;
}
int Alpha(int point, char name[20])
{
    const auto p = g.points.find(point);
    if (p == g.points.end() || p->second.alpha.empty())
        return 1;
    std::strncpy(name, p->second.alpha.c_str(), 19);
    return 0;
}
int Header(int record, int*, double*, double* elevation)
{
    const Record* r = At(record);
    if (!r)
        return 1;
    *elevation = r->elevation;
    return 0;
}
int Cp(int, int record, int index, int* kind, int* count, double x[kKovrantControlPoints], double y[kKovrantControlPoints])
{
    const Record* r = At(record);
    if (!r || index < 1 || index > static_cast<int>(r->controls.size()))
        return 1;
    const ControlPoint& c = r->controls[static_cast<std::size_t>(index - 1)];
    *kind = c.kind;
    *count = c.count;
    // The arrays hold 102 entries: the scripted engine writes no further, whatever count it answers.
    for (std::size_t i = 0; i < c.x.size() && i < static_cast<std::size_t>(kKovrantControlPoints); ++i) {
        x[i] = c.x[i];
        y[i] = c.y[i];
    }
    return 0;
}
int Polyseg(int record, int, int, int, int*, int*, void** p)
{
    *p = const_cast<Record*>(At(record));
    return *p ? 0 : 1;
}
int Head(void* p, int*, void** node)
{
    auto* r = static_cast<Record*>(p);
    *node = r->nodes.empty() ? nullptr : &r->nodes[0];
    return 0;
}
Record* NodeRecord(void* node)
{
    for (Record& r : g.records)
        if (!r.nodes.empty() && node >= &r.nodes.front() && node <= &r.nodes.back())
            return &r;
    return nullptr;
}
int NodeAt(void* node, int* kind, int*, int*, int*, int*, int* point, void** next, int*, double* x, double* y, double* z, int*)
{
    auto* n = static_cast<Node*>(node);
    Record* r = NodeRecord(node);
    *kind = n->kind;
    *point = n->point;
    *x = n->x;
    *y = n->y;
    *z = n->z;
    *next = n == &r->nodes.back() ? nullptr : n + 1;
    return 0;
}
int Segment(void*, void* node, double centre[3], int* set)
{
    auto* n = static_cast<Node*>(node);
    std::memcpy(centre, n->centre, sizeof n->centre);
    *set = n->set;
    return 0;
}
int SetPoint(int record, int set, int* point)
{
    for (const Node& n : At(record)->nodes)
        if (n.set == set && n.kind == 3) {
            *point = n.setPoint;
            return 0;
        }
    return 1;
}
int Delete(void*) { return 0; }

tKovrantCalls Scripted()
{
    tKovrantCalls c = ShippedKovrantCalls();
    c.ContextCreate = Create;
    c.ContextDestroy = Destroy;
    c.ReadProject = ReadProject;
    c.CloseProject = Close;
    c.GetProjectUnits = Units;
    c.GetConversionFactors = Factors;
    c.NumLayers = NumLayers;
    c.GetLayerName = LayerName;
    c.GetObjectCount = ObjectCount;
    c.GetRecInfo = RecInfo;
    c.GetRecName = RecName;
    c.GetPtXyz = Xyz;
    c.GetPtAlphaName = Alpha;
    c.PlineGetHeader = Header;
    c.PlineGetCpXY = Cp;
    c.ComputePolysegRec = Polyseg;
    c.PolysegHead = Head;
    c.PolysegNode = NodeAt;
    c.PolysegSegment = Segment;
    c.GetSetPoint = SetPoint;
    c.DeletePolyseg = Delete;
    return c;
}

double EngineNull()
{
    const std::uint64_t bits = 0xC62937E2DD274D49ull;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

ControlPoint Vertex(double x, double y) { return {1, {x}, {y}, 1}; }

// A progress that cancels at one position.
class CancelAt : public tFileImportProgress {
public:
    explicit CancelAt(std::int64_t at) : at_(at) {}
    int Titles(const std::string&, std::int64_t) override { return 1; }
    int Progress(std::int64_t position) override
    {
        seen_ = position;
        return 1;
    }
    int CancelPressed() override { return seen_ >= at_ ? 1 : 0; }

private:
    std::int64_t at_, seen_ = 0;
};

class DesignProjectImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Design"));
        g = Script();
        calls_ = Scripted();
        SetKovrantCalls(&calls_);
        file_ = s.shell.dir.file("design.pro");
        std::fclose(std::fopen(file_.c_str(), "w"));
    }
    void TearDown() override { SetKovrantCalls(nullptr); }
    int Import(tFileImportProgress* progress = nullptr)
    {
        return ImportDesignProject(tString(file_.c_str()), progress, &set_);
    }
    std::vector<std::string> Sql(const std::string& q) { return cad_test::Sql(s.Database(), q); }

    CADShell s;
    tKovrantCalls calls_{};
    std::string file_;
    tSelectionSet set_;
};

TEST_F(DesignProjectImport, AFileTheEngineCannotReadOrThatHoldsNothingImportsNothing)
{
    EXPECT_EQ(Import(), 3) << "no record";
    SetKovrantCalls(nullptr);
    g.records.push_back({1, 0, 0, 0, 5, "P"});
    g.points[5] = {1, 2, 3, "A"};
    EXPECT_EQ(Import(), 3) << "the shipped engine";
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point"), std::vector<std::string>{"0"});
}

TEST_F(DesignProjectImport, PointsKeepTheirNamesUnitsLayersAndNullElevations)
{
    g.units = 2;
    g.factor = 0.3048;
    g.layers = {"DESIGN", "KERB"};
    g.points[17] = {100, 200, 10, ""};
    g.points[18] = {110, 210, EngineNull(), "MH1"};
    g.records = {
        {1, 1, 3, 0, 17, "manhole"},
        {1, 0, 2, 0, 18, "cover"},
        {1, 0, 2, 4, 19, "frozen"},            // status not 0: skipped
        {1, 7, -3, 0, 17, "again"},            // layer beyond the table; negative colour
    };
    ASSERT_EQ(Import(), 0);
    EXPECT_EQ(Sql("SELECT p.Name, p.Description, printf('%.4f', p.Northing), printf('%.4f', p.Easting), "
                  "CASE WHEN p.Elevation IS NULL OR p.Elevation > 1e300 THEN 'null' ELSE printf('%.4f', p.Elevation) END, "
                  "l.Name FROM Point p LEFT JOIN Layer l ON l.LayerID = p.LayerID ORDER BY p.Name"),
              (std::vector<std::string>{"17|again|60.9600|30.4800|3.0480|", "MH1|cover|64.0080|33.5280|null|DESIGN"}));
    EXPECT_EQ(set_.GetSize(), 2);
}

TEST_F(DesignProjectImport, PolylinesBecomeLinesArcsAndCurvesOnSharedVertices)
{
    g.records.push_back({3, 0, 4, 0, 5, "open"});
    g.records.back().elevation = 12;
    // A straight run with a repeated vertex, then an arc from (20, 0) about (20, 10) to (30, 10).
    g.records.back().controls = {Vertex(0, 0), Vertex(10, 0), Vertex(10.0003, 0.0002), Vertex(20, 0),
                                 {5, {30, 20, 30}, {0, 0, 10}, 2}};
    g.records.push_back({3, 0, 4, 0, 4, "closed"});
    g.records.back().controls = {Vertex(0, 100), Vertex(10, 100), Vertex(10, 110), Vertex(0, 100)};
    g.records.push_back({3, 0, 4, 0, 3, "not closed"});
    g.records.back().controls = {Vertex(0, 200), Vertex(10, 200), Vertex(0, 200)};
    g.records.push_back({3, 0, 4, 0, 2, "curve"});
    g.records.back().controls = {Vertex(0, 300), {2, {0, 10, 20}, {0, 300, 310}, 2}};
    // A count beyond the arrays: the control point is passed over (no third curve).
    g.records.push_back({3, 0, 4, 0, 1, "too many"});
    g.records.back().controls = {{2, std::vector<double>(150, 1.0), std::vector<double>(150, 1.0), 149}};
    ASSERT_EQ(Import(), 0);

    // Open: two lines (the repeat dropped, the arc's start being the last vertex) and the arc, every
    // vertex at the header's elevation; closed three, not closed two.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line"), std::vector<std::string>{"7"});
    EXPECT_EQ(Sql("SELECT printf('%.3f %.3f', Easting, Northing), fArcFlag <> 0 FROM Arc"),
              std::vector<std::string>{"20.000 10.000|1"});
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Elevation = 12"),
              std::vector<std::string>{"4"});
    // Closed: three lines on three points, the last back to the first; two segments do not close.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Northing BETWEEN 99 AND 111"),
              std::vector<std::string>{"3"});
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line WHERE EndPointID IN (SELECT PointID FROM Point WHERE "
                  "ABS(Northing - 200) < 1e-6 AND ABS(Easting) < 1e-6)"),
              std::vector<std::string>{"1"});
    // Every curve row has billow 0.3 (its tangents are the builder's, tested below).
    const std::vector<std::string> curves = Sql("SELECT Billow FROM Curve");
    ASSERT_EQ(curves.size(), 2u);
    for (const std::string& b : curves)
        EXPECT_EQ(b, "0.3");
    // One new line style for the colour of every polyline.
    EXPECT_EQ(Sql("SELECT Name FROM [Line Style] WHERE Name LIKE 'PRO %'"), std::vector<std::string>{"PRO 1"});
    EXPECT_EQ(Sql("SELECT COUNT(DISTINCT LineStyleID) FROM Line"), std::vector<std::string>{"1"});
}

TEST_F(DesignProjectImport, TheCurveTangentsFollowTheSegmentsBeforeThem)
{
    tPolylineSegmentBuilder b;
    b.Reset();
    b.AddLinePoint(0, 0);
    b.AddLinePoint(10, 0);
    b.AddCurvePoint(20, 10);
    b.AddCurvePoint(20, 20);
    b.Finish();
    ASSERT_EQ(b.Count(), 3);
    // Along the straight run, then the chord from the first curve's start to the second's end.
    EXPECT_NEAR(b.Segment(1).startTangent, 0.0, 1e-12);
    const double shared = std::atan2(20.0 - 0.0, 20.0 - 10.0);
    EXPECT_NEAR(b.Segment(1).endTangent, shared, 1e-12);
    EXPECT_NEAR(b.Segment(2).startTangent, shared, 1e-12);
    EXPECT_NEAR(b.Segment(2).endTangent, M_PI / 2, 1e-12);
    EXPECT_FALSE(b.IsClosed());
    // A point within 0.0005 in both coordinates is the same; a null one never is.
    EXPECT_TRUE(tPolylineSegmentBuilder::SamePoint(1, 1.0005, 2, 1.9995));
    EXPECT_FALSE(tPolylineSegmentBuilder::SamePoint(1, 1.0006, 2, 2));
    EXPECT_FALSE(tPolylineSegmentBuilder::SamePoint(1e308, 1e308, 2, 2));
    // The arc's centre lies on the normal of its start tangent, as far from both ends.
    b.Reset();
    b.AddArc(20, 0, 30, 0, 30, 10);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_NEAR(b.Segment(0).centreX, 20, 1e-9);
    EXPECT_NEAR(b.Segment(0).centreY, 10, 1e-9);
}

TEST_F(DesignProjectImport, PolysegmentsShareTheirNodesWithPointRecords)
{
    g.points[7] = {5, 5, 1, "NODE"};
    Record seg{5, 0, 1, 0, 0, "kerb"};
    seg.nodes = {{2, 7, 0, 0, 1, {0, 0, 0}, 0, 0},
                 {2, 8, 10, 0, 1, {0, 0, 0}, 0, 0},
                 {3, 9, 20, 10, 1, {10, 10, 0}, 4, 40}};
    g.records = {seg, {1, 0, 0, 0, 7, "node named"}};
    ASSERT_EQ(Import(), 0);
    // The node point of number 7 keeps its node position and takes the record's name.
    EXPECT_EQ(Sql("SELECT Name, Description, printf('%d %d', CAST(ROUND(Easting) AS INTEGER), CAST(ROUND(Northing) AS INTEGER)) "
                  "FROM Point WHERE Name = 'NODE'"),
              std::vector<std::string>{"NODE|node named|0 0"});
    // Lines and arcs run from the later node to the earlier one; the arc has a centre point.
    EXPECT_EQ(Sql("SELECT (SELECT CAST(ROUND(Easting) AS INTEGER) FROM Point WHERE PointID = l.StartPointID), "
                  "(SELECT CAST(ROUND(Easting) AS INTEGER) FROM Point WHERE PointID = l.EndPointID) FROM Line l"),
              std::vector<std::string>{"10|0"});
    EXPECT_EQ(Sql("SELECT printf('%.1f %.1f', a.Easting, a.Northing), a.CentrePointID > 0 FROM Arc a"),
              std::vector<std::string>{"10.0 10.0|1"});
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point"), std::vector<std::string>{"4"});
}

TEST_F(DesignProjectImport, ACancelKeepsWhatWasWrittenAndAStyleNameInUseIsPassedOver)
{
    tLineStyle taken;
    taken.SetName("PRO 1");
    taken.SetColour(0x123456);
    ASSERT_TRUE(tDesktop::TheLineStyleLib()->Store(taken));
    for (int i = 0; i < 100; ++i) {
        g.points[i + 1] = {static_cast<double>(i), 0, 0, "C" + std::to_string(i)};
        g.records.push_back({1, 0, 0, 0, i + 1, "point"});
    }
    g.records[10] = {3, 0, 5, 0, 2, "line"};
    g.records[10].controls = {Vertex(0, 50), Vertex(10, 50)};
    // A file of 100 bytes: the progress goes by a byte a record.
    std::FILE* f = std::fopen(file_.c_str(), "w");
    std::fputs(std::string(100, 'x').c_str(), f);
    std::fclose(f);
    CancelAt cancel(50);
    EXPECT_EQ(Import(&cancel), 1);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Name LIKE 'C%'"), std::vector<std::string>{"48"});
    EXPECT_EQ(Sql("SELECT Name FROM [Line Style] WHERE Name LIKE 'PRO %' ORDER BY Name"),
              (std::vector<std::string>{"PRO 1", "PRO 2"}));
}

TEST_F(DesignProjectImport, DesignColoursTakeTheProjectColoursOfTheirTokens)
{
    // Text 1158 lists the colours after its separator; the desktop colour of this scheme is
    // neither black nor white, so the table stays as read.
    tDesignProjectImport run(tString(file_.c_str()), nullptr, &set_);
    run.ReadColours();
    const struct {
        int design;
        const char* colour;
    } cases[] = {
        {0, "Black"}, {1, "Dark Blue"}, {2, "Dark Green"}, {7, "Light Grey"}, {8, "Dark Grey"},
        {9, "Blue"}, {15, "White"},
        // Colours beyond 15 wrap round the sixteen entries.
        {17, "Dark Blue"}, {31, "White"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(run.ColourID(c.design)), tColourLib::ColourID(c.colour)) << c.design;
}

TEST_F(DesignProjectImport, AColourStyleTakesOnlyTheDefaultStylesLinetype)
{
    // The default line style drawn dashed and wide: a polyline's colour style is dashed, not wide.
    tLineStyle wide;
    wide.SetName("Wide dashes");
    wide.linetype = "DASHED";
    wide.width = 0.5;
    wide.length = 2;
    ASSERT_TRUE(tDesktop::TheLineStyleLib()->Store(wide));
    const tSurveyFieldTypeInfo defaultStyle = TypeFlags(static_cast<tSurveyFieldTypes>(21));
    const long before = defaultStyle.DefaultLong();
    defaultStyle.DefaultLong(wide.ID());
    g.records.push_back({3, 0, 3, 0, 2, "edge"});
    g.records.back().controls = {Vertex(0, 0), Vertex(10, 0)};
    ASSERT_EQ(Import(), 0);
    EXPECT_EQ(Sql("SELECT Name, LineType, LineWidth, LineLength, DimensionSpace FROM [Line Style] WHERE Name LIKE 'PRO %'"),
              std::vector<std::string>{"PRO 1|DASHED|0.0|0.0|2"});
    defaultStyle.DefaultLong(before);
}

} // namespace design_project_import_test
