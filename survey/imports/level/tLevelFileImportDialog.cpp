/*
 * Shows the set-ups held by a tLevelObsWriter in a grid, lets the user tick observations and give
 * a benchmark its elevation and quality, and copies the grid into the import report on OK.
 * FillGrid builds the rows from the writer's set-ups; edits in the benchmark panel go through
 * ApplyKnownElevation to the grid, which carries the elevations on. The thick border that
 * StartRunRows draws under a run is also data, since OnOK finds the ends of runs by it. The filter
 * dialog at the end supplies the mask by which ApplyRunFilter sets the ticks, and
 * InstallLevelReviewSeam makes the whole reachable from the import.
 */
#include "survey/imports/level/tLevelFileImportDialog.h"

#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/settings/tAppConfig.h"
#include "platform/gdi/CDC.h"
#include "platform/win/WinUser.h"
#include "survey/imports/level/tLevelFileReader.h"
#include "survey/imports/level/tLevelImportGrid.h"
#include "survey/imports/level/tLevelObsWriter.h"

#include <algorithm>

namespace level_dialog {

constexpr unsigned kHeaders = 59493, kToolTips = 59494;

CGXPen Pen(int width, COLORREF color) { return CGXPen{PS_SOLID, width, color}; }

tString TokenText(unsigned text, int token)
{
    // A token that is not there gives an empty text, which SetColumnHeader treats as "no tool
    // tip".
    const char* t = Token(LoadStr(text), token);
    return tString(t ? t : "");
}

} // namespace level_dialog

void tLevelFileQualitySelector::DoButtonClick()
{
    // The base class handles the click first, so that ApplyQuality reads the quality as the click
    // left it.
    tImageSelector::DoButtonClick();
    if (dialog_) dialog_->ApplyQuality();
}

