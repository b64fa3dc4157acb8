// The terrain model file: what the writer stores, read back by an independent reader of the
// layout; value and number sizes at their limits; start points; round trips; the read failures.
#include "road/display/CorvaneTINModel.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// An independent reader of the file's layout: the header, then every table, one line a record.
const char* kCtmDump = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
h = struct.unpack_from('<BB20s32sBBB6dBBBB', b, 0)
major, minor, sig, name = h[0], h[1], h[2], h[3]
on, oe, mnn, mne, mxn, mxe = h[7:13]
S, Z, V, T = h[13:17]
tables = [struct.unpack_from('<iih', b, 109 + 10 * i) for i in range(4)]
text = lambda f: f.split(b'\0')[0].decode().replace(' ', '_') or '-'
print('H %d %d %s %s %d %d %d %d %d %d %d' % (major, minor, text(sig), text(name), h[4], h[5], h[6], S, Z, V, T))
print('X %.17g %.17g %.17g %.17g %.17g %.17g' % (on, oe, mnn, mne, mxn, mxe))
for off, cnt, rs in tables:
    print('TBL %d %d %d %d' % (off, cnt, rs, off % 8))
real = {4: '<f', 8: '<d'}
num = {2: '<h', 4: '<i'}
off, cnt, rs = tables[0]
for i in range(cnt):
    p = off + i * rs
    n = struct.unpack_from(real[S], b, p)[0] + on
    e = struct.unpack_from(real[S], b, p + S)[0] + oe
    z = struct.unpack_from(real[Z], b, p + 2 * S)[0]
    print('V %.17g %.17g %.17g' % (n, e, z))
off, cnt, rs = tables[1]
for i in range(cnt):
    p = off + i * rs
    v = [struct.unpack_from(num[V], b, p + j * V)[0] for j in range(3)]
    t = [struct.unpack_from(num[T], b, p + 3 * V + j * T)[0] for j in range(3)]
    print('T %d %d %d %d %d %d' % tuple(v + t))
off, cnt, rs = tables[2]
for i in range(cnt):
    print('E %d' % struct.unpack_from(num[T], b, off + i * rs)[0])
off, cnt, rs = tables[3]
for i in range(cnt):
    p = off + i * rs
    n = struct.unpack_from(real[S], b, p)[0] + on
    e = struct.unpack_from(real[S], b, p + S)[0] + oe
    k = struct.unpack_from(num[T], b, p + 2 * S)[0]
    print('P %.17g %.17g %d' % (n, e, k))
print('END %d' % len(b))
)PY";

// Filled line by line from the script's output. The tables stand in header order: vertices,
// triangles, edges, start points. Record numbers are 1-based as stored, and vertex and start point
// positions already have the origin added back. A length still at -1 means the script stopped
// before its END line.
struct Dump {
    std::string signature, name;
    int major = 0, minor = 0, flags[3] = {}, S = 0, Z = 0, V = 0, T = 0;
    double originN = 0, originE = 0, minN = 0, minE = 0, maxN = 0, maxE = 0;
    struct Table {
        long long offset, count, size, misalign;
    };
    std::vector<Table> tables;
    std::vector<std::array<double, 3>> vertices;
    // Three vertex numbers, then the triangles across sides 1-2, 2-3 and 3-1, with -1 for none.
    std::vector<std::array<int, 6>> triangles;
    std::vector<int> edges;
    struct Start {
        double n, e;
        int k;
    };
    std::vector<Start> starts;
    long long length = -1;
};

