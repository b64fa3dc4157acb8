// The design file writer: the value encodings, element bytes from the format's tables, line
// strings split at 101 vertices, tag sets and tag values read back with struct, files read by
// GDAL in 2D and 3D with either origin and scale, and the earlier file kept by every failure.
#include "GISWriterTestSupport.h"
#include "../../gis-export/tests/GISTestSupport.h"

#include "cad/gis-export/tGISFeatureDefn.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "cad/gis-writers/tGISDGNWriter.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gis_dgn_writer_test {

using namespace gis_writer_testing;
namespace fs = std::filesystem;

std::string Bytes(const std::string& path) { return suite_testing::readFile(path); }

// The build's seed folder, taken at start-up like the source folder.
const std::string& SeedFolder()
{
    // A static inside the function is built on first use, so other start-up initialisers may call
    // SeedFolder in whatever order they run.
    static const std::string folder = fs::absolute(SUITE_DGN_SEEDS).lexically_normal().string();
    return folder;
}
// Forces that first use before main: a relative SUITE_DGN_SEEDS is then resolved against the
// folder the program was started in, even if the working folder changes later.
const bool kSeedFolderTaken = !SeedFolder().empty();

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because a negative char would shift to a negative index.
    // 0x7D gives digits[7] and digits[13], "7D".
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
std::string Hex(const unsigned char* bytes, std::size_t n) { return Hex(std::string(reinterpret_cast<const char*>(bytes), n)); }

// Runs the Python reader in one of its modes (gdal, list, header, check) and returns what it
// prints. Its error output is joined in, so a script that fails shows its message in the failed
// comparison. The path is quoted for the shell; extra is passed as it stands.
std::string Reader(const std::string& mode, const std::string& path, const std::string& extra = "")
{
    return Run("/usr/bin/python3 " + SourceFolder() + "/cad/gis-writers/tests/data/dgn_reader.py " + mode + " '" + path + "' " + extra +
               " 2>&1");
}

class GISDGN : public GISWriterTest {
protected:
    // Adds a class to the fixture's schema. With attributes it gets Name and Depth in this order,
    // which Feature relies on when it fills At(0) and At(1).
    tGISFeatureDefn* Class(const std::string& name, int kind, bool attributes = true)
    {
        tGISFeatureDefn* d = new tGISFeatureDefn(name.c_str(), kind);
        if (attributes) {
            tGISAttributeDefn* text = new tGISTextAttributeDefn("Name", 20);
            d->Definitions().Add(text);
            tGISAttributeDefn* real = new tGISRealAttributeDefn("Depth");
            d->Definitions().Add(real);
        }
        // The pointer is copied before Add receives d, so the result does not depend on what Add
        // leaves in that variable.
        tGISFeatureDefn* held = d;
        schema_.Add(d);
        return held;
    }
    // Hides the base fixture's Feature, which it calls for the vertices, and adds the values of a
    // class made by Class. With the default depth the Depth value is built without a number, as a
    // null.
    tGISFeature* Feature(const tGISFeatureDefn* d, const std::vector<XYZ>& points, const std::string& name = "",
                         double depth = kNullDouble, std::int32_t id = 1)
    {
        tGISFeature* f = GISWriterTest::Feature(d, points, 3, id);
        // The count stands for "made with attributes"; a class with another number of definitions
        // gets no values here, and the test has to add its own.
        if (d->Definitions().Count() == 2) {
            tGISAttributeValue* text = new tGISTextAttributeValue(d->Definitions().At(0), name.c_str());
            f->Values().Add(text);
            tGISAttributeValue* real = depth == kNullDouble ? new tGISRealAttributeValue(d->Definitions().At(1))
                                                            : new tGISRealAttributeValue(d->Definitions().At(1), depth);
            f->Values().Add(real);
        }
        return f;
    }
    struct Options {
        // originMethod 0 centres the design plane on the data; 1 takes origin as the global
        // origin.
        int heights = 0, originMethod = 0, uorMethod = 0, uor = 1000;
        double origin[3] = {0, 0, 0};
        std::string seeds;
    };
    std::unique_ptr<tGISDGNWriter> Writer(const Options& o)
    {
        tGISCoordinateSettings s = Settings(3, o.heights);
        s.SystemFolder = (o.seeds.empty() ? SeedFolder() : o.seeds).c_str();
        auto* settings = new tGISDGNWriterSettings(s);
        settings->originMethod = o.originMethod;
        settings->uorMethod = o.uorMethod;
        settings->uor = o.uor;
        for (int i = 0; i < 3; ++i)
            settings->globalOrigin[i] = o.origin[i];
        settings->masterUnits = "m";
        settings->subUnits = "mm";
        auto w = std::make_unique<tGISDGNWriter>(tString(Folder().c_str()), &settings, &schema_);
        // The constructor takes the settings over and clears the caller's pointer, so nothing here
        // deletes them.
        EXPECT_EQ(nullptr, settings);
        // The extension is replaced in the output: the file written is export.dgn, the one Design
        // names.
        w->SetName("export.txt");
        return w;
    }
    // Expects AddFeature to accept the feature, so a failure that a test provokes has to come from
    // Finish.
    void Add(tGISDGNWriter& w, tGISFeature* f) { EXPECT_FALSE(w.AddFeature(&f).IsSet()); }
    std::string Design() const { return File("export.dgn"); }

    // Writers are given its address; as a member of the fixture it outlives the writers local to a
    // test body.
    tGISFeatureSchema schema_;
};

