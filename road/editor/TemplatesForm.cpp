/*
 * Edits the template regions in a grid: row r shows region r - 1 with its start station and the
 * left and right templates in force there. FormShow completes the regions and assignments, takes a
 * copy and fills the grid; from then on the edits go straight into the road model. Cancel puts the
 * copy back in FormClose, while other ways of closing must first pass FormCloseQuery. Two flags
 * steer the handlers: opened_ is set only while a road is being edited, and loading_ keeps them
 * quiet while the code itself moves the cursor or fills the lists.
 */
#include "road/editor/TemplatesForm.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/StationMarks.h"
#include "road/editor/TemplateAssignments.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::string TfLang(unsigned n) { return LoadLangString(n); }

std::string TfStation(double s)
{
    std::string t = FormatStation(3, s);
    t.erase(0, t.find_first_not_of(' '));
    return t;
}

std::string TfUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string TfHtml(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

void TfClearMarks()
{
    if (RoadDataSeams().ClearPlanMarks) RoadDataSeams().ClearPlanMarks();
}

// The grid's station cell as a pick target: a station picked in the plan goes into the station
// column of the current row and is committed there.
class TTemplatesGridPacket : public TFFIInfoPacket {
public:
    explicit TTemplatesGridPacket(TTemplatesForm& form) : TFFIInfoPacket(nullptr, static_cast<field_types>(94)), form_(form)
    {
        reference_.kind = 5;
        reference_.station = RoadModel().masterStart;
        Reference = &reference_;
    }
    void SetReal(long double value) override { form_.PickStation(static_cast<double>(value)); }

private:
    TTemplatesForm& form_;
    ChainageReference reference_;
};

TTemplatesForm* g_templatesForm = nullptr;

}  // namespace

TTemplatesForm* TTemplatesForm::Instance() { return g_templatesForm; }

// Handlers and class are registered by name before the form is read, since the form description
// refers to them by these names; the controls can only be looked up once it has been read.
TTemplatesForm::TTemplatesForm(TComponent* owner) : TSemiModalForm(owner)
{
    g_templatesForm = this;
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("InsButClick", TNotifyEvent([this](TObject* s) { InsButClick(s); }));
    RegisterMethod("DelButClick", TNotifyEvent([this](TObject* s) { DelButClick(s); }));
    RegisterMethod("DelAllButClick", TNotifyEvent([this](TObject* s) { DelAllButClick(s); }));
    RegisterMethod("OkButClick", TNotifyEvent([this](TObject* s) { OkButClick(s); }));
    RegisterMethod("CancelButClick", TNotifyEvent([this](TObject* s) { CancelButClick(s); }));
    RegisterMethod("ReportButClick", TNotifyEvent([this](TObject* s) { ReportButClick(s); }));
    RegisterMethod("LComboChange", TNotifyEvent([this](TObject* s) { LComboChange(s); }));
    RegisterMethod("RComboChange", TNotifyEvent([this](TObject* s) { RComboChange(s); }));
    RegisterMethod("LibraryComboEnter", TNotifyEvent([this](TObject* s) { LibraryComboEnter(s); }));
    RegisterMethod("LibraryComboChange", TNotifyEvent([this](TObject* s) { LibraryComboChange(s); }));
    RegisterMethod("SectionGridSelectCell", TSelectCellEvent([this](TObject* s, int c, int r, bool& can) {
                       SectionGridSelectCell(s, c, r, can);
                   }));
    RegisterTemplatesForm();
    ReadVesqorForm(*this, "TemplatesForm");
    SectionGrid = Find<TPellamGrid>("SectionGrid");
    LCombo = Find<TPellamComboBox>("LCombo");
    RCombo = Find<TPellamComboBox>("RCombo");
    LibraryCombo = Find<TComboBox>("LibraryCombo");
    InsBut = Find<TResButton>("InsBut");
    DelBut = Find<TResButton>("DelBut");
    OkBut = Find<TResButton>("OkBut");
    CancelBut = Find<TResButton>("CancelBut");
    ReportBut = Find<TResButton>("ReportBut");
    DelAllBut = Find<TResButton>("DelAllBut");
    // The station column is no fixed column: the grid scrolls from it.
    SectionGrid->SetLeftCol(0);
    SectionGrid->SetCells(0, 0, TfLang(20494));
    SectionGrid->SetCells(1, 0, TfLang(20142));
    SectionGrid->SetCells(2, 0, TfLang(20143));
    SectionGrid->AddComboCell(LCombo, 1, 0);
    SectionGrid->AddComboCell(RCombo, 2, 1);
    // The road start's station cell is never selected.
    SectionGrid->OnQuerySelectCell = [](TObject*, int col, int row, bool& can) {
        if (col == 0 && row == 1) can = false;
    };
    // The road start's station is shown greyed.
    SectionGrid->OnDrawCell = [this](TObject*, int col, int row, const TRect& rect, unsigned) {
        if (col != 0 || row != 1) return;
        TCanvas& canvas = SectionGrid->Canvas;
        canvas.Brush.Color = clBtnFace;
        canvas.FillRect(rect);
        canvas.TextOut(rect.Left + 2, rect.Top + 2, SectionGrid->Cells(col, row));
    };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    SectionGrid->OnTabKeyPressed = [this](TObject*, TShiftState shift, unsigned short& key) {
        TPellamGrid& g = *SectionGrid;
        // Tab in the last cell of the last row adds a region; the key is cleared so that the grid
        // does not move on as well. Shift+Tab keeps its usual meaning.
        if ((shift & ssShift) == 0 && g.Col() == g.ColCount() - 1 && g.Row() == g.RowCount() - 1) {
            key = 0;
            InsButClick(InsBut);
        }
    };
    noneText_ = TfLang(22931);
    interpText_ = TfLang(23053);
}

