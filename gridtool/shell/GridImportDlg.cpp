/*
 * Runs the import list: the user picks a converter or template, then one or more foreign files,
 * and each file is converted in turn. OnImport chooses the files and calls ConvertFile for each,
 * which either runs a built-in converter or hands over to ImportWithTemplate. The list, the item
 * data of its entries and paths_ together tie a shown text to its template file, so they are
 * refilled together. New and Edit work on the template held by wizard_, which must exist before a
 * template is read into it. Folders and the template counter are kept between runs in the "File"
 * section of the profile.
 */
#include "gridtool/shell/GridImportDlg.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/convert/GridConverters.h"
#include "gridtool/import/GridImportTemplate.h"
#include "gridtool/import/TemplateImport.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/OutputDialogs.h"
#include "gridtool/shell/ProgressWindow.h"
#include "gridtool/shell/TemplateWizard.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

BEGIN_MESSAGE_MAP(CGridImportDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_TEMPLATES, OnSelchangeTemplates)
    ON_LBN_DBLCLK(IDC_TEMPLATES, OnDblclkTemplates)
    ON_BN_CLICKED(IDC_TEMPLATE_NEW, OnNew)
    ON_BN_CLICKED(IDC_TEMPLATE_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_TEMPLATE_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_TEMPLATE_IMPORT, OnImport)
END_MESSAGE_MAP()

namespace {

// An absent application object and an absent entry both give an empty string, so callers need to
// handle only that one case.
std::string FileSetting(const char* entry)
{
    CWinApp* app = AfxGetApp();
    return app ? std::string(app->GetProfileString("File", entry, "").GetString()) : std::string();
}

void WriteFileSetting(const char* entry, const std::string& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString("File", entry, value.c_str());
}

// The comparison uses the shown text, since the list stores no converter kind with its entries.
bool IsBuiltIn(const std::string& text)
{
    for (const drummel::ConverterEntry& e : drummel::ConverterTable())
        if (drummel::LoadResourceText(e.listText) == text)
            return true;
    return false;
}

// Returns null when no table row has the kind. OnImport then offers only the filter for all files.
const drummel::ConverterEntry* EntryOf(drummel::ConverterKind kind)
{
    for (const drummel::ConverterEntry& e : drummel::ConverterTable())
        if (e.kind == kind)
            return &e;
    return nullptr;
}

} // namespace

CGridImportDlg::CGridImportDlg(CWnd* parent) : CDialog(IDD_GRID_IMPORT, parent) {}

// Defined here and not in the header, because destroying wizard_ needs the complete
// CTemplateWizard type, which the header only declares.
CGridImportDlg::~CGridImportDlg() = default;

std::string CGridImportDlg::TemplateFolder() { return FileSetting("Data"); }

BOOL CGridImportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillTemplateList();
    // Nothing is selected in a freshly filled list, so all three buttons start disabled.
    EnableEntryButtons(false, false);
    return TRUE;
}

// Edit and Delete share one switch, as both need a template file; Import has its own because the
// built-in converters can use it too.
void CGridImportDlg::EnableEntryButtons(bool import, bool edit)
{
    if (CWnd* b = GetDlgItem(IDC_TEMPLATE_IMPORT))
        b->EnableWindow(import);
    if (CWnd* b = GetDlgItem(IDC_TEMPLATE_EDIT))
        b->EnableWindow(edit);
    if (CWnd* b = GetDlgItem(IDC_TEMPLATE_DELETE))
        b->EnableWindow(edit);
}

void CGridImportDlg::FillTemplateList()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES));
    if (!list)
        return;
    list->ResetContent();
    paths_.clear();
    for (const drummel::TemplateListEntry& entry : drummel::ListTemplates(TemplateFolder())) {
        // The row that AddString returns depends on where the list places the text, and later
        // insertions can move it. The item data therefore carries the entry's position in paths_.
        // If the third entry read lands in row 0, row 0 still holds 2 and finds paths_[2].
        const int index = list->AddString(entry.description.c_str());
        list->SetItemData(index, paths_.size());
        paths_.push_back(entry.path);
    }
}

// Goes from row to item data to paths_. A missing list, a row outside the list (such as -1 for no
// selection) or a slot beyond paths_ gives an empty path, which callers treat as no template file.
std::string CGridImportDlg::EntryPath(int index) const
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES));
    if (!list || index < 0 || index >= list->GetCount())
        return {};
    const auto slot = static_cast<std::size_t>(list->GetItemData(index));
    return slot < paths_.size() ? paths_[slot] : std::string();
}

