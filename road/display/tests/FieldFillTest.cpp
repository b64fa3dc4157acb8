// Field fill-in from picks in a view: the packets of an editor's edits (and a grid's) filled from
// the entity under the cursor, the temporary item of a drag, the handler sets that claim their
// field types, and the gradient, bearing and distance rules.
#include "DisplayTest.h"
#include "road/display/DQM.h"
#include "road/display/DQMFFI.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/QuadTree.h"
#include "road/display/StyleTables.h"
#include "road/shell/units/CurStyles.h"
#include "road/display/TagManager.h"
#include "road/shell/units/DQMFFIDecl.h"
#include "road/shell/units/NumComps.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <sstream>

namespace {

// A grid cell's packet: it keeps what it is given.
class TGridFFIInfoPacket : public TFFIInfoPacket {
public:
    explicit TGridFFIInfoPacket(field_types type) : TFFIInfoPacket(nullptr, type) {}
    void SetReal(long double value) override { Cell = static_cast<double>(value); }
    double Cell = NullValue;
};

class FieldFillTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetSelectionState();
        model = std::make_unique<TDQM>(nullptr, nullptr);
        model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
        model->Configuration()->PickTolerance = 1;
        model->Configuration()->PickFilter = DefaultPickFilter & ~2u;
        east.SetValue(1), north.SetValue(2), height.SetValue(3);
    }
    void TearDown() override
    {
        TFFIFieldHandlersSet::Instance().Clear();
        model.reset();
        ResetSelectionState();
        DisplayTest::TearDown();
    }
    std::int32_t AddPoint(double x, double y, double h = NullValue)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y, p.Coords[2] = h;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    std::int32_t AddLine(std::int32_t a, std::int32_t b)
    {
        TLineRecord l{};
        l.Point1 = a, l.Point2 = b;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekLine, &l, out), arStored);
        return l.OwnId;
    }
    void Index() { model->Rebuild(); }
    TSelection& Pick() { return model->FTagManager->FPickSelection; }
    TDQMFFI& FFI() { return *model->FFieldInterface; }
    // A press, then the release on the surface at the same place.
    bool PressAndRelease(TFFIFieldSet& set, double x, double y)
    {
        FFI().BeginPick(set, Pick(), x, y);
        bool filled = false;
        FFI().PickAt(set, Pick(), filled, true, false, true, x, y);
        return filled;
    }
    std::unique_ptr<TDQM> model;
    TEastingEdit east{nullptr};
    TNorthingEdit north{nullptr};
    THeightEdit height{nullptr};
};

TEST_F(FieldFillTest, APressOnAPointFillsTheGroupAndTheGridFromThatPoint)
{
    AddPoint(100, 200, 5);
    AddPoint(100.5, 200, 9);  // farther from the press
    Index();
    TFFIFieldSet set;
    set.Add(&east, ed_east_fld);
    set.Add(&north, ed_north_fld);
    set.Add(&height, ed_height_fld);
    auto& grid = static_cast<TGridFFIInfoPacket&>(set.Add(std::make_unique<TGridFFIInfoPacket>(ed_north_fld)));
    EXPECT_TRUE(PressAndRelease(set, 100.1, 200));
    EXPECT_EQ(static_cast<double>(east.Value()), 100);
    EXPECT_EQ(static_cast<double>(north.Value()), 200);
    EXPECT_EQ(static_cast<double>(height.Value()), 5);
    EXPECT_EQ(grid.Cell, 200);
    // The accepted pick stays in the pick selection.
    ASSERT_EQ(Pick().LiveCount(), 1);
    EXPECT_EQ(Pick().Item(1).Kind, ekPoint);

    // A release whose fill used no picked item (a field type the model does not fill) leaves no
    // item behind.
    Pick().Clear();
    TFloatEdit volume(nullptr);
    TFFIFieldSet unused;
    unused.Add(&volume, ed_volume_fld);
    EXPECT_FALSE(PressAndRelease(unused, 100.1, 200));
    EXPECT_EQ(Pick().LiveCount(), 0);

    // With Alt the form offers only the focused edit: the others keep their values.
    Pick().Clear();
    east.SetValue(1), height.SetValue(3);
    TFFIFieldSet alone;
    alone.Add(&north, ed_north_fld);
    north.SetValue(2);
    EXPECT_TRUE(PressAndRelease(alone, 100.45, 200));
    EXPECT_EQ(static_cast<double>(north.Value()), 200);
    EXPECT_EQ(static_cast<double>(east.Value()), 1);
    EXPECT_EQ(static_cast<double>(height.Value()), 3);
}

