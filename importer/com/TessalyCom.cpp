/*
 * Offers the file conversion to a host program as four COM classes. One table describes the
 * classes, and registration, lookup and the converter constructors all draw on it. A class factory
 * creates the object, whose dispatch members lead to Run; Run fills the state behind Conversion(),
 * starts the conversion and keeps its messages and source name for later queries. Counts of live
 * objects and server locks decide when the module may be unloaded.
 */
#include "importer/com/TessalyCom.h"

#include "importer/driver/FormatDetect.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/readers/TessalyStrings.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Registry.h"

#include <atomic>
#include <exception>
#include <utility>

namespace tessaly {

namespace {

// Raised and lowered by the constructor and destructor of TConverterObject. serverLocks follows
// LockServer, with which a host can keep the module loaded while it has no converter object.
std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};

constexpr const char* kLibraryName = "Tessaly";
constexpr const char* kLibraryHelp = "Tessaly Library";
// Serves both as the version part of the type library's key and as the Version values of the
// classes and interfaces, which have to agree with it.
constexpr const char* kLibraryVersion = "4.0";

// Going through _bstr_t lets COM convert an argument that is not a string, so a number arrives as
// its text.
std::string Text(const _variant_t& v) { return static_cast<std::string>(static_cast<_bstr_t>(v)); }

template <class T>
class Factory final : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        return ComCreatorOf<T>()(outer, riid, ppv);
    }
    HRESULT LockServer(BOOL lock) override
    {
        // Every TRUE needs a matching FALSE; ConverterCanUnloadNow answers S_FALSE until the count
        // is back at zero.
        serverLocks += lock ? 1 : -1;
        return S_OK;
    }
};

