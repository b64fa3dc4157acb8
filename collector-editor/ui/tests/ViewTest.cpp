// The record view over a document: entry into the current cell, marks, drawing, the printed
// layout and its PDF; the application's start without its resources.
#include "collector-editor/controls/tMaskedEdit.h"
#include "collector-editor/dcfile/DCCatalogue.h"
#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/HobrinIds.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tFennickMDIChildWnd.h"
#include "collector-editor/ui/tFieldFormatter.h"
#include "collector-editor/ui/tHobrinApp.h"
#include "collector-editor/ui/tNewFileDlg.h"
#include "collector-editor/ui/tFindDialog.h"
#include "collector-editor/dcfile/tDCFileIO.h"
#include "platform/win/Profile.h"
#include "collector-editor/ui/tRecordTypeDlg.h"
#include "collector-editor/controls/TextConversions.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Clipboard.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinUser.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "collector-editor/ui/tests/HobrinTestSupport.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include "platform/win/WaitCursor.h"
#include "platform/win/Printers.h"

#include <gtest/gtest.h>

#include <numeric>

#include <filesystem>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fennickview_test {

using hobrin::tCharString;

// A point inside the grid cell of a record's field (0: its name cell), in the view.
CPoint CellPoint(hobrin::tFennickView& view, int record, int field)
{
    view.SyncGrid();
    int column = 0, row = 0, rect[4] = {0, 0, 0, 0};
    EXPECT_TRUE(view.GridCellOf(record, field, column, row));
    EXPECT_NE(view.GridControl()->CellRect(column, row, rect), 0)
        << column << " " << row << " left " << view.GridControl()->LeftColumn() << " top " << view.GridControl()->TopRow()
        << " rows " << view.GridControl()->RowCount();
    const CPoint origin = view.GridOrigin();
    // Field 0, the record's type, stands in the row header left of the grid.
    return CPoint(field == 0 ? 5 : rect[0] + origin.x + 5, rect[1] + origin.y + 5);
}

// A key as the front end hands it to the view: the key, then its character.
void Press(hobrin::tFennickView& view, UINT key, UINT character)
{
    view.OnKeyDown(key, 1, 0);
    view.OnChar(character, 1, 0);
}

// The mouse as the front end hands it to the view: a press and its release at a point (in the
// view), with Ctrl or Shift held as the flags say (the front end tells them only in the flags).
void Click(hobrin::tFennickView& view, UINT flags, CPoint point)
{
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, MAKELPARAM(point.x, point.y));
    view.SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
}

// A double click: press, release, the double click and its release.
void DoubleClick(hobrin::tFennickView& view, CPoint point)
{
    Click(view, 0, point);
    view.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// Opens a book from a data file, owned by the test, and attaches a view to it.
bool OpenWithView(hobrin::tFennickDoc& doc, const std::string& path, hobrin::tFennickView& view)
{
    if (!doc.OnOpenDocument(path.c_str()))
        return false;
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&view);
    return true;
}

class RecordView : public HobrinProgramTest {
protected:
    void SetUp() override
    {
        HobrinProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        path = dir.write("view.dc", suite_testing::readFile("../dcfile/tests/data/kind18.dc"));
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        doc.m_bAutoDelete = FALSE;   // the test owns it
        doc.AddView(&view);
        // The built-in layout is wrapped; the clicks below aim at one record per row.
        view.SetWrapped(false, 3);
    }
    void TearDown() override
    {
        doc.RemoveView(&view);
        HobrinProgramTest::TearDown();
    }
    std::string path;
    hobrin::tFennickDoc doc;
    hobrin::tFennickView view;
};

TEST_F(RecordView, EntryMarksAndUndo)
{
    // Record 2 (24): a point number, latitude, longitude, height, code.
    view.SetCurrent(2, 6);
    ASSERT_TRUE(view.EnterText("ROADSIDE"));
    EXPECT_EQ(doc.RecordAt(2)->GetText(6), "ROADSIDE        ");
    EXPECT_TRUE(doc.IsModified());
    // A refused entry shows its reason and changes nothing.
    view.SetCurrent(2, 5);
    EXPECT_FALSE(view.EnterText("ten"));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    // The record code takes no entry.
    view.SetCurrent(2, 0);
    EXPECT_FALSE(view.EnterText("13"));
    doc.Undo();
    EXPECT_EQ(doc.RecordAt(2)->GetText(6).substr(0, 3), "GPS");
    view.SetCurrent(3, 1);
    view.ToggleMark();
    EXPECT_TRUE(doc.IsMarked(3));
    view.ToggleMark();
    EXPECT_TRUE(doc.NoneMarked());
    // Lists drop down only on fields that have one.
    view.SetCurrent(0, 5);
    EXPECT_TRUE(view.DropDown(true));
    view.SetCurrent(0, 2);
    EXPECT_FALSE(view.DropDown(true));
}

TEST_F(RecordView, DrawsEveryRecordAndItsCells)
{
    CDC dc;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = driver.get();
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    // Wide enough for every field of the header in the grid's columns.
    dc.IntersectClipRect(0, 0, 2400, 600);
    view.SetCurrent(0, 5);
    view.DropDown(true);
    view.OnDraw(&dc);
    std::string texts;
    for (const std::string& call : recording->Calls())
        texts += call + "|";
    for (const char* expected : {"00 ", "LABEL", "Latitude", "45\u00b030'00.00000\"N", "10.000"})
        EXPECT_NE(texts.find(expected), std::string::npos) << expected;
    // Field 1, the derivation code, stands in column 0 without a label.
    const std::string code = hobrin::tFieldFormatter().DisplayText(*doc.RecordAt(0), 1);
    EXPECT_NE(texts.find("\"" + code + "\""), std::string::npos) << code;
    // The dropped-down list shows each value with its text.
    EXPECT_NE(texts.find("1  " + hobrin::LoadText(592)), std::string::npos);
    EXPECT_NE(texts.find("2  " + hobrin::LoadText(593)), std::string::npos);
}

// The list a key drops down shows at most five of its values and scrolls to keep the chosen one
// in sight as the arrow keys move it.
TEST_F(RecordView, AListDroppedByAKeyShowsFiveValuesAtATime)
{
    // A version 0 book: its GPS position record's observation kind has many values.
    const std::string other = dir.write("many.dc", suite_testing::readFile("../dcfile/tests/data/kind00.dc"));
    hobrin::tFennickDoc book;
    hobrin::tFennickView shownView;
    ASSERT_TRUE(OpenWithView(book, other, shownView));
    shownView.SetWrapped(false, 3);
    int record = -1, field = -1;
    for (int r = 0; r < book.RecordCount() && record < 0; ++r)
        for (int f = 1; f < book.RecordAt(r)->Definition().FieldCount() && record < 0; ++f)
            if (const auto* choices = book.RecordAt(r)->Definition().FieldCodeList(f); choices && choices->Count() >= 7)
                record = r, field = f;
    ASSERT_GE(record, 0) << "no field of the book has seven values";
    shownView.SetCurrent(record, field);
    shownView.SyncGrid();
    int column = 0, row = 0;
    ASSERT_TRUE(shownView.GridCellOf(record, field, column, row));
    const std::vector<std::u16string> items = shownView.ListItems(column, row);
    ASSERT_GE(items.size(), 7u);
    const auto shown = [&] {
        CDC dc;
        auto driver = std::make_unique<gdi::RecordingDriver>();
        gdi::RecordingDriver* recording = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
        dc.IntersectClipRect(0, 0, 2400, 2000);
        shownView.OnDraw(&dc);
        std::string texts;
        for (const std::string& call : recording->Calls())
            texts += call + "|";
        std::vector<bool> drawn;
        for (const std::u16string& item : items)
            drawn.push_back(texts.find("\"" + hobrin::Narrow(item) + "\"") != std::string::npos);
        return drawn;
    };
    ASSERT_TRUE(shownView.DropDown(true));
    while (shownView.DropIndex() > 0)
        shownView.OnKeyDown(VK_UP, 1, 0);
    std::vector<bool> drawn = shown();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 5);
    EXPECT_TRUE(drawn[0] && drawn[4]);
    EXPECT_FALSE(drawn[5]);
    for (int k = 0; k < 6; ++k)
        shownView.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(shownView.DropIndex(), 6);
    drawn = shown();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 5);
    EXPECT_TRUE(drawn[2] && drawn[6]);
    EXPECT_FALSE(drawn[1]);
    // Up again: the list scrolls back only when the chosen value leaves its top line.
    for (int k = 0; k < 4; ++k)
        shownView.OnKeyDown(VK_UP, 1, 0);
    drawn = shown();
    EXPECT_TRUE(drawn[2] && drawn[6]);
    shownView.OnKeyDown(VK_UP, 1, 0);
    drawn = shown();
    EXPECT_TRUE(drawn[1] && drawn[5]);
    EXPECT_FALSE(drawn[6]);
    shownView.DropDown(false);
    book.RemoveView(&shownView);
}

