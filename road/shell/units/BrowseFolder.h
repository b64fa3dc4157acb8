#pragma once
// The folder browser component: the platform's folder chooser with its title, root and flags, an
// optional custom button and the chosen path shown, shortened, in the dialog's status line.
// The dialog's events (initialised, selection changed, the custom button's command) are methods
// the front end's dialog calls; Execute asks the platform's chooser.
#include "platform/mfc/Chooser.h"
#include "platform/vcl/Controls.h"

#include <string>

enum TBrowseInfoFlag : unsigned {
    bfFileSysDirsOnly = 1,
    bfDontGoBelowDomain = 2,
    bfStatusText = 4,
    bfFileSysAncestors = 8,
    bfBrowseForComputer = 16,
    bfBrowseForPrinter = 32,
};
using TBrowseInfoFlags = unsigned;

enum TSHFolders {
    foDesktop, foDesktopExpanded, foPrograms, foControlPanel, foPrinters, foPersonal, foFavorites, foStartup,
    foRecent, foSendto, foRecycleBin, foStartMenu, foDesktopDirectory, foMyComputer, foNetwork,
    foNetworkNeighborhood, foFonts, foTemplates
};

// Shortens a path to n characters: the second part becomes the filler, then the third part goes
// while the path is too long and more than three parts remain. Two parts or fewer stay whole.
std::string ShortenPath(const std::string& path, size_t n, char separator = '\\', const std::string& filler = "...");

class TBrowseFolder;
using TBFInitializedEvent = std::function<void(TBrowseFolder* sender, HWND dialog)>;
using TBFSelChangedEvent = std::function<void(TBrowseFolder* sender, HWND dialog, void* itemIdList, const std::string& directory)>;
using TBFCustomButtonEvent = std::function<void(TBrowseFolder* sender, HWND dialog)>;

class TBrowseFolder : public TComponent {
    VCL_CLASS(TBrowseFolder)
public:
    explicit TBrowseFolder(TComponent* owner);
    std::string Directory;
    std::string Title;
    TBrowseInfoFlags Flags = 0;
    bool ShowPathInStatusArea = false;
    TSHFolders RootFolder = foDesktopExpanded;
    bool CustomButtonVisible = false;
    bool CustomButtonEnabled() const { return customEnabled_; }
    void SetCustomButtonEnabled(bool on);
    const std::string& CustomButtonCaption() const { return customCaption_; }
    void SetCustomButtonCaption(const std::string& caption);
    int CustomButtonWidth() const { return customWidth_; }
    // Not positive: 75.
    void SetCustomButtonWidth(int width) { customWidth_ = width > 0 ? width : 75; }
    bool SyncCustomButton = false;
    TBFInitializedEvent OnInitialized;
    TBFSelChangedEvent OnSelectionChanged;
    TBFCustomButtonEvent OnCustomButtonClick;
    // The window the dialog is owned by (null: the owning control's, else the main form's).
    HWND OwnerWindow = nullptr;

    // Shows the chooser; true with Directory set to the chosen folder.
    bool Execute();

    // The dialog's side, as its front end drives it.
    void DialogInitialized(HWND dialog);
    void DialogSelectionChanged(const std::string& path, bool fileSystemFolder);
    bool DialogOpen() const { return dialog_ != nullptr || open_; }
    const std::string& Selection() const { return selection_; }
    const std::string& StatusText() const { return status_; }
    bool OkEnabled() const { return okEnabled_; }
    bool CustomButtonShown() const { return customShown_; }
    bool CustomButtonEnabledNow() const { return customEnabledNow_; }
    // The custom button's place in the dialog, and its command identifier.
    TRect CustomButtonRect() const { return Rect(12, 270, 12 + customWidth_, 293); }
    static constexpr int CustomButtonId = 255;
    int ImageIndex() const { return image_; }
    // The custom button pressed in the open dialog: its click event.
    void DialogCustomButtonClicked();

    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    bool customEnabled_ = true;
    std::string customCaption_;
    int customWidth_ = 75;
    HWND dialog_ = nullptr;
    bool open_ = false;
    std::string selection_;
    std::string status_;
    bool okEnabled_ = true;
    bool customShown_ = false;
    bool customEnabledNow_ = true;
    int image_ = 0;
    // The platform dialog's choice while it is open (what it shows is copied into it).
    CFolderChoice* choice_ = nullptr;
    void ShowInDialog();
};

void RegisterBrowseFolder();
