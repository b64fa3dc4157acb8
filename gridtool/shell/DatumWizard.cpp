/*
 * Puts the datum grid wizard on screen: six modal pages that gather the settings, the residuals
 * and report dialogs, and the table printing those two dialogs share. The pages are owned by
 * CDatumGridWizardPages and work on its one model; what they hold in their own fields is copied
 * into model.settings, which is where the computation side finds it. Run gives RunDatumWizard two
 * callbacks, one that shows a page by number and returns the id that closed it, and one that
 * starts the computation with CDatumGridWindowsUi for questions, messages and progress.
 * CreatePages has to come before Run, since a page is shown through the pointer that Page returns.
 * Pages affect each other through the wizard object: a change of control points can refill the
 * grid extent, and the interpolation method decides how small that extent may be.
 */
#include "gridtool/shell/DatumWizard.h"

#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/datumgrid/WizardFlow.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/MainFrame.h"
#include "gridtool/shell/ProgressWindow.h"
#include "gridtool/view/Landmarks.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <strings.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr double WzkPi = 3.14159265358979323846;

// Falls back both when the entry is missing and when there is no application object, so page
// constructors can read their defaults without checking first.
std::string WzProfile(const char* section, const char* entry, const char* fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? std::string(app->GetProfileString(section, entry, fallback).GetString()) : std::string(fallback);
}

// Without an application object the value is dropped silently, so callers treat the profile as a
// convenience and keep the working value in the page or the model.
void WzWriteProfile(const char* section, const char* entry, const std::string& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(section, entry, value.c_str());
}

// Takes radians, the unit control points are kept in. The blanks are stripped because
// CControlPointDialog::OnOK compares blank-free field text with text made here; a leftover blank
// would make an untouched field look edited.
std::string WzText(double radians, int form)
{
    std::string text;
    drummel::FormatAngle(radians, text, 20, 5, form);
    drummel::RemoveBlanks(text);
    return text;
}

// The counterpart of WzText for values already in degrees, the unit of the grid extent. Both take
// a plain double, so the compiler won't notice a mix-up of the two.
std::string WzDegreesText(double degrees, int form)
{
    std::string text;
    drummel::FormatAngleDegrees(degrees, text, 20, 5, form);
    drummel::RemoveBlanks(text);
    return text;
}

std::string WzNumber(double value, int decimals)
{
    std::string text;
    // Negative zero compares equal to zero, so the conditional turns -0.0 into 0.0 and no stray
    // minus sign reaches the field.
    drummel::FormatNumber(value == 0 ? 0.0 : value, text, 20, decimals, drummel::kTextLeft);
    drummel::RemoveBlanks(text);
    return text;
}

// The format must contain exactly one conversion for a double, such as "%.3lf". Output beyond 63
// characters is cut off by snprintf rather than written past the buffer.
std::string WzFormat(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A missing control reads as empty text, which the focus handlers take as nothing entered. Longer
// text is cut to the given size, not rejected.
std::string WzWindowText(const CWnd& dlg, int id, std::size_t most = 1000)
{
    CWnd* control = dlg.GetDlgItem(id);
    std::string text = control ? control->GetWindowTextString().GetString() : "";
    if (text.size() > most)
        text.resize(most);
    return text;
}

// An id that the dialog lacks is ignored, so the shared page rules can address their buttons
// without testing for them.
void WzEnable(CWnd& dlg, int id, bool on)
{
    if (CWnd* control = dlg.GetDlgItem(id))
        control->EnableWindow(on);
}

// The slash stays on the result, so a file name can be appended directly: "/data/a.asc" gives
// "/data/". A bare file name gives an empty string, which the file choosers take as the cue to use
// the folder from the profile.
std::string WzFolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WzLeafOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder is removed first so that a dot in a folder name isn't taken for the start of an
// extension. Just the last extension goes: "/data/site.v2.asc" gives "site.v2".
std::string WzStemOf(const std::string& path)
{
    std::string leaf = WzLeafOf(path);
    const std::size_t dot = leaf.find_last_of('.');
    return dot == std::string::npos ? leaf : leaf.substr(0, dot);
}


// RemoveBlanks edits in place; taking the string by value lets callers pass constants and
// temporaries and keep their own text unchanged.
std::string WzNoBlanks(std::string s)
{
    drummel::RemoveBlanks(s);
    return s;
}

} // namespace

// ---- the shared page rules

BEGIN_MESSAGE_MAP(CWizardPage, CDialog)
    ON_BN_CLICKED(1046, OnBack)
    ON_BN_CLICKED(202, OnNext)
    ON_BN_CLICKED(1049, OnFinish)
END_MESSAGE_MAP()

CWizardPage::CWizardPage(UINT templateId, CDatumGridWizardPages& wizard)
    : CDialog(templateId, &wizard.view), wizard_(wizard), model_(wizard.model)
{
}

// Puts the page's own PageComplete answer on the Next button (202). The window test matters
// because the wizard also asks pages that aren't on screen, and those must answer from their
// stored state without touching controls.
bool CWizardPage::IsComplete()
{
    const bool complete = PageComplete();
    if (m_hWnd)
        WzEnable(*this, 202, complete);
    return complete;
}

// Finish (1049) depends on the whole wizard, Next on this page alone. The separate IsComplete call
// is needed because wizard_.IsComplete stops at the first incomplete page: with page 0 incomplete
// and page 2 on screen, it would never get as far as refreshing page 2's Next button. Handlers
// call this after changing something a PageComplete looks at.
void CWizardPage::ApplyFinishRule()
{
    const bool all = wizard_.IsComplete();
    IsComplete();
    WzEnable(*this, 1049, all);
}

// The id becomes the result of DoModal, which Run returns to the wizard flow. The field transfer
// and the page's BeforeLeaving can each refuse, and the page then stays open.
void CWizardPage::Leave(int id)
{
    if (!UpdateData(TRUE))
        return;
    // Runs after the transfer, so an override works with members that already hold what the screen
    // shows.
    if (!BeforeLeaving(id))
        return;
    EndDialog(id);
}

// ---- page 0: ellipsoids

BEGIN_MESSAGE_MAP(CEllipsoidPage, CWizardPage)
    ON_CBN_SELCHANGE(1203, OnSelChangeFrom)
    ON_CBN_SELCHANGE(1204, OnSelChangeTo)
    ON_CBN_KILLFOCUS(1203, OnKillFocusFromCombo)
    ON_CBN_KILLFOCUS(1204, OnKillFocusToCombo)
    ON_EN_KILLFOCUS(1190, OnKillFocusFromAxis)
    ON_EN_KILLFOCUS(1191, OnKillFocusToAxis)
    ON_EN_KILLFOCUS(1188, OnKillFocusFromFlattening)
    ON_EN_KILLFOCUS(1193, OnKillFocusToFlattening)
END_MESSAGE_MAP()

CEllipsoidPage::CEllipsoidPage(CDatumGridWizardPages& wizard) : CWizardPage(181, wizard) { LoadEllipsoids(); }

// The file name is appended without a separator, so the folder in the profile has to end in a
// slash. With no entry the path is relative to the working directory.
std::string CEllipsoidPage::ListPath() const { return WzProfile("File", "Data", "") + "Ellipse"; }

// fromEntry and toEntry are positions in this list, so a reload while something is selected could
// leave them on different ellipsoids.
void CEllipsoidPage::LoadEllipsoids()
{
    entries.clear();
    drummel::LoadEllipsoids(ListPath(), entries);
}

// The settings are updated before the file is tried, so the computation sees the edits even when
// the list can't be written. The two selected names go to the profile after a successful save,
// because OnInitDialog later searches the list for them and a name that never reached the file
// wouldn't be found.
void CEllipsoidPage::SaveEllipsoids()
{
    SyncSettings();
    if (!drummel::SaveEllipsoids(ListPath(), entries))
        return;  // the changes stay for this run
    if (fromEntry != -1)
        WzWriteProfile("Create", "Fm Ellipsoid", entries[static_cast<std::size_t>(fromEntry)].name);
    if (toEntry != -1)
        WzWriteProfile("Create", "To Ellipsoid", entries[static_cast<std::size_t>(toEntry)].name);
}

// An index of -1 means nothing is selected. The accessors for both sides answer with 0 or an empty
// name then, instead of indexing the list.
double CEllipsoidPage::FromSemiMajorAxis() const { return fromEntry < 0 ? 0 : entries[static_cast<std::size_t>(fromEntry)].semiMajorAxis; }
double CEllipsoidPage::FromEccentricitySquared() const
{
    return fromEntry < 0 ? 0 : entries[static_cast<std::size_t>(fromEntry)].EccentricitySquared();
}
std::string CEllipsoidPage::FromName() const { return fromEntry < 0 ? std::string() : entries[static_cast<std::size_t>(fromEntry)].name; }
double CEllipsoidPage::ToSemiMajorAxis() const { return toEntry < 0 ? 0 : entries[static_cast<std::size_t>(toEntry)].semiMajorAxis; }
double CEllipsoidPage::ToEccentricitySquared() const
{
    return toEntry < 0 ? 0 : entries[static_cast<std::size_t>(toEntry)].EccentricitySquared();
}
std::string CEllipsoidPage::ToName() const { return toEntry < 0 ? std::string() : entries[static_cast<std::size_t>(toEntry)].name; }

