// Long texts, the text stream and the layout of text blocks.
#include "EntityStoreFixture.h"
#include "road/display/DisplaySeams.h"
#include "road/display/StartUp.h"
#include "road/display/TextDisplayer.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

class TextStore : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        config->DisplayScale = 1000;
        texts = std::make_unique<TTextDisplayer>();
        store->FTextDisplayer = texts.get();
        tree->FTextDisplayer = texts.get();
    }
    void TearDown() override
    {
        store->FTextDisplayer = nullptr;
        tree->FTextDisplayer = nullptr;
        texts.reset();
        StoreTest::TearDown();
    }
    std::vector<std::int32_t> Chain(const TTextRecord& r)
    {
        std::vector<std::int32_t> chain;
        for (std::int32_t n = TTextDisplayer::FirstChunk(r); n > 0; n = texts->GetChunk(n).Link)
            chain.push_back(n);
        return chain;
    }
    std::unique_ptr<TTextDisplayer> texts;
};

TEST_F(TextStore, ALongLineTakesThreeChunksAndReadsBackEqual)
{
    ASSERT_TRUE(texts->Ready());
    TTextRecord t{};
    TTextDisplayer::InitTextRecord(t);
    std::string line;
    for (int i = 0; i < 250; ++i)
        line += static_cast<char>('a' + i % 26);
    TTextStream s = texts->AssignTextStream(t);
    ASSERT_TRUE(s.Rewrite());
    ASSERT_TRUE(s.WriteLine(line));
    ASSERT_TRUE(s.Close());
    const std::vector<std::int32_t> chain = Chain(t);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(texts->GetChunk(chain[0]).Length, 100);
    EXPECT_EQ(texts->GetChunk(chain[1]).Length, 100);
    EXPECT_EQ(texts->GetChunk(chain[2]).Length, 52);  // 50 characters and the line break
    EXPECT_EQ(texts->Lines(t), std::vector<std::string>{line});

    // Stored as a text entity: the store keeps the chain and the index has its box.
    std::int32_t out = 0;
    t.Position[0] = 100, t.Position[1] = 200;
    ASSERT_EQ(store->AddEntity(ekText, &t, out), arStored);
    TTextRecord stored;
    store->GetEntity(ekText, 1, &stored);
    EXPECT_EQ(texts->Lines(stored), std::vector<std::string>{line});
    EXPECT_GT(double{stored.MeasuredWidth}, 0);
    EXPECT_TRUE(CheckInvariants().empty());
    // Deleting the text gives its chunks back.
    store->SetCurrentTextRecord(stored);
    store->DeleteCurrent(ekText);
    EXPECT_EQ(texts->FreeHead(), chain[0]);
}

TEST_F(TextStore, WritingNeedsARewrittenRecordAndAShortTextReadsAsItsLines)
{
    TTextRecord t{};
    TTextDisplayer::InitTextRecord(t);
    SetRecordText(t, "first\r\n\r\nthird");
    TTextStream s = texts->AssignTextStream(t);
    s.Reset();
    EXPECT_FALSE(s.Write("x"));
    EXPECT_EQ(s.Error(), 6);
    EXPECT_EQ(texts->Lines(t), (std::vector<std::string>{"first", "", "third"}));
}

TEST_F(TextStore, FreeingThenReclaimingRestoresTheChainAndTheFreeList)
{
    auto write = [&](TTextRecord& t, int chars) {
        TTextDisplayer::InitTextRecord(t);
        TTextStream s = texts->AssignTextStream(t);
        s.Rewrite();
        s.Write(std::string(static_cast<std::size_t>(chars), 'x'));
        s.Close();
    };
    TTextRecord a{}, b{};
    write(a, 250);
    write(b, 150);
    std::int32_t headB = TTextDisplayer::FirstChunk(b);
    texts->FreeTextChain(headB);  // an older free list below the chain
    const std::int32_t freeBefore = texts->FreeHead();
    const std::vector<std::int32_t> chainA = Chain(a);
    std::int32_t headA = chainA[0];
    texts->FreeTextChain(headA);
    EXPECT_EQ(headA, NoChunk);
    EXPECT_EQ(texts->FreeHead(), chainA[0]);
    ASSERT_TRUE(texts->ReclaimTextChain(chainA[0]));
    EXPECT_EQ(Chain(a), chainA);
    EXPECT_EQ(texts->FreeHead(), freeBefore);
    EXPECT_FALSE(texts->ReclaimTextChain(chainA[0]));  // no longer at the head
    // Freed chunks are taken before new numbers.
    TTextRecord c{};
    const std::int32_t count = texts->ChunkCount();
    write(c, 120);
    EXPECT_EQ(texts->ChunkCount(), count);
}

