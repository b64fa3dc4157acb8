// The editor's document: new, open, save and upgrade.
#include "coordsys/editor/CVornaDoc2.h"

#include "coordsys/automation/CVornaDocImport.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/records/DatabaseExport.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/com/Bstr.h"
#include "platform/win/Mutex.h"
#include "platform/win/Registry.h"
#include "platform/win/WinBase.h"

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornadoc2_detail {

std::int64_t modifiedTime(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// Both paths name one existing file (same device and inode).
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string unixPath(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// The two confirmations of an upgrade, each answering OK (nonzero) or Cancel.
struct UpgradeContext {
    std::function<bool(const tRecordListPair&)> obsolete, changed;
};

int confirmObsolete(const tRecordListPair& pair, void* context)
{
    return static_cast<UpgradeContext*>(context)->obsolete(pair) ? 1 : 0;
}

int confirmChanged(const tRecordListPair& pair, void* context)
{
    return static_cast<UpgradeContext*>(context)->changed(pair) ? 1 : 0;
}

// A text argument of a dispatch call; none for a missing or null one.
bool textArgument(const VARIANT& arg, std::string& text)
{
    const VARIANT* v = &arg;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    if (v->vt == VT_BSTR && v->bstrVal) {
        text = BstrToUtf8(v->bstrVal);
        return true;
    }
    if (v->vt == (VT_BYREF | VT_BSTR) && v->pbstrVal && *v->pbstrVal) {
        text = BstrToUtf8(*v->pbstrVal);
        return true;
    }
    return false;
}

_variant_t status(HRESULT hr)
{
    _variant_t v;
    v.vt = VT_ERROR;
    v.scode = hr;
    return v;
}

}  // namespace vornadoc2_detail

std::string Vorna95Text(unsigned id, const std::string& argument)
{
    CString text;
    tResourceModules::LoadString(id, text);
    std::string s = text.GetString();
    const std::size_t at = s.find("%1");
    if (at != std::string::npos)
        s.replace(at, 2, argument);
    return s;
}

CVornaDoc2::CVornaDoc2(bool interactive)
{
    namespace d = vornadoc2_detail;
    if (interactive) {
        mode_ = 1;
        csibVersion_ = 10.3;
    }
    // The editor's own automation edits replace the selection library's (which start an editor).
    DispatchMembers& m = Members();
    m.AddMethod("EditFile", 1, [this](const DispatchArgs& a, _variant_t& r) {
        std::string path;
        const bool given = d::textArgument(a[0], path);
        r = d::status(EditFile(given ? &path : nullptr));
    }, 2);
    m.AddMethod("EditFileAndWait", 3, [this](const DispatchArgs& a, _variant_t& r) {
        std::string path, mutex, caller;
        const bool p = d::textArgument(a[0], path), mx = d::textArgument(a[1], mutex), c = d::textArgument(a[2], caller);
        r = d::status(EditFileAndWait(p ? &path : nullptr, mx ? &mutex : nullptr, c ? &caller : nullptr));
    }, 3);
}

CVornaDoc2::~CVornaDoc2()
{
    if (editMutex_) {
        ReleaseMutex(editMutex_);
        CloseHandle(editMutex_);
    }
    ReleaseFile();
}

HRESULT CVornaDoc2::openForAutomationEdit(const std::string* path)
{
    csibVersion_ = 10.3;
    caller_.clear();
    if (mode_ == 0)
        path_.clear();
    mode_ = 1;
    modified_ = false;
    bool opened = false;
    if (automationFrame_) {
        const int shown = automationFrame_(path);
        if (shown < 0) {
            m_automationEditState = 0;
            return E_FAIL;
        }
        opened = shown > 0;
    } else {
        opened = path ? OnOpenDocument(*path) : OnNewDocument();
    }
    if (!opened) {
        m_automationEditState = 0;
        return path ? VORNA_E_OPEN : static_cast<HRESULT>(0x81000002u);
    }
    return S_OK;
}

HRESULT CVornaDoc2::EditFile(const std::string* path)
{
    if (m_automationEditState != 0)
        return VORNA_E_INUSE;
    m_automationEditState = 1;
    const HRESULT hr = openForAutomationEdit(path);
    if (FAILED(hr))
        return hr;
    AddRef();
    return S_OK;
}

HRESULT CVornaDoc2::EditFileAndWait(const std::string* path, const std::string* mutexName, const std::string* caller)
{
    if (m_automationEditState != 0)
        return VORNA_E_INUSE;
    HANDLE mutex = mutexName ? OpenMutex(MUTEX_ALL_ACCESS, FALSE, mutexName->c_str()) : nullptr;
    if (!mutex) {
        const DWORD error = mutexName ? GetLastError() : ERROR_INVALID_PARAMETER;
        return static_cast<HRESULT>(static_cast<std::uint32_t>(error) | 0x10000000u);
    }
    const DWORD wait = WaitForSingleObject(mutex, 0);
    if (wait != WAIT_OBJECT_0) {
        // Not taken at once: the caller must not be told that the edit ran. (A mutex left by a
        // process that ended is taken, and let go again.)
        if (wait == WAIT_ABANDONED)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
        return wait == WAIT_TIMEOUT ? static_cast<HRESULT>(0x80070000u | WAIT_TIMEOUT) : E_FAIL;
    }
    m_automationEditState = 2;
    const HRESULT hr = openForAutomationEdit(path);
    if (FAILED(hr)) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return hr;
    }
    editMutex_ = mutex;
    caller_ = caller ? *caller : std::string();
    return S_OK;
}

bool CVornaDoc2::EndAutomationEdit()
{
    if (m_automationEditState != 0 && modified_) {
        const std::string name = path_.empty() ? std::string("Untitled") : path_;
        const int answer = AfxMessageBox(("Save changes to " + name + "?").c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES && (path_.empty() || !OnSaveDocument(path_)))
            return false;
    }
    const int state = m_automationEditState;
    if (state == 2)
        caller_.clear();
    if (editMutex_) {
        ReleaseMutex(editMutex_);
        CloseHandle(editMutex_);
        editMutex_ = nullptr;
    }
    m_automationEditState = 0;
    if (state == 1)
        Release();  // the reference EditFile took; may be the last
    return true;
}

std::string CVornaDoc2::ExitCommandText() const
{
    std::string text = m_automationEditState == 2 ? Vorna95Text(vorna95_ids::kStrExitAndReturn, caller_)
                                                  : Vorna95Text(vorna95_ids::kStrExit);
    return text.empty() ? std::string("E&xit") : text;
}

void CVornaDoc2::ReleaseFile()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

std::string CVornaDoc2::SystemDatabasePath()
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        win::RegKey key;
        std::string value;
        if (key.open(root, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
            key.readString("SystemDatabaseFile", value) == ERROR_SUCCESS && !value.empty())
            return vornadoc2_detail::unixPath(value.substr(0, 260));
    }
    return "template.cst";
}

