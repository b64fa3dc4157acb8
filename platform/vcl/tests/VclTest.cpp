/*
 * Exercises forms and controls without a real screen: a test builds a form, often from form-file
 * text, acts on it as the program or the user would, and checks the state and events that follow.
 * Modal forms are answered by steps queued in a scripted front end, and file choices and message
 * boxes by a scripted chooser and prompter. Posted messages, timers and delayed frees take effect
 * when a test calls ProcessMessages. The fixture installs the front end, a fixed screen size and
 * an empty registry before each test and undoes what is shared afterwards, so tests do not depend
 * on their order.
 */
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Toolbar97.h"

#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <thread>

namespace {

class VclTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        // The call hands back the front end that was installed before, which TearDown needs to put
        // it back.
        previous_ = SetFormFrontEnd(&frontEnd);
        // The expected positions of centred forms are worked out from this size.
        SetScreenSize(1920, 1080);
    }
    void TearDown() override
    {
        // The scripted front end is a member of the fixture and dies with it, so it is taken out
        // of use first.
        SetFormFrontEnd(previous_);
        Application()->Reset();
        win::RegistryStore::erase();
    }
    TScriptedFormFrontEnd frontEnd;

private:
    TFormFrontEnd* previous_ = nullptr;
};

class TTestForm : public TForm {
    VCL_CLASS(TTestForm)
public:
    // With no text the form stays empty, which suits tests that read a text themselves or build
    // the controls in code.
    explicit TTestForm(TComponent* owner, const std::string& text = std::string()) : TForm(owner)
    {
        // Handlers are registered before the text is read, because an event line such as OnClick =
        // ButtonClick is looked up among the registered names while reading. The name is tied to
        // its event type, and a name used for another type of event is refused.
        RegisterMethod("ButtonClick", TNotifyEvent([this](TObject*) { ++clicks; }));
        // The answer is taken from allowClose at the moment of asking, so a test can change it
        // while the form is open.
        RegisterMethod("FormCloseQuery", TCloseQueryEvent([this](TObject*, bool& can) { can = allowClose; }));
        if (!text.empty())
            ReadFormText(*this, text);
    }
    int clicks = 0;
    bool allowClose = true;
};

// Several tests share this form. It covers quotes written as #39, a string continued with +,
// nested controls, string lists and collection items. The edit is created after the button but has
// the lower tab order, and the status bar comes after the client panel, so neither result can come
// from creation order by chance.
const char* const kForm = R"(object TestForm: TTestForm
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  Caption = 'A '#39'test'#39' form' +
    ' in two parts'
  OnCloseQuery = FormCloseQuery
  object Top1: TPanel
    Align = alTop
    Height = 30
    object Go: TButton
      Left = 4
      Top = 4
      Caption = '&Go'
      ModalResult = mrOk
      OnClick = ButtonClick
      TabOrder = 1
    end
    object Name: TEdit
      Left = 100
      Top = 4
      TabOrder = 0
    end
  end
  object Client: TPanel
    Align = alClient
    object List: TListBox
      Items.Strings = (
        'one'
        'two')
      ItemIndex = 1
    end
  end
  object Bar: TStatusBar
    Panels = <
      item
        Text = 'Ready'
        Width = 120
      end
      item
        Width = 80
      end>
  end
end
)";

