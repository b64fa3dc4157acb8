// The pan-to forms of the four view kinds and the property window.
#include "road/display/tests/DisplayTest.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "road/display/DQM.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/PanToForms.h"
#include "road/display/PointNames.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/PropertyEditor.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include <memory>

namespace {

// Drives the pan-to forms against a TDQM on an 800 by 400 surface, and the property window through
// its grid, timer and globals. In the pan-to tests SetModel fills the fields from the surface's
// window, edits change the fields, and Apply checks them and writes the window back. Property rows
// arrive through ShowProperty or AddProperty and are read back from the grid and CellStyle. Both
// fixtures reset the form globals and the semi-modal state before and after a test, because these
// outlive the forms.
class PanToTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetDisplayFormGlobals();
        TSemiModality::Instance().Reset();
        surface.ResizeTo(800, 400);
        display.SetMapView(&surface);
        model = std::make_unique<TDQM>(&surface, &display);
        surface.SquareAspect = false;
        // The window runs from (100, 200) to (500, 400): centre (300, 300), 400 wide and 200 high.
        // The starting values the tests expect in the forms come from these numbers.
        surface.SetWindow(100, 200, 500, 400, 0);
    }
    void TearDown() override
    {
        // The model was built with pointers to surface and display, so it goes while both still
        // exist.
        model.reset();
        TSemiModality::Instance().Reset();
        ResetDisplayFormGlobals();
        DisplayTest::TearDown();
    }
    std::int32_t NamedPoint(double x, double y, const std::string& name)
    {
        model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        model->FPointNameManager->SetPointName(p.Id, name);
        return p.Id;
    }
    TMapSurface surface{nullptr};
    TMapDisplay display{nullptr};
    std::unique_ptr<TDQM> model;
};

TEST_F(PanToTest, ThePlanFormFillsFromTheViewAndAppliesASquareWindow)
{
    TPanToForm form(nullptr);
    form.SetModel(model.get());
    EXPECT_DOUBLE_EQ(static_cast<double>(form.Easting->Value()), 300);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.Northing->Value()), 300);
    // The plan form's size field is a radius: half the smaller extent of the 400 by 200 window, so
    // 100. The section forms further down show full extents instead.
    EXPECT_DOUBLE_EQ(static_cast<double>(form.WidthOfView->Value()), 100);
    // Filling the fields from the model must not count as an edit; UserSetText below stands for
    // typing and does.
    EXPECT_FALSE(form.Changed);
    EXPECT_EQ(form.MainWindowState(), 10);

    form.Easting->UserSetText("1000");
    form.Northing->UserSetText("2000");
    form.WidthOfView->UserSetText("50");
    EXPECT_TRUE(form.Changed);
    form.btnApplyClick();
    EXPECT_FALSE(form.Changed);
    EXPECT_TRUE(surface.HasViewHistory());
    EXPECT_DOUBLE_EQ(surface.CentreX, 1000);
    EXPECT_DOUBLE_EQ(surface.CentreY, 2000);
    // A radius of 50 asks for 100 across. The surface is twice as wide as it is high, so the
    // requested size is looked for in the smaller extent.
    EXPECT_NEAR(std::min(surface.GetWidthX(), surface.GetWidthY()), 100, 1e-9);
}

TEST_F(PanToTest, APointNameFillsTheCentreAndTypingACoordinateEmptiesIt)
{
    NamedPoint(700, 800, "P7");
    TPanToForm form(nullptr);
    form.SetModel(model.get());
    form.PointName->UserSetText("P7");
    EXPECT_TRUE(form.LookUpPoint());
    EXPECT_DOUBLE_EQ(static_cast<double>(form.Easting->Value()), 700);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.Northing->Value()), 800);
    EXPECT_EQ(form.PointName->Value(), "P7");
    // One typed coordinate is enough to drop the name, since the centre no longer is the named
    // point.
    form.Easting->UserSetText("710");
    EXPECT_EQ(form.PointName->Value(), "");

    // A name that does not exist is refused with its message; an empty one is accepted.
    CScriptedPrompter prompter;
    {
        CPrompterScope scope(prompter);
        form.PointName->UserSetText("NOPE");
        EXPECT_FALSE(form.LookUpPoint());
        // Apply is refused too while the unknown name stands in the field, not just the explicit
        // look-up.
        EXPECT_FALSE(form.Apply());
    }
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(23052), {"NOPE"}, true));
    form.PointName->UserSetText("");
    EXPECT_TRUE(form.LookUpPoint());
}

