// The grid tool's windows on the real widgets of the Qt front end (offscreen): the program starts
// with its menus and status panes, shows an opened grid coloured in its map, and the colouring
// choice, its refusal message and the progress window work through their widgets.
#include "geodesy/gridfile/GridFile.h"
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/EvaluateDlg.h"
#include "gridtool/app/ProgressModel.h"
#include "gridtool/import/GridImportTemplate.h"
#include "gridtool/import/TemplateImport.h"
#include "platform/mfc/Chooser.h"
#include "gridtool/shell/MainFrame.h"
#include "gridtool/shell/PrintPreviewDlg.h"
#include "gridtool/shell/SplashWnd.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "platform/win/Printers.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <gtest/gtest.h>

#include <QtCore/QEventLoop>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the one QApplication that every test in this program shares. Qt allows a single
// application object per process, so it lives here and not in the fixture, which is built anew for
// each test.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication takes argc by reference and keeps using argv as long as it lives, so these
        // are static: locals would be gone once SetUp returns.
        static int argc = 1;
        static char name[] = "test_gridtool_program";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        uiqt::installFrontEnd();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the front end goes while the application it was installed on still
        // exists.
        uiqt::uninstallFrontEnd();
        app_.reset();
    }

private:
    std::unique_ptr<QApplication> app_;
};

// The constant is there for its initializer, which registers the environment before main runs the
// tests. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Runs a nested Qt loop for the given time instead of sleeping, so paints, timers and the
// program's idle updates go on meanwhile. Anything that is due in that time may run inside this
// call.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets Qt's loop run until the condition holds (at most five seconds, so a fault cannot hang).
template <class Condition>
bool WaitFor(Condition condition)
{
    // The condition is tested before each wait, so one that holds already returns without running
    // the loop. 500 rounds of 10 ms make the five seconds.
    for (int i = 0; i < 500 && !condition(); ++i)
        Wait(10);
    // Tested once more, so that a condition that came true during the last wait still counts. The
    // condition is called many times and must therefore have no side effects.
    return condition();
}

// Takes the messages out of the program's queue and throws them away: nothing is dispatched, so a
// WM_QUIT or a late command from an earlier window has no effect on what follows.
void DrainQueue()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A geoid grid of one value over 40..50 N, 0..20 E.
std::string FlatGrid(const suite_testing::TempDir& dir)
{
    gridfile::GridFileHeader h;
    h.hasValueRange = 1;
    h.description = "Flat";
    h.minLat = 40;
    h.maxLat = 50;
    h.minLon = 0;
    h.maxLon = 20;
    h.latInterval = h.lonInterval = 1;
    // Nodes lie on both edges, so the counts are one more than the intervals: (50 - 40) / 1 + 1 =
    // 11 rows and (20 - 0) / 1 + 1 = 21 columns, 231 values in all.
    h.rowCount = 11;
    h.columnCount = 21;
    const std::string path = dir.file("flat.ggf");
    // The writer reports success as an empty string. This is an EXPECT because GoogleTest's ASSERT
    // macros need a function that returns void; the path is returned even when the check fails.
    EXPECT_EQ(gridfile::writeGridFile(path, h, std::vector<double>(11 * 21, 12.5)), "");
    return path;
}

// Collects the labels at any depth below the status bar. The callers look for a text with
// contains(), so the order of the panes does not matter to them.
QStringList StatusTexts(QMainWindow& window)
{
    QStringList texts;
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// Starts a whole program for each test and closes it again. When a test body begins, the main
// window is shown at 800 x 600, the splash is gone and the question for grids has been cancelled,
// so the body begins with no grid open.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resources and the message queue belong to the process, not to the fixture, so what
        // an earlier test left in them is cleared before the program starts.
        CUiResources::Reset();
        DrainQueue();
        ASSERT_TRUE(app.InitInstance());
        // The frame exists only after InitInstance, so the Qt window that shows it is made here
        // and not as a plain member.
        window = std::make_unique<uiqt::FrameWindow>(app.MainFrame());
        window->resize(800, 600);
        window->show();
        // The map's first drawing ends the splash and asks for grids to open: cancelled here.
        ASSERT_TRUE(WaitFor([&] { return !app.MainFrame()->splash && startChooser.Asked().size() == 1; }));
        // The condition can hold while the drawing that fulfilled it is still under way; this lets
        // the loop finish what is pending before the test acts.
        Wait(50);
    }
    void TearDown() override
    {
        // The frame is closed through its own message while the Qt window still exists. The checks
        // cover a SetUp that stopped before making the window and a frame that is already gone.
        if (window && window->frame())
            window->frame()->SendMessage(WM_CLOSE);
        // The quit the main window's end posts must not reach Qt's loop and end the next test's.
        DrainQueue();
        // Destroying the window can leave Qt events behind, and handling those can post messages
        // again, hence the second drain after processEvents.
        window.reset();
        QApplication::processEvents();
        DrainQueue();
        CUiResources::Reset();
    }
    // Answers the file choices no test scripts (first Open Grids at start-up) with Cancel, so that
    // no file dialog waits for a user.
    CScriptedChooser startChooser;
    // Members are built in the order they are declared and destroyed in reverse, so the chooser is
    // in place before the application exists and stays until after it is gone. Declaring it below
    // app would break that. A test that makes its own chooser and scope has its answers used while
    // that scope lives.
    CChooserScope startScope{startChooser};
    CDrummelApp app;
    std::unique_ptr<uiqt::FrameWindow> window;
};

} // namespace

