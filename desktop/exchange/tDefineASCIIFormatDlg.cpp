/*
 * Edits one text format definition in a working copy, item_, which the caller reads after IDOK.
 * The constructor copies the list entry or starts a new one, OnInitDialog shows it, and OnOK
 * checks the input and gathers it back into item_. The kind chosen at construction decides the
 * captions, the record types offered, the entries of the template menus and which fields may be
 * left empty. Whenever the record type changes, OnRecordTypeChanged gives the three template edits
 * their matching menus.
 */
#include "desktop/exchange/tDefineASCIIFormatDlg.h"

#include "desktop/exchange/tAsciiDefinitionWizardDlg.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"

#include <memory>
#include <string>

namespace defineascii {

constexpr int kName = 1006;
constexpr int kDescription = 1069;
constexpr int kNullText = 1259;
constexpr int kExtension = 1290;
constexpr int kRecordType = 1100;
constexpr int kHeader = 186;
constexpr int kFooter = 187;
constexpr int kRecord = 1099;
constexpr int kWizard = 1258;
constexpr int kExplanation = 1275;
constexpr UINT kNoName = 1620;
constexpr UINT kNameUsed = 1621;
constexpr UINT kNoExportRecord = 1103;
constexpr UINT kNoImportRecord = 1104;
constexpr UINT kNoReportTemplate = 5;
constexpr UINT kTableEntry = 1106;
constexpr UINT kNoExtension = 306;
constexpr UINT kExportLabel = 1107;
constexpr UINT kExportEntries = 1108;
constexpr UINT kReportLabel = 1109;
constexpr UINT kReportNameKind = 1110;
constexpr UINT kReportEntries = 1111;
constexpr UINT kParameterEntry = 1112;
constexpr UINT kReportName = 8896;

tString Insert(UINT id, const tString& value)
{
    const char* text = Format(LoadStr(id), value.GetString());
    return tString(text ? text : "");
}

tString Text(CWnd& control)
{
    CString text;
    control.GetWindowText(text);
    return tString(text);
}

} // namespace defineascii

BEGIN_MESSAGE_MAP(tDefineASCIIFormatDlg, tDialog)
    ON_BN_CLICKED(defineascii::kWizard, OnWizard)
    ON_CBN_SELCHANGE(defineascii::kRecordType, OnRecordTypeChanged)
END_MESSAGE_MAP()

tDefineASCIIFormatDlg::tDefineASCIIFormatDlg(int kind, tASCIIFormatList* list, int index, CWnd* parent)
    : tDialog(IDD, parent), headerWizard_(tTolvarApp::Client()), footerWizard_(tTolvarApp::Client()),
      recordWizard_(tTolvarApp::Client()), header_(&headerWizard_), footer_(&footerWizard_), record_(&recordWizard_),
      kind_(kind), list_(list), index_(index)
{
    // An index outside the list, or no list, counts as a new definition. index_ is then set to -1,
    // which OnOK relies on to check the name against the whole list.
    if (index >= 0 && list && index < list->Count()) {
        item_ = (*list)[index];
    } else {
        index_ = -1;
        KodrinMasterClient* client = tTolvarApp::Client();
        item_.TableID = client && client->TableQuery() ? client->TableQuery()->PointTableID() : 0;
    }
    SetIDForHelp(kind == 0 ? 233 : kind == 1 ? 234 : 235);
}

tString tDefineASCIIFormatDlg::Shown(const tString& stored)
{
    // Backslash-n first becomes a plain newline, then every newline becomes the CR LF pair that a
    // multi-line edit control needs. The stored text A\nB is thus shown as two lines.
    return stored.Replace("\\n", "\n").Replace("\n", "\r\n");
}

tString tDefineASCIIFormatDlg::Stored(const tString& shown)
{
    // The reverse of Shown: the CR of each pair is dropped and the LF becomes backslash-n. Tabs
    // are removed, so one typed into a template is not kept.
    return shown.Replace("\r", "").Replace("\t", "").Replace("\n", "\\n");
}

void tDefineASCIIFormatDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, defineascii::kName, name_);
    DDX_Control(pDX, defineascii::kDescription, description_);
    DDX_Control(pDX, defineascii::kNullText, nullText_);
    DDX_Control(pDX, defineascii::kExtension, extension_);
    DDX_Control(pDX, defineascii::kRecordType, recordTypes_);
    DDX_Control(pDX, defineascii::kHeader, header_);
    DDX_Control(pDX, defineascii::kFooter, footer_);
    DDX_Control(pDX, defineascii::kRecord, record_);
}