TEST_F(PanToTest, TheViewSizeIsLimitedTo20000Kilometres)
{
    TPanToForm form(nullptr);
    form.SetModel(model.get());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // The argument is a radius and the limit itself is allowed: 1e7 gives a view 2e7 across, the
    // 20000000 that the message names. One more is refused.
    EXPECT_TRUE(form.CheckViewSize(1e7));
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_FALSE(form.CheckViewSize(1e7 + 1));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.LastText().find("20000000"), std::string::npos) << prompter.LastText();
    // A refused radius leaves the view.
    form.WidthOfView->UserSetText("20000000");
    // The typed 20000000 is a radius as well, so it is twice the allowed 1e7. The centre staying
    // at 300 shows that the refusal came before the surface was touched.
    EXPECT_FALSE(form.Apply());
    EXPECT_DOUBLE_EQ(surface.CentreX, 300);
}

TEST_F(PanToTest, OkWithoutAChangeClosesAndLeavesTheView)
{
    auto* form = new TPanToForm(nullptr);
    form->SetModel(model.get());
    // Set by hand, so that finding it false after the click shows that closing the form cleared
    // it.
    DisplayFormGlobals().PanToOpen = true;
    int closed = 0;
    form->OnClosed = [&] { ++closed; };
    form->ShowSemiModal();
    form->Button1Click();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(surface.HasViewHistory());
    EXPECT_FALSE(DisplayFormGlobals().PanToOpen);
    // Lets work queued by the close run before the fixture is taken down.
    Application()->ProcessMessages();
}

TEST_F(PanToTest, SectionFormsUseTheirAxesAndTheScalePopupSetsTheHeight)
{
    TPanToLSForm ls(nullptr);
    ls.SetModel(model.get());
    EXPECT_FALSE(ls.PointName->Visible());
    EXPECT_DOUBLE_EQ(static_cast<double>(ls.Chainage->Value()), 300);
    EXPECT_DOUBLE_EQ(static_cast<double>(ls.Heighting->Value()), 300);
    EXPECT_DOUBLE_EQ(static_cast<double>(ls.WidthOfView->Value()), 400);
    EXPECT_DOUBLE_EQ(static_cast<double>(ls.HeightOfView->Value()), 200);

    // 800 by 400 pixels, a view 1000 wide: "1:100" gives 5, "1:1" equal scales.
    ls.WidthOfView->SetValue(1000);
    auto item = [&](const std::string& caption) {
        for (int i = 0; i < ls.PopupScales->Items().Count(); ++i)
            if (ls.PopupScales->Items().Items(i)->Caption == caption)
                return ls.PopupScales->Items().Items(i);
        // The cast gives this return the pointer type; a bare nullptr would clash with the type
        // deduced from the return in the loop.
        return static_cast<TMenuItem*>(nullptr);
    };
    // The height is the width scaled by the surface's 400/800 and divided by the ratio: 1000 * 400
    // / 800 = 500, then 500 / 100 = 5. In the same way 1:1 gives 500 and 1:10 gives 50.
    ls.ScaleItemClick(item("1:100"));
    EXPECT_DOUBLE_EQ(static_cast<double>(ls.HeightOfView->Value()), 5);
    EXPECT_EQ(ls.Ratio, 100);
    ls.ScaleItemClick(item("1:1"));
    EXPECT_DOUBLE_EQ(static_cast<double>(ls.HeightOfView->Value()), 500);
    ls.ScaleItemClick(item("1:10"));
    EXPECT_DOUBLE_EQ(static_cast<double>(ls.HeightOfView->Value()), 50);
    // A height below the field's minimum of 1 is refused with the information box.
    ls.WidthOfView->SetValue(150);
    CScriptedPrompter prompter;
    {
        CPrompterScope scope(prompter);
        // Here 150 * 400 / 800 / 100 = 0.75, which is below 1, so the height keeps the 50 from the
        // 1:10 choice.
        ls.ScaleItemClick(item("1:100"));
    }
    EXPECT_EQ(prompter.LastText(), LoadLangString(24226));
    EXPECT_DOUBLE_EQ(static_cast<double>(ls.HeightOfView->Value()), 50);

    ls.Chainage->UserSetText("1500");
    ls.Heighting->UserSetText("20");
    ls.WidthOfView->SetValue(1000);
    ASSERT_TRUE(ls.Apply());
    // Width and height are full extents about the centre: 1500 less and plus 500 gives 1000 to
    // 2000, and 20 less and plus 25 gives -5 to 45.
    EXPECT_DOUBLE_EQ(surface.OriginX, 1000);
    EXPECT_DOUBLE_EQ(surface.LimitX, 2000);
    EXPECT_DOUBLE_EQ(surface.OriginY, -5);
    EXPECT_DOUBLE_EQ(surface.LimitY, 45);

    // The Scale button opens the scales at the mouse pointer.
    struct PointerFrontEnd : TFormFrontEnd {
        TPoint pointer{640, 410}, shownAt{-1, -1};
        const TPopupMenu* shown = nullptr;
        TPoint CursorPos() override { return pointer; }
        void Popup(TPopupMenu& menu, int x, int y) override
        {
            shown = &menu;
            shownAt = TPoint{x, y};
        }
    } pointer;
    {
        TFormFrontEndScope scope(pointer);
        ls.btnScale->Click();
    }
    EXPECT_EQ(pointer.shown, ls.PopupScales);
    EXPECT_EQ(pointer.shownAt, (TPoint{640, 410}));

    TPanToXSForm xs(nullptr);
    xs.SetModel(model.get());
    EXPECT_FALSE(xs.Chainage->Visible());
    // The surface still has the window applied by the long-section form, so the centre is 1500 and
    // the full height below is 45 - (-5) = 50.
    EXPECT_DOUBLE_EQ(static_cast<double>(xs.Offset->Value()), 1500);
    TPanToSuperForm super(nullptr);
    super.SetModel(model.get());
    EXPECT_FALSE(super.btnScale->Visible());
    EXPECT_DOUBLE_EQ(static_cast<double>(super.SuperHeightOfView->Value()), 50);
}

