// The timeline's subsystem object and document over projects made at test time by the raw data
// import: loading and its exports, the data group read once, the receiver rows, the time scale
// and its guards, and a close that leaves nothing pointing into the group.
#include "../../../survey/rawgps/tests/RawGPSTestSupport.h"

#include "components/ulvanta/Ulvanta.h"
#include "baseline-engine/observations/ephcodec.h"
#include "components/ulvanta/project/CTimePlus.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Screen.h"
#include "platform/win/UiThread.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/model/tTimelineSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tdserver.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/OccupationPlan.h"
#include "timeline/objects/PlanPlotFrame.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "engine/settings/tUndoManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace timeline_model_test {

using namespace rawgps_testing;

// Builds the item list for one file in the converter's own tuple syntax: reference point,
// receiver, station, five epochs, an event, five more epochs. The event sits between epochs, so it
// falls inside the occupation. The receiver text goes between single quotes unescaped and so must
// not hold a quote itself.
std::string Static(const std::string& receiver, const std::string& station)
{
    return std::string("('ref', 'BASE', 35.5, 139.5, 60.0, 1.25, b'BASE'),('rx', 124, '") + receiver + "', 0)," +
           Station(station) + Epochs(5) + "('event', 0, 0)," + Epochs(5);
}

// Fixture on top of the raw import tests. The seams and the beep hook are process-wide, so both
// are put into a known state before a test and put back after it; otherwise the callbacks of one
// test would be called by the next.
class TimelineModel : public RawImportTest {
protected:
    void SetUp() override
    {
        RawImportTest::SetUp();
        tTimelineSeams::Get() = tTimelineSeams();
        // The hook captures this, so it must be taken out again before the fixture object dies.
        // The count runs on through a test; a test that checks a number sets it to zero first.
        previousBeep_ = win::setBeepHook([this](UINT) { ++beeps; });
    }
    void TearDown() override
    {
        win::setBeepHook(previousBeep_);
        // Callbacks stored by a test body capture its locals by reference, and those have ended by
        // now. They are dropped before the base class takes the project down, so that nothing done
        // there can call them.
        tTimelineSeams::Get() = tTimelineSeams();
        RawImportTest::TearDown();
    }
    // Writes one file and imports it into the test's project; 0 is success, and the reporter's
    // text explains a failure. The ASSERT leaves this helper and not the calling test, which goes
    // on with whatever was imported.
    void ImportFile(const std::string& name, const std::string& items, const std::string& options = "")
    {
        const std::string path = Dat(name, items, "", options);
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
    }
    int beeps = 0;

private:
    win::BeepHook previousBeep_;
};

TEST_F(TimelineModel, TheSubsystemReadsTheProjectOnceAndLetsGoOfItOnClose)
{
    // Without a start option a file begins at second 345600 of week 1316, so the next two begin
    // one and two hours later (349200 and 352800). The spans therefore do not overlap, and a.dat
    // and b.dat can lie side by side in one row.
    ImportFile("a.dat", Static("RX-1", "K1"));
    ImportFile("b.dat", Static("RX-1", "K2"), ", start=(1316, 349200.0)");
    ImportFile("c.dat", Static("RX-2", "K3"), ", start=(1316, 352800.0)");
    EXPECT_EQ(TimelineGetSubsystem(), nullptr);
    EXPECT_EQ(TimelineGetDocument(), nullptr);
    // Loading publishes the object through the global accessors and appends it to the subsystem
    // store, where it is found as the last entry. The test owns it and deletes it at the end.
    tSubSystem* made = LoadTimelineSubSystem();
    ASSERT_NE(made, nullptr);
    auto* ss = static_cast<CTimelineSS*>(made);
    EXPECT_EQ(TimelineGetSubsystem(), made);
    ASSERT_NE(TimelineGetDocument(), nullptr);
    EXPECT_EQ(TimelineGetDocument(), ss->GetDocument());
    EXPECT_EQ(TimelineViewClass(), nullptr);
    EXPECT_EQ(OmbrelMainViewClass(), nullptr);
    EXPECT_TRUE(OmbrelResourcesLoaded());
    EXPECT_EQ(tSubSystem::Store()[tSubSystem::Store().GetSize() - 1], made);

    // No filters, never refuses a close; a close before any group deletes nothing.
    tFilterArray filters;
    ss->AppendImportFilters(filters, CorvaneDevices(), 0);
    ss->AppendExportFilters(filters, CorvaneDevices(), 0);
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(ss->CanCloseProject(), 1);
    // Opening does not read the data group; BuildDataGroup does. This pair therefore closes with a
    // null group, which Close has to accept.
    ss->Open(tString(project.Folder()));
    ss->Close();
    EXPECT_EQ(ss->GetDataGroup(), nullptr);

    ss->Open(tString(project.Folder()));
    ss->BuildDataGroup();
    Cdgroupobj* group = ss->GetDataGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->surveys.size(), 3u);
    // A second build has to keep the pointer, because the document's rows and the record index are
    // made of raw pointers into the first group.
    ss->BuildDataGroup();
    EXPECT_EQ(ss->GetDataGroup(), group) << "built once";

    // Two files of one receiver share a row; the other receiver's row is 17 units lower.
    CTimelineDoc& doc = *ss->GetDocument();
    doc.SetDataGroup(group);
    ASSERT_EQ(doc.Rows().GetCount(), 2);
    // The label is the receiver type cut to seven characters, a colon and the receiver's serial
    // text, here RX-1 as given to the import.
    EXPECT_EQ(doc.RowAt(0)->GetLabel(), group->surveys[0]->GetReceiverType(0).substr(0, 7) + ": RX-1");
    EXPECT_EQ(doc.RowAt(0)->m_surveys.GetCount(), 2);
    EXPECT_EQ(doc.RowAt(1)->m_rcExtent.top, 17);
    // The project's records are indexed to the objects that hold and show them.
    RecordIndexEntry entry;
    // The index is keyed by record kind and record ID and answers with both sides: the data object
    // and the view object that shows it. The third survey is the RX-2 file, so its view object
    // must lead to the second row.
    EXPECT_TRUE(ss->m_RecordIndex.Lookup(CRecordIndex::kCDB, group->surveys[2]->GetCDBID(), entry));
    EXPECT_EQ(entry.data, group->surveys[2].get());
    ASSERT_NE(entry.object, nullptr);
    EXPECT_EQ(entry.object->GetRowObject(), doc.RowAt(1));
    // Filters follow the content: static occupations, events and satellites, nothing kinematic.
    EXPECT_EQ(doc.m_bShowOccupations, 1);
    EXPECT_EQ(doc.m_bShowEvents, 1);
    EXPECT_EQ(doc.m_bShowSatellites, 1);
    EXPECT_EQ(doc.m_bShowKinematic, 0);
    EXPECT_EQ(doc.m_bShowAntennas, 0);

    // Close: the settings are saved into the group before it goes, the rows are dropped.
    int closed = 0;
    // Stands in for closing the windows. Views may still draw from the rows while they go, so the
    // group has to be in place at this moment; the check inside fails if Close drops the group
    // first.
    tTimelineSeams::Get().closeWindows = [&](CTimelineDoc& d) {
        ++closed;
        EXPECT_EQ(d.GetDataGroup(), group) << "the windows close while the group is still there";
    };
    doc.m_bShowAntennas = 1;
    ss->Close();
    EXPECT_EQ(closed, 1);
    // The callback compares with the pointer of this first group. Left in place, it would fail at
    // the next Close, where another group is open.
    tTimelineSeams::Get().closeWindows = nullptr;
    EXPECT_EQ(ss->GetDataGroup(), nullptr);
    EXPECT_EQ(doc.GetDataGroup(), nullptr);
    EXPECT_TRUE(doc.Rows().IsEmpty());
    // The entries hold raw pointers to surveys and view objects that Close has just let go, so a
    // single one left would dangle.
    EXPECT_EQ(ss->m_RecordIndex.GetCount(), 0);
    doc.SaveViewSettings();   // without a group: nothing

    // The next project's group takes the saved filters only when it has them itself.
    ss->Open(tString(project.Folder()));
    // A freshly loaded group has no view settings of its own, although the group before it had its
    // settings saved on Close with the antenna filter on.
    ss->BuildDataGroup();
    ASSERT_NE(ss->GetDataGroup(), nullptr);
    EXPECT_EQ(ss->GetDataGroup()->ViewSettings(), nullptr);
    ss->Close();

    // The destructor has to clear both global accessors, as other code reaches the subsystem and
    // its document through them. The reference doc is not used past this point.
    delete made;
    EXPECT_EQ(TimelineGetSubsystem(), nullptr);
    EXPECT_EQ(TimelineGetDocument(), nullptr);
}

