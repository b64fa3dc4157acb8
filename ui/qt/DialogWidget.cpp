// Dialog models shown as Qt dialogs.
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/OwnerDrawnButton.h"
#include "ui/qt/DrawView.h"

#include "ui/qt/DesktopControls.h"
#include "ui/qt/EditCaret.h"
#include "ui/qt/GridWidget.h"

#include "platform/gdi/SysColor.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ComboBoxEx.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace uiqt {

namespace {

// Where the mouse was right-clicked on a dialog's list, while the list's window handles the click.
std::optional<QPoint> rightClickAt;

// A combo box whose closing list closes the model's too (the user's click away, Escape, a pick).
class DroppingCombo : public QComboBox {
public:
    DroppingCombo(CComboBox* model, QWidget* parent) : QComboBox(parent), model_(model) {}
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (model_ && !dynamic_cast<CComboBoxEx*>(model_)) model_->ShowDropDown(FALSE);
    }

private:
    CComboBox* model_;
};

// Keyboard focus moving into a control's widget moves the model's focus too, so that the control
// losing it hears of it (EN_KILLFOCUS and its kind), as the dialogs' rules on leaving a field need.
// The control is looked up by its id at each event: the dialog's controls may be gone before the
// widgets are.
class DialogFocusFollower : public QObject {
public:
    DialogFocusFollower(CWnd* dialog, int id, QObject* parent) : QObject(parent), dialog_(dialog), id_(id) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && dialog_->GetSafeHwnd())
            if (CWnd* control = dialog_->GetDlgItem(id_); control && control->GetSafeHwnd() && CWnd::GetFocus() != control)
                control->SetFocus();
        return false;
    }

private:
    CWnd* dialog_;
    int id_;
};

QString dlgText(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

// A label's text: "&&" is an ampersand, a single "&" marks the mnemonic, which a plain label does
// not show.
QString plainOfMnemonic(const QString& t)
{
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('&')) {
            if (i + 1 < t.size() && t[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += t[i];
    }
    return out;
}

QString dlgPlain(const CString& s)
{
    return plainOfMnemonic(dlgText(s));
}

// Whether a label's text marks a mnemonic: a single "&" before a character.
bool hasMnemonic(const QString& t)
{
    for (int i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != QLatin1Char('&'))
            continue;
        if (t[i + 1] != QLatin1Char('&'))
            return !t[i + 1].isSpace();
        ++i;
    }
    return false;
}

// A dialog's tool bar shows the model's buttons (pictures from its strip when it has one for
// each, else texts), enabled and checked as the model's; pressing one presses the model's.
void fillToolBar(QToolBar& t, CToolBar& bar)
{
    t.clear();
    t.setOrientation(bar.GetBarStyle() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT) ? Qt::Vertical : Qt::Horizontal);
    const bool pictures = ToolBarHasPictures(bar);
    t.setToolButtonStyle(pictures ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    if (pictures)
        t.setIconSize(QSize(bar.GetButtonSize().cx, bar.GetButtonSize().cy));
    const std::vector<CToolBar::Button>& buttons = bar.Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const CToolBar::Button& b = buttons[i];
        if (b.style & TBBS_SEPARATOR || b.id == ID_SEPARATOR) {
            t.addSeparator();
            continue;
        }
        const QString label = CommandLabel(b.id);
        const QString text = b.text.IsEmpty() ? label : dlgPlain(b.text);
        QAction* a = t.addAction(text);
        a->setToolTip(label.isEmpty() ? text : label);
        if (pictures)
            a->setIcon(ToolBarButtonIcon(bar, i));
        a->setEnabled(!(b.style & TBBS_DISABLED));
        if (b.style & TBBS_CHECKBOX) {
            a->setCheckable(true);
            a->setChecked(b.style & TBBS_CHECKED);
        }
        const int index = static_cast<int>(i);
        QObject::connect(a, &QAction::triggered, &t, [&bar, index] { bar.Press(index); });
    }
}

// Buttons show the mnemonic as Qt writes it: the same "&".
QString dlgLabel(const CString& s)
{
    return dlgText(s);
}

QDateTime dlgDateTime(const SYSTEMTIME& t)
{
    return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds));
}

// A picker's custom format in Qt's words: the platform's "tt"/"t" (AM/PM) is Qt's "AP"/"A"; the
// other letters (d, M, y, h, H, m, s and quoted text) mean the same.
QString dlgQtDateFormat(const CString& format)
{
    QString f = dlgText(format);
    f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    return f;
}

std::vector<QDialog*>& dlgStack()
{
    static std::vector<QDialog*> stack;
    return stack;
}

// Marks a multi-line edit that keeps Enter for a new line (ES_WANTRETURN).
constexpr const char* kDlgWantReturn = "dialogWantReturn";

// Whether the control with the focus takes the key itself, as a control that asks the dialog for
// all keys does on the platform: a grid while one of its cells is being edited, an item being
// edited in a list or tree, a multi-line edit made to want Enter. A grid that only shows its
// current cell leaves Enter and Escape to the dialog.
bool dlgControlTakesKey(QWidget* focus, bool enter)
{
    for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
        if (dynamic_cast<GridWidget*>(w)) {
            for (QWidget* e = focus; e && e != w; e = e->parentWidget())
                if (e->objectName() == QLatin1String("gridCellEditor"))
                    return true;
            return false;
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view != focus)
            return true;  // an editor open on one of its items
    }
    if (enter && focus->property(kDlgWantReturn).toBool())
        if (auto* t = qobject_cast<QPlainTextEdit*>(focus); t && !t->isReadOnly())
            return true;
    return false;
}

// The platform's dialog keys for every dialog and sheet on screen: Enter presses the push button
// that has the focus, else the default button, and Escape cancels, whichever control has the
// focus (a control that paints itself, a read-only text, a check box), unless that control takes
// the key itself. Installed on the application once, so that the keys are seen before the control
// with the focus uses them up.
class DialogKeys : public QObject {
public:
    static void Install()
    {
        static DialogKeys* keys = nullptr;
        if (!keys && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            keys = new DialogKeys(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(keys);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((!enter && key->key() != Qt::Key_Escape) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        QWidget* top = w->window();
        auto* dialog = dynamic_cast<DialogWidget*>(top);
        auto* sheet = dynamic_cast<SheetWidget*>(top);
        // The window itself: its own key handling does the same.
        if ((!dialog && !sheet) || w == top || dlgControlTakesKey(w, enter))
            return false;
        if (!enter) {
            static_cast<QDialog*>(top)->reject();
            return true;
        }
        if (auto* push = qobject_cast<QPushButton*>(w); push && push->isEnabled()) {
            push->click();
            return true;
        }
        if (dialog)
            dialog->PressDefault();
        else
            sheet->PressDefault();
        return true;
    }

private:
    using QObject::QObject;
};

// A list box's lines with tabs: each tab moves the text on to the list's next tab stop (in dialog
// units, taken in the order given) beyond where the text has reached; past the last stop, or for a
// list that was given none, tabs stand every 32 units.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(CListBox& list, double unitWidth, QObject* parent)
        : QStyledItemDelegate(parent), list_(&list), unitWidth_(unitWidth) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const std::vector<int>* stops = list_ ? &list_->GetTabStops() : nullptr;
        if (!stops || stops->empty() || !opt.text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
        p->save();
        p->setFont(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        p->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                    selected ? QPalette::HighlightedText : QPalette::Text));
        p->setClipRect(area);
        const QFontMetrics fm(opt.font);
        int x = 0;
        std::size_t next = 0;
        const QStringList parts = text.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // The next given stop beyond the text; then every 32 units.
                int to = -1;
                while (next < stops->size()) {
                    const int stop = qRound((*stops)[next++] * unitWidth_ / 4);
                    if (stop > x) {
                        to = stop;
                        break;
                    }
                }
                if (to < 0) {
                    const int every = std::max(1, qRound(32 * unitWidth_ / 4));
                    to = (x / every + 1) * every;
                }
                x = to;
            }
            p->drawText(QRect(area.left() + x, area.top(), std::max(0, area.width() - x), area.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
            x += fm.horizontalAdvance(parts[i]);
        }
        p->restore();
    }

private:
    CListBox* list_;
    double unitWidth_;
};

} // namespace

DialogWidget::DialogWidget(CWnd& dialog, QWidget* parent) : QDialog(parent), dialog_(&dialog)
{
    DialogKeys::Install();
    Build();
}

DialogWidget::~DialogWidget()
{
    Unbind();
}

void DialogWidget::Unbind()
{
    for (auto& [control, widget] : widgets_)
        if (control->GetObserver() == this)
            control->SetObserver(nullptr);
    if (dialog_ && dialog_->GetObserver() == this)
        dialog_->SetObserver(nullptr);
    widgets_.clear();
    byId_.clear();
}

