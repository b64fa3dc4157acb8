// Pictures of the grid tool's windows under a virtual screen, with real grids:
//   drummel_shots <folder>
// writes into the folder the grids it shows (EGM96 from PROJ's egm96_15.gtx as a geoid grid; the
// NTv2 grid ntf_r93.gsb converted into datum grids) and the pictures:
//   drummel-geoid.png    geoid grid mode, EGM96 coloured over the world map
//   drummel-datum.png    datum grid mode, the latitude shifts of ntf_r93 coloured
//   drummel-datum-cleared.png  the same after Shift+Esc cleared the sub grid
//   drummel-datum-print.pdf  the same map printed
//   drummel-color.png    the grid colouring choice
//   drummel-import.png   the Grid Import dialog with a converter selected
//   drummel-print-preview.png  the print preview of the datum map
//   drummel-template-*.png  pages of the template wizard over a template being edited
//   drummel-about.png    the About dialog
//   drummel-splash.png   the splash window at start-up
//   drummel-help.png     the help pages' contents opened by Help > Index (in a text browser
//                        standing in for the desktop's web browser)
//   drummel_shots <folder> <milliseconds>
// shows only the splash and then the help page, each held on the screen that long, for pictures of
// the whole screen. File choices nobody scripted are cancelled (Open Grids at start-up).
// Settings go to $CORVANE_HOME; point it at a scratch folder.
#include "geodesy/gridfile/GridWriter.h"
#include "gridtool/app/ProgressModel.h"
#include "gridtool/convert/GridConverters.h"
#include "gridtool/shell/DatumWizard.h"
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/GridColorDlg.h"
#include "gridtool/shell/GridImportDlg.h"
#include "gridtool/shell/GridPropertiesDlg.h"
#include "platform/mfc/Controls.h"
#include "gridtool/shell/MainFrame.h"
#include "gridtool/shell/SplashWnd.h"
#include "gridtool/shell/TemplateWizard.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Messages.h"
#include "platform/win/Printers.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTextBrowser>
#include <QtCore/QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::uint32_t BigEndian32(const unsigned char* p) { return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

double BigEndianDouble(const unsigned char* p)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// EGM96 of a GTX file as a geoid grid over the whole world (the first column repeated at 180°).
bool WriteEgm96(const std::string& gtx, const std::string& out)
{
    std::FILE* f = std::fopen(gtx.c_str(), "rb");
    if (!f)
        return false;
    unsigned char head[40];
    if (std::fread(head, 1, 40, f) != 40) {
        std::fclose(f);
        return false;
    }
    const int rows = static_cast<int>(BigEndian32(head + 32)), cols = static_cast<int>(BigEndian32(head + 36));
    gridfile::GridFileHeader h;
    h.hasValueRange = 1;
    h.description = "EGM96 15'";
    h.minLat = BigEndianDouble(head);
    h.minLon = BigEndianDouble(head + 8);
    h.latInterval = BigEndianDouble(head + 16);
    h.lonInterval = BigEndianDouble(head + 24);
    h.maxLat = h.minLat + (rows - 1) * h.latInterval;
    h.maxLon = h.minLon + cols * h.lonInterval;
    h.rowCount = rows;
    h.columnCount = cols + 1;
    gridfile::GridFileWriter writer;
    if (!writer.Open(out, h).empty()) {
        std::fclose(f);
        return false;
    }
    std::vector<unsigned char> raw(static_cast<std::size_t>(cols) * 4);
    std::vector<float> row(static_cast<std::size_t>(cols) + 1);
    for (int r = 0; r < rows; ++r) {
        if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) {
            std::fclose(f);
            return false;
        }
        for (int c = 0; c < cols; ++c) {
            const std::uint32_t bits = BigEndian32(raw.data() + 4 * c);
            std::memcpy(&row[static_cast<std::size_t>(c)], &bits, 4);
        }
        row[static_cast<std::size_t>(cols)] = row[0];
        if (!writer.AppendFloats(row.data(), row.size()).empty()) {
            std::fclose(f);
            return false;
        }
    }
    std::fclose(f);
    return writer.Finish().empty();
}

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Grab(QWidget& widget, const std::string& file)
{
    if (widget.grab().save(QString::fromStdString(file)))
        return true;
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
}

