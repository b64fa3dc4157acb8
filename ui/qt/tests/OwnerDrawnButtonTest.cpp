// Owner-drawn push buttons in the Qt front end (offscreen): the widget shows what the model's
// DrawItem paints, with the state of the widget (held down, disabled, focused), and a click
// reaches the model.
#include "ui/qt/OwnerDrawnButton.h"

#include "platform/gdi/CDC.h"
#include "platform/mfc/Controls.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <vector>

namespace owner_drawn_button_test {

// Fills its rectangle red, or grey when drawn disabled, and keeps the states it was drawn with.
class PaintedButton : public CButton {
public:
    std::vector<UINT> states;
    int clicks = 0;
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        states.push_back(item->itemState);
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, (item->itemState & ODS_DISABLED) ? RGB(128, 128, 128) : RGB(255, 0, 0));
    }
};

class Parent : public CWnd {
public:
    PaintedButton* button = nullptr;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        if (LOWORD(wParam) == 1832 && button) ++button->clicks;
        return TRUE;
    }
};

TEST(OwnerDrawnButton, PaintsThroughTheModelInTheWidgetsState)
{
    Parent parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    PaintedButton model;
    parent.button = &model;
    ASSERT_TRUE(model.Create(nullptr, "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 30, 20), &parent, 1832));
    uiqt::OwnerDrawnButton widget(model);
    EXPECT_EQ(widget.size(), QSize(30, 20));
    QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFFu, 0xFF0000u);
    ASSERT_FALSE(model.states.empty());
    EXPECT_EQ(model.states.back() & (ODS_DISABLED | ODS_SELECTED), 0u);

    widget.click();
    EXPECT_EQ(model.clicks, 1);

    model.EnableWindow(FALSE);
    widget.Sync();
    shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFFu, 0x808080u);
    EXPECT_TRUE(model.states.back() & ODS_DISABLED);
    widget.click();
    EXPECT_EQ(model.clicks, 1) << "a disabled button is not clicked";

    model.ShowWindow(SW_HIDE);
    widget.Sync();
    EXPECT_FALSE(widget.isVisibleTo(nullptr));
    model.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace owner_drawn_button_test
