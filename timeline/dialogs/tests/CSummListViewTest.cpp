// The summary list of a receiver file in memory: the rows and their texts, the shell sort of
// each column against Python's sorted, and the cell edits (a roving segment keeps no station, a
// height must be a number and an empty one is refused, the method entry of no method, a type
// change taking the type's default method).
#include "testing/TempDir.h"
#include "base/taldrun/Taldrun.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/CSummListFrame.h"
#include "timeline/dialogs/CSummListView.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Chooser.h"
#include "platform/win/Printers.h"
#include "testing/CommandOutput.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace summ_list_view_test {

using namespace timeline_groups;

// Type 7 has two methods and defaults to 2, while type 8 has the single method 9. No method number
// is shared, so a method kept wrongly after a type change would show. Notch stands before Mount
// here, the reverse of the order the drop list must offer.
const char* const kCatalogue = R"(# test catalogue
antenna 7
    name    "Alpha"
    groups  Brannock
    method  5 "Notch" slant 0.1000 -0.0300
    method  2 "Mount" vertical 0.0250
    default 2
end
antenna 8
    name    "Beta"
    groups  Brannock
    method  9 "Reference" reference
    default 9
end
)";

// The fixture puts a real list view over one receiver file of six occupations. Tests name an
// occupation by its index in the file; Edit and Cell turn that into the row now showing it, so
// they also hold after a sort. Column reads the texts from top to bottom as displayed.
class SummList : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(strings, nullptr);
        tResourceModules::AddExtension(strings);
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        // The catalogue is loaded from the directory that holds it, before the view is filled,
        // because the rows show its type and method names.
        config.write("antennas.cat", kCatalogue);
        ASSERT_EQ(TaldrunLoadCatalogue(config.path().c_str()), 0);
        tTimelineSeams::Get() = tTimelineSeams();
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
        // Six occupations in an unsorted order of stations, lengths and heights; the fourth a
        // roving segment.
        struct Row {
            double start, stop;
            long point;
            double height;
            const char* station;
        } rows[] = {{0, 400, 30, 1.5, "K2"}, {500, 800, 31, 1.25, "K10"}, {900, 1500, 32, 1.75, "A1"},
                    {1600, 1700, 0, 1.6, ""},  {1800, 2500, 34, 1.3, "K2"}, {2600, 2900, 35, 1.1, "B7"}};
        std::vector<OccRow> occs;
        // Point 0 marks the fourth row as the roving segment, which gets 4 in the third field
        // where the others get 1.
        for (long k = 0; k < 6; ++k)
            occs.push_back({rows[k].start, rows[k].stop, rows[k].point ? 1 : 4, 10 + k, 20 + k, rows[k].point});
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, occs));
        for (int k = 0; k < 6; ++k) {
            // Heights, antenna types and methods are not part of OccRow, so they are written into
            // the data afterwards, still before the view reads them. All six start as type 7 with
            // method 2, that is Alpha and Mount.
            Cdoccobj& occ = *group.surveys[0]->occupations[static_cast<std::size_t>(k)];
            occ.antenna_.setup_.antennaHeight = rows[k].height;
            occ.antenna_.setup_.antennaType = 7;
            occ.antenna_.method_.method = 2;
            // The roving segment was built without a point, so the station is tested before a name
            // is copied into it.
            if (occ.station_) CopyText(occ.station_->point_.shortName, sizeof occ.station_->point_.shortName, rows[k].station);
        }
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        doc.m_StartTime = kT0;
        doc.m_dSecPerPixel = 1;
        // Both kinds are switched on so that the list starts with six rows, the roving segment
        // among them.
        doc.m_bShowOccupations = doc.m_bShowKinematic = 1;
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
        survey->UpdateExtent();
        parent.Create(nullptr, "summary", WS_VISIBLE, CRect(0, 0, 800, 300), nullptr, 0);
        view = std::make_unique<CSummListView>(survey);
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 760, 280), &parent, 1));
        // There is no frame around this view to start it, so the test makes the initial update
        // itself once the window exists.
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view works on the survey's occupations, so it goes before DropRows takes them away.
        view.reset();
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
        TaldrunUnloadCatalogue();
    }
    std::vector<std::string> Column(int c)
    {
        std::vector<std::string> out;
        for (int r = 0; r < view->GetItemCount(); ++r) out.push_back(view->GetItemText(r, c).GetString());
        return out;
    }
    Cdantobj& Ant(int k) { return group.surveys[0]->occupations[static_cast<std::size_t>(k)]->antenna_; }
    // Edits the cell of the row showing occupation k through its editor.
    bool Edit(int k, int column, const std::string& text)
    {
        // The row is looked up for each edit because sorting moves occupations between rows.
        const int row = view->FindObjectRow(static_cast<Cviewobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(k))));
        view->SelectRow(row, column);
        // False stands for two refusals: a cell that opens no editor, and a text that makes the
        // commit beep.
        if (!view->BeginCellEdit(row, column)) return false;
        // A drop list takes one of its own entries, so the text must be listed: FindStringExact
        // gives -1 otherwise, and SetCurSel(-1) clears the choice. Other editors take the text as
        // typed.
        if (auto* combo = dynamic_cast<CComboBox*>(view->GetCellEditor());
            combo && view->GetColumnEditKind(column) == CListView3::CellEditDropList)
            combo->SetCurSel(combo->FindStringExact(-1, text.c_str()));
        else
            view->GetCellEditor()->SetWindowText(text.c_str());
        // Cleared right before the commit, so beeps from selecting the row or opening the editor
        // do not count as a refusal.
        beeps.clear();
        view->EndCellEdit(true);
        return beeps.empty();
    }
    std::string Cell(int k, int column)
    {
        const int row = view->FindObjectRow(static_cast<Cviewobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(k))));
        return view->GetItemText(row, column).GetString();
    }

    suite_testing::TempDir config;
    Cdgroupobj group;
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
    CWnd parent;
    std::unique_ptr<CSummListView> view;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(SummList, RowsShowEachOccupationAndARovingSegmentByItsName)
{
    ASSERT_EQ(view->GetItemCount(), 6);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"K2", "K10", "A1", "Roving Segment", "K2", "B7"}));
    EXPECT_EQ(Cell(0, 1), "00:00:00.0  2005/04/02");
    // The length is stop minus start: 400 s is 6 minutes 40 seconds.
    EXPECT_EQ(Cell(0, 2), "00:06:40");
    // The height is padded to seven characters with four decimals, hence the leading blank before
    // the six characters of 1.5000.
    EXPECT_EQ(Cell(0, 3), " 1.5000");
    EXPECT_EQ(Cell(0, 4), "Mount");
    EXPECT_EQ(Cell(0, 5), "Alpha");
    EXPECT_EQ(std::string(view->GetColumn(3)->heading), std::string(LoadStr(61269)));
    // The roving segment takes no station name.
    EXPECT_FALSE(Edit(3, 0, "K9"));
    EXPECT_EQ(Cell(3, 0), "Roving Segment");
    // Pictures: station occupation 0, deleted 1, roving segment 2, deleted 3; the row follows
    // its occupation's delete toggle.
    std::vector<int> images;
    for (int r = 0; r < view->GetItemCount(); ++r) images.push_back(view->GetItemImage(r));
    EXPECT_EQ(images, (std::vector<int>{0, 0, 0, 2, 0, 0}));
    for (int k : {0, 3}) {
        auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(k)));
        occ->m_bDeleted = 1;
        // Setting m_bDeleted directly tells the view nothing, so the row is filled again before
        // its picture is read. The station occupation goes from 0 to 1 and the roving segment from
        // 2 to 3.
        view->FillRow(occ, false);
        EXPECT_EQ(view->GetItemImage(view->FindObjectRow(occ)), k == 0 ? 1 : 3);
    }
    // Column 0's text and editor follow the 16-pixel picture.
    RECT cell{}, label{};
    view->GetCellRect(0, 0, cell);
    view->GetItemRect(0, &label, LVIR_LABEL);
    EXPECT_EQ(cell.left, label.left + 16);
}