BEGIN_MESSAGE_MAP(tLevelFileImportDialog, tDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(tLevelFileImportDialog::kFilter, OnFilter)
    ON_EN_KILLFOCUS(tLevelFileImportDialog::kKnownElevation, ApplyKnownElevation)
END_MESSAGE_MAP()

tLevelFileImportDialog::tLevelFileImportDialog(const tString& fileName, tLevelObsWriter* writer, CWnd* parent)
    : tDialog(IDD, parent), quality_(std::make_unique<tLevelFileQualitySelector>(this)), fileName_(fileName),
      grid_(std::make_unique<tLevelImportGrid>(this)), writer_(writer)
{
}

// Both controls were given a pointer to this dialog, so they go while its other members and its
// base still exist. The destructor has to stand here, because the header only declares
// tLevelImportGrid and a unique_ptr needs the full type to delete it.
tLevelFileImportDialog::~tLevelFileImportDialog()
{
    grid_.reset();
    quality_.reset();
}

void tLevelFileImportDialog::DoDataExchange(CDataExchange* pDX)
{
    // DDX_Control attaches the control on the first exchange only; later calls of UpdateData find
    // it attached. Until then quality_ has no window.
    DDX_Control(pDX, kQuality, *quality_);
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    // A height difference: a length in the display's height units.
    if (const auto* converter = library ? dynamic_cast<const tTypedConverterBase<double>*>(
                                              library->Cvtr(static_cast<tSurveyFieldTypes>(75)))
                                        : nullptr)
        converter->DDX(pDX, kKnownElevation, knownElevation_, 6);
}

BOOL tLevelFileImportDialog::OnInitDialog()
{
    using namespace level_dialog;
    tDialog::OnInitDialog();
    CString caption;
    GetWindowText(caption);
    SetWindowText((caption + " (" + fileName_ + ")").GetString());

    tLevelImportGrid& grid = *grid_;
    grid.SubclassDlgItem(kGrid, this);
    // Initialize is called only if attaching the grid to its dialog control has not already done
    // it.
    if (!grid.IsInitialized()) grid.Initialize();
    grid.EnableGridToolTips(true);
    grid.GetParam()->EnableMoveRows(false);
    grid.GetParam()->EnableMoveCols(false);
    // The program writes the static cells' values.
    grid.GetParam()->SetLockReadOnly(false);
    grid.SetRowCount(0);
    grid.SetColCount(11);
    // Row headers and column 1 are hidden; what the user sees starts with the tick box in column 2
    // and the name in column 3.
    grid.HideCols(0, 1);

    // Columns 2 and 3 share one header, and so do 7 and 8. The eight header tokens therefore skip
    // the covered columns: token 1 goes to column 4, and token 5 to column 9.
    grid.SetCoveredCellsRowCol(0, 2, 0, 3);
    for (auto [token, column] : {std::pair{0, 2}, {1, 4}, {2, 5}, {3, 6}}) SetColumnHeader(token, column);
    grid.SetCoveredCellsRowCol(0, 7, 0, 8);
    for (auto [token, column] : {std::pair{4, 7}, {5, 9}, {6, 10}, {7, 11}}) SetColumnHeader(token, column);

    // The dialog's own font; a font of another character set than ANSI is shown in "System".
    GXUseDialogFont(grid, *this);
    grid.ChangeRowHeaderStyle(CGXStyle().SetFont(CGXFont().SetWeight(400)));
    grid.ChangeColHeaderStyle(CGXStyle().SetFont(CGXFont().SetWeight(400)));

    // Drawing stays locked until the rows and all the widths are set, so the intermediate layouts
    // are not painted.
    grid.LockUpdate(true);
    FillGrid();

    // The width of column 3 is read before the fit changes it; it serves as the least width below
    // and as the common width of columns 4 to 6 and 9.
    const int w = grid.GetColWidth(3);
    grid.ResizeColWidthsToFit(CGXRange(0, 2, grid.GetRowCount(), 3));
    grid.ResizeColWidthsToFit(CGXRange(0, 10, grid.GetRowCount(), 10));
    // A third is added to the width, but never less than w results: with w = 64 a width of 60
    // becomes 80, while 40 would give 53 and so becomes 64. Columns 4 to 9 are set again right
    // after, so this lasts for 3, 10 and 11.
    for (ROWCOL c = 3; c <= 11; ++c) grid.SetColWidth(c, c, std::max(w, grid.GetColWidth(c) * 4 / 3));
    grid.SetColWidth(4, 9, w);
    // Columns 7 and 8 together are as wide as one normal column, 15 + (w - 15), because most rows
    // show them as one covered cell.
    grid.SetColWidth(7, 7, 15);
    grid.SetColWidth(8, 8, w - 15);
    // A benchmark's elevation is not cut off: its cell is at least as wide as its longest text.
    const int benchmarkWidth = w - 15;
    // With no rows the range still names row 1, so that it does not run backwards.
    grid.ResizeColWidthsToFit(CGXRange(1, 8, std::max<ROWCOL>(grid.GetRowCount(), 1), 8));
    grid.SetColWidth(8, 8, std::max(benchmarkWidth, grid.GetColWidth(8)));
    grid.LockUpdate(false);

    if (grid.GetRowCount() > 0) {
        // FALSE tells Windows that the focus has been set here; TRUE, for an empty grid, lets it
        // choose the first control.
        grid.SetFocus();
        return FALSE;
    }
    return TRUE;
}

void tLevelFileImportDialog::SetColumnHeader(int token, int column)
{
    using namespace level_dialog;
    CGXStyle style;
    style.SetValue(TokenText(kHeaders, token).GetString());
    // Blanks before a tip are removed, so a token of blanks only sets no tool tip.
    tString tip = TokenText(kToolTips, token);
    while (!tip.IsEmpty() && tip.GetString()[0] == ' ') tip = tip.Mid(1);
    if (!tip.IsEmpty()) style.SetToolTipText(tip.GetString());
    grid_->SetStyleRange(CGXRange(0, static_cast<ROWCOL>(column)), style);
}

// Adds the rows in the order backsight, other observations, foresight for each set-up. The
// backsight and foresight are left out of the middle loop because they get their own rows, and a
// set-up without a backsight adds nothing.
void tLevelFileImportDialog::FillGrid()
{
    tLevelImportGrid& grid = *grid_;
    if (writer_)
        for (const auto& setup : writer_->Setups()) {
            tLevelObs* backsight = setup->Backsight();
            if (!backsight) continue;
            // This has to come before the backsight's row is added: it takes the row count for the
            // new run's number and draws the line under the run before.
            if (backsight->startsRun) StartRunRows();
            AddObservationRow(backsight);
            const auto& obs = setup->Observations();
            for (std::size_t i = 1; i < obs.size(); ++i)
                if (obs[i].get() != backsight && obs[i].get() != setup->Foresight()) AddObservationRow(obs[i].get());
            if (setup->Foresight()) AddObservationRow(setup->Foresight());
            EndSetupRows();
        }
    // AddObservationRow leaves the tick boxes at "0"; the rows are put in use only when all of
    // them exist.
    for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r) grid.SetUse(r, true);
    if (grid.GetRowCount() > 0) {
        grid.SetUse(1, true);
        grid.SetCurrentCell(1, tLevelImportGrid::kCheck);
        // Moving the current cell from code is not a click, so the click handler is called
        // directly for the first row.
        grid.OnCheckBoxClicked(1, tLevelImportGrid::kCheck);
    }
}