// ---- The property window ----

class PropertyWindowTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetDisplayFormGlobals();
        TSemiModality::Instance().Reset();
        form = CreatePropertyEditorForm();
    }
    void TearDown() override
    {
        // The form is made and freed by the property editor's own functions; the fixture just
        // borrows the pointer, which must not be used after this.
        FreePropertyEditorForm();
        TSemiModality::Instance().Reset();
        ResetDisplayFormGlobals();
        DisplayTest::TearDown();
    }
    TPropertyEditorForm* form = nullptr;
};

TEST_F(PropertyWindowTest, RowsAreAddedAfterTheEmptyOneAndABlankRowIsReused)
{
    ASSERT_EQ(form, PropertyEditorForm());
    EXPECT_EQ(form->StringGrid1->Cells(0, 0), LoadLangString(22825));
    // A cleared grid keeps its header and one blank row, two rows in all. The first property fills
    // that blank row, so three properties make four rows, not five.
    form->Clear();
    ShowProperty("Kind", "Line");
    ShowProperty(" Length ", " 12.5 m ", true);
    ShowProperty("Layer", "Default");
    EXPECT_EQ(form->StringGrid1->RowCount(), 4);
    EXPECT_EQ(form->StringGrid1->Cells(0, 1), "Kind");
    EXPECT_EQ(form->StringGrid1->Cells(1, 2), "12.5 m");
    // The third argument of ShowProperty, true for Length, turns into the bold style of that row.
    // Name and value are stored without their outer blanks.
    EXPECT_EQ(form->CellStyle(2), fsBold);
    EXPECT_EQ(form->CellStyle(3), 0u);
    // A heading (a name without a value) keeps its row; a wholly blank row is filled by the next
    // property.
    form->AddProperty("Heading", "", 0);
    form->AddProperty("Point", "P1", 0);
    EXPECT_EQ(form->StringGrid1->RowCount(), 6);
    EXPECT_EQ(form->StringGrid1->Cells(0, 4), "Heading");
    EXPECT_EQ(form->StringGrid1->Cells(0, 5), "Point");
    // Blanks alone count as empty once trimmed, so this row 6 is taken over by Code and the count
    // stays at 7.
    form->AddProperty("  ", " ", 0);
    form->AddProperty("Code", "TREE", 0);
    EXPECT_EQ(form->StringGrid1->RowCount(), 7);
    EXPECT_EQ(form->StringGrid1->Cells(0, 6), "Code");
    // No cell can be selected.
    bool can = true;
    // can starts as true, so a false afterwards must have come from the handler.
    form->StringGrid1->OnSelectCell(nullptr, 1, 1, can);
    EXPECT_FALSE(can);
}

