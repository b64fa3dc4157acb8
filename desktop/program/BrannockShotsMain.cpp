// Pictures of the desktop application: starts the program as brannock does, on a sample project
// made in a temporary folder. "brannock_shots none" shows the application without a project,
// "survey" and "cad" open the sample project in that workspace ("cad" with a small plan of points,
// lines, an arc, a curve, a text and labels); a command number after the mode is
// sent to the main window once it shows (its dialog then opens). "layers" opens the sample project
// in the CAD workspace, gives it a few layers (one hidden in the plan view, one locked) and drops
// the layer bar's list down. Run it under a virtual screen and take the picture from outside
// (xvfb-run, import -window root).
//
// "cadline" and "cadpoint" open the sample project in the CAD workspace with its first line or its
// point C5 selected and the property window showing the record's page.
//
// "drop" drops a CSV file on the main window (the drop menu shows).
// "paste" copies the sample plan's parcel, opens a second project and pastes it there.
//
// "dcimport <job>" imports the data collector file into the sample project through the survey
// library's data collector filter and the framework's import run, then opens the project in the
// CAD workspace (its plan view) and shows the whole plan and the import's report.
//
// "parameters" shows the parameter dialog of an export format over a query with parameters;
// "customise" the export dialog's customise dialog with its converter plug-in buttons.
//
// The project properties sheet (33176) shows the pages the subsystems offer: the desktop's own
// option pages that project management has built. "localsite" opens it on the projection page
// and that page's local site settings, with ground coordinates cut to the last 10 000 units.
//
// The coordinate system selection library of the build answers the calls start-up makes (it is
// registered when nothing registered it); only without it does a minimal stand-in answer them.
#include "framework/app/DesktopResources.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tFindPages.h"
#include "framework/app/tPanel.h"
#include "engine/access/tSelectionSet.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"
#include "platform/win/DropFiles.h"
#include "engine/db/KodrinClient.h"
#include "framework/app/tPropertySheet.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/app/tDialog.h"
#include "desktop/project/tLocalSiteSettings.h"
#include "desktop/project/tOptionsProjectProjectionPage.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/CLayerBar.h"
#include "platform/mfc/Controls.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tPlanView.h"
#include "framework/app/tDesktop.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "survey/shell/tSurveySubSystem.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/DocView.h"
#include "desktop/program/RunBrannock.h"
#include "desktop/exchange/tASCIIFormatFile.h"
#include "desktop/exchange/tFilterDlg.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/gdi/Dib.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "testing/TestCSIB.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ShotsVorna : public DispatchObject<IDispatch> {
public:
    ShotsVorna()
    {
        Members().AddProperty("ResourceDirectory", [](const DispatchArgs&, _variant_t& r) { r = _variant_t("/usr/share/corvane"); }, {}, 1);
        Members().AddMethod("LoadFile", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 4);
        Members().AddMethod("SetCSIBVersion", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 20);
    }
};

std::string makeSampleProject(const std::string& workspace, const std::string& name = "North Field")
{
    const std::string folder = std::filesystem::temp_directory_path().string() + "/brannock-shots/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CreateTemplateDatabase(folder + "/qvx_v160.MDB");
    auto c = ado::Connection::Create();
    c->Open(folder + "/qvx_v160.MDB");
    c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + suite_testing::kTestCSIBHex + "')");
    c->Close();
    const std::string ini = folder + "/qvx_v160.ini";
    WritePrivateProfileString("Projection", "Base Projection ID", "1", ini.c_str());
    WritePrivateProfileString("Workspace", "Current Workspace", workspace.c_str(), ini.c_str());
    WritePrivateProfileString("Headers", "Title", "North Field boundary survey", ini.c_str());
    WritePrivateProfileString("Headers", "Client", "Port authority", ini.c_str());
    WritePrivateProfileString("Headers", "Surveyor", "J. Doe", ini.c_str());
    WritePrivateProfileString("Headers", "Job number", "2026-114", ini.c_str());
    WritePrivateProfileString("Labels", "Point", "", (folder + "/options.ini").c_str());
    return folder;
}