TEST(DGNEncoding, IntegersRealsAndRanges)
{
    std::uint32_t v = 0x12345678;
    // The two 16-bit halves change places and the bytes within each stay: 0x12345678 becomes
    // 0x56781234, which lies in little-endian memory as 34 12 78 56. A second call restores the
    // value.
    ToDGNInt32(v);
    EXPECT_EQ("34 12 78 56", Hex(reinterpret_cast<const unsigned char*>(&v), 4));
    ToDGNInt32(v);
    EXPECT_EQ(0x12345678u, v);

    const struct {
        double value;
        bool ok;
        const char* bytes;
    } reals[] = {
        {1.0, true, "80 40 00 00 00 00 00 00"},
        {-2.5, true, "20 C1 00 00 00 00 00 00"},
        {-2147483648.0, true, "00 D0 00 00 00 00 00 00"},
        {0.0, true, "00 00 00 00 00 00 00 00"},
        {1e308, true, "00 00 00 00 00 00 00 00"},
        {1.7e38, true, nullptr},
        {3e-39, true, nullptr},
        {1e39, false, "00 00 00 00 00 00 00 00"},
        {-1e-40, false, "00 00 00 00 00 00 00 00"},
        {HUGE_VAL, false, "00 00 00 00 00 00 00 00"},
        {std::nan(""), false, "00 00 00 00 00 00 00 00"},
    };
    // The accepted range ends between 1.7e38 and 1e39 above and between 3e-39 and 1e-40 below. A
    // refused value, infinity and NaN among them, still fills all eight bytes with zeros; 1e308
    // gives the same zeros but counts as accepted. Where bytes is null only the answer is checked.
    for (const auto& c : reals) {
        SCOPED_TRACE(c.value);
        unsigned char bytes[8];
        EXPECT_EQ(c.ok, ToDGNDouble(c.value, bytes));
        if (c.bytes)
            EXPECT_EQ(c.bytes, Hex(bytes, 8));
    }

    // Ranges are biased by 2^31: 0 is 0x80000000 and -1 is 0x7FFFFFFF, in file order.
    const std::int32_t low[3] = {0, -1, 2147483647}, high[3] = {-2147483647 - 1, 5, -3};
    std::uint32_t range[6];
    // The three lows come first, then the three highs. Their order is not checked: the third low
    // lies above the third high, and both are encoded as given.
    tDGNDesignFile::EncodeRange(low, high, range);
    EXPECT_EQ("00 80 00 00 FF 7F FF FF FF FF FF FF 00 00 00 00 00 80 05 00 FF 7F FD FF",
              Hex(reinterpret_cast<const unsigned char*>(range), 24));
}

TEST(DGNEncoding, DesignPlaneIntegersRoundToNearestAndStopAtThePlane)
{
    // The design object needs a file to refer to, but ToPlane only computes, so an unopened one
    // serves.
    tBufferedFile none;
    tDGNDesignFile design(none);
    design.SetOrigin(1000, 2005.0, 2005.0, 0.0);
    std::int32_t n = 0;
    // (2000.123 - 2005) * 1000 is -4877 up to the error of the doubles. Should the product come
    // out a hair short of that, cutting off the fraction would give -4876, which reads back as
    // 2000.124; rounding to the nearest avoids this.
    ASSERT_TRUE(design.ToPlane(2000.123, 1, n));
    EXPECT_EQ(-4877, n);
    EXPECT_DOUBLE_EQ(2000.123, n / 1000.0 + 2005.0);
    ASSERT_TRUE(design.ToPlane(2009.877, 1, n));
    EXPECT_EQ(4877, n);
    // An offset of 2147483.648 times 1000 is 2^31, one more than a signed 32-bit integer holds;
    // one unit less is the last that fits.
    EXPECT_FALSE(design.ToPlane(2005.0 + 2147483.648, 0, n));
    EXPECT_TRUE(design.ToPlane(2005.0 + 2147483.647, 0, n));
    EXPECT_EQ(2147483647, n);
    EXPECT_FALSE(design.ToPlane(kNullDouble, 0, n));
    // Output coordinate 0 lies at the plane's low corner when the global origin is 0.
    design.SetGlobalOrigin(1000, 0.0, 0.0, 0.0);
    ASSERT_TRUE(design.ToPlane(0.0, 0, n));
    // Written as a difference because 2147483648 does not fit an int. The origin has moved to 2^31
    // / 1000 = 2147483.648, and from there 0 lies 2^31 units down.
    EXPECT_EQ(-2147483647 - 1, n);
    EXPECT_DOUBLE_EQ(2147483.648, design.Origin()[0]);
}

// A design file object writing into a file of the test's folder at a scale of 1 about 0.
class GISDGNElements : public GISWriterTest {
protected:
    void SetUp() override
    {
        GISWriterTest::SetUp();
        // The file stays open for the whole test and the elements of later cases follow the
        // earlier ones, which is why tests note Position before they write.
        ASSERT_TRUE(file_.Open(File("elements.bin").c_str(), tBufferedFile::ModeWriteUpdate, 1));
        design_ = std::make_unique<tDGNDesignFile>(file_);
        design_->SetOrigin(1, 0.0, 0.0, 0.0);
    }
    void TearDown() override
    {
        // The design object was built on file_, so it goes first, before the file is closed.
        design_.reset();
        file_.Close();
        GISWriterTest::TearDown();
    }
    std::string Written()
    {
        // Writes are buffered; without the Commit, reading the file by its path could miss the
        // last elements.
        file_.Commit();
        return Bytes(File("elements.bin"));
    }
    // Element lengths and the vertex counts of line strings, from the headers.
    static std::vector<std::string> Walk(const std::string& bytes)
    {
        // Steps from header to header. The low seven bits of byte 1 are the type, and bytes 2 and
        // 3 count the 16-bit words after the first four bytes: 425 words give 2 * 425 + 4 = 854. A
        // line string of 101 vertices thus reads "4:854:101".
        std::vector<std::string> out;
        for (std::size_t at = 0; at + 4 <= bytes.size();) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
            const std::size_t length = 2u * (b[2] | (b[3] << 8)) + 4;
            std::string e = std::to_string(b[1] & 0x7F) + ":" + std::to_string(length);
            if ((b[1] & 0x7F) == 4)
                e += ":" + std::to_string(b[36] | (b[37] << 8));
            out.push_back(e);
            at += length;
        }
        return out;
    }
    tBufferedFile file_;
    std::unique_ptr<tDGNDesignFile> design_;
    tGISFeatureSchema schema_;
};