TEST_F(ProgramTest, StartsWithItsMenusAndShowsAColouredGrid)
{
    // Compared as a whole list, so the order of the menus and an additional menu count too. The
    // ampersands mark the access keys.
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));
    EXPECT_TRUE(StatusTexts(*window).contains("Geoid Grid Mode"));
    // The mouse mode buttons have no menu item: they are named by their prompts.
    const struct {
        UINT id;
        const char* text;
    } buttons[] = {{ID_ZOOM_MODE, "Zoom Mode"}, {ID_PAN_MODE, "Pan Mode"}, {ID_SUBGRID_MODE, "Sub Grid Selection Mode"}};
    for (const auto& b : buttons) {
        // ASSERT, since the next line uses the action. The id is streamed to show which button
        // failed.
        ASSERT_NE(window->action(b.id), nullptr) << b.id;
        EXPECT_EQ(window->action(b.id)->text(), QString::fromUtf8(b.text)) << b.id;
    }
    // First start: the folders are set, the data folder holds the world map.
    EXPECT_NE(app.GetProfileString("File", "Data", ""), "");
    EXPECT_FALSE(app.View()->MapMissing());

    // Menu items are enabled and greyed by the idle update, which needs the loop to run before
    // their state can be read.
    Wait(50);
    EXPECT_FALSE(window->action(ID_GRID_CLOSE)->isEnabled());
    EXPECT_TRUE(window->action(ID_GEOID_MODE)->isEnabled());
    suite_testing::TempDir dir;
    // Opened through the document and not through a menu, so no file dialog is involved. The
    // temporary folder is declared first and lasts to the end of the test.
    ASSERT_TRUE(app.Document()->OnOpenDocument(FlatGrid(dir).c_str()));
    ASSERT_TRUE(WaitFor([&] { return !app.Document()->centrePending; }));  // the first paint centres the map on the grid
    EXPECT_TRUE(WaitFor([&] { return window->action(ID_GRID_CLOSE)->isEnabled(); }));  // the idle update
    EXPECT_FALSE(window->action(ID_GEOID_MODE)->isEnabled());  // modes change only without grids
    EXPECT_GT(app.View()->projection.zoom(), 1);

    // The list holds indices of open grids; 0 is the flat grid, the one that is open.
    ASSERT_TRUE(app.View()->ColourGrids({0}, 1));
    Wait(200);
    const QImage image = window->centralWidget()->grab().toImage();
    bool visible = false;
    // Project takes radians, and 0.01745... is pi / 180. The point 45 N, 10 E is the middle of the
    // grid's 40..50 N and 0..20 E, and the result is in pixels of the map. The flag tells whether
    // the point is on the visible side.
    const POINT centre = app.View()->projection.Project(45 * 0.017453292519943295, 10 * 0.017453292519943295, visible);
    ASSERT_TRUE(visible);
    // One value over all grids: every cell takes the colour of the ramp's start.
    EXPECT_EQ(image.pixelColor(centre.x + 3, centre.y + 3).rgb() & 0xFFFFFF, 0xBF3F3Fu);
    // The mask drops the alpha byte of Qt's 0xAARRGGBB value. This pixel at the left edge, halfway
    // down, lies outside the grid and must have stayed white: the colouring covers the grid's
    // cells and not the whole window.
    EXPECT_EQ(image.pixelColor(2, image.height() / 2).rgb() & 0xFFFFFF, 0xFFFFFFu);

    // Close Grids through its menu action: the colouring goes with the next rebuild.
    window->action(ID_GRID_CLOSE)->trigger();
    Wait(200);
    EXPECT_EQ(app.Document()->GridCount(), 0);
    const QImage after = window->centralWidget()->grab().toImage();
    // The same pixel as before the close, so the two pictures are compared at one place.
    EXPECT_NE(after.pixelColor(centre.x + 3, centre.y + 3).rgb() & 0xFFFFFF, 0xBF3F3Fu);
}

// The colour command runs a modal dialog, so trigger() does not return until the user is done. A
// timer plays the user: it confirms the dialog with no grid selected, accepts the refusal, then
// selects the grid and confirms again.
TEST_F(ProgramTest, ColourChoiceRefusesNoGridThenColoursWithProgress)
{
    suite_testing::TempDir dir;
    ASSERT_TRUE(app.Document()->OnOpenDocument(FlatGrid(dir).c_str()));
    ASSERT_TRUE(WaitFor([&] { return !app.Document()->centrePending; }));
    Wait(50);
    QString refusal;
    int step = 0;
    QTimer driver;
    // Runs every 10 ms inside the loops of the modal windows. Each step returns when its window is
    // not up yet and is tried again at the next tick. An ASSERT in here leaves the lambda, not the
    // test.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (step == 0) {
            uiqt::DialogWidget* dlg = uiqt::QtFrontEnd::ActiveDialog();
            if (!dlg)
                return;
            auto* list = dlg->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 1);
            // The dialog opens with the grid already selected, so the refusal can be reached only
            // by clearing the selection first.
            EXPECT_TRUE(list->item(0)->isSelected());
            list->clearSelection();
            // The step moves on before the click is carried out. The click opens the message box,
            // whose loop keeps this timer running, and a tick there must already look for the box
            // and not act on the dialog again.
            step = 1;
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (b->text() == "OK")
                    QTimer::singleShot(0, b, &QPushButton::click);  // outside this timer, which the box's loop needs
        } else if (step == 1) {
            // A message box is not a DialogWidget of the front end, so it is looked up as Qt's
            // active modal widget.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            refusal = box->text();
            QTimer::singleShot(0, box, &QMessageBox::accept);
            step = 2;
        } else if (step == 2) {
            // The refusal leads back to the colour dialog instead of ending the command, so the
            // same kind of window is waited for again.
            uiqt::DialogWidget* dlg = uiqt::QtFrontEnd::ActiveDialog();
            if (!dlg)
                return;
            dlg->findChild<QListWidget*>()->item(0)->setSelected(true);
            step = 3;
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (b->text() == "OK")
                    QTimer::singleShot(0, b, &QPushButton::click);  // outside this timer, which the box's loop needs
        }
    });
    driver.start(10);
    // Qt ignores trigger() on a disabled action, so the idle update must have enabled the command
    // first.
    ASSERT_TRUE(WaitFor([&] { return window->action(ID_COLOR)->isEnabled(); }));
    window->action(ID_COLOR)->trigger();
    Wait(100);
    driver.stop();
    EXPECT_EQ(refusal, QStringLiteral("You have not selected any grids to color."));
    // Step 3 proves that the whole script ran. Had a window not appeared, the step would have
    // stayed lower.
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(app.View()->coloured);
    // The progress window is gone when the command ends.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->findChild<QProgressBar*>());
}

TEST_F(ProgramTest, GridImportOpensFromItsMenuAndCloses)
{
    // Both start values fail the checks at the end (-1 is below 12, and true is not the expected
    // false), so a handler that did not get as far as reading the dialog is noticed.
    int entries = -1;
    bool importEnabled = true;
    ASSERT_TRUE(WaitFor([&] { return window->action(ID_IMPORT_GRIDS)->isEnabled(); }));
    // Set up before the trigger below, which blocks in the modal dialog. The shot is delivered by
    // that dialog's own loop, 50 ms later.
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* dlg = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(dlg, nullptr);
        if (auto* list = dlg->findChild<QListWidget*>())
            entries = list->count();
        for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
            if (b->text() == "&Import...")
                importEnabled = b->isEnabled();
        }
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text() == "OK")
                QTimer::singleShot(0, b, &QPushButton::click);
    });
    window->action(ID_IMPORT_GRIDS)->trigger();
    EXPECT_GE(entries, 12);  // the converters, and the templates of the data folder
    EXPECT_FALSE(importEnabled);
    // trigger() has returned, so the dialog must be closed and no longer the active one.
    EXPECT_EQ(uiqt::QtFrontEnd::ActiveDialog(), nullptr);
}

