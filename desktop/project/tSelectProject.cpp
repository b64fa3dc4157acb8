/*
 * Runs the modal dialog that picks, upgrades or deletes a project, together with the helpers that
 * list a project's details and move its folder to the trash. The project list is read from the
 * process's current directory, so code that changes the home folder must change that directory
 * before it refills the list. A selection then refreshes the thumbnail and the details. OnOK sorts
 * the entered name into an old project to upgrade, a project, a folder to list or an error, and in
 * mode 1 goes on to the deletion.
 */
#include "desktop/project/tSelectProject.h"

#include "framework/app/tDesktop.h"
#include "desktop/project/tCompaction.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinCtrl.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace select_project {

constexpr int kName = 1014;
constexpr int kDetails = 1281;
constexpr int kPicture = 7010;
constexpr int kBrowse = 3;
constexpr int kProjectsRadio = 1009;
constexpr int kTemplatesRadio = 1010;
constexpr int kDeleteNote1 = 1424;
constexpr int kDeleteNote2 = 1761;

constexpr unsigned kDeleteOk = 31;
constexpr unsigned kDeleteCancel = 32;
constexpr unsigned kColumnTitles = 549;
// Equal to the control id kDetails, without a clash: text numbers and control ids are looked up
// separately.
constexpr unsigned kIsOpenProject = 1281;
constexpr unsigned kNoName = 1282;
constexpr unsigned kNotAProject = 1283;
constexpr unsigned kLocation = 1284;
// Room beside a details text in its column: the list's insets on either side and a gap.
constexpr int kDetailCellMargin = 12;
constexpr unsigned kAskUpgrade = 2133;
constexpr unsigned kUpgradeStatus = 2134;
constexpr unsigned kUpgradeNote = 2135;
constexpr unsigned kInUse = 50545;
// The folder could not be moved to the trash: %1 the folder, %2 the system's reason.
constexpr unsigned kNotTrashed = 1286;

// The title text and the help number of one dialog mode; help 0 means that none is set.
struct ModeInfo {
    unsigned title;
    unsigned help;
};
// Indexed by the mode, 0 to 4. A further mode needs an entry here and a wider range check in
// OnInitDialog, which otherwise falls back to entry 0.
constexpr ModeInfo kModes[] = {{1277, 0}, {1278, 33054}, {1279, 236}, {1280, 237}, {2132, 33055}};

// Nothing of an older version here: the upgrade library has no projects to convert.
class NoUpgrades : public tUpgradeInterface {
public:
    bool SelectProject(const tString&) override { return true; }
    tString StatusText() override { return tString(); }
    bool NeedsUpgrade() override { return false; }
    bool Upgrade() override { return false; }
};

bool sameFolder(const tString& a, const tString& b)
{
    std::error_code ec;
    // Compares the folders themselves, so a link or another spelling of the path still matches.
    // Where that cannot be answered, as for a folder that does not exist, the resolved paths are
    // compared instead.
    if (std::filesystem::equivalent(a.GetString(), b.GetString(), ec))
        return true;
    return std::filesystem::weakly_canonical(a.GetString(), ec) == std::filesystem::weakly_canonical(b.GetString(), ec) && !ec;
}

std::string trashHome()
{
    // An empty variable counts as unset. With HOME at /home/u the result is then
    // /home/u/.local/share/Trash.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Trash";
}

// "%"-escapes a path for the Path key of a .trashinfo file (RFC 2396, as the freedesktop.org trash format asks).
std::string trashEscape(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char is no valid argument for isalnum and would give a wrong
    // index into the hex digits. A space, 0x20, becomes "%20".
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-_.~!*'()", c))
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The width a column of the details list needs for its longest text, margins included, in the
// list's window font (a little wider than the front end's).
int detailTextWidth(CListCtrl& list, int column)
{
    CClientDC dc(&list);
    // An empty list yields the margin alone.
    int widest = 0;
    for (int i = 0; i < list.GetItemCount(); ++i)
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(std::string(list.GetItemText(i, column).GetString())).cx));
    return widest + kDetailCellMargin;
}

}  // namespace select_project