// Points the resource folder at a directory that does not exist, loads the subsystem twice and
// counts the prompts. The prompt count is taken as a difference, since the fixture's prompter may
// already hold some.
TEST_F(TimelineModel, AMissingResourceTableIsToldOnceAndTheProjectIsStillServed)
{
    ImportFile("a.dat", Static("RX-1", "K1"));
    // The tables loaded before are forgotten, so that the timeline's must be read again.
    OmbrelForgetResources();
    tResourceModules::Reset();
    const std::string folder = tResourceModules::Folder();
    tResourceModules::SetFolder(dir_.path() + "/no resources");
    const std::size_t before = prompter.Prompts().size();
    // The first object is deleted before the second load, so the memory of having told the user
    // must live outside the subsystem object; kept in a member, it would give two prompts.
    tSubSystem* first = LoadTimelineSubSystem();
    delete first;
    tSubSystem* second = LoadTimelineSubSystem();
    // The folder and the extension dropped by Reset come back before the checks, because a failing
    // ASSERT leaves the body at once and later tests would run without resources.
    tResourceModules::SetFolder(folder);
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    EXPECT_EQ(prompter.Prompts().size() - before, 1u);
    // rfind with start position 0 finds the text only at the very beginning, so this is a prefix
    // test. The code that follows in the message is left open.
    EXPECT_EQ(prompter.LastText().rfind("Could not load resources for Ferrix Subsystem, SolvaneRes.dll .  Code : ", 0), 0u)
        << prompter.LastText();
    auto* ss = static_cast<CTimelineSS*>(second);
    ss->Open(tString(project.Folder()));
    ss->BuildDataGroup();
    ASSERT_NE(ss->GetDataGroup(), nullptr);
    EXPECT_EQ(ss->GetDataGroup()->surveys.size(), 1u);
    ss->Close();
    delete second;
    // The failed load is forgotten, so that the next test's load reads the tables again from the
    // restored folder.
    OmbrelForgetResources();
}

// Counts selection events for one subscriber. The publisher hands back the pointer given at
// subscription as self; events of another kind and null events are passed over.
struct SelectionEvents {
    int changed = 0;
    static void Hear(void* self, tSystemEvent* event)
    {
        if (event && event->code == seSelectionChanged) ++static_cast<SelectionEvents*>(self)->changed;
    }
};

// Follows a selection from the view objects to the client's selection set. The group and the
// document live on the stack here, without a subsystem to take them down, so the test drops the
// rows itself while the group still exists.
TEST_F(TimelineModel, SelectionsBecomeTheProjectsSelectionSetWithOneEventEach)
{
    ImportFile("a.dat", Static("RX-1", "K1"));
    ImportFile("c.dat", Static("RX-2", "K3"), ", start=(1316, 352800.0)");
    KodrinClient& client = project.Master();
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    CTimelineDoc doc;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    ASSERT_EQ(doc.Rows().GetCount(), 2);
    // Takes the heads of both lists without a check. That holds here because each of the two files
    // has one station, so each row has one survey with one occupation.
    const auto occupationOf = [&](int row) {
        auto* survey = static_cast<Cvsurvobj*>(doc.RowAt(row)->m_surveys.GetHead());
        return static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    };
    Cvoccobj* first = occupationOf(0);
    Cvoccobj* second = occupationOf(1);
    // The set holds records and not view objects: a click on an occupation must appear as the
    // handle of its point observation, made of the table and the record's ID.
    const tRecordHandle firstObs(ttPointObs, first->m_pOcc->GetObsData()->id);
    const tRecordHandle secondObs(ttPointObs, second->m_pOcc->GetObsData()->id);
    ASSERT_NE(firstObs.recordID, 0);
    // Asks the client for the set at each call, since a selection change may replace it; a missing
    // set counts as not holding the record.
    const auto inSet = [&](tRecordHandle h) {
        const tSelectionSet* set = client.TheSelectionSet();
        for (int k = 0; set && k < set->GetSize(); ++k)
            if (set->GetAt(k) == h) return true;
        return false;
    };

    SelectionEvents events;
    client.SystemEventPublisher().Subscribe(&events, &SelectionEvents::Hear);
    // A plain click selects one occupation; with MK_CONTROL the next click adds to it, which
    // leaves two records in the set. The event count goes up by one for each click and not by one
    // for each selected record.
    first->OnClick(0, 0, 0, 1);
    EXPECT_EQ(events.changed, 1);
    EXPECT_TRUE(inSet(firstObs));
    second->OnClick(MK_CONTROL, 0, 0, 1);
    EXPECT_EQ(events.changed, 2);
    EXPECT_TRUE(inSet(firstObs) && inSet(secondObs));
    EXPECT_EQ(client.TheSelectionSet()->GetSize(), 2);
    // Deselecting all and selecting in a rectangle write the set once each.
    doc.DeselectAll();
    EXPECT_EQ(events.changed, 3);
    EXPECT_EQ(client.TheSelectionSet()->GetSize(), 0);
    // The rectangle is far larger than both rows, so two occupations are selected in one call.
    // Writing the set per object would raise the count to 5 instead of 4.
    doc.SelectInRect(RECT{-10, -10, 100000, 100000});
    EXPECT_EQ(events.changed, 4);
    EXPECT_TRUE(inSet(firstObs) && inSet(secondObs));
    // The publisher keeps the address of a local, so the subscription has to end before the body
    // does.
    client.SystemEventPublisher().Unsubscribe(&events, &SelectionEvents::Hear);
    doc.DropRows();
}

