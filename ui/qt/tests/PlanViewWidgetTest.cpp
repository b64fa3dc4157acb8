// The plan view widget: the client draws the raster, the left button and the wheel reach the
// client in client-area pixels, and the widget opens and closes offscreen.
#include "ui/qt/PlanView.h"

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
    void Draw(CDC& dc, const CRect& client) override
    {
        ++draws;
        area = client;
        const CRect square(at.x - 5, at.y - 5, at.x + 5, at.y + 5);
        dc.FillSolidRect(&square, RGB(0, 0, 255));
    }
    void MouseDown(POINT p, unsigned flags) override { Note("down", p, flags); at = p; }
    void MouseMove(POINT p, unsigned flags) override { Note("move", p, flags); }
    void MouseUp(POINT p, unsigned flags) override { Note("up", p, flags); }
    void Wheel(POINT p, int steps) override { Note("wheel" + std::to_string(steps), p, 0); }

    std::vector<std::string> events;
    int draws = 0;
    CRect area;
    POINT at{20, 20};

private:
    void Note(const std::string& what, POINT p, unsigned flags)
    {
        events.push_back(what + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                         ((flags & MK_LBUTTON) ? " L" : ""));
    }
};

} // namespace

TEST(PlanViewWidgetTest, TheClientDrawsAndTakesTheMouse)
{
    RecordingPlanClient client;
    {
        uiqt::PlanView view(&client);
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
        ASSERT_GE(client.events.size(), 3u);
        EXPECT_EQ(client.events.front(), "down 100,60 L");
        EXPECT_EQ(client.events.back(), "up 110,70");
        for (const std::string& e : client.events) EXPECT_EQ(e.find("5,5"), std::string::npos) << e;

        // The press repainted the square where it was made.
        shot = view.viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(100, 60), QColor(0, 0, 255));
        EXPECT_EQ(shot.pixelColor(20, 20), QColor(255, 255, 255));
        view.close();
    }
    QCoreApplication::processEvents();
}