std::function<std::unique_ptr<tUpgradeInterface>()>& tUpgradeInterface::Factory()
{
    // Returned by reference, so that other code can put in its own factory. That has to happen
    // before a dialog is constructed, because the constructor asks for its upgrade object once.
    static std::function<std::unique_ptr<tUpgradeInterface>()> factory = [] {
        return std::unique_ptr<tUpgradeInterface>(new select_project::NoUpgrades);
    };
    return factory;
}

// An empty factory gives null, which is why the dialog tests upgrade_ before relying on it.
std::unique_ptr<tUpgradeInterface> tUpgradeInterface::Create(bool) { return Factory() ? Factory()() : nullptr; }

void SetupDetailColumns(CListCtrl& list)
{
    CRect r;
    list.GetWindowRect(&r);
    const tString titles(project_texts::Text(select_project::kColumnTitles).GetString());
    // A list 500 wide gets columns of 200 and 500, together wider than the list itself.
    list.InsertColumn(0, Token(titles, 0), LVCFMT_LEFT, r.Width() * 2 / 5);
    list.InsertColumn(1, Token(titles, 1), LVCFMT_LEFT, r.Width());
}

std::vector<std::pair<tString, tString>> ReadProjectSection(const tString& folder, const tString& section)
{
    std::vector<std::pair<tString, tString>> entries;
    const tString file = tOSDirectory::Join(folder, tProjCfg::FileName());
    // The key names, however long the list: the buffer grows until they fit.
    std::vector<char> buffer(4096);
    for (;;) {
        // A null key name asks for the names of all keys in the section, each closed by a zero
        // byte, with one more zero after the last.
        const DWORD n = GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()), file);
        // A list that was cut short returns the buffer size less 2. With 4096 bytes that is 4094,
        // and 4094 + 2 is not below 4096, so the buffer grows fourfold and the section is read
        // again.
        if (n + 2 < buffer.size())
            break;
        buffer.resize(buffer.size() * 4);
    }
    // Steps from name to name over the zero bytes; the empty name at the end stops it.
    for (const char* key = buffer.data(); *key; key += std::strlen(key) + 1) {
        tString value;
        // A key whose value cannot be read keeps its row, with an empty value.
        if (!tProjCfg::Get(section, key, value, &folder))
            value = tString();
        entries.emplace_back(tString(key), value);
    }
    return entries;
}

void FillProjectDetails(CListCtrl& list, const tString& location, const tString& folder, bool withDetails)
{
    list.DeleteAllItems();
    // The location is display text and may differ from the folder that is read: for a template it
    // is a path ending in "...".
    int row = list.InsertItem(0, project_texts::Text(select_project::kLocation));
    list.SetItemText(row, 1, location);
    if (withDetails)
        for (const char* section : {"Projection Details", "Headers"})
            for (const auto& [key, value] : ReadProjectSection(folder, section)) {
                row = list.InsertItem(list.GetItemCount(), key + ":");
                list.SetItemText(row, 1, value);
            }
    // The item column widens to its longest caption ("Coordinate System:"), so that none is cut.
    const int needed = select_project::detailTextWidth(list, 0);
    // The column widens but does not shrink again, so a width needed by one project stays for the
    // next.
    if (needed > list.GetColumnWidth(0))
        list.SetColumnWidth(0, needed);
    list.Invalidate();
}


