// The ellipsoid dialog run headless: values derived from the axes, the flattening and eccentricity
// typed to derive the semi-minor axis, the checks on OK, read-only use and the record object's Edit.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/sheets/CEditEllipsoid.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ellipsoid_dialog_test {

// Marks a missing axis. The fresh record carries it in both axes, and the derivation answers it
// for both results as soon as one axis holds it. It is finite, so the comparisons below can demand
// an exact match.
constexpr double kNull = 1e308;
constexpr double kWgsA = 6378137.0;
constexpr double kWgsInverseF = 298.257223563;
// The inverse flattening gives b = a * (1 - 1/f): 6378137 / 298.257223563 is about 21384.686, so b
// is about 6356752.314 m.
const double kWgsB = kWgsA * (1.0 - 1.0 / kWgsInverseF);

// Runs the real dialog against three records without a user. A test hands run() a function that
// acts on the open dialog, then checks the result code, the prompts recorded and the values in the
// record. The dialog's members and the record are checked apart, because the record may change
// only when OK succeeds.
class EllipsoidDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test meets a dialog
        // whose resources did not load.
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        // The manager is shared by the whole process, so it is reset here and again in TearDown.
        // The unit is set after the reset.
        CVornaAppManager::Get().Reset();
        // The expected range messages quote metres, and the axes typed in the tests are metres
        // too.
        CVornaAppManager::Get().SetDistanceUnits(0, false);  // metres
        wgs = add(u"WGS 1984", "WGS84", kWgsA, kWgsB);
        add(u"Clarke 1866", "CLARKE1866", 6378206.4, 6356583.8);
        // Models a record not yet filled in: no names and no axes. It sits in the same list as the
        // other two, whose names it must not repeat.
        fresh = add(u"", "", kNull, kNull);
    }
    void TearDown() override { CVornaAppManager::Get().Reset(); }

    // Builds a record with its automation object and enters it in the list the dialog receives.
    // The returned pointer is borrowed from owned and stays valid when that vector grows, because
    // the objects themselves are on the heap.
    CVornaEllipsoidRecord* add(const char16_t* name, const char* exportName, double a, double b)
    {
        tRecordCreationBlock block;
        block.Name = name;
        block.ExportName = exportName;
        auto object = std::make_unique<CVornaEllipsoidRecord>(new tEllipsoidRecord(block, a, b));
        // The record was made with new and nobody else here deletes it, so the automation object
        // is told that it is the owner.
        object->m_bOwnsRecord = 1;
        owned.push_back(std::move(object));
        list.push_back(owned.back().get());
        return owned.back().get();
    }
    // Reaches the model record behind an automation object, which shows what was really stored
    // whatever the dialog displays.
    static tEllipsoidRecord& record(CVornaEllipsoidRecord* object)
    {
        return *dynamic_cast<tEllipsoidRecord*>(object->m_pRecord);
    }
    static CEdit& edit(CEditEllipsoid& d, int id) { return *static_cast<CEdit*>(d.GetDlgItem(id)); }
    static std::string text(CEditEllipsoid& d, int id)
    {
        CString t;
        d.GetDlgItem(id)->GetWindowText(t);
        return t.GetString();
    }
    // Types into an edit, then moves the focus on to the OK button, as a user tabbing out.
    static void typeAndLeave(CEditEllipsoid& d, int id, const char* value)
    {
        d.GotoDlgCtrl(d.GetDlgItem(id));
        edit(d, id).UserType(value);
        // Leaving the field is what makes the dialog take the typed value. Without this step the
        // change would still be pending and m_dSemiMinor would keep its old value.
        d.GotoDlgCtrl(d.GetDlgItem(IDOK));
    }
    // Runs the dialog modally with the user's actions; afterwards `stayedOpen` tells whether the
    // actions left it open (it is then cancelled).
    int run(CVornaEllipsoidRecord* object, BOOL readOnly, const std::function<void(CEditEllipsoid&)>& act)
    {
        stayedOpen = false;
        // The actions are queued before DoModal, which blocks until the dialog ends and so leaves
        // no later moment to act.
        frontEnd.Add([&](CWnd& w) {
            // The cast is to a reference, so a window of another type throws here instead of being
            // driven by mistake.
            auto& d = dynamic_cast<CEditEllipsoid&>(w);
            act(d);
            // A refused OK leaves the dialog open with no further actions to come, so it is
            // cancelled to let DoModal return. That is why the refusal tests expect IDCANCEL
            // together with stayedOpen.
            if (!d.IsEnded()) {
                stayedOpen = true;
                d.EndDialog(IDCANCEL);
            }
        });
        CEditEllipsoid dialog(list, object, readOnly);
        return static_cast<int>(dialog.DoModal());
    }
    std::string lastPrompt() const { return prompter.LastText(); }

    CScriptedPrompter prompter;
    // Declared after the prompter it refers to. Members are destroyed in reverse order, so the
    // scope ends while the prompter still exists. The front end and its scope follow the same
    // order.
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    std::vector<std::unique_ptr<CVornaEllipsoidRecord>> owned;
    std::vector<CVornaEllipsoidRecord*> list;
    CVornaEllipsoidRecord* wgs = nullptr;
    CVornaEllipsoidRecord* fresh = nullptr;
    bool stayedOpen = false;
};


