// The combined datum grid file and the geoid grid file: header and directory against their byte
// layouts (read back by Python's struct), the subgrids at their offsets, the two- and three-grid
// forms, descriptions, long names and spheres, and a failed write that leaves an existing file.
#include "geodesy/gridfile/GridFile.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "engine/base/tOSDirectory.h"
#include "engine/geodesy/tSubgridder.h"
#include "gridtool/app/ProgressModel.h"
#include "gridtool/convert/GridConverters.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "survey/export/CFileIStream.h"
#include "survey/export/tCDGFileExporter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace cdgfile_test {

// Writes datum and geoid grid files from small synthetic grids and from published ones, then
// checks the bytes by independent readers. The fixture puts source grids in a temporary folder, a
// subgridder opens one of them, and the exporter cuts the same window from each named grid.
// Results are judged by a Python parser, by reopening the cut pieces as grid files, and by
// comparing nodes with GDAL. The subgridder is lent to the exporter by pointer and has to live
// until the write is done. A separate test drives the file stream directly.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What Python's struct reads from the file: the header's fields, the directory's fields and the
// sizes of the subgrids.
std::string ParsedByPython(const std::string& path)
{
    // The format prefix '<' means little-endian without padding, so fields can start at the odd
    // offset 61. The header takes 61 bytes; the directory has two 16-bit numbers, 4 bytes per
    // offset, 64 per name and two 8-byte reals. For two grids that is 4 + 8 + 128 + 16 = 156, so
    // data starts at 61 + 156 = 217; for three it is 224 and 285. Sizes are differences between
    // neighbouring offsets, the last one ending at the end of the file.
    const char* script = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
n, one, zero = struct.unpack_from('<hBB', b, 0)
text = b[4:28].split(b'\0')[0].decode('cp1252')
desc = b[28:60].split(b'\0')[0].decode('cp1252')
length, form = struct.unpack_from('<hh', b, 61)
grids = 2 if form == 1 else 3
offsets = struct.unpack_from('<%dI' % grids, b, 65)
names = [b[65 + 4 * grids + 64 * i: 65 + 4 * grids + 64 * (i + 1)].split(b'\0')[0].decode('cp1252') for i in range(grids)]
a, inv = struct.unpack_from('<dd', b, 65 + 4 * grids + 64 * grids)
ends = list(offsets[1:]) + [len(b)]
sizes = [e - o for o, e in zip(offsets, ends)]
print(n, one, zero, text, '|', desc, '|', b[60], length, form, list(offsets), names, '%.3f' % a, '%.6f' % inv, sizes)
)";
    // The quoted here-document marker keeps the shell from expanding anything in the script, whose
    // own single quotes survive too. The path is put in single quotes, so it must not contain one
    // itself.
    const std::string command = "/usr/bin/python3 -c \"$(cat <<'PYEOF'\n" + std::string(script) + "\nPYEOF\n)\" '" + path + "'";
    std::string out;
    // If the command cannot be started the result stays empty, and the caller's comparison fails.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[1024];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Gives each test a fresh folder with four source grids and a prompter that records messages