namespace select_project {

// The top directory of the mounted file system that holds a path: the last folder up the path
// that is still on the path's device.
std::filesystem::path mountTop(const std::filesystem::path& path)
{
    // The path has to exist; otherwise the result is empty and volumeTrash gives up.
    struct stat own {};
    if (::stat(path.c_str(), &own) != 0) return {};
    std::filesystem::path top = path;
    // The root directory is its own parent, which ends the climb there at the latest.
    while (top.has_parent_path() && top.parent_path() != top) {
        struct stat up {};
        // With a disk mounted at /media/disk, /media/disk/work climbs to /media/disk and stops,
        // because /media lies on another device.
        if (::stat(top.parent_path().c_str(), &up) != 0 || up.st_dev != own.st_dev) break;
        top = top.parent_path();
    }
    return top;
}

// The trash of the file system the folder lies on, when the user's own trash lies on another:
// $topdir/.Trash/$uid when the administrator made $topdir/.Trash (a sticky folder, not a link),
// else $topdir/.Trash-$uid, made for the user when missing.
std::filesystem::path volumeTrash(const std::filesystem::path& source)
{
    namespace fs = std::filesystem;
    // Starts from the parent, since stat follows links: a project folder that is itself a link
    // would lead to the file system of its target.
    const fs::path top = mountTop(source.parent_path());
    if (top.empty()) return {};
    const std::string uid = std::to_string(::getuid());
    struct stat shared {};
    // Uses lstat so that a link named .Trash is seen as a link and passed over.
    if (::lstat((top / ".Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
        const fs::path mine = top / ".Trash" / uid;
        // An entry that already exists is accepted for now; the lstat below has to show that it is
        // a real directory owned by this user.
        if (::mkdir(mine.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat own {};
            if (::lstat(mine.c_str(), &own) == 0 && S_ISDIR(own.st_mode) && own.st_uid == ::getuid()) return mine;
        }
    }
    // Also reached when the shared folder exists but gave no usable directory for this user. User
    // 1000 gets ".Trash-1000".
    const fs::path mine = top / (".Trash-" + uid);
    if (::mkdir(mine.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat own {};
    if (::lstat(mine.c_str(), &own) != 0 || !S_ISDIR(own.st_mode) || own.st_uid != ::getuid()) return {};
    return mine;
}

// Moves source into one trash folder; EXDEV when the trash lies on another file system.
int moveInto(const std::filesystem::path& trash, const std::filesystem::path& source, tString* trashedAs)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error codes of these two calls are not tested here. A folder that could not be made
    // shows up below, when the open or the rename fails with its own errno.
    fs::create_directories(trash / "files", ec);
    fs::create_directories(trash / "info", ec);
    const std::string base = source.filename().string();
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    // Tries "Plan", then "Plan.2", "Plan.3" and so on up to "Plan.999".
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + "." + std::to_string(n);
        const fs::path info = trash / "info" / (name + ".trashinfo");
        // The info file claims the name first (created exclusively), as the freedesktop.org trash format asks.
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // The name belongs to something trashed earlier, so the next number is tried. Another
            // error would hit the next name as well and ends the search.
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const std::string text = "[Trash Info]\nPath=" + trashEscape(source.string()) + "\nDeletionDate=" + stamp + "\n";
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // Taken before close, which may change errno. A short write need not set errno, so EIO
        // stands in: the error must not be 0, because 0 means success to the caller.
        const int writeError = written ? 0 : (errno ? errno : EIO);
        ::close(fd);
        const fs::path target = trash / "files" / name;
        // An item can lie in "files" without an info file. The claim is then withdrawn and the
        // next number tried, as rename could replace an empty folder of that name. symlink_status
        // also notices a link whose target is gone.
        if (fs::exists(fs::symlink_status(target, ec))) {
            fs::remove(info, ec);
            continue;
        }
        // The folder moves only once its info file is complete, since the original path is
        // recorded there. rename does not copy: within one file system the folder moves as a
        // whole, and across two it fails with EXDEV.
        if (written && std::rename(source.c_str(), target.c_str()) == 0) {
            if (trashedAs)
                *trashedAs = target.c_str();
            return 0;
        }
        // Saved before the info file is removed, because that call can change errno.
        const int error = written ? errno : writeError;
        // The move itself failed: nothing changed.
        fs::remove(info, ec);
        return error;
    }
    // Reached when all 999 names are taken.
    return EEXIST;
}

}  // namespace select_project

bool MoveToTrash(const tString& folder, tString* trashedAs, std::string* reason)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Made absolute because the path is recorded in the info file, where one relative to the
    // current directory would have lost its meaning.
    const fs::path source = fs::absolute(folder.GetString(), ec);
    if (ec || !fs::exists(source, ec)) {
        if (reason) *reason = std::strerror(ENOENT);
        return false;
    }
    int error = select_project::moveInto(select_project::trashHome(), source, trashedAs);
    // A folder on another file system than the user's trash goes to that file system's own trash.
    if (error == EXDEV) {
        const fs::path trash = select_project::volumeTrash(source);
        // Only EXDEV leads to this second attempt; a refusal for lack of rights, for example, is
        // reported at once. Without a usable trash on the volume the error stays EXDEV, so the
        // reason names the first failure.
        error = trash.empty() ? EXDEV : select_project::moveInto(trash, source, trashedAs);
    }
    if (error != 0 && reason) *reason = std::strerror(error);
    return error == 0;
}

bool ProjectDatabaseInUse(const tString& folder)
{
    const std::string database = tOSDirectory::Join(folder, "qvx_v160.MDB").GetString();
    return tOSDirectory::IsDatabaseInUse(tString(database.c_str())) != 0;
}

BEGIN_MESSAGE_MAP(tSelectProject, tDialog)
    ON_BN_CLICKED(select_project::kProjectsRadio, OnProjectsRadio)
    ON_BN_CLICKED(select_project::kTemplatesRadio, OnTemplatesRadio)
    ON_CBN_SELENDOK(select_project::kName, OnSelectionMade)
    ON_CBN_EDITCHANGE(select_project::kName, OnNameTyped)
    ON_CBN_SELCHANGE(select_project::kName, OnSelectionChanged)
    ON_CONTROL(CBN_DBLCLK, select_project::kName, OnNameDoubleClick)
    ON_BN_CLICKED(select_project::kBrowse, OnBrowse)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(tSelectProject::Picture, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

tSelectProject::tSelectProject(int mode, CWnd* parent) : tDialog(IDD, parent), mode_(mode)
{
    // In the other modes upgrade_ stays null and IsUpgradable answers false.
    if (mode_ == 0)
        upgrade_ = tUpgradeInterface::Create(false);
}

tSelectProject::~tSelectProject() = default;

void tSelectProject::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, select_project::kName, m_name);
    DDX_Control(pDX, select_project::kDetails, m_details);
    DDX_Control(pDX, select_project::kPicture, m_picture);
    DDX_CBString(pDX, select_project::kName, m_strName);
}

BOOL tSelectProject::OnInitDialog()
{
    using namespace select_project;
    tDialog::OnInitDialog();
    // Hides everything that depends on the mode or the selection. Mode 1 shows the notes and radio
    // buttons again below, and DrawThumbnail decides about the picture.
    for (int id : {kDeleteNote1, kDeleteNote2, kProjectsRadio, kTemplatesRadio, kPicture})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    const ModeInfo& info = kModes[mode_ >= 0 && mode_ <= 4 ? mode_ : 0];
    SetWindowText(project_texts::Text(info.title));
    if (info.help)
        SetIDForHelp(info.help);
    if (mode_ == 1) {
        for (int id : {kDeleteNote1, kDeleteNote2, kProjectsRadio, kTemplatesRadio})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_SHOW);
        SetDlgItemText(IDOK, project_texts::Text(kDeleteOk));
        SetDlgItemText(IDCANCEL, project_texts::Text(kDeleteCancel));
    }
    home_ = tOSDirectory::Projects();
    std::error_code ec;
    // Must come before the list is filled, because FillProjectList reads the current directory and
    // not home_.
    std::filesystem::current_path(home_.GetString(), ec);
    // The columns have to exist before the first selection fills the rows and measures column 0.
    SetupDetailColumns(m_details);
    if (mode_ == 1) {
        OnProjectsRadio();
    } else {
        FillProjectList();
        SelectFirst();
        OnSelectionMade();
    }
    return TRUE;
}

