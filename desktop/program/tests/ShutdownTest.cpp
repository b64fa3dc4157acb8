// The desktop program ends cleanly however its main window is closed: File > Exit, the window's
// close box, each with no project and with a project open (with a change the close must save).
// Each run is the program's own start-up and event loop (offscreen), in a child process whose
// exit status and standard error are looked at.
#include "desktop/program/BrannockProgram.h"
#include "framework/app/tPanel.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/db/KodrinClient.h"
#include "engine/records/tRecordHandle.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/AfxRes.h"
#include "platform/win/Profile.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"
#include "ui/qt/FrameWindow.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum class How { Exit, CloseBox };

constexpr UINT kListWindowCommand = 33334;
constexpr UINT kProjectPropertiesCommand = 33176;

struct Way {
    const char* name;
    How how;
    bool project;
    bool changed;
    // Before the close: the property window, the project properties sheet (semi-modal), the List
    // Window and the list bar's navigator are opened, and left open.
    bool windows = false;
};

uiqt::FrameWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* frame = dynamic_cast<uiqt::FrameWindow*>(w); frame && frame->frame() && frame->isVisible())
            return frame;
    return nullptr;
}

// Presses a key in the modal window on top (the tip of the day at start, a question at the end).
void pressInModal(Qt::Key key)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : modal, &press);
    }
}

// Standard error without what the offscreen platform itself says of calls that a screen's window
// system takes (the size hints of a window).
std::string withoutOffscreenNotes(const std::string& text)
{
    std::string kept, line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.rfind("This plugin does not support ", 0) != 0)
            kept += line;
    }
    return kept;
}

// The program's run for one way; answers its exit status.
int runOneWay(const Way& way, const std::string& folder, const std::string& project)
{
    setenv("HOME", folder.c_str(), 1);
    setenv("CORVANE_HOME", (folder + "/settings").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string runtime = folder + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const int err = ::open((folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::close(err);
    std::vector<std::string> args{"brannock"};
    if (way.project)
        args.push_back(project);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int steps = 0;
    bool closing = false;
    bool opened = false;
    auto step = [&] {
        ++steps;
        if (closing) {
            // A question on the way out is answered with its default button.
            pressInModal(Qt::Key_Return);
            return;
        }
        if (QApplication::activeModalWidget() && !opened) {
            pressInModal(Qt::Key_Escape);
            return;
        }
        if (way.project && !tTolvarDoc::TheDocument())
            return;  // still opening
        if (way.windows && !opened) {
            opened = true;
            // The property window on the project's point, with its sheets and their controls.
            tPropertyDialogFrame::Show(true);
            tPropertyDialogFrame::ShowRecords({tRecordHandle(ttPoint, 1)});
            CWnd* main = AfxGetMainWnd();
            main->SendMessage(WM_COMMAND, kListWindowCommand, 0);
            main->SendMessage(WM_COMMAND, tListbarView::kCmdNavigator, 0);
            main->PostMessage(WM_COMMAND, kProjectPropertiesCommand, 0);
            return;  // closed at the next step, with the windows on the screen
        }
        if (way.changed) {
            tTolvarDoc::TheDocument()->SetModifiedFlag(TRUE);
            if (KodrinMasterClient* client = tTolvarApp::Client())
                client->RecomputeNeeded(1);
        }
        closing = true;
        if (way.how == How::Exit) {
            AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
        } else if (uiqt::FrameWindow* window = mainWindow()) {
            window->close();
        }
    };
    auto* timer = new QTimer;
    int code = RunTheDesktopProgram(static_cast<int>(args.size()), argv.data(), [&] {
        timer->setInterval(300);
        QObject::connect(timer, &QTimer::timeout, step);
        timer->start();
    });
    delete timer;
    // The child ends without the destructors of statics that the program runs at its exit: what
    // they would do with a window still there is done here. A window that outlives the front end
    // is a fault of its own, and its destruction must find no widget of the ended front end.
    if (tPropertyDialogFrame::Self() && code == 0)
        code = 3;
    tPropertyDialogFrame::Destroy();
    std::fflush(stderr);
    return code;
}

TEST(DesktopProgram, EveryWayOfClosingTheMainWindowEndsCleanly)
{
    const Way ways[] = {
        {"File > Exit without a project", How::Exit, false, false},
        {"the close box without a project", How::CloseBox, false, false},
        {"File > Exit with a project open", How::Exit, true, false},
        {"the close box with a changed project open", How::CloseBox, true, true},
        {"File > Exit with a changed project open", How::Exit, true, true},
        {"File > Exit with the property window, a sheet, the List Window and the navigator open", How::Exit, true, false, true},
        {"the close box with those windows open", How::CloseBox, true, false, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        suite_testing::TempDir dir;
        const std::string project = dir.file("North Field");
        std::filesystem::create_directories(project);
        suite_testing::MakeTestProject(project);
        if (way.windows) {
            auto db = ado::Connection::Create();
            db->Open(project + "/qvx_v160.MDB");
            db->Execute("INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('P1', 5000.0, 3000.0, 20.0)");
            db->Close();
        }
        dir.write("North Field/options.ini", "[Labels]\r\nPoint=\r\n");
        const suite_testing::ChildResult r =
            suite_testing::RunChild([&](int) { return runOneWay(way, dir.path(), project); }, 240);
        EXPECT_EQ(r.status, 0) << r.text;
        EXPECT_EQ(withoutOffscreenNotes(suite_testing::readFile(dir.file("stderr.txt"))), "");
        if (way.changed) {
            // The close saved the project's state: the recompute it still needs.
            char value[16] = {};
            GetPrivateProfileString("General", "Recompute Needed", "", value, sizeof value,
                                    (project + "/qvx_v160.ini").c_str());
            EXPECT_STREQ(value, "1");
        }
    }
}

} // namespace