// The "cad" picture's plan: a parcel's corner points with its boundary of lines and an arc, a
// curve to a further point, a text, and labels of points, a line and the arc (one label of two
// paragraphs), and one annotation template; one point has no position and is not drawn.
void addSamplePlan(const std::string& folder)
{
    auto c = ado::Connection::Create();
    c->Open(folder + "/qvx_v160.MDB");
    const char* rows[] = {
        "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation) VALUES"
        " (1, '1', 5000, 10000, 20.1), (2, '2', 5080, 10010, 20.4), (3, '3', 5090, 10070, 21.0),"
        " (4, '4', 5010, 10070, 20.8), (5, 'C5', 5050, 10040, 20.6), (6, '6', 4950, 10050, 19.7),"
        " (7, 'no position', NULL, NULL, NULL)",
        "INSERT INTO Line (\"Line ID\", StartPointID, EndPointID) VALUES (1, 1, 2), (2, 2, 3), (3, 4, 1), (4, 6, 7)",
        "INSERT INTO Arc (\"Arc ID\", StartPointID, EndPointID, CentrePointID, fArcFlag) VALUES (1, 3, 4, 5, 1)",
        // Bearings are kept in degrees clockwise from north. The curve leaves point 1 westward and
        // reaches point 6 northward.
        "INSERT INTO Curve (\"Curve ID\", StartPointID, EndPointID, StartBearing, EndBearing, Billow) VALUES"
        " (1, 1, 6, 270, 0, 0.4)",
        "INSERT INTO Text (\"Text ID\", TextExpression, Easting, Northing, Orientation, AnchorType) VALUES"
        " (1, 'NORTH FIELD', 5022, 10026, 0, 0)",
        "INSERT INTO \"Point Annotation\" (\"Point ID\", TextExpression, Easting, Northing) VALUES"
        " (1, 'Pt 1', 5002, 9996), (2, 'Pt 2', 5082, 10006), (3, 'Pt 3', 5092, 10066), (4, 'Pt 4', 5000, 10066),"
        " (6, 'Pt 6', 4940, 10054), (5, 'Centre', 5053, 10046), (5, 'EL 20.6', 5053, 10039)",
        "INSERT INTO \"Line Annotation\" (\"Line ID\", TextExpression, Easting, Northing) VALUES (1, '80.62', 5036, 10002)",
        "INSERT INTO \"Arc Annotation\" (\"Arc ID\", TextExpression, Easting, Northing) VALUES (1, 'R 50.00', 5044, 10092)",
        // An annotation template for the annotate command: point names and heights read east,
        // texts above and below the lines and the arc.
        "INSERT INTO \"Text Style\" (TextStyleID, Name, DimensionSpace, Font, TextHeight) VALUES (1, 'Labels', 2,"
        " 'DejaVu Sans', 3.5)",
        "INSERT INTO \"Annotation Template\" (Name, TextStyleID, TemplateRotation, TemplateCount, TemplateText4,"
        " TemplateText7, TemplateText10, TemplateText14, TemplateText17) VALUES ('Point name and height', 1, 90, 1,"
        " '[Name]\\f[Elevation]', 'Boundary', 'from [StartPointID] to [EndPointID]', 'Arc', 'to [EndPointID]')",
    };
    for (const char* row : rows) c->Execute(row);
    c->Close();
}