TEST_F(VclTest, AFormFileBuildsTheTreeInPropertyOrder)
{
    TTestForm f(nullptr, kForm);
    EXPECT_EQ("TestForm", f.Name());
    EXPECT_EQ("A 'test' form in two parts", f.Caption());
    auto* top = f.Find<TPanel>("Top1");
    auto* client = f.Find<TPanel>("Client");
    auto* bar = f.Find<TStatusBar>("Bar");
    EXPECT_EQ(&f, top->Parent());
    EXPECT_EQ(top, f.Find<TButton>("Go")->Parent());
    // Aligned: the bar at the bottom, the top panel above, the client panel between.
    EXPECT_EQ(TRect(Rect(0, 0, 400, 30)), top->BoundsRect());
    // The text gives the bar no height, so its default of 19 applies and its top lies at 281.
    EXPECT_EQ(TRect(Rect(0, 300 - 19, 400, 300)), bar->BoundsRect());
    // The client panel gets what the others leave, 30 to 281, although the bar is created after
    // it.
    EXPECT_EQ(TRect(Rect(0, 30, 400, 300 - 19)), client->BoundsRect());
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), f.Find<TListBox>("List")->Items.Items());
    EXPECT_EQ(1, f.Find<TListBox>("List")->ItemIndex());
    ASSERT_EQ(2u, bar->Panels.size());
    EXPECT_EQ("Ready", bar->Panels[0].Text);
    EXPECT_EQ(80, bar->Panels[1].Width);
    // The tab order the file gives, not the order of creation.
    EXPECT_EQ(0, f.Find<TEdit>("Name")->TabOrder());
    EXPECT_EQ(1, f.Find<TButton>("Go")->TabOrder());
    EXPECT_FALSE(f.Loading());
    // The click goes through the OnClick name in the text to the registered handler, which counts
    // it.
    f.Find<TButton>("Go")->Click();
    EXPECT_EQ(1, f.clicks);
    // Resizing keeps the alignment.
    f.SetBounds(0, 0, 500, 400);
    EXPECT_EQ(500, client->Width());
    // 400 less the bar's 19 and the top panel's 30 leaves 351.
    EXPECT_EQ(400 - 19 - 30, client->Height());
}

TEST_F(VclTest, BrokenFormFilesAreRefusedWithTheirLine)
{
    // Each text has one fault, paired with a part of the message it must raise. They cover broken
    // syntax, unknown classes, properties and methods, values of the wrong type or out of range,
    // duplicate or invalid names, and references to missing components.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "object expected"},
        {"object F: TTestForm\n  Caption = 'open", "unterminated string"},
        {"object F: TTestForm\n  Caption = 'x'\n", "end expected"},
        {"object F: TTestForm\n  object B: TNoSuchClass\n  end\nend\n", "Class TNoSuchClass not found"},
        {"object F: TTestForm\n  Colour = clRed\nend\n", "Property Colour does not exist"},
        {"object F: TTestForm\n  Width = 'wide'\nend\n", "an integer expected"},
        {"object F: TTestForm\n  OnCloseQuery = Nowhere\nend\n", "method Nowhere not found"},
        {"object F: TTestForm\n  OnCloseQuery = ButtonClick\nend\n", "has another type"},
        {"object F: TTestForm\n  object B: TButton\n  end\n  object B: TButton\n  end\nend\n", "already exists"},
        {"object F: TTestForm\n  object L: TLabel\n    FocusControl = Missing\n  end\nend\n", "Missing not found"},
        {"object F: TTestForm\n  Width = 99999999999999999999\nend\n", "number expected"},
        {"object F: TTestForm\nend\nobject G: TTestForm\nend\n", "text after the last end"},
        {"object F: TListBox\nend\n", "not a TTestForm"},
        {"object F.G: TTestForm\nend\n", "'F.G' is not a valid component name"},
        {"object F: TTestForm\n  object B.C: TButton\n  end\nend\n", "'B.C' is not a valid component name"},
        {"object F: TTestForm\n  Tag = #999\nend\n", "character number"},
        {"\x01\x02\xff\xfe garbage", "object expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TTestForm f(nullptr);
        try {
            ReadFormText(f, c.text);
            // Reached when the broken text was read without an error.
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.says)) << e.what();
            // A failed read takes back what it had already built. In the duplicate name case the
            // first B exists by the time the second is refused, and it has to be gone again.
            EXPECT_EQ(0, f.ComponentCount());
            EXPECT_FALSE(f.Loading());
        }
    }
    // Every truncation of a good file is refused, never half read.
    const std::string good = kForm;
    // Steps of 7 keep the number of reads small. The bound leaves out the text that lacks just its
    // last newline, since that one is still complete.
    for (size_t n = 0; n + 1 < good.size(); n += 7) {
        TTestForm f(nullptr);
        EXPECT_THROW(ReadFormText(f, good.substr(0, n)), EReadError) << n;
    }
}

TEST_F(VclTest, FormResourcesAreReadAgainWhenTheirFileChanges)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("vcl_forms_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    SetFormFileFolder(folder.string());
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(folder / "Small.dfm", std::ios::binary) << "object F: TTestForm\n Caption = 'First'\nend\n";
    {
        TTestForm f(nullptr);
        ReadFormResource(f, "Small");
        EXPECT_EQ("First", f.Caption());
    }
    // The same file name gets a new text; a copy kept from the first read would still give First.
    std::ofstream(folder / "Small.dfm", std::ios::binary) << "object F: TTestForm\n Caption = 'Second one'\nend\n";
    {
        TTestForm f(nullptr);
        ReadFormResource(f, "Small");
        EXPECT_EQ("Second one", f.Caption());
    }
    TTestForm f(nullptr);
    EXPECT_THROW(ReadFormResource(f, "Missing"), EReadError);
    SetFormFileFolder(std::string());
    fs::remove_all(folder);
}

