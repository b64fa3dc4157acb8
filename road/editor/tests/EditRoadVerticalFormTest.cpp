// The "Vertical Profile" dialog headless: an empty alignment, a single VIP, the end VIPs without a
// curve type, the symmetric parabola splitting its length, the refused grade and station entries,
// a curve that cannot be computed holding the selector, deleting one VIP or all, and closing.
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/InsertVIPsForm.h"
#include "road/editor/ShiftVertAlignForm.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "testing/TempDir.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

class EditRoadVerticalFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        // Bringing stale sections up to date writes the road's natural surface file: it goes
        // into a folder of the test's own, not the folder the tests run in.
        savedDataDir_ = GetRoadDataDir();
        SetRoadDataDir(dataDir_.path() + "/");
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        EditVerticalHooks() = TEditVerticalHooks{};
        EditVerticalHooks().RecomputeDependentEntries = [this](int) { ++dependentRecomputes; };
        RoadDataSeams().RoadCondition = [this](int kind, long double value) {
            conditions.emplace_back(kind, static_cast<double>(value));
        };
        VIPEditState() = TVIPEditState{};
        RoadEditState().currentEntry = 0;
        RoadEditState().verticalMode = false;
        StringEntry(0).used = 1;
        RoadModel().roadName = "R1";
        RoadModel().startStation = 0;
    }
    void TearDown() override
    {
        if (form) form->EndVerticalEdit();
        form.reset();
        EditVerticalHooks() = TEditVerticalHooks{};
        RoadModel().verticalChains[0] = TAlignmentEntry{};
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
        SetRoadDataDir(savedDataDir_);
        RoadFormsTest::TearDown();
    }
    // A profile of (station, elevation) VIPs; the inner ones carry a symmetric parabola of
    // in length 20 that has been computed.
    void Profile(const std::vector<std::pair<double, double>>& points)
    {
        TAlignmentEntry& c = RoadModel().verticalChains[0];
        for (const auto& [s, e] : points) {
            c.current = c.last;
            c.next = 0;
            ASSERT_TRUE(InsertVIPAtStation(s, e));
            ids.push_back(c.current);
        }
        for (std::size_t k = 0; k < ids.size(); ++k) {
            VertIPRecord v = Stored(k);
            const bool p = k > 0, n = k + 1 < ids.size();
            const VertIPRecord pv = p ? Stored(k - 1) : VertIPRecord{}, nv = n ? Stored(k + 1) : VertIPRecord{};
            ComputeVIPGrades(pv, v, nv, true, n, p);
            if (p && n) {
                v.curveType = 0;
                v.length1 = v.length2 = 20;
                double value = 0;
                int code = 0;
                ASSERT_TRUE(ComputeVerticalCurve(pv, v, nv, value, code, false));
                VIPSet<std::uint8_t>(v, vipfield::CurveComputed, 1);
            }
            PagedArrayPut(RoadModel().alignmentTable, ids[k], &v);
        }
        c.current = c.first;
    }
    VertIPRecord Stored(std::size_t k) const
    {
        VertIPRecord v{};
        PagedArrayGet(RoadModel().alignmentTable, ids[k], &v);
        return v;
    }
    TEditRoadVerticalForm& Open()
    {
        form = std::make_unique<TEditRoadVerticalForm>(nullptr);
        form->ShowSemiModal();
        return *form;
    }
    // Types a value into an edit and leaves it.
    static void Enter(TFloatEdit* e, double value, void (TEditRoadVerticalForm::*exit)(TObject*), TEditRoadVerticalForm& f)
    {
        e->SetValue(value);
        f.FieldChanged(e);
        (f.*exit)(e);
    }
    std::unique_ptr<TEditRoadVerticalForm> form;
    std::vector<int> ids;
    std::vector<std::pair<int, double>> conditions;
    int dependentRecomputes = 0;
    suite_testing::TempDir dataDir_;
    std::string savedDataDir_;
};

}  // namespace

