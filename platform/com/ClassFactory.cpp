#include "platform/com/ClassFactory.h"
#include "platform/com/LocalServer.h"

#include "platform/win/Library.h"
#include "platform/win/Registry.h"
#include "platform/mfc/CString.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>

namespace {

std::string cfFold(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

struct CfEntry {
    ComClassTable::ClassInfo info;
    ComCreateFunction create;
};

// The process-wide class table.
struct CfTable {
    std::mutex lock;
    std::map<CLSID, CfEntry> classes;
    std::map<std::string, CLSID> progIds;            // folded ProgID -> CLSID
    std::map<std::string, int> hiddenProgIds;        // folded ProgID -> nesting count
    std::map<CLSID, int> hiddenClsids;

    bool hidden(const CfEntry& e) const {
        if (!hiddenClsids.empty() && hiddenClsids.count(e.info.clsid)) return true;
        return !hiddenProgIds.empty() && !e.info.progId.empty() && hiddenProgIds.count(cfFold(e.info.progId));
    }
    // Moves on with every change of what the table answers (a class registered or removed, hidden
    // or restored), so that a thread's last answers below are taken again only while it stands.
    std::atomic<std::uint64_t> generation{1};
    void changed() { generation.fetch_add(1, std::memory_order_release); }
    const CfEntry* find(REFCLSID clsid) const {
        auto it = classes.find(clsid);
        if (it == classes.end() || hidden(it->second)) return nullptr;
        return &it->second;
    }
};

CfTable& cfTable() {
    static CfTable* table = new CfTable();   // lives until the process ends; classes register from static objects
    return *table;
}

// A thread's last ProgID found in the table and its last class's creation function, as the table
// gave them at a generation: a class made again and again by its ProgID (a cache object for every
// coordinate) is found without the table's lock and its look-ups while the table is unchanged.
struct CfLastAnswers {
    std::uint64_t progIdGeneration = 0;
    std::string progId;   // as asked, not folded: another spelling is looked up in the table
    CLSID progIdClsid{};
    std::uint64_t creatorGeneration = 0;
    CLSID creatorClsid{};
    ComCreateFunction creator;
};
thread_local CfLastAnswers cfLast;

// ---- In-process servers named by the registry ---------------------------------------------------
// A class the table does not hold may still be installed: HKCR\CLSID\{clsid}\InprocServer32 names
// its library, which is loaded once and kept for the rest of the process, and whose
// DllGetClassObject hands out the class object.

using CfGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);

struct CfServers {
    std::mutex lock;
    std::map<std::string, CfGetClassObject> byPath;   // library path -> its entry point
};

CfServers& cfServers() {
    static CfServers* servers = new CfServers();
    return *servers;
}

// A class hidden by a test is missing everywhere, the registry included: by its CLSID, or by a
// ProgID the table or the registry gives it.
bool cfHiddenEverywhere(REFCLSID clsid) {
    std::vector<std::string> progIds;
    {
        CfTable& t = cfTable();
        std::lock_guard<std::mutex> g(t.lock);
        if (t.hiddenClsids.count(clsid)) return true;
        auto it = t.classes.find(clsid);
        if (it != t.classes.end() && t.hidden(it->second)) return true;
        if (t.hiddenProgIds.empty()) return false;
    }
    win::RegKey key;
    if (key.open(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid)) != ERROR_SUCCESS) return false;
    for (const char* sub : {"ProgID", "VersionIndependentProgID"}) {
        win::RegKey k;
        std::string name;
        if (k.open(key.handle(), sub) == ERROR_SUCCESS && k.readString("", name) == ERROR_SUCCESS && !name.empty())
            progIds.push_back(name);
    }
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    for (const std::string& p : progIds)
        if (t.hiddenProgIds.count(cfFold(p))) return true;
    return false;
}

// The library registered for a class, empty when none is.
std::string cfInprocServer(REFCLSID clsid) {
    win::RegKey key;
    std::string path;
    if (key.open(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid) + "\\InprocServer32") != ERROR_SUCCESS ||
        key.readString("", path) != ERROR_SUCCESS)
        return {};
    return path;
}