void tLevelFileImportDialog::StartRunRows()
{
    tLevelImportGrid& grid = *grid_;
    // A run is numbered by its first row: after 8 rows the next run is 9, and its rows carry 9
    // until another run starts.
    nextRun_ = static_cast<int>(grid.GetRowCount()) + 1;
    // The width of 2 is what OnOK looks for to call NewRun, so a change of this pen must be made
    // there too. The last run gets no such line, as no run follows it.
    if (grid.GetRowCount() >= 2)
        grid.SetStyleRange(CGXRange(grid.GetRowCount(), 1, grid.GetRowCount(), 11),
                           CGXStyle().SetBorders(gxBorderBottom, level_dialog::Pen(2, RGB(0, 0, 0))));
}

void tLevelFileImportDialog::AddObservationRow(tLevelObs* o)
{
    tLevelImportGrid& grid = *grid_;
    const ROWCOL n = grid.GetRowCount() + 1;
    grid.InsertRows(n, 1);
    grid.SetRunNumber(n, static_cast<ROWCOL>(nextRun_));
    grid.SetObservation(n, o);
    grid.SetStyleRange(CGXRange(n, 1, n, 11),
                       CGXStyle().SetBorders(gxBorderBottom, level_dialog::Pen(1, GXSYSCOLOR(COLOR_BTNFACE))));
    // A backsight inside a run has neither tick box nor name; the backsight that starts a run has
    // both.
    if (o->side != lsBacksight || o->startsRun) {
        grid.SetStyleRange(CGXRange(n, 2), CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX).SetEnabled(true).SetValue("0"));
        grid.SetStyleRange(CGXRange(n, 3), CGXStyle().SetValue(o->name.GetString()));
    } else {
        grid.SetStyleRange(CGXRange(n, 2, n, 3), CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetValue(""));
    }
    grid.SetStyleRange(CGXRange(n, 4, n, 11), CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetReadOnly(true));
    grid.SetStyleRange(CGXRange(n, 4, n, 9), CGXStyle().SetHorizontalAlignment(DT_RIGHT));
    // The elevation spans columns 7 and 8. OnOK reads column 7 while they are covered and column 8
    // when they are not.
    grid.SetCoveredCellsRowCol(n, 7, n, 8);
    // 0 stands for no column: an observation with another side gets a row without a reading.
    ROWCOL readingColumn = 0;
    switch (o->side) {
    case lsForesight: readingColumn = tLevelImportGrid::kFS; break;
    case lsBacksight: readingColumn = tLevelImportGrid::kBS; break;
    case lsIntermediate:
    case lsStakeOut:
    case lsVisual: readingColumn = tLevelImportGrid::kIS; break;
    default: break;
    }
    if (readingColumn)
        grid.SetValueRange(CGXRange(n, readingColumn), tLevelImportGrid::HeightText(o->reading).GetString());
    grid.SetValueRange(CGXRange(n, tLevelImportGrid::kDistance), tLevelImportGrid::DistanceText(o->distance).GetString());
    grid.SetValueRange(CGXRange(n, tLevelImportGrid::kDescription), o->description.GetString());
}

