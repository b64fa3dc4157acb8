// The homogeneity test over the process-wide recompute report, filled through its own calls: the
// project switch, the closure limits, the dialog's answers and what they write.
#include "testing/RecomputeTestProject.h"

#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Wnd.h"
#include "survey/quality/tHomogenousTester.h"
#include "survey/recompute/tRecomputeReport.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace homogeneity_test {

using namespace Recompute;

// The tester works on the process-wide model, so the model is emptied before and after each test.
// Point fills it and Finish, called by the tests, completes it.
class Homogeneity : public ::testing::Test {
protected:
    void SetUp() override
    {
        MosselLoadResources();
        tRecomputeReport::Instance().Clear();
    }
    void TearDown() override
    {
        tRecomputeReport::Instance().Clear();
        // The two closure limits are application settings, not part of the test project, and would
        // reach later tests.
        tAppConfig::DeleteValue("General", "Adjust Max Horizontal Closure");
        tAppConfig::DeleteValue("General", "Adjust Max Vertical Closure");
    }

    // A control point at (1000, 2000, 100) with one observed coordinate per offset (dN, dE, dZ).
    void Point(const char* name, std::initializer_list<tNEE> offsets, long tag = 1)
    {
        tRecomputeReport& report = tRecomputeReport::Instance();
        const long id = project.AddPoint(name);
        report.AddPoint(id);
        tReportItem& item = *report.FindItem(id);
        item.coordinate = tNEE(1000, 2000, 100);
        item.quality = {qNormal, qNormal, qNormal};
        item.controlPoint = 1;
        // The record ids are invented, as no rows are stored for them. Point 3 gets 301, 302 and
        // so on, so points do not share ids below a hundred offsets each.
        long record = 100 * id;
        for (const tNEE& d : offsets) {
            const tRecomputeCoordinate none;
            auto* o = new tReportObservation(id, tRecordHandle(ttReducedObservation, ++record), none, 1, 1, 0, 0, tag);
            // The point's own coordinate plus the offset, so the difference the tester measures
            // has the size of the offset.
            o->coordinate = tNEE(1000 + d.North(), 2000 + d.East(), 100 + d.Elevation());
            o->horizontalQuality = o->verticalQuality = o->heightQuality = qNormal;
            report.AddContribution(id, o, 0);
        }
    }

    static std::string Text(CWnd& w, int id)
    {
        CString text;
        w.GetDlgItemText(id, text);
        return text.GetString();
    }

    RecomputeTestProject project;
    CScriptedFrontEnd front;
    // Declared after the front end it refers to; members are destroyed in reverse order, so the
    // scope ends first.
    CFrontEndScope scope{front};
};

TEST_F(Homogeneity, LargestDifferencesOfTheModelByHand)
{
    // Horizontal: (3, 4) gives 5, (0.5, -6) about 6.02; vertical: -7 beats 2. A component of tag 0
    // with larger differences never counts.
    Point("A", {tNEE(3, 4, 2), tNEE(0.5, -6, 0)});
    Point("B", {tNEE(1, 1, -7)});
    Point("C", {tNEE(50, 50, 50)}, 0);
    tRecomputeReport::Instance().Finish();
    double horizontal = 0, vertical = 0;
    tHomogenousDeltas deltas;
    deltas.Measure(horizontal, vertical);
    // Point B has a horizontal length of only about 1.41. Had C counted, the results would be
    // about 70.71 and 50.
    EXPECT_DOUBLE_EQ(horizontal, std::sqrt(0.25 + 36.0));
    // The vertical difference is compared and returned by its size, without the sign.
    EXPECT_DOUBLE_EQ(vertical, 7.0);
}