// Calls the static derivation directly, so it needs neither the fixture nor a dialog.
TEST(EllipsoidDerivedValues, FlatteningAndEccentricityFollowTheAxes)
{
    struct Case {
        double a, b, inverseF, e;
    } cases[] = {
        {kWgsA, kWgsB, kWgsInverseF, 0.0818191908426215},
        {6371000.0, 6371000.0, 0.0, 0.0},  // a sphere
        {kNull, kWgsB, kNull, kNull},
        {kWgsA, kNull, kNull, kNull},
    };
    for (const Case& c : cases) {
        double f = 0, e = 0;
        CEditEllipsoid::DeriveFromAxes(c.a, c.b, f, e);
        // The null marker must come back exactly, hence the zero tolerance. For the sphere the
        // expected inverse flattening is 0, not infinity, although a - b is 0.
        EXPECT_NEAR(f, c.inverseF, c.inverseF == kNull ? 0.0 : 1e-6);
        EXPECT_NEAR(e, c.e, c.e == kNull ? 0.0 : 1e-12);
    }
}

// The flattening typed, then the eccentricity of the same ellipsoid: both give WGS 84's semi-minor
// axis; a value outside its range is refused and the previous value comes back.
TEST_F(EllipsoidDialog, FlatteningOrEccentricityDerivesTheSemiMinorAxis)
{
    tEllipsoidRecord& r = record(wgs);
    // Starts from a semi-minor axis that is clearly not WGS 84's, so a derivation that did nothing
    // would show.
    r.SetSemiMinorAxis(6300000.0);
    ASSERT_EQ(run(wgs, FALSE, [&](CEditEllipsoid& d) {
                  // Here a - b is 78137, so the inverse flattening is about 81.63.
                  EXPECT_NEAR(d.m_dInverseFlattening, kWgsA / (kWgsA - 6300000.0), 1e-9);
                  typeAndLeave(d, 1048, "298.257223563");
                  EXPECT_NEAR(d.m_dSemiMinor, kWgsB, 1e-3);
                  EXPECT_NEAR(std::stod(text(d, 1048)), kWgsInverseF, 1e-3);
                  // Puts the wrong axis back, so that the eccentricity has something to correct
                  // after the flattening has already given the right value.
                  d.m_dSemiMinor = 6300000.0;
                  // FALSE copies the members into the controls. Without it the edits would still
                  // show the earlier axis and the next exchange could read that back.
                  d.UpdateData(FALSE);
                  // From b = a * sqrt(1 - e * e): e squared is about 0.00669438, the root about
                  // 0.99664719, and b again about 6356752.314.
                  typeAndLeave(d, 1051, "0.0818191908426215");
                  EXPECT_NEAR(d.m_dSemiMinor, kWgsB, 1e-3);
                  typeAndLeave(d, 1048, "0");  // flattening 0: a sphere
                  EXPECT_EQ(d.m_dSemiMinor, kWgsA);
                  typeAndLeave(d, 1051, "0");
                  EXPECT_EQ(d.m_dSemiMinor, kWgsA);
                  // The typed values were applied when the focus left their fields, so this Enter
                  // goes straight to OK. A sphere passes, because the upper limit of b is a
                  // itself.
                  d.PressEnter();
              }),
              IDOK);
    EXPECT_EQ(r.SemiMinorAxis(), kWgsA);
    EXPECT_TRUE(prompter.Prompts().empty()) << lastPrompt();
}

