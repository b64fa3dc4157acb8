// The forms of the visual classes under Qt (offscreen): every control kind, docked and floating
// tool bars, a modal form in Qt's loop, an MDI parent with two children, the sizing panels
// measured with Qt's fonts, and the pointer on a paint box.
#include "ui/qt/VclForms.h"
#include "ui/qt/FrameWindow.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Toolbar97.h"
#include "platform/win/Registry.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTableWidget>
#include <QtTest/QTest>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

std::string VclControlsText()
{
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/VclControls.dfm", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class VclFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        uiqt::installVclFrontEnd();
    }
    void TearDown() override
    {
        QApplication::processEvents();
        uiqt::uninstallVclFrontEnd();
        Application()->Reset();
        win::RegistryStore::erase();
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

template <class W>
W* WidgetOf(TComponent& form, const char* name)
{
    auto* c = dynamic_cast<TControl*>(form.FindComponent(name));
    EXPECT_NE(nullptr, c) << name;
    if (!c)
        return nullptr;
    W* w = qobject_cast<W*>(uiqt::vclWidgetFor(*c));
    EXPECT_NE(nullptr, w) << name << " has no widget of the kind";
    return w;
}

TEST_F(VclFormsTest, EveryControlKindIsShown)
{
    TForm form(nullptr);
    ReadFormText(form, VclControlsText());
    form.Show();
    Settle();
    QWidget* window = uiqt::vclFormWidget(form);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(QStringLiteral("Every control"), window->windowTitle());
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(2, bar->actions().size());
    EXPECT_EQ(QStringLiteral("&File"), bar->actions()[0]->text());

    EXPECT_EQ(QStringLiteral("Name:"), WidgetOf<QLabel>(form, "NameLabel")->text());
    EXPECT_EQ(QStringLiteral("Main road"), WidgetOf<QLineEdit>(form, "NameEdit")->text());
    EXPECT_EQ(QStringLiteral("Kerb"), WidgetOf<QComboBox>(form, "Kind")->currentText());
    EXPECT_EQ(3, WidgetOf<QListWidget>(form, "Items")->count());
    EXPECT_TRUE(WidgetOf<QCheckBox>(form, "Fixed")->isChecked());
    EXPECT_EQ(2, window->findChild<QTabBar*>()->count());
    EXPECT_EQ(4, WidgetOf<QTableWidget>(form, "Grid")->rowCount());
    EXPECT_EQ(QStringLiteral("OK"), WidgetOf<QPushButton>(form, "OkButton")->text());
    for (const char* name : {"StaticNote", "Notes", "Side", "Scale", "Scroll", "Progress", "Tree", "Bits", "Speedy",
                             "InnerPanel", "Line", "Plan", "Picture", "Split", "Status", "TopDock", "MainBar",
                             "NewButton", "BarSep", "FindEdit"})
        EXPECT_NE(nullptr, uiqt::vclWidgetFor(*form.Find<TControl>(name))) << name;
    // The inactive page's controls are there, hidden.
    EXPECT_FALSE(uiqt::vclWidgetFor(*form.Find<TControl>("Grid"))->isVisible());

    // Docked bars lie in their dock; the floating one has a window of its own.
    QWidget* dock = uiqt::vclWidgetFor(*form.Find<TControl>("TopDock"));
    EXPECT_EQ(dock, uiqt::vclWidgetFor(*form.Find<TControl>("MainBar"))->parentWidget());
    EXPECT_EQ(160, uiqt::vclWidgetFor(*form.Find<TControl>("FindBar"))->x());
    auto* floatBar = form.Find<TToolbar97>("FloatBar");
    QWidget* floating = uiqt::vclFloatingWindow(*floatBar);
    ASSERT_NE(nullptr, floating);
    EXPECT_TRUE(floating->isWindow());
    EXPECT_EQ(QPoint(700, 80), floating->pos());
    EXPECT_EQ(nullptr, uiqt::vclFloatingWindow(*form.Find<TToolbar97>("MainBar")));
    // Docked, the floating bar's window goes and it lies in the dock.
    floatBar->SetDockedTo(form.Find<TDock97>("TopDock"));
    Settle();
    EXPECT_EQ(nullptr, uiqt::vclFloatingWindow(*floatBar));
    EXPECT_EQ(uiqt::vclWidgetFor(*form.Find<TControl>("TopDock")), uiqt::vclWidgetFor(*floatBar)->parentWidget());
    form.Hide();
    Settle();
    EXPECT_EQ(nullptr, uiqt::vclFormWidget(form));
}

// A library given its host's window shows its top-level forms owned by that window; without one
// they stand alone.
// A window with a sizing border that the user makes larger or smaller gives its form the new
// client area: aligned controls fill it and anchored ones keep their distance to its edges; a
// dialog's window keeps its size.
TEST_F(VclFormsTest, AResizedWindowLaysOutItsControlsAnew)
{
    for (const TFormBorderStyle border : {bsSizeable, bsDialog}) {
        SCOPED_TRACE(border == bsSizeable ? "sizeable" : "dialog");
        TForm form(nullptr);
        form.BorderStyle = border;
        form.SetClientWidth(300);
        form.SetClientHeight(200);
        auto* panel = new TPanel(&form);
        panel->SetName("Page");
        panel->SetParent(&form);
        panel->SetAlign(alClient);
        auto* button = new TButton(&form);
        button->SetName("Close");
        button->SetParent(panel);
        button->SetBounds(220, 170, 70, 22);
        button->SetAnchors(akRight | akBottom);
        form.Show();
        Settle();
        QWidget* window = uiqt::vclFormWidget(form);
        ASSERT_NE(nullptr, window);
        const QSize before = window->size();
        window->resize(before + QSize(200, 100));
        Settle();
        if (border == bsSizeable) {
            EXPECT_EQ(500, form.ClientWidth());
            EXPECT_EQ(300, form.ClientHeight());
            EXPECT_EQ(500, panel->Width());
            EXPECT_EQ(500, uiqt::vclWidgetFor(*panel)->width());
            EXPECT_EQ(420, button->Left());
            EXPECT_EQ(270, button->Top());
            window->resize(before - QSize(100, 50));
            Settle();
            EXPECT_EQ(200, form.ClientWidth());
            EXPECT_EQ(120, button->Left());
        } else {
            EXPECT_EQ(300, form.ClientWidth());
            EXPECT_EQ(220, button->Left());
        }
        form.Hide();
        Settle();
    }
}

TEST_F(VclFormsTest, TheHostsWindowOwnsTheForms)
{
    auto* frame = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "Desktop", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    auto* host = new uiqt::FrameWindow(frame);
    host->show();
    Settle();
    TForm alone(nullptr);
    alone.Show();
    Settle();
    ASSERT_NE(nullptr, uiqt::vclFormWidget(alone));
    EXPECT_EQ(nullptr, uiqt::vclFormWidget(alone)->parentWidget());
    alone.Hide();

    Application()->Handle = reinterpret_cast<std::uintptr_t>(frame->GetSafeHwnd());
    TForm owned(nullptr);
    owned.Show();
    Settle();
    QWidget* w = uiqt::vclFormWidget(owned);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(host, w->parentWidget());
    EXPECT_TRUE(w->isWindow()) << "a window of its own over the host's";
    owned.Hide();
    Settle();
    Application()->Handle = 0;
    frame->DestroyWindow();
    delete host;
}

TEST_F(VclFormsTest, TheUsersTypingClicksAndChoicesReachTheModel)
{
    TForm form(nullptr);
    ReadFormText(form, VclControlsText());
    form.Show();
    Settle();
    auto* edit = WidgetOf<QLineEdit>(form, "NameEdit");
    edit->clear();
    QTest::keyClicks(edit, "Ring road");
    EXPECT_EQ("Ring road", form.Find<TEdit>("NameEdit")->Text());
    WidgetOf<QCheckBox>(form, "Fixed")->click();
    EXPECT_FALSE(form.Find<TCheckBox>("Fixed")->Checked());
    auto* combo = WidgetOf<QComboBox>(form, "Kind");
    int changes = 0;
    form.Find<TComboBox>("Kind")->OnChange = [&](TObject*) { ++changes; };
    emit combo->activated(2);
    EXPECT_EQ(2, form.Find<TComboBox>("Kind")->ItemIndex());
    EXPECT_EQ(1, changes);
    // The model's changes reach the widgets.
    form.Find<TEdit>("NameEdit")->SetText("Set by the model");
    EXPECT_EQ(QStringLiteral("Set by the model"), edit->text());
    form.Find<TCheckBox>("Fixed")->SetEnabled(false);
    EXPECT_FALSE(WidgetOf<QCheckBox>(form, "Fixed")->isEnabled());
    auto* tabs = uiqt::vclFormWidget(form)->findChild<QTabBar*>();
    emit tabs->tabBarClicked(1);
    Settle();
    EXPECT_EQ(1, form.Find<TPageControl>("Pages")->ActivePageIndex());
    EXPECT_TRUE(uiqt::vclWidgetFor(*form.Find<TControl>("Grid"))->isVisible());
    EXPECT_FALSE(uiqt::vclWidgetFor(*form.Find<TControl>("NameEdit"))->isVisible());
}

// What a form inserts at the caret goes where the user put it, over the text the user selected.
TEST_F(VclFormsTest, AnEditsCaretAndSelectionReachTheModelAndTheModelsReachTheWidget)
{
    TForm form(nullptr);
    ReadFormText(form, VclControlsText());
    form.Show();
    Settle();
    auto* edit = WidgetOf<QLineEdit>(form, "NameEdit");
    auto* model = form.Find<TEdit>("NameEdit");
    ASSERT_TRUE(edit && model);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "Ring road");
    EXPECT_EQ(9, model->SelStart());
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(1, model->SelStart());
    EXPECT_EQ(0, model->SelLength());
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(1, model->SelStart());
    EXPECT_EQ(2, model->SelLength());
    // Typing over the selection leaves the caret after what was typed, in both.
    QTest::keyClicks(edit, "ou");
    EXPECT_EQ("Roug road", model->Text());
    EXPECT_EQ(3, edit->cursorPosition());
    EXPECT_EQ(3, model->SelStart());
    // The model inserts at its caret and moves it: the widget follows.
    std::string text = model->Text();
    text.insert(static_cast<std::size_t>(model->SelStart()), "[H]");
    model->SetText(text);
    model->SetSel(6, 0);
    EXPECT_EQ(QStringLiteral("Rou[H]g road"), edit->text());
    EXPECT_EQ(6, edit->cursorPosition());
    model->SetSel(0, 3);
    EXPECT_EQ(QStringLiteral("Rou"), edit->selectedText());
}