template <class T>
HRESULT MakeFactory(REFIID riid, void** ppv)
{
    auto* factory = new Factory<T>();
    // This reference holds the factory during QueryInterface. After Release the caller's own
    // reference remains on success; on failure the factory goes away here.
    factory->AddRef();
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

bool WriteKey(const std::string& path, const std::string& name, const std::string& value)
{
    win::RegKey key;
    // An empty name writes the key's default value. Nothing is written when the key cannot be
    // created.
    return key.create(HKEY_CLASSES_ROOT, path) == ERROR_SUCCESS && key.writeString(name, value) == ERROR_SUCCESS;
}

bool DeleteTree(const std::string& parent, const std::string& name)
{
    win::RegKey key;
    if (key.open(HKEY_CLASSES_ROOT, parent, KEY_ALL_ACCESS) != ERROR_SUCCESS) return true;
    const LSTATUS status = key.deleteSubKey(name, true);
    // A key that is already gone counts as deleted, so unregistering twice still succeeds.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace

// The first class is the one the desktop finds (GetGUID): it reads every format the library has a
// reader for, so that a file picked under its import is read whatever its maker. The other three
// keep to their one format each.
const std::vector<ConverterClassInfo>& ConverterClasses()
{
    // The order is fixed: the four constructors below pick their entry by index. The first entry
    // has an empty include set and excludes kFormatTDS, while each of the others includes a single
    // format. The table is built at the first call and lives until the program ends, so pointers
    // into it stay valid.
    static const std::vector<ConverterClassInfo> classes = {
        {"ConvertToSDR_v40", kConvertToSDRClass, "ConvertToSDRObject", "IConvertToSDR_v40", kIConvertToSDR,
         "Dispatch interface for ConvertToSDR Object", true, 0,
         MakeFormatSet({kFormatTDS}), 43, 42},
        {"ZeissREC500ConvertToSDR_v40", kZeissREC500ConvertToSDRClass, "ZeissREC500ConvertToSDRObject",
         "IZeissREC500ConvertToSDR_v40", kIZeissREC500ConvertToSDR,
         "Dispatch interface for ZeissREC500ConvertToSDR Object", true, MakeFormatSet({kFormatZeissRec500}), 0, 44,
         46},
        {"KestrumConvertToSDR_v40", kKestrumConvertToSDRClass, "KestrumConvertToSDRObject", "IKestrumConvertToSDR_v40",
         kIKestrumConvertToSDR, "Dispatch interface for KestrumConvertToSDR Object", true,
         MakeFormatSet({kFormatBrisvane}), 0, 45, 47},
        {"ZeissM5ConvertToSDR_v40", kZeissM5ConvertToSDRClass, "ZeissM5ConvertToSDRObject", "IZeissM5ConvertToSDR_v40",
         kIZeissM5ConvertToSDR, "Dispatch interface for ZeissM5ConvertToSDR Object", false,
         MakeFormatSet({kFormatZeissM5}), 0, 48, 49},
    };
    return classes;
}

const ConverterClassInfo* FindConverterClass(REFCLSID clsid)
{
    // Returns a pointer into the static table, which the caller must not free, or null for an
    // unknown class id.
    for (const ConverterClassInfo& info : ConverterClasses())
        if (info.clsid == clsid) return &info;
    return nullptr;
}

// Registration and unregistration both build the name here, so they address the same key.
std::string ConverterProgId(const ConverterClassInfo& info) { return std::string(kLibraryName) + "." + info.coclass; }

TConverterObject::TConverterObject(const ConverterClassInfo& info) : info_(info) { ++liveObjects; }

TConverterObject::~TConverterObject() { --liveObjects; }

long TConverterObject::LiveObjects() { return liveObjects; }

void TConverterObject::AddMembers(DispatchMembers& members)
{
    // The number after each name is the argument count, and the lambda reads no argument beyond
    // it. The lambdas capture this, so the member table must not be used after the object is gone.
    members.AddMethod(
        "Convert", 1, [this](const DispatchArgs& a, _variant_t& r) { r = _variant_t(Convert(Text(a[0]))); },
        kDispConvert);
    members.AddMethod(
        "GetShortDesc", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(GetShortDesc().c_str()); },
        kDispGetShortDesc);
    members.AddMethod(
        "GetLongDesc", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(GetLongDesc().c_str()); },
        kDispGetLongDesc);
    members.AddMethod(
        "ConvertFile", 2,
        [this](const DispatchArgs& a, _variant_t& r) { r = _variant_t(ConvertFile(Text(a[0]), Text(a[1]))); },
        kDispConvertFile);
    members.AddMethod(
        "SetParentWindow", 1,
        [this](const DispatchArgs& a, _variant_t& r) {
            // Converted through long long so that a 64-bit window handle is not cut short.
            SetParentWindow(static_cast<std::uintptr_t>(static_cast<long long>(a[0])));
            // An empty variant, as this method has no result.
            r = _variant_t();
        },
        kDispSetParentWindow);
    // Tells the source of the latest run; it is empty before the first run and after a cancelled
    // one.
    members.AddMethod(
        "GetSrcFileName", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(srcFileName_.c_str()); },
        kDispGetSrcFileName);
    members.AddMethod(
        "GetErrorString", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(messages_.c_str()); },
        kDispGetErrorString);
}

namespace {

// Passes every message box on to the prompter it replaces, keeping the texts of the error and
// warning boxes.
class RecordingPrompter final : public CPrompter {
public:
    // The current prompter is taken at construction, so the recorder must be built before it is
    // installed itself. Otherwise next_ would be the recorder and Prompt would call itself without
    // end.
    explicit RecordingPrompter(std::string& texts) : texts_(texts), next_(AfxGetPrompter()) {}
    int Prompt(const CPrompt& prompt) override
    {
        // The type also carries button flags, so the icon bits are masked out before the
        // comparison.
        const UINT icon = prompt.type & MB_ICONMASK;
        if (icon == MB_ICONHAND || icon == MB_ICONEXCLAMATION) {
            if (!texts_.empty()) texts_ += "\n";
            texts_ += prompt.text.GetString();
        }
        // The box is still passed on, and the answer comes from the replaced prompter; recording
        // changes nothing for the user.
        return next_.Prompt(prompt);
    }

private:
    std::string& texts_;
    CPrompter& next_;
};

} // namespace