TEST_F(RecordView, PrintLayoutAndPdf)
{
    const std::vector<tCharString> lines = view.PrintLines();
    ASSERT_FALSE(lines.empty());
    // The header prints no heading: its version text, padded to column 18, then the title.
    const hobrin::tFieldFormatter formatter;
    const tCharString label = hobrin::LoadText(doc.RecordAt(0)->Definition().FieldLabelId(2, true));
    tCharString version = label.substr(label.find('\n') + 1) + " " + formatter.DisplayText(*doc.RecordAt(0), 2);
    version.resize(std::max<std::size_t>(version.size(), 18), ' ');
    EXPECT_EQ(lines[0], version + hobrin::LoadText(296));
    const std::string pdf = dir.file("print.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    const std::string text = dir.file("print.txt");
    const std::string command = "pdftotext -layout '" + pdf + "' '" + text + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "pdftotext is not available";
    const std::string printed = suite_testing::readFile(text);
    EXPECT_NE(printed.find(hobrin::LoadText(hobrin::RecordTextIds(24).third)), std::string::npos);
    EXPECT_NE(printed.find("30'00.00000"), std::string::npos);
}

// View > Wrap shows its check mark while the records are wrapped.
TEST_F(RecordView, WrapIsCheckedWhileWrapped)
{
    for (bool wrapped : {true, false}) {
        view.SetWrapped(wrapped, 3);
        CCmdUI ui(hobrin::kWrappedCommand);
        ui.m_nCheck = -1;
        EXPECT_TRUE(view.OnCmdMsg(hobrin::kWrappedCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_EQ(ui.m_nCheck, wrapped ? 1 : 0) << wrapped;
    }
}

// The name column's width from the font; a column border dragged in the header: one per row, any
// column takes its new width; wrapped,
// the next columns give the difference so the records keep the view's width, and the last column
// keeps its own.
TEST_F(RecordView, DraggedColumnsKeepTheWrappedWidth)
{
    // The border of a column dragged by some pixels: the width it would take.
    const auto drag = [this](int column, int by) {
        HWND header = view.ColumnHeader();
        int left = 0;
        for (int c = 0; c < column; ++c) left += view.GridControl()->ColumnWidth(c);
        const int x = left + view.GridControl()->ColumnWidth(column) - 1;
        ::SendMessage(header, WM_MOUSEMOVE, 0, MAKELPARAM(x, 5));
        ::SendMessage(header, WM_LBUTTONDOWN, 0, MAKELPARAM(x, 5));
        ::SendMessage(header, WM_MOUSEMOVE, 1, MAKELPARAM(x + by, 5));
        ::SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(x + by, 5));
        return x + by - left;
    };
    const auto widths = [this] {
        std::vector<int> w;
        for (int c = 0; c < view.GridControl()->ColumnCount(); ++c) w.push_back(view.GridControl()->ColumnWidth(c));
        return w;
    };
    const auto sum = [](const std::vector<int>& w) { return std::accumulate(w.begin(), w.end(), 0); };
    view.SetWrapped(false, 3);
    view.SyncGrid();
    ASSERT_NE(view.GridControl(), nullptr);
    std::vector<int> before = widths();
    ASSERT_GE(before.size(), 2u);
    // One record a row: the name column as wide as "WW" in the grid's font and 4.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* font = dc.SelectObject(&view.GridFont());
    const int ww = static_cast<int>(dc.GetTextExtent("WW").cx);
    dc.SelectObject(font);
    EXPECT_EQ(before[0], ww + 4);
    int wanted = drag(1, 25);
    EXPECT_EQ(widths()[1], wanted);
    // The next layout (a click, a key) keeps it.
    view.SyncGrid();
    EXPECT_EQ(widths()[1], wanted);

    view.SetWrapped(true, 3);
    view.SyncGrid();
    before = widths();
    const std::size_t last = before.size() - 1;
    ASSERT_GE(before.size(), 3u);
    wanted = drag(0, 30);
    std::vector<int> after = widths();
    EXPECT_EQ(after[0], wanted);
    EXPECT_EQ(after[1], before[1] - (wanted - before[0]));
    EXPECT_EQ(sum(after), sum(before));
    before = after;
    wanted = drag(1, -20);
    after = widths();
    EXPECT_EQ(after[1], wanted);
    EXPECT_EQ(after[2], before[2] + (before[1] - wanted));
    EXPECT_EQ(sum(after), sum(before));
    view.SyncGrid();
    EXPECT_EQ(widths(), after);
    // The last column does not follow the mouse.
    before = widths();
    drag(static_cast<int>(last), -40);
    EXPECT_EQ(widths(), before);
}

// File > Print goes through the print dialog to the chosen printer: every record, or the selected
// ones only, under the heading with the file's title and above the page number.
TEST_F(RecordView, FilePrintPrintsAllOrTheSelectedRecordsOnTheChosenPrinter)
{
    ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
    struct Recording : CScriptedChooser {
        bool ChoosePrint(CPrintChoice& c) override
        {
            asked.push_back(c.flags);
            return CScriptedChooser::ChoosePrint(c);
        }
        std::vector<DWORD> asked;
    } chooser;
    CChooserScope scope(chooser);
    const std::string pdf = dir.file("printed.pdf");
    ASSERT_TRUE(win::AddPrinter({"Record view printer", "PDF", pdf, "A4", 100}));
    const std::string title = doc.GetTitle().GetString();
    const std::string header = hobrin::LoadText(296);
    const std::string point = hobrin::LoadText(hobrin::RecordTextIds(24).third);
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        std::filesystem::remove(pdf);
        view.list().ClearMarks();
        if (selected)
            view.list().SetMarked(2, true);   // record 2 (24) alone
        CPrintChoice choice;
        choice.printerName = "Record view printer";
        choice.flags = selected ? PD_SELECTION : PD_ALLPAGES;
        chooser.AnswerPrint(choice);
        ASSERT_TRUE(view.OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(chooser.asked.size(), selected ? 2u : 1u);
        // The selection choice is offered only while records are selected; no print to file.
        EXPECT_EQ((chooser.asked.back() & PD_NOSELECTION) != 0, !selected);
        EXPECT_NE(chooser.asked.back() & PD_HIDEPRINTTOFILE, 0u);
        EXPECT_TRUE(prompter.Prompts().empty());
        const std::string text = suite_testing::CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
        EXPECT_NE(text.find(hobrin::LoadText(40146) + (title.empty() ? "" : " " + title)), std::string::npos) << text;
        EXPECT_NE(text.find(hobrin::LoadText(40147) + " 1"), std::string::npos) << text;
        EXPECT_NE(text.find(point), std::string::npos) << text;
        EXPECT_EQ(text.find(header) != std::string::npos, !selected) << text;
    }
    view.list().ClearMarks();
    CUiResources::Reset();
}

// Typing into a cell, walking a dropped-down list, marking with Space, and inserting through the
// record type dialog.
TEST_F(RecordView, KeysMouseAndTheRecordTypeDialog)
{
    ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
    // A click on the code cell of record 2 (24) chooses that cell.
    view.SetCurrent(0, 1);
    Click(view, 0, CellPoint(view, 2, 3));
    EXPECT_EQ(view.CurrentRecord(), 2);
    EXPECT_EQ(view.CurrentField(), 3);
    // The click opened the cell's editor; Escape leaves it.
    if (view.Editing())
        Press(view, VK_ESCAPE, 0x1B);
    view.OnKeyDown(VK_RIGHT, 1, 0);
    view.OnKeyDown(VK_RIGHT, 1, 0);
    view.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(view.CurrentField(), 6);
    for (char c : std::string("TREE"))
        view.OnChar(static_cast<UINT>(c), 1, 0);
    Press(view, VK_BACK, '\b');
    EXPECT_TRUE(view.Editing());
    EXPECT_EQ(view.EditBuffer(), "TRE");
    Press(view, VK_RETURN, '\r');
    EXPECT_FALSE(view.Editing());
    EXPECT_EQ(doc.RecordAt(2)->GetText(6).substr(0, 4), "TRE ");
    // Escape drops the typing.
    view.SetCurrent(2, 6);
    view.OnChar('X', 1, 0);
    EXPECT_TRUE(view.Editing());
    Press(view, VK_ESCAPE, 0x1B);
    EXPECT_FALSE(view.Editing());
    EXPECT_EQ(doc.RecordAt(2)->GetText(6).substr(0, 4), "TRE ");
    // The header's distance unit: F4 drops its list, Down walks it, Enter chooses.
    view.SetCurrent(0, 6);
    const std::int16_t before = doc.RecordAt(0)->GetChoice(6);
    view.OnKeyDown(VK_F1 + 3, 1, 0);
    ASSERT_TRUE(view.IsDropped());
    const int start = view.DropIndex();
    view.OnKeyDown(start == 0 ? VK_DOWN : VK_UP, 1, 0);
    view.OnChar('\r', 1, 0);
    EXPECT_FALSE(view.IsDropped());
    EXPECT_NE(doc.RecordAt(0)->GetChoice(6), before);
    // Space marks the current record, a click on a name cell marks too.
    view.SetCurrent(3, 1);
    view.OnChar(' ', 1, 0);
    EXPECT_TRUE(doc.IsMarked(3));
    Click(view, 0, CellPoint(view, 4, 0));
    EXPECT_TRUE(doc.IsMarked(4));
    // A double click edits a value cell from its text, or drops a list down.
    view.SetCurrent(2, 6);   // scrolled into sight
    DoubleClick(view, CellPoint(view, 2, 6));
    EXPECT_TRUE(view.Editing());
    EXPECT_EQ(view.EditBuffer().substr(0, 3), "TRE");
    Press(view, VK_ESCAPE, 0x1B);
    view.SetCurrent(0, 6);
    DoubleClick(view, CellPoint(view, 0, 6));
    EXPECT_TRUE(view.IsDropped());
    view.DropDown(false);

    // Insert: the dialog offers every record type but the header, OK only after a choice.
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontScope(frontEnd);
    int offered = 0;
    bool okBefore = true;
    std::string first;
    std::vector<int> tabStops;
    frontEnd.Add([&](CWnd& wnd) {
        auto& dialog = dynamic_cast<hobrin::tRecordTypeDlg&>(wnd);
        auto* list = dynamic_cast<CListBox*>(dialog.GetDlgItem(hobrin::tRecordTypeDlg::kTypes));
        offered = list->GetCount();
        tabStops = list->GetTabStops();
        CString text;
        list->GetText(0, text);
        first = text.GetString();
        okBefore = dialog.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        // The note, record 13.
        for (int i = 0; i < list->GetCount(); ++i) {
            list->GetText(i, text);
            if (std::string(text.GetString()).rfind("13\t", 0) == 0)
                list->SetCurSel(i);
        }
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tRecordTypeDlg::kTypes, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    const int count = doc.RecordCount();
    view.SetCurrent(3, 1);
    ASSERT_TRUE(view.InsertRecord());
    EXPECT_EQ(offered, doc.Definitions()->Count() - 1);
    EXPECT_FALSE(okBefore);
    EXPECT_EQ(first, "01\t- " + hobrin::RecordName(1));
    EXPECT_EQ(tabStops, (std::vector<int>{70, 10}));
    EXPECT_EQ(doc.RecordCount(), count + 1);
    EXPECT_EQ(doc.RecordAt(4)->Definition().RecordNumber(), 13);
    EXPECT_EQ(view.CurrentRecord(), 4);
    // Cancel inserts nothing.
    EXPECT_FALSE(view.InsertRecord());
    EXPECT_EQ(doc.RecordCount(), count + 1);
}

TEST(HobrinApp, MissingResourcesEndTheStart)
{
    suite_testing::TempDir empty;
    tResourceModules::Reset();
    tResourceModules::SetFolder(empty.path());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    {
        hobrin::tHobrinApp app;
        EXPECT_FALSE(app.InitInstance());
    }
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), "Could not load resources (HobrinRes.dll). Code : 2");
    tResourceModules::Reset();
}

}  // namespace fennickview_test

namespace newfile_test {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
        ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
        hobrin::SetProgramFolder(dir.path());
    }
    void TearDown() override
    {
        hobrin::SetProgramFolder("");
        tResourceModules::Reset();
        CUiResources::Reset();
    }
    suite_testing::TempDir dir;
    CScriptedFrontEnd frontEnd;
};