// The "open" picture: the open project dialog (command 105) over a projects folder of two sample
// projects, the first with headers, projection details and a thumbnail.
void makeProjectsFolder()
{
    const std::string first = makeSampleProject("Survey");
    const std::filesystem::path home = std::filesystem::path(first).parent_path();
    const std::string second = (home / "South Quarry").string();
    std::filesystem::remove_all(second);
    const std::string ini = first + "/qvx_v160.ini";
    WritePrivateProfileString("Projection Details", "Coordinate System", "Harbour Grid", ini.c_str());
    WritePrivateProfileString("Projection Details", "Zone", "Zone 1", ini.c_str());
    WritePrivateProfileString("Headers", "Title", "North Field boundary survey", ini.c_str());
    WritePrivateProfileString("Headers", "Client", "Port authority", ini.c_str());
    WritePrivateProfileString("Headers", "Surveyor", "J. Doe", ini.c_str());
    WritePrivateProfileString("Labels", "Point", "", (first + "/options.ini").c_str());
    // A small plan: a parcel outline with its corner points on a light background.
    Bitmap picture;
    picture.width = picture.height = 128;
    picture.pixels.assign(128 * 128, 0x00F4F1E8u);
    auto dot = [&](int x, int y, std::uint32_t colour) {
        if (x >= 0 && y >= 0 && x < 128 && y < 128) picture.pixels[static_cast<size_t>(y * 128 + x)] = colour;
    };
    const int corners[5][2] = {{20, 30}, {100, 18}, {110, 96}, {34, 108}, {20, 30}};
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t <= 200; ++t) {
            const int x = corners[k][0] + (corners[k + 1][0] - corners[k][0]) * t / 200;
            const int y = corners[k][1] + (corners[k + 1][1] - corners[k][1]) * t / 200;
            dot(x, y, 0x00204080u);
            dot(x + 1, y, 0x00204080u);
        }
    for (int k = 0; k < 4; ++k)
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) dot(corners[k][0] + dx, corners[k][1] + dy, 0x00C02020u);
    if (std::optional<DibBlock> dib = BitmapToDIB(&picture, nullptr))
        WriteBmpFile(first + "/thmbnail.bmp", *dib);
    // The second project is a copy of the first under another title.
    std::filesystem::copy(first, second, std::filesystem::copy_options::recursive);
    WritePrivateProfileString("Headers", "Title", "South Quarry volumes", (second + "/qvx_v160.ini").c_str());
    win::RegKey key;
    if (key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Paths") == ERROR_SUCCESS)
        key.writeString("Project Home Path", home.string());
}

// The "layers" picture: a few layers, one hidden in the plan view and one locked, and the layer
// bar's list dropped down.
void dropLayerList(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto* app = dynamic_cast<tTolvarApp*>(AfxGetApp());
    tLayerNameLib* layers = tLayerNameLib::Current();
    if (!app || !app->MainFrame() || !app->MainFrame()->CoolBar() || !app->MainFrame()->CoolBar()->LayerBar() || !layers)
        return;
    for (const char* name : {"Boundary", "Control", "Fences", "Roads", "Water"})
        if (!layers->Handle(name)) layers->Add(name);
    app->MainFrame()->CoolBar()->ShowBand(CMainCoolBar::kLayerBar, true);
    // A click in the plan view makes it the active view, which the layer bar follows.
    if (CFrameWnd* child = app->MainFrame()->GetActiveFrame())
        if (CView* view = child->GetActiveView()) {
            view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
            view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
        }
    // The workspaces show a blank view until the plan view windows are wired: a plan view stands in
    // as the active view, so that the bar has a plan whose layers it shows and switches.
    if (!tDataView::ActiveView()) {
        static tSurveyPlanView standIn(nullptr, layers);
        tDataView::SetActiveView(&standIn);
    }
    app->MainFrame()->CoolBar()->DescribeBands();  // the bar's idle update: it follows the view
    CLayerComboBox& combo = app->MainFrame()->CoolBar()->LayerBar()->Combo();
    combo.DropDown();
    for (int i = 0; i < combo.GetCount(); ++i) {
        const std::string name = combo.GetItem(i)->text.GetString();
        if (name == "Control") combo.ChangeState(0, i);  // hidden
        if (name == "Roads") combo.ChangeState(1, i);    // locked
    }
}

// The "keyin" and "azimuth" pictures: the key-in point dialog in its global form with a position
// typed in, and the insert azimuth dialog over two points keyed in first, its azimuth filled in.
void fillKeyinPoint(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto* dlg = dynamic_cast<tKeyinSurveyPoint*>(tSemiModality::TheDialog());
    if (!dlg)
        return;
    const double degree = 3.14159265358979323846 / 180.0;
    dlg->m_pointName = "CP12";
    dlg->m_featureCode = "CTRL";
    dlg->m_description = "Survey nail in kerb";
    dlg->m_coordGroup.SetSaveAsDisplay(tCoordGroup::kGlobal);
    dlg->m_coordGroup.SetCoordGroupDisplay(tCoordGroup::kGlobal);
    dlg->m_coordGroup.InitCoordGroupDisplay(tLLH(47.853114 * degree, 9.057202 * degree, 512.254), false, kNullDouble);
    dlg->m_coordGroup.SetHorizontalQuality(2);
    dlg->m_coordGroup.SetHeightQuality(1);
    dlg->UpdateData(FALSE);
}

