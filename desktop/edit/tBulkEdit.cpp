/*
 * Carries the bulk edit sheet from the OK button to one undoable write, and holds the helpers for
 * walking and changing the selected records. OnOK moves the controls into the members, builds an
 * undo label from the pages' ticked groups, opens the undo action and lets the CAD page and then
 * the survey page write inside it. A tJoin picks its rows through the TempID table, so Fill must
 * run for the same table type before one is opened. A failed Update or Delete throws, which is how
 * a refused write reaches OnOK.
 */
#include "desktop/edit/tBulkEdit.h"

#include "desktop/edit/tBulkEditSupport.h"
#include "desktop/edit/tEditTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"
#include "platform/com/ComBase.h"

#include <cstring>

bool& BulkEditReportValidation()
{
    // One flag for the whole process, handed out by reference, so a page can switch reporting off
    // around an exchange of its own and on again afterwards.
    static bool report = false;
    return report;
}

std::string CutToWholeCharacters(const std::string& text, size_t max)
{
    // Past this test text[max] exists, so the loop below can look at the first byte left out.
    if (text.size() <= max)
        return text;
    size_t cut = max;
    // A continuation byte at the cut belongs to a character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // With max 2, the cut in the three bytes of "aé" falls on the second byte of é, moves back to
    // 1 and leaves "a".
    return text.substr(0, cut);
}

// ---- shared helpers

namespace bulk_edit {

CString Text(unsigned id) { return edit_texts::Text(id); }

// The step is a thousandth of the total in whole numbers and at least 1: a total of 2500 gives 2,
// one of 400 gives 1.
tProgress::tProgress(unsigned title, long total)
    : step_(total > 1000 ? total / 1000 : 1),
      bar_(tString(Text(title).GetString()), total, tDuration(-1.0), 1, tString(Text(edit_texts::kWorking).GetString()))
{
    bar_.ShowProgress();
}

// Takes the bar down also when a write throws before the caller reaches Finish.
tProgress::~tProgress() { bar_.KillProgress(); }

void tProgress::Finish() { bar_.ZoomToCompletion(); }

tSelectionSet* Selection()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->TheSelectionSet() : nullptr;
}

long SelectionCount()
{
    tSelectionSet* selection = Selection();
    return selection ? static_cast<long>(selection->Count()) : 0;
}

// An empty result is left at its end, so a caller's AtEnd loop makes no turn.
tJoin::tJoin(tTableType type, const std::string& sql) : rs_(static_cast<int>(tTableQuery::TableIDFromTableType(type)))
{
    rs_.Open(sql.c_str(), 3, 3, 512);
    if (!rs_.IsEOF())
        rs_.MoveFirst();
}

tJoin::~tJoin() { rs_.Close(); }

bool tJoin::AtEnd() { return rs_.IsEOF() != 0; }

void tJoin::Next() { rs_.MoveNext(); }

// Reads the current row on each call and hands out the record set's own packet, not a copy.
tSurveyPacket& tJoin::Row()
{
    rs_.GetRow();
    return *rs_.RowPacket();
}

void tJoin::Edit() { rs_.Edit(); }

// Turns the failure code into a _com_error, so a page's loop stops at the first refused row.
void tJoin::Update()
{
    const HRESULT result = rs_.Update();
    if (FAILED(result))
        _com_issue_error(result);
}

void tJoin::Delete()
{
    const HRESULT result = rs_.Delete();
    if (FAILED(result))
        _com_issue_error(result);
}

// Gives -1 when the row has no field of that type; the readers below then return their default and
// the setters do nothing.
int Field(const tSurveyPacket& row, int type)
{
    int index = -1;
    tPacketUtility::FindFieldOfType(&row, type, index);
    return index;
}

long Long(const tSurveyPacket& row, int field)
{
    std::int32_t v = 0;
    if (field >= 0)
        row.GetField(field, v);
    return v;
}

double Real(const tSurveyPacket& row, int field)
{
    double v = kNullDouble;
    if (field >= 0)
        row.GetField(field, v);
    return v;
}

void SetLong(tSurveyPacket& row, int field, long value)
{
    if (field >= 0)
        row.SetField(field, static_cast<std::int32_t>(value));
}

void SetReal(tSurveyPacket& row, int field, double value)
{
    if (field >= 0)
        row.SetField(field, value);
}

void Fill(tTableType type)
{
    if (tSelectionSet* selection = Selection())
        selection->SaveToTemporaryIDTable(type);
}

}  // namespace bulk_edit

// ---- the flags combo box

tFlagsComboBox::tFlagsComboBox() { ResetItems(); }

tFlagsComboBox::~tFlagsComboBox() = default;