// Runs the script on a saved file and sorts its lines by their leading tag. Extraction splits at
// blanks, which is why the script prints blanks in names as underscores and an empty name as a
// dash.
Dump ReadWithPython(const suite_testing::TempDir& dir, const std::string& file)
{
    std::istringstream out(
        suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("ctmdump.py", kCtmDump) + " " + file));
    Dump d;
    std::string tag;
    while (out >> tag) {
        if (tag == "H") {
            out >> d.major >> d.minor >> d.signature >> d.name >> d.flags[0] >> d.flags[1] >> d.flags[2] >> d.S >>
                d.Z >> d.V >> d.T;
        } else if (tag == "X") {
            out >> d.originN >> d.originE >> d.minN >> d.minE >> d.maxN >> d.maxE;
        } else if (tag == "TBL") {
            Dump::Table t{};
            out >> t.offset >> t.count >> t.size >> t.misalign;
            d.tables.push_back(t);
        } else if (tag == "V") {
            std::array<double, 3> v{};
            out >> v[0] >> v[1] >> v[2];
            d.vertices.push_back(v);
        } else if (tag == "T") {
            std::array<int, 6> t{};
            for (int& x : t) out >> x;
            d.triangles.push_back(t);
        } else if (tag == "E") {
            int k = 0;
            out >> k;
            d.edges.push_back(k);
        } else if (tag == "P") {
            Dump::Start s{};
            out >> s.n >> s.e >> s.k;
            d.starts.push_back(s);
        } else if (tag == "END") {
            out >> d.length;
        }
    }
    return d;
}

// A grid of (cols x rows) squares, two triangles each, spacing `step`, around (e0, n0).
void MakeGrid(TCorvaneTINModel& m, int cols, int rows, double step, double e0, double n0, double z0)
{
    auto& v = m.Vertices();
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c)
            v.NewVertex(e0 + c * step, n0 + r * step, z0 + 0.37 * c + 0.11 * r * r);
    // Numbers count from the start of the model's list, so they name this grid's corners when the
    // list was empty before the call. With 2 columns, at(1, 1) is item 1 * 3 + 1 = 4, the fifth
    // vertex.
    auto at = [&](int c, int r) { return v.Items(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Both triangles run counter-clockwise and share the diagonal from the square's
            // lower-left to its upper-right corner. Square (c, r) gives triangles 2 * (r * cols +
            // c) + 1 and + 2, an order that the numbers expected in the tests rely on. Neighbours,
            // edges and start points are not built here.
            m.Triangles().Add(m.Triangles().NewTriangle(at(c, r), at(c + 1, r), at(c + 1, r + 1)));
            m.Triangles().Add(m.Triangles().NewTriangle(at(c, r), at(c + 1, r + 1), at(c, r + 1)));
        }
}

std::string ReadBytes(const std::string& path) { return suite_testing::readFile(path); }