void tLevelFileImportDialog::EndSetupRows()
{
    tLevelImportGrid& grid = *grid_;
    const ROWCOL last = grid.GetRowCount();
    if (last == 0) return;
    // Only the reading columns 4 to 6 get the darker line that closes a set-up. If a new run
    // follows, StartRunRows later draws over it.
    grid.SetStyleRange(CGXRange(last, 4, last, 6),
                       CGXStyle().SetBorders(gxBorderBottom, level_dialog::Pen(1, GXSYSCOLOR(COLOR_BTNSHADOW))));
}

// Keeps Enter and Escape in the elevation field from reaching the dialog, where they would act as
// OK and Cancel and close it. Enter applies the typed value; Escape writes knownElevation_ back
// over it.
BOOL tLevelFileImportDialog::PreTranslateMessage(MSG* msg)
{
    CWnd* field = GetDlgItem(kKnownElevation);
    if (msg && msg->message == WM_KEYDOWN && field && msg->hwnd == field->GetSafeHwnd()) {
        if (msg->wParam == VK_RETURN) {
            ApplyKnownElevation();
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            UpdateData(FALSE);
            return TRUE;
        }
    }
    return tDialog::PreTranslateMessage(msg);
}

void tLevelFileImportDialog::ApplyKnownElevation()
{
    // A refused exchange leaves the grid as it was. Otherwise the benchmark is set first, since
    // CarryElevations has to start from the new value.
    if (!UpdateData(TRUE)) return;
    grid_->SetBenchmarkElevation(knownElevation_, quality_->GetQuality());
    grid_->CarryElevations();
}

// The grid takes elevation and quality together, so a new quality goes the same way as a new
// elevation.
void tLevelFileImportDialog::ApplyQuality() { ApplyKnownElevation(); }

void tLevelFileImportDialog::EnableBenchmarkPanel(bool enable)
{
    if (CWnd* field = GetDlgItem(kKnownElevation)) field->EnableWindow(enable);
    // The selector object exists from the constructor on, but its window only after the first data
    // exchange.
    if (quality_->GetSafeHwnd()) quality_->EnableWindow(enable);
}

void tLevelFileImportDialog::ShowBenchmark(const tString& elevationText, const tString& name, int quality)
{
    // Only the text of the field changes here; knownElevation_ follows at the next
    // UpdateData(TRUE).
    SetDlgItemText(kKnownElevation, elevationText.GetString());
    SetDlgItemText(kBenchmarkName, name.GetString());
    quality_->SetQuality(quality);
}

void tLevelFileImportDialog::ShowBenchmarkName(const tString& name) { SetDlgItemText(kBenchmarkName, name.GetString()); }

void tLevelFileImportDialog::OnSize(UINT, int width, int height)
{
    // The first size is only the starting point from which later changes are measured.
    if (lastWidth_ == 0 && lastHeight_ == 0) {
        lastWidth_ = width;
        lastHeight_ = height;
        return;
    }
    // Small sizes, a minimised window among them, are passed over without being remembered. Going
    // from 800 to 300 and then to 900 wide moves the controls once, by 900 - 800 = 100.
    if (width < 400 || height < 100) return;
    const int dx = width - lastWidth_;
    const int dy = height - lastHeight_;
    // GetWindowRect answers in screen coordinates, but MoveWindow wants those of the dialog's
    // client area.
    auto clientRect = [this](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        CPoint topLeft(r.left, r.top);
        ScreenToClient(&topLeft);
        return CRect(topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height());
    };
    if (CWnd* g = GetDlgItem(kGrid)) {
        const CRect r = clientRect(*g);
        g->MoveWindow(r.left, r.top, r.Width() + dx, r.Height() + dy, TRUE);
        grid_->Redraw();
    }
    if (CWnd* s = GetDlgItem(kStretch)) {
        const CRect r = clientRect(*s);
        s->MoveWindow(r.left, r.top, r.Width() + dx, r.Height(), TRUE);
    }
    // These buttons move with the right edge and keep their height; only the grid takes up a
    // change of the dialog's height.
    for (int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), static_cast<int>(kRightA),
                   static_cast<int>(kRightB), static_cast<int>(kFilter)})
        if (CWnd* c = GetDlgItem(id)) {
            const CRect r = clientRect(*c);
            c->MoveWindow(r.left + dx, r.top, r.Width(), r.Height(), TRUE);
        }
    lastWidth_ = width;
    lastHeight_ = height;
}

