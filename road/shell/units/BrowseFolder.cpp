/*
 * Runs the platform's folder chooser for a component and keeps the dialog's status line, OK button
 * and custom button in step with the component's state. Execute points choice_ at a local
 * CFolderChoice while the chooser runs, and the chooser's callbacks lead into the Dialog methods.
 * These update the working state first and then raise the events, after which ShowInDialog copies
 * the result into the choice. Directory takes the chosen folder only when the chooser succeeds.
 */
#include "road/shell/units/BrowseFolder.h"

#include "platform/vcl/Dialogs.h"

#include <string_view>
#include <filesystem>

// Replaces the second part by the filler, then drops parts after it until the text fits. With n =
// 20 and filler "...", "C:/Jobs/Roads/North/Plans" (25 characters) becomes
// "C:/.../Roads/North/Plans" (24), then "C:/.../North/Plans" (18). The result can still exceed n,
// since the first part, the filler and the last part always stay; a path of two parts is never
// cut.
std::string ShortenPath(const std::string& path, size_t n, char separator, const std::string& filler)
{
    std::vector<std::string> parts;
    size_t b = 0;
    for (;;) {
        const size_t e = path.find(separator, b);
        // A leading separator yields an empty first part, so join puts it back and an absolute
        // path stays absolute.
        parts.push_back(path.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos)
            break;
        b = e + 1;
    }
    auto join = [&] {
        std::string r;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i)
                r += separator;
            r += parts[i];
        }
        return r;
    };
    std::string r = path;
    if (r.size() > n && parts.size() > 2) {
        parts[1] = filler;
        r = join();
        while (r.size() > n && parts.size() > 3) {
            parts.erase(parts.begin() + 2);
            r = join();
        }
    }
    return r;
}

TBrowseFolder::TBrowseFolder(TComponent* owner) : TComponent(owner) {}

void TBrowseFolder::SetCustomButtonEnabled(bool on)
{
    // customEnabled_ is the lasting setting, from which each dialog starts; customEnabledNow_ is
    // the state in the open dialog, which a new selection may override.
    customEnabled_ = on;
    if (DialogOpen()) {
        customEnabledNow_ = on;
        ShowInDialog();
    }
}

void TBrowseFolder::SetCustomButtonCaption(const std::string& caption)
{
    customCaption_ = caption;
    if (DialogOpen())
        ShowInDialog();
}

void TBrowseFolder::ShowInDialog()
{
    // Without a running Execute there is no choice to fill.
    if (!choice_)
        return;
    choice_->statusLine = ShowPathInStatusArea || (Flags & bfStatusText) != 0;
    choice_->statusText = status_.c_str();
    choice_->okEnabled = okEnabled_;
    choice_->buttonShown = customShown_;
    choice_->buttonCaption = customCaption_.c_str();
    choice_->buttonEnabled = customEnabledNow_;
    choice_->buttonWidth = customWidth_;
    choice_->buttonHeight = CustomButtonRect().Height();
    // Comes last, so the dialog redraws with all the fields already set.
    if (choice_->refresh)
        choice_->refresh();
}

void TBrowseFolder::DialogCustomButtonClicked()
{
    if (OnCustomButtonClick)
        OnCustomButtonClick(this, dialog_);
}

void TBrowseFolder::DialogInitialized(HWND dialog)
{
    dialog_ = dialog;
    std::error_code ec;
    // The error_code form makes an unreadable start folder count as no folder instead of throwing.
    if (!Directory.empty() && std::filesystem::is_directory(Directory, ec))
        DialogSelectionChanged(Directory, true);
    customShown_ = CustomButtonVisible;
    // Set after the start folder's selection, so the button opens in its configured state and
    // SyncCustomButton takes effect with the next selection. OnInitialized runs last and can still
    // change either.
    customEnabledNow_ = customEnabled_;
    if (OnInitialized)
        OnInitialized(this, dialog);
}

void TBrowseFolder::DialogSelectionChanged(const std::string& path, bool fileSystemFolder)
{
    selection_ = path;
    // Folders are separated by "/" here.
    if (ShowPathInStatusArea)
        status_ = ShortenPath(path, 35, '/');
    // Both button states are settled before OnSelectionChanged, so what the handler sets wins.
    okEnabled_ = fileSystemFolder;
    if (SyncCustomButton)
        customEnabledNow_ = fileSystemFolder;
    if (OnSelectionChanged)
        OnSelectionChanged(this, dialog_, nullptr, path);
}

