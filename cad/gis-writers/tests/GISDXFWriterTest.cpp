// The drawing writer: a golden drawing, drawings of every option read back by GDAL and audited by
// ezdxf, names, layers and their colours, text heights and code pages, and the earlier drawing
// kept whole by every failure.
#include "GISWriterTestSupport.h"

#include "cad/gis-export/tGISFeatureDefn.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "cad/gis-writers/tGISDXFWriter.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tConvert.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gis_dxf_writer_test {

using namespace gis_writer_testing;
namespace fs = std::filesystem;

std::string Bytes(const std::string& path) { return suite_testing::readFile(path); }

// Each test builds classes in schema_, makes features that point to those definitions, hands both
// to a tGISDXFWriter and then checks the file Drawing() names after Finish. Writers are locals of
// the test bodies, so they are gone before the fixture destroys schema_, whose address they hold.
class GISDXF : public GISWriterTest {
protected:
    // A class of the kind with a text attribute "Name" and a real "Depth", or without attributes.
    tGISFeatureDefn* Class(const std::string& name, int kind, bool attributes = true)
    {
        // The order of the two definitions is a contract: Feature reads Name at index 0 and Depth
        // at index 1, and the expected texts and INSERT values follow the same order.
        tGISFeatureDefn* d = new tGISFeatureDefn(name.c_str(), kind);
        if (attributes) {
            tGISAttributeDefn* text = new tGISTextAttributeDefn("Name", 20);
            d->Definitions().Add(text);
            tGISAttributeDefn* real = new tGISRealAttributeDefn("Depth");
            d->Definitions().Add(real);
        }
        // The pointer is copied before Add is given d, so the returned pointer does not depend on
        // what Add does with the variable.
        tGISFeatureDefn* held = d;
        schema_.Add(d);
        return held;
    }
    tGISFeature* Feature(const tGISFeatureDefn* d, const std::vector<XYZ>& points, const std::string& name = "",
                         double depth = kNullDouble)
    {
        tGISFeature* f = GISWriterTest::Feature(d, points, 3);
        // A class from Class has either two attributes or none, so a count of 2 is enough to tell
        // whether values are needed. A bare class gets a feature with an empty value list.
        if (d->Definitions().Count() == 2) {
            tGISAttributeValue* text = new tGISTextAttributeValue(d->Definitions().At(0), name.c_str());
            f->Values().Add(text);
            // kNullDouble selects the constructor without a number, which makes a null value. The
            // tests expect such a value to give an empty text in the drawing, not a zero.
            tGISAttributeValue* real = depth == kNullDouble ? new tGISRealAttributeValue(d->Definitions().At(1))
                                                            : new tGISRealAttributeValue(d->Definitions().At(1), depth);
            f->Values().Add(real);
        }
        return f;
    }
    // The defaults give a drawing with heights, no blocks, one layer per class, blanks in names
    // turned into underscores, CP1252 texts and an automatic text height. Each test changes just
    // the options it is about.
    struct Options {
        int blocks = 0, heights = 1, placement = 0, perClass = 1, underscores = 1, oem = 0, fixed = 0;
        double size = 0.0;
        std::string layer = "GIS";
    };
    // A writer of grid coordinates (3 decimals), its sections in the test's folder.
    std::unique_ptr<tGISDXFWriter> Writer(const Options& o, const std::string& exportFolder = "")
    {
        tGISCoordinateSettings s = Settings(3, o.heights);
        s.OemText = o.oem;
        // The section files go to ProjectFolder, while the drawing goes to the folder given to the
        // writer's constructor. A separate exportFolder lets a test make the sections fail
        // although the drawing's folder exists.
        s.ProjectFolder = (exportFolder.empty() ? Folder() : exportFolder).c_str();
        auto* settings = new tGISDXFWriterSettings(s);
        settings->useBlocks = o.blocks;
        settings->vertexPlacement = o.placement;
        settings->perClassLayers = o.perClass;
        settings->useUnderscores = o.underscores;
        settings->layerName = o.layer.c_str();
        settings->fixedTextSize = o.fixed;
        settings->textSize = o.size;
        // The settings are handed over by address and the writer clears the caller's pointer,
        // which the next line checks. Nothing here may delete or change them afterwards.
        auto w = std::make_unique<tGISDXFWriter>(tString(Folder().c_str()), &settings, &schema_);
        EXPECT_EQ(nullptr, settings);
        // The extension of the name is replaced, so "export.txt" becomes the "export.dxf" that
        // Drawing() looks for.
        w->SetName("export.txt");
        return w;
    }
    // The feature is passed by the address of this function's own copy of the pointer, so callers
    // can pass a new feature directly and should not use it afterwards. A set result would be an
    // error message.
    void Add(tGISDXFWriter& w, tGISFeature* f) { EXPECT_FALSE(w.AddFeature(&f).IsSet()); }
    std::string Drawing() const { return File("export.dxf"); }

