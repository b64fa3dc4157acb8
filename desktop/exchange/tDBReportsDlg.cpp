/*
 * Lets the user pick a stored report format, runs it over all or the selected records, and shows
 * the resulting HTML page. OnInitDialog loads the formats into formats_, and FillList packs each
 * listed format's index into its row's item data, which the other handlers unpack. OK goes through
 * RunRow, which either calls Prepare and WriteReport at once or first opens a parameter dialog and
 * returns 0, leaving this dialog open. Confirming the parameters re-enters OnOK, and because
 * parameters_ is now held, the second RunRow writes the page. Changes to the user's formats stay
 * in memory until the destructor saves them.
 */
#include "desktop/exchange/tDBReportsDlg.h"

#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "desktop/exchange/tQueryParmDlg.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/access/tPacketUtility.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/macros/tMacros.h"
#include "engine/schema/tSchema.h"
#include "platform/mfc/Prompter.h"

#include <cstring>
#include <string>

namespace dbreports {

constexpr int kList = 1233;
constexpr int kSelected = 1236;
constexpr int kAll = 1237;
constexpr int kNew = 1025;
constexpr int kEdit = 1030;
constexpr int kDelete = 1028;
constexpr int kSortCheck = 7045;
constexpr int kSortList = 7046;
// A command sent to the main frame by Prepare, not a string id like the kChoose and
// kParametersCaption below.
constexpr UINT kSelectAllRecords = 34161;
constexpr UINT kChoose = 563;
constexpr UINT kParametersCaption = 592;
constexpr int kPointTableType = 27;
constexpr UINT kNoRow = 561;
constexpr UINT kUnreadable = 564;
constexpr UINT kUnknownTable = 565;
constexpr UINT kTitle = 596;
constexpr UINT kWorking = 1011;
constexpr UINT kScope = 1109;
constexpr UINT kNameValue = 8896;
constexpr UINT kHeaderValue = 1111;

tString Insert(UINT id, const tString& a, const tString& b = tString())
{
    // Messages with one insert leave b empty. A null result from Format becomes an empty string,
    // so callers can use GetString() on what they get.
    const char* text = Format(LoadStr(id), a.GetString(), b.GetString());
    return tString(text ? text : "");
}

} // namespace dbreports

BEGIN_MESSAGE_MAP(tDBReportsDlg, tDialog)
    ON_LBN_SELCHANGE(dbreports::kList, OnSelectionChange)
    ON_LBN_DBLCLK(dbreports::kList, OnDoubleClick)
    ON_BN_CLICKED(dbreports::kNew, OnNew)
    ON_BN_CLICKED(dbreports::kEdit, OnEdit)
    ON_BN_CLICKED(dbreports::kDelete, OnDelete)
    ON_BN_CLICKED(dbreports::kSortCheck, OnSortCheck)
    ON_MESSAGE(tQueryParmDlg::kConfirmed, OnParametersConfirmed)
    ON_MESSAGE(tQueryParmDlg::kCancelled, OnParametersCancelled)
END_MESSAGE_MAP()

tDBReportsDlg::tDBReportsDlg(CWnd* parent) : tDialog(IDD, parent), path_(ASCIIFormatFilePath(kAsciiReportFile)) {}

tDBReportsDlg::~tDBReportsDlg()
{
    // Whichever way the dialog went, the main window is not left disabled.
    EnableMainWindow(true);
    // writeBack_ is cleared when the file could not be read, so a failed load never replaces the
    // file's contents with an empty list.
    if (writeBack_ && modified_) {
        // The user's own formats start at builtIn_: with 5 supplied formats out of 8, items 5, 6
        // and 7 are saved. The supplied ones are not passed on.
        tASCIIFormatList user;
        for (int i = builtIn_; i < formats_.Count(); ++i)
            user.Add(formats_[i]);
        if (!SaveASCIIFormatFile(path_, kAsciiReportCategory, user))
            AfxMessageBox(dbreports::Insert(kAsciiFormatsNotSaved, path_).GetString(), MB_OK);
    }
}

void tDBReportsDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, dbreports::kList, list_);
    DDX_Control(pDX, dbreports::kSelected, selected_);
    DDX_Control(pDX, dbreports::kAll, all_);
    DDX_Control(pDX, dbreports::kSortCheck, sortCheck_);
    DDX_Control(pDX, dbreports::kSortList, sortList_);
}