TTemplatesForm::~TTemplatesForm()
{
    if (g_templatesForm == this) g_templatesForm = nullptr;
}

// In the records an empty name means no template and "*" the second fixed entry of the lists. Only
// the window uses the texts in the user's language, so what is stored does not depend on it.
std::string TTemplatesForm::ShownName(const std::string& stored) const
{
    if (stored.empty()) return noneText_;
    if (stored == "*") return interpText_;
    return stored;
}

std::string TTemplatesForm::StoredName(const std::string& shown) const
{
    if (shown == noneText_) return std::string();
    if (shown == interpText_) return "*";
    return shown;
}

// Besides the modified mark, SectionsReady is cleared, so that sections worked out from the old
// templates do not count as ready.
void TTemplatesForm::Modified()
{
    MarkRoadModified(true);
    PellamState().SectionsReady = false;
}

// libraryNumbers_ runs parallel to the combo box: position i in the list stands for library
// libraryNumbers_[i]. With library 1 named Roads and library 3 named alpha the list is alpha,
// Roads and the numbers are 3, 1. Names that differ only in case keep their number order.
void TTemplatesForm::FillLibraries()
{
    libraryNumbers_.clear();
    for (int k = 1; k <= TemplateLibraryMax; ++k)
        if (!TemplateLibraryName(k).empty()) libraryNumbers_.push_back(k);
    std::stable_sort(libraryNumbers_.begin(), libraryNumbers_.end(),
                     [](int a, int b) { return TfUpper(TemplateLibraryName(a)) < TfUpper(TemplateLibraryName(b)); });
    LibraryCombo->Items.Clear();
    int current = -1;
    for (std::size_t i = 0; i < libraryNumbers_.size(); ++i) {
        LibraryCombo->Items.Add(TemplateLibraryName(libraryNumbers_[i]));
        if (libraryNumbers_[i] == GetTemplateLibraryIndex()) current = static_cast<int>(i);
    }
    // Selecting by code must not raise the question LibraryComboChange asks, so the handler is
    // taken off meanwhile.
    const auto saved = LibraryCombo->OnChange;
    LibraryCombo->OnChange = nullptr;
    LibraryCombo->SetItemIndex(current);
    LibraryCombo->OnChange = saved;
    enteredLibraryIndex_ = current;
}

// Both lists get the same entries in the same order: the two fixed ones first, then the templates
// of the current library.
void TTemplatesForm::FillTemplateLists()
{
    for (TPellamComboBox* c : {LCombo, RCombo}) {
        c->Items.Clear();
        c->Items.Add(noneText_);
        c->Items.Add(interpText_);
    }
    TemplateElementRecord r{};
    for (bool ok = TemplateFirst(r); ok; ok = TemplateNext(r))
        for (TPellamComboBox* c : {LCombo, RCombo}) c->Items.Add(TemplateRecordName(r));
}