TEST_F(EditRoadVerticalFormTest, EmptyAlignmentShowsZerosAndStillInserts)
{
    int inserts = 0;
    EditVerticalHooks().OpenInsertVIPs = [&] { ++inserts; };
    TEditRoadVerticalForm& f = Open();
    EXPECT_EQ(f.VIPNo->Value(), 0);
    EXPECT_EQ(static_cast<double>(f.VIPNo->MaxValue), 0.0);
    EXPECT_EQ(f.VIP_Selector->Max, 0);
    EXPECT_FALSE(f.DeleteBut->Enabled());
    EXPECT_FALSE(f.ShiftVertBut->Enabled());
    EXPECT_FALSE(f.VertCurveCombo->Enabled());
    EXPECT_EQ(f.VertCurveCombo->ItemIndex(), -1);
    // The curve types, the last one for a VPI without a curve.
    EXPECT_EQ(f.VertCurveCombo->Items.Items(),
              (std::vector<std::string>{"Symmetric parabola", "Asymmetric parabola", "Circular arc", "No curve"}));
    EXPECT_DOUBLE_EQ(static_cast<double>(f.Length->Value()), 0.0);
    EXPECT_DOUBLE_EQ(f.WorkingVIP().chainage, 0.0);
    f.InsertButClick(f.InsertBut);
    EXPECT_EQ(inserts, 1);
    EXPECT_TRUE(RoadEditState().verticalMode);
}

// The program's Insert opens "Insert VPIs" over the editor; each VIP added there shows in the
// editor's selector and fields, and its buttons follow the count. Closed dialogs are freed.
TEST_F(EditRoadVerticalFormTest, InsertOpensTheInsertionDialogAndTheEditorFollowsIt)
{
    InstallInsertVIPsCommand();
    InstallShiftVertAlignCommand();
    TEditRoadVerticalForm& f = Open();
    EXPECT_FALSE(f.ShiftVertBut->Enabled());
    f.InsertButClick(f.InsertBut);
    TInsertVIPsForm* dialog = nullptr;
    for (TComponent* c : f.Components())
        if (auto* d = dynamic_cast<TInsertVIPsForm*>(c)) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Visible());
    for (const auto& [station, level] : {std::pair{0.0, 100.0}, std::pair{200.0, 104.0}}) {
        dialog->Chainage->SetValue(station);
        dialog->Height->SetValue(level);
        dialog->InsBut->Click();
    }
    EXPECT_EQ(RoadModel().verticalChains[0].count, 2);
    EXPECT_EQ(f.VIP_Selector->Max, 1);
    EXPECT_EQ(f.VIPNo->Value(), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.VIPChainage->Value()), 200.0);
    EXPECT_TRUE(f.DeleteBut->Enabled());
    EXPECT_TRUE(f.ShiftVertBut->Enabled()) << "two VIPs can be moved";
    dialog->CloseBut->Click();
    EXPECT_FALSE(dialog->Visible());
    f.ShiftVertButClick(f.ShiftVertBut);
    TShiftVertAlignForm* shift = nullptr;
    for (TComponent* c : f.Components())
        if (auto* d = dynamic_cast<TShiftVertAlignForm*>(c)) shift = d;
    ASSERT_NE(shift, nullptr);
    EXPECT_TRUE(shift->Visible());
    EXPECT_EQ(shift->ShiftVertGrid->RowCount(), 3);
    shift->CancelBut->Click();
    EXPECT_FALSE(shift->Visible());
    // Both dialogs are freed once closed; Insert again makes a new one.
    Application()->ProcessMessages();
    auto dialogs = [&f] {
        int n = 0;
        for (TComponent* c : f.Components())
            n += dynamic_cast<TInsertVIPsForm*>(c) || dynamic_cast<TShiftVertAlignForm*>(c) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dialogs(), 0);
    f.InsertButClick(f.InsertBut);
    EXPECT_EQ(dialogs(), 1);
    for (TComponent* c : f.Components())
        if (auto* d = dynamic_cast<TInsertVIPsForm*>(c)) dialog = d;
    EXPECT_TRUE(dialog->Visible());
    dialog->CloseBut->Click();
    Application()->ProcessMessages();
    EXPECT_EQ(dialogs(), 0);
}

