/*
 * Tests the annotation style dialog without showing a window, through a scripted front end that
 * records where popup menus would open. One test drives the macro menus, checking how a chosen
 * macro changes the text around the caret and where the menu is placed. The other loads a parsed
 * style into the form, edits it, presses OK and checks the stored style, including refused input.
 * The fixture supplies a small library with one style, two layer names and the front end.
 */
#include "feature-editor/ui/AnnotationProperties.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "platform/vcl/Forms.h"

namespace annotation_properties_test {

// Records where the menus pop up.
class MenuFrontEnd : public TScriptedFormFrontEnd {
public:
    // Records the call instead of opening a menu, so a test can check the menu and its position
    // and then click an item directly.
    void Popup(TPopupMenu& menu, int x, int y) override
    {
        shown = &menu;
        at = {x, y};
    }
    // A client area whose corner lies below and right of the form's.
    TPoint ClientOrigin(const TCustomForm& form) override { return TPoint{form.Left() + 4, form.Top() + 30}; }
    // Stays null until a menu pops up, which is how a test sees that a key opened none.
    TPopupMenu* shown = nullptr;
    std::pair<int, int> at;
};

class AnnotationProperties : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        // The style gets one point text and one line text, so the load test can tell that each
        // goes to its own edit.
        Parse("VERSION FC SRCLIB C\nDECLARE Labels\nTABLE Text Style\nBEGIN\n"
              "  \"On\":=\"[Name]\"\n  \"Below centre\":=\"[Distance]\"\nEND\n",
              lib);
        // Added out of alphabetical order, so the load test can see that the form sorts them.
        layers.Add("Walls");
        layers.Add("Trees");
    }
    TAnnotationStyle& style() { return *lib.AnnotationStyles.at(0); }
    // Searches the top level and one level of submenus, and returns null for an unknown name;
    // callers assert on that or click the result at once.
    static TMenuItem* item(TPopupMenu& menu, const std::string& name)
    {
        for (int i = 0; i < menu.Items().Count(); ++i) {
            TMenuItem* m = menu.Items().Items(i);
            if (m->Name() == name)
                return m;
            for (int j = 0; j < m->Count(); ++j)
                if (m->Items(j)->Name() == name)
                    return m->Items(j);
        }
        return nullptr;
    }
    TFeatureCodeLibrary lib;
    TStringList layers;
    MenuFrontEnd front;
    // Declared after front, so it is destroyed first and the front end outlives the scope that
    // refers to it.
    TFormFrontEndScope scope{front};
};