QWidget* DialogWidget::widgetFor(UINT id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void DialogWidget::Build()
{
    CString caption;
    dialog_->GetWindowText(caption);
    setWindowTitle(dlgText(caption));
    dialog_->SetObserver(this);
    auto* dlg = dynamic_cast<CDialog*>(dialog_);
    const CDialogRes* res = dlg ? dlg->GetTemplate() : nullptr;
    if (!res)
        return;
    // Dialog units: a quarter of the average character width, an eighth of the character height.
    const QFontMetrics fm(font());
    const double cw = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const double ch = fm.height();
    const auto px = [&](const CRect& r) {
        return QRect(qRound(r.left * cw / 4), qRound(r.top * ch / 8), qRound(r.Width() * cw / 4), qRound(r.Height() * ch / 8));
    };
    setFixedSize(px(CRect(0, 0, res->rect.Width(), res->rect.Height())).size());
    // Group boxes first, so that the controls inside them lie above them.
    std::vector<const CDialogItemRes*> order;
    for (const CDialogItemRes& item : res->items)
        if ((item.style & BS_TYPEMASK) == BS_GROUPBOX && item.kind == "button")
            order.push_back(&item);
    for (const CDialogItemRes& item : res->items)
        if (!((item.style & BS_TYPEMASK) == BS_GROUPBOX && item.kind == "button"))
            order.push_back(&item);
    std::map<const CDialogItemRes*, QWidget*> made;
    for (const CDialogItemRes* item : order) {
        CWnd* control = dialog_->GetDlgItem(static_cast<int>(item->id));
        if (!control)
            continue;
        // The desktop framework's own controls first (they may stand on a standard kind).
        QWidget* w = makeDesktopControl(*control, this);
        if (!w) w = makeGridControl(*control, this);
        const std::string kind = item->kind.GetString();
        if (w) {
        } else if (kind == "static" && (item->style & 0x1F) == 0x03) {
            // An icon static (SS_ICON) names one of the message box icons by its text.
            auto* l = new QLabel(this);
            const std::string which = item->text.GetString();
            const QStyle::StandardPixmap icon = which == "stop"          ? QStyle::SP_MessageBoxCritical
                                                : which == "question"    ? QStyle::SP_MessageBoxQuestion
                                                : which == "exclamation" ? QStyle::SP_MessageBoxWarning
                                                                         : QStyle::SP_MessageBoxInformation;
            if (!which.empty()) {
                const QRect r = px(item->rect);
                l->setPixmap(style()->standardIcon(icon).pixmap(std::min(r.width(), r.height())));
            }
            w = l;
        } else if (kind == "static") {
            auto* l = new QLabel(dlgPlain(item->text), this);
            // A text static wraps its words as the platform's does; one of a single line's height
            // keeps its line (what does not fit is cut at the right either way).
            const std::uint32_t align = item->style & 0x1F;
            if (align <= 0x02 && item->rect.bottom - item->rect.top >= 16)
                l->setWordWrap(true);
            else if (align <= 0x02)
                captions_[l] = captionRoom(*res, *item, px);
            w = l;
        } else if (kind == "edit") {
            auto* edit = dynamic_cast<CEdit*>(control);
            if (item->style & ES_MULTILINE) {
                auto* t = new QPlainTextEdit(this);
                t->setReadOnly(item->style & ES_READONLY);
                t->setProperty(kDlgWantReturn, (item->style & ES_WANTRETURN) != 0);
                connect(t, &QPlainTextEdit::textChanged, this, [this, t, edit] {
                    if (!refreshing_ && edit)
                        UserEdited(*edit, *t, t->toPlainText());
                });
                WatchSpan(edit, *t);
                w = t;
            } else {
                auto* e = new QLineEdit(this);
                e->setReadOnly(item->style & ES_READONLY);
                if (item->style & ES_PASSWORD)
                    e->setEchoMode(QLineEdit::Password);
                connect(e, &QLineEdit::textEdited, this, [this, e, edit](const QString& s) {
                    if (edit)
                        UserEdited(*edit, *e, s);
                });
                WatchSpan(edit, *e);
                // The edit's own context menu when its window answers WM_CONTEXTMENU (a field
                // menu), else the standard one.
                e->setContextMenuPolicy(Qt::CustomContextMenu);
                const int id = static_cast<int>(item->id);
                connect(e, &QWidget::customContextMenuRequested, this, [this, e, id](const QPoint& at) {
                    const QPoint global = e->mapToGlobal(at);
                    CWnd* model = dialog_->GetDlgItem(id);
                    if (model && model->GetSafeHwnd() &&
                        model->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(model->GetSafeHwnd()),
                                           MAKELPARAM(global.x(), global.y())))
                        return;
                    std::unique_ptr<QMenu> standard(e->createStandardContextMenu());
                    standard->exec(global);
                });
                w = e;
            }
        } else if (kind == "button") {
            auto* button = dynamic_cast<CButton*>(control);
            const UINT type = item->style & BS_TYPEMASK;
            if (type == BS_GROUPBOX) {
                w = new QGroupBox(dlgLabel(item->text), this);
            } else if (button && button->IsCheckBox()) {
                auto* c = new QCheckBox(dlgLabel(item->text), this);
                c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
                connect(c, &QCheckBox::clicked, this, [this, button] {
                    button->Click();
                    Refresh(*button, WNDCHANGE_VALUE);
                });
                w = c;
            } else if (button && button->IsRadio()) {
                auto* r = new QRadioButton(dlgLabel(item->text), this);
                r->setAutoExclusive(false); // the model keeps its groups
                connect(r, &QRadioButton::clicked, this, [this, button] {
                    button->Click();
                    Refresh(*button, WNDCHANGE_VALUE);
                });
                w = r;
            } else if (button && type == BS_OWNERDRAW) {
                w = new OwnerDrawnButton(*button, this);
            } else {
                auto* p = new QPushButton(dlgLabel(item->text), this);
                p->setAutoDefault(false);
                if (type == BS_DEFPUSHBUTTON)
                    p->setDefault(true);
                connect(p, &QPushButton::clicked, this, [control] {
                    if (auto* b = dynamic_cast<CButton*>(control))
                        b->Click();
                });
                w = p;
            }
        } else if (kind == "combo" || (kind == "custom" && dynamic_cast<CComboBox*>(control))) {
            // (A custom control may be a combo box a panel made in its place: an extended one.)
            auto* combo = dynamic_cast<CComboBox*>(control);
            auto* c = new DroppingCombo(combo, this);
            const UINT type = kind == "combo" ? item->style & 3 : 3;
            c->setEditable(type == 1 || type == 2); // simple and drop-down combo boxes can be edited
            connect(c, &QComboBox::activated, this, [this, combo](int index) {
                if (!refreshing_ && combo)
                    combo->UserSelect(index);
            });
            if (c->isEditable())
                connect(c, &QComboBox::editTextChanged, this, [this, combo](const QString& s) {
                    if (!refreshing_ && combo)
                        combo->UserType(s.toUtf8().constData());
                });
            w = c;
        } else if (kind == "list") {
            auto* list = dynamic_cast<CListBox*>(control);
            auto* l = new QListWidget(this);
            if (list)
                l->setItemDelegate(new TabStopDelegate(*list, cw, l));
            if (list && list->IsMultiSelect()) {
                // Several selections: each row whose state differs from the model's is the user's
                // toggle of that row.
                l->setSelectionMode(QAbstractItemView::ExtendedSelection);
                connect(l, &QListWidget::itemSelectionChanged, this, [this, list, l] {
                    if (refreshing_)
                        return;
                    for (int i = 0; i < l->count() && i < list->GetCount(); ++i)
                        if (l->item(i)->isSelected() != (list->GetSel(i) > 0))
                            list->UserSelect(i);
                });
            } else {
                // A check list: the user's tick on a row's box toggles that row's mark.
                if (auto* checks = dynamic_cast<CCheckListBox*>(control))
                    connect(l, &QListWidget::itemChanged, this, [this, checks, l](QListWidgetItem* item) {
                        if (refreshing_)
                            return;
                        const int row = l->row(item);
                        if (row >= 0 && (item->checkState() == Qt::Checked) != (checks->GetCheck(row) == 1))
                            checks->UserToggleCheck(row);
                        Refresh(*checks, WNDCHANGE_VALUE);
                    });
                // The selection, not the current row: a mouse click makes the row current before
                // it selects it, and Qt makes a row current without selecting it when the list
                // takes the focus; only a selected row is the user's choice.
                l->setSelectionMode(QAbstractItemView::SingleSelection);
                connect(l, &QListWidget::itemSelectionChanged, this, [this, list, l] {
                    if (refreshing_ || !list)
                        return;
                    const QList<QListWidgetItem*> chosen = l->selectedItems();
                    if (chosen.size() != 1)
                        return;
                    const int row = l->row(chosen.front());
                    if (row != list->GetCurSel())
                        list->UserSelect(row);
                    // A refused choice (a disabled list) goes back.
                    Refresh(*list, WNDCHANGE_VALUE);
                });
            }
            w = l;
        } else if (kind == "tab") {
            auto* tabs = dynamic_cast<CTabCtrl*>(control);
            auto* t = new QTabBar(this);
            t->setDrawBase(true);
            connect(t, &QTabBar::currentChanged, this, [this, tabs](int index) {
                if (!refreshing_ && tabs && index >= 0)
                    tabs->UserSelect(index);
            });
            w = t;
        } else if (kind == "spin") {
            auto* spin = dynamic_cast<CSpinButtonCtrl*>(control);
            auto* b = new QScrollBar(Qt::Vertical, this);
            b->setRange(-1, 1);
            b->setValue(0);
            connect(b, &QScrollBar::actionTriggered, this, [spin](int action) {
                if (!spin)
                    return;
                if (action == QAbstractSlider::SliderSingleStepSub)
                    spin->UserStep(1);
                else if (action == QAbstractSlider::SliderSingleStepAdd)
                    spin->UserStep(-1);
            });
            connect(b, &QScrollBar::valueChanged, b, [b] { b->setValue(0); });
            w = b;
        } else if (kind == "slider") {
            auto* slider = dynamic_cast<CSliderCtrl*>(control);
            auto* sl = new QSlider((item->style & 2) ? Qt::Vertical : Qt::Horizontal, this);
            connect(sl, &QSlider::valueChanged, this, [this, slider](int pos) {
                if (!refreshing_ && slider)
                    slider->UserSetPos(pos);
            });
            w = sl;
        } else if (kind == "progress") {
            w = new QProgressBar(this);
        } else if (kind == "listview") {
            w = MakeListView(dynamic_cast<CListCtrl*>(control));
        } else if (kind == "datetime") {
            w = MakeDateTime(dynamic_cast<CDateTimeCtrl*>(control), item->style);
        }
        if (!w && kind == "custom") {
            // A control the program draws itself: its WM_PAINT paints here, as a view's does.
            auto* v = new DrawView(this);
            v->bindWindow(control, control->GetSafeHwnd());
            w = v;
        }
        if (!w) {
            // Kinds without a Qt widget of their own yet: a framed label naming the kind.
            auto* l = new QLabel(QStringLiteral("[%1]").arg(QString::fromUtf8(kind.c_str())), this);
            l->setFrameShape(QFrame::Box);
            l->setAlignment(Qt::AlignCenter);
            w = l;
        }
        w->setGeometry(px(item->rect));
        if (auto* l = qobject_cast<QLabel*>(w))
            fitCaption(*l);
        // A combo box's height in the template includes its dropped-down list; the box itself is
        // as high as Qt draws one.
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->resize(c->width(), c->sizeHint().height());
        widgets_[control] = w;
        byId_[item->id] = w;
        made[item] = w;
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(new DialogFocusFollower(dialog_, static_cast<int>(item->id), w));
        control->SetObserver(this);
        Refresh(*control, WNDCHANGE_TEXT | WNDCHANGE_STATE | WNDCHANGE_VALUE | WNDCHANGE_ITEMS | WNDCHANGE_FONT);
    }
    // A text static's mnemonic (its single "&") takes the focus to the control after it in the
    // template's order that can take the focus, as Alt and the letter do in a dialog.
    const std::vector<CDialogItemRes>& items = res->items;
    const auto isGroup = [](const CDialogItemRes& i) { return (i.style & BS_TYPEMASK) == BS_GROUPBOX && i.kind == "button"; };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CDialogItemRes& item = items[i];
        if (item.kind != "static" || (item.style & 0x1F) == 0x03 || (item.style & SS_NOPREFIX))
            continue;
        auto* label = qobject_cast<QLabel*>(made.count(&item) ? made[&item] : nullptr);
        if (!label || !hasMnemonic(dlgText(item.text)))
            continue;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const CDialogItemRes& next = items[j];
            if (next.kind == "static" || isGroup(next) || !made.count(&next))
                continue;
            QWidget* target = made[&next];
            if (!target || target->focusPolicy() == Qt::NoFocus)
                continue;
            label->setText(dlgText(item.text));
            label->setBuddy(target);
            break;
        }
    }
    AddRunTimeButtons();
    // The dialog's initialisation chose the control with the focus (GotoDlgCtrl, a FALSE answer
    // of OnInitDialog) before these widgets existed: the window opens with that control's widget
    // focused, an edit's text selected as the model has it, not Qt's first control in tab order.
    CWnd* focus = dlg && dlg->FocusChosenOnInit() ? CWnd::GetFocus() : nullptr;
    if (focus && widgets_.count(focus)) {
        QWidget* w = widgets_[focus];
        w->setFocus(Qt::OtherFocusReason);
        if (auto* edit = dynamic_cast<CEdit*>(focus))
            if (auto* line = qobject_cast<QLineEdit*>(w)) {
                int start = 0, end = 0;
                edit->GetSel(start, end);
                if (end > start)
                    line->setSelection(start, end - start);
            }
    }
}