TEST_F(EditRoadVerticalFormTest, OneVIPDisablesStationElevationCurveAndFixing)
{
    Profile({{100, 50}});
    TEditRoadVerticalForm& f = Open();
    EXPECT_DOUBLE_EQ(static_cast<double>(f.VIPChainage->Value()), 100.0);
    for (TWinControl* c : std::initializer_list<TWinControl*>{f.VIPChainage, f.VIPHeight, f.ChainageFixed, f.HeightFixed,
                                                             f.Length, f.InLength, f.OutLength, f.VertCurveCombo,
                                                             f.FromGrade, f.ToGrade})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_EQ(f.VertCurveCombo->ItemIndex(), -1);
    EXPECT_TRUE(f.DeleteBut->Enabled());
}

// Showing the dialog sets the long section's extents of a road that has none: over the master's
// stations and, without natural sections to give the levels, from 0 to 10; extents set before stay.
TEST_F(EditRoadVerticalFormTest, ShowingSetsTheLongSectionExtentsOfARoadWithoutThem)
{
    InstallRoadCursorSeams();
    RoadModel().masterStart = 100;
    RoadModel().masterEnd = 900;
    double* e = RoadEditState().longSectionExtents;
    for (int k = 0; k < 4; ++k) e[k] = RoadNull;
    Open();
    EXPECT_EQ(std::vector<double>(e, e + 4), (std::vector<double>{100, 0, 900, 10}));
    form->EndVerticalEdit();
    form.reset();
    e[1] = -5;
    e[3] = 40;
    Open();
    EXPECT_EQ(std::vector<double>(e, e + 4), (std::vector<double>{100, -5, 900, 40}));
    for (int k = 0; k < 4; ++k) e[k] = RoadNull;
}

TEST_F(EditRoadVerticalFormTest, EditingBeginsInsideAndEndVIPsHaveNoCurveType)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    // The cursor on the first VIP moves to its neighbour.
    EXPECT_EQ(f.VIPNo->Value(), 1);
    EXPECT_TRUE(f.VertCurveCombo->Enabled());
    EXPECT_EQ(f.VertCurveCombo->ItemIndex(), 0);
    EXPECT_TRUE(f.Length->Enabled());
    EXPECT_FALSE(f.InLength->Enabled());
    EXPECT_DOUBLE_EQ(static_cast<double>(f.Length->Value()), 40.0);
    for (int pos : {0, 2}) {
        f.VIP_Selector->SetPosition(pos);
        EXPECT_EQ(f.VIPNo->Value(), pos);
        EXPECT_FALSE(f.VertCurveCombo->Enabled());
        EXPECT_EQ(f.VertCurveCombo->ItemIndex(), -1);
        EXPECT_EQ(f.WorkingVIP().curveType, 3);
        EXPECT_FALSE(f.FromGrade->Enabled() && f.ToGrade->Enabled());
    }
}

// A stored curve type that is none of the four hides the curve box.
TEST_F(EditRoadVerticalFormTest, AStoredCurveTypeOfNoKnownKindHidesTheCurveBox)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    VertIPRecord v = Stored(1);
    v.curveType = 7;
    PagedArrayPut(RoadModel().alignmentTable, ids[1], &v);
    TEditRoadVerticalForm& f = Open();
    EXPECT_EQ(f.VIPNo->Value(), 1);
    EXPECT_FALSE(f.VertCurveCombo->Visible());
    f.VIP_Selector->SetPosition(2);
    EXPECT_TRUE(f.VertCurveCombo->Visible());
}

// A VPI number typed and Enter moves the editor to that VPI.
TEST_F(EditRoadVerticalFormTest, AVPINumberTypedWithEnterMovesToIt)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    ASSERT_EQ(f.VIPNo->Value(), 1);
    f.VIPNo->UserSetText("2");
    unsigned short key = VK_RETURN;
    f.VIPNo->SendKeyDown(key, TShiftState{});
    EXPECT_EQ(key, 0);
    EXPECT_EQ(f.VIP_Selector->Position(), 2);
    EXPECT_DOUBLE_EQ(f.WorkingVIP().chainage, 400.0);
}

