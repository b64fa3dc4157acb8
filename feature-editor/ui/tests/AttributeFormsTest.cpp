/*
 * Drives the dialogs for a new attribute and for an item of a menu attribute, checking which input
 * they refuse, with which message, and what they hand back. A form is used in two ways: OK is
 * clicked directly without showing it, or a script queued with forms.Add runs when the form is
 * shown and has to end it. The script must therefore be queued before the call that shows the
 * form. Expected messages are loaded by number instead of being spelled out.
 */
#include "feature-editor/ui/AttributeForms.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "feature-editor/model/AttributeMgr.h"
#include "platform/vcl/Forms.h"

namespace attribute_forms_test {

class AttributeForms : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        // The page's placeholder at 0 carries a name that a new attribute may take all the same.
        attributes.Items.push_back(AttributeClasses()[0].Make(&attributes));
        attributes.Items[0]->Name = "Placeholder";
        attributes.Items.push_back(AttributeClasses()[2].Make(&attributes));
        // Unlike the placeholder's, this name is taken, in whatever letter case it is typed.
        attributes.Items[1]->Name = "Owner";
    }
    static std::string msg(unsigned n, const std::vector<std::string>& args = {})
    {
        return FormatLangMessage(LoadLangString(n), args, false);
    }
    // The message OK raises, or "" when the dialog closes with OK.
    template <class Form>
    static std::string ok(Form& form)
    {
        try {
            form.butOK->Click();
        } catch (const Exception& e) {
            // A refusal must leave the dialog open, so the result has to be mrNone even when an
            // earlier OK on the same form gave mrOk.
            EXPECT_EQ(form.ModalResult(), mrNone);
            return e.what();
        }
        EXPECT_EQ(form.ModalResult(), mrOk);
        return "";
    }
    TFeatureCodeAttributes attributes;
    TScriptedFormFrontEnd forms;
    // Declared after forms because it is built from it; members are destroyed in reverse order, so
    // the scope ends while forms still exists.
    TFormFrontEndScope scope{forms};
};