TEST_F(TimelineModel, TheGeonetPairLoadsIntoTwoSurveysFromTheFirstEpochRnx2rtkpSolves)
{
    const std::string gnss =
        std::filesystem::absolute(std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss").string();
    for (const std::string station : {"0759", "3040"}) {
        const std::string obs = gnss + "/" + station + "0920.05o", nav = gnss + "/" + station + "0920.05n";
        const std::string dat = Field() + "/" + station + ".dat", eph = Field() + "/" + station + ".eph";
        // The script is written under the same name in both passes, which works because Shell has
        // run it before the next pass writes it again. The paths stand in single-quoted Python
        // strings and so must not contain a quote.
        const std::string script = dir_.write("convert.py", "import sys\nsys.path[:0] = ['" + EngineTools() +
                                                               "']\nimport rnx2dat\nrnx2dat.main(['" + obs + "', '--nav', '" +
                                                               nav + "', '--eph', '" + eph + "', '-o', '" + dat + "'])\n");
        Shell("/usr/bin/python3 " + script);
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, dat, reporter), 0) << reporter.Text();
    }
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
    ASSERT_EQ(group.surveys.size(), 2u);
    // rnx2rtkp's solution status names the first epoch it solves as "$POS,week,seconds,...".
    const std::string stat = Shell("cd '" + dir_.path() + "' && rnx2rtkp -p 0 -y 2 -o first.pos '" + gnss +
                                   "/07590920.05o' '" + gnss + "/07590920.05n' 2>/dev/null; grep -m1 '^\\$POS' first.pos.stat");
    int week = 0;
    double seconds = 0;
    ASSERT_EQ(std::sscanf(stat.c_str(), "$POS,%d,%lf", &week, &seconds), 2) << stat;
    // 518400 is 6 × 86400, the start of the last day of the GPS week. The comparison with fixed
    // numbers keeps a wrong status line from being taken as the reference for the surveys.
    EXPECT_EQ(week, 1316);
    EXPECT_DOUBLE_EQ(seconds, 518400);
    // The reference run used station 0759 alone, yet both surveys must begin at that epoch, and so
    // must the group.
    for (auto& survey : group.surveys) {
        const CTimePlus first(survey->GetStartTime(0));
        EXPECT_EQ(first.GetGPSWeek(), week) << survey->GetDataFileName(1);
        EXPECT_DOUBLE_EQ(first.GetGPSSeconds(), seconds) << survey->GetDataFileName(1);
    }
    EXPECT_EQ(CTimePlus(group.GetStartTime()), CTimePlus(week, seconds));
    // Each survey is drawn from its first epoch.
    CTimelineDoc doc;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    for (POSITION pos = doc.Rows().GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(doc.Rows().GetNext(pos));
        for (POSITION s = row->m_surveys.GetHeadPosition(); s;)
            EXPECT_EQ(static_cast<Cviewobj*>(row->m_surveys.GetNext(s))->m_rcExtent.left, 0);
    }
    doc.DropRows();
}

// A group of one survey over [start, stop] (seconds since 1970).
std::unique_ptr<Cdgroupobj> Span(double start, double stop)
{
    auto group = std::make_unique<Cdgroupobj>();
    auto survey = std::make_unique<Cdsurvobj>();
    survey->cdb_.start = survey->cdb_.editStart = start;
    survey->cdb_.stop = survey->cdb_.editStop = stop;
    group->surveys.push_back(std::move(survey));
    return group;
}

