// The view's record list: index mapping under the record type filter, marks, the marked-record
// walk, the order check through the filter, and the record type filter dialog.
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tRecordList.h"
#include "collector-editor/ui/tRecordTypeFilterDlg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "collector-editor/ui/tests/HobrinTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace recordlist_test {

class RecordListTest : public HobrinProgramTest {
protected:
    void Open(hobrin::tFennickDoc& doc, const char* fixture)
    {
        const std::string path = dir.write("list.dc", suite_testing::readFile(std::string("../dcfile/tests/data/") + fixture));
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    }
    static int DefinitionOf(const hobrin::tFennickDoc& doc, int recordNumber)
    {
        return doc.Definitions()->IndexOfRecordNumber(recordNumber);
    }
};

TEST_F(RecordListTest, FilterMapsIndices)
{
    // Records: 00, 10, 24, 23, 41.
    hobrin::tFennickDoc doc;
    Open(doc, "kind18.dc");
    hobrin::tRecordList list;
    EXPECT_TRUE(hobrin::tRecordList::ViewListDetached());
    list.Attach(&doc);
    EXPECT_FALSE(hobrin::tRecordList::ViewListDetached());
    std::vector<int> ticked;
    list.TickedTypes(ticked);
    EXPECT_EQ(ticked.size(), static_cast<std::size_t>(doc.Definitions()->Count() - 1));
    EXPECT_EQ(list.Count(), 5);

    list.SetTickedTypes({DefinitionOf(doc, 24), DefinitionOf(doc, 41)});
    list.SetFilter(true);
    // The header's type is never unticked.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.RecordAt(0)->Definition().RecordNumber(), 0);
    EXPECT_EQ(list.RecordAt(1)->Definition().RecordNumber(), 24);
    EXPECT_EQ(list.RecordAt(2)->Definition().RecordNumber(), 41);
    const struct {
        int i, document;
    } documentIndices[] = {{0, 0}, {1, 2}, {2, 4}, {5, 4}, {-1, 4}};
    for (const auto& c : documentIndices)
        EXPECT_EQ(list.DocumentIndex(c.i), c.document) << c.i;
    const struct {
        int document, list, forDocument;
    } listIndices[] = {{2, 1, 1}, {3, -1, -1}, {4, 2, 2}, {0, 0, 0}, {1, -1, -1}, {99, -1, 2}};
    for (const auto& c : listIndices) {
        EXPECT_EQ(list.ListIndex(c.document), c.list) << c.document;
        EXPECT_EQ(list.ListIndexForDocument(c.document), c.forDocument) << c.document;
    }
    // Marks go to the mapped records; switching the filter off clears them though nothing hides.
    list.SetMarked(2, true);
    EXPECT_TRUE(doc.IsMarked(4));
    list.SetFilter(false);
    EXPECT_TRUE(doc.NoneMarked());
    list.SetFilter(false);

    // The walk over marked records only.
    list.SetMarked(1, true);
    list.SetMarked(3, true);
    int i = -1;
    hobrin::tDCRecord* record = nullptr;
    ASSERT_TRUE(list.Next(i, record, true));
    EXPECT_EQ(i, 1);
    ASSERT_TRUE(list.Next(i, record, true));
    EXPECT_EQ(record->Definition().RecordNumber(), 23);
    EXPECT_FALSE(list.Next(i, record, true));
    i = 3;
    ASSERT_TRUE(list.Next(i, record, false));
    EXPECT_EQ(i, 4);

    // Nothing ticked: the header alone.
    list.SetTickedTypes({});
    list.SetFilter(true);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.DocumentIndex(5), 0);
    i = 0;
    EXPECT_FALSE(list.Next(i, record, false));

    // An inserted record of a shown type appears at once.
    list.SetTickedTypes({DefinitionOf(doc, 24), DefinitionOf(doc, 13)});
    list.SetFilter(true);
    ASSERT_EQ(list.Count(), 2);
    ASSERT_EQ(list.InsertRecord(1, DefinitionOf(doc, 13), true), 1);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.RecordAt(2)->Definition().RecordNumber(), 13);
    EXPECT_EQ(list.DocumentIndex(2), 3);
}

