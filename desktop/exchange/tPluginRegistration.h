#pragma once
// Converter plug-ins: classes of libraries of their own that import or export what the application
// cannot read or write itself. A class is an import converter when it is registered in the import
// converter category and an export converter in the export converter category; each becomes one
// entry of the filter lists, wrapped in tWrapPluginImportFilter or tWrapPluginExportFilter. The tab
// a converter is listed on is kept in the application settings, section "PluginTabs", under the
// class identifier's string form.
//
// A converter library is installed from the customise dialog: the library is loaded, its
// DllRegisterServer registers its classes (the registry then names the library, which object
// creation loads, so an installed converter is there again after a restart), its GetGUIDItem or
// GetGUID names them, and they join the direction's category.
#include "engine/base/tFilterArray.h"
#include "engine/base/tString.h"
#include "platform/com/ComCategories.h"

#include <vector>

struct IDispatch;
class tWrapPluginImportFilter;
class tWrapPluginExportFilter;

constexpr CATID kImportConverterCategory = MakeGuid("{62489ED3-557D-11D1-9C4D-0000C0D6B2D1}");
constexpr CATID kExportConverterCategory = MakeGuid("{68C683F3-6765-11D1-9C50-0000C0D6B2D1}");
inline constexpr const char* kImportConverterDescription = "Corvane SnapIn Importer";
inline constexpr const char* kExportConverterDescription = "Corvane SnapIn Exporter";
inline constexpr const char* kPluginTabsSection = "PluginTabs";

// Creates the converter object of the class (in-process or local server) and answers its IDispatch
// in *converter; on failure *converter is null and the failing HRESULT is answered.
HRESULT CreateConverterObject(GUID clsid, IDispatch** converter);

// The tab of the class's converter: the "PluginTabs" value, 0 when there is none, 4 when the class
// identifier has no string form.
int PluginFilterTab(const GUID& clsid);

// The customise dialog's lists: a wrapper for every converter of the direction listed on the tab.
void AppendImportPluginsOfTab(tFilterArray& filters, int tab);
void AppendExportPluginsOfTab(tFilterArray& filters, int tab);

// Installs converter libraries for a tab; nonzero when the last one attempted succeeded or the user
// chose to go on after a failure (message 210, OK goes on, Cancel stops).
int InstallImportPlugins(const tArrayOfStrings& paths, int tab);
int InstallExportPlugins(const tArrayOfStrings& paths, int tab);
int InstallImportPlugin(const tString& path, int tab);
int InstallExportPlugin(const tString& path, int tab);

// Takes the filter's class out of the direction's category; nonzero on success, else message 207.
// The library stays registered and its tab setting stays.
int RemoveImportPlugin(tWrapPluginImportFilter* filter);
int RemoveExportPlugin(tWrapPluginExportFilter* filter);

using CLSIDList = std::vector<GUID>;

// Installs one converter library: loads it, registers it and collects its class identifiers.
class tPluginRegistrar {
public:
    explicit tPluginRegistrar(const tString& path);
    ~tPluginRegistrar();

    // Nonzero when the library loaded, registered itself and named at least one class.
    int RegisterLibrary();
    int RegisterImporters();
    int RegisterExporters();
    // Adds the classes found to the category, stopping at the first that fails; nonzero when all
    // joined.
    int AddClassesToCategory(GUID category, const tString& description);

    const CLSIDList& Classes() const { return classes_; }

private:
    tString path_;
    tString loadPath_;
    CLSIDList classes_;
};

// Nonzero when the program registered as the local server of the ProgID's class exists.
int IsLocalServerInstalled(const tString& progId);
// Initialises OLE on the calling thread; nonzero on success (also when it was initialised already).
int InitialiseOle();

// The wrapper of a converter created by the desktop subsystem's filter contribution (the filter
// keeps its own reference to the converter).
std::unique_ptr<tFileFilter> MakePluginFilter(int import, const GUID& clsid, IDispatch* converter);
