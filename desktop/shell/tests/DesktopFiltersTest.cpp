// The desktop subsystem's import and export filters of device kind 1: the text filters of the
// ASCII format positions, the observation filter and the plug-in converters of the two categories.
#include "ShellTestSupport.h"

#include "framework/plan/tFileFilter.h"
#include "desktop/shell/tDesktopFilters.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tDesktopSubSystem.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComCategories.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NamedFilter : public tFileExportFilter {
public:
    explicit NamedFilter(std::string name) : name_(std::move(name)) {}
    tString FilterName(unsigned) override { return tString(name_); }
    tString CommonDialogFileFilter(unsigned) override { return tString(name_ + "|*.*|"); }
    int ExportFile(unsigned, tString, tExportOptions*) override { return 1; }

private:
    std::string name_;
};

class Converter : public DispatchObject<IDispatch> {};
// An object that answers IUnknown but not IDispatch.
class NotAConverter : public ComObject<IUnknown> {};

constexpr CLSID kGoodExport = MakeGuid("{5A0D6E10-0001-4C1B-9E11-0A0B0C0D0E01}");
constexpr CLSID kFailingExport = MakeGuid("{5A0D6E10-0002-4C1B-9E11-0A0B0C0D0E01}");
constexpr CLSID kNoDispatchImport = MakeGuid("{5A0D6E10-0003-4C1B-9E11-0A0B0C0D0E01}");
constexpr CLSID kGoodImport = MakeGuid("{5A0D6E10-0004-4C1B-9E11-0A0B0C0D0E01}");
constexpr CATID kExportCategory = MakeGuid("{68C683F3-6765-11D1-9C50-0000C0D6B2D1}");
constexpr CATID kImportCategory = MakeGuid("{62489ED3-557D-11D1-9C4D-0000C0D6B2D1}");

std::string Hex(const CLSID& clsid) { return std::to_string(clsid.Data1 & 0xFFFFu) + "/" + std::to_string(clsid.Data2); }

// Scripted format definitions and filter factories; the names tell what made each filter.
struct FilterScript {
    bool importReadable = true;
    bool exportReadable = true;
    FilterScript()
    {
        tDesktopContributions::Reset();
        auto& c = tDesktopContributions::Current();
        c.readAsciiFormats = [this](int import, tString& path) {
            path = import ? "/projects/north/Asciiimp.dat" : "/projects/north/asciiexp.dat";
            return import ? importReadable : exportReadable;
        };
        c.textFilter = [](int import, int position) -> std::unique_ptr<tFileFilter> {
            return std::make_unique<NamedFilter>(std::string(import ? "text import " : "text export ") + std::to_string(position));
        };
        c.observationImportFilter = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<NamedFilter>("observations"); };
        c.pluginFilter = [](int import, const CLSID& clsid, IDispatch* converter) -> std::unique_ptr<tFileFilter> {
            if (!converter)
                return nullptr;
            return std::make_unique<NamedFilter>(std::string(import ? "plug-in import " : "plug-in export ") + Hex(clsid));
        };
        ComClassTable::Register<Converter>(kGoodExport, "Test.ExportConverter");
        ComClassTable::Register(kFailingExport, "Test.FailingConverter", [](IUnknown*, REFIID, void** ppv) -> HRESULT {
            *ppv = nullptr;
            return E_FAIL;
        });
        ComClassTable::Register<NotAConverter>(kNoDispatchImport, "Test.NotAConverter");
        ComClassTable::Register<Converter>(kGoodImport, "Test.ImportConverter");
        ComCategories::AddClass(kExportCategory, kGoodExport);
        ComCategories::AddClass(kExportCategory, kFailingExport);
        ComCategories::AddClass(kImportCategory, kNoDispatchImport);
        ComCategories::AddClass(kImportCategory, kGoodImport);
        if (const tStringTable* res = tResourceModules::LoadLibrary("brannock/BrannockRes"))
            tResourceModules::SetResourceHandle(res);
    }
    ~FilterScript()
    {
        for (const CLSID& clsid : {kGoodExport, kFailingExport, kNoDispatchImport, kGoodImport}) {
            ComCategories::RemoveClass(kExportCategory, clsid);
            ComCategories::RemoveClass(kImportCategory, clsid);
            ComClassTable::Unregister(clsid);
        }
        tDesktopContributions::Reset();
    }
};

std::vector<std::string> Names(const tFilterArray& filters)
{
    std::vector<std::string> names;
    for (const auto& f : filters)
        names.push_back(f->FilterName(0).str());
    return names;
}

} // namespace

