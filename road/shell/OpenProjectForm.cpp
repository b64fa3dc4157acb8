/*
 * Lets the user pick or type a project, or change the job folder, and opens the choice. The job
 * folder is a stored setting that the dialog may change for a while: typing a plain folder
 * switches to it and marks it temporary, and opening a project or closing the form puts the
 * remembered folder back. A folder picked with the Directory button becomes the remembered one and
 * so stays. The details line is refreshed after such changes to show the full location.
 */
#include "road/shell/OpenProjectForm.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/Project.h"
#include "road/shell/ShellForms.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

TOpenProjectForm::TOpenProjectForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("OpenProjectForm");
    SetCaption(LoadLangString(55465));
    BorderStyle = bsDialog;
    SetClientWidth(420);
    SetClientHeight(140);
    MakeControl<TLabel>(this, this, "NameLabel", 8, 8, 200, 16, LoadLangString(55466));
    NameBox = MakeControl<TComboBox>(this, this, "NameBox", 8, 26, 312, 22);
    NameBox->TabStop = true;
    NameBox->OnChange = [this](TObject*) { UpdateDetails(); };
    // The box handles Enter and Escape itself; key is set to zero so that the same press does not
    // go on to be handled a second time.
    NameBox->OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) {
        if (key == VK_RETURN) {
            OKClick();
            key = 0;
        } else if (key == VK_ESCAPE) {
            SetModalResult(mrCancel);
            key = 0;
        }
    };
    Details = MakeControl<TLabel>(this, this, "Details", 8, 56, 312, 76);
    Details->WordWrap = true;
    OK = MakeControl<TButton>(this, this, "OK", 336, 8, 75, 25, LoadLangString(21327));
    OK->Default = true;
    OK->OnClick = [this](TObject*) { OKClick(); };
    Cancel = MakeControl<TButton>(this, this, "Cancel", 336, 40, 75, 25, LoadLangString(21328));
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
    Directory = MakeControl<TButton>(this, this, "Directory", 336, 80, 75, 25, LoadLangString(55467));
    Directory->OnClick = [this](TObject*) { DirectoryClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

void TOpenProjectForm::FillNames()
{
    NameBox->Items.Clear();
    EnumerateProjects([this](const std::string& name) { NameBox->Items.Add(name); });
}

void TOpenProjectForm::FormShow()
{
    rememberedJobDir_ = GetCurrentJobDir();
    temporaryJobDir_ = false;
    FillNames();
    // The project last in use is preselected, else the first in the list; -1 selects none when the
    // list is empty.
    const int last = NameBox->Items.IndexOf(GetCurrentJobName());
    NameBox->SetItemIndex(last >= 0 ? last : (NameBox->Items.Count() > 0 ? 0 : -1));
    UpdateDetails();
}

// With the job folder "C:\Jobs\", an empty box shows that folder and "Hill" shows "C:\Jobs\Hill".
// A name holding a separator is shown as typed.
void TOpenProjectForm::UpdateDetails()
{
    const std::string name = Trim(NameBox->Text());
    std::string location;
    if (name.empty())
        location = GetCurrentJobDir();
    else if (name.find_first_of("/\\") != std::string::npos)
        location = name;
    else
        location = GetCurrentJobDir() + name;
    Details->SetCaption(LoadLangString(20274) + "\t" + location);
}

void TOpenProjectForm::DirectoryClick()
{
    std::string folder = GetCurrentJobDir();
    if (!SelectDirectory(LoadLangString(55467), GetCurrentJobDir(), folder))
        return;
    // A chosen folder that is a project itself is taken as that project, by the rule every
    // project follows (its data folder holds STATDAT.INI).
    std::string f = folder;
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\'))
        f.pop_back();
    if (FolderIsProject(f)) {
        const std::size_t slash = f.find_last_of("/\\");
        // For "/jobs/Hill/" f is "/jobs/Hill", the parent "/jobs/" and the name "Hill". The parent
        // keeps its separator because names are appended to the job folder directly.
        const std::string parent = slash == std::string::npos ? std::string("./") : f.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? f : f.substr(slash + 1);
        SetCurrentJobDir(parent);
        // Remembering the new folder makes the choice last: a later write-back in OKClick or
        // FormClose then restores this one.
        rememberedJobDir_ = GetCurrentJobDir();
        NameBox->Items.Clear();
        NameBox->Items.Add(name);
        NameBox->SetItemIndex(0);
    } else {
        SetCurrentJobDir(folder);
        rememberedJobDir_ = GetCurrentJobDir();
        FillNames();
        NameBox->SetItemIndex(NameBox->Items.Count() > 0 ? 0 : -1);
    }
    UpdateDetails();
}

void TOpenProjectForm::OKClick()
{
    std::string name = Trim(NameBox->Text());
    if (name.empty())
        return;
    if (ProjectExists(name)) {
        if (temporaryJobDir_) {
            // The name is completed while the temporary folder is still current; after the
            // write-back it would point into the remembered folder.
            if (name.find_first_of("/\\") == std::string::npos)
                name = GetCurrentJobDir() + name;
            SetCurrentJobDir(rememberedJobDir_);
            temporaryJobDir_ = false;
        }
        OpenProject(name);
        SetModalResult(mrOk);
        return;
    }
    // A folder that is no project is entered: its projects are listed, the box is emptied and the
    // dialog stays open for the next choice.
    if (FolderExists(name)) {
        SetCurrentJobDir(AddTrailingBackslash(name));
        FillNames();
        NameBox->SetText("");
        temporaryJobDir_ = true;
        UpdateDetails();
        return;
    }
    MessageDlg(LoadLangString(20326), mtWarning, mbOK, 0);
}

// Reached with the mark set when the user leaves after entering a folder without opening a project
// from it.
void TOpenProjectForm::FormClose()
{
    if (temporaryJobDir_) {
        // The form closes also when the folder cannot be written back (the error is shown).
        WriteSettingsReported([this] { SetCurrentJobDir(rememberedJobDir_); });
        temporaryJobDir_ = false;
    }
}
