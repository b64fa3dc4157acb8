// Point annotation: which items show, with which labels, and where the lines and columns sit.
#include "DisplayTest.h"
#include "road/display/AnnotDisplayer.h"
#include "road/display/DQMBase.h"
#include "road/display/DisplaySeams.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <cmath>
#include <memory>

namespace {

class AnnotTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        config = std::make_unique<TDQMModelConfiguration>();
        annot = std::make_unique<TAnnotDisplayer>();
        TEntityManagerPoint();
    }
    void TEntityManagerPoint()
    {
        point = TPointRecord{};
        point.Coords[0] = 1000.25, point.Coords[1] = 2000.5, point.Coords[2] = 12.345;
        point.Coords[3] = NullValue, point.Coords[4] = NullValue;
        const char name[] = "  P17 ";
        point.NameLength = sizeof name - 1;
        std::memcpy(point.Name, name, sizeof name - 1);
    }
    static TTextStyleRec Style(std::initializer_list<int> items, int arrangement, bool autoOffset = false)
    {
        TTextStyleRec s{};
        for (int n : items)
            s.Items[n / 8] = static_cast<std::uint8_t>(s.Items[n / 8] | (1 << (n % 8)));
        s.Layout = static_cast<std::uint16_t>(arrangement);
        s.Decimals = 2;
        s.AutoOffset = autoOffset ? 1 : 0;
        s.Height = {0, 2.0};
        s.AbsoluteAngle = 1;
        return s;
    }
    TAnnotLayout Layout(const TTextStyleRec& s, int symbol = 1)
    {
        TAnnotLayout L;
        annot->LayoutPointAnnotation(point, s, symbol, 0, 0, 0, L);
        return L;
    }
    std::unique_ptr<TDQMModelConfiguration> config;
    std::unique_ptr<TAnnotDisplayer> annot;
    TPointRecord point{};
};