TEST_F(GISDGNElements, PointsIn2DAnd3D)
{
    tGISFeatureDefn* d = new tGISFeatureDefn("P", 0);
    const tGISFeatureDefn* point = d;
    schema_.Add(d);
    std::unique_ptr<tGISFeature> f(Feature(point, {{5.0, -3.0, 7.0}}, 3));
    // The first round writes 2D and the second 3D into the same file, so the result is compared in
    // two parts, split at byte 60. The 3D element is 8 bytes longer for the third coordinate of
    // its two ends.
    for (int heights = 0; heights < 2; ++heights) {
        tGISCoordinateFormatter settings(Settings(3, heights));
        ASSERT_TRUE(design_->WritePoint(*f, settings, 2, 2, 4, heights));
    }
    const std::string bytes = Written();
    ASSERT_EQ(60u + 68u, bytes.size());
    // 28 words (1C) give 2 * 28 + 4 = 60 bytes. A point is stored as a line whose two ends are
    // equal, hence 5 and -3 twice. The word 0A puts the linkage at word 10 + 16 = 26, which is
    // byte 52, and its last four bytes hold the identifier 4 passed in.
    EXPECT_EQ("02 03 1C 00 "
              "00 80 05 00 FF 7F FD FF 00 80 00 00 00 80 05 00 FF 7F FD FF 00 80 00 00 "
              "00 00 0A 00 00 48 08 02 "
              "00 00 05 00 FF FF FD FF 00 00 05 00 FF FF FD FF "
              "03 10 2F 7D 04 00 00 00",
              Hex(bytes.substr(0, 60)));
    // In 3D, snappable: the third coordinate, 32 words, the linkage at word 14 + 16.
    EXPECT_EQ("02 03 20 00 "
              "00 80 05 00 FF 7F FD FF 00 80 07 00 00 80 05 00 FF 7F FD FF 00 80 07 00 "
              "00 00 0E 00 00 08 08 02 "
              "00 00 05 00 FF FF FD FF 00 00 07 00 00 00 05 00 FF FF FD FF 00 00 07 00 "
              "03 10 2F 7D 04 00 00 00",
              Hex(bytes.substr(60)));
}

TEST_F(GISDGNElements, LineStringsOfAtMost101Vertices)
{
    gis_testing::LogRecorder log(GISWriterLog());
    tGISFeatureDefn* d = new tGISFeatureDefn("Kerb", 1);
    const tGISFeatureDefn* line = d;
    schema_.Add(d);
    tGISCoordinateFormatter settings(Settings(3, 0));
    // Neighbouring pieces share a vertex, so a further element adds at most 100 new ones: 250
    // vertices become 0 to 100, 100 to 200 and 200 to 249, that is 101, 101 and 50. A length is 38
    // bytes, 8 for each vertex and 8 for the linkage: 38 + 400 + 8 = 446.
    const struct {
        int vertices;
        std::vector<std::string> elements;
    } cases[] = {
        {1, {"4:54:1"}},
        {101, {"4:854:101"}},
        {102, {"4:854:101", "4:62:2"}},
        {201, {"4:854:101", "4:854:101"}},
        {250, {"4:854:101", "4:854:101", "4:446:50"}},
    };
    std::size_t warnings = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertices);
        std::vector<XYZ> points;
        for (int i = 0; i < c.vertices; ++i)
            points.push_back({static_cast<double>(i), static_cast<double>(2 * i), 0.0});
        std::unique_ptr<tGISFeature> f(Feature(line, points, 3, 77));
        // The elements of earlier cases are still in the file; only what follows this position
        // belongs to the case.
        const std::int64_t before = file_.Position();
        std::uint32_t counter = 10;
        ASSERT_TRUE(design_->WriteLineStrings(f->Vertices(), settings, 3, 3, counter, "Kerb", 77, 0));
        // The counter is raised before it is used: from 10 the first element gets 11, and the
        // counter ends on the last identifier given.
        EXPECT_EQ(10u + c.elements.size(), counter);
        const std::string all = Written();
        const std::string mine = all.substr(static_cast<std::size_t>(before));
        EXPECT_EQ(c.elements, Walk(mine));
        // Consecutive elements share their joining vertex; each names its own identifier.
        std::size_t at = 0;
        for (std::size_t k = 0; k < c.elements.size(); ++k) {
            const auto* b = reinterpret_cast<const unsigned char*>(mine.data() + at);
            const std::size_t length = 2u * (b[2] | (b[3] << 8)) + 4;
            // The first x, high word first. Vertex i has x = i and element k starts at vertex 100
            // * k, so x tells where the line was cut.
            const std::uint32_t x = (b[38] << 16) | (b[39] << 24) | b[40] | (b[41] << 8);
            EXPECT_EQ(100u * k, x);
            EXPECT_EQ(11u + k, static_cast<std::uint32_t>(b[length - 4] | (b[length - 3] << 8)));
            at += length;
        }
        // Adds 1 for a case that was split, as the log keeps the entries of the cases before: one
        // warning for a split line, whatever the number of its pieces. The last three cases bring
        // it to 3.
        warnings += c.elements.size() > 1;
        EXPECT_EQ(warnings, log.Entries().size());
    }
    EXPECT_EQ(tString(LoadStr(kDGNLineSplit)).Replace("^1", "Kerb").Replace("^2", "77").GetString(), log.Entries().back().text);
}