TEST_F(TimelineModel, TheScaleByHandAndItsGuards)
{
    const double t0 = kUlvantaGpsEpoch + 1316 * kUlvantaWeek + 518400;
    // The full scale is the span, at least one second, divided by the width, at least one pixel:
    // 3600 / 800 = 4.5, 864000 / 800 = 1080, 0 becomes 1 / 800, and a width of 0 or -5 gives 3600
    // / 1. The zoom is a factor on that scale, so 0.1 shows a tenth of the ten days across the
    // pane.
    struct Case {
        const char* what;
        double span;
        int width;
        double zoom;            // after SetScale with the initial flag
        double fullSecPerPixel;
    } cases[] = {
        {"an hour over 800 pixels", 3600, 800, 1, 4.5},
        {"ten days start at a tenth", 864000, 800, 0.1, 1080},
        {"one epoch counts as a second", 0, 800, 1, 1.0 / 800},
        {"a pane of no width counts as one pixel", 3600, 0, 1, 3600},
        {"a negative width too", 3600, -5, 1, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto group = Span(t0, t0 + c.span);
        CTimelineDoc doc;
        doc.SetDataGroup(group.get());
        doc.SetScale(c.width, 1);
        EXPECT_DOUBLE_EQ(doc.m_dZoom, c.zoom);
        EXPECT_DOUBLE_EQ(doc.m_dFullSecPerPixel, c.fullSecPerPixel);
        // The scale divides in TimeToX, so zero, infinity or a NaN here would spoil each later
        // position.
        EXPECT_TRUE(std::isfinite(doc.m_dSecPerPixel) && doc.m_dSecPerPixel > 0);
        EXPECT_GE(doc.m_nTotalRight, 0);
        // TimeToX and XToTime within one unit at zoom 1 and 0.01.
        for (double zoom : {1.0, 0.01}) {
            ASSERT_EQ(doc.SetZoom(zoom, 0, 0), 1);
            // For the hour at zoom 1 this is 1332 s after the start, or x 296 at 4.5 s a unit.
            // Positions are whole units, so a time may come back off by as much as one unit's
            // worth of seconds.
            const double t = t0 + c.span * 0.37;
            EXPECT_NEAR(doc.XToTime(doc.TimeToX(t)), t, doc.m_dSecPerPixel);
            // In the panes that count as one pixel wide, x 123 lies far beyond the data at zoom 1.
            // The two conversions must therefore go on past the ends and not clamp, or the
            // position would not come back.
            EXPECT_NEAR(doc.TimeToX(doc.XToTime(123)), 123, 1);
            EXPECT_EQ(doc.TimeToX(t0), 0);
        }
        group->surveys.clear();
    }
}

TEST_F(TimelineModel, ZoomsThatCannotBeShown)
{
    const double t0 = kUlvantaGpsEpoch + 1316 * kUlvantaWeek;
    auto group = Span(t0, t0 + 8000);
    CTimelineDoc doc;
    doc.SetDataGroup(group.get());   // 800 pixels: 10 s a pixel
    doc.SetClientWidth(400);
    // A range of half the data over half the width is zoom 1 again; a quarter is 0.5.
    EXPECT_EQ(doc.ZoomToRange(t0, t0 + 4000), 100);
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 1.0);
    // The two scroll callbacks share this point and so act as the main window: what the document
    // writes it can read back. The 7 is an arbitrary vertical position that a horizontal zoom must
    // not disturb.
    POINT scroll{0, 7};
    int rulerUpdates = 0;
    tTimelineSeams::Get().mainScrollPosition = [&](CTimelineDoc&) { return scroll; };
    tTimelineSeams::Get().scrollMainTo = [&](CTimelineDoc&, POINT p) { scroll = p; };
    tTimelineSeams::Get().updateRuler = [&](CTimelineDoc&) { ++rulerUpdates; };
    EXPECT_EQ(doc.ZoomToRange(t0 + 1000, t0 + 3000), 200);
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 0.5);
    EXPECT_DOUBLE_EQ(doc.m_dPrevZoom, 1.0);
    // The range starts at the window's left edge (5 s a pixel: 1000 s in is x 200), the row kept.
    EXPECT_EQ(scroll.x, 200);
    EXPECT_EQ(scroll.y, 7);
    EXPECT_EQ(rulerUpdates, 1);
    // Zero times mean the whole range; one second apart or less beeps and answers -1.
    beeps = 0;
    // The whole 8000 s over 400 pixels is 20 s a pixel: zoom 2, answer 50. The next range is 0.7 s
    // long and refused; it beeps and still counts as the third ruler update.
    EXPECT_EQ(doc.ZoomToRange(0, 0), 50);
    EXPECT_EQ(doc.ZoomToRange(t0 + 10.2, t0 + 10.9), -1);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(rulerUpdates, 3) << "a refused range still brings the ruler back to the view";
    // Outside the data: clamped with a beep.
    EXPECT_EQ(doc.ZoomToRange(t0 - 100, t0 + 4000), 100);
    EXPECT_EQ(beeps, 2);
    // A pane of no width counts as one pixel: the whole range in one pixel, a finite zoom.
    doc.SetClientWidth(0);
    // 8000 s a pixel is 800 times the full scale of 10, and 100 / 800 = 0.125 is cut to 0. An
    // answer of 0 is thus a very small magnification here, not the refusal, which is -1.
    EXPECT_EQ(doc.ZoomToRange(t0, t0 + 8000), 0);
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 800);
    EXPECT_DOUBLE_EQ(doc.m_dSecPerPixel, 8000);
    // A zoom past the logical width: refused with the refuse flag, clamped without it.
    beeps = 0;
    // At 1e-9 a unit would be 1e-8 s and the 8000 s would need 8e11 units, beyond a 32-bit
    // coordinate. SetZoom answers 0 with and without the refuse flag, so the beep and the
    // resulting scale tell the two apart.
    EXPECT_EQ(doc.SetZoom(1e-9, 0, 1), 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(doc.SetZoom(1e-9, 0, 0), 0);
    // After clamping, the 8000 s are spread over 2^31 units, and the right end is 0x7FFFFFFE,
    // which still fits a signed 32-bit value.
    EXPECT_EQ(doc.m_nTotalRight, 0x7FFFFFFE);
    EXPECT_DOUBLE_EQ(doc.m_dSecPerPixel, 8000 / 2147483648.0);
    EXPECT_EQ(doc.SetZoom(0, 0, 0), 0);
    group->surveys.clear();
}

} // namespace timeline_model_test