TEST_F(VclTest, OwnersFreeTheirComponentsAndTellTheOthers)
{
    // Created on the heap because the order of deletion is what is tested: the menu and the edit
    // go first, the form last.
    auto* f = new TTestForm(nullptr);
    auto* label = new TLabel(f);
    auto* edit = new TEdit(f);
    label->SetParent(f);
    edit->SetParent(f);
    label->SetFocusControl(edit);
    auto* menu = new TPopupMenu(f);
    edit->SetPopupMenu(menu);
    // The edit still points to the menu. Its deletion has to reach the edit, or PopupMenu() would
    // return a dangling pointer.
    delete menu;
    EXPECT_EQ(nullptr, edit->PopupMenu());
    delete edit;
    EXPECT_EQ(nullptr, label->FocusControl());
    // The deleted edit has left the form both as a child control and as an owned component, and
    // the label is what remains.
    EXPECT_EQ(1, f->ControlCount());
    EXPECT_EQ(1, f->ComponentCount());
    // A component name cannot begin with a digit.
    EXPECT_THROW(label->SetName("1abc"), EComponentError);
    delete f; // frees the label
}

TEST_F(VclTest, ACheckListKeepsItsChecksApartFromTheChosenLine)
{
    TTestForm f(nullptr);
    auto* list = new TCheckListBox(&f);
    list->SetParent(&f);
    for (const char* s : {"CL", "EP", "TOE"})
        list->Items.Add(s);
    int clicks = 0;
    list->OnClickCheck = [&](TObject*) { ++clicks; };
    // Checking from the program raises no OnClickCheck; the single click counted below comes from
    // UserToggle.
    list->SetChecked(0, true);
    list->UserToggle(2);
    // Choosing a line leaves the checks as they are.
    list->UserSelect(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->Checked(0) && !list->Checked(1) && list->Checked(2));
    EXPECT_EQ(clicks, 1);
    list->UserToggle(2);
    EXPECT_FALSE(list->Checked(2));
    // A greyed list takes no clicks; lines beyond the list are unchecked, and cannot be checked.
    list->SetEnabled(false);
    list->UserToggle(1);
    EXPECT_FALSE(list->Checked(1));
    EXPECT_EQ(clicks, 2);
    // Three lines have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(list->Checked(3));
    EXPECT_THROW(list->SetChecked(3, true), EInvalidOperation);
    list->ClearChecks();
    EXPECT_FALSE(list->Checked(0));
}

TEST_F(VclTest, AModalFormRunsUntilItsResultAndACloseQueryMayRefuse)
{
    TTestForm owner(nullptr);
    owner.Show();
    TTestForm f(nullptr, kForm);
    // This step is queued now and runs inside ShowModal below, while the form is open.
    frontEnd.Add([&](TCustomForm& form) {
        EXPECT_TRUE(form.Visible());
        EXPECT_TRUE(form.Modal());
        EXPECT_FALSE(owner.Enabled());
        f.allowClose = false;
        // The button asks for mrOk, but the close query refuses. The result goes back to mrNone,
        // so the form stays open and can be answered again.
        EXPECT_FALSE(ClickAndCheck(form, *f.Find<TButton>("Go")));
        EXPECT_EQ(mrNone, form.ModalResult());
        f.allowClose = true;
        EXPECT_TRUE(ClickAndCheck(form, *f.Find<TButton>("Go")));
    });
    EXPECT_EQ(mrOk, f.ShowModal());
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(owner.Enabled());
    // The refused click counts as well: the button's handler runs before the close query has its
    // say.
    EXPECT_EQ(2, f.clicks);
    // Nobody answers: cancelled.
    EXPECT_EQ(mrCancel, f.ShowModal());
    // A form that is already visible cannot be shown as modal.
    f.Show();
    EXPECT_THROW(f.ShowModal(), EInvalidOperation);
}

