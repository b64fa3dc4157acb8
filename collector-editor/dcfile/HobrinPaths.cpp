/*
 * Works out where the editor's files lie and does the few file operations that go with them. The
 * program folder comes from an override or the running executable, the settings file from the
 * user's settings folder, and the shared folder from the registry. Failures are reported through
 * empty, relative or unchanged paths rather than exceptions from the error-code calls, so callers
 * check the result.
 */
#include "collector-editor/dcfile/HobrinPaths.h"

#include "platform/win/Registry.h"

#include <cstdio>
#include <filesystem>

namespace hobrin {

namespace hobrinpaths_detail {

// An empty string means that no override is set; ProgramFolder tests for exactly that.
std::string& FolderOverride()
{
    static std::string folder;
    return folder;
}

}  // namespace hobrinpaths_detail

std::string ProgramFolder()
{
    if (!hobrinpaths_detail::FolderOverride().empty())
        return hobrinpaths_detail::FolderOverride();
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current folder stands in for the program's.
    return ec ? std::string(".") : exe.parent_path().string();
}

void SetProgramFolder(const std::string& folder)
{
    std::string f = folder;
    // Trailing separators go, but the last character stays, so "/" survives while "/opt/x//"
    // becomes "/opt/x".
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\'))
        f.pop_back();
    hobrinpaths_detail::FolderOverride() = f;
}

std::string SettingsFile()
{
    // The user's own settings, in the user's settings folder: the program's folder may be shared
    // by every user or read-only. A settings file shipped beside the program is the first start's.
    const std::string folder = win::RegistryStore::folder();
    const std::string own = JoinPath(folder, "Hobrin.ini");
    std::error_code ec;
    // The shipped file is copied just when the user has none, so saved settings are not
    // overwritten. Errors are ignored and the path is returned even if no file is there yet.
    if (!std::filesystem::exists(own, ec)) {
        const std::string shipped = JoinPath(ProgramFolder(), "Hobrin.ini");
        // Copying does not create folders, so this must come first; it also prepares the folder
        // when nothing was shipped.
        std::filesystem::create_directories(folder, ec);
        if (std::filesystem::is_regular_file(shipped, ec))
            std::filesystem::copy_file(shipped, own, ec);
    }
    return own;
}

std::string SharedFilesFolder()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    char buffer[260] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueEx(key, "SharedFilesLocation", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    // Closed before the status is examined, so both ways out release the key.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::string();
    // A registry string may be stored without its zero, so the last byte is forced to end the text
    // inside the buffer.
    buffer[sizeof buffer - 1] = 0;
    return std::string(buffer);
}

// With no shared folder this is the relative path "Config", not an empty one.
std::string SharedConfigFolder() { return JoinPath(SharedFilesFolder(), "Config"); }

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string f = folder;
    if (!f.empty() && (f.back() == '/' || f.back() == '\\'))
        f.pop_back();
    if (f.empty())
        return name;
    if (name.empty())
        return f;
    return f + "/" + name;
}

bool IsExistingFile(const std::string& path)
{
    std::error_code ec;
    // A folder of that name does not count as a file.
    return !path.empty() && std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

bool CopyFileSafely(const std::string& from, const std::string& to)
{
    // The temporary file sits beside the target, so the rename stays within one folder and
    // replaces the target in one step; a leftover from an earlier copy is overwritten.
    const std::string temp = to + ".~cpy";
    std::error_code ec;
    if (!std::filesystem::copy_file(from, temp, std::filesystem::copy_options::overwrite_existing, ec)) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, to, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error)
        return path;
    // "." and ".." are resolved on the text alone, without following links.
    const std::string text = full.lexically_normal().string();
    return text.size() < 260 ? text : path;
}

}  // namespace hobrin
