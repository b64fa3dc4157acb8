/*
 * Tests the dialog exchange functions that move survey values between variables and window
 * controls, using a headless dialog over an open template project. A test passes a lambda to
 * Exchange(), which runs it through the dialog's UpdateData: FALSE loads controls from variables,
 * TRUE saves controls back into variables. UserType() on an edit stands for a user's entry, and a
 * save is then judged by its result, the stored variable and the message boxes recorded by the
 * scripted prompter. The expected texts come from the project's display settings, so the fixture
 * must have applied these to the type converters first. Later tests drive whole packet fields by
 * their column rules and check GPS time display around leap seconds.
 */
#include "engine/enumconvert/DataExchange.h"

#include "engine/settings/tests/SettingsTestProject.h"

#include "engine/base/LeapSeconds.h"
#include "engine/base/tQVXTimeZone.h"
#include "engine/base/tTime.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tUndoManager.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tUItoSIConverter.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iomanip>
#include <string>

namespace {

// The three radio identifiers must stay consecutive and in this order, because the tests address
// the group as the range kRadioA to kRadioC.
enum : UINT {
    kEdit = 101,
    kEdit2 = 102,
    kCombo = 103,
    kCheck = 104,
    kRadioA = 105,
    kRadioB = 106,
    kRadioC = 107,
};

// A dialog whose exchange is whatever the test gives it.
class ExchangeDialog : public CDialog {
public:
    // Set only while Exchange() runs. An exchange started at another time, such as during dialog
    // creation, finds it empty and does nothing.
    std::function<void(CDataExchange*)> exchange;
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (exchange) exchange(pDX);
    }
    // The cast is unchecked, so the identifier must belong to an edit control of the template.
    CEdit& Edit(UINT id = kEdit) { return *static_cast<CEdit*>(GetDlgItem(static_cast<int>(id))); }
};

// Builds one control of the template; the given style is added to the child and visible bits that
// all the controls share.
CDialogItemRes Item(const char* kind, UINT id, DWORD style = 0)
{
    CDialogItemRes item;
    item.kind = kind;
    item.written = kind;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    return item;
}

// The button styles matter to the tests: BS_3STATE lets the check box be indeterminate, WS_GROUP
// on the first radio button starts the group, and CBS_DROPDOWN gives the combo box an edit part
// that can hold a text absent from its list.
CDialogRes ExchangeTemplate()
{
    CDialogRes res;
    res.id = 9001;
    res.style = WS_POPUP;
    res.items = {Item("edit", kEdit),
                 Item("edit", kEdit2),
                 Item("combo", kCombo, CBS_DROPDOWN),
                 Item("button", kCheck, BS_3STATE),
                 Item("button", kRadioA, BS_AUTORADIOBUTTON | WS_GROUP),
                 Item("button", kRadioB, BS_AUTORADIOBUTTON),
                 Item("button", kRadioC, BS_AUTORADIOBUTTON)};
    return res;
}

// A headless dialog over an open template project, with the standard converters and a prompter
// that records every message box.
class DataExchange : public SettingsTestProject {
protected:
    // The order counts: the base class prepares the project, the converters then take over its
    // display settings, and only then is the dialog created. Texts made by Format() and texts
    // shown by the exchange therefore follow the same settings.
    void SetUp() override
    {
        SettingsTestProject::SetUp();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        ASSERT_TRUE(dialog_.CreateIndirect(template_));
    }
    // Reverses SetUp: the window goes first, while the project it was used with is still there.
    void TearDown() override
    {
        dialog_.DestroyWindow();
        SettingsTestProject::TearDown();
    }
    // Runs one exchange; false when it failed.
    bool Exchange(BOOL save, std::function<void(CDataExchange*)> body)
    {
        dialog_.exchange = std::move(body);
        const BOOL ok = dialog_.UpdateData(save);
        dialog_.exchange = nullptr;
        return ok != FALSE;
    }
    // Gives the text the converter of a field type makes of a value, so expectations need not
    // spell out units or decimals. A type without a converter for doubles gives an empty text,
    // since the cast then yields null.
    static tString Format(int type, double value)
    {
        auto* c = dynamic_cast<tTypedConverterBase<double>*>(tTypeConversionLibrary::GetLibrary()->Cvtr(static_cast<tSurveyFieldTypes>(type)));
        tString text;
        if (c) c->ToString(value, text);
        return text;
    }
    // Returns a copy of the texts of all boxes recorded so far. The list grows through a test and
    // is not reset between exchanges, so tests compare sizes or look at the last entry.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const CPrompt& p : prompter_.Prompts()) out.push_back(p.text.GetString());
        return out;
    }

    CDialogRes template_ = ExchangeTemplate();
    ExchangeDialog dialog_;
    CScriptedPrompter prompter_;
    // Declared after prompter_ on purpose: members are destroyed in reverse order, so the scope
    // ends before the prompter it refers to is gone.
    CPrompterScope scope_{prompter_};
};

}  // namespace

TEST(WindowTexts, SetOnlyWhatDiffersAndTrackTheModificationFlag)
{
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP, CRect(), nullptr, 0));
    CEdit edit;
    ASSERT_TRUE(edit.Create(nullptr, "", WS_CHILD, CRect(), &parent, 1));
    // Acts as a keyboard entry: the text changes and the modification flag is set, which the next
    // line confirms. That flag is what the DDX functions use to tell a user's entry from a text
    // they put there themselves.
    edit.UserType("typed");
    ASSERT_TRUE(edit.GetModify());
    // The same text is not sent again, so the user's flag stays.
    DDX_SetWindowText(edit.m_hWnd, "typed");
    EXPECT_TRUE(edit.GetModify());
    tString text;
    ASSERT_EQ(DDX_GetModifiedText(edit.m_hWnd, text), 1);
    EXPECT_STREQ(text, "typed");
    // A different text is sent and clears the flag.
    DDX_SetWindowText(edit.m_hWnd, "other");
    // A marker value: the call must return 0 for an unmodified edit and leave the caller's string
    // alone.
    text = "keep";
    EXPECT_EQ(DDX_GetModifiedText(edit.m_hWnd, text), 0);
    EXPECT_STREQ(text, "keep");
    DDX_SetModifiedText(edit.m_hWnd, "marked");
    ASSERT_EQ(DDX_GetModifiedText(edit.m_hWnd, text), 1);
    EXPECT_STREQ(text, "marked");
    // A long text is always sent (clearing the flag).
    const tString longText(std::string(300, 'x').c_str());
    // Sets the text together with the flag, so the edit already holds the same 300 characters when
    // DDX_SetWindowText gets them. With the short text above the flag survived this; here it must
    // be cleared.
    DDX_SetModifiedText(edit.m_hWnd, longText);
    DDX_SetWindowText(edit.m_hWnd, longText);
    EXPECT_FALSE(edit.GetModify());
    DDX_GetWindowText(edit.m_hWnd, text);
    EXPECT_EQ(text.GetLength(), 300);
}

