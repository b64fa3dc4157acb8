// The record list control over the seed database: items in text order with their record, document
// and menu, the kinds it fills, Properties and its update, the item context menu, and the records
// released with the items.
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaListCtrl.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace record_list_test {

// Records the pop-up menus shown: the first item of the menu and the point.
class MenuFrontEnd final : public CScriptedFrontEnd {
public:
    UINT TrackPopupMenu(CMenu& menu, UINT, int x, int y, CWnd*) override
    {
        shown.push_back({menu.GetMenuItemCount() ? menu.GetMenuItemID(0) : 0, CPoint(x, y)});
        return 0;
    }
    struct Shown {
        UINT firstCommand;
        CPoint at;
    };
    std::vector<Shown> shown;
};

class RecordList : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources()) << "the wizard's resources";
        doc = new CVornaDoc();
        doc->AddRef();
        const std::string path = CSAUTOMATION_SEED_FILE;
        ASSERT_EQ(doc->LoadFile(&path), S_OK);
        ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400), nullptr, 0));
        list.SetDocument(doc);
        ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 200, 300), &parent, 100));
    }
    void TearDown() override
    {
        list.DeleteAllRecords();
        list.DestroyWindow();
        parent.DestroyWindow();
        doc->Release();
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItemText(i, 0).GetString());
        return out;
    }
    static long references(IUnknown* o)
    {
        o->AddRef();
        return static_cast<long>(o->Release());
    }

    CVornaDoc* doc = nullptr;
    CWnd parent;
    CVornaListCtrl list;
};

}  // namespace record_list_test

using record_list_test::RecordList;

TEST_F(RecordList, ItemsStandInTextOrderAndReleaseTheirRecords)
{
    ASSERT_GE(doc->m_ellipsoids.size(), 3u);
    CVornaRecord* first = doc->m_ellipsoids[0];
    const long before = references(first);
    // In reverse order of the document: the list still reads in text order.
    for (auto it = doc->m_ellipsoids.rbegin(); it != doc->m_ellipsoids.rend(); ++it)
        list.Insert(*it, 7);
    std::vector<std::string> sorted = texts();
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return CString(a.c_str()).CompareNoCase(b.c_str()) < 0;
    });
    EXPECT_EQ(texts(), sorted);
    EXPECT_EQ(references(first), before + 1);
    for (int i = 0; i < list.GetItemCount(); ++i) {
        EXPECT_EQ(Utf16ToUtf8(list.GetRecord(i)->GetNameW()), texts()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(list.GetItemDocument(i), doc);
        EXPECT_EQ(list.GetItemMenu(i), 7u);
        EXPECT_EQ(list.GetItemImage(i), 1);  // the ellipsoid image of a system record
    }
    list.DeleteAllRecords();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(references(first), before);
}

TEST_F(RecordList, FillsEachKindWithTheListedRecords)
{
    struct Case {
        int kind;
        std::size_t want;
    } cases[] = {
        {CVornaListCtrl::kEllipsoids, doc->m_ellipsoids.size()},
        {CVornaListCtrl::kZoneGroups, doc->m_zoneGroups.size()},
        {CVornaListCtrl::kSites, 0},
    };
    for (const Case& c : cases) {
        list.DeleteAllRecords();
        list.FillByKind(c.kind, nullptr, CVornaListCtrl::kPropertiesMenu);
        EXPECT_EQ(static_cast<std::size_t>(list.GetItemCount()), c.want) << c.kind;
    }
    // The zones of a group; the datum groups, each given the document's CSIB version.
    list.DeleteAllRecords();
    CVornaZoneGroupRecord* utm = doc->m_zoneGroups[0];
    list.FillByKind(CVornaListCtrl::kZones, utm, CVornaListCtrl::kPropertiesMenu);
    EXPECT_EQ(list.GetItemCount(), 60);
    list.DeleteAllRecords();
    ASSERT_EQ(doc->SetCSIBVersion(10.3), S_OK);
    list.FillByKind(CVornaListCtrl::kDatumGroups, nullptr, CVornaListCtrl::kPropertiesMenu);
    EXPECT_GT(list.GetItemCount(), 0);
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        EXPECT_EQ(g->m_dVersion, 10.3);
}

