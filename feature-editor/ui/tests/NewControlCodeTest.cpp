/*
 * Fills in the dialog for a new control code and checks what it hands back: a name, a description,
 * a match text and action lines, or an exception when the typed code is refused. The dialog checks
 * the code against a small parsed library, which has to be assigned to the form before OK. The
 * rows of its grid choose the action, and the drawing of a row is checked pixel by pixel on a
 * bitmap.
 */
#include "feature-editor/ui/NewControlCode.h"
#include "feature-editor/source/tests/LintroveTest.h"

namespace new_control_code_test {

class NewControlCode : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        // The control code actions are shared between forms, so they are reset before and after a
        // test to keep one test from seeing what another left.
        ResetControlCodeActions();
        // Two codes are taken: JT, whose match text also has a parameter, and CL without one. The
        // refusal test types both in small letters.
        Parse("VERSION FC SRCLIB C\nSUBPROC Jt\nMATCH \"JT $1\"\nBEGIN\nEND\nSUBPROC Close\nMATCH \"CL\"\nBEGIN\nEND\n", lib);
    }
    void TearDown() override
    {
        ResetControlCodeActions();
        LintroveTest::TearDown();
    }
    TFeatureCodeLibrary lib;
};

// Each action with the code "NC": the name, description, match text and action lines.
TEST_F(NewControlCode, EachActionGivesItsCode)
{
    const std::string paper = "\"DimensionSpace\":=Paper", ground = "\"DimensionSpace\":=Ground";
    struct Row {
        unsigned description;
        std::vector<std::string> actions;
        // An action that takes a parameter adds its placeholder to the code: JOINTO($1) turns NC
        // into "NC $1", while actions without one leave it as NC.
        const char* match;
    } const rows[25] = {
        {22270, {"  NOJOIN()", "  START()", "  LINES()", "  MODIFIES ANY"}, "NC"},
        {22272, {"  END()", "  LINES()", "  MODIFIES ANY"}, "NC"},
        {22274, {"  JOINLAST()"}, "NC"},
        {22276, {"  JOINTO($1)"}, "NC $1"},
        {22821, {"  NOJOIN()", "  MODIFIES ANY"}, "NC"},
        {22278, {"  CLOSE()"}, "NC"},
        {22280, {"  CURVES()", "  TANGENT()"}, "NC"},
        {22282, {"  LINES()", "  TANGENT()"}, "NC"},
        {22284, {"  CURVES()", "  NOTANGENT()"}, "NC"},
        {22286, {"  LINES()", "  NOTANGENT()"}, "NC"},
        {22288, {"  ARCSTART()", "  TANGENT()"}, "NC"},
        {22290, {"  ARCEND()", "  LINES()", "  TANGENT()"}, "NC"},
        {22292, {"  ARCSTART()", "  NOTANGENT()"}, "NC"},
        {22294, {"  ARCEND()", "  LINES()", "  NOTANGENT()"}, "NC"},
        {22296, {"  MAKERECTANGLE(!1)"}, "NC !1"},
        {22298, {"  CLOSERECTANGLE(\"\")"}, "NC"},
        {22300, {"  DISTANCES(!1)"}, "NC !1"},
        {22302, {"  DISTANCESANDADJUST(!1)"}, "NC !1"},
        {22304, {"  DISTANCESANDOFFSETS(!1)"}, "NC !1"},
        {22306, {"  STYLE." + paper, "  STYLE.\"SymbolDiameter\":=%1"}, "NC %1"},
        {22308, {"  STYLE." + ground, "  STYLE.\"SymbolDiameter\":=%1"}, "NC %1"},
        {22310, {"  JOINSTYLE." + paper, "  JOINSTYLE.\"LineWidth\":=%1"}, "NC %1"},
        {22312, {"  JOINSTYLE." + ground, "  JOINSTYLE.\"LineWidth\":=%1"}, "NC %1"},
        {22314, {"  JOINSTYLE." + paper, "  JOINSTYLE.\"LineLength\":=%1"}, "NC %1"},
        {22316, {"  JOINSTYLE." + ground, "  JOINSTYLE.\"LineLength\":=%1"}, "NC %1"},
    };
    // Row 0 of the grid is its header, so the actions start at row 1 and the table is read at row
    // - 1.
    for (int row = 1; row <= 25; ++row) {
        SCOPED_TRACE(row);
        const Row& r = rows[row - 1];
        TfrmNewControlCode form(nullptr);
        EXPECT_EQ(form.HelpContext, 4522);
        form.FLibrary = &lib;
        form.txtCode->UserSetText("NC");
        form.grdControlCodeActions->SetRow(row);
        form.butOK->Click();
        EXPECT_EQ(form.ModalResult(), mrOk);
        EXPECT_EQ(form.FName, "Nc");
        EXPECT_EQ(form.FDescription, LoadLangString(r.description));
        // Two empty strings would also compare equal on the line above, so an empty text is ruled
        // out separately.
        EXPECT_FALSE(form.FDescription.empty());
        EXPECT_EQ(form.FMatchText, r.match);
        EXPECT_EQ(form.FActions->Items(), r.actions);
    }
    // OK without touching the grid takes the first action; a taken name gets a number.
    TfrmNewControlCode form(nullptr);
    // A low header row above the 25 actions of two lines each.
    EXPECT_EQ(form.grdControlCodeActions->RowCount(), 26);
    EXPECT_EQ(form.grdControlCodeActions->RowHeights(0), 17);
    // The header is 17 high and a grid line of 1 follows, so the first action starts at 18.
    EXPECT_EQ(form.grdControlCodeActions->CellRect(0, 1).Top, 18);
    EXPECT_EQ(form.grdControlCodeActions->RowHeights(1), 40);
    form.FLibrary = &lib;
    form.txtCode->UserSetText("  join to ");
    form.butOKClick();
    // The blanks around the code are dropped, while the one inside and the small letters stay.
    // CamelCase below turns the same text into JoinTo for a name.
    EXPECT_EQ(form.FMatchText, "join to");
    EXPECT_EQ(form.FActions->Count(), 4);
    EXPECT_EQ(CamelCase("  join to "), "JoinTo");
    EXPECT_EQ(CamelCase("curve start"), "CurveStart");
    EXPECT_EQ(CamelCase("JT"), "Jt");
    // A word that starts with a digit gets no capital, not even on its first letter: 2nd stays as
    // it is.
    EXPECT_EQ(CamelCase("2nd line"), "2ndLine");
    EXPECT_EQ(CamelCase(""), "");
}