TEST(CTMFileTest, TheWrittenFileReadsBackThroughAnIndependentReaderOfTheLayout)
{
    suite_testing::TempDir dir;
    // The sizes turn on how many tolerance steps a 4-byte float can count. 167.77216 / 0.00001 is
    // 16777216 = 2^24, the end of the float's run of exact integers, so a half-extent just below
    // it fits 4 bytes and that value takes 8. Plan values are stored from the origin, so large
    // coordinates do not matter. Heights are stored whole, so 167 plus the grid's rise of 1.18
    // passes the limit, and -300 does by its magnitude.
    struct Case {
        double step;  // plan half-extent = step (a 2 x 2 grid)
        double e0, n0, z0;
        int S, Z;
    } cases[] = {{167.77215, 0, 0, 100, 4, 4},
                 {167.77216, 0, 0, 100, 8, 4},
                 {50, 500000.25, 6000000.5, 167.0, 4, 8},
                 {5000, 500000.25, 6000000.5, -300, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TCorvaneTINModel m;
        m.Name = "Ground";
        MakeGrid(m, 2, 2, c.step, c.e0, c.n0, c.z0);
        const std::string file = dir.file("g.ctm");
        // True has the save build the neighbours, edges and start points that MakeGrid leaves out.
        m.SaveToFile(file, true, 0.00001, 0.00001);
        const Dump d = ReadWithPython(dir, file);
        EXPECT_EQ(d.major, 1);
        EXPECT_EQ(d.minor, 0);
        EXPECT_EQ(d.signature, "VRZ_TIN_DTM_FILE");  // blanks shown as _
        EXPECT_EQ(d.name, "Ground");
        EXPECT_EQ(d.flags[0] + d.flags[1] + d.flags[2], 3);
        EXPECT_EQ(d.S, c.S);
        EXPECT_EQ(d.Z, c.Z);
        EXPECT_EQ(d.V, 2);
        EXPECT_EQ(d.T, 2);
        // The plan origin is the middle of the extents, which keeps the stored offsets down to
        // half the grid's width.
        EXPECT_DOUBLE_EQ(d.originE, c.e0 + c.step);
        EXPECT_DOUBLE_EQ(d.maxN, c.n0 + 2 * c.step);
        ASSERT_EQ(d.tables.size(), 4u);
        // Records are packed: two plan values and a height; six 2-byte numbers; one number; two
        // plan values and a number. With S 4 and Z 8 a vertex takes 16 bytes.
        const long long sizes[] = {2 * c.S + c.Z, 12, 2, 2 * c.S + 2};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(d.tables[i].size, sizes[i]);
            EXPECT_EQ(d.tables[i].misalign, 0);
        }
        // The fixed part of the header takes 109 bytes and its four table entries 10 each, 149 in
        // all; the first table starts at the next multiple of 8.
        EXPECT_EQ(d.tables[0].offset, 152);
        ASSERT_EQ(d.vertices.size(), 9u);
        // Float rounding grows with the distance from the origin, so the allowance for 4-byte
        // values scales with the grid's size.
        const double tol = c.S == 4 ? 1e-3 * c.step / 100 : 1e-9;
        for (int i = 0; i < 9; ++i) {
            const TTriVertex* v = m.Vertices().Items(i);
            EXPECT_NEAR(d.vertices[i][0], v->North, tol);
            EXPECT_NEAR(d.vertices[i][1], v->East, tol);
            EXPECT_NEAR(d.vertices[i][2], v->Elevation, c.Z == 4 ? 1e-4 : 1e-12);
        }
        ASSERT_EQ(d.triangles.size(), 8u);
        // Triangle 1 (0,0)-(1,0)-(1,1): vertices 1 2 5; across 2-5 lies triangle 4 (its square's
        // right neighbour's lower-left), across 5-1 triangle 2; side 1-2 is the boundary.
        EXPECT_EQ(d.triangles[0], (std::array<int, 6>{1, 2, 5, -1, 4, 2}));
        // Triangle 2 is vertices 1 5 4: triangle 1 lies across the diagonal, triangle 5 above it,
        // and its left side is the boundary.
        EXPECT_EQ(d.triangles[1], (std::array<int, 6>{1, 5, 4, 1, 5, -1}));
        // The two triangles at the centre have a neighbour on every side.
        EXPECT_EQ(d.edges, (std::vector<int>{1, 2, 3, 6, 7, 8}));
        ASSERT_EQ(d.starts.size(), 1u);  // 8 triangles: round(sqrt(8) / 2) = 1
        EXPECT_EQ(d.starts[0].k, 5);      // step 8, index 4
        // The length comes from the script's last line, so a match also shows that the dump ran to
        // its end.
        EXPECT_EQ(d.length, static_cast<long long>(std::filesystem::file_size(file)));
    }
}

