/*
 * Splits the selected survey points in a modal dialog that drives tRecordExploder in two ways: as
 * a dry run that only counts for the preview, and as a real run when the user confirms. The
 * checked radio button becomes the mode number passed to the exploder in both runs, so the preview
 * and the result group rows alike. Both runs gather the selected point ids, announce them with
 * ReadAhead and then explode them in that same order. The selection set is borrowed from the
 * project and read afresh on each run.
 */
#include "survey/shell/tPointExploder.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/shell/tRecordExploder.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstdio>

namespace point_exploder {

constexpr unsigned kRecomputeNow = 34162;

tString Text(unsigned number) { return tString(LoadStr(number)); }

// Null without a desktop client; UpdatePreview and OnOK then return before any explode work.
tUndoManager* UndoManager()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client->TheUndoManager() : nullptr;
}

tString Number(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters plus the terminator, so 16 bytes
    // do not cut it.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return tString(buffer);
}

// Compares by position, which is enough because the exploder rewrites ids inside existing entries
// and neither adds, removes nor reorders them.
bool Same(const tCalibrationPointEntries& a, const tCalibrationPointEntries& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].gpsPointId != b[i].gpsPointId || a[i].controlPointId != b[i].controlPointId || a[i].use != b[i].use)
            return false;
    return true;
}

} // namespace point_exploder

IMPLEMENT_DYNAMIC(tPointExploder, tDialog)

BEGIN_MESSAGE_MAP(tPointExploder, tDialog)
    ON_BN_CLICKED(tPointExploder::kBySource, OnMode)
    ON_BN_CLICKED(tPointExploder::kPerObservation, OnMode)
    ON_BN_CLICKED(tPointExploder::kGlobalGrid, OnMode)
    ON_BN_CLICKED(tPointExploder::kDetails, OnDetails)
    ON_BN_CLICKED(tPointExploder::kSuffixCheck, OnSuffixCheck)
END_MESSAGE_MAP()

void tPointExploder::ExplodePoints()
{
    KodrinClient* client = tSurveySubSystem::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    if (!selection) return;
    tPointExploder dialog(selection, nullptr);
    dialog.DoModal();
}

tPointExploder::tPointExploder(tSelectionSet* selection, CWnd* parent) : tDialog(IDD, parent), m_selection(selection)
{
}

tPointExploder::~tPointExploder() = default;

// The dialog reads its controls directly.
void tPointExploder::DoDataExchange(CDataExchange*) {}

BOOL tPointExploder::OnInitDialog()
{
    tDialog::OnInitDialog();
    CheckRadioButton(kBySource, kPerObservation, kBySource);
    SetDlgItemText(kSuffix, point_exploder::Text(kDefaultSuffixText).GetString());
    ShowDetails();
    UpdateControls();
    return TRUE;
}

int tPointExploder::Mode() const
{
    if (IsDlgButtonChecked(kBySource)) return 0;
    if (IsDlgButtonChecked(kPerObservation)) return 1;
    // Also the answer when no button is checked.
    return 2;
}

void tPointExploder::UpdateControls()
{
    const bool global = IsDlgButtonChecked(kGlobalGrid) != 0;
    if (CWnd* check = GetDlgItem(kSuffixCheck)) check->EnableWindow(global);
    // The box keeps its text while disabled; ExplodeSelection reads it only under the same two
    // conditions.
    if (CWnd* edit = GetDlgItem(kSuffix)) edit->EnableWindow(global && IsDlgButtonChecked(kSuffixCheck));
}

void tPointExploder::OnMode()
{
    UpdateControls();
    UpdatePreview();
}

// No preview refresh here: the suffix changes names, not the number of points.
void tPointExploder::OnSuffixCheck() { UpdateControls(); }

void tPointExploder::OnDetails()
{
    m_detailsShown = !m_detailsShown;
    CWnd* button = GetDlgItem(kDetails);
    if (button) {
        if (m_detailsShown) {
            // The closed-state caption is taken from the button at each opening, so closing can
            // put it back.
            m_savedButtonText = tString(button->GetWindowTextString().GetString());
            button->SetWindowText(point_exploder::Text(kHideDetailsText).GetString());
        } else {
            button->SetWindowText(m_savedButtonText.GetString());
        }
    }
    ShowDetails();
}

void tPointExploder::ShowDetails()
{
    CWnd* preview = GetDlgItem(kPreview);
    if (!preview) return;
    // The box's own visibility: the dialog itself may not be shown yet.
    const bool visible = (preview->GetStyle() & WS_VISIBLE) != 0;
    // Resizing is relative to the present height, so a second call in the same state must do
    // nothing. With a box 90 high the change is 100: a dialog of 300 grows to 400 when shown and
    // returns to 300 when hidden.
    if (visible == (m_detailsShown != 0)) return;
    CRect area, box;
    GetWindowRect(&area);
    preview->GetWindowRect(&box);
    const int change = box.Height() + 10;
    const int height = area.Height() + (m_detailsShown ? change : -change);
    MoveWindow(area.left, area.top, area.Width(), height);
    preview->ShowWindow(m_detailsShown ? SW_SHOW : SW_HIDE);
    preview->UpdateWindow();
    preview->Invalidate(TRUE);
    UpdatePreview();
}

