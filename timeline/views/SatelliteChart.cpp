/*
 * Shows the value series of a satellite's tracking row as charts in MDI windows of their own, with
 * printing, text export and a status bar readout. InstallChartWindows hooks the opening call: it
 * makes a series for the row and a CChartMainFrame over it, whose CChartFrame children each hold a
 * CChartView that fills a CChart2D control. Registry owns the series while the windows keep plain
 * pointers to it, so a window must be destroyed before its entry is erased. The order of kSets
 * also indexes the show flags, the availability flags and the labels.
 */
#include "timeline/views/SatelliteChart.h"

#include "components/ulvanta/project/CTimePlus.h"
#include "engine/base/tTime.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/views/CSatelliteSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CChart2D, CWnd)
IMPLEMENT_DYNAMIC(CChartView, CView)
IMPLEMENT_DYNAMIC(CChartFrame, CMDIChildWnd)
IMPLEMENT_DYNAMIC(CChartMainFrame, CMDIFrameWnd)

namespace satellite_chart {

constexpr double kGpsEpochSeconds = 315964800.0;
// Sent to a chart frame to have its time axis labelled again, see OnRefreshTimes.
constexpr UINT kRefreshTimes = WM_USER + 100;
constexpr UINT kChartMenu = 31113;
constexpr UINT kToolBar = 31114;
constexpr UINT kSeriesBarTemplate = 31131;
constexpr UINT kSeriesBarId = 59647;
constexpr UINT kContextMenu = 31258;
constexpr unsigned kYTitleText = 32457;
constexpr unsigned kXTitleText = 32384;
constexpr unsigned kPrintHeaderText = 32385;
constexpr unsigned kChartTitleText = 32372;
constexpr unsigned kFrameTitleText = 32401;
constexpr unsigned kPrintFailedText = 61702;
constexpr DWORD kPrintDialogFlags = 0x14000C;
constexpr UINT kHelpContext = 47;
constexpr UINT kFirstChartHelp = 1251;
constexpr DWORD kMaximize = 0x01000000;   // WS_MAXIMIZE

// The sets in their order: switch command, x series (-1: series 10's own times), y series, line
// colour, point style, point colour.
struct SetRule {
    UINT command;
    int x, y;
    COLORREF line;
    int pointStyle;
    COLORREF point;
};
// The position k in this table is also the index into m_bShow, m_bAvailable and m_strLabels, so a
// row cannot be moved alone. The commands do not follow the order: 32345 at position 9 lies
// outside 32303 to 32312, which is why the frame's message map has a second range.
const SetRule kSets[series_export::kSetCount] = {
    {32303, 1, 3, RGB(0, 0, 255), 3, RGB(0, 0, 255)},
    {32311, 2, 4, RGB(0, 255, 0), 3, RGB(255, 0, 255)},
    {32304, 0, 12, RGB(255, 0, 0), 3, RGB(255, 0, 0)},
    {32305, 0, 11, RGB(0, 124, 0), 3, RGB(0, 255, 0)},
    {32306, 1, 5, RGB(0, 124, 124), 2, RGB(25, 255, 25)},
    {32308, 1, 6, RGB(0, 0, 124), 4, RGB(0, 0, 124)},
    {32310, 1, 7, RGB(124, 0, 0), 5, RGB(124, 0, 0)},
    {32307, 2, 8, RGB(124, 124, 255), 2, RGB(25, 25, 200)},
    {32309, 2, 9, RGB(124, 124, 0), 4, RGB(124, 124, 25)},
    {32345, 0, 13, RGB(0, 124, 124), 5, RGB(25, 255, 25)},
    {32312, -1, 10, RGB(0, 255, 0), 5, RGB(255, 0, 255)},
};

// The string resource is used as the printf format, so it must take a string and then an int, in
// that order. Text beyond 511 characters is cut off.
std::string Formatted(unsigned id, const char* a, int b)
{
    char text[512];
    std::snprintf(text, sizeof text, LoadStr(id), a, b);
    return text;
}

// Fractions are dropped before the change of epoch: 1000000000.7 becomes 1000000000, then
// 684035200 GPS seconds, which is converted by the user's time settings.
std::string ConfiguredTime(double secondsSince1970)
{
    tString text;
    DDX_ConvertConfiguredTime(tGPSTime(std::floor(secondsSince1970) - kGpsEpochSeconds), text);
    return text.GetString();
}

// Without global display settings the format is 0, which SetTimeAxis shows as plain seconds.
int GpsTimeFormat()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? settings->GPSTimeFormat() : 0;
}

