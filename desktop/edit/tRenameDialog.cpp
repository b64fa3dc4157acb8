/*
 * Renames points in one undoable run: numbering them from a start name, adding a prefix or suffix,
 * or adding an amount to the number at the end of the name. The dialog gathers the text of the
 * chosen mode, and OnOK passes it to RenamePoints, which asks WantedName for the new name of a
 * point. Rows are read and written in blocks through the point table, while names that this route
 * cannot take go through a record set. Both routes add to one list of records, from which
 * shortened names are written again and the optional report is made. A failure at any point of the
 * run unwinds all of it.
 */
#include "desktop/edit/tRenameDialog.h"

#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "desktop/edit/tEditTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tUndoManager.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Controls.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace rename_dialog {

constexpr int kStartEdit = 1290;
// The index is the mode: button k, edit k and buffers_[k] belong together. The message map repeats
// these ids as plain numbers, so a changed id has to be changed there too.
constexpr int kModeButtons[4] = {1006, 1256, 1258, 1259};
constexpr int kModeEdits[4] = {1290, 1291, 1292, 1293};
constexpr int kReport = 1125;
constexpr int kSelected = 1236;
constexpr int kAll = 1237;
constexpr int kNameField = 170;
constexpr int kRecordIDField = 10;

// Outlives the dialog, so the next one opens with the report choice of the last run.
bool g_reportWanted = false;

// Stops a run; the message has been shown.
struct tStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Name(const tSurveyPacket& row, int field)
{
    tString name;
    row.GetField(field, name);
    return name.GetString();
}

}  // namespace rename_dialog

// Splits a name into its text and the number at its end, ignoring trailing blanks. The width is
// the digit count if the number has a leading zero, otherwise 1, and 0 means there is no number:
// "A007" gives "A", 7 and 3, "A12" gives "A", 12 and 1, "AB" gives "AB", 0 and 0. It returns 0 for
// a number above INT_MAX.
int SplitTrailingNumber(const tString& text, tString& prefix, long& number, int& width)
{
    const std::string s = text.GetString();
    size_t end = s.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1])))
        --end;
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(s[start - 1])))
        --start;
    number = 0;
    width = 0;
    prefix = tString(s.substr(0, start).c_str());
    if (start == end) {
        // No digit run: the name stands whole as its prefix.
        prefix = tString(s.substr(0, end).c_str());
        return 1;
    }
    long long value = 0;
    for (size_t i = start; i < end; ++i) {
        value = value * 10 + (s[i] - '0');
        // Tested after each digit, so even a very long run of digits ends here before the 64-bit
        // value could overflow.
        if (value > INT_MAX)
            return 0;
    }
    number = static_cast<long>(value);
    width = s[start] == '0' ? static_cast<int>(end - start) : 1;
    return 1;
}

// The width is a minimum filled with zeros: "A", 8 and width 3 give "A008", while 1000 with the
// same width gives "A1000". A negative number is left out, so prefix and suffix are joined
// directly.
tString FormatNumberedName(const tString& prefix, long number, int width, const tString& suffix)
{
    std::string out = prefix.GetString();
    if (number >= 0) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%0*ld", width, number);
        out += digits;
    }
    out += suffix.GetString();
    return tString(out.c_str());
}

BEGIN_MESSAGE_MAP(tRenameDialog, tDialog)
    ON_BN_CLICKED(1006, OnMode0)
    ON_BN_CLICKED(1256, OnMode1)
    ON_BN_CLICKED(1258, OnMode2)
    ON_BN_CLICKED(1259, OnMode3)
    ON_EN_SETFOCUS(1290, OnMode0)
    ON_EN_SETFOCUS(1291, OnMode1)
    ON_EN_SETFOCUS(1292, OnMode2)
    ON_EN_SETFOCUS(1293, OnMode3)
END_MESSAGE_MAP()

tRenameDialog::tRenameDialog(CWnd* parent) : tDialog(IDD, parent)
{
    // The length counts the closing zero, so the default leaves 15 characters. A length from the
    // name utility is taken only above 1, which leaves room for at least one character.
    nameLength_ = 16;
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tNameUtility* names = client ? client->NameUtility() : nullptr;
    const int points = query ? static_cast<int>(query->PointTableID()) : -1;
    if (names && query) {
        unsigned length = 0;
        if (names->AutoNameLength(points, length) && length > 1)
            nameLength_ = length;
    }
    for (int k = 0; k < 4; ++k) {
        buffers_.push_back(std::make_unique<char[]>(nameLength_));
        buffers_.back()[0] = '\0';
    }
    tString next;
    if (names && query && names->AutoName(points, next)) {
        std::strncpy(buffers_[0].get(), next.GetString(), nameLength_ - 1);
        // strncpy writes no closing zero when the source fills the space, so it is set by hand.
        buffers_[0][nameLength_ - 1] = '\0';
    }
}