TEST_F(GISDGNElements, TagSetsAndTagValues)
{
    tGISFeatureDefn* bare = new tGISFeatureDefn("X", 0);
    tGISFeatureDefn* pond = new tGISFeatureDefn("Pond", 2);
    tGISAttributeDefn* name = new tGISTextAttributeDefn("Name", 20);
    pond->Definitions().Add(name);
    tGISAttributeDefn* depth = new tGISRealAttributeDefn("Depth");
    pond->Definitions().Add(depth);
    const tGISFeatureDefn* x = bare;
    const tGISFeatureDefn* p = pond;
    // Taken again from the list, so that the values made below refer to the definitions the class
    // holds, whatever Add left in the variables.
    name = pond->Definitions().At(0);
    depth = pond->Definitions().At(1);
    schema_.Add(bare);
    schema_.Add(pond);
    // A class without attributes still gets a tag set, one with a count of 0.
    EXPECT_FALSE(design_->WriteTagSet(*x, 2).IsSet());
    EXPECT_FALSE(design_->WriteTagSet(*p, 1).IsSet());
    std::string bytes = Written();
    ASSERT_EQ(62u + 106u, bytes.size());
    EXPECT_EQ("18 42 1D 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF "
              "00 00 0B 00 00 48 08 00 "
              "01 00 81 0F 00 00 00 00 00 00 03 00 58 00 00 00 00 00 03 10 2F 7D 02 00 00 00",
              Hex(bytes.substr(0, 62)));
    // The 44 bytes more than in the first set hold the longer name and the two definitions: Name
    // with number 1 and type 1 for a text, Depth with number 2 and type 4 for a real. The tag
    // values below carry the same pairs.
    EXPECT_EQ("18 42 33 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF "
              "00 00 21 00 00 48 08 00 "
              "01 00 81 0F 00 00 00 00 02 00 03 00 50 6F 6E 64 00 00 "
              "4E 61 6D 65 00 01 00 00 01 00 00 00 01 00 00 00 "
              "44 65 70 74 68 00 02 00 00 04 00 00 00 01 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 03 10 2F 7D 01 00 00 00",
              Hex(bytes.substr(62)));

    // Values "", "abc" and a real, each naming its element.
    tGISCoordinateFormatter settings(Settings(3, 0));
    const struct {
        const char* text;
        double real;
        std::size_t length;
        int words;
        const char* value;
    } cases[] = {
        {"", kNullDouble, 156, 76, "01 00 00 00 00 00"},
        {"abc", kNullDouble, 158, 77, "04 00 00 00 61 62 63 00"},
        {"", 1.0, 156, 76, "01 00 00 00 00 00"},
    };
    const std::int64_t start = file_.Position();
    // Above 65535, so that the high word of the identifiers is in use: 70001 is 0x11171 and is
    // stored as 71 11 01 00.
    std::uint32_t counter = 70000;
    for (const auto& c : cases) {
        std::unique_ptr<tGISFeature> f(Feature(p, {{0, 0, 0}}, 3));
        tGISAttributeValue* text = new tGISTextAttributeValue(name, c.text);
        f->Values().Add(text);
        tGISAttributeValue* real = c.real == kNullDouble ? new tGISRealAttributeValue(depth) : new tGISRealAttributeValue(depth, c.real);
        f->Values().Add(real);
        // Writes two elements, the text and then the real, and raises the counter for each, so
        // three features end at 70006.
        EXPECT_FALSE(design_->WriteTagValues(settings, *f, counter, 0x12345, 1).IsSet());
    }
    EXPECT_EQ(70006u, counter);
    bytes = Written().substr(static_cast<std::size_t>(start));
    std::size_t at = 0;
    // Even elements are texts and odd ones reals; e / 2 finds the case they came from.
    for (int e = 0; e < 6; ++e) {
        const auto& c = cases[e / 2];
        const bool real = e % 2 == 1;
        SCOPED_TRACE(e);
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const int words = b[2] | (b[3] << 8);
        const std::size_t length = 2u * words + 4;
        EXPECT_EQ("01 25", Hex(b, 2));
        EXPECT_EQ(real ? 79 : static_cast<int>(c.words), words);
        // The index counts from word 16. The element has words + 2 words in all, so words - 14
        // points at its end: a tag value carries no linkage.
        EXPECT_EQ(words - 14, b[30] | (b[31] << 8));
        EXPECT_EQ("00 40 08 00", Hex(b + 32, 4));
        // Own identifier (low word, high word), 3, 13, the target, 0, 1, 0x0100.
        const std::uint32_t own = 70001 + e;
        const unsigned char head[] = {static_cast<unsigned char>(own & 0xFF), static_cast<unsigned char>((own >> 8) & 0xFF),
                                      static_cast<unsigned char>((own >> 16) & 0xFF), 0, 3, 0, 13, 0, 0x45, 0x23, 0x01, 0,
                                      0, 0, 0, 0, 1, 0, 0, 1};
        EXPECT_EQ(Hex(head, sizeof head), Hex(b + 36, 20));
        EXPECT_EQ(std::string("01 00 00 00 ") + (real ? "02 00 04 00" : "01 00 01 00"), Hex(b + 68, 8));
        EXPECT_EQ("D5 DC 32 00 D5 DC 32 00", Hex(b + 108, 8));
        EXPECT_EQ("03 07", Hex(b + 144, 2));
        // A text is stored as its length including the closing zero, then the characters, filled
        // up to an even number of bytes: "abc" gives the length 4 and 8 bytes in all, "" gives the
        // length 1 and 6 bytes.
        const std::string value = Hex(b + 150, length - 150);
        // A null real is written as 0: the first two cases give eight zero bytes after the length
        // 8, and only the last one holds 1.0.
        if (real)
            EXPECT_EQ(e == 5 ? "08 00 00 00 80 40 00 00 00 00 00 00" : "08 00 00 00 00 00 00 00 00 00 00 00", value);
        else
            EXPECT_EQ(c.value, value);
        EXPECT_EQ(real ? 162u : c.length, length);
        at += length;
    }
    EXPECT_EQ(bytes.size(), at);
}

// A real value whose text is given.
class TextReal : public tGISRealAttributeValue {
public:
    // The number held is 0.0 and only the text differs, so a nonzero value in the file shows that
    // the text was read.
    TextReal(const tGISAttributeDefn* d, const char* text) : tGISRealAttributeValue(d, 0.0), text_(text) {}
    tString AsString() const override { return text_; }

private:
    tString text_;
};

