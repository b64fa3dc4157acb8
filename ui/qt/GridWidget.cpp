// Grid windows as Qt table views.
#include "ui/qt/GridWidget.h"
#include "ui/qt/EditCaret.h"
#include "ui/qt/DrawnImage.h"
#include "ui/qt/KeyState.h"

#include "base/gridctl/CGXGridWnd.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>

#include <memory>

namespace uiqt {

namespace gridwidget_detail {

// The constructor of GridWidget sets this property to true and refreshGridControl tests it, so
// that a plain QWidget is cast to GridWidget only when it carries the mark.
constexpr const char* kGridProperty = "suiteGridWidget";

// Callers pass plain colours as well as GXSYSCOLOR values, so the value is resolved before its
// red, green and blue bytes are taken apart.
QColor Colour(COLORREF c)
{
    const COLORREF rgb = GXResolveColor(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The suite's strings are read as UTF-8 here; the cell editors go the other way with toUtf8, so
// text comes back from an editor in the same encoding.
QString Text(const CString& s) { return QString::fromUtf8(s.GetString()); }

// Values other than the ones tested fall back to left and to vertically centred. The paint code
// joins the result with the text flags in one int, as QPainter::drawText expects.
Qt::Alignment Alignment(const CGXStyle& style)
{
    Qt::Alignment a = Qt::AlignLeft;
    if (style.GetHorizontalAlignment() == DT_CENTER) a = Qt::AlignHCenter;
    else if (style.GetHorizontalAlignment() == DT_RIGHT) a = Qt::AlignRight;
    if (style.GetVerticalAlignment() == DT_BOTTOM) a |= Qt::AlignBottom;
    else if (style.GetVerticalAlignment() == DT_TOP) a |= Qt::AlignTop;
    else a |= Qt::AlignVCenter;
    return a;
}

// A control of the program's own draws the cell through a DC into a picture of the cell's size.
QImage OwnControlImage(CGXControl& control, CGXGridCore& grid, ROWCOL row, ROWCOL col, const CGXStyle& style, QSize size)
{
    return DrawnImage(size, [&](CDC& dc, const RECT& rect) {
        control.Draw(&dc, CRect(rect), row, col, style, &grid.StandardStyle());
    });
}

} // namespace gridwidget_detail

using namespace gridwidget_detail;

// The grid as a table: view row 0 is the header row, view row i the grid's row top + i - 1; the
// same for columns.
class GridModel : public QAbstractTableModel {
public:
    // The model keeps no copy of the cells, only the reference, so the grid must outlive it. As
    // indexes count from the grid's top row and left column, the same index names another cell
    // after a scroll, and the view needs a reset then.
    explicit GridModel(CGXGridWnd& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table has no tree below its cells: a valid parent has no children.
        if (parent.isValid()) return 0;
        const ROWCOL rows = grid_.GetRowCount();
        // The 1 is the header row. With 100 grid rows and top row 11 the result is 1 + 90 = 91,
        // view row 90 being grid row 100. The comparison keeps the difference from running below
        // zero when the grid has fewer rows than its top row, as an empty one does; the header
        // then stands alone.
        return 1 + static_cast<int>(rows >= grid_.GetTopRow() ? rows - grid_.GetTopRow() + 1 : 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid()) return 0;
        const ROWCOL cols = grid_.GetColCount();
        return 1 + static_cast<int>(cols >= grid_.GetLeftCol() ? cols - grid_.GetLeftCol() + 1 : 0);
    }
    // With top row 11, view row 3 is grid row 13. Zero and negative view rows both give the
    // header, row 0.
    ROWCOL gridRow(int viewRow) const { return viewRow <= 0 ? 0 : grid_.GetTopRow() + static_cast<ROWCOL>(viewRow) - 1; }
    ROWCOL gridCol(int viewCol) const { return viewCol <= 0 ? 0 : grid_.GetLeftCol() + static_cast<ROWCOL>(viewCol) - 1; }
    // The inverse of gridRow, with -1 for a row scrolled off above: with top row 11, row 13 gives
    // 3 and row 5 gives -1. Callers must test for -1. Nothing is checked at the lower end; a row
    // past the last gives a number for which index() answers an invalid index.
    int viewRow(ROWCOL row) const
    {
        if (row == 0) return 0;
        return row < grid_.GetTopRow() ? -1 : static_cast<int>(row - grid_.GetTopRow()) + 1;
    }
    int viewCol(ROWCOL col) const
    {
        if (col == 0) return 0;
        return col < grid_.GetLeftCol() ? -1 : static_cast<int>(col - grid_.GetLeftCol()) + 1;
    }
    // Serves the view's own questions, such as the tool tip. GridDelegate paints from the grid's
    // style instead, so a change here doesn't alter how a cell looks.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        const ROWCOL row = gridRow(index.row());
        const ROWCOL col = gridCol(index.column());
        if (role == Qt::DisplayRole) return Text(grid_.GetValueRowCol(row, col));
        if (role == Qt::ToolTipRole) {
            const CString tip = grid_.GetToolTipTextRowCol(row, col);
            return tip.IsEmpty() ? QVariant() : QVariant(Text(tip));
        }
        return {};
    }
    // Cells aren't selectable for Qt: the selection is the grid's own and is painted from
    // IsSelectedRowCol.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
    }
    // Makes the view drop its indexes and its open editors. It is needed whenever the row or
    // column count or the scroll position changed, since those give the indexes a new meaning.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Announces the whole table as changed but keeps its shape, so an open editor survives, unlike
    // with reset.
    void cellsChanged()
    {
        if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    CGXGridWnd& grid() const { return grid_; }

private:
    CGXGridWnd& grid_;
};

// A drop-down list editor that tells the control when its list opens and closes.
class GridCombo : public QComboBox {
public:
    // The combo box keeps a reference to the grid's control, which must therefore live as long as
    // this editor.
    GridCombo(CGXComboBoxWnd& combo, QWidget* parent) : QComboBox(parent), combo_(combo) {}
    // The control hears of the opening before the list shows, and in hidePopup of the closing
    // after the list is gone.
    void showPopup() override
    {
        combo_.UserDropDown(true);
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        combo_.UserDropDown(false);
    }
    // The control's list dropped down by a key the grid took (F4, Alt+Down): the list shows.
    void followControl()
    {
        // The base class's showPopup is called on purpose: the control is dropped already and must
        // not be told again through the override. The visibility test keeps an open list from
        // being opened a second time.
        if (combo_.GetDroppedState() && !(view() && view()->isVisible())) QComboBox::showPopup();
        // setCurrentIndex doesn't emit activated, so following the control causes no UserPick in
        // return.
        if (currentIndex() != combo_.GetCurSel()) setCurrentIndex(combo_.GetCurSel());
    }

private:
    CGXComboBoxWnd& combo_;
};

// Paints each cell from the grid's style and makes the editor of the current cell. Text typed in
// an editor goes to the grid's control through signals at once, so the usual Qt steps of loading
// an editor and storing its result are empty here.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(GridModel& model, GridWidget& widget) : QStyledItemDelegate(&widget), model_(model), widget_(widget) {}

