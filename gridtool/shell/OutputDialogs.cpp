/*
 * Runs the modal dialogs that settle file names, descriptions and grid details before anything is
 * written. Callers fill the public members, run the dialog and read the members back after OK; no
 * grid file is written here. DoDataExchange moves text between members and controls, so a handler
 * pulls the boxes in with UpdateData(TRUE) before using a member and pushes changes out with
 * UpdateData(FALSE). Each OnOK checks its input and calls EndDialog(IDOK) only when it passes, so
 * a refused entry leaves the dialog open.
 */
#include "gridtool/shell/OutputDialogs.h"

#include "gridtool/convert/GridConverters.h"
#include "gridtool/app/AngleText.h"
#include "gridtool/import/DfhbfLibrary.h"
#include "gridtool/import/GridImportTemplate.h"
#include "gridtool/shell/DrummelIds.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <filesystem>

namespace {

// Uses the error_code overload so that a path the system can't query doesn't throw. Such a path,
// like an empty one, counts as absent and raises no overwrite question.
bool FileExists(const CString& path)
{
    std::error_code ec;
    return !path.IsEmpty() && std::filesystem::exists(path.GetString(), ec);
}

// Takes a copy, so trimming leaves the caller's string as it was.
std::string Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text.GetString();
}

} // namespace

BEGIN_MESSAGE_MAP(COutputFileDlg, CDialog)
    ON_BN_CLICKED(IDC_OUTPUT_CHANGE, OnChange)
END_MESSAGE_MAP()

COutputFileDlg::COutputFileDlg(CWnd* parent) : CDialog(IDD_OUTPUT_FILE, parent) {}

// Each length check directly follows the transfer of its own box, because a failed DDV check puts
// the focus back on the control exchanged last.
void COutputFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OUTPUT_NAME, fileName);
    DDX_Text(pDX, IDC_OUTPUT_DESCRIPTION, description);
    DDV_MaxChars(pDX, description, 32);
}

void COutputFileDlg::OnChange()
{
    // Pulls in both boxes first. Without this, the UpdateData(FALSE) at the end would overwrite a
    // description typed since the last transfer.
    UpdateData(TRUE);
    const std::string current = fileName.GetString();
    CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, "Corvane Grid Files (*.dgf;*.ggf)|*.dgf;*.ggf|All Files (*.*)|*.*||", this);
    dlg.m_choice.title = "Enter the output grid file name:";
    dlg.m_choice.initialFolder = drummel::FolderOfPath(current).c_str();
    dlg.m_choice.fileName = std::filesystem::path(current).filename().string().c_str();
    if (dlg.DoModal() != IDOK || dlg.m_choice.chosen.empty())
        return;
    fileName = dlg.m_choice.chosen.front();
    UpdateData(FALSE);
}

// The description is checked before the overwrite question, so the user is asked about the file
// only when the rest is acceptable. Any answer but Yes returns to the open dialog, where another
// name can be entered.
void COutputFileDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    description = Trimmed(description).c_str();
    if (description.IsEmpty()) {
        AfxMessageBox("You must enter a description.", MB_ICONEXCLAMATION);
        if (CWnd* box = GetDlgItem(IDC_OUTPUT_DESCRIPTION))
            GotoDlgCtrl(box);
        return;
    }
    if (FileExists(fileName) &&
        AfxMessageBox((std::string("This file already exists, do you want to overwrite it ?\n") + fileName.GetString()).c_str(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    EndDialog(IDOK);
}

// Keeps a reference to the caller's string, which must outlive the dialog. The box gets a trimmed
// copy: a stored text padded to 32 blanks would otherwise fill the length limit and leave no room
// for typing.
CGridDescriptionDlg::CGridDescriptionDlg(CWnd* parent, std::string& description)
    : CDialog(IDD_GRID_DESCRIPTION, parent), edited(Trimmed(description.c_str()).c_str()), description_(description)
{
}

void CGridDescriptionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_GRID_DESCRIPTION, edited);
    DDV_MaxChars(pDX, edited, 32);
}

// Blanks alone count as empty, but the text is stored as typed, including leading blanks. The
// resize only lengthens: a 7-character description gains 25 blanks, and one of 32 stays as it is.
// The caller's string changes here and nowhere else in the dialog.
void CGridDescriptionDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (Trimmed(edited).empty()) {
        AfxMessageBox("You must enter a description.", MB_ICONEXCLAMATION);
        return;
    }
    std::string text = edited.GetString();
    text.resize(std::max<std::size_t>(text.size(), 32), ' ');
    description_ = text;
    cancelled = false;
    EndDialog(IDOK);
}