TEST_F(DataExchange, AnUntouchedLengthKeepsItsValueAndATypedOneIsRead)
{
    // Has more decimals than a display is likely to show, so a save that parsed the shown text
    // again could lose digits. The comparison after the untouched save is therefore exact, while
    // the typed value below is compared with a tolerance.
    double length = 1.23456789;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Length(pDX, kEdit, length, 0); }));
    EXPECT_STREQ(tString(dialog_.Edit().GetWindowTextString()), Format(73, 1.23456789));
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Length(pDX, kEdit, length, 0); }));
    EXPECT_EQ(length, 1.23456789);

    dialog_.Edit().UserType(Format(73, 2.5));
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Length(pDX, kEdit, length, 0); }));
    EXPECT_NEAR(length, 2.5, 1e-9);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DataExchange, ARefusedLatitudeChangesNothing)
{
    // The starting value is valid, so it can be seen to survive the refusal.
    double latitude = 0.5;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Latitude(pDX, kEdit, latitude, 0); }));
    // 1.7 radians is about 97.4 degrees. The text parses as an angle, so it is the range check
    // that refuses it, with message 1219.
    dialog_.Edit().UserType(Format(121, 1.7)); // beyond 90 degrees
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Latitude(pDX, kEdit, latitude, 0); }));
    EXPECT_EQ(latitude, 0.5);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], LoadStr(1219));
    // Tolerant: a text that does not parse is stored as the null value and the exchange goes on.
    dialog_.Edit().UserType("north");
    // With 0x08 the exchange succeeds although the text is no latitude. The variable does change
    // in this case: it loses 0.5 and becomes the null value.
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Latitude(pDX, kEdit, latitude, 0x08); }));
    EXPECT_EQ(latitude, kNullDouble);
}

TEST_F(DataExchange, AnglesWithRulesOfTheirOwn)
{
    // Shown negated; a refused entry leaves the stored angle as it was.
    double angle = 0.5;
    // Only the text carries the opposite sign; the variable passed in keeps its own, as the next
    // two checks show.
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_NegativeAngle(pDX, kEdit, angle, 0); }));
    EXPECT_EQ(angle, 0.5);
    EXPECT_STREQ(tString(dialog_.Edit().GetWindowTextString()), Format(72, -0.5));
    dialog_.Edit().UserType("not an angle");
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_NegativeAngle(pDX, kEdit, angle, 0x40); }));
    EXPECT_EQ(angle, 0.5);
    // The null value is a marker, not an angle, so loading must not flip its sign.
    double null = kNullDouble;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_NegativeAngle(pDX, kEdit, null, 0); }));
    EXPECT_EQ(null, kNullDouble);

    // Moved by one turn at most towards zero; pi stays, and 10 radians stays above pi.
    const double pi = 3.141592653589793;
    // Loading changes the variable itself here. 4 lies above pi and becomes about -2.283; 10
    // becomes about 3.717, still above pi, because only one turn is taken off; -20 becomes about
    // -13.717 in the same way. Both pi and -pi are left alone, so the limits are inclusive, and
    // the null value is not shifted.
    const struct { double in, out; } cases[] = {{4, 4 - 2 * pi}, {-3.5, -3.5 + 2 * pi}, {pi, pi}, {-pi, -pi},
                                               {10, 10 - 2 * pi}, {-20, -20 + 2 * pi}, {kNullDouble, kNullDouble}};
    for (const auto& c : cases) {
        double v = c.in;
        ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_PreciseNormalisedAngle(pDX, kEdit, v, 0); }));
        EXPECT_NEAR(v, c.out, 1e-12) << c.in;
    }
}

TEST_F(DataExchange, ScalesAndChecks)
{
    double scale = 1.5;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Scale(pDX, kEdit, scale, 0); }));
    // Loading a scale leaves the edit marked as modified. A later save therefore reads the text
    // even when nobody typed, which the null check further down relies on.
    ASSERT_TRUE(dialog_.Edit().GetModify());
    // Zero, a negative number and a text that is no number are all refused, and the stored 1.5
    // survives each attempt.
    for (const char* bad : {"0", "-2", "x"}) {
        dialog_.Edit().UserType(bad);
        EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Scale(pDX, kEdit, scale, 0); })) << bad;
        EXPECT_EQ(scale, 1.5) << bad;
    }
    EXPECT_EQ(Messages().back(), LoadStr(1223));
    // The edit still holds "x" from the last pass of the loop. The same text that was just refused
    // is now accepted and stored as null because of 0x08.
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Scale(pDX, kEdit, scale, 0x08); }));
    EXPECT_EQ(scale, kNullDouble);
    // The null value shown is the display's null text, which saves as the null value again.
    scale = kNullDouble;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Scale(pDX, kEdit, scale, 0); }));
    // A value other than null is put in place after the load, so the null found after the save
    // must have come from the text shown in the edit.
    scale = 2.0;
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Scale(pDX, kEdit, scale, 0); }));
    EXPECT_EQ(scale, kNullDouble);

    // An indeterminate button saves as 0.
    static_cast<CButton*>(dialog_.GetDlgItem(kCheck))->SetCheck(BST_INDETERMINATE);
    // Starts at neither 0 nor 1, so the check proves that the save wrote the variable.
    int flag = 5;
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_BooleanCheckBox(pDX, kCheck, flag); }));
    EXPECT_EQ(flag, 0);

    // No radio button checked: the dimension space stays.
    int space = 2;
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_DimensionSpace(pDX, kRadioA, space); }));
    EXPECT_EQ(space, 2);
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_DimensionSpace(pDX, kRadioA, space); }));
    EXPECT_EQ(dialog_.GetCheckedRadioButton(kRadioA, kRadioC), static_cast<int>(kRadioB));
    dialog_.CheckRadioButton(kRadioA, kRadioC, kRadioC);
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_DimensionSpace(pDX, kRadioA, space); }));
    EXPECT_EQ(space, 3);
}

TEST_F(DataExchange, ComboStringsPreferTheWholeItem)
{
    auto* combo = static_cast<CComboBox*>(dialog_.GetDlgItem(kCombo));
    // "Abc" stands first and begins with the searched text "Ab" when case is ignored. A search by
    // prefix would stop at index 0; the expected index 1 is the item that matches as a whole,
    // again ignoring case.
    combo->AddString("Abc");
    combo->AddString("ab");
    tString text("Ab");
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_CBString(pDX, kCombo, text); }));
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Matches no item, so the text goes into the edit part of the combo box instead of selecting
    // an entry.
    text = "Zone";
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_CBString(pDX, kCombo, text); }));
    EXPECT_EQ(combo->GetWindowTextString(), "Zone");
}