// mainDisabled_ records that this dialog did the disabling. A main window that was already
// disabled by something else is therefore not enabled here, and repeated calls in either direction
// do no harm.
void tDBReportsDlg::EnableMainWindow(bool enable)
{
    CWnd* main = tDesktop::_FrameWnd();
    if (!main || !main->GetSafeHwnd()) {
        mainDisabled_ = false;
        return;
    }
    if (enable && mainDisabled_) {
        main->EnableWindow(TRUE);
        mainDisabled_ = false;
    } else if (!enable && main->IsWindowEnabled()) {
        main->EnableWindow(FALSE);
        mainDisabled_ = true;
    }
}

BOOL tDBReportsDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    EnableMainWindow(false);
    Kodrin::StatusBarMessage(LoadStr(dbreports::kChoose));
    tASCIIFormatList read;
    if (!ReadASCIIFormatFile(path_, kAsciiReportCategory, read)) {
        AfxMessageBox(dbreports::Insert(dbreports::kUnreadable, path_).GetString(), MB_OK);
        writeBack_ = 0;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The order matters: the supplied formats go in first and are counted, then the user's are
    // added behind them. From here on, an index below builtIn_ means a supplied format and any
    // other the user's.
    SelectASCIIFormats(read, 0, formats_);
    builtIn_ = formats_.Count();
    SelectASCIIFormats(read, 3, formats_);
    FillList();
    Kodrin::ResetStatusBarMessage();
    RestoreSetting(list_, stMemory);
    // Setting the selection from code sends no LBN_SELCHANGE, so the buttons and radio states are
    // brought up to date by hand.
    OnSelectionChange();
    if (!RequestedReport.IsEmpty()) {
        // Names are compared with the row text, ignoring case. That text includes the trailing
        // dots of a report that asks for parameters.
        for (int row = 0; row < list_.GetCount(); ++row)
            if (tString(list_.GetText(row)).Lower() == tString(RequestedReport).Lower()) {
                // The row is selected before the run because a report with parameters returns 0
                // here and is finished later by OnOK, which takes the current row.
                list_.SetCurSel(row);
                if (RunRow(row))
                    EndDialog(IDOK);
                break;
            }
    }
    sortQueries_.clear();
    sortList_.ResetContent();
    if (const tSchema* schema = tTableQuery::CurrentSchema())
        sortQueries_ = schema->ListQueries("SortSS_");
    // The prefix is cut for display, so "SortSS_Height" is offered as "Height". Prepare cuts it
    // the same way to find the query again, and the two must stay alike.
    for (size_t i = 0; i < sortQueries_.size(); ++i) {
        const int item = sortList_.AddString(tSchema::StripPrefix(sortQueries_[i]->Caption(), "SortSS_").GetString());
        sortList_.SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    OnSortCheck();
    return TRUE;
}

void tDBReportsDlg::OnSortCheck()
{
    const bool on = sortCheck_.GetCheck() == BST_CHECKED;
    // A ticked box gets the first sort query when none is chosen yet, so that Prepare has one to
    // run.
    if (on && sortList_.GetCurSel() < 0 && sortList_.GetCount() > 0)
        sortList_.SetCurSel(0);
    sortList_.EnableWindow(on);
}

// Rebuilds the rows from formats_ and selects the first. It must run after every change to
// formats_, because the item data holds indexes into it. A row number is not a format index, since
// formats without a usable table get no row.
void tDBReportsDlg::FillList()
{
    list_.ResetContent();
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    for (int i = 0; i < formats_.Count(); ++i) {
        const tASCIIFormatItem& format = formats_[i];
        // A format whose table is unknown is reported and left out of the list, but it stays in
        // formats_ and so is still written back with the user's formats.
        if (!format.TableID || !query || query->Class(format.TableID) == spcDerivedView) {
            AfxMessageBox(dbreports::Insert(dbreports::kUnknownTable, format.Name, format.TableName).GetString(), MB_OK);
            continue;
        }
        tString text = format.Name;
        // The dots tell the user that parameters are asked for before the report is written.
        if (query->ParametersDefinition(format.TableID))
            text += "...";
        const int row = list_.AddString(text.GetString());
        // High part: index into formats_; low 16 bits: 0 for a supplied format, 3 for the user's.
        // With 3 supplied formats, index 4 gives 4 * 65536 + 3 = 262147; shifting right by 16
        // returns 4 and masking with 0xFFFF returns 3.
        list_.SetItemData(row, (static_cast<DWORD_PTR>(i) << 16) | (i < builtIn_ ? 0 : 3));
    }
    list_.SetCurSel(0);
}

void tDBReportsDlg::OnSelectionChange()
{
    const int row = list_.GetCurSel();
    // Reached when the list is empty, for instance after the last format was deleted.
    if (row < 0) {
        selected_.SetCheck(BST_UNCHECKED);
        all_.SetCheck(BST_UNCHECKED);
        selected_.EnableWindow(FALSE);
        all_.EnableWindow(FALSE);
        selectedOnly_ = 0;
        sortList_.EnableWindow(FALSE);
        sortCheck_.EnableWindow(FALSE);
        Kodrin::StatusBarMessage(" ");
        return;
    }
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    // The choice of records is reset with each change of row: the selected records when there are
    // some, otherwise all of them with both buttons disabled.
    const bool some = selection && selection->GetSize() > 0;
    selected_.SetCheck(some ? BST_CHECKED : BST_UNCHECKED);
    all_.SetCheck(some ? BST_UNCHECKED : BST_CHECKED);
    selected_.EnableWindow(some);
    all_.EnableWindow(some);
    selectedOnly_ = some ? 1 : 0;
    const DWORD_PTR data = list_.GetItemData(row);
    // Only a report of points can be sorted by a stored sort query.
    tString primary;
    tSchema::ExtractQueryPrimaryTableIdentifier(formats_[static_cast<int>(data >> 16)].TableName, primary);
    if (tTableQuery::TableTypeFromViewID(tTableQuery::TableID(primary)) == dbreports::kPointTableType) {
        sortCheck_.EnableWindow(TRUE);
    } else {
        sortList_.EnableWindow(FALSE);
        // The tick is removed as well as the box disabled, because Prepare looks only at the tick
        // when it decides whether to sort.
        sortCheck_.SetCheck(BST_UNCHECKED);
        sortCheck_.EnableWindow(FALSE);
    }
    const tString description = formats_[static_cast<int>(data >> 16)].Description;
    Kodrin::StatusBarMessage(description.IsEmpty() ? tString(" ") : description);
    for (int id : {dbreports::kEdit, dbreports::kDelete})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow((data & 0xFFFF) == 3);
}

void tDBReportsDlg::OnNew()
{
    auto& define = tTextFileExportFilter::DefineFormat();
    tASCIIFormatItem edited;
    if (!define || define(2, formats_, -1, edited) != IDOK)
        return;
    // Adding at the end keeps the new format above builtIn_, which marks it as the user's in
    // FillList and in the destructor.
    formats_.Add(edited);
    FillList();
    list_.SetCurSel(list_.GetCount() - 1);
    OnSelectionChange();
    modified_ = 1;
}

void tDBReportsDlg::OnEdit()
{
    const int row = list_.GetCurSel();
    if (row < 0 || (list_.GetItemData(row) & 0xFFFF) != 3)
        return;
    const int index = static_cast<int>(list_.GetItemData(row) >> 16);
    auto& define = tTextFileExportFilter::DefineFormat();
    // The definition is edited in a copy, so cancelling leaves the list entry as it was.
    tASCIIFormatItem edited(formats_[index]);
    if (!define || define(2, formats_, index, edited) != IDOK)
        return;
    formats_[index] = edited;
    FillList();
    // FillList has moved the selection to the first row, so the edited one is selected again.
    list_.SetCurSel(row);
    OnSelectionChange();
    modified_ = 1;
}

void tDBReportsDlg::OnDelete()
{
    const int row = list_.GetCurSel();
    if (row < 0 || (list_.GetItemData(row) & 0xFFFF) != 3)
        return;
    // Removal moves the later formats down by one, which makes their packed indexes stale until
    // FillList has run. builtIn_ stays right because only formats behind it get this far.
    formats_.RemoveAt(static_cast<int>(list_.GetItemData(row) >> 16));
    FillList();
    OnSelectionChange();
    modified_ = 1;
}

// Runs twice for a report with parameters: first to open their dialog, then again from
// OnParametersConfirmed to write the page. The dialog closes only when RunRow reports a written
// page.
void tDBReportsDlg::OnOK()
{
    const int row = list_.GetCurSel();
    if (row < 0) {
        AfxMessageBox(LoadStr(dbreports::kNoRow), MB_OK);
        return;
    }
    selectedOnly_ = selected_.GetCheck() == BST_CHECKED ? 1 : 0;
    if (RunRow(row)) {
        Kodrin::ResetStatusBarMessage();
        SaveSetting(list_, stMemory);
        EnableMainWindow(true);
        // The run may have selected all records and ordered them: the selection comes back.
        if (KodrinMasterClient* client = tTolvarApp::Client())
            client->TheSelectionSet(saved_, 0);
        tDialog::OnOK();
    }
}

void tDBReportsDlg::OnCancel()
{
    Kodrin::ResetStatusBarMessage();
    EnableMainWindow(true);
    tDialog::OnCancel();
}

// Returns nonzero only when the page was written. Zero also covers the case where the parameter
// dialog has just been opened, and the caller must then keep this dialog alive to receive its
// answer.
int tDBReportsDlg::RunRow(int row)
{
    const tASCIIFormatItem format = formats_[static_cast<int>(list_.GetItemData(row) >> 16)];
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    const tSurveyPacketDefn* definition = query ? query->ParametersDefinition(format.TableID) : nullptr;
    int written = 0;
    // Written at once when there is nothing to ask for or when the answers are already held in
    // parameters_. Without the last test a confirmed report would ask again.
    if (!query || query->Class(format.TableID) == spcTable || !definition || parameters_) {
        Prepare();
        written = WriteReport(format);
    } else {
        // The parameters first, without blocking: their dialog hides this one and reports back.
        parameters_.reset(definition->Generate());
        CString caption;
        GetWindowText(caption);
        caption += LoadStr(dbreports::kParametersCaption);
        // The main window is usable while the parameters are entered; a failed opening or a cancel
        // disables it again.
        EnableMainWindow(true);
        // Asking() names this dialog only for the duration of Open, so no pointer to it is left
        // behind.
        tQueryParmDlg::Asking() = this;
        const int shown = parameters_ ? tQueryParmDlg::Open(parameters_.get(), tString(caption.GetString())) : 0;
        tQueryParmDlg::Asking() = nullptr;
        if (!shown) {
            // A packet left here would make the next run take its parameters as already confirmed.
            parameters_.reset();
            EnableMainWindow(false);
        }
    }
    Kodrin::ResetStatusBarMessage();
    return written;
}

// Goes through OnOK and not straight to WriteReport, so that the selection is put back, the list
// setting saved and the dialog closed as for any other report.
LRESULT tDBReportsDlg::OnParametersConfirmed(WPARAM, LPARAM)
{
    // The held packet makes the run write the report.
    OnOK();
    return 1;
}

LRESULT tDBReportsDlg::OnParametersCancelled(WPARAM, LPARAM)
{
    // Dropping the packet makes the next OK ask for the parameters afresh.
    parameters_.reset();
    EnableMainWindow(false);
    return 1;
}

void tDBReportsDlg::Prepare()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    // Copied even when no sorting follows, because OnOK puts saved_ back after every written
    // report; without the copy the user's selection would be replaced by a stale or empty one.
    saved_ = selection ? *selection : tSelectionSet();
    if (sortCheck_.GetCheck() != BST_CHECKED)
        return;
    // Sorting works on the selection, so for all records everything is selected first. SendMessage
    // returns only after the command was handled, and selectedOnly_ then sends WriteReport down
    // the path that reads the selection.
    if (all_.GetCheck() == BST_CHECKED) {
        if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->GetSafeHwnd())
            frame->SendMessage(WM_COMMAND, dbreports::kSelectAllRecords, 0);
        selectedOnly_ = 1;
    }
    const int item = sortList_.GetCurSel();
    if (item < 0)
        return;
    const CString chosen = sortList_.GetLBText(item);
    for (const tSurveyPacketDefn* sort : sortQueries_) {
        if (std::strcmp(tSchema::StripPrefix(sort->Caption(), "SortSS_").GetString(), chosen.GetString()) != 0)
            continue;
        tPropertyDialogFrame::DoSort(tPropertyDialogFrame::RunQuery(sort->TableName()));
        return;
    }
}