// New: the chosen format and version make the template records, whose header names a version
// that the reader recognises; the choice is kept for the next time.
TEST_F(Dialogs, NewFileOfEveryFormat)
{
    CFrontEndScope scope(frontEnd);
    const struct {
        int format, item, kind;
    } cases[] = {{0, 0, 0}, {0, 2, 2}, {0, 11, 12}, {1, 1, 11}, {2, 0, 13}, {3, 0, 14}, {5, 0, 16}, {6, 0, 17}, {7, 0, 18}, {7, 7, 22}};
    for (const auto& c : cases) {
        frontEnd.Add([&](CWnd& wnd) {
            auto& dialog = dynamic_cast<hobrin::tNewFileDlg&>(wnd);
            auto* formats = dynamic_cast<CComboBox*>(dialog.GetDlgItem(hobrin::tNewFileDlg::kFormats));
            formats->SetCurSel(c.format);
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tNewFileDlg::kFormats, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(formats->GetSafeHwnd()));
            auto* versions = dynamic_cast<CComboBox*>(dialog.GetDlgItem(hobrin::tNewFileDlg::kVersions));
            versions->SetCurSel(c.item);
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tNewFileDlg::kVersions, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(versions->GetSafeHwnd()));
            dialog.SendMessage(WM_COMMAND, IDOK, 0);
        });
        hobrin::tFennickDoc doc;
        ASSERT_TRUE(doc.OnNewDocument()) << c.format << "/" << c.item;
        EXPECT_EQ(doc.Version(), c.kind);
        EXPECT_TRUE(doc.Valid());
        EXPECT_EQ(doc.LastHeaderIndex(), static_cast<int>(doc.Definitions()->TemplateRecords().size()) - 1);
        const std::string header = doc.RecordAt(0)->Definition().FormatLine(*doc.RecordAt(0));
        EXPECT_EQ(hobrin::VersionOfHeaderLine(header), c.kind) << header;
        int format = -1, version = -1;
        hobrin::ReadDefaultFormat(hobrin::SettingsFile().c_str(), format, version);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(version, c.item);
        // Saved, it opens again as the same version.
        const std::string path = dir.file("new" + std::to_string(c.kind) + ".dc");
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        hobrin::tDCFileIO io;
        EXPECT_FALSE(io.Identify(path).Failed());
        EXPECT_EQ(io.CurrentKind(), c.kind);
    }
    // Cancel makes no document; the title counts it all the same.
    hobrin::tFennickDoc cancelled;
    EXPECT_FALSE(cancelled.OnNewDocument());
    EXPECT_FALSE(cancelled.Valid());
    EXPECT_EQ(std::string(cancelled.GetTitle().GetString()).rfind(hobrin::LoadText(61443) + ":", 0), 0u);
}

// Stored default indices outside the format list or its versions open the dialog on the first
// entry, so that OK makes a file of a version the shown format holds.
TEST_F(Dialogs, NewFileWithStoredIndicesOutsideTheLists)
{
    CFrontEndScope scope(frontEnd);
    const struct {
        int format, version, kind;
    } cases[] = {{2, 5, 13}, {0, 99, 0}, {99, 3, 3}, {1, -4, 12}};
    for (const auto& c : cases) {
        hobrin::WriteDefaultFormat(hobrin::SettingsFile().c_str(), c.format, c.version);
        frontEnd.Add([](CWnd& wnd) { wnd.SendMessage(WM_COMMAND, IDOK, 0); });
        hobrin::tFennickDoc doc;
        ASSERT_TRUE(doc.OnNewDocument()) << c.format << "/" << c.version;
        EXPECT_EQ(doc.Version(), c.kind) << c.format << "/" << c.version;
    }
}

TEST_F(Dialogs, BackupOption)
{
    CFrontEndScope scope(frontEnd);
    bool ticked = false;
    frontEnd.Add([&](CWnd& wnd) {
        auto* box = dynamic_cast<CButton*>(wnd.GetDlgItem(hobrin::tOptionsDialog::kBackup));
        ticked = box->GetCheck() == BST_CHECKED;
        box->SetCheck(BST_UNCHECKED);
        wnd.SendMessage(WM_COMMAND, IDOK, 0);
    });
    hobrin::tOptionsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Create BAK", 1, hobrin::SettingsFile().c_str()), 0u);
}