// The dialog font is not the one the templates were laid out in, and a caption that filled its
// box there can be wider than its box here. A single-line caption may take the free space beside
// its box, as far as the nearest control on its line, the group box around it or the dialog's
// edge: the side it grows to is the one its alignment leaves open (both for a centred one).
DialogWidget::CaptionRoom DialogWidget::captionRoom(const CDialogRes& res, const CDialogItemRes& item,
                                                    const std::function<QRect(const CRect&)>& px) const
{
    CaptionRoom room;
    room.box = px(item.rect);
    room.align = item.style & 0x1F;
    // Found in dialog units, where the template's controls meet or not as written.
    const CRect box = item.rect;
    int left = 0, right = res.rect.Width();
    for (const CDialogItemRes& other : res.items) {
        const CRect& r = other.rect;
        if (&other == &item || r.bottom <= box.top || r.top >= box.bottom)
            continue;  // not on the caption's line
        const bool group = (other.style & BS_TYPEMASK) == BS_GROUPBOX && other.kind == "button";
        if (group && r.left <= box.left && r.right >= box.right && r.top <= box.top && r.bottom >= box.bottom) {
            // Inside the group box: up to two units short of its frame.
            left = std::max(left, static_cast<int>(r.left) + 2);
            right = std::min(right, static_cast<int>(r.right) - 2);
        } else if (r.left >= box.right) {
            right = std::min(right, static_cast<int>(r.left));
        } else if (r.right <= box.left) {
            left = std::max(left, static_cast<int>(r.right));
        }
        // A control lying over the caption's own box was placed there on purpose: no limit.
    }
    // Never less than the box itself.
    room.left = std::min(px(CRect(left, 0, left, 0)).left(), room.box.left());
    room.right = std::max(px(CRect(right, 0, right, 0)).left(), room.box.left() + room.box.width());
    return room;
}

void DialogWidget::fitCaption(QLabel& label)
{
    const auto it = captions_.find(&label);
    if (it == captions_.end())
        return;
    const CaptionRoom& room = it->second;
    QRect r = room.box;
    const int need = QFontMetrics(label.font()).horizontalAdvance(label.buddy() ? plainOfMnemonic(label.text()) : label.text());
    if (need > r.width()) {
        const int grow = need - r.width();
        if (room.align == 0x00)  // left: to the right
            r.setRight(std::max(r.right(), std::min(room.right - 1, r.right() + grow)));
        else if (room.align == 0x02)  // right: to the left
            r.setLeft(std::min(r.left(), std::max(room.left, r.left() - grow)));
        else {  // centred: as much on each side
            const int side = std::max(0, std::min({(grow + 1) / 2, r.left() - room.left, room.right - 1 - r.right()}));
            r.adjust(-side, 0, side, 0);
        }
    }
    if (label.geometry() != r)
        label.setGeometry(r);
}

QWidget* DialogWidget::widgetForWindow(CWnd* wnd) const
{
    auto it = widgets_.find(wnd);
    return it == widgets_.end() ? nullptr : it->second;
}

void DialogWidget::AddRunTimeButtons()
{
    if (!dialog_)
        return;
    AddRunTimeButtons(*dialog_);
    // Controls of the template that hold windows of their own (a column of buttons a panel makes).
    std::vector<CWnd*> hosts;
    for (const auto& entry : widgets_)
        if (!runTime_.count(entry.first) && !entry.first->GetChildren().empty())
            hosts.push_back(entry.first);
    for (CWnd* control : hosts)
        AddRunTimeButtons(*control);
}