// The start: the splash window over the main window, whose map is held back (as while the frame is
// sized) so that the splash stays; then the map is drawn, which takes the splash away.
bool ShowSplash(const std::string& file, int holdMs)
{
    CDrummelApp app;
    if (!app.InitInstance())
        return false;
    bool ok = false;
    {
        app.View()->sizing = true;
        uiqt::FrameWindow window(app.MainFrame());
        window.resize(900, 640);
        window.show();
        Wait(300);
        auto* frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
        QDialog* splash = frontEnd && app.MainFrame()->splash ? frontEnd->ModelessWidget(*app.MainFrame()->splash) : nullptr;
        if (splash) {
            splash->raise();
            ok = Grab(*splash, file);
            Wait(holdMs);
        } else {
            std::fprintf(stderr, "the splash window was not shown\n");
        }
        app.View()->sizing = false;
        app.View()->Invalidate();
        Wait(300);
        if (app.MainFrame()->splash) {
            std::fprintf(stderr, "the splash window stayed after the map was drawn\n");
            ok = false;
        }
        window.frame()->SendMessage(WM_CLOSE);
    }
    // The quit the main window's end posts must not end the next picture's loop.
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return ok;
}

// Help > Index: the contents page, shown by a text browser in place of the desktop's web browser.
bool ShowHelp(const std::string& file, int holdMs)
{
    CDrummelApp app;
    if (!app.InitInstance())
        return false;
    QTextBrowser browser;
    browser.resize(760, 620);
    browser.move(240, 120);
    win::setDocumentOpener([&](const std::string& path) {
        browser.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        browser.setWindowTitle(browser.documentTitle());
        browser.show();
        return true;
    });
    bool ok = false;
    {
        uiqt::FrameWindow window(app.MainFrame());
        window.resize(900, 640);
        window.show();
        Wait(300);
        if (QAction* help = window.action(ID_HELP_INDEX))
            help->trigger();
        Wait(300);
        if (browser.isVisible()) {
            browser.raise();
            ok = Grab(browser, file);
            Wait(holdMs);
        } else {
            std::fprintf(stderr, "the help page was not shown\n");
        }
        window.frame()->SendMessage(WM_CLOSE);
    }
    win::setDocumentOpener({});
    return ok;
}

// Runs the program with the grids in a mode, colours them, and grabs the main window.
bool ShowMap(const std::string& file, int mode, const std::vector<std::string>& grids, double factor, bool intervals)
{
    CDrummelApp app;
    if (!app.InitInstance())
        return false;
    bool ok = true;
    {
        uiqt::FrameWindow window(app.MainFrame());
        window.resize(900, 640);
        window.show();
        Wait(200);
        app.View()->SetGridMode(mode);
        app.View()->showGraticule = true;
        app.View()->showGridIntervals = intervals;
        for (const std::string& g : grids)
            app.Document()->OnOpenDocument(g.c_str());
        app.View()->Centre();
        if (mode == CDrummelDoc::kGeoidMode) {
            app.Document()->centrePending = false;
            // The whole world centres on a pole; a view from lower latitudes shows more of it.
            app.View()->projection.SetCentreLatitude(30 * 0.017453292519943295);
            app.View()->projection.SetCentreLongitude(10 * 0.017453292519943295);
            app.View()->RequestRecalc();
            app.View()->Invalidate();
        }
        Wait(400);
        std::vector<int> all;
        for (int i = 0; i < app.Document()->GridCount(); ++i)
            all.push_back(i);
        if (factor > 0)
            app.View()->ColourGrids({all.front()}, factor);
        if (mode == CDrummelDoc::kDatumMode) {
            // A sub grid over the Paris basin, shown as the band the mouse leaves.
            gridfile::GridFileHeader& sub = app.Document()->subGrid;
            sub.minLat = 47.5;
            sub.maxLat = 49.5;
            sub.minLon = 1;
            sub.maxLon = 4;
            app.View()->bandShown = true;
            app.View()->Invalidate();
        }
        Wait(400);
        ok = Grab(window, file);
        if (ok && mode == CDrummelDoc::kDatumMode &&
            (!win::AddPrinter({"Pictures printer", "PDF", file.substr(0, file.size() - 4) + "-print.pdf", "A4", 300}) ||
             !app.View()->PrintMap("Pictures printer"))) {
            std::fprintf(stderr, "the map could not be printed\n");
            ok = false;
        }
        if (ok && mode == CDrummelDoc::kDatumMode) {
            // Shift+Esc: the band is erased and the sub grid emptied.
            if (QAction* clear = window.action(ID_CLEAR_SUBGRID))
                clear->trigger();
            Wait(200);
            ok = Grab(window, file.substr(0, file.size() - 4) + "-cleared.png");
        }
        if (CFrameWnd* still = window.frame())
            still->SendMessage(WM_CLOSE);
    }
    app.ExitInstance();
    // Closing the main window posted the quit message; it must not end the next window at once.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return ok;
}