// Help > About has its handler (so the menu item is lit) and opens the About box, which names
// the program's version.
TEST_F(Dialogs, HelpAboutOpensTheAboutBox)
{
    CFrontEndScope scope(frontEnd);
    hobrin::tHobrinApp app;
    CCmdUI ui(ID_APP_ABOUT);
    ui.m_bEnabled = false;
    ui.DoUpdate(&app, TRUE);
    EXPECT_TRUE(ui.m_bEnabled) << "no handler: the item shows grey";
    std::string version;
    frontEnd.Add([&](CWnd& wnd) {
        CString text;
        wnd.GetDlgItemText(hobrin::tAboutDialog::kVersion, text);
        version = text.GetString();
        wnd.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(app.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(version.rfind("Version ", 0), 0u) << version;
}

}  // namespace newfile_test

namespace search_test {

class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
        hobrin::SetProgramFolder(dir.path());
        path = dir.write("search.dc", suite_testing::readFile("../dcfile/tests/data/kind12.dc"));
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        doc.m_bAutoDelete = FALSE;
        doc.AddView(&view);
    }
    void TearDown() override
    {
        doc.RemoveView(&view);
        hobrin::SetProgramFolder("");
        tResourceModules::Reset();
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    std::string path;
    hobrin::tFennickDoc doc;
    hobrin::tFennickView view;
};

// kind12.dc: 00, 28, 01, 02 (STN1), 08 (P9, TREE), 09 (STN1, P9), 12 (STN1), 47, 13 (NOTE).
TEST_F(Search, FindNextWrapsAndIgnoresCase)
{
    view.SetCurrent(3, 2);   // STN1 of record 02
    ASSERT_TRUE(view.FindNext("stn1", true, false, false));
    EXPECT_EQ(view.CurrentRecord(), 5);
    EXPECT_EQ(view.CurrentField(), 2);
    EXPECT_EQ(view.SearchStatus(), "") << "a find before the end says nothing of wrapping";
    ASSERT_TRUE(view.FindNext("stn1", true, false, false));
    EXPECT_EQ(view.CurrentRecord(), 6);
    // Past the end the walk goes on at the top and says so.
    ASSERT_TRUE(view.FindNext("stn1", true, false, false));
    EXPECT_EQ(view.CurrentRecord(), 3);
    EXPECT_EQ(view.SearchStatus(), hobrin::LoadText(40141));
    // Upwards.
    ASSERT_TRUE(view.FindNext("STN1", false, false, false));
    EXPECT_EQ(view.CurrentRecord(), 6);
    // Text only in the cursor's own cell is not found; the cursor stays; the message is shown.
    view.SetCurrent(8, 2);
    EXPECT_FALSE(view.FindNext("note", true, false, false));
    EXPECT_EQ(view.CurrentRecord(), 8);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::LoadText(40140) + "\n" + hobrin::LoadText(40139));
    // Whole words: "re" is in TREE but is not the whole text; "tree" is.
    view.SetCurrent(0, 1);
    EXPECT_FALSE(view.FindNext("re", true, true, false));
    EXPECT_TRUE(view.FindNext("tree", true, true, false));
    EXPECT_EQ(view.CurrentRecord(), 4);
    // The same field type only: from a text field, the reals are left out.
    view.SetCurrent(3, 7);   // the station code ST (2028)
    EXPECT_TRUE(view.FindNext("1.", true, false, false));
    view.SetCurrent(3, 7);
    EXPECT_FALSE(view.FindNext("1.", true, false, true));
}

// Edit > Go To Record: the dialog opens on the current record's number; 0 and 1000001 are
// refused with the range message and the dialog stays; a record the type filter hides is named
// as not shown and the dialog stays; a shown record's number moves the view there.
TEST_F(Search, GoToRecordByItsNumber)
{
    ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
    CScriptedFrontEnd frontEnd;
    CFrontEndScope front(frontEnd);
    view.SetCurrent(2, 1);
    // The record type of record 5 (08, P9) is left out of the records shown.
    int k = 0;
    ASSERT_TRUE(view.list().FindTick(&doc.RecordAt(4)->Definition(), k));
    std::vector<int> ticked;
    view.list().TickedTypes(ticked);
    ticked.erase(std::remove(ticked.begin(), ticked.end(), k), ticked.end());
    view.list().SetTickedTypes(ticked);
    view.list().SetFilter(true);
    view.SetCurrent(view.list().ListIndex(2), 1);
    std::string shown;
    std::vector<std::size_t> promptsAfter;
    frontEnd.Add([&](CWnd& dialog) {
        CWnd* edit = dialog.GetDlgItem(hobrin::tRecordNumberDialog::kNumber);
        ASSERT_NE(edit, nullptr);
        CString text;
        edit->GetWindowText(text);
        shown = text.GetString();
        for (const char* number : {"0", "1000001", "5", "7"}) {
            edit->SetWindowText(number);
            dialog.SendMessage(WM_COMMAND, IDOK, 0);
            promptsAfter.push_back(prompter.Prompts().size());
        }
    });
    ASSERT_TRUE(view.OnCmdMsg(hobrin::kGoToRecordCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(shown, "3");
    ASSERT_EQ(promptsAfter.size(), 4u);
    EXPECT_EQ(promptsAfter[0], 1u);   // 0: the range message
    EXPECT_EQ(promptsAfter[1], 2u);   // 1000001: the range message
    EXPECT_EQ(promptsAfter[2], 3u);   // 5: hidden by the filter
    EXPECT_EQ(std::string(prompter.Prompts()[2].text.GetString()), hobrin::LoadText(hobrin::kRecordNotShownText));
    EXPECT_EQ(promptsAfter[3], 3u);   // 7: shown, the dialog ends
    EXPECT_EQ(view.CurrentDocumentRecord(), 6);
    // The record gone to is selected, alone.
    for (int i = 0; i < view.list().Count(); ++i)
        EXPECT_EQ(view.list().IsMarked(i), i == view.CurrentRecord()) << i;
    // Past the file's end nothing moves.
    EXPECT_FALSE(view.GoToRecord(doc.RecordCount()));
    EXPECT_EQ(view.CurrentDocumentRecord(), 6);
    CUiResources::Reset();
}

// Check Records on a file that keeps the rules says so; Select All selects every record shown;
// the record type filter applied again and Show All Records keep the cursor on its record.
TEST_F(Search, CheckSelectAllFilterAndShowAllKeepTheUserInformed)
{
    ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
    CScriptedFrontEnd frontEnd;
    CFrontEndScope front(frontEnd);
    ASSERT_TRUE(view.OnCmdMsg(hobrin::kCheckRecordsCommand, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::LoadText(hobrin::kCheckCleanText));

    ASSERT_TRUE(view.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr, nullptr));
    for (int i = 0; i < view.list().Count(); ++i)
        EXPECT_TRUE(view.list().IsMarked(i)) << i;
    view.list().ClearMarks();

    // The filter dialog closed with OK: the cursor stays on record 7 (12 STN1), not on record 1.
    view.SetCurrent(6, 2);
    frontEnd.Add([](CWnd& dialog) { dialog.SendMessage(WM_COMMAND, IDOK, 0); });
    ASSERT_TRUE(view.OnCmdMsg(hobrin::kRecordTypeFilterCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view.CurrentDocumentRecord(), 6);

    // Record 5's type hidden, the cursor on record 7; Show All Records keeps it there.
    int k = 0;
    ASSERT_TRUE(view.list().FindTick(&doc.RecordAt(4)->Definition(), k));
    std::vector<int> ticked;
    view.list().TickedTypes(ticked);
    ticked.erase(std::remove(ticked.begin(), ticked.end(), k), ticked.end());
    view.list().SetTickedTypes(ticked);
    view.list().SetFilter(true);
    view.SetCurrent(view.list().ListIndex(6), 1);
    ASSERT_TRUE(view.OnCmdMsg(hobrin::kShowAllRecordsCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(view.list().IsFiltered());
    EXPECT_EQ(view.CurrentDocumentRecord(), 6);
    EXPECT_EQ(view.CurrentRecord(), 6);
    CUiResources::Reset();
}

TEST_F(Search, ReplaceAndReplaceAllAsOneUndoStep)
{
    const std::string before = suite_testing::readFile(path);
    view.SetCurrent(3, 2);
    ASSERT_TRUE(view.Replace("STN1", "BASE", true, false, false));
    EXPECT_EQ(doc.RecordAt(3)->GetText(2), std::string(12, ' ') + "BASE");   // typed names stand right
    EXPECT_EQ(view.CurrentRecord(), 5);
    doc.Undo();
    EXPECT_EQ(doc.RecordAt(3)->GetText(2).substr(0, 4), "STN1");
    view.SetCurrent(3, 2);
    std::vector<bool> hourglass;
    win::WaitCursorObserver previous = win::setWaitCursorObserver([&](bool shown) { hourglass.push_back(shown); });
    EXPECT_EQ(view.ReplaceAll("stn", "PT", true, false, false), 3);
    win::setWaitCursorObserver(previous);
    EXPECT_EQ(hourglass, (std::vector<bool>{true, false}));
    // The cursor stays on the last replaced cell.
    EXPECT_EQ(view.CurrentRecord(), 6);
    for (int r : {3, 5, 6})
        EXPECT_EQ(doc.RecordAt(r)->GetText(2), std::string(13, ' ') + "PT1") << r;
    doc.Undo();
    for (int r : {3, 5, 6})
        EXPECT_EQ(doc.RecordAt(r)->GetText(2).substr(0, 4), "STN1") << r;
    EXPECT_EQ(view.ReplaceAll("nothing here", "x", true, false, false), 0);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
}

// List fields are chosen, not typed: replacing leaves them alone; from one with the field type
// option on, message 40142 is shown and nothing changes, no change group left open.
TEST_F(Search, ListFieldsAreNotReplaced)
{
    const std::string header = doc.RecordAt(0)->Definition().FormatLine(*doc.RecordAt(0));
    view.SetCurrent(0, 5);   // the header's angle unit: "1 Degrees"
    EXPECT_EQ(view.ReplaceAll("degrees", "x", true, false, true), 0);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::LoadText(40142));
    EXPECT_FALSE(view.Replace("degrees", "x", true, false, true));
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    // In all fields: found only in list fields, so nothing is replaced and nothing was found.
    EXPECT_EQ(view.ReplaceAll("degrees", "x", true, false, false), 0);
    EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()), hobrin::LoadText(40140) + "\n" + hobrin::LoadText(40139));
    EXPECT_EQ(doc.RecordAt(0)->Definition().FormatLine(*doc.RecordAt(0)), header);
    EXPECT_FALSE(doc.IsModified());
    // The next edit is an undo step of its own.
    view.SetCurrent(3, 2);
    ASSERT_TRUE(view.EnterText("BASE"));
    doc.Undo();
    EXPECT_EQ(doc.RecordAt(3)->GetText(2).substr(0, 4), "STN1");
}

}  // namespace search_test

namespace fennickview_test {

// Every field's cell leads back to the field, one record a row and wrapped with one and three
// pairs a row; the places the layout fixes.
TEST_F(RecordView, GridCellsOfTheFields)
{
    struct Mode {
        bool wrapped;
        int pairs;
    };
    for (const Mode mode : {Mode{false, 3}, Mode{true, 1}, Mode{true, 3}}) {
        view.SetWrapped(mode.wrapped, mode.pairs);
        view.SyncGrid();
        for (int r = 0; r < doc.RecordCount(); ++r) {
            int codeColumn = -1, firstRow = -1;
            ASSERT_TRUE(view.GridCellOf(r, 1, codeColumn, firstRow));
            EXPECT_EQ(codeColumn, 0);
            for (int f = 1; f < doc.RecordAt(r)->Definition().FieldCount(); ++f) {
                int column = -1, row = -1, record = -1, field = -1;
                ASSERT_TRUE(view.GridCellOf(r, f, column, row));
                ASSERT_TRUE(view.CellAt(column, row, record, field)) << r << " " << f;
                EXPECT_EQ(record, r);
                EXPECT_EQ(field, f);
                EXPECT_EQ(column % 2, 0);
                const int e = f - 1;
                if (f >= 2 && !mode.wrapped) {
                    EXPECT_EQ(row, firstRow);
                    EXPECT_EQ(column, 2 * f - 2);
                } else if (f >= 2) {
                    const int m = e % mode.pairs;
                    EXPECT_EQ(row, firstRow + e / mode.pairs - (m == 0 ? 1 : 0)) << f;
                    EXPECT_EQ(column, m == 0 ? 2 * mode.pairs : 2 * m) << f;
                }
                // The label stands left of its value and is never a value cell.
                if (f >= 2) {
                    EXPECT_EQ(view.CellKind(column - 1, row), hobrin::tGridView::kLeft);
                }
            }
        }
    }
    // Fitting the columns to their texts works one record a row only.
    view.SetWrapped(true, 3);
    view.SyncGrid();
    const int wrappedWidth = view.GridControl()->ColumnWidth(1);
    view.OnFitColumns();
    EXPECT_EQ(view.GridControl()->ColumnWidth(1), wrappedWidth);
    view.SetWrapped(false, 3);
    view.OnFitColumns();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    dc.SelectObject(&font);
    int widest = 0;   // the labels of field 2 in column 1
    for (int r = 0; r < doc.RecordCount(); ++r)
        if (doc.RecordAt(r)->Definition().FieldCount() > 2) {
            const std::u16string label = view.CellText(1, r);
            widest = std::max(widest, static_cast<int>(dc.GetTextExtent(std::string(label.begin(), label.end())).cx));
        }
    EXPECT_EQ(view.GridControl()->ColumnWidth(1), widest + 6);
    view.SyncGrid();   // the fitted widths stay
    EXPECT_EQ(view.GridControl()->ColumnWidth(1), widest + 6);
    view.SetWrapped(true, 3);
    // Past the last pair of a wrapped row and past a record's last field: empty cells.
    int record = 0, field = 0;
    EXPECT_FALSE(view.CellAt(7, 0, record, field));
    EXPECT_EQ(view.CellKind(7, 0), hobrin::tGridView::kNone);
}

// Entries into the header record: its unit and option fields are asked first, and the file's
// unit and coordinate order follow what was stored; a new coordinate order exchanges the paired
// fields of every record.
class HeaderEntry : public HobrinProgramTest {};

TEST_F(HeaderEntry, UnitAndOrderAreAskedAndFollowed)
{
    // kind12.dc: header 00 with the codes 1 2 1 1 1 1, then 28, 01, 02 (1026/1027), 08, ...
    const std::string path = dir.write("header.dc", suite_testing::readFile("../dcfile/tests/data/kind12.dc"));
    hobrin::tFennickDoc doc;
    hobrin::tFennickView view;
    ASSERT_TRUE(OpenWithView(doc, path, view));
    view.OnInitialUpdate();
    EXPECT_TRUE(view.Formatter().KeepsFieldOrder());
    EXPECT_EQ(view.Settings().unitKind, 0);
    int first = 0, partner = 0;
    ASSERT_TRUE(doc.RecordAt(3)->Definition().FindFieldByLabel(1026, first));
    ASSERT_TRUE(doc.RecordAt(3)->Definition().FindFieldByLabel(1027, partner));
    const double north = doc.RecordAt(3)->GetReal(first), east = doc.RecordAt(3)->GetReal(partner);
    const std::string header = doc.RecordAt(0)->Definition().FormatLine(*doc.RecordAt(0));

    // The unit field (599) to grads, cancelled: nothing changes.
    view.SetCurrent(0, 5);
    prompter.Answer(IDCANCEL);
    EXPECT_FALSE(view.EnterText("2"));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::LoadText(40150));
    EXPECT_EQ(doc.RecordAt(0)->Definition().FormatLine(*doc.RecordAt(0)), header);
    EXPECT_EQ(view.Settings().unitKind, 0);
    EXPECT_FALSE(doc.IsModified());
    // Confirmed: stored, and the angles follow the file's new unit.
    prompter.Answer(IDOK);
    ASSERT_TRUE(view.EnterText("2"));
    EXPECT_EQ(doc.RecordAt(0)->GetChoice(5), '2');
    EXPECT_EQ(view.Settings().unitKind, 1);

    // The coordinate order (631) is stored without a question, and every pair is exchanged.
    view.SetCurrent(0, 9);
    ASSERT_TRUE(view.EnterText("2"));
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_FALSE(view.Formatter().KeepsFieldOrder());
    EXPECT_EQ(doc.RecordAt(3)->GetReal(first), east);
    EXPECT_EQ(doc.RecordAt(3)->GetReal(partner), north);

    // The job name is no unit: no question.
    view.SetCurrent(0, 4);
    ASSERT_TRUE(view.EnterText("JOBX"));
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    doc.RemoveView(&view);
}

}  // namespace fennickview_test
namespace fennickview_test {

// Keys as the front end hands them to the view: '<' Left, '>' Right, '^' Home, '$' End, '~' Delete,
// '\b' Backspace, '\r' Enter, '\t' Tab, '\x1b' Escape; any other character is typed.
void Type(hobrin::tFennickView& view, const std::string& keys)
{
    for (char c : keys) {
        switch (c) {
        case '<': view.OnKeyDown(VK_LEFT, 1, 0); break;
        case '>': view.OnKeyDown(VK_RIGHT, 1, 0); break;
        case '^': view.OnKeyDown(VK_HOME, 1, 0); break;
        case '$': view.OnKeyDown(VK_END, 1, 0); break;
        case '~': view.OnKeyDown(VK_DELETE, 1, 0); break;
        case '\b': Press(view, VK_BACK, '\b'); break;
        case '\r': Press(view, VK_RETURN, '\r'); break;
        case '\t': Press(view, VK_TAB, '\t'); break;
        case '\x1b': Press(view, VK_ESCAPE, 0x1B); break;
        default: view.OnChar(static_cast<unsigned char>(c), 1, 0); break;
        }
    }
}

hobrin::tMaskedEdit& GridEditor(hobrin::tFennickView& view)
{
    return *hobrin::tMaskedEdit::FromWindow(view.GridControl()->EditorWindow());
}

// Keys typed into a value cell go through the grid's masked edit with the field's mask; Enter
// stores the text and moves on.
TEST_F(RecordView, TypingGoesThroughTheGridEditor)
{
    struct Case {
        int record, field;
        const char* keys;       // typed before Enter
        const char* mask;
        const char* edited;     // the editor's text before Enter
        int caret;
        const char* stored;     // the field's edit text after Enter
    };
    const Case cases[] = {
        // The point number takes digits only, and no more than its width.
        {2, 2, "12x3", "NNNN", "123", 3, "123"},
        {2, 2, "123456", "NNNN", "1234", 4, "1234"},
        // A code: caret keys, Backspace and Delete.
        {2, 6, "AB<\bX", "aaaaaaaaaaaaaaaa", "XB", 1, "XB"},
        {2, 6, "TREE^~", "aaaaaaaaaaaaaaaa", "REE", 0, "REE"},
        // Enter opens the editor with the field's text.
        {2, 6, "\r$1", "aaaaaaaaaaaaaaaa", "REE1", 4, "REE1"},
        {3, 2, "\r^>>x", "aaaaaaaaaaaaaaaa", "LAxBEL", 3, "LAxBEL"},
        // No more characters than the field is wide.
        {2, 6, "ABCDEFGHIJKLMNOPQRST", "aaaaaaaaaaaaaaaa", "ABCDEFGHIJKLMNOP", 16, "ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.record) + "/" + std::to_string(c.field) + " " + c.keys);
        view.SetCurrent(c.record, c.field);
        view.SyncGrid();
        Type(view, c.keys);
        ASSERT_TRUE(view.Editing());
        EXPECT_EQ(win::utf16ToUtf8(GridEditor(view).Mask()), c.mask);
        EXPECT_EQ(view.EditBuffer(), c.edited);
        EXPECT_EQ(GridEditor(view).Caret(), c.caret);
        Type(view, "\r");
        EXPECT_FALSE(view.Editing());
        EXPECT_EQ(hobrin::tFieldFormatter().EditText(*doc.RecordAt(c.record), c.field), c.stored);
        EXPECT_TRUE(prompter.Prompts().empty());
    }
}

// Escape drops the typing and Tab stores and moves on; a text the field refuses asks, and No
// opens the editor again with it.
TEST_F(RecordView, EditorEscapeTabAndRefusal)
{
    hobrin::tFieldFormatter formatter;
    view.SetCurrent(2, 6);
    Type(view, "ZZ\x1b");
    EXPECT_FALSE(view.Editing());
    EXPECT_EQ(formatter.EditText(*doc.RecordAt(2), 6), "GPS");
    EXPECT_FALSE(doc.IsModified());
    // Enter and Escape on the cell's own text store nothing either.
    Type(view, "\r\x1b");
    EXPECT_FALSE(doc.IsModified());

    view.SetCurrent(3, 4);
    Type(view, "7.5\t");
    EXPECT_FALSE(view.Editing());
    EXPECT_EQ(formatter.EditText(*doc.RecordAt(3), 4), "7.500");
    EXPECT_EQ(view.CurrentRecord(), 3);
    EXPECT_EQ(view.CurrentField(), 5);

    // Height (digits and points): two points do not read.
    prompter.Answer(IDNO);
    view.SetCurrent(3, 7);
    Type(view, "1.2.3\r");
    MSG message;
    while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&message);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::LoadText(40143));   // the question alone
    ASSERT_TRUE(view.Editing());
    EXPECT_EQ(view.EditBuffer(), "1.2.3");
    EXPECT_EQ(formatter.EditText(*doc.RecordAt(3), 7), "4.000");
    Type(view, "\x1b");
}

// A derivation code that is not one is asked about: Yes picks the code from the code picker, No
// keeps what was typed (cut or padded to two characters), Cancel keeps the record as it was.
TEST_F(RecordView, ARefusedDerivationCodeIsPickedKeptOrDropped)
{
    ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontScope(frontEnd);
    const tCharString picked = hobrin::DerivationCodeTable()[2].first;
    frontEnd.Add([](CWnd& wnd) {
        dynamic_cast<CListBox*>(wnd.GetDlgItem(hobrin::tCodePickerDialog::kCodes))->UserSelect(2);
        wnd.SendMessage(WM_COMMAND, IDOK, 0);
    });
    const tCharString before = doc.RecordAt(3)->GetText(1);
    const struct {
        int answer;
        const char* typed;
        tCharString stored;
    } cases[] = {{IDCANCEL, "Q", before}, {IDYES, "QQ", picked}, {IDNO, "Q", "Q "}, {IDNO, "QRS", "QR"}};
    for (const auto& c : cases) {
        prompter.Answer(c.answer);
        const std::size_t asked = prompter.Prompts().size();
        view.SetCurrent(3, 1);
        Type(view, std::string(c.typed) + "\r");
        MSG message;
        while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&message);
        ASSERT_EQ(prompter.Prompts().size(), asked + 1) << c.typed;
        EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()), hobrin::LoadText(294));
        EXPECT_EQ(doc.RecordAt(3)->GetText(1), c.stored) << c.answer << " " << c.typed;
        if (view.Editing())
            Type(view, "\x1b");
    }
    CUiResources::Reset();
}

