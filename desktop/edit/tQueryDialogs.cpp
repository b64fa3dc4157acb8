/*
 * Lets the user pick a stored query, runs it and combines the records it finds with the current
 * selection. tSelectByQueryDialog fills its list from the schema and hands the chosen table and
 * its mode flags to a tRunQueriesDialog made with new. That object either runs the query at once
 * and deletes itself, or shows the query's parameters while the list dialog is hidden and reports
 * back through QueryNotification. Both routes end in RunQuery, which builds a new set and installs
 * it as the client's selection.
 */
#include "desktop/edit/tQueryDialogs.h"

#include "desktop/edit/tEditTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Controls.h"

#include <cctype>
#include <string>
#include <vector>

namespace query_dialogs {

constexpr int kList = 1193;
constexpr int kNewSelection = 2111;
constexpr int kAddSelection = 2112;
constexpr int kWithinSelection = 2113;
constexpr unsigned kStakeOutCaption = 59461;
constexpr unsigned kNullParameter = 332;
constexpr unsigned kStakeOutHelp = 7010;

tSelectionSet* CurrentSelection()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->TheSelectionSet() : nullptr;
}

tTableQuery* TableQuery()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->TableQuery() : nullptr;
}

// The caption without the prefix, removed as often as it starts the caption.
std::string StripPrefix(std::string caption, const std::string& prefix)
{
    // An empty prefix would match forever without removing anything, so it is excluded first.
    // "Select_Select_Lines" with the prefix "Select_" becomes "Lines".
    while (!prefix.empty() && caption.compare(0, prefix.size(), prefix) == 0)
        caption.erase(0, prefix.size());
    return caption;
}

// A caption that is a name written as one word of capitalised parts ("AllPoints",
// "FromDTMs", "StakeOutErrorsLargerThan") shown as words: "All points", "From DTMs", "Stake out
// errors larger than". A caption with a space is text already and stays as it is.
std::string Words(const std::string& caption)
{
    if (caption.find(' ') != std::string::npos) return caption;
    std::vector<std::string> parts;
    for (size_t i = 0; i < caption.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(caption[i]);
        const bool upper = std::isupper(c) != 0;
        const bool previousLower = i > 0 && std::islower(static_cast<unsigned char>(caption[i - 1]));
        const bool nextLower = i + 1 < caption.size() && std::islower(static_cast<unsigned char>(caption[i + 1]));
        const bool previousUpper = i > 0 && std::isupper(static_cast<unsigned char>(caption[i - 1]));
        // A part starts at a capital after a small letter, or at the last capital of a run of
        // capitals that a small letter follows ("DTMs" stays one part: its "s" is a plural).
        const bool starts = parts.empty() || (upper && (previousLower || (previousUpper && nextLower &&
                                                                          !(i + 2 >= caption.size() && caption[i + 1] == 's'))));
        if (starts) parts.emplace_back();
        parts.back() += caption[i];
    }
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k) {
        std::string part = parts[k];
        // A second letter that is a capital marks the part as an acronym, which keeps its case.
        // Other parts after the first lose their capital.
        const bool acronym = part.size() > 1 && std::isupper(static_cast<unsigned char>(part[1]));
        if (k > 0 && !acronym) part[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(part[0])));
        out += (k ? " " : "") + part;
    }
    return out;
}

}  // namespace query_dialogs

// ---- tSelectByQueryDialog

BEGIN_MESSAGE_MAP(tSelectByQueryDialog, tDialog)
    ON_LBN_DBLCLK(query_dialogs::kList, OnOK)
    ON_LBN_SELCHANGE(query_dialogs::kList, OnSelectionChange)
    ON_BN_CLICKED(query_dialogs::kNewSelection, OnModeClicked)
    ON_BN_CLICKED(query_dialogs::kAddSelection, OnModeClicked)
    ON_BN_CLICKED(query_dialogs::kWithinSelection, OnModeClicked)
END_MESSAGE_MAP()

tSelectByQueryDialog::tSelectByQueryDialog(CWnd* parent) : tDialog(IDD, parent) {}

void tSelectByQueryDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, query_dialogs::kList, queries_);
}