// The session name and the satellite id of the series' tracking row ("" without one).
std::string Session(const CSatelliteSeries* series)
{
    return series && series->m_pSvRow && series->m_pSvRow->m_pSurvey ? series->m_pSvRow->m_pSurvey->m_strSession : std::string();
}
// Without a satellite object behind the row the id is built from the number with two digits, so 7
// gives "G07", and a null series gives "G00".
std::string Svid(const CSatelliteSeries* series)
{
    if (series && series->m_pSvRow && series->m_pSvRow->m_pSv) return series->m_pSvRow->m_pSv->GetSVID();
    char text[16];
    std::snprintf(text, sizeof text, "G%02d", series ? series->GetSVNumber() : 0);
    return text;
}
// The survey's own file name is preferred; otherwise the last part of the series' path is used.
std::string DataFileName(const CSatelliteSeries* series)
{
    if (series && series->m_pSvRow && series->m_pSvRow->m_pSurvey && series->m_pSvRow->m_pSurvey->m_pSurv)
        return series->m_pSvRow->m_pSurvey->m_pSurv->GetDataFileName(1);
    return series ? std::filesystem::path(series->m_strPath).filename().string() : std::string();
}

// The document's open chart windows and the series they own.
struct Open {
    // Not owned: the frame deletes itself when its window is destroyed.
    CChartMainFrame* frame = nullptr;
    std::unique_ptr<CSatelliteSeries> series;
};
// A document has an entry only from its first request for a chart on, and onClosed removes the
// entry with its last window.
std::map<CTimelineDoc*, std::vector<Open>>& Registry()
{
    static std::map<CTimelineDoc*, std::vector<Open>> registry;
    return registry;
}

} // namespace satellite_chart

using namespace satellite_chart;

// ---- CChart2D

BEGIN_MESSAGE_MAP(CChart2D, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CChart2D::~CChart2D()
{
    if (m_hChart) XrtDestroy(m_hChart);
}

// The window has to exist before the chart can be attached to it. If either chart step fails the
// window is destroyed again, so a true result means both are there.
bool CChart2D::CreateChart(LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!Create("OlectraChart2D", title, style, rect, parent, id)) return false;
    m_hChart = XrtCreate();
    if (!m_hChart || !XrtAttachWindow(m_hChart, GetSafeHwnd())) {
        DestroyWindow();
        return false;
    }
    return true;
}

// The pointer over the chart is the view's to read (the value and time under it): the move goes
// on to the parent in its client coordinates.
void CChart2D::OnMouseMove(UINT flags, CPoint point)
{
    CWnd* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd()) return;
    POINT at{point.x, point.y};
    ClientToScreen(&at);
    parent->ScreenToClient(&at);
    parent->SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(at.x, at.y));
}

void CChart2D::OnPaint()
{
    // Made even when nothing is drawn, because the paint DC validates the update region; without
    // it Windows would go on sending WM_PAINT while XRT_REPAINT is off.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_hChart && XrtGetValue(m_hChart, XRT_REPAINT))
        XrtDrawToDC(m_hChart, &dc, 3, 4, 0, 0, client.Width(), client.Height());
    ClearNeedsPaint();
}

void CChart2D::OnDestroyWindow()
{
    if (m_hChart) XrtDestroy(m_hChart);
    // Cleared so that the destructor does not destroy the same chart a second time.
    m_hChart = 0;
    CWnd::OnDestroyWindow();
}

// ---- CChartView

BEGIN_MESSAGE_MAP(CChartView, CView)
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_COMMAND(32313, OnFilePrint)
END_MESSAGE_MAP()

CChartView::CChartView(CSatelliteSeries* series) : m_pSeries(series)
{
    // The label texts are consecutive string resources, so position k in kSets goes with string
    // 32373 + k.
    for (int k = 0; k < series_export::kSetCount; ++k) m_strLabels[k] = LoadStr(32373 + k);
    m_Font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
}

CChartView::~CChartView() { FreeChartData(); }