void fillInsertAzimuth(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto* app = dynamic_cast<tTolvarApp*>(AfxGetApp());
    if (!app || !app->m_pMainWnd)
        return;
    auto* keyin = new tKeyinSurveyPoint(nullptr);
    if (!keyin->DoSemiModal()) {
        delete keyin;
        return;
    }
    const struct {
        const char* name;
        double north, east;
    } points[] = {{"101", 5300000.0, 500000.0}, {"102", 5301200.0, 501500.0}};
    for (const auto& p : points) {
        keyin->m_pointName = p.name;
        keyin->m_coordGroup.InitCoordGroupDisplay(tNEE(p.north, p.east, 100.0), kNullDouble);
        keyin->UpdateData(FALSE);
        keyin->OnAddPoint();
    }
    keyin->OnCancel();
    app->m_pMainWnd->SendMessage(WM_COMMAND, brannock::ID_INSERT_AZIMUTH, 0);
    auto* dlg = dynamic_cast<tInsertAzimuthDlg*>(tSemiModality::TheDialog());
    if (!dlg)
        return;
    static_cast<CEdit*>(dlg->GetDlgItem(9022))->UserType("101");
    static_cast<CEdit*>(dlg->GetDlgItem(1559))->UserType("102");
    dlg->OnPointKillFocus();
}

// The "dcimport" picture: the job imported by the first data collector filter of the import
// list, the plan zoomed to its points, and the import's report on top.
std::string g_report;

// The job imported through the survey library's data collector filter and the framework's import
// run on the sample project, before the program opens it, so that the plan loads the job's points.
// Answers the import's report.
std::string importJob(const std::string& folder, const std::string& job)
{
    MosselLoadResources();
    KodrinMasterClient master;
    if (master.Open(folder.c_str()) != 1)
        return "The sample project does not open.";
    tDataCollectorFileImportFilter filter(1);
    tImportReporter reporter;
    tSelectionSet made;
    const int done = tFileImportDlg::ProcessFiles(filter, 0, {job}, nullptr, &reporter, 0, nullptr, &made);
    std::string text = (done ? "Imported " : "Not imported: ") + job + " (selection set \"" + made.Name().str() +
                       "\", " + std::to_string(made.GetSize()) + " records)\n\n" + reporter.Text();
    master.Close();
    Kodrin::Reset();
    return text;
}

// The whole plan, and the import's report on top.
void showImport(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (auto* view = dynamic_cast<tArtistView*>(tDesktop::GetMasterView()))
        view->FullExtent();
    if (auto* app = dynamic_cast<tTolvarApp*>(AfxGetApp()))
        if (app->m_pMainWnd)
            app->m_pMainWnd->Invalidate();
    AfxMessageBox(g_report.c_str(), MB_OK | MB_ICONINFORMATION);
}

// The "explode" picture: three points each observed from two field files, all selected, and the
// explode points dialog with its preview shown.
void addSplittablePoints(const std::string& folder)
{
    auto c = ado::Connection::Create();
    c->Open(folder + "/qvx_v160.MDB");
    const char* rows[] = {
        "INSERT INTO SourceReference (ExternalFileReferenceID, Description, Type) VALUES (1, 'Monday.dc', 1), (2, 'Tuesday.dc', 1)",
        "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, PointClass) VALUES"
        " (1, 'BM1', 5000, 10000, 20.1, 3), (2, 'BM2', 5080, 10010, 20.4, 3), (3, 'BM3', 5090, 10070, 21.0, 3)",
        "INSERT INTO \"Point Obs\" (PointID, SourceReferenceID) VALUES (1, 1), (1, 2), (2, 1), (2, 2), (3, 1), (3, 2)",
    };
    for (const char* row : rows) c->Execute(row);
    c->Close();
}

tPointExploder* g_exploder = nullptr;