// The settings hold copies, so this has to run again after a change to either index or to the
// dimensions of a selected entry. A side without a selection is written as an empty name with zero
// dimensions.
void CEllipsoidPage::SyncSettings()
{
    model_.settings.from = {FromName(), FromSemiMajorAxis(), FromEccentricitySquared()};
    model_.settings.to = {ToName(), ToSemiMajorAxis(), ToEccentricitySquared()};
}

// Each length check directly follows the transfer of its own field, as MFC requires, because a
// failed check returns the focus to the field transferred last. The combo boxes aren't exchanged
// here; Choose and ComboLeft read them directly.
void CEllipsoidPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1190, fromAxisText);
    DDV_MaxChars(pDX, fromAxisText, 20);
    DDX_Text(pDX, 1188, fromInvFlatteningText);
    DDV_MaxChars(pDX, fromInvFlatteningText, 20);
    DDX_Text(pDX, 1191, toAxisText);
    DDV_MaxChars(pDX, toAxisText, 20);
    DDX_Text(pDX, 1193, toInvFlatteningText);
    DDV_MaxChars(pDX, toInvFlatteningText, 20);
}

void CEllipsoidPage::FillCombos()
{
    auto* from = static_cast<CComboBox*>(GetDlgItem(1203));
    auto* to = static_cast<CComboBox*>(GetDlgItem(1204));
    from->ResetContent();
    to->ResetContent();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int a = from->AddString(entries[i].name.c_str());
        // A negative result means the box couldn't take the string; filling stops there with the
        // items added so far.
        if (a < 0)
            break;
        // The item remembers its position in entries, because the box may order its items
        // differently. ShowSelection reads this number back instead of assuming that item and
        // entry agree.
        from->SetItemData(a, i);
        const int b = to->AddString(entries[i].name.c_str());
        if (b < 0)
            break;
        to->SetItemData(b, i);
    }
}

namespace {

// The item whose text equals a name, ignoring case; -1 when none.
int WzFindNoCase(CComboBox& box, const std::string& name)
{
    // The first match wins, so of two names that differ only in case the earlier item is chosen.
    // An absent profile entry arrives as an empty name, which matches no item with visible text.
    for (int i = 0; i < box.GetCount(); ++i)
        if (strcasecmp(box.GetLBText(i).GetString(), name.c_str()) == 0)
            return i;
    return -1;
}

} // namespace

// Translates the two item numbers into entry indices, then brings the fields, the settings and the
// buttons in line. An item of -1 blanks the texts but leaves the entry index as it was, so code
// that drops a selection must reset the index itself, as ComboLeft does.
void CEllipsoidPage::ShowSelection()
{
    auto* from = static_cast<CComboBox*>(GetDlgItem(1203));
    auto* to = static_cast<CComboBox*>(GetDlgItem(1204));
    if (fromItem == -1) {
        fromAxisText = fromInvFlatteningText = "";
    } else {
        from->SetCurSel(fromItem);
        fromEntry = static_cast<int>(from->GetItemData(fromItem));
        const drummel::EllipsoidEntry& e = entries[static_cast<std::size_t>(fromEntry)];
        fromAxisText = WzFormat("%.6lf", e.semiMajorAxis).c_str();
        // The entry stores the flattening, the field shows its inverse: 0.004 appears as
        // 250.0000000.
        fromInvFlatteningText = WzFormat("%.7lf", 1 / e.flattening).c_str();
    }
    if (toItem == -1) {
        toAxisText = toInvFlatteningText = "";
    } else {
        to->SetCurSel(toItem);
        toEntry = static_cast<int>(to->GetItemData(toItem));
        const drummel::EllipsoidEntry& e = entries[static_cast<std::size_t>(toEntry)];
        toAxisText = WzFormat("%.6lf", e.semiMajorAxis).c_str();
        toInvFlatteningText = WzFormat("%.7lf", 1 / e.flattening).c_str();
    }
    SyncSettings();
    UpdateData(FALSE);
    ApplyFinishRule();
}

BOOL CEllipsoidPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The page object outlives its window, so the flag set on the previous way out has to be
    // cleared or ComboLeft would ignore the boxes on a second visit.
    closing = false;
    FillCombos();
    // The selection is restored by name because positions shift when ellipsoids are added or
    // deleted.
    fromItem = WzFindNoCase(*static_cast<CComboBox*>(GetDlgItem(1203)), WzProfile("Create", "Fm Ellipsoid", ""));
    toItem = WzFindNoCase(*static_cast<CComboBox*>(GetDlgItem(1204)), WzProfile("Create", "To Ellipsoid", ""));
    ShowSelection();
    return TRUE;
}

// GetCurSel gives -1 when nothing is selected, which ShowSelection shows as blank fields.
void CEllipsoidPage::Choose(bool fromSide)
{
    auto* box = static_cast<CComboBox*>(GetDlgItem(fromSide ? 1203 : 1204));
    (fromSide ? fromItem : toItem) = box->GetCurSel();
    ShowSelection();
}

// Treats the text left in a combo box as a command. Empty text offers to delete the current
// ellipsoid, unchanged text does nothing, the exact name of another item selects it, and a new
// name adds a copy of the current ellipsoid. The references pick the side, so one body serves both
// boxes; the other side's item and index must be repaired whenever the list changes.
void CEllipsoidPage::ComboLeft(bool fromSide)
{
    int& item = fromSide ? fromItem : toItem;
    int& entry = fromSide ? fromEntry : toEntry;
    int& otherItem = fromSide ? toItem : fromItem;
    int& otherEntry = fromSide ? toEntry : fromEntry;
    // closing is set on the way out by Next or Finish, so the focus change that goes with it
    // neither asks nor adds. Without an item there is no current ellipsoid to delete or copy.
    if (closing || item == -1)
        return;
    UpdateData(TRUE);
    auto* box = static_cast<CComboBox*>(GetDlgItem(fromSide ? 1203 : 1204));
    auto* otherBox = static_cast<CComboBox*>(GetDlgItem(fromSide ? 1204 : 1203));
    const std::string typed = box->GetWindowTextString().GetString();
    const std::string current = box->GetLBText(item).GetString();
    // Noted before the boxes change, since refilling or inserting can renumber the items and the
    // other selection must then be found again by its name.
    const std::string other = otherItem == -1 ? std::string() : std::string(otherBox->GetLBText(otherItem).GetString());
    if (typed.empty()) {
        const std::string question = drummel::LoadResourceText(59424) + "'" + current + "' ?";
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            box->SetCurSel(item);
            return;
        }
        // Erasing moves later entries down by one and the other side's index has to follow. With
        // entry 2 removed, an index of 5 becomes 4, an index of 1 stays, and an index of 2 loses
        // its selection.
        const int removed = entry;
        entries.erase(entries.begin() + removed);
        if (otherEntry == removed)
            otherEntry = otherItem = -1;
        else if (otherEntry > removed)
            --otherEntry;
        // Must be reset before SaveEllipsoids, which reads entries through both indices and would
        // otherwise use the one just erased.
        entry = item = -1;
        SaveEllipsoids();
        FillCombos();
        // The test of otherEntry matters when both sides showed the deleted ellipsoid: a search by
        // its name could land on another entry that differs only in case.
        otherItem = other.empty() || otherEntry == -1 ? -1 : WzFindNoCase(*otherBox, other);
        ShowSelection();
        return;
    }
    if (typed == current)
        return;
    // The list's own search ignores case; names that differ only in case are different entries.
    for (int i = 0; i < box->GetCount(); ++i)
        if (box->GetLBText(i) == typed.c_str()) {
            item = i;
            ShowSelection();
            return;
        }
    // The new ellipsoid starts with the axis and flattening of the current one, for the user to
    // edit afterwards. It is copied into a local first, so push_back may reallocate the list
    // freely.
    drummel::EllipsoidEntry added = entries[static_cast<std::size_t>(entry)];
    // Shortened before it goes into the list and both boxes, so they agree on the name that later
    // searches look for.
    added.name = typed.substr(0, drummel::kEllipsoidNameLimit);
    entries.push_back(added);
    entry = static_cast<int>(entries.size()) - 1;
    item = box->AddString(added.name.c_str());
    box->SetItemData(item, static_cast<DWORD_PTR>(entry));
    box->SetCurSel(item);
    const int o = otherBox->AddString(added.name.c_str());
    otherBox->SetItemData(o, static_cast<DWORD_PTR>(entry));
    // The insertion may have moved the other box's items, so its position is looked up again and
    // the entry index is taken from the item data.
    otherItem = other.empty() ? -1 : WzFindNoCase(*otherBox, other);
    otherEntry = otherItem == -1 ? -1 : static_cast<int>(otherBox->GetItemData(otherItem));
    // No ShowSelection is needed here, because the copy has the same dimensions that the fields
    // already display.
    SaveEllipsoids();
    ApplyFinishRule();
}