TEST_F(DataExchange, OccupationTimesKeepWholeDays)
{
    // Hours run on past a day: 90000 seconds is 25 * 3600 and shows as 25:00:00 rather than as one
    // day and one hour. Fractions are cut and not rounded, so 0.9 shows as zero seconds.
    const struct { double seconds; const char* shown; } loads[] = {{3725, "01:02:05"}, {90000, "25:00:00"}, {0.9, "00:00:00"}};
    for (const auto& c : loads) {
        double v = c.seconds;
        ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_GPSOccupationTime(pDX, kEdit, v); }));
        EXPECT_EQ(dialog_.Edit().GetWindowTextString(), c.shown);
    }
    double null = kNullDouble;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_GPSOccupationTime(pDX, kEdit, null); }));
    EXPECT_EQ(tString(dialog_.Edit().GetWindowTextString()), tDisplaySettings::GlobalNullString());

    // A bare number is taken as seconds, two parts as hours and minutes ("0:30" is 30 * 60 =
    // 1800), and three parts as hours, minutes and seconds (3600 + 2 * 60 + 5 = 3725). Hours may
    // exceed 24, but 75 minutes are not accepted. Unreadable and empty texts store the null value
    // without failing the exchange or showing a message.
    const struct { const char* text; double seconds; } saves[] = {
        {"3725", 3725}, {"90000", 90000}, {"25:00:00", 90000}, {"1:02:05", 3725}, {"0:30", 1800},
        {"nonsense", kNullDouble}, {"1:75:00", kNullDouble}, {"", kNullDouble}};
    for (const auto& c : saves) {
        dialog_.Edit().UserType(c.text);
        // A starting value that none of the rows expects, so a save that wrote nothing would be
        // noticed.
        double v = 1;
        ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_GPSOccupationTime(pDX, kEdit, v); })) << c.text;
        EXPECT_EQ(v, c.seconds) << c.text;
        EXPECT_EQ(dialog_.Edit().GetWindowTextString(), c.text); // not rewritten
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DataExchange, PointsByName)
{
    const long a = AddPoint("A", 100, 200, 5);
    const long b = AddPoint("B", 300, 400, 6);
    long point = a;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_PointID(pDX, kEdit, point, 0); }));
    EXPECT_EQ(dialog_.Edit().GetWindowTextString(), "A");
    // Untouched: kept.
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_PointID(pDX, kEdit, point, 0x01); }));
    EXPECT_EQ(point, a);
    dialog_.Edit().UserType("B");
    // B has no GPS position, so the variant for other points takes it; the name typed is turned
    // into the point's record number.
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_NonGPSPointID(pDX, kEdit, point, 0x01); }));
    EXPECT_EQ(point, b);
    dialog_.Edit().UserType("ZZ");
    // An unknown name leaves the previous point in place, and the message must name the point
    // table by its caption as well as contain the word "table".
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_PointID(pDX, kEdit, point, 0); }));
    EXPECT_EQ(point, b);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(" table"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find(master_->TableQuery()->TableCaption(master_->TableQuery()->PointTableID()).str()),
              std::string::npos)
        << Messages()[0] << " / " << master_->TableQuery()->TableCaption(master_->TableQuery()->PointTableID()).str();

    // Blank: no point, unless one is required.
    const struct { long flags; bool ok; long stored; } blanks[] = {{0, true, 0}, {0x01, false, b}, {0x03, true, 0}, {0x09, true, 0}};
    for (const auto& c : blanks) {
        point = b;
        dialog_.Edit().UserType("  ");
        EXPECT_EQ(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_PointID(pDX, kEdit, point, c.flags | 0x40); }), c.ok) << c.flags;
        EXPECT_EQ(point, c.stored) << c.flags;
    }
}

TEST_F(DataExchange, GPSPointsHaveAWGSPositionOfTheirOwn)
{
    tTableQuery* query = master_->TableQuery();
    // Both rows as the record finder leaves points keyed in with grid coordinates: the ellipsoid
    // height comes from the geoid.
    const long grid = AddPoint("GRID", 100, 200, 5);
    const long gps = AddPoint("GPS", 300, 400, 6);
    for (long p : {grid, gps}) {
        // The seek makes the point's row the current one; Edit, the change to RowData and Update
        // then act on that row.
        ASSERT_EQ(points_->SeekByHandle(p), 1);
        points_->Edit();
        points_->RowData().GeoidDerived = 1;
        ASSERT_EQ(points_->Update(), S_OK);
    }
    // A WGS-84 position from a calibration, and one of another coordinate system that does not count.
    const long calibration = tSourceReference::NewSourceReference("calibration", stCalibrationAdjustment, 0);
    const long keyed = tSourceReference::NewSourceReference("keyed", stKeyedIn, 0);
    ASSERT_GT(calibration, 0);
    tLLCoordinateRS ll;
    ll.OpenTable(3);
    // Each of the two GRID rows misses a different condition: the first is in system 0 but comes
    // from a keyed-in source, the second comes from the calibration but belongs to system 7. Only
    // the GPS row meets both, so only that point has a position that counts.
    const struct { long point; long source; std::int32_t system; double latitude; } rows[] = {
        {grid, keyed, 0, 0.2}, {grid, calibration, 7, 0.3}, {gps, calibration, 0, 0.5}};
    for (const auto& r : rows) {
        // The fields are filled between AddNew and the update, which stores the row. Longitude and
        // height are the same throughout, so latitude tells the rows apart.
        ll.AddNew(1);
        ll.RowData().PointID = static_cast<std::int32_t>(r.point);
        ll.RowData().Latitude = r.latitude;
        ll.RowData().Longitude = -1.5;
        ll.RowData().EllipsoidHeight = 40;
        ll.RowData().HorizSourceRefID = static_cast<std::int32_t>(r.source);
        ll.RowData().CSIBReference = r.system;
        ASSERT_GT(ll.UpdateAndMoveLast(), 0);
    }
    ll.Close();

    tLLH llh;
    // Started at -1 so that a written 0 can be told from a flag the query never touched.
    int horizontal = -1, vertical = -1;
    EXPECT_EQ(query->IndependentWGSLocation(gps, &llh, &horizontal, &vertical), 1);
    EXPECT_DOUBLE_EQ(llh.Latitude(), 0.5);
    EXPECT_DOUBLE_EQ(llh.Longitude(), -1.5);
    EXPECT_DOUBLE_EQ(llh.Height(), 40);
    EXPECT_EQ(horizontal, 0);   // rows of observations do not set the flags
    // Without a usable position the query returns 0 and also resets the location to null, so the
    // values of the GPS point read just before do not linger.
    EXPECT_EQ(query->IndependentWGSLocation(grid, &llh, &horizontal, &vertical), 0);
    EXPECT_EQ(llh.Latitude(), kNullDouble);
    // A point number that does not exist, together with no place for the location: the query copes
    // with both and still sets the two flags to 0.
    EXPECT_EQ(query->IndependentWGSLocation(424242, nullptr, &horizontal, &vertical), 0);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(vertical, 0);

    struct Case {
        const char* name;
        bool gpsOnly;   // DDX_GPSPointID, else DDX_NonGPSPointID
        long stored;    // 0: refused
    };
    // GRID appears twice to show that the same point is refused by the GPS variant and accepted by
    // the other. Only that one refusal may produce a message, which is why exactly one is expected
    // after the loop.
    const Case cases[] = {{"GPS", true, gps}, {"GRID", true, 0}, {"GRID", false, grid}};
    for (const Case& c : cases) {
        // No point has this number, so a refused entry shows by leaving it unchanged.
        long point = -1;
        dialog_.Edit().UserType(c.name);
        const bool ok = Exchange(TRUE, [&](CDataExchange* pDX) {
            if (c.gpsOnly) DDX_GPSPointID(pDX, kEdit, point, 0);
            else DDX_NonGPSPointID(pDX, kEdit, point, 0);
        });
        EXPECT_EQ(ok, c.stored != 0) << c.name;
        EXPECT_EQ(point, c.stored ? c.stored : -1) << c.name;
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(query->TableCaption(query->PointTableID()).str()), std::string::npos) << Messages()[0];
    EXPECT_EQ(AcceptGPSPoints(0, 0, nullptr), 0);
}