// A hint's short part is its control's tooltip. The mouse over a control with a hint makes that
// hint the application's, which the application's hint event hears; leaving the control clears it.
TEST_F(VclFormsTest, TheHintUnderTheMouseBecomesTheApplicationsHint)
{
    TForm form(nullptr);
    ReadFormText(form, VclControlsText());
    form.Find<TControl>("OkButton")->SetHint("OK|Takes the entries");
    std::vector<std::string> heard;
    Application()->OnHint = [&](TObject*) { heard.push_back(Application()->Hint()); };
    form.Show();
    Settle();
    QWidget* ok = uiqt::vclWidgetFor(*form.Find<TControl>("OkButton"));
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ(QStringLiteral("OK"), ok->toolTip()) << "the short part of the hint";
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(ok, &enter);
    EXPECT_EQ("OK|Takes the entries", Application()->Hint());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(ok, &leave);
    EXPECT_EQ("", Application()->Hint());
    EXPECT_EQ((std::vector<std::string>{"OK|Takes the entries", ""}), heard);
    // A control without a hint leaves the application's hint alone.
    QApplication::sendEvent(uiqt::vclWidgetFor(*form.Find<TControl>("NameEdit")), &enter);
    EXPECT_EQ(2u, heard.size());
    form.Hide();
    Settle();
}

// A paint box that takes the wheel when told to and records what reaches it.
class PointerBox : public TPaintBox {
public:
    using TPaintBox::TPaintBox;
    bool takesWheel = true;
    std::vector<std::string>* log = nullptr;
    bool DoMouseWheel(TShiftState shift, int movement, TPoint at) override
    {
        log->push_back("wheel " + std::to_string(movement) + " " + std::to_string(shift) + " " +
                       std::to_string(at.X) + "," + std::to_string(at.Y));
        return takesWheel;
    }
};