// The class object of a class that only the registry knows. REGDB_E_CLASSNOTREG when no library is
// registered for it, CO_E_DLLNOTFOUND when the library does not load, CO_E_ERRORINDLL when it has
// no DllGetClassObject; otherwise the library's own answer.
HRESULT cfRegisteredClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    *ppv = nullptr;
    if (cfHiddenEverywhere(clsid)) return REGDB_E_CLASSNOTREG;
    const std::string path = cfInprocServer(clsid);
    if (path.empty()) return REGDB_E_CLASSNOTREG;
    CfGetClassObject get = nullptr;
    {
        CfServers& s = cfServers();
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.byPath.find(path);
        if (it != s.byPath.end()) {
            get = it->second;
        } else {
            HMODULE module = LoadLibrary(path.c_str());
            if (!module) return CO_E_DLLNOTFOUND;
            get = reinterpret_cast<CfGetClassObject>(GetProcAddress(module, "DllGetClassObject"));
            if (!get) {
                FreeLibrary(module);
                return CO_E_ERRORINDLL;
            }
            s.byPath.emplace(path, get);   // the library stays loaded: its objects may outlive any caller
        }
    }
    HRESULT hr = get(clsid, riid, ppv);
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}

// The CLSID of a ProgID as the registry gives it: through its CurVer (the current version's ProgID,
// itself looked up in the table first), else its own CLSID key. Chains of CurVer stop after a few
// steps, so a loop in the registry cannot hang the lookup.
bool cfRegisteredProgID(const std::string& progId, CLSID* clsid, int depth = 0) {
    if (depth > 8 || progId.empty()) return false;
    {
        CfTable& t = cfTable();
        std::lock_guard<std::mutex> g(t.lock);
        if (t.hiddenProgIds.count(cfFold(progId))) return false;
    }
    win::RegKey key;
    if (key.open(HKEY_CLASSES_ROOT, progId) != ERROR_SUCCESS) return false;
    win::RegKey sub;
    std::string text;
    if (sub.open(key.handle(), "CurVer") == ERROR_SUCCESS && sub.readString("", text) == ERROR_SUCCESS &&
        !text.empty() && cfFold(text) != cfFold(progId)) {
        if (ComClassTable::FindProgID(text, clsid)) return true;
        if (cfRegisteredProgID(text, clsid, depth + 1)) return true;
    }
    sub.close();
    GUID g{};
    if (sub.open(key.handle(), "CLSID") != ERROR_SUCCESS || sub.readString("", text) != ERROR_SUCCESS ||
        !GuidFromString(text, &g))
        return false;
    *clsid = g;
    return true;
}

// The class object CoGetClassObject hands out: forwards to the table's creation function.
class CfClassFactory final : public ComObject<IClassFactory> {
public:
    explicit CfClassFactory(ComCreateFunction create) : create_(std::move(create)) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        return create_(outer, riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ComCreateFunction create_;
};

struct CfThreadState {
    int count = 0;
    DWORD model = 0;
};
thread_local CfThreadState cfThread;

}  // namespace

HRESULT ComClassTable::Register(REFCLSID clsid, std::string_view progId, ComCreateFunction create,
                                std::string_view description) {
    if (!create || clsid == CLSID_NULL) return E_INVALIDARG;
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    std::string folded = cfFold(progId);
    if (!progId.empty()) {
        auto it = t.progIds.find(folded);
        if (it != t.progIds.end() && !(it->second == clsid)) return E_INVALIDARG;
    }
    auto old = t.classes.find(clsid);
    if (old != t.classes.end() && !old->second.info.progId.empty()) t.progIds.erase(cfFold(old->second.info.progId));
    t.classes[clsid] = CfEntry{ClassInfo{clsid, std::string(progId), std::string(description)}, std::move(create)};
    if (!progId.empty()) t.progIds[folded] = clsid;
    t.changed();
    return S_OK;
}

HRESULT ComClassTable::Unregister(REFCLSID clsid) {
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.classes.find(clsid);
    if (it == t.classes.end()) return S_FALSE;
    if (!it->second.info.progId.empty()) t.progIds.erase(cfFold(it->second.info.progId));
    t.classes.erase(it);
    t.changed();
    return S_OK;
}

bool ComClassTable::IsRegistered(REFCLSID clsid) {
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    return t.find(clsid) != nullptr;
}

bool ComClassTable::IsInstalled(REFCLSID clsid) {
    if (IsRegistered(clsid)) return !cfHiddenEverywhere(clsid);
    if (cfHiddenEverywhere(clsid)) return false;
    // A library of its own.
    return !cfInprocServer(clsid).empty();
}

void ComClassTable::HideClass(std::string_view progId) {
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    ++t.hiddenProgIds[cfFold(progId)];
    t.changed();
}

void ComClassTable::HideClass(REFCLSID clsid) {
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    ++t.hiddenClsids[clsid];
    t.changed();
}