TEST_F(PropertyWindowTest, EachRowIsDrawnInItsOwnFontStyleAndTheNamesOnSilver)
{
    form->Clear();
    ShowProperty("Kind", "Line");
    ShowProperty("Length", "12.5 m", true);
    const std::string header = LoadLangString(22825);
    RecordingCanvas rec;
    TCanvas& canvas = form->StringGrid1->Canvas;
    // Drawing goes to the recorder, so the handler can be called directly and its output read as
    // text.
    canvas.SetHandle(&rec.dc);
    struct Case {
        int col, row;
        const char* text;
        bool bold, silver;
    };
    // The cells cover a plain value, a bold value, a bold name on silver and the header, which
    // lies in the name column but gets no silver.
    for (const Case& c : {Case{1, 1, "Line", false, false}, Case{1, 2, "12.5 m", true, false},
                          Case{0, 2, "Length", true, true}, Case{0, 0, header.c_str(), false, false}}) {
        rec.Clear();
        form->StringGrid1->OnDrawCell(form->StringGrid1, c.col, c.row, Rect(0, 0, 120, 18), 0);
        const std::vector<std::string> texts = rec.Of("Text");
        ASSERT_EQ(texts.size(), 1u) << c.text;
        EXPECT_NE(texts[0].find(std::string("\"") + c.text + "\""), std::string::npos) << texts[0];
        // The recorder writes the font weight after a slash: 700 for bold, 400 for normal.
        EXPECT_NE(texts[0].find(c.bold ? "/700" : "/400"), std::string::npos) << texts[0];
        EXPECT_EQ(!rec.Of("FillRect").empty() && rec.Of("FillRect")[0].find("#c0c0c0") != std::string::npos, c.silver)
            << c.text;
    }
    // rec is local to this test while the form lives until TearDown, so the canvas must let go of
    // it here.
    canvas.SetHandle(nullptr);
}

TEST_F(PropertyWindowTest, HidingEmptiesItAndTheCaptionFollowsOnTheTimer)
{
    form->SetVisible(true);
    EXPECT_TRUE(DisplayFormGlobals().PropertyWindowVisible());
    form->AddProperty("Kind", "Point", 0);
    form->RefreshPropertyCaption();
    EXPECT_EQ(form->Caption(), LoadLangString(23954));
    DisplayFormGlobals().ShowPropertyWindow(false);
    // The rows go at once, down to the header and one blank row, whereas the caption waits for the
    // timer.
    EXPECT_EQ(form->StringGrid1->RowCount(), 2);
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 100u);
    // The handler is called directly rather than waiting 100 ms. It turns the timer off again, so
    // one hide leads to one update.
    form->Timer1->OnTimer(form->Timer1);
    EXPECT_EQ(form->Caption(), LoadLangString(23955));
    EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(PropertyWindowTest, ActivatingItSplitsTheColumnsEvenlyAgain)
{
    form->StringGrid1->SetColWidths(0, 20);
    form->StringGrid1->SetColWidths(1, 200);
    form->Activate();
    // Integer division, then one less: a client width of 301 gives two columns of 149.
    const int half = form->StringGrid1->ClientWidth() / 2 - 1;
    EXPECT_EQ(form->StringGrid1->ColWidths(0), half);
    EXPECT_EQ(form->StringGrid1->ColWidths(1), half);
}

TEST_F(PropertyWindowTest, ManyRowsGrowTheStylesAndKeepThoseBefore)
{
    form->Clear();
    for (int i = 0; i < 70; ++i)
        form->AddProperty("n" + std::to_string(i), "v", i % 3 == 0 ? fsItalic : 0);
    EXPECT_EQ(form->StringGrid1->RowCount(), 71);
    // Styles are indexed by grid row with the header at 0, so 70 properties need 71 entries.
    EXPECT_GE(form->RowStyles.size(), 71u);
    // Row r holds property r - 1, hence the shift: rows 1, 4, 7 and so on are italic. Reading them
    // after all the additions shows that growing the styles lost none.
    for (int r = 1; r <= 70; ++r)
        EXPECT_EQ(form->CellStyle(r), (r - 1) % 3 == 0 ? fsItalic : 0u) << r;
}

}  // namespace