TEST_F(TextStore, ATextThatWouldNeedChunk32768IsRefused)
{
    TTextRecord big{};
    TTextDisplayer::InitTextRecord(big);
    TTextStream s = texts->AssignTextStream(big);
    s.Rewrite();
    const std::string block(100, 'y');
    for (int i = 0; i < 32766; ++i)
        ASSERT_TRUE(s.Write(block));
    ASSERT_TRUE(s.Close());
    EXPECT_EQ(texts->ChunkCount(), 32766);
    TTextRecord over{};
    TTextDisplayer::InitTextRecord(over);
    TTextStream o = texts->AssignTextStream(over);
    o.Rewrite();
    EXPECT_TRUE(o.Write(block));
    EXPECT_FALSE(o.Write(block));  // chunk 32768
    EXPECT_EQ(texts->FreeHead(), 32767);  // the chunk it had is free again
    std::int32_t out = 0;
    errors.clear();
    EXPECT_EQ(store->AddEntity(ekText, &over, out), arInvalid);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("32767"), std::string::npos);
    EXPECT_EQ(store->Count(ekText), 0);
}

// Text blocks for every justification at several angles against numpy's rotation of the same
// block corners.
TEST_F(TextStore, TextBoxesMatchNumpyRotations)
{
    struct Case {
        int just;
        double angle;
    };
    std::vector<Case> cases;
    for (int just = 0; just < 16; ++just)
        for (double angle : {M_PI / 2, 0.0, 0.7, 2.5, -1.2})
            cases.push_back({just, angle});
    const double A = 1500.25, B = -320.5, h = 2.0;  // unit 1, 2 mm at 1:1000
    std::ostringstream args;
    args.precision(17);
    for (const Case& c : cases)
        args << " " << c.just << " " << c.angle;
    std::ostringstream script;
    script.precision(17);
    // Two lines; the widest is 11 characters of 0.6 h.
    script << "import sys, numpy as np\n"
           << "v = [float(x) for x in sys.argv[1:]]\n"
           << "A, B, h = " << A << ", " << B << ", " << h << "\n"
           << "w, n, d = 11 * 0.6 * h, 2, 0.3 * h\n"
           << "for i in range(0, len(v), 2):\n"
           << "    j, t = int(v[i]), v[i + 1]\n"
           << "    lower = [A - h - d, A - d, A - (h + 2 * d) / 2, A - h - 2 * d][(j >> 2) & 3]\n"
           << "    left = [B, B - w, B - w / 2, B][j & 3]\n"
           << "    c = np.array([[lower, left], [lower, left + w], [lower + n * 1.6 * h, left + w], [lower + n * 1.6 * h, left]])\n"
           << "    rel = c - np.array([A, B])\n"
           // Turned clockwise by the angle, as a bearing: at pi/2 the lines run along A.
           << "    R = np.array([[np.cos(t), np.sin(t)], [-np.sin(t), np.cos(t)]])\n"
           << "    r = rel @ R.T + np.array([A, B])\n"
           << "    print('%.9f %.9f %.9f %.9f' % (r[:, 0].min(), r[:, 1].min(), r[:, 0].max(), r[:, 1].max()))\n";
    suite_testing::TempDir dir;
    std::istringstream out(
        suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("texts.py", script.str()) + args.str()));
    for (const Case& c : cases) {
        SCOPED_TRACE("justification " + std::to_string(c.just) + " angle " + std::to_string(c.angle));
        double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
        ASSERT_TRUE(out >> a1 >> b1 >> a2 >> b2) << "numpy gave no answer";
        TTextRecord t{};
        TTextDisplayer::InitTextRecord(t);
        t.Position[0] = A, t.Position[1] = B;
        t.Justification = static_cast<std::int16_t>(c.just);
        t.Angle = c.angle;
        t.HeightUnit = 1, t.HeightValue = 2.0;
        SetRecordText(t, "short\r\neleven char");
        double min1, min2, max1, max2;
        texts->GetTextExtent(t, min1, min2, max1, max2);
        EXPECT_NEAR(min1, a1, 1e-9);
        EXPECT_NEAR(min2, b1, 1e-9);
        EXPECT_NEAR(max1, a2, 1e-9);
        EXPECT_NEAR(max2, b2, 1e-9);
        // The position's own block: a point just inside the first corner hits with the block's area.
        const TTextBlock L = texts->TextBox(t);
        double d = 0;
        const double inA = L.CornerA[0] * 0.99 + L.CornerA[2] * 0.01, inB = L.CornerB[0] * 0.99 + L.CornerB[2] * 0.01;
        EXPECT_EQ(texts->HitTestText(t, inA, inB, d), 1);
        EXPECT_NEAR(d, L.Width * L.Height, 1e-9);
    }
}