    // Draws in layers, later ones over earlier ones: interior, selection tint, header edges,
    // content, borders, and last the frame of the current cell. The base class's painting isn't
    // used.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CGXGridWnd& grid = model_.grid();
        const ROWCOL row = model_.gridRow(index.row());
        const ROWCOL col = model_.gridCol(index.column());
        const QRect r = option.rect;
        // A column or row of size zero has nothing to draw, and no picture of that size is asked
        // for below.
        if (r.width() < 1 || r.height() < 1) return;
        const CGXStyle style = grid.LookupStyleForDrawing(row, col);
        CGXControl* control = grid.GetControl(row, col);
        // Such a control fills the whole cell by itself; selection tint, grid lines and the
        // current cell's frame are not added to it.
        if (control && control->Kind() == gxKindOwn) {
            p->drawImage(r.topLeft(), OwnControlImage(*control, grid, row, col, style, r.size()));
            return;
        }
        ROWCOL curRow = GX_INVALID;
        ROWCOL curCol = GX_INVALID;
        const bool hasCurrent = grid.GetCurrentCell(curRow, curCol);
        const bool current = hasCurrent && curRow == row && curCol == col;
        p->fillRect(r, Colour(style.GetInterior()));
        // The current cell keeps its plain interior even inside a selection; its frame marks it
        // instead.
        if (!current && grid.IsSelectedRowCol(row, col)) {
            // Selected cells: the highlight colour over the cell's own interior.
            QColor highlight = Colour(GXSYSCOLOR(COLOR_HIGHLIGHT));
            // 90 of 255 is about 35 percent, so the interior's colour still shows through.
            highlight.setAlpha(90);
            p->fillRect(r, highlight);
        }
        const bool header = row == 0 || col == 0;
        // A light line along the top and left, with the darker default lines at the right and
        // bottom drawn later, makes header cells look raised.
        if (header) {
            p->setPen(Colour(GXSYSCOLOR(COLOR_BTNHIGHLIGHT)));
            p->drawLine(r.topLeft(), r.topRight());
            p->drawLine(r.topLeft(), r.bottomLeft());
        }
        QFont font = widget_.font();
        // Only the weight comes from the style; face and size are the widget's. A weight of 700 is
        // bold, 400 is not.
        font.setBold(style.GetFont().GetWeight() >= 600);
        p->setFont(font);
        const QRect text = r.adjusted(3, 1, -3, -1);
        if (control && control->Kind() == gxKindCheckBox) {
            QStyleOptionButton box;
            const int size = widget_.style()->pixelMetric(QStyle::PM_IndicatorWidth);
            // A centred box in a cell 40 wide with an indicator of 13 starts 13 pixels in. With
            // any other alignment, right included, it starts 3 pixels in.
            const int x = style.GetHorizontalAlignment() == DT_CENTER ? r.left() + (r.width() - size) / 2 : r.left() + 3;
            box.rect = QRect(x, r.top() + (r.height() - size) / 2, size, size);
            box.state = (CGXCheckBox::IsChecked(style.GetValue()) ? QStyle::State_On : QStyle::State_Off);
            // A read-only box is drawn disabled too, though its cell may be enabled.
            if (style.GetEnabled() && !style.GetReadOnly()) box.state |= QStyle::State_Enabled;
            widget_.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, &widget_);
        } else if (UINT bitmap = style.GetBitmapId()) {
            // A bitmap id other than 0 takes the place of the text; the cell's value isn't drawn
            // then.
            QImage picture;
            // An id without a file and a file that fails to load both leave the picture null and
            // lead to the mark below.
            if (const std::string* file = CUiResources::FindBitmap(bitmap)) picture.load(QString::fromStdString(*file));
            if (!picture.isNull()) {
                // The proportions are kept and small pictures grow as well: a 16 by 16 picture in
                // an area of 60 by 20 becomes 20 by 20.
                const QImage fitted = picture.scaled(text.size(), Qt::KeepAspectRatio);
                const QRect at = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, fitted.size(), text);
                p->drawImage(at.topLeft(), fitted);
            } else {
                // A bitmap the resources lack: a small framed mark in its place.
                const QRect mark = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(12, 10), text);
                p->fillRect(mark, Colour(GXSYSCOLOR(COLOR_BTNSHADOW)));
                p->setPen(Colour(GXSYSCOLOR(COLOR_WINDOWTEXT)));
                p->drawRect(mark.adjusted(0, 0, -1, -1));
            }
        } else {
            p->setPen(Colour(style.GetEnabled() ? style.GetTextColor() : GXSYSCOLOR(COLOR_GRAYTEXT)));
            // Without wrapping, line breaks in the value are drawn as spaces on a single line.
            const int flags = static_cast<int>(Alignment(style)) | (style.GetWrapText() ? Qt::TextWordWrap : Qt::TextSingleLine);
            p->drawText(text, flags, Text(style.GetValue()));
            if (control && control->Kind() == gxKindDropDown && current) {
                // The list button of the current drop-down cell.
                QStyleOptionComboBox arrow;
                // The arrow stops one pixel short of the right edge, which the grid line takes: in
                // a cell from x 0 to 99 it covers 84 to 98.
                arrow.rect = QRect(r.right() - 15, r.top() + 1, 15, r.height() - 2);
                arrow.state = QStyle::State_Enabled;
                widget_.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, p, &widget_);
            }
        }
        // Grid lines and the style's borders.
        const auto side = [&](GXBorderType which, QLine def) {
            // A border named by the style replaces the default line, and one with PS_NULL or no
            // width removes it. Only the right and bottom sides have a default, so that
            // neighbouring cells don't draw the line between them twice.
            if (style.GetIncludeBorders(which)) {
                const CGXPen pen = style.GetBorders(which);
                if (pen.style == PS_NULL || pen.width <= 0) return;
                // The line is centred on the cell's edge, so a pen of 2w - 1 puts w pixels inside
                // the cell: width 1 stays 1, width 2 becomes 3, with one of them outside.
                p->setPen(QPen(Colour(pen.color), pen.width * 2 - 1));
                p->drawLine(def);
            } else if (which == gxBorderRight || which == gxBorderBottom) {
                p->setPen(Colour(GXSYSCOLOR(COLOR_BTNSHADOW)));
                p->drawLine(def);
            }
        };
        side(gxBorderRight, QLine(r.topRight(), r.bottomRight()));
        side(gxBorderBottom, QLine(r.bottomLeft(), r.bottomRight()));
        side(gxBorderLeft, QLine(r.topLeft(), r.bottomLeft()));
        side(gxBorderTop, QLine(r.topLeft(), r.topRight()));
        // The frame comes last so that no border covers it; the inset by one keeps the two-pixel
        // pen within the cell.
        if (current) {
            p->setPen(QPen(Colour(GXSYSCOLOR(COLOR_WINDOWTEXT)), 2));
            p->drawRect(r.adjusted(1, 1, -1, -1));
        }
    }

    // The index is ignored and the editor is made for the grid's current cell, so it may be opened
    // for that cell only, as syncEditor does. The lambdas hold the control's plain pointer: the
    // control must outlive the editor. The connections have the editor as their context and end
    // with it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        CGXControl* control = model_.grid().GetCurrentCellControl();
        if (!control) return nullptr;
        const CString text = control->GetCurrentText();
        QWidget* editor = nullptr;
        if (auto* combo = dynamic_cast<CGXComboBoxWnd*>(control)) {
            auto* box = new GridCombo(*combo, parent);
            for (int i = 0; i < combo->GetCount(); ++i) box->addItem(Text(combo->GetLBText(i)));
            box->setCurrentIndex(combo->GetCurSel());
            // activated comes only from a choice of the user, so filling the list and setting its
            // index reach no UserPick.
            QObject::connect(box, &QComboBox::activated, box, [combo](int i) { combo->UserPick(i); });
            editor = box;
        } else if (control->Kind() == gxKindMultiLineEdit) {
            auto* edit = new QPlainTextEdit(Text(text), parent);
            // With the caret at the end, typing adds to the text.
            edit->moveCursor(QTextCursor::End);
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [control, edit] {
                const QByteArray now = edit->toPlainText().toUtf8();
                // textChanged also fires for changes made by code. The comparison stops text the
                // control already has from being written to it again.
                if (control->GetCurrentText() != now.constData()) control->SetCurrentText(CString(now.constData()), true);
            });
            editor = edit;
        } else {
            auto* edit = new QLineEdit(Text(text), parent);
            auto* asEdit = dynamic_cast<CEdit*>(control);
            // 32767 is QLineEdit's own default limit, so only smaller limits need setting: a
            // control limited to 10 characters gets 10 here.
            if (asEdit && asEdit->GetLimitText() < 32767) edit->setMaxLength(static_cast<int>(asEdit->GetLimitText()));
            // textEdited, unlike textChanged, stays silent on setText, so the text syncEditor puts
            // in from the control doesn't return to it as an edit.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [control](const QString& s) {
                control->SetCurrentText(CString(s.toUtf8().constData()), true);
            });
            // The cell's caret and selection follow the editor's (its model inserts and replaces
            // there).
            if (asEdit)
                WatchEditSpan(*edit, *edit, [asEdit, edit] {
                    // The positions mean the same in both only while both hold the same text. In
                    // the middle of a change, when one of them is behind, the selection is left
                    // alone.
                    EditSpan span;
                    if (ReadEditSpan(*edit, span) && edit->text() == Text(asEdit->GetWindowTextString()))
                        asEdit->SetSel(span.start, span.end);
                });
            editor = edit;
        }
        // GridWidget::eventFilter recognises cell editors by this name; an editor without it would
        // keep Return, Escape and Tab for itself.
        editor->setObjectName(QStringLiteral("gridCellEditor"));
        editor->installEventFilter(&widget_);
        return editor;
    }
    // createEditor fills the editor, and syncEditor brings later changes of the control's text
    // into a line editor.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    // The grid decides when an editor closes: the delegate's own key and focus handling is off.
    bool eventFilter(QObject*, QEvent*) override { return false; }
    // Nothing is left to store on closing: the signals have already passed each edit to the
    // control.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The inset leaves the outermost pixel of the cell's frame visible around the editor.
        editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
    }