// A real's text is read in standard form (after the user's punctuation is undone) by the C
// library's rules for a leading number; a real beyond the file's range is refused.
TEST_F(GISDGNElements, RealTagValuesFromTheirTexts)
{
    tGISFeatureDefn* d = new tGISFeatureDefn("R", 0);
    tGISAttributeDefn* depth = new tGISRealAttributeDefn("Depth");
    d->Definitions().Add(depth);
    depth = d->Definitions().At(0);
    const tGISFeatureDefn* r = d;
    schema_.Add(d);
    tGISCoordinateFormatter settings(Settings(3, 0));
    // The punctuation of the converter that writes the definition's values.
    tCOMRealConverterAbs* style = &static_cast<const tGISRealAttributeDefn*>(depth)->Converter();
    // The converter is reached through the definition, not through one value, so its punctuation
    // is kept here and put back after each case.
    const tString decimal = style->GetDecimalSeparator(), grouping = style->GetGroupingSeparator();
    // Blanks before the number and text after it do no harm: "  -2.5e0 m" is -2.5. A text without
    // a number gives 0, not an error. With the comma set, "1.000,0" is 1000 because the full stop
    // only groups. Null bytes mark the text that has to be refused.
    const struct {
        const char* text;
        int comma;
        const char* bytes;
    } cases[] = {
        {"1.0", 0, "80 40 00 00 00 00 00 00"},
        {"  -2.5e0 m", 0, "20 C1 00 00 00 00 00 00"},
        {"+1", 0, "80 40 00 00 00 00 00 00"},
        {"", 0, "00 00 00 00 00 00 00 00"},
        {"abc", 0, "00 00 00 00 00 00 00 00"},
        {"1.000,0", 1, "7A 45 00 00 00 00 00 00"},
        {"-2,5", 1, "20 C1 00 00 00 00 00 00"},
        {"1e39", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<tGISFeature> f(Feature(r, {{0, 0, 0}}, 3));
        tGISAttributeValue* v = new TextReal(depth, c.text);
        f->Values().Add(v);
        if (c.comma) {
            style->PutGroupingSeparator(".");
            style->PutDecimalSeparator(",");
        }
        // Each case a batch of its own: the punctuation is read anew.
        design_->ForgetPunctuation();
        std::uint32_t counter = 0;
        const std::int64_t before = file_.Position();
        const tOptionalString result = design_->WriteTagValues(settings, *f, counter, 1, 1);
        // Put back before the first ASSERT, which returns from the test on failure and would leave
        // the changed punctuation behind.
        style->PutDecimalSeparator(decimal);
        style->PutGroupingSeparator(grouping);
        if (!c.bytes) {
            ASSERT_TRUE(result.IsSet());
            EXPECT_STREQ(LoadStr(kDGNRealRange), result.Text().GetString());
            continue;
        }
        ASSERT_FALSE(result.IsSet());
        const std::string bytes = Written().substr(static_cast<std::size_t>(before));
        ASSERT_EQ(162u, bytes.size());
        // The value is the last thing in the element, so its eight bytes start at 162 - 8 = 154.
        EXPECT_EQ(c.bytes, Hex(bytes.substr(154)));
    }
}

std::string Fixed(double v, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// 2D and 3D, either origin method and either scale method: GDAL reads every element's type, level,
// colour, the identifier its linkage names and its coordinates to the exported decimals, and its
// extent is the data's.
TEST_F(GISDGN, GDALReadsEveryDimensionOriginAndScale)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const tGISFeatureDefn* kerbs = Class("Kerbs", 1);
    const tGISFeatureDefn* ponds = Class("Ponds", 2);
    const std::vector<XYZ> spot = {{1000.25, 2000.5, 10.0}};
    const std::vector<XYZ> kerb = {{1000.0, 2000.0, 5.0}, {1010.0, 2020.5, 6.0}, {1030.75, 2030.0, 7.5}};
    const std::vector<XYZ> pond = {{1040.0, 2050.0, 1.0}, {1060.0, 2050.0, 1.0}, {1060.0, 2070.0, 2.0}};
    for (int heights = 0; heights < 2; ++heights)
        for (int originMethod = 0; originMethod < 2; ++originMethod)
            for (int uorMethod = 0; uorMethod < 2; ++uorMethod) {
                SCOPED_TRACE(testing::Message() << "heights " << heights << " origin " << originMethod << " uor " << uorMethod);
                // Removed so that a round that writes nothing cannot pass on the file of the round
                // before.
                fs::remove(Design());
                Options o;
                o.heights = heights, o.originMethod = originMethod, o.uorMethod = uorMethod, o.uor = 100;
                o.origin[0] = 500.0, o.origin[1] = 1000.0, o.origin[2] = 0.0;
                auto w = Writer(o);
                Add(*w, Feature(spots, spot, "Oak", 1.25));
                Add(*w, Feature(kerbs, kerb, "Kerb", 0.5));
                Add(*w, Feature(ponds, pond, "Mill", 2.0));
                ASSERT_FALSE(w->Finish().IsSet());
                // 100 units a metre resolve 0.01, so the third decimal is not asked for there. The
                // coordinates are multiples of 0.25 and survive either scale.
                const int decimals = uorMethod ? 2 : 3;
                // Builds the text the reader prints for an element's vertices, such as "((x y) (x
                // y))", with z only in 3D. The point passes its vertex twice because it is stored
                // as a line of no length.
                const auto coords = [&](const std::vector<XYZ>& points) {
                    std::string out;
                    for (const XYZ& p : points) {
                        out += (out.empty() ? "(" : " (") + Fixed(p.x, decimals) + " " + Fixed(p.y, decimals);
                        out += heights ? " " + Fixed(p.z, decimals) + ")" : std::string(")");
                    }
                    return "(" + out + ")";
                };
                // Tag sets 1 to 3; the counter stands at 4; each element is followed by its two values.
                const std::string expected = "3 2 2 5 " + coords({spot[0], spot[0]}) + "\n" + "4 3 3 8 " + coords(kerb) + "\n" +
                                             "4 4 4 11 " + coords(pond) + "\n" + "extent " + Fixed(1000.0, decimals) + " " +
                                             Fixed(2000.0, decimals) + " " + Fixed(1060.0, decimals) + " " + Fixed(2070.0, decimals) + "\n";
                // A line holds type, level, colour, identifier and vertices. An element and its
                // two values use three identifiers, hence 5, 8 and 11.
                EXPECT_EQ(expected, Reader("gdal", Design(), std::to_string(decimals)));
                // G gives identifier, type, level, colour and vertex count; T gives its own
                // identifier, the element it belongs to, tag set, tag, type and value. "T 9 8 2 1
                // 1 Kerb" is thus value 9 on element 8, tag 1 of set 2, a text.
                EXPECT_EQ("S 1 Spots 2\nS 2 Kerbs 2\nS 3 Ponds 2\nG 5 3 2 2 2\nT 6 5 1 1 1 Oak\nT 7 5 1 2 4 1.25\n"
                          "G 8 4 3 3 3\nT 9 8 2 1 1 Kerb\nT 10 8 2 2 4 0.5\nG 11 4 4 4 3\nT 12 11 3 1 1 Mill\nT 13 11 3 2 4 2.0\n",
                          Reader("list", Design()));
                const std::string bytes = Bytes(Design());
                ASSERT_GT(bytes.size(), heights ? 14336u : 12288u);
                EXPECT_EQ(heights ? 0x40 : 0x00, static_cast<unsigned char>(bytes[1214]));
                EXPECT_EQ((std::vector<std::string>{"export.dgn"}), Files());
            }
}

// The header: sub units, UORs, labels, the global origin; and the centre of the data as origin.
TEST_F(GISDGN, DesignHeaderValues)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const struct {
        int originMethod;
        const char* header;
    } cases[] = {
        // Centre of the data (1005, 2010, 3) times 1000, negated.
        {0, "1 1000 6d006d6d -1005000.0 -2010000.0 -3000.0 True\n"},
        // Global origin 0: the plane's low corner.
        {1, "1 1000 6d006d6d -2147483648.0 -2147483648.0 -2147483648.0 True\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.originMethod);
        fs::remove(Design());
        Options o;
        o.heights = 1, o.originMethod = c.originMethod;
        auto w = Writer(o);
        Add(*w, Feature(spots, {{1000.0, 2000.0, 2.0}}, "a", 1.0));
        Add(*w, Feature(spots, {{1010.0, 2020.0, 4.0}}, "b", 1.0));
        ASSERT_FALSE(w->Finish().IsSet());
        const std::string header = Reader("header", Design());
        // The extents carry the noise of the position transformations; the origin is read to 3 decimals.
        std::istringstream in(header);
        // Split at blanks so that the three origin numbers can be compared with a tolerance and
        // the other fields as exact text.
        std::string sub, uor, labels, x, y, z, end;
        in >> sub >> uor >> labels >> x >> y >> z >> end;
        std::istringstream want(c.header);
        std::string wsub, wuor, wlabels, wx, wy, wz, wend;
        want >> wsub >> wuor >> wlabels >> wx >> wy >> wz >> wend;
        EXPECT_EQ(wsub + wuor + wlabels + wend, sub + uor + labels + end) << header;
        EXPECT_NEAR(std::stod(wx), std::stod(x), 1e-3);
        EXPECT_NEAR(std::stod(wy), std::stod(y), 1e-3);
        EXPECT_NEAR(std::stod(wz), std::stod(z), 1e-3);
    }
}

// Tag values name their elements beyond 65535 elements too; a 250-vertex line gives three
// elements, each followed in turn by its values.
TEST_F(GISDGN, IdentifiersOfManyElementsAndSplitLines)
{
    const tGISFeatureDefn* kerbs = Class("Kerbs", 1);
    tGISFeatureDefn* single = new tGISFeatureDefn("Marks", 0);
    tGISAttributeDefn* code = new tGISTextAttributeDefn("Code", 8);
    single->Definitions().Add(code);
    const tGISFeatureDefn* marks = single;
    schema_.Add(single);
    auto w = Writer(Options());
    std::vector<XYZ> line;
    for (int i = 0; i < 250; ++i)
        line.push_back({1000.0 + i, 2000.0 + (i % 7), 0.0});
    Add(*w, Feature(kerbs, line, "Long", 3.0, 42));
    for (int i = 0; i < 35000; ++i) {
        // The base fixture's Feature is called because this class has one attribute, whose value
        // is added below. The points fill rows of 250 that lie 0.5 apart; i / 250 is an integer
        // division, so point 34999 is in row 139 at 2069.5.
        tGISFeature* f = GISWriterTest::Feature(marks, {{1000.0 + (i % 250), 2000.0 + (i / 250) * 0.5, 0.0}}, 3, i);
        tGISAttributeValue* v = new tGISTextAttributeValue(marks->Definitions().At(0), ("M" + std::to_string(i)).c_str());
        f->Values().Add(v);
        Add(*w, f);
    }
    ASSERT_FALSE(w->Finish().IsSet());
    // 3 elements of the line with 6 values, then 35,000 points with one value each.
    EXPECT_EQ("ok 35003 35006\n", Reader("check", Design()));
    std::istringstream list(Reader("list", Design()));
    std::vector<std::string> lines;
    for (std::string l; std::getline(list, l);)
        lines.push_back(l);
    // Two tag sets, three pieces with six values, then two lines for each of the 35,000 points.
    ASSERT_EQ(2u + 3u + 6u + 70000u, lines.size());
    // Two tag sets leave the counter at 3, so the pieces are 4, 5 and 6 and their values 7 to 12.
    // Name and depth are repeated for each piece, and the second number of a T line ties the pair
    // to its own piece.
    EXPECT_EQ((std::vector<std::string>{"G 4 4 2 2 101", "G 5 4 2 2 101", "G 6 4 2 2 50", "T 7 4 1 1 1 Long", "T 8 4 1 2 4 3.0",
                                        "T 9 5 1 1 1 Long", "T 10 5 1 2 4 3.0", "T 11 6 1 1 1 Long", "T 12 6 1 2 4 3.0"}),
              std::vector<std::string>(lines.begin() + 2, lines.begin() + 11));
    // 12 identifiers come before the points and a point uses two, so the last ones are 12 + 69,999
    // and 12 + 70,000. Both need more than 16 bits, so a lost high word would show here.
    EXPECT_EQ("G 70011 3 3 3 2", lines[lines.size() - 2]);
    EXPECT_EQ("T 70012 70011 2 1 1 M34999", lines.back());
}

TEST(DGNLevels, ClassesBeyondTheLevelsCycleWithoutZero)
{
    // Levels run from 2 to 63 and colours from 2 to 255, each repeating on its own. The rows
    // follow position % 62 + 2 and position % 254 + 2: 1000 leaves 8 and 238, which gives 10 and
    // 240.
    const struct {
        int position, level, colour;
    } cases[] = {{0, 2, 2}, {1, 3, 3}, {61, 63, 63}, {62, 2, 64}, {253, 7, 255}, {254, 8, 2}, {1000, 10, 240}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.level, tGISDGNWriter::LevelOf(c.position)) << c.position;
        EXPECT_EQ(c.colour, tGISDGNWriter::ColourOf(c.position)) << c.position;
    }
}

