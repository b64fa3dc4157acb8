#pragma once
// The common dialogs and message boxes of the visual classes over the platform's chooser and
// prompter (platform/mfc/Chooser.h, Prompter.h): file open and save, folder and colour choices,
// MessageDlg and ShowMessage.
#include "platform/vcl/Graphics.h"

#include <vector>

enum TOpenOptionFlag : unsigned {
    ofReadOnly = 1,
    ofOverwritePrompt = 2,
    ofHideReadOnly = 4,
    ofAllowMultiSelect = 8,
    ofPathMustExist = 16,
    ofFileMustExist = 32,
    ofCreatePrompt = 64,
    ofEnableSizing = 128,
    // A chosen file that exists and is read-only (no write permission bit) is refused.
    ofNoReadOnlyReturn = 256,
};
using TOpenOptions = unsigned;

class TOpenDialog : public TComponent {
    VCL_CLASS(TOpenDialog)
public:
    using TComponent::TComponent;
    std::string FileName;
    std::string Filter; // "Text|*.txt|All|*.*"
    int FilterIndex = 1;
    std::string InitialDir;
    std::string DefaultExt;
    std::string Title;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
    std::vector<std::string> Files;
    // Asks the chooser; true with FileName (and Files) set when a file was chosen.
    virtual bool Execute();
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    bool open_ = true;
};

class TSaveDialog : public TOpenDialog {
    VCL_CLASS(TSaveDialog)
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) { open_ = false; }
};

// The folder chooser: true with the chosen folder when the user chose one.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbAll = 128,
    mbNoToAll = 256,
    mbYesToAll = 512,
    mbHelp = 1024,
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// A message box with the buttons (the nearest platform box: OK, OK/Cancel, Yes/No,
// Yes/No/Cancel, Abort/Retry/Ignore, Retry/Cancel); answers the modal result of the button.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
void ShowMessage(const std::string& text);