TEST_F(TextStore, HitsOutsideTheBlockCountWithinThePickTolerance)
{
    config->PickTolerance = 0.5;
    TTextRecord t{};
    TTextDisplayer::InitTextRecord(t);
    t.Position[0] = 0, t.Position[1] = 0;
    t.HeightUnit = 0, t.HeightValue = 1;
    SetRecordText(t, "abcd");  // at the default angle the block runs A 0 .. 2.4, B -0.3 .. 1.3
    double min1, min2, max1, max2;
    texts->GetTextExtent(t, min1, min2, max1, max2);
    EXPECT_NEAR(min1, 0, 1e-12);
    EXPECT_NEAR(max1, 2.4, 1e-12);
    EXPECT_NEAR(min2, -0.3, 1e-12);
    EXPECT_NEAR(max2, 1.3, 1e-12);
    double d = 0;
    EXPECT_EQ(texts->HitTestText(t, 2.0, 1.0, d), 1);
    EXPECT_EQ(texts->HitTestText(t, 2.8, 0, d), 2);
    EXPECT_NEAR(d, 0.4, 1e-12);
    EXPECT_EQ(texts->HitTestText(t, 3.0, 0, d), 0);
    EXPECT_EQ(texts->HitTestText(t, 1.0, -0.7, d), 2);
    EXPECT_EQ(texts->HitTestText(t, 1.0, 2.0, d), 0);
}

TEST_F(TextStore, SizesAndPlacementModes)
{
    struct Case {
        double scale, pixel;
        int unit;
        double value, world;
    };
    for (Case c : {Case{1000, 0.1, 1, 5.0, 5.0}, Case{500, 0.1, 1, 5.0, 2.5}, Case{1000, 0.25, 2, 4.0, 1.0},
                   Case{1000, 0.1, 0, 3.0, 3.0}, Case{1000, 0.1, 7, 3.0, 0.0}, Case{1000, 0.1, 1, NullValue, 0.01}}) {
        config->DisplayScale = c.scale, config->PixelSize = c.pixel;
        EXPECT_DOUBLE_EQ(WorldSize(*config, c.unit, c.value), c.world);
        if (c.world > 0 && c.value != NullValue)
            EXPECT_DOUBLE_EQ(SizeInUnits(*config, c.unit, c.world), c.value);
    }
    config->DisplayScale = 1000, config->PixelSize = 0.5;
    EXPECT_DOUBLE_EQ(ConvertSize(*config, 2, 1, 4.0), 2.0);
    double o1 = -1, o2 = -1;
    ScaleAxes(*config, 2, 10, 20, o1, o2);
    EXPECT_EQ(o1, 5);
    EXPECT_EQ(o2, 10);
    errors.clear();
    ScaleAxes(*config, 1, 1, 1, o1, o2);
    EXPECT_EQ(o1, 5);
    EXPECT_EQ(errors.size(), 1u);
    // Feet as the internal unit: every factor is 0, with the error.
    for (std::uint8_t feet : {0, 7}) {
        errors.clear();
        InternalUnitFlag() = feet;
        EXPECT_EQ(WorldSize(*config, 0, 5.0), 0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "ERROR: Internal units = feet");
    }
    InternalUnitFlag() = 1;
}

