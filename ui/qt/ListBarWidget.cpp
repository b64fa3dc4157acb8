#include "ui/qt/ListBarWidget.h"

#include "desktop/shell/ListBarScene.h"
#include "ui/qt/NavigatorWidget.h"
#include "ui/qt/OutlookBarWidget.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

namespace {

QRect listbarRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

namespace uiqt {

ListBarWidget::ListBarWidget(listbar::Source& source, QWidget* parent)
    : QWidget(parent), source_(source), bar_(new OutlookBarWidget(source.OutlookBar(), this)),
      navigator_(new NavigatorWidget(source.NavigatorPane(), this))
{
    source_.changed = [this] { relayout(); };
    relayout();
}

ListBarWidget::~ListBarWidget() { source_.changed = nullptr; }

void ListBarWidget::relayout()
{
    const listbar::Layout l = source_.Describe();
    bar_->setGeometry(listbarRect(l.bar));
    bar_->setVisible(l.barVisible);
    navigator_->setGeometry(listbarRect(l.navigator));
    navigator_->setVisible(l.navigatorVisible);
    bar_->update();
    navigator_->update();
}

void ListBarWidget::resizeEvent(QResizeEvent*) { source_.SetClientSize(width(), height()); }

void ListBarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The splitter strip along the right edge.
    p.fillRect(QRect(width() - 5, 0, 5, height()), palette().mid());
}

void ListBarWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    for (const listbar::MenuEntry& e : source_.ContextMenuEntries()) {
        QAction* a = menu.addAction(QString::fromUtf8(e.text.c_str()));
        a->setCheckable(true);
        a->setChecked(e.checked);
        a->setData(e.command);
    }
    if (QAction* chosen = menu.exec(event->globalPos())) source_.Command(chosen->data().toInt());
}

} // namespace uiqt