namespace timeline_model_test {

// A span's rows of one satellite: start and stop seconds of week, the window's keep word and
// the five disable flags.
std::string SpanRowsSql(int prn)
{
    // The comparisons with 0 turn each flag column into 0 or 1, and the order by start makes the
    // rows one fixed text, so a test can compare a satellite's rows as a whole.
    return "SELECT StartSeconds, StopSeconds, FlagCount5, fFlag3 <> 0, fFlag4 <> 0, fFlag5 <> 0, fFlag6 <> 0, "
           "fFlag7 <> 0 FROM [GPS Flags] WHERE SVID = " + std::to_string(prn) + " ORDER BY StartSeconds;";
}

TEST_F(TimelineModel, TheUsedWindowsDragWritesTheSpansAndKeepsTheSurveyorsFlags)
{
    // One file of 20 epochs at 15 s tracking satellites 3, 7 and 11.
    ImportFile("w.dat", kReference + Station("K1") + Epochs(20), ", interval=15.0");
    const auto SpanRowsOf = [this](int prn) { return Sql(SpanRowsSql(prn)); };
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
    // The surveyor switched L2 phase off on satellite 3 (as the observable dialog writes it).
    Cdsurvobj& data = *group.surveys[0];
    ASSERT_EQ(data.satellites[0]->GetPRN(), 3);
    data.satellites[0]->tracking[0]->SetDisabled(kUlvantaL2Phase, 1, 1);
    // Taken after L2 phase was switched off: the rows that dragging back and undoing must bring
    // about again. Satellite 7, left untouched, serves as the comparison.
    const std::string sv3 = SpanRowsOf(3), sv7 = SpanRowsOf(7);
    EXPECT_EQ(sv3, "345600.0|345885.0|0|0|1|0|0|0\n");
    CTimelineDoc doc;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    const double t0 = data.GetStartTime(0);
    // With one second a unit, positions read as seconds after the start. The extents were computed
    // with the old scale when the rows were built, so they must be updated before the drag uses
    // them.
    doc.m_StartTime = t0;
    doc.m_dSecPerPixel = 1;
    survey->UpdateExtent();
    // One whole drag of the survey's start edge: choose the edge, move it to the position, commit.
    // EndDrag writes the window and the spans to the project and answers 1.
    const auto drop = [&](double secondsAfterStart) {
        survey->SetDragMode(1);
        survey->DragTo(doc.TimeToX(t0 + secondsAfterStart), POINT{0, 0});
        return survey->EndDrag();
    };
    auto* tracking = static_cast<Cvsvrowobj*>(survey->m_svRows.GetHead());
    EXPECT_EQ(static_cast<Cviewobj*>(tracking->m_spans.GetHead())->m_bDeleted, 1) << "a span with L2 phase off";

    // The start dropped 7 s after the fifth epoch: the window starts there, the spans are cut,
    // the parts before it excluded with every observable off and the surveyor's flags kept.
    EXPECT_EQ(drop(67), 1);
    EXPECT_EQ(data.GetStartTime(1) - t0, 60);
    EXPECT_EQ(Sql("SELECT EditStartTime - StartTime FROM CDB;"), "60.0\n");
    // The five flags are all on in the excluded part and no longer tell what the surveyor chose,
    // so the choice goes into the keep word: 32 on satellite 7, where nothing was switched off,
    // and 34 on satellite 3, where L2 phase was.
    EXPECT_EQ(SpanRowsOf(3), "345600.0|345660.0|34|1|1|1|1|1\n345660.0|345885.0|0|0|1|0|0|0\n");
    EXPECT_EQ(SpanRowsOf(7), "345600.0|345660.0|32|1|1|1|1|1\n345660.0|345885.0|0|0|0|0|0|0\n");
    {
        // Reopened, the excluded part shows the surveyor's choice again once the window takes it.
        Cdgroupobj fresh;
        ASSERT_EQ(fresh.LoadFromKodrin(&project.Master()), 1);
        Cdgpsobj& part = *fresh.surveys[0]->satellites[0]->tracking[0];
        EXPECT_EQ(part.IsExcludedByWindow(), 1);
        EXPECT_EQ(part.OwnDisabledMask(), 1 << kUlvantaL2Phase);
    }
    // Dropped back at the file start: one row per satellite again, L2 phase still off on 3.
    EXPECT_EQ(drop(0), 1);
    EXPECT_EQ(SpanRowsOf(3), sv3);
    EXPECT_EQ(SpanRowsOf(7), sv7);
    // The two parts of the cut span have become one again in the view as well, not just in the
    // table.
    EXPECT_EQ(tracking->m_spans.GetCount(), 1);
    EXPECT_EQ(static_cast<Cviewobj*>(tracking->m_spans.GetHead())->m_bDeleted, 1);

    // Each drag is one undo step.
    tUndoManager& undo = *project.Master().TheUndoManager();
    // The first undo returns to the state after the first drag, the second to the one before it.
    // L2 phase stays off on satellite 3 because that change was made earlier and is not part of
    // either step.
    undo.Undo();
    EXPECT_EQ(SpanRowsOf(3), "345600.0|345660.0|34|1|1|1|1|1\n345660.0|345885.0|0|0|1|0|0|0\n");
    undo.Undo();
    EXPECT_EQ(SpanRowsOf(3), sv3);
    EXPECT_EQ(Sql("SELECT EditStartTime - StartTime FROM CDB;"), "0.0\n");
    doc.DropRows();
}

} // namespace timeline_model_test

