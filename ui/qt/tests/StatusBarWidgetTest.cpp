// The status bar painted from its model: the indicator icons and the texts the model places over the
// panes appear where the model puts them.
#include "desktop/shell/StatusBarScene.h"
#include "ui/qt/StatusBarWidget.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

namespace {

// Pixels in the rectangle that differ from the colour c.
int statusDiffering(const QImage& image, const QRect& r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != c) ++n;
    return n;
}

} // namespace

TEST(StatusBarWidgetTest, PaintsTheModelsIconsAndTexts)
{
    statusbar::Scene scene;
    scene.panes = {{0, 0, 200, 22, "Ready", true},
                   {202, 0, 352, 22, "1000.000 2000.000", true},
                   {354, 0, 402, 22, "", true},
                   {404, 0, 444, 22, "CAP", false}};
    // The extent icon and text in the position pane, two indicators in the indicator pane.
    scene.items = {{3044, 203, 3, 219, 19, ""},
                   {0, 219, 3, 351, 19, "Extent 120 m"},
                   {3100, 355, 3, 371, 19, ""},
                   {3101, 371, 3, 387, 19, ""}};
    QWidget host;
    host.resize(460, 22);
    auto* bar = new uiqt::StatusBarWidget([&scene](int, int) { return scene; }, &host);
    EXPECT_EQ(bar->geometry(), host.rect());
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb back = image.pixel(455, 11);  // right of the last pane

    for (const statusbar::Item& item : scene.items) {
        SCOPED_TRACE(item.icon);
        const QRect r(QPoint(item.left, item.top), QPoint(item.right - 1, item.bottom - 1));
        EXPECT_GT(statusDiffering(image, r, back), item.icon ? 20 : 10);
    }
    // Two indicators look different from each other.
    EXPECT_NE(image.pixel(357, 11), image.pixel(373, 11));
    // Empty pane space stays background; a disabled pane shows no text.
    EXPECT_EQ(statusDiffering(image, QRect(390, 4, 10, 14), back), 0);
    EXPECT_EQ(statusDiffering(image, QRect(408, 4, 32, 14), back), 0);

    // The widget follows the size of the bar it lies over.
    host.show();
    host.resize(600, 24);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 600, 24));
}

// With the model's mouse the bar takes the mouse: moves, releases and a double click reach it at
// their points, and a resting pointer shows the tip the model has for that point.
TEST(StatusBarWidgetTest, TheMouseReachesTheModelAndItsTipsShow)
{
    statusbar::Scene scene;
    scene.panes = {{0, 0, 200, 22, "Ready", true}, {354, 0, 402, 22, "", true}};
    struct Heard {
        unsigned message;
        int x, y;
    };
    std::vector<Heard> heard;
    QWidget host;
    host.resize(460, 22);
    auto* bar = new uiqt::StatusBarWidget([&scene](int, int) { return scene; }, &host,
                                          [&heard](unsigned message, int x, int y) -> std::string {
                                              heard.push_back({message, x, y});
                                              return x >= 354 && x < 370 ? "Selection filter on" : "";
                                          });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_FALSE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Sent as the window system delivers them (QTest's own clicks leave its click clock set for
    // the tests after this one).
    const auto send = [bar](QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QMouseEvent event(type, QPointF(at), bar->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseMove, Qt::NoButton, QPoint(360, 11));
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(362, 10));
    ASSERT_FALSE(heard.empty());
    const auto saw = [&heard](unsigned message, int x, int y) {
        for (const Heard& h : heard)
            if (h.message == message && h.x == x && h.y == y) return true;
        return false;
    };
    EXPECT_TRUE(saw(0x0203, 362, 10)) << "no double click at its point";
    send(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(300, 12));
    EXPECT_TRUE(saw(0x0205, 300, 12)) << "no release of the right button at its point";

    // A resting pointer: Qt asks for the tip there.
    QHelpEvent over(QEvent::ToolTip, QPoint(360, 11), bar->mapToGlobal(QPoint(360, 11)));
    QApplication::sendEvent(bar, &over);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Selection filter on"));
    const size_t before = heard.size();
    QHelpEvent elsewhere(QEvent::ToolTip, QPoint(100, 11), bar->mapToGlobal(QPoint(100, 11)));
    QApplication::sendEvent(bar, &elsewhere);
    ASSERT_GT(heard.size(), before);
    EXPECT_EQ(heard.back().x, 100) << "the model was not asked for the tip at the resting point";
    // The tip goes with the bar: later tests look for tips of their own.
    QToolTip::hideText();
    for (int wait = 0; wait < 150 && QToolTip::isVisible(); ++wait) QTest::qWait(20);
    EXPECT_FALSE(QToolTip::isVisible());

    // Without a mouse function the bar leaves the mouse to what lies below.
    QWidget other;
    auto* plain = new uiqt::StatusBarWidget([&scene](int, int) { return scene; }, &other);
    EXPECT_TRUE(plain->testAttribute(Qt::WA_TransparentForMouseEvents));
}
