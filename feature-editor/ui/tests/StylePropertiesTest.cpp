/*
 * Drives the point and line style dialogs without a user and checks which input they accept and
 * what they store. A test fills the form's F fields, calls FormShow to carry them into the
 * controls, changes the controls, and presses OK through a helper that turns a refusal into its
 * message text. Accepted values are then read back from the same F fields. One form often serves
 * several OK presses, so later checks in a test build on the state left by earlier ones. The last
 * test calls the line preview's rectangle function directly.
 */
#include "feature-editor/ui/StyleProperties.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "platform/vcl/Forms.h"

namespace style_properties_test {

class StyleProperties : public LintroveTest {
protected:
    // Builds the expected text from the same numbered language strings, so the tests compare
    // message numbers and arguments, not wording.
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
            // A refusal has to leave the result at mrNone even when an earlier OK on the same form
            // was accepted; the case tables below reuse one form and depend on this.
            EXPECT_EQ(form.ModalResult(), mrNone);
            return e.what();
        }
        EXPECT_EQ(form.ModalResult(), mrOk);
        return "";
    }
    // ASSERT_GE needs a function returning void and leaves only this helper, so after an unknown
    // name the calling test still runs on with the old selection.
    static void choose(TListBox& list, const std::string& name)
    {
        const int i = list.Items.IndexOf(name);
        ASSERT_GE(i, 0) << name;
        list.UserSelect(i);
    }
    // The F fields must be set before FormShow, which fills the controls from them: "2 m" then
    // shows as "2.0 m" and the rotation as "15".
    static void point(TfrmPointStyleProperties& form, const std::string& symbol, const std::string& colour)
    {
        form.SetStyleName("Marks");
        form.FSymbol = symbol;
        form.FColour = colour;
        form.FSize.Parse("2 m");
        form.FRotation = 15;
        form.FormShow();
    }
};

TEST_F(StyleProperties, SymbolsDecideColourAndSize)
{
    TfrmPointStyleProperties form(nullptr);
    EXPECT_EQ(form.HelpContext, 4516);
    // The symbol is given in small letters on purpose: the list must still select its entry
    // "Cross".
    point(form, "cross", LoadLangString(22065));
    EXPECT_EQ(form.Caption(), "Marks - " + LoadLangString(22395));
    EXPECT_EQ(form.lstPointStyles->Items.Get(form.lstPointStyles->ItemIndex()), "Cross");
    EXPECT_EQ(form.lstColour->Text(), LoadLangString(22065));
    EXPECT_EQ(form.lstColour->Items.Count(), 18);
    EXPECT_TRUE(form.txtDiameter->Enabled());
    EXPECT_EQ(form.txtDiameter->Text(), "2.0 m");
    EXPECT_EQ(form.txtSymbolRotation->Text(), "15");

    // A symbol with colours of its own locks the list on its own entry; a free one brings the
    // colour chosen before back and drops the entry again.
    const std::string own = LoadLangString(22402);
    choose(*form.lstPointStyles, "Control Point");
    EXPECT_FALSE(form.lstColour->Enabled());
    EXPECT_EQ(form.lstColour->Text(), own);
    choose(*form.lstPointStyles, "Circle");
    EXPECT_TRUE(form.lstColour->Enabled());
    EXPECT_EQ(form.lstColour->Text(), LoadLangString(22065));
    EXPECT_EQ(form.lstColour->Items.IndexOf(own), -1);

    // A symbol of fixed size disables the diameter; OK then keeps the size given.
    choose(*form.lstPointStyles, "Dot");
    EXPECT_FALSE(form.txtDiameter->Enabled());
    EXPECT_EQ(ok(form), "");
    EXPECT_EQ(form.FSymbol, "Dot");
    // The disabled diameter does not touch the stored size, which is still the 2 m set by point().
    EXPECT_EQ(SourceText(form.FSize), "2.0 m");
    EXPECT_EQ(form.FColour, LoadLangString(22065));

    // A colour the table does not know is offered and kept.
    TfrmPointStyleProperties odd(nullptr);
    point(odd, "Cross", "Teal blue");
    EXPECT_EQ(odd.lstColour->Text(), "Teal blue");
    // One more than the 18 entries counted above, because the unknown colour gets an entry of its
    // own.
    EXPECT_EQ(odd.lstColour->Items.Count(), 19);
    EXPECT_EQ(ok(odd), "");
    EXPECT_EQ(odd.FColour, "Teal blue");
    // The default colour entry stores none; a fixed colour stores none either.
    odd.lstColour->UserSelect(0);
    EXPECT_EQ(ok(odd), "");
    EXPECT_EQ(odd.FColour, "");
    choose(*odd.lstPointStyles, "Pole");
    EXPECT_EQ(ok(odd), "");
    EXPECT_EQ(odd.FColour, "");
}

