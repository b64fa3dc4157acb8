// A plan view in a child frame of the main window, on a project with real data, for looking at:
//   uiqt_planframeshot [--hold ms] <file.png> <rinex.o>...
// A project is made from the template database in a temporary folder and opened; the marker name
// and approximate position of each RINEX observation file given become a station (a point and its
// name on the layer "Stations"), and the stations are joined by baselines (lines on the layer
// "Baselines"). Everything is drawn by its layer's styles. Positions are put on a local plane: east
// and north in metres from the first station. The main window is grabbed into the PNG file after
// `hold` milliseconds.
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "engine/db/KodrinClient.h"
#include "engine/schema/tTemplateDatabase.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Profile.h"
#include "testing/TestCSIB.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Station {
    std::string name;
    double x = 0, y = 0, z = 0; // earth-centred metres
};

// The marker name and approximate position of a RINEX observation file's header.
bool ReadStation(const std::string& path, Station& station)
{
    std::ifstream in(path);
    std::string line;
    bool position = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string label = line.size() > 60 ? line.substr(60) : std::string();
        if (label.rfind("MARKER NAME", 0) == 0) {
            station.name = line.substr(0, std::min<size_t>(60, line.size()));
            station.name.erase(station.name.find_last_not_of(' ') + 1);
        } else if (label.rfind("APPROX POSITION XYZ", 0) == 0) {
            std::istringstream values(line.substr(0, 60));
            position = static_cast<bool>(values >> station.x >> station.y >> station.z);
        } else if (label.rfind("END OF HEADER", 0) == 0) {
            break;
        }
    }
    return position && !station.name.empty();
}

// East and north of a position from an origin, on the plane touching the sphere at the origin.
CoreQuastel::C2DCoord LocalPlane(const Station& origin, const Station& s)
{
    const double lon = std::atan2(origin.y, origin.x);
    const double lat = std::atan2(origin.z, std::hypot(origin.x, origin.y));
    const double dx = s.x - origin.x, dy = s.y - origin.y, dz = s.z - origin.z;
    const double east = -std::sin(lon) * dx + std::cos(lon) * dy;
    const double north = -std::sin(lat) * std::cos(lon) * dx - std::sin(lat) * std::sin(lon) * dy + std::cos(lat) * dz;
    return {1000 + east, 1000 + north};
}

class ShotDoc : public CDocument {
    DECLARE_DYNCREATE(ShotDoc)
};
IMPLEMENT_DYNCREATE(ShotDoc, CDocument)

class ShotApp : public CWinApp {
public:
    ShotApp() : CWinApp("Plan Frame") {}
};

} // namespace