TEST_F(DataExchange, GridValuesAndAzimuthsFollowTheProjectsZone)
{
    auto* easting = dynamic_cast<tTypedConverterBase<double>*>(tTypeConversionLibrary::GetLibrary()->Cvtr(static_cast<tSurveyFieldTypes>(69)));
    auto* northing = dynamic_cast<tTypedConverterBase<double>*>(tTypeConversionLibrary::GetLibrary()->Cvtr(static_cast<tSurveyFieldTypes>(70)));
    ASSERT_NE(easting, nullptr);
    ASSERT_NE(northing, nullptr);
    // The state before the zone is set: a positive easting is shown without a sign and azimuths
    // count from north. The checks after SetProjection are the counterpart.
    const tString east = Format(69, 510000.0);
    EXPECT_EQ(east.GetString()[0] == '-', false);
    EXPECT_FALSE(ProjectSouthAzimuth());

    // A UTM zone whose grid increases south and west, with azimuths reckoned from south.
    tTolvarGeoParameters p;
    p.ZoneName("UTM 32 south-west");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(0.0);
    p.DatumTranslationY(0.0);
    p.DatumTranslationZ(0.0);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9.0 * 0.017453292519943295);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    // The direction settings have to be in the parameters before the transformer is created from
    // them, since Create() takes the parameters as they are then.
    tTolvarAziParameters southWest;
    southWest.IncreasesSouth(1);
    southWest.IncreasesWest(1);
    southWest.SouthAzimuth(1);
    p.AziParameters(southWest);
    tTolvarWorldTransformer zone;
    ASSERT_EQ(zone.Create(p), 1);
    // The projection is a change to the project's data, so it is made inside an undoable action
    // that is closed before the result is read.
    tUndoManager* undo = master_->TheUndoManager();
    undo->BeginAction(ActionUndoable);
    master_->SetProjection(&zone, 0, false);
    undo->EndAction();
    ASSERT_NE(master_->TheProjection(), nullptr);
    EXPECT_TRUE(ProjectSouthAzimuth());

    // Shown in the orientated sense, read back into the grid.
    struct Case {
        tTypedConverterBase<double>* converter;
        double grid;
    };
    // Both grid values are positive. In a zone that increases south and west their texts start
    // with a minus sign, and parsing such a text must turn the sign round again to give the
    // original grid value.
    for (const Case& c : {Case{easting, 510000.0}, Case{northing, 5300000.0}}) {
        tString text;
        c.converter->ToString(c.grid, text);
        EXPECT_EQ(text.GetString()[0], '-') << text.str();
        double back = 0;
        ASSERT_TRUE(c.converter->FromString(text, back)) << text.str();
        EXPECT_NEAR(back, c.grid, 1e-3) << text.str();
    }
    // A null stays null.
    tString text;
    easting->ToString(kNullDouble, text);
    EXPECT_EQ(text, tDisplaySettings::GlobalNullString());

    // Values typed by the user are read in the zone's sense as well, and shown back in it.
    for (int type : {69, 70}) {
        const auto t = static_cast<tSurveyFieldTypes>(type);
        const double grid = type == 69 ? 510000.0 : 5300000.0;
        const double shown = tUItoSIConverter::AsUI(t, grid, false);
        EXPECT_LT(shown, 0.0) << type;
        EXPECT_NEAR(tUItoSIConverter::AsSI(t, shown, false), grid, 1e-3) << type;
        EXPECT_EQ(tUItoSIConverter::AsSI(t, kNullDouble, false), kNullDouble) << type;
    }
}

TEST_F(DataExchange, NamesAndCharacterArrays)
{
    tString name("ABCDEFG");
    // The length of 5 includes the terminating zero, so four characters of the name remain:
    // "ABCD".
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Name(pDX, kEdit, name, 5); }));
    EXPECT_EQ(dialog_.Edit().GetWindowTextString(), "ABCD");
    // Refused for its parentheses; an entry that is merely too long is shortened, as "LONGNAME" is
    // below.
    dialog_.Edit().UserType("PT(1)");
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Name(pDX, kEdit, name, 5); }));
    dialog_.Edit().UserType("LONGNAME");
    // Five bytes hold "LONG" and the terminator. The old content shows that the array really is
    // overwritten.
    char buffer[5] = "old";
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Name(pDX, kEdit, buffer, 5); }));
    EXPECT_STREQ(buffer, "LONG");

    // An empty array shows the null text with 0x80; saving without an edit keeps it empty.
    char array[8] = "";
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_CharArray(pDX, kEdit2, array, 8, 0x80); }));
    EXPECT_EQ(tString(dialog_.Edit(kEdit2).GetWindowTextString()), tDisplaySettings::GlobalNullString());
    // The edit now shows the null text, but nobody typed it, so it must not be stored as if it
    // were the value.
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_CharArray(pDX, kEdit2, array, 8, 0x80); }));
    EXPECT_STREQ(array, "");
    // Ten characters for an array of eight: seven are kept, and the last byte is needed for the
    // terminator.
    dialog_.Edit(kEdit2).UserType("0123456789");
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_CharArray(pDX, kEdit2, array, 8, 0); }));
    EXPECT_STREQ(array, "0123456");
}

TEST_F(DataExchange, ElevationMaskFrom0To90)
{
    long mask = 10;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_ElevationMask(pDX, kEdit, mask); }));
    // Both limits are allowed. The order matters to the next loop, which expects the mask to stand
    // at 90, the last value accepted here.
    for (const char* good : {"0", "90"}) {
        dialog_.Edit().UserType(good);
        ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ElevationMask(pDX, kEdit, mask); })) << good;
        EXPECT_EQ(mask, std::stol(good));
    }
    // Just below, just above and not a number at all; each one is refused with a message of its
    // own, hence the count of three.
    for (const char* bad : {"-1", "91", "x"}) {
        dialog_.Edit().UserType(bad);
        EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ElevationMask(pDX, kEdit, mask); })) << bad;
        EXPECT_EQ(mask, 90);
    }
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[0], LoadStr(1227));
}

