// The satellite chart windows over G11 of the GEONET station 0759: the frame's bars, the series
// a chart window starts with and those it cannot show, a switch that rebuilds the data sets,
// series 10 plotted at its own times, the time axis labels by the span, the export and the print
// of a chart window.
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Printers.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"
#include "timeline/views/CSatelliteSeries.h"
#include "timeline/views/SatelliteChart.h"
#include "components/ulvanta/project/CTimePlus.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace satellite_chart_test {

const std::string kTools = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/tools";
const std::string kGnss = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss";

class SatelliteChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        const std::string script = dir.write("convert.py", "import sys\nsys.path[:0] = ['" + kTools + "']\nimport rnx2dat\n" +
                                                               "rnx2dat.main(['" + kGnss + "/07590920.05o', '-o', '" +
                                                               dir.file("0759.dat") + "'])\n");
        suite_testing::CommandOutput("/usr/bin/python3 " + script);
        series = std::make_unique<CSatelliteSeries>(11, dir.file("0759.dat"), 1);
        ASSERT_EQ(series->Result(), 0);
        ASSERT_FALSE(series->m_Series[0].empty());
    }
    void TearDown() override
    {
        if (frame) frame->OnClose();
    }
    CChartMainFrame* Open()
    {
        frame = new CChartMainFrame(nullptr, series.get());
        if (!frame->Open("0759 - satellite 11")) frame = nullptr;
        return frame;
    }
    static bool Enabled(CFrameWnd& target, UINT id, int* check = nullptr)
    {
        CCmdUI ui(id);
        ui.m_bEnabled = false;
        target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        if (check) *check = ui.m_nCheck;
        return ui.m_bEnabled;
    }

    suite_testing::TempDir dir;
    std::unique_ptr<CSatelliteSeries> series;
    CChartMainFrame* frame = nullptr;
};

TEST_F(SatelliteChartTest, AChartWindowStartsWithTheValuesAt8AndSwitchesRebuildItsSets)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(frame->ChartWindows().size(), 1u);
    // The tool bar's three buttons show pictures.
    EXPECT_EQ(frame->ToolBar().GetCount(), 4);
    EXPECT_EQ(frame->ToolBar().GetImageList().GetImageCount(), 3);
    CChartFrame* chart = frame->ChartWindows()[0];
    CChartView* view = chart->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Chart().GetChart(), 0u);
    // Sets 5 and 8 at the start; series 10 is empty here, so set 11 is not available.
    ASSERT_NE(view->Data(), nullptr);
    EXPECT_EQ(view->Data()->setCount, 2);
    EXPECT_EQ(view->Data()->sets[0].points, static_cast<int>(series->m_Series[1].size()));
    EXPECT_EQ(view->Data()->sets[1].points, static_cast<int>(series->m_Series[2].size()));
    int check = -1;
    EXPECT_TRUE(Enabled(*chart, 32306, &check));
    EXPECT_EQ(check, 1);
    EXPECT_FALSE(Enabled(*chart, 32312));
    CWnd* box = frame->SeriesBar().GetDlgItem(32312);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsWindowEnabled());
    EXPECT_TRUE(frame->SeriesBar().GetDlgItem(32303)->IsWindowEnabled());

    // L1 code minus carrier on: three sets, the new one first (set order).
    chart->OnCmdMsg(32303, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(view->Data()->setCount, 3);
    EXPECT_EQ(view->Data()->sets[0].y, series->m_Series[3].data());
    EXPECT_EQ(view->Data()->sets[0].x, series->m_Series[1].data());
    // All off: no sets, and nothing to export.
    for (UINT id : {32303u, 32306u, 32307u}) chart->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->Data()->setCount, 0);
    EXPECT_FALSE(Enabled(*chart, 32301));

    // A second window has switches of its own.
    frame->OnCmdMsg(32300, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(frame->ChartWindows().size(), 2u);
    EXPECT_EQ(frame->ChartWindows()[1]->GetView()->Data()->setCount, 2);
    EXPECT_EQ(view->Data()->setCount, 0);
}

