#include "feature-editor/com/Converter.h"

#include "feature-editor/dictionary/SsfExport.h"
#include "feature-editor/model/FeatureCodeMgr.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/win/Registry.h"

#include <utility>

TConverter_v40::TConverter_v40()
{
    Members().AddMethod(
        "FclToDdf", 2,
        [this](const DispatchArgs& a, _variant_t& r) {
            const std::string fcl = static_cast<std::string>(_bstr_t(a[0]));
            const std::string ddf = static_cast<std::string>(_bstr_t(a[1]));
            r = _variant_t(FclToDdf(fcl, ddf));
        },
        lintrove_com::kFclToDdf);
    Members().AddMethod(
        "GetErrorString", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(ErrorText.c_str()); },
        lintrove_com::kGetErrorString);
}

bool TConverter_v40::FclToDdf(const std::string& fclFile, const std::string& ddfFile)
{
    try {
        TFeatureCodeLibrary library;
        library.Silent = true;
        if (!library.LoadFromFile(fclFile))
            throw Exception(Msg(22102, {fclFile}));
        TSsfExport exporter(&library);
        exporter.Execute(ddfFile, true);
        // The error text tells of failed conversions only.
        return true;
    } catch (const std::exception& e) {
        ErrorText = e.what();
        return false;
    }
}

void RegisterConverterClass()
{
    ComClassTable::Register<TConverter_v40>(lintrove_com::kConverterClass, lintrove_com::kConverterProgId,
                                            "ConverterObject");
}

bool RegisterConverterServer(const std::string& programPath)
{
    const std::string clsid = std::string("CLSID\\") + GuidToString(lintrove_com::kConverterClass);
    const std::string typeLib = GuidToString(lintrove_com::kLibraryId);
    const std::pair<std::string, std::string> entries[] = {
        {lintrove_com::kConverterProgId, "ConverterObject"},
        {std::string(lintrove_com::kConverterProgId) + "\\CLSID", GuidToString(lintrove_com::kConverterClass)},
        {clsid, "ConverterObject"},
        {clsid + "\\LocalServer32", programPath},
        {clsid + "\\ProgID", lintrove_com::kConverterProgId},
        {clsid + "\\TypeLib", typeLib},
        {clsid + "\\Version", "4.0"},
        {"TypeLib\\" + typeLib + "\\4.0", "LintroveCOM Library"},
        {"Interface\\" + GuidToString(lintrove_com::kConverterInterface), "IConverter_v40"},
    };
    bool ok = true;
    for (const auto& [key, value] : entries) {
        win::RegKey k;
        ok = k.create(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS && k.writeString("", value) == ERROR_SUCCESS && ok;
    }
    return ok;
}