// Ties the stations of assignments and regions to the alignment's IPs again. The station decides,
// and the IP, part and distance are worked out from it, so this has to follow an edit that
// rebuilds positions from a station alone.
void TTemplatesForm::RefindReferences()
{
    // The assignments' station references (their first 20 bytes) as well as the regions'.
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        if (StringEntry(entry).used == 0) continue;
        for (int n : AssignmentList(entry)) {
            TemplateChangeRecord r{};
            PagedArrayGet(RoadModel().templateChanges, n, &r);
            AlignmentPosition p{};
            std::memcpy(&p, &r, sizeof p);
            AlignmentPosition found = p;
            if (FindHorizIPAtStation(found, p.station) != TChainResult::Found) continue;
            // Only these three fields are taken over, so the assignment keeps its station and
            // kind.
            p.ip = found.ip;
            p.part = found.part;
            p.distance = found.distance;
            std::memcpy(&r, &p, sizeof p);
            PagedArrayPut(RoadModel().templateChanges, n, &r);
        }
    }
    std::vector<RangeRecord> regions = ReadRegions();
    for (RangeRecord& r : regions) {
        // The search may change the kind, but 5 and 6 mark the road's two ends, so the kinds are
        // put back.
        const std::uint8_t ks = r.start.kind, ke = r.end.kind;
        // A road without IPs yet keeps its stations as they are.
        AlignmentPosition p = r.start;
        if (FindHorizIPAtStation(p, r.start.station) == TChainResult::Found) r.start = p;
        p = r.end;
        if (FindHorizIPAtStation(p, r.end.station) == TChainResult::Found) r.end = p;
        r.start.kind = ks;
        r.end.kind = ke;
    }
    WriteRegions(regions);
}

// Moves the current record of the assignment chains to the row's station as a side effect. A row
// without its own assignment shows the one in force there; without any, both cells show the text
// for no template.
void TTemplatesForm::ShowRowTemplates(int row)
{
    const std::vector<RangeRecord> regions = ReadRegions();
    if (row < 1 || row > static_cast<int>(regions.size())) return;
    PositionAssignmentsAt(regions[static_cast<std::size_t>(row) - 1].start.station);
    std::string left, right;
    const int current = RoadModel().templateChains[0].current;
    if (current != 0) {
        TemplateChangeRecord r{};
        PagedArrayGet(RoadModel().templateChanges, current, &r);
        left = AssignmentTemplate(r, -1);
        right = AssignmentTemplate(r, 1);
    }
    SectionGrid->SetCells(1, row, ShownName(left));
    SectionGrid->SetCells(2, row, ShownName(right));
    // The two lists serve the selected row only. A template that the library lacks is shown in the
    // cell but selects nothing in the list.
    if (row == SectionGrid->Row()) {
        // The former value is put back, not false, because FillGrid calls this with the flag
        // already set.
        const bool was = loading_;
        loading_ = true;
        LCombo->SetItemIndex(LCombo->Items.IndexOf(ShownName(left)));
        RCombo->SetItemIndex(RCombo->Items.IndexOf(ShownName(right)));
        loading_ = was;
    }
}

void TTemplatesForm::FillGrid()
{
    const std::vector<RangeRecord> regions = ReadRegions();
    const bool was = loading_;
    loading_ = true;
    // One row more than there are regions, for the headings, and never fewer than 2: three regions
    // give 4 rows, none gives 2.
    SectionGrid->SetRowCount(static_cast<int>(regions.size()) + 1 < 2 ? 2 : static_cast<int>(regions.size()) + 1);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        SectionGrid->SetCells(0, static_cast<int>(i) + 1, TfStation(regions[i].start.station));
        ShowRowTemplates(static_cast<int>(i) + 1);
    }
    loading_ = was;
}

void TTemplatesForm::FormShow(TObject*)
{
    loading_ = true;
    cancelled_ = false;
    lastEditValid_ = true;
    opened_ = false;
    // Without a road opened_ stays false, which turns the editing handlers off.
    if (!PellamState().RoadOpen) {
        MessageDlg(TfLang(TemplatesNoRoadText), mtInformation, mbOK, 0);
        loading_ = false;
        return;
    }
    // Picks in the plan go back to the road's own filter.
    if (RoadDataSeams().ResetPlanPickFilter) RoadDataSeams().ResetPlanPickFilter();
    shownLibrary_ = GetTemplateLibraryIndex();
    FillLibraries();
    FillTemplateLists();
    // The order counts: the boundaries need at least one region to split, the references need the
    // final regions, and the copy is taken after both, so Cancel returns to the completed state
    // and not to the one found.
    EnsureTemplateRegions();
    AddAssignmentBoundaries();
    RefindReferences();
    copy_ = CopyTemplateState();
    FillGrid();
    // loading_ still silences SectionGridSelectCell here, so the first row is shown and marked by
    // hand.
    SectionGrid->FocusCell(1, 1);
    ShowRowTemplates(1);
    RowEntered(1);
    opened_ = true;
    loading_ = false;
}

