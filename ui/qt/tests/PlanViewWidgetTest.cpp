// The plan view widget: the client draws the raster, the left button and the wheel reach the
// client in client-area pixels, and the widget opens and closes offscreen.
#include "ui/qt/PlanView.h"

#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanView.h"

#include "platform/gdi/CDC.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace {

// Draws a blue square at the last press and records what it was told.
class RecordingPlanClient : public uiqt::PlanViewClient {
public:
    // The square spans ten pixels each way with the right and bottom edges left out: around the
    // starting point 20,20 it covers 15 to 24. Nothing else is painted, so any other colour in the
    // raster comes from the widget.
    void Draw(CDC& dc, const CRect& client) override
    {
        ++draws;
        area = client;
        const CRect square(at.x - 5, at.y - 5, at.x + 5, at.y + 5);
        dc.FillSolidRect(&square, RGB(0, 0, 255));
    }
    // A press alone moves the square; moves and releases are just noted, so the square stays where
    // the button went down.
    void MouseDown(POINT p, unsigned flags) override { Note("down", p, flags); at = p; }
    void MouseMove(POINT p, unsigned flags) override { Note("move", p, flags); }
    void MouseUp(POINT p, unsigned flags) override { Note("up", p, flags); }
    void Wheel(POINT p, int steps) override { Note("wheel" + std::to_string(steps), p, 0); }

    std::vector<std::string> events;
    int draws = 0;
    CRect area;
    POINT at{20, 20};

private:
    // Writes an event as text, for example "down 100,60 L". The L says the left button was held in
    // the flags, so a release, whose flags no longer have it, reads "up 110,70".
    void Note(const std::string& what, POINT p, unsigned flags)
    {
        events.push_back(what + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                         ((flags & MK_LBUTTON) ? " L" : ""));
    }
};

} // namespace

TEST(PlanViewWidgetTest, TheClientDrawsAndTakesTheMouse)
{
    // Declared outside the block so that it outlives the view, which is given its address.
    RecordingPlanClient client;
    {
        uiqt::PlanView view(&client);
        // Without a frame the viewport is as large as the widget, which makes the client area
        // exactly 160 by 120.
        view.setFrameShape(QFrame::NoFrame);
        view.resize(160, 120);
        view.show();
        QCoreApplication::processEvents();
        ASSERT_GT(client.draws, 0);
        EXPECT_EQ(client.area, CRect(0, 0, 160, 120));
        QImage shot = view.viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(20, 20), QColor(0, 0, 255));
        EXPECT_EQ(shot.pixelColor(100, 100), QColor(255, 255, 255));

        QWidget* surface = view.viewport();
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
        QTest::mouseMove(surface, QPoint(110, 70));
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(110, 70));
        // Other buttons are not the tools'.
        QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QCoreApplication::processEvents();
        // At least three, since further moves may be reported; for that reason the first and last
        // events are compared and not the whole list.
        ASSERT_GE(client.events.size(), 3u);
        EXPECT_EQ(client.events.front(), "down 100,60 L");
        EXPECT_EQ(client.events.back(), "up 110,70");
        // No left-button position used here contains "5,5", so finding it would mean that the
        // right click came through.
        for (const std::string& e : client.events) EXPECT_EQ(e.find("5,5"), std::string::npos) << e;

        // The press repainted the square where it was made.
        shot = view.viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(100, 60), QColor(0, 0, 255));
        // The client does not erase its old square, so white here shows that the raster is cleared
        // before it draws again.
        EXPECT_EQ(shot.pixelColor(20, 20), QColor(255, 255, 255));
        view.close();
    }
    QCoreApplication::processEvents();
}

namespace {

// A split survey plan with the pan tool, as the widget's client.
class SplitPlanClient : public uiqt::PlanViewClient {
public:
    SplitPlanClient()
    {
        view.SetMouseTool(&pan);
    }
    void Draw(CDC& dc, const CRect& client) override { view.Draw(dc, client); }
    void MouseDown(POINT p, unsigned flags) override { view.MouseDown(p, flags); }
    void MouseMove(POINT p, unsigned flags) override { view.MouseMove(p, flags); }
    void MouseUp(POINT p, unsigned flags) override { view.MouseUp(p, flags); }
    int CursorId() const override { return view.CursorId(); }
    // The order of these members matters: the view takes the model's address when it is built and
    // the tool's in the constructor, and being last it is destroyed before both.
    tDorxQuastelDrawing model;
    tPanTool pan;
    tSurveyPlanView view{&model};
};

} // namespace

TEST(PlanViewWidgetTest, TheCursorFollowsTheToolAndTheSplitBar)
{
    SplitPlanClient client;
    uiqt::PlanView widget(&client);
    widget.setFrameShape(QFrame::NoFrame);
    widget.resize(160, 125);
    widget.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(client.view.Split(true));
    // The second pane has a tool setting of its own; both panes share the one pan tool.
    client.view.SplitPane()->SetMouseTool(&client.pan);
    const int bar = client.view.SplitPosition();
    struct Case {
        const char* what;
        QPoint press;
        Qt::CursorShape held;
        Qt::CursorShape after;
    };
    // The bar comes last because its drag moves the split, and the positions of the other cases
    // were worked out from where the bar stood at the start.
    const Case cases[] = {
        {"pan in the upper pane", {80, 10}, Qt::ClosedHandCursor, Qt::OpenHandCursor},
        {"pan in the lower pane", {80, bar + 30}, Qt::ClosedHandCursor, Qt::OpenHandCursor},
        {"the bar", {80, bar + 2}, Qt::SizeVerCursor, Qt::OpenHandCursor},
    };
    for (const Case& c : cases) {
        QTest::mousePress(widget.viewport(), Qt::LeftButton, {}, c.press);
        EXPECT_EQ(widget.viewport()->cursor().shape(), c.held) << c.what;
        // The button is let go six pixels lower with no move sent in between, so the release
        // position itself has to count. For the bar this is two pixels past its new position, yet
        // the cursor expected is the tool's open hand again.
        QTest::mouseRelease(widget.viewport(), Qt::LeftButton, {}, c.press + QPoint(0, 6));
        EXPECT_EQ(widget.viewport()->cursor().shape(), c.after) << c.what;
    }
    EXPECT_EQ(client.view.SplitPosition(), bar + 6); // the bar was dragged 6 pixels down
    widget.close();
}