TEST_F(AnnotTest, ItemsLabelsAndTheNullText)
{
    const std::string north = LoadLangString(6368), east = LoadLangString(6369), height = LoadLangString(6370);
    const int first = GetEastBeforeNorth() ? 2 : 1;
    struct Case {
        const char* what;
        std::initializer_list<int> items;
        std::vector<std::string> labels, values;
    };
    const Case cases[] = {
        {"a single coordinate without its label", {1}, {""}, {"2000.50"}},
        // East comes first when the coordinates are shown east before north.
        {"both coordinates with their labels", {1, 2}, first == 1 ? std::vector<std::string>{north, east} : std::vector<std::string>{east, north},
         first == 1 ? std::vector<std::string>{"2000.50", "1000.25"} : std::vector<std::string>{"1000.25", "2000.50"}},
        {"height labelled only beside a coordinate", {2, 3}, {east, height}, {"1000.25", "12.35"}},
        {"the name trimmed", {4}, {""}, {"P17"}},
        {"a missing station shows the null text", {8}, {""}, {LoadLangString(3808)}},
        {"items beyond the point's are ignored", {4, 21, 30}, {""}, {"P17"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TAnnotLayout L = Layout(Style(c.items, 2));
        ASSERT_EQ(L.Lines.size(), c.labels.size());
        for (std::size_t i = 0; i < L.Lines.size(); ++i) {
            EXPECT_EQ(L.Lines[i].Label, c.labels[i]);
            EXPECT_EQ(L.Lines[i].Value, c.values[i]);
        }
    }
    TAnnotLayout L;
    EXPECT_FALSE(annot->LayoutPointAnnotation(point, Style({21, 22}, 2), 1, 0, 0, 0, L));
    EXPECT_EQ(TAnnotDisplayer::PointTypeName(0), LoadLangString(23));
    EXPECT_EQ(TAnnotDisplayer::PointTypeName(20), LoadLangString(9764));
    EXPECT_EQ(TAnnotDisplayer::PointTypeName(21), LoadLangString(1535));
}

TEST_F(AnnotTest, ArrangementsAndLineOffsets)
{
    const std::string north = LoadLangString(6368), east = LoadLangString(6369);
    // Arrangement 1: label and value joined on the left; 0: joined in the value column; 2 apart.
    const std::string joined = GetEastBeforeNorth() ? east + "1000.25" : north + "2000.50";
    EXPECT_EQ(Layout(Style({1, 2}, 1)).Lines[0].Label, joined);
    EXPECT_EQ(Layout(Style({1, 2}, 1)).Lines[0].Value, "");
    EXPECT_EQ(Layout(Style({1, 2}, 0)).Lines[0].Value, joined);
    EXPECT_EQ(Layout(Style({1, 2}, 0)).Lines[0].Label, "");

    // Lines at -h across the text for one, -h and 0 for two, -1.5h, -0.5h, 0.5h for three. Angles
    // are bearings: a text at pi/2 runs along the first axis and its lines step along the second;
    // one at 0 runs along the second and its lines step back along the first.
    const double h = 2.0;
    auto along = [](std::initializer_list<int> items, int arrangement, double angle) {
        TTextStyleRec s = Style(items, arrangement);
        s.Angle = angle;
        return s;
    };
    struct Case {
        std::initializer_list<int> items;
        std::vector<double> across;
    };
    for (const double angle : {M_PI / 2, 0.0}) {
        SCOPED_TRACE(angle);
        for (const Case& c : {Case{{4}, {-h}}, Case{{1, 2}, {-h, 0}}, Case{{1, 2, 4}, {-1.5 * h, -0.5 * h, 0.5 * h}}}) {
            const TAnnotLayout L = Layout(along(c.items, 2, angle));
            ASSERT_EQ(L.Lines.size(), c.across.size());
            for (std::size_t i = 0; i < L.Lines.size(); ++i) {
                EXPECT_NEAR(angle == 0 ? -L.Lines[i].LabelX : L.Lines[i].LabelY, c.across[i], 1e-12);
                EXPECT_NEAR(angle == 0 ? L.Lines[i].LabelY : L.Lines[i].LabelX, 0, 1e-12);
            }
        }
    }
    // Values end in one column along the text.
    const TAnnotLayout upright = Layout(along({1, 2, 4}, 2, 0.0));
    for (const TAnnotLine& line : upright.Lines)
        EXPECT_NEAR(line.ValueY + 0.6 * h * line.Value.size(), upright.Lines[0].ValueY + 0.6 * h * upright.Lines[0].Value.size(),
                    1e-9);
    const TAnnotLayout L = Layout(along({1, 2, 4}, 2, M_PI / 2));
    const double end0 = L.Lines[0].ValueX + 0.6 * h * L.Lines[0].Value.size();
    for (const TAnnotLine& line : L.Lines)
        EXPECT_NEAR(line.ValueX + 0.6 * h * line.Value.size(), end0, 1e-9);

    // Arrangement 3: the height split at its point, the integer part ending at the anchor; with
    // a symbol above 3 it falls back to arrangement 2.
    const TAnnotLayout split = Layout(along({3}, 3, M_PI / 2), 2);
    EXPECT_EQ(split.Arrangement, 3);
    ASSERT_EQ(split.Lines.size(), 1u);
    EXPECT_EQ(split.Lines[0].Label, "12");
    EXPECT_EQ(split.Lines[0].Value, ".35");
    EXPECT_NEAR(split.Lines[0].LabelX + 0.6 * h * 2, 0, 1e-12);
    EXPECT_NEAR(split.Lines[0].ValueX, 0, 1e-12);
    const TAnnotLayout fallback = Layout(Style({3}, 3), 5);
    EXPECT_EQ(fallback.Arrangement, 2);
    EXPECT_EQ(fallback.Lines[0].Value, "12.35");
}

// The global annotation rotation reaches an absolute style once and any other style twice.
TEST_F(AnnotTest, RotationSettingTurnsANonAbsoluteStyleTwice)
{
    DisplaySeams().AnnotationRotation = [] { return 10.0; };
    TTextStyleRec s = Style({4}, 2);
    s.Angle = 0.5;
    const double once = Layout(s).Angle;
    s.AbsoluteAngle = 0;
    const double twice = Layout(s).Angle;
    DisplaySeams().AnnotationRotation = nullptr;
    EXPECT_NEAR(once, 0.5 + 10 * M_PI / 180, 1e-9);
    EXPECT_NEAR(twice, 0.5 + 20 * M_PI / 180, 1e-9);
    EXPECT_NEAR(Layout(s).Angle, 0.5, 1e-12);
}

// The computed layout of a point reads its own styles: its symbol keeps an auto-offset annotation
// clear. A text's layout is its measured block, in the project's distance unit unless the model's
// units are kept.
TEST_F(AnnotTest, ComputedLayoutsOfPointsAndTexts)
{
    ResetStyleTables();
    ASSERT_TRUE(PagedArrayCreate(PointStyleTable().Handle, 10, PointStyleRecordSize, "DQMINIT:1"));
    ASSERT_TRUE(PagedArrayCreate(TextStyleTable().Handle, 10, TextStyleRecordSize, "DQMINIT:3"));
    TPointStyleRec dot{}, cross{};
    dot.Symbol = 1, dot.SymbolSize = {0, 3.0};
    cross.Symbol = 5, cross.SymbolSize = {0, 3.0};
    PutPointStyle(1, dot);
    PutPointStyle(2, cross);
    PointStyleTable().Count = 2;
    PutTextStyle(1, Style({4}, 2, true));
    TextStyleTable().Count = 1;
    point.H.TextStyle = 1;
    for (int style : {1, 2}) {
        SCOPED_TRACE(style);
        point.H.Style = static_cast<std::int16_t>(style);
        TAnnotLayout computed, expected;
        ASSERT_TRUE(annot->ComputeAnnotation(ekPoint, &point, computed, false));
        annot->LayoutPointAnnotation(point, Style({4}, 2, true), style == 1 ? 1 : 5, 0, NullValue, NullValue,
                                     expected);
        const double r = (2.0 * 0.5 + (style == 1 ? 0 : 3.0)) * 0.5;  // half of half the height plus the symbol
        EXPECT_NEAR(computed.OffsetAcross, r, 1e-12);
        EXPECT_NEAR(computed.OffsetAcross, expected.OffsetAcross, 1e-12);
    }
    PagedArrayFree(PointStyleTable().Handle);
    PagedArrayFree(TextStyleTable().Handle);
    ResetStyleTables();

    TTextDisplayer texts;
    annot->TextDisplayer = &texts;
    TTextRecord t{};
    TTextDisplayer::InitTextRecord(t);
    t.Position[0] = 100, t.Position[1] = 200;
    t.Angle = 0.4;
    t.HeightUnit = 0, t.HeightValue = 2.0;
    SetRecordText(t, "short\r\n\r\neleven ch\xC3\xA2r");
    const TTextBlock box = texts.TextBox(t);
    TAnnotLayout L;
    ASSERT_TRUE(annot->ComputeAnnotation(ekText, &t, L, true));
    EXPECT_EQ(L.LineCount, 3);
    EXPECT_EQ(L.LongestText, 11);  // characters, not bytes
    EXPECT_NEAR(L.Width, std::fabs(box.Width), 1e-12);
    EXPECT_NEAR(L.Height, std::fabs(box.Height), 1e-12);
    EXPECT_NEAR(L.Angle, box.Angle, 1e-12);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(L.CornerA[i], box.CornerA[i]);
        EXPECT_EQ(L.CornerB[i], box.CornerB[i]);
    }

    WriteSysDatInteger(430, 1);  // feet
    ResetUnitSettings();
    LoadUnitSettings();
    const double foot = static_cast<double>(GetFootFactor());
    ASSERT_TRUE(annot->ComputeAnnotation(ekText, &t, L, false));
    EXPECT_NEAR(L.Width, std::fabs(box.Width) / foot, 1e-9);
    EXPECT_NEAR(L.Height, std::fabs(box.Height) / foot, 1e-9);

    SetRecordText(t, "");
    EXPECT_FALSE(annot->ComputeAnnotation(ekText, &t, L, true));
    annot->TextDisplayer = nullptr;
}

} // namespace