void DialogWidget::AddRunTimeButtons(CWnd& container)
{
    for (CWnd* child : container.GetChildren()) {
        if (!child->GetSafeHwnd() || widgets_.count(child))
            continue;
        if (auto* panel = dynamic_cast<CDialog*>(child); panel && !child->GetObserver()) {
            // A dialog inside the dialog: shown by a widget of its own, which follows it.
            auto* nested = new DialogWidget(*panel, this);
            nested->setWindowFlags(Qt::Widget);
            widgets_[child] = nested;
            runTime_[child] = &container;
            nested->destroyed_ = [this, child, nested] {
                widgets_.erase(child);
                runTime_.erase(child);
                nested->hide();
                nested->deleteLater();
            };
            PlaceRunTimeChild(*child);
            nested->setFixedSize(nested->size());
            nested->setVisible((child->GetStyle() & WS_VISIBLE) != 0);
            nested->raise();
            continue;
        }
        if (std::strcmp(child->ControlKind(), "custom") == 0) {
            // A control made at run time that paints itself (a control made from its class id).
            auto* v = new DrawView(this);
            v->bindWindow(child, child->GetSafeHwnd());
            widgets_[child] = v;
            runTime_[child] = &container;
            if (const UINT id = static_cast<UINT>(child->GetDlgCtrlID()); id && !byId_.count(id))
                byId_[id] = v;
            PlaceRunTimeChild(*child);
            v->setVisible((child->GetStyle() & WS_VISIBLE) != 0);
            v->raise();
            child->SetObserver(this);
            continue;
        }
        if (auto* bar = dynamic_cast<CToolBar*>(child)) {
            // A tool bar the dialog (or a panel of it) makes: its buttons, each pressing the
            // model's button, which sends its command to the bar's owner.
            auto* t = new QToolBar(this);
            t->setFloatable(false);
            t->setMovable(false);
            widgets_[child] = t;
            runTime_[child] = &container;
            child->SetObserver(this);
            Refresh(*child, WNDCHANGE_BUTTONS | WNDCHANGE_STATE);
            PlaceRunTimeChild(*child);
            t->raise();
            continue;
        }
        if (auto* bar = dynamic_cast<CStatusBar*>(child)) {
            // A status bar the dialog adds at its foot: one sunken label per pane, the stretching
            // pane taking the room the fixed ones leave.
            auto* w = new QWidget(this);
            auto* layout = new QHBoxLayout(w);
            layout->setContentsMargins(0, 1, 0, 1);
            layout->setSpacing(2);
            for (const CStatusBar::Pane& pane : bar->Panes()) {
                auto* label = new QLabel(w);
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                if (pane.style & SBPS_STRETCH)
                    layout->addWidget(label, 1);
                else {
                    label->setFixedWidth(std::max(pane.width, 40));
                    layout->addWidget(label);
                }
            }
            widgets_[child] = w;
            runTime_[child] = &container;
            PlaceRunTimeChild(*child);
            w->lower();
            child->SetObserver(this);
            Refresh(*child, WNDCHANGE_TEXT | WNDCHANGE_STATE | WNDCHANGE_BUTTONS);
            continue;
        }
        // Edit boxes and labels a panel makes at run time (rows of values).
        if (dynamic_cast<CEdit*>(child) || dynamic_cast<CStatic*>(child)) {
            QWidget* w = nullptr;
            if (auto* edit = dynamic_cast<CEdit*>(child)) {
                auto* e = new QLineEdit(this);
                e->setReadOnly(child->GetStyle() & ES_READONLY);
                connect(e, &QLineEdit::textEdited, this, [this, e, edit](const QString& s) { UserEdited(*edit, *e, s); });
                WatchSpan(edit, *e);
                w = e;
            } else {
                w = new QLabel(this);
            }
            widgets_[child] = w;
            runTime_[child] = &container;
            PlaceRunTimeChild(*child);
            w->raise();
            child->SetObserver(this);
            Refresh(*child, WNDCHANGE_TEXT | WNDCHANGE_STATE);
            continue;
        }
        auto* button = dynamic_cast<CButton*>(child);
        if (!button)
            continue;
        QWidget* w = nullptr;
        if ((button->GetButtonStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
            w = new OwnerDrawnButton(*button, this);
        } else if (button->IsCheckBox()) {
            auto* c = new QCheckBox(this);
            connect(c, &QCheckBox::clicked, this, [this, button] {
                button->Click();
                Refresh(*button, WNDCHANGE_VALUE);
            });
            w = c;
        } else if (button->IsRadio()) {
            auto* r = new QRadioButton(this);
            r->setAutoExclusive(false);
            connect(r, &QRadioButton::clicked, this, [this, button] {
                button->Click();
                Refresh(*button, WNDCHANGE_VALUE);
            });
            w = r;
        } else {
            auto* p = new QPushButton(this);
            p->setAutoDefault(false);
            connect(p, &QPushButton::clicked, this, [button] { button->Click(); });
            w = p;
        }
        widgets_[child] = w;
        runTime_[child] = &container;
        if (const UINT id = static_cast<UINT>(child->GetDlgCtrlID()); id && !byId_.count(id))
            byId_[id] = w;
        PlaceRunTimeChild(*child);
        w->raise();
        child->SetObserver(this);
        Refresh(*child, WNDCHANGE_TEXT | WNDCHANGE_STATE | WNDCHANGE_VALUE);
    }
}

void DialogWidget::PlaceRunTimeChild(CWnd& child)
{
    auto in = runTime_.find(&child);
    auto it = widgets_.find(&child);
    if (in == runTime_.end() || it == widgets_.end())
        return;
    // The child's place in its parent's client area, from the parent's widget (the dialog's own
    // area for the dialog's children); its size is the model's, which paints it.
    CWnd* container = in->second;
    QPoint origin(0, 0);
    if (container != dialog_)
        if (QWidget* host = widgetForWindow(container))
            origin = host->geometry().topLeft();
    // (A window's rectangle on the platform is kept in its parent's client coordinates.)
    CRect r;
    child.GetWindowRect(&r);
    if (dynamic_cast<CStatusBar*>(&child) && container == dialog_) {
        // A dialog's status bar lies across its foot, whatever the model's size.
        const int h = std::max(r.Height(), it->second->sizeHint().height());
        it->second->setGeometry(0, height() - h, width(), h);
        return;
    }
    if (dynamic_cast<DialogWidget*>(it->second)) {
        // A dialog keeps its template's size; its place is in dialog units, as its template's.
        const QFontMetrics fm(it->second->font());
        const double cw = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
        const double ch = fm.height();
        it->second->move(origin.x() + qRound(r.left * cw / 4), origin.y() + qRound(r.top * ch / 8));
    }
    else if (qobject_cast<QToolBar*>(it->second))
        // A tool bar is as large as its buttons need, at least.
        it->second->setGeometry(origin.x() + r.left, origin.y() + r.top, std::max(r.Width(), it->second->sizeHint().width()),
                                std::max(r.Height(), it->second->sizeHint().height()));
    else
        it->second->setGeometry(origin.x() + r.left, origin.y() + r.top, r.Width(), r.Height());
}

void DialogWidget::FitChildDialogs()
{
    QRect bounds(QPoint(0, 0), size());
    for (const auto& [wnd, w] : widgets_)
        if (runTime_.count(wnd) && runTime_[wnd] == dialog_ && dynamic_cast<DialogWidget*>(w) && (wnd->GetStyle() & WS_VISIBLE))
            bounds |= w->geometry();
    if (bounds.size() != size())
        setFixedSize(bounds.size());
}

void DialogWidget::Refresh(CWnd& control, UINT changes)
{
    auto it = widgets_.find(&control);
    if (it == widgets_.end())
        return;
    QWidget* w = it->second;
    // A user call made by a widget's signal can bring the model's changes back here: keep the flag
    // of the outer call.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    if (changes & WNDCHANGE_FONT) {
        // The font the program gave the control (the settings' dialog font), else the dialog's.
        applyWindowFont(control, *w);
        if (auto* l = qobject_cast<QLabel*>(w))
            fitCaption(*l);
    }
    if (changes & WNDCHANGE_STATE) {
        w->setEnabled(control.IsWindowEnabled());
        // The control's own style: IsWindowVisible also asks the dialog, and a modeless dialog is
        // built hidden, so its controls would stay hidden once it shows. Qt hides children of a
        // hidden widget by itself.
        w->setVisible((control.GetStyle() & WS_VISIBLE) != 0);
        // An edit the program makes read-only at run time (a value shown, never read back) takes
        // no typing: the user would see a changed value that nothing stores.
        const bool readOnly = (control.GetStyle() & ES_READONLY) != 0;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && dynamic_cast<CEdit*>(&control))
            e->setReadOnly(readOnly);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && dynamic_cast<CEdit*>(&control))
            t->setReadOnly(readOnly);
    }
    // The program's caret and selection (a refused entry selected, a caret after an insertion);
    // an edit the user is typing in keeps the caret the typing left.
    if (auto* edit = dynamic_cast<CEdit*>(&control); edit && edit != typing_ && (changes & (WNDCHANGE_TEXT | WNDCHANGE_VALUE))) {
        if (changes & WNDCHANGE_TEXT) {
            const QString s = dlgText(control.GetWindowTextString());
            if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text() != s)
                e->setText(s);
            else if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && t->toPlainText() != s)
                t->setPlainText(s);
        }
        int start = 0, end = 0;
        edit->GetSel(start, end);
        if (EditText(*w) == dlgText(control.GetWindowTextString()))
            ShowEditSpan(*w, {start, end});
    }
    if (auto* bar = dynamic_cast<CToolBar*>(&control); bar && (changes & WNDCHANGE_BUTTONS)) {
        if (auto* t = qobject_cast<QToolBar*>(w))
            fillToolBar(*t, *bar);
    } else if (auto* bar = dynamic_cast<CStatusBar*>(&control); bar && (changes & (WNDCHANGE_BUTTONS | WNDCHANGE_TEXT))) {
        const QList<QLabel*> labels = w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 0; i < labels.size() && i < bar->GetCount(); ++i)
            labels[i]->setText(dlgPlain(bar->GetPaneText(i)));
    } else if (auto* e = qobject_cast<QLineEdit*>(w); e && (changes & WNDCHANGE_TEXT)) {
        const QString s = dlgText(control.GetWindowTextString());
        if (e->text() != s)
            e->setText(s);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && (changes & WNDCHANGE_TEXT)) {
        const QString s = dlgText(control.GetWindowTextString());
        if (t->toPlainText() != s)
            t->setPlainText(s);
    } else if (auto* l = qobject_cast<QLabel*>(w); l && dynamic_cast<CStatic*>(&control) &&
                                                    (control.GetStyle() & 0x1F) != 0x03 && (changes & WNDCHANGE_TEXT)) {
        // (An icon static keeps its picture.)
        // Statics whose text the program sets (a progress line, a count) follow it.
        // (One that names its buddy's mnemonic keeps the mark.)
        l->setText(l->buddy() ? dlgText(control.GetWindowTextString()) : dlgPlain(control.GetWindowTextString()));
        fitCaption(*l);
    } else if (auto* b = dynamic_cast<CButton*>(&control)) {
        if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setCheckState(b->GetCheck() == BST_CHECKED ? Qt::Checked
                             : b->GetCheck() == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        else if (auto* r = qobject_cast<QRadioButton*>(w))
            r->setChecked(b->GetCheck() == BST_CHECKED);
        if (changes & WNDCHANGE_TEXT) {
            if (auto* a = qobject_cast<QAbstractButton*>(w))
                a->setText(dlgLabel(control.GetWindowTextString()));
        }
    } else if (auto* combo = dynamic_cast<CComboBox*>(&control)) {
        auto* c = qobject_cast<QComboBox*>(w);
        auto* ex = dynamic_cast<CComboBoxEx*>(combo);
        if (c && (changes & WNDCHANGE_ITEMS)) {
            c->clear();
            for (int i = 0; i < combo->GetCount(); ++i) {
                QIcon icon;
                if (ex && ex->GetImageList() && i < static_cast<int>(ex->ExItems().size())) {
                    int cx = 0, cy = 0;
                    const std::vector<std::uint32_t> pixels = ex->GetImageList()->ImagePixels(ex->ExItems()[static_cast<size_t>(i)].image);
                    if (ex->GetImageList()->GetIconSize(cx, cy) && pixels.size() == static_cast<size_t>(cx) * static_cast<size_t>(cy))
                        icon = QIcon(QPixmap::fromImage(
                            QImage(reinterpret_cast<const uchar*>(pixels.data()), cx, cy, cx * 4, QImage::Format_ARGB32).copy()));
                }
                c->addItem(icon, dlgText(combo->GetLBText(i)));
            }
        }
        // The dropped list is as wide as the box's model asks, never narrower than the box.
        if (c && !ex && (changes & WNDCHANGE_STATE))
            c->view()->setMinimumWidth(combo->GetDroppedWidth() > c->width() ? combo->GetDroppedWidth() : 0);
        // The box shows its list while the model's is dropped down.
        const bool dropped = ex ? ex->IsDropped() : combo->GetDroppedState() != FALSE;
        if (c && (changes & WNDCHANGE_STATE) && dropped != c->view()->isVisible()) {
            if (dropped)
                QTimer::singleShot(0, c, [c] { c->showPopup(); });
            else
                c->hidePopup();
        }
        if (c) {
            c->setCurrentIndex(combo->GetCurSel());
            if (c->isEditable()) {
                CString s;
                combo->GetWindowText(s);
                c->setEditText(dlgText(s));
            }
        }
    } else if (auto* tabs = dynamic_cast<CTabCtrl*>(&control)) {
        if (auto* t = qobject_cast<QTabBar*>(w)) {
            if (changes & WNDCHANGE_ITEMS) {
                while (t->count())
                    t->removeTab(0);
                for (int i = 0; i < tabs->GetItemCount(); ++i) {
                    // The tab's image from the control's image list, its masked pixels clear.
                    const CImageList* images = tabs->GetImageList();
                    const std::vector<std::uint32_t> px =
                        images ? images->ImagePixels(tabs->GetItemImage(i)) : std::vector<std::uint32_t>();
                    int cx = 0, cy = 0;
                    if (!px.empty() && images->GetIconSize(cx, cy) && px.size() == static_cast<size_t>(cx) * cy) {
                        QImage image(cx, cy, QImage::Format_ARGB32);
                        for (int y = 0; y < cy; ++y)
                            for (int x = 0; x < cx; ++x)
                                image.setPixel(x, y, px[static_cast<size_t>(y) * cx + x]);
                        t->addTab(QIcon(QPixmap::fromImage(image)), dlgLabel(tabs->GetItemText(i)));
                    } else {
                        t->addTab(dlgLabel(tabs->GetItemText(i)));
                    }
                }
            }
            t->setCurrentIndex(tabs->GetCurSel());
        }
    } else if (auto* slider = dynamic_cast<CSliderCtrl*>(&control)) {
        if (auto* sl = qobject_cast<QSlider*>(w)) {
            sl->setRange(slider->GetRangeMin(), slider->GetRangeMax());
            sl->setPageStep(slider->GetPageSize());
            sl->setValue(slider->GetPos());
        }
    } else if (auto* progress = dynamic_cast<CProgressCtrl*>(&control)) {
        if (auto* p = qobject_cast<QProgressBar*>(w)) {
            int lower = 0, upper = 0;
            progress->GetRange(lower, upper);
            p->setRange(lower, upper);
            p->setValue(progress->GetPos());
        }
    } else if (auto* list = dynamic_cast<CListBox*>(&control)) {
        auto* l = qobject_cast<QListWidget*>(w);
        if (l && (changes & WNDCHANGE_ITEMS)) {
            l->clear();
            for (int i = 0; i < list->GetCount(); ++i)
                l->addItem(dlgText(list->GetText(i)));
        }
        if (l && list->IsMultiSelect()) {
            for (int i = 0; i < l->count() && i < list->GetCount(); ++i)
                l->item(i)->setSelected(list->GetSel(i) > 0);
            // The focus rectangle stays on the caret, apart from the selection.
            if (list->GetCaretIndex() >= 0 && list->GetCaretIndex() < l->count())
                l->selectionModel()->setCurrentIndex(l->model()->index(list->GetCaretIndex(), 0), QItemSelectionModel::NoUpdate);
        } else if (l) {
            l->setCurrentRow(list->GetCurSel());
        }
        if (auto* checks = dynamic_cast<CCheckListBox*>(list); l && checks)
            for (int i = 0; i < l->count() && i < checks->GetCount(); ++i) {
                QListWidgetItem* row = l->item(i);
                row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
                const int mark = checks->GetCheck(i);
                row->setCheckState(mark == 1 ? Qt::Checked : mark == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            }
    } else if (auto* listView = dynamic_cast<CListCtrl*>(&control)) {
        if (auto* v = qobject_cast<QTreeWidget*>(w))
            RefreshListView(*listView, *v, changes);
    } else if (auto* picker = dynamic_cast<CDateTimeCtrl*>(&control)) {
        RefreshDateTime(*picker, *w);
    }
    if (changes & WNDCHANGE_PAINT) {
        // A view paints in its viewport.
        if (auto* view = dynamic_cast<DrawView*>(w))
            view->viewport()->update();
        else
            w->update();
    }
    if ((changes & WNDCHANGE_LAYOUT) && runTime_.count(&control))
        PlaceRunTimeChild(control);
    refreshDesktopControl(control, *w, changes);
    refreshGridControl(control, *w, changes);
    if ((changes & WNDCHANGE_FOCUS) && CWnd::GetFocus() == &control)
        w->setFocus(Qt::OtherFocusReason);
    refreshing_ = wasRefreshing;
}

// ---- list views: a QTreeWidget without branches, one Qt column per report column

QWidget* DialogWidget::MakeListView(CListCtrl* list)
{
    if (!list)
        return nullptr;
    auto* v = new QTreeWidget(this);
    v->setRootIsDecorated(false);
    v->setItemsExpandable(false);
    v->setUniformRowHeights(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode((list->GetStyle() & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                           : QAbstractItemView::ExtendedSelection);
    v->header()->setSectionsClickable(true);
    v->header()->setStretchLastSection(false);
    connect(v, &QTreeWidget::itemSelectionChanged, this, [this, list, v] {
        if (!refreshing_)
            ListViewSelectionChanged(list, v);
    });
    connect(v, &QTreeWidget::itemChanged, this, [this, list, v](QTreeWidgetItem* item, int column) {
        if (refreshing_ || column != 0 || !(item->flags() & Qt::ItemIsUserCheckable))
            return;
        const int row = v->indexOfTopLevelItem(item);
        const bool checked = item->checkState(0) == Qt::Checked;
        if (row >= 0 && (list->GetCheck(row) != FALSE) != checked)
            list->UserCheck(row, checked);
        Refresh(*list, WNDCHANGE_VALUE); // a refused check goes back
    });
    connect(v->header(), &QHeaderView::sectionClicked, this, [list](int col) { list->UserClickColumn(col); });
    // A column's edge dragged, or a column dragged to another place, is the list's own.
    connect(v->header(), &QHeaderView::sectionResized, this, [this, list](int col, int, int width) {
        if (!refreshing_)
            list->UserResizeColumn(col, width);
    });
    connect(v->header(), &QHeaderView::sectionMoved, this, [this, list, v](int, int, int) {
        if (refreshing_)
            return;
        std::vector<int> order;
        for (int visual = 0; visual < v->header()->count(); ++visual)
            order.push_back(v->header()->logicalIndex(visual));
        list->UserReorderColumns(order);
    });
    connect(v, &QTreeWidget::itemDoubleClicked, this, [list, v](QTreeWidgetItem* item) {
        list->UserDoubleClick(v->indexOfTopLevelItem(item));
    });
    // A right click tells the list's window (NM_RCLICK) where it fell, in the list's own pixels.
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this, [list, v](const QPoint& at) {
        QTreeWidgetItem* item = v->itemAt(at);
        const QPoint inList = v->viewport()->mapTo(v, at);
        // A menu the window tracks at that point while it handles the click opens under the mouse.
        rightClickAt = v->viewport()->mapToGlobal(at);
        list->UserRightClick(item ? v->indexOfTopLevelItem(item) : -1, POINT{inList.x(), inList.y()});
        rightClickAt.reset();
    });
    return v;
}

void DialogWidget::ListViewSelectionChanged(CListCtrl* list, QTreeWidget* v)
{
    std::vector<bool> selected(static_cast<size_t>(v->topLevelItemCount()));
    int count = 0, only = -1;
    for (int i = 0; i < v->topLevelItemCount(); ++i)
        if (v->topLevelItem(i)->isSelected())
            selected[static_cast<size_t>(i)] = true, ++count, only = i;
    if (count == 1) {
        // A plain click: that item alone.
        list->UserSelect(only);
    } else {
        // Ctrl or Shift clicks: each item whose selection differs toggles as with Ctrl.
        for (int i = 0; i < list->GetItemCount() && i < v->topLevelItemCount(); ++i)
            if ((list->GetItemState(i, LVIS_SELECTED) != 0) != selected[static_cast<size_t>(i)])
                list->UserSelect(i, true);
    }
    // The model may refuse (a disabled control): the widget shows the model's selection.
    Refresh(*list, WNDCHANGE_VALUE);
}

void DialogWidget::RefreshListView(CListCtrl& list, QTreeWidget& v, UINT changes)
{
    const bool report = (list.GetStyle() & 3) == LVS_REPORT;
    const bool checks = (list.GetExtendedStyle() & LVS_EX_CHECKBOXES) != 0;
    if (changes & WNDCHANGE_ITEMS) {
        const int columns = report ? std::max(1, list.GetColumnCount()) : 1;
        v.setHeaderHidden(!report);
        v.setColumnCount(columns);
        QStringList headings;
        for (int c = 0; c < columns; ++c) {
            const CListViewColumn* col = list.GetColumn(c);
            headings << (col ? dlgPlain(col->heading) : QString());
        }
        v.setHeaderLabels(headings);
        for (int c = 0; c < columns; ++c)
            if (const CListViewColumn* col = list.GetColumn(c); col && col->width > 0)
                v.header()->resizeSection(c, col->width);
        // The columns in the list's order; with header drag and drop the user may move them.
        v.header()->setSectionsMovable((list.GetExtendedStyle() & LVS_EX_HEADERDRAGDROP) != 0);
        std::vector<int> order(static_cast<size_t>(list.GetColumnCount()));
        if (!order.empty() && list.GetColumnOrderArray(order.data(), static_cast<int>(order.size())))
            for (int visual = 0; visual < static_cast<int>(order.size()) && visual < columns; ++visual)
                v.header()->moveSection(v.header()->visualIndex(order[static_cast<size_t>(visual)]), visual);
        v.clear();
        // Rows in a text colour of the list's own; the window-text colour follows the palette.
        const COLORREF text = list.GetTextColor();
        const bool ownColour = text != GetSysColor(COLOR_WINDOWTEXT);
        const QColor colour(static_cast<int>(text & 0xFF), static_cast<int>((text >> 8) & 0xFF), static_cast<int>((text >> 16) & 0xFF));
        for (int i = 0; i < list.GetItemCount(); ++i) {
            auto* item = new QTreeWidgetItem;
            for (int c = 0; c < columns; ++c) {
                item->setText(c, dlgText(list.GetItemText(i, c)));
                if (ownColour)
                    item->setForeground(c, colour);
                const CListViewColumn* col = list.GetColumn(c);
                const int format = col ? (col->format & 3) : LVCFMT_LEFT;
                item->setTextAlignment(c, Qt::AlignVCenter | (format == LVCFMT_RIGHT    ? Qt::AlignRight
                                                              : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                                        : Qt::AlignLeft));
            }
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (checks)
                flags |= Qt::ItemIsUserCheckable;
            item->setFlags(flags);
            v.addTopLevelItem(item);
        }
    }
    for (int i = 0; i < list.GetItemCount() && i < v.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = v.topLevelItem(i);
        if (checks)
            item->setCheckState(0, list.GetCheck(i) ? Qt::Checked : Qt::Unchecked);
        item->setSelected(list.GetItemState(i, LVIS_SELECTED) != 0);
        if (list.GetItemState(i, LVIS_FOCUSED))
            v.setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

// ---- date-time pickers: a QDateEdit or QTimeEdit after the style, with a check box for "none"

QWidget* DialogWidget::MakeDateTime(CDateTimeCtrl* picker, DWORD style)
{
    if (!picker)
        return nullptr;
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    if (style & DTS_SHOWNONE) {
        auto* none = new QCheckBox(box);
        none->setToolTip(QStringLiteral("Set"));
        connect(none, &QCheckBox::toggled, this, [this, picker, box] {
            if (!refreshing_)
                DateTimeEdited(picker, box);
        });
        row->addWidget(none);
    }
    QDateTimeEdit* edit = nullptr;
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
        edit = new QTimeEdit(box);
    } else {
        edit = new QDateEdit(box);
        edit->setCalendarPopup(!(style & DTS_UPDOWN));
    }
    edit->setDateTimeRange(QDateTime(QDate(1601, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this, picker, box] {
        if (!refreshing_)
            DateTimeEdited(picker, box);
    });
    row->addWidget(edit, 1);
    return box;
}

void DialogWidget::DateTimeEdited(CDateTimeCtrl* picker, QWidget* w)
{
    auto* edit = w->findChild<QDateTimeEdit*>();
    auto* set = w->findChild<QCheckBox*>();
    if (!edit)
        return;
    if (set && !set->isChecked()) {
        picker->UserSetTime(nullptr);
    } else {
        // The part the widget does not show keeps the model's value.
        SYSTEMTIME t{};
        picker->GetTime(&t);
        const QDateTime v = edit->dateTime();
        if (!qobject_cast<QTimeEdit*>(edit)) {
            t.wYear = static_cast<WORD>(v.date().year());
            t.wMonth = static_cast<WORD>(v.date().month());
            t.wDay = static_cast<WORD>(v.date().day());
            t.wDayOfWeek = static_cast<WORD>(v.date().dayOfWeek() % 7);
        } else {
            t.wHour = static_cast<WORD>(v.time().hour());
            t.wMinute = static_cast<WORD>(v.time().minute());
            t.wSecond = static_cast<WORD>(v.time().second());
            t.wMilliseconds = static_cast<WORD>(v.time().msec());
        }
        picker->UserSetTime(&t);
    }
    Refresh(*picker, WNDCHANGE_VALUE); // a refused time goes back
}

void DialogWidget::RefreshDateTime(CDateTimeCtrl& picker, QWidget& w)
{
    auto* edit = w.findChild<QDateTimeEdit*>();
    auto* set = w.findChild<QCheckBox*>();
    if (!edit)
        return;
    if (!picker.GetFormat().IsEmpty())
        edit->setDisplayFormat(dlgQtDateFormat(picker.GetFormat()));
    SYSTEMTIME t{};
    const bool none = picker.GetTime(&t) != GDT_VALID;
    if (set)
        set->setChecked(!none);
    edit->setEnabled(!none);
    if (!none)
        edit->setDateTime(dlgDateTime(t));
}

void DialogWidget::UserEdited(CEdit& edit, QWidget& w, const QString& text)
{
    CEdit* const was = typing_;
    typing_ = &edit;
    edit.UserType(text.toUtf8().constData());
    typing_ = was;
    ReportSpan(edit, w);
}

void DialogWidget::ReportSpan(CEdit& edit, QWidget& w)
{
    EditSpan span;
    if (refreshing_ || !ReadEditSpan(w, span) || EditText(w) != dlgText(edit.GetWindowTextString()))
        return;
    int start = 0, end = 0;
    edit.GetSel(start, end);
    if (start != span.start || end != span.end)
        edit.SetSel(span.start, span.end);
}

void DialogWidget::WatchSpan(CEdit* edit, QWidget& w)
{
    if (!edit)
        return;
    QPointer<QWidget> widget(&w);
    WatchEditSpan(w, *this, [this, edit, widget] {
        if (widget && widgets_.count(edit))
            ReportSpan(*edit, *widget);
    });
}

void DialogWidget::WindowChanged(CWnd& wnd, UINT changes)
{
    if (&wnd == dialog_) {
        if (changes & WNDCHANGE_TEXT) {
            CString caption;
            dialog_->GetWindowText(caption);
            setWindowTitle(dlgText(caption));
        }
        // A modeless dialog shows and hides with its window (a modal one is shown by RunModal, a
        // page by its sheet).
        if ((changes & WNDCHANGE_STATE) && isWindow() && !isModal())
            setVisible(dialog_->IsWindowVisible());
        // A dialog inside another shows and hides with its own window's style.
        if ((changes & WNDCHANGE_STATE) && !isWindow())
            setVisible((dialog_->GetStyle() & WS_VISIBLE) != 0);
        if (changes & WNDCHANGE_LAYOUT) {
            AddRunTimeButtons();
            if (isWindow())
                FitChildDialogs();
        }
        return;
    }
    Refresh(wnd, changes);
    // A control that made windows of its own since (a panel's buttons) gets them shown.
    if ((changes & (WNDCHANGE_LAYOUT | WNDCHANGE_STATE)) && !runTime_.count(&wnd))
        AddRunTimeButtons();
}

void DialogWidget::WindowDestroyed(CWnd& wnd)
{
    if (&wnd == dialog_) {
        Unbind();
        dialog_ = nullptr;
        if (destroyed_) {
            const std::function<void()> tell = std::move(destroyed_);
            tell();
        }
        return;
    }
    auto it = widgets_.find(&wnd);
    if (it != widgets_.end()) {
        it->second->setEnabled(false);
        if (runTime_.count(&wnd)) {
            // Its model goes: the widget goes too (an owner-drawn one paints through it).
            for (auto id = byId_.begin(); id != byId_.end(); ++id)
                if (id->second == it->second) {
                    byId_.erase(id);
                    break;
                }
            it->second->hide();
            it->second->deleteLater();
            runTime_.erase(&wnd);
        }
        widgets_.erase(it);
    }
}

void DialogWidget::reject()
{
    // Escape and the window's close box: the model decides (its OnCancel ends the dialog).
    if (auto* dlg = dynamic_cast<CDialog*>(dialog_))
        dlg->PressEscape();
}

void DialogWidget::PressDefault()
{
    if (auto* dlg = dynamic_cast<CDialog*>(dialog_))
        dlg->PressEnter();
}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        PressDefault();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (auto* dlg = dynamic_cast<CDialog*>(dialog_)) {
            dlg->PressHelp();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

SheetWidget::SheetWidget(CPropertySheet& sheet, QWidget* parent) : QDialog(parent), sheet_(&sheet)
{
    DialogKeys::Install();
    CString caption;
    sheet.GetWindowText(caption);
    setWindowTitle(dlgText(caption));
    auto* layout = new QVBoxLayout(this);
    if (!sheet.IsWizard()) {
        // A tab per page; picking one asks the model to change pages (the page left may refuse).
        tabs_ = new QTabBar(this);
        tabs_->setDrawBase(true);
        tabs_->setExpanding(false);
        connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
            if (syncing_ || !sheet_ || index < 0)
                return;
            sheet_->SetActivePage(index);
            Sync();
        });
        layout->addWidget(tabs_);
    }
    area_ = new QWidget(this);
    layout->addWidget(area_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const auto add = [&](int which, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, which] { Press(which); });
        row->addWidget(b);
        buttons_[which] = b;
    };
    if (sheet.IsWizard()) {
        add(PSBTN_BACK, "< &Back");
        add(PSBTN_NEXT, "&Next >");
        add(PSBTN_FINISH, "&Finish");
        add(PSBTN_CANCEL, "Cancel");
    } else {
        add(PSBTN_OK, "OK");
        add(PSBTN_CANCEL, "Cancel");
        // A sheet made without an Apply button (PSH_NOAPPLYNOW) shows none.
        if (!(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW))
            add(PSBTN_APPLYNOW, "&Apply");
    }
    layout->addLayout(row);
    row_ = row;
    sheet.SetObserver(this);
    // The tabs show in the font the program gives the sheet's tab control.
    if (CTabCtrl* tabControl = sheet.GetTabControl())
        tabControl->SetObserver(this);
    Sync();
}

SheetWidget::~SheetWidget()
{
    delete page_;
    page_ = nullptr;
    if (sheet_ && sheet_->GetObserver() == this)
        sheet_->SetObserver(nullptr);
    if (CTabCtrl* tabControl = sheet_ ? sheet_->GetTabControl() : nullptr; tabControl && tabControl->GetObserver() == this)
        tabControl->SetObserver(nullptr);
}

QPushButton* SheetWidget::button(int which) const
{
    auto it = buttons_.find(which);
    return it == buttons_.end() ? nullptr : it->second;
}

void SheetWidget::Press(int which)
{
    if (!sheet_)
        return;
    // A modeless sheet may destroy itself on its OK or Cancel, and this widget with it.
    QPointer<SheetWidget> self(this);
    sheet_->PressButton(which);
    if (self)
        Sync();
}

void SheetWidget::reject()
{
    Press(PSBTN_CANCEL);
}

void SheetWidget::PressDefault()
{
    if (!sheet_)
        return;
    // A wizard's default is Next, or Finish where Next does not work; a sheet's is OK.
    if (sheet_->IsWizard()) {
        if (!sheet_->PressButton(PSBTN_NEXT) && sheet_)
            sheet_->PressButton(PSBTN_FINISH);
        Sync();
        return;
    }
    Press(PSBTN_OK);
}

void SheetWidget::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        PressDefault();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetWidget::Sync()
{
    if (!sheet_)
        return;
    if (tabs_) {
        syncing_ = true;
        bool same = tabs_->count() == sheet_->GetPageCount();
        for (int i = 0; same && i < tabs_->count(); ++i)
            same = tabs_->tabText(i) == dlgLabel(sheet_->GetPage(i)->GetPageTitle());
        if (!same) {
            while (tabs_->count())
                tabs_->removeTab(0);
            for (int i = 0; i < sheet_->GetPageCount(); ++i)
                tabs_->addTab(dlgLabel(sheet_->GetPage(i)->GetPageTitle()));
        }
        tabs_->setCurrentIndex(sheet_->GetActiveIndex());
        if (CTabCtrl* tabControl = sheet_->GetTabControl())
            applyWindowFont(*tabControl, *tabs_);
        syncing_ = false;
    }
    // Push buttons of the sheet's own (a derived sheet's extra command), in the order made; a click
    // is the button's command to the sheet.
    int extraAt = 0;
    for (CWnd* child : sheet_->GetChildren()) {
        auto* button = dynamic_cast<CButton*>(child);
        if (!button || !button->GetSafeHwnd() || button->IsRadio() || button->IsCheckBox())
            continue;
        if (extras_.count(child)) {
            ++extraAt;
            continue;
        }
        CString text;
        button->GetWindowText(text);
        auto* b = new QPushButton(dlgText(text), this);
        b->setAutoDefault(false);
        const int id = button->GetDlgCtrlID();
        connect(b, &QPushButton::clicked, this, [this, id, child] {
            if (!sheet_)
                return;
            sheet_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(child->GetSafeHwnd()));
            Sync();
        });
        row_->insertWidget(extraAt++, b);
        extras_[child] = b;
    }
    CPropertyPage* active = sheet_->GetActivePage();
    if (active != shownPage_ && active && active->GetSafeHwnd()) {
        delete page_;
        page_ = new DialogWidget(*active, area_);
        page_->setWindowFlags(Qt::Widget);
        page_->move(0, 0);
        page_->show();
        area_->setMinimumSize(page_->size());
        shownPage_ = active;
    }
    if (sheet_->IsWizard()) {
        const DWORD b = sheet_->GetWizardButtons();
        buttons_[PSBTN_BACK]->setEnabled(b & PSWIZB_BACK);
        buttons_[PSBTN_NEXT]->setEnabled(b & PSWIZB_NEXT);
        buttons_[PSBTN_FINISH]->setEnabled((b & PSWIZB_FINISH) != 0);
    }
}

void SheetWidget::WindowChanged(CWnd& wnd, UINT changes)
{
    Sync();
    if (&wnd != sheet_)
        return;
    // A modeless sheet shows and hides with its window: its OK, Cancel and close box end it by
    // hiding it, and the framework destroys it later (a modal one is shown by RunModal).
    if (sheet_ && (changes & WNDCHANGE_STATE) && isWindow() && !isModal())
        setVisible(sheet_->IsWindowVisible());
}

void SheetWidget::WindowDestroyed(CWnd& wnd)
{
    // The tab control goes with the sheet; the sheet's own end is what counts.
    if (&wnd != sheet_)
        return;
    delete page_;
    page_ = nullptr;
    shownPage_ = nullptr;
    sheet_ = nullptr;
}

void QtFrontEnd::RunModal(CWnd& wnd)
{
    std::unique_ptr<QDialog> widget;
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&wnd))
        widget = std::make_unique<SheetWidget>(*sheet, QApplication::activeWindow());
    else
        widget = std::make_unique<DialogWidget>(wnd, QApplication::activeWindow());
    dlgStack().push_back(widget.get());
    widget->setModal(true);
    widget->show();
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!wnd.ContinueModal())
            loop.quit();
    });
    watch.start(5);
    if (wnd.ContinueModal())
        loop.exec();
    // A loop left for another reason (the application quitting) cancels the window.
    if (wnd.ContinueModal())
        wnd.EndModalLoop(IDCANCEL);
    widget->hide();
    dlgStack().pop_back();
}