TEST(CTMFileTest, NumberSizesFollowTheCountsAt32767And32768)
{
    suite_testing::TempDir dir;
    // 32767 is the largest signed 16-bit number, so one record more forces 4-byte numbers. The two
    // counts vary separately because vertex and triangle numbers have sizes of their own.
    for (int vertices : {32767, 32768}) {
        for (int triangles : {32767, 32768}) {
            SCOPED_TRACE(std::to_string(vertices) + " vertices, " + std::to_string(triangles) + " triangles");
            TCorvaneTINModel m;
            for (int i = 0; i < vertices; ++i) m.Vertices().NewVertex(i % 181, i / 181, 1);
            auto& v = m.Vertices();
            for (int i = 0; i < triangles; ++i)
                m.Triangles().Add(m.Triangles().NewTriangle(v.Items(vertices - 1), v.Items(i % vertices), v.Items(0)));
            // This hand-set link gives the highest triangle number a place in the file. The save
            // below passes false so that the link is written as it stands instead of being
            // rebuilt.
            m.Triangles().Items(0)->SetNeighbour(2, m.Triangles().Items(triangles - 1));
            const std::string file = dir.file("n.ctm");
            m.SaveToFile(file, false, 0.00001, 0.00001);
            const Dump d = ReadWithPython(dir, file);
            EXPECT_EQ(d.V, vertices > 32767 ? 4 : 2);
            EXPECT_EQ(d.T, triangles > 32767 ? 4 : 2);
            ASSERT_EQ(static_cast<int>(d.triangles.size()), triangles);
            EXPECT_EQ(d.triangles[0], (std::array<int, 6>{vertices, 1, 1, -1, triangles, -1}));
            // With 32768 triangles on 32767 vertices the last index wraps round: 32767 % 32767 + 1
            // = 1.
            EXPECT_EQ(d.triangles[triangles - 1][1], (triangles - 1) % vertices + 1);

            TCorvaneTINModel back;
            back.LoadFromFile(file);
            ASSERT_EQ(back.Triangles().Count(), triangles);
            EXPECT_EQ(back.Triangles().Items(0)->Neighbour(2), back.Triangles().Items(triangles - 1));
            EXPECT_EQ(back.Triangles().Items(0)->Vertex(1), back.Vertices().Items(vertices - 1));
        }
    }
}

TEST(CTMFileTest, StartPointsSpreadThroughTheTriangleList)
{
    struct Case {
        int triangles;
        std::vector<int> indexes;  // 0-based
    };
    std::vector<int> fifty;
    // 10000 triangles give sqrt(10000) / 2 = 50 points, one every 200, the first at half a step.
    // The same rule gives 100 triangles five points from index 10 in steps of 20; a single
    // triangle still gets one.
    for (int c = 0; c < 50; ++c) fifty.push_back(100 + c * 200);
    const Case cases[] = {{1, {0}}, {100, {10, 30, 50, 70, 90}}, {10000, fifty}, {8, {4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triangles);
        TCorvaneTINModel m;
        auto* a = m.Vertices().NewVertex(0, 0, 0);
        for (int i = 0; i < c.triangles; ++i) {
            // The triangles share the corner at the origin and their other two move east with i,
            // so the centroid tells which triangle a point belongs to: for index 4 the east is (5
            // + 6) / 3 and the north (0 + 3 + 0) / 3 = 1.
            auto* b = m.Vertices().NewVertex(i + 1, 3, 0);
            auto* d = m.Vertices().NewVertex(i + 2, 0, 0);
            m.Triangles().Add(m.Triangles().NewTriangle(a, b, d));
        }
        m.BuildStartPoints();
        ASSERT_EQ(m.StartPoints.Count(), static_cast<int>(c.indexes.size()));
        for (int i = 0; i < m.StartPoints.Count(); ++i) {
            const TCTMStartPoint* p = m.StartPoints.Items(i);
            const int k = c.indexes[static_cast<std::size_t>(i)];
            EXPECT_EQ(p->Triangle, m.Triangles().Items(k));
            EXPECT_DOUBLE_EQ(p->North, 1.0);
            EXPECT_DOUBLE_EQ(p->East, (k + 1 + k + 2) / 3.0);
        }
    }
}

TEST(CTMFileTest, ReadingAndWritingAgainKeepsTablesOrderAndNumbers)
{
    suite_testing::TempDir dir;
    TCorvaneTINModel m;
    m.Name = "Round trip";
    MakeGrid(m, 7, 5, 3.5, 1000, 2000, 50);
    const std::string first = dir.file("a.ctm");
    m.SaveToFile(first, true, 0.00001, 0.00001);

    TCorvaneTINModel back;
    back.LoadFromFile(first);
    EXPECT_EQ(back.Name, "Round trip");
    // 7 x 5 squares have 8 * 6 corners and two triangles apiece.
    ASSERT_EQ(back.Vertices().Count(), 48);
    ASSERT_EQ(back.Triangles().Count(), 70);
    for (int i = 0; i < back.Triangles().Count(); ++i) {
        // Loading tags the records with their 1-based file numbers, so a vertex reached through a
        // reference must carry the number kept beside that reference.
        EXPECT_EQ(back.Triangles().Items(i)->Tag, i + 1);
        const TCTMTriangle* t = back.TriangleAt(i);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(t->Vertex(j)->Tag, t->VertexNumber[j - 1]);
    }
    EXPECT_EQ(back.Edges.Count(), m.Edges.Count());
    EXPECT_EQ(back.StartPoints.Count(), m.StartPoints.Count());
    const std::string second = dir.file("b.ctm");
    // Saving without a rebuild shows that the loaded tables are complete: the edges and start
    // points written here are those read from the first file.
    back.SaveToFile(second, false, 0.00001, 0.00001);
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
    // A rebuild of an intact model changes nothing either.
    back.SaveToFile(second, true, 0.00001, 0.00001);
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}

TEST(CTMFileTest, AnEmptyModelWritesStartExtentsAndEmptyTables)
{
    suite_testing::TempDir dir;
    TCorvaneTINModel m;
    const std::string file = dir.file("empty.ctm");
    m.SaveToFile(file, true, 0.00001, 0.00001);
    const Dump d = ReadWithPython(dir, file);
    EXPECT_EQ(d.name, "-");
    // With no vertices the extents keep their starting values, the minimum above the maximum.
    // Their middle is 0, which agrees with the origin, and a span that wide does not fit 4-byte
    // plan values.
    EXPECT_EQ(d.minN, 1e99);
    EXPECT_EQ(d.maxE, -1e99);
    EXPECT_EQ(d.originN, 0);
    EXPECT_EQ(d.originE, 0);
    EXPECT_EQ(d.S, 8);
    EXPECT_EQ(d.Z, 8);
    EXPECT_EQ(d.V, 2);
    EXPECT_EQ(d.T, 2);
    for (const auto& t : d.tables) EXPECT_EQ(t.count, 0);
    TCorvaneTINModel back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Name, "empty");  // no name in the file: the file's base name
    EXPECT_EQ(back.Vertices().Count(), 0);
}