// With an empty list -1 clears the selection, which the handlers recognise by an index below 0.
void tSelectProject::SelectFirst() { m_name.SetCurSel(m_name.GetCount() > 0 ? 0 : -1); }

bool tSelectProject::IsUpgradable(const tString& folder)
{
    // SelectProject points the upgrade object at the folder, and NeedsUpgrade then answers for
    // that folder, so their order matters. The folder stays selected afterwards, which
    // ShowUpgradeDetails builds on.
    return mode_ == 0 && upgrade_ && upgrade_->SelectProject(folder) && upgrade_->NeedsUpgrade();
}

bool tSelectProject::TemplatesChosen() const
{
    auto* templates = dynamic_cast<CButton*>(GetDlgItem(select_project::kTemplatesRadio));
    // The mode is tested too, so outside mode 1 the hidden button has no influence.
    return mode_ == 1 && templates && templates->GetCheck() == BST_CHECKED;
}

void tSelectProject::FillProjectList()
{
    win::WaitCursorScope wait;
    const tString here(std::filesystem::current_path().c_str());
    const tArrayOfStrings folders = tOSDirectory::List(here, "*.*", kListFolders);
    m_name.ResetContent();
    for (int i = 0; i < folders.GetSize(); ++i) {
        const tString path = tOSDirectory::Join(here, folders[i]);
        // Other folders are left out. Those that need an upgrade get in only in mode 0, through
        // IsUpgradable.
        if (tOSDirectory::IsProject(path) || IsUpgradable(path))
            m_name.AddString(folders[i]);
    }
}