void QtFrontEnd::Beep() { QApplication::beep(); }

namespace {

// The items of a platform menu in a QMenu; each action carries its command.
void fillPopup(QMenu& into, const CMenu& menu)
{
    for (UINT pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        const UINT state = menu.GetMenuState(pos, MF_BYPOSITION);
        CString text;
        menu.GetMenuString(pos, text, MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            into.addSeparator();
        } else if (CMenu* sub = menu.GetSubMenu(static_cast<int>(pos))) {
            QMenu* m = into.addMenu(dlgLabel(text));
            m->menuAction()->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
            fillPopup(*m, *sub);
        } else {
            QAction* a = into.addAction(dlgLabel(text));
            a->setData(menu.GetMenuItemID(static_cast<int>(pos)));
            a->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
            if (state & MFS_DEFAULT)
                into.setDefaultAction(a);
            if (state & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
        }
    }
}

} // namespace

UINT QtFrontEnd::TrackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* wnd)
{
    QMenu popup;
    fillPopup(popup, menu);
    // The window hears each item the user moves over (WM_MENUSELECT with the item's command).
    if (wnd)
        QObject::connect(&popup, &QMenu::hovered, &popup, [wnd](QAction* action) {
            if (wnd->GetSafeHwnd()) wnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(action->data().toUInt(), 0), 0);
        });
    QPoint at(x, y);
    // A control of a dialog on screen: the menu opens under its widget, or at the point inside
    // the widget of a window the control made (a button of a panel) when the point lies on one.
    // A menu tracked while a right click on a list is handled opens where the mouse was.
    if (rightClickAt) {
        at = *rightClickAt;
    } else if (CWnd* parent = wnd ? wnd->GetParent() : nullptr) {
        DialogWidget* dialog = dynamic_cast<DialogWidget*>(ModelessWidget(*parent));
        if (!dialog) dialog = ActiveDialog();
        if (!dialog || !dialog->widgetForWindow(wnd))
            // A dialog shown inside another window (a panel of the property window).
            for (QWidget* any : QApplication::allWidgets())
                if (auto* shown = dynamic_cast<DialogWidget*>(any); shown && shown->isVisible() && shown->widgetForWindow(wnd)) {
                    dialog = shown;
                    break;
                }
        bool placed = false;
        for (CWnd* child : wnd->GetChildren()) {
            QWidget* w = dialog ? dialog->widgetForWindow(child) : nullptr;
            CRect r;
            child->GetWindowRect(&r);
            if (w && w->isVisible() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
                at = w->mapToGlobal(QPoint(x - r.left, y - r.top));
                placed = true;
                break;
            }
        }
        if (!placed)
            if (QWidget* w = dialog ? dialog->widgetFor(static_cast<UINT>(wnd->GetDlgCtrlID())) : nullptr) {
                at = w->mapToGlobal(QPoint(0, w->height()));
                placed = true;
            }
        if (!placed)
            placed = globalFromPlatformScreen(wnd, POINT{x, y}, at);
    } else if (wnd) {
        globalFromPlatformScreen(wnd, POINT{x, y}, at);
    }
    // Right-aligned: the point is the menu's top-right corner.
    if (flags & TPM_RIGHTALIGN) at.rx() -= popup.sizeHint().width();
    QAction* chosen = popup.exec(at);
    return chosen ? chosen->data().toUInt() : 0;
}