TEST_F(StyleProperties, PointSizesAndRotationAreChecked)
{
    TfrmPointStyleProperties form(nullptr);
    point(form, "Cross", "");
    EXPECT_EQ(form.lstColour->ItemIndex(), 0);
    // Leaving the edit adds a space and the unit; OK adds the unit alone; both parse.
    form.txtDiameter->UserSetText("5");
    form.txtDiameterExit();
    EXPECT_EQ(form.txtDiameter->Text(), "5 m");
    // A null size marks a refused case, after which FSize is not compared. The refusal "?" accepts
    // any message that is not empty, for text that is no number in the rotation.
    struct Case {
        const char *diameter, *rotation;
        std::string refusal;
        const char* size;
    } const cases[] = {
        {"5", "0", "", "5.0 m"},
        {"2.5 mm", "45", "", "2.5 mm"},
        {"0", "0", msg(22401), nullptr},
        {"wide", "0", msg(22400, {"wide"}), nullptr},
        {"5.", "0", "", "5.0 m"},
        {"-1", "0", msg(22400, {"-1"}), nullptr},
        {"-1 m", "0", "", "-1.0 m"},
        {"3", "north", "?", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diameter);
        form.txtDiameter->SetText(c.diameter);
        form.txtSymbolRotation->SetText(c.rotation);
        const std::string refusal = ok(form);
        if (c.refusal == "?")
            EXPECT_FALSE(refusal.empty());
        else
            EXPECT_EQ(refusal, c.refusal);
        if (c.size)
            EXPECT_EQ(SourceText(form.FSize), c.size);
    }
    // Paper dimensions: the label names the fine unit and the edit starts empty.
    form.optsDimensions->UserSelect(1);
    EXPECT_EQ(form.txtDiameter->Text(), "");
    EXPECT_EQ(form.labDiameter->Caption(), msg(22403, {"mm"}));
    form.txtDiameter->SetText("3");
    form.txtSymbolRotation->SetText("0");
    EXPECT_EQ(ok(form), "");
    // The bare number now takes the paper unit: "3" is stored as 3.0 mm, where the same edit in
    // ground dimensions would add m.
    EXPECT_EQ(SourceText(form.FSize), "3.0 mm");
    EXPECT_EQ(form.FDimensions, 1);
    // An empty name is refused first.
    form.txtName->SetText("  ");
    EXPECT_EQ(ok(form), msg(22396));
}

TEST_F(StyleProperties, LineTypesOfFixedLengthTakeTheWidth)
{
    TfrmLineStyleProperties form(nullptr);
    EXPECT_EQ(form.HelpContext, 4517);
    form.SetStyleName("Edge");
    EXPECT_EQ(form.Caption(), msg(22154, {"Edge"}));
    form.FLineType = "Continuous";
    form.FLength.Parse("10 m");
    form.FWidth.Parse("1 m");
    form.FormShow();
    EXPECT_EQ(form.txtLineLength->Text(), "10.0 m");
    EXPECT_EQ(form.txtLineWidth->Text(), "1.0 m");
    EXPECT_TRUE(form.txtLineLength->Enabled());

    choose(*form.lstLineTypes, "Fence");
    EXPECT_FALSE(form.txtLineLength->Enabled());
    // The locked edit shows a language string in place of a number, so OK cannot take the length
    // from its text.
    EXPECT_EQ(form.txtLineLength->Text(), LoadLangString(23291));
    EXPECT_FALSE(form.txtLineWidth->Enabled());
    EXPECT_FALSE(form.lstColour->Enabled());
    EXPECT_EQ(ok(form), "");
    // The length was 10 m before; with a type of fixed length OK stores the width, 1 m, in both
    // fields.
    EXPECT_EQ(SourceText(form.FLength), "1.0 m");
    EXPECT_EQ(SourceText(form.FWidth), "1.0 m");

    choose(*form.lstLineTypes, "Dotted");
    // Going back to a free type leaves the length empty instead of bringing 10 m back, so a length
    // has to be typed before OK succeeds.
    EXPECT_EQ(form.txtLineLength->Text(), "");
    // The accepted case stands last because the checks after the loop read the values it stores, 4
    // m and 2 m.
    struct Case {
        const char *length, *width;
        std::string refusal;
    } const cases[] = {
        {"", "1", msg(22159, {""})},
        {"0", "1", msg(22160)},
        {"4", "x", msg(22161, {"x"})},
        {"4", "0 ft", msg(22162)},
        {"4", "2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        form.txtLineLength->SetText(c.length);
        form.txtLineWidth->SetText(c.width);
        EXPECT_EQ(ok(form), c.refusal);
    }
    EXPECT_EQ(SourceText(form.FLength), "4.0 m");
    EXPECT_EQ(SourceText(form.FWidth), "2.0 m");
    // Paper: both edits empty, the labels in the fine unit.
    form.optsDimensions->UserSelect(1);
    EXPECT_EQ(form.txtLineLength->Text(), "");
    EXPECT_EQ(form.txtLineWidth->Text(), "");
    EXPECT_EQ(form.labLength->Caption(), msg(22166, {"mm"}));
}

TEST_F(StyleProperties, LinePreviewKeepsTheStylesProportions)
{
    // The aspect is width to height in a 100 by 100 area. Aspect 1 gives a square from 10 to 89,
    // aspect 2 keeps that width and takes about half the height, and 0.5 is the same rectangle
    // turned upright. The extremes 40 and 0.001 mirror each other in the same way, so the limit
    // works in both directions and a strip 4 high or wide remains.
    struct Case {
        long double aspect;
        TRect rect;
    } const cases[] = {
        {1, {10, 10, 89, 89}},
        {2, {10, 33, 89, 72}},   // 89 / 2 = 44.5 rounds to the even 44
        {0.5, {33, 10, 72, 89}},
        {40, {10, 45, 89, 49}},  // clamped to 20
        {0.001L, {45, 10, 49, 89}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.aspect));
        const TRect r = LinePreviewRect(100, 100, c.aspect);
        // The four edges are written out so that a failure shows the rectangle that was computed.
        EXPECT_EQ(r, c.rect) << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom;
    }
}

} // namespace style_properties_test