void tSelectProject::FillTemplateList()
{
    const tString templates = tOSDirectory::Templates();
    std::error_code ec;
    // Moves the whole process to the template folder while home_ keeps the project folder;
    // OnProjectsRadio uses home_ to return.
    std::filesystem::current_path(templates.GetString(), ec);
    const tArrayOfStrings folders = tOSDirectory::List(templates, "*.*", kListFolders);
    m_name.ResetContent();
    for (int i = 0; i < folders.GetSize(); ++i)
        if (tOSDirectory::IsProject(tOSDirectory::Join(templates, folders[i])))
            m_name.AddString(folders[i]);
}

void tSelectProject::OnProjectsRadio()
{
    using namespace select_project;
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(kProjectsRadio))) b->SetCheck(BST_CHECKED);
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(kTemplatesRadio))) b->SetCheck(BST_UNCHECKED);
    std::error_code ec;
    std::filesystem::current_path(home_.GetString(), ec);
    FillProjectList();
    SelectFirst();
    OnSelectionChanged();
    // Needed besides OnSelectionChanged, which draws no picture and returns early when the list is
    // empty. DrawThumbnail then hides the picture.
    DrawThumbnail();
}

void tSelectProject::OnTemplatesRadio()
{
    using namespace select_project;
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(kTemplatesRadio))) b->SetCheck(BST_CHECKED);
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(kProjectsRadio))) b->SetCheck(BST_UNCHECKED);
    FillTemplateList();
    SelectFirst();
    OnSelectionChanged();
    DrawThumbnail();
}

