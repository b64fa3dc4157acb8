// The device connection manager and the device connection component.
#include "framework/app/tDravel.h"

#include "base/dravel/Dravel.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const char kNoDevice[] = "No field device is connected.";

_com_ptr_t<IDispatch> DravelConnect()
{
    _com_ptr_t<IDispatch> component;
    CLSID clsid{};
    IDispatch* made = nullptr;
    if (SUCCEEDED(CLSIDFromProgID(tDravel::ProgID(), &clsid)) &&
        SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&made))))
        component.Attach(made);
    return component;
}

bool DravelCall(IDispatch* component, const char* member, const DispatchArgs& args, _variant_t& result,
                std::string& why)
{
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(DispatchGetID(component, member, &id))) {
        why = "The device connection component cannot do this.";
        return false;
    }
    return SUCCEEDED(DispatchInvoke(component, id, DISPATCH_METHOD, args, &result, &why));
}

}  // namespace

void tDownloadFileList::RemoveAssociatedDatFiles(std::vector<tString> rawFiles)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) {
                                       for (const tString& raw : rawFiles)
                                           if (e.path.CompareNoCase(raw) == 0) return true;
                                       return false;
                                   }),
                    m_entries.end());
}

void tDownloadFileList::RemoveAssociatedFiles()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.kind == kAssociated; }),
                    m_entries.end());
}

void tDravel::RegisterComponent() { dravel::RegisterComponent(); }

int tDravel::Fail(const char* text)
{
    m_error = text;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

int tDravel::Download(int downloadType, tDownloadFileList& files)
{
    _com_ptr_t<IDispatch> component = DravelConnect();
    if (!component) return Fail("The device connection component is not installed.");
    _variant_t result;
    std::string why;
    if (!DravelCall(component, "Download", {_variant_t(static_cast<long>(downloadType))}, result, why))
        return Fail(why.empty() ? kNoDevice : why.c_str());
    // A component that reaches a device answers the files as "kind|path" lines.
    tDownloadFileList got;
    try {
        const std::string text = static_cast<std::string>(_bstr_t(result));
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = std::min(text.find('\n', at), text.size());
            const std::string line = text.substr(at, end - at);
            const size_t bar = line.find('|');
            if (bar != std::string::npos) got.Add(tString(line.substr(bar + 1).c_str()), std::atoi(line.substr(0, bar).c_str()));
            at = end + 1;
        }
    } catch (const _com_error&) {
        return Fail("The device connection component answered nothing usable.");
    }
    files = got;
    return 1;
}

int tDravel::Upload(const std::vector<tString>& files)
{
    _com_ptr_t<IDispatch> component = DravelConnect();
    if (!component) return Fail("The device connection component is not installed.");
    DispatchArgs args;
    for (const tString& f : files) args.emplace_back(f.GetString());
    _variant_t result;
    std::string why;
    if (!DravelCall(component, "Upload", args, result, why)) return Fail(why.empty() ? kNoDevice : why.c_str());
    return 1;
}

int tDravel::StandAloneApp()
{
    _com_ptr_t<IDispatch> component = DravelConnect();
    if (!component) return Fail("The device connection component is not installed.");
    _variant_t result;
    std::string why;
    if (!DravelCall(component, "StandAloneApp", {}, result, why)) return Fail(why.empty() ? kNoDevice : why.c_str());
    return 1;
}

int tDravel::Download(int downloadType, tArrayOfStrings& files)
{
    tDownloadFileList got;
    if (!Download(downloadType, got)) return 0;
    files.RemoveAll();
    for (int k = 0; k < got.Count(); ++k) files.Add(got.At(k).path);
    return 1;
}

int tDravel::Upload(int kind, tString deviceName, tString localFile)
{
    _com_ptr_t<IDispatch> component = DravelConnect();
    if (!component) return Fail("The device connection component is not installed.");
    _variant_t result;
    std::string why;
    if (!DravelCall(component, "UploadFile",
                    {_variant_t(std::to_string(kind).c_str()), _variant_t(deviceName.GetString()),
                     _variant_t(localFile.GetString())},
                    result, why))
        return Fail(why.empty() ? kNoDevice : why.c_str());
    return 1;
}

int tDravel::Upload(int kind, tString deviceName, tFileUploadFilter* producer)
{
    return Produce(tString(std::to_string(kind)), deviceName, producer);
}

int tDravel::Upload(tString kindText, tString deviceName, tFileUploadFilter* producer)
{
    return Produce(kindText, deviceName, producer);
}

int tDravel::Produce(const tString& kind, const tString& deviceName, tFileUploadFilter* producer)
{
    if (!producer) return 0;
    _com_ptr_t<IDispatch> component = DravelConnect();
    if (!component) return Fail("The device connection component is not installed.");
    _variant_t result;
    std::string why;
    if (!DravelCall(component, "DeviceInfo", {_variant_t(deviceName.GetString())}, result, why))
        return Fail(why.empty() ? kNoDevice : why.c_str());
    // "type|version|extension"
    std::string info;
    try {
        info = static_cast<std::string>(_bstr_t(result));
    } catch (const _com_error&) {
        return Fail("The device connection component answered nothing usable.");
    }
    const size_t first = info.find('|');
    const size_t second = first == std::string::npos ? std::string::npos : info.find('|', first + 1);
    if (second == std::string::npos) return Fail("The device connection component answered nothing usable.");
    char* end = nullptr;
    const long type = std::strtol(info.c_str(), &end, 10);
    if (end != info.c_str() + first) return Fail("The device connection component answered nothing usable.");
    const long version = std::strtol(info.c_str() + first + 1, &end, 10);
    if (end != info.c_str() + second) return Fail("The device connection component answered nothing usable.");
    tString extension(info.substr(second + 1));
    tString outPath;
    producer->ProduceUploadFile(deviceName, version, outPath, extension, static_cast<int>(type));
    if (outPath.IsEmpty()) {
        m_error = "Nothing was produced to send.";
        return 0;
    }
    if (!DravelCall(component, "UploadFile",
                    {_variant_t(kind.GetString()), _variant_t(deviceName.GetString()), _variant_t(outPath.GetString())},
                    result, why))
        return Fail(why.empty() ? kNoDevice : why.c_str());
    return 1;
}
