/*
 * Drives TfrmLibraryProperties without a parent, using it as a caller would: set the F fields,
 * call FormShow to load the controls, change them, then press OK and read the fields back. Both
 * tests depend on that order, since the controls are checked against what FormShow loaded.
 */
#include "feature-editor/ui/LibraryProperties.h"
#include "feature-editor/source/tests/LintroveTest.h"

namespace {

class LibraryPropertiesTest : public LintroveTest {};

TEST_F(LibraryPropertiesTest, WarningsAreFoundAndWrittenBackInRowOrder)
{
    struct Case {
        const char* stored;
        std::vector<int> checked;   // 1-based rows
        const char* afterOK;
    };
    // Names match regardless of case, and a comma or space separates them. "TextAttrib All" ticks
    // rows 8 and 1 and comes back as "All TextAttrib", because output follows row order.
    const Case cases[] = {
        {"PointStyle LineAttrib", {3, 7}, "PointStyle LineAttrib"},
        {"pointstyle,lineattrib", {3, 7}, "PointStyle LineAttrib"},
        {"TextAttrib All", {1, 8}, "All TextAttrib"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TfrmLibraryProperties form(nullptr);
        EXPECT_EQ(form.HelpContext, 2508);
        form.FWarnings = c.stored;
        form.FormShow();
        std::vector<int> checked;
        // Index 0 is row 1, hence the +1.
        for (size_t i = 0; i < form.WarningRows.size(); ++i)
            if (form.WarningRows[i]->Checked())
                checked.push_back(static_cast<int>(i) + 1);
        EXPECT_EQ(checked, c.checked);
        form.butOK->Click();
        EXPECT_EQ(form.FWarnings, c.afterOK);
        EXPECT_EQ(form.ModalResult(), mrOk);
    }
}

TEST_F(LibraryPropertiesTest, DescriptionCloneDataAndLocation)
{
    TfrmLibraryProperties form(nullptr);
    form.FDescription = "Town";
    form.FCloneData = true;
    form.FormShow();
    EXPECT_EQ(form.txtLocation->Text(), LoadLangString(22149));
    EXPECT_TRUE(form.chkCloneData->Checked());
    EXPECT_EQ(form.mmoCloneInfo->Text(), LoadLangString(22829) + "\r\n" + LoadLangString(22831));
    // OK keeps only the first 21 characters here, cutting after "too".
    form.txtDescription->UserSetText("A description far too long to fit");
    form.chkCloneData->Toggle();
    form.butOKClick();
    EXPECT_EQ(form.FDescription, "A description far too");
    EXPECT_FALSE(form.FCloneData);

    // Until now FLocation was unassigned, so txtLocation showed a language string; a second
    // FormShow picks up the path.
    form.FLocation = "/surveys/Town.fcl";
    form.FormShow();
    EXPECT_EQ(form.txtLocation->Text(), "/surveys/Town.fcl");
    EXPECT_EQ(form.txtDescription->Text(), "A description far too");
}

} // namespace