// The flag starts true and is cleared only by a successful OK. Setting it again matters when the
// same object is run a second time after an OK.
void CGridDescriptionDlg::OnCancel()
{
    cancelled = true;
    CDialog::OnCancel();
}

namespace {

// A row's position is the kind number that ties everything together: it indexes fileNames,
// descriptions and made_, and is the number in OnChange0 to OnChange2. The button ids must also
// match those in the dialog's message map.
const COutputNamesDlg::Kind kLatLonKinds[3] = {
    {1115, 3, 1116, "Enter the output latitude shift file name :"},
    {1117, 4, 1118, "Enter the output longitude shift file name :"},
    {1119, 5, 1120, "Enter the geoid separation file name :"},
};
// Control ids are local to a dialog: 1120 is a button here but a description box in the table
// above, so the two tables can't be mixed.
const COutputNamesDlg::Kind kPlaneKinds[2] = {
    {1119, 1120, 1121, "Enter the output northing shift file name :"},
    {1125, 1126, 1127, "Enter the output easting shift file name :"},
};

} // namespace

// Only the pointer to the table is kept, so the table must live as long as the dialog; the ones
// used here are static. The count may not exceed 3, the size of the arrays indexed with it.
COutputNamesDlg::COutputNamesDlg(UINT templateId, const Kind* kinds, int count, std::array<bool, 3> made, CWnd* parent)
    : CDialog(templateId, parent), kinds_(kinds), count_(count), made_(made)
{
}

void COutputNamesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < count_; ++k) {
        DDX_Text(pDX, kinds_[k].nameBox, fileNames[static_cast<std::size_t>(k)]);
        DDX_Text(pDX, kinds_[k].descriptionBox, descriptions[static_cast<std::size_t>(k)]);
        DDV_MaxChars(pDX, descriptions[static_cast<std::size_t>(k)], 32);
    }
}

// A kind the template doesn't make has its name box, button and description box disabled together.
// OnOK tests the same flags, so a disabled kind is neither asked for a description nor checked for
// an existing file.
BOOL COutputNamesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int k = 0; k < count_; ++k)
        for (int id : {kinds_[k].nameBox, kinds_[k].button, kinds_[k].descriptionBox})
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(made_[static_cast<std::size_t>(k)]);
    return TRUE;
}

// The check against the count keeps OnChange2 from reading past the table in the dialog with two
// kinds.
void COutputNamesDlg::OnChange(int kind)
{
    if (kind >= count_)
        return;
    UpdateData(TRUE);
    CString& name = fileNames[static_cast<std::size_t>(kind)];
    const std::string current = name.GetString();
    CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, "Corvane Grid Files (*.dgf;*.ggf)|*.dgf;*.ggf|All Files (*.*)|*.*||", this);
    dlg.m_choice.title = kinds_[kind].title;
    dlg.m_choice.initialFolder = drummel::FolderOfPath(current).c_str();
    dlg.m_choice.fileName = std::filesystem::path(current).filename().string().c_str();
    if (dlg.DoModal() != IDOK || dlg.m_choice.chosen.empty())
        return;
    name = dlg.m_choice.chosen.front();
    UpdateData(FALSE);
}