TEST_F(VclTest, CloseActionsHideFreeOrKeepTheForm)
{
    TTestForm keep(nullptr);
    keep.Show();
    keep.OnClose = [](TObject*, TCloseAction& a) { a = caNone; };
    keep.Close();
    EXPECT_TRUE(keep.Visible());
    // Without a handler the default action hides the form.
    keep.OnClose = nullptr;
    keep.Close();
    EXPECT_FALSE(keep.Visible());

    bool destroyed = false;
    // On the heap because caFree makes the application delete it; a form on the stack would be
    // destroyed twice.
    auto* freed = new TTestForm(nullptr);
    freed->OnDestroy = [&](TObject*) { destroyed = true; };
    freed->Show();
    freed->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    freed->Close();
    // The free is put off until messages are processed, so Close and the handlers it calls return
    // to a form that still exists.
    EXPECT_FALSE(destroyed);
    Application()->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

TEST_F(VclTest, TheFirstShowPlacesTheFormAsItsPositionAsks)
{
    TTestForm main(nullptr, "object M: TTestForm\n Left = 100\n Top = 100\n Width = 600\n Height = 400\nend\n");
    Application()->SetMainForm(&main);
    main.Show();
    // The form is 200 by 100. The middle of the screen gives (860, 490). The middle of the main
    // form, at (100, 100) and 600 by 400, gives (300, 250).
    const struct {
        const char* position;
        int left, top;
    } cases[] = {{"poDesigned", 5, 6}, {"poScreenCenter", (1920 - 200) / 2, (1080 - 100) / 2},
                 {"poMainFormCenter", 100 + (600 - 200) / 2, 100 + (400 - 100) / 2}};
    for (const auto& c : cases) {
        TTestForm f(nullptr, std::string("object F: TTestForm\n Left = 5\n Top = 6\n Width = 200\n Height = 100\n Position = ") +
                                 c.position + "\nend\n");
        f.Show();
        EXPECT_EQ(c.left, f.Left()) << c.position;
        EXPECT_EQ(c.top, f.Top()) << c.position;
        // Later shows keep where the user put it.
        f.Hide();
        f.SetBounds(1, 2, 200, 100);
        // The position is applied at the first show alone, so the bounds set while hidden are
        // kept.
        f.Show();
        EXPECT_EQ(1, f.Left());
    }
    // The main form is a local, so the application gives up its pointer before the form goes out
    // of scope.
    Application()->SetMainForm(nullptr);
}

TEST_F(VclTest, FocusMovesWithEnterAndExit)
{
    TTestForm f(nullptr, kForm);
    f.Show();
    auto* name = f.Find<TEdit>("Name");
    auto* go = f.Find<TButton>("Go");
    std::vector<std::string> seen;
    name->OnEnter = [&](TObject*) { seen.push_back("enter name"); };
    name->OnExit = [&](TObject*) { seen.push_back("exit name"); };
    go->OnEnter = [&](TObject*) { seen.push_back("enter go"); };
    name->SetFocus();
    go->SetFocus();
    EXPECT_TRUE(go->Focused());
    EXPECT_EQ(go, Screen()->ActiveControl());
    // The old control's exit comes before the new control's enter.
    EXPECT_EQ((std::vector<std::string>{"enter name", "exit name", "enter go"}), seen);
    go->SetEnabled(false);
    // Focusing a disabled control raises, and so does focusing a control on a hidden form.
    EXPECT_THROW(go->SetFocus(), EInvalidOperation);
    f.Hide();
    EXPECT_THROW(name->SetFocus(), EInvalidOperation);
}

// F1 that no handler takes asks the application for the help of the nearest control with a topic,
// up to the form; a handler that takes F1 keeps it.
TEST_F(VclTest, F1AsksForTheHelpOfTheNearestControlWithATopic)
{
    TTestForm f(nullptr, kForm);
    f.Show();
    std::vector<long> asked;
    Application()->OnHelp = [&](unsigned short command, long data, bool&) {
        EXPECT_EQ(command, 1);
        asked.push_back(data);
        return true;
    };
    auto* name = f.Find<TEdit>("Name");
    name->HelpContext = 77;
    // The key is passed by reference and comes back as 0 once it is taken, so it is set again
    // before each press.
    unsigned short key = VK_F1;
    name->SendKeyDown(key, 0);
    EXPECT_EQ(key, 0);
    name->HelpContext = 0;
    f.HelpContext = 5;
    key = VK_F1;
    // A context of 0 means no topic, so the search passes the edit and its panel and finds the
    // form's 5.
    name->SendKeyDown(key, 0);
    f.HelpContext = 0;
    key = VK_F1;
    // With no topic anywhere the application is still asked, with 0.
    name->SendKeyDown(key, 0);
    key = VK_F1;
    name->SendKeyDown(key, ssShift);  // Shift+F1 is no help request here
    name->OnKeyDown = [](TObject*, unsigned short& k, TShiftState) { k = 0; };
    key = VK_F1;
    name->SendKeyDown(key, 0);
    // Five presses give three requests: Shift+F1 and the press zeroed by the edit's own handler
    // ask for nothing.
    EXPECT_EQ(asked, (std::vector<long>{77, 5, 0}));
    // The handler refers to a local vector, so it is removed before that vector goes out of scope.
    Application()->OnHelp = nullptr;
}

TEST_F(VclTest, KeyPreviewLetsTheFormSeeKeysFirst)
{
    TTestForm f(nullptr, kForm);
    f.Show();
    f.KeyPreview = true;
    std::vector<std::string> seen;
    // Setting the key to 0 stops it here: A reaches both the form and the edit, Escape the form
    // alone.
    f.OnKeyDown = [&](TObject*, unsigned short& k, TShiftState) {
        seen.push_back("form");
        if (k == VK_ESCAPE)
            k = 0;
    };
    auto* name = f.Find<TEdit>("Name");
    name->OnKeyDown = [&](TObject*, unsigned short&, TShiftState) { seen.push_back("edit"); };
    unsigned short key = 'A';
    name->SendKeyDown(key, 0);
    key = VK_ESCAPE;
    name->SendKeyDown(key, 0);
    EXPECT_EQ((std::vector<std::string>{"form", "edit", "form"}), seen);
}

TEST_F(VclTest, MDIChildrenTileCascadeAndList)
{
    TTestForm parent(nullptr, "object P: TTestForm\n FormStyle = fsMDIForm\n Width = 800\n Height = 600\nend\n");
    // The children are created without naming a parent, so the main form has to be set before they
    // are shown.
    Application()->SetMainForm(&parent);
    parent.Show();
    TTestForm a(nullptr, "object A: TTestForm\n FormStyle = fsMDIChild\nend\n");
    TTestForm b(nullptr, "object B: TTestForm\n FormStyle = fsMDIChild\nend\n");
    TTestForm c(nullptr, "object C: TTestForm\n FormStyle = fsMDIChild\nend\n");
    a.Show();
    b.Show();
    c.Show();
    EXPECT_EQ((std::vector<TCustomForm*>{&a, &b, &c}), parent.MDIChildren());
    // Three children need two columns and two rows, so each gets 400 by 300 of the 800 by 600 and
    // the fourth cell stays empty.
    parent.Tile();
    EXPECT_EQ(TRect(Rect(0, 0, 400, 300)), a.BoundsRect());
    EXPECT_EQ(TRect(Rect(400, 0, 800, 300)), b.BoundsRect());
    EXPECT_EQ(TRect(Rect(0, 300, 400, 600)), c.BoundsRect());
    parent.Cascade();
    // The second child is moved by one step of 24 each way, and its size is two thirds of the
    // parent's: 800 gives 533 and 600 gives 400.
    EXPECT_EQ(TRect(Rect(24, 24, 24 + 533, 24 + 400)), b.BoundsRect());
    // A child's close minimises it.
    b.Close();
    EXPECT_EQ(wsMinimized, b.WindowState());
    Application()->SetMainForm(nullptr);
}

TEST_F(VclTest, PagesGridsMenusAndActionsAct)
{
    // ActivePage names a page that is declared further down, so the reference has to be settled
    // after the pages exist. The menu item has no caption of its own, just the name of an action.
    TTestForm f(nullptr, R"(object F: TTestForm
  object Pages: TPageControl
    ActivePage = Two
    object One: TTabSheet
      Caption = 'One'
    end
    object Two: TTabSheet
      Caption = 'Two'
    end
  end
  object Actions: TActionList
    object Save: TAction
      Caption = '&Save'
      OnExecute = ButtonClick
    end
  end
  object Menu: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Save1: TMenuItem
        Action = Save
      end
    end
  end
  object Grid: TStringGrid
    ColCount = 3
    RowCount = 3
    Options = [goEditing, goTabs]
  end
end
)");
    auto* pages = f.Find<TPageControl>("Pages");
    EXPECT_EQ(f.Find<TTabSheet>("Two"), pages->ActivePage());
    EXPECT_FALSE(f.Find<TTabSheet>("One")->Visible());
    bool allow = false;
    pages->OnChanging = [&](TObject*, bool& a) { a = allow; };
    pages->UserSelectPage(0);
    // The OnChanging handler said no, so the page with index 1 stays.
    EXPECT_EQ(1, pages->ActivePageIndex());
    allow = true;
    pages->UserSelectPage(0);
    EXPECT_EQ(0, pages->ActivePageIndex());

    auto* save = f.Find<TMenuItem>("Save1");
    ASSERT_NE(nullptr, save);
    // The caption comes from the linked action, and clicking the item runs the action's OnExecute.
    EXPECT_EQ("&Save", save->Caption);
    save->Click();
    EXPECT_EQ(1, f.clicks);
    EXPECT_EQ(1u, f.Find<TActionList>("Actions")->Actions().size());

    auto* grid = f.Find<TStringGrid>("Grid");
    f.Show();
    unsigned short key = VK_TAB;
    grid->SendKeyDown(key, 0);
    // Column 0 is fixed, so the grid starts in column 1; goTabs lets Tab move to the next cell
    // instead of leaving the grid.
    EXPECT_EQ(2, grid->Col());
    grid->SetEditorMode(true);
    grid->InplaceEditor()->UserSetText("typed");
    // Text typed in the editor reaches the cell at once, without closing the editor. Cells takes
    // the column first, then the row.
    EXPECT_EQ("typed", grid->Cells(2, 1));
    bool refuse = true;
    grid->OnSelectCell = [&](TObject*, int, int, bool& can) { can = !refuse; };
    EXPECT_FALSE(grid->FocusCell(1, 2));
    // A refused move leaves both the column and the row where they were.
    EXPECT_EQ(1, grid->Row());
    EXPECT_TRUE(grid->CellRect(1, 2).Width() > 0);
    // A cell outside the 3 by 3 grid has an empty rectangle and raises nothing.
    EXPECT_TRUE(grid->CellRect(5, 5).IsEmpty());
}

TEST_F(VclTest, ToolbarPlacementsAreSavedAndLoaded)
{
    const char* text = R"(object F: TTestForm
  Width = 600
  object TopDock: TDock97
    object Main: TToolbar97
      Width = 200
      Height = 26
      DockPos = 0
      object New: TToolbarButton97
      end
      object Sep: TToolbarSep97
      end
    end
    object Tools: TToolbar97
      Width = 150
      Height = 26
      DockPos = 10
    end
  end
  object BottomDock: TDock97
    Position = dpBottom
  end
end
)";
    const std::string key = "Software\\Test\\Toolbars";
    {
        TTestForm f(nullptr, text);
        auto* top = f.Find<TDock97>("TopDock");
        auto* tools = f.Find<TToolbar97>("Tools");
        // Tools cannot overlap Main: it follows at 200.
        EXPECT_EQ(200, tools->Left());
        EXPECT_EQ(26, top->Height());
        // A dock without bars keeps a height of 9, not 0.
        EXPECT_EQ(9, f.Find<TDock97>("BottomDock")->Height());
        tools->SetDockedTo(f.Find<TDock97>("BottomDock"));
        f.Find<TToolbar97>("Main")->SetDockedTo(nullptr);
        f.Find<TToolbar97>("Main")->FloatingPosition = TPoint{321, 123};
        // One bar has gone to the other dock and one floats, so this dock has shrunk from 26 to
        // its empty height.
        EXPECT_EQ(9, top->Height());
        EXPECT_TRUE(RegSaveToolbarPositions(f, key));
    }
    // Built from the same text as the first form, so a placement that differs from the text has to
    // come from the registry.
    TTestForm g(nullptr, text);
    RegLoadToolbarPositions(g, key);
    EXPECT_EQ(g.Find<TDock97>("BottomDock"), g.Find<TToolbar97>("Tools")->DockedTo());
    EXPECT_TRUE(g.Find<TToolbar97>("Main")->Floating());
    EXPECT_EQ((TPoint{321, 123}), g.Find<TToolbar97>("Main")->FloatingPosition);
    g.Find<TToolbar97>("Main")->UserClose();
    EXPECT_FALSE(g.Find<TToolbar97>("Main")->Visible());
}

