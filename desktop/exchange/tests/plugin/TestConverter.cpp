// Converter libraries for the plug-in tests, found only through the registry as an installed library
// is. TEST_CONVERTER_IMPORTER: an import converter that turns "name x y z" lines into the
// comma-separated text import's layout ("TEXT"), named by GetGUID (GetGUIDItem names nothing).
// TEST_CONVERTER_EXPORTER: an export converter that copies the intermediate file it is given to the
// file set by "Target" and asks for expanded baselines, named by GetGUIDItem.
// TEST_CONVERTER_FAILING: its self-registration fails.
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/win/Registry.h"

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace test_converter {

// DllGetClassObject compares against both class ids in every build; the build macro decides which
// of them DllRegisterServer writes to the registry. They differ in the last digit.
inline constexpr CLSID kImporter = MakeGuid("{7A4D2C10-5B3E-4F81-A6C2-19E0D3B4F501}");
inline constexpr CLSID kExporter = MakeGuid("{7A4D2C10-5B3E-4F81-A6C2-19E0D3B4F502}");

std::string OwnPath()
{
    // dladdr is asked about this very function, so the answer is the file of the library that
    // holds this code, not that of the host program. The text is empty when the loader cannot name
    // it.
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&OwnPath), &info) && info.dli_fname ? info.dli_fname : "";
}

// The second argument of AddMethod equals the number of arguments the lambda reads from `a`. The
// lambdas capture `this` and share source_ and database_, so GetSrcFileName answers an empty text
// until ConvertFile has run.
class Importer final : public DispatchObject<IDispatch> {
public:
    Importer()
    {
        Members().AddMethod("GetShortDesc", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("Test points (*.tp,*.tq)"); });
        Members().AddMethod("Format", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("TEXT"); });
        Members().AddMethod("GetSrcFileName", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(source_); });
        Members().AddMethod("SetDatabaseName", 1, [this](const DispatchArgs& a, _variant_t& r) {
            database_ = static_cast<const char*>(static_cast<_bstr_t>(a[0]));
            r = _variant_t(0L);
        });
        Members().AddMethod("GetDatabaseName", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(database_); });
        Members().AddMethod("ConvertFile", 2, [this](const DispatchArgs& a, _variant_t& r) {
            source_ = static_cast<const char*>(static_cast<_bstr_t>(a[0]));
            const std::string target = static_cast<const char*>(static_cast<_bstr_t>(a[1]));
            std::ifstream in(source_);
            // Binary mode keeps the CR LF pair written below exactly as it is.
            std::ofstream out(target, std::ios::binary);
            std::string name;
            double x = 0, y = 0, z = 0;
            int lines = 0;
            // Extraction skips blanks and line ends alike and stops at the first record without a
            // name and three numbers; whatever follows that record is not read.
            while (in >> name >> x >> y >> z) {
                // The two plane coordinates change places: "P1 10 20 5" becomes "P1,20,10,5,CONV".
                out << name << ',' << y << ',' << x << ',' << z << ",CONV\r\n";
                ++lines;
            }
            // True needs at least one converted record, so an unreadable or empty source answers
            // false, though the target has been opened by then.
            r = _variant_t(lines > 0, VT_BOOL);
        });
    }

private:
    std::string source_, database_;
};

class Exporter final : public DispatchObject<IDispatch> {
public:
    Exporter()
    {
        Members().AddMethod("GetShortDesc", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("Test export"); });
        Members().AddMethod("GetLongDesc", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("Points for the test"); });
        // The text ends in a backslash and the letter n, two characters, not in a line feed.
        Members().AddMethod("Format", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("[Name]\\n"); });
        Members().AddMethod("ExpandBaselines", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(1L); });
        Members().AddMethod("Target", 1, [this](const DispatchArgs& a, _variant_t& r) {
            target_ = static_cast<const char*>(static_cast<_bstr_t>(a[0]));
            r = _variant_t(0L);
        });
        // Target must have been called first, as it supplies the path written here. The source is
        // read into memory whole before the target is opened.
        Members().AddMethod("Convert", 1, [this](const DispatchArgs& a, _variant_t& r) {
            std::ifstream in(static_cast<const char*>(static_cast<_bstr_t>(a[0])), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            std::ofstream(target_, std::ios::binary) << bytes.str();
            // -1 is the COM value for true (VARIANT_TRUE).
            r = _variant_t(static_cast<short>(-1), VT_BOOL);
        });
    }

private:
    std::string target_;
};

// Creation is left to ComCreatorOf<T>, which also receives the outer object and the wanted
// interface. LockServer keeps no count.
template <class T>
class Factory final : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override { return ComCreatorOf<T>()(outer, riid, ppv); }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

template <class T>
HRESULT Make(REFIID riid, void** ppv)
{
    auto* f = new Factory<T>();
    // This reference keeps the factory alive across QueryInterface. After Release, the reference
    // handed out through ppv belongs to the caller.
    f->AddRef();
    const HRESULT hr = f->QueryInterface(riid, ppv);
    f->Release();
    return hr;
}

// Writes the description as the default value of the CLSID key, and the path of this library as
// the default value of its InprocServer32 subkey, where COM looks for an in-process server.
HRESULT RegisterClass(const CLSID& clsid, const char* description)
{
    HKEY key = nullptr, server = nullptr;
    const std::string name = "CLSID\\" + GuidToString(clsid);
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return E_FAIL;
    // The sizes count the terminating zero, as REG_SZ data requires.
    RegSetValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(description), static_cast<DWORD>(std::strlen(description) + 1));
    const std::string path = OwnPath();
    const LSTATUS made = RegCreateKeyEx(key, "InprocServer32", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &server, nullptr);
    if (made == ERROR_SUCCESS) {
        RegSetValueEx(server, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()), static_cast<DWORD>(path.size() + 1));
        RegCloseKey(server);
    }
    RegCloseKey(key);
    return made == ERROR_SUCCESS ? S_OK : E_FAIL;
}

} // namespace test_converter

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    // The output is set to null before the class ids are compared, so a caller that asks for an
    // unknown class finds null beside the error code.
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (clsid == test_converter::kImporter)
        return test_converter::Make<test_converter::Importer>(riid, ppv);
    if (clsid == test_converter::kExporter)
        return test_converter::Make<test_converter::Exporter>(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// TEST_CONVERTER_FAILING is tested first and leaves the registry untouched; a build with neither
// that macro nor TEST_CONVERTER_IMPORTER registers the exporter.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
#if defined(TEST_CONVERTER_FAILING)
    return E_FAIL;
#elif defined(TEST_CONVERTER_IMPORTER)
    return test_converter::RegisterClass(test_converter::kImporter, "Test import converter");
#else
    return test_converter::RegisterClass(test_converter::kExporter, "Test export converter");
#endif
}

// Items count from 1 and there is a single one, so index 0 or 2 answers 0 and leaves *clsid as it
// was.
extern "C" __attribute__((visibility("default"))) int GetGUIDItem(int index, GUID* clsid)
{
#if defined(TEST_CONVERTER_EXPORTER)
    if (!clsid || index != 1)
        return 0;
    *clsid = test_converter::kExporter;
    return 1;
#else
    (void)index;
    (void)clsid;
    return 0;
#endif
}

// The answer is the importer's id whichever macro is set, and it is returned by value, so there is
// no way to report "none".
extern "C" __attribute__((visibility("default"))) GUID GetGUID() { return test_converter::kImporter; }
