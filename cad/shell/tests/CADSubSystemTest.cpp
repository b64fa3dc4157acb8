// The CAD subsystem object inside the desktop application: open and close through the
// application's open path, the project context, the workspace and tool bar it adds, the
// converters it registers, its registered messages, its filters and its record pages.
#include "cad/shell/tests/CADTestSupport.h"

#include "cad/shell/CADMessages.h"
#include "cad/shell/tCADCommandTarget.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tQuastelManager.h"
#include "desktop/shell/tDesktopSubSystem.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/export/tDCExportFilter.h"
#include "survey/export/tSDRExporter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cad_subsystem_test {

using cad_test::CADShell;

// A converter that counts its deletions.
class CountingConverter : public tTypeConverterBase {
public:
    CountingConverter(int type, int& made, int& deleted) : tTypeConverterBase(static_cast<tSurveyFieldTypes>(type)), deleted_(deleted) { ++made; }
    ~CountingConverter() override { ++deleted_; }

private:
    int& deleted_;
};

// A filter that names the table row it stands for.
class RowFilter : public tFileExportFilter {
public:
    explicit RowFilter(std::string name) : name_(std::move(name)) {}
    tString FilterName(unsigned) override { return tString(name_.c_str()); }
    int ExportFile(unsigned, tString, tExportOptions*) override { return 1; }

private:
    std::string name_;
};

std::vector<std::string> Names(tFilterArray& filters)
{
    std::vector<std::string> names;
    for (auto& f : filters)
        names.emplace_back(f->FilterName(0).GetString());
    return names;
}

// A panel sheet that names the page kind it was made for.
class KindSheet : public tPanelSheet {
public:
    KindSheet(std::string kind, std::vector<std::string>& made) : tPanelSheet(0), kind_(std::move(kind)) { made.push_back(kind_); }

private:
    std::string kind_;
};

TEST(CADSubSystem, OpenAndCloseThroughTheApplication)
{
    // The counts outlive the shell, whose shutdown deletes the converters still registered.
    int made = 0, deleted = 0;
    CADShell s;
    tCADSeams& seams = tCADSeams::Current();
    seams.dimensionSpaceConverter = [&] { return new CountingConverter(43, made, deleted); };
    seams.curveBillowConverter = [&] { return new CountingConverter(96, made, deleted); };
    ASSERT_TRUE(s.Start());

    // Store order: the desktop's own subsystem, the survey subsystem, then the CAD subsystem.
    tSubSystemArray& store = tSubSystem::Store();
    ASSERT_EQ(store.GetSize(), 3);
    EXPECT_NE(dynamic_cast<tDesktopSubSystem*>(store[0]), nullptr);
    EXPECT_EQ(store[2], s.cad);
    EXPECT_EQ(tCADSubSystem::Instance(), s.cad);
    EXPECT_NE(tCADSubSystem::TheClient(), nullptr);
    EXPECT_NE(dynamic_cast<tCADCommandTarget*>(s.cad->CommandTarget()), nullptr);
    EXPECT_EQ(tCADProjectContext::Current(), nullptr);
    EXPECT_FALSE(s.cad->IsOpen());

    ASSERT_TRUE(s.Open("North"));
    EXPECT_TRUE(s.cad->IsOpen());
    tCADProjectContext* first = tCADProjectContext::Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, s.cad->ProjectContext());
    EXPECT_NE(first->GraphicsManager(), nullptr);
    tWorkspaceDescriptor* workspace = tDesktop::Workspace("CAD");
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->Menu, 4u);
    EXPECT_EQ(workspace->Accelerators, 2079u);
    EXPECT_EQ(workspace->ViewClass, RUNTIME_CLASS(tPlanViewWnd));
    EXPECT_EQ(workspace->DefaultBands, (std::vector<int>{33233, 33238, 33235, 33236, 33234}));
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    EXPECT_EQ(made, 2);
    EXPECT_NE(dynamic_cast<CountingConverter*>(library->Registered(static_cast<tSurveyFieldTypes>(43))), nullptr);
    EXPECT_NE(dynamic_cast<CountingConverter*>(library->Registered(static_cast<tSurveyFieldTypes>(96))), nullptr);

    s.shell.app->CloseProject();
    EXPECT_FALSE(s.cad->IsOpen());
    EXPECT_EQ(tCADProjectContext::Current(), nullptr);
    EXPECT_EQ(s.cad->ProjectContext(), nullptr);
    // The close leaves the converters and the workspace.
    EXPECT_EQ(deleted, 0);
    EXPECT_NE(tDesktop::Workspace("CAD"), nullptr);

    // A second open replaces both converters and leaves one "CAD" workspace.
    ASSERT_TRUE(s.Open("South"));
    EXPECT_EQ(made, 4);
    EXPECT_EQ(deleted, 2);
    EXPECT_NE(tCADProjectContext::Current(), nullptr);
    EXPECT_NE(tDesktop::Workspace("CAD"), nullptr);
    int workspaces = 0;
    for (const char* name : {"CAD", "Survey"})
        workspaces += tDesktop::Workspace(name) != nullptr;
    EXPECT_EQ(workspaces, 2);
}