TEST_F(AnnotationProperties, MacrosGoInAtTheCaret)
{
    TfrmAnnotationProperties form(nullptr);
    EXPECT_EQ(form.HelpContext, 4518);
    TMenuItem* easting = item(*form.popPoint, "mnuPointEasting");
    TMenuItem* newLine = item(*form.popPoint, "mnuPointNewLine");
    TMenuItem* tab = item(*form.popPoint, "mnuPointTab");
    ASSERT_TRUE(easting && newLine && tab);
    // Start and length describe the selection before the click; a length of 0 is a bare caret. In
    // "[North] [Ea" the selection 2, 3 covers "ort", and just those letters are replaced, although
    // they stand inside a macro.
    struct Case {
        const char* text;
        int start, length;
        TMenuItem* chosen;
        const char* result;
    } const cases[] = {
        {"[Nam", 4, 0, easting, "[Easting]"},          // an unfinished macro is replaced
        {"ab [Nam] cd", 5, 0, easting, "ab [Easting] cd"}, // so is the one the caret stands in
        {"[Name] x", 8, 0, easting, "[Name] x[Easting]"},  // a closed macro stays
        {"A B", 1, 0, easting, "A[Easting] B"},
        {"Hello World", 6, 5, easting, "Hello [Easting]"}, // a selection is replaced
        {"[North] [Ea", 2, 3, easting, "[N[Easting]h] [Ea"},
        {"Up", 2, 0, newLine, "Up|"},                 // characters come without brackets
        {"Up", 0, 0, tab, "\\tUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form.txtPointRight->SetText(c.text);
        form.txtPointRight->SetSel(c.start, c.length);
        form.pageProperties->SetActivePage(form.tabPoints);
        // The edit's Tag is the number of its macro button, so this acts as a press on the button
        // beside the edit.
        form.ButMacroMouseDown(form.txtPointRight->Tag);
        EXPECT_EQ(front.shown, form.popPoint);
        c.chosen->Click();
        EXPECT_EQ(form.txtPointRight->Text(), c.result);
        // The caret ends up behind the whole text, not behind the inserted macro: for "A[Easting]
        // B" that is 12, not 10.
        EXPECT_EQ(form.txtPointRight->SelStart(), static_cast<int>(std::string(c.result).size()));
        EXPECT_EQ(form.txtPointRight->SelLength(), 0);
    }

    // Ctrl+Enter in the arcs' Floating edit opens the arc menu at its button's lower right
    // corner; a plain Enter does nothing.
    form.pageProperties->SetActivePage(form.tabArcs);
    // The loop above left the point menu here, so it is cleared to make the next check meaningful.
    front.shown = nullptr;
    // Passed by reference: the handler sets a key it has used to 0 and leaves an ignored one at
    // 13.
    unsigned short enter = 13;
    form.TxtMacroKeyDown(*form.txtArcFloating, enter, 0);
    EXPECT_EQ(enter, 13);
    EXPECT_EQ(front.shown, nullptr);
    form.TxtMacroKeyDown(*form.txtArcFloating, enter, ssCtrl);
    EXPECT_EQ(enter, 0);
    ASSERT_EQ(front.shown, form.popArc);
    EXPECT_EQ(form.FMacroEdit, form.txtArcFloating);
    const TSpeedButton& button = *form.MacroButtons[17];
    EXPECT_EQ(form.txtArcFloating->Tag, 17);
    // The menu's right edge at the button's lower right corner, from the client area's corner.
    EXPECT_EQ(form.popArc->Alignment, paRight);
    // The 4 here and the 30 below come from ClientOrigin; the positions of the page control, the
    // tab and the button are added to reach screen coordinates.
    EXPECT_EQ(front.at.first, form.Left() + 4 + form.pageProperties->Left() + form.tabArcs->Left() + button.Left() + 17);
    EXPECT_EQ(front.at.second, form.Top() + 30 + form.pageProperties->Top() + form.tabArcs->Top() + button.Top() + 17);
    item(*form.popArc, "mnuArcRadius")->Click();
    EXPECT_EQ(form.txtArcFloating->Text(), "[Radius]");
}

TEST_F(AnnotationProperties, LoadsAndStoresTheStyle)
{
    TfrmAnnotationProperties form(nullptr);
    form.SetLayers(layers);
    EXPECT_EQ(form.lstLayer->Items.Items(), (std::vector<std::string>{"Trees", "Walls"}));
    form.LoadStyle(&style());
    EXPECT_EQ(form.Caption(), FormatLangMessage(LoadLangString(22086), {"Labels"}, false));
    // Layer mode 0 has no item and stays 0.
    EXPECT_EQ(form.optsLayer->ItemIndex(), -1);
    EXPECT_FALSE(form.lstLayer->Enabled());
    EXPECT_EQ(form.txtPointOn->Text(), "[Name]");
    EXPECT_EQ(form.txtLineBelowCentre->Text(), "[Distance]");
    // The surrounding spaces check that OK trims the text before storing it.
    form.txtArcAboveRight->SetText("  [Radius]  ");
    form.butOK->Click();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(style().LayerMode, 0);
    EXPECT_EQ(style().ArcTexts.Get(2), "[Radius]");
    EXPECT_EQ(style().PointTexts.Count(), 4);
    EXPECT_EQ(style().LineTexts.Get(4), "[Distance]");

    // The chosen layer: the default entry stores none, a typed one is kept; an empty one is
    // refused on the first page.
    struct Case {
        const char* layer;
        std::string refusal;
        const char* stored;
    } const cases[] = {
        {"  ", LoadLangString(22088), ""},
        {"(default)", "", ""},
        {" Kerbs ", "", "Kerbs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        TfrmAnnotationProperties chosen(nullptr);
        chosen.SetLayers(layers);
        chosen.LoadStyle(&style());
        // Item 0 stands for layer mode 1 and item 1 for mode 2, which is why mode 0 has no item to
        // select.
        chosen.optsLayer->UserSelect(0);
        EXPECT_TRUE(chosen.lstLayer->Enabled());
        chosen.lstLayer->UserSetText(c.layer);
        // Starts on another page, so the check after a refusal shows that the form itself went
        // back to the settings page.
        chosen.pageProperties->SetActivePage(chosen.tabArcs);
        if (!c.refusal.empty()) {
            try {
                chosen.butOK->Click();
                // Reached when OK does not throw; without it, a form that accepted the blank layer
                // could pass the message check unnoticed.
                ADD_FAILURE() << "accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.what(), c.refusal);
            }
            EXPECT_EQ(chosen.ModalResult(), mrNone);
            EXPECT_EQ(chosen.pageProperties->ActivePage(), chosen.tabSettings);
            continue;
        }
        chosen.butOK->Click();
        EXPECT_EQ(style().LayerMode, 1);
        EXPECT_EQ(style().Layer, c.stored);
    }
    // Back in mode 1 with a layer: the box shows it; mode 2 keeps the layer stored.
    TfrmAnnotationProperties again(nullptr);
    again.SetLayers(layers);
    again.LoadStyle(&style());
    EXPECT_EQ(again.lstLayer->Text(), "Kerbs");
    again.optsLayer->UserSelect(1);
    EXPECT_FALSE(again.lstLayer->Enabled());
    again.txtName->SetText("  ");
    // The same form is used again after the refusal, which shows that a failed OK leaves it
    // usable.
    EXPECT_THROW(again.butOK->Click(), Exception);
    again.txtName->SetText(" Notes ");
    again.chkIsDeclared->Toggle();
    again.butOK->Click();
    EXPECT_EQ(style().Name, "Notes");
    EXPECT_EQ(style().LayerMode, 2);
    EXPECT_EQ(style().Layer, "Kerbs");
    EXPECT_FALSE(style().IsDeclared);
}

} // namespace annotation_properties_test