// Shared by Convert and ConvertFile; a null srcFile leaves the source name in the state empty.
// Returns whether output was written, and reports exceptions as _com_error once the form has been
// released.
bool TConverterObject::Run(const std::string* srcFile, const std::string& destFile)
{
    // Cleared for each run, so GetErrorString speaks of the latest one only.
    messages_.clear();
    // Declared before the scope that installs it, so it is still alive when that scope ends.
    RecordingPrompter recorder(messages_);
    CPrompterScope recording(recorder);
    ConversionState& state = Conversion();
    state.MainForm = new TMainForm(nullptr);
    state.SourceFileName = srcFile ? *srcFile : std::string();
    state.OutputFileName = destFile;
    bool written = false;
    std::exception_ptr failure;
    // The exception is stored instead of leaving at once, because the form must be released and
    // the messages handled on both paths.
    try {
        std::string source;
        written = RunConversion(info_.include, info_.exclude, source);
        // A reader's form left without OK names no source file, as a cancelled open dialog
        // does: the host reports the conversion as cancelled, not as failed.
        srcFileName_ = !written && ConversionCancelled() ? std::string() : source;
    } catch (...) {
        // The local source is out of reach here, so the name comes from the state, which may have
        // been set before the failure.
        srcFileName_ = state.SourceFileName;
        failure = std::current_exception();
    }
    // The form goes with the calling thread's pending messages, handled once before the call returns.
    TMainForm* form = state.MainForm;
    // Cleared before the release, so that code run by the release or by the pending messages does
    // not find a pointer to a form that is gone.
    state.MainForm = nullptr;
    form->Release();
    Application()->ProcessMessages();
    if (failure) {
        try {
            // Thrown again to sort by type. A _com_error keeps its own HRESULT; other exceptions
            // become E_FAIL, with the text of what() where there is one.
            std::rethrow_exception(failure);
        } catch (const _com_error&) {
            throw;
        } catch (const std::exception& e) {
            throw _com_error(E_FAIL, _bstr_t(e.what()));
        } catch (...) {
            throw _com_error(E_FAIL, _bstr_t("The conversion failed"));
        }
    }
    // False covers both a cancelled and a failed conversion. The host can tell them apart by
    // GetSrcFileName, which is empty after a cancel.
    return written;
}

bool TConverterObject::Convert(const std::string& destFile) { return Run(nullptr, destFile); }

bool TConverterObject::ConvertFile(const std::string& srcFile, const std::string& destFile)
{
    return Run(&srcFile, destFile);
}

// The table holds a string number, and TessalyStr turns it into the text.
std::string TConverterObject::GetShortDesc() const { return TessalyStr(info_.shortDesc); }

std::string TConverterObject::GetLongDesc() const { return TessalyStr(info_.longDesc); }

void TConverterObject::SetParentWindow(std::uintptr_t wnd)
{
    // The handle is the host's window object: kept whole, it makes the library's forms owned by
    // that window.
    Conversion().ParentWindow = wnd;
    Application()->Handle = wnd;
}

// The indexes must follow the table's order. Swapping two entries there would give a class the
// formats and descriptions of another.
TConvertToSDR_v40::TConvertToSDR_v40() : TConverterClass(ConverterClasses()[0]) {}
TZeissREC500ConvertToSDR_v40::TZeissREC500ConvertToSDR_v40() : TConverterClass(ConverterClasses()[1]) {}
TKestrumConvertToSDR_v40::TKestrumConvertToSDR_v40() : TConverterClass(ConverterClasses()[2]) {}
TZeissM5ConvertToSDR_v40::TZeissM5ConvertToSDR_v40() : TConverterClass(ConverterClasses()[3]) {}