namespace timeline_model_test {

// Checks the almanac against a plain reading of the same navigation file, then uses it for an
// occupation's plan and follows the plot windows from opening to closing.
TEST_F(TimelineModel, TheAlmanacOfTheGeonetFileHoldsTheEphemerisNearestTheStartOfEachSatellite)
{
    const std::string gnss =
        std::filesystem::absolute(std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss").string();
    const std::string obs = gnss + "/07590920.05o", nav = gnss + "/07590920.05n";
    const std::string dat = Field() + "/0759.dat", eph = Field() + "/0759.eph";
    Shell("/usr/bin/python3 " + dir_.write("convert.py", "import sys\nsys.path[:0] = ['" + EngineTools() +
                                                             "']\nimport rnx2dat\nrnx2dat.main(['" + obs + "', '--nav', '" +
                                                             nav + "', '--eph', '" + eph + "', '-o', '" + dat + "'])\n"));
    tDATFileImportFilter filter(0, 0);
    tImportReporter reporter;
    ASSERT_EQ(Import(filter, dat, reporter), 0) << reporter.Text();
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
    ASSERT_EQ(group.surveys.size(), 1u);
    // 00:00 of the day: week 1316, 518400 s.
    const double midnight = UlvantaTime(1316, 518400);
    std::vector<BroadcastEphemeris> almanac;
    ASSERT_GT(group.surveys[0]->GetAlmanac(midnight, almanac), 0);
    std::string ours;
    char line[160];
    for (const BroadcastEphemeris& e : almanac) {
        // The format must match the one in the script below digit for digit, since the two outputs
        // are compared as text.
        std::snprintf(line, sizeof line, "%d|%d|%d|%d|%.12g|%.12g\n", e.sv, e.week, e.toe, e.iode, e.sqrtA, e.e);
        ours += line;
    }
    // The navigation file read plainly: per satellite the record whose toe lies nearest 00:00
    // (the first of equals).
    const std::string script = dir_.write("nearest.py", R"(import sys
lines = open(sys.argv[1]).read().splitlines()
i = next(k for k, l in enumerate(lines) if l[60:].strip() == 'END OF HEADER') + 1
def f(text): return float(text.replace('D', 'E').replace('d', 'e'))
best = {}
while i + 8 <= len(lines) and lines[i].strip():
    b = lines[i:i + 8]; i += 8
    sv = int(b[0][:2])
    fields = lambda row: [f(row[3 + 19 * k:22 + 19 * k]) for k in range(4)]
    iode = int(fields(b[1])[0]); e = fields(b[2])[1]; sqrta = fields(b[2])[3]
    toe = int(round(fields(b[3])[0])); week = int(fields(b[5])[2])
    distance = abs(week * 604800 + toe - (1316 * 604800 + 518400))
    if sv not in best or distance < best[sv][0]:
        best[sv] = (distance, '%d|%d|%d|%d|%.12g|%.12g' % (sv, week, toe, iode & 0xFF, sqrta, e))
for sv in sorted(best): print(best[sv][1])
)");
    EXPECT_EQ(ours, Shell("/usr/bin/python3 " + script + " '" + nav + "'"));
    // Another start picks other records; a file that is gone gives none.
    std::vector<BroadcastEphemeris> later;
    // Four hours on, other records lie nearest for some satellites. The comparison goes index by
    // index, which is why the equal size is asserted first.
    group.surveys[0]->GetAlmanac(midnight + 4 * 3600, later);
    ASSERT_EQ(later.size(), almanac.size());
    int moved = 0;
    for (std::size_t k = 0; k < later.size(); ++k) moved += later[k].toe != almanac[k].toe;
    EXPECT_GT(moved, 0);
    // The first occupation's plan from this almanac at the station: G03 and G11 at 00:00 as a
    // plain computation from the broadcast elements gives them, and the two plot windows.
    CTimelineDoc doc;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    ASSERT_FALSE(survey->m_occs.IsEmpty());
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    ASSERT_NE(occ->m_pStation, nullptr);
    ASSERT_EQ(occ->OpenPlan(), 0);
    const struct {
        int sv;
        double azimuth, elevation;
    } expected[] = {{3, 103.9, 9.7}, {11, 23.0, 69.5}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.sv);
        double azimuth = 0, elevation = 0;
        // The 0 asks for the first moment of the plan, 00:00. The expected angles are in degrees
        // and come from a separate computation, so agreement to 0.1 checks the almanac, the
        // station position and the time together.
        ASSERT_EQ(pli_SatelliteAt(static_cast<PLIHANDLE>(occ->m_hPlan), 0, e.sv, &azimuth, &elevation), 0);
        EXPECT_NEAR(azimuth, e.azimuth, 0.1);
        EXPECT_NEAR(elevation, e.elevation, 0.1);
    }
    // The plan takes the file's elevation mask, and an edited mask at its next update.
    const PliControls* controls = pli_GetPlanControls(static_cast<PLIHANDLE>(occ->m_hPlan));
    ASSERT_NE(controls, nullptr);
    EXPECT_FLOAT_EQ(controls->elevationMask, survey->m_pSurv->GetElevMask(1));
    const float mask = survey->m_pSurv->GetElevMask(1);
    survey->m_pSurv->SetElevMask(17.5, 0);
    occ->UpdatePlan();
    EXPECT_FLOAT_EQ(controls->elevationMask, 17.5f);
    // Puts the file's own mask back, so that the plots opened below are drawn with it.
    survey->m_pSurv->SetElevMask(mask, 0);
    occ->UpdatePlan();
    InstallOccupationPlots(tTimelineSeams::Get());
    // The occupation lies near the screen's lower right corner: the plot window is moved left
    // and up to lie inside the screen, keeping its size.
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Places the occupation 100 pixels from the right edge and 50 from the bottom, far too near
    // for a window of 800 by 600. The callback refers to locals of this test and is taken out once
    // the placement has been checked.
    tTimelineSeams::Get().mainToScreen = [&](CTimelineDoc&, const RECT& r) {
        const LONG left = screenWidth - 100, top = screenHeight - 50;
        return RECT{left, top, left + (r.right - r.left), top + (r.bottom - r.top)};
    };
    // The plot commands work on the selected occupation, so one must be selected first.
    occ->Select(0, 0);
    doc.OnSkyPlot();
    doc.OnDopPlot();
    EXPECT_NE(occ->m_hSkyPlot, nullptr);
    EXPECT_NE(occ->m_hDopPlot, nullptr);
    const HWND sky = occ->m_hSkyPlot;
    doc.OnSkyPlot();
    EXPECT_EQ(occ->m_hSkyPlot, sky) << "an open window is shown again";
    // Each plot is shown in a frame of its own, whose view draws the plot.
    CFrameWnd* frame = PlanPlotFrame(sky);
    ASSERT_NE(frame, nullptr);
    {
        CRect placed;
        frame->GetWindowRect(&placed);
        EXPECT_EQ(placed.right, screenWidth);
        EXPECT_EQ(placed.bottom, screenHeight);
        EXPECT_EQ(placed.Width(), 800);
        EXPECT_EQ(placed.Height(), 600);
    }
    tTimelineSeams::Get().mainToScreen = nullptr;
    ASSERT_NE(PlanPlotFrame(occ->m_hDopPlot), nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    CString title;
    frame->GetWindowText(title);
    EXPECT_NE(std::string(title.GetString()).find("0759"), std::string::npos) << title.GetString();
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 200, 200));
        CBitmap* old = dc.SelectObject(&bitmap);
        // Black marks the pixels the view did not touch. They count neither as white nor as ink,
        // so a view that draws nothing fails both checks below; 10000 is a quarter of the 40000
        // pixels.
        dc.PatBlt(0, 0, 200, 200, BLACKNESS);
        view->OnDraw(&dc);
        // The old bitmap is selected back before the pixels are read and before the bitmap is
        // destroyed, as a bitmap must not be deleted while a device context holds it.
        dc.SelectObject(old);
        const auto pixels = bitmap.GetBits();
        int white = 0, ink = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const std::uint32_t p = pixels->Pixel(x, y) & 0xFFFFFF;
                white += p == 0xFFFFFF;
                ink += p != 0xFFFFFF && p != 0;
            }
        EXPECT_GT(white, 10000) << "the plot's background";
        EXPECT_GT(ink, 50) << "the plot's lines and texts";
    }
    // Closing the frame takes the plot with it; the command opens a new one.
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(sky));
    EXPECT_EQ(PlanPlotFrame(sky), nullptr);
    doc.OnSkyPlot();
    ASSERT_TRUE(occ->m_hSkyPlot && IsWindow(occ->m_hSkyPlot));
    EXPECT_NE(PlanPlotFrame(occ->m_hSkyPlot), nullptr);
    // Both handles are copied first, because the members of the occupation cannot be relied on
    // once the plan is closed.
    const HWND reopened = occ->m_hSkyPlot, dop = occ->m_hDopPlot;
    // Closing the plan closes both frames.
    occ->ClosePlan();
    EXPECT_EQ(occ->m_hPlan, 0);
    EXPECT_EQ(PlanPlotFrame(reopened), nullptr);
    EXPECT_EQ(PlanPlotFrame(dop), nullptr);
    doc.DropRows();
    Cdsurvobj missing;
    missing.path_ = Field() + "/none.dat";
    // The vector still holds the records of the query before, so this also shows that a failed
    // read empties it and does not leave old records behind.
    EXPECT_EQ(missing.GetAlmanac(midnight, later), 0);
    EXPECT_TRUE(later.empty());
}

} // namespace timeline_model_test