// No feature: the seed, the tag sets, the header and the end marker, and no warning.
TEST_F(GISDGN, AnExportWithoutFeatures)
{
    gis_testing::LogRecorder log(GISWriterLog());
    Class("Spots", 0);
    auto w = Writer(Options());
    ASSERT_FALSE(w->Finish().IsSet());
    const std::string bytes = Bytes(Design());
    // 12288 bytes come from the seed, 106 are the tag set of Spots with its two definitions, and 2
    // are the end marker.
    EXPECT_EQ(12288u + 106u + 2u, bytes.size());
    EXPECT_EQ("S 1 Spots 2\n", Reader("list", Design()));
    // Without data there is no centre to take, and the origin is 0.
    EXPECT_EQ("1 1000 6d006d6d 0.0 0.0 0.0 True\n", Reader("header", Design()));
    EXPECT_TRUE(log.Entries().empty());
    tArrayOfStrings names;
    names.Add("export.txt");
    names.Add("other.txt");
    // Two names go in and one path comes out, that of the single design file.
    const tArrayOfStrings paths = w->OutputFileNames(names);
    ASSERT_EQ(1, paths.GetSize());
    EXPECT_EQ(Design(), paths[0].GetString());
    // WrittenFiles gives the name without the folder, unlike the path above.
    ASSERT_EQ(1, w->WrittenFiles().GetSize());
    EXPECT_STREQ("export.dgn", w->WrittenFiles()[0].GetString());
}