TEST(CADSubSystem, TheCADWorkspaceShowsMenu4AndTheCADToolBar)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Menus"));
    s.shell.Frame()->SendMessage(WM_COMMAND, 33255, 0);
    s.shell.Pump();
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "CAD");
    const CMenuRes* four = CUiResources::FindMenu(4);
    ASSERT_NE(four, nullptr);
    EXPECT_NE(CUiResources::FindAccelerators(2079), nullptr);
    // The placeholder's items and the CAD commands.
    std::vector<UINT> ids;
    std::function<void(const std::vector<CMenuItemRes>&)> walk = [&](const std::vector<CMenuItemRes>& items) {
        for (const CMenuItemRes& item : items) {
            if (item.IsPopup())
                walk(item.popup);
            else if (!item.separator)
                ids.push_back(item.id);
        }
    };
    walk(four->items);
    std::vector<UINT> before;
    const CMenuRes* placeholder = CUiResources::FindMenu(3102);
    ASSERT_NE(placeholder, nullptr);
    std::swap(ids, before);
    walk(placeholder->items);
    std::swap(ids, before);
    for (UINT id : before)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    for (UINT id : {123u, 127u, 128u, 129u, 132u, 136u, 146u, 32987u, 33154u, 33155u, 33158u, 33161u, 33316u, 33397u,
                    33416u, 33427u, 33442u, 34165u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;

    EXPECT_EQ(s.cad->ToolBarCount(), 1);
    tToolBarInfo info;
    s.cad->GetToolBarInfo(3, &info);
    EXPECT_EQ(info.band, 33236);
    EXPECT_EQ(info.resource, 103);
    EXPECT_EQ(info.reserved, 0);
    EXPECT_EQ(info.caption, 222);
    // The CAD library's own tool bar, not the desktop stand-in's one button.
    ASSERT_NE(CUiResources::FindToolBar(103), nullptr);
    EXPECT_GT(CUiResources::FindToolBar(103)->buttons.size(), 1u);
    EXPECT_EQ(s.cad->CanShutdown(), 1);
    EXPECT_EQ(s.cad->CanCloseProject(), 1);
}

// The answers of the four messages, with and without a project, and an unknown message left to
// the next subsystem. Each answer comes through the pointers; the result is never written.
TEST(CADSubSystem, RegisteredMessages)
{
    CADShell s;
    tCADSeams& seams = tCADSeams::Current();
    std::vector<std::string> imported;
    seams.autoFeatureCode = [&](const tSelectionSet& set) {
        imported.push_back(std::string(set.Name().GetString()) + ":" + std::to_string(set.Count()));
    };
    std::string listPath;
    static int list = 0;
    seams.makeFeatureCodeList = [&](const tString& path) -> void* {
        listPath = path.GetString();
        return &list;
    };
    struct Choice {
        bool ok;
        std::string path;
    };
    Choice choice{true, "/libraries/roads.fcl"};
    seams.chooseFeatureCodeLibrary = [&](tString& path) {
        path = tString(choice.path.c_str());
        return choice.ok;
    };
    ASSERT_TRUE(s.Start());
    EXPECT_EQ(cad_messages::QuastelTodoProcessor(), RegisterWindowMessage("Lumaric Quastel TODO processor"));
    long result = 7;
    // Without a project the to-do message is taken all the same.
    EXPECT_EQ(s.cad->OnRegisteredMessage(result, cad_messages::QuastelTodoProcessor(), 1, 0), 1);
    ASSERT_TRUE(s.Open("Messages"));
    EXPECT_EQ(s.cad->OnRegisteredMessage(result, cad_messages::QuastelTodoProcessor(), 0, 0), 1);

    // The automatic feature code run gets a copy of the set, name included.
    tSelectionSet set;
    set.Name(tString("Job 12"));
    set.Append(static_cast<tTableType>(27), 4);
    set.Append(static_cast<tTableType>(27), 9);
    EXPECT_EQ(s.cad->OnRegisteredMessage(result, cad_messages::AutoFeatureCodeEvent(), reinterpret_cast<WPARAM>(&set), 0), 1);
    EXPECT_EQ(imported, (std::vector<std::string>{"Job 12:2"}));
    EXPECT_EQ(s.cad->OnRegisteredMessage(result, cad_messages::AutoFeatureCodeEvent(), 0, 0), 1);
    EXPECT_EQ(imported.size(), 1u);

    // The list's address in the slot.
    void* slot = nullptr;
    EXPECT_EQ(s.cad->OnRegisteredMessage(result, cad_messages::GetFCListPtr(), reinterpret_cast<WPARAM>(&slot),
                                         reinterpret_cast<LPARAM>("/libraries/roads.fcl")), 1);
    EXPECT_EQ(slot, &list);
    EXPECT_EQ(listPath, "/libraries/roads.fcl");
    EXPECT_EQ(s.cad->OnRegisteredMessage(result, cad_messages::GetFCListPtr(), 0, reinterpret_cast<LPARAM>("x")), 1);

    // SelectFCFile: the int holds the buffer's size on entry.
    struct Case {
        const char* what;
        bool ok;
        std::string path;
        int size;
        bool buffer;
        int answer;
        std::string content;
    };
    const Case cases[] = {
        {"OK", true, "/libraries/roads.fcl", 64, true, 1, "/libraries/roads.fcl"},
        {"exact fit", true, "/a/b.fcl", 9, true, 1, "/a/b.fcl"},
        {"Cancel", false, "/libraries/roads.fcl", 64, true, 0, "untouched"},
        {"too long by the NUL", true, "/a/b.fcl", 8, true, 0, "untouched"},
        {"no buffer", true, "/a/b.fcl", 64, false, 0, ""},
    };
    for (const Case& c : cases) {
        choice = Choice{c.ok, c.path};
        char buffer[64];
        std::strcpy(buffer, "untouched");
        std::int32_t answer = c.size;
        EXPECT_EQ(s.cad->OnRegisteredMessage(result, cad_messages::SelectFCFile(), reinterpret_cast<WPARAM>(&answer),
                                             c.buffer ? reinterpret_cast<LPARAM>(buffer) : 0), 1) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
        if (c.buffer)
            EXPECT_EQ(std::string(buffer), c.content) << c.what;
    }
    // No int: nothing is written, the message is still taken.
    EXPECT_EQ(s.cad->OnRegisteredMessage(result, cad_messages::SelectFCFile(), 0, 0), 1);
    EXPECT_EQ(result, 7);

    // An unknown message reaches the next subsystem.
    for (UINT other : {cad_messages::GetMasterView(), cad_messages::GetOVVersion(), cad_messages::ToolBarRepaint(),
                       RegisterWindowMessage("Some Other Message")})
        EXPECT_EQ(s.cad->OnRegisteredMessage(result, other, 0, 0), 0) << other;
}

// The SDR33 feature code list export as the program runs it: its messages go to the real main
// frame, which hands them to this subsystem; the answers come back through the pointers alone.
TEST(CADSubSystem, TheFeatureCodeListExportThroughTheMainFrame)
{
    CADShell s;
    tCADSeams& seams = tCADSeams::Current();
    std::string library;
    bool chosen = true;
    seams.chooseFeatureCodeLibrary = [&](tString& path) {
        path = tString(library.c_str());
        return chosen;
    };
    seams.makeFeatureCodeList = [](const tString&) -> void* {
        auto* list = new tArrayOfStrings;
        for (const char* code : {"Tree", "kerb"}) list->Add(tString(code));
        return list;
    };
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Codes"));
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    tSDRExporter::InstallVersions();
    ASSERT_EQ(tDesktop::_FrameWnd(), s.shell.Frame());
    library = s.shell.dir.write("town.fcl", "FEATURE CODE LIBRARY\nDESCRIPTION Town\n");
    const std::string out = s.shell.dir.file("codes.sdr");
    {
        tSDR33FCLExportFilter f;
        ASSERT_EQ(f.CanExport(), 1) << (s.shell.prompter.Prompts().empty() ? "" : s.shell.prompter.LastText());
        EXPECT_EQ(f.LibraryFile().str(), library);
        ASSERT_EQ(f.ExportFile(0, out, nullptr), 1) << (s.shell.prompter.Prompts().empty() ? "" : s.shell.prompter.LastText());
    }
    std::ifstream in(out);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("13FCTREE"), std::string::npos) << written;
    EXPECT_NE(written.find("13FCKERB"), std::string::npos) << written;
    EXPECT_TRUE(s.shell.prompter.Prompts().empty());
    // Cancelled in the chooser: no export, and no message.
    chosen = false;
    tSDR33FCLExportFilter cancelled;
    EXPECT_EQ(cancelled.CanExport(), 0);
    EXPECT_TRUE(s.shell.prompter.Prompts().empty());
}

