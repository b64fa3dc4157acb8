// The time ruler: the tick interval by the span shown and its doubling to 30 pixels, no ticks
// without a width or with an end before the start, labels of GPS seconds and of UTC minutes at
// their instants, the visible range published to the project as system event 29, and the boxes
// that zoom the main view or give the previous range back.
#include "framework/app/tDesktop.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tRequester.h"
#include "timeline/model/CTimelineSS.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/views/CTickView.h"
#include "platform/mfc/ParentNotify.h"
#include "timeline/objects/Cviewobj.h"

#include <gtest/gtest.h>
#include <utility>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tick_view_test {

// 2005-04-02 00:00 GPS time (week 1316, 518400 s); GPS - UTC was 13 s.
const double kMidnight = CTimePlus(1316, 518400.0).GetTime();

TEST(TickInterval, ADayAnHourOrAMinuteByTheSpanThenDoubledTo30Pixels)
{
    struct Case {
        std::int64_t seconds;
        double secondsPerPixel;
        int interval;
    };
    const Case cases[] = {
        {2 * 86400, 1e-3, 86400},
        {86400 + 23 * 3600, 1e-3, 3600},
        {3600 + 59 * 60, 1e-3, 60},
        {2 * 3600, 120, 3600},    // 30 pixels apart exactly
        {2 * 3600, 200, 7200},    // 18 pixels, doubled once
        {600, 1, 60},
        {600, 2.5, 120},
        {7 * 86400, 86400, 86400 * 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTickView::TickInterval(c.seconds, c.secondsPerPixel), c.interval) << c.seconds << " " << c.secondsPerPixel;
    // No width gives an infinite or undefined scale, an end before the start a negative one.
    for (double bad : {0.0, -1.0, 1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0})
        EXPECT_EQ(CTickView::TickInterval(600, bad), 0) << bad;
    // A scale beyond any time axis still ends.
    EXPECT_GT(CTickView::TickInterval(600, 1e300), 0);
}

class TickViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tTimelineSeams::Get() = tTimelineSeams();
        tTypeConversionLibrary::DeleteLibrary();
        previousDisplay_ = tDisplaySettings::Global(nullptr);
        types_ = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        previousBeep_ = win::setBeepHook([this](UINT) { ++beeps; });
        // The document outlives its views here, as the subsystem's does.
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        doc.m_StartTime = kMidnight;
        doc.m_StopTime = kMidnight + 3600;
        doc.SetClientWidth(600);
        doc.SetScale(600, 0);
        ASSERT_TRUE(parent.Create(nullptr, "pane", WS_VISIBLE, CRect(0, 0, 700, 40), nullptr, 0));
        ruler = new CTickView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(ruler->CreateView(&parent, 1, &context));
        ruler->MoveWindow(0, 0, 600, 27, FALSE);
        ruler->Layout(0, 600);
        // The boxes as the initial update makes them.
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
        ASSERT_TRUE(ruler->StartBox().Create(nullptr, "", style, ruler->StartBoxRect(), ruler, CTickView::kStartBoxId));
        ASSERT_TRUE(ruler->EndBox().Create(nullptr, "", style, ruler->EndBoxRect(), ruler, CTickView::kEndBoxId));
        ruler->StartBox().Setup(CTimePlus(kMidnight), nullptr, nullptr);
        ruler->EndBox().Setup(CTimePlus(kMidnight + 3600), nullptr, nullptr);
    }
    void TearDown() override
    {
        ruler->DestroyWindow();
        parent.DestroyWindow();
        doc.DropRows();
        win::setBeepHook(previousBeep_);
        types_.reset();
        tTypeConversionLibrary::DeleteLibrary();
        delete tDisplaySettings::Global(previousDisplay_);
        tTimelineSeams::Get() = tTimelineSeams();
    }
    // The ruler drawn into a recording.
    std::vector<std::string> Draw()
    {
        auto driver = std::make_unique<gdi::RecordingDriver>();
        gdi::RecordingDriver* recorder = driver.get();
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
        ruler->OnDraw(&dc);
        return recorder->Calls();
    }
    static std::vector<std::string> Starting(const std::vector<std::string>& calls, const std::string& kind)
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(kind, 0) == 0) out.push_back(c);
        return out;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& part)
    {
        int n = 0;
        for (const std::string& c : calls)
            if (c.find(part) != std::string::npos) ++n;
        return n;
    }

    CTimelineDoc doc;
    CWnd parent;
    CTickView* ruler = nullptr;
    int beeps = 0;

