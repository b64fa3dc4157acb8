// Layer, linetype and text style entries and their lookups; the table caches, symbol names and
// named blocks.
#include "cad/dwg/tAD2Caches.h"
#include "cad/dwg/tAD2Exchange.h"
#include "cad/dwg/tAD2Tables.h"
#include "cad/dwg/tests/AD2TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ad2_testing::AD2Test;
using ad2_testing::PlanLayer;

// Looks up layers, linetypes, text styles and blocks through the exchange's free functions and
// compares the entries they return with what the drawing itself then holds. OpenWriter has to come
// before a lookup, because the functions work on the process-wide current drawing and the open
// writer's caches. Equal pointers from two lookups show that the cached entry was reused.
// TableNames and BlockKinds read the drawing directly, past the caches, so a duplicate entry would
// show there even if the cache hid it. The prototype tests save one drawing, open a second from
// it, and expect its names to be reused whatever their case.
std::vector<std::string> TableNames(dwg::Table table)
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    std::vector<std::string> names;
    // NextEntry goes on from a position kept in the drawing, so the walk has to be rewound first
    // or a second call would start where the last one ended.
    dwg::RewindTable(d, table);
    if (table == dwg::Table::Layers) {
        dwg::LayerEntry e;
        while (dwg::NextEntry(d, &e)) names.emplace_back(e.name);
    } else if (table == dwg::Table::TextStyles) {
        dwg::TextStyleEntry e;
        while (dwg::NextEntry(d, &e)) names.emplace_back(e.name);
    } else if (table == dwg::Table::Blocks) {
        dwg::BlockHeaderEntry e;
        while (dwg::NextEntry(d, &e)) names.emplace_back(e.name);
    } else {
        // Linetypes, and also a table value not named above, end up here and are read as linetype
        // entries; a further table needs its own branch with its own entry type.
        dwg::LinetypeEntry e;
        while (dwg::NextEntry(d, &e)) names.emplace_back(e.name);
    }
    return names;
}

using Tables = AD2Test;

TEST_F(Tables, ByHandleReadsTheDrawingOnceAndCachesNothingForAnUnknownHandle)
{
    auto w = OpenWriter();
    tAD2Handle first;
    ASSERT_EQ(1, FirstLayerHandle(first));
    tAD2LayerEntry* a = LayerByHandle(first);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("0", std::string(a->Name().GetString()));
    // The same pointer again, with a count of one below, shows that the second lookup came from
    // the cache.
    EXPECT_EQ(a, LayerByHandle(first));
    EXPECT_EQ(1u, w->LayerCache().Count());
    EXPECT_EQ(nullptr, LayerByHandle(dwg::ToHandle(0xFFFFFF)));
    EXPECT_EQ(nullptr, LinetypeByHandle(dwg::ToHandle(0xFFFFFF)));
    // The failed lookup left no empty entry behind: the count is still the one layer found above.
    EXPECT_EQ(1u, w->LayerCache().Count());
    EXPECT_EQ(0u, w->LinetypeCache().Count());
    tAD2Handle continuous;
    ASSERT_EQ(1, FirstLinetypeHandle(continuous));
    tAD2LinetypeEntry* lt = LinetypeByHandle(continuous);
    ASSERT_NE(nullptr, lt);
    EXPECT_EQ("CONTINUOUS", std::string(lt->Name().GetString()));
    EXPECT_EQ(0, lt->EntryFlag());
}