    tGISFeatureSchema schema_;
};

std::string Oracle(const std::string& mode, const std::string& path, const std::string& extra = "")
{
    // Standard error is merged into the output, so a script that fails shows its message in the
    // failed comparison instead of giving an empty string. The single quotes keep a path with
    // blanks as one argument.
    return Run("/usr/bin/python3 " + SourceFolder() + "/cad/gis-writers/tests/dxf_oracle.py " + mode + " '" + path + "' " + extra +
               " 2>&1");
}

// The lines of a drawing as code and value pairs.
std::vector<std::pair<std::string, std::string>> Groups(const std::string& text)
{
    // Codes and values keep their padding, so callers must search for "  0" or " 62", not "0" or
    // "62". For "  0\r\nEOF\r\n" the first break is at 3 and the second at 8, which gives the pair
    // "  0" and "EOF", and the next pair would start at 10.
    std::vector<std::pair<std::string, std::string>> groups;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t a = text.find("\r\n", at);
        // An incomplete last line or a code without its value ends the loop and is dropped without
        // an error.
        if (a == std::string::npos)
            break;
        const std::size_t b = text.find("\r\n", a + 2);
        if (b == std::string::npos)
            break;
        groups.emplace_back(text.substr(at, a - at), text.substr(a + 2, b - a - 2));
        at = b + 2;
    }
    return groups;
}

std::size_t Count(const std::vector<std::pair<std::string, std::string>>& groups, const std::string& code, const std::string& value)
{
    // Both strings must match in full, so a name that merely contains the value is not counted.
    std::size_t n = 0;
    for (const auto& g : groups)
        n += g.first == code && g.second == value;
    return n;
}

TEST_F(GISDXF, AGoldenDrawingOfPointsAndAClosedAreaWithBlocksAndHeights)
{
    const tGISFeatureDefn* trees = Class("Tree Spots", 0);
    const tGISFeatureDefn* ponds = Class("Pond", 2);
    Options o;
    o.blocks = 1;
    o.placement = 1;
    auto w = Writer(o);
    Add(*w, Feature(trees, {{1000.0, 2000.0, 10.5}}, "Oak", 1.25));
    Add(*w, Feature(trees, {{1010.0, 2050.0, 11.0}}, "Ash"));
    // The three vertices do not repeat the first one; closing the ring is left to the writer.
    Add(*w, Feature(ponds, {{1000.0, 2000.0, 9.0}, {1020.0, 2000.0, 9.0}, {1020.0, 2010.0, 9.5}}, "Mill", 2.0));
    ASSERT_FALSE(w->Finish().IsSet());
    const std::string golden = SourceFolder() + "/cad/gis-writers/tests/data/Golden.dxf";
    // GIS_GOLDEN_OUT=<folder> writes the drawing there, to renew the golden file.
    if (const char* out = std::getenv("GIS_GOLDEN_OUT"))
        fs::copy_file(Drawing(), std::string(out) + "/Golden.dxf", fs::copy_options::overwrite_existing);
    // The golden file is read after the copy above, so with GIS_GOLDEN_OUT naming the golden
    // file's own folder the drawing is compared with itself.
    EXPECT_EQ(Bytes(golden), Bytes(Drawing()));
    // The drawing is the only file left, so the section files were removed by Finish.
    EXPECT_EQ((std::vector<std::string>{"export.dxf"}), Files());
    EXPECT_EQ("ok\n", Oracle("audit", Drawing()));
}

// A number as Python's json writes it after the oracle's rounding.
std::string Num(double v)
{
    // A whole number is written without a decimal point, so 2000.0 gives "2000", while 12.25 goes
    // on to the shortest form that reads back as the same double. The cast needs a value within
    // the range of long long, which the test coordinates are.
    if (v == static_cast<long long>(v))
        return std::to_string(static_cast<long long>(v));
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so the string's end comes from the returned pointer.
    return std::string(buffer, r.ptr);
}

std::string Point(const XYZ& p, int heights)
{
    // Without heights the drawing is read as 2D geometry, so the expected point has two numbers
    // instead of three.
    return "[" + Num(p.x) + ", " + Num(p.y) + (heights ? ", " + Num(p.z) : std::string()) + "]";
}