BOOL tDefineASCIIFormatDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    name_.SetWindowText(item_.Name.GetString());
    description_.SetWindowText(item_.Description.GetString());
    nullText_.SetWindowText(item_.NullText.GetString());
    extension_.SetWindowText(item_.Extension.GetString());
    header_.SetWindowText(Shown(item_.HeaderTemplate).GetString());
    record_.SetWindowText(Shown(item_.RecordTemplate).GetString());
    footer_.SetWindowText(Shown(item_.FooterTemplate).GetString());
    FillRecordTypes();
    // Titles and explanations alternate in the string table: kind 0 uses 1097 and 1098, kind 1
    // uses 1099 and 1100, kind 2 uses 1101 and 1102.
    SetWindowText(LoadStr(1097 + 2 * static_cast<UINT>(kind_)));
    if (CWnd* explanation = GetDlgItem(defineascii::kExplanation))
        explanation->SetWindowText(LoadStr(1098 + 2 * static_cast<UINT>(kind_)));
    // Reports have no null text or extension of their own. The disabled fields show the global
    // null string and a fixed text for information, and OnOK stores both as empty.
    if (kind_ == 2) {
        nullText_.EnableWindow(FALSE);
        nullText_.SetWindowText(tDisplaySettings::Global()->NullString().GetString());
        extension_.EnableWindow(FALSE);
        extension_.SetWindowText(LoadStr(defineascii::kNoExtension));
    }
    // Selecting an entry from code sends no CBN_SELCHANGE, so the menus are set up by hand for the
    // first time.
    OnRecordTypeChanged();
    return TRUE;
}

// Fills the combo box and selects the entry of item_.TableID, or the first one if that table is
// not offered. Without a query object or schema the list stays empty, and SelectedTable then
// returns -1.
void tDefineASCIIFormatDlg::FillRecordTypes()
{
    recordTypes_.ResetContent();
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    const tSchema* schema = tTableQuery::CurrentSchema();
    if (!query || !schema)
        return;
    tString remembered;
    const auto add = [&](const tString& text, long id, int isQuery) {
        const int at = recordTypes_.AddString(text.GetString());
        // The table id goes in the high part and the query mark in the low part: query 12 is
        // stored as 12 * 65536 + 1 = 786433, and dividing by 65536 in SelectedTable gives 12
        // again.
        recordTypes_.SetItemData(at, static_cast<DWORD_PTR>(id * 65536 + isQuery));
        if (id == item_.TableID)
            remembered = text;
    };
    // An import offers the point table and nothing else; exports and reports offer the tables and
    // the report queries.
    if (kind_ == 1) {
        const long points = query->PointTableID();
        const tSurveyPacketDefn* d = query->Definition(points);
        add(defineascii::Insert(defineascii::kTableEntry, d ? d->Caption() : tString()), points, 0);
    } else {
        for (int id = 0; id < schema->ViewCount(); ++id) {
            const tSurveyPacketDefn* d = schema->View(id);
            // Tables whose lowest flag bit is set are left out.
            if (d && d->Class() == spcTable && !(d->PacketTypeInfo().flags & 1))
                add(defineascii::Insert(defineascii::kTableEntry, d->Caption()), id, 0);
        }
        for (int id = 0; id < schema->ViewCount(); ++id) {
            const tSurveyPacketDefn* d = schema->View(id);
            if (!d || d->Class() != spcReportQuery)
                continue;
            tString caption = tSchema::RemoveQueryPrimaryTableIdentifier(query->TableCaption(id));
            // Repeated prefixes are all cut, so "Report_Report_Levels" is listed as "Levels".
            while (caption.Left(7) == "Report_")
                caption = caption.Mid(7);
            // The dots mark a query with parameters, as in the list of reports.
            if (query->ParametersDefinition(id))
                caption += "...";
            add(caption, id, 1);
        }
    }
    // Found again by its text and not by a remembered position, which entries added later could
    // have shifted in a sorted box.
    int selected = remembered.IsEmpty() ? -1 : recordTypes_.FindStringExact(0, remembered.GetString());
    recordTypes_.SetCurSel(selected >= 0 ? selected : 0);
}

// Returns -1 when nothing is selected, so callers have to expect an id that is no table.
long tDefineASCIIFormatDlg::SelectedTable() const
{
    const int at = recordTypes_.GetCurSel();
    return at < 0 ? -1 : static_cast<long>(recordTypes_.GetItemData(at) / 65536);
}