std::unique_ptr<tMiroskDatabase> CVornaDoc2::LoadSystemDatabase()
{
    const std::string path = SystemDatabasePath();
    std::unique_ptr<tMiroskDatabase> db;
    if (FAILED(ImportDatabaseFile(path, db)) || !db) {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrNoSystemDatabase, path).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return db;
}

bool CVornaDoc2::OnNewDocument()
{
    std::unique_ptr<tMiroskDatabase> db = LoadSystemDatabase();
    if (!db)
        return false;
    ReleaseFile();
    DeleteContents();
    path_.clear();
    fileTime_ = 0;
    currentDataVersion_ = db->UpgradeLevel();
    database_ = std::move(db);
    BuildRecordObjects();
    readOnly_ = false;
    modified_ = false;
    return true;
}

// Opens the file for writing and locks it against other editors; when another program holds it
// (or the file may not be written) it is opened for reading only. False when it cannot be opened.
bool CVornaDoc2::lockFile(const std::string& path, bool& readOnly)
{
    readOnly = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        fd = -1;
        errno = EWOULDBLOCK;
    }
    if (fd < 0) {
        if (errno != EACCES && errno != EPERM && errno != EROFS && errno != EWOULDBLOCK)
            return false;
        const int ro = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (ro < 0)
            return false;
        ::close(ro);
        readOnly = true;
        return true;
    }
    lockFd_ = fd;
    return true;
}