int tPointExploder::CountSelectedPoints() const
{
    int points = 0;
    if (!m_selection) return 0;
    for (int i = 0; i < m_selection->GetSize(); ++i)
        if (m_selection->GetAt(i).TableType() == ttPoint) ++points;
    return points;
}

int tPointExploder::CountAfterExplode() const
{
    if (!m_selection) return 0;
    tRecordExploder exploder;
    const int mode = Mode();
    std::vector<long> points;
    for (int i = 0; i < m_selection->GetSize(); ++i) {
        const tRecordHandle handle = m_selection->GetAt(i);
        if (handle.TableType() == ttPoint) points.push_back(handle.recordID);
    }
    // The exploder reads rows ahead in blocks, starting a block when the next announced id is
    // exploded. The loop below must keep this order or the block reads are not triggered.
    exploder.ReadAhead(points);
    int total = 0;
    // With the dry run flag set, AssignPoint counts new groups but keeps the old point, so no row
    // is moved. In mode 0, three points of which one has rows from two sources give 1 + 1 + 2 = 4.
    // A point whose class cannot be split counts as 1, one without a stored row as 0.
    for (long id : points) total += exploder.Explode(id, mode, 1, tString(), nullptr);
    return total;
}

void tPointExploder::UpdatePreview()
{
    // Cleared first, so the early returns leave no outdated count behind.
    SetDlgItemText(kPreview, "");
    if (!m_detailsShown) return;
    tUndoManager* undo = point_exploder::UndoManager();
    if (!undo) return;
    // The preview writes nothing; the action only keeps the engine's reads apart from any other
    // step.
    tUndoAction action(*undo, point_exploder::Text(kUndoText), ActionUndoable);
    win::beginWaitCursor();
    const int points = CountSelectedPoints();
    const int total = CountAfterExplode();
    tString text;
    if (points < total)
        text = point_exploder::Text(kSplitCountText)
                   .Replace("%1", point_exploder::Number(points))
                   .Replace("%2", point_exploder::Number(total));
    else
        text = point_exploder::Text(kNothingToSplitText);
    SetDlgItemText(kPreview, text.GetString());
    win::endWaitCursor();
}

void tPointExploder::ExplodeSelection(tSelectionSet& result)
{
    // Occupation moves may still be held when the loop ends; the destructor runs them. Its scope
    // must therefore end before OnOK starts the recompute, which needs the rows on their new
    // points.
    tRecordExploder exploder;
    tCalibrationPointEntries calibration, loaded;
    tString suffix;
    const int mode = Mode();
    if (mode == 2) {
        // Explode redirects pairs in this list in place: a new global point replaces the old id on
        // the GPS side, a new grid point on the control side. The untouched copy shows afterwards
        // whether anything changed.
        LoadCalibrationPointList(calibration);
        loaded = calibration;
        if (IsDlgButtonChecked(kSuffixCheck)) {
            CString typed;
            GetDlgItemText(kSuffix, typed);
            suffix = tString(typed.GetString());
        }
    }
    if (m_selection) {
        // The selection may change as rows are written; the handles are taken first.
        std::vector<long> points;
        for (int i = 0; i < m_selection->GetSize(); ++i) {
            const tRecordHandle handle = m_selection->GetAt(i);
            if (handle.TableType() == ttPoint) points.push_back(handle.recordID);
        }
        exploder.ReadAhead(points);
        // The points made are gathered and added as one set: added one by one, each would search
        // the set first, a time that grows with the square of the points made.
        tSelectionSet made;
        for (long id : points) {
            exploder.Explode(id, mode, 0, suffix, &calibration);
            // Explode empties this set at its start, so it is copied before the next call. It
            // begins with the old point once a row has been assigned, even if nothing is split
            // off.
            const tSelectionSet& created = exploder.CreatedPoints();
            for (int i = 0; i < created.GetSize(); ++i)
                made.Append(created.GetAt(i).viewID, created.GetAt(i).recordID);
        }
        result.Add(0, made);
    }
    // Written back only when a pair moved.
    if (mode == 2 && !point_exploder::Same(calibration, loaded)) SaveCalibrationPointList(calibration);
}

void tPointExploder::OnOK()
{
    if (!UpdateData(TRUE)) return;
    tUndoManager* undo = point_exploder::UndoManager();
    if (!undo) return;
    // Lives until the function returns, so the explode, the recompute command and the new
    // selection fall inside it.
    tUndoAction action(*undo, point_exploder::Text(kUndoText), ActionUndoable);
    tSelectionSet result;
    ExplodeSelection(result);
    if (!result.IsEmpty()) {
        // SendMessage waits until the frame has handled the command, so the selection is replaced
        // only afterwards.
        if (CWnd* frame = tDesktop::_FrameWnd()) frame->SendMessage(WM_COMMAND, point_exploder::kRecomputeNow, 0);
        if (KodrinClient* client = tSurveySubSystem::Client()) client->TheSelectionSet(result, 0);
    }
    tDialog::OnOK();
}