// Every choice of blocks, heights, placement and layers: the drawing read by GDAL with its blocks
// inlined shows the same geometry and texts whatever the choices; read with its blocks kept, every
// INSERT stands where the placement puts it and carries its values in definition order.
TEST_F(GISDXF, EveryOptionReadsBackThroughGDALAndPassesTheAudit)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const tGISFeatureDefn* kerbs = Class("Kerb Lines", 1);
    const tGISFeatureDefn* ponds = Class("Ponds", 2);
    struct Item {
        const tGISFeatureDefn* definition;
        std::vector<XYZ> points;
        std::string name;
        double depth;
        std::string depthText;
    };
    // The depths are written with the three decimals of the settings, so 1.25 is expected as
    // "1.250" and the null depth as an empty text. The northings run from 2000 to 2100, which
    // gives the extent used below.
    const std::vector<Item> items = {
        {spots, {{1000.0, 2000.0, 10.0}}, "Oak", 1.25, "1.250"},
        {spots, {{1050.5, 2100.0, 12.25}}, "Ash", kNullDouble, ""},
        {kerbs, {{1000.0, 2000.0, 5.0}, {1010.0, 2020.0, 6.0}, {1030.0, 2030.0, 7.5}}, "Kerb", 0.5, "0.500"},
        {ponds, {{1040.0, 2050.0, 1.0}, {1060.0, 2050.0, 1.0}, {1060.0, 2070.0, 2.0}, {1040.0, 2070.0, 2.0}}, "Mill", 2.0, "2.000"},
    };
    // The north-south extent is 100 m: texts 2 m high, the second 2.5 m below the first.
    for (int blocks = 0; blocks < 2; ++blocks)
        for (int heights = 0; heights < 2; ++heights)
            for (int placement = 0; placement < 2; ++placement)
                for (int perClass = 0; perClass < 2; ++perClass) {
                    SCOPED_TRACE(testing::Message() << "blocks " << blocks << " heights " << heights << " placement " << placement
                                                    << " per class " << perClass);
                    // The drawing of the round before is removed, so a round that writes nothing
                    // cannot pass on an old file.
                    fs::remove(Drawing());
                    Options o;
                    o.blocks = blocks, o.heights = heights, o.placement = placement, o.perClass = perClass;
                    auto w = Writer(o);
                    for (const Item& item : items)
                        Add(*w, Feature(item.definition, item.points, item.name, item.depth));
                    ASSERT_FALSE(w->Finish().IsSet());
                    std::string inlined, kept;
                    for (const Item& item : items) {
                        // With a layer per class the expected name is the one made safe with
                        // underscores, so "Kerb Lines" is looked for as "Kerb_Lines". Otherwise
                        // every feature is on the default layer "GIS".
                        const std::string layer =
                            "\"" + (perClass ? MakeDXFName(item.definition->Name(), 1).GetString() : std::string("GIS")) + "\"";
                        const XYZ& first = item.points[0];
                        if (item.definition->Kind() == 0) {
                            inlined += "[" + layer + ", \"Point\", " + Point(first, heights) + "]\n";
                        } else {
                            std::string line;
                            for (const XYZ& p : item.points)
                                line += (line.empty() ? "" : ", ") + Point(p, heights);
                            // An area reads back as a line whose last point repeats the first, so
                            // the four vertices of "Mill" give five points.
                            if (item.definition->Kind() == 2)
                                line += ", " + Point(first, heights);
                            inlined += "[" + layer + ", \"LineString\", [" + line + "]]\n";
                        }
                        // The second text keeps the easting and height of the first and stands
                        // 1.25 text heights lower. For a first vertex at northing 2000 that is
                        // 1997.5.
                        const XYZ below{first.x, first.y - 2.5, first.z};
                        inlined += "[" + layer + ", \"Point\", " + Point(first, heights) + ", \"" + item.name + "\"]\n";
                        inlined += "[" + layer + ", \"Point\", " + Point(below, heights) + ", \"" + item.depthText + "\"]\n";
                        // GDAL reads every INSERT as a 3D point.
                        XYZ at = item.definition->Kind() != 0 && placement == 0 ? XYZ{0, 0, 0} : first;
                        // A line or area has its INSERT at the origin with placement 0 and at its
                        // first vertex with placement 1; a point has it at its own position either
                        // way. Without heights the z is 0 in each case, yet it is still listed,
                        // hence the fixed 1 passed to Point.
                        at.z = heights ? at.z : 0.0;
                        kept += "[" + layer + ", \"Point\", " + Point(at, 1) + ", [\"Name " + item.name + "\", \"Depth " +
                                item.depthText + "\"]]\n";
                    }
                    // This expectation does not depend on blocks or placement, so it shows that
                    // block coordinates and the INSERT position add up to the original geometry.
                    EXPECT_EQ(inlined, Oracle("features", Drawing()));
                    if (blocks)
                        EXPECT_EQ(kept, Oracle("features", Drawing(), "blocks"));
                    EXPECT_EQ("ok\n", Oracle("audit", Drawing()));
                    const std::string text = Bytes(Drawing());
                    const auto groups = Groups(text);
                    EXPECT_EQ(blocks ? 1u : 0u, Count(groups, "  2", "BLOCKS"));
                    // The product joins two conditions: with heights, $EXTMIN must occur once and
                    // a z coordinate (code 30) must exist, 1 * 1 = 1. Without heights a single z
                    // group anywhere would make it 1 instead of 0, as long as $EXTMIN is written.
                    EXPECT_EQ(heights ? 1u : 0u, Count(groups, "  9", "$EXTMIN") * (text.find("\r\n 30\r\n") != std::string::npos));
                    // The table holds one entry more than the layers in use: three classes give 4,
                    // the single layer gives 2.
                    EXPECT_EQ(perClass ? 4u : 2u, Count(groups, "  0", "LAYER"));
                    EXPECT_EQ((std::vector<std::string>{"export.dxf"}), Files());
                }
}

