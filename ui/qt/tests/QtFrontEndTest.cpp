#include "ui/qt/DrawView.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/DataTransfer.h"
#include "platform/win/Cursor.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Messages.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinBase.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// One QApplication for the whole test program, with the front end installed.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "uiqt_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        uiqt::installFrontEnd();
    }
    void TearDown() override
    {
        uiqt::uninstallFrontEnd();
        app_.reset();
    }

private:
    std::unique_ptr<QApplication> app_;
};

const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Ends the current loop after a while, so that a fault cannot hang the test; it goes with the test.
// (Left running, it would end the loop of a test that runs ten seconds later in the same program,
// and with no main loop running after it every later loop: a quit outside the main loop stays.)
class Deadline {
public:
    explicit Deadline(int ms = 10000)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        timer_.start(ms);
    }

private:
    QTimer timer_;
};

// A window whose handler is a function; destroyed with the object.
struct TestWindow {
    win::FunctionHandler handler;
    HWND hwnd;
    explicit TestWindow(win::FunctionHandler::Function f) : handler(std::move(f)), hwnd(win::createWindow(&handler)) {}
    ~TestWindow() { DestroyWindow(hwnd); }
};

// What a shell command writes to its standard output.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace

TEST(QtFrontEndTest, APlatformTimerFiresInQtsLoop)
{
    int ticks = 0;
    TestWindow w([&](HWND h, UINT m, WPARAM id, LPARAM) {
        if (m == WM_TIMER && id == 5 && ++ticks == 3) {
            KillTimer(h, 5);
            QCoreApplication::exit(0);
        }
        return LRESULT{0};
    });
    ASSERT_EQ(SetTimer(w.hwnd, 5, 15, nullptr), 5u);
    const Deadline deadline;
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(ticks, 3);
}