// A number whose record in the chain belongs to another alignment (a damaged link) is not moved
// to: the editor stays at the VPI it shows.
TEST_F(EditRoadVerticalFormTest, AVPINumberOfAnotherAlignmentsRecordIsRefused)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    VertIPRecord v = Stored(2);
    std::int16_t other = 5;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&v) + 24, &other, sizeof other);
    PagedArrayPut(RoadModel().alignmentTable, ids[2], &v);
    TEditRoadVerticalForm& f = Open();
    ASSERT_EQ(f.VIPNo->Value(), 1);
    f.VIPNo->UserSetText("2");
    unsigned short key = VK_RETURN;
    f.VIPNo->SendKeyDown(key, TShiftState{});
    EXPECT_EQ(f.VIPNo->Value(), 1);
    EXPECT_EQ(f.VIP_Selector->Position(), 1);
    EXPECT_DOUBLE_EQ(f.WorkingVIP().chainage, 200.0);
}

// A VPI number typed and Tab (the focus going on to the VPI selector) moves the editor to that VPI.
TEST_F(EditRoadVerticalFormTest, AVPINumberTypedWithTabMovesToIt)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    ASSERT_EQ(f.VIPNo->Value(), 1);
    f.VIPNo->SetFocus();
    f.VIPNo->UserSetText("2");
    f.VIP_Selector->SetFocus();
    EXPECT_EQ(f.VIP_Selector->Position(), 2);
    EXPECT_EQ(f.VIPNo->Value(), 2);
    EXPECT_DOUBLE_EQ(f.WorkingVIP().chainage, 400.0);
}

// "Details >>": the editor opens with the details part closed; each press opens or closes it, the
// slope line showing with it, and the VPI box, the pages and the form grow or shrink by the height
// between the slope line and the bottom line.
TEST_F(EditRoadVerticalFormTest, DetailsOpenAndCloseThePartBelowTheSlopeLine)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    const int part = f.BottomBevel->Top() - f.SlopeBevel->Top();
    ASSERT_GT(part, 0);
    const auto heights = [&f] {
        return std::vector<int>{f.AlignmentVIPs->Height(), f.AlignmentsPages->Height(), f.ClientHeight()};
    };
    const std::vector<int> closed = heights();
    EXPECT_FALSE(f.DetailsShown());
    EXPECT_FALSE(f.SlopeBevel->Visible());
    EXPECT_EQ(f.DetailsButton->Caption(), "&Details >>");
    // The closed form still holds the VPI buttons.
    EXPECT_LE(f.ApplyIPBut->Top() + f.ApplyIPBut->Height(), f.AlignmentVIPs->ClientHeight());
    f.DetailsButton->Click();
    EXPECT_TRUE(f.DetailsShown());
    EXPECT_TRUE(f.SlopeBevel->Visible());
    EXPECT_EQ(f.DetailsButton->Caption(), LoadLangString(TextDetailsLess));
    EXPECT_EQ(heights(), (std::vector<int>{closed[0] + part, closed[1] + part, closed[2] + part}));
    f.DetailsButton->Click();
    EXPECT_FALSE(f.SlopeBevel->Visible());
    EXPECT_EQ(f.DetailsButton->Caption(), LoadLangString(TextDetailsMore));
    EXPECT_EQ(heights(), closed);
}