TEST_F(GISDXF, NamesMadeSafeForLayersAndTags)
{
    // Each sign that is not allowed becomes one underscore, so the length in bytes does not
    // change. Blanks are replaced only when underscores are asked for, and "$", "-", "_" and the
    // bytes of non-ASCII letters stay as they are.
    const struct {
        const char* name;
        int underscores;
        const char* safe;
    } cases[] = {
        {"Fence, old (2)", 0, "Fence_ old _2_"},
        {"Fence, old (2)", 1, "Fence__old__2_"},
        {"~`!@#%^&*()|\\<>,.?/:;\"'", 0, "_______________________"},
        {"Keep $-_ Case", 0, "Keep $-_ Case"},
        {"", 1, ""},
        {"Chêne vert", 1, "Chêne_vert"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.safe, MakeDXFName(c.name, c.underscores).GetString()) << c.name << " " << c.underscores;
}

// Layers enter the table once by their written name, in order of first entry, with the colours
// 1 to 7 in turn however many there are; the single layer is entered once for the whole drawing,
// across the batches of 500 features too.
TEST_F(GISDXF, EachLayerIsEnteredOnceWithItsColour)
{
    {
        // "A B" and "A_B" are different classes but have the same written name once the blank is
        // replaced, so both must share a single layer entry.
        const tGISFeatureDefn* a = Class("A B", 0, false);
        const tGISFeatureDefn* b = Class("A_B", 0, false);
        std::vector<const tGISFeatureDefn*> many;
        for (int i = 0; i < 300; ++i)
            many.push_back(Class("L" + std::to_string(i), 0, false));
        auto w = Writer(Options());
        Add(*w, Feature(a, {{1, 2, 3}}));
        Add(*w, Feature(b, {{1, 2, 3}}));
        // Three rounds over 300 classes give 900 features, 902 with the two before. Each class
        // therefore comes back in later batches, where its layer must be recognised and not
        // entered again.
        for (int round = 0; round < 3; ++round)
            for (const tGISFeatureDefn* d : many)
                Add(*w, Feature(d, {{1, 2, 3}}));
        ASSERT_FALSE(w->Finish().IsSet());
        const auto groups = Groups(Bytes(Drawing()));
        EXPECT_EQ(1u + 1u + 300u, Count(groups, "  0", "LAYER"));
        EXPECT_EQ(1u, Count(groups, "  2", "A_B"));
        // The colour after 7 is 1, so a plain remainder of 7 that wrote 0 would show up here.
        EXPECT_EQ(0u, Count(groups, " 62", "     0"));
        std::vector<std::string> colours;
        // A layer entry is recognised by its name (code 2) directly followed by flags of 64, and
        // the value after that is its colour. The table's additional entry does not match, so 301
        // of the 302 entries are collected.
        for (std::size_t i = 0; i + 1 < groups.size(); ++i)
            if (groups[i].first == "  2" && groups[i + 1].first == " 70" && groups[i + 1].second == "    64")
                colours.push_back(groups[i].second + ":" + groups[i + 2].second);
        ASSERT_EQ(301u, colours.size());
        EXPECT_EQ("A_B:     1", colours[0]);
        EXPECT_EQ("L0:     2", colours[1]);
        EXPECT_EQ("L5:     7", colours[6]);
        EXPECT_EQ("L6:     1", colours[7]);
        // The colour is the zero-based position modulo 7, plus 1. L254 is at position 255 because
        // A_B comes first, and 255 modulo 7 is 3, so its colour is 4.
        EXPECT_EQ("L254:     4", colours[255]);
        EXPECT_EQ("L255:     5", colours[256]);
        EXPECT_EQ("ok\n", Oracle("audit", Drawing()));
    }
    fs::remove(Drawing());
    // This deletes the definitions that the pointers in the block above refer to. The block's end
    // has already destroyed its writer, so nothing still uses them.
    schema_.DeleteAll();
    const tGISFeatureDefn* x = Class("X", 0, false);
    const tGISFeatureDefn* y = Class("Y", 1, false);
    Options single;
    single.perClass = 0;
    single.layer = "Survey_Data";
    auto w = Writer(single);
    // Odd numbers give a point and even ones a line of two vertices, 600 of each. The two classes
    // alternate over more than two batches, so a layer entered per class or per batch would be
    // counted more than once.
    for (int i = 0; i < 1200; ++i)
        Add(*w, i % 2 ? Feature(x, {{1000.0 + i, 2000.0, 0}}) : Feature(y, {{1000.0 + i, 2000.0, 0}, {1000.0, 2010.0, 0}}));
    ASSERT_FALSE(w->Finish().IsSet());
    const auto groups = Groups(Bytes(Drawing()));
    EXPECT_EQ(2u, Count(groups, "  0", "LAYER"));
    EXPECT_EQ(1u, Count(groups, "  2", "Survey_Data"));
    EXPECT_EQ(600u, Count(groups, "  0", "POINT"));
    EXPECT_EQ(600u, Count(groups, "  0", "POLYLINE"));
    // The end marker is written once for the drawing, not after each batch.
    EXPECT_EQ(1u, Count(groups, "  0", "EOF"));
}

// Texts in CP1252, or CP437 when the settings ask for the OEM code page; a line break inside a
// value becomes a blank.
TEST_F(GISDXF, TextsInTheDrawingsCodePage)
{
    const tGISFeatureDefn* trees = Class("Chêne", 0);
    for (int oem = 0; oem < 2; ++oem) {
        SCOPED_TRACE(oem);
        fs::remove(Drawing());
        Options o;
        o.oem = oem;
        auto w = Writer(o);
        Add(*w, Feature(trees, {{1000.0, 2000.0, 0.0}}, "Chêne\r\nvert"));
        ASSERT_FALSE(w->Finish().IsSet());
        const std::string text = Bytes(Drawing());
        // The letter ê is the single byte EA in CP1252 and 88 in CP437. The same expectation is
        // made for the value and for the layer name.
        const std::string e = oem ? "\x88" : "\xEA";
        // The carriage return and the line feed each become a blank, so two blanks stand between
        // the words. A break left in the value would shift every code and value pair after it.
        EXPECT_NE(std::string::npos, text.find("\r\n  1\r\nCh" + e + "ne  vert\r\n"));
        EXPECT_NE(std::string::npos, text.find("\r\n  2\r\nCh" + e + "ne\r\n"));
        // C3 is the first byte of ê in UTF-8, so its absence shows that no text went out
        // unconverted.
        EXPECT_EQ(std::string::npos, text.find("\xC3"));
        if (!oem)
            EXPECT_EQ("[\"Chêne\", \"Point\", [1000, 2000, 0]]\n"
                      "[\"Chêne\", \"Point\", [1000, 2000, 0], \"Chêne  vert\"]\n"
                      "[\"Chêne\", \"Point\", [1000, 2000, 0], \"\"]\n",
                      Oracle("features", Drawing()));
    }
}

// The user's decimal comma and grouping full stop change nothing in the drawing.
TEST_F(GISDXF, NumbersInCFormWhateverTheUsersPunctuation)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const tGISFeatureDefn* kerbs = Class("Kerbs", 1);
    // Both calls write the same features under the same name and rename the result, so the two
    // files can differ only by the separators in force at the time. Values above 999 are used
    // because grouping would show in them.
    const auto write = [&](const std::string& name) {
        Options o;
        o.blocks = 1, o.placement = 1;
        auto w = Writer(o);
        Add(*w, Feature(spots, {{12345.125, 67890.5, 1234.75}}, "A", 1234.5));
        Add(*w, Feature(kerbs, {{12345.125, 67890.5, 1234.75}, {13345.25, 68890.5, -1.5}}, "B", -2.25));
        // The lambda returns a value, so ASSERT, which returns nothing, cannot be used in it.
        EXPECT_FALSE(w->Finish().IsSet());
        fs::rename(Drawing(), File(name));
        return Bytes(File(name));
    };
    // This drawing must be written before any separator is changed, as it is the reference for the
    // second one.
    const std::string standard = write("standard");
    tTypeConversionLibrary& library = *tTypeConversionLibrary::GetLibrary();
    std::vector<tCOMRealConverterAbs*> styled;
    // A converter whose component has no real-number interface has no separators to change and is
    // left out of the list.
    if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(library.RealValueCvtr(sftDouble)->Component()))
        styled.push_back(real);
    for (const tSurveyFieldTypes type : {sftEasting, sftNorthing, sftElevation, sftDistance})
        if (const auto* length = library.LengthCvtr(type))
            if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(length->Component()))
                styled.push_back(real);
    // With an empty list the second drawing would be written under unchanged settings and the test
    // would prove nothing. The check stands before the first change, so leaving the test here
    // leaves the shared library untouched.
    ASSERT_FALSE(styled.empty());
    std::vector<std::pair<tString, tString>> before;
    for (tCOMRealConverterAbs* real : styled) {
        before.emplace_back(real->GetDecimalSeparator(), real->GetGroupingSeparator());
        real->PutGroupingSeparator(".");
        real->PutDecimalSeparator(",");
    }
    // The style took: the user's numbers now carry a decimal comma.
    EXPECT_NE(-1, tConvert::Real(1234.5).Find(',')) << tConvert::Real(1234.5).GetString();
    const std::string comma = write("comma");
    // The library is shared by the whole process, so the separators are changed only while the
    // second drawing is written.
    for (std::size_t i = 0; i < styled.size(); ++i) {
        styled[i]->PutDecimalSeparator(before[i].first);
        styled[i]->PutGroupingSeparator(before[i].second);
    }
    // Equality alone would also hold if both drawings had the same wrong form, so one easting is
    // checked for a decimal point and no grouping.
    EXPECT_NE(std::string::npos, standard.find("\r\n 10\r\n12345.125\r\n")) << standard;
    EXPECT_EQ(standard, comma);
}