void selectAndExplode(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto* app = dynamic_cast<tTolvarApp*>(AfxGetApp());
    KodrinClient* client = tDesktop::Client();
    if (!app || !app->m_pMainWnd || !client) return;
    tSelectionSet set;
    for (long point = 1; point <= 3; ++point) set.Append(ttPoint, point);
    client->TheSelectionSet(set, 0);
    // The dialog runs modally, as the program runs it; the picture's timer finds it here.
    tDesktopDialogs::Current().explodePoints = [](const tSelectionSet&) {
        KodrinClient* current = tDesktop::Client();
        tPointExploder dialog(current ? current->TheSelectionSet() : nullptr, nullptr);
        g_exploder = &dialog;
        dialog.DoModal();
        g_exploder = nullptr;
    };
    app->m_pMainWnd->PostMessage(WM_COMMAND, 33426, 0);
}

void showExplodePreview(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (g_exploder)
        if (auto* details = dynamic_cast<CButton*>(g_exploder->GetDlgItem(tPointExploder::kDetails))) details->Click();
}

// The "find" picture: the find window's point page with a name pattern typed in.
void typeFindPattern(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto* sheet = dynamic_cast<CPropertySheet*>(tSemiModality::TheDialog());
    if (!sheet) return;
    if (CPropertyPage* page = sheet->GetActivePage())
        if (auto* edit = dynamic_cast<CEdit*>(page->GetDlgItem(tGeneralPointFindPage::kName))) edit->UserType("BM*");
}

// The "localsite" picture: the local site settings over the projection page of the properties
// sheet, ground coordinates on and their offsets cut to the last 10 000 units.
void openLocalSite(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto* sheet = dynamic_cast<CPropertySheet*>(tSemiModality::TheDialog());
    if (!sheet) return;
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<tOptionsProjectProjectionPage*>(sheet->GetPage(i))) {
            sheet->SetActivePage(i);
            page->OnLocalSite();
            break;
        }
    auto* dialog = dynamic_cast<tLocalSiteSettings*>(tSemiModality::TheDialog());
    if (!dialog) return;
    dialog->GroundScaleFactor = 1.000125;
    dialog->CoordGroup().InitCoordGroupDisplay(tNEE(5432109.876, 612345.5, 104.2), kNullDouble);
    dialog->UpdateData(FALSE);
    dialog->CheckDlgButton(7029, BST_CHECKED);
    dialog->CheckDlgButton(7030, BST_UNCHECKED);
    dialog->CheckRadioButton(7031, 7033, 7032);
    dialog->OnComputeClicked();
}

// The "parameters" and "customise" pictures: the export dialog over the sample project, whose
// export formats add one of the user's own over a query that takes parameters. "parameters" then
// asks that format's parameters (the parameter dialog, the export dialog hidden behind it);
// "customise" opens the customise dialog of the first tab with its plug-in buttons.
tExportFilterDlg* g_export = nullptr;
bool g_customise = false;

void addParameterFormat(const std::string& folder)
{
    tASCIIFormatList formats;
    const std::string system =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "System" / "asciiexp.dat").string();
    ReadASCIIFormatFile(system.c_str(), kAsciiExportCategory, formats);
    tASCIIFormatItem range;
    range.Name = "Points in an elevation range";
    range.Description = "The points whose elevation lies between two values";
    range.TableName = "Report(Point)_Elevation range";
    range.RecordTemplate = "[Name],[Northing],[Easting],[Elevation]\\n";
    range.Extension = "csv";
    formats.Add(range);
    SaveASCIIFormatFile((folder + "/asciiexp.dat").c_str(), kAsciiExportCategory, formats);
}

void openExport(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto* app = dynamic_cast<tTolvarApp*>(AfxGetApp());
    if (!app || !app->m_pMainWnd) return;
    tDocumentDialogs::Current().exportFilter = [](const tString&) {
        tExportFilterDlg dialog(nullptr);
        g_export = &dialog;
        const int result = static_cast<int>(dialog.DoModal());
        g_export = nullptr;
        return result;
    };
    app->m_pMainWnd->PostMessage(WM_COMMAND, 32995, 0);
}

void askOrCustomise(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (!g_export) return;
    if (g_customise) {
        g_export->SendMessage(WM_COMMAND, MAKEWPARAM(7047, BN_CLICKED), 0);
        return;
    }
    g_export->Tabs().UserSelect(3);
    g_export->List().SetCurSel(0);
    g_export->UpdateSelection();
    g_export->OnOK();
}