private:
    std::unique_ptr<tTypeSettings> types_;
    tDisplaySettings* previousDisplay_ = nullptr;
    win::BeepHook previousBeep_;
};

TEST_F(TickViewTest, GPSSecondsLabelEveryMinuteWithHalfAndSixthMarksBetween)
{
    tDisplaySettings::Global()->GPSTimeFormat(0);
    ruler->SetVisibleRange(CTimePlus(kMidnight + 600), CTimePlus(kMidnight + 1200));
    EXPECT_DOUBLE_EQ(ruler->SecondsPerPixel(), 1.0);
    EXPECT_EQ(ruler->Interval(), 60);
    const auto calls = Draw();
    const auto texts = Starting(calls, "Text");
    // 00:11 to 00:19: 00:10 lies on the left end and 00:20 on the right end, outside.
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_NE(texts.front().find("(62,") , std::string::npos) << texts.front();
    EXPECT_NE(texts.front().find("\"519060\""), std::string::npos) << texts.front();
    EXPECT_NE(texts.back().find("\"519540\""), std::string::npos) << texts.back();
    // Each minute: its 10-pixel tick of the 2-pixel pen, a 7-pixel half mark and 4-pixel marks at
    // 10 and 20 pixels to either side.
    const auto lines = Starting(calls, "Polyline");
    EXPECT_EQ(Count(lines, "(60,27) (60,17) pen=solid/2"), 1);
    EXPECT_EQ(Count(lines, "(30,27) (30,20)"), 1);
    EXPECT_EQ(Count(lines, "(50,27) (50,23)"), 1);
    EXPECT_EQ(Count(lines, "(40,27) (40,23)"), 1);
    EXPECT_EQ(Count(lines, "(70,27) (70,23)"), 1);
    EXPECT_EQ(Count(lines, "pen=solid/2"), 9);

    // At 10 s a pixel the minute doubles to 480 s (48 pixels); at 60 s a pixel the hour stands
    // (60 pixels).
    ruler->SetVisibleRange(CTimePlus(kMidnight), CTimePlus(kMidnight + 6000));
    EXPECT_EQ(ruler->Interval(), 480);
    ruler->SetVisibleRange(CTimePlus(kMidnight), CTimePlus(kMidnight + 36000));
    EXPECT_EQ(ruler->Interval(), 3600);
}

TEST_F(TickViewTest, LabelsThatWouldRunIntoTheOneBeforeAreLeftOutAtEveryZoom)
{
    // The recording device's texts advance half their height a character.
    const auto boxes = [](const std::vector<std::string>& texts) {
        std::vector<std::pair<int, int>> out;
        for (const std::string& t : texts) {
            const int x = std::stoi(t.substr(t.find('(') + 1));
            const size_t quote = t.find('"');
            const size_t length = t.find('"', quote + 1) - quote - 1;
            const size_t font = t.find('/', t.find("font="));
            out.emplace_back(x, x + static_cast<int>(length) * std::stoi(t.substr(font + 1)) / 2);
        }
        return out;
    };
    for (const int format : {0, 2})
        for (const int span : {600, 1200, 1500, 2400, 7000, 40000, 200000}) {
            tDisplaySettings::Global()->GPSTimeFormat(format);
            ruler->SetVisibleRange(CTimePlus(kMidnight + 600), CTimePlus(kMidnight + 600 + span));
            const auto calls = Draw();
            const auto texts = Starting(calls, "Text");
            const auto marks = Count(Starting(calls, "Polyline"), "pen=solid/2");
            const auto at = boxes(texts);
            ASSERT_FALSE(at.empty()) << span;
            for (size_t i = 1; i < at.size(); ++i)
                EXPECT_LT(at[i - 1].second, at[i].first) << format << " " << span << ": " << texts[i - 1] << " and " << texts[i];
            EXPECT_LE(static_cast<int>(texts.size()), marks) << span;
            if (format == 0 && span == 1200) EXPECT_LT(static_cast<int>(texts.size()), marks) << "30 pixels a minute: some go";
        }
}

