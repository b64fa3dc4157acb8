// The timeline's own windows as the front end shows them, over receiver data files: the
// stand-alone timeline frame (ruler, label column and main view as panes of their splitters, the
// rows expanded and the first occupation selected, a range typed into the ruler's start box) and a
// satellite's chart window with two chart windows tiled.
//   uiqt_timeline_frame_shots standalone OUT.png FILE.dat [FILE.dat ...]
//   uiqt_timeline_frame_shots chart OUT.png SV FILE.dat
// Run it under a virtual screen (xvfb-run); the main window is grabbed.
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/views/COmbrelMainView.h"
#include "timeline/views/CSatelliteSeries.h"
#include "timeline/views/CTickView.h"
#include "timeline/views/CTimelineView.h"
#include "timeline/views/SatelliteChart.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace timeline_frame_shots {

void Settle(int ms)
{
    // Qt's loop serves the platform's queues too; it waits between events, so the frames' idle
    // passes (command updates of menus and bars) run as in the program.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Save(QWidget& window, const char* out)
{
    Settle(600);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = window.frameGeometry();
    if (!screen || !screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QString::fromUtf8(out))) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return false;
    }
    return true;
}

int StandAlone(const char* out, int count, char** files)
{
    Cdgroupobj group;
    for (int k = 0; k < count; ++k) {
        try {
            Cdgroupobj file(files[k]);
            for (auto& survey : file.surveys) group.surveys.push_back(std::move(survey));
        } catch (std::int16_t code) {
            std::fprintf(stderr, "%s cannot be read (code %d)\n", files[k], code);
            return 1;
        }
    }
    auto* main = new CMDIFrameWnd;
    if (!main->Create(nullptr, "Timeline", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 640), nullptr)) return 1;
    CTimelineDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    doc.m_bShowOccupations = doc.m_bShowEvents = doc.m_bShowBaselines = doc.m_bShowKinematic = 1;
    doc.m_bShowAntennas = doc.m_bShowSatellites = doc.m_bShowEphemerides = 1;
    CTLMainFrame* frame = CTLMainFrame::Open(main, doc);
    if (!frame) return 1;
    frame->MDIMaximize();
    uiqt::FrameWindow window(main);
    window.move(0, 0);
    window.resize(1200, 640);
    window.show();
    Settle(400);
    for (POSITION pos = doc.Rows().GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(doc.Rows().GetNext(pos));
        if (row->GetRowState() != 2) row->ToggleExpand();
    }
    doc.StackRows();
    doc.UpdateAllViews(nullptr);
    auto* first = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = first ? static_cast<Cvsurvobj*>(first->m_surveys.GetHead()) : nullptr;
    if (survey && !survey->m_occs.IsEmpty()) doc.AddToSelection(static_cast<Cviewobj*>(survey->m_occs.GetHead()), 0);
    // A range typed into the ruler's start box the way the user types it: the box's widget.
    if (CTickView* ruler = frame->Ruler())
        if (uiqt::DrawView* view = uiqt::viewOf(ruler))
            if (auto* box = qobject_cast<QLineEdit*>(view->childWidget(&ruler->StartBox()))) {
                CString text;
                ruler->StartBox().GetWindowText(text);
                box->setFocus();
                ruler->StartBox().UserType(text.GetString());
                ruler->StartBox().SendMessage(WM_CHAR, '\r', 1);
            }
    if (COmbrelMainView* view = frame->MainView()) view->Invalidate(FALSE);
    const bool saved = Save(window, out);
    frame->OnClose();
    Settle(100);
    doc.DropRows();
    main->DestroyWindow();
    return saved ? 0 : 1;
}

int Chart(const char* out, int sv, const char* file)
{
    CSatelliteSeries series(sv, file, 1);
    if (series.Result()) {
        std::fprintf(stderr, "%s cannot be read (code %d)\n", file, series.Result());
        return 1;
    }
    auto* charts = new CChartMainFrame(nullptr, &series);
    char title[64];
    std::snprintf(title, sizeof title, "Satellite G%02d", sv);
    if (!charts->Open(title)) return 1;
    CChartFrame* second = charts->NewChartWindow();
    if (!second || charts->ChartWindows().empty()) return 1;
    // The first window shows the code minus carrier on both frequencies, the second the phases
    // (the sets in the order of the chart menu).
    const auto show = [](CChartFrame& frame, int a, int b) {
        for (int set = 0; set < series_export::kSetCount; ++set)
            if ((frame.m_bShow[set] != 0) != (set == a || set == b) && frame.m_bAvailable[set]) frame.ToggleSeries(set);
    };
    show(*charts->ChartWindows().front(), 0, 1);
    show(*second, 5, 8);
    charts->MDITile(0);
    uiqt::FrameWindow window(charts);
    window.move(0, 0);
    window.resize(1100, 760);
    window.show();
    const bool saved = Save(window, out);
    charts->DestroyWindow();
    return saved ? 0 : 1;
}

} // namespace timeline_frame_shots

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes", &error);
    if (!strings || !CUiResources::LoadLibrary("solvane/Solvane", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tResourceModules::AddExtension(strings);
    auto types = std::make_unique<tTypeSettings>();
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    tTimelineSeams::Get() = tTimelineSeams();
    InstallTimelineWindows(tTimelineSeams::Get());
    int code = 2;
    if (argc >= 4 && std::strcmp(argv[1], "standalone") == 0)
        code = timeline_frame_shots::StandAlone(argv[2], argc - 3, argv + 3);
    else if (argc == 5 && std::strcmp(argv[1], "chart") == 0)
        code = timeline_frame_shots::Chart(argv[2], std::atoi(argv[3]), argv[4]);
    else
        std::fprintf(stderr, "usage: uiqt_timeline_frame_shots standalone OUT.png FILE.dat ...\n"
                             "       uiqt_timeline_frame_shots chart OUT.png SV FILE.dat\n");
    uiqt::uninstallFrontEnd();
    return code;
}