TEST_F(VclTest, TimersAndPostedMessagesReachTheControls)
{
    TTestForm f(nullptr);
    TTimer timer(&f);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        // Switching itself off in the first tick keeps the count at exactly 1.
        timer.SetEnabled(false);
    };
    timer.SetInterval(10);
    // Waits in steps of 5 ms, about a second at most, and stops at the first tick. ProcessMessages
    // is what delivers the tick, so sleeping alone would not do.
    for (int i = 0; i < 200 && ticks == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Application()->ProcessMessages();
    }
    EXPECT_EQ(1, ticks);

    // Adds up the WParam of one message and passes each message on, so the usual handling still
    // happens.
    class TCounting : public TWinControl {
    public:
        using TWinControl::TWinControl;
        int seen = 0;
        void WndProc(TMessage& m) override
        {
            if (m.Msg == WM_USER + 5)
                seen += static_cast<int>(m.WParam);
            TWinControl::WndProc(m);
        }
    };
    TCounting c(&f);
    PostMessage(c.Handle(), WM_USER + 5, 3, 0);
    // A posted message waits in the queue until messages are processed.
    EXPECT_EQ(0, c.seen);
    Application()->ProcessMessages();
    EXPECT_EQ(3, c.seen);
    // A sent message is handled before the call returns, so the total is 3 + 4 with no further
    // processing.
    SendMessage(c.Handle(), WM_USER + 5, 4, 0);
    EXPECT_EQ(7, c.seen);
}