private:
    GridModel& model_;
    GridWidget& widget_;
};

// Observes the grid window for a widget that stands alone.
class GridWidget::Observer : public CWndObserver {
public:
    explicit Observer(GridWidget& w) : widget_(w) {}
    void WindowChanged(CWnd&, UINT changes) override { widget_.refresh(changes); }
    void WindowDestroyed(CWnd&) override {}

private:
    GridWidget& widget_;
};

// Input and display go in a circle: the event filter turns Qt's mouse, wheel and key events into
// window messages for the grid, the grid acts on them, and its changes come back through refresh
// to the view. With observe the widget listens to the grid itself; without it somebody else must
// pass the changes on, as refreshGridControl does.
GridWidget::GridWidget(CGXGridWnd& grid, QWidget* parent, bool observe) : QWidget(parent), grid_(&grid)
{
    setProperty(kGridProperty, true);
    // The focus goes to the inner view or to a cell editor, both of which have this widget as
    // event filter.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = new QTableView(this);
    model_ = new GridModel(grid, this);
    view_->setModel(model_);
    // A view doesn't own its delegate; this widget does, as the delegate's parent.
    view_->setItemDelegate(new GridDelegate(*model_, *this));
    // The grid's row 0 and column 0 are ordinary cells of the table and serve as headers. Qt's own
    // headers stay hidden but still hold the row and column sizes.
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    // GridDelegate draws the lines, since a style can replace or remove them.
    view_->setShowGrid(false);
    // Selecting, starting an edit and scrolling are the grid's decisions, so the view's own
    // handling of all three is switched off.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view itself doesn't scroll: the model begins at the grid's top row and left column. The
    // two bars made below stand for the grid's position.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setAutoScroll(false);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and the grid would get no
    // WM_MOUSEMOVE from a hovering pointer.
    view_->setMouseTracking(true);
    // Both need the filter: keys arrive at the view, but mouse, wheel and resize events at its
    // viewport.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    layout->addWidget(view_, 0, 0);
    layout->addWidget(vbar_, 0, 1);
    layout->addWidget(hbar_, 1, 0);
    // Turns a scroll bar action into the scroll message a window would get, with the code in the
    // low word and the slider's position in the high one. Dragging to 12 sends SB_THUMBTRACK with
    // 12. The slider position is used because the bar's value hasn't followed yet when
    // actionTriggered is emitted.
    const auto scroll = [this](bool vertical, int action) {
        QScrollBar* bar = vertical ? vbar_ : hbar_;
        UINT code = SB_ENDSCROLL;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
        }
        grid_->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), bar->sliderPosition()), 0);
    };
    connect(vbar_, &QScrollBar::actionTriggered, this, [scroll](int a) { scroll(true, a); });
    connect(hbar_, &QScrollBar::actionTriggered, this, [scroll](int a) { scroll(false, a); });
    // The grid decides the position: the bars always show the grid's.
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        // Bar values count from 0 and grid rows from 1, so top row 11 belongs to value 10. When
        // the bar has gone elsewhere, syncLayout puts it back, queued so that the bar first
        // finishes the action it is in. syncing_ keeps the setValue calls of syncLayout itself out
        // of this.
        if (!syncing_ && v != static_cast<int>(grid_->GetTopRow()) - 1) QMetaObject::invokeMethod(this, [this] { syncLayout(); }, Qt::QueuedConnection);
    });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_ && v != static_cast<int>(grid_->GetLeftCol()) - 1) QMetaObject::invokeMethod(this, [this] { syncLayout(); }, Qt::QueuedConnection);
    });
    if (observe) {
        observer_ = new Observer(*this);
        grid.SetObserver(observer_);
    }
    // The items flag makes the first refresh lay out the whole table; it also opens an editor if
    // the grid is already editing.
    refresh(WNDCHANGE_ITEMS | WNDCHANGE_VALUE | WNDCHANGE_PAINT);
}