TEST_F(TickViewTest, ClockLabelsStandAtTheInstantOfTheirUTCReading)
{
    tDisplaySettings::Global()->GPSTimeFormat(2);
    ruler->SetVisibleRange(CTimePlus(kMidnight + 600), CTimePlus(kMidnight + 1200));
    const auto texts = Starting(Draw(), "Text");
    // 00:10:00 UTC is 00:10:13 GPS: 13 pixels in; 00:20:00 UTC is 7 pixels short of the end.
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_NE(texts.front().find("(15,"), std::string::npos) << texts.front();
    EXPECT_NE(texts.front().find("\":10\""), std::string::npos) << texts.front();
    EXPECT_NE(texts.back().find("\":19\""), std::string::npos) << texts.back();
}

TEST_F(TickViewTest, NoWidthOrAnEndBeforeTheStartDrawsTheRulerWithoutTicks)
{
    struct Case {
        int width;
        double start, end;
    };
    const Case cases[] = {{0, 600, 1200}, {600, 1200, 600}, {600, 600, 600}};
    for (const Case& c : cases) {
        ruler->Layout(0, c.width ? c.width : 1);
        if (!c.width) ruler->Layout(5, 5);
        ruler->SetVisibleRange(CTimePlus(kMidnight + c.start), CTimePlus(kMidnight + c.end));
        EXPECT_EQ(ruler->Interval(), 0) << c.width << " " << c.start << " " << c.end;
        const auto calls = Draw();
        EXPECT_EQ(Starting(calls, "Rectangle").size(), 1u);
        EXPECT_TRUE(Starting(calls, "Polyline").empty());
        EXPECT_TRUE(Starting(calls, "Text").empty());
    }
}

TEST_F(TickViewTest, TheBoxesZoomTheMainViewOrGiveThePreviousRangeBack)
{
    ruler->SetVisibleRange(CTimePlus(kMidnight), CTimePlus(kMidnight + 3600));
    const double fullSecPerPixel = doc.m_dSecPerPixel;
    // An end before the start: the document beeps and the box shows the previous end.
    CTimeEdit& end = ruler->EndBox();
    CString before;
    end.GetWindowText(before);
    end.SetFocus();
    CTimeEdit& start = ruler->StartBox();
    CString startText;
    start.GetWindowText(startText);
    tDisplaySettings::Global()->GPSTimeFormat(0);
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    ruler->SetVisibleRange(CTimePlus(kMidnight), CTimePlus(kMidnight + 3600));
    end.GetWindowText(before);
    end.UserType("1316/518300");
    parent.SetFocus();
    EXPECT_GE(beeps, 1);
    CString shown;
    end.GetWindowText(shown);
    EXPECT_EQ(std::string(shown.GetString()), std::string(before.GetString()));
    EXPECT_EQ(end.GetTime().GetTime(), kMidnight + 3600);
    EXPECT_DOUBLE_EQ(doc.m_dSecPerPixel, fullSecPerPixel);

    // A text that is no time beeps and the box shows the range again.
    beeps = 0;
    end.SetFocus();
    end.UserType("tomorrow");
    parent.SetFocus();
    EXPECT_EQ(beeps, 1);
    end.GetWindowText(shown);
    EXPECT_EQ(std::string(shown.GetString()), std::string(before.GetString()));

    // A range of the first ten minutes zooms the document to six times its scale.
    end.SetFocus();
    end.UserType("1316/519000");
    parent.SetFocus();
    EXPECT_NEAR(doc.m_dSecPerPixel, fullSecPerPixel / 6, 1e-9);
    EXPECT_EQ(ruler->VisibleEnd().GetTime(), kMidnight + 600);
}