// The frame's status bar: nothing in the value and time panes until the pointer is over the data,
// then the value there and its time, each in a pane wide enough for it.
TEST_F(SatelliteChartTest, TheStatusBarShowsTheValueAndTimeUnderThePointerWhole)
{
    ASSERT_NE(Open(), nullptr);
    CStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetCount(), 3);
    EXPECT_EQ(std::string(bar->GetPaneText(1).GetString()), "");
    EXPECT_EQ(std::string(bar->GetPaneText(2).GetString()), "");
    CChartView* view = frame->ChartWindows()[0]->GetView();
    CRect client;
    view->GetClientRect(&client);
    auto driver = std::make_unique<gdi::RecordingDriver>();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    ASSERT_EQ(XrtDrawToDC(view->Chart().GetChart(), &dc, 3, 4, 0, 0, client.Width(), client.Height()), 1);
    // The front end hands the move to the chart's own window, which covers the view.
    view->Chart().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.Width() / 2, client.Height() / 2));
    const std::string value = bar->GetPaneText(1).GetString(), time = bar->GetPaneText(2).GetString();
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    EXPECT_TRUE(!value.empty() && end && *end == 0) << value;
    EXPECT_NE(time, "00:00:00.0  0000/00/00");
    for (int pane : {1, 2}) {
        UINT id = 0, style = 0;
        int width = 0;
        bar->GetPaneInfo(pane, id, style, width);
        EXPECT_GE(width, bar->GetPaneText(pane).GetLength()) << pane << ": " << bar->GetPaneText(pane).GetString();
    }
}

TEST_F(SatelliteChartTest, Series10IsPlottedAtItsOwnTimes)
{
    // Values at byte 72 at times that are not the L1 times.
    series->m_Series[10] = {5, 6};
    series->m_Series10Times = {30.5, 90.5};
    ASSERT_NE(Open(), nullptr);
    CChartFrame* chart = frame->ChartWindows()[0];
    chart->OnCmdMsg(32312, CN_COMMAND, nullptr, nullptr);
    CChartView* view = chart->GetView();
    ASSERT_EQ(view->Data()->setCount, 3);
    const XrtSet& set = view->Data()->sets[2];
    EXPECT_EQ(set.points, 2);
    EXPECT_EQ(set.x, series->m_Series10Times.data());
    EXPECT_EQ(set.y, series->m_Series[10].data());
}