TEST_F(Homogeneity, TheQuestionItsAnswersAndTheSwitch)
{
    // Largest differences 5 (horizontal) and 2 (vertical).
    Point("A", {tNEE(3, 4, 2)});
    tRecomputeReport::Instance().Finish();

    struct Case {
        const char* name;
        const char* stored;       // "DontDisplayHomogenous" before, null for none
        double horizontalLimit;   // application settings; 0 for none (10.0 m)
        double verticalLimit;
        int answer;               // 0: no dialog expected; IDOK or IDCANCEL
        bool tick;                // the box as the user leaves it
        int result;
        const char* after;        // the key after the test, "" for none
    };
    // A difference equal to its limit passes: 5 against 5.0 asks nothing, 5 against 4.999 opens
    // the dialog. One exceeded limit is enough. OK stores the state of the box as 1 or 0, while
    // Cancel answers 0 and stores nothing even with the box ticked.
    const Case cases[] = {
        {"switched off", "1", 1.0, 1.0, 0, false, 1, "1"},
        {"switched off by any value", "-3", 1.0, 1.0, 0, false, 1, "-3"},
        {"limits met exactly", nullptr, 5.0, 2.0, 0, false, 1, ""},
        {"no settings: 10 m each", nullptr, 0, 0, 0, false, 1, ""},
        {"horizontal above, cancelled with the box ticked", nullptr, 4.999, 2.0, IDCANCEL, true, 0, ""},
        {"vertical above, OK with the box ticked", "0", 5.0, 1.5, IDOK, true, 1, "1"},
        {"OK with the box cleared", nullptr, 4.0, 1.0, IDOK, false, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the 1 stored by the sixth case would switch off the seventh.
        tProjCfg::Delete("Adjustment", "DontDisplayHomogenous");
        if (c.stored) tProjCfg::Put("Adjustment", "DontDisplayHomogenous", tString(c.stored));
        tAppConfig::DeleteValue("General", "Adjust Max Horizontal Closure");
        tAppConfig::DeleteValue("General", "Adjust Max Vertical Closure");
        // The horizontal limit decides for both settings; in the case without settings neither key
        // exists.
        if (c.horizontalLimit > 0) {
            tAppConfig::Put("General", "Adjust Max Horizontal Closure", c.horizontalLimit);
            tAppConfig::Put("General", "Adjust Max Vertical Closure", c.verticalLimit);
        }
        // The front end counts over all cases, so each case looks at the increase.
        const int runsBefore = front.ModalRuns();
        if (c.answer) {
            // The script runs while Test shows the dialog, within the same pass of the loop, so
            // the captured references are still valid.
            front.Add([&](CWnd& w) {
                // The values and limits are shown, and only shown.
                EXPECT_EQ(Text(w, tHomogenousDialog::kHorizontalDelta), "5.000");
                EXPECT_EQ(Text(w, tHomogenousDialog::kVerticalDelta), "2.000");
                char limit[32];
                // The dialog shows three decimals, so 1.5 is expected as 1.500.
                std::snprintf(limit, sizeof limit, "%.3f", c.horizontalLimit);
                EXPECT_EQ(Text(w, tHomogenousDialog::kHorizontalLimit), limit);
                std::snprintf(limit, sizeof limit, "%.3f", c.verticalLimit);
                EXPECT_EQ(Text(w, tHomogenousDialog::kVerticalLimit), limit);
                for (int id : {tHomogenousDialog::kHorizontalDelta, tHomogenousDialog::kHorizontalLimit,
                               tHomogenousDialog::kVerticalDelta, tHomogenousDialog::kVerticalLimit})
                    EXPECT_FALSE(w.GetDlgItem(id)->IsWindowEnabled()) << id;
                auto* box = dynamic_cast<CButton*>(w.GetDlgItem(tHomogenousDialog::kDontDisplay));
                ASSERT_NE(box, nullptr);
                // The box starts unticked, also in the case where 0 is stored. One click therefore
                // ticks it.
                EXPECT_EQ(box->GetCheck(), BST_UNCHECKED);
                if (c.tick) box->Click();
                if (c.answer == IDOK) static_cast<CDialog&>(w).PressEnter();
                else static_cast<CDialog&>(w).PressEscape();
            });
        }
        tHomogenousTester tester;
        EXPECT_EQ(tester.Test(), c.result);
        EXPECT_EQ(front.ModalRuns() - runsBefore, c.answer ? 1 : 0);
        // Nothing left over means that the scripted answer was really used.
        EXPECT_EQ(front.Remaining(), 0);
        tString after;
        // A missing key is read as the empty string, which is how the table writes that nothing
        // was stored.
        if (!tProjCfg::Get("Adjustment", "DontDisplayHomogenous", after)) after = "";
        EXPECT_EQ(std::string(after.GetString()), c.after);
    }
}

// Follows the answer through the life of the model: empty, merely queried, finished, and emptied
// again by an event.
TEST_F(Homogeneity, RecomputeCompleteMeansAFinishedRecompute)
{
    tHomogenousTester tester;
    EXPECT_EQ(tester.RecomputeComplete(), 0) << "a fresh model";
    int kind = 0;
    double azimuth = 0;
    tQuality quality = qNormal;
    // Neither point exists in the model. A query may not make the model look like the result of a
    // recompute.
    tRecomputeReport::Instance().GetAzimuth(1, 2, kind, azimuth, quality);
    EXPECT_EQ(tester.RecomputeComplete(), 0) << "after a mere look-up";
    Point("A", {tNEE(0, 0, 0)});
    tRecomputeReport::Instance().Finish();
    EXPECT_EQ(tester.RecomputeComplete(), 1);
    // System event 1 empties the model.
    tSystemEvent event{1, 0};
    // The handler is called directly, with the model as its receiver, so no event has to be sent
    // through the system.
    tRecomputeReport::OnSystemEvent(&tRecomputeReport::Instance(), &event);
    EXPECT_EQ(tester.RecomputeComplete(), 0) << "after system event 1";
}

}  // namespace homogeneity_test
