// Editing occupation times in memory: the overlap rule's questions and what each answer does to
// the neighbours, splitting round an inner interval, removing a covered occupation, following
// the used window and back, and the type change's filters and markers.
#include "baseline-engine/observations/datwriter.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/tests/TimelineGroups.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace occupation_editing_test {

using namespace timeline_groups;

class OccupationEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        tTimelineSeams::Get() = tTimelineSeams();
        doc.reset();
        groupHolder = std::make_unique<Cdgroupobj>();
        doc = std::make_unique<CTimelineDoc>();
        Cdgroupobj& group = *groupHolder;
        // K1 over [0, 300] and K2 over [600, 900] of an hour's file at 15 s.
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 300, 1, 11, 21, 31}, {600, 900, 1, 12, 22, 32}}, 1, {5}));
        group.surveys[0]->cdb_.settings[0] = 15;
        doc->OnNewDocument();
        doc->SetDataGroup(&group);
        doc->m_StartTime = kT0;
        doc->m_dSecPerPixel = 1;
        survey = static_cast<Cvsurvobj*>(doc->RowAt(0)->m_surveys.GetHead());
        survey->UpdateExtent();
        survey->MakeCurrent();
    }
    void TearDown() override
    {
        if (doc) doc->DropRows();
        tTimelineSeams::Get() = tTimelineSeams();
    }
    // The occupations drawn, in time order: outer and inner interval in seconds after kT0, "x"
    // for a deleted one.
    std::string Occupations()
    {
        std::vector<Cvoccobj*> list;
        for (POSITION pos = survey->m_occs.GetHeadPosition(); pos;) {
            auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetNext(pos));
            if (!occ->m_bRemoved) list.push_back(occ);
        }
        std::sort(list.begin(), list.end(),
                  [](Cvoccobj* a, Cvoccobj* b) { return a->m_pOcc->GetStartTime(1) < b->m_pOcc->GetStartTime(1); });
        std::ostringstream out;
        for (Cvoccobj* o : list) {
            const Cdoccobj& d = *o->m_pOcc;
            out << '[' << d.GetStartTime(1) - kT0 << ',' << d.GetStopTime(1) - kT0 << '|' << d.GetStartTime(0) - kT0 << ','
                << d.GetStopTime(0) - kT0 << ']' << (o->m_bDeleted ? "x" : "") << ' ';
        }
        return out.str();
    }
    Cvoccobj* Occ(int index) { return static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(index))); }
    static CTimePlus At(double seconds) { return CTimePlus(kT0 + seconds); }

    std::unique_ptr<Cdgroupobj> groupHolder;
    std::unique_ptr<CTimelineDoc> doc;
    Cvsurvobj* survey = nullptr;
};