void tSelectProject::ShowSelection(const CString& name)
{
    UpdateData(TRUE);
    m_strSelectedProject = tOSFile::MakeAbsolute(tString(name.GetString()));
    // Templates always come from the fixed template folder, so browsing is disabled for them: it
    // would change home_, which their list does not use.
    if (!TemplatesChosen()) {
        if (CWnd* browse = GetDlgItem(select_project::kBrowse))
            browse->EnableWindow(TRUE);
        if (IsUpgradable(m_strSelectedProject))
            ShowUpgradeDetails();
        else
            FillProjectDetails(m_details, m_strSelectedProject, m_strSelectedProject, !name.IsEmpty());
    } else {
        if (CWnd* browse = GetDlgItem(select_project::kBrowse))
            browse->EnableWindow(FALSE);
        // The shown location is shortened with "...", while the details are read from the real
        // template folder; hence two different paths are passed.
        FillProjectDetails(m_details, m_strSelectedProject + tString(std::string(1, tOSFile::kSeparator).c_str()) + "...",
                           tOSDirectory::Join(tOSDirectory::Templates(), tString(name.GetString())), !name.IsEmpty());
    }
    UpdateData(FALSE);
}

void tSelectProject::ShowUpgradeDetails()
{
    using namespace select_project;
    m_details.DeleteAllItems();
    int row = m_details.InsertItem(0, project_texts::Text(kLocation));
    m_details.SetItemText(row, 1, m_strSelectedProject);
    // Speaks of the folder that IsUpgradable selected last, so this method has to follow that call
    // for the same folder, as it does in ShowSelection.
    const tString status = upgrade_ ? upgrade_->StatusText() : tString();
    if (!status.IsEmpty()) {
        row = m_details.InsertItem(m_details.GetItemCount(), project_texts::Text(kUpgradeStatus));
        m_details.SetItemText(row, 1, status);
    }
    row = m_details.InsertItem(m_details.GetItemCount(), "");
    m_details.SetItemText(row, 1, project_texts::Text(kUpgradeNote));
    m_details.Invalidate();
}

void tSelectProject::OnSelectionMade()
{
    const int at = m_name.GetCurSel();
    // Without a selection the name stays empty, and FillProjectDetails is then asked for the
    // location row alone.
    const CString name = at >= 0 ? m_name.GetLBText(at) : CString();
    DrawThumbnail();
    ShowSelection(name);
}

void tSelectProject::OnSelectionChanged()
{
    const int at = m_name.GetCurSel();
    if (at < 0)
        return;
    const CString text = m_name.GetLBText(at);
    // While this notification is handled, the edit field still holds the former text.
    // ShowSelection reads the field through UpdateData, so the new name has to be put there first.
    m_name.SetWindowText(text);
    ShowSelection(text);
}

void tSelectProject::OnNameTyped()
{
    // A half-typed name need not be a project, so the details fall back to the home folder's
    // location row until a selection is made or OK is pressed.
    FillProjectDetails(m_details, home_ + tString(std::string(1, tOSFile::kSeparator).c_str()) + "...", home_, false);
    UpdateData(FALSE);
}

void tSelectProject::DrawThumbnail()
{
    const int at = m_name.GetCurSel();
    const tString name = at >= 0 ? tString(m_name.GetLBText(at).GetString()) : tString();
    const tString folder = TemplatesChosen() ? tOSDirectory::Templates() : home_;
    const tString file = tOSFile::Join(folder, tOSFile::Join(name, "thmbnail.bmp"));
    // Dropped before the file is read, so that Picture::OnPaint cannot show the previous project's
    // image when reading or converting fails.
    thumbnail_.reset();
    if (!name.IsEmpty() && tOSFile::Exists(file)) {
        std::optional<DibBlock> dib = ReadBmpFile(file.GetString());
        if (!dib)
            return;
        std::unique_ptr<Palette> palette = CreateDIBPalette(&*dib);
        thumbnail_ = DIBToBitmap(&*dib, palette.get());
        if (!thumbnail_)
            return;
        m_picture.ShowWindow(SW_SHOW);
        m_picture.Invalidate();
        // Paints at once instead of waiting for the next paint message.
        m_picture.UpdateWindow();
    } else {
        m_picture.ShowWindow(SW_HIDE);
    }
}