// The grid is asked for its observer here, so an observed grid must outlive the widget. The
// observer is taken away only if it is still this one, as another may have replaced it.
GridWidget::~GridWidget()
{
    if (observer_) {
        if (grid_->GetObserver() == observer_) grid_->SetObserver(nullptr);
        delete observer_;
    }
}

// Null when there is no current cell, when that cell is scrolled off, or when it has no editor
// open.
QWidget* GridWidget::editor() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!grid_->GetCurrentCell(row, col)) return nullptr;
    const int vr = model_->viewRow(row);
    const int vc = model_->viewCol(col);
    if (vr < 0 || vc < 0) return nullptr;
    return view_->indexWidget(model_->index(vr, vc));
}

// Gives viewport coordinates, and an empty rectangle for a cell scrolled off above or to the left.
QRect GridWidget::cellRect(unsigned long row, unsigned long col) const
{
    const int vr = model_->viewRow(row);
    const int vc = model_->viewCol(col);
    if (vr < 0 || vc < 0) return {};
    return view_->visualRect(model_->index(vr, vc));
}

// Changed items or layout need the full syncLayout, which closes the editor; a changed value alone
// takes the lighter path that keeps it open. syncEditor must come last, so that it opens the
// editor again on the new layout.
void GridWidget::refresh(UINT changes)
{
    if (changes & (WNDCHANGE_ITEMS | WNDCHANGE_LAYOUT)) {
        syncLayout();
    } else if (changes & WNDCHANGE_VALUE) {
        model_->cellsChanged();
    }
    if (changes & (WNDCHANGE_PAINT | WNDCHANGE_VALUE)) view_->viewport()->update();
    if (changes & WNDCHANGE_STATE) setEnabled(grid_->IsWindowEnabled());
    syncEditor();
}

void GridWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncLayout();
}

// Rebuilds the view from the grid: viewport size, model, row and column sizes, spans, scroll bars.
// Sizes and spans belong to view positions, so they have to follow the reset, once the positions
// stand for the right cells.
void GridWidget::syncLayout()
{
    syncing_ = true;
    const QSize size = view_->viewport()->size();
    // The grid gets the size before its top row, visible rows and last top row are read below. A
    // viewport that has no area yet isn't reported.
    if (size.width() > 0 && size.height() > 0) grid_->SetViewSize(size.width(), size.height());
    // Editors go with the reset; syncEditor opens the current one again.
    if (editRow_ != ~0ul) {
        // ~0ul means that no editor is open. If the old cell stayed here, syncEditor would take
        // its editor as still open and make no new one.
        editRow_ = editCol_ = ~0ul;
    }
    model_->reset();
    const int cols = model_->columnCount();
    for (int c = 0; c < cols; ++c) view_->setColumnWidth(c, grid_->GetColWidth(model_->gridCol(c)));
    // Headers have a smallest section size of their own; zero lets the grid's small sizes stand.
    view_->verticalHeader()->setMinimumSectionSize(0);
    view_->horizontalHeader()->setMinimumSectionSize(0);
    // Most grids repeat one row height, so the first row's height becomes the default and only
    // rows that differ are set one by one. A grid without rows lends its header's height.
    view_->verticalHeader()->setDefaultSectionSize(grid_->GetRowHeight(grid_->GetRowCount() ? 1 : 0));
    view_->setRowHeight(0, grid_->GetRowHeight(0));
    int y = grid_->GetRowHeight(0);
    // Stops 200 pixels below the viewport, so a long grid doesn't cost a call for each row. With a
    // viewport of 300 and all heights 20, y runs from 20 to 500 and 24 rows are looked at.
    for (int r = 1; r < model_->rowCount() && y < size.height() + 200; ++r) {
        const int h = grid_->GetRowHeight(model_->gridRow(r));
        if (h != view_->verticalHeader()->defaultSectionSize()) view_->setRowHeight(r, h);
        y += h;
    }
    // Old spans lie at view positions that held other cells before a scroll.
    view_->clearSpans();
    // A covered range is cut to the part still in view. Rows 5 to 8 with top row 7 begin at row 7,
    // which is view row 1, and span 8 - 7 + 1 = 2 rows; with top row 9 nothing is left and the
    // range is skipped. A range that starts in the header, at 0, isn't cut on that side.
    for (const CGXRange& range : grid_->GetCoveredRanges()) {
        ROWCOL top = range.top;
        ROWCOL left = range.left;
        if (top > 0 && top < grid_->GetTopRow()) top = grid_->GetTopRow();
        if (left > 0 && left < grid_->GetLeftCol()) left = grid_->GetLeftCol();
        if (top > range.bottom || left > range.right) continue;
        const int vr = model_->viewRow(top);
        const int vc = model_->viewCol(left);
        if (vr < 0 || vc < 0) continue;
        view_->setSpan(vr, vc, static_cast<int>(range.bottom - top + 1), static_cast<int>(range.right - left + 1));
    }
    // The range ends at the last row that may be on top: with LastTopRow 81 the bar runs from 0 to
    // 80.
    vbar_->setRange(0, static_cast<int>(grid_->LastTopRow()) - 1);
    vbar_->setPageStep(static_cast<int>(grid_->VisibleRows()));
    vbar_->setValue(static_cast<int>(grid_->GetTopRow()) - 1);
    // Sideways the bar counts columns, and each one may become the leftmost. The lower bound keeps
    // the range valid for a grid without columns.
    hbar_->setRange(0, std::max(0, static_cast<int>(grid_->GetColCount()) - 1));
    hbar_->setPageStep(1);
    hbar_->setValue(static_cast<int>(grid_->GetLeftCol()) - 1);
    view_->viewport()->update();
    syncing_ = false;
}