TEST_F(FieldFillTest, ADragShowsTheTemporaryItemAndAReleaseOffTheSurfacePutsAllBack)
{
    const std::int32_t kept = AddPoint(-50, -50);
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    const std::int32_t line = AddLine(a, b);
    Index();
    int kind = 0;
    std::int32_t id = 0;
    Pick().PickEntityAt(-50, -50, kind, id);
    ASSERT_EQ(kind, ekPoint);
    model->Configuration()->PickFilter = DefaultPickFilter & ~(1u << 2);  // lines, not points
    model->Configuration()->PickFilter |= 2;                             // and free positions
    TFFIFieldSet set;
    set.Add(&east, ed_east_fld);
    for (TFFIInfoPacket* p : {&set[0]})
        p->SaveValue();
    const std::string before = east.Text();

    FFI().BeginPick(set, Pick(), 5, 0.2);
    EXPECT_TRUE(FFI().HoverShown());
    ASSERT_EQ(Pick().Count(), 2);
    EXPECT_EQ(Pick().Item(2).Kind, ekLine);
    EXPECT_EQ(Pick().Item(2).Id, line);
    TLineRecord l{};
    model->FEntityManager->GetEntity(ekLine, line, &l);
    EXPECT_EQ(l.H.Flags & 2, 2);
    bool filled = false;
    FFI().PickAt(set, Pick(), filled, false, true, false, 8, 0.1);  // along the line
    EXPECT_EQ(Pick().Count(), 2);

    // Off the line: a free position takes the temporary slot, the line is unmarked.
    FFI().PickAt(set, Pick(), filled, false, true, false, 5, 30);
    ASSERT_EQ(Pick().Count(), 2);
    EXPECT_EQ(Pick().Item(2).Kind, ekCoord);
    model->FEntityManager->GetEntity(ekLine, line, &l);
    EXPECT_EQ(l.H.Flags & 34, 0);

    // Released outside the surface: not accepted, the pick selection and the fields as before.
    FFI().PickAt(set, Pick(), filled, false, false, true, NullValue, NullValue);
    EXPECT_FALSE(filled);
    set[0].RestoreValue();
    EXPECT_EQ(east.Text(), before);
    ASSERT_EQ(Pick().LiveCount(), 1);
    EXPECT_EQ(Pick().Item(1).Id, kept);
    TPointRecord p;
    model->FEntityManager->GetPointRecord(kept, p);
    EXPECT_EQ(p.H.Flags & 2, 2);
}

class NorthHandlers : public TFFIFieldHandlers {
public:
    bool HandlesFieldType(field_types t) const override { return t == ed_north_fld; }
    bool GetFieldValues(TFFIInfoPacket& p) override
    {
        p.SetReal(-1);
        return true;
    }
    void Start(void* m, void* s) override { starts.push_back({m, s}); }
    std::vector<std::pair<void*, void*>> starts;
};

class AllHandlers : public NorthHandlers {
public:
    bool HandlesFieldType(field_types t) const override { return t == ed_north_fld || t == ed_east_fld; }
    bool GetFieldValues(TFFIInfoPacket& p) override
    {
        p.SetReal(-2);
        return true;
    }
};

TEST_F(FieldFillTest, ARegisteredHandlerSetClaimsItsTypesFirst)
{
    AddPoint(100, 200, 5);
    Index();
    NorthHandlers first;
    AllHandlers second;
    TFFIFieldHandlersSet::Instance().Add(&first);
    TFFIFieldHandlersSet::Instance().Add(&second);
    TFFIFieldSet set;
    set.Add(&east, ed_east_fld);
    set.Add(&north, ed_north_fld);
    set.Add(&height, ed_height_fld);
    EXPECT_TRUE(PressAndRelease(set, 100, 200));
    EXPECT_EQ(static_cast<double>(north.Value()), -1);  // the first registered set
    EXPECT_EQ(static_cast<double>(east.Value()), -2);   // the only set that claims it
    EXPECT_EQ(static_cast<double>(height.Value()), 5);  // the model's own rule
    ASSERT_FALSE(first.starts.empty());
    EXPECT_EQ(first.starts.front().first, model.get());
    EXPECT_EQ(first.starts.front().second, &Pick());
    EXPECT_EQ(set[0].Handler, &second);
    EXPECT_EQ(set[1].Handler, &first);
    EXPECT_EQ(set[2].Handler, nullptr);

    // The handlers are those the form assigned: a set registered later that claims every type
    // takes no packet of this set over, but starts with each fill.
    AllHandlers later;
    TFFIFieldHandlersSet::Instance().Clear();
    TFFIFieldHandlersSet::Instance().Add(&later);
    north.SetValue(2), east.SetValue(1);
    EXPECT_TRUE(PressAndRelease(set, 100, 200));
    EXPECT_EQ(static_cast<double>(north.Value()), -1);
    EXPECT_EQ(static_cast<double>(east.Value()), -2);
    EXPECT_FALSE(later.starts.empty());
    // A packet added afterwards has the handlers asked again.
    set.Add(&height, ed_north_fld);
    EXPECT_TRUE(PressAndRelease(set, 100, 200));
    EXPECT_EQ(set[1].Handler, &later);
}