// The callback is a plain function pointer that cannot capture anything, so the count is a global.
// A test that uses it must set it to zero first.
std::uint32_t gSteps = 0;
void CountSteps(std::int32_t*, std::uint32_t, std::uint32_t, void*) { ++gSteps; }
void CancelAtOnce(std::int32_t* cancel, std::uint32_t, std::uint32_t, void*) { *cancel = 1; }

// Features with too few vertices are left out but counted; one northing gives the least text
// height; a point class with blocks shares one block; a class without attributes gets no texts.
TEST_F(GISDXF, SkippedFeaturesTextHeightsSharedBlocksAndBareClasses)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const tGISFeatureDefn* lines = Class("Lines", 1);
    const tGISFeatureDefn* areas = Class("Areas", 2);
    const tGISFeatureDefn* bare = Class("Bare", 0, false);
    tGISCoordinateSettings s = Settings(3, 0);
    // Six decimals replace the three given above, which is why coordinates and text heights are
    // expected in forms such as 1002.000000 and 0.000006.
    s.CoordinateDecimals = 6;
    s.ProjectFolder = Folder().c_str();
    auto* settings = new tGISDXFWriterSettings(s);
    settings->useBlocks = 1;
    tGISDXFWriter w(tString(Folder().c_str()), &settings, &schema_);
    w.SetName("export");
    gSteps = 0;
    w.SetProgressCallback(&CountSteps, nullptr);
    for (int i = 0; i < 5; ++i)
        Add(w, Feature(spots, {{1000.0 + i, 2000.0, 0}}, "S"));
    Add(w, Feature(lines, {{1000.0, 2000.0, 0}}, "one vertex"));
    Add(w, Feature(areas, {{1000.0, 2000.0, 0}, {1001.0, 2000.0, 0}}, "two vertices"));
    Add(w, Feature(bare, {{1002.0, 2000.0, 0}}));
    ASSERT_FALSE(w.Finish().IsSet());
    // Five spots, one line, one area and one bare point make 8 steps, so progress still reaches
    // the full count when features are left out.
    EXPECT_EQ(8u, gSteps);
    const std::string text = Bytes(Drawing());
    const auto groups = Groups(text);
    // One block serves the five spots and one the bare class. The skipped line and area get no
    // block, or there would be four.
    EXPECT_EQ(2u, Count(groups, "  0", "BLOCK"));
    EXPECT_EQ(6u, Count(groups, "  0", "INSERT"));
    // The block's name "1" occurs once where the block is defined and once in each of the five
    // INSERTs that use it.
    EXPECT_EQ(1u + 5u, Count(groups, "  2", "1"));
    EXPECT_EQ(0u, Count(groups, "  0", "POLYLINE"));
    // Each of the five spots carries two texts, and their shared block holds two attribute
    // definitions with the same height, 12 in all. The bare class adds none.
    EXPECT_EQ(5u * 2 + 2u, Count(groups, " 40", "0.000006"));
    EXPECT_EQ(std::string::npos, text.find("one vertex"));
    EXPECT_EQ(std::string::npos, text.find("\r\n 30\r\n"));
    // The bare class's INSERT: its block, then straight to SEQEND.
    EXPECT_NE(std::string::npos, text.find("  0\r\nINSERT\r\n  8\r\nBare\r\n 66\r\n    1\r\n  2\r\n2\r\n 10\r\n1002.000000\r\n"
                                           " 20\r\n2000.000000\r\n  0\r\nSEQEND\r\n"));
    EXPECT_EQ("ok\n", Oracle("audit", Drawing()));
}