void QtFrontEnd::PumpPending()
{
    CFrontEnd::PumpPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QtFrontEnd::~QtFrontEnd()
{
    // Widgets may only go while Qt's application object lives.
    if (QCoreApplication::instance())
        TakeDownWidgets();
}

void QtFrontEnd::TakeDownWidgets()
{
    std::map<CWnd*, QDialog*> shown;
    shown.swap(modeless_);
    for (auto& [wnd, widget] : shown)
        delete widget;
}

void QtFrontEnd::BringToForeground(CWnd& wnd)
{
    QWidget* widget = topLevelWidgetOfHandle(reinterpret_cast<std::uintptr_t>(wnd.GetSafeHwnd()));
    if (!widget)
        return;
    if (widget->isMinimized())
        widget->showNormal();
    widget->raise();
    widget->activateWindow();
}

void QtFrontEnd::TopLevelCreated(CWnd& wnd)
{
    // No Qt parent: a parent widget going first (a modal dialog's ends with its loop) would take
    // the modeless one along while its window still lives.
    QDialog* widget = nullptr;
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&wnd))
        widget = new SheetWidget(*sheet);
    else if (dynamic_cast<CDialog*>(&wnd))
        widget = new DialogWidget(wnd);
    if (!widget) {
        CFrontEnd::TopLevelCreated(wnd);
        return;
    }
    delete modeless_[&wnd];
    modeless_[&wnd] = widget;
    widget->setModal(false);
    // A window owned by a running modal dialog (the progress window of a run the dialog started)
    // stays above that dialog and takes input beside it: the dialog's window is its transient
    // parent, which owns nothing.
    for (QDialog* modal : dlgStack())
        if (auto* d = dynamic_cast<DialogWidget*>(modal); d && d->model() == wnd.GetOwner()) {
            widget->winId();
            if (QWindow* above = modal->windowHandle())
                widget->windowHandle()->setTransientParent(above);
        }
    // Any other owned window (a semi-modal sheet of the main frame) stays above its owner's
    // window, as an owned window does: a click on the owner no longer buries it.
    if (!widget->windowHandle() || !widget->windowHandle()->transientParent())
        if (CWnd* owner = wnd.GetOwner())
            if (QWidget* above = topLevelWidgetOfHandle(reinterpret_cast<std::uintptr_t>(owner->GetSafeHwnd())))
                if (above != widget) {
                    widget->winId();
                    above->winId();
                    widget->windowHandle()->setTransientParent(above->windowHandle());
                }
    if (wnd.IsWindowVisible())
        widget->show();
}

