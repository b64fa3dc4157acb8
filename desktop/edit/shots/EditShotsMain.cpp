// Pictures of the editing dialogs: starts the program as brannock does, on a sample project with a
// few points, lines and layers made in a temporary folder, and opens one dialog once the main window
// shows: "bulk" the bulk edit sheet over a selection of every point and line, "antenna" the same
// sheet with the antenna height and type groups of its survey page ticked (antennas of the shipped
// catalogue), "inverse" an inverse between two points (its line over the plan view), "layers" the
// layer manager (three rows selected in the not-selectable column and a click on the current one
// of them). Run it under a virtual screen and take the picture from outside (xvfb-run, import
// -window root).
#include "framework/app/tDialog.h"
#include "framework/plan/tLayerNameLib.h"
#include "base/taldrun/Taldrun.h"
#include "desktop/edit/tBulkEdit.h"
#include "desktop/edit/tCADLayerDlg.h"
#include "desktop/edit/tInverseDialog.h"
#include "desktop/program/RunBrannock.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/win/Profile.h"
#include "testing/TestCSIB.h"

#include <filesystem>
#include <string>
#include <vector>

namespace edit_shots {

std::string mode;

class ShotsVorna : public DispatchObject<IDispatch> {
public:
    ShotsVorna()
    {
        Members().AddProperty("ResourceDirectory", [](const DispatchArgs&, _variant_t& r) { r = _variant_t("/usr/share/corvane"); }, {}, 1);
        Members().AddMethod("LoadFile", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 4);
        Members().AddMethod("SetCSIBVersion", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 20);
    }
};

std::string MakeProject()
{
    const std::string folder = std::filesystem::temp_directory_path().string() + "/edit-shots/North Field";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CreateTemplateDatabase(folder + "/qvx_v160.MDB");
    auto c = ado::Connection::Create();
    c->Open(folder + "/qvx_v160.MDB");
    c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + suite_testing::kTestCSIBHex + "')");
    for (const char* statement : {
             "INSERT INTO [Point Style] (PointStyleID, Name) VALUES (1, 'Control'), (2, 'Detail')",
             "INSERT INTO [Line Style] (LineStyleID, Name) VALUES (1, 'Solid'), (2, 'Dashed')",
             "INSERT INTO [Text Style] (TextStyleID, Name) VALUES (1, 'Labels')",
             "INSERT INTO Layer (LayerID, Name, PointStyleID, LineStyleID, TextStyleID) VALUES "
             "(1, 'Boundary', 1, 1, 1), (2, 'Control', 1, 2, 1), (3, 'Fences', 2, 2, 1), (4, 'Water', 2, 1, 1)",
             "INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, Elevation, LayerID, PointStyleID, HorizontalQuality) VALUES "
             "(1, 'CP1', 'CTRL', 5300000, 480000, 101.2, 2, 1, 0), (2, 'CP2', 'CTRL', 5300080, 480110, 103.9, 2, 1, 0), "
             "(3, 'B1', 'BDY', 5300010, 480020, 100.5, 1, 2, 0), (4, 'B2', 'BDY', 5300095, 480060, 102.0, 1, 2, 0)",
             "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 3, 4, 1, 1), (2, 1, 3, 3, 2)",
             "INSERT INTO [Antenna Setup] (AntennaSetupID, [Antenna Type], AntennaINIMethodID, [Antenna Height]) VALUES "
             "(1, 1, 0, 1.8), (2, 1, 0, 1.8), (3, 1, 0, 2.0)",
             "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID]) VALUES (1, 1, 1), (2, 2, 2), (3, 3, 3)",
         })
        c->Execute(statement);
    c->Close();
    const std::string ini = folder + "/qvx_v160.ini";
    WritePrivateProfileString("Projection", "Base Projection ID", "1", ini.c_str());
    WritePrivateProfileString("Workspace", "Current Workspace", "CAD", ini.c_str());
    WritePrivateProfileString("Labels", "Point", "", (folder + "/options.ini").c_str());
    return folder;
}