tRenameDialog::~tRenameDialog() = default;

void tRenameDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    for (int k = 0; k < 4; ++k) {
        // While the dialog is being set up all four edits are filled. Later just the edit of the
        // checked mode is exchanged, so an entry left in another edit cannot stop OK.
        if (!initialising_ && !IsDlgButtonChecked(rename_dialog::kModeButtons[k]))
            continue;
        if (k == 3 && pDX->m_bSaveAndValidate) {
            // The amount must be an integer: the framework's own message refuses anything else.
            int amount = 0;
            // The number is read for its check alone and then dropped. The text itself goes into
            // the buffer below, because its leading zeros matter: WantedName uses the typed width.
            DDX_Text(pDX, rename_dialog::kModeEdits[k], amount);
        }
        DDX_Name(pDX, rename_dialog::kModeEdits[k], buffers_[static_cast<size_t>(k)].get(), static_cast<int>(nameLength_));
    }
}

BOOL tRenameDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    initialising_ = false;
    for (int id : rename_dialog::kModeEdits)
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->LimitText(static_cast<int>(nameLength_) - 1);
    if (auto* start = dynamic_cast<CEdit*>(GetDlgItem(rename_dialog::kStartEdit))) {
        start->SetFocus();
        start->SetSel(0, -1);
    }
    ChooseMode(0);
    CheckDlgButton(rename_dialog::kReport, rename_dialog::g_reportWanted ? BST_CHECKED : BST_UNCHECKED);
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    if (selection && !selection->IsEmpty()) {
        CheckRadioButton(rename_dialog::kSelected, rename_dialog::kAll, rename_dialog::kSelected);
    } else {
        // With nothing selected the run covers all points, and disabling both buttons keeps that
        // choice fixed.
        CheckRadioButton(rename_dialog::kSelected, rename_dialog::kAll, rename_dialog::kAll);
        GetDlgItem(rename_dialog::kSelected)->EnableWindow(FALSE);
        GetDlgItem(rename_dialog::kAll)->EnableWindow(FALSE);
    }
    return FALSE;
}

void tRenameDialog::ChooseMode(int mode)
{
    // The button ids are not consecutive, so they are set one by one; a range call would also
    // reach for the ids between them.
    for (int k = 0; k < 4; ++k)
        CheckDlgButton(rename_dialog::kModeButtons[k], k == mode ? BST_CHECKED : BST_UNCHECKED);
}

void tRenameDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    mode_ = 0;
    for (int k = 0; k < 4; ++k)
        if (IsDlgButtonChecked(rename_dialog::kModeButtons[k]))
            mode_ = k;
    const tString text(buffers_[static_cast<size_t>(mode_)].get());
    const std::string s = text.GetString();
    // A start name that does not end in a digit has to be confirmed, and Cancel returns to the
    // dialog with the entry intact. An empty start name passes without the question; the test for
    // it also protects back(), which needs at least one character.
    if (mode_ == ModeRenumber && !s.empty() && !std::isdigit(static_cast<unsigned char>(s.back()))) {
        char message[1024];
        std::snprintf(message, sizeof message, edit_texts::Text(edit_texts::kStartNotNumbered).GetString(), s.c_str());
        if (AfxMessageBox(message, MB_OKCANCEL) != IDOK)
            return;
    }
    if (CWnd* parent = GetParent()) {
        // The modal dialog has the parent disabled. It is enabled, and repainted where the dialog
        // stood, before the run starts, since a long run would otherwise leave the old picture on
        // screen.
        parent->EnableWindow(TRUE);
        ShowWindow(SW_HIDE);
        parent->Invalidate();
        parent->UpdateWindow();
    } else {
        ShowWindow(SW_HIDE);
    }
    rename_dialog::g_reportWanted = IsDlgButtonChecked(rename_dialog::kReport) != 0;
    const int selectedOnly = IsDlgButtonChecked(rename_dialog::kSelected) ? 1 : 0;
    RenamePoints(text, mode_, rename_dialog::g_reportWanted ? 1 : 0, selectedOnly);
    EndDialog(IDOK);
}

