// The device connection component.
#include "base/dravel/Dravel.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

namespace dravel {

namespace dravel_detail {

[[noreturn]] void NoDevice() { throw _com_error(E_FAIL, _bstr_t(kNoDevice), _bstr_t(kProgId)); }

// The component: downloads ("kind|path" lines), uploads, the connected device's information, one
// file's upload, the device's own program, and the file selection and saving of the road link
// program. None can reach a device here.
class DravelComponent final : public DispatchObject<IDispatch> {
public:
    DravelComponent()
    {
        Members().AddProperty("DeviceConnected", [](const DispatchArgs&, _variant_t& r) { r = _variant_t(false); });
        for (const auto& [name, count] : {std::pair<const char*, int>{"Download", 1}, {"Upload", -1}, {"DeviceInfo", 1},
                                          {"UploadFile", 3}, {"StandAloneApp", 0}, {"SetOwner", 2},
                                          {"SelectFiles", 5}, {"SaveFiles", 5}})
            Members().AddMethod(name, count, [](const DispatchArgs&, _variant_t&) { NoDevice(); });
    }
};

} // namespace dravel_detail

void RegisterComponent()
{
    ComClassTable::Register<dravel_detail::DravelComponent>(MakeGuid(kClassId), kProgId, "Device connection");
}

std::u16string JoinZeroList(const std::vector<std::string>& items)
{
    std::u16string out;
    for (const std::string& item : items) {
        out += _bstr_t(item).view();
        out += u'\0';
    }
    out += u'\0';
    return out;
}

std::vector<std::string> SplitZeroList(std::u16string_view text)
{
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(u'\0', at);
        const std::u16string_view item = text.substr(at, end == std::u16string_view::npos ? std::u16string_view::npos : end - at);
        if (item.empty())
            break;
        items.push_back(_bstr_t(item).str());
        if (end == std::u16string_view::npos)
            break;
        at = end + 1;
    }
    return items;
}

} // namespace dravel