// Inside a CChartFrame the frame's flags count, so its menu toggles decide what is drawn and
// exported; under another parent the view's own flags are used.
const int* CChartView::Shown() const
{
    if (auto* frame = dynamic_cast<CChartFrame*>(GetParentFrame())) return frame->m_bShow;
    return m_nOwnShown;
}

void CChartView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CRect client;
    if (CFrameWnd* frame = GetParentFrame()) frame->GetClientRect(&client);
    else GetClientRect(&client);
    // If this fails the view stays empty. The later methods test the window or the chart handle
    // before they use the chart.
    if (!m_Chart.CreateChart("", WS_CHILD | WS_VISIBLE, client, this, 0)) return;
    const XrtHandle h = m_Chart.GetChart();
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (int p : {XRT_BACKGROUND_COLOR, XRT_GRAPH_BACKGROUND_COLOR, XRT_DATA_AREA_BACKGROUND_COLOR}) XrtSetValues(h, p, window);
    XrtSetValues(h, XRT_DOUBLE_BUFFER, 1);
    XrtSetValues(h, XRT_LEGEND_SHOW, 1);
    XrtSetText(h, XRT_Y_TITLE, LoadStr(kYTitleText));
    XrtSetValues(h, XRT_GRAPH_BORDER, 2);
    // The chart is handed the address of m_Font, so the font object has to stay in place for as
    // long as the chart uses it.
    for (int p : {XRT_LEGEND_FONT, XRT_AXIS_FONT, XRT_HEADER_FONT}) XrtSetValues(h, p, reinterpret_cast<std::intptr_t>(&m_Font));
    XrtSetValues(h, XRT_LEGEND_ANCHOR, 2);
    XrtSetValues(h, XRT_LEGEND_ORIENTATION, 32);
    XrtSetValues(h, XRT_LEGEND_BORDER, 2);
    XrtSetValues(h, XRT_Y_GRID, 1);
    XrtSetValues(h, XRT_X_GRID, 1);
    BuildChartData();
    SetTimeAxis();
}

// Hands the shown sets to the chart without copying the values: each XrtSet points straight into
// the vectors of the series. The series must therefore outlive the data, and its vectors must not
// be resized while it is attached.
void CChartView::BuildChartData()
{
    FreeChartData();
    if (!m_pSeries) return;
    const int* shown = Shown();
    int count = 0;
    for (int k = 0; k < series_export::kSetCount; ++k) count += shown[k] != 0;
    m_pData = XrtMakeData(2, count, static_cast<int>(m_pSeries->m_Series[0].size()), 0);
    // Sized once before the address is taken; growing m_Sets later would leave m_pData->sets
    // pointing at freed memory.
    m_Sets.assign(static_cast<std::size_t>(count), XrtSet{});
    m_pData->sets = m_Sets.empty() ? nullptr : m_Sets.data();
    const XrtHandle h = m_Chart.GetChart();
    int n = 0;
    for (int k = 0; k < series_export::kSetCount; ++k) {
        if (!shown[k]) continue;
        const SetRule& rule = kSets[k];
        auto& y = m_pSeries->m_Series[rule.y];
        // Series 10 against its own times; the others against their abscissa series.
        auto& x = rule.x < 0 ? m_pSeries->m_Series10Times : m_pSeries->m_Series[rule.x];
        // The shorter of the two lengths counts, so that neither array is read past its end: 100
        // times with 98 values give 98 points.
        m_Sets[static_cast<std::size_t>(n)] =
            XrtSet{static_cast<int>(std::min(x.size(), y.size())), x.data(), y.data()};
        XrtSetNthSetLabel(h, n, m_strLabels[k].c_str());
        XrtDataStyle style;
        style.lineColor = rule.line;
        style.pointStyle = rule.pointStyle;
        style.pointColor = rule.point;
        XrtSetNthDataStyle(h, n, &style);
        // n counts only the shown sets while k walks the whole table, so labels and styles land on
        // the chart's own set numbers. With sets 4 and 7 shown they become 0 and 1.
        ++n;
    }
    XrtSetValues(h, XRT_DATA, reinterpret_cast<std::intptr_t>(m_pData));
}

void CChartView::FreeChartData()
{
    // The chart lets go of the data first; otherwise a repaint could read through a pointer to
    // memory freed below.
    if (const XrtHandle h = m_Chart.GetChart()) XrtSetValues(h, XRT_DATA, 0);
    XrtDestroyData(m_pData);
    m_pData = nullptr;
    m_Sets.clear();
}