void QtFrontEnd::TopLevelDestroyed(CWnd& wnd)
{
    auto it = modeless_.find(&wnd);
    if (it == modeless_.end()) {
        CFrontEnd::TopLevelDestroyed(wnd);
        return;
    }
    QDialog* widget = it->second;
    modeless_.erase(it);
    delete widget;
}

QDialog* QtFrontEnd::ModelessWidget(CWnd& wnd) const
{
    auto it = modeless_.find(&wnd);
    return it == modeless_.end() ? nullptr : it->second;
}

DialogWidget* QtFrontEnd::ActiveDialog()
{
    return dlgStack().empty() ? nullptr : dynamic_cast<DialogWidget*>(dlgStack().back());
}

SheetWidget* QtFrontEnd::ActiveSheet()
{
    return dlgStack().empty() ? nullptr : dynamic_cast<SheetWidget*>(dlgStack().back());
}

QWidget* topLevelWidgetOfHandle(std::uintptr_t handle)
{
    CWnd* host = handle ? CWnd::FromHandle(reinterpret_cast<HWND>(handle)) : nullptr;
    if (!host) return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (auto* frame = dynamic_cast<FrameWindow*>(top); frame && frame->frame() == host) return frame;
        if (auto* dialog = dynamic_cast<DialogWidget*>(top); dialog && dialog->model() == host) return dialog;
    }
    return nullptr;
}

} // namespace uiqt