// The mouse in the open editor places its caret and selects by dragging; a click elsewhere ends
// the edit and stores the text.
TEST_F(RecordView, MouseInTheEditor)
{
    view.SetCurrent(2, 6);
    Type(view, "\r");
    ASSERT_TRUE(view.Editing());
    hobrin::tMaskedEdit& editor = GridEditor(view);
    EXPECT_EQ(editor.Caret(), 3);
    const int* r = view.GridControl()->EditorRect();
    const CPoint origin = view.GridOrigin();
    const int y = origin.y + (r[1] + r[3]) / 2;
    view.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(origin.x + r[0] + 2, y));
    EXPECT_TRUE(view.Editing());
    EXPECT_EQ(editor.Caret(), 0);
    view.SendMessage(WM_MOUSEMOVE, 1, MAKELPARAM(origin.x + r[2] - 2, y));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(origin.x + r[2] - 2, y));
    EXPECT_EQ(editor.Caret(), 3);
    EXPECT_EQ(editor.SelectionStart(), 0);
    EXPECT_EQ(editor.SelectionEnd(), 3);
    Type(view, "X");
    EXPECT_EQ(view.EditBuffer(), "X");
    // A click on the cell before it: the edit ends with the text stored.
    view.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(origin.x + r[0] - 5, y));
    EXPECT_FALSE(view.Editing());
    EXPECT_EQ(hobrin::tFieldFormatter().EditText(*doc.RecordAt(2), 6), "X");
}