TEST_F(Tables, PlanLayersOfOneSymbolNameShareOneEntry)
{
    auto w = OpenWriter();
    // The ids differ, so sharing can only come from the name. Upper-casing and turning the space
    // into an underscore makes all three TOPO_LINES.
    const auto a = PlanLayer("Topo Lines", 1), b = PlanLayer("TOPO_LINES", 2), c = PlanLayer("topo lines", 3);
    tAD2LayerEntry* entry = LayerByName(*a);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("TOPO_LINES", std::string(entry->Name().GetString()));
    EXPECT_EQ(7, entry->Colour());
    EXPECT_EQ(entry, LayerByName(*b));
    EXPECT_EQ(entry, LayerByName(*c));
    // Read from the drawing itself: three lookups added one layer after the layer "0".
    EXPECT_EQ((std::vector<std::string>{"0", "TOPO_LINES"}), TableNames(dwg::Table::Layers));
    // The entry is cached under its handle too.
    EXPECT_EQ(entry, LayerByHandle(entry->Handle()));
    EXPECT_FALSE(AD2IsNullHandle(entry->Handle()));
}

// A prototype's layer "topo" serves an export that needs "TOPO": no second layer differing only in
// case.
TEST_F(Tables, PrototypeLayerInOtherCaseIsReused)
{
    // Declared outside the block because the path is needed after the first writer is gone; the
    // second writer opens only once the first has been destroyed.
    std::string prototype;
    {
        auto w = OpenWriter();
        dwg::LayerEntry e;
        // Defaults go in first, so that they cannot overwrite the name and colour set after them.
        dwg::EntryDefaults(tAD2Exchange::CurrentDrawing(), &e);
        // Written straight into the library's entry, so the name stays in lower case; a lookup by
        // plan layer would have turned it into upper case.
        std::strcpy(e.name, "topo");
        e.colour = 4;
        dwg::NewHandle(tAD2Exchange::CurrentDrawing(), &e.handle);
        ASSERT_EQ(1, dwg::AddEntry(tAD2Exchange::CurrentDrawing(), &e));
        prototype = Dir().file("prototype.dxf");
        ASSERT_TRUE(w->Save(tString(prototype)));
    }
    // The first two arguments repeat the defaults, only to reach the prototype path.
    auto w = OpenWriter(8, 1, prototype);
    tAD2LayerEntry* entry = LayerByName(*PlanLayer("Topo"));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("topo", std::string(entry->Name().GetString()));
    // Colour 4 comes from the prototype; a layer newly made for a plan layer has 7, as the test
    // above shows.
    EXPECT_EQ(4, entry->Colour());
    EXPECT_EQ((std::vector<std::string>{"0", "topo"}), TableNames(dwg::Table::Layers));
    // Adding the other case straight to the drawing is refused.
    tAD2LayerEntry upper(tString("TOPO"));
    try {
        upper.AddToDrawing();
        // Reached only if nothing was thrown; without it a successful add would pass unnoticed.
        // The try block stands in for EXPECT_THROW because the message and the code are checked
        // too.
        ADD_FAILURE() << "added";
    } catch (const tAD2Exception& e) {
        EXPECT_EQ("name exists", std::string(e.Message().GetString()));
        EXPECT_EQ(dwg::kErrNameExists, e.Code());
    }
}

TEST_F(Tables, LinetypesByNameAndTheSpecialNames)
{
    auto w = OpenWriter();
    tAD2LinetypeEntry* dashed = LinetypeByName("dashed");
    ASSERT_NE(nullptr, dashed);
    EXPECT_EQ("DASHED", std::string(dashed->Name().GetString()));
    EXPECT_EQ(dashed, LinetypeByName("DASHED"));
    // BYLAYER exists in the drawing (found, not added) though the walk never gives it.
    tAD2LinetypeEntry* bylayer = LinetypeByName("ByLayer");
    ASSERT_NE(nullptr, bylayer);
    // BYLAYER was found just above and is still missing here, so this list cannot be used to tell
    // whether a special name exists.
    EXPECT_EQ((std::vector<std::string>{"CONTINUOUS", "DASHED"}), TableNames(dwg::Table::Linetypes));
    tAD2LinetypeEntry fresh(tString("BYBLOCK"), tString());
    EXPECT_THROW(fresh.AddToDrawing(), tAD2Exception);
}