// Runs the program with no grid, the globe turned to a position and zoomed, and grabs the main
// window: where the graticule's labels crowd (near a pole, across the date line).
bool ShowGraticule(const std::string& file, double lat, double lon, int zoom)
{
    CDrummelApp app;
    if (!app.InitInstance())
        return false;
    bool ok = true;
    {
        uiqt::FrameWindow window(app.MainFrame());
        window.resize(900, 640);
        window.show();
        Wait(200);
        app.View()->SetGridMode(CDrummelDoc::kGeoidMode);
        app.View()->showGraticule = true;
        app.Document()->centrePending = false;
        app.View()->projection.SetCentreLatitude(lat * 0.017453292519943295);
        app.View()->projection.SetCentreLongitude(lon * 0.017453292519943295);
        app.View()->projection.SetZoom(zoom);
        app.View()->RequestRecalc();
        app.View()->Invalidate();
        Wait(400);
        ok = Grab(window, file);
        if (CFrameWnd* still = window.frame())
            still->SendMessage(WM_CLOSE);
    }
    app.ExitInstance();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return ok;
}

// Ends the program's run after a dialog shot: the frame closed, the quit it posts drained so that
// it does not end the next window at once.
void EndProgram(CDrummelApp& app)
{
    app.MainFrame()->SendMessage(WM_CLOSE);
    app.ExitInstance();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Shows a dialog modally and grabs it once it is up; prepare runs just before the grab.
bool GrabDialog(CDialog& dlg, const std::string& file, const char* what, const std::function<void()>& prepare = {})
{
    bool ok = false;
    QTimer::singleShot(300, [&] {
        if (prepare)
            prepare();
        if (uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog())
            ok = Grab(*w, file);
        else
            std::fprintf(stderr, "%s is not shown\n", what);
        dlg.EndDialog(IDCANCEL);
    });
    if (dlg.DoModal() == -1)
        std::fprintf(stderr, "%s cannot be shown\n", what);
    return ok;
}

bool ShowImportDialog(const std::string& file)
{
    CDrummelApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return false;
    }
    CGridImportDlg dlg;
    const bool ok = GrabDialog(dlg, file, "the Grid Import dialog", [&] {
        if (auto* list = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_TEMPLATES)))
            list->UserSelect(list->FindStringExact(-1, "NTv2 Canada"));
        Wait(100);
    });
    EndProgram(app);
    return ok;
}

bool ShowColourDialog(const std::string& file, const std::vector<std::string>& grids)
{
    CDrummelApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return false;
    }
    for (const std::string& g : grids)
        app.Document()->OnOpenDocument(g.c_str());
    CGridColorDlg dlg(*app.Document());
    const bool ok = GrabDialog(dlg, file, "the grid colouring choice");
    EndProgram(app);
    return ok;
}

bool ShowAboutDialog(const std::string& file)
{
    CDrummelApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return false;
    }
    CAboutDialog dlg;
    const bool ok = GrabDialog(dlg, file, "the About dialog");
    EndProgram(app);
    return ok;
}

bool ShowPropertiesDialog(const std::string& file, const std::vector<std::string>& grids)
{
    CDrummelApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return false;
    }
    app.View()->SetGridMode(CDrummelDoc::kDatumMode);
    for (const std::string& g : grids)
        app.Document()->OnOpenDocument(g.c_str());
    std::vector<std::uint8_t> selection(CDrummelDoc::kMaxGrids, 1);
    CGridPropertiesDlg dlg(*app.View(), false, true, selection);
    const bool ok = GrabDialog(dlg, file, "the grid properties");
    EndProgram(app);
    return ok;
}

