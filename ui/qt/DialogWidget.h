#pragma once
// A dialog model shown as a Qt dialog: the widgets are made from the model's template (dialog
// units turned into pixels with the dialog font), and each is bound both ways to its control: the
// control's observer brings the model's values, state and focus into the widget, and the user's
// actions on the widget become the control's user calls (typing, clicks, selections).
// QtFrontEnd runs modal dialogs in Qt's loop with such a widget.
#include "platform/mfc/Wnd.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QDialog>

#include <cstdint>
#include <functional>
#include <map>

class CPropertySheet;
struct CDialogRes;
struct CDialogItemRes;
class QLabel;
class CDateTimeCtrl;
class CEdit;
class CListCtrl;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace uiqt {

class DialogWidget : public QDialog, private CWndObserver {
public:
    explicit DialogWidget(CWnd& dialog, QWidget* parent = nullptr);
    ~DialogWidget() override;

    // The widget of a control; null for an id without one.
    QWidget* widgetFor(UINT id) const;
    // The widget of a window: a control of the template or a button made at run time; null for
    // one without a widget.
    QWidget* widgetForWindow(CWnd* wnd) const;
    // Enter: the model's default button (CDialog::PressEnter).
    void PressDefault();
    // The dialog the widget shows.
    CWnd* model() const { return dialog_; }

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WindowChanged(CWnd& wnd, UINT changes) override;
    void WindowDestroyed(CWnd& wnd) override;
    void Build();
    // Push buttons and child dialogs (the panels a sheet shows) that the dialog or one of its
    // controls made at run time (not in the template): each gets a widget at its window's place
    // inside its parent's widget, a button bound as the template's controls are, a child dialog
    // as a DialogWidget of its own. Windows already shown are left alone.
    void AddRunTimeButtons();
    void AddRunTimeButtons(CWnd& container);
    void PlaceRunTimeChild(CWnd& child);
    // A window grows to hold the dialogs shown inside it (the property window's sheets).
    void FitChildDialogs();
    void Refresh(CWnd& control, UINT changes);
    // Where a single-line caption may grow, in the dialog's pixels: its template box, its
    // alignment (SS_LEFT, SS_CENTER, SS_RIGHT) and the free space on its line.
    struct CaptionRoom {
        QRect box;
        std::uint32_t align = 0;
        int left = 0, right = 0;  // the free space runs from left up to (not including) right
    };
    CaptionRoom captionRoom(const CDialogRes& res, const CDialogItemRes& item, const std::function<QRect(const CRect&)>& px) const;
    // The caption as wide as its text needs, within its room.
    void fitCaption(QLabel& label);
    void Unbind();
    // List views and date-time pickers.
    QWidget* MakeListView(CListCtrl* list);
    QWidget* MakeDateTime(CDateTimeCtrl* picker, DWORD style);
    void RefreshListView(CListCtrl& list, QTreeWidget& view, UINT changes);
    void RefreshDateTime(CDateTimeCtrl& picker, QWidget& w);
    void ListViewSelectionChanged(CListCtrl* list, QTreeWidget* view);
    void DateTimeEdited(CDateTimeCtrl* picker, QWidget* w);

    CWnd* dialog_;
    std::map<CWnd*, QWidget*> widgets_;
    std::map<UINT, QWidget*> byId_;
    std::map<QLabel*, CaptionRoom> captions_;
    // The run-time buttons and child dialogs and the window each lies in.
    std::map<CWnd*, CWnd*> runTime_;
    // Called when the dialog's window goes (a child dialog's widget tells its parent's).
    std::function<void()> destroyed_;
    bool refreshing_ = false;
    // The user's text for an edit, then the caret and selection the text leaves in its widget.
    void UserEdited(CEdit& edit, QWidget& w, const QString& text);
    // The widget's caret and selection to its edit's model, when both hold the same text.
    void ReportSpan(CEdit& edit, QWidget& w);
    void WatchSpan(CEdit* edit, QWidget& w);
    // The edit whose typed text is going to its model: its widget keeps its own caret meanwhile.
    CEdit* typing_ = nullptr;
};

// A property sheet or wizard shown as a Qt dialog: the active page as a DialogWidget above the
// sheet's buttons (Back, Next, Finish and Cancel for a wizard; OK, Cancel and Apply otherwise),
// which press the model's buttons; the model decides which page shows and which buttons work.
class SheetWidget : public QDialog, private CWndObserver {
public:
    explicit SheetWidget(CPropertySheet& sheet, QWidget* parent = nullptr);
    ~SheetWidget() override;
    DialogWidget* page() const { return page_; }
    // The button for PSBTN_BACK ... PSBTN_CANCEL; null when the sheet has none of that kind.
    QPushButton* button(int which) const;
    // The pages' tabs of a sheet that is not a wizard; null for a wizard.
    QTabBar* tabs() const { return tabs_; }
    // Enter: OK, or a wizard's Next (Finish where Next does not work).
    void PressDefault();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WindowChanged(CWnd& wnd, UINT changes) override;
    void WindowDestroyed(CWnd& wnd) override;
    void Press(int which);
    void Sync();

    CPropertySheet* sheet_;
    QWidget* area_ = nullptr;
    QTabBar* tabs_ = nullptr;
    bool syncing_ = false;
    DialogWidget* page_ = nullptr;
    CWnd* shownPage_ = nullptr;
    std::map<int, QPushButton*> buttons_;
    // Push buttons the sheet's window holds besides its pages (shown left of the sheet's own).
    QHBoxLayout* row_ = nullptr;
    std::map<CWnd*, QPushButton*> extras_;
};

// Runs modal windows (dialogs and sheets) in Qt's loop with a DialogWidget or SheetWidget, and
// shows modeless dialogs and sheets as such widgets while their windows live; the rest is the
// headless front end's behaviour.
class QtFrontEnd : public CFrontEnd {
public:
    ~QtFrontEnd() override;
    void RunModal(CWnd& wnd) override;
    void TopLevelCreated(CWnd& wnd) override;
    void TopLevelDestroyed(CWnd& wnd) override;
    // Qt's pending events (painting, input; the platform's messages come through the pump).
    void PumpPending() override;
    void Beep() override;
    void BringToForeground(CWnd& wnd) override;
    // Pop-up menus as a QMenu at the point; answers the chosen command, 0 when closed without one.
    UINT TrackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* wnd) override;
    // The widget showing a modeless dialog or sheet; null when none.
    QDialog* ModelessWidget(CWnd& wnd) const;
    // Takes down the widgets of the modeless dialogs and sheets while Qt still runs; their
    // windows, destroyed later, are no longer shown.
    void TakeDownWidgets();
    // The widget of the modal dialog or sheet running now (the innermost); null when none.
    static DialogWidget* ActiveDialog();
    static SheetWidget* ActiveSheet();

private:
    std::map<CWnd*, QDialog*> modeless_;
};

} // namespace uiqt
