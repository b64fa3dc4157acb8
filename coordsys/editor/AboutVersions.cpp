// The About box's values.
#include "coordsys/editor/AboutVersions.h"
#include "platform/win/WinUser.h"
#include "coordsys/automation/CVornaAppManager.h"

#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "platform/win/Registry.h"
#include "platform/win/Version.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace vornaabout_detail {

// The second number is padded to two digits and never cut: 31 and 6 give "31.06", 2 and 105 give
// "2.105". Two 32-bit numbers need at most 22 bytes with the terminator, so the buffer holds them.
std::string twoNumbers(unsigned a, unsigned b)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u", a, b);
    return text;
}

}  // namespace vornaabout_detail

std::string VornaVersionText(std::uint32_t ms, std::uint32_t ls)
{
    namespace d = vornaabout_detail;
    // Each double word packs two 16-bit numbers, the first in the high half: an ms of 0x00020005
    // gives "2.05".
    std::string text = d::twoNumbers(ms >> 16, ms & 0xFFFFu);
    if ((ls >> 16) != 0 || (ls & 0xFFFFu) != 0)
        text += "  (" + d::twoNumbers(ls >> 16, ls & 0xFFFFu) + ")";
    return text;
}

std::string VornaProductVersionText(const std::string& path)
{
    DWORD handle = 0;
    // An empty path skips the query and ends as size 0, the same "?" as a file without a version
    // block.
    const DWORD size = path.empty() ? 0 : GetFileVersionInfoSize(path.c_str(), &handle);
    if (size == 0)
        return "?";
    std::vector<std::uint8_t> block(size);
    // Points into block once VerQueryValue succeeds, so its fields must be read while block lives.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfo(path.c_str(), handle, size, block.data()) ||
        !VerQueryValue(block.data(), "\\", reinterpret_cast<LPVOID*>(&info), &length) || !info)
        return "?";
    return VornaVersionText(info->dwProductVersionMS, info->dwProductVersionLS);
}

std::string VornaSelectionLibraryPath(const std::string& programPath)
{
    win::RegKey progId, server;
    std::string clsid, path;
    // The order matters: the class id read from the first key names the second. Any failed step
    // falls through to the folder search, while a registered path is returned without checking
    // that the file exists.
    if (progId.open(HKEY_CLASSES_ROOT, "Corvane.Vorna.2\\CLSID") == ERROR_SUCCESS &&
        progId.readString("", clsid) == ERROR_SUCCESS &&
        server.open(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32") == ERROR_SUCCESS &&
        server.readString("", path) == ERROR_SUCCESS)
        return path;
    if (programPath.empty())
        return {};
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path program = programPath;
    // A program started by its name alone is found by the file it runs.
    if (!program.has_parent_path()) program = fs::read_symlink("/proc/self/exe", error);
    fs::path folder = program.parent_path();
    // From "/a/b/c/d/prog" this tries /a/b/c/d, /a/b/c, /a/b and /a. The count is needed because
    // the parent of "/" is "/" again; a relative path ends at an empty folder.
    for (int up = 0; up < 4 && !folder.empty(); ++up, folder = folder.parent_path())
        for (const fs::path& library : {folder / "libvornas95.so", folder / "lib" / "libvornas95.so"})
            if (fs::is_regular_file(library, error))
                return library.string();
    return {};
}

tVornaAboutFields VornaAboutFields(const std::string& programPath, const CVornaDoc2* document)
{
    namespace d = vornaabout_detail;
    tVornaAboutFields f;
    f.program = VornaProductVersionText(programPath);
    f.library = VornaProductVersionText(VornaSelectionLibraryPath(programPath));
    f.core = d::twoNumbers(31, 6);
    // The format version is one integer holding hundredths: 905 becomes "9.05".
    const unsigned format = static_cast<unsigned>(tMiroskDatabase::CurrentFormatVersion());
    f.databaseFormat = d::twoNumbers(format / 100, format % 100);
    if (document && document->Database())
        f.upgradeLevel = std::to_string(document->Database()->UpgradeLevel());
    return f;
}

BOOL CAboutDlg::OnInitDialog()
{
    // The base class runs first, so the controls exist before they get a font and text.
    CDialog::OnInitDialog();
    if (CFont* font = CVornaAppManager::Get().DefaultFont())
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    const tVornaAboutFields f = VornaAboutFields(m_programPath, m_pDocument);
    SetDlgItemText(1020, f.program.c_str());
    SetDlgItemText(1021, f.library.c_str());
    SetDlgItemText(1029, f.core.c_str());
    SetDlgItemText(1032, f.databaseFormat.c_str());
    SetDlgItemText(1033, f.upgradeLevel.c_str());
    return TRUE;
}
