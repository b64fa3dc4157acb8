#pragma once
// The bridge to the device connection component: picking files on a connected field device and
// sending files to it, with the save-as callback through which the component asks an export for
// each file it wants.
#include "platform/com/Dispatch.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr unsigned DeviceComponentMissingText = 23056;
inline constexpr const char* DeviceNeedsUpdatingText = "Corvane Dravel needs updating to newer interface.";

// A kind list or a file list as it travels: its item count, its length in characters and its text
// (items each ended by a zero character).
struct TDeviceList {
    int count = 0;
    int length = 0;
    std::u16string text;
};
// The kind list of a text of items separated by zero characters; a last item of one character or
// none is not counted.
TDeviceList SplitKindList(const std::string& text);
// A file list from names: each followed by a zero character, one more zero at the end.
TDeviceList MakeFileList(const std::vector<std::string>& names);

// The save-as callback: the component calls SaveAs for each file it wants; the export writes it
// and answers its file list (0), or E_ABORT.
class TSaveAsClass : public DispatchObject<IDispatch> {
public:
    TSaveAsClass();
    virtual HRESULT SaveAs(const std::string& jobName, const std::string& fileTypeText, long deviceVersion,
                           long fileTypeCode, TDeviceList& files) = 0;
};

// The names of the files picked on the device, or none (component missing: text 23056; any
// failure of the call: the "needs updating" box; nothing picked).
std::unique_ptr<std::vector<std::string>> DeviceSelectFiles(const std::string& folder, const std::string& kinds,
                                                            long owner);
// Sends files of the kind ("DC", "CTM", "DTM") to the device, asking the callback for each; true
// when the component reports success.
bool DeviceSaveFiles(const std::string& fileKind, const std::string& jobName, long owner, TSaveAsClass* callback);