// A fixed text size is used as it is; an automatic one is 2 % of the north-south extent known when
// the first batch is written.
TEST_F(GISDXF, FixedAndAutomaticTextHeights)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    // The northings 2000 and 2250 give an extent of 250, and 2 % of it is 5.000. In the second
    // case the size of 0.75 is ignored because it is not marked as fixed, and in the third a fixed
    // size of 0 is kept and not raised to a least height.
    const struct {
        int fixed;
        double size;
        const char* height;
    } cases[] = {{1, 0.75, "0.750"}, {0, 0.75, "5.000"}, {1, 0.0, "0.000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        fs::remove(Drawing());
        Options o;
        o.fixed = c.fixed, o.size = c.size;
        auto w = Writer(o);
        Add(*w, Feature(spots, {{1000.0, 2000.0, 0}}, "a"));
        Add(*w, Feature(spots, {{1000.0, 2250.0, 0}}, "b"));
        ASSERT_FALSE(w->Finish().IsSet());
        // Two features with two texts each give 4. The null depth has an empty text, but that text
        // still has a height.
        EXPECT_EQ(4u, Count(Groups(Bytes(Drawing())), " 40", c.height));
    }
    // The automatic height comes from every feature of the export, not from the first 501 alone.
    fs::remove(Drawing());
    auto w = Writer(Options());
    // The first 501 features share one northing, so a height taken from them alone would be the
    // least one. The last 99 widen the extent to 500, and 2 % of it is 10.000 for all 1200 texts,
    // including those of the first batch.
    for (int i = 0; i < 600; ++i)
        Add(*w, Feature(spots, {{1000.0, i < 501 ? 2000.0 : 2500.0, 0}}, "p"));
    ASSERT_FALSE(w->Finish().IsSet());
    EXPECT_EQ(1200u, Count(Groups(Bytes(Drawing())), " 40", "10.000"));
}

