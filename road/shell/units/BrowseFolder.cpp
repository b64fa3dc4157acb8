#include "road/shell/units/BrowseFolder.h"

#include "platform/vcl/Dialogs.h"

#include <string_view>
#include <filesystem>

std::string ShortenPath(const std::string& path, size_t n, char separator, const std::string& filler)
{
    std::vector<std::string> parts;
    size_t b = 0;
    for (;;) {
        const size_t e = path.find(separator, b);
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
    customEnabled_ = on;
    if (DialogOpen())
        customEnabledNow_ = on;
}

void TBrowseFolder::SetCustomButtonCaption(const std::string& caption) { customCaption_ = caption; }

void TBrowseFolder::DialogInitialized(HWND dialog)
{
    dialog_ = dialog;
    std::error_code ec;
    if (!Directory.empty() && std::filesystem::is_directory(Directory, ec))
        DialogSelectionChanged(Directory, true);
    customShown_ = CustomButtonVisible;
    customEnabledNow_ = customEnabled_;
    if (OnInitialized)
        OnInitialized(this, dialog);
}

void TBrowseFolder::DialogSelectionChanged(const std::string& path, bool fileSystemFolder)
{
    selection_ = path;
    if (ShowPathInStatusArea)
        status_ = ShortenPath(path, 35);
    okEnabled_ = fileSystemFolder;
    if (SyncCustomButton)
        customEnabledNow_ = fileSystemFolder;
    if (OnSelectionChanged)
        OnSelectionChanged(this, dialog_, nullptr, path);
}

bool TBrowseFolder::Execute()
{
    open_ = true;
    DialogInitialized(nullptr);
    std::string chosen = Directory;
    const bool ok = SelectDirectory(Title, std::string(), chosen);
    open_ = false;
    dialog_ = nullptr;
    if (!ok)
        return false;
    Directory = chosen;
    selection_ = chosen;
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