void tFlagsComboBox::ResetItems()
{
    // The three arrays run side by side, one entry per item, so they are emptied and added to
    // together.
    ItemStates.RemoveAll();
    ItemTexts.RemoveAll();
    ItemData.RemoveAll();
    UpdateString();
}

void tFlagsComboBox::AddItem(const tString& text)
{
    for (int i = 0; i < ItemTexts.Count(); ++i)
        if (std::strcmp(ItemTexts[i].GetString(), text.GetString()) == 0)
            return;
    ItemStates.Add(0);
    ItemTexts.Add(text);
    ItemData.Add(0L);
}

int tFlagsComboBox::IsItemChecked(const tString& text) const
{
    for (int i = 0; i < ItemTexts.Count(); ++i)
        if (std::strcmp(ItemTexts[i].GetString(), text.GetString()) == 0)
            return ItemStates[i];
    return 0;
}

int tFlagsComboBox::ItemCount() const { return ItemTexts.Count(); }

void tFlagsComboBox::CheckItem(const tString& text, int state)
{
    for (int i = 0; i < ItemTexts.Count(); ++i)
        if (std::strcmp(ItemTexts[i].GetString(), text.GetString()) == 0)
            ItemStates[i] = state ? 1 : 0;
    UpdateString();
}

// ---- the pages' shared part

void tBulkEditPage::Describe(tString& label) const
{
    label = tString();
    int ticked = 0;
    for (const Group& g : Groups())
        if (*g.flag) {
            // Each ticked group overwrites the label, which suits a single one; from two on the
            // general label replaces it below.
            ++ticked;
            label = tString(bulk_edit::Text(g.label).GetString());
        }
    if (ticked >= 2)
        label = tString(bulk_edit::Text(bulk_edit::kGeneralLabel).GetString());
}

void tBulkEditPage::EnableControls(std::initializer_list<int> ids, BOOL state)
{
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(state);
}

void tBulkEditPage::ClearBox(int box)
{
    CheckDlgButton(box, BST_UNCHECKED);
    if (CWnd* control = GetDlgItem(box))
        control->EnableWindow(FALSE);
}

// ---- the sheet

tBulkEdit_PropertySheet::tBulkEdit_PropertySheet()
    : tPropertySheet(bulk_edit::Text(bulk_edit::kGeneralLabel).GetString(), nullptr, static_cast<UINT>(-1))
{
    // The sheet owns both pages and deletes them in its destructor.
    CADPage = new tBulkEdit_CADPropertyPage(this);
    SurveyPage = new tBulkEdit_SurveyPropertyPage(this);
    AddPage(SurveyPage);
    AddPage(CADPage);
}

tBulkEdit_PropertySheet::~tBulkEdit_PropertySheet()
{
    // The window goes first, while the page objects it shows still exist.
    if (m_hWnd)
        DestroyWindow();
    delete CADPage;
    delete SurveyPage;
}

BOOL tBulkEdit_PropertySheet::OnInitDialog()
{
    tPropertySheet::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

BOOL tBulkEdit_PropertySheet::PressButton(int button)
{
    if (button != PSBTN_OK || IsWizard())
        return tPropertySheet::PressButton(button);
    if (!m_hWnd)
        return FALSE;
    OnOK();
    return TRUE;
}

void tBulkEdit_PropertySheet::Describe(tString& label) const
{
    const tString general(bulk_edit::Text(bulk_edit::kGeneralLabel).GetString());
    tString c, s;
    CADPage->Describe(c);
    // Two groups on the CAD page settle the label, so the survey page is not asked. Otherwise one
    // group on each page also gives the general label.
    if (c == general) {
        label = c;
        return;
    }
    SurveyPage->Describe(s);
    if (s.IsEmpty())
        label = c.IsEmpty() ? general : c;
    else
        label = c.IsEmpty() ? s : general;
}

void tBulkEdit_PropertySheet::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CPropertyPage* active = GetActivePage();
    // Stops when the active page refuses its values, for example a ticked list without a choice;
    // nothing has been written by then.
    if (active && !active->UpdateData(TRUE))
        return;
    tString label;
    Describe(label);
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client || !client->TheUndoManager())
        return;
    bool written = false;
    {
        // The inner block ends the action before the dialog closes.
        tUndoAction action(*client->TheUndoManager(), label);
        try {
            CADPage->Apply();
            SurveyPage->Apply();
            written = true;
        } catch (const _com_error& error) {
            // A refused write leaves nothing behind: the writes before it are taken back.
            action.Unwind();
            AfxMessageBox(edit_texts::Format(bulk_edit::kWriteFailed, {error.ErrorMessage()}), MB_OK | MB_ICONSTOP);
        }
    }
    // After a refused write the sheet stays open.
    if (written)
        EndDialog(IDOK);
}