TEST_F(DataExchange, ConfiguredGPSTimes)
{
    tDisplaySettings* settings = tDisplaySettings::Global();
    ASSERT_NE(settings, nullptr);
    // The display type is a setting shared with other code, so it is remembered here and put back
    // on the last line.
    const int before = settings->GPSTimeFormat();
    settings->GPSTimeFormat(0);
    tGPSTime t;
    // Under display type 0 the text is the GPS week and the seconds of that week; 345600 seconds
    // are four full days. Blanks around the text do not matter.
    ASSERT_EQ(ParseConfiguredDayOrTime(" 1100/345600 ", t), 1);
    EXPECT_EQ(t.Week(), 1100);
    EXPECT_EQ(t.SecondsOfWeek(), 345600);
    tString shown;
    // Formatting and parsing must fit together: the text made from a time has to be readable again
    // and give the same week.
    ASSERT_EQ(DDX_ConvertConfiguredTime(t, shown), 1);
    tGPSTime back;
    ASSERT_EQ(ParseConfiguredDayOrTime(shown, back), 1) << shown.str();
    EXPECT_EQ(back.Week(), 1100);
    tGPSTime keep = t;
    // A week without seconds is incomplete. The parser returns 0 and leaves the time it was given
    // as it was.
    EXPECT_EQ(ParseConfiguredDayOrTime("1100", keep), 0);
    EXPECT_EQ(keep.Week(), 1100);
    // Blank text and the display's null text are both valid entries and mean the null time. n
    // starts with a real time, so the check shows that it was cleared.
    for (const tString& empty : {tString("   "), tDisplaySettings::GlobalNullString()}) {
        tGPSTime n = t;
        ASSERT_EQ(ParseConfiguredDayOrTime(empty, n), 1);
        EXPECT_TRUE(n.IsNull());
    }
    ASSERT_EQ(DDX_ConvertConfiguredTime(tGPSTime(), shown), 1);
    EXPECT_EQ(shown, tDisplaySettings::GlobalNullString());

    // An unknown display type refuses every text with its message.
    settings->GPSTimeFormat(7);
    dialog_.Edit().UserType("1100/345600");
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ConfiguredDayOrTime(pDX, kEdit, t, 0, 0, 0); }));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], LoadStr(168));
    settings->GPSTimeFormat(before);
}

namespace {

// A clock that stays where the test puts it, installed for the scope.
class FixedClock : public tClock {
public:
    // Installs a pointer to this object, so it must outlive every use of the clock. The destructor
    // sets no clock instead of bringing back an earlier one, so two of these scopes must not be
    // nested.
    explicit FixedClock(const tTime& now) : now_(now) { tConvert::SetClock(this); }
    ~FixedClock() override { tConvert::SetClock(nullptr); }
    tTime Now() override { return now_; }

private:
    tTime now_;
};

// The GPS time of a local date and time of day.
tGPSTime LocalGPSTime(unsigned year, unsigned month, unsigned day, double seconds)
{
    return AsGPSTime(tQVXTimeZone().ToUniversalTime(tTime(tDate(year, month, day), tDuration(seconds))));
}

}  // namespace

TEST_F(DataExchange, DayNumbersOrGPSTimes)
{
    // Fixes "today" as 10 March 2026, a year that is not a leap year; the cases without a value of
    // their own take their year from it.
    const FixedClock clock(tTime(tDate(2026, 3, 10), tDuration(12 * 3600.0)));
    struct Case {
        const char* text;
        tGPSTime before;
        // Nonzero puts the time at the start of the day, zero at its last second, 86399.
        int dayStart;
        tGPSTime after;   // null: refused
    };
    const tGPSTime in2024 = LocalGPSTime(2024, 7, 1, 3600.0);
    // Day 45 is 31 days of January plus 14, so 14 February. Day 366 exists in 2024 and is 31
    // December, but it is refused when the year comes from the clock, 2026. Day 0 and day 1000 lie
    // outside any year.
    const Case cases[] = {
        {"45", tGPSTime(), 1, LocalGPSTime(2026, 2, 14, 0)},             // today's year
        {"45", tGPSTime(), 0, LocalGPSTime(2026, 2, 14, 86399.0)},       // the day's last second
        {"001", in2024, 1, LocalGPSTime(2024, 1, 1, 0)},                 // the value's year
        {"366", in2024, 0, LocalGPSTime(2024, 12, 31, 86399.0)},         // a leap year
        {"366", tGPSTime(), 1, tGPSTime()},
        {"0", in2024, 1, tGPSTime()},
        {"1000", in2024, 1, tGPSTime()},
    };
    for (const Case& c : cases) {
        tGPSTime value = c.before;
        dialog_.Edit().UserType(c.text);
        const bool ok = Exchange(TRUE, [&](CDataExchange* pDX) { DDX_JulianDayOrGPSTime(pDX, kEdit, value, 0, c.dayStart, 0); });
        EXPECT_EQ(ok, !c.after.IsNull()) << c.text;
        if (ok) {
            EXPECT_EQ(value.SinceEpoch().Seconds(), c.after.SinceEpoch().Seconds()) << c.text;
            // An accepted day number is replaced in the edit by the full GPS time it stands for.
            EXPECT_EQ(dialog_.Edit().GetWindowTextString(), tConvert::GPSTime(c.after).str()) << c.text;
        } else {
            // A null value has become the start of today before the day was read.
            const tGPSTime kept = c.before.IsNull() ? tGPSTime(tTime(tDate(2026, 3, 10), tDuration(0.0))) : c.before;
            EXPECT_EQ(value.SinceEpoch().Seconds(), kept.SinceEpoch().Seconds()) << c.text;
        }
    }
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[0], LoadStr(59469));

    // Any other text is a GPS time exchange: the same outcome, value and text.
    std::size_t accepted = 0;
    // Each text goes through both functions from the same starting value, and their results are
    // compared with each other. Which texts are readable is left open, but at least one must be
    // accepted, or the comparison would only ever have seen refusals.
    for (const char* text : {"2024-08-02", "02/08/2024 10:00", "2321 / 90018.0", "x"}) {
        tGPSTime byDay = in2024, byTime = in2024;
        dialog_.Edit().UserType(text);
        const bool dayOk = Exchange(TRUE, [&](CDataExchange* pDX) { DDX_JulianDayOrGPSTime(pDX, kEdit, byDay, 0, 1, 0x40); });
        // Copied now, because the second exchange uses the same edit and replaces its text.
        const std::string dayShown = dialog_.Edit().GetWindowTextString().GetString();
        dialog_.Edit().UserType(text);
        const bool timeOk = Exchange(TRUE, [&](CDataExchange* pDX) { DDX_GPSTime(pDX, kEdit, byTime, 0x40); });
        EXPECT_EQ(dayOk, timeOk) << text;
        EXPECT_EQ(byDay.SinceEpoch().Seconds(), byTime.SinceEpoch().Seconds()) << text;
        EXPECT_EQ(dayShown, std::string(dialog_.Edit().GetWindowTextString().GetString())) << text;
        accepted += dayOk ? 1 : 0;
    }
    EXPECT_GE(accepted, 1u);
    tGPSTime byDay = in2024;
    // Starts with a digit but is not a plain number, so it is handled as a GPS time and gives that
    // type's message, not the one for day numbers.
    dialog_.Edit().UserType("4x5");
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_JulianDayOrGPSTime(pDX, kEdit, byDay, 0, 1, 0); }));
    EXPECT_EQ(Messages().back(), LoadStr(1226));
    // 0x08 refuses quietly, keeps the value and shows it again in place of the text; 0x40 fails
    // without a message.
    const std::size_t shown = Messages().size();
    dialog_.Edit().UserType("999");
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_JulianDayOrGPSTime(pDX, kEdit, byDay, 0, 1, 0x08); }));
    EXPECT_EQ(std::string(dialog_.Edit().GetWindowTextString().GetString()), std::string(tConvert::GPSTime(in2024).GetString()));
    dialog_.Edit().UserType("4x5");
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_GPSTime(pDX, kEdit, byDay, 0x08); }));
    EXPECT_EQ(std::string(dialog_.Edit().GetWindowTextString().GetString()), std::string(tConvert::GPSTime(in2024).GetString()));
    dialog_.Edit().UserType("999");
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_JulianDayOrGPSTime(pDX, kEdit, byDay, 0, 1, 0x40); }));
    // The tolerant and the silent refusals together must leave the value and the number of
    // messages as they were before.
    EXPECT_EQ(byDay.SinceEpoch().Seconds(), in2024.SinceEpoch().Seconds());
    EXPECT_EQ(Messages().size(), shown);
}