// Rewrites the typed axis in its standard form, checks its range and stores it in the selected
// entry. Empty or unreadable text is left as typed and changes nothing.
void CEllipsoidPage::AxisLeft(bool fromSide)
{
    const int id = fromSide ? 1190 : 1191;
    const std::string text = WzWindowText(*this, id);
    double value = 0;
    if (text.empty() || !drummel::ParseNumber(text, value))
        return;
    const std::string shown = WzNumber(value, 6);
    GetDlgItem(id)->SetWindowText(shown.c_str());
    (fromSide ? fromAxisText : toAxisText) = shown.c_str();
    // Both bounds are themselves accepted. 6378137 passes, while the same length typed in
    // kilometres, 6378.137, is refused. A refused value stays visible for correction, with the
    // focus put back, but doesn't reach the entry.
    if (value < 6376000 || value > 6379000) {
        AfxMessageBox(drummel::LoadResourceText(59425).c_str(), MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(id));
        return;
    }
    const int entry = fromSide ? fromEntry : toEntry;
    // Testing for a real change keeps a mere walk through the fields from rewriting the ellipsoid
    // file.
    if (entry != -1 && value != entries[static_cast<std::size_t>(entry)].semiMajorAxis) {
        entries[static_cast<std::size_t>(entry)].semiMajorAxis = value;
        SaveEllipsoids();
    }
    // With the same item chosen on both sides there is one shared entry, so the other side's field
    // has to show the new number too.
    if (fromItem == toItem && fromItem != -1) {
        GetDlgItem(fromSide ? 1191 : 1190)->SetWindowText(shown.c_str());
        (fromSide ? toAxisText : fromAxisText) = shown.c_str();
    }
}

// Works like AxisLeft, except that the field holds the inverse of what the entry stores.
void CEllipsoidPage::FlatteningLeft(bool fromSide)
{
    const int id = fromSide ? 1188 : 1193;
    const std::string text = WzWindowText(*this, id);
    double value = 0;
    if (text.empty() || !drummel::ParseNumber(text, value))
        return;
    // Seven decimals, as in ShowSelection, so the text looks the same whether it was typed or came
    // from the list.
    const std::string shown = WzNumber(value, 7);
    GetDlgItem(id)->SetWindowText(shown.c_str());
    (fromSide ? fromInvFlatteningText : toInvFlatteningText) = shown.c_str();
    // The bounds the message names.
    if (value < 209 || value > 310) {
        AfxMessageBox(drummel::LoadResourceText(59426).c_str(), MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(id));
        return;
    }
    const int entry = fromSide ? fromEntry : toEntry;
    // The comparison is made in the stored form: 250 in the field is 0.004 in the entry. The range
    // check above has already ruled out a division by zero.
    if (entry != -1 && 1 / value != entries[static_cast<std::size_t>(entry)].flattening) {
        entries[static_cast<std::size_t>(entry)].flattening = 1 / value;
        SaveEllipsoids();
    }
    if (fromItem == toItem && fromItem != -1) {
        GetDlgItem(fromSide ? 1193 : 1188)->SetWindowText(shown.c_str());
        (fromSide ? toInvFlatteningText : fromInvFlatteningText) = shown.c_str();
    }
}

// Next and Finish save the list once more. Leaving another way saves nothing here, though edits
// accepted when a field lost the focus are already stored. The flag is set before EndDialog,
// because closing the window can itself move the focus.
bool CEllipsoidPage::BeforeLeaving(int id)
{
    if (id == 202 || id == 1049) {
        SaveEllipsoids();
        closing = true;
    }
    return true;
}

// ---- page 1: control points

BEGIN_MESSAGE_MAP(CControlPointPage, CWizardPage)
    ON_BN_CLICKED(1148, OnFile)
    ON_BN_CLICKED(4, OnAdd)
    ON_BN_CLICKED(1064, OnEdit)
    ON_BN_CLICKED(207, OnDelete)
    ON_BN_CLICKED(1065, OnDeleteAll)
    ON_BN_CLICKED(1067, OnCreateLandmarks)
    ON_NOTIFY(LVN_ITEMCHANGED, 1191, OnListChanged)
    ON_NOTIFY(NM_CLICK, 1191, OnListChanged)
    ON_NOTIFY(NM_SETFOCUS, 1191, OnListChanged)
    ON_NOTIFY(NM_DBLCLK, 1191, OnListDoubleClick)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Ties a column's heading, a string resource id, to the profile key under which its width is kept.
struct WzColumnSpec {
    unsigned title;
    const char* key;
};
// The position in this table is the column number, and SetRowTexts fills cells by the same
// numbers, so reordering has to be done in both places.
const WzColumnSpec WzkPointColumns[7] = {{59394, "Name Column"},     {59410, "From Lat Column"}, {59411, "From Lon Column"},
                                     {59412, "From Hgt Column"}, {59413, "To Lat Column"},   {59414, "To Lon Column"},
                                     {59415, "To Hgt Column"}};

} // namespace

CControlPointPage::CControlPointPage(CDatumGridWizardPages& wizard) : CWizardPage(178, wizard) {}

CListCtrl* CControlPointPage::List() const { return static_cast<CListCtrl*>(GetDlgItem(1191)); }

// Three points are the least that will do, which matches the smallest count CNodeSelectionPage
// accepts.
bool CControlPointPage::PageComplete() const { return model_.PointCount() > 2; }

// The reader can return a message with either result, so message and ok are handled separately.
// PointsChanged runs regardless, since model_.points was handed over for writing.
bool CControlPointPage::ReadPointFile()
{
    if (fileName.empty())
        return false;
    const drummel::PointFileResult result = drummel::ReadControlPointFile(fileName, model_.points);
    PointsChanged();
    if (result.message != 0)
        AfxMessageBox(drummel::LoadResourceText(result.message).c_str(), MB_ICONEXCLAMATION);
    return result.ok;
}

// Call this after a change to the points. It keeps both XYZ arrays as long as the point list and
// lets the model prepare itself; when that succeeds, the extent page takes the extent now in the
// settings, which replaces one the user may have typed earlier.
void CControlPointPage::PointsChanged()
{
    model_.fromXYZ.resize(model_.points.size());
    model_.toXYZ.resize(model_.points.size());
    if (model_.PrepareControlPoints() && wizard_.gridExtentPage)
        wizard_.gridExtentPage->TakeDefaultExtent();
}

// A target value that isn't marked known shows the text of resource 59429 instead of a number, so
// it can't be mistaken for a real coordinate.
void CControlPointPage::SetRowTexts(int row, const drummel::ControlPoint& p)
{
    CListCtrl* list = List();
    const std::string unknown = drummel::LoadResourceText(59429);
    list->SetItemText(row, 0, p.name.c_str());
    list->SetItemText(row, 1, WzText(p.fromLat, drummel::kLatitudeText).c_str());
    list->SetItemText(row, 2, WzText(p.fromLon, drummel::kLongitudeText).c_str());
    list->SetItemText(row, 3, WzNumber(p.fromHeight, 3).c_str());
    list->SetItemText(row, 4, p.toLatKnown ? WzText(p.toLat, drummel::kLatitudeText).c_str() : unknown.c_str());
    list->SetItemText(row, 5, p.toLonKnown ? WzText(p.toLon, drummel::kLongitudeText).c_str() : unknown.c_str());
    list->SetItemText(row, 6, p.toHeightKnown ? WzNumber(p.toHeight, 3).c_str() : unknown.c_str());
}

// Row number and point index are the same thing on this page, and OnEdit and OnDelete index the
// model with the selected row. Sorting the list or inserting rows elsewhere would break that.
// PointsChanged comes first so the rows show the points as preparation leaves them.
void CControlPointPage::RebuildRows()
{
    CListCtrl* list = List();
    list->DeleteAllItems();
    PointsChanged();
    for (int i = 0; i < model_.PointCount(); ++i) {
        list->InsertItem(i, "");
        SetRowTexts(i, model_.points[static_cast<std::size_t>(i)]);
    }
    UpdateButtons();
}

void CControlPointPage::UpdateButtons()
{
    CListCtrl* list = List();
    // GetNextItem answers -1 when no row is selected. Edit and Delete need a selected row; Delete
    // all and Create landmarks just need a point to work on.
    const bool selected = list && list->GetNextItem(-1, LVNI_SELECTED) >= 0;
    WzEnable(*this, 1064, selected);
    WzEnable(*this, 207, selected);
    WzEnable(*this, 1065, model_.PointCount() > 0);
    WzEnable(*this, 1067, model_.PointCount() > 0);
}

BOOL CControlPointPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl* list = List();
    // The columns have to exist before RebuildRows writes cell texts. A width not yet in the
    // profile defaults to 128.
    for (int c = 0; c < 7; ++c)
        list->InsertColumn(c, drummel::LoadResourceText(WzkPointColumns[c].title).c_str(), LVCFMT_CENTER,
                           std::atoi(WzProfile("CreateInputFile", WzkPointColumns[c].key, "128").c_str()));
    RebuildRows();
    ApplyFinishRule();
    return TRUE;
}

// The list still exists while WM_DESTROY is handled, so the widths can be read here. The limit of
// 7 keeps the index inside WzkPointColumns.
void CControlPointPage::OnDestroy()
{
    if (CListCtrl* list = List())
        for (int c = 0; c < list->GetColumnCount() && c < 7; ++c)
            WzWriteProfile("CreateInputFile", WzkPointColumns[c].key, std::to_string(list->GetColumnWidth(c)));
}