TEST(QtFrontEndTest, WorkerMessagesAreHandledWhileAModalDialogRuns)
{
    QDialog dialog;
    std::vector<std::string> seen;
    TestWindow w([&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        LRESULT result = 0;
        if (m == WM_USER + 1)
            seen.push_back("posted " + std::to_string(wp) + (dialog.isVisible() ? " during the dialog" : ""));
        if (m == WM_USER + 2) {
            seen.push_back(std::string("sent") + (dialog.isVisible() ? " during the dialog" : ""));
            result = 42;
        }
        if (seen.size() == 2)
            dialog.done(7);
        return result;
    });
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> sending{false};
    std::thread worker;
    QTimer::singleShot(0, [&] {
        worker = std::thread([&] {
            PostMessage(w.hwnd, WM_USER + 1, 11, 0);
            sending = true;
            answer = SendMessage(w.hwnd, WM_USER + 2, 0, 0);
        });
        // The user-interface thread stays away from its queue until both messages wait in it:
        // only then does the order between them say anything.
        while (!sending)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    QTimer::singleShot(10000, &dialog, [&] { dialog.done(99); });
    EXPECT_EQ(dialog.exec(), 7);
    worker.join();
    EXPECT_EQ(answer, 42);
    // Sent messages go before posted ones, as on the platform.
    const std::vector<std::string> expected = {"sent during the dialog", "posted 11 during the dialog"};
    EXPECT_EQ(seen, expected);
}

TEST(QtFrontEndTest, PostQuitMessageEndsQtsLoopWithItsCode)
{
    TestWindow w([](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_USER)
            PostQuitMessage(3);
        return LRESULT{0};
    });
    PostMessage(w.hwnd, WM_USER, 0, 0);
    const Deadline deadline;
    EXPECT_EQ(QCoreApplication::exec(), 3);
}

// A quit handled while no loop runs (a main window destroyed, then pending events handled by hand)
// must not end the loops that start later; the next main loop does not start.
TEST(QtFrontEndTest, AQuitOutsideEveryLoopLeavesLaterLoopsRunning)
{
    PostQuitMessage(4);
    QCoreApplication::processEvents();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(5);
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(ticks, 2) << "the loop ran until its own quit";
    EXPECT_EQ(uiqt::runEventLoop(), 4);
    // Taken once: a later main loop runs until its own quit.
    QTimer::singleShot(10, [] { QCoreApplication::exit(5); });
    EXPECT_EQ(uiqt::runEventLoop(), 5);
}

TEST(QtFrontEndTest, AViewPaintsThroughTheRasterDriverAndPassesInput)
{
    std::vector<std::string> input;
    CWnd* const window = reinterpret_cast<CWnd*>(&input); // only a key for the surface provider
    TestWindow w([&](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        switch (m) {
        case WM_PAINT: {
            // What a view's paint handler does: a paint DC of its window, then its drawing.
            CPaintDC dc(window);
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(100, 100);
            dc.SetViewportExt(200, -100);
            dc.SetViewportOrg(0, 100);
            CBrush red(RGB(255, 0, 0));
            CRect box(10, 90, 40, 60);
            dc.FillRect(&box, &red);
            break;
        }
        case WM_LBUTTONDOWN: case WM_MOUSEMOVE: case WM_RBUTTONUP:
            input.push_back(std::to_string(m) + " " + std::to_string(wp) + " " + std::to_string(GET_X_LPARAM(lp)) + "," +
                            std::to_string(GET_Y_LPARAM(lp)) + (GetKeyState(VK_SHIFT) < 0 ? " shift" : ""));
            break;
        case WM_MOUSEWHEEL:
            input.push_back("wheel " + std::to_string(GET_WHEEL_DELTA_WPARAM(wp)));
            break;
        case WM_KEYDOWN: case WM_KEYUP:
            // The window reads the modifiers from the key state, as a window's key handler does.
            input.push_back((m == WM_KEYDOWN ? "down " : "up ") + std::to_string(wp) +
                            (GetKeyState(VK_SHIFT) < 0 ? " shift" : "") + (GetKeyState(VK_CONTROL) < 0 ? " ctrl" : ""));
            break;
        case WM_CHAR:
            input.push_back(std::string("char ") + static_cast<char>(wp));
            break;
        case WM_SIZE:
            input.push_back("size " + std::to_string(LOWORD(static_cast<std::uintptr_t>(lp))) + "x" +
                            std::to_string(HIWORD(static_cast<std::uintptr_t>(lp))));
            break;
        default: break;
        }
        return 0;
    });
    uiqt::DrawView view;
    view.setFrameShape(QFrame::NoFrame);
    view.bindWindow(window, w.hwnd);
    view.resize(200, 100);
    view.show();
    QCoreApplication::processEvents();

    const QImage shot = view.viewport()->grab().toImage();
    // Logical (10, 90)-(40, 60) is device (20, 10)-(80, 40).
    EXPECT_EQ(shot.pixelColor(50, 25), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(19, 25), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(50, 41), QColor(255, 255, 255));

    // A client DC of the window draws into the same view (until the next paint covers it).
    {
        CClientDC dc(window);
        dc.FillSolidRect(0, 0, 5, 5, RGB(0, 0, 255));
    }
    EXPECT_EQ(view.backing()->Pixel(2, 2) & 0xFFFFFF, 0x0000FFu);

    input.clear();
    QWidget* vp = view.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 7), vp->mapToGlobal(QPointF(12, 7)), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(vp, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(13, 9), vp->mapToGlobal(QPointF(13, 9)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 2), vp->mapToGlobal(QPointF(1, 2)), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &release);
    QWheelEvent wheel(QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vp, &wheel);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&view, &key);
    QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &keyUp);
    // Shift+Down and Ctrl+Down: the key state holds the modifier while the key is handled; the
    // modifier's own release clears it even where the event still reports it held.
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &shiftDown);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &shiftUp);
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QCoreApplication::sendEvent(&view, &ctrlDown);
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(&view, &ctrlUp);
    QKeyEvent plainDown(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &plainDown);
    view.resize(300, 120);
    QCoreApplication::processEvents();
    const std::vector<std::string> expected = {
        "513 5 12,7 shift", // WM_LBUTTONDOWN with MK_LBUTTON | MK_SHIFT, Shift held
        "512 0 13,9",
        "517 0 1,2",
        "wheel -120",
        "down 65",
        "char a",
        "up 37",
        "down 40 shift",
        "up 16",
        "down 40 ctrl",
        "up 17",
        "down 40",
        "size 300x120",
    };
    EXPECT_EQ(input, expected);
}