void tLevelFileImportDialog::OnOK()
{
    tLevelImportGrid& grid = *grid_;
    // A cell still being edited is stored first; if its value is refused, the dialog stays open
    // and nothing is reported.
    if (grid.GetSafeHwnd() && !grid.TransferCurrentCell(true)) return;
    if (writer_) {
        tLevelReporter& report = writer_->Report();
        report.Begin(fileName_);
        for (ROWCOL i = 1; i <= grid.GetRowCount(); ++i) {
            tLevelReportRow row;
            const bool lead = grid.IsLeadRow(i);
            // 2 is a row that does not lead, 1 a lead row followed by such a row, and 0 a lead row
            // standing alone or last. Lead, not lead, lead gives 1, 2, 0.
            row.rowKind = !lead ? 2 : (i + 1 <= grid.GetRowCount() && !grid.IsLeadRow(i + 1) ? 1 : 0);
            const CGXStyle check = grid.LookupStyleRowCol(i, tLevelImportGrid::kCheck);
            // A tick counts only on a lead row whose box is enabled.
            row.checked = lead && check.GetEnabled() && check.GetValue() == "1";
            row.name = tString(grid.GetValueRowCol(i, 3));
            row.bs = tString(grid.GetValueRowCol(i, 4));
            row.is = tString(grid.GetValueRowCol(i, 5));
            row.fs = tString(grid.GetValueRowCol(i, 6));
            CGXRange covered;
            if (grid.GetCoveredCellsRowCol(i, 7, covered) && covered.right >= 8) {
                row.knownFlag = 0;
                row.elevation = tString(grid.GetValueRowCol(i, 7));
            } else {
                row.knownFlag = 1;
                row.elevation = tString(grid.GetValueRowCol(i, 8));
            }
            row.distance = tString(grid.GetValueRowCol(i, 9));
            row.description = tString(grid.GetValueRowCol(i, 10));
            row.designDifference = tString(grid.GetValueRowCol(i, 11));
            report.AddRow(row);
            CGXStyle own;
            grid.GetStyleRowCol(i, tLevelImportGrid::kCheck, own);
            // The thick line lies under the last row of a run, so NewRun comes after that row has
            // been added. The width is read only if the cell has a bottom border set.
            if (own.GetIncludeBorders(gxBorderBottom) && own.GetBorders(gxBorderBottom).width == 2) report.NewRun();
        }
    }
    tDialog::OnOK();
}

void tLevelFileImportDialog::ApplyRunFilter()
{
    tLevelObsFilterDialog filter(nullptr);
    if (filter.DoModal() != IDOK) return;
    const tString mask = filter.GetMask();
    const int method = filter.GetSelectPointsMethod();
    const bool inclusive = filter.GetSelectionIsInclusive() != 0;
    tLevelImportGrid& grid = *grid_;
    // The earlier lock state is kept and put back at the end, so the call also works inside a
    // caller's own lock.
    const bool locked = grid.LockUpdate(true);
    for (ROWCOL i = 1; i <= grid.GetRowCount(); ++i) {
        const tLevelObs* o = grid.GetObservation(i);
        if (!o) continue;
        const tString& text = method == 0 ? o->name : o->description;
        bool match = WildcardMatch(text.GetString(), mask.GetString()) != 0;
        // Rows that do not match are set as well, so the filter replaces earlier ticks. With the
        // mask "TP*", inclusive ticks TP1 and unticks BM1; exclusive does the reverse.
        if (!inclusive) match = !match;
        grid.SetUse(i, match);
    }
    // One recalculation after the loop covers all the changed rows.
    grid.Recalculate();
    grid.LockUpdate(locked);
}