void CControlPointPage::OnFile()
{
    CFileDialog dlg(TRUE, "asc", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "ASCII Files (*.asc )|*.asc|All Files (*.*)|*.*||", this);
    dlg.m_choice.title = drummel::LoadResourceText(59403).c_str();
    // A file chosen earlier decides where the chooser opens; otherwise the last folder a point
    // file was read from does.
    const std::string folder = WzFolderOf(fileName);
    dlg.m_choice.initialFolder = (folder.empty() ? WzProfile("File", "Import", "") : folder).c_str();
    dlg.m_choice.fileName = WzLeafOf(fileName).c_str();
    if (dlg.DoModal() != IDOK || dlg.m_choice.chosen.empty()) {
        SetFocus();
        return;
    }
    const std::string chosen = dlg.m_choice.chosen.front().GetString();
    // Choosing the current file again doesn't reread it, so points edited in the list aren't
    // replaced. OnDeleteAll clears fileName, which makes the same file selectable again.
    if (chosen == fileName)
        return;
    // ReadPointFile takes its path from this member, so it is set first. The folder goes to the
    // profile further down, after a read that succeeded.
    fileName = chosen;
    const bool ok = ReadPointFile();
    RebuildRows();
    if (ok)
        WzWriteProfile("File", "Import", WzFolderOf(chosen));
    ApplyFinishRule();
}

// The point goes into the model before the dialog opens, so adding and editing can use the same
// dialog on an existing point. Cancelling takes it out again. A new point is the last one, so its
// row is appended at the same index.
void CControlPointPage::OnAdd()
{
    if (!model_.AddPoint())
        return;
    const int index = model_.PointCount() - 1;
    // The dialog keeps a reference into model_.points, so nothing may add or remove points while
    // it is open.
    CControlPointDialog dlg(model_.points[static_cast<std::size_t>(index)], 59397, this);
    if (dlg.DoModal() == IDOK) {
        List()->InsertItem(index, "");
        SetRowTexts(index, model_.points[static_cast<std::size_t>(index)]);
        PointsChanged();
        UpdateButtons();
    } else {
        model_.RemovePoint(index);
    }
    ApplyFinishRule();
}

void CControlPointPage::OnEdit()
{
    const int row = List()->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row >= model_.PointCount())
        return;
    CControlPointDialog dlg(model_.points[static_cast<std::size_t>(row)], 59398, this);
    // Pressing OK without a change skips the update, which also spares the grid extent from being
    // reset by PointsChanged.
    if (dlg.DoModal() == IDOK && dlg.changed) {
        SetRowTexts(row, model_.points[static_cast<std::size_t>(row)]);
        PointsChanged();
        UpdateButtons();
        ApplyFinishRule();
    }
}

// Model and list drop the same index, which keeps rows and points aligned without rebuilding the
// list.
void CControlPointPage::OnDelete()
{
    const int row = List()->GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && row < model_.PointCount()) {
        model_.RemovePoint(row);
        List()->DeleteItem(row);
        PointsChanged();
        UpdateButtons();
    }
    ApplyFinishRule();
}

void CControlPointPage::OnDeleteAll()
{
    model_.RemoveAllPoints();
    List()->DeleteAllItems();
    // Forgetting the name lets OnFile load the same file again, as it ignores a choice equal to
    // the current name.
    fileName.clear();
    UpdateButtons();
    ApplyFinishRule();
}

void CControlPointPage::OnCreateLandmarks()
{
    CDrummelView& view = wizard_.view;
    if (!view.landmarks)
        return;
    // Longitudes from half a turn upwards are brought into the range from -180 to 180 degrees: 350
    // becomes -10, and exactly 180 becomes -180.
    for (const drummel::ControlPoint& p : model_.points)
        view.landmarks->Add(drummel::Landmark{p.name, p.fromLat, p.fromLon < WzkPi ? p.fromLon : p.fromLon - 2 * WzkPi});
    // Saved once after the loop; the view is then asked to recalculate before it repaints, so the
    // added landmarks can be included.
    view.landmarks->Save();
    view.RequestRecalc();
    view.Invalidate();
}

// ---- dialog 184: one control point

BEGIN_MESSAGE_MAP(CControlPointDialog, CDialog)
    ON_EN_KILLFOCUS(1189, OnKillFocusFromLat)
    ON_EN_KILLFOCUS(1190, OnKillFocusFromLon)
    ON_EN_KILLFOCUS(1022, OnKillFocusFromHeight)
    ON_EN_KILLFOCUS(1023, OnKillFocusToLat)
    ON_EN_KILLFOCUS(1024, OnKillFocusToLon)
    ON_EN_KILLFOCUS(1025, OnKillFocusToHeight)
    ON_BN_CLICKED(1207, OnEnableClicked)
    ON_BN_CLICKED(1208, OnEnableClicked)
    ON_BN_CLICKED(1209, OnEnableClicked)
END_MESSAGE_MAP()

namespace {

// The order is significant: 0 is the name, 1 to 3 the source latitude, longitude and height, 4 to
// 6 the target ones in the same sequence. WzKindOf and the 4 + i offsets in the dialog rely on it.
const int WzkPointFields[7] = {1168, 1189, 1190, 1022, 1023, 1024, 1025};
const int WzkEnableBoxes[3] = {1207, 1208, 1209};

// The kind of each coordinate field: 0 latitude, 1 longitude, 2 height.
int WzKindOf(int index) { return (index - 1) % 3; }

bool WzParseField(int index, const std::string& text, double& value)
{
    // Field 5 gives (5 - 1) % 3 = 1, a longitude. Index 0, the name, would give -1 and end up in
    // the number case, so it must not be passed here.
    switch (WzKindOf(index)) {
    case 0: return drummel::ParseAngle(text, value, drummel::kLatitudeText);
    case 1: return drummel::ParseAngle(text, value, drummel::kLongitudeText);
    default: return drummel::ParseNumber(text, value);
    }
}

// The number of decimals applies to heights alone; angles get their form from WzText.
std::string WzFieldText(int index, double value, int heightDecimals)
{
    switch (WzKindOf(index)) {
    case 0: return WzText(value, drummel::kLatitudeText);
    case 1: return WzText(value, drummel::kLongitudeText);
    default: return WzNumber(value, heightDecimals);
    }
}

} // namespace

// point_ refers to the caller's own point, so OnOK writes straight into the model. The point must
// outlive the dialog.
CControlPointDialog::CControlPointDialog(drummel::ControlPoint& point, unsigned captionId, CWnd* parent)
    : CDialog(184, parent), point_(point), captionId_(captionId)
{
}

// The name, index 0, has no length check here; OnOK cuts it to kControlPointNameLimit when reading
// it.
void CControlPointDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 7; ++i) {
        DDX_Text(pDX, WzkPointFields[i], texts[static_cast<std::size_t>(i)]);
        if (i > 0)
            DDV_MaxChars(pDX, texts[static_cast<std::size_t>(i)], 20);
    }
    for (int i = 0; i < 3; ++i)
        DDX_Check(pDX, WzkEnableBoxes[i], enabled[static_cast<std::size_t>(i)]);
}

BOOL CControlPointDialog::OnInitDialog()
{
    SetWindowText(drummel::LoadResourceText(captionId_).c_str());
    const drummel::ControlPoint& p = point_;
    // The leading 0 is a placeholder for the name, so that values and texts share one index.
    const double values[7] = {0, p.fromLat, p.fromLon, p.fromHeight, p.toLat, p.toLon, p.toHeight};
    texts[0] = p.name.c_str();
    for (int i = 1; i < 7; ++i)
        texts[static_cast<std::size_t>(i)] = WzFieldText(i, values[i], 3).c_str();
    enabled = {p.toLatKnown ? 1 : 0, p.toLonKnown ? 1 : 0, p.toHeightKnown ? 1 : 0};
    // OnOK compares the fields with these texts. A field whose text is the same is not parsed, so
    // its coordinate keeps its stored precision instead of being replaced by the rounded display.
    opening_ = texts;
    openingEnabled_ = enabled;
    // The base call moves texts and enabled into the controls through DoDataExchange, so both have
    // to be filled beforehand.
    CDialog::OnInitDialog();
    EnableToFields();
    return TRUE;
}

void CControlPointDialog::EnableToFields()
{
    for (int i = 0; i < 3; ++i)
        WzEnable(*this, WzkPointFields[4 + i], enabled[static_cast<std::size_t>(i)] != 0);
}

// Puts readable input into its standard form and leaves unreadable input as typed for the user to
// correct. Nothing is stored in the point before OnOK.
void CControlPointDialog::OnKillFocusField(int index)
{
    const std::string text = WzWindowText(*this, WzkPointFields[index], 20);
    double value = 0;
    if (WzParseField(index, WzNoBlanks(text), value))
        GetDlgItem(WzkPointFields[index])->SetWindowText(WzFieldText(index, value, 5).c_str());
}

// One handler serves the three boxes, so it rereads all of them instead of working out which was
// clicked.
void CControlPointDialog::OnEnableClicked()
{
    for (int i = 0; i < 3; ++i)
        enabled[static_cast<std::size_t>(i)] = IsDlgButtonChecked(WzkEnableBoxes[i]) ? 1 : 0;
    EnableToFields();
}

