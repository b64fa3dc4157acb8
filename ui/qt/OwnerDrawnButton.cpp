/*
 * Lets a button model paint itself into an image that the widget then shows, and passes clicks
 * back to the model. Size, visibility and enabled state are copied only by Sync, so it has to be
 * called again after the model changes them.
 */
#include "ui/qt/OwnerDrawnButton.h"

#include "platform/mfc/Controls.h"
#include "ui/qt/DrawnImage.h"

#include <QtGui/QPainter>

namespace uiqt {

namespace {
constexpr UINT kOwnerDrawnButtonType = 4; // ODT_BUTTON
}

OwnerDrawnButton::OwnerDrawnButton(CButton& model, QWidget* parent) : QAbstractButton(parent), model_(&model)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The model is asked again because the widget's enabled state dates from the last Sync.
        if (model_->IsWindowEnabled()) model_->Click();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { update(); });
    connect(this, &QAbstractButton::released, this, [this] { update(); });
    Sync();
}

void OwnerDrawnButton::Sync()
{
    CRect r;
    model_->GetClientRect(&r);
    resize(r.Width(), r.Height());
    setEnabled(model_->IsWindowEnabled());
    setVisible((model_->GetStyle() & WS_VISIBLE) != 0);
    update();
}

QSize OwnerDrawnButton::sizeHint() const
{
    CRect r;
    model_->GetClientRect(&r);
    return QSize(r.Width(), r.Height());
}

void OwnerDrawnButton::paintEvent(QPaintEvent*)
{
    const QImage picture = DrawnImage(size(), [this](CDC& dc, const RECT& rect) {
        DRAWITEMSTRUCT item{};
        item.CtlType = kOwnerDrawnButtonType;
        item.CtlID = static_cast<UINT>(model_->GetDlgCtrlID());
        item.itemAction = ODA_DRAWENTIRE;
        // Selection and focus come from the Qt widget, not the model: held down with focus gives
        // ODS_SELECTED | ODS_FOCUS, 0x11.
        item.itemState = (isDown() ? ODS_SELECTED : 0u) | (isEnabled() ? 0u : ODS_DISABLED) | (hasFocus() ? ODS_FOCUS : 0u);
        item.hwndItem = model_->GetSafeHwnd();
        item.hDC = dc.GetSafeHdc();
        item.rcItem = rect;
        // The message goes to the button itself, not to its parent. SendMessage returns after
        // handling, so the item on the stack and the DC need to last only for this call.
        model_->SendMessage(WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    });
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

} // namespace uiqt