// The "paste" picture: the sample plan's parcel (its points, three lines and the arc) is copied,
// the second project is opened and the copy pasted into it through the Edit Paste command; the
// pasted records are the selection.
std::string g_pasteTarget;

void pasteIntoSecond(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (CWnd* frame = AfxGetMainWnd()) frame->SendMessage(WM_COMMAND, 57637, 0);
}

void copySamplePlan(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    tSelectionSet set;
    for (long point = 1; point <= 5; ++point) set.Append(ttPoint, point);
    for (long line = 1; line <= 3; ++line) set.Append(ttLine, line);
    set.Append(ttArc, 1);
    tTolvarApp::Client()->TheSelectionSet(set, 0);
    if (CWnd* frame = AfxGetMainWnd()) frame->SendMessage(WM_COMMAND, 57634, 0);
    AfxGetApp()->OpenDocumentFile(g_pasteTarget.c_str());
    ::SetTimer(nullptr, 0, 2500, &pasteIntoSecond);
}

// The "cadline" and "cadpoint" pictures: one record of the sample plan selected, its page shown in
// the property window.
tTableType g_propertyTable = ttLine;
long g_propertyID = 0;

void showProperties(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // Made once the project is open: a handle names its table by the project's view.
    const tRecordHandle record(g_propertyTable, g_propertyID);
    tSelectionSet set;
    set.Append(record.viewID, record.recordID);
    tTolvarApp::Client()->TheSelectionSet(set, 0);
    tPropertyDialogFrame::ShowRecords({record});
    tPropertyDialogFrame::Show(true);
    // The window places every sheet at its top left: the picture shows the CAD page alone (a
    // point's survey sheet would lie under it).
    if (tPropertyPanelSheet* panels = tPropertyDialogFrame::Panels())
        for (int i = 0; i < panels->Count(); ++i)
            if (std::string(panels->Sheet(i)->GetRuntimeClass()->m_lpszClassName).rfind("tCAD", 0) != 0)
                panels->Sheet(i)->ShowWindow(SW_HIDE);
}

// The rows the property pages show beside the sample plan: two layers, the parcel's lines and
// points on the first, the centre point with a code and a description.
void addPropertyRows(const std::string& folder)
{
    auto c = ado::Connection::Create();
    c->Open(folder + "/qvx_v160.MDB");
    const char* rows[] = {
        "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Boundary'), (2, 'Control')",
        "UPDATE Line SET LayerID = 1",
        "UPDATE Point SET LayerID = 1",
        "UPDATE Point SET FeatureCode = 'CP', Description = 'Centre of the parcel arc' WHERE PointID = 5",
    };
    for (const char* row : rows) c->Execute(row);
    c->Close();
}

// The "drop" picture: a CSV file dropped on the main window; three formats take it equally well,
// so the drop menu asks which one imports it.
void dropCsvFile(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    const std::string csv = std::filesystem::temp_directory_path().string() + "/brannock-shots/fence.csv";
    std::ofstream(csv, std::ios::binary) << "F1,10010,5020,20.0,fence\r\nF2,10030,5060,20.2,fence\r\n";
    win::DataObject data;
    const std::vector<unsigned char> block = win::dropFilesBytes({csv}, POINT{0, 0});
    data.SetData(CF_HDROP, std::string(block.begin(), block.end()));
    if (CWnd* frame = AfxGetMainWnd()) win::deliverDrop(frame->GetSafeHwnd(), data, POINT{420, 260}, 0, DROPEFFECT_COPY);
}