TEST_F(VclTest, DialogsAndMessagesGoThroughTheChooserAndThePrompter)
{
    CScriptedChooser chooser;
    // The scopes put the scripted chooser and prompter in place of the usual ones until the test
    // ends.
    CChooserScope chooserScope(chooser);
    CScriptedPrompter prompter{IDNO};
    CPrompterScope prompterScope(prompter);
    TOpenDialog open(nullptr);
    open.Filter = "Roads|*.rdf";
    open.Title = "Open a road";
    // The answer is queued before Execute, which would otherwise find none waiting.
    chooser.AnswerFile({"/data/road.rdf"});
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ("/data/road.rdf", open.FileName);
    ASSERT_EQ(1u, chooser.FileChoices().size());
    EXPECT_STREQ("Open a road", chooser.FileChoices()[0].title.GetString());
    EXPECT_EQ(mrNo, MessageDlg("Replace it?", mtConfirmation, mbYesNoCancel, 0));
    // The dialog type picks the icon and the button set picks the buttons, joined into one message
    // box type.
    EXPECT_EQ(MB_YESNOCANCEL | MB_ICONQUESTION, prompter.Prompts().back().type);
    // With OK as the sole button the result is mrOk, although the prompter is set to answer IDNO.
    EXPECT_EQ(mrOk, MessageDlg("Done", mtInformation, mbOK, 0));
}