TEST_F(VclFormsTest, APaintBoxGetsThePointerInItsOwnPixels)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 250);
    auto* box = new PointerBox(&form);
    box->SetName("Plan");
    box->SetParent(&form);
    box->SetBounds(20, 30, 200, 100);
    std::vector<std::string> log;
    box->log = &log;
    const char* names[] = {"L", "R", "M"};
    auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    box->OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        EXPECT_EQ(box, s);
        log.push_back("down " + std::string(names[b]) + " " + std::to_string(sh) + " " + at(x, y));
    };
    box->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState sh, int x, int y) {
        log.push_back("up " + std::string(names[b]) + " " + std::to_string(sh) + " " + at(x, y));
    };
    box->OnMouseMove = [&](TObject*, TShiftState sh, int x, int y) { log.push_back("move " + std::to_string(sh) + " " + at(x, y)); };
    box->OnClick = [&](TObject*) { log.push_back("click"); };
    box->OnDblClick = [&](TObject*) { log.push_back("dblclick"); };
    form.Show();
    Settle();
    QWidget* w = uiqt::vclWidgetFor(*box);
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->hasMouseTracking());

    struct Event {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons held; // after the event, as Qt reports them
        Qt::KeyboardModifiers keys;
        QPoint at;
    };
    const auto P = QEvent::MouseButtonPress, R = QEvent::MouseButtonRelease, M = QEvent::MouseMove,
               D = QEvent::MouseButtonDblClick;
    const Qt::MouseButtons none = Qt::NoButton;
    const std::string S = std::to_string(ssShift), L = std::to_string(ssLeft), SL = std::to_string(ssShift | ssLeft);
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<std::string> expected;
    } cases[] = {
        {"a move without a button", {{M, Qt::NoButton, none, Qt::NoModifier, {15, 25}}}, {"move 0 15,25"}},
        {"a left click with shift",
         {{P, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier, {10, 20}},
          {R, Qt::LeftButton, none, Qt::ShiftModifier, {12, 21}}},
         {"down L " + SL + " 10,20", "click", "up L " + S + " 12,21"}},
        {"a drag out of the box: no click, the positions beyond its edge",
         {{P, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {190, 50}},
          {M, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, {230, -5}},
          {R, Qt::LeftButton, none, Qt::NoModifier, {230, -5}}},
         {"down L " + L + " 190,50", "move " + L + " 230,-5", "up L 0 230,-5"}},
        {"the right button with control, the middle one with alt: no click",
         {{P, Qt::RightButton, Qt::RightButton, Qt::ControlModifier, {5, 6}},
          {R, Qt::RightButton, none, Qt::ControlModifier, {5, 6}},
          {P, Qt::MiddleButton, Qt::MiddleButton, Qt::AltModifier, {7, 8}},
          {R, Qt::MiddleButton, none, Qt::AltModifier, {7, 8}}},
         {"down R " + std::to_string(ssCtrl | ssRight) + " 5,6", "up R " + std::to_string(ssCtrl) + " 5,6",
          "down M " + std::to_string(ssAlt | ssMiddle) + " 7,8", "up M " + std::to_string(ssAlt) + " 7,8"}},
        {"a double click: one click, the double click, then a press with ssDouble",
         {{P, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {40, 40}},
          {R, Qt::LeftButton, none, Qt::NoModifier, {40, 40}},
          {D, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {40, 40}},
          {R, Qt::LeftButton, none, Qt::NoModifier, {40, 40}}},
         {"down L " + L + " 40,40", "click", "up L 0 40,40", "dblclick",
          "down L " + std::to_string(ssLeft | ssDouble) + " 40,40", "up L 0 40,40"}},
        {"a button the platform has not", {{P, Qt::BackButton, Qt::BackButton, Qt::NoModifier, {1, 1}}}, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        for (const Event& e : c.events) {
            QMouseEvent event(e.type, QPointF(e.at), QPointF(w->mapToGlobal(e.at)), e.button, e.held, e.keys);
            QApplication::sendEvent(w, &event);
        }
        EXPECT_EQ(c.expected, log) << c.what;
    }

    // The wheel: a notch up, two down with control; a wheel the box does not take goes on.
    for (const bool takes : {true, false}) {
        box->takesWheel = takes;
        log.clear();
        for (const int delta : {120, -240}) {
            QWheelEvent event(QPointF(30, 40), QPointF(w->mapToGlobal(QPoint(30, 40))), QPoint(), QPoint(0, delta),
                              Qt::NoButton, delta < 0 ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &event);
            EXPECT_EQ(takes, event.isAccepted()) << delta;
        }
        EXPECT_EQ((std::vector<std::string>{"wheel 120 0 30,40", "wheel -240 " + std::to_string(ssCtrl) + " 30,40"}), log);
    }

    // A disabled box takes nothing.
    box->SetEnabled(false);
    Settle();
    log.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    EXPECT_TRUE(log.empty());
    box->SetEnabled(true);
    Settle();

    // A handler that frees the box: the rest of the event and what follows find no control.
    box->OnClick = [&](TObject*) { delete box; };
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove}) {
        QMouseEvent event(type, QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    EXPECT_EQ((std::vector<std::string>{"down L " + L + " 5,5"}), log);
    form.Hide();
    Settle();
}

TEST_F(VclFormsTest, ASimpleComboBoxShowsItsListBelowItsEditLine)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 250);
    auto* combo = new TComboBox(&form);
    combo->SetName("Surfaces");
    combo->SetParent(&form);
    combo->SetBounds(8, 8, 250, 170);
    combo->Style = csSimple;
    combo->Items.Add("Existing ground");
    combo->Items.Add("Stripped topsoil");
    form.Show();
    Settle();
    QWidget* w = uiqt::vclWidgetFor(*combo);
    ASSERT_NE(nullptr, w);
    auto* edit = w->findChild<QLineEdit*>();
    auto* list = w->findChild<QListWidget*>();
    ASSERT_NE(nullptr, edit);
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(2, list->count());
    EXPECT_EQ(edit->geometry().bottom() + 1, list->geometry().top());
    EXPECT_EQ(170, list->geometry().bottom() + 1);
    // A click on a line chooses it, typing sets the text, and the model's choice shows in both.
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    list->setCurrentRow(1);
    EXPECT_EQ(1, combo->ItemIndex());
    EXPECT_EQ("Stripped topsoil", combo->Text());
    EXPECT_EQ(QStringLiteral("Stripped topsoil"), edit->text());
    EXPECT_GE(changes, 1);
    edit->clear();
    QTest::keyClicks(edit, "Rock");
    EXPECT_EQ("Rock", combo->Text());
    combo->SetItemIndex(0);
    Settle();
    EXPECT_EQ(0, list->currentRow());
    EXPECT_EQ(QStringLiteral("Existing ground"), edit->text());
    form.Hide();
    Settle();
}

TEST_F(VclFormsTest, EnterInADropDownComboBoxKeepsTheTypedText)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 120);
    auto* combo = new TComboBox(&form);
    combo->SetName("Projects");
    combo->SetParent(&form);
    combo->SetBounds(8, 8, 250, 22);
    combo->Style = csDropDown;
    combo->Items.Add("Main");
    combo->Items.Add("Bypass");
    combo->SetItemIndex(0);
    form.Show();
    Settle();
    auto* w = qobject_cast<QComboBox*>(uiqt::vclWidgetFor(*combo));
    ASSERT_NE(nullptr, w);
    ASSERT_NE(nullptr, w->lineEdit());
    w->lineEdit()->clear();
    QTest::keyClicks(w->lineEdit(), "Ring road");
    QTest::keyClick(w->lineEdit(), Qt::Key_Return);
    Settle();
    EXPECT_EQ("Ring road", combo->Text());
    EXPECT_EQ(QStringLiteral("Ring road"), w->currentText());
    EXPECT_EQ(2, w->count());
    EXPECT_EQ(2, combo->Items.Count());
    form.Hide();
    Settle();
}