TEST_F(Tables, TextStyleDefinitions)
{
    auto w = OpenWriter();
    // The part before the semicolon is trimmed and made a symbol name; the part after it is
    // trimmed but keeps its case. "  Survey Text ;  romans.shx  " gives SURVEY_TEXT and
    // romans.shx. Without a semicolon the font is empty, and without a name the font is dropped as
    // well: "   ; x" gives two empty strings.
    const struct {
        const char* def;
        const char* name;
        const char* font;
    } cases[] = {
        {"Arial;arial.ttf", "ARIAL", "arial.ttf"},
        {"  Survey Text ;  romans.shx  ", "SURVEY_TEXT", "romans.shx"},
        {"Plain", "PLAIN", ""},
        {";arial.ttf", "", ""},
        {"   ; x", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def);
        tAD2TextStyleEntry e{tString(c.def)};
        EXPECT_EQ(c.name, std::string(e.Name().GetString()));
        EXPECT_EQ(c.font, std::string(e.FontFile().GetString()));
        // The definition is kept as given, blanks included, unlike the two parts taken from it.
        EXPECT_EQ(c.def, std::string(e.Definition().GetString()));
        EXPECT_FALSE(e.IsBold());
        EXPECT_FALSE(e.IsItalic());
    }
    tAD2TextStyleEntry* arial = TextStyleByDefinition("Arial;arial.ttf");
    ASSERT_NE(nullptr, arial);
    EXPECT_EQ(arial, TextStyleByDefinition("Arial;arial.ttf"));
    // Another definition of the same style name finds the drawing's style.
    tAD2TextStyleEntry* other = TextStyleByDefinition("ARIAL;arial.ttf");
    // Handles are compared, not pointers: what counts is that both definitions lead to the same
    // style in the drawing, whether or not they share an entry object.
    EXPECT_TRUE(other->Handle() == arial->Handle());
    EXPECT_EQ((std::vector<std::string>{"STANDARD", "ARIAL"}), TableNames(dwg::Table::TextStyles));
    tAD2Handle first;
    EXPECT_EQ(1, FirstTextStyleHandle(first));
}

TEST_F(Tables, LookupsWithoutADrawingGiveNothing)
{
    // The writer is built but Open is not called, so there is no current drawing.
    ad2_testing::TestWriter w(tString(Init()), 1, 8, 6);
    // Starts as a non-null handle, so the null found afterwards proves that the failed lookup
    // cleared it.
    tAD2Handle h = dwg::ToHandle(5);
    EXPECT_EQ(0, FirstLayerHandle(h));
    EXPECT_TRUE(AD2IsNullHandle(h));
    EXPECT_EQ(nullptr, LayerByHandle(dwg::ToHandle(1)));
}

// ---- symbol names and blocks --------------------------------------------------------------------

TEST(SymbolNames, ToSymbolNameAndKey)
{
    // Letters are upper-cased beyond ASCII too (C3 BC becomes C3 9C), a space becomes an
    // underscore and a slash a hyphen, while $, _ and - stay. The 40 digits are cut to 31
    // characters.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"tree", "TREE"},
        {"old oak", "OLD_OAK"},
        {"a/b", "A-B"},
        {"x$_-y", "X$_-Y"},
        {"m\xC3\xBCller", "M\xC3\x9CLLER"},
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, std::string(ToSymbolName(c.text).GetString())) << c.text;
        EXPECT_EQ(c.name, std::string(ToSymbolKey(c.text).GetString())) << c.text;
    }
}

using Blocks = AD2Test;

// Goes from the block's handle to its header entry and from there to its entity list, and returns
// the entity types in stored order, the begin and end records included.
std::vector<std::int16_t> BlockKinds(const tAD2BlockEntry& b)
{
    std::vector<std::int16_t> kinds;
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    dwg::BlockHeaderEntry e;
    dwg::EntryByHandle(d, b.Handle(), &e);
    dwg::RewindList(d, e.entities);
    dwg::EntityHeader h;
    dwg::EntityData data;
    while (dwg::NextEntity(d, e.entities, &h, &data)) kinds.push_back(h.type);
    return kinds;
}