TEST(CADSubSystem, FilterTablesOnlyForDeviceKind1)
{
    CADShell s;
    tCADSeams& seams = tCADSeams::Current();
    for (int row = 1; row <= tCADSeams::kExportRows; ++row)
        seams.exportRow[row] = [row] { return std::make_unique<RowFilter>("export " + std::to_string(row)); };
    for (int row = 1; row <= tCADSeams::kImportRows; ++row)
        seams.importRow[row] = [row] { return std::make_unique<RowFilter>("import " + std::to_string(row)); };
    ASSERT_TRUE(s.Start());
    tFilterArray exports, imports;
    s.cad->AppendExportFilters(exports, static_cast<CorvaneDevices>(1), 0);
    s.cad->AppendImportFilters(imports, static_cast<CorvaneDevices>(1), 0);
    EXPECT_EQ(Names(exports), (std::vector<std::string>{"export 1", "export 2", "export 3", "export 4", "export 5", "export 6", "export 7"}));
    EXPECT_EQ(Names(imports), (std::vector<std::string>{"import 1", "import 2"}));
    tFilterArray none;
    s.cad->AppendExportFilters(none, static_cast<CorvaneDevices>(0), 0);
    s.cad->AppendImportFilters(none, static_cast<CorvaneDevices>(0), 1);
    s.cad->AppendExportFilters(none, static_cast<CorvaneDevices>(2), 0);
    EXPECT_TRUE(none.empty());
    // Empty entries are skipped.
    seams.exportRow[2] = nullptr;
    seams.exportRow[5] = nullptr;
    seams.importRow[1] = nullptr;
    tFilterArray some, fewer;
    s.cad->AppendExportFilters(some, static_cast<CorvaneDevices>(1), 0);
    s.cad->AppendImportFilters(fewer, static_cast<CorvaneDevices>(1), 0);
    EXPECT_EQ(Names(some), (std::vector<std::string>{"export 1", "export 3", "export 4", "export 6", "export 7"}));
    EXPECT_EQ(Names(fewer), (std::vector<std::string>{"import 2"}));
}