void tSelectProject::Picture::OnPaint()
{
    CPaintDC dc(this);
    const Bitmap* picture = dialog_.Thumbnail();
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return;
    // The whole bitmap stretched over the control, at the size the front end gave it.
    CRect area;
    GetClientRect(&area);
    // A size recorded in size_ takes precedence over the client rectangle; until both its sides
    // are positive, the client rectangle is used.
    if (size_.cx > 0 && size_.cy > 0)
        area = CRect(0, 0, size_.cx, size_.cy);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = picture->width;
    info.bmiHeader.biHeight = -picture->height;  // rows top-down, as the bitmap keeps them
    // Matches the 32-bit pixel values passed below; rows of that depth need no padding.
    info.bmiHeader.biBitCount = 32;
    dc.StretchDIBits(0, 0, area.Width(), area.Height(), 0, 0, picture->width, picture->height, picture->pixels.data(),
                     picture->pixels.size() * sizeof(std::uint32_t), &info, DIB_RGB_COLORS, SRCCOPY);
}

void tSelectProject::OnBrowse()
{
    const tString folder = tOSDirectory::Picker(home_ + tString(std::string(1, tOSFile::kSeparator).c_str()), this);
    // An empty or nonexistent path leaves home_ as it was, and the old folder is then stored
    // again.
    SetHomeFolder(folder);
    tAppConfig::Put("Paths", "Project Home Path", home_);
}

bool tSelectProject::SetHomeFolder(const tString& path)
{
    // False means that nothing has changed; OnOK takes it as "this is not a folder".
    if (path.IsEmpty() || !tOSDirectory::Exists(path))
        return false;
    home_ = tOSFile::MakeAbsolute(path);
    tString select;
    // If the folder is itself a project, the home becomes its parent and the project is selected
    // there: /data/jobs/p1 lists /data/jobs with p1 chosen.
    if (tOSDirectory::IsProject(home_)) {
        tString parent;
        tOSFile::Split(home_, parent, select);
        home_ = parent;
        tOSDirectory::Normalise(home_);
    }
    std::error_code ec;
    std::filesystem::current_path(home_.GetString(), ec);
    FillProjectList();
    SelectFirst();
    // Runs after SelectFirst, so the first entry stays selected if the project is not found in the
    // list.
    if (!select.IsEmpty())
        m_name.SelectString(-1, select);
    OnSelectionMade();
    return true;
}