TEST_F(VclFormsTest, AWindowOfItsOwnTakesItsFormsSizeWhenMadeSmallerOrLarger)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 400);
    form.Show();
    Settle();
    QWidget* window = uiqt::vclFormWidget(form);
    ASSERT_NE(window, nullptr);
    for (const QSize size : {QSize(300, 200), QSize(700, 450)}) {
        form.SetBounds(0, 0, size.width(), size.height());
        Settle();
        EXPECT_EQ(window->size(), QSize(form.ClientWidth(), form.ClientHeight())) << size.width();
    }
    form.Hide();
    Settle();
}

TEST_F(VclFormsTest, AStringGridThatDrawsItsCellsShowsThePicturesUnlessItIsEditedInPlace)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* grid = new TStringGrid(&form);
    grid->SetName("Props");
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 280, 180);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    grid->SetCells(0, 1, "Kind");
    grid->SetCells(1, 1, "Line");
    int drawn = 0;
    grid->OnDrawCell = [&](TObject*, int c, int r, const TRect& rect, unsigned) {
        ++drawn;
        grid->Canvas.Font.SetStyle(r == 1 ? fsBold : 0);
        grid->Canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, grid->Cells(c, r));
    };
    form.Show();
    Settle();
    auto* table = WidgetOf<QTableWidget>(form, "Props");
    ASSERT_NE(table, nullptr);
    EXPECT_GE(drawn, 6);
    ASSERT_NE(table->item(1, 1), nullptr);
    EXPECT_TRUE(table->item(1, 1)->text().isEmpty());
    EXPECT_FALSE(table->item(1, 1)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    // A screen reader still reads each drawn cell's text.
    EXPECT_EQ(table->item(1, 0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Kind"));
    EXPECT_EQ(table->item(1, 1)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Line"));
    EXPECT_TRUE(table->item(1, 1)->flags() & Qt::ItemIsSelectable);
    // Cells that cannot be selected: none is shown selected.
    grid->OnSelectCell = [](TObject*, int, int, bool& can) { can = false; };
    form.Hide();
    Settle();
    form.Show();
    Settle();
    table = WidgetOf<QTableWidget>(form, "Props");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->item(1, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(table->selectedItems().isEmpty());
    // Edited in place, the cells stay text that the user can type into, on the background the
    // grid's own painting gives them (a greyed row here).
    form.Hide();
    Settle();
    grid->Options = grid->Options | goEditing;
    grid->OnDrawCell = [&](TObject*, int, int r, const TRect& rect, unsigned) {
        ++drawn;
        if (r != 2) return;
        grid->Canvas.Brush.Color = clBtnFace;
        grid->Canvas.FillRect(rect);
    };
    drawn = 0;
    form.Show();
    Settle();
    table = WidgetOf<QTableWidget>(form, "Props");
    ASSERT_NE(table, nullptr);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("Line"));
    EXPECT_TRUE(table->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table->item(1, 1)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    const int face = ColorToRGB(clBtnFace);
    EXPECT_EQ(table->item(1, 1)->background().color(), QColor(Qt::white));
    EXPECT_EQ(table->item(2, 1)->background().color(), QColor(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));
    form.Hide();
    Settle();
}

TEST_F(VclFormsTest, AGridTheUserFocusesBecomesItsFormsActiveControl)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetName("Name");
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 100, 24);
    auto* grid = new TStringGrid(&form);
    grid->SetName("Rows");
    grid->SetParent(&form);
    grid->SetBounds(0, 30, 280, 150);
    form.Show();
    Settle();
    auto* table = WidgetOf<QTableWidget>(form, "Rows");
    ASSERT_NE(table, nullptr);
    WidgetOf<QLineEdit>(form, "Name")->setFocus();
    Settle();
    table->setFocus(Qt::MouseFocusReason);
    Settle();
    EXPECT_EQ(form.ActiveControl(), grid);
    form.Hide();
    Settle();
}

// The form's code moving the focus (SetFocus on a control, the form's active control) moves the
// screen's: the keys typed afterwards reach that control, both when the form is already up and
// when its OnShow sets the focus before the window exists.
TEST_F(VclFormsTest, AFocusTheFormsCodeMovesReachesTheScreen)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* first = new TEdit(&form);
    first->SetName("First");
    first->SetParent(&form);
    first->SetBounds(0, 0, 100, 24);
    auto* second = new TEdit(&form);
    second->SetName("Second");
    second->SetParent(&form);
    second->SetBounds(0, 30, 100, 24);
    form.OnShow = [second](TObject*) { second->SetFocus(); };
    form.Show();
    Settle();
    auto* firstEdit = WidgetOf<QLineEdit>(form, "First");
    auto* secondEdit = WidgetOf<QLineEdit>(form, "Second");
    ASSERT_NE(secondEdit, nullptr);
    QWidget* window = secondEdit->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), secondEdit);
    EXPECT_EQ(form.ActiveControl(), second);
    QTest::keyClicks(QApplication::focusWidget(), "A12");
    Settle();
    EXPECT_EQ(second->Text(), "A12");
    EXPECT_EQ(first->Text(), "");

    // Moved by the code while the form is up: the other edit takes the keys.
    first->SetFocus();
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), firstEdit);
    QTest::keyClicks(QApplication::focusWidget(), "B7");
    Settle();
    EXPECT_EQ(first->Text(), "B7");
    EXPECT_EQ(second->Text(), "A12");

    // A focus the user moves still reaches the model.
    secondEdit->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_EQ(form.ActiveControl(), second);
    form.Hide();
    Settle();
}

// A combo box the code focuses (one standing over a grid's cell) hears Tab in its key handler,
// which moves on to the next cell; a Tab it leaves alone moves Qt's focus on as before.
TEST_F(VclFormsTest, TabInAFocusedComboBoxReachesItsKeyHandler)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetName("Station");
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 100, 24);
    edit->TabStop = true;
    for (TComboBoxStyle style : {csDropDownList, csDropDown}) {
        auto* combo = new TComboBox(&form);
        combo->SetName(style == csDropDown ? "Typed" : "Pivot");
        combo->Style = style;
        combo->SetParent(&form);
        combo->SetBounds(0, style == csDropDown ? 60 : 30, 100, 24);
        combo->Items.Add("Crown");
        combo->Items.Add("Left edge");
    }
    auto* pivot = dynamic_cast<TComboBox*>(form.FindComponent("Pivot"));
    auto* typed = dynamic_cast<TComboBox*>(form.FindComponent("Typed"));
    int tabs = 0;
    bool take = true;
    const TKeyEvent handler = [&](TObject*, unsigned short& key, TShiftState) {
        if (key == VK_TAB && take) {
            ++tabs;
            key = 0;
        }
    };
    pivot->OnKeyDown = handler;
    typed->OnKeyDown = handler;
    form.Show();
    Settle();
    QWidget* window = uiqt::vclWidgetFor(*edit)->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    Settle();
    for (TComboBox* combo : {pivot, typed}) {
        combo->SetFocus();
        Settle();
        QWidget* box = uiqt::vclWidgetFor(*combo);
        ASSERT_NE(box, nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == box || box->isAncestorOf(focus)) << combo->Name();
        const int before = tabs;
        QTest::keyClick(focus, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(tabs, before + 1) << combo->Name();
        EXPECT_EQ(form.ActiveControl(), combo) << combo->Name();
    }
    take = false;
    pivot->SetFocus();
    Settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    EXPECT_NE(QApplication::focusWidget(), uiqt::vclWidgetFor(*pivot));
    form.Hide();
    Settle();
}