namespace timeline_model_test {

// The point K1 is occupied in both files and K2 in one, so the same change of type has to treat
// the two points differently.
TEST_F(TimelineModel, ATypeChangeToKinematicLetsGoOfThePointAndAnOtherFilesOccupationKeepsIt)
{
    ImportFile("a.dat", kReference + Station("K1") + Epochs(5) + kEndObs + Station("K2") + Epochs(5));
    ImportFile("b.dat", kReference + Station("K1") + Epochs(5), ", start=(1316, 349200.0)");
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
    CTimelineDoc doc;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    ASSERT_EQ(row->m_surveys.GetCount(), 2);
    auto* first = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    auto* second = static_cast<Cvsurvobj*>(row->m_surveys.GetTail());
    // The order of the two surveys in the row is not taken for granted; the file name decides
    // which one is first.
    if (first->m_pSurv->GetDataFileName(1) != "a.dat") std::swap(first, second);
    ASSERT_EQ(first->m_occs.GetCount(), 2);
    auto* k1 = static_cast<Cvoccobj*>(first->m_occs.GetHead());
    auto* k2 = static_cast<Cvoccobj*>(first->m_occs.GetTail());
    ASSERT_STREQ(k1->m_pOcc->GetStatInfo()->point_.name, "K1");
    // Five counts in one row: points K1 and K2, position solutions, observations of type 1 without
    // a point, and segments of type 4. The start is 1|1|3|0|0, one solution for each of the three
    // occupations.
    const std::string counts = "SELECT (SELECT COUNT(*) FROM Point WHERE Name = 'K1'), (SELECT COUNT(*) FROM Point WHERE "
                               "Name = 'K2'), (SELECT COUNT(*) FROM [Position Solution]), (SELECT COUNT(*) FROM [Point "
                               "Obs] WHERE Type = 1 AND PointID = 0), (SELECT COUNT(*) FROM Segment WHERE SegmentType = 4);";
    const std::string before = Sql(counts);
    EXPECT_EQ(before, "1|1|3|0|0\n");
    // K1 is occupied in the other file too: its point stays; K2's goes.
    k1->ChangeType(4);
    EXPECT_EQ(Sql(counts), "1|1|2|1|1\n");
    k2->ChangeType(4);
    EXPECT_EQ(Sql(counts), "1|0|1|2|2\n");
    EXPECT_EQ(k1->m_pStation, nullptr);
    EXPECT_EQ(doc.m_bShowKinematic, 1);
    EXPECT_EQ(doc.m_bEditing, 0);
    // Each change is one undo step.
    tUndoManager& undo = *project.Master().TheUndoManager();
    undo.Undo();
    EXPECT_EQ(Sql(counts), "1|1|2|1|1\n");
    undo.Undo();
    EXPECT_EQ(Sql(counts), before);

    // Both intervals of the other file's occupation in one call: one undo step.
    auto* again = static_cast<Cvoccobj*>(second->m_occs.GetHead());
    const std::string segment = "SELECT StartTime, EditStartTime, StopTime, EditStopTime FROM Segment WHERE SegmentID = " +
                                std::to_string(again->m_pOcc->GetOccID(1)) + ";";
    const std::string times = Sql(segment);
    const double s = again->m_pOcc->GetStartTime(1), e = again->m_pOcc->GetStopTime(1);
    // Shortens the occupation by one second at both ends. Recorded and edited times are written
    // together, so the four columns must come back with a single undo.
    EXPECT_EQ(again->SetTimes(CTimePlus(s + 1), CTimePlus(e - 1), 1, 3, 3), 1);
    char expected[200];
    // The objects count seconds from 1970 and the table from the GPS epoch, hence the subtraction.
    std::snprintf(expected, sizeof expected, "%.1f|%.1f|%.1f|%.1f\n", s + 1 - kUlvantaGpsEpoch, s + 1 - kUlvantaGpsEpoch,
                  e - 1 - kUlvantaGpsEpoch, e - 1 - kUlvantaGpsEpoch);
    EXPECT_EQ(Sql(segment), expected);
    undo.Undo();
    EXPECT_EQ(Sql(segment), times);
    doc.DropRows();
}

} // namespace timeline_model_test