TEST_F(SummList, EachColumnSortsAsPythonSortsItsKeys)
{
    // The text serves as a printf format below, with %s taking the keys; any other percent sign
    // added to it would have to be doubled.
    const std::string python = "/usr/bin/python3 -c \"import sys; print(' '.join(str(x) for x in sorted([%s])))\"";
    for (int column : {1, 2, 3}) {
        SCOPED_TRACE(column);
        view->SortRows(column);
        std::string keys, sortedKeys;
        for (int r = 0; r < view->GetItemCount(); ++r) {
            Cvoccobj* occ = view->OccupationAt(r);
            // The start is taken relative to kT0 because %g keeps six significant digits: 2600
            // survives whole, whereas a long absolute time would be rounded and rows could seem
            // equal.
            const double key = column == 1 ? occ->m_pOcc->GetStartTime(0) - kT0
                               : column == 2 ? occ->m_pOcc->GetStopTime(0) - occ->m_pOcc->GetStartTime(0)
                                             : occ->m_pOcc->GetAntInfo()->GetAntHeight(1);
            char text[32];
            std::snprintf(text, sizeof text, "%g", key);
            // The same numbers are gathered twice in row order, with commas for the Python list
            // and with blanks for the comparison.
            keys += (keys.empty() ? "" : ",") + std::string(text);
            sortedKeys += (sortedKeys.empty() ? "" : " ") + std::string(text);
        }
        char command[512];
        std::snprintf(command, sizeof command, python.c_str(), keys.c_str());
        std::string out;
        // If Python cannot be run, out stays empty, so the comparison with six numbers fails
        // instead of passing unnoticed.
        if (FILE* p = popen(command, "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
            pclose(p);
        }
        // Python prints the floats as 1.5, 400.0: compare as numbers.
        const auto numbers = [](const std::string& s) {
            std::vector<double> into;
            std::size_t at = 0;
            while (at < s.size()) {
                std::size_t used = 0;
                into.push_back(std::stod(s.substr(at), &used));
                // The loop after this steps over the blanks and the final newline, so that stod is
                // not called on a rest without a number, for which it throws.
                at += used;
                while (at < s.size() && (s[at] == ' ' || s[at] == '\n')) ++at;
            }
            return into;
        };
        const std::vector<double> ours = numbers(sortedKeys), theirs = numbers(out);
        ASSERT_EQ(ours.size(), 6u);
        // Values are compared, not rows, so the order of ties is left open: two occupations last
        // 300 s, and the lengths must read 100, 300, 300, 400, 600, 700.
        EXPECT_EQ(ours, theirs) << out;
    }
    // By station the texts sort, the roving segment's included (no row has an empty text).
    view->SortRows(0);
    // Station names compare character by character, so K10 comes before K2 because 1 is less than
    // 2.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A1", "B7", "K10", "K2", "K2", "Roving Segment"}));
    // The texts and the pictures moved with their rows.
    for (int r = 0; r < view->GetItemCount(); ++r) {
        char height[16];
        // The expected text comes from the occupation the view reports for the row. The six
        // heights all differ, so a text left behind by the sort would be noticed.
        std::snprintf(height, sizeof height, "%7.4f", view->OccupationAt(r)->m_pOcc->GetAntInfo()->GetAntHeight(1));
        EXPECT_EQ(std::string(view->GetItemText(r, 3)), height);
        EXPECT_EQ(view->GetItemImage(r), view->OccupationAt(r)->m_pStation ? 0 : 2) << r;
    }
}

TEST_F(SummList, HeightsMustBeNumbersAndAnEmptyOneIsZero)
{
    // The cases run in order on the same cell and build on each other: the refused "abc" still
    // finds 1.625 and the refused "1.2.3" finds -0.5. Moving a case changes what the next refusal
    // must keep. An empty text is accepted and stores zero.
    struct Case {
        const char* text;
        bool accepted;
        double stored;
    } cases[] = {{"1.625", true, 1.625}, {"abc", false, 1.625}, {"", true, 0.0},
                 {"  2", true, 2.0},     {"-0.5", true, -0.5}, {"1.2.3", false, -0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An accepted text is shown as typed and not put into the column's format: after "  2" the
        // cell reads "  2", not " 2.0000". For a refusal, this is therefore the text of the last
        // accepted edit.
        const std::string before = Cell(0, 3);
        EXPECT_EQ(Edit(0, 3, c.text), c.accepted);
        EXPECT_DOUBLE_EQ(Ant(0).GetAntHeight(1), c.stored);
        // A refused text leaves the cell as it was.
        EXPECT_EQ(Cell(0, 3), c.accepted ? std::string(c.text) : before);
    }
}

TEST_F(SummList, MethodAndTypeEditsFollowTheCatalogue)
{
    // The entry of no method stores -1; a type change then keeps that entry.
    EXPECT_TRUE(Edit(0, 4, "(No method)"));
    EXPECT_EQ(Ant(0).GetMethodData()->method, -1);
    EXPECT_TRUE(Edit(0, 5, "Beta"));
    // The type does change to 8; it is the method alone that stays at -1, although Beta has a
    // default.
    EXPECT_EQ(Ant(0).GetSetupData()->antennaType, 8);
    EXPECT_EQ(Ant(0).GetMethodData()->method, -1);
    EXPECT_EQ(Cell(0, 4), "(No method)");
    // With a method chosen a type change takes the new type's default.
    EXPECT_TRUE(Edit(1, 4, "Notch"));
    EXPECT_EQ(Ant(1).GetMethodData()->method, 5);
    EXPECT_TRUE(Edit(1, 5, "Beta"));
    // Method 5 belongs to Alpha, so the change to Beta replaces it with 9, the default of type 8.
    EXPECT_EQ(Ant(1).GetMethodData()->method, 9);
    EXPECT_EQ(Cell(1, 4), "Reference");
    // The method list is the type's, with the entry of no method.
    const int row = view->FindObjectRow(static_cast<Cviewobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(2))));
    // Occupation 2 has not been edited, so it is still of type 7 and its list must offer Alpha's
    // two methods.
    view->SelectRow(row, 4);
    ASSERT_TRUE(view->BeginCellEdit(row, 4));
    auto* combo = dynamic_cast<CComboBox*>(view->GetCellEditor());
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> entries;
    for (int k = 0; k < combo->GetCount(); ++k) entries.push_back(combo->GetLBText(k).GetString());
    EXPECT_EQ(entries, (std::vector<std::string>{"(No method)", "Mount", "Notch"}));
    // The edit is cancelled, since the test wanted the editor just for its entries.
    view->EndCellEdit(false);
}