TEST_F(FieldFillTest, GradientsOfTwoPickedPoints)
{
    struct Case {
        const char* what;
        double x2, y2;
        bool filled;
        double gradient;
    };
    for (const Case& c : {Case{"rise", 3, 7, true, 99999999.999}, Case{"fall", 3, 1, true, -99999999.999},
                          Case{"coincident", 3, 4, true, 99999999.999}, Case{"slope", 7, 6, true, 0.5},
                          Case{"slope to the left", -1, 6, true, 0.5}}) {
        SCOPED_TRACE(c.what);
        TSelection& s = Pick();
        s.Clear();
        s.Add(ekCoord, 0, 3, 4, NullValue, 0);
        s.Add(ekCoord, 0, c.x2, c.y2, NullValue, 0);
        TGradientEdit gradient(nullptr);
        gradient.SetValue(123);
        TFFIFieldSet set;
        set.Add(&gradient, ed_gradient_fld);
        FFI().FillFields(set, s, true);
        EXPECT_EQ(FFI().Filled(), c.filled);
        EXPECT_NEAR(static_cast<double>(gradient.Value()), c.filled ? c.gradient : 123, 1e-9);
    }
}

TEST_F(FieldFillTest, BearingAndDistanceOfTwoPickedPointsAgreeWithNumpy)
{
    struct Case {
        double e1, n1, e2, n2;
    };
    const std::vector<Case> cases{{0, 0, 0, 10}, {0, 0, 10, 0}, {5, 5, 2, 1}, {-3, 4, 8, -6}, {1, 1, -2, 7}};
    std::ostringstream args;
    args.precision(17);
    for (const Case& c : cases)
        args << " " << c.e1 << " " << c.n1 << " " << c.e2 << " " << c.n2;
    const std::string script = "import sys, numpy as np\n"
                               "v = [float(x) for x in sys.argv[1:]]\n"
                               "for i in range(0, len(v), 4):\n"
                               "    de, dn = v[i + 2] - v[i], v[i + 3] - v[i + 1]\n"
                               "    print('%.12f %.12f' % (np.degrees(np.arctan2(de, dn)) % 360, np.hypot(de, dn)))\n";
    suite_testing::TempDir dir;
    std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("polar.py", script) + args.str()));
    for (const Case& c : cases) {
        double b = 0, d = 0;
        ASSERT_TRUE(out >> b >> d) << "numpy gave no answer";
        TSelection& s = Pick();
        s.Clear();
        const std::int32_t p1 = AddPoint(c.e1, c.n1), p2 = AddPoint(c.e2 + 1e-7, c.n2);
        s.Add(ekPoint, p1, c.e1, c.n1, NullValue, 0);
        s.Add(ekPoint, p2, c.e2, c.n2, NullValue, 0);
        TAngleEdit bearing(nullptr);
        TDistanceEdit distance(nullptr);
        TFFIFieldSet set;
        set.Add(&bearing, ed_bearing_fld);
        set.Add(&distance, ed_dist_fld);
        FFI().FillFields(set, s, true);
        EXPECT_TRUE(FFI().Filled());
        EXPECT_NEAR(static_cast<double>(bearing.Value()), b, 1e-5) << c.e2 << " " << c.n2;
        EXPECT_NEAR(static_cast<double>(distance.Value()), d, 1e-6);
    }
}