// Asks for the cancel at the first report of progress.
void CancelAtOnce(std::int32_t* cancel, std::uint32_t, std::uint32_t, void*) { *cancel = 1; }

// A cancel, a missing or truncated seed, an unknown kind, data beyond the plane and a scale of 0
// leave the earlier file as it was and no temporary file.
TEST_F(GISDGN, FailuresKeepTheEarlierFile)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const tGISFeatureDefn* odd = Class("Odd", 7);
    fs::create_directory(File("seeds"));
    {
        // Holds the first 5000 bytes of the real seed. The stream closes at the end of the block,
        // so the file is complete on disk before a writer opens it.
        std::ofstream short2D(File("seeds/SDMAPM2D.DGN"), std::ios::binary);
        short2D << Bytes(SeedFolder() + "/SDMAPM2D.DGN").substr(0, 5000);
    }
    const std::string earlier = "the earlier design file";
    enum Kind { Cancel, NoSeed, ShortSeed, UnknownKind, BeyondPlane, NoScale };
    const struct {
        Kind kind;
        std::string text;
    } cases[] = {
        {Cancel, LoadStr(kGISCancelled)},
        {NoSeed, GISOpenMessage(tOSFile::Join(File("nowhere").c_str(), "SDMAPM2D.DGN")).GetString()},
        {ShortSeed, GISMessage(kDGNBadSeed, tOSFile::Join(File("seeds").c_str(), "SDMAPM2D.DGN")).GetString()},
        {UnknownKind, LoadStr(kDGNUnknownKind)},
        {BeyondPlane, LoadStr(kDGNBeyondPlane)},
        {NoScale, LoadStr(kDGNNoScale)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Written anew for each case, so that one case cannot spoil the next; the unnamed stream
        // closes at the end of the statement.
        std::ofstream(Design(), std::ios::binary) << earlier;
        Options o;
        if (c.kind == NoSeed)
            o.seeds = File("nowhere");
        if (c.kind == ShortSeed)
            o.seeds = File("seeds");
        // At a million units a metre the plane reaches about 2147 m to either side of its origin.
        if (c.kind == BeyondPlane)
            o.uorMethod = 1, o.uor = 1000000;
        std::unique_ptr<tGISDGNWriter> w;
        if (c.kind == NoScale) {
            // Made without Writer, which passes 3 to Settings and sets a uor of its own. The seed
            // folder is a good one, so that the scale is what fails.
            tGISCoordinateSettings s = Settings(1, 0);
            s.SystemFolder = SeedFolder().c_str();
            auto* settings = new tGISDGNWriterSettings(s);
            w = std::make_unique<tGISDGNWriter>(tString(Folder().c_str()), &settings, &schema_);
            w->SetName("export.txt");
        } else {
            w = Writer(o);
        }
        if (c.kind == Cancel)
            w->SetProgressCallback(&CancelAtOnce, nullptr);
        // A good feature goes in first in every case, so the failure does not come from an empty
        // export.
        Add(*w, Feature(spots, {{1000.0, 2000.0, 0.0}}, "a", 1.0));
        if (c.kind == UnknownKind)
            Add(*w, Feature(odd, {{1000.0, 2000.0, 0.0}}, "b", 1.0));
        // 2.5 km from the centre at a million units per metre lies beyond the plane.
        if (c.kind == BeyondPlane)
            Add(*w, Feature(spots, {{6000.0, 2000.0, 0.0}}, "far", 1.0));
        const tOptionalString result = w->Finish();
        ASSERT_TRUE(result.IsSet());
        EXPECT_EQ(c.text, result.Text().GetString());
        EXPECT_EQ(earlier, Bytes(Design()));
        EXPECT_EQ((std::vector<std::string>{"export.dgn", "seeds"}), Files());
    }
    // The plane is centred on every feature of the export, not on the first 501: a point 2 km from
    // the others at a million units per metre still fits.
    Options o;
    o.uorMethod = 1, o.uor = 1000000;
    auto w = Writer(o);
    // 500 points at 1000 and the last at 5000 put the centre at 3000, with 2000 m to either end:
    // 2,000,000,000 units, below 2^31. Centred on the first 500, the last point would be
    // 4,000,000,000 units away and be refused.
    for (int i = 0; i < 501; ++i)
        Add(*w, Feature(spots, {{i < 500 ? 1000.0 : 5000.0, 2000.0, 0.0}}, "p", 1.0));
    EXPECT_FALSE(w->Finish().IsSet());
    EXPECT_NE(earlier, Bytes(Design()));
}