// instead of showing them.
class GridFile : public ::testing::Test {
protected:
    // The grids are written first, then the folder source is pointed at the temporary folder. All
    // four share extent, spacing and values, so one window has the same node count in each.
    void SetUp() override
    {
        csdb::RegisterComponentClasses();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        for (const char* name : {"lat.pgf", "lon.pgf", "hgt.pgf", "geoid.ggf"}) Grid(name, name);
        const std::string folder = dir_.path();
        // The lambda owns a copy of the path and so does not depend on the fixture's lifetime.
        tOSDirectory::SetMiroskSource([folder] { return tString(folder.c_str()); });
        scope_ = std::make_unique<CPrompterScope>(prompter_);
    }
    // The folder source is static state: left set, it would hand this test's folder to later
    // tests.
    void TearDown() override
    {
        scope_.reset();
        tOSDirectory::SetMiroskSource(nullptr);
    }
    // Five rows (latitude 50 to 54) of six columns (longitude -3 to 2).
    void Grid(const std::string& name, const std::string& description)
    {
        // Both borders carry nodes, so the counts are one more than the number of intervals: 54 -
        // 50 + 1 = 5 rows and 2 + 3 + 1 = 6 columns, 30 values together.
        gridfile::GridFileHeader h;
        h.description = description;
        h.minLat = 50;
        h.maxLat = 54;
        h.latInterval = 1;
        h.minLon = -3;
        h.maxLon = 2;
        h.lonInterval = 1;
        h.rowCount = 5;
        h.columnCount = 6;
        h.valueType = gridfile::kTypeDouble;
        std::vector<double> values(30);
        // Multiples of 0.125 are exact in binary, and every node has a different value, from 0 to
        // 29 * 0.125 = 3.625.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.125 * static_cast<double>(i);
        ASSERT_EQ(gridfile::writeGridFile(dir_.file(name), h, values), "");
    }
    // Fills the exporter for a datum file. The third name is set in both forms; the flag decides
    // whether it is used. An ASSERT that fails here leaves this helper, not the calling test.
    void Prepare(tCDGFileExporter& e, tSubgridder& s, bool three)
    {
        ASSERT_EQ(s.OpenGrid(tString(dir_.path().c_str()), tString("lat.pgf")), 1);
        e.subgridder = &s;
        e.description = "Site datum";
        e.gridFolder = dir_.path().c_str();
        e.gridNames[0] = "lat.pgf";
        e.gridNames[1] = "lon.pgf";
        e.gridNames[2] = "hgt.pgf";
        e.threeGrids = three;
        e.semiMajorAxis = 6378137.0;
        e.semiMinorAxis = 6356752.314245179;
        // Order is south, west, north, east. The window lies inside the source grid and on its
        // nodes, so its borders can be compared exactly later.
        const double area[4] = {51.0, -2.0, 53.0, 1.0};
        std::copy(area, area + 4, e.corners);
    }
    CScriptedPrompter prompter_;
    // A pointer, so that the scope can begin at the end of SetUp and end in TearDown, while
    // prompter_ still exists.
    std::unique_ptr<CPrompterScope> scope_;
    suite_testing::TempDir dir_;
};