// The edit commands' states follow the record list: Copy, Cut and Delete want marked records (or
// the open editor), Paste records that this document put on the record clipboard.
TEST_F(RecordView, EditCommandStatesFollowTheMarksAndTheRecordClipboard)
{
    auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(&view, TRUE);
        return ui.m_bEnabled;
    };
    // The record clipboard outlives documents: an earlier cut may have left records on it.
    win::resetClipboard();
    hobrin::tFennickDoc::Clipboard().RemoveAll();
    doc.ClearMarks();
    for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR, ID_EDIT_PASTE})
        EXPECT_FALSE(enabled(id)) << id << ": nothing marked, nothing to paste";
    doc.SetMarked(3, true);
    for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(ID_EDIT_PASTE));
    const int records = doc.RecordCount();
    view.OnEditCut();
    EXPECT_EQ(doc.RecordCount(), records - 1);
    EXPECT_TRUE(enabled(ID_EDIT_PASTE)) << "the cut record waits on the record clipboard";
    EXPECT_FALSE(enabled(ID_EDIT_COPY)) << "the cut cleared the marks";
    // An open cell editor takes Delete; Copy and Cut only once its text is selected.
    view.SetCurrent(2, 6);
    Type(view, "\r");
    ASSERT_TRUE(view.Editing());
    EXPECT_TRUE(enabled(ID_EDIT_CLEAR));
    EXPECT_FALSE(enabled(ID_EDIT_COPY));
    win::resetClipboard();
}

// Records are selected with the mouse as rows of a list are: a click on a record's type selects it
// alone and puts the cursor on its code, Ctrl toggles, Shift extends from the last clicked record,
// a plain click on a value cell or typing clears the selection; the edit commands then act on the
// records so chosen.
TEST_F(RecordView, ClicksWithShiftAndCtrlSelectRecords)
{
    doc.ClearMarks();
    auto marked = [&] {
        std::vector<int> out;
        for (int i = 0; i < doc.RecordCount(); ++i)
            if (doc.IsMarked(i)) out.push_back(i);
        return out;
    };
    const struct {
        int record, field;
        UINT flags;
        std::vector<int> expected;
    } clicks[] = {
        {1, 0, 0, {1}},                    // a type cell: that record alone
        {3, 0, MK_SHIFT, {1, 2, 3}},       // Shift: from the last clicked one
        {2, 0, MK_CONTROL, {1, 3}},        // Ctrl: toggles
        {4, 3, MK_CONTROL, {1, 3, 4}},     // Ctrl on a value cell toggles its record too
        {2, 3, MK_SHIFT, {1, 2, 3, 4}},    // Shift on a value cell: 4 back to 2 take 2's opposite
        {3, 3, 0, {}},                     // a plain click on a value cell clears the selection
        {2, 0, 0, {2}},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(::testing::Message() << c.record << "/" << c.field << " flags " << c.flags);
        Click(view, c.flags, CellPoint(view, c.record, c.field));
        EXPECT_EQ(marked(), c.expected);
    }
    EXPECT_EQ(view.CurrentRecord(), 2);
    EXPECT_EQ(view.CurrentField(), 1) << "a type cell puts the cursor on the record's code";
    const int records = doc.RecordCount();
    view.OnEditDelete();
    EXPECT_EQ(doc.RecordCount(), records - 1) << "the selected record is deleted";
    Click(view, 0, CellPoint(view, 1, 0));
    ASSERT_EQ(marked(), std::vector<int>{1});
    // Shift with the arrow keys extends it record by record.
    AfxSetKeyDown(VK_SHIFT, true);
    view.OnKeyDown(VK_DOWN, 1, 0);
    view.OnKeyDown(VK_DOWN, 1, 0);
    AfxSetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(marked(), (std::vector<int>{1, 2, 3}));
    Click(view, 0, CellPoint(view, 1, 0));
    ASSERT_EQ(marked(), std::vector<int>{1});
    view.SetCurrent(2, 6);
    view.OnChar('X', 1, 0);
    EXPECT_TRUE(marked().empty()) << "typing into a cell clears the selection";
    Press(view, VK_ESCAPE, 0x1B);
    // Undo and a search start from an empty selection too.
    view.SetCurrent(1, 1);   // scrolled into sight
    Click(view, 0, CellPoint(view, 1, 0));
    ASSERT_EQ(marked(), std::vector<int>{1});
    view.OnEditUndo();
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(doc.RecordCount(), records) << "the deleted record is back";
    view.SetCurrent(1, 1);
    Click(view, 0, CellPoint(view, 1, 0));
    ASSERT_EQ(marked(), std::vector<int>{1});
    hobrin::tFindRequest find;
    find.what = hobrin::tFindRequest::kFindNext;
    find.find = "no such text anywhere";
    view.SendMessage(hobrin::FindReplaceMessage(), 0, reinterpret_cast<LPARAM>(&find));
    EXPECT_TRUE(marked().empty());
}