TEST_F(ProgramTest, PrintsTheMapOnOnePageAndKeepsTheScreenMapping)
{
    suite_testing::TempDir dir;
    ASSERT_TRUE(app.Document()->OnOpenDocument(FlatGrid(dir).c_str()));
    ASSERT_TRUE(WaitFor([&] { return !app.Document()->centrePending; }));
    Wait(50);
    // Printing draws the same map at the size of a page. The radius and centre of the screen's
    // projection are kept here and compared afterwards, as a mapping left at page size would put
    // the window's drawing and mouse positions wrong.
    const int radius = app.View()->projection.radius();
    const int centreX = app.View()->projection.windowCentreX();
    const std::string pdf = dir.file("map.pdf");
    // The third field is the port, here a file, so the printed page ends up where the test can
    // read it.
    ASSERT_TRUE(win::AddPrinter({"Page printer", "PDF", pdf, "A4", 100}));
    ASSERT_TRUE(app.View()->PrintMap("Page printer"));
    const std::string bytes = suite_testing::readFile(pdf);
    // rfind with position 0 looks at the start of the text alone, so this asks whether the file
    // begins with the PDF signature.
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
    EXPECT_EQ(app.Document()->GetTitle(), "Pallister Map");
    EXPECT_EQ(app.View()->projection.radius(), radius);
    EXPECT_EQ(app.View()->projection.windowCentreX(), centreX);
    // A port in a folder that does not exist, or no such printer: failure.
    EXPECT_FALSE(app.View()->PrintMap("Page printer", dir.file("missing/map.pdf")));
    EXPECT_FALSE(app.View()->PrintMap("No such printer"));
    // Printers are registered outside the fixture, so the test removes the one it added.
    win::DeletePrinter("Page printer");
}

// Print Map asks the print dialog for a printer and prints one page there, landscape unless
// print setup stored "Portrait" (any other spelling is portrait too); a printer that cannot take
// the page is named in the message.
TEST_F(ProgramTest, PrintMapPrintsOnThePrinterChosenInThePrintDialog)
{
    suite_testing::TempDir dir;
    ASSERT_TRUE(app.Document()->OnOpenDocument(FlatGrid(dir).c_str()));
    ASSERT_TRUE(WaitFor([&] { return !app.Document()->centrePending; }));
    Wait(50);
    const int radius = app.View()->projection.radius();
    // This chooser and its scope take over from the fixture's for the rest of the test; the
    // prompter does the same for message boxes, which would otherwise wait for a user.
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    // The orientation is compared with its exact spelling: a missing entry gives landscape,
    // "Landscape" too, but "landscape" in small letters gives portrait.
    struct {
        const char* orientation;  // nullptr: never set
        bool landscape;
    } cases[] = {{nullptr, true}, {"Portrait", false}, {"landscape", false}, {"Landscape", true}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string pdf = dir.file("map" + std::to_string(++n) + ".pdf");
        // The printer is added under the same name in each pass with another port, map1.pdf to
        // map4.pdf, and the new port takes the place of the old one. Each pass therefore reads its
        // own file.
        ASSERT_TRUE(win::AddPrinter({"Map printer", "PDF", pdf, "A4", 100}));
        // A null value removes the entry, which makes the first case the one where nothing was
        // ever stored.
        app.WriteProfileString("Printer", "Orientation", c.orientation);
        CPrintChoice printer;
        printer.printerName = "Map printer";
        // The answer is queued before the command runs, since the print dialog asks for it while
        // trigger() is still at work.
        chooser.AnswerPrint(printer);
        window->action(ID_PRINT_MAP)->trigger();
        // The error output is joined to the normal one, so that a missing file or tool is
        // explained in the text of a failed check.
        const std::string info = suite_testing::CommandOutput("pdfinfo '" + pdf + "' 2>&1");
        EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
        double w = 0, h = 0;
        const auto at = info.find("Page size:");
        ASSERT_NE(at, std::string::npos) << info;
        // A space in the sscanf format matches any run of blanks, including the padding pdfinfo
        // puts after the label. An A4 sheet on its side reads as about 842 x 595 points, so w > h
        // means landscape.
        ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << info;
        EXPECT_EQ(w > h, c.landscape) << (c.orientation ? c.orientation : "(none)") << ": " << info;
    }
    // The prompter records the messages of the whole test, so an empty list says that all four
    // prints went through without one.
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_EQ(app.Document()->GetTitle(), "Pallister Map");
    EXPECT_EQ(app.View()->projection.radius(), radius);
    // Cancel in the print dialog prints nothing.
    chooser.Cancel();
    window->action(ID_PRINT_MAP)->trigger();
    EXPECT_FALSE(std::filesystem::exists(dir.file("map5.pdf")));
    // A printer whose port cannot be written: the message names it.
    ASSERT_TRUE(win::AddPrinter({"Broken printer", "PDF", dir.file("missing/map.pdf"), "A4", 100}));
    CPrintChoice broken;
    broken.printerName = "Broken printer";
    chooser.AnswerPrint(broken);
    window->action(ID_PRINT_MAP)->trigger();
    // Exactly one message in the whole test: the cancelled dialog before this must not have
    // produced any.
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.Prompts().back().text.str().find("Broken printer"), std::string::npos);
    // The setting is removed again so that the stored orientation is back to "never set".
    app.WriteProfileString("Printer", "Orientation", nullptr);
    win::DeletePrinter("Map printer");
    win::DeletePrinter("Broken printer");
}

