/*
 * Lists the view's landmarks, changes them and centres the map on one of them. A row's number in
 * the list control is also the landmark's index in view_.landmarks, so rows and landmarks must be
 * added and removed together and at the same position. The edit dialog writes through a reference
 * to the landmark its caller passed; the list dialog then refreshes the row and calls Changed,
 * which saves if asked and has the map redrawn.
 */
#include "gridtool/shell/LandmarkDialogs.h"

#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/view/Landmarks.h"
#include "platform/mfc/Controls.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CLandmarkEditDlg, CDialog)
    ON_EN_KILLFOCUS(IDC_LANDMARK_LATITUDE, OnKillFocusLatitude)
    ON_EN_KILLFOCUS(IDC_LANDMARK_LONGITUDE, OnKillFocusLongitude)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLandmarksDlg, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LANDMARK_LIST, OnListChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_LANDMARK_LIST, OnListDoubleClick)
    ON_BN_CLICKED(IDC_LANDMARK_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_LANDMARK_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_LANDMARK_DELETE_ALL, OnDeleteAll)
    ON_BN_CLICKED(IDC_LANDMARK_ADD, OnAdd)
    ON_BN_CLICKED(IDC_LANDMARK_VIEW, OnViewLandmark)
END_MESSAGE_MAP()

namespace {

// The blanks go because OnOK compares this text with the control's text after removing blanks
// there; a blank left in would make an untouched field look edited.
std::string AngleField(double radians, bool latitude)
{
    std::string text = drummel::AngleText(radians, 5, latitude ? drummel::kLatitudeText : drummel::kLongitudeText);
    drummel::RemoveBlanks(text);
    return text;
}

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

// The landmark is held by reference, so it must outlive the dialog.
CLandmarkEditDlg::CLandmarkEditDlg(drummel::Landmark& landmark, unsigned titleId, CWnd* parent)
    : CDialog(IDD_LANDMARK_EDIT, parent), landmark_(landmark), titleId_(titleId)
{
}

BOOL CLandmarkEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(drummel::LoadResourceText(titleId_).c_str());
    // These texts are the baseline for OnOK. A field whose text still matches is not parsed, so
    // the stored radians are not replaced by the rounded value on display.
    shownName_ = landmark_.name;
    shownLatitude_ = AngleField(landmark_.latitude, true);
    shownLongitude_ = AngleField(landmark_.longitude, false);
    GetDlgItem(IDC_LANDMARK_NAME)->SetWindowText(shownName_.c_str());
    GetDlgItem(IDC_LANDMARK_LATITUDE)->SetWindowText(shownLatitude_.c_str());
    GetDlgItem(IDC_LANDMARK_LONGITUDE)->SetWindowText(shownLongitude_.c_str());
    return TRUE;
}

// Brings an accepted angle into the standard notation when the user leaves the field. Empty or
// unparsable text stays as typed so that it can be corrected, and the landmark itself is not
// touched here.
void CLandmarkEditDlg::Rewrite(bool latitude)
{
    CWnd* edit = GetDlgItem(latitude ? IDC_LANDMARK_LATITUDE : IDC_LANDMARK_LONGITUDE);
    const std::string text = edit->GetWindowTextString().GetString();
    double value = 0;
    if (!text.empty() && drummel::ParseAngle(text, value, latitude ? drummel::kLatitudeText : drummel::kLongitudeText))
        edit->SetWindowText(AngleField(value, latitude).c_str());
}

void CLandmarkEditDlg::OnOK()
{
    // Reset on each attempt. The comparisons below use the texts shown at the start, so a second
    // OK after a refusal finds the same differences again.
    changed = false;
    std::string name = GetDlgItem(IDC_LANDMARK_NAME)->GetWindowTextString().GetString();
    name = name.substr(0, drummel::kLandmarkNameLimit);
    // A name the landmarks file cannot hold (empty, or with a comma that would split it when read
    // back) keeps the dialog open.
    if (name.empty() || !drummel::CLandmarkList::NameAllowed(name))
        return;
    if (name != shownName_) {
        landmark_.name = name;
        changed = true;
    }
    // Each entry refers to the landmark's own member, so storing through target changes the
    // landmark directly.
    const struct {
        int id;
        bool latitude;
        const std::string& shown;
        double& target;
    } fields[] = {{IDC_LANDMARK_LATITUDE, true, shownLatitude_, landmark_.latitude},
                  {IDC_LANDMARK_LONGITUDE, false, shownLongitude_, landmark_.longitude}};
    for (const auto& f : fields) {
        // The cut to 19 characters comes before the blanks are removed, so blanks count towards
        // the limit.
        const std::string text = WithoutBlanks(std::string(GetDlgItem(f.id)->GetWindowTextString().GetString()).substr(0, 19));
        if (text.empty())
            return;
        if (text != f.shown) {
            double value = 0;
            if (!drummel::ParseAngle(text, value, f.latitude ? drummel::kLatitudeText : drummel::kLongitudeText))
                return;
            f.target = value;
            changed = true;
        }
    }
    // Also reached when nothing differs; changed is then false and the caller skips saving.
    EndDialog(IDOK);
}

