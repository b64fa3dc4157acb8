/*
 * Runs the dialog that names a new project, picks its template and makes its folder. OnInitDialog
 * lists the usable templates. The handlers for the name, the template, the radio buttons and the
 * browse button lead to Refresh, which reads the controls, sets TargetFolder and updates the
 * details list. OnOK refreshes once more and checks the input step by step, making the project
 * folder last. A browsed home path is stored in the settings at once, so OnCancel has to put the
 * old one back.
 */
#include "desktop/project/tNewProject.h"

#include "desktop/project/tCopyProjectTo.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/project/tSelectProject.h"
#include "engine/base/tOSDirectory.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/UiThread.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace new_project {

constexpr int kName = 1006;
constexpr int kTemplates = 1041;
constexpr int kHomeRadio = 1009;
constexpr int kTemplateRadio = 1010;
constexpr int kBrowse = 3;
constexpr int kDetails = 1281;
constexpr int kNotOffered = 1042;
constexpr unsigned kNoName = 139;
constexpr unsigned kExists = 894;
constexpr unsigned kBadName = 895;
constexpr unsigned kNoTemplate = 896;
constexpr unsigned kCannotCreate = 897;
constexpr unsigned kCannotCreateTarget = 1382;
constexpr unsigned kTooLong = 2157;
constexpr unsigned kNotOfferedLine = 2958;  // %1 the folder, %2 why
constexpr unsigned kLacksFile = 2959;       // %1 the file
constexpr unsigned kUnreadableFile = 2960;
constexpr unsigned kNotADatabase = 2961;
// The longest project path accepted, counted by PathCharacterCount: 200 characters pass, 201 are
// refused.
constexpr int kMaxPath = 200;

// Makes the folder the process's current directory. The error_code form reports failure without
// throwing, so a folder that cannot be entered leaves the current directory as it was.
void goTo(const tString& folder)
{
    std::error_code ec;
    std::filesystem::current_path(folder.GetString(), ec);
}

// Why a folder cannot be the template of a new project (a file it lacks or that cannot be read, a
// database that is none); empty when it can.
std::string templateProblem(const tString& folder)
{
    // The files are tried in this order and the first problem ends the search, so the text names
    // one file even when several are at fault.
    for (const char* name : {"qvx_v160.MDB", "options.ini", "qvx_v160.ini"}) {
        const tString path = tOSFile::FindNoCase(folder, name);
        // A directory bearing the file's name counts as a lacking file, since it could not be read
        // as one.
        if (path.IsEmpty() || !tOSFile::Exists(path) || std::filesystem::is_directory(path.GetString()))
            return project_texts::Format(kLacksFile, {name}).GetString();
        std::ifstream in(path.GetString(), std::ios::binary);
        if (!in) return project_texts::Format(kUnreadableFile, {name}).GetString();
        // The two ini files need only open; the content check below is for the database alone.
        if (std::string(name) != "qvx_v160.MDB") continue;
        // A project database begins with the mark of the database engine's files.
        char head[16] = {};
        in.read(head, sizeof head);
        // The mark is 16 bytes: 15 visible characters and the terminating zero, which the explicit
        // length 16 keeps in the string. A file shorter than that, an empty one included, fails
        // the gcount test first.
        if (in.gcount() != sizeof head || std::string(head, sizeof head) != std::string("SQLite format 3", 16))
            return project_texts::Format(kNotADatabase, {name}).GetString();
    }
    return std::string();
}

}  // namespace new_project

BEGIN_MESSAGE_MAP(tNewProject, tDialog)
    ON_BN_CLICKED(new_project::kBrowse, OnBrowse)
    ON_BN_CLICKED(new_project::kHomeRadio, OnHomeRadio)
    ON_BN_CLICKED(new_project::kTemplateRadio, OnTemplateRadio)
    ON_EN_CHANGE(new_project::kName, OnNameChanged)
    ON_LBN_SELCHANGE(new_project::kTemplates, OnTemplateChanged)