HRESULT ConverterClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    // The result is set to null before the class is looked up, so a caller never sees an old
    // pointer after a refusal.
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The factory template needs its type at compile time, hence a chain instead of a table
    // lookup. A new class needs a table entry, a constructor and a line here; with the entry alone
    // it would be registered but answered with CLASS_E_CLASSNOTAVAILABLE.
    if (clsid == kConvertToSDRClass) return MakeFactory<TConvertToSDR_v40>(riid, ppv);
    if (clsid == kZeissREC500ConvertToSDRClass) return MakeFactory<TZeissREC500ConvertToSDR_v40>(riid, ppv);
    if (clsid == kKestrumConvertToSDRClass) return MakeFactory<TKestrumConvertToSDR_v40>(riid, ppv);
    if (clsid == kZeissM5ConvertToSDRClass) return MakeFactory<TZeissM5ConvertToSDR_v40>(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT RegisterConverterServer(const std::string& modulePath)
{
    if (modulePath.empty()) return SELFREG_E_CLASS;
    const std::string typeLib = GuidToString(kTessalyLibraryId);
    const std::string libKey = "TypeLib\\" + typeLib + "\\" + kLibraryVersion;
    bool ok = WriteKey(libKey, "", kLibraryHelp);
    // The call stands before ok so that every key is attempted even after one has failed. Written
    // the other way round, && would skip the remaining writes.
    ok = WriteKey(libKey + "\\0\\win32", "", modulePath) && ok;
    ok = WriteKey(libKey + "\\409\\win32", "", modulePath) && ok;
    ok = WriteKey(libKey + "\\FLAGS", "", "0") && ok;
    for (const ConverterClassInfo& info : ConverterClasses()) {
        const std::string clsid = GuidToString(info.clsid);
        const std::string progId = ConverterProgId(info);
        const std::string classKey = "CLSID\\" + clsid;
        ok = WriteKey(progId, "", info.docString) && ok;
        // The name leads to the class id here, and the ProgID key below leads back, so a host can
        // start from either.
        ok = WriteKey(progId + "\\CLSID", "", clsid) && ok;
        ok = WriteKey(classKey, "", info.docString) && ok;
        ok = WriteKey(classKey + "\\ProgID", "", progId) && ok;
        // No threading model: the objects live in the host's main apartment.
        ok = WriteKey(classKey + "\\InprocServer32", "", modulePath) && ok;
        ok = WriteKey(classKey + "\\TypeLib", "", typeLib) && ok;
        ok = WriteKey(classKey + "\\Version", "", kLibraryVersion) && ok;
        const std::string interfaceKey = "Interface\\" + GuidToString(info.iid);
        ok = WriteKey(interfaceKey, "", info.interfaceName) && ok;
        // The default value names the type library, and the value Version beside it says which
        // version describes the interface.
        ok = WriteKey(interfaceKey + "\\TypeLib", "", typeLib) && ok;
        ok = WriteKey(interfaceKey + "\\TypeLib", "Version", kLibraryVersion) && ok;
    }
    // One failed write makes the whole result an error, but the keys already written stay in
    // place.
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterConverterServer()
{
    bool ok = true;
    for (const ConverterClassInfo& info : ConverterClasses()) {
        ok = DeleteTree("CLSID", GuidToString(info.clsid)) && ok;
        // The empty parent stands for HKEY_CLASSES_ROOT itself, where registration put the program
        // names.
        ok = DeleteTree("", ConverterProgId(info)) && ok;
        ok = DeleteTree("Interface", GuidToString(info.iid)) && ok;
    }
    ok = DeleteTree("TypeLib", GuidToString(kTessalyLibraryId)) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

// Both counts must be zero, since a lock without objects or an object without locks still needs
// the code in memory.
HRESULT ConverterCanUnloadNow() { return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE; }

int ConverterGUIDItem(int index, GUID* buffer)
{
    // The list has one item, counted from 1. Another index or a null buffer gives 0 and writes
    // nothing; success is reported as -1.
    if (index != 1 || !buffer) return 0;
    *buffer = kConvertToSDRClass;
    return -1;
}

// Must name the same class as item 1 of ConverterGUIDItem, so that both ways of asking lead to one
// converter.
GUID ConverterGUID() { return kConvertToSDRClass; }

} // namespace tessaly