// Brings the open editor in line with the grid's current cell: closes it if the cell is no longer
// active or another one is current, opens one if needed, and otherwise updates the one that is
// open. Check boxes get no editor, as they have no text to edit.
void GridWidget::syncEditor()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    const bool active = grid_->GetCurrentCell(row, col) && grid_->IsActiveCurrentCell() &&
                        grid_->GetCurrentCellControl()->Kind() != gxKindCheckBox;
    const bool open = editRow_ != ~0ul;
    if (open && (!active || row != editRow_ || col != editCol_)) {
        const int vr = model_->viewRow(editRow_);
        const int vc = model_->viewCol(editCol_);
        // Has to be read before closing, which takes the focused editor away. The focus then goes
        // to the view, so that the next keys still reach the grid.
        const bool hadFocus = QApplication::focusWidget() && view_->isAncestorOf(QApplication::focusWidget());
        if (vr >= 0 && vc >= 0) view_->closePersistentEditor(model_->index(vr, vc));
        editRow_ = editCol_ = ~0ul;
        if (hadFocus) view_->setFocus();
    }
    // This also follows directly on a close above, so that a move from one cell to the next swaps
    // the editors in one call.
    if (active && editRow_ == ~0ul) {
        const int vr = model_->viewRow(row);
        const int vc = model_->viewCol(col);
        // The current cell is scrolled off. The marks stay unset, so a later refresh tries again.
        if (vr < 0 || vc < 0) return;
        // Noted before the editor opens, so that a refresh arriving while it is being made doesn't
        // open a second one.
        editRow_ = row;
        editCol_ = col;
        const QModelIndex index = model_->index(vr, vc);
        view_->openPersistentEditor(index);
        if (QWidget* e = view_->indexWidget(index)) {
            e->setFocus();
            // The view selects a new line editor's whole text; the cell's editor opens with the
            // caret behind its text, so that keys typed at once add to it instead of replacing it.
            if (auto* line = qobject_cast<QLineEdit*>(e)) {
                line->deselect();
                line->end(false);
                // The event filter measures from here whether a double click on the editor began
                // before the editor was there.
                editorOpened_.start();
            }
            // Queued, so that the editor is in place before its list drops down. With the combo
            // box as context the call is dropped if the editor goes first.
            if (auto* combo = dynamic_cast<GridCombo*>(e))
                QMetaObject::invokeMethod(combo, [combo] { combo->followControl(); }, Qt::QueuedConnection);
        }
    } else if (active) {
        if (auto* combo = dynamic_cast<GridCombo*>(editor())) combo->followControl();
        // The control's text may have changed under the editor (a cut to the limit, a program's text).
        if (auto* e = qobject_cast<QLineEdit*>(editor())) {
            const QString now = Text(grid_->GetCurrentCellControl()->GetCurrentText());
            // Setting an equal text would still move the caret to the end, so it is set only when
            // it differs.
            if (e->text() != now) e->setText(now);
        }
    }
}