void ComClassTable::RestoreClass(std::string_view progId) {
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.hiddenProgIds.find(cfFold(progId));
    if (it != t.hiddenProgIds.end() && --it->second <= 0) t.hiddenProgIds.erase(it);
    t.changed();
}

void ComClassTable::RestoreClass(REFCLSID clsid) {
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.hiddenClsids.find(clsid);
    if (it != t.hiddenClsids.end() && --it->second <= 0) t.hiddenClsids.erase(it);
    t.changed();
}

void ComClassTable::RestoreAllClasses() {
    CfTable& t = cfTable();
    std::lock_guard<std::mutex> g(t.lock);
    t.hiddenProgIds.clear();
    t.hiddenClsids.clear();
    t.changed();
}

ComCreateFunction ComClassTable::Creator(REFCLSID clsid) {
    CfTable& t = cfTable();
    CfLastAnswers& last = cfLast;
    if (last.creatorGeneration == t.generation.load(std::memory_order_acquire) && last.creatorClsid == clsid)
        return last.creator;
    std::lock_guard<std::mutex> g(t.lock);
    const CfEntry* e = t.find(clsid);
    if (!e) return ComCreateFunction();
    last.creatorGeneration = t.generation.load(std::memory_order_relaxed);
    last.creatorClsid = clsid;
    last.creator = e->create;
    return e->create;
}

bool ComClassTable::FindProgID(std::string_view progId, CLSID* clsid) {
    CfTable& t = cfTable();
    CfLastAnswers& last = cfLast;
    if (last.progIdGeneration == t.generation.load(std::memory_order_acquire) && last.progId == progId) {
        if (clsid) *clsid = last.progIdClsid;
        return true;
    }
    std::lock_guard<std::mutex> g(t.lock);
    std::string folded = cfFold(progId);
    if (t.hiddenProgIds.count(folded)) return false;
    auto it = t.progIds.find(folded);
    if (it == t.progIds.end() || !t.find(it->second)) return false;
    last.progIdGeneration = t.generation.load(std::memory_order_relaxed);
    last.progId.assign(progId);
    last.progIdClsid = it->second;
    if (clsid) *clsid = it->second;
    return true;
}

// ---- The platform's creation calls --------------------------------------------------------------

HRESULT CLSIDFromProgID(const char* progId, LPCLSID lpclsid) {
    if (!progId || !lpclsid) return E_INVALIDARG;
    if (ComClassTable::FindProgID(progId, lpclsid)) return S_OK;
    if (cfRegisteredProgID(progId, lpclsid)) return S_OK;
    *lpclsid = CLSID_NULL;
    return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    ComCreateFunction create = ComClassTable::Creator(rclsid);
    if (!create) {
        // A program of its own serves the class (and no library does): started for this object.
        if (!cfHiddenEverywhere(rclsid) && cfInprocServer(rclsid).empty()) {
            const std::string program = ComLocalServer::RegisteredProgram(rclsid);
            if (!program.empty())
                return pUnkOuter ? CLASS_E_NOAGGREGATION : ComLocalServer::CreateInstance(rclsid, program, riid, ppv);
        }
        IClassFactory* factory = nullptr;
        HRESULT hr = cfRegisteredClassObject(rclsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
        if (FAILED(hr)) return hr;
        if (!factory) return E_UNEXPECTED;
        hr = factory->CreateInstance(pUnkOuter, riid, ppv);
        factory->Release();
        if (FAILED(hr)) *ppv = nullptr;
        return hr;
    }
    HRESULT hr = create(pUnkOuter, riid, ppv);
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}

HRESULT ComMakeClassObject(ComCreateFunction create, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    auto* factory = new CfClassFactory(std::move(create));
    factory->AddRef();
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD, void*, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    ComCreateFunction create = ComClassTable::Creator(rclsid);
    if (!create) return cfRegisteredClassObject(rclsid, riid, ppv);
    return ComMakeClassObject(std::move(create), riid, ppv);
}

HRESULT CoInitializeEx(void*, DWORD dwCoInit) {
    DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (cfThread.count > 0) {
        if (cfThread.model != model) return RPC_E_CHANGED_MODE;
        ++cfThread.count;
        return S_FALSE;
    }
    cfThread.model = model;
    cfThread.count = 1;
    return S_OK;
}

HRESULT CoInitialize(void* pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    if (cfThread.count > 0) --cfThread.count;
}

HRESULT OleInitialize(void* pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }
void OleUninitialize() { CoUninitialize(); }