TEST(CADSubSystem, PropertyPanelsByTheRecordsTable)
{
    CADShell s;
    std::vector<std::string> made;
    tCADSeams& seams = tCADSeams::Current();
    for (int kind = 1; kind <= tCADSeams::kPageKinds; ++kind)
        seams.propertyPage[kind] = [&made, kind](tRecordHandle) -> tPanelSheet* { return new KindSheet("page " + std::to_string(kind), made); };
    seams.gisInsetSheet = [&made](tRecordHandle) -> tPanelSheet* { return new KindSheet("gis", made); };
    std::vector<tInsetSheet*> insets;
    seams.addGISInsets = [&](tInsetSheet* sheet) {
        insets.push_back(sheet);
        return true;
    };
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Pages"));

    const int tables[] = {27, 31, 26, 16, 36, 25, 15, 20, 30};
    for (int kind = 1; kind <= 9; ++kind) {
        made.clear();
        tPropertyPanelSheet sheet;
        sheet.Records().push_back(tRecordHandle(static_cast<tTableType>(tables[kind - 1]), 1));
        s.cad->AddPropertyPanels(&sheet);
        // A point of a project without point attribute tables gets no GIS sheet.
        EXPECT_EQ(made, (std::vector<std::string>{"page " + std::to_string(kind)})) << tables[kind - 1];
        EXPECT_EQ(sheet.Count(), 1);
    }
    // Another table, two records, or none add nothing.
    for (const std::vector<tRecordHandle>& records :
         {std::vector<tRecordHandle>{tRecordHandle(static_cast<tTableType>(18), 1)},
          std::vector<tRecordHandle>{tRecordHandle(static_cast<tTableType>(27), 1), tRecordHandle(static_cast<tTableType>(27), 2)},
          std::vector<tRecordHandle>{}}) {
        made.clear();
        tPropertyPanelSheet sheet;
        sheet.Records() = records;
        s.cad->AddPropertyPanels(&sheet);
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(sheet.Count(), 0);
    }
    s.cad->AddPropertyPanels(nullptr);

    // With a point attribute table in the project a point also gets the GIS sheet, after its own
    // page; other records do not.
    tFeatureTables::SetDictionaryIO(
        [](const tString&, CDataDictionary& d, long& checksum) {
            d.name = "Test";
            CDataFeature* f = d.AddFeature();
            f->name = "Pole";
            CFeatureAttribute* a = f->AddAttribute();
            a->kind = CFeatureAttribute::Numeric;
            a->name = "Height";
            checksum = 1;
            return 1;
        },
        nullptr);
    ASSERT_EQ(tFeatureTables::ImportDataDictionary("any.ddf"), 1);
    tFeatureTables::SetDictionaryIO(nullptr, nullptr);
    s.shell.app->CloseProject();
    std::filesystem::remove(s.project + "/qvx_v160.DBS");  // the cached schema predates the table
    ASSERT_NE(s.shell.app->OpenDocumentFile(s.project.c_str()), nullptr);
    s.shell.Pump();
    ASSERT_GT(KodrinClient::InternalClient()->PointAttributeMap().AttributeTableCount(), 0);
    for (int kind = 1; kind <= 9; ++kind) {
        made.clear();
        tPropertyPanelSheet sheet;
        sheet.Records().push_back(tRecordHandle(static_cast<tTableType>(tables[kind - 1]), 1));
        s.cad->AddPropertyPanels(&sheet);
        std::vector<std::string> expected{"page " + std::to_string(kind)};
        if (kind == 1) expected.push_back("gis");
        EXPECT_EQ(made, expected) << tables[kind - 1];
        EXPECT_EQ(sheet.Count(), static_cast<int>(expected.size()));
    }
    // Without a GIS entry a point gets its own page alone.
    seams.gisInsetSheet = nullptr;
    made.clear();
    tPropertyPanelSheet point;
    point.Records().push_back(tRecordHandle(static_cast<tTableType>(27), 1));
    s.cad->AddPropertyPanels(&point);
    EXPECT_EQ(made, (std::vector<std::string>{"page 1"}));

    // Insets go through the GIS entry.
    tInsetSheet inset(0);
    s.cad->AddPropertyPanelInsets(&inset);
    EXPECT_EQ(insets, (std::vector<tInsetSheet*>{&inset}));
}

} // namespace cad_subsystem_test