// The datum grid wizard's pages over a map: ellipsoids, control points read from a file, and the
// grid extent with its outline on the globe.
bool ShowDatumWizard(const std::string& folder)
{
    CDrummelApp app;
    if (!app.InitInstance())
        return false;
    app.WriteProfileString("Create", "Fm Ellipsoid", "World Geodetic System 1984");
    app.WriteProfileString("Create", "To Ellipsoid", "GRS 1980");
    const std::string points = folder + "/site.asc";
    if (std::FILE* f = std::fopen(points.c_str(), "w")) {
        const double at[5][2] = {{46.1, 6.6}, {46.2, 7.4}, {46.9, 6.8}, {46.8, 7.6}, {46.5, 7.1}};
        for (int i = 0; i < 5; ++i)
            std::fprintf(f, "Station %d\n%.6fN, %.6fE, %.3f\n%.6fN, %.6fE, %.3f\n\n", i + 1, at[i][0], at[i][1], 500.0 + 37 * i,
                         at[i][0] + 0.0012, at[i][1] - 0.0009, 548.0 + 37 * i);
        std::fclose(f);
    }
    bool ok = true;
    {
        uiqt::FrameWindow window(app.MainFrame());
        window.resize(900, 640);
        window.show();
        Wait(200);
        app.View()->SetGridMode(CDrummelDoc::kDatumMode);
        Wait(200);
        CDatumGridWizardPages wizard(*app.View());
        app.MainFrame()->runningWizard = &wizard;
        wizard.CreatePages();
        wizard.controlPointPage->fileName = points;
        wizard.controlPointPage->ReadPointFile();
        auto grab = [&](int page, const std::string& name, bool map) {
            bool grabbed = false;
            QTimer::singleShot(400, [&] {
                if (uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog())
                    grabbed = Grab(*w, folder + "/" + name + ".png");
                if (map)
                    grabbed = grabbed && Grab(window, folder + "/" + name + "-map.png");
                wizard.Page(page)->EndDialog(IDCANCEL);
            });
            wizard.Page(page)->DoModal();
            if (!grabbed)
                std::fprintf(stderr, "the wizard page %d was not shown\n", page);
            return grabbed;
        };
        ok = grab(0, "drummel-wizard-ellipsoids", false) && grab(1, "drummel-wizard-points", false) &&
             grab(5, "drummel-wizard-extent", true);
        wizard.DeletePages();
        app.MainFrame()->runningWizard = nullptr;
        if (CFrameWnd* still = window.frame())
            still->SendMessage(WM_CLOSE);
    }
    app.ExitInstance();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return ok;
}

// Print preview of the datum map: the NTF latitude shifts over France, zoomed and coloured, on a
// landscape page.
bool ShowPrintPreview(const std::string& file, const std::vector<std::string>& grids)
{
    CDrummelApp app;
    if (!app.InitInstance())
        return false;
    app.WriteProfileString("Printer", "Orientation", "Landscape");
    bool ok = false;
    {
        uiqt::FrameWindow window(app.MainFrame());
        window.resize(900, 640);
        window.show();
        Wait(200);
        app.View()->SetGridMode(CDrummelDoc::kDatumMode);
        app.View()->showGraticule = true;
        for (const std::string& g : grids)
            app.Document()->OnOpenDocument(g.c_str());
        app.View()->Centre();
        Wait(400);
        app.View()->ColourGrids({0}, 2);
        Wait(200);
        QTimer::singleShot(600, [&] {
            if (uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog()) {
                ok = Grab(*w, file);
                if (auto* close = qobject_cast<QAbstractButton*>(w->widgetFor(IDCANCEL)))
                    QTimer::singleShot(0, close, &QAbstractButton::click);
            }
        });
        app.View()->OnFilePrintPreview();
        if (!ok)
            std::fprintf(stderr, "the print preview was not shown\n");
        if (CFrameWnd* still = window.frame())
            still->SendMessage(WM_CLOSE);
    }
    app.ExitInstance();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return ok;
}

