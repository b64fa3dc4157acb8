// Pictures of the road link program's ground surfaces and terrain models in a plan window:
//   vesqor_terrain_shots <folder>
// writes vesqor-terrain.png: on the left a plan with a contoured ground surface and its triangle
// sides, on the right a grey-shaded, contoured terrain model. Run it under a virtual screen
// (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "road/display/CorvaneTINModel.h"
#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/SurfaceManager.h"
#include "road/display/TerrainContours.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Lets the event loop run for ms milliseconds, since forms and redraws appear only while events
// are being handled.
void Settle(int ms = 400)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

// A hill with a valley: the ground of both pictures.
double Ground(double e, double n)
{
    // A level of 20 that rises 0.02 per unit to the east, with a hill of 12 at (180, 150) and a
    // valley 4 deep along e = 320. At the hill's centre this gives 20 + 12 + 3.6 = 35.6.
    return 20 + 12 * std::exp(-((e - 180) * (e - 180) + (n - 150) * (n - 150)) / 9000.0) + 0.02 * e -
           4 * std::exp(-((e - 320) * (e - 320)) / 2000.0);
}

// Copies the raw bytes of v into s in the machine's own byte order. The string must already reach
// to at + sizeof v, as nothing grows it. Callers name T where the width of an integer matters.
template <class T> void Put(std::string& s, std::size_t at, T v) { std::memcpy(&s[at], &v, sizeof v); }

// A ground surface of cols x rows squares of 25 units as COORD, BKPTS and DSTRI files.
void WriteSurfaceFiles(const std::string& folder, int cols, int rows)
{
    const int n = (cols + 1) * (rows + 1);
    // Records of 54 bytes: two for the header, then one for each point. With 20 x 14 squares there
    // are 315 points, so 317 records or 17118 bytes.
    std::string coord(static_cast<std::size_t>(n + 2) * 54, '\0');
    Put<std::int16_t>(coord, 1, 2);
    Put<std::int32_t>(coord, 3, n);
    // The corners go into the first two records, with north before east: (0, 0) and (350, 500) for
    // 20 x 14 squares. The points below keep the same order, followed by the height.
    Put(coord, 7, 0.0), Put(coord, 15, 0.0), Put(coord, 54 + 1, rows * 25.0), Put(coord, 54 + 9, cols * 25.0);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            // Points are stored row by row from record 2 on, and the fields start one byte into
            // the record. With 20 columns, c = 3 and r = 1 give record 26 and position 1405.
            const std::size_t at = static_cast<std::size_t>(r * (cols + 1) + c + 2) * 54 + 1;
            Put(coord, at + 8, r * 25.0), Put(coord, at + 16, c * 25.0), Put(coord, at + 24, Ground(c * 25.0, r * 25.0));
        }
    const int t = cols * rows * 2;
    // Records of 25 bytes, one for the header and one for each triangle: 560 triangles give 14025
    // bytes.
    std::string tri(static_cast<std::size_t>(t + 1) * 25, '\0');
    Put<std::int16_t>(tri, 1, 1);
    Put<std::int32_t>(tri, 3, t);
    int i = 0;
    // Gives the record number of a point in the COORD file, so it must keep the same row order and
    // the same start at 2 as the loop above.
    auto index = [&](int c, int r) { return r * (cols + 1) + c + 2; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int h = 0; h < 2; ++h, ++i) {
                // After the first byte a record holds six integers of 4 bytes: three with a fixed
                // value from 1 on, then the three corners from 13 on, which end exactly at byte
                // 25.
                const std::size_t at = static_cast<std::size_t>(i + 1) * 25;
                for (int k = 0; k < 3; ++k) Put<std::int32_t>(tri, at + 1 + 4 * k, 2147483647);
                // Both halves share the diagonal from (c, r) to (c + 1, r + 1), and both list
                // their corners anticlockwise.
                const int v[2][3] = {{index(c, r), index(c + 1, r), index(c + 1, r + 1)},
                                     {index(c, r), index(c + 1, r + 1), index(c, r + 1)}};
                for (int k = 0; k < 3; ++k) Put<std::int32_t>(tri, at + 13 + 4 * k, v[h][k]);
            }
    // Binary mode keeps the bytes as they are. Each stream is a temporary that closes at the end
    // of its statement, so the files are complete when main selects surface 001.
    std::ofstream(folder + "/COORD001", std::ios::binary) << coord;
    std::ofstream(folder + "/DSTRI001", std::ios::binary) << tri;
}

// Builds the same ground as a finer grid and returns the path of the saved file. Main's 40 x 28
// squares of 12.5 cover 500 by 350, the same area as 20 x 14 squares of 25.
std::string WriteTerrainModel(const std::string& folder, int cols, int rows)
{
    TCorvaneTINModel m;
    m.Name = "Hill";
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) m.Vertices().NewVertex(c * 12.5, r * 12.5, Ground(c * 12.5, r * 12.5));
    // Vertices are found by the order in which they were added, counted from 0, so there is no
    // shift by 2 as in the surface files.
    auto at = [&](int c, int r) { return m.Vertices().Items(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            m.Triangles().Add(m.Triangles().NewTriangle(at(c, r), at(c + 1, r), at(c + 1, r + 1)));
            m.Triangles().Add(m.Triangles().NewTriangle(at(c, r), at(c + 1, r + 1), at(c, r + 1)));
        }
    const std::string file = folder + "/hill.ctm";
    m.SaveToFile(file, true, 0.00001, 0.00001);
    return file;
}