TEST_F(FieldFillTest, AnArcGivesItsTangentLengthAndRadiusAndTurnsTheSecondLineOfAnAngle)
{
    const std::int32_t s0 = AddPoint(10, 0), e0 = AddPoint(0, 10), c0 = AddPoint(0, 0);
    TArcRecord arc{};
    arc.Point1 = s0, arc.Point2 = e0, arc.Centre = c0, arc.Sense = 0;  // a quarter, counter-clockwise
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekArc, &arc, out), arStored);
    TSelection& s = Pick();
    s.Add(ekArc, arc.OwnId, 9.9, 0.5, NullValue, 0);  // picked near its start
    TAngleEdit bearing(nullptr);
    TDistanceEdit distance(nullptr);
    TFloatEdit radius(nullptr);
    TFFIFieldSet set;
    set.Add(&bearing, ed_bearing_fld);
    set.Add(&distance, ed_dist_fld);
    set.Add(&radius, ed_arc_radius_fld);
    FFI().FillFields(set, s, true);
    EXPECT_TRUE(FFI().Filled());
    // Heading north (the plan's bearings take pi to ten digits).
    const double heading = std::fmod(static_cast<double>(bearing.Value()), 360.0);
    EXPECT_NEAR(std::min(heading, 360 - heading), 0, 1e-6);
    EXPECT_NEAR(static_cast<double>(distance.Value()), 10 * M_PI / 2, 1e-6);
    EXPECT_NEAR(static_cast<double>(radius.Value()), 10, 1e-9);

    // An angle from a line running north to the arc picked near its end (heading west there).
    s.Clear();
    s.Add(ekCoord, 0, 0, 0, NullValue, 0);
    s.Add(ekCoord, 0, 0, 10, NullValue, 0);
    s.Add(ekArc, arc.OwnId, 0.5, 9.9, NullValue, 1);
    TAngleEdit angle(nullptr);
    TFFIFieldSet angles;
    angles.Add(&angle, ed_angle_fld);
    FFI().FillFields(angles, s, true);
    EXPECT_TRUE(FFI().Filled());
    EXPECT_NEAR(static_cast<double>(angle.Value()), 90, 1e-6);

    // A point picked before the arc: the centre is still the arc's, the radius the arc's, and the
    // distance runs round the centre from the point's radius to the arc's picked end.
    s.Clear();
    s.Add(ekCoord, 0, 0, -20, NullValue, 0);
    s.Add(ekArc, arc.OwnId, 0.5, 9.9, NullValue, 1);  // picked near its end (0, 10)
    FFI().FillFields(set, s, true);
    EXPECT_TRUE(FFI().Filled());
    EXPECT_NEAR(static_cast<double>(radius.Value()), 10, 1e-9);
    // Tangent at (0, -20) about (0, 0), counter-clockwise: heading east.
    EXPECT_NEAR(static_cast<double>(bearing.Value()), 90, 1e-6);
    // From due south to due north counter-clockwise: half a turn of radius 10.
    EXPECT_NEAR(static_cast<double>(distance.Value()), 10 * M_PI, 1e-6);

    // A text as the second item of a distance gives no value: the field stays.
    TTextRecord t{};
    SetRecordText(t, "x");
    ASSERT_EQ(model->FEntityManager->AddEntity(ekText, &t, out), arStored);
    s.Clear();
    s.Add(ekCoord, 0, 0, 0, NullValue, 0);
    s.Add(ekText, t.OwnId, 0, 0, NullValue, 0);
    distance.SetValue(77);
    TFFIFieldSet one;
    one.Add(&distance, ed_dist_fld);
    FFI().FillFields(one, s, true);
    EXPECT_FALSE(FFI().Filled());
    EXPECT_EQ(static_cast<double>(distance.Value()), 77);
}

TEST_F(FieldFillTest, StyleValuesAndTextsOfThePickedEntities)
{
    ResetStyleTables();
    ASSERT_TRUE(PagedArrayCreate(PointStyleTable().Handle, 10, PointStyleRecordSize, "DQMINIT:1"));
    TPointStyleRec style{};
    style.Symbol = 7;
    style.SymbolSize = {1, 2.5};
    style.Colour = 12;
    PutPointStyle(1, style);
    PutPointStyle(2, style);
    PointStyleTable().Count = 2;
    SetCurrentPointStyle(2);
    const std::int32_t p = AddPoint(1, 1);
    SetCurrentPointStyle(0);
    TTextRecord t{};
    SetRecordText(t, "KERB\r\nEDGE");
    t.Position[0] = 5, t.Position[1] = 5;
    t.Font = 3;
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekText, &t, out), arStored);
    TSelection& s = Pick();
    s.Add(ekText, t.OwnId, 5, 5, NullValue, 0);
    s.Add(ekPoint, p, 1, 1, NullValue, 0);
    TIntegerEdit symbol(nullptr), pen(nullptr), font(nullptr);
    TFloatEdit size(nullptr);
    TTextEdit words(nullptr);
    TFFIFieldSet set;
    set.Add(&symbol, ed_symbol_fld);
    set.Add(&size, ed_symsize_fld);
    set.Add(&pen, ed_pen_fld);
    set.Add(&font, ed_font_fld);
    set.Add(&words, ed_alphanum_fld);
    FFI().FillFields(set, s, true);
    EXPECT_TRUE(FFI().Filled());
    EXPECT_EQ(symbol.Value(), 7);
    EXPECT_EQ(static_cast<double>(size.Value()), 2.5);
    EXPECT_EQ(pen.Value(), 0) << "the first picked entity is the text, of colour 0";
    EXPECT_EQ(font.Value(), 3);
    EXPECT_EQ(words.Value(), "KERB EDGE");
    PagedArrayFree(PointStyleTable().Handle);
    ResetStyleTables();
    ResetCurrentStyles();
}

} // namespace