TEST_F(OccupationEditing, TheOverlapRuleAsksAndEachAnswerMakesRoom)
{
    struct Case {
        const char* what;
        double start, stop;
        int answer;          // the button pressed (0: no question expected)
        unsigned question;   // the text asked
        const char* after;
    } cases[] = {
        {"two epochs over K1's end, No: the new one gives way by an epoch", 285, 450, IDNO, 32447,
         "[0,300|0,300] [315,435|315,435] [600,900|600,900] "},
        {"the same, Yes: K1 ends an epoch before the new start", 285, 450, IDYES, 32447,
         "[0,270|0,270] [285,450|285,450] [600,900|600,900] "},
        {"the same, Cancel: nothing", 285, 450, IDCANCEL, 32447, "[0,300|0,300] [600,900|600,900] "},
        {"inside K1: K1 is split round it, an epoch apart on each side", 100, 200, IDYES, 32446,
         "[0,85|0,85] [100,200|100,200] [215,300|215,300] [600,900|600,900] "},
        {"covering K2: K2 is removed", 550, 950, IDYES, 32446, "[0,300|0,300] [550,950|550,950] "},
        {"covering K2, No: refused", 550, 950, IDNO, 32446, "[0,300|0,300] [600,900|600,900] "},
        {"in the gap: no question", 400, 500, 0, 0, "[0,300|0,300] [400,500|400,500] [600,900|600,900] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CScriptedPrompter prompter;
        if (c.answer) prompter.Answer(c.answer);
        CPrompterScope scope(prompter);
        survey->AddObject(kVoOccupation, At(c.start), At(c.stop));
        EXPECT_EQ(Occupations(), c.after);
        if (c.question) {
            ASSERT_EQ(prompter.Prompts().size(), 1u);
            EXPECT_EQ(prompter.LastText(), std::string(LoadStr(c.question)));
        } else {
            EXPECT_TRUE(prompter.Prompts().empty());
        }
    }
}

TEST_F(OccupationEditing, TheUsedWindowCutsAnOccupationsStartAndGivesItBack)
{
    Cdsurvobj& data = *survey->m_pSurv;
    data.SetStartTime(kT0 + 650, 0);
    survey->ApplyWindow();
    EXPECT_EQ(Occupations(), "[0,300|0,300] [600,900|650,900] ");
    EXPECT_EQ(Occ(0)->m_bExcluded, 1);
    // Its markers show it excluded with it, and come back with it.
    ASSERT_NE(Occ(0)->m_pAntenna, nullptr);
    EXPECT_EQ(Occ(0)->m_pAntenna->m_bExcluded, 1);
    ASSERT_NE(Occ(0)->m_pStation, nullptr);
    EXPECT_EQ(Occ(0)->m_pStation->m_bExcluded, 1);
    data.SetStartTime(kT0 + 620, 0);
    survey->ApplyWindow();
    EXPECT_EQ(Occupations(), "[0,300|0,300] [600,900|620,900] ") << "moved back, not yet past the old start";
    data.SetStartTime(kT0, 0);
    survey->ApplyWindow();
    EXPECT_EQ(Occupations(), "[0,300|0,300] [600,900|600,900] ") << "the start it had before";
    EXPECT_EQ(Occ(0)->m_bExcluded, 0);
    EXPECT_EQ(Occ(0)->m_pAntenna->m_bExcluded, 0);
    EXPECT_EQ(Occ(0)->m_pStation->m_bExcluded, 0);
    EXPECT_TRUE(Occ(1)->m_tDragStart.IsNull());
    // The stop side likewise.
    data.SetStopTime(kT0 + 800, 0);
    survey->ApplyWindow();
    EXPECT_EQ(Occupations(), "[0,300|0,300] [600,900|600,800] ");
    data.SetStopTime(kT0 + 3600, 0);
    survey->ApplyWindow();
    EXPECT_EQ(Occupations(), "[0,300|0,300] [600,900|600,900] ");
    // A surveyor's edit of the start forgets what the window cut.
    data.SetStartTime(kT0 + 650, 0);
    survey->ApplyWindow();
    Occ(1)->SetTimes(At(700), CTimePlus(), 1, 1, 1);
    EXPECT_TRUE(Occ(1)->m_tDragStart.IsNull());
    data.SetStartTime(kT0, 0);
    survey->ApplyWindow();
    EXPECT_EQ(Occupations(), "[0,300|0,300] [600,900|700,900] ");
}

TEST_F(OccupationEditing, ATypeChangeToContinuousShowsKinematicWorkAndDropsTheStation)
{
    ASSERT_NE(Occ(0)->m_pStation, nullptr);
    doc->m_bShowKinematic = 0;
    Occ(0)->ChangeType(5);
    EXPECT_EQ(doc->m_bShowKinematic, 0) << "type 5 has no count of its own";
    EXPECT_EQ(Occ(0)->m_pStation, nullptr);
    EXPECT_EQ(Occ(0)->m_pOcc->GetStatInfo(), nullptr);
    Occ(1)->ChangeType(4);
    EXPECT_EQ(doc->m_bShowKinematic, 1) << "the first continuous occupation";
    EXPECT_EQ(Occ(1)->m_pOcc->GetCkFlag(), 4);
    // Back to static: station data and a marker again.
    Occ(1)->ChangeType(1);
    EXPECT_NE(Occ(1)->m_pStation, nullptr);
    EXPECT_NE(Occ(1)->m_pOcc->GetStatInfo(), nullptr);
    EXPECT_EQ(doc->m_bEditing, 0);
}

TEST_F(OccupationEditing, TheLatestOccupationBefore)
{
    EXPECT_EQ(survey->FindLatestBefore(At(500)), Occ(0));
    EXPECT_EQ(survey->FindLatestBefore(At(1000)), Occ(1));
    EXPECT_EQ(survey->FindLatestBefore(At(-10)), Occ(1)) << "none before: the latest of all";
}

// New times reach what shows them: the open sheet's occupation page and the survey's summary row
// (the sheet only while it is open).
TEST_F(OccupationEditing, NewTimesReachTheOpenSheetAndTheSummaryRow)
{
    std::vector<Cviewobj*> reloaded, summarised;
    tTimelineSeams::Get().reloadOccupationPage = [&](CTimelineDoc&, Cvoccobj& occ) { reloaded.push_back(&occ); };
    tTimelineSeams::Get().summaryUpdateImage = [&](CTimelineDoc&, Cviewobj& object) { summarised.push_back(&object); };
    ASSERT_EQ(Occ(1)->SetTimes(At(650), CTimePlus(), 1, 1, 1), 1);
    EXPECT_TRUE(reloaded.empty()) << "no sheet open";
    EXPECT_EQ(summarised, std::vector<Cviewobj*>{Occ(1)});
    Occ(1)->m_bDialogOpen = 1;
    ASSERT_EQ(Occ(1)->SetTimes(CTimePlus(), At(850), 1, 2, 1), 1);
    EXPECT_EQ(reloaded, std::vector<Cviewobj*>{Occ(1)});
    EXPECT_EQ(summarised.size(), 2u);
    Occ(1)->m_bDialogOpen = 0;
    EXPECT_EQ(Occupations(), "[0,300|0,300] [600,900|650,850] ");
}

// An expanded file draws its data along the occupations' baseline: a line over each period with
// tracked data (satellites' spans joined), dotted over the gap between two periods; after a
// scroll the part of a period that starts left of the visible area is still drawn.
TEST_F(OccupationEditing, AnExpandedFileDrawsItsDataPeriodsAndDotsTheGaps)
{
    // The markers drawn on the way take their glyphs from the resource library.
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    // PRN 5 tracks 0-300 and 600-900; a second satellite from 285 joins the first period (within
    // one 15 s epoch of it).
    auto sv = std::make_unique<Cdsvobj>();
    sv->id_ = "PRN  9";
    auto gps = std::make_unique<Cdgpsobj>();
    gps->data_.startWeek = gps->data_.stopWeek = 1316;
    gps->data_.startSeconds = 518400.0 + 315;
    gps->data_.stopSeconds = 518400.0 + 400;
    sv->tracking.push_back(std::move(gps));
    survey->m_pSurv->satellites.push_back(std::move(sv));
    EXPECT_EQ(survey->DataSpans().size(), 2u);
    if (doc->RowAt(0)->GetRowState() != 2) doc->RowAt(0)->ToggleExpand();
    ASSERT_EQ(doc->RowAt(0)->GetRowState(), 2);
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recorder = driver.get();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    const int y = survey->GetOccBaseY();
    const auto lines = [&] {
        std::vector<std::string> found;
        const std::string at = "," + std::to_string(y) + ")";
        for (const std::string& call : recorder->Calls()) {
            if (call.rfind("Polyline", 0) != 0) continue;
            const size_t first = call.find(at), second = first == std::string::npos ? first : call.find(at, first + 1);
            if (second == std::string::npos) continue;
            found.push_back(call.substr(9, call.find(" pen=") - 9) + (call.find("pen=user(") != std::string::npos ? " dotted" : " solid"));
        }
        return found;
    };
    const auto x = [&](double t) { return std::to_string(doc->TimeToX(kT0 + t)); };
    const auto line = [&](double a, double b, const char* look) {
        return "(" + x(a) + "," + std::to_string(y) + ") (" + x(b) + "," + std::to_string(y) + ") " + look;
    };
    survey->Draw(&dc);
    EXPECT_EQ(lines(), (std::vector<std::string>{line(0, 400, "solid"), line(400, 600, "dotted"), line(600, 900, "solid")}))
        << ::testing::PrintToString(recorder->Calls());
    // Only the second period shows: its whole line is drawn, the gap before it too.
    recorder->Clear();
    CRgn clip;
    clip.CreateRectRgn(doc->TimeToX(kT0 + 700), 0, doc->TimeToX(kT0 + 800), 10000);
    dc.SelectClipRgn(&clip);
    survey->Draw(&dc);
    EXPECT_EQ(lines(), (std::vector<std::string>{line(600, 900, "solid")})) << ::testing::PrintToString(recorder->Calls());
}

// The texts of the timeline are written in the document's fonts (those of the status bar), not
// in whatever font the device context holds: the receiver label, the session name, the station
// name and the antenna height.
TEST_F(OccupationEditing, TextsAreWrittenInTheDocumentsFonts)
{
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    ASSERT_NE(doc->m_fontLabel.GetSafeHandle(), nullptr);
    ASSERT_NE(doc->m_fontStation.GetSafeHandle(), nullptr);
    LOGFONT label{}, station{};
    doc->m_fontLabel.GetLogFont(&label);
    doc->m_fontStation.GetLogFont(&station);
    CFont status;
    LOGFONT expected{};
    ASSERT_TRUE(status.CreateStockObject(DEFAULT_GUI_FONT) && status.GetLogFont(&expected));
    EXPECT_EQ(label.lfHeight, expected.lfHeight);
    EXPECT_EQ(station.lfWeight, expected.lfWeight);
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recorder = driver.get();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    const std::string font = "font=" + std::string(expected.lfFaceName) + "/" + std::to_string(std::abs(expected.lfHeight)) + "/" +
                             std::to_string(expected.lfWeight);
    const auto fontOf = [&](const std::string& text) {
        for (const std::string& call : recorder->Calls())
            if (call.rfind("Text", 0) == 0 && call.find('"' + text + '"') != std::string::npos)
                return call.substr(call.find("font="), font.size());
        return std::string("none");
    };
    doc->m_bShowOccupations = doc->m_bShowAntennas = 1;
    doc->RowAt(0)->DrawRow(&dc, kInvLabel);
    doc->RowAt(0)->DrawRow(&dc, kInvMain);
    EXPECT_EQ(fontOf(doc->RowAt(0)->GetLabel()), font) << ::testing::PrintToString(recorder->Calls());
    EXPECT_EQ(fontOf(survey->m_strSession), font);
    EXPECT_EQ(fontOf("S31"), font);
    EXPECT_EQ(fontOf(Occ(0)->m_pAntenna->m_szHeight), font);
}

// The markers draw their glyph of the resource library by their look.
TEST_F(OccupationEditing, MarkersDrawTheirGlyphsClippedToTheirShapes)
{
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recorder = driver.get();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    const auto blits = [&](const std::string& size) {
        std::vector<std::string> found;
        for (const std::string& call : recorder->Calls())
            if (call.rfind("Blit", 0) == 0 && call.find("from " + size) != std::string::npos) found.push_back(call);
        return found;
    };
    const auto hasText = [&](const std::string& text) {
        for (const std::string& call : recorder->Calls())
            if (call.find('"' + text + '"') != std::string::npos) return true;
        return false;
    };
    Cvantobj* antenna = Occ(0)->m_pAntenna;
    ASSERT_NE(antenna, nullptr);
    doc->m_bShowAntennas = 1;
    antenna->m_pAnt->GetMethodData()->method = 1;
    antenna->UpdateHeightText();
    antenna->Draw(&dc);
    EXPECT_EQ(blits("25x25").size(), 1u) << ::testing::PrintToString(recorder->Calls());
    EXPECT_TRUE(hasText("1.500T"));
    antenna->m_pAnt->GetMethodData()->method = 0;
    antenna->UpdateHeightText();
    EXPECT_STREQ(antenna->m_szHeight, "1.500U");

    recorder->Clear();
    doc->m_bShowEvents = 1;
    auto* event = static_cast<Cvevtobj*>(survey->m_events.GetHead());
    event->Draw(&dc);
    const std::vector<std::string> diamond = blits("25x25");
    ASSERT_EQ(diamond.size(), 1u) << ::testing::PrintToString(recorder->Calls());
    EXPECT_NE(diamond[0].find("clip="), std::string::npos) << "clipped to its diamond";

    recorder->Clear();
    doc->m_bShowEphemerides = 1;
    auto* tracking = static_cast<Cvsvrowobj*>(survey->m_svRows.GetHead());
    auto* eph = static_cast<Cvephobj*>(tracking->m_ephs.GetHead());
    eph->Draw(&dc);
    const std::vector<std::string> ellipse = blits("16x16");
    ASSERT_EQ(ellipse.size(), 1u) << ::testing::PrintToString(recorder->Calls());
    EXPECT_NE(ellipse[0].find("clip="), std::string::npos);
    // The selected and deleted looks are other glyphs of the same size; a hidden kind draws
    // nothing and is not drawn.
    recorder->Clear();
    eph->m_bSelected = 1;
    eph->m_bExcluded = 1;
    eph->Draw(&dc);
    EXPECT_EQ(blits("16x16").size(), 1u);
    recorder->Clear();
    doc->m_bShowEphemerides = 0;
    eph->Draw(&dc);
    EXPECT_TRUE(recorder->Calls().empty());
    EXPECT_EQ(eph->m_bDrawn, 0);
}


// An expanded survey draws its file, strip and used window, its children and its session name;
// an occupation's inner bar is filled unless it is deleted; the station writes its short name.
TEST_F(OccupationEditing, ASurveyDrawsItsFileItsChildrenAndItsSessionName)
{
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recorder = driver.get();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    doc->m_bShowOccupations = doc->m_bShowEvents = doc->m_bShowSatellites = 1;
    if (survey->m_pRow->GetRowState() != 2) survey->m_pRow->ToggleExpand();
    const auto count = [&](const std::string& start, const std::string& has) {
        int n = 0;
        for (const std::string& call : recorder->Calls())
            n += call.rfind(start, 0) == 0 && call.find(has) != std::string::npos;
        return n;
    };
    const auto fillOf = [](COLORREF c) { return gdi::DescribeColour(c); };
    survey->Draw(&dc);
    EXPECT_GE(count("Rectangle", ""), 3) << ::testing::PrintToString(recorder->Calls());
    EXPECT_EQ(count("Text", '"' + survey->m_strSession + '"'), 1);
    EXPECT_EQ(count("Text", "\"S31\""), 2) << "the short name, and again over the bar";
    EXPECT_GE(count("Rectangle", fillOf(Occ(0)->m_crFill)), 1) << "the filled inner bar";
    EXPECT_GE(count("Blit", "from 10x10"), 2) << "the two station triangles";
    // Deleted: no filled bar.
    recorder->Clear();
    Occ(0)->m_bDeleted = Occ(1)->m_bDeleted = 1;
    survey->Draw(&dc);
    EXPECT_EQ(count("Rectangle", fillOf(Occ(0)->m_crFill)), 0);
    // Collapsed, the bars lie over the strip: the session name is written once more for each
    // bar, in the label colour, so that the part a bar covers can be read.
    recorder->Clear();
    Occ(0)->m_bDeleted = Occ(1)->m_bDeleted = 0;
    survey->m_pRow->ToggleExpand();
    ASSERT_EQ(survey->m_pRow->GetRowState(), 1);
    survey->Draw(&dc);
    EXPECT_EQ(count("Text", '"' + survey->m_strSession + '"'), 3) << ::testing::PrintToString(recorder->Calls());
}

} // namespace occupation_editing_test

