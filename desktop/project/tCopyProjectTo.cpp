/*
 * Asks for the name and parent folder of a copy and closes with OK only on an answer that passes
 * the checks. The caller's values go from CopyName and CopyFolder into the controls at the start.
 * OnOK reads the controls again, checks the name, then the folder, then the joined path, and only
 * then writes both members and lets the base class close the dialog.
 */
#include "desktop/project/tCopyProjectTo.h"

#include "desktop/project/tProjectTexts.h"
#include "engine/base/tOSDirectory.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <string>

namespace copy_project {

constexpr int kName = 1888;
constexpr int kFolder = 1510;
constexpr int kBrowse = 1112;
constexpr unsigned kBadName = 895;
constexpr unsigned kNoName = 2136;
constexpr unsigned kNoFolder = 2137;
constexpr unsigned kCannotCreate = 2138;
constexpr unsigned kIsProject = 2139;
constexpr unsigned kTooLong = 2157;
constexpr int kMaxPath = 200;

}  // namespace copy_project

bool IsPlainFolderName(const tString& name)
{
    return !name.IsEmpty() && tOSDirectory::ValidFormat(name) && name != "." && name != "..";
}

int PathCharacterCount(const tString& path)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are passed over: for the two bytes
    // C3 A9 the first counts, the second does not, and the result is 1.
    int count = 0;
    for (int i = 0; i < path.GetLength(); ++i)
        if ((static_cast<unsigned char>(path[i]) & 0xC0) != 0x80) ++count;
    return count;
}

BEGIN_MESSAGE_MAP(tCopyProjectTo, tDialog)
    ON_BN_CLICKED(copy_project::kBrowse, OnBrowse)
END_MESSAGE_MAP()

tCopyProjectTo::tCopyProjectTo(CWnd* parent) : tDialog(IDD, parent) {}

BOOL tCopyProjectTo::OnInitDialog()
{
    tDialog::OnInitDialog();
    SetDlgItemText(copy_project::kName, CopyName);
    SetDlgItemText(copy_project::kFolder, CopyFolder);
    return TRUE;
}

void tCopyProjectTo::OnBrowse()
{
    CString text;
    GetDlgItemText(copy_project::kFolder, text);
    CopyFolder = text.GetString();
    const tString separator(std::string(1, tOSFile::kSeparator).c_str());
    if (!CopyFolder.IsEmpty() && CopyFolder.Right(1) != separator)
        CopyFolder += separator;
    if (CopyFolder.IsEmpty())
        CopyFolder = separator;
    const tString chosen = tOSDirectory::Picker(CopyFolder, this);
    // The choice goes into the control, where OnOK reads it; an empty answer leaves the text there
    // as it was.
    if (!chosen.IsEmpty())
        SetDlgItemText(copy_project::kFolder, chosen);
}

void tCopyProjectTo::OnOK()
{
    using namespace copy_project;
    // Shows the message and puts the focus on the control to correct. The dialog stays open
    // because each caller returns at once, before tDialog::OnOK is reached.
    auto refuse = [this](unsigned text, std::initializer_list<std::string> inserts, int focus, bool selectAll) {
        AfxMessageBox(project_texts::Format(text, inserts), MB_OK);
        CWnd* control = GetDlgItem(focus);
        if (auto* edit = dynamic_cast<CEdit*>(control); edit && selectAll)
            edit->SetSel(0, -1);
        if (control)
            GotoDlgCtrl(control);
    };
    CString text;
    GetDlgItemText(kName, text);
    const tString name = text.GetString();
    if (name.IsEmpty())
        return refuse(kNoName, {}, kName, false);
    // The copy goes into the folder the user named: a name that is a path, or "..", would put it
    // elsewhere.
    if (!IsPlainFolderName(name))
        return refuse(kBadName, {name.GetString()}, kName, true);
    GetDlgItemText(kFolder, text);
    tString folder = text.GetString();
    const tString separator(std::string(1, tOSFile::kSeparator).c_str());
    // The separator at the end lets the name be appended directly: "/data" and "North" give
    // "/data/North".
    if (!folder.IsEmpty() && folder.Right(1) != separator)
        folder += separator;
    if (folder.IsEmpty())
        return refuse(kNoFolder, {}, kFolder, false);
    if (!tOSDirectory::Exists(folder) && !tOSDirectory::Create(folder))
        return refuse(kCannotCreate, {folder.GetString()}, kFolder, false);
    const tString target = folder + name;
    if (tOSDirectory::IsProject(target))
        return refuse(kIsProject, {target.GetString()}, kFolder, false);
    // The limit is for the whole path, parent folder and separators included: 200 characters pass,
    // 201 are refused.
    if (const int length = PathCharacterCount(target); length > kMaxPath)
        return refuse(kTooLong, {std::to_string(kMaxPath), target.GetString(), std::to_string(length)}, kName, true);
    CopyName = name;
    CopyFolder = folder;
    tDialog::OnOK();
}