TEST_F(SatelliteChartTest, TimeLabelsEvery900SecondsDoubledToEightAtMost)
{
    ASSERT_NE(Open(), nullptr);
    CChartView* view = frame->ChartWindows()[0]->GetView();
    const XrtHandle h = view->Chart().GetChart();
    struct Case {
        double last;
        double step;
    };
    const Case cases[] = {{7200, 900}, {7201, 1800}, {14400, 1800}, {14401, 3600}, {86370, 14400}};
    const std::vector<double> kept = series->m_Series[0];
    for (const Case& c : cases) {
        series->m_Series[0] = {0.0, c.last};
        view->SetTimeAxis();
        const int n = XrtValueLabelCount(h, 0);
        ASSERT_GE(n, 2) << c.last;
        EXPECT_DOUBLE_EQ(XrtNthValueLabel(h, 0, 1).value - XrtNthValueLabel(h, 0, 0).value, c.step) << c.last;
        EXPECT_LE(XrtNthValueLabel(h, 0, n - 1).value, c.last);
    }
    series->m_Series[0] = kept;
    // 2005-04-02 00:00:00 GPS is 518400 s of the week: labels of GPS seconds with one decimal.
    view->SetTimeAxis();
    char first[32];
    std::snprintf(first, sizeof first, "%8.1f", 518400 + XrtNthValueLabel(h, 0, 0).value);
    EXPECT_STREQ(XrtNthValueLabel(h, 0, 0).text, first);
    EXPECT_EQ(std::fmod(518400 + XrtNthValueLabel(h, 0, 0).value, 900), 0);
    EXPECT_EQ(XrtGetValue(h, XRT_X_ANNOTATION), 2);
    // Times of day on the UTC scale (GPS is 13 s ahead in 2005): the 00:15:00 GPS label reads
    // 00:14:47. Any other format leaves the labels to the chart's clock, based on the reference
    // time on the UTC scale.
    tDisplaySettings settings;
    tDisplaySettings* before = tDisplaySettings::Global(&settings);
    settings.GPSTimeFormat(2);
    view->SetTimeAxis();
    const std::string timeOfDay = XrtNthValueLabel(h, 0, 0).text;
    const std::intptr_t dayAnnotation = XrtGetValue(h, XRT_X_ANNOTATION);
    settings.GPSTimeFormat(1);
    view->SetTimeAxis();
    tDisplaySettings::Global(before);
    EXPECT_EQ(timeOfDay, "00:14:47");
    EXPECT_EQ(dayAnnotation, 2);
    EXPECT_EQ(XrtGetValue(h, XRT_X_ANNOTATION), 3);
    EXPECT_EQ(XrtGetValue(h, XRT_TIME_BASE),
              static_cast<std::intptr_t>(CTimePlus(series->m_nReferenceTime).GetGPSTime()) - 13);
}

TEST_F(SatelliteChartTest, TheExportAndThePrintOfAChartWindow)
{
    ASSERT_NE(Open(), nullptr);
    CChartFrame* chart = frame->ChartWindows()[0];
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    CScriptedPrompter prompter;
    CPrompter* previous = AfxSetPrompter(&prompter);

    const std::string txt = dir.file("G11.txt");
    chooser.AnswerFile({CString(txt.c_str())});
    chart->OnCmdMsg(32301, CN_COMMAND, nullptr, nullptr);
    const std::string text = suite_testing::readFile(txt);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("Satellite G11 of 0759.dat\r\n\r\n"), 0u) << text.substr(0, 80);
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    // Offered as the session and the satellite with ".txt" (no session here), a save that asks
    // before overwriting.
    const CFileChoice& asked = chooser.FileChoices()[0];
    EXPECT_FALSE(asked.open);
    EXPECT_STREQ(asked.fileName.GetString(), "G11.txt");
    EXPECT_STREQ(asked.defaultExt.GetString(), "txt");
    EXPECT_NE(asked.flags & OFN_OVERWRITEPROMPT, 0u);
    // Cancelled: nothing is written.
    const auto entries = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
        return n;
    };
    const std::size_t before = entries();
    std::filesystem::remove(txt);
    chooser.Cancel();
    chart->OnCmdMsg(32301, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(chooser.FileChoices().size(), 2u);
    EXPECT_EQ(entries(), before - 1);
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();

    const std::string pdf = dir.file("chart.pdf");
    ASSERT_TRUE(win::AddPrinter({"Chart printer", "PDF", pdf, "A4", 100}));
    CPrintChoice choice;
    choice.printerName = "Chart printer";
    chooser.AnswerPrint(choice);
    chart->OnCmdMsg(32313, CN_COMMAND, nullptr, nullptr);
    const std::string page = suite_testing::CommandOutput("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_NE(page.find("Survey , satellite 11"), std::string::npos) << page;
    EXPECT_NE(page.find("L1 value 8"), std::string::npos) << page;
    EXPECT_EQ(suite_testing::CommandOutput("pdfinfo '" + pdf + "' | awk '/^Pages:/{print $2}'"), "1\n");
    suite_testing::CommandOutput("pdftoppm -png -r 40 -singlefile '" + pdf + "' /tmp/w160-chart-page");
    win::DeletePrinter("Chart printer");
    AfxSetPrompter(previous);
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
}

} // namespace satellite_chart_test