END_MESSAGE_MAP()

tNewProject::tNewProject(CWnd* parent) : tDialog(IDD, parent)
{
    // SavedHomePath keeps the home path as it was when the dialog was made, for OnCancel to
    // restore.
    HomePath = tOSDirectory::Projects();
    TargetFolder = HomePath;
    SavedHomePath = TargetFolder;
}

void tNewProject::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, new_project::kName, m_name);
    DDX_Control(pDX, new_project::kTemplates, m_templates);
    DDX_Control(pDX, new_project::kDetails, m_details);
    DDX_String(pDX, new_project::kName, ProjectName);
}

// A missing button reads as not checked, and Refresh then takes the templates folder as the
// target.
bool tNewProject::HomeChecked() const
{
    auto* home = dynamic_cast<CButton*>(GetDlgItem(new_project::kHomeRadio));
    return home && home->GetCheck() == BST_CHECKED;
}

BOOL tNewProject::OnInitDialog()
{
    using namespace new_project;
    tDialog::OnInitDialog();
    SetupDetailColumns(m_details);
    const tString templates = tOSDirectory::Templates();
    goTo(templates);
    const tArrayOfStrings folders = tOSDirectory::List(templates, "*.*", kListFolders);
    m_templates.ResetContent();
    // A folder that cannot give a whole project is not offered; the line below the list says why.
    std::string notOffered;
    for (int i = 0; i < folders.GetSize(); ++i) {
        const std::string problem = templateProblem(tOSDirectory::Join(templates, folders[i]));
        if (problem.empty()) {
            m_templates.AddString(folders[i]);
            continue;
        }
        // The line break goes only between entries, so a single refused folder gives one line
        // without a trailing break.
        if (!notOffered.empty()) notOffered += "\n";
        notOffered += project_texts::Format(kNotOfferedLine, {folders[i].GetString(), problem}).GetString();
    }
    SetDlgItemText(kNotOffered, notOffered.c_str());
    m_templates.SetCurSel(m_templates.GetCount() > 0 ? 0 : -1);
    // The first entry is already selected as a fallback. If the remembered template is no longer
    // listed, that selection stays and OnTemplateChanged replaces TemplateName with the entry
    // shown.
    if (tAppConfig::Get("General", "Template", TemplateName))
        m_templates.SelectString(-1, TemplateName);
    OnTemplateChanged();
    // OnTemplateChanged returns early when the list is empty; this call still checks the home
    // button and refreshes the details.
    OnHomeRadio();
    return TRUE;
}

// Brings members and controls into line. With firstRowOnly, as on each change of the name, only
// the folder text in row 0 is rewritten and the template's details stay; an empty details list is
// filled in full regardless.
void tNewProject::Refresh(bool firstRowOnly)
{
    // Fetches the typed name into ProjectName first, because the UpdateData(FALSE) at the end
    // writes the members back to the controls.
    UpdateData(TRUE);
    const bool home = HomeChecked();
    TargetFolder = home ? HomePath : tOSDirectory::Templates();
    new_project::goTo(TargetFolder);
    const tString templatePath = tOSDirectory::Join(tOSDirectory::Templates(), TemplateName);
    if (CWnd* browse = GetDlgItem(new_project::kBrowse))
        browse->EnableWindow(home);
    const tString display = tOSFile::MakeAbsolute(TargetFolder) + tString(std::string(1, tOSFile::kSeparator).c_str()) + "...";
    if (firstRowOnly && m_details.GetItemCount() > 0)
        m_details.SetItemText(0, 1, display);
    else
        FillProjectDetails(m_details, display, templatePath, true);
    UpdateData(FALSE);
}

void tNewProject::OnTemplateChanged()
{
    const int at = m_templates.GetCurSel();
    // Without a selection TemplateName keeps its former value.
    if (at < 0)
        return;
    CString text;
    m_templates.GetText(at, text);
    TemplateName = text.GetString();
    Refresh(false);
}