// Pages of the template wizard over a template being edited: an ASCII geoid grid whose rows run
// from the north pole down to 62°15'N.
bool ShowTemplateWizard(const std::string& folder)
{
    CTemplateWizard wizard(nullptr, {}, true);
    wizard.CreatePages();
    drummel::GridImportTemplate& t = wizard.tmpl;
    t.description = "EGM96 crop (ASCII grid)";
    t.interpolationMethod = 1;
    t.fileType = 0;
    t.startOfData = 6;
    t.leftMargin = t.rightMargin = 0;
    t.recordLength = 1;
    t.hasMissingValues = true;
    t.missingValue = -9999;
    t.columnAxis = 1;
    t.rowLatitudes = {90.0, 62.25, 0.25};
    t.columnLongitudes = {20.0, 24.75, 0.25};
    t.hasGeoidSeparations = true;
    t.northPole = {true, -999, -999, 13.606};
    t.geoidField = {3, 0, 1.0};
    const std::pair<int, const char*> pages[] = {{0, "description"}, {6, "missing"}, {7, "axes"}, {10, "rows"},
                                                 {17, "north-pole"}, {21, "geoid-field"}};
    bool ok = true;
    for (const auto& page : pages) {
        const int state = page.first;
        const char* const name = page.second;
        bool grabbed = false;
        QTimer::singleShot(400, [&] {
            if (uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog())
                grabbed = Grab(*w, folder + "/drummel-template-" + name + ".png");
            wizard.Page(state)->EndDialog(IDCANCEL);
        });
        wizard.Page(state)->DoModal();
        if (!grabbed)
            std::fprintf(stderr, "the template wizard page %d was not shown\n", state);
        ok = ok && grabbed;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pallister"));
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: drummel_shots <folder> [milliseconds]\n");
        return 2;
    }
    uiqt::installFrontEnd();
    CScriptedChooser cancelled;
    CChooserScope chooserScope{cancelled};
    const std::string folder = argv[1];
    if (argc == 3) {
        const int hold = std::atoi(argv[2]);
        const bool shown = ShowSplash(folder + "/drummel-splash.png", hold) && ShowHelp(folder + "/drummel-help.png", hold);
        uiqt::uninstallFrontEnd();
        return shown ? 0 : 1;
    }
    const std::string egm = folder + "/EGM96.ggf";
    bool ok = WriteEgm96("/usr/share/proj/egm96_15.gtx", egm);
    drummel::ProgressModel progress;
    const drummel::ConvertOutcome ntf = drummel::ConvertNtv2Grid("/usr/share/proj/ntf_r93.gsb", folder, progress);
    ok = ok && ntf.ok && !ntf.written.empty();
    if (!ok)
        std::fprintf(stderr, "the grids could not be made\n");
    if (ok)
        ok = ShowMap(folder + "/drummel-geoid.png", CDrummelDoc::kGeoidMode, {egm}, 0.25, false);
    if (ok)
        ok = ShowMap(folder + "/drummel-datum.png", CDrummelDoc::kDatumMode, {ntf.written.front()}, 2, false);
    if (ok)
        ok = ShowGraticule(folder + "/drummel-pole.png", 86, 20, 4);
    if (ok)
        ok = ShowGraticule(folder + "/drummel-dateline.png", 20, 180, 4);
    if (ok)
        ok = ShowColourDialog(folder + "/drummel-color.png", {egm});
    if (ok)
        ok = ShowImportDialog(folder + "/drummel-import.png");
    if (ok)
        ok = ShowDatumWizard(folder);
    if (ok)
        ok = ShowTemplateWizard(folder);
    if (ok)
        ok = ShowPrintPreview(folder + "/drummel-print-preview.png", {ntf.written.front()});
    if (ok)
        ok = ShowPropertiesDialog(folder + "/drummel-properties.png", {ntf.written.front()});
    if (ok)
        ok = ShowAboutDialog(folder + "/drummel-about.png");
    if (ok)
        ok = ShowSplash(folder + "/drummel-splash.png", 0);
    if (ok)
        ok = ShowHelp(folder + "/drummel-help.png", 0);
    uiqt::uninstallFrontEnd();
    return ok ? 0 : 1;
}