TEST(QtFrontEndTest, MessageBoxesAreQtMessageBoxes)
{
    QString shownText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(AfxMessageBox("Save the changes to the traverse?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(shownText, QStringLiteral("Save the changes to the traverse?"));

    // Escape on a box with a Cancel button answers Cancel.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
    });
    EXPECT_EQ(AfxMessageBox("Stop the import?", MB_OKCANCEL), IDCANCEL);
}

TEST(QtFrontEndTest, ALongMessageScrollsInABoxThatStaysOnTheScreen)
{
    // One line for each line of a field file read with the wrong filter.
    std::string text = "The file could not be imported:\n";
    for (int line = 1; line <= 400; ++line)
        text += "Line " + std::to_string(line) + ": the record is not comma delimited text.\n";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect shown;
    bool scrolls = false;
    QString whole;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->frameGeometry();
        auto* scroll = box->findChild<QScrollArea*>();
        scrolls = scroll && scroll->verticalScrollBar()->maximum() > 0;
        whole = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_LE(shown.height(), screen.height());
    EXPECT_TRUE(scrolls);
    EXPECT_TRUE(whole.endsWith(QStringLiteral("Line 400: the record is not comma delimited text.\n")));

    // A short one stays a plain message box.
    bool plain = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        plain = box->findChild<QScrollArea*>() == nullptr;
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(AfxMessageBox("3 points imported.", MB_OK), IDOK);
    EXPECT_TRUE(plain);
}

TEST(QtFrontEndTest, TheWaitCursorShowsWhileRequested)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        win::WaitCursorScope busy;
        win::beginWaitCursor();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        win::endWaitCursor();
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A report page laid out for printing: the PDF that poppler reads back is one A4 page, or several
// for a long table, holding the page's table cells to the last, and a page that is not there fails.
TEST(QtFrontEndTest, AReportPageIsLaidOutOnA4PagesOfPDF)
{
    const std::string folder = ::testing::TempDir() + "/report-layout";
    std::filesystem::create_directories(folder);
    struct Case {
        int rows;
    };
    for (const Case& c : {Case{3}, Case{150}}) {
        SCOPED_TRACE(c.rows);
        const std::string page = folder + "/Recompute.html", pdf = folder + "/Recompute.pdf";
        std::ofstream html(page);
        html << "<html><head><title>Recompute</title></head><body><h1>Recompute report</h1><table border=1>";
        for (int r = 1; r <= c.rows; ++r)
            html << "<tr><td>P" << r << "</td><td>" << 100 + r << ".125</td></tr>";
        html << "</table></body></html>\n";
        html.close();
        std::filesystem::remove(pdf);
        ASSERT_TRUE(win::renderPage(page, pdf));
        const std::string info = Output("pdfinfo '" + pdf + "' 2>&1");
        const std::size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        const int pages = std::stoi(info.substr(at + 6));
        if (c.rows < 10)
            EXPECT_EQ(pages, 1) << info;
        else
            EXPECT_GE(pages, 2) << info;
        EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
        const std::string text = Output("pdftotext -layout '" + pdf + "' - 2>&1");
        EXPECT_NE(text.find("Recompute report"), std::string::npos) << text;
        EXPECT_NE(text.find("P3"), std::string::npos) << text;
        EXPECT_NE(text.find("103.125"), std::string::npos) << text;
        EXPECT_NE(text.find("P" + std::to_string(c.rows) + " "), std::string::npos) << text;
    }
    EXPECT_FALSE(win::renderPage(folder + "/missing.html", folder + "/missing.pdf"));
}

// A document goes to the desktop's opener as the platform starts it: when the program for it
// refuses it (the opener's status 4), the caller hears why and can tell the user.
TEST(QtFrontEndTest, ARefusedDocumentIsToldWithTheOpenersReason)
{
    const std::string folder = ::testing::TempDir() + "/refusing-opener";
    std::filesystem::create_directories(folder);
    {
        std::ofstream opener(folder + "/xdg-open");
        opener << "#!/bin/sh\nexit 4\n";
    }
    std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string page = folder + "/Report.html";
    std::ofstream(page) << "<html><body>Report</body></html>\n";
    const char* path = std::getenv("PATH");
    const std::string before = path ? path : "";
    setenv("PATH", (folder + ":" + before).c_str(), 1);
    std::string failure;
    const bool shown = win::openDocument(page, failure);
    setenv("PATH", before.c_str(), 1);
    EXPECT_FALSE(shown);
    EXPECT_NE(failure.find("refused"), std::string::npos) << failure;
    EXPECT_NE(failure.find("Report.html"), std::string::npos) << failure;
}