// Picks one of three labellings by the GPS time format: 0 gives GPS seconds, 2 gives UTC clock
// texts placed by hand, and any other value leaves the clock labels to the chart. Positions on the
// axis are seconds after the reference time.
void CChartView::SetTimeAxis()
{
    const XrtHandle h = m_Chart.GetChart();
    if (!h || !m_pSeries) return;
    const double reference = m_pSeries->m_nReferenceTime;
    char title[512];
    std::snprintf(title, sizeof title, LoadStr(kXTitleText), ConfiguredTime(reference).c_str());
    XrtSetText(h, XRT_X_TITLE, title);
    const int format = GpsTimeFormat();
    // The labels leave the chart before their texts are cleared, so no label is left with a
    // pointer to a text that is gone.
    XrtClearValueLabels(h, 0);
    m_ValueLabelTexts.clear();
    if (format != 0 && format != 2) {
        // The chart's clock labels: the time base is the reference time on the UTC scale.
        XrtSetValues(h, XRT_TIME_BASE, static_cast<std::intptr_t>(CTimePlus(reference).GetUTCTime().GetGPSTime()));
        XrtSetValues(h, XRT_TIME_UNIT, 1);
        XrtSetValues(h, XRT_X_ANNOTATION, 3);
        return;
    }
    XrtSetValues(h, XRT_X_ANNOTATION, 2);
    const CTimePlus ref(reference);
    const double g = ref.GetGPSSeconds();
    const auto& epochs = m_pSeries->m_Series[0];
    const double last = epochs.empty() ? 0 : epochs.back();
    // Starts at a quarter of an hour and doubles until at most eight steps cover the data: a span
    // of 10000 s gives 11.1 steps of 900, so 1800 is used, with 5.6 steps.
    double step = 900;
    while (last / step > 8) step *= 2;
    // Labels fall on whole multiples of the step in GPS seconds, not on the start of the data.
    // With g = 346500 and a step of 1800 the remainder is 900, so the first label is at position
    // 900 and reads 347400.0. When g is itself a multiple, the first label comes one full step in.
    for (double position = step - std::fmod(g, step); position <= last; position += step) {
        char text[64];
        if (format == 0) std::snprintf(text, sizeof text, "%8.1f", g + position);
        else std::snprintf(text, sizeof text, "%s", CTimePlus(reference + position).GetUTCTime().Format("%H:%M:%S", 0).c_str());
        // Kept in the member because the local buffer ends with each pass of the loop.
        m_ValueLabelTexts.emplace_back(text);
        const XrtValueLabel label{position, m_ValueLabelTexts.back().c_str()};
        XrtSetValueLabel(h, 0, &label);
    }
}

// The view paints nothing itself; the chart window covering it is told to repaint.
void CChartView::OnDraw(CDC*)
{
    if (m_Chart.GetSafeHwnd()) m_Chart.Invalidate(TRUE);
}

void CChartView::OnSize(UINT, int cx, int cy)
{
    // The chart stays at the view's origin, so a point in the view has the same coordinates in the
    // chart. OnMouseMove relies on this when it maps the pointer.
    if (m_Chart.GetSafeHwnd()) m_Chart.MoveWindow(0, 0, cx, cy, TRUE);
}

void CChartView::OnMouseMove(UINT, CPoint point)
{
    const XrtHandle h = m_Chart.GetChart();
    if (!h || !m_pSeries) return;
    XrtMapResult r;
    // Points outside the data area are ignored. The comparison is negated so that a value that is
    // not a number is turned away along with the huge ones.
    if (XrtMap(h, 1, point.x, point.y, &r) != XRT_MAP_INSIDE || !(std::fabs(r.y) < XRT_HUGE)) return;
    CFrameWnd* frame = GetParentFrame();
    // The status bar belongs to the main frame, not to the MDI child that is the view's direct
    // parent frame.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame); child && child->GetMDIFrame()) frame = child->GetMDIFrame();
    CStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar) return;
    char value[64];
    std::snprintf(value, sizeof value, "%5.2f", r.y);
    bar->SetPaneText(1, value);
    // The mapped x is seconds after the reference time, so adding the two gives the time under the
    // pointer.
    bar->SetPaneText(2, ConfiguredTime(m_pSeries->m_nReferenceTime + r.x).c_str());
}