namespace {

// Only type and size are set; a test fills in further rules, such as limits or a menu, on the
// returned copy.
tColumnTypeInfo Column(int type, int size = 0)
{
    tColumnTypeInfo c;
    c.surveyFieldType = static_cast<tSurveyFieldTypes>(type);
    c.size = size;
    return c;
}

}  // namespace

TEST_F(DataExchange, PacketFieldsByTheirRules)
{
    const long a = AddPoint("A", 100, 200, 5);
    // Fields are numbered from 0 in the order in which they are added, and the numbers used below
    // depend on that order.
    tSurveyPacketDefn d(1);
    tColumnTypeInfo from = Column(13);
    from.linkViewID = static_cast<std::int32_t>(master_->TableQuery()->PointTableID());
    d.AddField("From", from);                     // 0: a point link, required
    d.AddField("Flag", Column(1));               // 1: a boolean
    tColumnTypeInfo number = Column(145);
    number.decimalPlaces = 2;
    number.minimum = 0;
    number.maximum = 10;
    d.AddField("Number", number);                 // 2: number rule
    tColumnTypeInfo menu = Column(177, 20);
    menu.menuItems = {{"Oak", "", ""}, {"Elm", "", ""}};
    d.AddField("Tree", menu);                     // 3: list rule
    tColumnTypeInfo required = Column(178, 6);
    required.required = 1;
    d.AddField("Note", required);                 // 4: required text
    // The caller owns the packet that Generate() returns, so it goes straight into a unique_ptr.
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    p->SetField(0, static_cast<std::int32_t>(a));
    p->SetField(2, 5.0);
    p->SetField(3, "Oak");
    p->SetField(4, "n");
    // The boolean is stored as a single byte and is written directly at the field's address.
    p->FieldAddress(1)[0] = 1;
    // Filling the packet may itself mark fields as changed. With the tags cleared, a tag found
    // later comes from an exchange: saving field 1 must tag it and leave field 2 untagged.
    p->ClearFieldTags();

    // All fields share the one edit, so a load or an entry has to come right before the save that
    // is meant to use it.
    auto exchange = [&](BOOL save, int field, long flags = 0) {
        return Exchange(save, [&](CDataExchange* pDX) { DDX_PacketField(pDX, kEdit, *p, field, flags); });
    };
    // The point link by name; a blank entry is refused since the point is required.
    ASSERT_TRUE(exchange(FALSE, 0));
    EXPECT_EQ(dialog_.Edit().GetWindowTextString(), "A");
    dialog_.Edit().UserType("");
    EXPECT_FALSE(exchange(TRUE, 0, 0x40));
    std::int32_t link = 0;
    p->GetField(0, link);
    EXPECT_EQ(link, a);

    // The boolean goes through the type's converter and back as one byte.
    auto* flagConverter = dynamic_cast<tTypedConverterBase<int>*>(tTypeConversionLibrary::GetLibrary()->Cvtr(static_cast<tSurveyFieldTypes>(1)));
    ASSERT_NE(flagConverter, nullptr);
    // The converter supplies the words for both states, so the test does not depend on what they
    // are.
    tString yes, no;
    flagConverter->ToString(1, yes);
    flagConverter->ToString(0, no);
    ASSERT_TRUE(exchange(FALSE, 1));
    EXPECT_EQ(tString(dialog_.Edit().GetWindowTextString()), yes);
    dialog_.Edit().UserType(no);
    ASSERT_TRUE(exchange(TRUE, 1));
    EXPECT_EQ(p->FieldAddress(1)[0], 0);
    EXPECT_EQ(p->FieldTag(1), 1);
    EXPECT_EQ(p->FieldTag(2), 0);

    // Numbers within the column's limits; the message names both limits in its decimals.
    for (const char* good : {"10", "0", ""}) {
        // The limits 0 and 10 are themselves valid, and an empty entry passes because this column
        // is not required.
        dialog_.Edit().UserType(good);
        EXPECT_TRUE(exchange(TRUE, 2)) << good;
    }
    // Above the limit by less than the two decimals can show. It is still refused, so the check
    // uses the typed value and not the rounded one.
    dialog_.Edit().UserType("10.001");
    EXPECT_FALSE(exchange(TRUE, 2));
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().find("0.00"), std::string::npos) << Messages().back();
    EXPECT_NE(Messages().back().find("10.00"), std::string::npos) << Messages().back();

    // The list: a value no longer listed fails already on load.
    ASSERT_TRUE(exchange(FALSE, 3));
    // "Ash" is not in the menu of Oak and Elm, so there is nothing the load could show for it.
    p->SetField(3, "Ash");
    EXPECT_FALSE(exchange(FALSE, 3, 0x40));
    dialog_.Edit().UserType("Elm");
    ASSERT_TRUE(exchange(TRUE, 3));
    tString tree;
    p->GetField(3, tree);
    EXPECT_STREQ(tree, "Elm");

    // A required text may not be empty; a filled one is cut to the field's size.
    dialog_.Edit().UserType("");
    EXPECT_FALSE(exchange(TRUE, 4, 0x40));
    // The field size is 6, which keeps "a long"; the cut text is stored without failing the
    // exchange.
    dialog_.Edit().UserType("a long note");
    ASSERT_TRUE(exchange(TRUE, 4));
    tString note;
    p->GetField(4, note);
    EXPECT_STREQ(note, "a long");

    // No window, or identifier 0: nothing.
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_PacketField(pDX, static_cast<CWnd*>(nullptr), *p, 4, 0); }));
}

TEST_F(DataExchange, ChoiceLists)
{
    auto* combo = static_cast<CComboBox*>(dialog_.GetDlgItem(kCombo));
    // Left in the list on purpose: building a list must first remove what was there.
    combo->AddString("stale");
    // A type with choices lists its converter's items; the name does not matter.
    const bool choices = CanBuildList(1, "x") != 0;
    EXPECT_EQ(CanBuildList(1, "y") != 0, choices);
    DDU_BuildList(*combo, 1, tString(), nullptr, 0);
    EXPECT_GT(combo->GetCount(), 0);
    EXPECT_EQ(combo->FindStringExact(-1, "stale"), CB_ERR);
    // A plain real offers none: the box is emptied.
    EXPECT_EQ(CanBuildList(68, ""), 0);
    DDU_BuildList(*combo, 68, tString(), nullptr, 0);
    EXPECT_EQ(combo->GetCount(), 0);

    tArrayOfStrings texts;
    // The texts are out of alphabetical order, so finding "b" first shows that the list keeps the
    // order of the array.
    texts.Add("b");
    texts.Add("A");
    DDU_BuildStringList(*combo, texts);
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetLBText(0), "b");
}

