#pragma once
// The satellite chart windows: a top-level frame per satellite series with a tool bar, a bar of
// series check boxes and a status bar, holding any number of chart windows; each chart window has
// its own choice of shown series, drawn by its view through the chart component, printed on one
// page and exported as text.
#include "base/chart/Chart.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/DialogBar.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "timeline/views/SeriesExport.h"

#include <functional>
#include <string>
#include <vector>

class CSatelliteSeries;
class CTimelineDoc;
struct tTimelineSeams;

// The chart control's window.
class CChart2D : public CWnd {
    DECLARE_DYNAMIC(CChart2D)
public:
    ~CChart2D() override;
    // The window (class "OlectraChart2D") and its chart; false when either cannot be made.
    bool CreateChart(LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    XrtHandle GetChart() const { return m_hChart; }
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);

protected:
    void OnDestroyWindow() override;
    DECLARE_MESSAGE_MAP()

private:
    XrtHandle m_hChart = 0;
};

class CChartView : public CView {
    DECLARE_DYNAMIC(CChartView)
public:
    explicit CChartView(CSatelliteSeries* series);
    ~CChartView() override;

    // The sets of the shown switches (eleven, in set order) handed to the chart.
    void BuildChartData();
    void FreeChartData();
    // The x axis title and labels after the display settings' GPS time format.
    void SetTimeAxis();
    // Asks for a file name and writes the shown sets; false when cancelled or not written.
    bool ExportText();
    // Draws the page of the chart into a printer DC (header 32385, white backgrounds).
    void PrintPage(CDC* dc);
    // The print command: the print dialog, then one page.
    void OnFilePrint();

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnSize(UINT type, int cx, int cy);
    void OnMouseMove(UINT flags, CPoint point);

    CChart2D& Chart() { return m_Chart; }
    XrtData* Data() const { return m_pData; }
    CSatelliteSeries* Series() const { return m_pSeries; }
    // The shown switches: the frame's, or the view's own when it has no chart frame.
    const int* Shown() const;
    int m_nOwnShown[series_export::kSetCount] = {};

protected:
    DECLARE_MESSAGE_MAP()

private:
    CChart2D m_Chart;
    XrtData* m_pData = nullptr;
    CSatelliteSeries* m_pSeries = nullptr;
    std::string m_strLabels[series_export::kSetCount];
    std::vector<XrtSet> m_Sets;
    std::vector<std::string> m_ValueLabelTexts;
    CFont m_Font;
};

// One chart window of a satellite: its view and its shown switches.
class CChartFrame : public CMDIChildWnd {
    DECLARE_DYNAMIC(CChartFrame)
public:
    CChartFrame();
    BOOL OnCreateClient(CCreateContext* context) override;
    CChartView* GetView() const { return m_pView; }
    void ToggleSeries(int set);
    void OnToggle(UINT id);
    void OnUpdateToggle(CCmdUI* ui);
    void OnExport();
    void OnUpdateExport(CCmdUI* ui);
    void OnPrintChart();
    LRESULT OnRefreshTimes(WPARAM, LPARAM);
    void OnRButtonDown(UINT flags, CPoint point);

    int m_bShow[series_export::kSetCount] = {};
    int m_bAvailable[series_export::kSetCount] = {};
    CSatelliteSeries* m_pSeriesToShow = nullptr;

    // The set of a switch command (0 based), -1 for another command.
    static int SetOfCommand(UINT id);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CChartView* m_pView = nullptr;
};

// The top-level window of a satellite's charts.
class CChartMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CChartMainFrame)
public:
    CChartMainFrame(CWnd* owner, CSatelliteSeries* series);
    // Makes the window with its bars and the first chart window; false when a bar cannot be made.
    bool Open(const std::string& title);
    CChartFrame* NewChartWindow();
    CSatelliteSeries* GetSeries() const { return m_pSeries; }
    const std::vector<CChartFrame*>& ChartWindows() const { return m_ChartWindows; }
    CDialogBar& SeriesBar() { return m_wndDialogBar; }
    CToolBar& ToolBar() { return m_wndToolBar; }
    CStatusBar& StatusBar() { return m_wndStatusBar; }

    void OnNewChart();
    void OnToggleDialogBar();
    void OnUpdateToggleDialogBar(CCmdUI* ui);
    void OnToggleToolBar();
    void OnUpdateToggleToolBar(CCmdUI* ui);
    void OnHelp();
    void OnCloseChart();
    void OnClose();

    // Closing tells the owner (the document's list of chart windows).
    std::function<void(CChartMainFrame&)> onClosed;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CSatelliteSeries* m_pSeries = nullptr;
    CWnd* m_pOwner = nullptr;
    CToolBar m_wndToolBar;
    CDialogBar m_wndDialogBar;
    CStatusBar m_wndStatusBar;
    CMenu m_Menu;
    std::vector<CChartFrame*> m_ChartWindows;
};

// The document's satellite series windows: a tracking row's window brought back when open, else
// its series read and a new window opened; every window closed with the document.
void InstallChartWindows(tTimelineSeams& seams);
// The open chart windows of a document (for the document's closing and for tests).
std::vector<CChartMainFrame*> OpenChartWindows(CTimelineDoc& document);