int main(int argc, char** argv)
{
    int hold = 300;
    std::string file;
    std::vector<std::string> rinex;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (file.empty())
            file = argv[i];
        else
            rinex.push_back(argv[i]);
    }
    std::vector<Station> stations;
    for (const std::string& path : rinex) {
        Station s;
        if (!ReadStation(path, s)) {
            std::fprintf(stderr, "no station in %s\n", path.c_str());
            return 1;
        }
        stations.push_back(s);
    }
    if (file.empty() || stations.empty()) {
        std::fprintf(stderr, "usage: uiqt_planframeshot [--hold ms] <file.png> <rinex.o>...\n");
        return 2;
    }

    // The settings and the project live in a temporary folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "uiqt-planframeshot";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "home");
    std::filesystem::create_directories(folder / "Stations");
    setenv("CORVANE_HOME", (folder / "home").c_str(), 1);
    const std::string project = (folder / "Stations").string();
    CreateTemplateDatabase(project + "/qvx_v160.MDB");
    {
        auto c = ado::Connection::Create();
        c->Open(project + "/qvx_v160.MDB");
        c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + suite_testing::kTestCSIBHex + "')");
        c->Close();
    }
    WritePrivateProfileString("Projection", "Base Projection ID", "1", (project + "/qvx_v160.ini").c_str());
    auto client = std::make_unique<KodrinMasterClient>();
    if (client->Open(project.c_str()) != 1 || !tDesktop::Open(client.get())) {
        std::fprintf(stderr, "the project does not open\n");
        return 1;
    }

    // Styles and layers of the project, then the stations and baselines on them, by layer.
    tPointStyle control;
    control.SetName("Control");
    control.symbol = "Control Point";
    control.SetColour(0x000080);
    control.diameter = 4;
    control.SetDimensionSpace(1);
    tLineStyle baseline;
    baseline.SetName("Baseline");
    baseline.linetype = "Dashed";
    baseline.SetColour(0xC80000);
    baseline.length = 4;
    baseline.width = 0.5;
    baseline.SetDimensionSpace(1);
    tTextStyle label;
    label.SetName("Station name");
    label.font = "DejaVu Sans";
    label.height = 3;
    label.bold = true;
    label.SetColour(0x404040);
    label.SetDimensionSpace(1);
    if (!tDesktop::ThePointStyleLib()->Store(control) || !tDesktop::TheLineStyleLib()->Store(baseline) ||
        !tDesktop::TheTextStyleLib()->Store(label)) {
        std::fprintf(stderr, "the styles cannot be stored\n");
        return 1;
    }
    const std::int32_t stationLayer = tDesktop::TheLayerNames()->Add("Stations", control.ID(), 0, label.ID());
    const std::int32_t baselineLayer = tDesktop::TheLayerNames()->Add("Baselines", 0, baseline.ID(), 0);
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    std::vector<CoreQuastel::C2DCoord> plane;
    for (const Station& s : stations) plane.push_back(LocalPlane(stations.front(), s));
    for (size_t i = 0; i < stations.size(); ++i) {
        tQuastelEntity point;
        point.kind = tQuastelEntity::Point;
        point.layer = stationLayer;
        point.coords = {plane[i]};
        model->AddEntity(point);
        tQuastelEntity name;
        name.kind = tQuastelEntity::Text;
        name.layer = stationLayer;
        name.coords = {{plane[i].x + 60, plane[i].y + 60}};
        name.text = stations[i].name;
        model->AddEntity(name);
        for (size_t j = i + 1; j < stations.size(); ++j) {
            tQuastelEntity line;
            line.kind = tQuastelEntity::Line;
            line.layer = baselineLayer;
            line.coords = {plane[i], plane[j]};
            model->AddEntity(line);
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    std::ifstream ui(UIQT_PLANFRAME_UI, std::ios::binary);
    std::ostringstream text;
    text << ui.rdbuf();
    std::string error;
    if (!CUiResources::AddText(text.str(), "TestDialogs.ui", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ShotApp shotApp;
    auto* main = new CMDIFrameWnd;
    if (!main->LoadFrame(30200)) return 1;
    main->SetTitle("Stations");
    shotApp.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(30200, RUNTIME_CLASS(ShotDoc), RUNTIME_CLASS(CMDIChildWnd),
                                              RUNTIME_CLASS(tPlanViewWnd));
    shotApp.AddDocTemplate(docTemplate);
    int code = 0;
    {
        uiqt::FrameWindow window(main);
        window.resize(900, 640);
        window.show();
        docTemplate->OpenDocumentFile(nullptr);
        if (QMdiArea* area = window.mdiArea())
            if (QMdiSubWindow* sub = area->activeSubWindow()) sub->setGeometry(10, 10, 860, 560);
        QTimer::singleShot(hold, [&] {
            if (!window.grab().save(QString::fromStdString(file))) {
                std::fprintf(stderr, "cannot grab the window into %s\n", file.c_str());
                code = 1;
            }
            QCoreApplication::quit();
        });
        QApplication::exec();
        // Closing the window may have closed the frame already.
        if (window.frame()) main->DestroyWindow();
    }
    tDesktop::Close();
    client->Close();
    uiqt::uninstallFrontEnd();
    std::filesystem::remove_all(folder);
    return code;
}