// Reads the controls directly. A field that is needed but empty or unreadable makes it return
// without EndDialog, so the dialog stays open. changed tells OnEdit whether the list and the model
// need an update.
void CControlPointDialog::OnOK()
{
    changed = false;
    drummel::ControlPoint& p = point_;
    const std::string name = WzWindowText(*this, WzkPointFields[0], drummel::kControlPointNameLimit);
    if (name.empty())
        return;
    if (name != opening_[0].GetString()) {
        p.name = name;
        changed = true;
    }
    double* from[3] = {&p.fromLat, &p.fromLon, &p.fromHeight};
    for (int i = 1; i <= 3; ++i) {
        const std::string text = WzNoBlanks(WzWindowText(*this, WzkPointFields[i]));
        if (text.empty())
            return;
        if (text != opening_[static_cast<std::size_t>(i)].GetString()) {
            double value = 0;
            if (!WzParseField(i, text, value))
                return;
            *from[i - 1] = value;
            changed = true;
        }
    }
    double* to[3] = {&p.toLat, &p.toLon, &p.toHeight};
    bool* known[3] = {&p.toLatKnown, &p.toLonKnown, &p.toHeightKnown};
    bool* given[3] = {&p.toLatGiven, &p.toLonGiven, &p.toHeightGiven};
    for (int i = 0; i < 3; ++i) {
        // A cleared box marks the target value as neither known nor given. Its field is then
        // skipped, so it may be empty without holding up OK.
        const bool on = IsDlgButtonChecked(WzkEnableBoxes[i]) != 0;
        *known[i] = *given[i] = on;
        if ((on ? 1 : 0) != openingEnabled_[static_cast<std::size_t>(i)])
            changed = true;
        if (!on)
            continue;
        const std::string text = WzNoBlanks(WzWindowText(*this, WzkPointFields[4 + i]));
        if (text.empty())
            return;
        if (text != opening_[static_cast<std::size_t>(4 + i)].GetString()) {
            double value = 0;
            if (!WzParseField(4 + i, text, value))
                return;
            *to[i] = value;
            changed = true;
        }
    }
    EndDialog(IDOK);
}

// ---- page 2: output files

BEGIN_MESSAGE_MAP(COutputFilesPage, CWizardPage)
    ON_EN_KILLFOCUS(1115, OnKillFocusLat)
    ON_EN_KILLFOCUS(1117, OnKillFocusLon)
    ON_EN_KILLFOCUS(1151, OnKillFocusHgt)
    ON_BN_CLICKED(1179, OnBrowseLat)
    ON_BN_CLICKED(1181, OnBrowseLon)
    ON_BN_CLICKED(1182, OnBrowseHgt)
END_MESSAGE_MAP()

namespace {
// In the three tables, and in Name and NameSet, 0 is latitude, 1 longitude and 2 height.
const int WzkNameEdits[3] = {1115, 1117, 1151};
const char* const WzkNameSuffixes[3] = {"lat.dgf", "lon.dgf", "hgt.dgf"};
const unsigned WzkBrowseTitles[3] = {59405, 59406, 59407};
} // namespace

COutputFilesPage::COutputFilesPage(CDatumGridWizardPages& wizard) : CWizardPage(179, wizard) {}

CString& COutputFilesPage::Name(int which) { return which == 0 ? latFileName : which == 1 ? lonFileName : hgtFileName; }
bool& COutputFilesPage::NameSet(int which) { return which == 0 ? latNameSet : which == 1 ? lonNameSet : hgtNameSet; }

void COutputFilesPage::SyncSettings()
{
    model_.settings.latFileName = latFileName.GetString();
    model_.settings.lonFileName = lonFileName.GetString();
    model_.settings.hgtFileName = hgtFileName.GetString();
}

void COutputFilesPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 3; ++i)
        DDX_Text(pDX, WzkNameEdits[i], Name(i));
}

BOOL COutputFilesPage::OnInitDialog()
{
    // Default names can't be made in the constructor, because the point file is chosen later, on
    // page 1. With the folder "/grids/" and the point file "/data/site.asc" the latitude file
    // becomes "/grids/sitelat.dgf"; without a point file it is "/grids/lat.dgf". Names already
    // present are kept.
    const std::string pointFile = wizard_.controlPointPage ? wizard_.controlPointPage->fileName : std::string();
    const std::string base = pointFile.empty() ? std::string() : WzStemOf(pointFile);
    for (int i = 0; i < 3; ++i)
        if (Name(i).IsEmpty()) {
            Name(i) = (WzProfile("File", "Domestic", "") + base + WzkNameSuffixes[i]).c_str();
            NameSet(i) = true;
        }
    SyncSettings();
    // Transfers the names to the edit fields, so the defaults have to be in place by now.
    CDialog::OnInitDialog();
    ApplyFinishRule();
    return TRUE;
}

void COutputFilesPage::OnKillFocusName(int which)
{
    // A copy is needed because UpdateData overwrites the member with the field's text.
    const CString before = Name(which);
    UpdateData(TRUE);
    // A consent to overwrite holds for the names it was given for, so a changed name withdraws it
    // and BeforeLeaving asks again.
    NameSet(which) = !Name(which).IsEmpty();
    if (Name(which) != before)
        model_.overwriteConfirmed = false;
    SyncSettings();
    ApplyFinishRule();
}

void COutputFilesPage::OnBrowse(int which)
{
    const std::string current = Name(which).GetString();
    // FALSE makes this a save dialog, so a file that doesn't exist yet can be named. The question
    // about overwriting is left to BeforeLeaving.
    CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, "Corvane Grid Files (*.dgf;*.ggf)|*.dgf;*.ggf|All Files (*.*)|*.*||", this);
    const std::string folder = WzFolderOf(current);
    dlg.m_choice.initialFolder = (folder.empty() ? WzProfile("File", "Domestic", "") : folder).c_str();
    dlg.m_choice.fileName = WzLeafOf(current).c_str();
    dlg.m_choice.title = drummel::LoadResourceText(WzkBrowseTitles[which]).c_str();
    if (dlg.DoModal() != IDOK || dlg.m_choice.chosen.empty()) {
        SetFocus();
        return;
    }
    const std::string chosen = dlg.m_choice.chosen.front().GetString();
    if (chosen != current)
        model_.overwriteConfirmed = false;
    // Setting the text from code raises no focus notification, so the member, the flag and the
    // settings that OnKillFocusName normally maintains are updated here by hand.
    Name(which) = chosen.c_str();
    GetDlgItem(WzkNameEdits[which])->SetWindowText(chosen.c_str());
    NameSet(which) = true;
    WzWriteProfile("File", "Domestic", WzFolderOf(chosen));
    SyncSettings();
    ApplyFinishRule();
}

// Next is the button that asks about overwriting, and 6 is the yes that AskYesNo returns. Another
// answer leaves the flag false, so the question returns next time, but the page is left either
// way.
bool COutputFilesPage::BeforeLeaving(int id)
{
    SyncSettings();
    if (id == 202 && !model_.overwriteConfirmed) {
        CDatumGridWindowsUi ui(wizard_);
        model_.overwriteConfirmed = model_.ConfirmOverwrite(ui) == 6;
    }
    return true;
}

// ---- page 3: node selection

BEGIN_MESSAGE_MAP(CNodeSelectionPage, CWizardPage)
    ON_BN_CLICKED(1210, OnNearest)
    ON_BN_CLICKED(1209, OnWithin)
    ON_EN_KILLFOCUS(1181, OnKillFocusCount)
    ON_EN_KILLFOCUS(1180, OnKillFocusDistance)
END_MESSAGE_MAP()

CNodeSelectionPage::CNodeSelectionPage(CDatumGridWizardPages& wizard) : CWizardPage(183, wizard)
{
    // A stored method other than "0" counts as the distance method, so selectionMethod starts as 0
    // or 1.
    selectionMethod = WzProfile("Create", "Method", "0") == "0" ? 0 : 1;
    nearestCountText = WzProfile("Create", "Number", "3").c_str();
    nearestCount = static_cast<std::int16_t>(std::atoi(nearestCountText.GetString()));
    searchRadiusText = WzProfile("Create", "Distance", "0").c_str();
    searchRadius = std::atof(searchRadiusText.GetString());
    // Says that the last edit was acceptable, not that the stored numbers fit the current points;
    // PageComplete tests those itself.
    valid = true;
    // The profile values go into the settings at construction, because Finish can become available
    // before this page has been shown.
    SyncSettings();
}

void CNodeSelectionPage::SyncSettings()
{
    model_.settings.selectionMethod = selectionMethod;
    model_.settings.nearestCount = nearestCount;
    model_.settings.searchRadius = searchRadius;
}

void CNodeSelectionPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The radio pair in template order: "Use the nearest" (0) first.
    int choice = selectionMethod;
    if (!pDX->m_bSaveAndValidate) {
        // The button ids run against the method numbers: 1210 is method 0, nearest, and 1209 is
        // method 1, within a distance.
        CheckRadioButton(1209, 1210, selectionMethod == 0 ? 1210 : 1209);
    } else {
        choice = IsDlgButtonChecked(1209) ? 1 : 0;
        selectionMethod = choice;
    }
    DDX_Text(pDX, 1181, nearestCountText);
    DDX_Text(pDX, 1180, searchRadiusText);
}