TEST_F(RecordListTest, AttachedBeforeTheFileIsRead)
{
    // A view may take its document before the file is read: the types come with the next attach.
    hobrin::tFennickDoc doc;
    hobrin::tRecordList list;
    list.Attach(&doc);
    EXPECT_FALSE(list.HasTypes());
    Open(doc, "kind18.dc");
    list.Attach(&doc);
    ASSERT_TRUE(list.HasTypes());
    list.SetTickedTypes({DefinitionOf(doc, 23)});
    list.SetFilter(true);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(RecordListTest, CheckThroughTheFilter)
{
    hobrin::tFennickDoc doc;
    Open(doc, "kind14.dc");
    // Records 2 (12) and 3 (15) swapped: 15 no longer follows a 14, the first bad record is 2.
    auto r15 = std::make_unique<hobrin::tDCRecord>(*doc.RecordAt(3));
    auto r12 = std::make_unique<hobrin::tDCRecord>(*doc.RecordAt(2));
    doc.ReplaceRecord(2, std::move(r15));
    doc.ReplaceRecord(3, std::move(r12));
    hobrin::tRecordList list;
    list.Attach(&doc);
    EXPECT_EQ(list.CheckRecords(), 2);
    list.SetTickedTypes({DefinitionOf(doc, 12)});
    list.SetFilter(true);
    EXPECT_EQ(list.CheckRecords(), -2);
    list.SetTickedTypes({DefinitionOf(doc, 15)});
    list.Rebuild();
    EXPECT_EQ(list.CheckRecords(), 1);
}

TEST_F(RecordListTest, FilterDialogThroughTheView)
{
    ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
    hobrin::tFennickDoc doc;
    Open(doc, "kind18.dc");
    doc.m_bAutoDelete = FALSE;
    hobrin::tFennickView view;
    doc.AddView(&view);
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontScope(frontEnd);
    int lines = 0, selectedAtOpening = 0, caretAtOpening = -1;
    bool mapAgrees = true;
    frontEnd.Add([&](CWnd& wnd) {
        auto& dialog = dynamic_cast<hobrin::tRecordTypeFilterDialog&>(wnd);
        auto* list = dynamic_cast<CListBox*>(dialog.GetDlgItem(hobrin::tRecordTypeFilterDialog::kTypes));
        lines = list->GetCount();
        selectedAtOpening = list->GetSelCount();
        caretAtOpening = list->GetCaretIndex();
        // Every definition's line lies where the position map says.
        const std::vector<int>& map = dialog.PositionMap();
        for (std::size_t k = 1; k < map.size(); ++k) {
            hobrin::tDCRecordCode code;
            code.FromNumber(doc.Definitions()->DefinitionAt(static_cast<int>(k)).RecordNumber());
            if (std::string(list->GetText(map[k]).GetString()).rfind(code.Text() + "\t - ", 0) != 0)
                mapAgrees = false;
        }
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tRecordTypeFilterDialog::kClearAll, BN_CLICKED), 0);
        list->SetSel(map[static_cast<std::size_t>(DefinitionOf(doc, 23))], TRUE);
        list->SetSel(map[static_cast<std::size_t>(DefinitionOf(doc, 10))], TRUE);
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(view.FilterRecordTypes());
    EXPECT_EQ(lines, doc.Definitions()->Count() - 1);
    EXPECT_EQ(selectedAtOpening, lines);
    EXPECT_EQ(caretAtOpening, 0);  // the focus rectangle on the first line
    EXPECT_TRUE(mapAgrees);
    ASSERT_TRUE(view.list().IsFiltered());
    ASSERT_EQ(view.list().Count(), 3);
    EXPECT_EQ(view.list().RecordAt(1)->Definition().RecordNumber(), 10);
    EXPECT_EQ(view.list().RecordAt(2)->Definition().RecordNumber(), 23);
    // An edit in the filtered view reaches the shown record.
    view.SetCurrent(2, 2);
    ASSERT_TRUE(view.EnterText("KERB"));
    EXPECT_EQ(doc.RecordAt(3)->GetText(2), std::string(12, ' ') + "KERB");   // typed names stand right

    // The two ticked types come back selected; Show All turns the filter off.
    int selectedAgain = 0;
    frontEnd.Add([&](CWnd& wnd) {
        auto& dialog = dynamic_cast<hobrin::tRecordTypeFilterDialog&>(wnd);
        selectedAgain = dynamic_cast<CListBox*>(dialog.GetDlgItem(hobrin::tRecordTypeFilterDialog::kTypes))->GetSelCount();
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tRecordTypeFilterDialog::kShowAll, BN_CLICKED), 0);
    });
    ASSERT_TRUE(view.FilterRecordTypes());
    EXPECT_EQ(selectedAgain, 2);
    EXPECT_FALSE(view.list().IsFiltered());
    EXPECT_EQ(view.list().Count(), 5);
    doc.RemoveView(&view);
}

}  // namespace recordlist_test