// A cancel, a section file that cannot be committed and a drawing that cannot be opened leave the
// earlier drawing as it was and no file of the export behind.
TEST_F(GISDXF, FailuresKeepTheEarlierDrawing)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const std::string earlier = "the earlier drawing\r\n";
    const auto keep = [&] {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before a writer touches it.
        std::ofstream(Drawing(), std::ios::binary) << earlier;
    };
    {
        keep();
        auto w = Writer(Options());
        w->SetProgressCallback(&CancelAtOnce, nullptr);
        Add(*w, Feature(spots, {{1, 2, 3}}, "a"));
        // The cancel shows up in the result of Finish; adding the feature before it still
        // succeeds, as Add checks.
        const tOptionalString result = w->Finish();
        ASSERT_TRUE(result.IsSet());
        EXPECT_STREQ(LoadStr(kGISCancelled), result.Text().GetString());
        EXPECT_EQ(earlier, Bytes(Drawing()));
        EXPECT_EQ((std::vector<std::string>{"export.dxf"}), Files());
    }
    {
        // The section files' folder does not exist, so no section commits.
        const std::string missing = File("no such folder");
        // The earlier drawing from the block above is still in place, since the cancelled export
        // did not change it.
        auto w = Writer(Options(), missing);
        Add(*w, Feature(spots, {{1, 2, 3}}, "a"));
        const tOptionalString result = w->Finish();
        ASSERT_TRUE(result.IsSet());
        // The message names the header section, with the folder of the sections and not that of
        // the drawing.
        EXPECT_EQ(GISMessage(kGISWriteError, tOSFile::Join(missing.c_str(), "EXPDXFHD.TMP")).GetString(), result.Text());
        EXPECT_EQ(earlier, Bytes(Drawing()));
        EXPECT_EQ((std::vector<std::string>{"export.dxf"}), Files());
    }
    {
        tGISCoordinateSettings s = Settings(3);
        s.ProjectFolder = Folder().c_str();
        auto* settings = new tGISDXFWriterSettings(s);
        const std::string missing = File("gone");
        // Here the folders are the other way round from the block above: the sections have a valid
        // folder and the drawing does not. The file list below then shows that the finished
        // sections are removed when the drawing cannot be opened.
        tGISDXFWriter w(tString(missing.c_str()), &settings, &schema_);
        w.SetName("export.txt");
        tGISFeature* f = Feature(spots, {{1, 2, 3}}, "a");
        EXPECT_FALSE(w.AddFeature(&f).IsSet());
        const tOptionalString result = w.Finish();
        ASSERT_TRUE(result.IsSet());
        EXPECT_EQ(GISOpenMessage(tOSFile::Join(missing.c_str(), "export.dxf")).GetString(), result.Text());
        EXPECT_EQ((std::vector<std::string>{"export.dxf"}), Files());
    }
    // A success replaces the earlier drawing.
    auto w = Writer(Options());
    Add(*w, Feature(spots, {{1, 2, 3}}, "a"));
    ASSERT_FALSE(w->Finish().IsSet());
    // A position of 0 means that the file starts with a section, so nothing of the earlier text is
    // left in front of it.
    EXPECT_EQ(0u, Bytes(Drawing()).find("  0\r\nSECTION\r\n"));
    EXPECT_EQ((std::vector<std::string>{"export.dxf"}), Files());
}