// The rows as the window paints them: every text drawn lies inside the span its column's header
// takes (the header's sections are the columns' widths side by side), and reads what that caption
// names for the occupation.
TEST_F(SummList, EveryValueIsDrawnUnderItsCaption)
{
    auto driver = std::make_unique<gdi::RecordingDriver>();
    // The driver is moved into dc below, so a plain pointer is kept for reading the calls; it is
    // valid as long as dc holds the driver.
    gdi::RecordingDriver* recorder = driver.get();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    view->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0x4);
    // There is one edge more than there are columns: column c runs from edges[c] up to edges[c +
    // 1].
    std::vector<int> edges{0};
    std::vector<std::string> captions;
    for (int c = 0; c < view->GetColumnCount(); ++c) {
        edges.push_back(edges.back() + view->GetColumnWidth(c));
        captions.emplace_back(view->GetColumn(c)->heading.GetString());
    }
    // Row of each drawn text by its y, caption by its x.
    std::vector<std::map<std::string, std::string>> rows(static_cast<std::size_t>(view->GetItemCount()));
    for (const std::string& call : recorder->Calls()) {
        int x = 0, y = 0, height = 0;
        // Drawing calls that are not texts do not match this form and are passed over.
        if (std::sscanf(call.c_str(), "Text (%d,%d)", &x, &y) != 2) continue;
        const std::size_t open = call.find('"'), close = call.find('"', open + 1);
        const std::string text = call.substr(open + 1, close - open - 1);
        // The font's name is skipped up to the slash, and the number after it is the height.
        std::sscanf(call.c_str() + call.find("font=", close), "font=%*[^/]/%d", &height);
        // The right end is estimated at half the font height per character: five characters at
        // height 12 take 30 pixels. The height may be negative, hence abs.
        const int right = x + static_cast<int>(text.size()) * std::abs(height) / 2;
        int row = -1;
        for (int r = 0; r < view->GetItemCount(); ++r) {
            RECT bounds{};
            view->GetItemRect(r, &bounds, LVIR_BOUNDS);
            // A text whose y lies in no row leaves row at -1 and fails the test, so nothing may be
            // drawn outside the items.
            if (y >= bounds.top && y < bounds.bottom) row = r;
        }
        ASSERT_GE(row, 0) << call;
        // The first edge beyond x, less one, is the column. With edges 0, 100 and 180, x = 100
        // finds 180 at index 2 and so column 1: a left edge belongs to its own column. An x left
        // of the first edge gives -1 and one at or past the last gives the number of columns, both
        // refused next.
        const auto column = std::upper_bound(edges.begin(), edges.end(), x) - edges.begin() - 1;
        ASSERT_TRUE(column >= 0 && column < static_cast<long>(captions.size())) << call;
        EXPECT_LE(right, edges[static_cast<std::size_t>(column) + 1]) << "runs past its column: " << call;
        std::string trimmed = text;
        // Padding is removed so that the heights compare without their leading blank.
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        rows[static_cast<std::size_t>(row)][captions[static_cast<std::size_t>(column)]] = trimmed;
    }
    const char* const stations[] = {"K2", "K10", "A1", "Roving Segment", "K2", "B7"};
    const char* const heights[] = {"1.5000", "1.2500", "1.7500", "1.6000", "1.3000", "1.1000"};
    // The starts and lengths follow from the rows in SetUp: the second runs from 500 to 800 s, so
    // it starts at 00:08:20 and lasts 00:05:00.
    const char* const starts[] = {"00:00:00.0", "00:08:20.0", "00:15:00.0", "00:26:40.0", "00:30:00.0", "00:43:20.0"};
    const char* const durations[] = {"00:06:40", "00:05:00", "00:10:00", "00:01:40", "00:11:40", "00:05:00"};
    ASSERT_EQ(captions.size(), 6u);
    for (int r = 0; r < 6; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        EXPECT_EQ(row.size(), 6u) << r;
        const auto at = [&](int c) {
            // A caption under which nothing was drawn gives "(nothing)", so a missing text shows
            // up as a plain mismatch.
            const auto it = row.find(captions[static_cast<std::size_t>(c)]);
            return it == row.end() ? std::string("(nothing)") : it->second;
        };
        EXPECT_EQ(at(0), stations[r]) << r;
        EXPECT_EQ(at(1), std::string(starts[r]) + "  2005/04/02") << r;
        EXPECT_EQ(at(2), durations[r]) << r;
        EXPECT_EQ(at(3), heights[r]) << r;
        EXPECT_EQ(at(4), "Mount") << r;
        EXPECT_EQ(at(5), "Alpha") << r;
    }
}