// Tab from an edit to a track bar: the track bar becomes the active control and the edit hears
// its exit, as a field typed and left with Tab is taken.
TEST_F(VclFormsTest, AnEditLeftForATrackBarHearsItsExit)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetName("Number");
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 100, 24);
    int exits = 0;
    edit->OnExit = [&exits](TObject*) { ++exits; };
    auto* bar = new TTrackBar(&form);
    bar->SetName("Selector");
    bar->SetParent(&form);
    bar->SetBounds(0, 30, 280, 30);
    form.Show();
    Settle();
    auto* slider = WidgetOf<QSlider>(form, "Selector");
    ASSERT_NE(slider, nullptr);
    WidgetOf<QLineEdit>(form, "Number")->setFocus();
    Settle();
    slider->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_EQ(form.ActiveControl(), bar);
    EXPECT_EQ(exits, 1);
    form.Hide();
    Settle();
}

// Tab in a grid that keeps it (goTabs) goes to the grid's model: its key handler hears it at the
// last cell (where a handler may add a row), Tab and Shift+Tab move the model's current cell, and
// the view's own Tab, which wraps from the last cell to the first, never runs.
TEST_F(VclFormsTest, TabInAGridThatKeepsItReachesTheGridsModel)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetName("Before");
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 100, 24);
    auto* grid = new TStringGrid(&form);
    grid->SetName("Rows");
    grid->SetParent(&form);
    grid->SetBounds(0, 30, 280, 150);
    grid->FixedCols = 0;
    grid->FixedRows = 0;
    grid->SetColCount(3);
    grid->SetRowCount(2);
    grid->Options |= goEditing | goTabs;
    std::vector<std::pair<int, int>> heard;  // (column, row) of each Tab the handler heard
    grid->OnKeyDown = [&](TObject*, unsigned short& key, TShiftState) {
        if (key == VK_TAB) heard.emplace_back(grid->Col(), grid->Row());
    };
    form.Show();
    Settle();
    auto* table = WidgetOf<QTableWidget>(form, "Rows");
    ASSERT_NE(table, nullptr);
    table->setFocus(Qt::MouseFocusReason);
    grid->FocusCell(1, 1);
    Settle();
    QTest::keyClick(table, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(2, grid->Col());
    EXPECT_EQ(1, grid->Row());
    QTest::keyClick(table, Qt::Key_Tab);
    Settle();
    // The last cell: the handler heard both Tabs, and the current cell did not wrap to the first.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}), heard);
    EXPECT_EQ(2, grid->Col());
    EXPECT_EQ(1, grid->Row());
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(1, grid->Col());
    EXPECT_EQ(1, grid->Row());
    EXPECT_EQ(form.ActiveControl(), grid);
    form.Hide();
    Settle();
}

TEST_F(VclFormsTest, AToolWindowStaysAboveTheMainForm)
{
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    Application()->SetMainForm(&main);
    main.Show();
    Settle();
    TForm tool(nullptr);
    tool.BorderStyle = bsSizeToolWin;
    tool.SetBounds(50, 50, 200, 150);
    tool.Show();
    Settle();
    QWidget* mainWindow = uiqt::vclFormWidget(main);
    QWidget* toolWindow = uiqt::vclFormWidget(tool);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_NE(toolWindow, nullptr);
    ASSERT_NE(toolWindow->windowHandle(), nullptr);
    EXPECT_EQ(toolWindow->windowHandle()->transientParent(), mainWindow->windowHandle());
    // A form of ordinary border has no owner of that kind.
    TForm plain(nullptr);
    plain.SetBounds(60, 60, 200, 150);
    plain.Show();
    Settle();
    ASSERT_NE(uiqt::vclFormWidget(plain), nullptr);
    EXPECT_EQ(uiqt::vclFormWidget(plain)->windowHandle()->transientParent(), nullptr);
    plain.Hide();
    tool.Hide();
    main.Hide();
    Settle();
    Application()->SetMainForm(nullptr);
}

// A modal dialog opened over a plan inside the main window, and an editor the main form owns,
// stay above the main window (a click on the plan does not bury them); the modal dialog's owner
// is its own only while it runs.
TEST_F(VclFormsTest, ADialogAndAnOwnedEditorStayAboveTheMainWindow)
{
    TForm main(nullptr);
    ReadFormText(main, "object Main: TForm\n FormStyle = fsMDIForm\n Width = 600\n Height = 400\nend\n");
    Application()->SetMainForm(&main);
    main.Show();
    TForm plan(nullptr);
    ReadFormText(plan, "object Plan: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan'\n Width = 300\n Height = 200\nend\n");
    plan.Show();
    Settle();
    ASSERT_EQ(Screen()->ActiveForm(), &plan);
    QWidget* mainWindow = uiqt::vclFormWidget(main);
    ASSERT_NE(mainWindow, nullptr);

    TForm editor(nullptr);
    editor.SetBounds(40, 40, 200, 150);
    editor.SetPopupOwner(&main);
    editor.Show();
    Settle();
    ASSERT_NE(uiqt::vclFormWidget(editor), nullptr);
    EXPECT_EQ(uiqt::vclFormWidget(editor)->windowHandle()->transientParent(), mainWindow->windowHandle());
    // (The window system keeps only a transient kind of window above its owner.)
    EXPECT_EQ(uiqt::vclFormWidget(editor)->windowType(), Qt::Dialog);

    TForm dialog(nullptr);
    ReadFormText(dialog, VclControlsText());
    QWindow* above = nullptr;
    TCustomForm* owner = nullptr;
    QObject scope;
    QTimer::singleShot(50, &scope, [&] {
        owner = dialog.PopupOwner();
        if (QWidget* w = uiqt::vclFormWidget(dialog); w && w->windowHandle())
            above = w->windowHandle()->transientParent();
        if (auto* ok = WidgetOf<QPushButton>(dialog, "OkButton"))
            ok->click();
    });
    Screen()->SetActiveForm(&plan);
    EXPECT_EQ(mrOk, dialog.ShowModal());
    EXPECT_EQ(owner, &plan) << "owned by the form it opened over";
    EXPECT_EQ(above, mainWindow->windowHandle()) << "that form's window is the main window";
    EXPECT_EQ(dialog.PopupOwner(), nullptr);
    editor.Hide();
    plan.Hide();
    main.Hide();
    Settle();
    Application()->SetMainForm(nullptr);
}