// 2000.123 about a centre of 2005 reads back as 2000.123.
TEST_F(GISDGN, CoordinatesRoundToTheNearestUnit)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    auto w = Writer(Options());
    // The centre is 2005, so the two points lie 4877 units from it on opposite sides, and the
    // rounding is tried for both signs.
    Add(*w, Feature(spots, {{2000.123, 2000.123, 0.0}}, "a", 1.0));
    Add(*w, Feature(spots, {{2009.877, 2009.877, 0.0}}, "b", 1.0));
    ASSERT_FALSE(w->Finish().IsSet());
    // One tag set leaves the counter at 2: the first point is 3 and its values 4 and 5, so the
    // second point is 6.
    EXPECT_EQ("3 2 2 3 ((2000.123 2000.123) (2000.123 2000.123))\n3 2 2 6 ((2009.877 2009.877) (2009.877 2009.877))\n"
              "extent 2000.123 2000.123 2009.877 2009.877\n",
              Reader("gdal", Design(), "3"));
}

// A write that fails for want of space is reported with the file's path, and the earlier file and
// no temporary file are left.
TEST_F(GISDGN, AWriteErrorKeepsTheEarlierFile)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const std::string earlier = "the earlier design file";
    std::ofstream(Design(), std::ios::binary) << earlier;
    auto w = Writer(Options());
    // A point takes 60 bytes, its text value 174 and its real 162, 396 in all. With the seed that
    // makes more than 91,000 bytes, so the limit of 20000 set below is reached after the 12288
    // bytes of the seed and well before the end.
    for (int i = 0; i < 200; ++i)
        Add(*w, Feature(spots, {{1000.0 + i, 2000.0, 0.0}}, "a long enough name", 1.0));
    const std::string expected = GISMessage(kGISWriteError, tString(Design().c_str())).GetString();
    // The size limit holds for a whole process, so it is set in a child and the parent can go on
    // writing files.
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // SIGXFSZ would end the process by default; when it is ignored, the write fails with an
        // error that Finish can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const tOptionalString result = w->Finish();
        const bool ok = result.IsSet() && expected == result.Text().GetString();
        // A failure recorded by the test macros would stay in the child's memory, so the reason
        // goes to the error output and the verdict into the exit status.
        if (!ok)
            std::fprintf(stderr, "answered: %d %s\n", result.IsSet(), result.Text().GetString());
        // _exit leaves at once, without running destructors or the rest of the tests in the child.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // A child ended by a signal has no exit status to read, so this is asked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(earlier, Bytes(Design()));
    EXPECT_EQ((std::vector<std::string>{"export.dgn"}), Files());
}

// Under the user's decimal comma and grouping full stop a real value keeps its value.
TEST_F(GISDGN, RealValuesUnderADecimalComma)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    tCOMRealConverterAbs* style = &static_cast<const tGISRealAttributeDefn*>(spots->Definitions().At(1))->Converter();
    // Kept because the definition's converter is changed for the length of the export.
    const tString decimal = style->GetDecimalSeparator(), grouping = style->GetGroupingSeparator();
    style->PutGroupingSeparator(".");
    style->PutDecimalSeparator(",");
    auto w = Writer(Options());
    Add(*w, Feature(spots, {{1000.0, 2000.0, 0.0}}, "a", 1234.5));
    // The export has to run while the comma is set. Read by the C rules alone, a text such as
    // "1.234,5" would end at the comma and give 1.234.
    const tOptionalString result = w->Finish();
    // Restored before the ASSERT, so that a failed export does not leave the comma set.
    style->PutDecimalSeparator(decimal);
    style->PutGroupingSeparator(grouping);
    ASSERT_FALSE(result.IsSet());
    EXPECT_EQ("S 1 Spots 2\nG 3 3 2 2 2\nT 4 3 1 1 1 a\nT 5 3 1 2 4 1234.5\n", Reader("list", Design()));
    // The value's own text carried the comma.
    tGISRealAttributeValue value(spots->Definitions().At(1), 1234.5);
    style->PutDecimalSeparator(",");
    // Shows that the export above was a real trial: had the value's text no comma, the punctuation
    // would not have mattered.
    EXPECT_NE(-1, value.AsString().Find(',')) << value.AsString().GetString();
    style->PutDecimalSeparator(decimal);
}

}  // namespace gis_dgn_writer_test