void CGridImportDlg::OnSelchangeTemplates()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES));
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0)
        return;
    CString text;
    list->GetText(index, text);
    EnableEntryButtons(true, !IsBuiltIn(text.GetString()));
}

void CGridImportDlg::OnDblclkTemplates()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES));
    if (!list || list->GetCurSel() < 0) {
        AfxMessageBox("You must select a template.", MB_ICONEXCLAMATION);
        return;
    }
    OnImport();
}

// The wizard receives the texts of all the entries now in the list, the built-in ones included.
// The pages must exist before OnEdit can read a template into wizard_->tmpl.
void CGridImportDlg::CreatePages(bool editing)
{
    std::vector<std::string> texts;
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES)))
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            texts.emplace_back(text.GetString());
        }
    wizard_ = std::make_unique<CTemplateWizard>(this, std::move(texts), editing);
    wizard_->CreatePages();
}

void CGridImportDlg::DeletePages() { wizard_.reset(); }

// Without a wizard the answer is false, the same as for a wizard that was not finished.
bool CGridImportDlg::RunWizard() { return wizard_ && wizard_->RunWizard(); }

bool CGridImportDlg::IsComplete() { return wizard_ && wizard_->IsComplete(); }

// Picks the first row whose text matches exactly. Setting the selection from code sends no
// selection-change message, so the buttons are enabled here; all three are, because the callers
// pass the description of a user template.
void CGridImportDlg::SelectDescription(const std::string& description)
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES));
    if (!list)
        return;
    for (int index = 0; index < list->GetCount(); ++index) {
        CString text;
        list->GetText(index, text);
        if (text.GetString() == description) {
            list->SetCurSel(index);
            EnableEntryButtons(true, true);
            return;
        }
    }
}

void CGridImportDlg::OnNew()
{
    CreatePages(false);
    if (RunWizard()) {
        // The number is taken before the file is written, so it is used once even when the write
        // is declined or fails.
        const std::string stored = FileSetting("GIT Next");
        // strtol reports overflow only by setting errno, so an old value has to be cleared first.
        // A stored "12" gives 12, an empty entry or plain words give 0, and numbers that are
        // negative or above 999999 start again from 0.
        errno = 0;
        char* end = nullptr;
        long last = std::strtol(stored.c_str(), &end, 10);
        if (errno == ERANGE || last < 0 || last > 999999)
            last = 0;
        long number = 0;
        const std::string path = drummel::NewTemplatePath(TemplateFolder(), last, number);
        WriteFileSetting("GIT Next", std::to_string(number));
        std::error_code ec;
        // With the error code overload, a failing check does not throw but counts as "not there",
        // so the write is tried without a question.
        const bool write = !std::filesystem::exists(path, ec) ||
                           AfxMessageBox("This file already exists, do you want to overwrite it ?", MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (write && !drummel::WriteTemplate(path, wizard_->tmpl))
            AfxMessageBox("Unable to open the specified file.", MB_ICONEXCLAMATION);
        // The list is read again from the folder even when nothing was written, so it shows what
        // is really on disk.
        const std::string description = wizard_->tmpl.description;
        FillTemplateList();
        SelectDescription(description);
    }
    DeletePages();
}

void CGridImportDlg::OnEdit()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES));
    const int index = list ? list->GetCurSel() : -1;
    // A built-in converter has no path, so Edit ends here for it as it does for no selection.
    const std::string path = EntryPath(index);
    if (path.empty())
        return;
    CreatePages(true);
    bool opened = false;
    // The template is read straight into the wizard's own copy. The file is rewritten under the
    // same path only after the wizard is finished, so a cancelled edit leaves it as it was.
    if (!drummel::ReadTemplate(path, wizard_->tmpl, &opened)) {
        if (!opened)
            AfxMessageBox("Unable to open the specified file.", MB_ICONEXCLAMATION);
    } else if (RunWizard()) {
        if (!drummel::WriteTemplate(path, wizard_->tmpl))
            AfxMessageBox("Unable to open the specified file.", MB_ICONEXCLAMATION);
        const std::string description = wizard_->tmpl.description;
        FillTemplateList();
        SelectDescription(description);
    }
    DeletePages();
}

void CGridImportDlg::OnDelete()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES));
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0)
        return;
    CString text;
    list->GetText(index, text);
    const std::string question = std::string("Are you sure you want to delete this template ?\n>>> ") + text.GetString() + " <<<";
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The path is looked up before the row is deleted, because afterwards the same index would
    // mean the next entry.
    const std::string path = EntryPath(index);
    if (path.empty() || std::remove(path.c_str()) != 0) {
        AfxMessageBox(("Unable to delete " + path).c_str(), MB_ICONEXCLAMATION);
        return;
    }
    // Only the row goes; its slot in paths_ stays behind unused. Erasing the slot as well would
    // shift the later ones and make the item data of the remaining rows point to wrong files.
    list->DeleteString(static_cast<UINT>(index));
    list->SetCurSel(-1);
    EnableEntryButtons(false, false);
}