// Draws the screen's chart onto the given DC, with a header and white backgrounds for the
// duration. Both OnPrint and OnFilePrint end here, and neither the page nor the document is
// started or ended in this method.
void CChartView::PrintPage(CDC* dc)
{
    const XrtHandle h = m_Chart.GetChart();
    if (!h || !dc || !m_pSeries) return;
    const std::string header = Formatted(kPrintHeaderText, Session(m_pSeries).c_str(), m_pSeries->GetSVNumber());
    // CChart2D::OnPaint draws nothing while this is 0, so the print colours and header do not show
    // up on screen. It goes back to 1 only after the window colours are restored.
    XrtSetValues(h, XRT_REPAINT, 0);
    XrtSetText(h, XRT_HEADER_STRINGS, header.c_str());
    for (int p : {XRT_BACKGROUND_COLOR, XRT_GRAPH_BACKGROUND_COLOR, XRT_DATA_AREA_BACKGROUND_COLOR})
        XrtSetValues(h, p, RGB(255, 255, 255));
    CRect chart;
    m_Chart.GetClientRect(&chart);
    const int w = std::max(1, chart.Width()), hgt = std::max(1, chart.Height());
    const int pageW = dc->GetDeviceCaps(HORZRES), pageH = dc->GetDeviceCaps(VERTRES);
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_ANISOTROPIC);
    // Chooses the side that limits the size, multiplying in 64 bits instead of dividing. A chart
    // of 800 by 500 on a page of 6600 by 2400 compares 1920000 with 3300000, so height limits and
    // the scale is 2400/500 = 4.8. On 4800 by 6600 width limits and the scale is 6. Equal extents
    // in x and y keep the proportions.
    if (static_cast<long long>(w) * pageH < static_cast<long long>(hgt) * pageW) {
        dc->SetWindowExt(hgt, hgt);
        dc->SetViewportExt(pageH, pageH);
    } else {
        dc->SetWindowExt(w, w);
        dc->SetViewportExt(pageW, pageW);
    }
    XrtDrawToDC(h, dc, 3, 4, 0, 0, w, hgt);
    dc->RestoreDC(saved);
    XrtSetText(h, XRT_HEADER_STRINGS, nullptr);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (int p : {XRT_BACKGROUND_COLOR, XRT_GRAPH_BACKGROUND_COLOR, XRT_DATA_AREA_BACKGROUND_COLOR}) XrtSetValues(h, p, window);
    XrtSetValues(h, XRT_REPAINT, 1);
}

void CChartView::OnPrint(CDC* dc, CPrintInfo*) { PrintPage(dc); }

// Prints one page through a printer DC of its own. Cancelling the dialog ends it silently, while a
// failure to make the DC, start the job or end it shows the same message.
void CChartView::OnFilePrint()
{
    CPrintDialog dialog(FALSE, kPrintDialogFlags);
    if (dialog.DoModal() != IDOK) return;
    CDC dc;
    const bool made = dc.CreatePrinterDC(dialog.GetDeviceName().GetString()) != FALSE;
    const std::string title = Formatted(kPrintHeaderText, Session(m_pSeries).c_str(), m_pSeries ? m_pSeries->GetSVNumber() : 0);
    DOCINFO job;
    // The job holds only pointers, so title and output must stay alive until the document has
    // started.
    job.lpszDocName = title.c_str();
    const std::string output = dialog.m_choice.outputFile.GetString();
    if (!output.empty()) job.lpszOutput = output.c_str();
    // The test of made comes first, so StartDoc is not called on a DC that could not be made.
    if (!made || dc.StartDoc(&job) <= 0) {
        AfxMessageBox(LoadStr(kPrintFailedText), MB_OK);
        return;
    }
    dc.StartPage();
    PrintPage(&dc);
    if (dc.EndPage() <= 0 || dc.EndDoc() <= 0) AfxMessageBox(LoadStr(kPrintFailedText), MB_OK);
}