// Writes header, records and footer through the macro engine into one page and shows it. Returns 0
// before anything is started when the query or macro object is missing.
int tDBReportsDlg::WriteReport(const tASCIIFormatItem& format)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tMacros* macros = client ? client->Macro() : nullptr;
    if (!query || !macros)
        return 0;
    tReporter reporter(format.Name, tString(), 6, 0, 1);
    reporter.WriteStandardHeader();
    tString table = query->TableName(format.TableID);
    tString primary;
    tSchema::ExtractQueryPrimaryTableIdentifier(table, primary);
    tPacketRS rs(static_cast<int>(format.TableID));
    const tSurveyPacketDefn* definition = query->Definition(format.TableID);
    // The confirmed values go into the record set's own parameter packet before it is opened
    // below.
    if (definition && (definition->Class() == spcReportQuery || definition->Class() == spcSelectionQuery) &&
        rs.ParametersPacket() && parameters_)
        tPacketUtility::Assign(rs.ParametersPacket(), parameters_.get(), 1, 0, 0);
    long count = 0;
    if (selectedOnly_) {
        tSelectionSet* selection = client->TheSelectionSet();
        // The join below reads TempSS, so the selection has to be stored there first.
        if (selection)
            selection->SaveToTemporarySSTable(tTableQuery::TableTypeFromViewID(tTableQuery::TableID(primary)));
        const tString key = tTableQuery::CurrentSchema()->GetTablePrimaryKeyName(primary);
        const std::string name = table.GetString();
        // The inner join keeps just the records whose key is in TempSS, in the order of
        // TempSS.TableID. The key name comes from the primary table but is looked up in the
        // report's own table or query, which must therefore contain that column. The brackets
        // allow names with spaces.
        const std::string sql = "SELECT [" + name + "].* FROM TempSS INNER JOIN [" + name + "] ON TempSS.Handle = [" +
                                name + "].[" + key.GetString() + "] ORDER BY TempSS.TableID;";
        rs.OpenUsingSQL(sql.c_str(), name.c_str(), 3, 3, 512);
        // The count only scales the progress bar; the loop below stops at the end of the record
        // set.
        count = selection ? selection->GetSize() : 0;
    } else {
        rs.OpenTable(3);
        count = query->RecordCount(format.TableID);
    }
    // These counters and the HTML substitution are switched on for this run and set back to 0 at
    // the end, so a return added in between has to reset them too.
    macros->InitialiseSubstitutionCount(1);
    macros->InitialiseLineCount(1);
    tMacroCustomization customisation;
    customisation.Scope(LoadStr(dbreports::kScope));
    // The names of these two values come from the same strings, 8896 and 1111, that the format
    // definition dialog uses for its header and footer entries.
    customisation.Value(tString(LoadStr(dbreports::kNameValue)), static_cast<tSurveyFieldTypes>(168), format.Name);
    const char* header = Token(LoadStr(dbreports::kHeaderValue), 0);
    customisation.Value(tString(header ? header : "header"), static_cast<tSurveyFieldTypes>(168), reporter.Header());
    if (parameters_) AddParameterValues(customisation, *parameters_);
    tProgressBar progress(LoadStr(dbreports::kTitle), count, tDuration(-1.0), 0, LoadStr(dbreports::kWorking));
    progress.ShowProgress();
    macros->InitialiseDoHTMLSubstitution(1);
    const auto line = [](tString text) {
        if (text.IsEmpty() || text[text.GetLength() - 1] != '\n')
            text += "\n";
        return text;
    };
    // The header may use fields of the first record, so the set is positioned before it is
    // written. With no records it gets a null packet.
    rs.MoveFirst();
    if (!format.HeaderTemplate.IsEmpty())
        reporter.Write(line(macros->Substitute(format.HeaderTemplate, rs.IsEOF() ? nullptr : rs.RowPacket(), 0, nullptr, &customisation)));
    tString record = format.RecordTemplate;
    const int length = record.GetLength();
    // Templates are stored with a backslash and an n for a line break. One that already ends so is
    // left alone; any other gets a real newline, so "A" becomes "A" plus newline and records do
    // not run together.
    if (!(length >= 2 && record[length - 2] == '\\' && record[length - 1] == 'n'))
        record = line(record);
    tMacroParseInformation info;
    long done = 0;
    // The format's own template is tested, since record holds at least a newline by now. An empty
    // one writes no records, which gives a page of header and footer alone.
    for (rs.MoveFirst(); !rs.IsEOF() && !format.RecordTemplate.IsEmpty(); rs.MoveNext()) {
        reporter.Write(macros->Substitute(record, rs.RowPacket(), 0, &info, &customisation));
        progress.CountComplete(done++);
    }
    if (!format.FooterTemplate.IsEmpty())
        reporter.Write(line(macros->Substitute(format.FooterTemplate, static_cast<const tSurveyPacket*>(nullptr), 0, nullptr, &customisation)));
    macros->InitialiseDoHTMLSubstitution(0);
    progress.KillProgress();
    rs.Close();
    macros->InitialiseSubstitutionCount(0);
    macros->InitialiseLineCount(0);
    ++reporter;
    lastReport_ = reporter.OutputFileName().GetString();
    reporter.Show();
    return 1;
}