TEST(CTMFileTest, LongNamesAreCutAndDamagedNumbersGiveNoReference)
{
    suite_testing::TempDir dir;
    TCorvaneTINModel m;
    m.Name = std::string(40, 'N');
    MakeGrid(m, 1, 1, 10, 0, 0, 1);
    const std::string file = dir.file("d.ctm");
    m.SaveToFile(file, true, 0.00001, 0.00001);
    std::string bytes = ReadBytes(file);
    // The name field has 32 bytes and keeps the last for a closing zero, so 31 characters remain.
    EXPECT_EQ(ReadWithPython(dir, file).name, std::string(31, 'N'));

    // Neighbour numbers 0 and one past the count, a vertex number past the table, an edge number
    // of 9 and a start point number of -1.
    TCTMHeader h = TCTMHeader::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    // Two bytes are enough because the small counts give 2-byte numbers. In a 12-byte triangle
    // record the vertices sit at 0, 2 and 4 and the neighbours at 6, 8 and 10, so 12 + 2 is the
    // second triangle's second vertex. A start point's number follows two 4-byte plan values,
    // hence 8.
    auto put16 = [&](std::size_t at, std::int16_t v) { std::memcpy(&bytes[at], &v, 2); };
    put16(static_cast<std::size_t>(h.Triangles.Offset) + 6, 0);
    put16(static_cast<std::size_t>(h.Triangles.Offset) + 8, 3);
    put16(static_cast<std::size_t>(h.Triangles.Offset) + 12 + 2, 5);
    put16(static_cast<std::size_t>(h.Edges.Offset), 9);
    put16(static_cast<std::size_t>(h.StartPoints.Offset) + 8, -1);
    const std::string damaged = dir.write("damaged.ctm", bytes);
    TCorvaneTINModel back;
    back.LoadFromFile(damaged);
    const TCTMTriangle* t1 = back.TriangleAt(0);
    // A number outside its table gives a null reference but does not fail the load, and the number
    // as read stays available beside it.
    EXPECT_EQ(t1->Neighbour(1), nullptr);
    EXPECT_EQ(t1->NeighbourNumber[0], 0);
    EXPECT_EQ(t1->Neighbour(2), nullptr);
    EXPECT_EQ(t1->NeighbourNumber[1], 3);
    EXPECT_EQ(back.TriangleAt(1)->Vertex(2), nullptr);
    EXPECT_EQ(back.TriangleAt(1)->VertexNumber[1], 5);
    EXPECT_EQ(back.Edges.Items(0), nullptr);
    EXPECT_EQ(back.Edges.Numbers[0], 9);
    EXPECT_EQ(back.StartPoints.Items(0)->Triangle, nullptr);
    // Saved as it stands, absent references are written as -1.
    back.SaveToFile(file, false, 0.00001, 0.00001);
    const Dump d = ReadWithPython(dir, file);
    // Writing goes by the references, not by the numbers kept from the old file, so the 0 and the
    // 5 both come out as -1.
    EXPECT_EQ(d.triangles[0][3], -1);
    EXPECT_EQ(d.triangles[1][1], -1);
    EXPECT_EQ(d.edges[0], -1);
    EXPECT_EQ(d.starts[0].k, -1);
    // Longer vertex records (fields of a newer writer) are read by their record size.
    TCorvaneTINModel wide;
    MakeGrid(wide, 1, 1, 10, 0, 0, 1);
    std::ostringstream s;
    wide.WriteToStream(s);
    std::string w = s.str();
    const TCTMHeader wh = TCTMHeader::Decode(reinterpret_cast<const std::uint8_t*>(w.data()));
    // The stream is put together again with four filler bytes after each vertex record. A reader
    // that stepped by its own record length would run into them at the second vertex.
    std::string widened = w.substr(0, static_cast<std::size_t>(wh.Vertices.Offset));
    const int rs = wh.Vertices.RecordSize;
    for (int i = 0; i < wh.Vertices.Count; ++i)
        widened += w.substr(static_cast<std::size_t>(wh.Vertices.Offset + i * rs), static_cast<std::size_t>(rs)) +
                   std::string(4, '\x7f');
    // The later tables move by the bytes added, 4 vertices * 4 = 16. The vertex table's own offset
    // stays.
    const long long shift = static_cast<long long>(widened.size()) - wh.Vertices.Offset - wh.Vertices.Count * rs;
    widened += w.substr(static_cast<std::size_t>(wh.Vertices.Offset + wh.Vertices.Count * rs));
    TCTMHeader nh = wh;
    nh.Vertices.RecordSize = static_cast<std::int16_t>(rs + 4);
    nh.Triangles.Offset += static_cast<std::int32_t>(shift);
    nh.Edges.Offset += static_cast<std::int32_t>(shift);
    nh.StartPoints.Offset += static_cast<std::int32_t>(shift);
    const auto hb = nh.Encode();
    widened.replace(0, hb.size(), reinterpret_cast<const char*>(hb.data()), hb.size());
    std::istringstream in(widened);
    TCorvaneTINModel r;
    r.ReadFromStream(in);
    ASSERT_EQ(r.Vertices().Count(), 4);
    // Item 2 is the first corner of the upper row and also the last corner of triangle 2, so these
    // checks cover both the stride through the vertices and the moved triangle table.
    EXPECT_NEAR(r.Vertices().Items(2)->East, 0, 1e-6);
    EXPECT_NEAR(r.Vertices().Items(2)->North, 10, 1e-6);
    EXPECT_EQ(r.TriangleAt(1)->Vertex(3), r.Vertices().Items(2));
}