void TTemplatesForm::RowEntered(int row)
{
    const std::vector<RangeRecord> regions = ReadRegions();
    if (row < 1 || row > static_cast<int>(regions.size())) return;
    TfClearMarks();
    MarkStation(regions[static_cast<std::size_t>(row) - 1].start, 0);
}

// False means that the text was not accepted. Row 1 has nothing to commit, since the first region
// stays at the road's start, and a row being deleted is not committed either.
bool TTemplatesForm::CommitStationCell(int row)
{
    if (deleting_ || !opened_) return true;
    const std::vector<RangeRecord> regions = ReadRegions();
    if (row < 2 || row > static_cast<int>(regions.size())) return true;
    const int index = row - 1;
    const double old = regions[static_cast<std::size_t>(index)].start.station;
    const long double typed = ParseStation(SectionGrid->Cells(0, row));
    // The unreadable text stays in the cell for the user to mend; lastEditValid_ then stops
    // SectionGridSelectCell from leaving it.
    if (IsRoadNull(typed) || !std::isfinite(typed)) {
        lastEditValid_ = false;
        if (SectionGrid->CanFocus()) SectionGrid->SetFocus();
        return false;
    }
    const double station = static_cast<double>(typed);
    if (!RegionStationAllowed(index, station)) {
        double low, high;
        RegionStationLimits(index, low, high);
        MessageDlg(FormatLangMessage(TfLang(TemplatesStationLimitsText), {TfStation(low), TfStation(high)}, true), mtError, mbOK, 0);
        // Here the old station is put back, so the cell is valid again although the answer is
        // false.
        SectionGrid->SetCells(0, row, TfStation(old));
        lastEditValid_ = true;
        if (SectionGrid->CanFocus()) SectionGrid->SetFocus();
        return false;
    }
    lastEditValid_ = true;
    if (std::fabs(station - old) <= 0.0005) {
        SectionGrid->SetCells(0, row, TfStation(old));
        return true;
    }
    // A different length afterwards means that an assignment was copied to the new station, so the
    // template cells are read again.
    const std::size_t before = AssignmentList(0).size();
    CommitRegionStation(index, station);
    Modified();
    SectionGrid->SetCells(0, row, TfStation(station));
    RefindReferences();
    if (AssignmentList(0).size() != before)
        for (int r = 1; r <= static_cast<int>(ReadRegions().size()); ++r) ShowRowTemplates(r);
    return true;
}

// Ignored unless the cursor is in the station column; the pick then passes the same checks as
// typed text.
void TTemplatesForm::PickStation(double station)
{
    TPellamGrid& g = *SectionGrid;
    if (g.Col() != 0 || g.Row() < 1) return;
    g.SetCells(0, g.Row(), TfStation(station));
    CommitStationCell(g.Row());
}

bool TTemplatesForm::regionsValid()
{
    if (!ValidateTemplateRegions()) return false;
    RefindReferences();
    return true;
}

void TTemplatesForm::SectionGridSelectCell(TObject*, int col, int row, bool& canSelect)
{
    if (loading_) return;
    TPellamGrid& g = *SectionGrid;
    // The grid still stands on the old cell here, so its station is committed before the move is
    // judged.
    if (g.Col() == 0 && g.Row() >= 1 && (col != g.Col() || row != g.Row())) CommitStationCell(g.Row());
    if (col == 0 && row == 1) {
        canSelect = false;
        return;
    }
    if (!lastEditValid_) {
        canSelect = false;
        return;
    }
    // A template cell may be entered only with valid regions. Moves within the station column stay
    // free, since a region just inserted may have no length until a station is typed.
    if (col > 0 && !inserting_ && !deleting_ && !regionsValid()) {
        canSelect = false;
        return;
    }
    // The lists follow the new row themselves (the grid shows its cells' texts in them).
    if (row != g.Row()) RowEntered(row);
}