TEST_F(AttributeForms, NewAttributeChecksTheNameAndGivesTheChosenKind)
{
    struct Case {
        const char* typed;
        std::string refusal;
    } const cases[] = {
        {"", msg(22258)},
        {"   ", msg(22258)},
        {" A name of twenty-one!", msg(23207, {" A name of twenty-one!"})},
        {"  owner ", msg(22259, {"owner"})},
        {"Placeholder", ""},
        {"Twenty characters ok", ""},
    };
    // Spaces at the ends do not count: "  owner " is compared as "owner" and clashes with "Owner".
    // "Twenty characters ok" has exactly 20 characters and passes. The refused long name has 21
    // after its leading space, and the message quotes it with that space.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmNewAttribute form(nullptr);
        form.Attributes = &attributes;
        EXPECT_EQ(form.txtAttributeName->MaxLength, 20);
        // Put in whole: typing stops at 20 characters.
        form.txtAttributeName->SetText(c.typed);
        EXPECT_EQ(ok(form), c.refusal);
        if (c.refusal.empty())
            EXPECT_EQ(form.AttributeName, StripSpaces(c.typed));
    }

    // Shown, the dialog starts at Menu although Separator is checked in the design; each button
    // gives its class, named by the hint whatever the language calls the kind.
    TfrmNewAttribute form(nullptr);
    EXPECT_EQ(form.HelpContext, 4507);
    EXPECT_TRUE(form.optSeparator->Checked());
    form.Attributes = &attributes;
    TRadioButton* const buttons[] = {form.optMenu, form.optNumeric, form.optText, form.optDate,
                                     form.optTime, form.optFileName, form.optSeparator};
    const char* const kinds[] = {"Menu", "Numeric", "Text", "Date", "Time", "File name", "Separator"};
    // Queued here and run by ShowModal below; setting the modal result is what ends the dialog.
    forms.Add([&](TCustomForm&) {
        EXPECT_TRUE(form.optMenu->Checked());
        ASSERT_NE(form.AttributeClass, nullptr);
        EXPECT_EQ(form.AttributeClass->TypeName, "Menu");
        form.SetModalResult(mrCancel);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    // OK does not add the name to the attributes, so "Height" stays free through all seven rounds.
    form.txtAttributeName->UserSetText("Height");
    for (int i = 0; i < 7; ++i) {
        buttons[i]->SetChecked(true);
        EXPECT_EQ(buttons[i]->Hint(), kinds[i]);
        EXPECT_EQ(ok(form), "");
        ASSERT_NE(form.AttributeClass, nullptr);
        EXPECT_EQ(form.AttributeClass->TypeName, kinds[i]);
    }
}

TEST_F(AttributeForms, MenuItemChecksNamesAndBarsAndEditsWithItsOwnName)
{
    TListView list(nullptr);
    for (const char* name : {"Brick", "Timber"})
        list.Add()->SetCaption(name);
    // The selected item stands for the one being edited, which may keep its own name.
    list.Item(1)->SetSelected(true);

    TfrmMenuValueAttribute form(nullptr);
    EXPECT_EQ(form.HelpContext, 4515);
    EXPECT_EQ(form.txtUserCode1->MaxLength, 6);
    // A new item: the boxes start empty, a typed name, two codes and the default mark come back.
    forms.Add([&](TCustomForm&) {
        EXPECT_EQ(form.Caption(), LoadLangString(22247));
        EXPECT_EQ(form.butOK->Caption(), LoadLangString(22248));
        EXPECT_EQ(form.MenuName(), "");
        EXPECT_FALSE(form.IsDefault());
        form.txtMenuCaption->UserSetText(" Stone ");
        // Typing stops at the box's limit of 6, so "ST1234567" comes back as "ST1234". The name
        // above, in contrast, keeps its outer spaces.
        form.txtUserCode1->UserSetText("ST1234567");
        form.txtUserCode2->UserSetText("S2");
        form.chkMenuDefault->Toggle();
        form.butOK->Click();
    });
    // Leftovers that ExecuteNew has to clear before the script above looks at the boxes.
    form.SetMenuName("left over");
    form.SetIsDefault(true);
    ASSERT_TRUE(form.ExecuteNew(list));
    EXPECT_FALSE(form.EditMode);
    EXPECT_EQ(form.MenuName(), " Stone ");
    EXPECT_EQ(form.UserCode1(), "ST1234");
    EXPECT_EQ(form.UserCode2(), "S2");
    EXPECT_TRUE(form.IsDefault());

    struct Case {
        bool editing;
        const char *name, *code1, *code2;
        std::string refusal;
        TEdit* focus;
    } const cases[] = {
        {false, "  ", "", "", msg(22251), form.txtMenuCaption},
        {false, "timber", "", "", msg(22252), form.txtMenuCaption},
        {true, "timber", "", "", "", nullptr},
        {true, "BRICK", "", "", msg(22252), form.txtMenuCaption},
        {false, "Gra|vel", "", "", msg(22253), form.txtMenuCaption},
        {false, "Gravel", "G|", "", msg(22254), form.txtUserCode1},
        {false, "Gravel", "G", "|", msg(22255), form.txtUserCode2},
        {false, "Gravel", "G1", "G2", "", nullptr},
    };
    // Timber is selected, so "timber" is refused for a new item but accepted while editing, where
    // the selected item is left out of the comparison; "BRICK" then still clashes with the other
    // item. A bar is refused in the name and in either code, each with its own message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set by hand, since ExecuteNew and ExecuteEdit would show the form.
        form.MenuList = &list;
        form.EditMode = c.editing;
        form.SetMenuName(c.name);
        form.SetUserCode1(c.code1);
        form.SetUserCode2(c.code2);
        EXPECT_EQ(ok(form), c.refusal);
    }

    // Editing: the caption changes, the values put in stay for the user to change.
    forms.Add([&](TCustomForm&) {
        EXPECT_EQ(form.Caption(), LoadLangString(22250));
        EXPECT_EQ(form.MenuName(), "Timber");
        form.butCancel->Click();
    });
    // ExecuteEdit keeps what was put in beforehand, where ExecuteNew empties the boxes. Cancel
    // makes it return false.
    form.SetMenuName("Timber");
    EXPECT_FALSE(form.ExecuteEdit(list));
    EXPECT_TRUE(form.EditMode);
}

} // namespace attribute_forms_test