// The count is compared with the points present now, so deleting points on page 1 can make this
// page incomplete: a count of 5 stops being enough once 4 points remain.
bool CNodeSelectionPage::PageComplete() const
{
    if (!valid)
        return false;
    if (selectionMethod == 0)
        return nearestCount >= 3 && nearestCount <= model_.PointCount();
    return searchRadius > 0;
}

BOOL CNodeSelectionPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    WzEnable(*this, 1181, selectionMethod == 0);
    WzEnable(*this, 1180, selectionMethod == 1);
    ApplyFinishRule();
    return TRUE;
}

// Switches which field can be edited. selectionMethod itself follows at the next UpdateData(TRUE),
// which comes when a field loses the focus or the page is left.
void CNodeSelectionPage::OnNearest()
{
    WzEnable(*this, 1181, true);
    WzEnable(*this, 1180, false);
}

void CNodeSelectionPage::OnWithin()
{
    WzEnable(*this, 1181, false);
    WzEnable(*this, 1180, true);
}

// With 10 points, counts from 3 to 10 are accepted. A count outside the range leaves nearestCount
// and the profile at the last good number, while valid turns the page incomplete.
void CNodeSelectionPage::OnKillFocusCount()
{
    UpdateData(TRUE);
    const int n = std::atoi(nearestCountText.GetString());
    if (n < 3 || n > model_.PointCount()) {
        valid = false;
    } else {
        nearestCount = static_cast<std::int16_t>(n);
        valid = true;
        WzWriteProfile("Create", "Number", nearestCountText.GetString());
    }
    SyncSettings();
    ApplyFinishRule();
}

void CNodeSelectionPage::OnKillFocusDistance()
{
    UpdateData(TRUE);
    // Text that isn't a number reads as 0 and so fails the same test as a radius of zero.
    const double d = std::atof(searchRadiusText.GetString());
    if (d > 0) {
        searchRadius = d;
        valid = true;
        WzWriteProfile("Create", "Distance", searchRadiusText.GetString());
    } else {
        valid = false;
    }
    SyncSettings();
    ApplyFinishRule();
}

// Unacceptable input doesn't keep the page open; it is just kept out of the profile. Leave has
// already transferred the fields, so selectionMethod matches the radio buttons here.
bool CNodeSelectionPage::BeforeLeaving(int)
{
    if (valid) {
        WzWriteProfile("Create", "Method", selectionMethod == 1 ? "1" : "0");
        WzWriteProfile("Create", "Number", nearestCountText.GetString());
        WzWriteProfile("Create", "Distance", searchRadiusText.GetString());
    }
    SyncSettings();
    return true;
}

// ---- page 4: interpolation

CInterpolationPage::CInterpolationPage(CDatumGridWizardPages& wizard) : CWizardPage(182, wizard)
{
    interpolationMethod = std::atoi(WzProfile("Create", "Interpolation", "0").c_str());
    // A hand-edited value outside the three methods reads as bilinear.
    if (interpolationMethod < 0 || interpolationMethod > 2)
        interpolationMethod = 0;
    // Stored at once, because the extent page reads this setting in its PageComplete and the
    // wizard can be finished without showing this page.
    model_.settings.interpolationMethod = interpolationMethod;
}

void CInterpolationPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, 1211, interpolationMethod);
}

BOOL CInterpolationPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyFinishRule();
    return TRUE;
}

bool CInterpolationPage::BeforeLeaving(int)
{
    // DDX_Radio delivers -1 when no button of the group is pressed, which would otherwise reach
    // the profile and the settings.
    if (interpolationMethod < 0 || interpolationMethod > 2)
        interpolationMethod = 0;
    WzWriteProfile("Create", "Interpolation", std::to_string(interpolationMethod));
    model_.settings.interpolationMethod = interpolationMethod;
    return true;
}

// ---- page 5: grid extent

BEGIN_MESSAGE_MAP(CGridExtentPage, CWizardPage)
    ON_EN_KILLFOCUS(1184, OnKillFocusMinLat)
    ON_EN_KILLFOCUS(1185, OnKillFocusMaxLat)
    ON_EN_KILLFOCUS(1179, OnKillFocusLatInterval)
    ON_EN_KILLFOCUS(1186, OnKillFocusMinLon)
    ON_EN_KILLFOCUS(1187, OnKillFocusMaxLon)
    ON_EN_KILLFOCUS(1178, OnKillFocusLonInterval)
END_MESSAGE_MAP()

namespace {

// Fields 0 to 2 are the lowest latitude, highest latitude and latitude interval; 3 to 5 are the
// same for longitude. texts, values and set share this numbering, and OnKillFocusField derives the
// axis from it.
const int WzkExtentEdits[6] = {1184, 1185, 1179, 1186, 1187, 1178};

int WzExtentForm(int field)
{
    return field == 2 || field == 5 ? drummel::kIntervalText : field < 2 ? drummel::kLatitudeText : drummel::kLongitudeText;
}

// In degrees, coarsest first: whole degrees, then minutes, seconds and decimal fractions of a
// second. SnapInterval depends on the falling order and on the count of 26.
const double WzkNiceIntervals[26] = {30, 15, 10, 5, 2, 1,
                                   30 / 60.0, 15 / 60.0, 10 / 60.0, 5 / 60.0, 2 / 60.0, 1 / 60.0,
                                   30 / 3600.0, 15 / 3600.0, 10 / 3600.0, 5 / 3600.0, 2 / 3600.0, 1 / 3600.0,
                                   0.1 / 3600, 0.01 / 3600, 0.001 / 3600, 0.0001 / 3600, 0.00001 / 3600, 0.000001 / 3600,
                                   0.0000001 / 3600, 0.00000001 / 3600};

// Measures the distance to the nearest whole number, since an interval such as 1/60 has no exact
// binary form. 50.5 divided by 1/60 is about 3030 and passes; 50.5 divided by 1 is half a step off
// and fails. The absolute value makes negative limits work alike.
bool WzWholeMultiple(double limit, double interval)
{
    const double y = std::fabs(limit / interval);
    return std::fabs(y - std::floor(y + 0.5)) <= 1e-10;
}

} // namespace

CGridExtentPage::CGridExtentPage(CDatumGridWizardPages& wizard) : CWizardPage(180, wizard) {}

// Starts at the first listed interval that isn't larger than the given one and goes finer until
// both limits are whole multiples. For limits 50 and 51 and an interval of 1/15 degree, 5 minutes
// is too large; 2 minutes fits 1500 and 1530 times and is taken. It returns false, with the
// interval unchanged, when the input is smaller than the finest entry, which includes zero.
bool CGridExtentPage::SnapInterval(double& interval, double lower, double upper)
{
    int i = 0;
    while (i < 26 && WzkNiceIntervals[i] > interval)
        ++i;
    if (i == 26)
        return false;
    for (; i < 26; ++i) {
        interval = WzkNiceIntervals[i];
        if (WzWholeMultiple(lower, interval) && WzWholeMultiple(upper, interval))
            return true;
    }
    // No entry divides both limits: the finest one stays.
    return true;
}

// Takes over the extent in the settings and drops what was typed before. It touches no controls,
// so it works while the page has no window; OnInitDialog later puts the texts into the fields and
// updates the outline.
void CGridExtentPage::TakeDefaultExtent()
{
    const drummel::DatumGridSettings& s = model_.settings;
    values = {s.minLat, s.maxLat, s.latInterval, s.minLon, s.maxLon, s.lonInterval};
    for (int f = 0; f < 6; ++f) {
        texts[static_cast<std::size_t>(f)] = WzDegreesText(values[static_cast<std::size_t>(f)], WzExtentForm(f)).c_str();
        set[static_cast<std::size_t>(f)] = true;
    }
}

// The outline is what is drawn, the settings are what is computed. Since an outline is erased by
// drawing it again, the old one has to be erased before this changes it.
void CGridExtentPage::SyncOutline()
{
    outline.minLat = values[0];
    outline.maxLat = values[1];
    outline.latInterval = values[2];
    outline.minLon = values[3];
    outline.maxLon = values[4];
    outline.lonInterval = values[5];
    drummel::DatumGridSettings& s = model_.settings;
    s.minLat = values[0];
    s.maxLat = values[1];
    s.latInterval = values[2];
    s.minLon = values[3];
    s.maxLon = values[4];
    s.lonInterval = values[5];
}

bool CGridExtentPage::PageComplete() const
{
    for (bool b : set)
        if (!b)
            return false;
    // The nodes needed along each axis: 2 for bilinear, 3 for method 1, 4 for method 2.
    const int k = model_.settings.interpolationMethod == 1 ? 3 : model_.settings.interpolationMethod == 2 ? 4 : 2;
    double v[6];
    for (int f = 0; f < 6; ++f)
        if (!drummel::ParseAngleDegrees(texts[static_cast<std::size_t>(f)].GetString(), v[f], WzExtentForm(f)))
            return false;
    // Keeps the divisions below from meeting a zero interval.
    if (v[2] <= 0 || v[5] <= 0)
        return false;
    // k nodes need k - 1 intervals between the limits. For method 2, 50 to 51 by 0.5 makes 2
    // intervals, one short of 3, and is refused; by 0.25 it makes 4 and passes. The small
    // tolerance lets an exact fit through despite rounding.
    return (v[1] - v[0]) / v[2] - (k - 1) > -1e-10 && (v[4] - v[3]) / v[5] - (k - 1) > -1e-10;
}

