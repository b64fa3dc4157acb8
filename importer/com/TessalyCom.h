#pragma once
// The importer's outside face: four creatable converter classes, each with one dispatch
// interface of the same methods, which hand every conversion to the driver with the formats
// the class offers; the class object, self-registration and the identifiers the exports name.
#include "importer/driver/Conversion.h"
#include "platform/com/Dispatch.h"

#include <string>
#include <vector>

namespace tessaly {

inline constexpr GUID kTessalyLibraryId = MakeGuid("{E2EA51A8-4A37-11D5-8E6A-00105A746F61}");
inline constexpr CLSID kConvertToSDRClass = MakeGuid("{E2EA51AB-4A37-11D5-8E6A-00105A746F61}");
inline constexpr CLSID kZeissREC500ConvertToSDRClass = MakeGuid("{E2EA51AF-4A37-11D5-8E6A-00105A746F61}");
inline constexpr CLSID kKestrumConvertToSDRClass = MakeGuid("{E2EA51B3-4A37-11D5-8E6A-00105A746F61}");
inline constexpr CLSID kZeissM5ConvertToSDRClass = MakeGuid("{E2EA51B7-4A37-11D5-8E6A-00105A746F61}");

// The dispatch identifiers of the methods.
enum ConverterDispId : DISPID {
    kDispGetSrcFileName = 1,
    kDispConvertFile = 2,
    kDispConvert = 3,
    kDispGetShortDesc = 4,
    kDispGetLongDesc = 5,
    kDispSetParentWindow = 6,
    kDispGetErrorString = 7,
};

// One converter class: its type library entries and what it offers.
struct ConverterClassInfo {
    const char* coclass;        // "ConvertToSDR_v40"
    CLSID clsid;
    const char* docString;      // "ConvertToSDRObject"
    const char* interfaceName;  // "IConvertToSDR_v40"
    IID iid;
    const char* interfaceHelp;
    bool hidden;                // the interface is marked hidden
    FormatSet include;          // empty: every format
    FormatSet exclude;
    unsigned shortDesc;         // string table entries of GetShortDesc and GetLongDesc
    unsigned longDesc;
};
// The four classes in the type library's order.
const std::vector<ConverterClassInfo>& ConverterClasses();
const ConverterClassInfo* FindConverterClass(REFCLSID clsid);
// "Tessaly.ConvertToSDR_v40" and so on.
std::string ConverterProgId(const ConverterClassInfo& info);

template <const IID& Iid>
struct IConverterDispatch : IDispatch {
    static constexpr IID iid = Iid;
    using ComBaseInterface = IDispatch;
};

// The behaviour the four classes share; the class decides the formats and the texts.
class TConverterObject {
public:
    explicit TConverterObject(const ConverterClassInfo& info);
    virtual ~TConverterObject();

    // Value: true only when a data collector file was written.
    bool Convert(const std::string& destFile);
    bool ConvertFile(const std::string& srcFile, const std::string& destFile);
    std::string GetShortDesc() const;
    std::string GetLongDesc() const;
    void SetParentWindow(std::uintptr_t wnd);
    const std::string& GetSrcFileName() const { return srcFileName_; }
    // The texts of the error and warning boxes the last conversion showed, one a line: why a file
    // was refused or what a reader met, for the host's import report.
    const std::string& GetErrorString() const { return messages_; }

    const ConverterClassInfo& Info() const { return info_; }
    // Live converter objects of the library.
    static long LiveObjects();

protected:
    // Adds the methods with their dispatch identifiers to the table.
    void AddMembers(DispatchMembers& members);

private:
    bool Run(const std::string* srcFile, const std::string& destFile);
    const ConverterClassInfo& info_;
    std::string srcFileName_;
    std::string messages_;
};

template <const IID& Iid>
class TConverterClass : public DispatchObject<IConverterDispatch<Iid>>, public TConverterObject {
public:
    explicit TConverterClass(const ConverterClassInfo& info) : TConverterObject(info) { AddMembers(this->Members()); }
};

inline constexpr IID kIConvertToSDR = MakeGuid("{E2EA51A9-4A37-11D5-8E6A-00105A746F61}");
inline constexpr IID kIZeissREC500ConvertToSDR = MakeGuid("{E2EA51AD-4A37-11D5-8E6A-00105A746F61}");
inline constexpr IID kIKestrumConvertToSDR = MakeGuid("{E2EA51B1-4A37-11D5-8E6A-00105A746F61}");
inline constexpr IID kIZeissM5ConvertToSDR = MakeGuid("{E2EA51B5-4A37-11D5-8E6A-00105A746F61}");

class TConvertToSDR_v40 : public TConverterClass<kIConvertToSDR> {
public:
    TConvertToSDR_v40();
};
class TZeissREC500ConvertToSDR_v40 : public TConverterClass<kIZeissREC500ConvertToSDR> {
public:
    TZeissREC500ConvertToSDR_v40();
};
class TKestrumConvertToSDR_v40 : public TConverterClass<kIKestrumConvertToSDR> {
public:
    TKestrumConvertToSDR_v40();
};
class TZeissM5ConvertToSDR_v40 : public TConverterClass<kIZeissM5ConvertToSDR> {
public:
    TZeissM5ConvertToSDR_v40();
};

// The class object of a class (what DllGetClassObject answers); CLASS_E_CLASSNOTAVAILABLE for
// another class identifier.
HRESULT ConverterClassObject(REFCLSID clsid, REFIID riid, void** ppv);
// Self-registration: the type library, and each class with its registration name, InprocServer32
// (modulePath) and type library. SELFREG_E_CLASS when a key cannot be written.
HRESULT RegisterConverterServer(const std::string& modulePath);
HRESULT UnregisterConverterServer();
// S_OK when no object lives and no lock holds the library.
HRESULT ConverterCanUnloadNow();

// The exports' answers: index 1 names ConvertToSDR_v40 (-1), any other index nothing (0, the buffer
// untouched); the one class a host that asks for a single identifier gets.
int ConverterGUIDItem(int index, GUID* buffer);
GUID ConverterGUID();

} // namespace tessaly