TEST_F(VclTest, PaintBoxesPaintThroughTheRasterBackend)
{
    TBitmap bitmap;
    bitmap.SetSize(40, 20);
    TPaintBox box(nullptr);
    box.SetBounds(0, 0, 40, 20);
    box.OnPaint = [&](TObject*) {
        box.Canvas.Brush.Color = clRed;
        box.Canvas.FillRect(Rect(0, 0, 20, 20));
        box.Canvas.Pen.Color = clBlue;
        box.Canvas.MoveTo(25, 10);
        box.Canvas.LineTo(39, 10);
    };
    // The box has no parent to paint on, so it borrows the bitmap's drawing surface. This comes
    // before Paint, so that the pixels can be read back from the bitmap.
    box.Canvas.SetHandle(bitmap.Canvas().Handle());
    box.Paint();
    EXPECT_EQ(0xFF0000u, bitmap.Pixel(5, 5));
    EXPECT_EQ(0x0000FFu, bitmap.Pixel(30, 10));
    // Neither the rectangle, which ends at x = 20, nor the line at y = 10 touches this point, so
    // it keeps the white of a new bitmap.
    EXPECT_EQ(0xFFFFFFu, bitmap.Pixel(30, 3));
    EXPECT_GT(box.Canvas.TextWidth("Wide text"), box.Canvas.TextWidth("W"));
}

} // namespace