namespace occupation_editing_test {

// A press on an end of K2's inner bar, the pointer moved to x and let go, as the main view
// drives it; the occupations after the drop.
TEST_F(OccupationEditing, AnEndDraggedOutStaysInItsLimitsAndDropsOnAnEpoch)
{
    struct Case {
        const char* what;
        double inner0, inner1;  // K2's inner interval before the drag (its outer one is [600, 900])
        int edge;               // 1 the start, 2 the stop
        int to;                 // where the pointer lets go
        const char* after;
    } cases[] = {
        {"the stop between two epochs goes to the nearer one, counted from the file's start", 600, 900, 2, 853,
         "[0,300|0,300] [600,900|600,855] "},
        {"the start likewise", 600, 900, 1, 644, "[0,300|0,300] [600,900|645,900] "},
        {"the stop no further than the outer bar", 600, 840, 2, 1000, "[0,300|0,300] [600,900|600,900] "},
        {"the start no earlier than the outer bar", 660, 900, 1, 320, "[0,300|0,300] [600,900|600,900] "},
        {"the start past the stop leaves one unit, dropped on the stop it moves back an epoch", 600, 900, 1, 990,
         "[0,300|0,300] [600,900|885,900] "},
        {"the stop past the start: forward an epoch", 600, 900, 2, 100, "[0,300|0,300] [600,900|600,615] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Cvoccobj* k2 = Occ(1);
        k2->SetTimes(At(c.inner0), At(c.inner1), 1, 3, 1);
        const RECT& bar = k2->m_inner.m_rcExtent;
        const int x = c.edge == 1 ? bar.left + 1 : bar.right - 1, y = (bar.top + bar.bottom) / 2;
        EXPECT_EQ(k2->GetDragCode(x, y), c.edge + 1);
        ASSERT_EQ(survey->OnClick(MK_LBUTTON, x, y, 1), k2);
        ASSERT_EQ(k2->m_nDragMode, c.edge);
        k2->DragTo(c.to, POINT{c.to, y});
        EXPECT_EQ(k2->EndDrag(), 0);
        EXPECT_EQ(k2->m_nDragMode, 0);
        EXPECT_EQ(Occupations(), c.after);
        // The bar shows the times it was given.
        EXPECT_EQ(bar.left, doc->TimeToX(k2->m_pOcc->GetStartTime(0)));
        EXPECT_EQ(bar.right, doc->TimeToX(k2->m_pOcc->GetStopTime(0)));
    }
}

// The receiver of the file steps its clock: its epochs fall 4 ms short of the rate's whole
// steps from the fortieth epoch on. A dragged end drops on the epoch the file holds, not on a
// whole step of the rate.
TEST_F(OccupationEditing, ADraggedEndDropsOnAnEpochTheFileHolds)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("clock.dat");
    std::string bytes = datwriter::TimeRecord(1316, 518400.0);
    std::vector<double> epochs;
    for (int k = 0; k <= 240; ++k) {
        const double t = 15.0 * k - (k >= 40 ? 0.004 : 0.0);
        datwriter::SvBlock b;
        b.sv = 5;
        b.flagsA = 0x31;
        b.code = 2.2e7;
        bytes += datwriter::Epoch((518400.0 + t) * 1000.0, 0, {b});
        epochs.push_back(t);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    survey->m_pSurv->path_ = path;
    ASSERT_EQ(survey->m_pSurv->GetEpochs().size(), epochs.size());
    Cvoccobj* k2 = Occ(1);
    const RECT& bar = k2->m_inner.m_rcExtent;
    const int y = (bar.top + bar.bottom) / 2;
    ASSERT_EQ(survey->OnClick(MK_LBUTTON, bar.right - 1, y, 1), k2);
    k2->DragTo(853, POINT{853, y});
    k2->EndDrag();
    EXPECT_NEAR(k2->m_pOcc->GetStopTime(0) - kT0, 854.996, 1e-6);
    ASSERT_EQ(survey->OnClick(MK_LBUTTON, bar.left + 1, y, 1), k2);
    k2->DragTo(644, POINT{644, y});
    k2->EndDrag();
    EXPECT_NEAR(k2->m_pOcc->GetStartTime(0) - kT0, 644.996, 1e-6);
}

// Within the survey's used window: an end dragged past it stops at the window's edge.
TEST_F(OccupationEditing, AnEndStopsAtTheUsedWindow)
{
    survey->m_pSurv->SetStopTime(kT0 + 870, 0);
    survey->ApplyWindow();
    survey->UpdateExtent();
    Cvoccobj* k2 = Occ(1);
    ASSERT_EQ(Occupations(), "[0,300|0,300] [600,900|600,870] ");
    k2->SetTimes(At(600), At(750), 1, 2, 1);
    const RECT& bar = k2->m_inner.m_rcExtent;
    const int y = (bar.top + bar.bottom) / 2;
    ASSERT_EQ(survey->OnClick(MK_LBUTTON, bar.right - 1, y, 1), k2);
    k2->DragTo(890, POINT{890, y});
    EXPECT_EQ(bar.right, survey->m_window.m_rcExtent.right);
    k2->EndDrag();
    EXPECT_EQ(Occupations(), "[0,300|0,300] [600,900|600,870] ");
}

} // namespace occupation_editing_test