namespace timeline_model_test {

TEST_F(TimelineModel, TheGeonetRowTracksTheFirstEpochsSatellitesAndASpanSelectionTheirRuns)
{
    const std::string gnss =
        std::filesystem::absolute(std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss").string();
    const std::string obs = gnss + "/07590920.05o", nav = gnss + "/07590920.05n";
    const std::string dat = Field() + "/0759.dat";
    Shell("/usr/bin/python3 " + dir_.write("convert.py", "import sys\nsys.path[:0] = ['" + EngineTools() +
                                                             "']\nimport rnx2dat\nrnx2dat.main(['" + obs + "', '--nav', '" +
                                                             nav + "', '-o', '" + dat + "'])\n"));
    // The group is built from the file itself without an import, so the project's database takes
    // no part in this test.
    Cdgroupobj group(dat.c_str());
    CTimelineDoc doc;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    doc.m_bShowSatellites = 1;
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    const double t0 = group.GetStartTime();
    const auto gid = [](const Cdsvobj* sv) {
        char id[8];
        std::snprintf(id, sizeof id, "G%02d", sv->GetPRN());
        return std::string(id);
    };
    // The satellites whose tracking holds the first epoch, in row order.
    std::string first;
    // Collects, for the rows in their order, those with a span that includes the first epoch, both
    // ends counted. The break keeps a satellite with several spans from being listed twice. The
    // first two are used again for the selection.
    std::vector<Cvsvrowobj*> tracked;
    for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos;) {
        auto* svRow = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
        for (POSITION s = svRow->m_spans.GetHeadPosition(); s;) {
            auto* span = static_cast<Cvgpsobj*>(svRow->m_spans.GetNext(s));
            if (span->m_pGps->GetStartTime(1) <= t0 && span->m_pGps->GetStopTime(1) >= t0) {
                first += gid(svRow->m_pSv) + " ";
                tracked.push_back(svRow);
                break;
            }
        }
    }
    // The RINEX file read plainly: its epochs and the satellites of each.
    const std::string reader = dir_.write("epochs.py", R"(import math, sys
lines = open(sys.argv[1]).read().splitlines()
i = next(k for k, l in enumerate(lines) if l[60:].strip() == 'END OF HEADER') + 1
types = int(next(l for l in lines if 'TYPES OF OBSERV' in l)[:6])
epochs = []
while i < len(lines):
    l = lines[i]
    if not l.strip():
        i += 1
        continue
    flag, n = int(l[26:29]), int(l[29:32])
    if flag > 1:
        i += 1 + n
        continue
    extra = math.ceil(n / 12) - 1
    sats = l[32:68] + ''.join(lines[i + 1 + k][32:68] for k in range(extra))
    ids = ['G%02d' % int(sats[3 * k + 1:3 * k + 3]) for k in range(n)]
    epochs.append((int(l[10:12]) * 3600 + int(l[13:15]) * 60 + float(l[15:26]), ids))
    i += 1 + extra + n * math.ceil(types / 5)
if sys.argv[2] == 'first':
    print(' '.join(epochs[0][1]) + ' ')
else:
    t1, t2 = float(sys.argv[3]), float(sys.argv[4])
    for sv in sys.argv[2].split(','):
        k = 0
        while k < len(epochs):
            if sv not in epochs[k][1]:
                k += 1
                continue
            j = k
            while j + 1 < len(epochs) and sv in epochs[j + 1][1]:
                j += 1
            a, b = epochs[k][0] - epochs[0][0], epochs[j][0] - epochs[0][0]
            if not (b < t1 or a > t2):
                print('%s|%.0f|%.0f' % (sv, a, b))
            k = j + 1
)");
    EXPECT_EQ(first + "\n", Shell("/usr/bin/python3 " + reader + " '" + obs + "' first"));
    // The fixed list keeps the comparison above from passing if both readings went wrong in the
    // same way.
    EXPECT_EQ(first, "G03 G07 G08 G11 G19 G20 G24 G28 ");

    // Ten minutes of the first two of them, one band each.
    ASSERT_GE(tracked.size(), 2u);
    Cvspanselobj* selection = nullptr;
    for (int k = 0; k < 2; ++k)
        selection = survey->SelectSpans(selection, t0 + 600, t0 + 1200, tracked[k]->m_rcExtent.top, tracked[k]->m_rcExtent.bottom);
    ASSERT_NE(selection, nullptr);
    std::vector<std::string> ours;
    for (POSITION pos = selection->m_spans.GetHeadPosition(); pos;) {
        auto* span = static_cast<Cvgpsobj*>(selection->m_spans.GetNext(pos));
        char line[64];
        std::snprintf(line, sizeof line, "%s|%.0f|%.0f", gid(span->m_pSvRow->m_pSv).c_str(), span->m_pGps->GetStartTime(1) - t0,
                      span->m_pGps->GetStopTime(1) - t0);
        ours.push_back(line);
    }
    // The script prints by satellite, while the selection's list may be in another order, so the
    // lines are sorted before they are compared.
    std::sort(ours.begin(), ours.end());
    std::string joined;
    for (const std::string& line : ours) joined += line + "\n";
    const std::string ids = gid(tracked[0]->m_pSv) + "," + gid(tracked[1]->m_pSv);
    EXPECT_EQ(joined, Shell("/usr/bin/python3 " + reader + " '" + obs + "' " + ids + " 600 1200"));
    EXPECT_EQ(selection->m_svids.GetCount(), 2);
    doc.DropRows();
}

} // namespace timeline_model_test

namespace timeline_model_test {

// Removes the second of two occupations through the command and undoes it. K1 with its event stays
// in the file, so the counts show that nothing beyond K2's own records goes.
TEST_F(TimelineModel, TheRemoveCommandTakesAnOccupationOutOfTheProjectInOneUndoStep)
{
    ImportFile("a.dat", kReference + Station("K1") + Epochs(5) + "('event', 0, 0)," + Epochs(5) + kEndObs +
                            Station("K2") + Epochs(5));
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
    CTimelineDoc doc;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    ASSERT_EQ(survey->m_occs.GetCount(), 2);
    auto* k2 = static_cast<Cvoccobj*>(survey->m_occs.GetTail());
    ASSERT_STREQ(k2->m_pOcc->GetStatInfo()->point_.name, "K2");
    const std::string counts = "SELECT (SELECT COUNT(*) FROM Point WHERE Name = 'K2'), (SELECT COUNT(*) FROM [Point Obs] "
                               "WHERE Type = 1), (SELECT COUNT(*) FROM Segment), (SELECT COUNT(*) FROM [Antenna Setup]);";
    const std::string before = Sql(counts);
    EXPECT_EQ(before, "1|2|2|2\n");
    // OnRemove acts on the selection, so K2 is selected first. Afterwards k2 is no longer part of
    // the survey and is not used again.
    k2->Select(0, 0);
    doc.OnRemove();
    EXPECT_EQ(Sql(counts), "0|1|1|1\n");
    EXPECT_EQ(survey->m_occs.GetCount(), 1);
    EXPECT_EQ(survey->m_pSurv->occupations.size(), 1u);
    // The removed object must leave the selection as well, or the next command would work on an
    // occupation that is no longer there.
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    EXPECT_EQ(doc.m_bDeletingFromTimeline, 0);
    project.Master().TheUndoManager()->Undo();
    // One undo brings back the point, the observation, the segment and the antenna setup together.
    // This checks the database; the event test below does not depend on K2.
    EXPECT_EQ(Sql(counts), before);
    // An event marker the survey is asked to remove leaves the file's list with its data.
    ASSERT_EQ(survey->m_events.GetCount(), 1);
    // Removing the view object has to take the data object out of the survey's list too; otherwise
    // the marker would come back the next time the rows are built from the data.
    survey->RemoveChild(static_cast<Cviewobj*>(survey->m_events.GetHead()));
    EXPECT_TRUE(survey->m_events.IsEmpty());
    EXPECT_TRUE(survey->m_pSurv->events.empty());
    doc.DropRows();
}

} // namespace timeline_model_test
