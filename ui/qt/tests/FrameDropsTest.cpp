// Files dropped on a widget reach the window model that asked for them (offscreen; the
// QApplication is QtFrontEndTest.cpp's environment).
#include "ui/qt/FrameDrops.h"

#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "ui/qt/DataTransfer.h"
#include "ui/qt/DrawView.h"
#include "platform/mfc/Wnd.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Sends made-up Qt drag and drop events to widgets and checks what arrives on the platform side,
// then goes the other way with data objects and the clipboard offered as MIME data. A drop takes
// one of two paths: a WM_DROPFILES message for a window that asked by DragAcceptFiles, or calls on
// a registered DropTarget. RecordingTarget keeps what it was given for the tests that take the
// second path. Drop targets and the clipboard outlive a single test, so the tests that use them
// reset them at both ends.
TEST(FrameDrops, LocalFilesDroppedOnTheWidgetReachTheWindowThatAskedForThem)
{
    win::resetDropTargets();
    std::vector<std::string> received;
    win::FunctionHandler handler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_DROPFILES) {
            HDROP drop = reinterpret_cast<HDROP>(wParam);
            // The names are copied out before DragFinish, which releases the block behind the
            // handle.
            received = win::droppedFiles(drop);
            DragFinish(drop);
        }
        return 0;
    });
    HWND hwnd = win::createWindow(&handler, "frame");
    QWidget widget;
    widget.resize(200, 100);
    // The widget is given a function for the window, not the handle itself; the lambda refers to
    // hwnd, so hwnd has to outlive the events sent below.
    uiqt::acceptDroppedFiles(&widget, [&] { return hwnd; });
    EXPECT_TRUE(widget.acceptDrops());

    QMimeData files;
    // The web address in the middle is no local file, so two of the three entries should arrive,
    // with their order kept.
    files.setUrls({QUrl::fromLocalFile("/data/North.ggf"), QUrl("https://example.org/x.ggf"), QUrl::fromLocalFile("/data/South.ggf")});
    QMimeData text;
    // A path as plain text is not a file list, so this drag must be refused though the window
    // asks.
    text.setText("/data/North.ggf");

    struct Case {
        const char* name;
        bool asked;
        QMimeData* data;
        bool taken;
    };
    const Case cases[] = {
        {"window did not ask", false, &files, false},
        {"no files in the drag", true, &text, false},
        {"files", true, &files, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or names from an earlier drop could satisfy or spoil a later
        // check.
        received.clear();
        DragAcceptFiles(hwnd, c.asked ? TRUE : FALSE);
        QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken);
        // The drop is sent even after a refused enter, to check that it is refused by itself as
        // well.
        QDropEvent drop(QPointF(30, 40), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &drop);
        EXPECT_EQ(drop.isAccepted(), c.taken);
        if (c.taken) {
            // Only the local files, in order.
            EXPECT_EQ(received, (std::vector<std::string>{"/data/North.ggf", "/data/South.ggf"}));
        } else {
            EXPECT_TRUE(received.empty());
        }
    }
    DestroyWindow(hwnd);
    win::resetDropTargets();
}