// Works in two passes. The first trims the descriptions and stops at the first made kind without
// one, moving the focus to its box. The second collects the existing files, so a single question
// covers them all, and refusing it keeps the dialog open with nothing lost.
void COutputNamesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    for (int k = 0; k < count_; ++k) {
        CString& d = descriptions[static_cast<std::size_t>(k)];
        d = Trimmed(d).c_str();
        if (made_[static_cast<std::size_t>(k)] && d.IsEmpty()) {
            AfxMessageBox("You must enter a description.", MB_ICONEXCLAMATION);
            if (CWnd* box = GetDlgItem(kinds_[k].descriptionBox))
                GotoDlgCtrl(box);
            return;
        }
    }
    std::string existing;
    for (int k = 0; k < count_; ++k)
        if (made_[static_cast<std::size_t>(k)] && FileExists(fileNames[static_cast<std::size_t>(k)]))
            existing += std::string(fileNames[static_cast<std::size_t>(k)].GetString()) + "\n";
    if (!existing.empty() &&
        AfxMessageBox(("Are you sure you want to overwrite these files ?\n" + existing).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    EndDialog(IDOK);
}

// Connects the buttons to kinds 0, 1 and 2; the ids repeat the button column of kLatLonKinds and
// must change with it.
BEGIN_MESSAGE_MAP(CLatLonOutputNamesDlg, COutputNamesDlg)
    ON_BN_CLICKED(3, OnChange0)
    ON_BN_CLICKED(4, OnChange1)
    ON_BN_CLICKED(5, OnChange2)
END_MESSAGE_MAP()

CLatLonOutputNamesDlg::CLatLonOutputNamesDlg(const drummel::GridImportTemplate& t, CWnd* parent)
    : COutputNamesDlg(166, kLatLonKinds, 3, {t.MakesLatShifts(), t.MakesLonShifts(), t.MakesGeoidSeparations()}, parent)
{
}

// The ids repeat the button column of kPlaneKinds. The third flag passed by the constructor below
// only fills the array, since the count of 2 keeps the loops from reaching it.
BEGIN_MESSAGE_MAP(CPlaneOutputNamesDlg, COutputNamesDlg)
    ON_BN_CLICKED(1120, OnChange0)
    ON_BN_CLICKED(1126, OnChange1)
END_MESSAGE_MAP()

CPlaneOutputNamesDlg::CPlaneOutputNamesDlg(const drummel::GridImportTemplate& t, CWnd* parent)
    : COutputNamesDlg(167, kPlaneKinds, 2, {t.MakesNorthingShifts(), t.MakesEastingShifts(), false}, parent)
{
}

namespace {

// Formats with the same kIntervalText setting that the parsing calls use, so a displayed interval
// is read back under the same notation.
std::string IntervalText(double degrees)
{
    std::string text;
    drummel::FormatAngleDegrees(degrees, text, 20, 5, drummel::kIntervalText);
    drummel::TrimLeadingBlanks(text);
    drummel::TrimTrailingBlanks(text);
    return text;
}

std::string HeightText(double metres)
{
    std::string text;
    drummel::FormatNumber(metres, text, 20, 3, drummel::kTextLeft);
    drummel::TrimLeadingBlanks(text);
    drummel::TrimTrailingBlanks(text);
    return text;
}

} // namespace

// Each of the three values exists twice, as text for its box and as a number for the caller.
// Leaving a box updates both, and OnOK parses the texts again before accepting.
BEGIN_MESSAGE_MAP(CSaveDetailsDlg, CDialog)
    ON_EN_KILLFOCUS(506, OnKillFocusLat)
    ON_EN_KILLFOCUS(507, OnKillFocusLon)
    ON_EN_KILLFOCUS(508, OnKillFocusHeight)
END_MESSAGE_MAP()

CSaveDetailsDlg::CSaveDetailsDlg(CWnd* parent, const std::string& n)
    : CDialog(192, parent), name(n.c_str()), ellipsoidHeight(drummel::DfhbfLibrary::Instance().ellipsoidHeight)
{
}

// Example: an extent of 50 degrees holds 3000 intervals of 1', 1500 of 2', 750 of 4' and 375 of
// 8', so the result is 8', or 8/60 degree. An extent of 10 degrees holds 600 and keeps 1'. Zero or
// a negative extent also gives 1'.
double CSaveDetailsDlg::IntervalFor(double extent)
{
    double interval = 1 / 60.0;
    while (extent / interval > 700)
        interval *= 2;
    return interval;
}

// Intervals and height are exchanged as text only; turning them into numbers is left to the focus
// handlers and OnOK.
void CSaveDetailsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 501, name);
    DDV_MaxChars(pDX, name, 32);
    DDX_Text(pDX, 506, latIntervalText);
    DDV_MaxChars(pDX, latIntervalText, 20);
    DDX_Text(pDX, 507, lonIntervalText);
    DDV_MaxChars(pDX, lonIntervalText, 20);
    DDX_Text(pDX, 508, heightText);
    DDV_MaxChars(pDX, heightText, 20);
    DDX_Radio(pDX, 514, method);
}

// The texts are made before the base call because that call copies the members into the boxes. The
// intervals must therefore be set before the dialog is run. The name is shown but can't be edited.
BOOL CSaveDetailsDlg::OnInitDialog()
{
    heightText = HeightText(ellipsoidHeight).c_str();
    latIntervalText = IntervalText(latInterval).c_str();
    lonIntervalText = IntervalText(lonInterval).c_str();
    CDialog::OnInitDialog();
    if (CWnd* box = GetDlgItem(501))
        box->EnableWindow(FALSE);
    return TRUE;
}