// The second project of the "paste" picture: a few points of its own around the parcel's place.
std::string makePasteTarget()
{
    const std::string folder = makeSampleProject("CAD", "South Quarry");
    auto c = ado::Connection::Create();
    c->Open(folder + "/qvx_v160.MDB");
    c->Execute("INSERT INTO Layer (Name) VALUES ('Quarry')");
    c->Execute("INSERT INTO Point (Name, Easting, Northing, Elevation) VALUES ('Q1', 4930, 9980, 18.2), ('Q2', 5110, 9985, 18.9),"
               " ('Q3', 5115, 10110, 19.5), ('Q4', 4935, 10105, 19.1)");
    c->Execute("INSERT INTO Line (StartPointID, EndPointID) VALUES (1, 2), (2, 3), (3, 4), (4, 1)");
    c->Close();
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "none";
    UseTheBuildsGeodeticData();
    RegisterInstalledComponents();
    if (!UseTheBuildsSelectionLibrary())
        ComClassTable::Register<ShotsVorna>(MakeGuid("{3C9E1B52-7A44-4F0B-8D21-6E5F7A8B9C0D}"), "Corvane.Vorna",
                                            "Picture stand-in");
    std::vector<std::string> args{"brannock", "/nologo"};
    if (mode == "keyin" || mode == "azimuth") {
        args.push_back(makeSampleProject("Survey"));
        ::SetTimer(nullptr, 0, 2500, mode == "keyin" ? &fillKeyinPoint : &fillInsertAzimuth);
    }
    if (mode == "survey" || mode == "cad" || mode == "layers")
        args.push_back(makeSampleProject(mode == "cad" || mode == "layers" ? "CAD" : "Survey"));
    if (mode == "paste") {
        args.push_back(makeSampleProject("CAD"));
        addSamplePlan(args.back());
        g_pasteTarget = makePasteTarget();
        ::SetTimer(nullptr, 0, 2500, &copySamplePlan);
    }
    if (mode == "drop") {
        args.push_back(makeSampleProject("CAD"));
        addSamplePlan(args.back());
        ::SetTimer(nullptr, 0, 2500, &dropCsvFile);
    }
    if (mode == "cadline" || mode == "cadpoint") {
        args.push_back(makeSampleProject("CAD"));
        g_propertyTable = mode == "cadline" ? ttLine : ttPoint;
        g_propertyID = mode == "cadline" ? 1 : 5;
        ::SetTimer(nullptr, 0, 4000, &showProperties);
    }
    if (mode == "cad" || mode == "cadline" || mode == "cadpoint")
        addSamplePlan(args.back());
    if (mode == "cadline" || mode == "cadpoint")
        addPropertyRows(args.back());
    if (mode == "layers")
        ::SetTimer(nullptr, 0, 2500, &dropLayerList);
    if (mode == "open")
        makeProjectsFolder();
    if (mode == "dcimport" && argc > 2) {
        // The plan of the CAD workspace shows the job's points.
        args.push_back(makeSampleProject("CAD"));
        const std::string job = std::filesystem::temp_directory_path().string() + "/brannock-shots/" +
                                std::filesystem::path(argv[2]).filename().string();
        std::filesystem::copy_file(argv[2], job, std::filesystem::copy_options::overwrite_existing);
        g_report = importJob(args.back(), job);
        ::SetTimer(nullptr, 0, 2500, &showImport);
    }
    if (mode == "explode" || mode == "viewfilter" || mode == "find") {
        args.push_back(makeSampleProject("Survey"));
        if (mode == "explode") {
            addSplittablePoints(args.back());
            ::SetTimer(nullptr, 0, 2500, &selectAndExplode);
            ::SetTimer(nullptr, 0, 4000, &showExplodePreview);
        } else {
            addSamplePlan(args.back());
        }
        if (mode == "find") ::SetTimer(nullptr, 0, 3500, &typeFindPattern);
    }
    if (mode == "localsite")
        args.push_back(makeSampleProject("Survey"));
    if (mode == "parameters" || mode == "customise") {
        args.push_back(makeSampleProject("Survey"));
        addParameterFormat(args.back());
        g_customise = mode == "customise";
        ::SetTimer(nullptr, 0, 2500, &openExport);
        ::SetTimer(nullptr, 0, 4000, &askOrCustomise);
    }
    std::vector<const char*> argvApp;
    for (const std::string& a : args)
        argvApp.push_back(a.c_str());
    UINT command = argc > 2 && mode != "dcimport" ? static_cast<UINT>(std::strtoul(argv[2], nullptr, 10)) : 0;
    if (mode == "keyin")
        command = brannock::ID_KEYIN_POINT;
    if (mode == "viewfilter")
        command = 33270;
    if (mode == "find")
        command = 33135;
    if (mode == "localsite") {
        command = 33176;
        ::SetTimer(nullptr, 0, 3500, &openLocalSite);
    }
    return RunBrannock(argc, argv, static_cast<int>(argvApp.size()), argvApp.data(), command);
}