// Covers both ends of each range. The limits themselves are accepted, and values just beyond them
// or unreadable as a number are refused. The cases share one record, which stays as it was because
// run() cancels the dialog after each of them.
TEST_F(EllipsoidDialog, FlatteningAndEccentricityRanges)
{
    struct Case {
        int control;
        const char* value;
        const char* refusal;  // none: accepted
    } cases[] = {
        {1048, "100000", nullptr},
        {1048, "100000.1", "Flattening must be in the range 0.0 to 100000.0"},
        {1048, "-1", "Flattening must be in the range 0.0 to 100000.0"},
        {1051, "1", nullptr},
        {1051, "1.01", "Eccentricity must be in the range 0.0 to 1.0"},
        // Text that is no number is refused too: it was taken as 0, a sphere.
        {1048, "abc", "Flattening must be in the range 0.0 to 100000.0"},
        {1048, "298,257", "Flattening must be in the range 0.0 to 100000.0"},
        {1051, "e", "Eccentricity must be in the range 0.0 to 1.0"},
        {1051, "0.08x", "Eccentricity must be in the range 0.0 to 1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The prompter keeps its prompts from case to case, so the growth of the list is checked,
        // not its size.
        const std::size_t before = prompter.Prompts().size();
        run(wgs, FALSE, [&](CEditEllipsoid& d) {
            typeAndLeave(d, c.control, c.value);
            if (c.refusal) {
                EXPECT_EQ(d.m_dSemiMinor, kWgsB);  // unchanged, the previous values shown again
                EXPECT_NEAR(std::stod(text(d, 1048)), kWgsInverseF, 1e-3);
                // typeAndLeave had moved on to OK, so the refusal must have brought the focus back
                // to the field at fault.
                EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.control));
            } else {
                EXPECT_NE(d.m_dSemiMinor, kWgsB);
            }
        });
        if (c.refusal) {
            // Exactly one more prompt: moving the focus back must not run the check a second time.
            ASSERT_EQ(prompter.Prompts().size(), before + 1);
            EXPECT_EQ(lastPrompt(), c.refusal);
        } else {
            EXPECT_EQ(prompter.Prompts().size(), before);
        }
    }
    // Eccentricity 1 gives b = 0, which OK then refuses by range.
    EXPECT_EQ(run(wgs, FALSE, [&](CEditEllipsoid& d) {
                  typeAndLeave(d, 1051, "1");
                  // With e = 1, b = a * sqrt(1 - 1) = 0. The eccentricity is within its own range,
                  // but the result lies far below the 6300000 m limit for an axis.
                  EXPECT_EQ(d.m_dSemiMinor, 0.0);
                  d.PressEnter();
              }),
              IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_NE(lastPrompt().find("Value entered is too low"), std::string::npos) << lastPrompt();
    EXPECT_EQ(record(wgs).SemiMinorAxis(), kWgsB);
}

// Enter while the flattening field was changed applies it and keeps the dialog open.
TEST_F(EllipsoidDialog, EnterInTheFlatteningAppliesIt)
{
    EXPECT_EQ(run(wgs, FALSE, [&](CEditEllipsoid& d) {
                  // The focus stays in the field this time, so Enter arrives while the typed value
                  // is still pending.
                  d.GotoDlgCtrl(d.GetDlgItem(1048));
                  edit(d, 1048).UserType("300");
                  d.PressEnter();
                  EXPECT_FALSE(d.IsEnded());
                  // One part in 300 of 6378137 is about 21260.457, which leaves b at about
                  // 6356876.543.
                  EXPECT_NEAR(d.m_dSemiMinor, kWgsA * (1.0 - 1.0 / 300.0), 1e-3);
                  d.PressEnter();  // nothing changed since: closes
              }),
              IDOK);
    EXPECT_FALSE(stayedOpen);
    EXPECT_NEAR(record(wgs).SemiMinorAxis(), kWgsA * (1.0 - 1.0 / 300.0), 1e-3);
}