// The mouse reaches the grid: a drag over the cells selects the records of the rows from where
// it began to where it is (below the cells the rows scroll on), a drag over the row titles too;
// a click on a value cell opens its editor with its text, a right press only moves the cursor.
TEST_F(RecordView, DraggingAcrossRowsSelectsTheirRecords)
{
    doc.ClearMarks();
    auto marked = [&] {
        std::vector<int> out;
        for (int i = 0; i < doc.RecordCount(); ++i)
            if (doc.IsMarked(i)) out.push_back(i);
        return out;
    };
    auto at = [](CPoint p) { return MAKELPARAM(p.x, p.y); };
    view.SetCurrent(0, 1);
    view.SyncGrid();
    const CPoint from = CellPoint(view, 1, 1), over = CellPoint(view, 3, 1);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(from));
    EXPECT_EQ(view.CurrentRecord(), 1);
    EXPECT_TRUE(marked().empty());
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(over));
    EXPECT_EQ(marked(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(view.CurrentRecord(), 3);
    // Below the cells the cursor goes on a row a move.
    const CRect bar = view.ScrollBarRect(false);
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, bar.bottom + 40));
    EXPECT_EQ(marked(), (std::vector<int>{1, 2, 3, 4}));
    const CPoint back = CellPoint(view, 2, 1);
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(back));
    view.SendMessage(WM_LBUTTONUP, 0, at(back));
    EXPECT_EQ(marked(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(view.Editing()) << "a drag opens no editor";
    EXPECT_EQ(view.CurrentRecord(), 2);
    // A selection in the open editor dragged out below it goes on over the cells from there.
    Click(view, 0, CellPoint(view, 1, 1));
    ASSERT_TRUE(view.Editing());
    {
        const int* r = view.GridControl()->EditorRect();
        const CPoint origin = view.GridOrigin();
        const CPoint inside(origin.x + r[0] + 2, origin.y + (r[1] + r[3]) / 2);
        view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(inside));
        view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CellPoint(view, 2, 1)));
        view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CellPoint(view, 3, 1)));
        view.SendMessage(WM_LBUTTONUP, 0, at(CellPoint(view, 3, 1)));
    }
    EXPECT_EQ(marked(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(view.Editing());
    // Over the row titles.
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CellPoint(view, 2, 0)));
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CellPoint(view, 4, 0)));
    view.SendMessage(WM_LBUTTONUP, 0, at(CellPoint(view, 4, 0)));
    EXPECT_EQ(marked(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(view.CurrentRecord(), 4);
    EXPECT_EQ(view.CurrentField(), 1);
    // A right press moves the cursor and leaves the selection.
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at(CellPoint(view, 3, 2)));
    view.SendMessage(WM_RBUTTONUP, 0, at(CellPoint(view, 3, 2)));
    EXPECT_EQ(view.CurrentRecord(), 3);
    EXPECT_EQ(view.CurrentField(), 2);
    EXPECT_EQ(marked(), (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(view.Editing());
    // A click on a value cell clears the selection and opens the cell's editor with its text.
    Click(view, 0, CellPoint(view, 2, 2));
    EXPECT_TRUE(marked().empty());
    ASSERT_TRUE(view.Editing());
    EXPECT_EQ(view.CurrentRecord(), 2);
    EXPECT_EQ(view.EditBuffer(), view.Formatter().EditText(*doc.RecordAt(2), 2));
    Press(view, VK_ESCAPE, 0x1B);
    // A click on a list cell drops its list down, a second click closes it.
    view.SetCurrent(0, 6);   // scrolled into sight
    Click(view, 0, CellPoint(view, 0, 6));
    EXPECT_TRUE(view.IsDropped());
    Click(view, 0, CellPoint(view, 0, 6));
    EXPECT_FALSE(view.IsDropped());
    // A click on another item of the list chooses it and moves on.
    Click(view, 0, CellPoint(view, 0, 6));
    ASSERT_TRUE(view.IsDropped());
    const std::int16_t before = doc.RecordAt(0)->GetChoice(6);
    const int other = view.DropIndex() == 0 ? 1 : 0;
    int column = 0, row = 0, rect[4];
    ASSERT_TRUE(view.GridCellOf(0, 6, column, row));
    ASSERT_NE(view.GridControl()->CellRect(column, row, rect), 0);
    const int line = view.GridControl()->RowHeight();
    const CPoint item(view.GridOrigin().x + rect[0] + 10, view.GridOrigin().y + rect[3] + 1 + other * line + line / 2);
    Click(view, 0, item);
    EXPECT_FALSE(view.IsDropped());
    EXPECT_NE(doc.RecordAt(0)->GetChoice(6), before);
    EXPECT_EQ(view.CurrentRecord(), 0);
    EXPECT_EQ(view.CurrentField(), 7);
}

// A cell that a search found is drawn in the highlight colours in one repaint.
TEST_F(RecordView, AFoundCellFlashesOnce)
{
    view.SetCurrent(0, 1);
    view.SyncGrid();
    ASSERT_TRUE(view.FindNext("gps", true, false, false));
    const int record = view.CurrentRecord(), field = view.CurrentField();
    int column = 0, row = 0;
    ASSERT_TRUE(view.GridCellOf(record, field, column, row));
    hobrin::tGridNotify block;
    block.param1 = 1;
    view.FillCellBlock(column, row, block);
    EXPECT_EQ(block.backColour, RGB(49, 106, 197));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 1000, 600));
    dc.SelectObject(&bitmap);
    view.OnDraw(&dc);
    hobrin::tGridNotify after;
    after.param1 = 1;
    view.FillCellBlock(column, row, after);
    EXPECT_NE(after.backColour, RGB(49, 106, 197)) << "only in one repaint";
}

// While the editor is open the edit commands (their keys are the frame's accelerators) work on its
// text: Copy and Cut take its selection to the clipboard, Delete and Paste change it; the marked
// records stay.
TEST_F(RecordView, EditCommandsActOnTheOpenEditor)
{
    doc.SetMarked(3, true);
    const int records = doc.RecordCount();
    view.SetCurrent(2, 6);
    Type(view, "\r");
    const int* r = view.GridControl()->EditorRect();
    const CPoint origin = view.GridOrigin();
    const int y = origin.y + (r[1] + r[3]) / 2;
    view.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(origin.x + r[0] + 2, y));
    view.SendMessage(WM_MOUSEMOVE, 1, MAKELPARAM(origin.x + r[2] - 2, y));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(origin.x + r[2] - 2, y));
    view.OnEditCopy();
    std::string copied;
    ASSERT_TRUE(win::getClipboardText(copied));
    EXPECT_EQ(copied, "GPS");
    view.OnEditDelete();
    EXPECT_EQ(view.EditBuffer(), "");
    view.OnEditPaste();
    view.OnEditPaste();
    EXPECT_EQ(view.EditBuffer(), "GPSGPS");
    Type(view, "<<<");
    view.OnEditDelete();
    EXPECT_EQ(view.EditBuffer(), "GPSPS");
    EXPECT_EQ(doc.RecordCount(), records);
    EXPECT_TRUE(doc.IsMarked(3));
    // Undo stores the typing and takes it back.
    view.OnEditUndo();
    EXPECT_FALSE(view.Editing());
    EXPECT_EQ(hobrin::tFieldFormatter().EditText(*doc.RecordAt(2), 6), "GPS");
    win::resetClipboard();
}

// The rows are as high as the grid font's text and the cell margin; the row header is 125 wide
// until a font is chosen, then as wide as the widest record type of the file's version and 8.
TEST_F(RecordView, RowHeightAndHeaderWidthFollowTheFont)
{
    auto textHeight = [&] {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(&view.GridFont());
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        dc.SelectObject(old);
        return static_cast<int>(metrics.tmHeight);
    };
    view.SyncGrid();
    EXPECT_EQ(view.RowHeaderWidth(), 125);
    EXPECT_EQ(view.GridControl()->RowHeight(), textHeight() + 4);
    const int before = view.GridControl()->RowHeight();

    LOGFONT font{};
    font.lfHeight = -24;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
    view.UseGridFont(font);
    EXPECT_EQ(view.GridControl()->RowHeight(), textHeight() + 4);
    EXPECT_GT(view.GridControl()->RowHeight(), before);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&view.GridFont());
    int widest = 0;
    for (int i = 0; i < doc.Definitions()->Count(); ++i) {
        const int number = doc.Definitions()->DefinitionAt(i).RecordNumber();
        hobrin::tDCRecordCode code;
        code.FromNumber(number);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(code.Text() + " " + hobrin::RecordName(number)).cx));
    }
    dc.SelectObject(old);
    EXPECT_EQ(view.RowHeaderWidth(), widest + 8);
    EXPECT_EQ(view.GridOrigin().x, widest + 6);
}