// With R2_NOTXORPEN, drawing the same outline a second time restores the pixels beneath it, so
// this one call both draws and erases. Calls must therefore come in pairs for an unchanged
// outline.
void CGridExtentPage::DrawOutline(CDC* dc)
{
    wizard_.view.DrawGridOutline(dc, outline, false, RGB(255, 0, 0), R2_NOTXORPEN, 1, true);
}

void CGridExtentPage::DrawOutlineOnView()
{
    CClientDC dc(&wizard_.view);
    DrawOutline(&dc);
}

BOOL CGridExtentPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int f = 0; f < 6; ++f) {
        CWnd* edit = GetDlgItem(WzkExtentEdits[f]);
        if (auto* box = dynamic_cast<CEdit*>(edit))
            box->SetLimitText(20);
        edit->SetWindowText(texts[static_cast<std::size_t>(f)]);
    }
    SyncOutline();
    CDrummelView& view = wizard_.view;
    drummel::CMapProjection& projection = view.projection;
    // Kept so that the projection can be put back exactly if the view turns out to need no change.
    const double oldLat = projection.centreLat(), oldLon = projection.centreLon();
    const int oldZoom = projection.zoom();
    projection.SetCentreLatitude((values[0] + values[1]) / 2 * drummel::kRadiansPerDegree);
    projection.SetCentreLongitude((values[3] + values[4]) / 2 * drummel::kRadiansPerDegree);
    // Starts at the closest zoom and halves it until the four corners of the extent project inside
    // the view's client area, at most ten times from 1024 to 1.
    int zoom = 1024;
    projection.SetZoom(zoom);
    CRect client;
    view.ClientRect(client);
    const double r = drummel::kRadiansPerDegree;
    auto inside = [&] {
        return projection.ProjectsInside(values[0] * r, values[3] * r, client) && projection.ProjectsInside(values[1] * r, values[3] * r, client) &&
               projection.ProjectsInside(values[1] * r, values[4] * r, client) && projection.ProjectsInside(values[0] * r, values[4] * r, client);
    };
    // An extent that never fits (wider than a hemisphere) stops at zoom 1.
    while (zoom > 1 && !inside()) {
        zoom /= 2;
        projection.SetZoom(zoom);
    }
    // A new centre or zoom needs a full repaint, and an outline drawn now would be painted over.
    // Otherwise the previous values are restored, which removes differences too small to matter,
    // and the outline goes straight onto the unchanged picture.
    if (std::fabs(projection.centreLat() - oldLat) > 1e-10 || std::fabs(projection.centreLon() - oldLon) > 1e-10 ||
        zoom != oldZoom) {
        view.RequestRecalc();
        view.Invalidate();
        if (auto* frame = dynamic_cast<CMainFrame*>(view.GetParentFrame()))
            frame->SetPaneTextIfChanged(5, std::to_string(zoom) + "X");
    } else {
        projection.SetCentreLatitude(oldLat);
        projection.SetCentreLongitude(oldLon);
        projection.SetZoom(oldZoom);
        DrawOutlineOnView();
    }
    ApplyFinishRule();
    return TRUE;
}

void CGridExtentPage::OnKillFocusField(int field)
{
    const int id = WzkExtentEdits[field];
    const std::string text = WzWindowText(*this, id);
    double value = 0;
    const int form = WzExtentForm(field);
    // An unreadable entry marks the field as unset, which makes the page incomplete. The last good
    // number and the outline on the view stay as they were.
    if (text.empty() || !drummel::ParseAngleDegrees(text, value, form)) {
        set[static_cast<std::size_t>(field)] = false;
        ApplyFinishRule();
        return;
    }
    const std::string shown = WzDegreesText(value, form);
    GetDlgItem(id)->SetWindowText(shown.c_str());
    texts[static_cast<std::size_t>(field)] = shown.c_str();
    set[static_cast<std::size_t>(field)] = true;
    double& stored = values[static_cast<std::size_t>(field)];
    // Differences below the tolerance come from formatting and parsing, and aren't worth erasing
    // and redrawing the outline.
    if (std::fabs(value - stored) > 1e-10) {
        DrawOutlineOnView();  // erase
        stored = value;
        // The position of the axis's first value: editing field 4, the highest longitude, gives 3,
        // so lo, hi and step are values 3, 4 and 5.
        const int axis = field < 3 ? 0 : 3;
        double& lo = values[static_cast<std::size_t>(axis)];
        double& hi = values[static_cast<std::size_t>(axis + 1)];
        double& step = values[static_cast<std::size_t>(axis + 2)];
        // The number of intervals between the limits. A step of zero is given the value 0.5, which
        // has a fraction and so makes the test below choose a new step.
        const double x = step != 0 ? (hi - lo) / step : 0.5;
        if (std::fabs(x - std::trunc(x)) > 1e-10) {
            // Reached when the step doesn't divide the extent. 50 to 51 by 0.3 gives 3.33
            // intervals, so the step restarts at 1/15 degree and SnapInterval turns it into 2
            // minutes. A step the user has just typed is replaced in the same way.
            step = (hi - lo) / 15;
            SnapInterval(step, lo, hi);
            const std::string stepText = WzDegreesText(step, drummel::kIntervalText);
            GetDlgItem(WzkExtentEdits[axis + 2])->SetWindowText(stepText.c_str());
            texts[static_cast<std::size_t>(axis + 2)] = stepText.c_str();
            set[static_cast<std::size_t>(axis + 2)] = true;
        }
        SyncOutline();
        DrawOutlineOnView();
    }
    ApplyFinishRule();
}

bool CGridExtentPage::BeforeLeaving(int)
{
    SyncOutline();
    DrawOutlineOnView();  // erase
    return true;
}

// Cancelling doesn't pass through Leave and BeforeLeaving, so the outline has to be erased here or
// it would remain on the view.
void CGridExtentPage::OnCancel()
{
    DrawOutlineOnView();  // erase
    EndDialog(IDCANCEL);
}

// ---- the residuals and the parameters report

BEGIN_MESSAGE_MAP(CResidualsDialog, CDialog)
    ON_BN_CLICKED(1046, OnBack)
    ON_BN_CLICKED(1205, OnReport)
    ON_BN_CLICKED(1204, OnPrint)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
const WzColumnSpec WzkResidualColumns[5] = {
    {59394, "Name Column"}, {59419, "Northing Column"}, {59420, "Easting Column"}, {59421, "Elevation Column"}, {59422, "Resultant Column"}};
} // namespace

CResidualsDialog::CResidualsDialog(const std::vector<drummel::ResidualRow>& rows, unsigned buttonTextId, std::string reportFile, CWnd* parent)
    : CDialog(187, parent), rows_(rows), buttonTextId_(buttonTextId), reportFile_(std::move(reportFile))
{
}

BOOL CResidualsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The caller chooses the label, so the same dialog can offer a different next step depending
    // on when it is shown.
    GetDlgItem(IDOK)->SetWindowText(drummel::LoadResourceText(buttonTextId_).c_str());
    auto* list = static_cast<CListCtrl*>(GetDlgItem(1200));
    for (int c = 0; c < 5; ++c)
        list->InsertColumn(c, drummel::LoadResourceText(WzkResidualColumns[c].title).c_str(), LVCFMT_CENTER,
                           std::atoi(WzProfile("Residuals", WzkResidualColumns[c].key, "128").c_str()));
    int row = 0;
    for (const drummel::ResidualRow& r : rows_) {
        list->InsertItem(row, r.name.c_str());
        // Statistic rows have no separate components, so their three middle cells stay blank and
        // the figure appears in the last column.
        if (!r.statistic) {
            list->SetItemText(row, 1, WzFormat("%.3lf", r.north).c_str());
            list->SetItemText(row, 2, WzFormat("%.3lf", r.east).c_str());
            list->SetItemText(row, 3, WzFormat("%.3lf", r.up).c_str());
        }
        list->SetItemText(row, 4, r.hasValue ? WzFormat("%.3lf", r.length).c_str() : "n/a");
        ++row;
    }
    return TRUE;
}

// The Residuals section keeps these widths apart from those of the control point list, which also
// uses the key "Name Column".
void CResidualsDialog::OnDestroy()
{
    if (auto* list = static_cast<CListCtrl*>(GetDlgItem(1200)))
        for (int c = 0; c < list->GetColumnCount() && c < 5; ++c)
            WzWriteProfile("Residuals", WzkResidualColumns[c].key, std::to_string(list->GetColumnWidth(c)));
}

// The report dialog reads the file when it opens, so it shows the file's content at that moment.
void CResidualsDialog::OnReport()
{
    CParametersReportDialog report(reportFile_, this);
    report.DoModal();
}

void CResidualsDialog::OnPrint()
{
    auto* list = static_cast<CListCtrl*>(GetDlgItem(1200));
    std::vector<std::vector<std::string>> lines;
    // Copies the texts as displayed, so the printout has the same rounding. Blank cells are
    // included, which gives each row five cells and keeps the columns aligned.
    for (int r = 0; r < list->GetItemCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 5; ++c)
            cells.emplace_back(list->GetItemText(r, c).GetString());
        lines.push_back(std::move(cells));
    }
    PrintTextLines("Pallister - Create Datum Residuals", lines, this);
}