// The checks of OK in order; nothing is stored while one fails.
TEST_F(EllipsoidDialog, OkRefusesNamesAndAxesOutOfRange)
{
    // One failing input for each check, with the control that must receive the focus and the exact
    // message. The range shown for b ends at the a just entered, so 6378001 is too high beside
    // 6378000. In the case of a too small, both axes are below the limit and the focus shows that
    // a is checked first.
    struct Case {
        const char* what;
        const char16_t* name;
        const char* exportName;
        const char* a;
        const char* b;
        int focus;
        const char* message;
    } cases[] = {
        {"empty name", u"", "X", "6378000", "6357000", 1041, "Item Name is Invalid, Enter at least 1 character."},
        {"empty export name", u"Mine", "", "6378000", "6357000", 1043,
         "Export Name is Invalid, Enter at least 1 character."},
        {"name of another", u"WGS 1984", "MINE", "6378000", "6357000", 1041, "A Record with this name already exists."},
        {"export name of another", u"Mine", "CLARKE1866", "6378000", "6357000", 1043,
         "A Record with this name already exists."},
        {"a too small", u"Mine", "MINE", "6299999", "6299999", 1045,
         "Value entered is too low\nEnter a value between\n6300000.0000 (m) and 6400000.0000 (m)."},
        {"b above a", u"Mine", "MINE", "6378000", "6378001", 1047,
         "Value entered is too high\nEnter a value between\n6300000.0000 (m) and 6378000.0000 (m)."},
        {"a missing", u"Mine", "MINE", "", "6357000", 1045, "Null Entries are not permitted"},
        {"a not a number", u"Mine", "MINE", "abc", "6357000", 1045, "Please enter a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(fresh, FALSE, [&](CEditEllipsoid& d) {
                      // The texts are set directly instead of typed, since the checks under test
                      // are those of OK and not those made on leaving a field.
                      edit(d, 1041).SetWindowText(Utf16ToUtf8(c.name).c_str());
                      edit(d, 1043).SetWindowText(c.exportName);
                      edit(d, 1045).SetWindowText(c.a);
                      edit(d, 1047).SetWindowText(c.b);
                      // Marks no field as changed. With a change pending, Enter would only apply
                      // it and keep the dialog open, and OK's checks would not be reached.
                      d.m_nLastChanged = 0;
                      d.PressEnter();
                      EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.focus));
                  }),
                  IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(lastPrompt(), c.message);
        // The same record serves all the cases, so this also shows that the next one starts from
        // an empty record.
        EXPECT_EQ(record(fresh).SemiMajorAxis(), kNull);
        EXPECT_TRUE(fresh->GetNameW().empty());
    }
    // A name differing in case only is another name.
    EXPECT_EQ(run(fresh, FALSE, [&](CEditEllipsoid& d) {
                  edit(d, 1041).SetWindowText("wgs 1984");
                  // The export name differs from WGS84 in case only as well, so both comparisons
                  // have to respect case.
                  edit(d, 1043).SetWindowText("wgs84");
                  edit(d, 1045).SetWindowText("6378000");
                  edit(d, 1047).SetWindowText("6357000");
                  d.m_nLastChanged = 0;
                  d.PressEnter();
              }),
              IDOK);
    EXPECT_EQ(fresh->GetNameW(), u"wgs 1984");
    EXPECT_EQ(fresh->GetExportName(), "wgs84");
    EXPECT_EQ(record(fresh).SemiMajorAxis(), 6378000.0);
    EXPECT_EQ(record(fresh).SemiMinorAxis(), 6357000.0);
}

TEST_F(EllipsoidDialog, ReadOnlyShowsAndStoresNothing)
{
    EXPECT_EQ(run(wgs, TRUE, [&](CEditEllipsoid& d) {
                  CString caption;
                  d.GetWindowText(caption);
                  EXPECT_EQ(std::string(caption.GetString()), "Ellipsoid Properties    [Read Only]");
                  for (int id : {1041, 1043, 1045, 1047, 1048, 1051})
                      EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
                  EXPECT_EQ(text(d, 1041), "WGS 1984");
                  EXPECT_EQ(text(d, 1043), "WGS84");
                  EXPECT_NEAR(std::stod(text(d, 1045)), kWgsA, 1e-3);
                  EXPECT_EQ(text(d, 1051).substr(0, 12), "0.0818191908");
                  // An axis of 1 m would fail the range check, yet the dialog closes with IDOK and
                  // the record keeps its value: read-only OK neither checks nor stores.
                  d.m_dSemiMajor = 1.0;
                  d.PressEnter();
              }),
              IDOK);
    EXPECT_EQ(record(wgs).SemiMajorAxis(), kWgsA);
}

// The record object's Edit opens the dialog through the sheets' seam; Cancel keeps the record.
TEST_F(EllipsoidDialog, RecordObjectEditOpensTheDialog)
{
    // The checks inside the function count only if it runs. The flag catches an Edit that returns
    // without opening any dialog.
    bool seen = false;
    frontEnd.Add([&](CWnd& w) {
        auto* d = dynamic_cast<CEditEllipsoid*>(&w);
        // Inside the function a fatal failure leaves only the function and not the test.
        ASSERT_NE(d, nullptr);
        seen = true;
        edit(*d, 1045).SetWindowText("6378100");
        d->PressEscape();
    });
    EXPECT_EQ(wgs->Edit(false, nullptr), kVornaIdCancel);
    EXPECT_TRUE(seen);
    EXPECT_EQ(record(wgs).SemiMajorAxis(), kWgsA);
    // A second function is queued for the second dialog. The first Edit must have left the record
    // unchanged, or this run would not start from the same state.
    frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<CEditEllipsoid&>(w);
        edit(d, 1045).SetWindowText("6378100");
        // Clears the pending change, so that Enter accepts the dialog at once instead of applying
        // the field first.
        d.m_nLastChanged = 0;
        d.PressEnter();
    });
    EXPECT_EQ(wgs->Edit(false, nullptr), kVornaIdOk);
    EXPECT_EQ(record(wgs).SemiMajorAxis(), 6378100.0);
}

}  // namespace ellipsoid_dialog_test