// Properties needs exactly one selected item whose record is complete; a datum transformation group
// without a member for the document's CSIB version gives none.
TEST_F(RecordList, PropertiesFollowTheSelection)
{
    list.FillByKind(CVornaListCtrl::kEllipsoids, nullptr, CVornaListCtrl::kPropertiesMenu);
    auto enabled = [&] {
        CCmdUI ui(CVornaListCtrl::kPropertiesCommand);
        EXPECT_TRUE(list.OnCmdMsg(CVornaListCtrl::kPropertiesCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        return ui.m_bEnabled;
    };
    EXPECT_FALSE(enabled());
    list.UserSelect(1);
    EXPECT_TRUE(enabled());
    list.UserSelect(2, true);
    EXPECT_FALSE(enabled());
    list.DeselectAll();
    EXPECT_EQ(list.GetSelectedCount(), 0u);

    // A group of one datum grid: no member a 1.0 CSIB can describe.
    list.DeleteAllRecords();
    tDatumCreationBlock block;
    block.Name = u"Grid only";
    block.ExportName = "GRIDONLY";
    auto* method = new CVornaDatumMethodRecord(new tDatumGridRecord(block, u"A.DGF", u"B.DGF"));
    method->m_bOwnsRecord = 1;
    method->AddRef();
    auto* gridGroup = new CVornaDatumGroupRecord(method, 10.3);
    method->Release();  // the group holds it
    gridGroup->AddRef();
    list.Insert(gridGroup, CVornaListCtrl::kPropertiesMenu);
    gridGroup->Release();
    list.UserSelect(0);
    ASSERT_EQ(doc->SetCSIBVersion(1.0), S_OK);
    EXPECT_FALSE(enabled());
    ASSERT_EQ(doc->SetCSIBVersion(10.3), S_OK);
    EXPECT_TRUE(enabled());
}

TEST_F(RecordList, TheItemMenuShowsOverItsItem)
{
    record_list_test::MenuFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    list.FillByKind(CVornaListCtrl::kEllipsoids, nullptr, CVornaListCtrl::kPropertiesMenu);
    list.UserSelect(0);
    // A right-button press on the third item: it alone is selected and focused, its menu shows.
    const int y = 2 * CListCtrlEx::kRowHeight + 3;
    list.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, y));
    std::vector<std::int32_t> selected{-1};
    EXPECT_EQ(list.GetSelectedItems(selected), 1);
    EXPECT_EQ(selected, (std::vector<std::int32_t>{-1, 2}));
    EXPECT_EQ(list.GetItemState(2, LVIS_FOCUSED), LVIS_FOCUSED);
    ASSERT_EQ(frontEnd.shown.size(), 1u);
    EXPECT_EQ(frontEnd.shown[0].firstCommand, CVornaListCtrl::kPropertiesCommand);
    CPoint screen(5, y);
    list.ClientToScreen(&screen);
    EXPECT_EQ(frontEnd.shown[0].at, screen);

    // Below the last item: a press there shows nothing; the menu asked for on empty space still
    // shows and keeps the selection; menu 0 shows nothing.
    const int below = (list.GetItemCount() + 1) * CListCtrlEx::kRowHeight;
    list.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, std::min(below, 299)));
    EXPECT_EQ(frontEnd.shown.size(), 1u);
    list.TrackContextMenu(CVornaListCtrl::kPropertiesMenu, CPoint(5, 299));
    EXPECT_EQ(frontEnd.shown.size(), 2u);
    selected.clear();
    EXPECT_EQ(list.GetSelectedItems(selected), 1);
    EXPECT_EQ(selected, std::vector<std::int32_t>{2});
    list.TrackContextMenu(0, CPoint(5, 3));
    EXPECT_EQ(frontEnd.shown.size(), 2u);
    // Nothing selected: no index is added.
    list.DeselectAll();
    std::vector<std::int32_t> none{9};
    EXPECT_EQ(list.GetSelectedItems(none), 0);
    EXPECT_EQ(none, std::vector<std::int32_t>{9});
}

TEST_F(RecordList, ColumnsAndNameArrays)
{
    CVornaListCtrl report(doc);
    ASSERT_TRUE(report.Create(nullptr, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 180, 100), &parent, 101));
    ASSERT_EQ(report.InsertFullWidthColumn(0, LVCFMT_LEFT, true), 0);
    CRect client;
    report.GetClientRect(&client);
    EXPECT_EQ(report.GetColumnWidth(0), client.Width() - GetSystemMetrics(SM_CXVSCROLL));
    report.SetColumnText(0, "Systems");
    EXPECT_EQ(std::string(report.GetColumn(0)->heading.GetString()), "Systems");
    report.SetColumnText(3, "none");  // no such column: nothing
    EXPECT_EQ(report.GetColumnCount(), 1);
    report.DestroyWindow();

    _variant_t names = VornaNamesVariant({u"One", u"Z\u00fcrich"});
    std::vector<std::string> strings{"kept"};
    COleSafeArrayEx::GetStrings(names, strings);
    EXPECT_EQ(strings, (std::vector<std::string>{"kept", "One", "Z\u00fcrich"}));
}