TEST_F(ProgramTest, MouseSelectsASubGridReadsValuesAndZooms)
{
    suite_testing::TempDir dir;
    ASSERT_TRUE(app.Document()->OnOpenDocument(FlatGrid(dir).c_str()));
    ASSERT_TRUE(WaitFor([&] { return !app.Document()->centrePending; }));
    Wait(50);
    auto* area = qobject_cast<QAbstractScrollArea*>(window->centralWidget());
    ASSERT_NE(area, nullptr);
    // A scroll area receives mouse events and paints on its viewport, so the events go there and
    // the pictures are taken from it. Points from Project are coordinates of this widget.
    QWidget* map = area->viewport();  // the map's pixels and its mouse
    // Turns degrees into a mouse position with the projection as it is at the time of the call, so
    // the same place gives another pixel after a zoom. Project rounds to whole pixels and a pixel
    // covers some fraction of a degree, so positions are not exact.
    const auto at = [&](double lat, double lon) {
        bool visible = false;
        const POINT p = app.View()->projection.Project(lat * 0.017453292519943295, lon * 0.017453292519943295, visible);
        EXPECT_TRUE(visible);
        return QPoint(p.x, p.y);
    };
    const auto picture = [&] { return map->grab().toImage(); };
    // Taken before the drag, as the picture without a band against which the later two are
    // compared.
    const QImage unmarked = picture();
    // Drag from 42 N 2 E to 48 N 12 E: the sub grid snaps to the whole degrees of the grid's nodes.
    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, at(42.1, 2.1));
    QTest::mouseMove(map, at(46, 8));
    QTest::mouseMove(map, at(47.9, 11.9));
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, at(47.9, 11.9));
    Wait(50);
    // A reference into the document, not a copy, so the checks after the clearing see the emptied
    // sub grid through it.
    const gridfile::GridFileHeader& sub = app.Document()->subGrid;
    EXPECT_EQ(sub.minLat, 42);
    EXPECT_EQ(sub.maxLat, 48);
    EXPECT_EQ(sub.minLon, 2);
    EXPECT_EQ(sub.maxLon, 12);
    EXPECT_EQ(sub.description, "Subgrid of Flat");
    EXPECT_TRUE(app.View()->bandShown);
    const QStringList panes = StatusTexts(*window);
    // The panes follow the mouse: the grid's single value 12.5 with seven decimals, and the
    // description of the grid it was read from.
    EXPECT_TRUE(panes.contains("12.5000000")) << panes.join('|').toStdString();
    EXPECT_TRUE(panes.contains("Flat"));
    EXPECT_TRUE(WaitFor([&] { return window->action(ID_SAVE_SUB_GRID)->isEnabled(); }));
    EXPECT_NE(picture(), unmarked);  // the band is drawn

    // Shift+Esc erases the band and empties the sub grid; saving it is no longer offered.
    QAction* clear = window->action(ID_CLEAR_SUBGRID);
    ASSERT_NE(clear, nullptr);
    // Shift+Esc is checked as the action's shortcut, and the action is then triggered directly,
    // with no key press involved.
    EXPECT_EQ(clear->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Escape));
    clear->trigger();
    EXPECT_EQ(sub.minLat, 0);
    EXPECT_EQ(sub.maxLat, 0);
    EXPECT_EQ(sub.minLon, 0);
    EXPECT_EQ(sub.maxLon, 0);
    EXPECT_FALSE(app.View()->bandShown);
    EXPECT_TRUE(picture() == unmarked);  // and gone again
    EXPECT_TRUE(WaitFor([&] { return !window->action(ID_SAVE_SUB_GRID)->isEnabled(); }));
    clear->trigger();  // nothing left to clear
    // Clearing twice must be harmless: the second trigger finds an empty sub grid and leaves it
    // empty.
    EXPECT_EQ(sub.maxLat, 0);

    // Zoom mode: a click centres there and doubles the zoom factor; a right click halves it.
    window->action(ID_ZOOM_MODE)->trigger();
    // Kept so that the two clicks can be checked as factors: z becomes 2z after the left click and
    // z again after the right one, whatever z the first paint chose.
    const int zoom = app.View()->projection.zoom();
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, at(45, 10));
    EXPECT_EQ(app.View()->projection.zoom(), zoom * 2);
    // The centre is held in radians and turned back into degrees. The tolerance of 0.2 allows for
    // the click falling on a whole pixel.
    EXPECT_NEAR(app.View()->projection.centreLat() / 0.017453292519943295, 45, 0.2);
    EXPECT_TRUE(StatusTexts(*window).contains("Zoom"));
    QTest::mouseClick(map, Qt::RightButton, Qt::NoModifier, at(45, 10));
    EXPECT_EQ(app.View()->projection.zoom(), zoom);

    // The mouse over the map shows the mode's cursor: the program's magnifier to zoom and its
    // hand to pan, each with its own hot spot, and the arrow to select a sub grid.
    const struct {
        UINT mode;
        Qt::CursorShape shape;
        QPoint hot;
    } cursors[] = {{ID_ZOOM_MODE, Qt::BitmapCursor, {11, 11}},
                   {ID_PAN_MODE, Qt::BitmapCursor, {15, 14}},
                   {ID_SUBGRID_MODE, Qt::ArrowCursor, {}}};
    for (const auto& c : cursors) {
        window->action(c.mode)->trigger();
        // Two moves to different places, so that the second is a real movement under the new mode.
        QTest::mouseMove(map, at(44, 9));
        QTest::mouseMove(map, at(45, 10));
        EXPECT_EQ(map->cursor().shape(), c.shape) << c.mode;
        // Only a bitmap cursor has a hot spot and a picture of its own to check; the arrow is one
        // of Qt's standard shapes.
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_EQ(map->cursor().hotSpot(), c.hot) << c.mode;
            EXPECT_EQ(map->cursor().pixmap().size(), QSize(32, 32)) << c.mode;
        }
    }
}