bool CGridImportDlg::ImportWithTemplate(const std::string& templatePath, const std::string& input)
{
    drummel::GridImportTemplate t;
    bool opened = false;
    // An empty path skips the read and leaves opened false, so it gives the same two messages as a
    // file that cannot be opened.
    if (templatePath.empty() || !drummel::ReadTemplate(templatePath, t, &opened)) {
        // A template file that cannot be opened says so before the template is called unreadable.
        if (!opened)
            AfxMessageBox(drummel::LoadResourceText(1017).c_str(), MB_ICONEXCLAMATION);
        AfxMessageBox(drummel::LoadResourceText(drummel::kMsgTemplateUnreadable).c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    // The input is opened and closed at once as a test, so that the user is not asked for output
    // names when the file cannot be read.
    if (std::FILE* f = std::fopen(input.c_str(), "rb"))
        std::fclose(f);
    else {
        AfxMessageBox((drummel::LoadResourceText(1017) + "\n" + input).c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    std::vector<drummel::TemplateOutput> outputs = drummel::ProposedTemplateOutputs(t, input, FileSetting("Domestic"));
    // Maps an output to its field in the names dialog: 0 for latitude or northing shifts, 1 for
    // longitude or easting shifts, 2 for the rest. The same mapping fills the fields and reads
    // them back, so both loops must keep using it.
    auto slotOf = [](drummel::TemplateKind kind) {
        switch (kind) {
        case drummel::TemplateKind::LatShifts:
        case drummel::TemplateKind::NorthingShifts: return 0;
        case drummel::TemplateKind::LonShifts:
        case drummel::TemplateKind::EastingShifts: return 1;
        default: return 2;
        }
    };
    std::unique_ptr<COutputNamesDlg> names;
    if (t.columnAxis <= 1)
        names = std::make_unique<CLatLonOutputNamesDlg>(t, this);
    else
        names = std::make_unique<CPlaneOutputNamesDlg>(t, this);
    for (const drummel::TemplateOutput& o : outputs)
        names->fileNames[static_cast<std::size_t>(slotOf(o.kind))] = o.path.c_str();
    // A cancel here also returns false, so OnImport stops and leaves out the files that follow.
    if (names->DoModal() != IDOK)
        return false;
    for (drummel::TemplateOutput& o : outputs) {
        o.path = names->fileNames[static_cast<std::size_t>(slotOf(o.kind))].GetString();
        o.description = names->descriptions[static_cast<std::size_t>(slotOf(o.kind))].GetString();
    }
    CProgressWindow progress;
    progress.Create(this);  // the Grid Import dialog stays disabled while the import runs
    progress.SetText(drummel::LoadResourceText(drummel::kMsgImporting) + " " + input + " ");
    const drummel::ConvertOutcome outcome = drummel::ImportWithTemplate(t, input, outputs, progress);
    progress.DestroyWindow();
    if (!outcome.ok && outcome.message != 0)
        AfxMessageBox(outcome.Text().c_str(), MB_ICONEXCLAMATION);
    // Only a successful import moves the remembered grid folder; it becomes the folder of the
    // first output and the starting point for the next proposals.
    if (outcome.ok && !outputs.empty())
        WriteFileSetting("Domestic", drummel::FolderOfPath(outputs.front().path));
    return outcome.ok;
}

// For the NTv2 and Tokyo kinds output holds a folder and no description is asked for; for the
// other built-in kinds it holds one file path. A false result, whether from a cancel or a failure,
// ends the whole run in OnImport.
bool CGridImportDlg::ConvertFile(const std::string& entryText, const std::string& input, const std::string& templatePath)
{
    using drummel::ConverterKind;
    const ConverterKind kind = drummel::ConverterForListText(entryText);
    if (kind == ConverterKind::Template)
        return ImportWithTemplate(templatePath, input);
    std::string output;
    std::string description;
    if (kind == ConverterKind::Ntv2 || kind == ConverterKind::Tokyo) {
        // The NTv2 converter starts in the last grid folder; the Tokyo converter at the top of the
        // folder tree, and neither reads nor writes that setting.
        CFolderPickerDialog folder(kind == ConverterKind::Ntv2 ? FileSetting("Domestic").c_str() : "/", 0, this);
        if (kind == ConverterKind::Ntv2)
            folder.m_choice.title = drummel::LoadResourceText(1073).c_str();
        if (folder.DoModal() != IDOK)
            return false;
        output = folder.GetFolderPath().GetString();
    } else {
        COutputFileDlg names(this);
        names.fileName = drummel::ProposedOutputPath(kind, input, FileSetting("Domestic")).c_str();
        names.description = drummel::ProposedDescription(kind, input).c_str();
        if (names.DoModal() != IDOK)
            return false;
        output = names.fileName.GetString();
        description = names.description.GetString();
    }
    CProgressWindow progress;
    progress.Create(AfxGetMainWnd());
    progress.SetText(drummel::LoadResourceText(drummel::kMsgImporting) + " " + input + " ");
    drummel::ConvertOutcome outcome;
    switch (kind) {
    case ConverterKind::Nadcon: outcome = drummel::ConvertNadconGrid(input, output, description, progress); break;
    case ConverterKind::Geoid99: outcome = drummel::ConvertGeoid99Grid(input, output, description, progress); break;
    case ConverterKind::Hpgn: outcome = drummel::ConvertHpgnGrid(input, output, description, progress); break;
    case ConverterKind::Ntv2: outcome = drummel::ConvertNtv2Grid(input, output, progress); break;
    case ConverterKind::Gsd95: outcome = drummel::ConvertGsd95Grid(input, output, description, progress); break;
    case ConverterKind::Osu91a: outcome = drummel::ConvertOsu91aGrid(input, output, description, progress); break;
    case ConverterKind::Alaska94: outcome = drummel::ConvertAlaska94Grid(input, output, description, progress); break;
    case ConverterKind::Egm96: outcome = drummel::ConvertEgm96Grid(input, output, description, progress); break;
    case ConverterKind::Tokyo: outcome = drummel::ConvertTokyoGrid(input, output, progress); break;
    case ConverterKind::AusGeoid93: outcome = drummel::ConvertAusGeoid93Grid(input, output, description, progress); break;
    case ConverterKind::AusGeoid98: outcome = drummel::ConvertAusGeoid98Grid(input, output, description, progress); break;
    case ConverterKind::Japan96: outcome = drummel::ConvertJapan96Grid(input, output, description, progress); break;
    // Templates have already returned above; the case is listed so that the switch names each kind
    // without a default, and compilers that check enum switches can report a newly added one.
    case ConverterKind::Template: break;
    }
    progress.DestroyWindow();
    // A failed outcome with message 0 ends without a message box here.
    if (!outcome.ok && outcome.message != 0)
        AfxMessageBox(outcome.Text().c_str(), MB_ICONEXCLAMATION);
    if (outcome.ok && kind != ConverterKind::Ntv2 && kind != ConverterKind::Tokyo)
        WriteFileSetting("Domestic", drummel::FolderOfPath(output));
    return outcome.ok;
}

void CGridImportDlg::OnImport()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_TEMPLATES));
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0)
        return;
    CString text;
    list->GetText(index, text);
    const std::string entry = text.GetString();
    std::string filter = "All Files (*.*)|*.*||";
    // The converter's own filter goes in front and so becomes the first choice, giving
    // "text|pattern|All Files (*.*)|*.*||". The closing double bar ends the list and must stay
    // last.
    if (const drummel::ConverterEntry* e = EntryOf(drummel::ConverterForListText(entry)))
        filter = std::string(e->filterText) + "|" + e->filterPattern + "|" + filter;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.c_str(), this);
    dlg.m_choice.title = drummel::LoadResourceText(1052).c_str();
    dlg.m_choice.initialFolder = FileSetting("Import").c_str();
    if (dlg.DoModal() != IDOK || dlg.m_choice.chosen.empty())
        return;
    const unsigned done = dlg.m_choice.chosen.size() > 1 ? 59435 : 59436;
    const std::string templatePath = EntryPath(index);
    // The first file that fails or is cancelled ends the run. With three files and a failure in
    // the second, the first stays converted, the third is not tried, and neither the "Import"
    // folder nor the closing message is reached.
    for (const CString& file : dlg.m_choice.chosen)
        if (!ConvertFile(entry, file.GetString(), templatePath)) {
            AfxMessageBox(drummel::LoadResourceText(59446).c_str(), MB_OK);
            return;
        }
    WriteFileSetting("Import", drummel::FolderOfPath(dlg.m_choice.chosen.front().GetString()));
    AfxMessageBox(drummel::LoadResourceText(done).c_str(), MB_OK);
}