TEST_F(EditRoadVerticalFormTest, SymmetricParabolaSplitsLengthAndApplyStoresIt)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    auto label = [&f](const char* name) { return f.Find<TResLabel>(name)->Enabled(); };
    EXPECT_TRUE(label("LengthLabel"));
    EXPECT_FALSE(label("InLengthLabel") || label("OutLengthLabel") || label("RadiusLabel"));
    f.VertCurveCombo->SetItemIndex(1);
    f.VertCurveComboChange(f.VertCurveCombo);
    EXPECT_TRUE(f.InLength->Enabled());
    EXPECT_FALSE(f.Length->Enabled());
    EXPECT_TRUE(label("InLengthLabel") && label("OutLengthLabel"));
    EXPECT_FALSE(label("LengthLabel") || label("RadiusLabel"));
    f.VertCurveCombo->SetItemIndex(0);
    f.Length->SetValue(100);
    f.VertCurveComboChange(f.VertCurveCombo);
    EXPECT_DOUBLE_EQ(f.WorkingVIP().length1, 50.0);
    EXPECT_DOUBLE_EQ(f.WorkingVIP().length2, 50.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.InLength->Value()), 50.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.Length->Value()), 100.0);
    EXPECT_TRUE(f.PendingApply());
    // Computed, not yet stored.
    EXPECT_DOUBLE_EQ(Stored(1).length1, 20.0);
    f.ApplyIPButClick(f.ApplyIPBut);
    EXPECT_FALSE(f.PendingApply());
    const VertIPRecord s = Stored(1);
    EXPECT_DOUBLE_EQ(s.length1, 50.0);
    EXPECT_NEAR(s.bvcChainage, 150.0, 1e-9);
    EXPECT_NEAR(s.bvcLevel, 103.0, 1e-9);
    EXPECT_NEAR(s.evcChainage, 250.0, 1e-9);
    EXPECT_TRUE(f.NeedsRecompute());
    f.CloseButClick(f.CloseBut);
    EXPECT_EQ(dependentRecomputes, 1);
    EXPECT_FALSE(f.Visible());
}

TEST_F(EditRoadVerticalFormTest, StationAndElevationAreStoredAtOnceAndOutOfRangeStationsRefused)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    std::vector<int> drawn;
    EditVerticalHooks().DrawVIPLines = [&drawn](int vip) { drawn.push_back(vip); };
    TEditRoadVerticalForm& f = Open();
    Enter(f.VIPHeight, 106, &TEditRoadVerticalForm::Group1Exit, f);
    EXPECT_DOUBLE_EQ(Stored(1).level, 106.0);
    // The VIP and both neighbours, whose grades changed with it, are drawn again.
    EXPECT_EQ(drawn, (std::vector<int>{ids[1], ids[0], ids[2]}));
    EXPECT_NEAR(Stored(1).gradeIn, 0.03, 1e-12);
    EXPECT_NEAR(Stored(2).gradeIn, -0.03, 1e-12);  // the neighbour follows
    EXPECT_NEAR(Stored(0).gradeOut, 0.03, 1e-12);
    // 0.005 after the previous VIP less the tolerance passes, 0.003 does not; nor beyond the next.
    for (double bad : {0.003, 399.997, 450.0}) {
        conditions.clear();
        Enter(f.VIPChainage, bad, &TEditRoadVerticalForm::Group1Exit, f);
        ASSERT_EQ(conditions.size(), 1u) << bad;
        EXPECT_EQ(conditions[0].first, RoadConditionVIPOutOfRange);
        EXPECT_DOUBLE_EQ(conditions[0].second, bad);
        EXPECT_DOUBLE_EQ(static_cast<double>(f.VIPChainage->Value()), 200.0);
        EXPECT_DOUBLE_EQ(Stored(1).chainage, 200.0);
    }
    Enter(f.VIPChainage, 180, &TEditRoadVerticalForm::Group1Exit, f);
    EXPECT_DOUBLE_EQ(Stored(1).chainage, 180.0);
}

TEST_F(EditRoadVerticalFormTest, GradeEntriesNeedAFixedValueAndNoZeroWithElevationFixed)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    struct Case {
        bool stationFixed, elevationFixed;
        double grade;
        int text;  // 0: accepted
    };
    const Case cases[] = {
        {false, false, 0.01, TextGradeNeedsFixedValue},
        {false, true, 0.00005, TextZeroGradeElevationFixed},
        {true, false, 0.01, 0},
    };
    for (const Case& c : cases) {
        const std::size_t prompts = prompter.Prompts().size();
        f.ChainageFixed->SetChecked(c.stationFixed);
        f.HeightFixed->SetChecked(c.elevationFixed);
        f.FixedClick(c.stationFixed ? f.ChainageFixed : f.HeightFixed);
        const double before = Stored(1).gradeIn;
        Enter(f.FromGrade, c.grade, &TEditRoadVerticalForm::Group1Exit, f);
        if (c.text != 0) {
            EXPECT_EQ(prompter.Prompts().size(), prompts + 1);
            EXPECT_EQ(prompter.LastText(), LoadLangString(c.text));
            EXPECT_DOUBLE_EQ(static_cast<double>(f.FromGrade->Value()), before);
            EXPECT_DOUBLE_EQ(Stored(1).gradeIn, before);
        } else {
            EXPECT_EQ(prompter.Prompts().size(), prompts) << prompter.LastText();
            // The station stays: the elevation follows the new grade from the previous VIP.
            EXPECT_DOUBLE_EQ(Stored(1).chainage, 200.0);
            EXPECT_NEAR(Stored(1).level, 102.0, 1e-9);
            EXPECT_NEAR(Stored(1).gradeIn, 0.01, 1e-12);
        }
    }
    EXPECT_FALSE(f.VIPChainage->Enabled());
}