// Opens a coarse grid and a finer one inside it, then lets the evaluate dialog start where only
// the coarse one lies and move to a point covered by both. The finer grid must win there.
TEST_F(ProgramTest, EvaluateShowsTheFinestGridsValue)
{
    suite_testing::TempDir dir;
    ASSERT_TRUE(app.Document()->OnOpenDocument(FlatGrid(dir).c_str()));
    // A finer grid over part of the flat one: value 100 * latitude + longitude.
    gridfile::GridFileHeader h;
    h.description = "Fine";
    h.minLat = 44;
    h.maxLat = 46;
    h.minLon = 8;
    h.maxLon = 12;
    // Half a degree makes this grid finer than the flat one's whole degree. Its counts are (46 -
    // 44) / 0.5 + 1 = 5 rows and (12 - 8) / 0.5 + 1 = 9 columns.
    h.latInterval = h.lonInterval = 0.5;
    h.rowCount = 5;
    h.columnCount = 9;
    // Row by row from the south and within a row from the west. The first value is 44 * 100 + 8 =
    // 4408 and the last 46 * 100 + 12 = 4612. The point asked for below, 45.5 N 9 E, is the node
    // at r = 3, c = 2, with 4559, so no interpolation error enters the check.
    std::vector<double> values;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 9; ++c)
            values.push_back((44 + 0.5 * r) * 100 + 8 + 0.5 * c);
    ASSERT_EQ(gridfile::writeGridFile(dir.file("fine.ggf"), h, values), "");
    ASSERT_TRUE(app.Document()->OnOpenDocument(dir.file("fine.ggf").c_str()));
    // The dialog starts from the view's cursor. 41 N, 5 E lies in the flat grid and outside the
    // fine one, so the first reading must be 12.5 from "Flat".
    app.View()->cursorLat = 41;
    app.View()->cursorLon = 5;

    CEvaluateDlg dlg(*app.View(), app.MainFrame());
    std::vector<std::string> seen;
    // DoModal blocks below, so the user's part is set up beforehand and runs in the dialog's loop.
    QTimer::singleShot(50, [&] {
        auto text = [&](int id) { return std::string(dlg.GetDlgItem(id)->GetWindowTextString().GetString()); };
        seen.push_back(text(IDC_EVAL_VALUE) + " | " + text(IDC_EVAL_GRID));
        dlg.GetDlgItem(IDC_EVAL_FIRST)->SetWindowText("45 30 00 N");
        // Setting the text from code moves no focus, so the handler that reads the field when it
        // is left is called directly. Without it the value would still belong to the old position.
        dlg.OnKillFocusFirst();
        dlg.GetDlgItem(IDC_EVAL_SECOND)->SetWindowText("9 0 0 E");
        dlg.OnKillFocusSecond();
        seen.push_back(text(IDC_EVAL_FIRST) + " | " + text(IDC_EVAL_VALUE) + " | " + text(IDC_EVAL_GRID));
        // Reads the Qt line edits as well as the dialog's own controls, to show that the result
        // reached the widgets on screen.
        if (uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog()) {
            QStringList shown;
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                shown << e->text();
            seen.push_back(shown.join('|').toStdString());
        }
        // A text that is no angle leaves neither a value nor a grid name: both fields go blank
        // instead of keeping the last result.
        dlg.GetDlgItem(IDC_EVAL_SECOND)->SetWindowText("not an angle");
        dlg.OnKillFocusSecond();
        seen.push_back(text(IDC_EVAL_VALUE) + " | " + text(IDC_EVAL_GRID));
        // Ends the modal loop, so that DoModal returns and the checks below are reached.
        dlg.EndDialog(IDOK);
    });
    dlg.DoModal();
    // ASSERT, since the entries are indexed next. There are four only if the Qt dialog was found
    // as well.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "12.50000 | Flat");
    // Compared from the first separator on, which leaves out how the dialog wrote the first angle
    // back into its field.
    EXPECT_EQ(seen[1].substr(seen[1].find(" | ")), " | 4559.00000 | Fine");
    EXPECT_NE(seen[2].find("4559.00000"), std::string::npos) << seen[2];
    EXPECT_EQ(seen[3], " | ");
}

// Does not use the fixture, since the stored window placement must be written before InitInstance
// reads it.
TEST(ProgramPlacement, OpensWhereItWasLeftAndRemembersMaximizing)
{
    CUiResources::Reset();
    DrainQueue();
    suite_testing::TempDir dir;
    CScriptedChooser chooser;  // Open Grids at start-up: cancelled
    CChooserScope chooserScope{chooser};
    CDrummelApp app;
    // The profile calls use the key set here, so it comes before the first of them.
    app.SetRegistryKey("Corvane");
    app.WriteProfileString("Window", "State", "Restored");
    // The text is left, top, width and height: 640 x 480 at (30, 40).
    app.WriteProfileString("Window", "Restored Size", "30,40,640,480");
    ASSERT_TRUE(app.InitInstance());
    // Reads the stored entry anew at each call, so that waiting on it sees the moment the frame
    // writes it.
    auto setting = [&](const char* entry) { return std::string(app.GetProfileString("Window", entry, "").GetString()); };
    {
        uiqt::FrameWindow window(app.MainFrame());
        // Used in place of show(), so that the window takes its place and size from the frame,
        // which had them from the settings.
        window.showAtModelPlacement();
        EXPECT_TRUE(WaitFor([&] { return window.isVisible() && window.size() == QSize(640, 480); }));
        // The start-up is over (the map drawn, Open Grids answered) before the user acts.
        EXPECT_TRUE(WaitFor([&] { return !app.MainFrame()->splash && chooser.Asked().size() == 1; }));
        window.resize(700, 500);
        // The position stays 30,40 while the new size is stored. The writing follows the resize
        // through the loop, hence the wait.
        EXPECT_TRUE(WaitFor([&] { return setting("Restored Size") == "30,40,700,500"; })) << setting("Restored Size");
        window.showMaximized();
        // Maximized as the window system has it: the frame holds the state and the grown window's
        // place, and has written both.
        const auto maximized = [&] {
            CRect r;
            app.MainFrame()->GetWindowRect(&r);
            return window.isMaximized() && app.MainFrame()->IsZoomed() && QSize(r.Width(), r.Height()) == window.size() &&
                   window.size() != QSize(700, 500) && setting("State") == "Maximized" &&
                   setting("Maximized Size") == app.MainFrame()->PlacementText();
        };
        EXPECT_TRUE(WaitFor(maximized)) << setting("State") << " " << setting("Maximized Size");
        // Maximizing has its own entry and must leave the restored size alone, or the window would
        // have no normal size to go back to.
        EXPECT_EQ(setting("Restored Size"), "30,40,700,500");
        // Closed while the Qt window still exists, and the posted quit is drained before the block
        // ends, as in the fixture's TearDown.
        window.frame()->SendMessage(WM_CLOSE);
        DrainQueue();
    }
    QApplication::processEvents();
    DrainQueue();
    CUiResources::Reset();
}