TEST_F(VclFormsTest, AModalFormRunsInQtsLoopUntilItsButtonEndsIt)
{
    TForm form(nullptr);
    ReadFormText(form, VclControlsText());
    // The click goes with the test: the form it finds is this test's.
    QObject scope;
    QTimer::singleShot(50, &scope, [&] {
        auto* ok = WidgetOf<QPushButton>(form, "OkButton");
        if (ok)
            ok->click();
    });
    EXPECT_EQ(mrOk, form.ShowModal());
    Settle();
    EXPECT_EQ(nullptr, uiqt::vclFormWidget(form));
}

// The window's enabled state is the form's, however the change comes: a modal form run by a
// handler that the window's own refresh calls (a grid asking whether its cell may be selected)
// disables the window while it is open and enables it again, a handler of the refresh that
// throws does not leave the window deaf to its form, and a form shown while it is disabled has a
// disabled window.
TEST_F(VclFormsTest, TheWindowIsEnabledExactlyWhenItsFormIs)
{
    TForm main(nullptr);
    main.SetBounds(0, 0, 320, 220);
    auto* grid = new TStringGrid(&main);
    grid->SetName("Rows");
    grid->SetParent(&main);
    grid->SetBounds(0, 0, 300, 150);
    grid->OnDrawCell = [](TObject*, int, int, const TRect&, unsigned) {};
    TForm dialog(nullptr);
    dialog.SetBounds(40, 40, 200, 120);
    bool ask = false;
    int asked = 0;
    bool enabledDuringModal = true, modelDuringModal = true;
    grid->OnSelectCell = [&](TObject*, int, int, bool&) {
        if (!ask)
            return;
        ask = false;
        ++asked;
        QObject scope;
        QTimer::singleShot(50, &scope, [&] {
            enabledDuringModal = uiqt::vclFormWidget(main)->isEnabled();
            modelDuringModal = main.Enabled();
            dialog.SetModalResult(mrOk);
        });
        EXPECT_EQ(mrOk, dialog.ShowModal());
    };
    main.Show();
    Settle();
    QWidget* window = uiqt::vclFormWidget(main);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isEnabled());

    ask = true;
    grid->SetCells(1, 1, "10.000");
    Settle();
    ASSERT_EQ(asked, 1) << "the refresh of the grid ran the modal form";
    EXPECT_FALSE(modelDuringModal);
    EXPECT_FALSE(enabledDuringModal) << "the window stays usable under the modal form";
    EXPECT_TRUE(main.Enabled());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(WidgetOf<QTableWidget>(main, "Rows")->isEnabled());

    // A handler of the refresh that throws leaves the window following its form.
    bool fail = true;
    grid->OnSelectCell = [&](TObject*, int, int, bool&) {
        if (std::exchange(fail, false))
            throw Exception("The cell cannot be read.");
    };
    EXPECT_THROW(grid->SetCells(1, 2, "20.000"), Exception);
    main.SetEnabled(false);
    EXPECT_FALSE(window->isEnabled());
    main.SetEnabled(true);
    EXPECT_TRUE(window->isEnabled());
    grid->SetEnabled(false);
    EXPECT_FALSE(WidgetOf<QTableWidget>(main, "Rows")->isEnabled());
    grid->SetEnabled(true);
    main.SetCaption("Roads");
    EXPECT_EQ(QStringLiteral("Roads"), window->windowTitle());
    main.Hide();
    Settle();

    // Shown while disabled, then enabled.
    main.SetEnabled(false);
    main.Show();
    Settle();
    window = uiqt::vclFormWidget(main);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isEnabled());
    main.SetEnabled(true);
    EXPECT_TRUE(window->isEnabled());
    main.Hide();
    Settle();
}

// A message box raised while a modal form opens (from its OnShow, when every other window is
// already disabled and its own is not yet there) or while it runs is shown usable above the
// window the user works in, never under a disabled or hidden one; the modal form's window is
// shown once, modal from the start (a window hidden and shown again at once can be left unmapped
// by the window manager); and the frame is usable again when the form closes.
TEST_F(VclFormsTest, BoxesOfAModalFormAreShownUsableAndTheFrameIsEnabledAfter)
{
    TForm main(nullptr);
    main.SetBounds(0, 0, 320, 220);
    main.Show();
    Settle();
    QWidget* frame = uiqt::vclFormWidget(main);
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), frame);

    TForm dialog(nullptr);
    dialog.SetBounds(40, 40, 200, 120);
    int dialogHides = 0;
    struct HideCounter : QObject {
        TForm* form = nullptr;
        int* hides = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Hide && o == uiqt::vclFormWidget(*form))
                ++*hides;
            return false;
        }
    } counter;
    counter.form = &dialog;
    counter.hides = &dialogHides;
    qApp->installEventFilter(&counter);

    struct Seen {
        bool shown = false, usable = false, frameDisabled = false, overTheDialog = false;
    };
    std::vector<Seen> seen;
    const auto answer = [&] {
        QObject scope;
        QTimer::singleShot(50, &scope, [&] {
            Seen s;
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            s.shown = box && box->isVisible();
            s.usable = box && box->isEnabled();
            s.frameDisabled = !frame->isEnabled();
            QWidget* dialogWindow = uiqt::vclFormWidget(dialog);
            s.overTheDialog = box && dialogWindow && dialogWindow->isVisible() && box->parentWidget() == dialogWindow;
            seen.push_back(s);
            if (box)
                box->done(QMessageBox::Ok);
        });
        PrompterMessageBox("The road has no natural cross-sections.", "Vesqor", MB_OK | MB_ICONHAND);
    };
    dialog.OnShow = [&](TObject*) { answer(); };
    QObject scope;
    QTimer::singleShot(150, &scope, [&] {
        answer();
        dialog.SetModalResult(mrOk);
    });
    EXPECT_EQ(mrOk, dialog.ShowModal());
    qApp->removeEventFilter(&counter);
    Settle();
    ASSERT_EQ(seen.size(), 2u);
    for (std::size_t k = 0; k < seen.size(); ++k) {
        const char* when = k == 0 ? "while the form opens" : "while it runs";
        EXPECT_TRUE(seen[k].shown) << when;
        EXPECT_TRUE(seen[k].usable) << when;
        EXPECT_TRUE(seen[k].frameDisabled) << when;
    }
    EXPECT_TRUE(seen[1].overTheDialog);
    EXPECT_EQ(dialogHides, 0) << "the modal form's window was hidden while it ran";
    EXPECT_TRUE(main.Enabled());
    EXPECT_TRUE(frame->isEnabled());
    main.Hide();
    Settle();
}