bool TBrowseFolder::Execute()
{
    // The platform's chooser, its dialog followed: it comes up placed over the active window, the
    // component's status line, OK and custom button shown as the events leave them.
    CFolderChoice c;
    c.title = Title.c_str();
    c.initialFolder = Directory.c_str();
    // Entry b belongs to bit b of Flags and must keep the order of the flag names in SetProperty.
    // The values are not a plain shift: Flags 0x11 gives 0x1 | 0x1000 = 0x1001.
    static const DWORD platformFlags[6] = {0x1, 0x2, 0x4, 0x8, 0x1000, 0x2000};
    for (unsigned b = 0; b < 6; ++b)
        if (Flags & (1u << b))
            c.flags |= platformFlags[b];
    c.placeOverActiveWindow = true;
    c.initialised = [this](CFolderChoice&) {
        open_ = true;
        DialogInitialized(nullptr);
        // Shown after the events, so that changes made by their handlers appear too.
        ShowInDialog();
    };
    c.selectionChanged = [this](CFolderChoice&, const CString& path, bool fileSystemFolder) {
        DialogSelectionChanged(path.GetString(), fileSystemFolder);
        ShowInDialog();
    };
    c.buttonClicked = [this](CFolderChoice&) { DialogCustomButtonClicked(); };
    choice_ = &c;
    const bool ok = AfxGetChooser().ChooseFolder(c);
    // c lives only in this call; a pointer left behind would let a later setter write into a dead
    // object.
    choice_ = nullptr;
    open_ = false;
    dialog_ = nullptr;
    customShown_ = false;
    // An accepted dialog without a folder counts as cancelled, and Directory keeps its old value.
    if (!ok || c.chosen.IsEmpty())
        return false;
    Directory = c.chosen.GetString();
    selection_ = Directory;
    return true;
}

bool TBrowseFolder::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Directory")
        Directory = value.AsString();
    else if (std::string_view(name) == "Title")
        Title = value.AsString();
    else if (std::string_view(name) == "ShowPathInStatusArea")
        ShowPathInStatusArea = value.AsBool();
    else if (std::string_view(name) == "CustomButtonVisible")
        CustomButtonVisible = value.AsBool();
    else if (std::string_view(name) == "CustomButtonEnabled")
        SetCustomButtonEnabled(value.AsBool());
    else if (std::string_view(name) == "CustomButtonCaption")
        SetCustomButtonCaption(value.AsString());
    else if (std::string_view(name) == "CustomButtonWidth")
        SetCustomButtonWidth(static_cast<int>(value.AsInteger()));
    else if (std::string_view(name) == "SyncCustomButton")
        SyncCustomButton = value.AsBool();
    else if (std::string_view(name) == "Flags") {
        if (value.kind != TPropValue::Set)
            throw EReadError("Invalid property value: a set expected");
        static const char* const names[] = {"bfFileSysDirsOnly", "bfDontGoBelowDomain", "bfStatusText",
                                            "bfFileSysAncestors", "bfBrowseForComputer", "bfBrowseForPrinter"};
        // The set replaces the old flags instead of adding to them: bfFileSysDirsOnly with
        // bfStatusText gives 1 | 4 = 5, and an empty set gives 0.
        Flags = 0;
        for (const std::string& i : value.items) {
            bool found = false;
            for (unsigned b = 0; b < 6; ++b)
                if (i == names[b]) {
                    Flags |= 1u << b;
                    found = true;
                }
            if (!found)
                throw EReadError("Invalid property value: unknown browse flag " + i);
        }
    } else if (std::string_view(name) == "RootFolder") {
        static const char* const names[] = {"foDesktop", "foDesktopExpanded", "foPrograms", "foControlPanel",
                                            "foPrinters", "foPersonal", "foFavorites", "foStartup", "foRecent",
                                            "foSendto", "foRecycleBin", "foStartMenu", "foDesktopDirectory",
                                            "foMyComputer", "foNetwork", "foNetworkNeighborhood", "foFonts",
                                            "foTemplates"};
        // The position in the list becomes the enum value, "foPrinters" giving 4, so the names
        // must stay in the order of TSHFolders and the bound must match their number.
        for (int i = 0; i < 18; ++i)
            if (value.AsString() == names[i]) {
                RootFolder = static_cast<TSHFolders>(i);
                return true;
            }
        throw EReadError("Invalid property value: unknown root folder " + value.text);
    } else
        return TComponent::SetProperty(name, value);
    return true;
}

void RegisterBrowseFolder() { RegisterVclClass<TBrowseFolder>("TBrowseFolder", "TComponent"); }