// Draws what the model holds of the two kinds: the ground surface, or the terrain models.
class TerrainPicture : public TMapDisplayBase {
public:
    // The model is held as a reference to the View's pointer, which is still null here. A model
    // set later is therefore seen without telling the picture.
    TerrainPicture(TDQM*& model, bool surface) : TMapDisplayBase(nullptr), model_(model), surface_(surface) {}
    void DrawContent() override
    {
        TMapSurface* s = GetMapView();
        // The forms are shown before their models exist, so a paint can come with no model; it
        // then draws nothing.
        if (!model_ || !s) return;
        if (surface_) {
            static_cast<TSurfaceManager*>(model_->FSurfaceManager.get())->DrawSurface(s);
            return;
        }
        TDQMPlugin* p = model_->FPluginManager->FindByClass<TDQMCTMEntityPlugin>();
        // Record ids run from 1 to RecordCount. The test of p in the loop condition covers a model
        // without this plugin.
        for (std::int32_t id = 1; p && id <= p->RecordCount(); ++id) {
            TPluginRecord r{};
            p->GetEntityRecord(id, r);
            p->DrawEntity(s, r);
        }
    }

private:
    TDQM*& model_;
    bool surface_;
};

// The picture refers to this object's own model pointer and the display to the picture, so a View
// must not be copied or moved.
struct View {
    TForm form{nullptr};
    TMapDisplay display{nullptr};
    TMapSurface* surface = nullptr;
    TDQM* model = nullptr;
    TerrainPicture picture;
    View(const char* caption, int left, int top, bool groundSurface) : picture(model, groundSurface)
    {
        form.SetCaption(caption);
        form.SetBounds(left, top, 520, 440);
        surface = new TMapSurface(&form);
        surface->SetAlign(alClient);
        surface->SetColor(PlanColours[15]);
        display.SetMapView(surface);
        display.AddDisplayer(&picture);
        display.DrawScale = true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Road link"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_terrain_shots <folder>\n");
        return 2;
    }
    // The path is made absolute because the current folder changes below, after which a relative
    // one would lead elsewhere.
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    const std::string data = folder + "/terrain-data";
    std::filesystem::create_directories(data);
    // No project is open: what the program keeps in a project folder goes to the
    // current folder, here the pictures' data folder.
    std::filesystem::current_path(data);
    uiqt::installVclFrontEnd();
    LoadLanguageLibrary("vesqor");
    LoadUnitSettings();
    RegisterMapControls();
    LoadPlanColours();
    InitTerrainDisplaySettings();
    // The values are set after the settings are initialised, so that they are not overwritten.
    // Contours come at each unit of height, with a major one at each fifth.
    TerrainDisplaySettings.FillTriangles = true;
    TerrainDisplaySettings.ContourInterval = 1.0;
    TerrainDisplaySettings.MajorInterval = 5.0;
    WriteSurfaceFiles(data, 20, 14);
    const std::string ctm = WriteTerrainModel(data, 40, 28);
    int failures = 0;
    {
        View ground("Plan: ground surface", 20, 20, true), terrain("Plan: terrain model", 560, 20, false);
        for (View* v : {&ground, &terrain}) v->form.Show();
        Settle();
        // The models are declared after the views whose surface and display they use, so they are
        // destroyed first.
        TDQM groundModel(ground.surface, &ground.display), terrainModel(terrain.surface, &terrain.display);
        ground.model = &groundModel;
        terrain.model = &terrainModel;
        // Only the terrain pictures draw here (the models' own layer and grid drawing belong to
        // the display windows).
        for (View* v : {&ground, &terrain}) {
            v->display.Displayers.Remove(v->model->FGridDisplayer.get());
            v->display.Displayers.Remove(v->model->FLayerDisplayer.get());
        }
        auto* surfaces = static_cast<TSurfaceManager*>(groundModel.FSurfaceManager.get());
        // The folder must be known before the surface is selected by its number. A failure is
        // counted, but the picture is still taken.
        surfaces->Folder = data;
        surfaces->ShowTriangles = true;
        if (!surfaces->SelectSurface("001", true)) ++failures;
        surfaces->ContoursShown = true;
        terrainModel.FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
        RegisterPlanPlugins(terrainModel);
        // A result of 0 counts as a failure. The current layer and the plugins have to be set up
        // before the entity is added.
        if (AddTerrainModelEntity(terrainModel, ctm) == 0) ++failures;
        for (View* v : {&ground, &terrain}) {
            // The box leaves a margin of 10 around the 500 by 350 ground.
            double x1 = -10, y1 = -10, x2 = 510, y2 = 360;
            v->surface->FitWindow(x1, y1, x2, y2);
            v->surface->SetWindow(x1, y1, x2, y2, 0.02);
        }
        for (View* v : {&ground, &terrain}) v->display.Redraw();
        Settle();
        QRect region;
        for (View* v : {&ground, &terrain}) region = region.united(uiqt::vclFormWidget(v->form)->frameGeometry());
        region = region.adjusted(-8, -8, 8, 8);
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, region.x(), region.y(), region.width(),
                                                                      region.height());
        const std::string path = folder + "/vesqor-terrain.png";
        if (!shot.save(QString::fromStdString(path))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
        for (View* v : {&ground, &terrain}) v->form.Hide();
        // The models go at the end of this block, before the views, so the pointers are cleared
        // and a late paint finds nothing to draw.
        ground.model = terrain.model = nullptr;
    }
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    return failures ? 1 : 0;
}