namespace {

class ActivationApp : public CWinApp {
public:
    ActivationApp() : CWinApp("Activation Test") {}
};

// A main window that notes the application's activations it is told of.
class ActivationFrame : public CFrameWnd {
public:
    std::vector<WPARAM> told;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATEAPP)
            told.push_back(wParam);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// The main window is told when the application as a whole gains or loses the activation, once for
// each change; a state between (hidden, suspended) counts as inactive.
TEST(QtFrontEndTest, TheMainWindowHearsTheApplicationsActivation)
{
    ActivationApp app;
    auto* frame = new ActivationFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Activation"));
    app.m_pMainWnd = frame;
    auto* qt = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(qt, nullptr);
    const bool before = QGuiApplication::applicationState() == Qt::ApplicationActive;
    const Qt::ApplicationState states[] = {Qt::ApplicationActive, Qt::ApplicationActive, Qt::ApplicationInactive,
                                           Qt::ApplicationHidden, Qt::ApplicationActive};
    for (Qt::ApplicationState state : states)
        emit qt->applicationStateChanged(state);
    const std::vector<WPARAM> expected = before ? std::vector<WPARAM>{FALSE, TRUE} : std::vector<WPARAM>{TRUE, FALSE, TRUE};
    EXPECT_EQ(frame->told, expected);
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}

// A mini frame a part of the program opens (the floating view) is a tool window of its own above
// its owner's window, shown without taking the activation; it goes when its frame goes.
TEST(QtFrontEndTest, AMiniFrameShowsAsAToolWindowAboveItsOwner)
{
    auto* main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Owner"));
    main->MoveWindow(40, 40, 500, 400);
    uiqt::showFrame(main, 500, 400);
    QWidget* owner = uiqt::topLevelWidgetOfHandle(reinterpret_cast<std::uintptr_t>(main->GetSafeHwnd()));
    ASSERT_NE(owner, nullptr);

    auto* mini = new CMiniFrameWnd;
    ASSERT_TRUE(mini->Create(nullptr, "Floating View", WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(60, 70, 260, 220), main));
    mini->ShowWindow(SW_SHOWNOACTIVATE);
    AfxShowTopLevelFrame(mini);
    QWidget* tool = uiqt::topLevelWidgetOfHandle(reinterpret_cast<std::uintptr_t>(mini->GetSafeHwnd()));
    ASSERT_NE(tool, nullptr) << "the mini frame has no window on the screen";
    ASSERT_NE(tool, owner);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->windowType(), Qt::Tool);
    EXPECT_TRUE(tool->testAttribute(Qt::WA_ShowWithoutActivating));
    ASSERT_NE(tool->windowHandle(), nullptr);
    EXPECT_EQ(tool->windowHandle()->transientParent(), owner->windowHandle()) << "not kept above its owner";
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Floating View"));

    // A frame deletes itself with its window.
    QPointer<QWidget> shown(tool);
    mini->DestroyWindow();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull() || !shown->isVisible()) << "the window stayed after its frame went";
    main->DestroyWindow();
    QCoreApplication::processEvents();
}

// A drag's copy and move cursors come from the platform's cursor pictures, their clear pixels
// clear; a system cursor has no picture of its own and leaves Qt's drag cursor.
TEST(QtFrontEndTest, ADragCursorIsThePictureOfThePlatformsCursor)
{
    const std::uint32_t pixels[] = {0xFFFF0000u, 0x00000000u, 0xFF00FF00u, 0xFF0000FFu};
    const HCURSOR cursor = CreateImageCursor(2, 2, pixels, 0, 0);
    ASSERT_NE(cursor, nullptr);
    const QImage image = uiqt::cursorPixmap(cursor).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
    EXPECT_EQ(image.pixel(0, 1), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(1, 1), 0xFF0000FFu);
    EXPECT_TRUE(uiqt::cursorPixmap(LoadCursor(nullptr, IDC_ARROW)).isNull());
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_TRUE(uiqt::cursorPixmap(cursor).isNull());
}