namespace enumconvert_packet_rules_test {

// A field's stored value as text: reals with six decimals ("null" for the null real), links as
// their record number, texts as they are.
std::string FieldText(const tSurveyPacket& packet, int field)
{
    // The type decides how the field is read; anything that is neither a real nor a string is read
    // as a 32-bit integer. Six decimals of a day are about 0.09 seconds, fine enough to tell
    // neighbouring seconds of a stored time apart.
    const tSurveyFieldTypes type = packet.SurveyFieldType(field);
    char buffer[64];
    if (IsDouble(type)) {
        double v = kNullDouble;
        packet.GetField(field, v);
        if (v == kNullDouble) return "null";
        std::snprintf(buffer, sizeof buffer, "%.6f", v);
        return buffer;
    }
    if (IsString(type)) {
        tString text;
        packet.GetField(field, text);
        return text.GetString();
    }
    std::int32_t v = 0;
    packet.GetField(field, v);
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v));
    return buffer;
}

// The fixed part of a numbered message: its text up to the first insert.
std::string MessageLead(int number)
{
    const std::string text = tString(LoadStr(number)).GetString();
    // For a message without inserts, find() gives npos and substr() returns the whole text.
    return text.substr(0, text.find('%'));
}

}  // namespace enumconvert_packet_rules_test

// Dates and times follow their column's order and form, links to records without names show a
// summary, expression texts are copied as typed, and point links of types 12, 15 and 16 may be
// left empty.
TEST_F(DataExchange, PacketDatesTimesSummariesAndLinksByTheirColumn)
{
    using namespace enumconvert_packet_rules_test;
    const long a = AddPoint("A", 100, 200, 5);
    const long b = AddPoint("B", 300, 400, 6);
    tTableQuery* query = master_->TableQuery();
    const long levelRuns = query->TableIDFromTableType(ttLevelRun);
    // The precondition for the summary: this table has no name column, so a link to it cannot be
    // shown by name.
    ASSERT_TRUE(query->NameColumnName(levelRuns).IsEmpty());
    // The row gets the record number 4, to which the packet's Run field points. It joins A and B,
    // from which the summary "A ~ B" is made.
    tAccessContext::Current()->Connection()->Execute("INSERT INTO [Level Run] (LevelRunID, FromPointID, ToPointID) VALUES (4, " +
                                                     std::to_string(a) + ", " + std::to_string(b) + ")");

    tSurveyPacketDefn d(1);
    tColumnTypeInfo c;
    auto column = [](int type, int size = 0) {
        tColumnTypeInfo info;
        info.surveyFieldType = static_cast<tSurveyFieldTypes>(type);
        info.size = size;
        return info;
    };
    // The date option sets the order of the parts: 0 is day first, 1 month first and 2 year first.
    // The same day then reads 04-03-26, 03-04-26 or 26-03-04.
    c = column(146); c.dateOption = 1;                  d.AddField("MonthFirst", c);   // 0
    c = column(146); c.dateOption = 2; c.required = 1;  d.AddField("YearFirst", c);    // 1
    c = column(146); c.dateOption = 0;                  d.AddField("DayFirst", c);     // 2
    // Time option 1 uses 24 hours, 0 uses 12 hours with AM or PM, and option 2 shows a 12-hour
    // form here as well. Only the second of these columns is required, so only there is an empty
    // entry refused.
    c = column(147); c.timeOption = 1;                  d.AddField("Clock24", c);      // 3
    c = column(147); c.timeOption = 0; c.required = 1;  d.AddField("Clock12", c);      // 4
    c = column(147); c.timeOption = 2;                  d.AddField("AfterMidnight", c); // 5
    c = column(10); c.linkViewID = static_cast<std::int32_t>(levelRuns); d.AddField("Run", c);  // 6
    d.AddField("Expression", column(176, 20));                                                  // 7
    d.AddField("Tag", column(171, 20));                                                         // 8
    const auto pointLink = [&](int type) {
        tColumnTypeInfo info = column(type);
        info.linkViewID = static_cast<std::int32_t>(query->PointTableID());
        return info;
    };
    d.AddField("Centre", pointLink(15));       // 9
    d.AddField("Backsight", pointLink(16));    // 10
    d.AddField("Optional", pointLink(12));     // 11
    d.AddField("From", pointLink(13));         // 12

    // Dates are stored as a count of days in a real, so 31 December 2026, 302 days later, is
    // 46387.
    const double march4 = 46085.0;                               // 2026-03-04
    // Times are stored as a fraction of a day: 13:45:30 is 49530 seconds, and 49530 / 86400 is
    // about 0.573264.
    const double quarterToTwo = (13 * 3600 + 45 * 60 + 30) / 86400.0;
    // Each row gets a new packet with the same contents, so a save in one row cannot influence the
    // next.
    auto fresh = [&]() {
        std::unique_ptr<tSurveyPacket> p(d.Generate());
        p->SetField(0, march4);
        p->SetField(1, march4);
        p->SetField(2, kNullDouble);
        p->SetField(3, quarterToTwo);
        p->SetField(4, quarterToTwo);
        p->SetField(5, 0.5 / 24);
        p->SetField(6, static_cast<std::int32_t>(4));
        p->SetField(7, "old");
        p->SetField(8, "T1");
        for (int f : {9, 10, 11, 12}) p->SetField(f, static_cast<std::int32_t>(a));
        p->ClearFieldTags();
        return p;
    };

    const bool L = false, S = true;   // load, save
    struct Row {
        const char* what;
        int field;
        bool save;
        const char* text;     // shown after a load; typed before a save (null: left as loaded)
        long flags;
        bool ok;
        int message;          // the message box shown (0: none)
        const char* stored;   // the field after a save (null: unchanged)
    };
    // The stored times follow from seconds over 86400: 07:05:09 is 25509 seconds or 0.295243, and
    // 09:05:07PM is 75907 seconds or 0.878553. "[Tag]!" becomes "T1!" because the Tag field holds
    // T1, while the expression column keeps its brackets. Of the empty point links only type 13 is
    // refused, and 0x02 or 0x08 lifts that.
    const Row rows[] = {
        {"date, month first", 0, L, "03-04-26", 0, true, 0, nullptr},
        {"date, year first", 1, L, "26-03-04", 0, true, 0, nullptr},
        {"null date", 2, L, "", 0, true, 0, nullptr},
        {"time, 24 hours", 3, L, "13:45:30", 0, true, 0, nullptr},
        {"time, 12 hours", 4, L, "01:45:30PM", 0, true, 0, nullptr},
        {"time, 12 hours after midnight", 5, L, "12:30:00AM", 0, true, 0, nullptr},
        {"record without a name", 6, L, "A ~ B", 0, true, 0, nullptr},
        {"expression text", 7, L, "old", 0, true, 0, nullptr},
        {"centre point", 9, L, "A", 0, true, 0, nullptr},

        {"date, day first", 2, S, "04-03-26", 0, true, 0, "46085.000000"},
        {"date, month first", 0, S, "12-31-26", 0, true, 0, "46387.000000"},
        {"date, year first", 1, S, "27-01-02", 0, true, 0, "46389.000000"},
        {"date as loaded", 1, S, nullptr, 0, true, 0, "46085.000000"},
        {"no such day", 2, S, "31-02-26", 0, false, 32321, nullptr},
        {"not a date, quietly", 2, S, "x", 0x40, false, 0, nullptr},
        {"empty date, not required", 0, S, "", 0, true, 0, "null"},
        {"empty date, required", 1, S, "", 0, false, 32321, nullptr},
        {"time, 24 hours", 3, S, "07:05:09", 0, true, 0, "0.295243"},
        {"time, 12 hours", 4, S, "09:05:07PM", 0, true, 0, "0.878553"},
        {"time as loaded", 4, S, nullptr, 0, true, 0, "0.573264"},
        {"no such time", 3, S, "25:61:00", 0, false, 1226, nullptr},
        {"empty time, required", 4, S, "", 0, false, 1226, nullptr},
        {"record without a name is never saved", 6, S, "B ~ A", 0, true, 0, nullptr},
        {"expression text as typed", 7, S, "[Tag] x", 0, true, 0, "[Tag] x"},
        {"expression text untouched", 7, S, nullptr, 0, true, 0, nullptr},
        {"other texts expand macros", 8, S, "[Tag]!", 0, true, 0, "T1!"},
        {"centre point left empty", 9, S, "", 0, true, 0, "0"},
        {"backsight left empty", 10, S, "", 0, true, 0, "0"},
        {"optional point left empty", 11, S, "", 0, true, 0, "0"},
        {"from point left empty", 12, S, "", 0, false, 1231, nullptr},
        {"from point empty means none", 12, S, "", 0x02, true, 0, "0"},
        {"from point empty, no failure", 12, S, "", 0x08, true, 0, "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<tSurveyPacket> p = fresh();
        // Taken before any exchange; rows without a stored text must still match it after the
        // save, whether they were refused or simply change nothing.
        const std::string before = FieldText(*p, row.field);
        auto exchange = [&](BOOL save, long flags) {
            return Exchange(save, [&](CDataExchange* pDX) { DDX_PacketField(pDX, kEdit, *p, row.field, flags); });
        };
        // Removes the previous row's text, so a text found after a load was put there by that
        // load.
        dialog_.Edit().SetWindowText("");
        const std::size_t messages = Messages().size();
        if (!row.save) {
            EXPECT_EQ(exchange(FALSE, row.flags), row.ok);
            EXPECT_EQ(std::string(dialog_.Edit().GetWindowTextString()), row.text);
        } else {
            // A save starts from a loaded edit, as in a real dialog. Rows without a typed text
            // then save exactly what the load left there.
            ASSERT_TRUE(exchange(FALSE, 0));
            if (row.text) dialog_.Edit().UserType(row.text);
            EXPECT_EQ(exchange(TRUE, row.flags), row.ok);
            EXPECT_EQ(FieldText(*p, row.field), row.stored ? std::string(row.stored) : before);
        }
        if (row.message) {
            // One box and no more may have been added. rfind() from position 0 tests that the
            // message begins with the fixed lead, so the values inserted after it do not matter.
            ASSERT_EQ(Messages().size(), messages + 1);
            EXPECT_EQ(Messages().back().rfind(MessageLead(row.message), 0), 0u) << Messages().back();
        } else {
            EXPECT_EQ(Messages().size(), messages);
        }
    }
}

namespace enumconvert_leap_display_test {

// The UTC text of whole seconds from 00:00 of a date, as the GPS time type shows it
// ("HH:mm:ss d MMM yyyy"), from the C library's calendar.
std::string UtcText(const tDate& day, long long secondsFromDayStart)
{
    // std::tm counts years from 1900 and months from 0, so both are shifted here and shifted back
    // when the text is made.
    std::tm start{};
    start.tm_year = static_cast<int>(day.Year()) - 1900;
    start.tm_mon = static_cast<int>(day.Month()) - 1;
    start.tm_mday = static_cast<int>(day.Day());
    // timegm reads the parts as UTC and counts days of 86400 seconds, so negative seconds run back
    // into the previous day: -1 gives 23:59:59 of the day before.
    const std::time_t t = timegm(&start) + static_cast<std::time_t>(secondsFromDayStart);
    std::tm parts{};
    gmtime_r(&t, &parts);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d %d %s %d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  parts.tm_mday, months[parts.tm_mon], parts.tm_year + 1900);
    return buffer;
}

}  // namespace enumconvert_leap_display_test