CLandmarksDlg::CLandmarksDlg(CDrummelView& view, CWnd* parent) : CDialog(IDD_LANDMARKS, parent), view_(view) {}

// An inserted row gets its name from InsertItem, which must come first because the two angle
// columns can only be set on an existing row.
void CLandmarksDlg::SetRow(int row, const drummel::Landmark& mark, bool insert)
{
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LANDMARK_LIST));
    if (insert)
        list->InsertItem(row, mark.name.c_str());
    else
        list->SetItemText(row, 0, mark.name.c_str());
    list->SetItemText(row, 1, AngleField(mark.latitude, true).c_str());
    list->SetItemText(row, 2, AngleField(mark.longitude, false).c_str());
}

BOOL CLandmarksDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LANDMARK_LIST));
    // The three headings have consecutive text ids: column 0 uses 59394 and column 2 uses 59396.
    // The columns must exist before the rows below fill them.
    for (int i = 0; i < 3; ++i)
        list->InsertColumn(i, drummel::LoadResourceText(59394 + static_cast<unsigned>(i)).c_str(), LVCFMT_CENTER, 128);
    drummel::CLandmarkList& marks = *view_.landmarks;
    for (std::size_t i = 0; i < marks.Count(); ++i)
        SetRow(static_cast<int>(i), marks[i], true);
    UpdateButtons();
    return TRUE;
}

// Edit and View act on the first selected row and Delete on all selected ones, so one selected row
// enables all three. Delete All depends on the rows alone.
void CLandmarksDlg::UpdateButtons()
{
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LANDMARK_LIST));
    const bool selected = list->GetSelectedCount() > 0;
    GetDlgItem(IDC_LANDMARK_EDIT)->EnableWindow(selected);
    GetDlgItem(IDC_LANDMARK_DELETE)->EnableWindow(selected);
    GetDlgItem(IDC_LANDMARK_VIEW)->EnableWindow(selected);
    GetDlgItem(IDC_LANDMARK_DELETE_ALL)->EnableWindow(list->GetItemCount() > 0);
}

// Centring the map passes false because no landmark changed, but the map still has to be
// recalculated and redrawn.
void CLandmarksDlg::Changed(bool save)
{
    if (save)
        view_.landmarks->Save();
    view_.RequestRecalc();
    view_.Invalidate();
    UpdateButtons();
}

void CLandmarksDlg::OnEdit()
{
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LANDMARK_LIST));
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    drummel::Landmark& mark = (*view_.landmarks)[static_cast<std::size_t>(row)];
    CLandmarkEditDlg edit(mark, 59398, this);
    if (edit.DoModal() != IDOK || !edit.changed)
        return;
    SetRow(row, mark, false);
    Changed(true);
}

void CLandmarksDlg::OnDelete()
{
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LANDMARK_LIST));
    // The search starts from the top after each removal because later rows move up. With rows 1
    // and 3 selected, row 1 goes first, the former row 3 is then found as row 2, and the same
    // index is right for both the list control and the landmarks.
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(-1, LVNI_SELECTED)) {
        view_.landmarks->Remove(static_cast<std::size_t>(row));
        list->DeleteItem(row);
    }
    Changed(true);
}

void CLandmarksDlg::OnDeleteAll()
{
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LANDMARK_LIST));
    list->DeleteAllItems();
    view_.landmarks->RemoveAll();
    Changed(true);
}

void CLandmarksDlg::OnAdd()
{
    drummel::Landmark blank;
    CLandmarkEditDlg edit(blank, 59397, this);
    // The row is added only after the landmark list has accepted the landmark, so a refused one
    // leaves the control as it was.
    if (edit.DoModal() != IDOK || !view_.landmarks->Add(blank))
        return;
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LANDMARK_LIST));
    SetRow(list->GetItemCount(), blank, true);
    Changed(true);
}

void CLandmarksDlg::OnViewLandmark()
{
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LANDMARK_LIST));
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const drummel::Landmark& mark = (*view_.landmarks)[static_cast<std::size_t>(row)];
    view_.projection.SetCentreLatitude(mark.latitude);
    view_.projection.SetCentreLongitude(mark.longitude);
    Changed(false);
}