// ---- the level run filter

BEGIN_MESSAGE_MAP(tLevelObsFilterDialog, tDialog)
    ON_BN_CLICKED(tLevelObsFilterDialog::kByName, OnByName)
    ON_BN_CLICKED(tLevelObsFilterDialog::kByDescription, OnByDescription)
END_MESSAGE_MAP()

tLevelObsFilterDialog::tLevelObsFilterDialog(CWnd* parent) : tDialog(IDD, parent)
{
    // With nothing stored the filter starts by name, "TP*", exclusive: OK then unticks the
    // observations whose names match and ticks the others.
    tString text;
    nameMask_ = tAppConfig::Get(kSection, "Name Mask", text) ? CString(text) : CString("TP*");
    text = tString();
    descriptionMask_ = tAppConfig::Get(kSection, "Description Mask", text) ? CString(text) : CString("STN*");
    int value = 0;
    method_ = tAppConfig::Get(kSection, "Select Points Method", value) ? value : 0;
    value = 0;
    inclusive_ = tAppConfig::Get(kSection, "Selection Is Inclusive", value) ? value : 0;
}

void tLevelObsFilterDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    // Both masks are exchanged, also the one whose field is disabled, so switching the method
    // loses neither.
    DDX_Text(pDX, kDescriptionMask, descriptionMask_);
    DDX_Text(pDX, kNameMask, nameMask_);
}

BOOL tLevelObsFilterDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (method_ != 0) {
        // CheckRadioButton sends no click message, so the handler that enables the matching mask
        // field is called by hand.
        CheckRadioButton(kByName, kByDescription, kByDescription);
        OnByDescription();
    } else {
        CheckRadioButton(kByName, kByDescription, kByName);
        OnByName();
    }
    CheckRadioButton(kInclusive, kExclusive, inclusive_ ? kInclusive : kExclusive);
    return TRUE;
}

void tLevelObsFilterDialog::OnByName()
{
    if (CWnd* w = GetDlgItem(kDescriptionMask)) w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(kNameMask)) w->EnableWindow(TRUE);
}

void tLevelObsFilterDialog::OnByDescription()
{
    if (CWnd* w = GetDlgItem(kNameMask)) w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(kDescriptionMask)) w->EnableWindow(TRUE);
}

void tLevelObsFilterDialog::OnOK()
{
    // The masks are exchanged and the dialog closed first; a refused exchange keeps it open.
    if (!UpdateData(TRUE)) return;
    // The radio buttons are not part of the data exchange. They are read here while their windows
    // exist, because the caller asks the getters only after DoModal has returned.
    method_ = GetCheckedRadioButton(kByName, kByDescription) == kByName ? 0 : 1;
    inclusive_ = GetCheckedRadioButton(kInclusive, kExclusive) == kInclusive ? 1 : 0;
    EndDialog(IDOK);
    tAppConfig::Put(kSection, "Select Points Method", method_);
    tAppConfig::Put(kSection, "Selection Is Inclusive", inclusive_);
    tAppConfig::Put(kSection, "Name Mask", tString(nameMask_));
    tAppConfig::Put(kSection, "Description Mask", tString(descriptionMask_));
}

tString tLevelObsFilterDialog::GetMask() const
{
    if (method_ == 0) return tString(nameMask_);
    if (method_ == 1) return tString(descriptionMask_);
    // Reached only with a stored method other than 0 or 1; after OnOK the method is one of these
    // two.
    return tString();
}

void InstallLevelReviewSeam()
{
    // The dialog keeps a plain pointer to the writer, which is enough because it lives only for
    // this modal call. The caller gets DoModal's result, IDOK when the review was accepted.
    tLevelImportSeams::Get().review = [](const tString& fileName, tLevelObsWriter& writer) {
        tLevelFileImportDialog dialog(fileName, &writer, nullptr);
        return static_cast<int>(dialog.DoModal());
    };
}
