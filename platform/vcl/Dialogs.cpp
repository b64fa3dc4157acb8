/*
 * Passes the settings of the dialog objects to the platform's chooser and prompter and brings the
 * answers back. Execute copies the fields into a choice record, lets the chooser fill it, and
 * writes the results to the object only once the choice is accepted, so a cancelled or refused
 * choice leaves the object as it was. SetProperty sets the same fields by name. The free functions
 * keep no state between calls.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"

#include <sys/stat.h>

bool TOpenDialog::Execute()
{
    CFileChoice c;
    // The one setting that tells a save dialog from an open dialog: TSaveDialog runs this same
    // method with open_ false.
    c.open = open_;
    c.title = Title.c_str();
    c.filter = Filter.c_str();
    c.filterIndex = FilterIndex;
    c.defaultExt = DefaultExt.c_str();
    c.initialFolder = InitialDir.c_str();
    c.fileName = FileName.c_str();
    // Six of the nine options have a flag here; ofReadOnly, ofCreatePrompt and ofEnableSizing do
    // not reach the chooser. The default Options therefore give OFN_HIDEREADONLY alone.
    c.flags = 0;
    if (Options & ofOverwritePrompt)
        c.flags |= OFN_OVERWRITEPROMPT;
    if (Options & ofFileMustExist)
        c.flags |= OFN_FILEMUSTEXIST;
    if (Options & ofPathMustExist)
        c.flags |= OFN_PATHMUSTEXIST;
    if (Options & ofAllowMultiSelect)
        c.flags |= OFN_ALLOWMULTISELECT;
    if (Options & ofHideReadOnly)
        c.flags |= OFN_HIDEREADONLY;
    if (Options & ofNoReadOnlyReturn)
        c.flags |= OFN_NOREADONLYRETURN;
    // An accepted choice with no names counts as cancelled, which also guarantees that
    // Files.front() below has an element.
    if (!AfxGetChooser().ChooseFile(c) || c.chosen.empty())
        return false;
    if (Options & ofNoReadOnlyReturn)
        for (const CString& s : c.chosen) {
            struct stat st {};
            // A name that stat cannot find, such as a new file to save, passes, and so does
            // anything but a regular file. Mode 0444 is refused; 0644 passes by its owner bit.
            if (::stat(s.GetString(), &st) == 0 && S_ISREG(st.st_mode) &&
                (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
                AfxMessageBox((std::string(s.GetString()) + " is read-only.\nUse a different name.").c_str(),
                              MB_OK | MB_ICONEXCLAMATION);
                // One read-only file refuses the whole selection, before any field has changed.
                return false;
            }
        }
    Files.clear();
    for (const CString& s : c.chosen)
        Files.emplace_back(s.GetString());
    FileName = Files.front();
    FilterIndex = c.filterIndex;
    return true;
}

bool TOpenDialog::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "FileName")
        FileName = value.AsString();
    else if (std::string_view(name) == "Filter")
        Filter = value.AsString();
    else if (std::string_view(name) == "FilterIndex")
        FilterIndex = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "InitialDir")
        InitialDir = value.AsString();
    else if (std::string_view(name) == "DefaultExt")
        DefaultExt = value.AsString();
    else if (std::string_view(name) == "Title")
        Title = value.AsString();
    else if (std::string_view(name) == "Options") {
        if (value.kind != TPropValue::Set)
            throw EReadError("Invalid property value: a set expected");
        // The position of a name is its bit number, so the order must follow TOpenOptionFlag:
        // ofFileMustExist at index 5 gives 1 << 5, which is 32.
        static const char* const names[] = {"ofReadOnly",      "ofOverwritePrompt", "ofHideReadOnly",
                                            "ofAllowMultiSelect", "ofPathMustExist", "ofFileMustExist",
                                            "ofCreatePrompt",  "ofEnableSizing",    "ofNoReadOnlyReturn"};
        // The set replaces the defaults instead of adding to them; an empty set also clears
        // ofHideReadOnly.
        Options = 0;
        for (const std::string& item : value.items) {
            bool found = false;
            for (unsigned b = 0; b < 9; ++b)
                if (item == names[b]) {
                    Options |= 1u << b;
                    found = true;
                }
            // Options of the platform's dialog that change nothing here are accepted.
            (void)found;
        }
    } else
        return TComponent::SetProperty(name, value);
    return true;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory)
{
    CFolderChoice c;
    c.title = caption.c_str();
    // Both arms are existing strings, so the conditional makes no temporary and the pointer stays
    // valid after this statement.
    c.initialFolder = (directory.empty() ? root : directory).c_str();
    if (!AfxGetChooser().ChooseFolder(c))
        return false;
    directory = c.chosen.GetString();
    return true;
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    UINT t = MB_OK;
    // The larger sets are tested first: Yes, No and Cancel together would also pass the Yes/No
    // test and lose the Cancel button.
    if ((buttons & (mbYes | mbNo | mbCancel)) == (mbYes | mbNo | mbCancel))
        t = MB_YESNOCANCEL;
    else if ((buttons & (mbYes | mbNo)) == (mbYes | mbNo))
        t = MB_YESNO;
    else if ((buttons & (mbAbort | mbRetry | mbIgnore)) == (mbAbort | mbRetry | mbIgnore))
        t = MB_ABORTRETRYIGNORE;
    else if ((buttons & (mbRetry | mbCancel)) == (mbRetry | mbCancel))
        t = MB_RETRYCANCEL;
    else if ((buttons & (mbOK | mbCancel)) == (mbOK | mbCancel))
        t = MB_OKCANCEL;
    switch (type) {
    case mtWarning: t |= MB_ICONWARNING; break;
    case mtError: t |= MB_ICONERROR; break;
    case mtInformation: t |= MB_ICONINFORMATION; break;
    case mtConfirmation: t |= MB_ICONQUESTION; break;
    case mtCustom: break;
    }
    if (buttons & mbHelp)
        t |= MB_HELP;
    // The box's buttons answer the ids that are the modal results of the same buttons.
    return PrompterMessageBox(text.c_str(), "", t, static_cast<UINT>(helpContext));
}

void ShowMessage(const std::string& text) { PrompterMessageBox(text.c_str(), "", MB_OK); }