bool CVornaDoc2::OnOpenDocument(const std::string& pathIn)
{
    namespace d = vornadoc2_detail;
    const std::string path = d::unixPath(pathIn);
    ReleaseFile();
    bool readOnly = mode_ == 0;
    if (mode_ != 0) {
        if (!lockFile(path, readOnly) || (readOnly && mode_ == 2)) {
            ReleaseFile();
            DeleteContents();
            path_.clear();
            fileTime_ = 0;
            AfxMessageBox(Vorna95Text(vorna95_ids::kStrOpenFailed).c_str(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (readOnly)
            AfxMessageBox(Vorna95Text(vorna95_ids::kStrOpenedReadOnly).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    DeleteContents();
    path_.clear();
    std::unique_ptr<tMiroskDatabase> db = loadDatabaseFile(path, true);
    if (!db) {
        ReleaseFile();
        fileTime_ = 0;
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrOpenFailed).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    database_ = std::move(db);
    BuildRecordObjects();
    readOnly_ = readOnly;
    modified_ = false;
    path_ = path;
    return true;
}

bool CVornaDoc2::OnSaveDocument(const std::string& pathIn)
{
    namespace d = vornadoc2_detail;
    const std::string path = d::unixPath(pathIn);
    if (!database_)
        return false;
    const bool exists = ::access(path.c_str(), F_OK) == 0;
    const bool sameAsLoaded = !path_.empty() && exists && d::sameFile(path, path_);
    if ((readOnly_ && (path == path_ || sameAsLoaded)) || (exists && ::access(path.c_str(), W_OK) != 0)) {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrSaveReadOnly).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (sameAsLoaded && database_->FormatVersion() != tMiroskDatabase::CurrentFormatVersion() &&
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrOlderFormat).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (sameAsLoaded && fileTime_ != 0 && d::modifiedTime(path) != fileTime_ &&
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrChangedOutside).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrSaveFailed).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The component writes a temporary file beside the target and renames it into place.
    if (FAILED(SaveDatabaseFile(*database_, Utf8ToUtf16(path)))) {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrSaveFailed).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The file now saved is the one the document edits: hold the new file against other editors.
    ReleaseFile();
    bool readOnly = false;
    if (mode_ != 0 && (!lockFile(path, readOnly) || readOnly))
        ReleaseFile();
    fileTime_ = d::modifiedTime(path);
    database_->SetFormatVersion(tMiroskDatabase::CurrentFormatVersion());
    path_ = path;
    readOnly_ = false;
    modified_ = false;
    return true;
}

bool CVornaDoc2::CanUpgrade() const
{
    return database_ && database_->UpgradeLevel() < currentDataVersion_;
}

bool CVornaDoc2::UpgradeDatabase()
{
    std::unique_ptr<tMiroskDatabase> newDb = database_ ? LoadSystemDatabase() : nullptr;
    int result = 0;
    // Both lists are shown before anything changes: the obsolete records that user records still
    // need, then the records the upgrade modifies. An empty list passes without asking.
    vornadoc2_detail::UpgradeContext context{[this](const tRecordListPair& pair) {
                                                 return pair.Records.empty() ||
                                                        confirm(vorna95_ids::kStrConfirmObsolete,
                                                                vorna95_ids::kStrObsoleteWarning, pair);
                                             },
                                             [this](const tRecordListPair& pair) {
                                                 return pair.Records.empty() ||
                                                        confirm(vorna95_ids::kStrConfirmUpgrade,
                                                                vorna95_ids::kStrUpgradeWarning, pair);
                                             }};
    if (newDb)
        result = database_->Upgrade(*newDb, vornadoc2_detail::confirmObsolete, vornadoc2_detail::confirmChanged,
                                    &context);
    if (!result) {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrUpgradeNotDone).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const std::string path = path_;
    const std::int64_t time = fileTime_;
    const std::int16_t format = database_->FormatVersion();
    currentDataVersion_ = std::max(currentDataVersion_, newDb->UpgradeLevel());
    DeleteContents();
    newDb->SetFormatVersion(format);
    database_ = std::move(newDb);
    BuildRecordObjects();
    path_ = path;
    fileTime_ = time;
    modified_ = true;
    return true;
}

// ---- record operations ---------------------------------------------------------------------------

bool CVornaDoc2::confirm(unsigned title, unsigned warning, const tRecordListPair& records) const
{
    const std::string titleText = Vorna95Text(title), warningText = Vorna95Text(warning);
    if (confirmDependants_)
        return confirmDependants_(titleText, warningText, records);
    std::string text = warningText + "\n";
    for (const tMiroskDatabaseRecord* r : records.Records)
        text += "\n" + Utf16ToUtf8(r->Name());
    return PrompterMessageBox(text.c_str(), titleText.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

CVornaRecord* CVornaDoc2::RegisterRecord(tMiroskDatabaseRecord* record)
{
    if (!record || !database_) {
        delete record;
        return nullptr;
    }
    record->IsSystem(0);
    database_->Add(record);
    database_->IndexAllReferences();
    BuildRecordObjects();
    modified_ = true;
    return ObjectOf(record);
}

namespace vornadoc2_detail {

struct DeleteContext {
    const CVornaDoc2* doc;
    std::function<bool(const tRecordListPair&)> ask;
};

int confirmDelete(const tRecordListPair& pair, void* context)
{
    return static_cast<DeleteContext*>(context)->ask(pair) ? 1 : 0;
}

}  // namespace vornadoc2_detail

bool CVornaDoc2::DeleteRecords(const std::vector<CVornaRecord*>& records)
{
    namespace d = vornadoc2_detail;
    if (!database_)
        return false;
    tRecordList model;
    for (CVornaRecord* r : records) {
        if (auto* group = dynamic_cast<CVornaDatumGroupRecord*>(r)) {
            for (CVornaDatumMethodRecord* m : group->m_members)
                if (m && m->m_pRecord)
                    model.push_back(m->m_pRecord);
        } else if (r && r->m_pRecord) {
            model.push_back(r->m_pRecord);
        }
    }
    bool asked = false;
    d::DeleteContext context{this, [&](const tRecordListPair& pair) {
                                 if (pair.Records.empty())
                                     return false;
                                 asked = true;
                                 return confirm(vorna95_ids::kStrConfirmDelete, vorna95_ids::kStrDeleteWarning, pair);
                             }};
    // The record objects point into the records about to go: they are made again afterwards.
    if (!database_->RemoveWithDependants(model, d::confirmDelete, &context) || !asked)
        return false;
    database_->IndexAllReferences();
    BuildRecordObjects();
    modified_ = true;
    return true;
}

int CVornaDoc2::HideRecords(const tRecordList& records)
{
    if (!database_)
        return 0;
    const tRecordListPair pair = database_->Dependants(records);
    const bool withDependants = pair.Records.size() > records.size();
    if (withDependants && !confirm(vorna95_ids::kStrConfirmHide, vorna95_ids::kStrHideWarning, pair))
        return 0;
    for (tMiroskDatabaseRecord* r : pair.Records)
        r->Hidden(1);
    modified_ = true;
    return withDependants ? 2 : 1;
}

void CVornaDoc2::UnhideRecord(CVornaRecord* record)
{
    if (!record || !record->m_pRecord)
        return;
    record->SetHidden(false);
    tRecordList referred;
    record->m_pRecord->CollectReferences(referred);
    for (tMiroskDatabaseRecord* r : referred)
        if (r)
            r->Hidden(0);
    modified_ = true;
}

// ---- export ----------------------------------------------------------------------------------------

bool CVornaDoc2::ExportRecords(const std::string& pathIn, tExportChoice choice,
                               const std::vector<CVornaRecord*>& selected, std::vector<std::string>& supportFiles)
{
    const std::string path = vornadoc2_detail::unixPath(pathIn);
    supportFiles.clear();
    bool ok = false;
    std::vector<tWideString> files;
    if (database_) {
        tDatabaseExport exporter;
        exporter.SetPaths(Utf8ToUtf16(path), Utf8ToUtf16(CVornaAppManager::Get().GetGeoDataDirectory()));
        if (choice == tExportChoice::Selected) {
            tRecordList records;
            for (CVornaRecord* r : selected) {
                if (auto* datums = dynamic_cast<CVornaDatumGroupRecord*>(r)) {
                    for (CVornaDatumMethodRecord* m : datums->m_members)
                        if (m && m->m_pRecord)
                            records.push_back(m->m_pRecord);
                } else if (auto* zones = dynamic_cast<CVornaZoneGroupRecord*>(r)) {
                    for (CVornaZoneRecord* z : zones->m_members)
                        if (z && z->m_pRecord)
                            records.push_back(z->m_pRecord);
                    if (zones->m_pRecord)
                        records.push_back(zones->m_pRecord);
                } else if (r && r->m_pRecord) {
                    records.push_back(r->m_pRecord);
                }
            }
            ok = !records.empty() && exporter.ExportRecords(records, files, database_->UpgradeLevel(), false);
        } else {
            ok = exporter.ExportAll(*database_, files, choice != tExportChoice::UserDefined,
                                    choice != tExportChoice::Predefined);
        }
    }
    if (!ok) {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrExportFailed, path).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    for (const tWideString& f : files)
        supportFiles.push_back(Utf16ToUtf8(f));
    return true;
}