// Writes the sets shown at this moment. The offered name joins session and satellite, so session
// "AB12" and satellite 7 give "AB12G07.txt". False can mean no series, a cancelled dialog or a
// failed write.
bool CChartView::ExportText()
{
    if (!m_pSeries) return false;
    const std::string offered = Session(m_pSeries) + Svid(m_pSeries) + ".txt";
    CFileDialog dialog(FALSE, "txt", offered.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, GetParentFrame());
    if (dialog.DoModal() != IDOK) return false;
    const std::string text =
        series_export::Text(*m_pSeries, Shown(), Svid(m_pSeries), DataFileName(m_pSeries), GpsTimeFormat());
    return series_export::Write(text, dialog.GetPathName().GetString());
}

// ---- CChartFrame

BEGIN_MESSAGE_MAP(CChartFrame, CMDIChildWnd)
    ON_COMMAND_RANGE(32303, 32312, OnToggle)
    ON_COMMAND_RANGE(32345, 32345, OnToggle)
    ON_UPDATE_COMMAND_UI_RANGE(32303, 32312, OnUpdateToggle)
    ON_UPDATE_COMMAND_UI_RANGE(32345, 32345, OnUpdateToggle)
    ON_COMMAND(32301, OnExport)
    ON_UPDATE_COMMAND_UI(32301, OnUpdateExport)
    ON_COMMAND(32313, OnPrintChart)
    ON_MESSAGE(satellite_chart::kRefreshTimes, OnRefreshTimes)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CChartFrame::CChartFrame()
{
    for (int k = 0; k < series_export::kSetCount; ++k) m_bAvailable[k] = 1;
    // A new window starts with sets 4 and 7, series 5 and 8 of the table; OnCreateClient takes
    // them away again if they have no values.
    m_bShow[4] = m_bShow[7] = 1;
}

// Gives -1 for a command that is not in the table; callers test for it before using the result as
// an index.
int CChartFrame::SetOfCommand(UINT id)
{
    for (int k = 0; k < series_export::kSetCount; ++k)
        if (kSets[k].command == id) return k;
    return -1;
}

BOOL CChartFrame::OnCreateClient(CCreateContext*)
{
    CSatelliteSeries* series = m_pSeriesToShow;
    // Has to run before OnInitialUpdate, which builds the chart from these flags through Shown. A
    // set without y values is both hidden and barred from being switched on later.
    if (series)
        for (int k = 0; k < series_export::kSetCount; ++k)
            if (series->m_Series[kSets[k].y].empty()) m_bShow[k] = m_bAvailable[k] = 0;
    m_pView = new CChartView(series);
    CRect client;
    GetClientRect(&client);
    if (!m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, this, AFX_IDW_PANE_FIRST)) {
        delete m_pView;
        m_pView = nullptr;
        return FALSE;
    }
    m_pView->OnInitialUpdate();
    SetActiveView(m_pView, FALSE);
    return TRUE;
}

// Flips one set and rebuilds the whole chart data, since the set numbers in the chart depend on
// which sets are shown. An unknown or unavailable set is ignored.
void CChartFrame::ToggleSeries(int set)
{
    if (set < 0 || set >= series_export::kSetCount || !m_bAvailable[set]) return;
    m_bShow[set] = !m_bShow[set];
    if (!m_pView) return;
    const XrtHandle h = m_pView->Chart().GetChart();
    // Held off during the exchange, so the chart window is not painted while its data is detached.
    XrtSetValues(h, XRT_REPAINT, 0);
    m_pView->FreeChartData();
    m_pView->BuildChartData();
    XrtSetValues(h, XRT_REPAINT, 1);
}

void CChartFrame::OnToggle(UINT id) { ToggleSeries(SetOfCommand(id)); }

void CChartFrame::OnUpdateToggle(CCmdUI* ui)
{
    const int set = SetOfCommand(ui->m_nID);
    ui->Enable(set >= 0 && m_bAvailable[set]);
    ui->SetCheck(set >= 0 && m_bShow[set] ? 1 : 0);
}

void CChartFrame::OnExport()
{
    if (m_pView) m_pView->ExportText();
}

// Export is offered only while at least one set is shown.
void CChartFrame::OnUpdateExport(CCmdUI* ui)
{
    bool any = false;
    for (int k = 0; k < series_export::kSetCount; ++k) any = any || m_bShow[k];
    ui->Enable(any);
}

void CChartFrame::OnPrintChart()
{
    if (m_pView) m_pView->OnFilePrint();
}

// Only the axis is labelled again, with the time format read anew; the curves stay, as their
// positions do not depend on the format.
LRESULT CChartFrame::OnRefreshTimes(WPARAM, LPARAM)
{
    if (m_pView) m_pView->SetTimeAxis();
    return 1;
}