// A row shows the control code picture at its left, its title, and its description in blue
// unless the row is drawn selected.
TEST_F(NewControlCode, ARowShowsThePictureAndABlueDescriptionUnlessSelected)
{
    TfrmNewControlCode form(nullptr);
    const int width = form.grdControlCodeActions->ColWidths(0);
    struct Pixels {
        bool maroonPicture = false, blue = false, dark = false;
    };
    auto draw = [&](int row, unsigned state) {
        TBitmap bitmap;
        // The height matches the row height of 40 that the grid uses for its actions.
        bitmap.SetSize(width, 40);
        TCanvas& canvas = form.grdControlCodeActions->Canvas;
        // The handler paints on the grid's own canvas, so that canvas is pointed at the bitmap for
        // the call. It is released below, before the bitmap goes out of scope.
        canvas.SetHandle(bitmap.Canvas().Handle());
        // As the grid does before each cell.
        canvas.Font.SetColor(clBlack);
        form.grdControlCodeActionsDrawCell(0, row, Rect(0, 0, width, 40), state);
        canvas.SetHandle(nullptr);
        Pixels seen;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = bitmap.Pixel(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // The picture covers 16 by 16 pixels from x = 2. Strong red with little green and
                // blue counts as its maroon.
                if (x >= 2 && x < 18 && y < 16 && r > 100 && g < 40 && b < 40)
                    seen.maroonPicture = true;
                // The description lies from x = 40 below the title's line.
                if (x >= 40 && y >= 18) {
                    // Blue has to lead by 100 and dark means all three parts under 60, so the
                    // blended pixels at the edges of letters do not decide the result.
                    seen.blue = seen.blue || (b > r + 100 && b > g + 100);
                    seen.dark = seen.dark || (r < 60 && g < 60 && b < 60);
                }
            }
        return seen;
    };
    const Pixels plain = draw(4, 0);
    EXPECT_TRUE(plain.maroonPicture);
    EXPECT_TRUE(plain.blue);
    const Pixels selected = draw(4, 1);
    EXPECT_TRUE(selected.maroonPicture);
    EXPECT_FALSE(selected.blue);
    // The description must still be drawn in a selected row, just not in blue: dark pixels tell
    // that apart from an empty area.
    EXPECT_TRUE(selected.dark);
}

// A code is refused when it is blank, has a parameter sign or another sign that is not allowed, or
// is taken. The comparison ignores case, blanks around the code and the parameter of the existing
// one: "jt" collides with "JT $1", and " cl " is reported as "cl".
TEST_F(NewControlCode, RefusedCodesKeepTheDialogOpen)
{
    struct Case {
        const char* typed;
        std::string message;
    } const cases[] = {
        {"   ", LoadLangString(22266)},
        {"J!", LoadLangString(22267) + "\n! $ %"},
        {"J$", LoadLangString(22267) + "\n! $ %"},
        {"J.T", FormatLangMessage(LoadLangString(22226), {"J.T"}, false)},
        {"J\xc2\xb0", FormatLangMessage(LoadLangString(22226), {"J\xc2\xb0"}, false)},
        {"jt", FormatLangMessage(LoadLangString(22268), {"jt"}, false)},
        {" cl ", FormatLangMessage(LoadLangString(22268), {"cl"}, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmNewControlCode form(nullptr);
        form.FLibrary = &lib;
        form.txtCode->UserSetText(c.typed);
        // Set as if OK had already ended the dialog. The refusal has to take it back to mrNone, or
        // the dialog would close with no code.
        form.SetModalResult(mrOk);
        try {
            form.butOKClick();
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(form.ModalResult(), mrNone);
        // The result fields are filled after the checks, so a refused code leaves no name behind.
        EXPECT_TRUE(form.FName.empty());
    }
    // A code of other letters with a double-byte character passes.
    TfrmNewControlCode form(nullptr);
    form.FLibrary = &lib;
    // The two bytes are the UTF-8 form of an accented letter. The degree sign refused above has
    // two bytes as well, so it is the kind of character that counts, not its length.
    form.txtCode->UserSetText("Z\xc3\xa9");
    EXPECT_NO_THROW(form.butOKClick());
    EXPECT_EQ(form.FMatchText, "Z\xc3\xa9");
}

} // namespace new_control_code_test