TEST_F(EditRoadVerticalFormTest, UncomputableCurveHoldsTheSelectorAndClosingKeepsTheStoredVIP)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    // 300 before the VIP reaches past the first VIP: the curve overlaps.
    Enter(f.Length, 600, &TEditRoadVerticalForm::Group2Exit, f);
    EXPECT_TRUE(f.LengthsInvalid());
    ASSERT_FALSE(conditions.empty());
    EXPECT_EQ(conditions.back().first, VCurveOverlapsPrevious);
    f.VIP_Selector->SetPosition(2);
    EXPECT_EQ(f.VIPNo->Value(), 1);
    EXPECT_EQ(f.VIP_Selector->Position(), 1);
    // A computable length frees it again.
    Enter(f.Length, 60, &TEditRoadVerticalForm::Group2Exit, f);
    EXPECT_FALSE(f.LengthsInvalid());
    Enter(f.Length, 600, &TEditRoadVerticalForm::Group2Exit, f);
    EXPECT_TRUE(f.LengthsInvalid());
    f.CloseButClick(f.CloseBut);
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(RoadEditState().verticalMode);
    EXPECT_DOUBLE_EQ(Stored(1).length1, 20.0);
    EXPECT_NEAR(Stored(1).bvcChainage, 180.0, 1e-9);
}

TEST_F(EditRoadVerticalFormTest, DeleteOneThenAll)
{
    Profile({{0, 100}, {200, 104}, {400, 100}, {600, 98}});
    TEditRoadVerticalForm& f = Open();
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrNo); });
    f.DelButtonClick(f.DeleteBut);
    EXPECT_EQ(RoadModel().verticalChains[0].count, 4);
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrYes); });
    f.DelButtonClick(f.DeleteBut);
    const TAlignmentEntry& c = RoadModel().verticalChains[0];
    ASSERT_EQ(c.count, 3);
    EXPECT_EQ(f.VIP_Selector->Max, 2);
    // The VIP at 400 follows; its grade in now comes from the VIP at 0.
    EXPECT_DOUBLE_EQ(f.WorkingVIP().chainage, 400.0);
    VertIPRecord v{};
    PagedArrayGet(RoadModel().alignmentTable, c.current, &v);
    EXPECT_NEAR(v.gradeIn, 0.0, 1e-12);
    EXPECT_TRUE(f.ShiftVertBut->Enabled() == static_cast<bool>(EditVerticalHooks().OpenShiftVIPs));
    // The long section shows the VIPs of the entry (point keys: element high, VIP low) and a VIP
    // of another string; All takes the entry's away with their points.
    std::map<std::int32_t, std::uint32_t> drawn;
    std::int32_t nextId = 1;
    for (int k = c.first, guard = 0; k != 0 && guard < 10; ++guard) {
        drawn[nextId++] = MakePlanEntityKey(VIPPointElement, k);
        VertIPRecord r{};
        PagedArrayGet(RoadModel().alignmentTable, k, &r);
        k = VIPNext(r);
    }
    ASSERT_EQ(drawn.size(), 3u);
    drawn[100] = MakePlanEntityKey(VIPPointElement, 999);
    RoadDataSeams().SectionCadPoints = [&drawn] {
        return std::vector<std::pair<std::int32_t, std::uint32_t>>(drawn.begin(), drawn.end());
    };
    RoadDataSeams().DeleteSectionCadPoint = [&drawn](std::int32_t id) { drawn.erase(id); };
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrAll); });
    f.DelButtonClick(f.DeleteBut);
    EXPECT_EQ(drawn.size(), 1u) << "the deleted VIPs' points go, the other string's stays";
    EXPECT_EQ(drawn.count(100), 1u);
    EXPECT_EQ(RoadModel().verticalChains[0].count, 0);
    EXPECT_EQ(RoadModel().verticalChains[0].first, 0);
    EXPECT_EQ(f.VIP_Selector->Max, 0);
    EXPECT_EQ(f.VIPNo->Value(), 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.VIPChainage->Value()), 0.0);
    EXPECT_EQ(f.VertCurveCombo->ItemIndex(), -1);
    EXPECT_FALSE(f.DeleteBut->Enabled());
}