TEST(CTMFileTest, ReadFailuresNameTheirStageAndRecordAndLeaveTheModelEmpty)
{
    TCorvaneTINModel good;
    good.Name = "G";
    MakeGrid(good, 3, 3, 10, 0, 0, 1);
    good.BuildNeighbours();
    good.BuildEdgeList();
    good.BuildStartPoints();
    std::ostringstream s;
    good.WriteToStream(s);
    const std::string bytes = s.str();
    const TCTMHeader h = TCTMHeader::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    // Writes a changed header over the start of otherwise good bytes. The encoded length does not
    // change, so the tables stay where they were.
    auto withHeader = [&](const std::function<void(TCTMHeader&)>& change) {
        TCTMHeader x = h;
        change(x);
        const auto b = x.Encode();
        std::string out = bytes;
        out.replace(0, b.size(), reinterpret_cast<const char*>(b.data()), b.size());
        return out;
    };
    std::string wrongSignature = bytes;
    wrongSignature[5] = 'X';
    std::string tooLong = bytes;
    tooLong[18] = '!';  // the signature continues past its 16 characters
    // The message is compared as a prefix, so an entry that ends after its stage line leaves the
    // rest of the text open.
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"short header", bytes.substr(0, 100), "Error reading header\r\n"},
        {"signature", wrongSignature, "Error reading header\r\nFile is not a Corvane TIN Model."},
        {"signature length", tooLong, "Error reading header\r\nFile is not a Corvane TIN Model."},
        {"version 1.1", withHeader([](TCTMHeader& x) { x.Minor = 1; }),
         "Error reading header\r\nUnable to read this version of Corvane TIN Model file."},
        {"version 2.0", withHeader([](TCTMHeader& x) { x.Major = 2; }),
         "Error reading header\r\nUnable to read this version of Corvane TIN Model file."},
        {"value size", withHeader([](TCTMHeader& x) { x.XYSize = 6; }), "Error reading header\r\n"},
        {"seventh vertex",
         bytes.substr(0, static_cast<std::size_t>(h.Vertices.Offset + 6 * h.Vertices.RecordSize + 3)),
         "Error reading vertices\r\nFailed to read vertex 7\r\nRead beyond end of file"},
        {"two thousand million triangles",
         withHeader([](TCTMHeader& x) {
             // An empty vertex table lets the read get as far as the triangles, and the stream
             // ends with the 149 header bytes. However large the stated count, the failure must
             // come at record 1.
             x.Vertices.Count = 0;
             x.Triangles.Count = 2000000000;
         }).substr(0, 149),
         "Error reading triangles\r\nFailed to read triangle 1\r\nRead beyond end of file"},
        {"triangle count", withHeader([](TCTMHeader& x) { x.Triangles.Count = 2000000000; }),
         "Error reading triangles\r\n"},
        {"triangle record size", withHeader([](TCTMHeader& x) { x.Triangles.RecordSize = 0; }),
         "Error reading triangles\r\n"},
        {"edge offset", withHeader([](TCTMHeader& x) { x.Edges.Offset = -8; }), "Error reading edges\r\n"},
        {"start point count", withHeader([](TCTMHeader& x) { x.StartPoints.Count = 4000; }),
         "Error reading start points\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCorvaneTINModel m;
        m.Name = "before";
        // The model starts with a name and a vertex, so the checks after the failed read show that
        // old contents are cleared rather than kept.
        m.Vertices().NewVertex(1, 2, 3);
        std::istringstream in(c.bytes);
        try {
            m.ReadFromStream(in);
            ADD_FAILURE() << "read without error";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
        }
        EXPECT_EQ(m.Vertices().Count(), 0);
        EXPECT_EQ(m.Triangles().Count(), 0);
        EXPECT_TRUE(m.Name.empty());
    }
    // A stream that ends before its stated length fails in the record it was reading.
    struct ShortBuffer : std::stringbuf {
        // Gives the full length when asked for its end but holds just the cut bytes. Comparing
        // table offsets with the stream's size then finds nothing amiss, and the failure has to
        // come from the read of a record.
        ShortBuffer(const std::string& s, std::streamoff length) : std::stringbuf(s, std::ios::in), length(length) {}
        pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override
        {
            if (dir == std::ios::end && off == 0) return length;
            return std::stringbuf::seekoff(off, dir, which);
        }
        std::streamoff length;
    };
    // The first three cuts fall inside a record. The last ends exactly after three triangles, and
    // the error then names the fourth, the one that could not be started.
    const struct {
        long long cut;
        const char* message;
    } shortCases[] = {
        {h.Vertices.Offset + 6 * h.Vertices.RecordSize + 3,
         "Error reading vertices\r\nFailed to read vertex 7\r\nRead beyond end of file"},
        {h.Vertices.Offset + 2, "Error reading vertices\r\nFailed to read vertex 1\r\nRead beyond end of file"},
        {h.Triangles.Offset + 2 * h.Triangles.RecordSize + 5,
         "Error reading triangles\r\nFailed to read triangle 3\r\nRead beyond end of file"},
        {h.Triangles.Offset + 3 * h.Triangles.RecordSize,
         "Error reading triangles\r\nFailed to read triangle 4\r\nRead beyond end of file"},
    };
    // One model serves all the short reads, so a failed read must also leave it fit for the next.
    TCorvaneTINModel m;
    for (const auto& c : shortCases) {
        SCOPED_TRACE(c.cut);
        ShortBuffer buffer(bytes.substr(0, static_cast<std::size_t>(c.cut)), static_cast<std::streamoff>(bytes.size()));
        std::istream in(&buffer);
        try {
            m.ReadFromStream(in);
            ADD_FAILURE() << "read without error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(m.Vertices().Count(), 0);
    }
    // A wrong signature is reported as ECTMReadError, where the short streams above raise
    // EInOutError.
    std::istringstream signature(wrongSignature);
    EXPECT_THROW(m.ReadFromStream(signature), ECTMReadError);
}