TEST(DesktopFilters, FormatPositionsObservationsAndPlugins)
{
    FilterScript script;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    const std::string goodExport = "plug-in export " + Hex(kGoodExport);
    const std::string goodImport = "plug-in import " + Hex(kGoodImport);

    // Readable definitions: four export positions, import positions 0, 1 and 3; the plug-ins that
    // cannot be created or give no IDispatch are left out.
    tFilterArray exports, imports;
    DesktopExportFilters(exports, 1, 0);
    DesktopImportFilters(imports, 1, 0);
    EXPECT_EQ(Names(exports), (std::vector<std::string>{"text export 0", "text export 1", "text export 2", "text export 3", goodExport}));
    EXPECT_EQ(Names(imports), (std::vector<std::string>{"text import 0", "text import 1", "text import 3", "observations", goodImport}));
    EXPECT_TRUE(prompter.Prompts().empty());

    // Unreadable definitions: export says nothing and keeps the plug-ins; import shows the path and
    // starts with the observation filter.
    script.importReadable = script.exportReadable = false;
    exports.clear();
    imports.clear();
    DesktopExportFilters(exports, 1, 0);
    EXPECT_TRUE(prompter.Prompts().empty());
    DesktopImportFilters(imports, 1, 0);
    EXPECT_EQ(Names(exports), (std::vector<std::string>{goodExport}));
    EXPECT_EQ(Names(imports), (std::vector<std::string>{"observations", goodImport}));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].text, "The import formats file \"/projects/north/Asciiimp.dat\" could not be read.");

    // Another device kind leaves the arrays exactly as they were.
    for (int device : {0, 2, 7}) {
        DesktopExportFilters(exports, device, 0);
        DesktopImportFilters(imports, device, 0);
    }
    EXPECT_EQ(Names(exports), (std::vector<std::string>{goodExport}));
    EXPECT_EQ(Names(imports), (std::vector<std::string>{"observations", goodImport}));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
}

namespace {

// A subsystem made after the desktop's, with one export filter of every device kind.
class LaterSubSystem : public tSubSystem {
public:
    LaterSubSystem() : tSubSystem(nullptr, nullptr) {}
    void AppendExportFilters(tFilterArray& filters, CorvaneDevices, int) override
    {
        filters.push_back(std::make_unique<NamedFilter>("later"));
    }
};

} // namespace

TEST(DesktopFilters, TheSubsystemOffersThemThroughTheFilterCollectionFirst)
{
    // The application makes the desktop subsystem first; a later subsystem stands after it.
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    LaterSubSystem later;
    FilterScript script;
    auto* desktop = dynamic_cast<tDesktopSubSystem*>(tSubSystem::Store()[0]);
    ASSERT_NE(desktop, nullptr);

    // The desktop subsystem's own overrides: its filters for device kind 1, none for the others.
    tSubSystem& subsystem = *desktop;
    tFilterArray exports, imports;
    for (int device : {0, 2, 7}) {
        subsystem.AppendExportFilters(exports, static_cast<CorvaneDevices>(device), 0);
        subsystem.AppendImportFilters(imports, static_cast<CorvaneDevices>(device), 0);
    }
    EXPECT_TRUE(exports.empty());
    EXPECT_TRUE(imports.empty());
    subsystem.AppendExportFilters(exports, static_cast<CorvaneDevices>(1), 0);
    subsystem.AppendImportFilters(imports, static_cast<CorvaneDevices>(1), 0);
    EXPECT_EQ(exports.size(), 5u);
    EXPECT_EQ(Names(imports).front(), "text import 0");
    EXPECT_EQ(imports.size(), 5u);

    // Through the framework's collection the store is asked in order: the desktop's come first.
    exports.clear();
    tFilterCollection::ExportFilters(exports, 1, 0);
    ASSERT_EQ(exports.size(), 6u);
    EXPECT_EQ(exports.front()->FilterName(0).str(), "text export 0");
    EXPECT_EQ(exports.back()->FilterName(0).str(), "later");
    exports.clear();
    tFilterCollection::ExportFilters(exports, 2, 0);
    EXPECT_EQ(Names(exports), std::vector<std::string>{"later"});
    imports.clear();
    tFilterCollection::ImportFilters(imports, 1, 0);
    EXPECT_EQ(Names(imports).front(), "text import 0");
    EXPECT_TRUE(shell.prompter.Prompts().empty());
}