TEST_F(SummList, ThePrintedPageHoldsTheHeadingTheTitlesAndEveryStation)
{
    suite_testing::TempDir dir;
    const std::string pdf = dir.file("summary.pdf");
    // The printer writes its output to the PDF in the temporary directory, where the tools below
    // can read it back.
    ASSERT_TRUE(win::AddPrinter({"Summary printer", "PDF", pdf, "A4", 100}));
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    CPrintChoice choice;
    choice.printerName = "Summary printer";
    // The answer is queued before the print command is sent, so the printer choice is made without
    // a user.
    chooser.AnswerPrint(choice);
    view->SendMessage(WM_COMMAND, CSummListView::kPrint);
    // The tool's error output is joined to the text, so a failed conversion shows in the message
    // of the first part not found.
    const std::string text = suite_testing::CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
    // Column 0 begins with the row's picture: the roving text may be shortened after its start.
    for (const char* part : {"Timeline Summary", "Station", "Antenna type", "K2", "K10", "A1", "B7", "Roving Seg", "Alpha"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    // awk takes the page count from pdfinfo's output; the six rows must fit on one page.
    EXPECT_EQ(suite_testing::CommandOutput("pdfinfo '" + pdf + "' | awk '/^Pages:/{print $2}'"), "1\n");
    // The list's colours are back.
    EXPECT_EQ(view->GetTextBkColor(), GetSysColor(COLOR_WINDOW));
}

TEST_F(SummList, SelectedRowsBecomeTheTimelinesSelectionAndADoubleClickOpensOneSheet)
{
    std::vector<Cvoccobj*> opened;
    // The seam records the occupation and returns no window, so the test sees which sheet would
    // open without creating one. TearDown resets the seams, which drops this lambda and its
    // reference to a local.
    tTimelineSeams::Get().openOccupationSheet = [&](CTimelineDoc&, Cvoccobj& occ, CWnd*) -> CWnd* {
        opened.push_back(&occ);
        return nullptr;
    };
    // Rows 1 and 3 are not neighbours, so a selection that took in the row between them would give
    // three objects instead of two.
    view->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    view->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    view->SelectInTimeline();
    EXPECT_EQ(doc.GetCurrentSurvey(), survey);
    std::vector<Cviewobj*> selected;
    // An argument of 1 starts the walk over the selected objects and 0 continues it until null.
    for (Cviewobj* o = doc.GetNextSelected(1); o; o = doc.GetNextSelected(0)) selected.push_back(o);
    ASSERT_EQ(selected.size(), 2u);
    for (int row : {1, 3})
        EXPECT_NE(std::find(selected.begin(), selected.end(), view->OccupationAt(row)), selected.end()) << row;
    // A cell focused: no sheet; row mode: the first selected row's sheet.
    view->SetFocusColumn(2);
    view->OpenProperties();
    EXPECT_TRUE(opened.empty());
    view->SetFocusColumn(-1);
    view->OpenProperties();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], view->OccupationAt(1));
    // A right click puts its row alone in row mode and in the timeline.
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    view->SetFocusColumn(2);
    RECT third{};
    view->GetItemRect(2, &third, LVIR_BOUNDS);
    // The point lies two pixels below the top of row 2, while rows 1 and 3 are still selected from
    // before; the click has to replace both.
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(300, third.top + 2));
    EXPECT_EQ(view->GetFocusColumn(), -1);
    EXPECT_EQ(view->FindSelectedRow(true), 2);
    EXPECT_EQ(view->FindSelectedRow(false), 2);
    EXPECT_EQ(doc.GetNextSelected(1), view->OccupationAt(2));
    EXPECT_EQ(doc.GetNextSelected(0), nullptr);
    // A header click sorts by that column.
    view->UserClickColumn(3);
    EXPECT_EQ(view->m_nSortColumn, 3);
    const std::vector<std::string> heights = Column(3);
    // Comparing texts is enough here because the heights share one format and have a single digit
    // before the point.
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()));
}

