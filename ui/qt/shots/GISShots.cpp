// Pictures of the GIS export's dialogs and of a point's attribute sheet. "gis_shots general",
// "shape", "mif", "dxf", "dgn" and "fields" show that options dialog (or the field selection)
// until it is closed. "gis_shots sheet" starts the program on a sample project in the CAD
// workspace, gives it three feature tables and point A a fence and a tree record, shows A in the
// property window and drops the attribute sheet's record list down. Run it under a virtual
// screen and take the picture from outside (xvfb-run, import -window root).
#include "cad/gis-export/tGISInsetSheet.h"
#include "cad/gis-export/tGISOptionsDialogs.h"
#include "cad/shell/tCADSubSystem.h"
#include "base/converter/Converters.h"
#include "desktop/program/RunBrannock.h"
#include "engine/access/tFeatureTables.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/schema/tTableType.h"
#include "engine/schema/tTemplateDatabase.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/win/Messages.h"
#include "platform/win/Profile.h"
#include "testing/TestCSIB.h"
#include "ui/qt/FrontEnd.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Answers the calls start-up makes of the coordinate system selection library when the build has none.
class ShotsVorna : public DispatchObject<IDispatch> {
public:
    // The members ignore their arguments: the property gives one fixed folder and both methods
    // answer a long 0, so no file is read. main registers the class only when
    // UseTheBuildsSelectionLibrary returns false.
    ShotsVorna()
    {
        Members().AddProperty("ResourceDirectory", [](const DispatchArgs&, _variant_t& r) { r = _variant_t("/usr/share/corvane"); }, {}, 1);
        Members().AddMethod("LoadFile", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 4);
        Members().AddMethod("SetCSIBVersion", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 20);
    }
};

// Set by main before the program starts. A timer callback gets no argument of its own, so
// AddRecordsAndShowThePoint finds the project folder here.
std::string g_project;

// Makes the project folder from the template database, with a coordinate system, the points A and
// B and the settings files, and returns its path.
std::string MakeSampleProject()
{
    const std::string folder = std::filesystem::temp_directory_path().string() + "/gis-shots/North Field";
    // The path is the same on each run, so an earlier copy is removed and the inserts below start
    // from a fresh database.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CreateTemplateDatabase(folder + "/qvx_v160.MDB");
    auto c = ado::Connection::Create();
    c->Open(folder + "/qvx_v160.MDB");
    c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + suite_testing::kTestCSIBHex + "')");
    // A gets PointID 1, the key by which its feature records are attached and by which it is shown
    // later.
    c->Execute("INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES (1, 'A', 1000, 500, 12.5),"
               " (2, 'B', 1010, 520, 13.1)");
    c->Close();
    const std::string ini = folder + "/qvx_v160.ini";
    WritePrivateProfileString("Projection", "Base Projection ID", "1", ini.c_str());
    WritePrivateProfileString("Workspace", "Current Workspace", "CAD", ini.c_str());
    WritePrivateProfileString("Labels", "Point", "", (folder + "/options.ini").c_str());
    return folder;
}

// Finds the attribute sheet among the property window's panels by its runtime class and returns
// the first match. Null means that there are no panels or that none of them is such a sheet.
// Callers look it up each time and do not keep the pointer.
tGISInsetSheet* ShownSheet()
{
    tPropertyPanelSheet* panels = tPropertyDialogFrame::Panels();
    for (int i = 0; panels && i < panels->Count(); ++i)
        if (panels->Sheet(i)->IsKindOf(RUNTIME_CLASS(tGISInsetSheet)))
            return static_cast<tGISInsetSheet*>(panels->Sheet(i));
    return nullptr;
}

void DropRecordList(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // The sheet is looked up again, since 1500 ms of the program's own work have passed since the
    // point was shown.
    tGISInsetSheet* sheet = ShownSheet();
    if (!sheet) {
        std::fprintf(stderr, "the point has no attribute sheet\n");
        return;
    }
    // The property window beside the plan, where the whole of it is on the screen.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<QMainWindow*>(top) && top->windowType() != Qt::Popup)
            top->move(160, 120);
    // Opened after the window has moved, so the list drops at the window's final place.
    sheet->PanelList().SendMessage(CB_SHOWDROPDOWN, TRUE, 0);
    std::printf("records listed: %d, dropped: %d\n", sheet->PanelList().GetCount(), sheet->PanelList().IsDropped() ? 1 : 0);
    // The program goes on running for the picture to be taken from outside, so the line is flushed
    // at once for whoever waits for it on a pipe.
    std::fflush(stdout);
}