void CChartFrame::OnRButtonDown(UINT, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(kContextMenu)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        POINT screen{point.x, point.y};
        // The click arrives in client coordinates, while TrackPopupMenu expects screen
        // coordinates.
        ClientToScreen(&screen);
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd() ? AfxGetMainWnd() : this);
    }
    menu.DestroyMenu();
}

// ---- CChartMainFrame

BEGIN_MESSAGE_MAP(CChartMainFrame, CMDIFrameWnd)
    ON_COMMAND(32300, OnNewChart)
    ON_COMMAND(32314, OnToggleDialogBar)
    ON_UPDATE_COMMAND_UI(32314, OnUpdateToggleDialogBar)
    ON_COMMAND(32315, OnToggleToolBar)
    ON_UPDATE_COMMAND_UI(32315, OnUpdateToggleToolBar)
    ON_COMMAND(32353, OnHelp)
    ON_COMMAND(32602, OnCloseChart)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CChartMainFrame::CChartMainFrame(CWnd* owner, CSatelliteSeries* series) : m_pSeries(series), m_pOwner(owner) {}

// Builds the window in order: frame, menu, bars, then the first chart. On false the frame has
// destroyed itself, so the caller must not touch it again.
bool CChartMainFrame::Open(const std::string& title)
{
    if (!Create(nullptr, title.c_str(), WS_OVERLAPPEDWINDOW, CRect(60, 60, 900, 620), m_pOwner)) return false;
    SetTitle(title.c_str());
    if (m_Menu.LoadMenu(kChartMenu)) SetMenu(&m_Menu);
    EnableDocking(CBRS_ALIGN_ANY);
    static const UINT indicators[] = {ID_SEPARATOR, 32453, 32448};
    const bool bars = m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, kToolBar) &&
                      m_wndToolBar.LoadToolBar(kToolBar) &&
                      m_wndDialogBar.Create(this, kSeriesBarTemplate, CBRS_TOP | 0x3C00, kSeriesBarId) &&
                      m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) &&
                      m_wndStatusBar.SetIndicators(indicators, 3);
    if (!bars) {
        DestroyWindow();
        return false;
    }
    // The indicators' texts size the value and time panes; they show nothing until the pointer
    // is over a chart's data.
    m_wndStatusBar.SetPaneText(1, "");
    m_wndStatusBar.SetPaneText(2, "");
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndDialogBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndDialogBar);
    // A series without values has its check box disabled (and series 10 its menu item).
    for (int k = 0; k < series_export::kSetCount; ++k)
        if (m_pSeries && m_pSeries->m_Series[kSets[k].y].empty())
            if (CWnd* box = m_wndDialogBar.GetDlgItem(static_cast<int>(kSets[k].command))) box->EnableWindow(FALSE);
    if (m_pSeries && m_pSeries->m_Series[10].empty())
        if (CMenu* m = GetMenu(); m && m->GetSubMenu(0)) m->GetSubMenu(0)->EnableMenuItem(32312, MF_BYCOMMAND | MF_GRAYED);
    RecalcLayout();
    if (!NewChartWindow()) {
        DestroyWindow();
        return false;
    }
    AfxShowTopLevelFrame(this);
    UpdateCommandUI();
    return true;
}

CChartFrame* CChartMainFrame::NewChartWindow()
{
    auto* frame = new CChartFrame;
    // Must be set before LoadFrame, which creates the client area and so runs OnCreateClient,
    // where the series is read.
    frame->m_pSeriesToShow = m_pSeries;
    const int number = static_cast<int>(m_ChartWindows.size()) + 1;
    // Only the first chart window is loaded with this id; later ones get 0.
    const UINT help = m_ChartWindows.empty() ? kFirstChartHelp : 0;
    if (!frame->LoadFrame(help, WS_CHILD | WS_VISIBLE | kMaximize | WS_OVERLAPPEDWINDOW, this, nullptr)) return nullptr;
    char title[64];
    std::snprintf(title, sizeof title, LoadStr(kChartTitleText), number);
    frame->SetTitle(title);
    frame->SetWindowText(title);
    m_ChartWindows.push_back(frame);
    frame->ActivateFrame();
    return frame;
}