namespace gridwidget_detail {
// Tells which buttons are held after the event: on a press the pressed button is included, on a
// release the released one isn't.
UINT MouseFlags(const QMouseEvent* m)
{
    UINT flags = 0;
    if (m->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (m->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (m->buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (m->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (m->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

void Modifiers(Qt::KeyboardModifiers m) { SetModifierKeys(m); }

// Answers 0 for keys without an entry, and the callers then send no key message. Letters and
// digits have the same codes in Qt and on the platform, so they pass unchanged: Qt::Key_A and the
// virtual key of A are both 65.
UINT VirtualKey(int key)
{
    switch (key) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_F2: return VK_F1 + 1;
    case Qt::Key_F4: return VK_F1 + 3;
    default:
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>(key);
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>(key);
        return 0;
    }
}
} // namespace gridwidget_detail

// Answers true for the mouse events it knows, which keeps the view from handling them as well. The
// event's position must be in the viewport's coordinates.
bool GridWidget::forwardMouse(QEvent* event)
{
    auto* m = static_cast<QMouseEvent*>(event);
    const QPoint pos = m->position().toPoint();
    const LPARAM at = MAKELPARAM(pos.x(), pos.y());
    Modifiers(m->modifiers());
    UINT message = 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Comes before the message: if the grid starts an edit in answer, syncEditor can then move
        // the focus on to the new editor.
        view_->setFocus(Qt::MouseFocusReason);
        message = m->button() == Qt::RightButton ? WM_RBUTTONDOWN : m->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        break;
    case QEvent::MouseButtonRelease:
        message = m->button() == Qt::RightButton ? WM_RBUTTONUP : m->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
        break;
    case QEvent::MouseButtonDblClick:
        // A double click with another button gives 0: no message goes out, but the event still
        // counts as handled.
        message = m->button() == Qt::LeftButton ? WM_LBUTTONDBLCLK : 0;
        break;
    case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
    default: return false;
    }
    if (message) grid_->SendMessage(message, MouseFlags(m), at);
    return true;
}

// Sends a key press as WM_KEYDOWN and then, for printable text, as WM_CHAR. A key VirtualKey
// doesn't know can still give characters.
bool GridWidget::forwardKey(QEvent* event)
{
    auto* k = static_cast<QKeyEvent*>(event);
    Modifiers(k->modifiers());
    const UINT vk = VirtualKey(k->key());
    if (event->type() == QEvent::KeyRelease) {
        if (vk) grid_->SendMessage(WM_KEYUP, vk, 1);
        return true;
    }
    if (vk) grid_->SendMessage(WM_KEYDOWN, vk, 1);
    const QByteArray text = k->text().toUtf8();
    // Return, Tab and Backspace carry text below 32 and go as WM_KEYDOWN only, as do combinations
    // with Ctrl. Text goes byte by byte in UTF-8, so é arrives as two messages, 0xC3 and 0xA9; the
    // cast keeps such bytes from becoming negative.
    if (!text.isEmpty() && static_cast<unsigned char>(text[0]) >= 32 && !(k->modifiers() & Qt::ControlModifier))
        for (char ch : text) grid_->SendMessage(WM_CHAR, static_cast<unsigned char>(ch), 1);
    return true;
}

// Handles three sources: the viewport for mouse, wheel and size, the view for keys while no editor
// has the focus, and the cell editors. True means the event ends here, false lets the watched
// widget have it.
bool GridWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return forwardMouse(event);
        case QEvent::Resize:
            // The grid scrolls by what the viewport shows.
            QMetaObject::invokeMethod(this, [this] { syncLayout(); }, Qt::QueuedConnection);
            // The grid learns the new size at once, while the rebuilding of the table waits until
            // the view has finished its own resize.
            grid_->SetViewSize(view_->viewport()->width(), view_->viewport()->height());
            return false;
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(event);
            const QPoint pos = w->position().toPoint();
            // One notch of the wheel is 120 in Qt and on the platform, positive away from the
            // user, so the value goes into the high word unchanged.
            grid_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, w->angleDelta().y()), MAKELPARAM(pos.x(), pos.y()));
            return true;
        }
        default: return false;
        }
    }
    if (watched == view_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return forwardKey(event);
    // With an interval of 400 ms, a double click 250 ms after the editor opened goes to the grid;
    // one after 900 ms stays with the editor and selects a word.
    if (watched->objectName() == QStringLiteral("gridCellEditor") && event->type() == QEvent::MouseButtonDblClick &&
        editorOpened_.isValid() && editorOpened_.elapsed() <= QApplication::doubleClickInterval()) {
        // The idle time between the two clicks of a double click (a busy machine) showed the
        // editor the first click opened, and the second click lands on it: the double click is
        // the grid's, as it is when the editor comes after it, and the caret stays behind the
        // cell's text rather than the editor selecting its word.
        auto* m = static_cast<QMouseEvent*>(event);
        auto* editorWidget = static_cast<QWidget*>(watched);
        if (m->button() != Qt::LeftButton) return false;
        // One opening of an editor hands over one double click at most.
        editorOpened_.invalidate();
        // The event's own position is relative to the editor, but forwardMouse wants the
        // viewport's coordinates.
        const QPointF at = view_->viewport()->mapFromGlobal(m->globalPosition());
        QMouseEvent onGrid(QEvent::MouseButtonDblClick, at, m->globalPosition(), m->button(), m->buttons(),
                           m->modifiers());
        // The grid may close this editor while it handles the message; the guard is null then, and
        // the deleted widget isn't touched.
        QPointer<QWidget> guard(editorWidget);
        forwardMouse(&onGrid);
        if (auto* line = qobject_cast<QLineEdit*>(guard.data())) {
            line->deselect();
            line->end(false);
        }
        return true;
    }
    if (watched->objectName() == QStringLiteral("gridCellEditor") && event->type() == QEvent::KeyPress) {
        // Keys that end or leave the editing go to the grid; the editor keeps the others.
        auto* k = static_cast<QKeyEvent*>(event);
        const bool multiLine = qobject_cast<QPlainTextEdit*>(watched) != nullptr;
        const bool combo = qobject_cast<QComboBox*>(watched) != nullptr;
        // A multi-line editor keeps Return and the up and down arrows for its own lines, and a
        // combo box keeps the arrows for its list. In a line editor they go to the grid. Left and
        // right stay with the editor in all three.
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (multiLine) return false;
            [[fallthrough]];
        case Qt::Key_Escape:
        case Qt::Key_Tab:
            Modifiers(k->modifiers());
            grid_->SendMessage(WM_KEYDOWN, VirtualKey(k->key()), 1);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (multiLine || combo) return false;
            Modifiers(k->modifiers());
            grid_->SendMessage(WM_KEYDOWN, VirtualKey(k->key()), 1);
            return true;
        default: return false;
        }
    }
    return false;
}

// Answers null for a control that is no grid. The parent, if given, owns the new widget.
QWidget* makeGridControl(CWnd& control, QWidget* parent)
{
    auto* grid = dynamic_cast<CGXGridWnd*>(&control);
    return grid ? new GridWidget(*grid, parent) : nullptr;
}

// Does nothing unless the widget carries the mark and the control is a grid, so it can be called
// for other pairs too. The mark is what makes the static_cast below valid.
void refreshGridControl(CWnd& control, QWidget& widget, UINT changes)
{
    if (!widget.property(kGridProperty).toBool() || !dynamic_cast<CGXGridWnd*>(&control)) return;
    static_cast<GridWidget&>(widget).refresh(changes);
}

} // namespace uiqt