TEST_F(Blocks, FindOrCreateMakesEachBlockOnce)
{
    auto w = OpenWriter();
    tAD2BlockEntry& tree = FindOrCreateBlock("tree");
    EXPECT_EQ("TREE", std::string(tree.Name().GetString()));
    EXPECT_EQ(&tree, &FindOrCreateBlock("TREE"));
    EXPECT_EQ((std::vector<std::int16_t>{dwg::kBlock, dwg::kPoint, dwg::kEndBlock}), BlockKinds(tree));
    // This count is 4 although the walk above yields three records, so the two numbers must not be
    // used for one another.
    EXPECT_EQ(4, dwg::BlockEntityCount(tAD2Exchange::CurrentDrawing(), tree.Handle()));
    EXPECT_FALSE(tree.IsNew());
    tAD2BlockEntry& spaced = FindOrCreateBlock("old oak");
    tAD2BlockEntry& hyphen = FindOrCreateBlock("old-oak");
    // The space becomes an underscore but the hyphen is kept, so these are OLD_OAK and OLD-OAK,
    // two separate blocks.
    EXPECT_NE(&spaced, &hyphen);
    EXPECT_EQ("OLD_OAK", std::string(spaced.Name().GetString()));
    EXPECT_EQ("1234567890123456789012345678901", std::string(FindOrCreateBlock("1234567890123456789012345678901234567890").Name().GetString()));
    const std::vector<std::string> names = TableNames(dwg::Table::Blocks);
    // Four blocks created here, plus two the new drawing already has. The cache below counts just
    // the four that were asked for.
    EXPECT_EQ(6u, names.size());
    EXPECT_EQ(4u, w->BlockCache().Count());
}

// The prototype's block "tree" answers for "TREE": no second block differing only in case.
TEST_F(Blocks, PrototypeBlockInOtherCaseIsReused)
{
    std::string prototype;
    {
        auto w = OpenWriter();
        dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
        dwg::BlockHeaderEntry b;
        dwg::EntryDefaults(d, &b);
        std::strcpy(b.name, "tree");
        dwg::NewHandle(d, &b.handle);
        ASSERT_EQ(1, dwg::AddEntry(d, &b));
        tAD2AnyEntity begin(dwg::kBlock);
        // The begin record carries the block's name a second time, so it is given the same
        // lower-case spelling as the header entry.
        std::strcpy(begin.Block().name, "tree");
        dwg::NewHandle(d, &begin.Header().handle);
        dwg::AppendEntity(d, dwg::BlockEntities(d, b.handle), &begin.Header(), &begin.Data());
        prototype = Dir().file("prototype.dxf");
        ASSERT_TRUE(w->Save(tString(prototype)));
    }
    auto w = OpenWriter(8, 1, prototype);
    tAD2BlockEntry& tree = FindOrCreateBlock("TREE");
    EXPECT_EQ("tree", std::string(tree.Name().GetString()));
    // The drawing's own two blocks and "tree"; a separate "TREE" would make four.
    EXPECT_EQ(3u, TableNames(dwg::Table::Blocks).size());
}

TEST_F(Blocks, SaveWritesTheCreatedBlocks)
{
    auto w = OpenWriter(8, 1);
    FindOrCreateBlock("Manhole");
    tAD2AnyEntity insert(dwg::kInsert);
    // The insert refers to its block by handle, and the differently cased name finds the block
    // created above. In the saved text the reference appears by name, under group code 2.
    insert.Insert().block = FindOrCreateBlock("MANHOLE").Handle();
    w->AddEntity(insert);
    const std::string path = Dir().file("blocks.dxf");
    ASSERT_TRUE(w->Save(tString(path)));
    const std::string text = suite_testing::readFile(path);
    EXPECT_NE(std::string::npos, text.find("AcDbBlockReference\n  2\nMANHOLE\n"));
    EXPECT_NE(std::string::npos, text.find("AcDbBlockBegin\n  2\nMANHOLE\n"));
}

}  // namespace