TEST_F(GridFile, TheTwoAndThreeGridForms)
{
    // The expected size comes from a subgridder of its own before any file is written, so the
    // offsets are not checked against the exporter's own result.
    unsigned subgrid = 0;
    {
        tSubgridder s;
        ASSERT_EQ(s.OpenGrid(tString(dir_.path().c_str()), tString("lat.pgf")), 1);
        subgrid = s.SizeSubgrid(51.0, -2.0, 53.0, 1.0);
    }
    // With size 0 all offsets would coincide and the comparison would say little.
    ASSERT_GT(subgrid, 0u);
    const std::string n = std::to_string(subgrid);
    // The second subgrid starts right behind the first, at 217 + size, or 285 + size with a third
    // at 285 + 2 * size. The axes give an inverse flattening of 298.257224 after rounding to six
    // places.
    const struct Case {
        bool three;
        std::string parsed;
    } cases[] = {
        {false, "61 1 0 VRZ COMBINED GRID FILE | Site datum | 1 156 1 [217, " + std::to_string(217 + subgrid) +
                    "] ['lat.pgf', 'lon.pgf'] 6378137.000 298.257224 [" + n + ", " + n + "]"},
        {true, "61 1 0 VRZ COMBINED GRID FILE | Site datum | 1 224 2 [285, " + std::to_string(285 + subgrid) + ", " +
                   std::to_string(285 + 2 * subgrid) + "] ['lat.pgf', 'lon.pgf', 'hgt.pgf'] 6378137.000 298.257224 [" + n +
                   ", " + n + ", " + n + "]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.three);
        tCDGFileExporter e(0);
        tSubgridder s;
        Prepare(e, s, c.three);
        const std::string out = dir_.file(c.three ? "three.cdg" : "two.cdg");
        ASSERT_EQ(e.WriteGridFile(out.c_str()), 1) << prompter_.LastText();
        EXPECT_EQ(ParsedByPython(out), c.parsed);
        // Each subgrid is the window the service cuts, with the description: it opens again.
        const std::string bytes = Bytes(out);
        const std::size_t first = c.three ? 285 : 217;
        // The first subgrid is cut out by its offset and saved alone. That it opens under its own
        // name shows it is a complete grid file and not just a block of values.
        const std::string piece = dir_.write("piece.pgf", bytes.substr(first, subgrid));
        tSubgridder again;
        ASSERT_EQ(again.OpenGrid(tString(dir_.path().c_str()), tString("piece.pgf")), 1);
        EXPECT_EQ(again.GetMinimumLatitude(), 51.0);
        EXPECT_EQ(again.GetMaximumLongitude(), 1.0);
        EXPECT_EQ(e.ReadDescription(out.c_str()).str(), "Site datum");
        // A successful write shows no message.
        EXPECT_TRUE(prompter_.Prompts().empty());
    }
}

TEST_F(GridFile, DescriptionsNamesAndSpheres)
{
    // 74 characters, more than the 64 bytes of a name field.
    const std::string longName = std::string(70, 'g') + ".pgf";
    // A text field keeps one byte for the closing zero: 31 characters of 32, 63 of 64. For a
    // sphere a - b is 0, so a / (a - b) has no value and 0 is stored. The last case passes UTF-8,
    // where the u-umlaut is two bytes; the file holds it as one CP1252 byte, and Python prints it
    // as UTF-8 again.
    const struct Case {
        const char* what;
        std::string description;
        std::string name;
        double b;
        std::string headerDescription, firstName, inverse;
    } cases[] = {
        {"32 characters keep 31", std::string(32, 'D'), "lat.pgf", 6356752.314245179, std::string(31, 'D'), "lat.pgf",
         "298.257224"},
        {"a name of 64 or more keeps 63", "x", longName, 6356752.314245179, "x", longName.substr(0, 63), "298.257224"},
        {"a sphere", "sphere", "lat.pgf", 6378137.0, "sphere", "lat.pgf", "0.000000"},
        {"CP1252 text", "Z\xc3\xbcrich", "lat.pgf", 6378137.0, "Z\xc3\xbcrich", "lat.pgf", "0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tCDGFileExporter e(0);
        e.description = tString(c.description);
        e.gridNames[0] = tString(c.name);
        e.gridNames[1] = "lon.pgf";
        e.semiMajorAxis = 6378137.0;
        e.semiMinorAxis = c.b;
        // Header and directory are built without any subgrid, so these offsets are free numbers.
        // The file ends at byte 217, and the sizes Python derives, 83 and -83, have no meaning;
        // that is why the checks below look for single fragments and not the whole line.
        const std::uint32_t offsets[3] = {217, 300, 0};
        const std::string path = dir_.write("parts.cdg", e.HeaderBytes() + e.DirectoryBytes(offsets));
        const std::string parsed = ParsedByPython(path);
        EXPECT_NE(parsed.find("| " + c.headerDescription + " |"), std::string::npos) << parsed;
        EXPECT_NE(parsed.find("['" + c.firstName + "', 'lon.pgf']"), std::string::npos) << parsed;
        EXPECT_NE(parsed.find(" " + c.inverse + " "), std::string::npos) << parsed;
    }
    // Reading a description back.
    tCDGFileExporter e(0);
    // An empty file, 61 bytes whose first number is 0x3c = 60 where the writer puts 61, and a file
    // shorter than a header all give an empty description.
    const struct Read {
        std::string bytes;
        std::string want;
    } reads[] = {
        {"", ""},
        {std::string("\x3c\x00", 2) + std::string(59, '\0'), ""},
        {std::string(20, '\0'), ""},
    };
    for (const Read& r : reads) EXPECT_EQ(e.ReadDescription(dir_.write("read.cdg", r.bytes).c_str()).str(), r.want);
    // A file that does not exist gives an empty text as well.
    EXPECT_EQ(e.ReadDescription(dir_.file("missing.cdg").c_str()).str(), "");
    tCDGFileExporter named(0);
    named.description = "North site";
    // The header alone is enough to read the description; no directory or subgrid has to follow.
    EXPECT_EQ(e.ReadDescription(dir_.write("named.cdg", named.HeaderBytes()).c_str()).str(), "North site");
}

TEST_F(GridFile, AFailedWriteLeavesTheExistingFile)
{
    const std::string out = dir_.write("kept.cdg", "the file the user had");
    tCDGFileExporter e(0);
    tSubgridder s;
    Prepare(e, s, false);
    // The first grid exists and the second does not, so the export has to fail although part of
    // its input is good.
    e.gridNames[1] = "missing.pgf";
    // The failure message wants an answer, which has to be queued before the write.
    prompter_.Answer(IDOK);
    EXPECT_EQ(e.WriteGridFile(out.c_str()), 0);
    std::string message = LoadStr(41);
    // The message names the output file in place of %1. A text without %1 would make replace
    // throw, so the resource text has to be loaded.
    message.replace(message.find("%1"), 2, out);
    EXPECT_EQ(prompter_.LastText(), message);
    EXPECT_EQ(Bytes(out), "the file the user had");
    // Counts names that begin with "kept.cdg": rfind with position 0 matches at the start alone,
    // and each match adds 1. A leftover such as "kept.cdg.tmp" would make it 2.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        files += entry.path().filename().string().rfind("kept.cdg", 0) == 0;
    EXPECT_EQ(files, 1u) << "no temporary file is left";
}

TEST_F(GridFile, TheGeoidFileIsOneSubgrid)
{
    // Constructed with 1, the exporter writes a geoid file: no combined header and no directory,
    // hence a file size equal to the bare subgrid size. Names, folder and axes can stay unset.
    tCDGFileExporter e(1);
    tSubgridder s;
    ASSERT_EQ(s.OpenGrid(tString(dir_.path().c_str()), tString("geoid.ggf")), 1);
    e.subgridder = &s;
    e.description = "Local geoid";
    const double area[4] = {50.0, -3.0, 52.0, 0.0};
    std::copy(area, area + 4, e.corners);
    const unsigned size = s.SizeSubgrid(50.0, -3.0, 52.0, 0.0);
    const std::string out = dir_.file("site.ggf");
    ASSERT_EQ(e.WriteGridFile(out.c_str()), 1) << prompter_.LastText();
    EXPECT_EQ(std::filesystem::file_size(out), size);
    // The same reading method handles this layout, where the description sits in the subgrid's own
    // header.
    EXPECT_EQ(e.ReadDescription(out.c_str()).str(), "Local geoid");
}

TEST(FileStream, SeekSizeAndTheInterfaces)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("s.bin");
    CFileIStream w(path.c_str(), false);
    ASSERT_TRUE(w.IsOpen());
    ULONG n = 0;
    EXPECT_EQ(w.Write("abcdef", 6, &n), S_OK);
    EXPECT_EQ(n, 6u);
    LARGE_INTEGER to{};
    // The value is 2^32 + 2, so the stream lands on position 2.
    to.QuadPart = 0x100000002LL;  // only the low 32 bits count
    ULARGE_INTEGER at{};
    EXPECT_EQ(w.Seek(to, STREAM_SEEK_SET, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 2u);
    // Overwrites "cd" in place; the length stays 6, and the file ends up as "abXYef".
    EXPECT_EQ(w.Write("XY", 2, &n), S_OK);
    std::uint32_t size = 0;
    EXPECT_EQ(w.GetSize(&size), S_OK);
    EXPECT_EQ(size, 6u);
    // The stream answers for IID_IStream but not for IID_IDispatch. AddRef returns 0: the object
    // lives on the stack here, and its scope ends its life, not a reference count.
    void* p = nullptr;
    EXPECT_EQ(w.QueryInterface(IID_IStream, &p), S_OK);
    EXPECT_EQ(w.QueryInterface(IID_IDispatch, &p), E_NOINTERFACE);
    EXPECT_EQ(w.Stat(nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(w.AddRef(), 0u);
    // Closed before the file is read back, so that all written bytes have arrived.
    EXPECT_TRUE(w.Close());
    EXPECT_EQ(Bytes(path), "abXYef");
    // The second argument true opens for reading, which does not create a missing file; false
    // above created one. The failed stream keeps an error code, and size queries on it fail.
    CFileIStream missing(dir.file("none").c_str(), true);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_NE(missing.LastError(), 0);
    EXPECT_EQ(missing.GetSize(&size), E_FAIL);
}


// The geoid grid file of a window of EGM96 (15'), from the published grid converted through the
// grid file writer: its size is the service's, and every node equals what GDAL reads there.
TEST_F(GridFile, AnEgm96WindowAgreesWithGdal)
{
    // The tool is looked up only if the grid is there; without either the test is skipped, not
    // failed.
    const std::string gtx = "/usr/share/proj/egm96_15.gtx";
    if (!std::filesystem::exists(gtx) || std::system("command -v gdallocationinfo > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs proj-data and gdal-bin";
    // The published file: a big-endian header (first latitude, first longitude, intervals, rows,
    // columns) and big-endian 32-bit reals, rows from the south.
    const std::string bytes = Bytes(gtx);
    // Shifting bytes in from the highest one gives the right number on a host of any byte order.
    // The cast to unsigned char prevents sign extension of bytes from 0x80 up, and memcpy
    // reinterprets the bits as a real.
    auto be64 = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    };
    // The same for four bytes: 00 00 05 A0 becomes 0x5A0 = 1440.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    // Four 8-byte reals fill bytes 0 to 31; the row count is at 32, the column count at 36, and
    // the values start at 40.
    const double lat0 = be64(0), lon0 = be64(8), dlat = be64(16), dlon = be64(24);
    const int columns = static_cast<int>(be32(36));
    // A window of 30 to 60 degrees north, -10 to 30 east, through the grid file writer.
    const int firstRow = static_cast<int>((30 - lat0) / dlat), lastRow = static_cast<int>((60 - lat0) / dlat);
    // With a first longitude of -180 and a step of 0.25, -10 degrees is column 170 / 0.25 = 680.
    // Quarter degrees are exact in binary, so the cast cuts off no fraction here.
    const int firstColumn = static_cast<int>((-10 - lon0) / dlon), lastColumn = static_cast<int>((30 - lon0) / dlon);
    gridfile::GridFileHeader h;
    h.description = "EGM96";
    // The borders are computed from the whole row and column numbers, so the header describes
    // exactly the nodes copied below.
    h.minLat = lat0 + firstRow * dlat;
    h.maxLat = lat0 + lastRow * dlat;
    h.minLon = lon0 + firstColumn * dlon;
    h.maxLon = lon0 + lastColumn * dlon;
    h.latInterval = dlat;
    h.lonInterval = dlon;
    // First and last row both belong to the window, hence the + 1.
    h.rowCount = lastRow - firstRow + 1;
    h.columnCount = lastColumn - firstColumn + 1;
    h.valueType = gridfile::kTypeFloat;
    std::vector<double> values;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            // Node (r, c) is r * columns + c values behind the 40-byte header. The columns outside
            // the window are skipped, and the values are collected west to east, south to north.
            const std::uint32_t bits = be32(40 + 4 * (static_cast<std::size_t>(r) * columns + c));
            float f;
            std::memcpy(&f, &bits, 4);
            values.push_back(f);
        }
    ASSERT_EQ(gridfile::writeGridFile(dir_.file("egm96.ggf"), h, values), "");

    tCDGFileExporter e(1);
    tSubgridder s;
    ASSERT_EQ(s.OpenGrid(tString(dir_.path().c_str()), tString("egm96.ggf")), 1);
    e.subgridder = &s;
    e.description = "EGM96 Alps";
    // Corners are multiples of the 0.25 degree step, so the subgrid can start and end exactly on
    // them, and the borders are compared below without a tolerance.
    const double area[4] = {45.5, 5.75, 48.0, 10.5};
    std::copy(area, area + 4, e.corners);
    const unsigned size = s.SizeSubgrid(area[0], area[1], area[2], area[3]);
    const std::string out = dir_.file("alps.ggf");
    ASSERT_EQ(e.WriteGridFile(out.c_str()), 1) << prompter_.LastText();
    EXPECT_EQ(std::filesystem::file_size(out), size);

    // Opening reports through status, and Prepare must succeed too before nodes are interpolated.
    std::int16_t status = 0;
    gridfile::CGridFile written(out, status);
    ASSERT_EQ(status, gridfile::kGridOk);
    ASSERT_TRUE(written.Prepare());
    const gridfile::GridFileHeader& w = written.header();
    EXPECT_EQ(w.minLat, 45.5);
    EXPECT_EQ(w.maxLon, 10.5);
    std::string coordinates;
    std::vector<double> mine;
    // Asks for the value at each node and notes its position in the same order, so that entry i of
    // both lists belongs to the same node.
    for (int r = 0; r < w.rowCount; ++r)
        for (int c = 0; c < w.columnCount; ++c) {
            double lat = w.minLat + r * w.latInterval, lon = w.minLon + c * w.lonInterval, v = 0;
            // Copied before the call, so the position given to GDAL does not depend on what
            // Interpolate does with its arguments.
            const double askedLat = lat, askedLon = lon;
            ASSERT_EQ(written.Interpolate(lat, lon, v), gridfile::kGridOk);
            mine.push_back(v);
            char line[64];
            // Longitude comes first, because gdallocationinfo reads x before y.
            std::snprintf(line, sizeof line, "%.6f %.6f\n", askedLon, askedLat);
            coordinates += line;
        }
    const std::string input = dir_.write("nodes.txt", coordinates);
    // Positions arrive on standard input, and -valonly prints just the value, one line per
    // position.
    const std::string command = "gdallocationinfo -valonly -geoloc " + gtx + " < '" + input + "'";
    std::vector<double> gdal;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, p)) gdal.push_back(std::atof(line));
        pclose(p);
    }
    // A missing line would shift all later pairs, so the counts are compared before the values.
    ASSERT_EQ(gdal.size(), mine.size());
    for (std::size_t i = 0; i < mine.size(); ++i) ASSERT_NEAR(mine[i], gdal[i], 1e-4) << "node " << i;
}

// A published NTv2 grid (BETA2007, DHDN90 to ETRS89) through the grid tool's converter into its
// latitude and longitude shift grids, then a combined datum grid file of an area: its directory
// read back by Python's struct, and every node of both subgrids equal to GDAL's reading of the
// published file at that node (GDAL gives the file's arc seconds, the longitude shift positive west).
TEST_F(GridFile, ABETA2007AreaAgreesWithGdal)
{
    const std::string gsb = "/usr/share/proj/BETA2007.gsb";
    if (!std::filesystem::exists(gsb) || std::system("command -v gdallocationinfo > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs proj-data and gdal-bin";
    drummel::ProgressModel progress;
    // Writes two grids into the test folder; the first one holds the latitude shifts and the
    // second the longitude shifts, the order in which the names are used below.
    const drummel::ConvertOutcome converted = drummel::ConvertNtv2Grid(gsb, dir_.path() + "/", progress);
    ASSERT_TRUE(converted.ok) << converted.Text();
    ASSERT_EQ(converted.written.size(), 2u);
    // Only the file name is kept, because the exporter gets the folder separately and the
    // directory stores the bare name.
    const std::string latName = std::filesystem::path(converted.written[0]).filename().string();
    const std::string lonName = std::filesystem::path(converted.written[1]).filename().string();

    tCDGFileExporter e(0);
    tSubgridder s;
    ASSERT_EQ(s.OpenGrid(tString(dir_.path().c_str()), tString(latName.c_str())), 1);
    e.subgridder = &s;
    e.description = "DHDN90 Hessen";
    e.gridFolder = dir_.path().c_str();
    e.gridNames[0] = latName.c_str();
    e.gridNames[1] = lonName.c_str();
    e.threeGrids = false;
    // These axes differ by 21318.192, and 6377397.155 / 21318.192 gives the inverse flattening
    // 299.152815 expected in the directory.
    e.semiMajorAxis = 6377397.155;
    e.semiMinorAxis = 6356078.963;
    // Unlike the windows above, these corners need not fall on nodes, so the subgrid may reach
    // beyond them.
    const double area[4] = {49.4, 7.8, 51.6, 10.2};
    std::copy(area, area + 4, e.corners);
    const unsigned size = s.SizeSubgrid(area[0], area[1], area[2], area[3]);
    ASSERT_GT(size, 0u);
    const std::string out = dir_.file("hessen.cdg");
    ASSERT_EQ(e.WriteGridFile(out.c_str()), 1) << prompter_.LastText();
    const std::string n = std::to_string(size);
    EXPECT_EQ(ParsedByPython(out), "61 1 0 VRZ COMBINED GRID FILE | DHDN90 Hessen | 1 156 1 [217, " +
                                       std::to_string(217 + size) + "] ['" + latName + "', '" + lonName +
                                       "'] 6377397.155 299.152815 [" + n + ", " + n + "]");

    const std::string bytes = Bytes(out);
    // Band 1 is the latitude shift and band 2 the longitude shift, matching the order of the
    // subgrids in the file.
    for (int band = 1; band <= 2; ++band) {
        SCOPED_TRACE(band == 1 ? "latitude" : "longitude");
        // The first piece starts at 217 and the second at 217 + size; both are size bytes long.
        const std::string piece = dir_.write(band == 1 ? "piece-lat.dgf" : "piece-lon.dgf",
                                             bytes.substr(band == 1 ? 217 : 217 + size, size));
        std::int16_t status = 0;
        gridfile::CGridFile grid(piece, status);
        ASSERT_EQ(status, gridfile::kGridOk);
        ASSERT_TRUE(grid.Prepare());
        const gridfile::GridFileHeader& w = grid.header();
        // Inequalities, because the subgrid has to cover the area but may be larger.
        EXPECT_LE(w.minLat, area[0]);
        EXPECT_GE(w.maxLat, area[2]);
        std::string coordinates;
        std::vector<double> mine;
        for (int r = 0; r < w.rowCount; ++r)
            for (int c = 0; c < w.columnCount; ++c) {
                double lat = w.minLat + r * w.latInterval, lon = w.minLon + c * w.lonInterval, v = 0;
                char line[64];
                // Written before Interpolate gets the variables. Nodes at whole minutes of arc can
                // have endless decimals, such as 10' = 0.1666..., and nine places keep them within
                // 1e-9 degree.
                std::snprintf(line, sizeof line, "%.9f %.9f\n", lon, lat);
                coordinates += line;
                ASSERT_EQ(grid.Interpolate(lat, lon, v), gridfile::kGridOk);
                mine.push_back(v);
            }
        // Without nodes the comparison loop would pass without checking anything.
        ASSERT_GE(mine.size(), 100u);
        // The second pass overwrites the file of the first, which is fine because pclose waits
        // until the earlier GDAL run has ended.
        const std::string input = dir_.write("nodes.txt", coordinates);
        const std::string command =
            "gdallocationinfo -valonly -geoloc -b " + std::to_string(band) + " " + gsb + " < '" + input + "'";
        std::vector<double> gdal;
        if (FILE* p = popen(command.c_str(), "r")) {
            char line[128];
            while (std::fgets(line, sizeof line, p)) gdal.push_back(std::atof(line));
            pclose(p);
        }
        ASSERT_EQ(gdal.size(), mine.size());
        // Compared with sign and in the file's own unit: a flipped longitude shift or a conversion
        // to degrees would fail here.
        for (std::size_t i = 0; i < mine.size(); ++i) ASSERT_NEAR(mine[i], gdal[i], 1e-6) << "node " << i;
    }
}

}  // namespace cdgfile_test