// The feature tables made from a dictionary of three features, A's records written, the project
// opened afresh on them and A shown in the property window.
void AddRecordsAndShowThePoint(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // Gives null if the running application is of another class; the callback then ends without
    // doing anything.
    auto* app = dynamic_cast<tTolvarApp*>(AfxGetApp());
    if (!app)
        return;
    CorvaneConverterRegisterClasses();
    // This reader ignores the file name and fills the dictionary in memory, so the boundary.ddf
    // named below need not exist. Its return value of 1 is also what the import's result is
    // checked against.
    tFeatureTables::SetDictionaryIO(
        [](const tString&, CDataDictionary& d, long& checksum) {
            d.name = "Boundary survey";
            CDataFeature* fence = d.AddFeature();
            fence->name = "Fence Line";
            CFeatureAttribute* kind = fence->AddAttribute();
            kind->kind = CFeatureAttribute::Text;
            kind->name = "Kind";
            kind->textLength = 20;
            CFeatureAttribute* height = fence->AddAttribute();
            height->kind = CFeatureAttribute::Numeric;
            height->name = "Height";
            height->decimals = 2;
            CFeatureAttribute* post = fence->AddAttribute();
            post->kind = CFeatureAttribute::Menu;
            post->name = "Post";
            // Each choice uses one text for its name and both short texts, so the 'Steel' written
            // into the fence record below matches the option in any of the three.
            for (const char* item : {"Timber", "Steel", "Concrete"}) {
                CMenuOption* option = post->AddMenuOption();
                option->name = item;
                option->firstShortText = item;
                option->secondShortText = item;
            }
            CFeatureAttribute* built = fence->AddAttribute();
            built->kind = CFeatureAttribute::Date;
            built->name = "Built";
            CDataFeature* tree = d.AddFeature();
            tree->name = "Tree";
            CFeatureAttribute* girth = tree->AddAttribute();
            girth->kind = CFeatureAttribute::Numeric;
            girth->name = "Girth";
            girth->decimals = 2;
            CDataFeature* manhole = d.AddFeature();
            manhole->name = "Manhole";
            CFeatureAttribute* depth = manhole->AddAttribute();
            depth->kind = CFeatureAttribute::Numeric;
            depth->name = "Depth";
            checksum = 1;
            return 1;
        },
        nullptr);
    const int imported = tFeatureTables::ImportDataDictionary("boundary.ddf");
    // The reader is taken out before the result is checked, so it does not stay installed when the
    // import fails.
    tFeatureTables::SetDictionaryIO(nullptr, nullptr);
    if (imported != 1) {
        std::fprintf(stderr, "the feature tables were not made\n");
        return;
    }
    // The tables' names are asked for and not assumed to equal the feature names. They are copied
    // into strings while the project is still open.
    const std::string fence = tFeatureTables::FeatureTableName("Fence Line").GetString();
    const std::string tree = tFeatureTables::FeatureTableName("Tree").GetString();
    // The program lets go of the project before a separate connection writes to the same database
    // file.
    app->CloseProject();
    {
        auto c = ado::Connection::Create();
        c->Open(g_project + "/qvx_v160.MDB");
        // PointID 1 ties this record and the tree's to point A. The manhole table gets no record,
        // so A has records in two of the three tables.
        c->Execute("INSERT INTO [" + fence + "] (PointID, Kind, Height, Post, Built) VALUES (1, 'Post and wire', 1.25, 'Steel', 46000)");
        c->Execute("INSERT INTO [" + tree + "] (PointID, Girth) VALUES (1, 0.8)");
        c->Close();
    }
    // Removed while the project is closed, so that opening it again cannot pick up a file from
    // before the inserts. A missing file is no error: remove then just returns false.
    std::filesystem::remove(g_project + "/qvx_v160.DBS");
    if (!app->OpenDocumentFile(g_project.c_str())) {
        std::fprintf(stderr, "the project did not open again\n");
        return;
    }
    tPropertyDialogFrame::Show(true);
    // Asks for the record with PointID 1, which is A. The list is dropped by a later timer, to
    // give the window time to come up.
    tPropertyDialogFrame::ShowRecords({tRecordHandle(ttPoint, 1)});
    std::printf("attribute sheet: %s\n", ShownSheet() ? "shown" : "none");
    std::fflush(stdout);
    ::SetTimer(nullptr, 0, 1500, &DropRecordList);
}