// The grid font kept in the settings file: read at start-up, written back only when it is set.
TEST_F(RecordView, GridFontSettings)
{
    const std::string file = hobrin::SettingsFile();
    {
        hobrin::tHobrinApp app;
        app.ReadFontSettings();
        EXPECT_FALSE(app.GridFontSet());
        app.WriteFontSettings();
        char text[64] = {};
        GetPrivateProfileString("Settings", "Font name", "none", text, sizeof text, file.c_str());
        EXPECT_STREQ(text, "none");
    }
    WritePrivateProfileString("Settings", "Font name", "DejaVu Sans Mono", file.c_str());
    WritePrivateProfileString("Settings", "Font size", "-15", file.c_str());
    WritePrivateProfileString("Settings", "Font style", "ItalicBold", file.c_str());
    WritePrivateProfileString("Settings", "Font effects", "StrikeOut", file.c_str());
    hobrin::tHobrinApp app;
    app.ReadFontSettings();
    ASSERT_TRUE(app.GridFontSet());
    EXPECT_STREQ(app.gridFont.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(app.gridFont.lfHeight, -15);
    EXPECT_EQ(app.gridFont.lfWeight, 700);
    EXPECT_EQ(app.gridFont.lfItalic, 1);
    EXPECT_EQ(app.gridFont.lfUnderline, 0);
    EXPECT_EQ(app.gridFont.lfStrikeOut, 1);
    app.WriteFontSettings();
    char text[64] = {};
    GetPrivateProfileString("Settings", "Font style", "", text, sizeof text, file.c_str());
    EXPECT_STREQ(text, "BoldItalic");
    GetPrivateProfileString("Settings", "Font effects", "", text, sizeof text, file.c_str());
    EXPECT_STREQ(text, "StrikeOut");
}

// The font command (40126) starts from the grid font and the record text colour; on OK the chosen font
// becomes the grid font (the row header follows it) and the colour the colour of record text, both
// kept in the application's settings; Cancel changes nothing.
TEST_F(RecordView, FontCommandSetsTheGridFontAndTheTextColour)
{
    hobrin::tHobrinApp app;
    app.gridFont = LOGFONT{};
    std::snprintf(app.gridFont.lfFaceName, sizeof app.gridFont.lfFaceName, "%s", "DejaVu Sans");
    app.gridFont.lfHeight = -16;
    app.textColour = RGB(0, 0, 0);
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);

    chooser.Cancel();
    view.OnChooseFont();
    EXPECT_EQ(app.gridFont.lfHeight, -16);
    EXPECT_EQ(app.textColour, RGB(0, 0, 0));

    CFontChoice chosen;
    chosen.faceName = "DejaVu Sans Mono";
    chosen.pointSize = 180;   // 18 points: 24 pixels
    chosen.weight = 700;
    chosen.italic = true;
    chosen.colour = RGB(0, 0, 160);
    chooser.AnswerFont(chosen);
    const int headerBefore = view.RowHeaderWidth();
    view.OnChooseFont();
    EXPECT_EQ(chooser.Remaining(), 0);
    EXPECT_STREQ(app.gridFont.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(app.gridFont.lfHeight, -24);
    EXPECT_EQ(app.gridFont.lfWeight, 700);
    EXPECT_EQ(app.gridFont.lfItalic, 1);
    EXPECT_EQ(app.textColour, RGB(0, 0, 160));
    EXPECT_GT(view.RowHeaderWidth(), headerBefore);
    EXPECT_EQ(view.RecordTextColour(), RGB(0, 0, 160));

    // Kept in the settings file at exit, and read back at the next start.
    app.WriteTextColour();
    app.WriteFontSettings();
    hobrin::tHobrinApp next;
    next.ReadTextColour();
    next.ReadFontSettings();
    EXPECT_EQ(next.textColour, RGB(0, 0, 160));
    EXPECT_STREQ(next.gridFont.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(next.gridFont.lfHeight, -24);
}

// A blank field shows the blank text in its cell; its editor starts empty, and Escape keeps it blank.
TEST_F(RecordView, BlankFieldShowsTheBlankText)
{
    view.SetCurrent(3, 4);
    ASSERT_TRUE(view.EnterText(""));
    ASSERT_EQ(doc.RecordAt(3)->GetState(4), hobrin::kDCStateBlank);
    view.SyncGrid();
    int column = 0, row = 0;
    ASSERT_TRUE(view.GridCellOf(3, 4, column, row));
    ASSERT_FALSE(hobrin::LoadText(40019).empty());
    EXPECT_EQ(win::utf16ToUtf8(view.CellText(column, row)), hobrin::LoadText(40019));
    Type(view, "\r");
    ASSERT_TRUE(view.Editing());
    EXPECT_EQ(view.EditBuffer(), "");
    Type(view, "\x1b");
    EXPECT_EQ(doc.RecordAt(3)->GetState(4), hobrin::kDCStateBlank);
}

// Insert Record (the Ins key) while a cell is edited stores the typing into the record it was
// typed for before the record goes in; a text the field refuses is asked about and nothing is
// inserted.
TEST_F(RecordView, InsertWhileEditingStoresTheTypingFirst)
{
    ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontScope(frontEnd);
    int dialogs = 0;
    auto chooseNoteBefore = [&](CWnd& wnd) {
        ++dialogs;
        auto& dialog = dynamic_cast<hobrin::tRecordTypeDlg&>(wnd);
        auto* list = dynamic_cast<CListBox*>(dialog.GetDlgItem(hobrin::tRecordTypeDlg::kTypes));
        CString text;
        for (int i = 0; i < list->GetCount(); ++i) {
            list->GetText(i, text);
            if (std::string(text.GetString()).rfind("13\t", 0) == 0)
                list->SetCurSel(i);
        }
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tRecordTypeDlg::kTypes, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
        dynamic_cast<CButton*>(dialog.GetDlgItem(hobrin::tRecordTypeDlg::kAfter))->SetCheck(0);
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    };
    frontEnd.Add(chooseNoteBefore);
    const int count = doc.RecordCount();
    view.SetCurrent(2, 6);
    Type(view, "TREE");
    ASSERT_TRUE(view.Editing());
    view.SendMessage(WM_COMMAND, hobrin::kInsertRecordCommand, 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(view.Editing());
    ASSERT_EQ(doc.RecordCount(), count + 1);
    EXPECT_EQ(doc.RecordAt(2)->Definition().RecordNumber(), 13);
    EXPECT_EQ(hobrin::tFieldFormatter().EditText(*doc.RecordAt(3), 6), "TREE");

    // Two points do not read as a height: the question comes, no dialog, no record.
    prompter.Answer(IDYES);
    view.SetCurrent(4, 7);
    Type(view, "1.2.3");
    view.SendMessage(WM_COMMAND, hobrin::kInsertRecordCommand, 0);
    MSG message;
    while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&message);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(doc.RecordCount(), count + 1);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::LoadText(40143));   // the question alone
    EXPECT_EQ(hobrin::tFieldFormatter().EditText(*doc.RecordAt(4), 7), "4.000");
}

// The painted view: the editor over its cell (its own background over the cursor's highlight,
// its caret after the typed text), the divider bitmap where column titles meet, and the record
// type titles raised, or sunken for a marked record.
TEST_F(RecordView, PaintsTheEditorAndTheHeaders)
{
    ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
    view.SetCurrent(2, 6);
    view.SyncGrid();
    ASSERT_EQ(view.HeaderPainter().Width(), 12);
    ASSERT_EQ(view.HeaderPainter().Height(), 16);
    EXPECT_EQ(view.ColumnHeaderHeight(), 20);
    Type(view, "AB");
    ASSERT_TRUE(view.Editing());
    // Typing cleared any selection; record 3 is marked while the editor stays open.
    doc.SetMarked(3, true);
    const int width = 1000, height = 600;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, width, height));
    dc.SelectObject(&bitmap);
    view.OnDraw(&dc);

    const CPoint origin = view.GridOrigin();
    int column = 0, row = 0, rect[4];
    ASSERT_TRUE(view.GridCellOf(2, 6, column, row));
    ASSERT_NE(view.GridControl()->CellRect(column, row, rect), 0);
    const int middle = origin.y + (rect[1] + rect[3]) / 2;
    // The cursor cell is highlighted by the grid; the editor covers it in the window colour.
    EXPECT_EQ(dc.GetPixel(origin.x + rect[2] - 6, middle), GetSysColor(COLOR_WINDOW));
    const hobrin::tMaskedEdit& editor = GridEditor(view);
    ASSERT_GE(editor.CaretX(), rect[0] + 2);
    EXPECT_EQ(dc.GetPixel(origin.x + editor.CaretX(), middle), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(dc.GetPixel(origin.x + editor.CaretX() + 1, middle), GetSysColor(COLOR_WINDOW));
    // Some of the typed text is drawn left of the caret.
    bool ink = false;
    for (int x = origin.x + rect[0] + 2; x < origin.x + editor.CaretX(); ++x)
        ink = ink || dc.GetPixel(x, middle - 1) != GetSysColor(COLOR_WINDOW) ||
              dc.GetPixel(x, middle + 1) != GetSysColor(COLOR_WINDOW);
    EXPECT_TRUE(ink);

    // Where the titles of the cell's column and the next meet: the shadow and the dark line end
    // the one, the highlight starts the other.
    const int border = origin.x + rect[2];
    EXPECT_EQ(dc.GetPixel(border - 2, 6), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dc.GetPixel(border - 1, 6), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(dc.GetPixel(border, 6), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(border + 3, 6), GetSysColor(COLOR_BTNFACE));

    // Record 2's title is raised, the marked record 3's sunken.
    ASSERT_TRUE(view.GridCellOf(3, 1, column, row));
    const int top3 = (row - view.GridControl()->TopRow()) * view.GridControl()->RowHeight();
    EXPECT_EQ(dc.GetPixel(0, origin.y + rect[1]), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(0, origin.y + top3), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dc.GetPixel(view.GridOrigin().x - 10, origin.y + rect[1] + 1), GetSysColor(COLOR_BTNFACE));
    Type(view, "\x1b");
}

}  // namespace fennickview_test