// side is -1 for the left template in column 1 and 1 for the right one in column 2; only the
// master list, entry 0, is changed.
void TTemplatesForm::TemplateChosen(int side, TPellamComboBox* combo)
{
    if (loading_ || !opened_) return;
    const int row = SectionGrid->Row();
    const std::vector<RangeRecord> regions = ReadRegions();
    if (row < 1 || row > static_cast<int>(regions.size()) || combo->ItemIndex() < 0) return;
    const double station = regions[static_cast<std::size_t>(row) - 1].start.station;
    const std::string chosen = StoredName(combo->Items[combo->ItemIndex()]);
    PositionAssignmentsAt(station);
    int n = 0;
    if (FindAssignmentAt(0, n, station)) {
        TemplateChangeRecord r{};
        PagedArrayGet(RoadModel().templateChanges, n, &r);
        SetAssignmentTemplate(r, side, chosen);
        PagedArrayPut(RoadModel().templateChanges, n, &r);
    } else {
        // The region had no assignment of its own. The new one must carry the other side too, or
        // that side would lose the template it has been showing; it is taken from the grid cell.
        TemplateChangeRecord r{};
        r.station = station;
        SetAssignmentTemplate(r, side, chosen);
        SetAssignmentTemplate(r, -side, StoredName(SectionGrid->Cells(side < 0 ? 2 : 1, row)));
        InsertAssignment(0, r);
    }
    SectionGrid->SetCells(side < 0 ? 1 : 2, row, ShownName(chosen));
    Modified();
}

void TTemplatesForm::LComboChange(TObject*) { TemplateChosen(-1, LCombo); }
void TTemplatesForm::RComboChange(TObject*) { TemplateChosen(1, RCombo); }

void TTemplatesForm::InsButClick(TObject*)
{
    if (!opened_) return;
    TPellamGrid& g = *SectionGrid;
    if (g.CanFocus()) g.SetFocus();
    // A typed station goes in first, because FillGrid overwrites the cells from the stored
    // regions.
    if (g.Col() == 0 && g.Row() >= 1) CommitStationCell(g.Row());
    inserting_ = true;
    // Row 2 is region 1; the new region becomes index 2 and stands in row 3, where the cursor goes
    // so that its station can be typed.
    const int after = g.Row() < 1 ? -1 : g.Row() - 1;
    const int at = InsertRegion(after);
    FillGrid();
    TfClearMarks();
    Modified();
    loading_ = true;
    g.FocusCell(0, at + 1);
    loading_ = false;
    inserting_ = false;
}

void TTemplatesForm::DelButClick(TObject*)
{
    if (!opened_) return;
    TPellamGrid& g = *SectionGrid;
    if (!lastEditValid_) {
        // Any readable text will do: the row goes away, but lastEditValid_ would otherwise keep
        // the cursor in it.
        g.SetCells(g.Col(), g.Row(), "0");
        lastEditValid_ = true;
    }
    const int row = g.Row();
    if (row <= 1) {
        MessageDlg(TfLang(TemplatesFirstRegionText), mtInformation, mbOK, 0);
        return;
    }
    // Keeps CommitStationCell from storing the text of the row being deleted.
    deleting_ = true;
    DeleteRegion(row - 1);
    FillGrid();
    RefindReferences();
    Modified();
    const int rows = static_cast<int>(ReadRegions().size());
    loading_ = true;
    // After the last of 4 rows is deleted the cursor goes to row 3; from the station column it
    // moves to the left template.
    g.FocusCell(g.Col() == 0 ? 1 : g.Col(), row <= rows ? row : rows);
    loading_ = false;
    ShowRowTemplates(g.Row());
    deleting_ = false;
}

void TTemplatesForm::DelAllButClick(TObject*)
{
    if (!opened_) return;
    if (MessageDlg(TfLang(TemplatesDeleteAllText), mtConfirmation, mbOK | mbCancel, 0) != mrOk) return;
    // Only the master list is emptied; the other alignments keep their assignments.
    // EnsureTemplateRegions then finds neither regions nor master assignments and makes one of
    // each, starting at the road's start.
    ClearAssignments(0);
    WriteRegions({});
    EnsureTemplateRegions();
    RefindReferences();
    FillGrid();
    loading_ = true;
    SectionGrid->FocusCell(1, 1);
    loading_ = false;
    ShowRowTemplates(1);
    Modified();
}

void TTemplatesForm::LibraryComboEnter(TObject*) { enteredLibraryIndex_ = LibraryCombo->ItemIndex(); }