BOOL tSelectByQueryDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (StakeOutMode) {
        SetWindowText(edit_texts::Text(query_dialogs::kStakeOutCaption));
        SetIDForHelp(query_dialogs::kStakeOutHelp);
    }
    const tSurveyPacketClass wanted = StakeOutMode ? spcStakeOutQuery : spcSelectionQuery;
    const std::string prefix = StakeOutMode ? "SelectStakeOut_" : "Select_";
    tTableQuery* query = query_dialogs::TableQuery();
    const tSchema* schema = tTableQuery::CurrentSchema();
    if (query && schema)
        for (long table = 0; table < schema->ViewCount(); ++table) {
            if (query->Class(table) != wanted)
                continue;
            std::string caption =
                query_dialogs::Words(query_dialogs::StripPrefix(query->TableCaption(table).GetString(), prefix));
            // The dots mark a query that will ask for parameters before it runs.
            if (query->ParametersDefinition(table))
                caption += "...";
            // The table number travels with the list entry, because entries are filtered by class
            // and a position in the list is therefore not a table number.
            queries_.SetItemData(queries_.AddString(caption.c_str()), static_cast<DWORD_PTR>(table));
        }
    queries_.SetCurSel(0);
    CheckRadioButton(query_dialogs::kNewSelection, query_dialogs::kWithinSelection, query_dialogs::kNewSelection);
    // Checking a button from code sends no click, so the flags are brought in line with it here.
    // The same holds for the list: SetCurSel raises no selection note, hence the OnSelectionChange
    // call further down.
    OnModeClicked();
    tSelectionSet* selection = query_dialogs::CurrentSelection();
    // With nothing selected there is nothing to add to or search within, so the choice stays at a
    // new selection and all three buttons are disabled.
    if (!selection || selection->IsEmpty())
        for (int id : {query_dialogs::kNewSelection, query_dialogs::kAddSelection, query_dialogs::kWithinSelection})
            GetDlgItem(id)->EnableWindow(FALSE);
    OnSelectionChange();
    return TRUE;
}

void tSelectByQueryDialog::OnSelectionChange()
{
    const int at = queries_.GetCurSel();
    tTableQuery* query = query_dialogs::TableQuery();
    if (at < 0 || !query)
        return;
    Kodrin::StatusBarMessage(query->TableDescription(static_cast<long>(queries_.GetItemData(at))));
}

void tSelectByQueryDialog::OnModeClicked()
{
    // The three buttons map to the pair of flags as follows: new gives 0 and 0, add gives 1 and 0,
    // within gives 1 and 1.
    ExtendSelection = IsDlgButtonChecked(query_dialogs::kNewSelection) ? 0 : 1;
    WithinSelection = IsDlgButtonChecked(query_dialogs::kWithinSelection) ? 1 : 0;
}

void tSelectByQueryDialog::OnOK()
{
    Kodrin::ResetStatusBarMessage();
    const int at = queries_.GetCurSel();
    // Without a listed query there is nothing to run.
    if (at < 0)
        return;
    const long table = static_cast<long>(queries_.GetItemData(at));
    if (!UpdateData(TRUE))
        return;
    OnModeClicked();
    auto* run = new tRunQueriesDialog(table, this, ExtendSelection, WithinSelection, StakeOutMode);
    // After a result of 0 the object has deleted itself, so run must not be used again. After 1
    // this dialog may only hide, since the parameter dialog still has it as owner and closes or
    // restores it through QueryNotification.
    if (run->ShowOrRun())
        ShowWindow(SW_HIDE);
    else
        EndDialog(IDOK);
}

void tSelectByQueryDialog::OnCancel()
{
    Kodrin::ResetStatusBarMessage();
    tDialog::OnCancel();
}

void tSelectByQueryDialog::QueryNotification(int code)
{
    if (code == 1) {
        EndDialog(IDOK);
    } else if (code == 2) {
        // Takes back what starting the parameter dialog changed: this dialog was hidden, and the
        // main window was enabled in ShowOrRun. Disabling the main window again makes this dialog
        // modal as before.
        ShowWindow(SW_SHOW);
        EnableWindow(TRUE);
        if (CWnd* main = AfxGetMainWnd())
            main->EnableWindow(FALSE);
        EnableWindow(TRUE);
        SetFocus();
    }
}

// ---- tRunQueriesDialog

tRunQueriesDialog::tRunQueriesDialog(long queryTableID, CWnd* owner, int extendSelection, int withinSelection,
                                     int stakeOutMode)
    : tEditPacket(IDD, owner), Owner(owner), QueryTableID(queryTableID), ExtendSelection(extendSelection),
      WithinSelection(withinSelection), StakeOutMode(stakeOutMode)
{
    SemiModalActivity(9);
    QueryRecords = std::make_unique<tPacketRS>(static_cast<int>(QueryTableID));
}

tRunQueriesDialog::tRunQueriesDialog(const tString& queryName, CWnd* owner, int extendSelection, int withinSelection,
                                     int stakeOutMode)
    : tRunQueriesDialog(tTableQuery::TableID(queryName), owner, extendSelection, withinSelection, stakeOutMode)
{
}

tRunQueriesDialog::~tRunQueriesDialog() = default;

int tRunQueriesDialog::ShowOrRun()
{
    tSurveyPacket* parameters = QueryRecords ? QueryRecords->ParametersPacket() : nullptr;
    if (!parameters) {
        RunQuery();
        // Nothing after this may touch a member; the caller gets just the return value.
        delete this;
        return 0;
    }
    Packet(parameters, 1);
    tPacketUtility().AssignDefaults(parameters, 0);
    // The modal list dialog had the main window disabled; it has to take input while the
    // parameters are shown semi-modally.
    if (CWnd* main = AfxGetMainWnd())
        main->EnableWindow(TRUE);
    if (!DoSemiModal()) {
        delete this;
        return 0;
    }
    return 1;
}

