// The time box: durations read by their fields whatever the computer's zone, week and seconds in
// their ranges, times read back from the box's own text to its precision in every configured format
// and zone, and the keys and focus that commit or undo a typed text.
#include "engine/units/tDisplaySettings.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/views/CTimeEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>

namespace time_edit_test {

// A parent window for the boxes.
class BoxParent : public CWnd {
public:
    BoxParent() { Create(nullptr, "parent", WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0); }
};

// Sets the zone for the scope and puts the one before back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        const char* before = std::getenv("TZ");
        had_ = before != nullptr;
        if (had_) saved_ = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (had_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string saved_;
};

class TimeEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tTypeConversionLibrary::DeleteLibrary();
        before_ = tDisplaySettings::Global(nullptr);
        types_ = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        ASSERT_TRUE(box_.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 140, 14),
                                &parent_, 1234));
    }
    void TearDown() override
    {
        box_.DestroyWindow();
        types_.reset();
        tTypeConversionLibrary::DeleteLibrary();
        delete tDisplaySettings::Global(before_);
    }
    std::string Text()
    {
        CString text;
        box_.GetWindowText(text);
        return text.GetString();
    }

    std::unique_ptr<tTypeSettings> types_;
    tDisplaySettings* before_ = nullptr;
    BoxParent parent_;
    CTimeEdit box_;
};

TEST_F(TimeEditTest, SpansAreReadByTheirFieldsInEveryZone)
{
    struct Case {
        const char* text;
        bool valid;
        double seconds;
    };
    const Case cases[] = {
        {"2:30", true, 2 * 3600 + 30 * 60},
        {"01:30:15", true, 3600 + 30 * 60 + 15},
        {"01:30:15.00", true, 3600 + 30 * 60 + 15},
        {"0:0:14.6", true, 14},
        {"23:59:59", true, 23 * 3600 + 59 * 60 + 59},
        {"1 30 15", true, 3600 + 30 * 60 + 15},
        {"1:30:15 ", true, 3600 + 30 * 60 + 15},
        {"26:30:15.00", false, 0},
        {"24:00", false, 0},
        {"1:", true, 3600},
        {"1:59:60", true, 3600 + 59 * 60 + 60},
        {"1:60", false, 0},
        {"1:30:61", false, 0},
        {"90", false, 0},
        {"", false, 0},
        {":30", false, 0},
        {"a:30", false, 0},
        {"1:x", false, 0},
        {"1:2:3x", false, 0},
    };
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/St_Johns"}) {
        ZoneScope scope(zone);
        for (const Case& c : cases) {
            const CTimeSpanPlus kept(0, 7, 7, 7);
            box_.SetupSpan(kept, nullptr, nullptr, 0);
            EXPECT_EQ(box_.SetTextAndParse(c.text) != 0, c.valid) << zone << " " << c.text;
            EXPECT_EQ(box_.IsParsed() != 0, c.valid) << c.text;
            EXPECT_DOUBLE_EQ(box_.GetSpan().GetTotalSeconds(), c.valid ? c.seconds : kept.GetTotalSeconds())
                << zone << " " << c.text;
        }
    }
}

TEST_F(TimeEditTest, ASpanShowsItsTotalHoursAndReadsBackFromItsOwnText)
{
    for (double seconds : {0.0, 59.0, 3600.0 + 30 * 60 + 15, 23 * 3600.0 + 59 * 60 + 59}) {
        box_.SetupSpan(CTimeSpanPlus(seconds), nullptr, nullptr, 0);
        const std::string shown = Text();
        box_.SetupSpan(CTimeSpanPlus(1234), nullptr, nullptr, 0);
        ASSERT_TRUE(box_.SetTextAndParse(shown.c_str())) << shown;
        EXPECT_DOUBLE_EQ(box_.GetSpan().GetTotalSeconds(), seconds) << shown;
    }
    box_.SetupSpan(CTimeSpanPlus(26 * 3600 + 30 * 60 + 15), nullptr, nullptr, 0);
    EXPECT_EQ(Text(), "26:30:15.00");
    box_.SetupSpan(CTimeSpanPlus(59.999), nullptr, nullptr, 0);
    EXPECT_EQ(Text(), "00:01:00.00");
}

TEST_F(TimeEditTest, WeekAndSecondsStayInTheirRanges)
{
    struct Case {
        const char* text;
        bool valid;
        double seconds;
    };
    const Case cases[] = {
        {"1234/5", false, 0}, {"12/604800", true, 604800}, {"12/604800.5", false, 0},
        {"-1/3", false, 0},   {"300", true, 300},          {"1023/0.25", true, 0.25},
    };
    for (const Case& c : cases) {
        box_.SetupSpan(CTimeSpanPlus(42), nullptr, nullptr, 1);
        EXPECT_EQ(box_.SetTextAndParse(c.text) != 0, c.valid) << c.text;
        EXPECT_DOUBLE_EQ(box_.GetSpan().GetTotalSeconds(), c.valid ? c.seconds : 42) << c.text;
    }
}