// Serves the general, shape and MIF dialogs, which need just these two choices set. A type used
// here must be constructible from the field selection and have both members. DoModal returns when
// the user closes the dialog.
template <class Dialog>
void ShowGeneral(tGISFieldsDlg& fields)
{
    Dialog dialog(fields);
    dialog.fileFormat = 1;
    dialog.dimensions = 0;
    dialog.DoModal();
}

// Shows the dialog for the mode and returns true once it is closed, or false if the resources do
// not load. A mode that matches none of the five names, such as "fields" or a mistyped one, gets
// the field selection itself.
bool ShowDialog(const std::string& mode)
{
    if (!PlavetLoadResources())
        return false;
    // The options dialogs are built on this object, so it is declared before them and outlives
    // each one.
    tGISFieldsDlg fields;
    fields.flags[0] = fields.flags[3] = 1;
    fields.menuType = 0;
    if (mode == "general") {
        ShowGeneral<tGISOptionsDlg>(fields);
    } else if (mode == "shape") {
        ShowGeneral<tGISShapeOptionsDlg>(fields);
    } else if (mode == "mif") {
        ShowGeneral<tGISMIFOptionsDlg>(fields);
    } else if (mode == "dxf") {
        tGISDXFOptionsDlg dialog(fields);
        dialog.textSize = "10";
        dialog.layerName = "GIS";
        dialog.useBlocks = 1;
        dialog.format = 0;
        dialog.dimensionsChoice = 0;
        dialog.blockOriginChoice = 1;
        dialog.oneLayerChoice = 0;
        dialog.textSizeChoice = 0;
        dialog.DoModal();
    } else if (mode == "dgn") {
        CorvaneConverterRegisterClasses();
        // Static because Global is given its address, which must stay valid after this function
        // returns.
        static tDisplaySettings display;
        tDisplaySettings::Global(&display);
        tGISDGNOptionsDlg dialog(fields);
        dialog.originChoice = 1;
        dialog.origin[0] = 400000;
        dialog.origin[1] = 5000000;
        dialog.uorChoice = 0;
        dialog.uor = 1000;
        dialog.uorSub = 1;
        dialog.masterUnits = "m";
        dialog.subUnits = "mm";
        dialog.snappable = 1;
        dialog.DoModal();
    } else {
        fields.DoModal();
    }
    // The dialog was all there was to show, so the message loop is told to end.
    PostQuitMessage(0);
    return true;
}

}  // namespace

// Without an argument the mode is "sheet". That mode runs the whole program and works by timers:
// after 2500 ms the records are added and A is shown, and 1500 ms later the list is dropped, so at
// about 4 seconds at the earliest. The other modes show one dialog and need no project.
int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "sheet";
    if (mode != "sheet")
        return uiqt::runServerProgram(argc, argv, "gis-shots", [mode] { return ShowDialog(mode); }, [] {});
    UseTheBuildsGeodeticData();
    RegisterInstalledComponents();
    // Registered before RunBrannock, because start-up already makes calls to this library.
    if (!UseTheBuildsSelectionLibrary())
        ComClassTable::Register<ShotsVorna>(MakeGuid("{5A0C2E71-3B96-4D18-9E47-1F6A8C2D4B90}"), "Corvane.Vorna",
                                            "Picture stand-in");
    g_project = MakeSampleProject();
    // The array points into g_project's own text, so g_project must not change while the program
    // runs.
    const char* args[] = {"brannock", "/nologo", g_project.c_str()};
    ::SetTimer(nullptr, 0, 2500, &AddRecordsAndShowThePoint);
    return RunBrannock(argc, argv, 3, args);
}
