// Files dropped on a widget reach the window model that asked for them (offscreen; the
// QApplication is QtFrontEndTest.cpp's environment).
#include "ui/qt/FrameDrops.h"

#include "platform/win/DropFiles.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

TEST(FrameDrops, LocalFilesDroppedOnTheWidgetReachTheWindowThatAskedForThem)
{
    win::resetDropTargets();
    std::vector<std::string> received;
    POINT at{};
    win::FunctionHandler handler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_DROPFILES) {
            HDROP drop = reinterpret_cast<HDROP>(wParam);
            received = win::droppedFiles(drop);
            DragQueryPoint(drop, &at);
            DragFinish(drop);
        }
        return 0;
    });
    HWND hwnd = win::createWindow(&handler, "frame");
    QWidget widget;
    widget.resize(200, 100);
    uiqt::acceptDroppedFiles(&widget, [&] { return hwnd; });
    EXPECT_TRUE(widget.acceptDrops());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/data/North.ggf"), QUrl("https://example.org/x.ggf"), QUrl::fromLocalFile("/data/South.ggf")});
    QMimeData text;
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
        received.clear();
        DragAcceptFiles(hwnd, c.asked ? TRUE : FALSE);
        QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken);
        QDropEvent drop(QPointF(30, 40), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &drop);
        EXPECT_EQ(drop.isAccepted(), c.taken);
        if (c.taken) {
            // Only the local files, in order, with the drop point.
            EXPECT_EQ(received, (std::vector<std::string>{"/data/North.ggf", "/data/South.ggf"}));
            EXPECT_EQ(at.x, 30);
            EXPECT_EQ(at.y, 40);
        } else {
            EXPECT_TRUE(received.empty());
        }
    }
    DestroyWindow(hwnd);
    win::resetDropTargets();
}