// Makes the new name for one record. In renumber mode it also advances running, so it must be
// called once per renamed record and in the run's order. In the adding mode an old name "P009"
// with the amount 3 gives "P012"; with the amount typed as "0005" the wider width wins and gives
// "P0014". Where no valid number results, the user sees a message and the exception ends the run.
tString tRenameDialog::WantedName(int mode, const tString& text, tString& running, const tString& oldName, long amount,
                                  int typedWidth)
{
    switch (mode) {
    case ModeRenumber: {
        const tString name = running;
        tNameUtility::Next(running);
        return name;
    }
    case ModePrefix: return tString((std::string(text.GetString()) + oldName.GetString()).c_str());
    case ModeSuffix: return tString((std::string(oldName.GetString()) + text.GetString()).c_str());
    default: break;
    }
    tString prefix;
    long number = 0;
    int width = 0;
    if (!SplitTrailingNumber(oldName, prefix, number, width)) {
        AfxMessageBox(edit_texts::Format(edit_texts::kNumberTooLarge, {oldName.GetString()}), MB_OK);
        throw rename_dialog::tStop("number too large");
    }
    // A name without a number at its end has nothing to add to and is kept unchanged.
    if (width == 0)
        return oldName;
    // Both values can be near INT_MAX and long has 32 bits on Windows, so the sum is formed in 64
    // bits and then checked.
    const long long sum = static_cast<long long>(number) + amount;
    if (sum < 0) {
        // The old number is never negative, so the sum falls below zero only with a negative
        // amount; it is negated for the message, -5 being shown as 5.
        AfxMessageBox(edit_texts::Format(edit_texts::kBelowZero, {oldName.GetString(), std::to_string(-static_cast<long long>(amount))}), MB_OK);
        throw rename_dialog::tStop("below zero");
    }
    if (sum > INT_MAX) {
        AfxMessageBox(edit_texts::Format(edit_texts::kNumberTooLarge, {oldName.GetString()}), MB_OK);
        throw rename_dialog::tStop("number too large");
    }
    return FormatNumberedName(prefix, static_cast<long>(sum), width > typedWidth ? width : typedWidth, tString());
}