// An OK whose check refuses a field raises its message from the click: the application reports
// it, and the modal form stays open for the user to mend the field, then closes with OK.
TEST_F(VclFormsTest, AnOKThatRefusesItsFieldsLeavesTheModalFormOpen)
{
    TForm form(nullptr);
    ReadFormText(form, VclControlsText());
    auto* name = form.Find<TEdit>("NameEdit");
    ASSERT_NE(nullptr, name);
    name->SetText("");
    form.Find<TButton>("OkButton")->OnClick = [&](TObject*) {
        if (name->Text().empty()) {
            form.SetModalResult(mrNone);
            throw Exception("Type the road's name.");
        }
    };
    std::vector<std::string> reported;
    Application()->OnException = [&](TObject*, const std::exception& e) { reported.emplace_back(e.what()); };
    bool openAfterRefusal = false;
    QObject scope;
    QTimer::singleShot(50, &scope, [&] {
        auto* ok = WidgetOf<QPushButton>(form, "OkButton");
        if (!ok)
            return;
        ok->click();
        Settle();
        openAfterRefusal = uiqt::vclFormWidget(form) && uiqt::vclFormWidget(form)->isVisible() && form.Visible();
        if (auto* edit = WidgetOf<QLineEdit>(form, "NameEdit"))
            QTest::keyClicks(edit, "Main road");
        ok->click();
    });
    EXPECT_EQ(mrOk, form.ShowModal());
    Application()->OnException = nullptr;
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(std::vector<std::string>{"Type the road's name."}, reported);
    EXPECT_EQ("Main road", name->Text());
}

TEST_F(VclFormsTest, AnMDIParentShowsItsChildrenInItsArea)
{
    TForm parent(nullptr);
    ReadFormText(parent, "object Main: TForm\n FormStyle = fsMDIForm\n Width = 800\n Height = 600\n"
                         " object Bar: TStatusBar\n SimplePanel = True\n SimpleText = 'Two plans'\n end\nend\n");
    Application()->SetMainForm(&parent);
    parent.Show();
    TForm a(nullptr), b(nullptr);
    ReadFormText(a, "object PlanA: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan A'\n Width = 300\n Height = 200\nend\n");
    ReadFormText(b, "object PlanB: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan B'\n Width = 300\n Height = 200\nend\n");
    a.Show();
    b.Show();
    Settle();
    auto* area = uiqt::vclFormWidget(parent)->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, area);
    ASSERT_EQ(2, area->subWindowList().size());
    EXPECT_EQ(QStringLiteral("Plan A"), area->subWindowList()[0]->windowTitle());
    // The area leaves the status bar free.
    EXPECT_LE(area->geometry().bottom(), parent.ClientHeight() - 19);
    parent.Tile();
    Settle();
    EXPECT_EQ(parent.ClientWidth() / 2, area->subWindowList()[1]->geometry().x());
    b.Hide();
    Settle();
    EXPECT_EQ(1, area->subWindowList().size());
    Application()->SetMainForm(nullptr);
}

// Tile and Cascade lay the children out in the area the parent's bars leave free, not over the
// bars' share of the client area.
TEST_F(VclFormsTest, TileAndCascadeKeepTheChildrenInsideTheArea)
{
    TForm parent(nullptr);
    ReadFormText(parent, "object Main: TForm\n FormStyle = fsMDIForm\n Width = 800\n Height = 600\n"
                         " object Side: TPanel\n Align = alLeft\n Width = 40\n end\n"
                         " object Bar: TStatusBar\n Height = 20\n SimplePanel = True\n SimpleText = 'Plans'\n end\nend\n");
    Application()->SetMainForm(&parent);
    parent.Show();
    TForm a(nullptr), b(nullptr);
    ReadFormText(a, "object PlanA: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan A'\n Width = 300\n Height = 200\nend\n");
    ReadFormText(b, "object PlanB: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan B'\n Width = 300\n Height = 200\nend\n");
    a.Show();
    b.Show();
    Settle();
    auto* area = uiqt::vclFormWidget(parent)->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, area);
    const QSize free = area->geometry().size();
    parent.Tile();
    Settle();
    for (QMdiSubWindow* sub : area->subWindowList()) {
        EXPECT_LE(sub->geometry().right(), free.width()) << sub->windowTitle().toStdString();
        EXPECT_LE(sub->geometry().bottom(), free.height()) << sub->windowTitle().toStdString();
    }
    EXPECT_EQ(area->subWindowList()[1]->geometry().x(), free.width() / 2);
    parent.Cascade();
    Settle();
    EXPECT_EQ(area->subWindowList()[0]->geometry().width(), free.width() * 2 / 3);
    EXPECT_EQ(area->subWindowList()[0]->geometry().height(), free.height() * 2 / 3);
    parent.Hide();
    Settle();
    Application()->SetMainForm(nullptr);
}

// Children minimised by the user in the parent's area: their forms hear of it, and Arrange Icons
// lines their icons up along the bottom of the area from the left; a child that is not minimised
// keeps its place, and a restored one its normal bounds.
TEST_F(VclFormsTest, ArrangeIconsLinesUpTheMinimisedChildrenAlongTheBottomOfTheArea)
{
    TForm parent(nullptr);
    ReadFormText(parent, "object Main: TForm\n FormStyle = fsMDIForm\n Width = 800\n Height = 600\n"
                         " object Bar: TStatusBar\n Height = 20\n SimplePanel = True\n SimpleText = 'Plans'\n end\nend\n");
    Application()->SetMainForm(&parent);
    parent.Show();
    TForm a(nullptr), b(nullptr), c(nullptr);
    ReadFormText(a, "object PlanA: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan A'\n Left = 10\n Top = 10\n Width = 300\n Height = 200\nend\n");
    ReadFormText(b, "object PlanB: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan B'\n Left = 40\n Top = 40\n Width = 300\n Height = 200\nend\n");
    ReadFormText(c, "object PlanC: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan C'\n Left = 70\n Top = 70\n Width = 300\n Height = 200\nend\n");
    a.Show();
    b.Show();
    c.Show();
    Settle();
    auto* area = uiqt::vclFormWidget(parent)->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, area);
    ASSERT_EQ(3, area->subWindowList().size());
    QMdiSubWindow* subA = area->subWindowList()[0];
    QMdiSubWindow* subB = area->subWindowList()[1];
    QMdiSubWindow* subC = area->subWindowList()[2];
    subB->showMinimized();
    subA->showMinimized();
    Settle();
    EXPECT_EQ(a.WindowState(), wsMinimized);
    EXPECT_EQ(b.WindowState(), wsMinimized);
    EXPECT_EQ(c.WindowState(), wsNormal);
    // The user drags the icons about; Arrange Icons puts them back in the order the children were made.
    subA->move(400, 100);
    subB->move(250, 300);
    Settle();
    const QRect before = subC->geometry();
    parent.ArrangeIcons();
    Settle();
    const int bottom = area->geometry().height() - TCustomForm::MDIIconHeight;
    EXPECT_EQ(subA->pos(), QPoint(0, bottom));
    EXPECT_EQ(subB->pos(), QPoint(TCustomForm::MDIIconWidth, bottom));
    EXPECT_EQ(subC->geometry(), before);
    EXPECT_EQ(a.Left(), 10);
    EXPECT_EQ(a.Width(), 300);
    subA->showNormal();
    Settle();
    EXPECT_EQ(a.WindowState(), wsNormal);
    EXPECT_EQ(subA->geometry(), QRect(10, 10, 300, 200));
    // Maximised by the program, and restored by Tile, which lays it out with the others.
    c.SetWindowState(wsMaximized);
    Settle();
    EXPECT_TRUE(subC->isMaximized());
    parent.Tile();
    Settle();
    EXPECT_FALSE(subC->isMaximized());
    EXPECT_EQ(c.WindowState(), wsNormal);
    parent.Hide();
    Settle();
    Application()->SetMainForm(nullptr);
}