TEST_F(TimeEditTest, TimesReadBackFromTheBoxsOwnTextInEveryFormatAndZone)
{
    // The local format follows the zone: 2005-04-02 00:30 GPS time is 09:29:47 in Tokyo.
    tDisplaySettings::Global()->GPSTimeFormat(1);
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    std::string local[2];
    for (int k = 0; k < 2; ++k) {
        ZoneScope scope(k ? "Asia/Tokyo" : "UTC");
        box_.Setup(CTimePlus(1316, 518400.0 + 1800), nullptr, nullptr);
        local[k] = Text();
    }
    EXPECT_NE(local[1].find("09:29:47"), std::string::npos) << local[1];
    EXPECT_NE(local[0].find("00:29:47"), std::string::npos) << local[0];

    std::mt19937_64 random(20050402);
    // 1990 to 2035 on the GPS scale.
    std::uniform_real_distribution<double> when(631152000.0, 2051222400.0);
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/St_Johns"}) {
        ZoneScope scope(zone);
        for (int format : {0, 1, 2}) {
            tDisplaySettings::Global()->GPSTimeFormat(format);
            tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
            int failures = 0;
            for (int i = 0; i < 1000 && failures < 5; ++i) {
                const CTimePlus t(when(random));
                box_.Setup(t, nullptr, nullptr);
                const std::string shown = Text();
                // The box reads the text back from another time.
                box_.Setup(CTimePlus(t.GetTime() + 86400 * 3 + 3671), nullptr, nullptr);
                const BOOL valid = box_.SetTextAndParse(shown.c_str());
                // (The text gives the time to its shown precision: the nearest second or tenth.)
                if (!valid || std::fabs(box_.GetTime().GetTime() - t.GetTime()) > 0.5 + 1e-6) {
                    ++failures;
                    ADD_FAILURE() << zone << " format " << format << ": " << shown << " read as "
                                  << std::fixed << box_.GetTime().GetTime() << " for " << t.GetTime();
                }
            }
        }
    }
    box_.Setup(CTimePlus(1e9), nullptr, nullptr);
    EXPECT_FALSE(box_.SetTextAndParse(""));
    EXPECT_EQ(box_.GetTime().GetGPSTime(), 1000000000);
    EXPECT_FALSE(box_.SetTextAndParse("not a time"));
    EXPECT_EQ(box_.GetTime().GetGPSTime(), 1000000000);
}

// An epoch of a receiver that steps its clock lies off the whole second: the box shows the time
// it holds, not the second before, and a fraction typed in is kept.
TEST_F(TimeEditTest, ATimeOffTheWholeSecondIsShownAndReadWithItsFraction)
{
    tDisplaySettings::Global()->GPSTimeFormat(0);
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    box_.Setup(CTimePlus(1316, 521969.996), nullptr, nullptr);
    const std::string shown = Text();
    EXPECT_EQ(shown.find("521969.0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("52197"), std::string::npos) << shown;
    ASSERT_TRUE(box_.SetTextAndParse("1316 / 521969.5"));
    EXPECT_NEAR(box_.GetTime().GetGPSSeconds(), 521969.5, 1e-6);
}

TEST_F(TimeEditTest, EscapeUndoesTheTypingAndLosingTheFocusReadsAModifiedText)
{
    box_.SetupSpan(CTimeSpanPlus(3600), nullptr, nullptr, 0);
    box_.SetFocus();
    box_.UserType("2:00");
    box_.SendMessage(WM_CHAR, 27, 1);
    EXPECT_EQ(Text(), "01:00:00.00");
    EXPECT_FALSE(box_.IsParsed());
    EXPECT_DOUBLE_EQ(box_.GetSpan().GetTotalSeconds(), 3600);

    box_.UserType("2:00");
    box_.SendMessage(WM_CHAR, 13, 1);   // Enter hands the focus to the parent, which commits
    EXPECT_EQ(CWnd::GetFocus(), &parent_);
    EXPECT_TRUE(box_.IsParsed());
    EXPECT_DOUBLE_EQ(box_.GetSpan().GetTotalSeconds(), 7200);

    // An unmodified text is not read again; a refused one clears valid until the next good one.
    box_.SetFocus();
    box_.UserType("90");
    parent_.SetFocus();
    EXPECT_FALSE(box_.IsValid());
    EXPECT_DOUBLE_EQ(box_.GetSpan().GetTotalSeconds(), 7200);
    box_.SetFocus();
    box_.UserType("0:45");
    parent_.SetFocus();
    EXPECT_TRUE(box_.IsValid());
    EXPECT_DOUBLE_EQ(box_.GetSpan().GetTotalSeconds(), 45 * 60);
}

} // namespace time_edit_test