void Compute(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto* dialog = dynamic_cast<tInverseDialog*>(tSemiModality::TheDialog());
    if (!dialog)
        return;
    dialog->GetDlgItem(1339)->SetWindowText("CP1");
    dialog->GetDlgItem(1647)->SetWindowText("CP2");
    dialog->OnCompute();
    dialog->OnExpand();
}

// In the layer manager: rows 1 to 3 selected in the not-selectable column, the second current,
// and a plain click on it, which keeps the three rows and ticks them all.
void ClickCurrentLayerCell(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    CWnd* focus = CWnd::GetFocus();
    auto* dialog = dynamic_cast<tCADLayerDlg*>(focus ? focus->GetTopLevelParent() : nullptr);
    for (CWnd* w = focus; !dialog && w; w = w->GetParent())
        dialog = dynamic_cast<tCADLayerDlg*>(w);
    if (!dialog)
        return;
    tLayerGrid& grid = dialog->Grid();
    grid.SetCurrentCell(2, tLayerGrid::kNotSelectable);
    grid.SelectRowsInColumn({1, 2, 3}, tLayerGrid::kNotSelectable);
    grid.ScrollCellInView(2, tLayerGrid::kNotSelectable);
    const CRect cell = grid.CalcRectFromRowCol(2, tLayerGrid::kNotSelectable);
    const LPARAM at = MAKELPARAM(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    grid.SendMessage(WM_LBUTTONUP, 0, at);
}

// Ticks the antenna groups of the survey page of the sheet that has the focus.
void TickAntenna(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent())
        if (auto* sheet = dynamic_cast<tBulkEdit_PropertySheet*>(w)) {
            tBulkEdit_SurveyPropertyPage& page = *sheet->SurveyPage;
            page.CheckDlgButton(1415, BST_CHECKED);
            page.OnCheckBox(1415);
            // The heights differ: one is chosen and its replacement typed, as a user would first.
            static_cast<CComboBox*>(page.GetDlgItem(1656))->SelectString(-1, "1.800");
            page.GetDlgItem(1873)->SetWindowText("1.750");
            page.CheckDlgButton(1817, BST_CHECKED);
            page.OnCheckBox(1817);
            return;
        }
}

void Open(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    CWnd* main = AfxGetMainWnd();
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!main || !client)
        return;
    if (mode == "bulk" || mode == "antenna") {
        tSelectionSet all;
        for (long p = 1; p <= 4; ++p)
            all.Append(ttPoint, p);
        for (long l = 1; l <= 2; ++l)
            all.Append(static_cast<tTableType>(25), l);
        client->TheSelectionSet(all, 0);
        main->PostMessage(WM_COMMAND, 33418, 0);
        if (mode == "antenna") {
            TaldrunLoadCatalogue(EDIT_SHOTS_SOURCE_ROOT "/resources/catalogues");
            ::SetTimer(nullptr, 0, 1500, &TickAntenna);
        }
    } else if (mode == "inverse") {
        main->PostMessage(WM_COMMAND, 59417, 0);
        ::SetTimer(nullptr, 0, 1500, &Compute);
    } else if (mode == "layers") {
        ::SetTimer(nullptr, 0, 1500, &ClickCurrentLayerCell);
        main->PostMessage(WM_COMMAND, 32847, 0);
    }
}

}  // namespace edit_shots

int main(int argc, char** argv)
{
    edit_shots::mode = argc > 1 ? argv[1] : "bulk";
    UseTheBuildsGeodeticData();
    RegisterInstalledComponents();
    if (!UseTheBuildsSelectionLibrary())
        ComClassTable::Register<edit_shots::ShotsVorna>(MakeGuid("{3C9E1B52-7A44-4F0B-8D21-6E5F7A8B9C0D}"),
                                                        "Corvane.Vorna", "Picture stand-in");
    const std::string project = edit_shots::MakeProject();
    std::vector<const char*> args{"brannock", "/nologo", project.c_str()};
    ::SetTimer(nullptr, 0, 2500, &edit_shots::Open);
    return RunBrannock(argc, argv, static_cast<int>(args.size()), args.data());
}