TEST_F(EditRoadVerticalFormTest, WithoutAnOpenRoadTheEditorStaysOpen)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    RoadModel().roadName.clear();
    f.CloseButClick(f.CloseBut);
    EXPECT_TRUE(f.Visible());
    RoadModel().roadName = "R1";
}

TEST_F(EditRoadVerticalFormTest, RefusalsReachTheUserWithoutAConditionHandler)
{
    Profile({{0, 100}, {200, 104}, {400, 100}});
    TEditRoadVerticalForm& f = Open();
    RoadDataSeams().RoadCondition = nullptr;
    const std::size_t prompts = prompter.Prompts().size();
    Enter(f.VIPChainage, 450, &TEditRoadVerticalForm::Group1Exit, f);
    ASSERT_EQ(prompter.Prompts().size(), prompts + 1);
    EXPECT_EQ(prompter.LastText(), RoadConditionMessage(RoadConditionVIPOutOfRange, 450));
    Enter(f.Length, 600, &TEditRoadVerticalForm::Group2Exit, f);
    EXPECT_EQ(prompter.Prompts().size(), prompts + 2);
    EXPECT_TRUE(f.LengthsInvalid());
}

// The profile's report goes beside the horizontal one, its name written the same way.
TEST_F(EditRoadVerticalFormTest, TheReportIsNamedLikeTheHorizontalOne)
{
    const std::string folder = ::testing::TempDir() + "vertical-report/";
    std::filesystem::create_directories(folder);
    RoadDataSeams().GetRoadReportDir = [folder] { return folder; };
    EditVerticalHooks().WriteAlignmentReportBody = [](std::FILE* f, int) { std::fputs("body\n", f); };
    Profile({{0, 10}, {100, 12}});
    TEditRoadVerticalForm& f = Open();
    const std::string path = f.WriteVerticalReport();
    EXPECT_EQ(path, folder + "R1_Vertical.htm");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(LoadLangString(20288), "_Horizontal");
}

namespace {

// The Vertical command brings the natural sections up to date first, asking the user; sections
// up to date are not touched. The editor opens whatever the answer.
TEST_F(EditRoadVerticalFormTest, VerticalCommandBringsStaleSectionsUpToDateFirst)
{
    std::vector<std::string> asked;
    RoadDataSeams().ConfirmOkCancel = [&](const std::string& text) {
        asked.push_back(text);
        return false;
    };
    std::vector<std::string> errors;
    RoadDataSeams().ShowError = [&](const std::string& text) { errors.push_back(text); };
    PellamState().SkinMode = false;
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale);
        asked.clear();
        RoadModel().naturalSectionsStale = stale;
        VerticalCommand();
        TEditRoadVerticalForm* open = TEditRoadVerticalForm::Instance();
        ASSERT_NE(open, nullptr);
        if (stale) {
            ASSERT_FALSE(asked.empty()) << (errors.empty() ? std::string() : errors[0]);
            EXPECT_EQ(asked[0], LoadLangString(8673) + " 'R1'?");
        } else {
            EXPECT_TRUE(asked.empty());
        }
        open->EndVerticalEdit();
        delete open;
        EXPECT_EQ(TEditRoadVerticalForm::Instance(), nullptr);
    }
}

}  // namespace
