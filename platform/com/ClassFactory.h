#pragma once
// The class table: which classes can be created, by CLSID and by ProgID, and how. Components
// register their classes (usually through a static ComClassRegistrar); CoCreateInstance and the
// smart pointers create through the table. Registering a server also writes its keys under
// HKEY_CLASSES_ROOT of the registry, as self-registration does.
//
// ProgIDs match without regard to case. Tests can make a class missing (ScopedMissingClass) to
// reach the paths that handle a component that is not installed.
//
// A class the table does not hold may be installed in the registry, as a library of its own:
// creation then loads the library that HKCR\CLSID\{clsid}\InprocServer32 names (once per process; it
// stays loaded) and asks its exported DllGetClassObject for the class object. A ProgID the table
// does not know is looked up under HKCR: its CurVer (the current version's ProgID) first, then its
// CLSID key. A hidden class is missing from the registry too. A class installed only with
// LocalServer32 is created by CoCreateInstance in a program of its own (LocalServer.h).
#include "platform/com/Unknown.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct IClassFactory : IUnknown {
    static constexpr IID iid = MakeGuid("{00000001-0000-0000-C000-000000000046}");
    using ComBaseInterface = IUnknown;
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};
inline constexpr IID IID_IClassFactory = IClassFactory::iid;

// Creates one object and answers the requested interface in *ppv.
using ComCreateFunction = std::function<HRESULT(IUnknown* pUnkOuter, REFIID riid, void** ppv)>;

// The creation function of a default-constructible ComObject class (no aggregation).
template <class T>
ComCreateFunction ComCreatorOf() {
    return [](IUnknown* outer, REFIID riid, void** ppv) -> HRESULT {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        T* obj = new T();
        obj->AddRef();
        HRESULT hr = obj->QueryInterface(riid, ppv);
        obj->Release();
        return hr;
    };
}

class ComClassTable {
public:
    struct ClassInfo {
        CLSID clsid;
        std::string progId;        // may be empty
        std::string description;
    };

    // Adds a class; replaces an earlier registration of the same CLSID. E_INVALIDARG when the
    // creation function is empty or the ProgID belongs to another CLSID.
    static HRESULT Register(REFCLSID clsid, std::string_view progId, ComCreateFunction create,
                            std::string_view description = {});
    template <class T>
    static HRESULT Register(REFCLSID clsid, std::string_view progId, std::string_view description = {}) {
        return Register(clsid, progId, ComCreatorOf<T>(), description);
    }
    static HRESULT Unregister(REFCLSID clsid);
    static bool IsRegistered(REFCLSID clsid);
    // Registered here, or installed in the registry as a library of its own (InprocServer32), so
    // that creation can load it; hidden classes are not installed.
    static bool IsInstalled(REFCLSID clsid);

    // Tests: the class of a ProgID (or CLSID) is missing until restored; lookups then fail as for a
    // component that is not installed. Calls nest by count.
    static void HideClass(std::string_view progId);
    static void HideClass(REFCLSID clsid);
    static void RestoreClass(std::string_view progId);
    static void RestoreClass(REFCLSID clsid);
    static void RestoreAllClasses();

    // The creation function of a class, empty when it is not registered or hidden.
    static ComCreateFunction Creator(REFCLSID clsid);
    static bool FindProgID(std::string_view progId, CLSID* clsid);
};

// Registers a class when constructed (for a static object in the component's source file).
struct ComClassRegistrar {
    ComClassRegistrar(REFCLSID clsid, std::string_view progId, ComCreateFunction create,
                      std::string_view description = {}) {
        ComClassTable::Register(clsid, progId, std::move(create), description);
    }
};

// Makes a class missing for the life of the object.
class ScopedMissingClass {
public:
    explicit ScopedMissingClass(std::string progId) : progId_(std::move(progId)) { ComClassTable::HideClass(progId_); }
    ~ScopedMissingClass() { ComClassTable::RestoreClass(progId_); }
    ScopedMissingClass(const ScopedMissingClass&) = delete;
    ScopedMissingClass& operator=(const ScopedMissingClass&) = delete;

private:
    std::string progId_;
};

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid, void** ppv);
// A class object (IClassFactory) over a creation function: what a library's DllGetClassObject
// hands out for its classes.
HRESULT ComMakeClassObject(ComCreateFunction create, REFIID riid, void** ppv);

// Per-thread initialisation of the component layer. The first call on a thread answers S_OK, each
// further one S_FALSE; a different concurrency model than the thread's first gives
// RPC_E_CHANGED_MODE. Object creation does not require it.
enum COINIT : DWORD {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
};
HRESULT CoInitialize(void* pvReserved);
HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit);
void CoUninitialize();
HRESULT OleInitialize(void* pvReserved);
void OleUninitialize();