// Reads the box directly, so the 20-character limit is applied by hand. Text that doesn't parse
// leaves the number unchanged; text that does is rewritten in the standard format. The range isn't
// checked until OnOK, so a value taken here may still be refused.
void CSaveDetailsDlg::TakeInterval(bool latitude)
{
    const int id = latitude ? 506 : 507;
    std::string text = GetDlgItem(id)->GetWindowTextString().GetString();
    if (text.size() > 20)
        text.resize(20);
    double value = 0;
    if (!drummel::ParseAngleDegrees(text, value, drummel::kIntervalText))
        return;
    (latitude ? latInterval : lonInterval) = value;
    const std::string shown = IntervalText(value);
    CString& member = latitude ? latIntervalText : lonIntervalText;
    if (shown != member.GetString()) {
        member = shown.c_str();
        GetDlgItem(id)->SetWindowText(member);
    }
}

// Follows the same steps as TakeInterval, but with a plain number and no range check later.
void CSaveDetailsDlg::OnKillFocusHeight()
{
    std::string text = GetDlgItem(508)->GetWindowTextString().GetString();
    if (text.size() > 20)
        text.resize(20);
    double value = 0;
    if (!drummel::ParseNumber(text, value))
        return;
    ellipsoidHeight = value;
    const std::string shown = HeightText(value);
    if (shown != heightText.GetString()) {
        heightText = shown.c_str();
        GetDlgItem(508)->SetWindowText(heightText);
    }
}

void CSaveDetailsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Parsed into locals first, so the three stored numbers change together or not at all.
    double lat = 0, lon = 0, height = 0;
    if (!drummel::ParseAngleDegrees(latIntervalText.GetString(), lat, drummel::kIntervalText) ||
        !drummel::ParseAngleDegrees(lonIntervalText.GetString(), lon, drummel::kIntervalText) ||
        !drummel::ParseNumber(heightText.GetString(), height))
        return;
    // Limits are in degrees: 1/7200 is half a second of arc. Both ends are allowed. An interval of
    // 0.0001 degree, 0.36", is refused. Latitude is tested first, so it gets the focus when both
    // are outside.
    const double least = 1 / 7200.0, most = 30;
    const int outside = lat < least || lat > most ? 506 : lon < least || lon > most ? 507 : 0;
    if (outside != 0) {
        GotoDlgCtrl(GetDlgItem(outside));
        AfxMessageBox("The interval values must be between 00\u00b000'00.5\" and 30\u00b000'00.", MB_ICONEXCLAMATION);
        return;
    }
    latInterval = lat;
    lonInterval = lon;
    ellipsoidHeight = height;
    EndDialog(IDOK);
}

CDfhbfDatabaseDlg::CDfhbfDatabaseDlg(CWnd* parent, std::vector<std::string> names) : CDialog(196, parent), names_(std::move(names)) {}

BOOL CDfhbfDatabaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* box = static_cast<CComboBox*>(GetDlgItem(1216));
    for (const std::string& n : names_)
        box->AddString(n.c_str());
    // The row is looked up by name because the list's order can differ from that of names_. An
    // index out of range leaves the selection alone.
    if (chosen >= 0 && chosen < static_cast<int>(names_.size()))
        box->SetCurSel(box->FindStringExact(-1, names_[static_cast<std::size_t>(chosen)].c_str()));
    GotoDlgCtrl(box);
    // FALSE tells the dialog manager that the focus was already set; TRUE would move it to the
    // first control.
    return FALSE;
}

// Maps the selected text back to its index in names_. With names "B", "A" and the list sorted,
// picking the top row "A" gives 1, not 0. Having no selection brings up the message and keeps the
// dialog open.
void CDfhbfDatabaseDlg::OnOK()
{
    auto* box = static_cast<CComboBox*>(GetDlgItem(1216));
    const int selected = box->GetCurSel();
    const std::string text = selected >= 0 ? std::string(box->GetLBText(selected).GetString()) : std::string();
    const auto it = std::find(names_.begin(), names_.end(), text);
    if (selected < 0 || it == names_.end()) {
        AfxMessageBox("Please select one of the databases from the list.", MB_ICONEXCLAMATION);
        return;
    }
    chosen = static_cast<int>(it - names_.begin());
    EndDialog(IDOK);
}