BOOL tRunQueriesDialog::OnInitDialog()
{
    tEditPacket::OnInitDialog();
    SelectLine(0);
    return TRUE;
}

void tRunQueriesDialog::OnOK()
{
    SelectLine(-1);
    if (!UpdateData(TRUE))
        return;
    tSurveyPacket* parameters = Packet();
    // A null number is refused for selection queries, with the field selected and the dialog left
    // open. Stake-out queries skip the check and may run with null parameters.
    if (!StakeOutMode && parameters)
        for (int field = 0; field < parameters->FieldCount(); ++field) {
            if (parameters->FieldType(field) != tPacketBase::ftDouble)
                continue;
            double value = kNullDouble;
            parameters->GetField(field, value);
            if (IsNullDouble(value)) {
                AfxMessageBox(edit_texts::Text(query_dialogs::kNullParameter));
                SelectField(field);
                return;
            }
        }
    RunQuery();
    // The query has run before the owner is told, because code 1 makes the list dialog end with
    // IDOK.
    Notify(1);
    tDialog::OnOK();
}

void tRunQueriesDialog::OnCancel()
{
    Notify(2);
    tDialog::OnCancel();
}

void tRunQueriesDialog::Notify(int code)
{
    // An owner of another kind, or none, is simply not notified, so this dialog can be started
    // from elsewhere.
    if (auto* owner = dynamic_cast<tSelectByQueryDialog*>(Owner))
        owner->QueryNotification(code);
}

std::vector<long> tRunQueriesDialog::ColumnTableList(long queryTableID)
{
    std::vector<long> tables;
    tTableQuery* query = query_dialogs::TableQuery();
    const tSurveyPacketDefn* definition = query ? query->Definition(queryTableID) : nullptr;
    if (!definition)
        return tables;
    // Record id columns are taken from the left until another kind of column appears. Two id
    // columns give two tables. Two id columns followed by a text column give just the table of
    // column 0, as the list is cleared and restarted. A text column in first place gives an empty
    // list, and the query then selects nothing.
    for (int i = 0; i < definition->FieldCount(); ++i) {
        if (IsRecordID(definition->SurveyFieldType(i))) {
            tables.push_back(tPacketUtility::TableIDOfField(definition, i));
            continue;
        }
        tables.clear();
        if (i > 0)
            tables.push_back(tPacketUtility::TableIDOfField(definition, 0));
        break;
    }
    return tables;
}

void tRunQueriesDialog::RunQuery()
{
    tSelectionSet* current = query_dialogs::CurrentSelection();
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!current || !client)
        return;
    tSelectionSet result;
    // Both combining modes start from a copy of the current selection. With records 1, 2, 3
    // selected and 2, 3, 4 found, new gives 2, 3, 4, add gives 1, 2, 3, 4 and within gives 2, 3.
    if (ExtendSelection || WithinSelection)
        result = *current;
    current->SaveToDatabase(0, 0);
    Collect(result);
    client->TheSelectionSet(result, 0);
}

void tRunQueriesDialog::Collect(tSelectionSet& result)
{
    tSelectionSet found;
    // For a search within the selection the finds are kept apart, since result already holds the
    // current selection and has to be intersected with them at the end.
    tSelectionSet& into = WithinSelection ? found : result;
    if (!QueryRecords)
        return;
    // The handles are gathered and added as one set: added one by one, each would search the
    // set first, a time that grows with the square of the records found.
    tSelectionSet rows;
    try {
        QueryRecords->OpenTable(3);
        const std::vector<long> tables = ColumnTableList(QueryTableID);
        // Moving to the first record of an empty ADO record set raises an error, so the end is
        // tested beforehand.
        if (!QueryRecords->IsEOF())
            QueryRecords->MoveFirst();
        for (; !QueryRecords->IsEOF(); QueryRecords->MoveNext()) {
            QueryRecords->GetRow();
            tSurveyPacket* row = QueryRecords->RowPacket();
            // Entry p of the table list belongs to column p of the row, because ColumnTableList
            // adds its entries from column 0 without gaps. Columns with table 0 are passed over
            // here, not removed there, to keep that match.
            for (size_t p = 0; row && p < tables.size(); ++p) {
                if (tables[p] == 0)
                    continue;
                std::int32_t id = 0;
                row->GetField(static_cast<int>(p), id);
                rows.Append(tables[p], id);
            }
        }
        QueryRecords->Close();
        into.Add(0, rows);
        if (WithinSelection)
            result.Intersect(found);
    } catch (_com_error& error) {
        // The records found before the failure are kept, as they were.
        into.Add(0, rows);
        KodrinDatabase::ImportErrorEx(error, "SELQUERY", 469);
    }
}