void tNewProject::OnHomeRadio()
{
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(new_project::kHomeRadio))) b->SetCheck(BST_CHECKED);
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(new_project::kTemplateRadio))) b->SetCheck(BST_UNCHECKED);
    Refresh(false);
}

void tNewProject::OnTemplateRadio()
{
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(new_project::kTemplateRadio))) b->SetCheck(BST_CHECKED);
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(new_project::kHomeRadio))) b->SetCheck(BST_UNCHECKED);
    Refresh(false);
}

void tNewProject::OnBrowse()
{
    const tString chosen = tOSDirectory::Picker(HomePath + tString(std::string(1, tOSFile::kSeparator).c_str()), this);
    if (chosen.IsEmpty())
        return;
    const tString templates = tOSDirectory::Templates();
    // The comparison ignores case. A folder within the templates folder is turned down with a
    // beep, and both HomePath and the stored setting stay unchanged.
    if (chosen.Left(templates.GetLength()).CompareNoCase(templates) == 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    tAppConfig::Put("Paths", "Project Home Path", chosen);
    HomePath = chosen;
    tOSDirectory::Normalise(HomePath);
    Refresh(false);
}

// Shows the message and leaves the dialog open, as OnOK returns before reaching the base class.
// With focusName the whole name is selected, so that typing replaces it.
void tNewProject::Refuse(unsigned text, std::initializer_list<std::string> inserts, bool focusName)
{
    AfxMessageBox(project_texts::Format(text, inserts), MB_OK);
    if (focusName) {
        m_name.SetSel(0, -1);
        GotoDlgCtrl(&m_name);
    }
}

void tNewProject::OnOK()
{
    using namespace new_project;
    // Ensures that ProjectName and TargetFolder match the controls before anything is tested or
    // made.
    Refresh(false);
    CreateAsTemplate = HomeChecked() ? 0 : 1;
    if (ProjectName.IsEmpty())
        return Refuse(kNoName, {}, true);
    // The target must exist before the project folder can be made in it. It stays on disk even if
    // a later check refuses the name.
    if (!tOSDirectory::Create(TargetFolder))
        return Refuse(kCannotCreateTarget, {TargetFolder.GetString()}, false);
    goTo(TargetFolder);
    if (tOSDirectory::Exists(tOSDirectory::Join(TargetFolder, ProjectName)))
        return Refuse(kExists, {tOSFile::MakeAbsolute(tOSDirectory::Join(TargetFolder, ProjectName)).GetString()}, true);
    if (!IsPlainFolderName(ProjectName))
        return Refuse(kBadName, {ProjectName.GetString()}, true);
    // The template is examined again because its folder may have changed on disk since the list
    // was filled.
    if (!tOSDirectory::IsProject(tOSDirectory::Join(tOSDirectory::Templates(), TemplateName)) ||
        !templateProblem(tOSDirectory::Join(tOSDirectory::Templates(), TemplateName)).empty())
        return Refuse(kNoTemplate, {}, false);
    const tString path = tOSDirectory::Join(TargetFolder, ProjectName);
    if (const int length = PathCharacterCount(path); length > kMaxPath)
        return Refuse(kTooLong, {std::to_string(kMaxPath), path.GetString(), std::to_string(length)}, true);
    // Made only after the checks above have passed, so a refused name or template leaves no
    // project folder behind.
    if (!tOSDirectory::Create(path))
        return Refuse(kCannotCreate, {path.GetString()}, true);
    NewProjectPath = tOSFile::MakeAbsolute(path);
    // Remembered for the next opening, where OnInitDialog preselects it.
    tAppConfig::Put("General", "Template", TemplateName);
    tDialog::OnOK();
}

void tNewProject::OnCancel()
{
    tAppConfig::Put("Paths", "Project Home Path", SavedHomePath);
    tDialog::OnCancel();
}