// A text placed in pixels of the view (placement 2) lies where the same text placed in world
// units at the pixels' world size lies; a new text takes the default styles' text height.
TEST_F(TextStore, PixelPlacedTextsAreLaidOutInWorldUnitsAndNewTextsTakeTheDefaultHeight)
{
    config->DisplayScale = 1000, config->PixelSize = 0.5;
    TTextRecord world{};
    TTextDisplayer::InitTextRecord(world);
    world.HeightUnit = 0, world.HeightValue = 2;
    world.TextLength = 3;
    std::memcpy(world.Text, "ABC", 3);
    world.Position[0] = 25, world.Position[1] = 50;
    TTextRecord pixels = world;
    pixels.PlacementMode = 2;
    pixels.Position[0] = 50, pixels.Position[1] = 100;
    double w[4], p[4];
    texts->GetTextExtent(world, w[0], w[1], w[2], w[3]);
    texts->GetTextExtent(pixels, p[0], p[1], p[2], p[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(p[i], w[i], 1e-9) << i;
    EXPECT_GT(w[3] - w[1], 0);
    double distance = 0;
    EXPECT_EQ(texts->HitTestText(pixels, 25.5, 51, distance), 1);

    const bool made = CreateStyleTables();
    TDisplayStyleSettings settings;
    settings.TextHeight = 4;
    SetDefaultStyles(settings);
    TTextRecord fresh{};
    TTextDisplayer::InitTextRecord(fresh);
    EXPECT_EQ(fresh.HeightUnit, 1);
    EXPECT_DOUBLE_EQ(fresh.HeightValue, 4);
    SetDefaultStyles(TDisplayStyleSettings{});
    TTextDisplayer::InitTextRecord(fresh);
    EXPECT_DOUBLE_EQ(fresh.HeightValue, 2.5);
    if (made) FreeStyleTables();
}

class TextDrawing : public TextStore {
protected:
    void SetUp() override
    {
        TextStore::SetUp();
        // 400 by 400 pixels over 400 world units: one unit a pixel.
        surface = MakeSurface(400, 400, 0, 0, 400, 400);
        surface->BatchDrawing = true;
        surface->DrawCanvas = &record.canvas;
        texts->FSurface = surface.get();
        texts->FLayerManager = layers.get();
    }
    void TearDown() override
    {
        DisplaySeams().SimplifiedDisplay = nullptr;
        texts->FSurface = nullptr;
        texts->FLayerManager = nullptr;
        TextStore::TearDown();
    }
    TTextRecord Text(const std::string& text, double height, int sizeMode = 0)
    {
        TTextRecord t{};
        TTextDisplayer::InitTextRecord(t);
        t.H.Layer = static_cast<std::int16_t>(layers->CurrentLayerSet());
        t.Position[0] = 100, t.Position[1] = 200;
        t.HeightUnit = 0, t.HeightValue = height;
        t.Justification = static_cast<std::int16_t>(sizeMode << 7);
        t.TextLength = static_cast<std::uint8_t>(text.size());
        std::memcpy(t.Text, text.data(), text.size());
        return t;
    }
    // The device x and y of each text written.
    std::vector<std::pair<int, int>> Written() const
    {
        std::vector<std::pair<int, int>> at;
        for (const std::string& c : record.Of("Text")) {
            const size_t open = c.find('('), comma = c.find(',', open);
            at.emplace_back(std::stoi(c.substr(open + 1)), std::stoi(c.substr(comma + 1)));
        }
        return at;
    }
    RecordingCanvas record;
    std::unique_ptr<TMapSurface> surface;
};

// Small texts show as their outline on screen unless their size mode forbids it; printing always
// writes the text; a simplified display and size mode 1 always draw boxes.
TEST_F(TextDrawing, SmallTextsAreDrawnAsTheirOutline)
{
    struct Case {
        double height;
        int sizeMode;
        bool printing, simplified, box;
    };
    for (Case c : {Case{2, 0, false, false, true}, Case{2, 3, false, false, true}, Case{2, 2, false, false, false},
                   Case{2, 0, true, false, false}, Case{10, 0, false, false, false}, Case{10, 1, false, false, true},
                   Case{10, 0, false, true, true}, Case{10, 2, false, true, true}, Case{10, 1, true, false, false}}) {
        SCOPED_TRACE("height " + std::to_string(c.height) + " mode " + std::to_string(c.sizeMode));
        surface->Printing = c.printing;
        DisplaySeams().SimplifiedDisplay = [&] { return c.simplified; };
        record.Clear();
        texts->DrawText(Text("Chainage", c.height, c.sizeMode));
        EXPECT_EQ(record.Of("Text").empty(), c.box);
        EXPECT_EQ(record.Of("Polyline").size(), c.box ? 4u : 0u);
    }
}

// A text of the default angle is written along the first axis: its lines start at the same x,
// each next one a text height further down; a blank line keeps its place but writes nothing; a
// selected text is outlined in exclusive-or after its lines. At a quarter turn less the lines
// run up the second axis and follow each other along the first.
TEST_F(TextDrawing, LinesTakeTheirPlacesAndSelectionOutlinesInExclusiveOr)
{
    TTextRecord t = Text("first\r\n  \r\nthird", 10);
    texts->DrawText(t);
    std::vector<std::pair<int, int>> at = Written();
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1].first, at[0].first);
    EXPECT_EQ(std::abs(at[1].second - at[0].second), 20);
    EXPECT_TRUE(record.Of("Polyline").empty());
    // The first line's top is the block's upper edge: 1.3 heights above the position.
    double min1, min2, max1, max2;
    texts->GetTextExtent(t, min1, min2, max1, max2);
    EXPECT_NEAR(min1, 100, 1e-9);
    EXPECT_NEAR(max2, 213, 1e-9);
    int x = 0, y = 0;
    surface->WorldToDevice(100, 213, x, y);
    EXPECT_EQ(at[0], std::make_pair(x, y));
    record.Clear();
    TTextRecord up = t;
    up.Angle = 0;
    texts->DrawText(up);
    at = Written();
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1].second, at[0].second);
    EXPECT_EQ(std::abs(at[1].first - at[0].first), 20);
    record.Clear();
    t.H.Flags |= 1u << 5;
    texts->DrawText(t);
    EXPECT_EQ(record.Of("Text").size(), 2u);
    const auto outline = record.Of("Polyline");
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_NE(outline[0].find("rop=7"), std::string::npos) << outline[0];
    EXPECT_EQ(surface->GetDrawMode(), dmCopy);
    // A placement in millimetres is refused with its message.
    errors.clear();
    record.Clear();
    t.PlacementMode = 1;
    texts->DrawText(t);
    EXPECT_TRUE(record.Calls().empty());
    EXPECT_EQ(errors.size(), 1u);
}