TEST(CTMFileTest, AFailedSaveLeavesTheEarlierFile)
{
    suite_testing::TempDir dir;
    TCorvaneTINModel m;
    MakeGrid(m, 2, 2, 10, 0, 0, 1);
    const std::string file = dir.file("keep.ctm");
    m.SaveToFile(file, true, 0.00001, 0.00001);
    const std::string before = ReadBytes(file);
    // The temporary file cannot be made: a folder stands in its place.
    std::filesystem::create_directory(file + ".tmp");
    // The model has to change before the second save, or an overwritten file would look the same
    // as a kept one.
    MakeGrid(m, 4, 4, 10, 100, 0, 1);
    EXPECT_THROW(m.SaveToFile(file, true, 0.00001, 0.00001), EInOutError);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_THROW(m.LoadFromFile(dir.file("missing.ctm")), EInOutError);
}

TEST(CTMFileTest, QuantizeKeepsWhatTheFileKeeps)
{
    TCorvaneTINModel m;
    MakeGrid(m, 2, 2, 30.123456789, 2500000.987654321, 7100000.123456789, 12.3456789012);
    // Rounds the model in memory to the values the file can hold. The inputs carry more digits
    // than a 4-byte value keeps, so it is this step that lets the comparisons below ask for exact
    // equality instead of a tolerance.
    m.Quantize();
    std::ostringstream s;
    m.WriteToStream(s);
    std::istringstream in(s.str());
    TCorvaneTINModel back;
    back.ReadFromStream(in);
    for (int i = 0; i < m.Vertices().Count(); ++i) {
        EXPECT_EQ(back.Vertices().Items(i)->East, m.Vertices().Items(i)->East);
        EXPECT_EQ(back.Vertices().Items(i)->North, m.Vertices().Items(i)->North);
        EXPECT_EQ(back.Vertices().Items(i)->Elevation, m.Vertices().Items(i)->Elevation);
    }
}

}  // namespace