void TTemplatesForm::LibraryComboChange(TObject*)
{
    const int chosen = LibraryCombo->ItemIndex();
    if (!opened_ || chosen == enteredLibraryIndex_ || chosen < 0) return;
    const auto saved = LibraryCombo->OnChange;
    LibraryCombo->OnChange = nullptr;
    std::string question;
    for (unsigned t : TemplatesLibraryQuestionText) question += (question.empty() ? "" : "\n") + TfLang(t);
    if (MessageDlg(question, mtConfirmation, mbYes | mbNo, 0) == mrYes) {
        // Template names belong to a library, so on a change the assignments of all alignments
        // lose theirs, on both sides.
        for (int entry = 0; entry < AlignmentCount; ++entry)
            for (int n : AssignmentList(entry)) {
                TemplateChangeRecord r{};
                PagedArrayGet(RoadModel().templateChanges, n, &r);
                SetAssignmentTemplate(r, -1, "");
                SetAssignmentTemplate(r, 1, "");
                PagedArrayPut(RoadModel().templateChanges, n, &r);
            }
        const int number = libraryNumbers_[static_cast<std::size_t>(chosen)];
        SelectTemplateLibrary(TemplateLibraryName(number), true);
        SettingsA().templateLibrary = static_cast<std::int16_t>(GetTemplateLibraryIndex());
        KeepCurrentTemplateLibrary();
        FillTemplateLists();
        for (int r = 1; r <= static_cast<int>(ReadRegions().size()); ++r) ShowRowTemplates(r);
        enteredLibraryIndex_ = chosen;
        Modified();
    } else {
        LibraryCombo->SetItemIndex(enteredLibraryIndex_);
    }
    LibraryCombo->OnChange = saved;
}

std::string TTemplatesForm::ReportFile() const
{
    // The folder must come with its separator, since the name is appended directly; without the
    // hook the path is the file name alone.
    const std::string dir = RoadDataSeams().GetRoadReportDir ? RoadDataSeams().GetRoadReportDir() : std::string();
    return dir + RoadModel().roadName + TfLang(TemplatesReportNameText) + ".htm";
}