TEST_F(SummList, OneSummaryPerFileInItsOwnWindowTitledAfterTheFile)
{
    tTimelineSeams& seams = tTimelineSeams::Get();
    InstallSummaryList(seams);
    // The command opens the summary of the document's current survey, so that is set first.
    doc.SetCurrentSurvey(survey);
    doc.OnSummaryList();
    ASSERT_EQ(CSummListFrame::OpenFrames().size(), 1u);
    CSummListFrame* frame = CSummListFrame::OpenFrames().front();
    ASSERT_NE(frame->GetView(), nullptr);
    EXPECT_EQ(frame->GetView()->GetItemCount(), 6);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Timeline Summary. Session: " + survey->m_strSession + " Source: " + doc.RowAt(0)->GetLabel());
    // The tool bar of its resource: six buttons with their pictures, three separators.
    EXPECT_EQ(frame->m_wndToolBar.GetCount(), 9);
    EXPECT_EQ(frame->m_wndToolBar.GetImageList().GetImageCount(), 6);
    EXPECT_EQ(frame->m_wndToolBar.GetItemID(8), 32352u);
    doc.OnSummaryList();
    EXPECT_EQ(CSummListFrame::OpenFrames().size(), 1u) << "the open one is brought forward";
    // The filter of roving segments takes their rows out of the summary and back.
    doc.OnShowFilter(32458);
    // The same command switches the filter both ways: the first call leaves the five station
    // occupations, the second brings the roving segment back.
    EXPECT_EQ(frame->GetView()->GetItemCount(), 5);
    doc.OnShowFilter(32458);
    EXPECT_EQ(frame->GetView()->GetItemCount(), 6);
    // A removed occupation leaves its row; the document's close takes the window.
    auto* last = static_cast<Cvoccobj*>(survey->m_occs.GetTail());
    // The seam is called directly, so what is tested is the summary's reaction; the occupation
    // itself stays in the survey's list.
    seams.summaryRemove(doc, *last);
    EXPECT_EQ(frame->GetView()->GetItemCount(), 5);
    // Another file leaving the document leaves this summary open; this file's leaving closes it.
    ASSERT_TRUE(seams.closeSurveyWindows);
    {
        Cdsurvobj otherFile;
        // The other survey shares this one's document and row, so the summary has to be matched by
        // the survey itself. The block ends its life before the real survey is closed.
        Cvsurvobj other(&otherFile, doc.RowAt(0), &doc);
        seams.closeSurveyWindows(doc, other);
        EXPECT_EQ(CSummListFrame::OpenFrames().size(), 1u);
    }
    seams.closeSurveyWindows(doc, *survey);
    EXPECT_TRUE(CSummListFrame::OpenFrames().empty());
    // The summary is opened again because the step before closed it; this time closing goes by the
    // document and names no survey.
    doc.OnSummaryList();
    ASSERT_EQ(CSummListFrame::OpenFrames().size(), 1u);
    seams.closeWindows(doc);
    EXPECT_TRUE(CSummListFrame::OpenFrames().empty());
}

} // namespace summ_list_view_test