// Section files of another export running in the same folder are left alone: this export takes
// names of its own and removes them when done.
TEST_F(GISDXF, SectionFilesOfAnotherExportAreLeftAlone)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    // These are the names the writer would use first, as the message for a failed header section
    // shows, so all four are taken before it starts. Each stream closes at the end of its
    // statement.
    for (const char* name : {"EXPDXFHD.TMP", "EXPDXFTB.TMP", "EXPDXFBL.TMP", "EXPDXFEN.TMP"})
        std::ofstream(File(name), std::ios::binary) << "other export";
    auto w = Writer(Options());
    Add(*w, Feature(spots, {{1, 2, 3}}, "a"));
    ASSERT_FALSE(w->Finish().IsSet());
    // The four files are the ones placed here, so the export's own section files, under whatever
    // names, are gone.
    EXPECT_EQ((std::vector<std::string>{"EXPDXFBL.TMP", "EXPDXFEN.TMP", "EXPDXFHD.TMP", "EXPDXFTB.TMP", "export.dxf"}), Files());
    EXPECT_EQ("other export", Bytes(File("EXPDXFHD.TMP")));
    EXPECT_EQ("ok\n", Oracle("audit", Drawing()));
}

// With one drawing per name, each name given finishes the drawing of the one before.
TEST_F(GISDXF, OneDrawingPerNameWhenAskedFor)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    tGISCoordinateSettings s = Settings(3);
    s.ProjectFolder = Folder().c_str();
    auto* settings = new tGISDXFWriterSettings(s);
    settings->outputNaming = 1;
    tGISDXFWriter w(tString(Folder().c_str()), &settings, &schema_);
    tArrayOfStrings names;
    names.Add("north.txt");
    names.Add("south.txt");
    // The paths can be asked for before any name is set. They follow the order of the names and
    // have the extension replaced.
    const tArrayOfStrings paths = w.OutputFileNames(names);
    ASSERT_EQ(2, paths.GetSize());
    EXPECT_EQ(File("south.dxf"), paths[1].GetString());
    w.SetName("north.txt");
    Add(w, Feature(spots, {{1, 2, 3}}, "n"));
    // The features added so far belong to "north". Setting the next name closes that drawing, so
    // its features must be added before this call.
    w.SetName("south.txt");
    Add(w, Feature(spots, {{4, 5, 6}}, "s"));
    ASSERT_FALSE(w.Finish().IsSet());
    EXPECT_EQ((std::vector<std::string>{"north.dxf", "south.dxf"}), Files());
    // The text is searched for as a whole line, so the letter inside another word does not count.
    // Finding "s" only in the second drawing shows that no feature is carried over or written
    // twice.
    EXPECT_NE(std::string::npos, Bytes(File("north.dxf")).find("\r\nn\r\n"));
    EXPECT_EQ(std::string::npos, Bytes(File("north.dxf")).find("\r\ns\r\n"));
    EXPECT_NE(std::string::npos, Bytes(File("south.dxf")).find("\r\ns\r\n"));
}

}  // namespace gis_dxf_writer_test