// Marks: a box text is drawn over in copy mode (colour 16, then its colour); a written text gets
// an exclusive-or outline; a hidden layer shows no mark.
TEST_F(TextDrawing, MarksOfSelectedTexts)
{
    auto ColourText = [](TColor c) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                      static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
        return std::string(text);
    };
    texts->ShowTextMark(Text("small", 2));
    auto calls = record.Of("Polyline");
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].find("rop=7"), std::string::npos);
    EXPECT_NE(calls[0].find(ColourText(PlanColours[15])), std::string::npos) << calls[0];
    record.Clear();
    texts->ShowTextMark(Text("large", 10));
    calls = record.Of("Polyline");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[0].find("rop=7"), std::string::npos);
    EXPECT_EQ(surface->GetDrawMode(), dmCopy);
    record.Clear();
    layers->HideLayer(DefaultLayerName(), false);
    texts->ShowTextMark(Text("large", 10));
    EXPECT_TRUE(record.Calls().empty());
}

}  // namespace

// The font list starts with the default font, and a font is found again whatever its letters' case.
TEST(FontTable, StartsWithTheDefaultFontAndFindsNamesWithoutCase)
{
    ClearFontTable();
    ASSERT_NE(FontEntry(1), nullptr);
    EXPECT_EQ(FontEntry(1)->Name, "Times");
    const int arial = RegisterFont("Arial", 0);
    EXPECT_EQ(arial, 2);
    EXPECT_EQ(RegisterFont("ARIAL", 0), arial);
    EXPECT_EQ(RegisterFont("arial", 1), 3) << "another style set is another font";
    EXPECT_EQ(RegisterFont("times", 0), 1);
    ClearFontTable();
    EXPECT_EQ(FontEntry(2), nullptr);
}