namespace framedrops_test {

// A drop target that records what it was given and takes what the test says.
struct RecordingTarget : win::DropTarget {
    DWORD DragEnter(HWND, win::DataObject& data, DWORD keyState, POINT) override
    {
        keys = keyState;
        // Formats the object names but can't give are recorded as empty strings, so seen still
        // shows that they were offered.
        for (UINT format : data.Formats())
            seen[format] = data.GetData(format).value_or("");
        // The one flag decides enter, over and drop alike, so a test can turn the target into a
        // refusing one midway.
        return accept ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DWORD DragOver(HWND, DWORD, POINT) override { return accept ? DROPEFFECT_COPY : DROPEFFECT_NONE; }
    void DragLeave(HWND) override { ++leaves; }
    bool Drop(HWND, win::DataObject&, DWORD, POINT point) override
    {
        ++drops;
        at = point;
        return accept;
    }
    std::map<UINT, std::string> seen;
    DWORD keys = 0;
    int leaves = 0, drops = 0;
    POINT at{};
    bool accept = true;
};

} // namespace framedrops_test

TEST(FrameDrops, AWindowsDropTargetGetsTheDragAsPlatformFormats)
{
    win::resetDropTargets();
    win::FunctionHandler handler([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    HWND hwnd = win::createWindow(&handler, "frame");
    framedrops_test::RecordingTarget target;
    ASSERT_TRUE(win::registerDropTarget(hwnd, &target));
    QWidget widget;
    uiqt::acceptDroppedFiles(&widget, [&] { return hwnd; });

    const UINT project = RegisterClipboardFormat("Corvane Fenwold Data V1.5");
    // The length is given because the block holds zero bytes; built from the literal alone, the
    // string would end after its first byte.
    const std::string block("\x05\x00\x00\x00\x02\x00\x01\x02\x03", 9);
    QMimeData data;
    data.setData(uiqt::mimeTypeOfFormat(project), QByteArray(block.data(), static_cast<qsizetype>(block.size())));
    data.setUrls({QUrl::fromLocalFile("/data/a.csv")});
    data.setText("a,b");
    EXPECT_EQ(uiqt::mimeTypeOfFormat(project).toStdString(), "application/x-qt-windows-mime;value=\"Corvane Fenwold Data V1.5\"");

    // The right button is used so that the key state handed to the target can be told from that of
    // a left-button drag.
    QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &data, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(target.keys, static_cast<DWORD>(MK_RBUTTON));
    EXPECT_EQ(target.seen[project], block) << "the private format's bytes as they are";
    // Text arrives with its terminating zero: three characters and the NUL make the 4 bytes
    // compared.
    EXPECT_EQ(target.seen[CF_TEXT], std::string("a,b", 4));
    std::vector<std::string> names;
    const std::string& files = target.seen[CF_HDROP];
    ASSERT_TRUE(win::parseDropFiles(reinterpret_cast<const unsigned char*>(files.data()), files.size(), names));
    EXPECT_EQ(names, std::vector<std::string>{"/data/a.csv"});

    QDropEvent drop(QPointF(7, 8), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(target.drops, 1);
    EXPECT_EQ(target.at.x, 7);

    // A target that refuses: the drag is ignored and the drop is not taken.
    target.accept = false;
    QDragEnterEvent refused(QPoint(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDropEvent refusedDrop(QPointF(7, 8), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &refusedDrop);
    EXPECT_FALSE(refusedDrop.isAccepted());
    // The registration points at the local target, so it is taken back before the window and the
    // target go.
    win::revokeDropTarget(hwnd);
    DestroyWindow(hwnd);
    win::resetDropTargets();
}

TEST(FrameDrops, DragDataIsRenderedOnlyWhenAsked)
{
    win::DataObject data;
    int rendered = 0;
    // DelayRender announces a format without its bytes; the renderer below is called when they are
    // first needed.
    data.DelayRender(CF_TEXT);
    data.DelayRender(CF_HDROP);
    data.SetRenderer([&](UINT format, std::string& bytes) {
        ++rendered;
        if (format == CF_TEXT) {
            // Ten characters of text with two NULs behind them; the text read through the MIME
            // object must stop at 10.
            bytes = std::string("P1,1\nP2,2\n", 10) + std::string(2, '\0');
            return true;
        }
        const std::vector<unsigned char> block = win::dropFilesBytes({"/tmp/job.dc"}, POINT{0, 0});
        bytes.assign(block.begin(), block.end());
        return true;
    });
    uiqt::DataObjectMime mime(data);
    EXPECT_EQ(mime.formats(), (QStringList{"text/plain", "text/uri-list"}));
    EXPECT_EQ(rendered, 0);
    EXPECT_EQ(mime.text().toStdString(), "P1,1\nP2,2\n");
    EXPECT_EQ(rendered, 1);
    ASSERT_EQ(mime.urls().size(), 1);
    EXPECT_EQ(mime.urls()[0].toLocalFile().toStdString(), "/tmp/job.dc");
    // One call for the text and one for the files: urls() was asked twice, but the second time the
    // rendered bytes were used again.
    EXPECT_EQ(rendered, 2);
}

TEST(FrameDrops, TheClipboardBridgeOffersThePlatformClipboardToOtherPrograms)
{
    win::resetClipboard();
    uiqt::ClipboardBridge bridge;
    const UINT project = RegisterClipboardFormat("Corvane Fenwold Data V1.5");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(block), "\x01\x02\x03", 3);
    GlobalUnlock(block);
    // From here the clipboard owns the block, so the test doesn't free it; it had to be unlocked
    // first.
    SetClipboardData(project, block);
    CloseClipboard();
    // The bridge picks up the platform clipboard's change when polled, so Qt's clipboard is read
    // after this call.
    bridge.Poll();
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    EXPECT_TRUE(offered->hasFormat(uiqt::mimeTypeOfFormat(project)));
    EXPECT_EQ(offered->data(uiqt::mimeTypeOfFormat(project)), QByteArray("\x01\x02\x03", 3));
    win::resetClipboard();
}

// The numbered formats of the feature code library editor travel under MIME types of their own,
// so that another running editor receives them.
TEST(FrameDrops, NumberedItemFormatsHaveTheirOwnMimeTypes)
{
    // Five numbers have types that map back to themselves; 9830, just past the end, must give an
    // empty type.
    for (UINT format = 9825; format <= 9829; ++format) {
        const QString type = uiqt::mimeTypeOfFormat(format);
        EXPECT_TRUE(type.startsWith("application/x-corvane-")) << format;
        EXPECT_EQ(uiqt::formatOfMimeType(type), format);
    }
    EXPECT_TRUE(uiqt::mimeTypeOfFormat(9830).isEmpty());

    win::resetClipboard();
    uiqt::ClipboardBridge bridge;
    const std::string text = "VERSION FC SRCLIB C\nINITIALIZE Tree\n";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // One byte more than the text, so that the terminating NUL c_str() supplies is carried along
    // and compared later.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(9826, block);
    CloseClipboard();
    bridge.Poll();
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->data("application/x-corvane-point-styles"), QByteArray(text.c_str(), text.size() + 1));

    QMimeData other;
    // 20 characters and the literal's own NUL make 21 bytes.
    other.setData("application/x-corvane-point-styles", QByteArray("VERSION FC SRCLIB C\n", 21));
    win::DataObject received = uiqt::dataObjectFromMime(&other);
    EXPECT_EQ(received.GetData(9826).value_or(""), std::string("VERSION FC SRCLIB C\n", 21));   // with its NUL
    win::resetClipboard();
}

// A view whose window registered a drop target takes drags over its widget itself (with the points
// in its own client area); a view without one leaves them alone, so that they reach the frame.
TEST(FrameDrops, AViewsDropTargetGetsTheDragsOverTheViewsWidget)
{
    win::resetDropTargets();
    CWnd taking, plain;
    ASSERT_TRUE(taking.Create(nullptr, "taking", WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(plain.Create(nullptr, "plain", WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    framedrops_test::RecordingTarget target;
    // Registered before the views are bound, since the check on acceptDrops follows the binding
    // directly.
    ASSERT_TRUE(win::registerDropTarget(taking.GetSafeHwnd(), &target));
    uiqt::DrawView view, other;
    view.bindWindow(&taking, taking.GetSafeHwnd());
    other.bindWindow(&plain, plain.GetSafeHwnd());
    EXPECT_TRUE(view.viewport()->acceptDrops());
    EXPECT_FALSE(other.viewport()->acceptDrops());
    QMimeData data;
    data.setText("records");
    QDragEnterEvent enter(QPoint(15, 25), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A scroll area's drags arrive at its viewport, so the events are sent there and not to the
    // view.
    QApplication::sendEvent(view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(17, 27), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    EXPECT_EQ(target.drops, 1);
    EXPECT_EQ(target.at.x, 17);
    EXPECT_EQ(target.at.y, 27);
    // The views let go of their windows before those are destroyed.
    view.bindWindow(nullptr, nullptr);
    other.bindWindow(nullptr, nullptr);
    win::revokeDropTarget(taking.GetSafeHwnd());
    taking.DestroyWindow();
    plain.DestroyWindow();
    win::resetDropTargets();
}