BEGIN_MESSAGE_MAP(CParametersReportDialog, CDialog)
    ON_BN_CLICKED(1204, OnPrint)
END_MESSAGE_MAP()

namespace {

// The report in pieces of at most 254 characters, a trailing line feed removed; false when the file
// cannot be read.
bool WzReportPieces(const std::string& fileName, std::vector<std::string>& pieces)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a Windows line end leaves its carriage return on
        // the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The loop below yields nothing for an empty line, so an empty piece is added to preserve
        // the spacing.
        if (line.empty()) {
            pieces.emplace_back();
            continue;
        }
        // A line of 600 characters becomes pieces of 254, 254 and 92.
        for (std::size_t at = 0; at < line.size(); at += 254)
            pieces.push_back(line.substr(at, 254));
    }
    return true;
}

} // namespace

CParametersReportDialog::CParametersReportDialog(std::string fileName, CWnd* parent) : CDialog(191, parent), fileName_(std::move(fileName)) {}

BOOL CParametersReportDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(1206));
    std::vector<std::string> pieces;
    // The dialog still opens when the file can't be read, with an empty list, after a message that
    // names the file.
    if (!WzReportPieces(fileName_, pieces)) {
        AfxMessageBox((drummel::LoadResourceText(1017) + "\n" + fileName_).c_str(), MB_ICONEXCLAMATION);
        return TRUE;
    }
    // The widest piece, measured in the list box's own font, is how far the list scrolls sideways.
    CClientDC dc(list);
    int widest = 0;
    for (const std::string& piece : pieces) {
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(piece).cx));
        // A negative result means the list box refused the string. Filling stops, and the width
        // measured so far is still applied.
        if (list->AddString(piece.c_str()) < 0) {
            AfxMessageBox("Can't add any more strings.", MB_OK);
            break;
        }
    }
    list->SetHorizontalExtent(widest);
    return TRUE;
}

void CParametersReportDialog::OnPrint()
{
    std::vector<std::string> pieces;
    if (!WzReportPieces(fileName_, pieces)) {
        AfxMessageBox((drummel::LoadResourceText(1017) + "\n" + fileName_).c_str(), MB_ICONEXCLAMATION);
        return;
    }
    // Reads the file again instead of the list box, so the printout doesn't depend on how much the
    // box could take. Each piece becomes a row of one cell, for which PrintTextLines has no column
    // widths to measure.
    std::vector<std::vector<std::string>> lines;
    for (std::string& p : pieces)
        lines.push_back({std::move(p)});
    PrintTextLines("Pallister - Create Datum Parameters Report", lines, this);
}

// Prints rows of cells as an aligned table on a printer the user picks. False means either that
// the user cancelled, which is silent, or that printing failed, which is reported here; callers
// needn't show a message of their own.
bool PrintTextLines(const std::string& documentName, const std::vector<std::vector<std::string>>& rows, CWnd* parent)
{
    CPrintDialog choose(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES, parent);
    if (choose.DoModal() != IDOK)
        return false;
    bool ok = false;
    CDC dc;
    if (dc.CreatePrinterDC(choose.GetDeviceName().GetString(), choose.m_choice.outputFile.GetString())) {
        DOCINFO info;
        info.lpszDocName = documentName.c_str();
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        // At least 1, because a metric left at zero would make the page calculation below divide
        // by zero.
        const int lineHeight = std::max<int>(1, tm.tmHeight);
        const int gap = 3 * std::max<int>(1, tm.tmAveCharWidth);
        // The widest text of each of the first four columns. The last cell of a row isn't
        // measured, as nothing has to be placed after it. With a width of 100 and a gap of 24, the
        // second column starts at 124.
        std::vector<int> widths(5, 0);
        for (const auto& row : rows)
            for (std::size_t c = 0; c + 1 < row.size() && c < 4; ++c)
                widths[c] = std::max<int>(widths[c], dc.GetTextExtent(row[c].c_str(), static_cast<int>(row[c].size())).cx);
        const int linesPerPage = std::max(1, dc.GetDeviceCaps(VERTRES) / lineHeight);
        ok = dc.StartDoc(&info) > 0 && dc.StartPage() > 0;
        int line = 1;
        for (std::size_t r = 0; ok && r < rows.size(); ++r) {
            int x = 0;
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                dc.TextOut(x, line * lineHeight, rows[r][c].c_str(), static_cast<int>(rows[r][c].size()));
                if (c < 4)
                    x += widths[c] + gap;
            }
            // The second condition avoids an empty page at the end when the last row happens to
            // fill its page.
            if (++line >= linesPerPage && r + 1 < rows.size()) {
                ok = dc.EndPage() > 0 && dc.StartPage() > 0;
                line = 1;
            }
        }
        // The job is completed only if no step before failed; otherwise AbortDoc discards it, and
        // the loop above has already stopped.
        ok = ok && dc.EndPage() > 0 && dc.EndDoc() > 0;
        if (!ok)
            dc.AbortDoc();
    }
    // ok starts as false, so a printer whose device context couldn't be created is reported here
    // too.
    if (!ok) {
        const std::string printer = choose.GetDeviceName().GetString();
        AfxMessageBox((drummel::LoadResourceText(1017) + "\n" + printer).c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// ---- the wizard run

int CDatumGridWindowsUi::AskYesNo(const std::string& text)
{
    // 6 and 7 are the Windows values of IDYES and IDNO. COutputFilesPage compares the result of
    // ConfirmOverwrite with the same 6.
    return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES ? 6 : 7;
}

void CDatumGridWindowsUi::Message(const std::string& text) { AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION); }

// The window belongs to progress_, so the returned reference is valid until EndProgress or the
// next call of this method, which replaces the window.
drummel::IProgress& CDatumGridWindowsUi::Progress(unsigned captionId)
{
    progress_ = std::make_unique<CProgressWindow>();
    progress_->Create(AfxGetMainWnd());
    progress_->SetText(drummel::LoadResourceText(captionId));
    return *progress_;
}

void CDatumGridWindowsUi::EndProgress() { progress_.reset(); }

// Returns the id that closed the dialog, so the computation can act on the button pressed. The
// report name is taken from the settings at the time of the call.
int CDatumGridWindowsUi::ShowResiduals(const std::vector<drummel::ResidualRow>& rows, unsigned buttonTextId)
{
    CResidualsDialog dlg(rows, buttonTextId, wizard_.model.settings.reportFileName, &wizard_.view);
    return static_cast<int>(dlg.DoModal());
}

CDatumGridWindowsUi::CDatumGridWindowsUi(CDatumGridWizardPages& wizard) : wizard_(wizard) {}

// Defined here because destroying progress_ needs the complete CProgressWindow type.
CDatumGridWindowsUi::~CDatumGridWindowsUi() = default;

CDatumGridWizardPages::CDatumGridWizardPages(CDrummelView& v) : view(v) {}

CDatumGridWizardPages::~CDatumGridWizardPages() { DeletePages(); }

// Constructing the pages already loads the ellipsoid list and puts the stored choices for node
// selection and interpolation into the settings. A second call replaces the pages, and with them
// whatever had been entered there.
void CDatumGridWizardPages::CreatePages()
{
    controlPointPage = std::make_unique<CControlPointPage>(*this);
    ellipsoidPage = std::make_unique<CEllipsoidPage>(*this);
    outputFilesPage = std::make_unique<COutputFilesPage>(*this);
    nodeSelectionPage = std::make_unique<CNodeSelectionPage>(*this);
    interpolationPage = std::make_unique<CInterpolationPage>(*this);
    gridExtentPage = std::make_unique<CGridExtentPage>(*this);
}

// The pages refer to this object and its model, so they must go while both exist. The destructor
// calls this in its body, before its members are destroyed.
void CDatumGridWizardPages::DeletePages()
{
    gridExtentPage.reset();
    interpolationPage.reset();
    nodeSelectionPage.reset();
    outputFilesPage.reset();
    ellipsoidPage.reset();
    controlPointPage.reset();
}

// These numbers are the ones the wizard flow asks for, and they differ from the order of creation.
// The result is null for other numbers and before CreatePages has run.
CWizardPage* CDatumGridWizardPages::Page(int number) const
{
    switch (number) {
    case 0: return ellipsoidPage.get();
    case 1: return controlPointPage.get();
    case 2: return outputFilesPage.get();
    case 3: return nodeSelectionPage.get();
    case 4: return interpolationPage.get();
    case 5: return gridExtentPage.get();
    default: return nullptr;
    }
}

// Stops at the first page that is missing or incomplete, so later pages aren't asked. A page that
// is on screen refreshes its Next button when its turn comes.
bool CDatumGridWizardPages::IsComplete()
{
    for (int n : {0, 1, 2, 3, 4, 5})
        if (CWizardPage* page = Page(n); !page || !page->IsComplete())
            return false;
    return true;
}

// ui is a local captured by reference, which works because RunDatumWizard is handed both callbacks
// for the length of this call. The modal result of a page is what tells the flow where to go next.
void CDatumGridWizardPages::Run()
{
    CDatumGridWindowsUi ui(*this);
    drummel::RunDatumWizard([this](int page) { return static_cast<int>(Page(page)->DoModal()); },
                            [this, &ui] { return model.RunComputation(ui); }, &deepestStack);
}