// GPS times around every leap second of the table, shown in UTC: up to the GPS instant at which a
// new offset starts the old one holds, the inserted second reads as the first second of the new
// day, and half seconds show as the next whole second.
TEST_F(DataExchange, GPSTimesAroundEveryLeapSecondShowTheirUTCSecond)
{
    using namespace enumconvert_leap_display_test;
    tDisplaySettings* settings = tDisplaySettings::Global();
    ASSERT_NE(settings, nullptr);
    const int display = settings->GPSTimeFormat();
    // Selects the display type whose text UtcText() imitates; the earlier setting is put back at
    // the end.
    settings->GPSTimeFormat(2);
    (void)LeapSecondsAt(tGPSTime::Epoch());   // loads the table
    const std::vector<tLeapSecondEntry> table = LeapSecondTable();
    ASSERT_GE(table.size(), 19u);
    // Starts at 1 because each step compares an entry's offset with that of the entry before it.
    for (std::size_t k = 1; k < table.size(); ++k) {
        const tTime start = table[k].start;
        const double before = table[k - 1].seconds, after = table[k].seconds;
        for (const double d : {-2.5, -1.5, -0.5, 0.5}) {
            // GPS d seconds from the instant at which the new offset starts.
            const tGPSTime gps(start + tDuration(after + d));
            // With offsets 17 and 18, d = -1.5 is 16.5 GPS seconds after the UTC midnight reading.
            // Less the old offset of 17 that gives -0.5, which rounds up to 0, or 00:00:00. In the
            // same way -2.5 gives 23:59:59, and both -0.5 and 0.5 give 00:00:01.
            const double utcFromStart = after + d - (d < 0 ? before : after);
            // floor(x + 0.5) takes halves upwards for negative values too: -0.5 becomes 0.
            // std::round would move it away from zero to -1 and expect a second too early.
            const std::string expected = UtcText(start.Date(), static_cast<long long>(std::floor(utcFromStart + 0.5)));
            tString shown;
            ASSERT_EQ(DDX_ConvertConfiguredTime(gps, shown), 1);
            EXPECT_EQ(std::string(shown.GetString()), expected)
                << "GPS " << std::fixed << std::setprecision(1) << gps.SinceEpoch().Seconds() << " s, " << d << " s around the leap second of "
                << start.Date().Year() << "-" << start.Date().Month();
        }
    }
    settings->GPSTimeFormat(display);
}