// A press into a time box reaches the ruler first: the timeline's selection goes and the box
// pressed takes the focus.
TEST_F(TickViewTest, APressIntoABoxClearsTheSelectionAndFocusesThatBox)
{
    Cviewobj selected(&doc, nullptr);
    selected.Select(0, 0);
    ASSERT_EQ(doc.m_Selection.GetCount(), 1);
    ruler->SetFocus();
    NotifyParentsOfPress(ruler->EndBox(), WM_LBUTTONDOWN, POINT{3, 3});
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    EXPECT_FALSE(selected.m_bSelected);
    EXPECT_EQ(CWnd::GetFocus(), &ruler->EndBox());
    // A right press is only heard of.
    selected.Select(0, 0);
    NotifyParentsOfPress(ruler->StartBox(), WM_RBUTTONDOWN, POINT{3, 3});
    EXPECT_EQ(doc.m_Selection.GetCount(), 1);
    EXPECT_EQ(CWnd::GetFocus(), &ruler->EndBox());
    NotifyParentsOfPress(ruler->StartBox(), WM_LBUTTONDOWN, POINT{3, 3});
    EXPECT_EQ(CWnd::GetFocus(), &ruler->StartBox());
    selected.Deselect(0);
}

TEST_F(TickViewTest, ARequesterOverTheRulerGetsTheTimeThereThreeTimes)
{
    ruler->SetVisibleRange(CTimePlus(kMidnight + 600), CTimePlus(kMidnight + 1200));
    tRequester requester;
    requester.SetContext(ruler, CPoint(300, 10), 0);
    CTimelineRequesterExtension().ContextChanged(&requester);
    // 300 pixels of a second each: 00:15 GPS time.
    const double expected = CTimePlus(kMidnight + 900).GetGPSTime() - 315964800.0;
    for (int type : {77, 79, 80}) {
        double value = 0;
        ASSERT_TRUE(requester.GetInfo(static_cast<tSurveyFieldTypes>(type), value, 0)) << type;
        EXPECT_EQ(value, expected) << type;
    }
}

// The visible range reaches the project's subscribers as event 29: two GPS seconds since the GPS
// epoch in 32 bits.
class PublishedRange : public TickViewTest {
protected:
    void SetUp() override
    {
        TickViewTest::SetUp();
        suite_testing::MakeTestProject(dir_.path());
        master_ = std::make_unique<KodrinMasterClient>();
        ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
        previousClient_ = tDesktop::Client();
        tDesktop::Client(master_.get());
        master_->SystemEventPublisher().Subscribe(this, &PublishedRange::Hear);
    }
    void TearDown() override
    {
        master_->SystemEventPublisher().Unsubscribe(this, &PublishedRange::Hear);
        tDesktop::Client(previousClient_);
        master_->Close();
        master_.reset();
        Kodrin::Reset();
        TickViewTest::TearDown();
    }
    static void Hear(void* object, tSystemEvent* event)
    {
        auto* self = static_cast<PublishedRange*>(object);
        if (event->code != 29) return;
        std::int32_t window[2];
        std::memcpy(window, event->data, sizeof window);
        self->heard.push_back({window[0], window[1]});
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> heard;

private:
    suite_testing::TempDir dir_;
    std::unique_ptr<KodrinMasterClient> master_;
    KodrinClient* previousClient_ = nullptr;
};

TEST_F(PublishedRange, TheVisibleRangeIsPublishedAsTwoGPSSeconds)
{
    ruler->SetVisibleRange(CTimePlus(kMidnight + 600), CTimePlus(kMidnight + 1200));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 796435800);
    EXPECT_EQ(heard[0].second, 796436400);

    // A range from the main view: its scroll position and the document's width.
    tTimelineSeams::Get().mainScrollPosition = [](CTimelineDoc&) { return POINT{100, 0}; };
    heard.clear();
    ruler->SetVisibleRange(CTimePlus(), CTimePlus());
    // No rows: the document is 0 wide, so the range runs from 0 to 0 and nothing is published.
    EXPECT_TRUE(heard.empty());
}

} // namespace tick_view_test