void CChartMainFrame::OnNewChart()
{
    // The windows are tiled only when a new one was really made; a failure leaves the arrangement
    // alone.
    if (NewChartWindow()) MDITile(0);
}

void CChartMainFrame::OnToggleDialogBar() { ShowControlBar(&m_wndDialogBar, !m_wndDialogBar.IsVisible(), FALSE); }
void CChartMainFrame::OnUpdateToggleDialogBar(CCmdUI* ui) { ui->SetCheck(m_wndDialogBar.IsVisible() ? 1 : 0); }
void CChartMainFrame::OnToggleToolBar() { ShowControlBar(&m_wndToolBar, !m_wndToolBar.IsVisible(), FALSE); }
void CChartMainFrame::OnUpdateToggleToolBar(CCmdUI* ui) { ui->SetCheck(m_wndToolBar.IsVisible() ? 1 : 0); }

void CChartMainFrame::OnHelp()
{
    if (const auto& help = tTimelineSeams::Get().help) help(kHelpContext);
}

void CChartMainFrame::OnCloseChart() { OnClose(); }

void CChartMainFrame::OnClose()
{
    // The owner lets go of the series once the window and its views are gone.
    auto closed = std::move(onClosed);
    onClosed = nullptr;
    DestroyWindow();
    if (closed) closed(*this);
}

// ---- the document's chart windows

std::vector<CChartMainFrame*> OpenChartWindows(CTimelineDoc& document)
{
    // Returned as a copy, so callers can close windows while walking it although each close erases
    // from the registry.
    std::vector<CChartMainFrame*> out;
    const auto it = Registry().find(&document);
    if (it != Registry().end())
        for (const Open& o : it->second) out.push_back(o.frame);
    return out;
}

void InstallChartWindows(tTimelineSeams& seams)
{
    // A row has at most one window per document: asking again brings the open one to the front.
    seams.openSeriesWindow = [](CTimelineDoc& doc, Cvsvrowobj& row) {
        auto& open = Registry()[&doc];
        for (const Open& o : open)
            if (o.series->m_pSvRow == &row) {
                o.frame->ActivateFrame(SW_SHOW);
                return;
            }
        auto series = std::make_unique<CSatelliteSeries>(&row, std::string());
        // The frame gets the plain pointer before ownership moves into the registry; moving the
        // unique_ptr leaves the series at the same address.
        auto* frame = new CChartMainFrame(AfxGetMainWnd(), series.get());
        const std::string title = Formatted(kFrameTitleText, Session(series.get()).c_str(), series->GetSVNumber());
        CTimelineDoc* docPtr = &doc;
        frame->onClosed = [docPtr](CChartMainFrame& closing) {
            auto& list = Registry()[docPtr];
            // The frame is used only for its address here. Erasing the entry frees the series,
            // which is why this runs after the window is gone.
            list.erase(std::remove_if(list.begin(), list.end(), [&](const Open& o) { return o.frame == &closing; }), list.end());
            if (list.empty()) Registry().erase(docPtr);
        };
        // This path does not go through OnClose, so onClosed is not called; nothing was registered
        // yet, and the series is freed on return.
        if (!frame->Open(title)) return;   // the frame has deleted itself
        open.push_back(Open{frame, std::move(series)});
    };
    // The earlier handler is kept and called after the charts are closed, so installing this one
    // adds to the chain instead of replacing it.
    auto previous = seams.closeWindows;
    seams.closeWindows = [previous](CTimelineDoc& doc) {
        for (CChartMainFrame* frame : OpenChartWindows(doc)) frame->OnClose();
        if (previous) previous(doc);
    };
    auto previousOfSurvey = seams.closeSurveyWindows;
    seams.closeSurveyWindows = [previousOfSurvey](CTimelineDoc& doc, Cvsurvobj& survey) {
        // Collected first and closed afterwards, since closing a frame erases from the very list
        // being searched.
        std::vector<CChartMainFrame*> closing;
        if (const auto it = Registry().find(&doc); it != Registry().end())
            for (const Open& o : it->second)
                if (o.series && o.series->m_pSvRow && o.series->m_pSvRow->m_pSurvey == &survey) closing.push_back(o.frame);
        for (CChartMainFrame* frame : closing) frame->OnClose();
        if (previousOfSurvey) previousOfSurvey(doc, survey);
    };
}