void tSelectProject::OnOK()
{
    using namespace select_project;
    if (!UpdateData(TRUE))
        return;
    CString name;
    // Takes the text of the edit field and not the list selection, so a typed name or path works
    // as well.
    m_name.GetWindowText(name);
    if (name.IsEmpty()) {
        AfxMessageBox(project_texts::Text(kNoName));
        return;
    }
    const tString absolute = tOSFile::MakeAbsolute(tString(name.GetString()));
    // Tested before the ordinary project check, so a folder that needs an upgrade is not simply
    // opened.
    if (mode_ == 0 && IsUpgradable(absolute)) {
        if (AfxMessageBox(project_texts::Text(kAskUpgrade), MB_ICONQUESTION | MB_YESNOCANCEL) != IDYES)
            return;
        m_strSelectedProject = absolute;
        // An open project has to be closed before the upgrade. If one of the questions is refused,
        // the method returns and the dialog stays open.
        if (tTolvarDoc::TheDocument()) {
            if (!tAppConfig::CanShutdown() || !tAppConfig::CanShutdownPellam())
                return;
            if (tTolvarApp* app = TheApp())
                app->CloseProject();
            // CloseProject reports no result here, so a document that is still present shows that
            // the project did not close.
            if (tTolvarDoc::TheDocument())
                return;
        }
        // The folder is selected afresh right before Upgrade. If either call fails, the dialog
        // stays open and m_bUpgraded is not set.
        if (upgrade_->SelectProject(m_strSelectedProject) && upgrade_->Upgrade()) {
            CompactProject(m_strSelectedProject);
            m_bUpgraded = 1;
            EndDialog(IDOK);
        }
        return;
    }
    if (tOSDirectory::IsProject(tString(name.GetString()))) {
        m_strSelectedProject = absolute;
    } else if (SetHomeFolder(tString(name.GetString()))) {
        // The text named a plain folder: OK has moved the list there, and the dialog stays open
        // for a choice.
        return;
    } else {
        m_strSelectedProject = absolute;
        // The text as entered was neither a project nor a folder, so its absolute form gets a last
        // test before the message.
        if (!tOSDirectory::IsProject(m_strSelectedProject)) {
            AfxMessageBox(project_texts::Format(kNotAProject, {m_strSelectedProject.GetString()}));
            return;
        }
    }
    // Outside mode 1 the choice is complete, and the caller reads the selected path after IDOK.
    if (mode_ != 1) {
        EndDialog(IDOK);
        return;
    }
    tTolvarDoc* open = tTolvarDoc::TheDocument();
    // The open project is not deleted. Comparing through sameFolder also catches it when it was
    // entered by another path.
    if (open && sameFolder(open->ProjectFolder(), m_strSelectedProject)) {
        AfxMessageBox(project_texts::Format(kIsOpenProject, {m_strSelectedProject.GetString()}));
        return;
    }
    // EndDialog is not called on this route, so further projects can be deleted in the same
    // session.
    DeleteSelected(name);
}

void tSelectProject::DeleteSelected(const CString& name)
{
    using namespace select_project;
    const tString database = tOSDirectory::Join(m_strSelectedProject, "qvx_v160.MDB");
    // A missing database, or one another program holds open, is not deleted.
    if (!tOSFile::Exists(database) || ProjectDatabaseInUse(m_strSelectedProject)) {
        AfxMessageBox(project_texts::Text(kInUse), MB_ICONERROR);
        return;
    }
    // Remembered before the entry is removed, to place the selection near it afterwards.
    const int before = m_name.GetCurSel();
    std::string reason;
    const bool deleted = MoveToTrash(m_strSelectedProject, nullptr, &reason);
    // Once the folder has moved, its thumbnail file is no longer found there and the picture
    // disappears; after a failed move it is drawn again.
    DrawThumbnail();
    if (!deleted) {
        AfxMessageBox(project_texts::Format(kNotTrashed, {m_strSelectedProject.GetString(), reason}), MB_ICONERROR);
        return;
    }
    // Runs only after a successful move, so a project that could not be trashed stays among the
    // recent files.
    if (tTolvarApp* app = TheApp()) {
        app->RemoveRecentFile(m_strSelectedProject);
        app->SaveStdProfileSettings();
    }
    // A project entered by its path need not be in the list; the result is then -1 and the list
    // stays as it is.
    const int at = m_name.FindStringExact(-1, name);
    if (at >= 0)
        m_name.DeleteString(static_cast<UINT>(at));
    if (m_name.GetCount() > 0) {
        // Deleting index 1 of four entries selects the one that moved up to index 1. Deleting the
        // last, index 3, leaves three entries, so 3 is out of range and index 2 is taken.
        m_name.SetCurSel(before < m_name.GetCount() ? before : m_name.GetCount() - 1);
        OnSelectionChanged();
        DrawThumbnail();
    }
    // Without a client nothing is published, and the deletion stands all the same.
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        tSystemEvent event;
        event.code = 3;
        client->PublishSystemEvent(&event);
    }
    // Without an open project the list bar shows the recent projects, the deleted one among them.
    if (auto* frame = dynamic_cast<tMainFrame*>(TheMainWnd()))
        frame->ListbarView()->RefreshIfNoProject();
}