// Returns 1 when the run went through and 0 when it could not start or was undone. reportFile_ is
// emptied first and is set again only if a report is shown.
int tRenameDialog::RenamePoints(const tString& text, int mode, int reportWanted, int selectedOnly)
{
    reportFile_ = tString();
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client || !client->TableQuery() || !client->TheUndoManager())
        return 0;
    tTableQuery* query = client->TableQuery();
    tSelectionSet* selection = client->TheSelectionSet();
    const long pointTable = query->PointTableID();
    tString running = text;
    std::vector<std::unique_ptr<tRenameRec>> records;
    std::unique_ptr<tReporterHTML> report;
    int ended = 1;
    {
        // The wait cursor for the whole run; it is gone before the report shows.
        win::WaitCursorScope wait;
        tUndoAction action(*client->TheUndoManager(), tString(edit_texts::Text(edit_texts::kRenameUndo).GetString()));
        tPacketRS rs(static_cast<int>(pointTable));
        std::unique_ptr<tProgressBar> progress;
        try {
            // Through the point record set go the names that are not plain ASCII of less than 255
            // bytes (the set stores them as it stores texts, a name too long cut): the rows as
            // they are when the set is first needed. The run writes each row it renames once (a
            // cut name twice), and nothing else writes point rows while it runs, so a row is not
            // read again each time the run moves onto it after writing another.
            tSurveyPacket* row = nullptr;
            int nameField = -1, idField = -1;
            bool setOpen = false;
            // Opens the record set on first need and does nothing on later calls. row and the two
            // field numbers are valid only after it has run, so code that uses them has to call it
            // first.
            const auto openSet = [&] {
                if (setOpen) return;
                setOpen = true;
                rs.Open(nullptr, ado::adOpenStatic, 3, ado::adCmdTableDirect);
                row = rs.RowPacket();
                if (!row || !tPacketUtility::FindFieldOfType(row, rename_dialog::kNameField, nameField) ||
                    !tPacketUtility::FindFieldOfType(row, rename_dialog::kRecordIDField, idField))
                    throw rename_dialog::tStop("the point table has no name field");
            };
            tAccessTable points(ttPoint);
            // Without the point rows' name column every name goes through the record set.
            const bool together = points.ColumnIndex("Name") == 1;
            if (!together) openSet();
            if (reportWanted) {
                report = std::make_unique<tReporterHTML>();
                if (!report->InitReport(tReporterBase::PrependTemplateDir("Rename_Pts.html"),
                                        tString(edit_texts::Text(edit_texts::kRenameReport).GetString()), 15, 0, 0,
                                        "report header", 0, nullptr, tString()))
                    report.reset();
            }
            const long total = selectedOnly && selection ? static_cast<long>(selection->Count()) : query->RecordCount(pointTable);
            progress = std::make_unique<tProgressBar>(tString(edit_texts::Text(edit_texts::kRenameProgress).GetString()), total,
                                                      tDuration(-1.0), 0,
                                                      tString(edit_texts::Text(edit_texts::kWorking).GetString()));
            progress->ShowProgress();
            tString typedPrefix;
            long amount = 0;
            int typedWidth = 0;
            if (mode == ModeAdd) {
                if (!SplitTrailingNumber(text, typedPrefix, amount, typedWidth)) {
                    AfxMessageBox(edit_texts::Format(edit_texts::kNumberTooLarge, {text.GetString()}), MB_OK);
                    throw rename_dialog::tStop("amount too large");
                }
                // The split leaves the sign in the prefix: "-5" gives "-" and 5, and the amount
                // becomes -5.
                if (std::string(typedPrefix.GetString()).find('-') != std::string::npos)
                    amount = -amount;
            }
            // The row the set is on, renamed to the wanted name (given, or made from its name).
            auto renameRow = [&](long recordID, const tString* wanted) {
                auto rec = std::make_unique<tRenameRec>();
                rec->RecordID = recordID;
                rec->OldName = tString(rename_dialog::Name(*row, nameField).c_str());
                rs.Edit();
                rec->WantedName = wanted ? *wanted : WantedName(mode, text, running, rec->OldName, amount, typedWidth);
                row->SetField(nameField, rec->WantedName);
                if (FAILED(rs.Update()))
                    throw rename_dialog::tStop("a point could not be written");
                // The name is read back after the write, since the set may have stored it
                // shortened. A difference from the wanted name is what sends the record to the
                // second write after the main loop.
                rec->StoredName = tString(rename_dialog::Name(*row, nameField).c_str());
                records.push_back(std::move(rec));
            };
            const auto throughSet = [&](long recordID, const tString* wanted) {
                openSet();
                if (rs.SeekByHandle(recordID) == 1) renameRow(recordID, wanted);
            };
            const auto plain = [](const char* name) {
                size_t n = 0;
                for (; name[n] != 0; ++n)
                    if (static_cast<unsigned char>(name[n]) > 0x7F) return false;
                return n < 255;
            };
            // The ids in the run's order (0 for a selected record of another table).
            std::vector<long> order;
            if (selectedOnly && selection) {
                for (long i = 0; i < total; ++i) {
                    const tRecordHandle handle = selection->GetAt(static_cast<int>(i));
                    order.push_back(handle.TableID() == tTableQuery::TableID(pointTable) ? handle.recordID : 0);
                }
            } else if (together) {
                order = points.IDs();
            } else {
                // The names are written after the walk, so a rewritten row is never met twice.
                for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                    std::int32_t id = 0;
                    row->GetField(idField, id);
                    order.push_back(id);
                }
            }
            // A turn's rows as read and as renamed, written together at the turn's end.
            std::deque<tZorPointTbl> read, renamed;
            std::unordered_map<long, const tZorPointTbl*> readOf;
            std::unordered_set<long> done;
            std::vector<std::pair<const void*, const void*>> pending;
            // Has to run before a row is reread or the record set is used, so that both find the
            // renames made so far.
            const auto writePending = [&] {
                points.UpdateTogether(pending);
                pending.clear();
            };
            long counted = 0;
            for (size_t first = 0; first < order.size(); first += tAccessTable::kReadTogether) {
                const size_t last = std::min(order.size(), first + tAccessTable::kReadTogether);
                read.clear();
                renamed.clear();
                readOf.clear();
                if (together) {
                    std::vector<long> ids;
                    for (size_t k = first; k < last; ++k)
                        if (order[k] != 0) ids.push_back(order[k]);
                    tZorPointTbl at{};
                    points.ReadTogether(ids, &at, [&] {
                        // The same buffer receives row after row, so its content is copied before
                        // the next one arrives.
                        read.push_back(at);
                        readOf[at.PointID] = &read.back();
                        return true;
                    });
                }
                // Names are given in the sequence of order, not in that of reading, which is why
                // the rows are looked up by id. Renumbering depends on this.
                for (size_t k = first; k < last; ++k) {
                    progress->CountComplete(counted++);
                    const long id = order[k];
                    if (id == 0) continue;
                    if (!together) {
                        throughSet(id, nullptr);
                        continue;
                    }
                    const auto found = readOf.find(id);
                    const tZorPointTbl* stored = found == readOf.end() ? nullptr : found->second;
                    if (!done.insert(id).second) {
                        // A record met again: its row as written before.
                        writePending();
                        tZorPointTbl again{};
                        if (!points.Read(id, &again)) continue;
                        read.push_back(again);
                        stored = &read.back();
                    }
                    if (!stored) continue;   // as a seek that finds no row
                    // The old name itself cannot be handled as plain text here, so the record set
                    // reads it and makes the new name from its own reading.
                    if (!plain(stored->Name)) {
                        writePending();
                        throughSet(id, nullptr);
                        continue;
                    }
                    auto rec = std::make_unique<tRenameRec>();
                    rec->RecordID = id;
                    rec->OldName = tString(stored->Name);
                    rec->WantedName = WantedName(mode, text, running, rec->OldName, amount, typedWidth);
                    if (!plain(rec->WantedName.GetString())) {
                        writePending();
                        // The name already made is handed over. Making it again inside renameRow
                        // would use up a second number in renumber mode.
                        const tString wanted = rec->WantedName;
                        throughSet(id, &wanted);
                        continue;
                    }
                    // The whole row is copied and just its name replaced, so the other fields are
                    // written back as read. The strcpy relies on plain having limited the name to
                    // 254 bytes.
                    renamed.push_back(*stored);
                    std::strcpy(renamed.back().Name, rec->WantedName.GetString());
                    pending.emplace_back(stored, &renamed.back());
                    rec->StoredName = rec->WantedName;
                    records.push_back(std::move(rec));
                }
                writePending();
            }
            for (auto& rec : records) {
                // Equal names need no more work, which covers all records written in blocks, as
                // their stored name was set to the wanted one. The others are written a second
                // time, and what the row holds afterwards becomes the final name.
                if (std::strcmp(rec->WantedName.GetString(), rec->StoredName.GetString()) == 0) continue;
                openSet();
                if (rs.SeekByHandle(rec->RecordID) != 1) continue;
                rs.Edit();
                row->SetField(nameField, rec->WantedName);
                if (FAILED(rs.Update()))
                    throw rename_dialog::tStop("a point could not be written");
                rec->FinalName = tString(rename_dialog::Name(*row, nameField).c_str());
            }
            if (report) {
                report->OutputSection("TableHeader", nullptr, nullptr, 1);
                for (auto& rec : records) {
                    tMacroCustomization values;
                    values.Scope("$Rename");
                    values.Value("OriginalName", sftString, rec->OldName);
                    const bool second = std::strcmp(rec->WantedName.GetString(), rec->StoredName.GetString()) != 0;
                    // For a name written twice the report shows what was finally stored, not what
                    // was asked for.
                    values.Value("NewName", sftString, second ? rec->FinalName : rec->WantedName);
                    report->OutputSection("TableRow", &values, query->RecordData(tRecordHandle(pointTable, rec->RecordID)), 1);
                }
                report->OutputSection("TableFooter", nullptr, nullptr, 0);
            }
        } catch (const std::exception&) {
            // Also reached by tStop, whose cause the user may already have seen. Undoing the
            // action takes back blocks that were already written, and dropping the report keeps it
            // from listing renames that no longer exist. _com_error does not derive from
            // std::exception, so it needs the handler of its own below.
            action.Unwind();
            report.reset();
            ended = 0;
        } catch (const _com_error&) {
            // An error of the data engine: every rename of the run is undone.
            action.Unwind();
            report.reset();
            ended = 0;
        }
        // Runs after success and failure alike, so the set is closed and the progress display
        // removed in both cases.
        records.clear();
        rs.Close();
        if (progress)
            progress->KillProgress();
        Kodrin::ResetStatusBarMessage();
    }
    if (report) {
        report->Show();
        reportFile_ = report->OutputFileName();
    }
    return ended;
}