// An MDI frame sized (or maximised) by the user lays out its bars and its child area for the
// window's new size: the status bar at the new bottom, the area between the bars.
TEST_F(VclFormsTest, AnMDIFrameSizedByTheUserFollowsItsWindow)
{
    TForm frame(nullptr);
    ReadFormText(frame, "object Main: TForm\n FormStyle = fsMDIForm\n Width = 600\n Height = 400\n"
                        " object Bar: TStatusBar\n Height = 20\n SimplePanel = True\n SimpleText = 'Ready'\n end\nend\n");
    Application()->SetMainForm(&frame);
    frame.Show();
    Settle();
    QWidget* window = uiqt::vclFormWidget(frame);
    ASSERT_NE(window, nullptr);
    auto* area = window->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    window->resize(900, 700);
    Settle();
    EXPECT_EQ(frame.ClientWidth(), 900);
    EXPECT_EQ(frame.ClientHeight(), 700);
    auto* bar = dynamic_cast<TControl*>(frame.FindComponent("Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Top() + bar->Height(), 700);
    EXPECT_EQ(bar->Width(), 900);
    EXPECT_EQ(area->geometry().width(), 900);
    EXPECT_EQ(area->geometry().bottom(), bar->Top() - 1);
    frame.Hide();
    Settle();
    Application()->SetMainForm(nullptr);
}

TEST_F(VclFormsTest, AnMDIChildWithoutASizeTakesTheDefaultPlaceInTheArea)
{
    TForm parent(nullptr);
    ReadFormText(parent, "object Main: TForm\n FormStyle = fsMDIForm\n Width = 800\n Height = 600\nend\n");
    Application()->SetMainForm(&parent);
    parent.Show();
    Settle();
    auto* area = uiqt::vclFormWidget(parent)->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, area);
    const QSize client = area->viewport()->size();
    // Made in code with no bounds, as the display windows are: it must not come up as an empty
    // frame of no size.
    TForm a(nullptr), b(nullptr), sized(nullptr);
    a.SetFormStyle(fsMDIChild);
    b.SetFormStyle(fsMDIChild);
    ReadFormText(sized, "object Sized: TForm\n FormStyle = fsMDIChild\n Left = 5\n Top = 7\n Width = 300\n Height = 200\nend\n");
    a.Show();
    b.Show();
    sized.Show();
    Settle();
    ASSERT_EQ(3, area->subWindowList().size());
    EXPECT_EQ(client.width() * 3 / 4, a.Width());
    EXPECT_EQ(client.height() * 3 / 4, a.Height());
    EXPECT_EQ(0, a.Left());
    EXPECT_GT(a.ClientWidth(), 0);
    EXPECT_EQ(QRect(a.Left(), a.Top(), a.Width(), a.Height()), area->subWindowList()[0]->geometry());
    // The next one a step lower and to the right; one with its own bounds keeps them.
    EXPECT_EQ(24, b.Left());
    EXPECT_EQ(24, b.Top());
    EXPECT_EQ(QRect(5, 7, 300, 200), area->subWindowList()[2]->geometry());
    a.Hide();
    b.Hide();
    sized.Hide();
    Settle();
    Application()->SetMainForm(nullptr);
}

TEST_F(VclFormsTest, AnMDIChildResizedOrMaximisedInTheAreaLaysItsFormOutAgain)
{
    TForm parent(nullptr);
    ReadFormText(parent, "object Main: TForm\n FormStyle = fsMDIForm\n Width = 800\n Height = 600\nend\n");
    Application()->SetMainForm(&parent);
    parent.Show();
    TForm plan(nullptr);
    ReadFormText(plan, "object Plan: TForm\n FormStyle = fsMDIChild\n Left = 10\n Top = 10\n Width = 300\n Height = 200\n"
                       " object Drawing: TPaintBox\n Align = alClient\n end\nend\n");
    int resized = 0;
    plan.OnResize = [&](TObject*) { ++resized; };
    plan.Show();
    Settle();
    auto* area = uiqt::vclFormWidget(parent)->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, area);
    QMdiSubWindow* sub = area->subWindowList().value(0);
    ASSERT_NE(nullptr, sub);
    auto* drawing = dynamic_cast<TControl*>(plan.FindComponent("Drawing"));
    ASSERT_NE(nullptr, drawing);
    // Larger and smaller than it was made: the form, its aligned drawing and the drawing's widget
    // follow the frame.
    for (const QRect r : {QRect(10, 10, 520, 380), QRect(30, 20, 180, 120)}) {
        const int before = resized;
        sub->setGeometry(r);
        Settle();
        EXPECT_EQ(r, QRect(plan.Left(), plan.Top(), plan.Width(), plan.Height()));
        EXPECT_GT(resized, before);
        EXPECT_EQ(plan.ClientWidth(), drawing->Width());
        EXPECT_EQ(plan.ClientHeight(), drawing->Height());
        QWidget* w = uiqt::vclFormWidget(plan)->findChild<QWidget*>(QStringLiteral("Drawing"));
        if (w)
            EXPECT_EQ(QSize(drawing->Width(), drawing->Height()), w->size());
    }
    sub->showMaximized();
    Settle();
    EXPECT_EQ(sub->geometry().size(), QSize(plan.Width(), plan.Height()));
    EXPECT_GT(plan.Width(), 520);
    plan.Hide();
    Settle();
    Application()->SetMainForm(nullptr);
}

TEST_F(VclFormsTest, TheInputBoxsButtonsFitTheirCaptionsInQtsFont)
{
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    TInputBoxForm box(nullptr);
    box.OK->SetCaption("A much longer translated caption");
    box.Show();
    Settle();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const int need = QFontMetrics(font).horizontalAdvance(QStringLiteral("A much longer translated caption")) + 16;
    EXPECT_EQ(need, box.OK->Width());
    EXPECT_EQ(75, box.Cancel->Width());
    // Centred in the row: (305 - (need + 8 + 75)) / 2.
    EXPECT_EQ((305 - (need + 8 + 75)) / 2, box.OK->Left());
    EXPECT_EQ(box.OK->Width(), WidgetOf<QPushButton>(box, "OK")->width());
    box.Hide();
    FreeLanguageLibrary();
}

} // namespace