// The report is written to a file ending in .part and renamed when complete, so a failure leaves
// no half-written report under the real name.
bool TTemplatesForm::WriteReport(const std::string& path)
{
    const std::string part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    const bool framed = RoadDataSeams().WriteHtmlReportHeader && RoadDataSeams().WriteHtmlReportFooter;
    if (framed) {
        // The report frame leaves a text block open; the table is markup, so the block is shut
        // around it.
        RoadDataSeams().WriteHtmlReportHeader(f, TfLang(TemplatesReportTitleText));
        std::fprintf(f, "</xmp>\n");
    } else
        std::fprintf(f, "<html><head><title>%s</title></head><body>\n", TfHtml(TfLang(TemplatesReportTitleText)).c_str());
    std::fprintf(f, "<table border=\"1\">\n<tr><th>%s</th><th>%s</th><th>%s</th><th>%s</th></tr>\n",
                 TfHtml(TfLang(20494)).c_str(), TfHtml(TfLang(TemplatesReportEntryText)).c_str(), TfHtml(TfLang(20142)).c_str(),
                 TfHtml(TfLang(20143)).c_str());
    // The shared assignment cursor walks the road from its start; each pass writes the assignments
    // in force at one station.
    AssignmentCursor().kind = 5;
    AssignmentCursor().station = RoadModel().masterStart;
    // The count of possible assignments bounds the loop, so it ends even if the cursor should go
    // on moving.
    for (int guard = 0; guard <= RoadModel().templateTotal + AlignmentCount * AlignmentRecords; ++guard) {
        const double station = AssignmentCursor().station;
        PositionAssignmentsAt(station);
        for (int entry = 0; entry < AlignmentCount; ++entry) {
            if (StringEntry(entry).used == 0) continue;
            const int current = RoadModel().templateChains[entry].current;
            if (current == 0) continue;
            TemplateChangeRecord r{};
            PagedArrayGet(RoadModel().templateChanges, current, &r);
            std::string alignment = StringNameOf(entry);
            if (alignment.empty()) alignment = std::to_string(entry);
            std::fprintf(f, "<tr><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>\n", TfHtml(TfStation(station)).c_str(),
                         TfHtml(alignment).c_str(), TfHtml(ShownName(AssignmentTemplate(r, -1))).c_str(),
                         TfHtml(ShownName(AssignmentTemplate(r, 1))).c_str());
        }
        // Kind 6 is the road's end. A step of 0.001 or less also stops the walk, since it would
        // repeat the same station.
        if (AssignmentCursor().kind == 6) break;
        AdvanceToNextAssignment();
        if (AssignmentCursor().kind == 6 || AssignmentCursor().station <= station + 0.001) break;
    }
    if (framed) {
        std::fprintf(f, "</table>\n<xmp>\n");
        RoadDataSeams().WriteHtmlReportFooter(f);
    } else {
        std::fprintf(f, "</table>\n</body></html>\n");
    }
    // Catches write errors of the whole report at once, such as a full disk.
    const bool ok = std::fflush(f) == 0 && !std::ferror(f);
    std::fclose(f);
    if (!ok || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

void TTemplatesForm::ReportButClick(TObject*)
{
    if (!opened_ || !regionsValid()) return;
    const std::string path = ReportFile();
    if (!WriteReport(path)) {
        MessageDlg(FormatLangMessage(TfLang(TemplatesReportFailedText), {path}, true), mtError, mbOK, 0);
        return;
    }
    if (RoadDataSeams().OpenReportFile) RoadDataSeams().OpenReportFile(path);
}

void TTemplatesForm::OkButClick(TObject*)
{
    if (!opened_) {
        Close();
        return;
    }
    TPellamGrid& g = *SectionGrid;
    // A station that is not accepted keeps the window open.
    if (g.Col() == 0 && !CommitStationCell(g.Row())) return;
    cancelled_ = false;
    Close();
}

void TTemplatesForm::FormCloseQuery(TObject*, bool& canClose)
{
    // Cancel and a window without a road close unchecked. Otherwise the continuity of the
    // assignments is checked only after the regions have passed.
    canClose = cancelled_ || !opened_ || (regionsValid() && CheckAssignmentContinuity());
}

void TTemplatesForm::CancelButClick(TObject*)
{
    // Must be set before Close, which leads to both FormCloseQuery and FormClose.
    cancelled_ = true;
    Close();
}

void TTemplatesForm::FormClose(TObject*, TCloseAction& action)
{
    action = FreeOnClose ? caFree : caHide;
    if (!opened_) return;
    // Moves off the station cell without committing its text.
    loading_ = true;
    SectionGrid->FocusCell(1, 1);
    loading_ = false;
    TfClearMarks();
    if (cancelled_) {
        RestoreTemplateState(copy_);
        if (GetTemplateLibraryIndex() != shownLibrary_) {
            SelectTemplateLibrary(TemplateLibraryName(shownLibrary_), true);
            SettingsA().templateLibrary = static_cast<std::int16_t>(GetTemplateLibraryIndex());
            KeepCurrentTemplateLibrary();
        }
    } else if (EditRoadHooks().UpdateRoadDisplay) {
        if (EditorCloseRoadDisplay) EditorCloseRoadDisplay();
        EditRoadHooks().UpdateRoadDisplay();
    }
    copy_ = TTemplateStateCopy{};
    opened_ = false;
}

bool TTemplatesForm::AcceptsFieldPick()
{
    if (ActiveControl() == SectionGrid) return true;
    return TSemiModalForm::AcceptsFieldPick();
}

TFFIFieldSet& TTemplatesForm::GetFieldInfoPackets(unsigned flags)
{
    TFFIFieldSet& list = TSemiModalForm::GetFieldInfoPackets(flags);
    // With bit 2 set the form's own fields go first, and the grid is offered only if there are
    // none.
    if (list.Count() > 0 && (flags & 2)) return list;
    list.Add(std::make_unique<TTemplatesGridPacket>(*this));
    return list;
}

void RegisterTemplatesForm()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TTemplatesForm", "TSemiModalForm", nullptr); });
}

void TemplatesCommand()
{
    if (TTemplatesForm* open = TTemplatesForm::Instance()) {
        // Only one window is kept at a time; an existing one is shown again.
        open->ShowSemiModal();
        return;
    }
    auto* form = new TTemplatesForm(nullptr);
    // The form is freed through FormClose, so the pointer is not kept here.
    form->FreeOnClose = true;
    form->ShowSemiModal();
}

void InstallTemplatesCommand() { VesqorSeams().Commands["Templates"] = [] { TemplatesCommand(); }; }
