// The device connection bridge.
#include "road/exchange/DeviceBridge.h"

#include "base/dravel/Dravel.h"
#include "platform/com/ClassFactory.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "road/display/MessageBoxes.h"
#include "road/exchange/DcConfig.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

namespace devicebridge_detail {

_com_ptr_t<IDispatch> CreateComponent()
{
    _com_ptr_t<IDispatch> component;
    CLSID clsid{};
    IDispatch* made = nullptr;
    if (SUCCEEDED(CLSIDFromProgID(dravel::kProgId, &clsid)) &&
        SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&made))))
        component.Attach(made);
    return component;
}

// The hourglass for the whole call.
class THourGlass {
public:
    THourGlass() : saved_(Screen()->Cursor) { Screen()->Cursor = crHourGlass; }
    ~THourGlass() { Screen()->Cursor = saved_; }

private:
    TCursor saved_;
};

void SetOwner(IDispatch* component, long owner)
{
    if (owner)
        DispatchCall(component, "SetOwner", {_variant_t(TruncStr(Application()->Title, 1000).c_str()), _variant_t(owner)});
}

// The application's window, which the device manager's own dialogs belong to.
long ApplicationWindow() { return static_cast<long>(Application()->Handle); }

} // namespace devicebridge_detail

TDeviceList SplitKindList(const std::string& text)
{
    TDeviceList list;
    std::vector<std::string> items;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\0', at);
        items.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    if (!items.empty() && items.back().size() <= 1)
        items.pop_back();
    for (const std::string& item : items) {
        list.text += _bstr_t(item).view();
        list.text += u'\0';
    }
    list.count = static_cast<int>(items.size());
    list.length = static_cast<int>(list.text.size());
    return list;
}

TDeviceList MakeFileList(const std::vector<std::string>& names)
{
    TDeviceList list;
    list.text = dravel::JoinZeroList(names);
    list.count = static_cast<int>(names.size());
    list.length = static_cast<int>(list.text.size());
    return list;
}

TSaveAsClass::TSaveAsClass()
{
    Members().AddMethod("SaveAs", 4, [this](const DispatchArgs& args, _variant_t& r) {
        if (args.size() != 4)
            throw _com_error(E_INVALIDARG);
        TDeviceList files;
        const HRESULT hr = SaveAs(static_cast<std::string>(_bstr_t(args[0])), static_cast<std::string>(_bstr_t(args[1])),
                                  static_cast<long>(args[2]), static_cast<long>(args[3]), files);
        if (FAILED(hr))
            throw _com_error(hr);
        r = _variant_t(_bstr_t(std::u16string_view(files.text)));
    });
}

std::unique_ptr<std::vector<std::string>> DeviceSelectFiles(const std::string& folder, const std::string& kinds,
                                                            long owner)
{
    using namespace devicebridge_detail;
    THourGlass hourglass;
    _com_ptr_t<IDispatch> component = CreateComponent();
    if (!component) {
        DQMShowError(LoadLangString(DeviceComponentMissingText));
        return nullptr;
    }
    try {
        SetOwner(component, owner);
        std::string start = folder;
        while (!start.empty() && (start.back() == '\\' || start.back() == '/'))
            start.pop_back();
        const TDeviceList kindList = SplitKindList(kinds);
        const _variant_t answer =
            DispatchCall(component, "SelectFiles",
                         {_variant_t(ApplicationWindow()), _variant_t(4L), _variant_t(start.c_str()),
                          _variant_t(static_cast<long>(LastDCVersionObject().InterfaceVersion())),
                          _variant_t(_bstr_t(std::u16string_view(kindList.text)))});
        // The whole list, however long.
        const std::vector<std::string> names = dravel::SplitZeroList(_bstr_t(answer).view());
        if (names.empty())
            return nullptr;
        return std::make_unique<std::vector<std::string>>(names);
    } catch (...) {
        MessageDlg(DeviceNeedsUpdatingText, mtError, mbOK, 0);
        return nullptr;
    }
}

bool DeviceSaveFiles(const std::string& fileKind, const std::string& jobName, long owner, TSaveAsClass* callback)
{
    using namespace devicebridge_detail;
    THourGlass hourglass;
    _com_ptr_t<IDispatch> component = CreateComponent();
    if (!component) {
        DQMShowError(LoadLangString(DeviceComponentMissingText));
        return false;
    }
    try {
        SetOwner(component, owner);
        const _variant_t answer =
            DispatchCall(component, "SaveFiles",
                         {_variant_t(ApplicationWindow()), _variant_t(0L), _variant_t(fileKind.c_str()),
                          _variant_t(TruncStr(jobName, 1000).c_str()), _variant_t(static_cast<IDispatch*>(callback))});
        return static_cast<bool>(answer);
    } catch (...) {
        MessageDlg(DeviceNeedsUpdatingText, mtError, mbOK, 0);
        return false;
    }
}
