#include "desktop/shell/tDesktopFilters.h"

#include "desktop/exchange/tPluginRegistration.h"

#include "framework/app/tCategoryManager.h"
#include "framework/plan/tFileFilter.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/base/TempHeap.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <initializer_list>

namespace {

constexpr UINT kDesktopNoImportFormats = 1603;
constexpr int kDesktopDeviceKind = 1;

// The converter categories whose classes are plug-in filters.
constexpr CATID kDesktopExportConverters = MakeGuid("{68C683F3-6765-11D1-9C50-0000C0D6B2D1}");
constexpr CATID kDesktopImportConverters = MakeGuid("{62489ED3-557D-11D1-9C4D-0000C0D6B2D1}");

// The text with its "%1" replaced by the insert.
tString desktopInsert(UINT id, const tString& insert)
{
    CString pattern;
    tResourceModules::LoadString(id, pattern);
    return tString(Format(pattern.GetString(), insert.GetString()));
}

// Appends a plug-in filter for each class of the category that can be created and answers
// IDispatch; the others are left out without a word.
void desktopAppendPlugins(tFilterArray& filters, const CATID& category, int import)
{
    auto& make = tDesktopContributions::Current().pluginFilter;
    tCategoryManager classes(category, 0);
    GUID clsid{};
    while (classes.GetNextClassOfCategory(clsid)) {
        IDispatch* converter = nullptr;
        if (FAILED(CreateConverterObject(clsid, &converter)) || !converter)
            continue;
        std::unique_ptr<tFileFilter> filter = make ? make(import, clsid, converter) : nullptr;
        converter->Release();
        if (filter)
            filters.push_back(std::move(filter));
    }
}

void desktopAppendTextFilters(tFilterArray& filters, int import, std::initializer_list<int> positions)
{
    auto& make = tDesktopContributions::Current().textFilter;
    for (int position : positions)
        if (std::unique_ptr<tFileFilter> filter = make ? make(import, position) : nullptr)
            filters.push_back(std::move(filter));
}

} // namespace

void DesktopExportFilters(tFilterArray& filters, int device, int)
{
    if (device != kDesktopDeviceKind)
        return;
    tString path;
    auto& read = tDesktopContributions::Current().readAsciiFormats;
    if (read && read(0, path))
        desktopAppendTextFilters(filters, 0, {0, 1, 2, 3});
    desktopAppendPlugins(filters, kDesktopExportConverters, 0);
}

void DesktopImportFilters(tFilterArray& filters, int device, int)
{
    if (device != kDesktopDeviceKind)
        return;
    tString path;
    auto& contributions = tDesktopContributions::Current();
    if (contributions.readAsciiFormats && contributions.readAsciiFormats(1, path)) {
        // Position 2 of the import definitions has no filter.
        desktopAppendTextFilters(filters, 1, {0, 1, 3});
    } else {
        AfxMessageBox(CString(desktopInsert(kDesktopNoImportFormats, path).GetString()), MB_OK);
    }
    if (contributions.observationImportFilter)
        if (std::unique_ptr<tFileFilter> filter = contributions.observationImportFilter())
            filters.push_back(std::move(filter));
    desktopAppendPlugins(filters, kDesktopImportConverters, 1);
}