void tDefineASCIIFormatDlg::OnRecordTypeChanged()
{
    if (recordTypes_.GetCurSel() < 0) {
        // With no record type, the three menus are given -1 as their table, so none keeps the
        // fields of an earlier choice.
        for (tMacroEditWizard* wizard : {&headerWizard_, &footerWizard_, &recordWizard_})
            wizard->Context(-1, 1, 0);
        return;
    }
    const long table = SelectedTable();
    // The header and footer offer the export's or the report's own values, and a query's
    // parameters; the record offers the fields of the record type.
    tString label;
    tArrayOfStrings entries;
    if (kind_ == 0) {
        label = LoadStr(defineascii::kExportLabel);
        entries.Add(tString(LoadStr(defineascii::kExportEntries)));
    } else if (kind_ == 2) {
        label = LoadStr(defineascii::kReportLabel);
        const char* second = Token(LoadStr(defineascii::kReportNameKind), 1);
        // An entry has the form |name|kind|. The kind is the second part of its string, or empty
        // if there is none.
        entries.Add(tString((std::string("|") + LoadStr(defineascii::kReportName) + "|" + (second ? second : "") + "|").c_str()));
        entries.Add(tString(LoadStr(defineascii::kReportEntries)));
    }
    // A query's parameters are offered under their captions, with one entry for each field of the
    // parameter definition. Imports skip this step.
    if (kind_ != 1) {
        KodrinMasterClient* client = tTolvarApp::Client();
        tTableQuery* query = client ? client->TableQuery() : nullptr;
        if (const tSurveyPacketDefn* parameters = query ? query->ParametersDefinition(table) : nullptr)
            for (int f = 0; f < parameters->FieldCount(); ++f)
                entries.Add(tString((std::string("|") + parameters->Caption(f).GetString() + "|" +
                                     LoadStr(defineascii::kParameterEntry) + "|").c_str()));
    }
    const long fieldsToo = kind_ != 1 ? 1 : 0;
    for (tMacroEditWizard* wizard : {&headerWizard_, &footerWizard_}) {
        // Header and footer get table 0 instead of the chosen one, plus the named entries gathered
        // above. For an import there are no such entries, and NamedContext is not called.
        wizard->Context(0, fieldsToo, 0);
        if (entries.GetSize() > 0)
            wizard->NamedContext(label, entries);
    }
    recordWizard_.Context(table, fieldsToo, 0);
}

void tDefineASCIIFormatDlg::OnWizard()
{
    auto wizard = std::make_unique<tAsciiDefinitionWizardDlg>(kind_, this);
    wizard->TableID = SelectedTable();
    if (wizard->DoModal() == IDOK) {
        // The wizard's result replaces the text of all three edits, including what was typed
        // there. It reaches item_ only through OnOK, so cancelling this dialog still discards it.
        header_.SetWindowText(Shown(wizard->HeaderTemplate).GetString());
        record_.SetWindowText(Shown(wizard->RecordTemplate).GetString());
        footer_.SetWindowText(Shown(wizard->FooterTemplate).GetString());
    }
}

// Checks the name first, then the templates, and returns with the dialog open at the first
// problem. item_ may be partly filled by then, so its contents count only after IDOK.
void tDefineASCIIFormatDlg::OnOK()
{
    const tString name = defineascii::Text(name_).Strip(tString::StripBoth, " ", true);
    if (name.IsEmpty()) {
        AfxMessageBox(LoadStr(defineascii::kNoName), MB_OK);
        GotoDlgCtrl(&name_);
        return;
    }
    item_.Name = name;
    // An existing format that keeps its name skips the search, as it would otherwise find itself
    // in the list. New definitions are always checked.
    const bool renamed = index_ < 0 || !list_ || index_ >= list_->Count() || name != (*list_)[index_].Name;
    if (renamed && list_)
        for (int i = 0; i < list_->Count(); ++i)
            if ((*list_)[i].Name.Lower() == name.Lower()) {
                AfxMessageBox(defineascii::Insert(defineascii::kNameUsed, name).GetString(), MB_OK);
                return;
            }
    item_.Description = defineascii::Text(description_);
    item_.HeaderTemplate = Stored(defineascii::Text(header_));
    item_.FooterTemplate = Stored(defineascii::Text(footer_));
    const tString record = defineascii::Text(record_);
    if (record.IsEmpty()) {
        // A report may consist of a header without records, and the report writer then skips its
        // record loop. A footer alone is not enough, and exports and imports must have a record
        // template.
        const bool accepted = kind_ == 2 && !defineascii::Text(header_).IsEmpty();
        if (!accepted) {
            AfxMessageBox(LoadStr(kind_ == 0   ? defineascii::kNoExportRecord
                                  : kind_ == 1 ? defineascii::kNoImportRecord
                                               : defineascii::kNoReportTemplate),
                          MB_OK);
            GotoDlgCtrl(&record_);
            return;
        }
    }
    item_.RecordTemplate = Stored(record);
    if (kind_ == 2) {
        item_.NullText = tString();
        item_.Extension = tString();
    } else {
        item_.NullText = defineascii::Text(nullText_);
        tString extension = defineascii::Text(extension_);
        int skip = 0;
        // Takes the extension in the form of a file pattern too: for "*.txt" two characters are
        // skipped and "txt" is stored.
        while (skip < extension.GetLength() && (extension[skip] == '*' || extension[skip] == '.'))
            ++skip;
        item_.Extension = extension.Mid(skip).Strip(tString::StripBoth, " ", true);
    }
    item_.TableID = SelectedTable();
    KodrinMasterClient* client = tTolvarApp::Client();
    // The table's name is stored beside its id and taken from the same selection, so the two
    // describe one table. Without a client the earlier name stays.
    if (client && client->TableQuery())
        item_.TableName = client->TableQuery()->TableName(item_.TableID);
    EndDialog(IDOK);
}