// Runs the start-up twice, without and with a grid named on the command line. The first must ask
// for grids exactly once; the second must not ask at all and have its grid open.
TEST(ProgramStart, SplashShowsUntilTheMapIsDrawnThenGridsAreAskedForOnce)
{
    struct Case {
        const char* name;
        bool named;  // a grid named on the command line
        size_t asked;
        int grids;
    };
    const Case cases[] = {{"no grid named", false, 1, 0}, {"a grid on the command line", true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUiResources::Reset();
        DrainQueue();
        suite_testing::TempDir dir;
        CScriptedChooser chooser;  // the user cancels Open Grids
        CChooserScope chooserScope{chooser};
        CDrummelApp app;
        // Command line files must be in the list before InitInstance. The folder is declared
        // before the application, so the file outlasts it.
        if (c.named)
            app.files.push_back(FlatGrid(dir));
        ASSERT_TRUE(app.InitInstance());
        auto* frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
        ASSERT_NE(frontEnd, nullptr);
        ASSERT_NE(app.MainFrame()->splash, nullptr);
        // The splash shows at once, before the main window, with its picture drawn: the globe's ocean.
        QPointer<QDialog> splash = frontEnd->ModelessWidget(*app.MainFrame()->splash);
        // A QPointer turns null when its object is destroyed. That is how the wait further down
        // can tell that the splash widget is gone, not just hidden.
        ASSERT_FALSE(splash.isNull());
        EXPECT_TRUE(WaitFor([&] { return splash->isVisible(); }));
        const QImage picture = splash->grab().toImage();
        int ocean = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ocean += (picture.pixel(x, y) & 0xFFFFFF) == 0x2460A0u;
        // The ocean's exact colour must fill more than a twentieth of the picture: for 400 x 300
        // pixels that would be more than 6000. An empty or unpainted splash has none.
        EXPECT_GT(ocean, picture.width() * picture.height() / 20);
        {
            uiqt::FrameWindow window(app.MainFrame());
            window.resize(800, 600);
            window.show();
            // The map's first drawing takes the splash away and, with no grid open, asks for grids.
            EXPECT_TRUE(WaitFor([&] { return !app.MainFrame()->splash && splash.isNull(); }));
            // With asked == 0 this holds at once, so it proves nothing for the second case. The
            // exact count is checked after the waits and the extra repaint, which give a second
            // question time to show up.
            EXPECT_TRUE(WaitFor([&] { return chooser.Asked().size() >= c.asked; }));
            Wait(200);
            window.update();
            Wait(100);
            EXPECT_EQ(chooser.Asked().size(), c.asked);
            EXPECT_EQ(app.Document()->GridCount(), c.grids);
            window.frame()->SendMessage(WM_CLOSE);
            DrainQueue();
        }
        QApplication::processEvents();
        DrainQueue();
        CUiResources::Reset();
    }
}

namespace {

// One step of a scripted user: the window it waits for (by title) and what the user does there.
struct UserStep {
    // The step is taken when the active dialog has exactly this title.
    QString title;
    std::function<void(uiqt::DialogWidget&)> act;
};

QString WizardTitle(const char* topic) { return QStringLiteral("Grid Import Template Wizard (%1)").arg(QString::fromUtf8(topic)); }

// Replaces a field's text through real key events, so the dialog sees the same changes as from a
// user. The focus stays in the field, and what is read on leaving it has not been read yet when
// this returns.
void TypeInto(uiqt::DialogWidget& dlg, UINT id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(dlg.widgetFor(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the old text, so the first key typed replaces it. With an empty new text no
    // key would follow, hence the Delete.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// A click as the user makes it: the widget takes the focus first (the field left hears of it).
void ClickOn(uiqt::DialogWidget& dlg, UINT id)
{
    auto* button = qobject_cast<QAbstractButton*>(dlg.widgetFor(id));
    ASSERT_NE(button, nullptr) << id;
    // Put off until the caller has returned, because a click may open a modal window or close the
    // dialog. The button is the timer's context, so the click is dropped if the button is
    // destroyed first.
    QTimer::singleShot(0, button, [button] {
        button->setFocus(Qt::MouseFocusReason);
        button->click();
    });
}

// A control that the page does not have counts as disabled, so a missing button and a greyed one
// give the same answer.
bool IsEnabled(uiqt::DialogWidget& dlg, UINT id) { return dlg.widgetFor(id) && dlg.widgetFor(id)->isEnabled(); }

} // namespace

// Walks through the wizard as a user: makes a template, edits it, and imports a file with it. The
// result must match, byte for byte, an import with the same template built directly in code.
TEST_F(ProgramTest, TemplateWizardMakesAndEditsATemplateThatImportsLikeTheLandedImport)
{
    const std::string gtx = "/usr/share/proj/egm96_15.gtx";
    // Skips before any file or setting is touched. "command -v" returns non-zero when the shell
    // finds no such tool.
    if (std::system("command -v gdal_translate >/dev/null 2>&1") != 0 || !std::filesystem::exists(gtx))
        GTEST_SKIP() << "GDAL or proj-data is not installed";
    suite_testing::TempDir dir;
    // Cuts 20 columns and 12 rows out of a grid with a spacing of 0.25 degrees, starting at column
    // 800 and row 100. With the first node at 180 W, 90 N that is -180 + 800 * 0.25 = 20 E and 90
    // - 100 * 0.25 = 65 N, the corner typed into the wizard below.
    ASSERT_EQ(std::system(("gdal_translate -q -of AAIGrid -srcwin 800 100 20 12 " + gtx + " " + dir.file("crop.asc")).c_str()), 0);
    // Kept so that the program's own data folder can be put back after the run; until then new
    // templates go to the temporary folder.
    const CString dataFolder = app.GetProfileString("File", "Data", "");
    app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
    app.WriteProfileString("File", "Domestic", (dir.path() + "/").c_str());
    // With the counter at 0 the next template is written as git.001, the name read back at the
    // end.
    app.WriteProfileString("File", "GIT Next", "0");
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    // Queued for the moment the import asks for its source file, many steps later.
    chooser.AnswerFile({dir.file("crop.asc").c_str()});

    // 202 is the wizard's button for the next page and 1049 the one that finishes it.
    auto next = [](uiqt::DialogWidget& d) { ClickOn(d, 202); };
    std::vector<std::string> seen;  // what the user saw on the way, checked below
    auto note = [&](const std::string& s) { seen.push_back(s); };
    std::vector<UserStep> steps = {
        {"Grid Import", [&](uiqt::DialogWidget& d) { ClickOn(d, IDC_TEMPLATE_NEW); }},
        {WizardTitle("Template Description"),
         [&](uiqt::DialogWidget& d) {
             TypeInto(d, 1104, "NTv2 Canada");
             // Recorded as a text and compared in one list afterwards, since a failed check inside
             // a step would not stop the script.
             note(IsEnabled(d, 202) ? "taken name accepted" : "taken name refused");
             TypeInto(d, 1104, "EGM96 crop draft");
             next(d);
         }},
        {WizardTitle("Grid Datum Basis"),
         [&](uiqt::DialogWidget& d) {
             note(IsEnabled(d, 1049) ? "finish early" : "finish greyed");
             next(d);
         }},
        {WizardTitle("Interpolation Method"), next},
        {WizardTitle("Grid File Type"),
         [&](uiqt::DialogWidget& d) {
             // A plain click() is enough for a choice on the page, as it opens and closes no
             // window; buttons that do go through ClickOn.
             qobject_cast<QAbstractButton*>(d.widgetFor(1151))->click();
             next(d);
         }},
        {WizardTitle("Data Offsets"),
         [&](uiqt::DialogWidget& d) {
             // The text grid begins with six header lines, which the import must skip.
             TypeInto(d, 1091, "6");
             TypeInto(d, 1092, "0");
             TypeInto(d, 1093, "0");
             next(d);
         }},
        {WizardTitle("Data Record Length"),
         [&](uiqt::DialogWidget& d) {
             // Tried to see that a length out of range greys the button for the next page; the
             // valid 1 then replaces it.
             TypeInto(d, 1082, "40000");
             note(IsEnabled(d, 202) ? "40000 accepted" : "40000 refused");
             TypeInto(d, 1082, "1");
             next(d);
         }},
        {WizardTitle("Missing Values"), next},
        {WizardTitle("Axis Orientation"), next},
        {WizardTitle("Rows are Latitudes"),
         [&](uiqt::DialogWidget& d) {
             // From 65 down to 62.25 in steps of 0 15 0, that is 0.25 degrees: 2.75 / 0.25 + 1 =
             // 12 rows, as cut out above.
             TypeInto(d, 1099, "65 00 00 N");
             TypeInto(d, 1100, "62 15 00 N");
             TypeInto(d, 1102, "0 15 0");
             next(d);
         }},
        {WizardTitle("Columns are Longitudes"),
         [&](uiqt::DialogWidget& d) {
             // From 20 to 24.75 in steps of 0.25 degrees: 4.75 / 0.25 + 1 = 20 columns.
             TypeInto(d, 1099, "20 00 00 E");
             TypeInto(d, 1100, "24 45 00 E");
             TypeInto(d, 1102, "0 15 0");
             next(d);
         }},
        {WizardTitle("Grid File Data Types"),
         [&](uiqt::DialogWidget& d) {
             qobject_cast<QAbstractButton*>(d.widgetFor(1107))->click();
             next(d);
         }},
        {WizardTitle("Geoid Separation Data"),
         [&](uiqt::DialogWidget& d) {
             // The page reached last offers no further page: the button is missing there, not just
             // greyed.
             note(d.widgetFor(202) ? "has next" : "no next");
             TypeInto(d, 1059, "0");
             TypeInto(d, 1115, "1");
             ClickOn(d, 1049);
         }},
        // Back in the Grid Import dialog with the new template selected: edit it.
        {"Grid Import",
         [&](uiqt::DialogWidget& d) {
             auto* list = qobject_cast<QListWidget*>(d.widgetFor(IDC_TEMPLATES));
             note(list && list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text().toStdString() : "none");
             ClickOn(d, 1064);
         }},
        {WizardTitle("Template Description"),
         [&](uiqt::DialogWidget& d) {
             // The saved name comes back, so the wizard was opened on the existing template and
             // not on a blank one.
             note(qobject_cast<QLineEdit*>(d.widgetFor(1104))->text().toStdString());
             TypeInto(d, 1104, "EGM96 crop");
             next(d);
         }},
        {WizardTitle("Grid Datum Basis"), next},
        {WizardTitle("Interpolation Method"),
         [&](uiqt::DialogWidget& d) {
             qobject_cast<QAbstractButton*>(d.widgetFor(516))->click();
             next(d);
         }},
        {WizardTitle("Grid File Type"), next},
        {WizardTitle("Data Offsets"), next},
        {WizardTitle("Data Record Length"), next},
        {WizardTitle("Missing Values"),
         [&](uiqt::DialogWidget& d) {
             qobject_cast<QAbstractButton*>(d.widgetFor(508))->click();
             TypeInto(d, 1130, "-9999");
             // The typed number is read when the field is left, so the button is still greyed
             // here. Moving the focus away is part of the step, not decoration.
             note(IsEnabled(d, 202) ? "next before leaving" : "next greyed before leaving");
             // Leaving the box (back to the check box: Next is still greyed) reads the value.
             d.widgetFor(508)->setFocus(Qt::BacktabFocusReason);
             // Shown as -9999.000: the field was read as a number and written back in the wizard's
             // own form.
             note(qobject_cast<QLineEdit*>(d.widgetFor(1130))->text().toStdString());
             next(d);
         }},
        {WizardTitle("Axis Orientation"), next},
        {WizardTitle("Rows are Latitudes"),
         [&](uiqt::DialogWidget& d) {
             // Typed as 62 15 00 N in the first run and now shown in full form, which proves that
             // it was stored and read back.
             note(qobject_cast<QLineEdit*>(d.widgetFor(1100))->text().toStdString());
             next(d);
         }},
        {WizardTitle("Columns are Longitudes"), next},
        {WizardTitle("Grid File Data Types"), next},
        {WizardTitle("Geoid Separation Data"), [&](uiqt::DialogWidget& d) { ClickOn(d, 1049); }},
        {"Grid Import",
         [&](uiqt::DialogWidget& d) {
             auto* list = qobject_cast<QListWidget*>(d.widgetFor(IDC_TEMPLATES));
             note(list && list->currentItem() ? list->currentItem()->text().toStdString() : "none");
             ClickOn(d, IDC_TEMPLATE_IMPORT);
         }},
        {"Latitude/Longitude Grid File Names & Descriptions",
         [&](uiqt::DialogWidget& d) {
             TypeInto(d, 1120, "EGM96 crop");
             ClickOn(d, IDOK);
         }},
        {"Grid Import", [&](uiqt::DialogWidget& d) { ClickOn(d, IDOK); }},
    };
    std::size_t at = 0;
    QStringList messages;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box->isVisible() && !box->property("answered").toBool()) {
                // The accept is carried out later, and further ticks may find the same box before
                // it closes. The mark keeps its text from being recorded twice.
                box->setProperty("answered", true);
                messages << box->text();
                QTimer::singleShot(0, box, &QMessageBox::accept);
            }
            return;
        }
        uiqt::DialogWidget* dlg = uiqt::QtFrontEnd::ActiveDialog();
        // Steps in a row wait for windows of different titles, so a window is acted on once.
        if (at >= steps.size() || !dlg || dlg->windowTitle() != steps[at].title)
            return;
        // Qt gives the keyboard focus to widgets of the active window, and the steps depend on
        // focus changes.
        QApplication::setActiveWindow(dlg);
        // The index moves on before the action runs, so a tick that arrives while the action is at
        // work looks for the next window and does not repeat this one.
        steps[at++].act(*dlg);
    });
    driver.start(10);
    ASSERT_TRUE(WaitFor([&] { return window->action(ID_IMPORT_GRIDS)->isEnabled(); }));
    // Returns when the Grid Import dialog is closed, thus after the whole script or not at all.
    window->action(ID_IMPORT_GRIDS)->trigger();
    driver.stop();
    app.WriteProfileString("File", "Data", dataFolder);
    // On failure the title shown is that of the window the script was still waiting for.
    EXPECT_EQ(at, steps.size()) << "stopped at " << (at < steps.size() ? steps[at].title.toStdString() : "");
    EXPECT_EQ(seen, (std::vector<std::string>{"taken name refused", "finish greyed", "40000 refused", "no next", "EGM96 crop draft",
                                              "EGM96 crop draft", "next greyed before leaving", "-9999.000",
                                              "62°15'00.00000\"N", "EGM96 crop"}));
    EXPECT_EQ(messages, QStringList{"The file has been imported."});

    // The template the wizard wrote, and the landed import of the same grid by the same template.
    drummel::GridImportTemplate written;
    ASSERT_TRUE(drummel::ReadTemplate(dir.file("git.001"), written));
    EXPECT_EQ(written.description, "EGM96 crop");
    EXPECT_EQ(written.interpolationMethod, 1);
    EXPECT_TRUE(written.hasMissingValues);
    EXPECT_EQ(written.missingValue, -9999);
    drummel::GridImportTemplate landed;
    landed.description = "EGM96 crop";
    landed.interpolationMethod = 1;
    landed.fileType = 0;
    landed.startOfData = 6;
    landed.leftMargin = landed.rightMargin = 0;
    landed.recordLength = 1;
    landed.hasMissingValues = true;
    landed.missingValue = -9999;
    landed.columnAxis = 1;
    landed.rowLatitudes = {65.0, 62.25, 0.25};
    landed.columnLongitudes = {20.0, 24.75, 0.25};
    landed.hasGeoidSeparations = true;
    landed.geoidField = {3, 0, 1.0};
    // Comparing the encoded form covers all that a template file holds, so a field that the wizard
    // filled differently shows up without a check of its own.
    EXPECT_EQ(drummel::EncodeTemplate(written), drummel::EncodeTemplate(landed));
    drummel::ProgressModel progress;
    ASSERT_TRUE(drummel::ImportWithTemplate(landed, dir.file("crop.asc"),
                                            {{drummel::TemplateKind::GeoidSeparations, dir.file("landed.ggf"), "EGM96 crop"}}, progress)
                    .ok);
    // The output name comes from the source file's name, crop.asc giving CROP_GEO.GGF. Both
    // imports used the same description, so the files can be equal in every byte.
    EXPECT_EQ(suite_testing::readFile(dir.file("CROP_GEO.GGF")), suite_testing::readFile(dir.file("landed.ggf")));
    // Starts at a value other than 0, so that the success checked below must have been set by
    // opening the file.
    std::int16_t status = -1;
    gridfile::CGridFile grid(dir.file("CROP_GEO.GGF"), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(grid.header().rowCount, 12);
    EXPECT_EQ(grid.header().columnCount, 20);
}

TEST_F(ProgramTest, FrameCannotBeMadeSmallerThan250By200)
{
    EXPECT_EQ(window->minimumSize(), QSize(250, 200));
    window->resize(100, 80);
    // Asked for 100 x 80, Qt holds the window to its minimum in both directions.
    EXPECT_EQ(window->size(), QSize(250, 200));
}

TEST_F(ProgramTest, PrintPreviewShowsThePageAndPrintsIt)
{
    suite_testing::TempDir dir;
    ASSERT_TRUE(app.Document()->OnOpenDocument(FlatGrid(dir).c_str()));
    ASSERT_TRUE(WaitFor([&] { return !app.Document()->centrePending; }));
    app.WriteProfileString("Printer", "Orientation", "Portrait");
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    ASSERT_TRUE(win::AddPrinter({"Preview printer", "PDF", dir.file("preview.pdf"), "A4", 100}));
    CPrintChoice printer;
    printer.printerName = "Preview printer";
    chooser.AnswerPrint(printer);
    QImage page;
    // Runs inside the preview's modal loop, after time for the page to be painted. It keeps a
    // picture of the page area and then presses the print button, whose answer from the print
    // dialog was queued above.
    QTimer::singleShot(300, [&] {
        uiqt::DialogWidget* dlg = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(dlg, nullptr);
        QWidget* area = dlg->widgetFor(1200);
        ASSERT_NE(area, nullptr);
        page = area->grab().toImage();
        ClickOn(*dlg, CPrintPreviewDlg::kPrint);
    });
    ASSERT_TRUE(window->action(ID_FILE_PRINT_PREVIEW)->isEnabled());
    window->action(ID_FILE_PRINT_PREVIEW)->trigger();
    // Still null if the handler gave up early, and then the pixel checks below would have nothing
    // to read.
    ASSERT_FALSE(page.isNull());
    // A portrait sheet, centred on the grey desk: white paper with the map drawn on it.
    const CRect expected = CPrintPreviewPage::PageRect(CRect(0, 0, page.width(), page.height()), false);
    // The page rectangle is computed by the dialog's own function for an area of the picture's
    // size, with false for portrait, so the test does not repeat the margins.
    EXPECT_LT(expected.Width(), expected.Height());
    EXPECT_EQ(page.pixelColor(3, 3), QColor(128, 128, 128));
    int white = 0, drawn = 0;
    // Stays two pixels inside the sheet, so that its edge is not counted as drawing.
    for (int y = expected.top + 2; y < expected.bottom - 2; ++y)
        for (int x = expected.left + 2; x < expected.right - 2; ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c == QColor(255, 255, 255))
                ++white;
            else
                ++drawn;
        }
    EXPECT_GT(white, drawn);
    EXPECT_GT(drawn, 500);  // world map, graticule and the grid's outline
    // Five pixels left of the sheet at half its height, still the desk: the sheet does not fill
    // the width.
    EXPECT_EQ(page.pixelColor(expected.left - 5, expected.top + expected.Height() / 2), QColor(128, 128, 128));
    // Print... printed the page.
    EXPECT_EQ(suite_testing::readFile(dir.file("preview.pdf")).substr(0, 5), "%PDF-");
    EXPECT_EQ(app.Document()->GetTitle(), "Pallister Map");
    app.WriteProfileString("Printer", "Orientation", nullptr);
    win::DeletePrinter("Preview printer");
}

TEST_F(ProgramTest, DroppedGridOpensAndComesBackFromTheRecentFilesMenu)
{
    suite_testing::TempDir dir;
    const std::string grid = FlatGrid(dir);
    // The events keep a pointer to this object and do not own it, so it has to outlast both of
    // them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(grid))});
    // Qt offers the drag to a window first, and a window that does not accept it gets no drop, so
    // both events are sent in that order.
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // sendEvent handles the event before it returns, so the grid is open here without waiting.
    EXPECT_EQ(app.Document()->GridCount(), 1);

    // The File menu shows the grid first among the recent files; its action opens it again.
    ASSERT_TRUE(WaitFor([&] { return window->action(ID_FILE_MRU_FILE1) && window->action(ID_FILE_MRU_FILE1)->text() == "&1 flat.ggf"; }));
    // Closed first, so that the count going from 0 to 1 can only come from the recent file's
    // action.
    window->action(ID_GRID_CLOSE)->trigger();
    EXPECT_EQ(app.Document()->GridCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return window->action(ID_FILE_MRU_FILE1)->isEnabled(); }));
    window->action(ID_FILE_MRU_FILE1)->trigger();
    EXPECT_TRUE(WaitFor([&] { return app.Document()->GridCount() == 1; }));
}
