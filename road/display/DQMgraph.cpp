/*
 * Draws the backdrop and entities of a view, and its grid. A drawing pass goes from the background
 * picture through the plug-in kinds and the surface contours to the built-in kinds, so later items
 * lie over earlier ones. Layers take part through their pending flags: they are marked before a
 * pass, queried from the quad tree together with the view window, and cleared once drawn or
 * erased. The Drawing flag ties a pass to its message loop, since clearing it stops the entity
 * loop and the stages after it. The grid code takes its settings from the open project and
 * recomputes automatic intervals before each drawing.
 */
#include "road/display/DQMgraph.h"

#include "platform/gdi/Dib.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/IniFiles.h"
#include "road/display/DQMPlugins.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/MarkManager.h"
#include "road/display/mapctrls.h"
#include "road/shell/Project.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <cmath>
#include <exception>

TColor PlanColourOfNumber(int number)
{
    // The range test comes before the subtraction, so 0 and negative numbers give black instead of
    // a wild index. Number 1 reads entry 0, and PlanColourCount reads the last entry.
    return number >= 1 && number <= PlanColourCount ? PlanColours[static_cast<std::size_t>(number - 1)] : clBlack;
}

// ---- The background image ----

TDQMBitMap::TDQMBitMap() = default;
TDQMBitMap::~TDQMBitMap() = default;

bool TDQMBitMap::LoadFromFile(const std::string& fileName)
{
    // The old picture goes first, so each early return below leaves the object empty and not
    // loaded.
    Loaded = false;
    Bitmap.reset();
    const auto dib = ReadBmpFile(fileName);
    if (!dib)
        return false;
    const auto bits = DIBToBitmap(&*dib, nullptr);
    if (!bits || bits->width <= 0 || bits->height <= 0)
        return false;
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(bits->width, bits->height);
    CDC* dc = bmp->Canvas().Handle();
    for (int y = 0; y < bits->height; ++y)
        for (int x = 0; x < bits->width; ++x) {
            const std::uint32_t p = bits->Pixel(x, y);
            // The source pixel holds red in bits 16 to 23 and blue in the lowest byte, while RGB
            // puts red lowest. For example 0x00FF8000 splits into 255, 128, 0 and is stored as
            // 0x000080FF.
            dc->SetPixel(x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    // The bitmap is handed over after the whole copy, so Loaded is not set for a half-filled
    // picture.
    Bitmap = std::move(bmp);
    Loaded = true;
    return true;
}

// ---- The layer displayer ----

TLayerDisplayer::TLayerDisplayer() : configuration_(LatestModelConfiguration()) {}
TLayerDisplayer::~TLayerDisplayer() = default;

TQuadBox TLayerDisplayer::ViewWindow() const
{
    // Without a surface the query window is the zero box. The swaps below give the quad tree a
    // minimum and a maximum per axis, whichever way the surface reports its window.
    TQuadBox b{0, 0, 0, 0};
    if (MapView)
        MapView->GetWindow(b.Min1, b.Min2, b.Max1, b.Max2);
    if (b.Min1 > b.Max1)
        std::swap(b.Min1, b.Max1);
    if (b.Min2 > b.Max2)
        std::swap(b.Min2, b.Max2);
    return b;
}

void TLayerDisplayer::DrawView()
{
    RedrawAll();
}

void TLayerDisplayer::RedrawAll()
{
    MarkVisible();
    if (FMarkManager)
        FMarkManager->RedrawPending = true;
    DrawPass();
}

void TLayerDisplayer::MarkVisible()
{
    if (FLayerManager)
        FLayerManager->MarkVisibleToDraw();
}

bool TLayerDisplayer::AnyMarked() const
{
    return FLayerManager && FLayerManager->AnySetFlagged(lfPending);
}

void TLayerDisplayer::Yield()
{
    if (FProcessMessages)
        FProcessMessages();
    else if (Application())
        Application()->ProcessMessages();
}

bool TLayerDisplayer::BackgroundPicture(double& x1, double& y1, double& x2, double& y2) const
{
    if (!ShowImage || !image_ || !image_->Loaded)
        return false;
    // The rectangle extends from the origin along the axis direction. With OriginX 500 and Width
    // 200, direction 1 gives 500 to 700, and the reversed axis gives 300 to 500.
    const int xd = MapView ? MapView->XAxesDirection() : 1, yd = MapView ? MapView->YAxesDirection() : 1;
    x1 = xd == 1 ? image_->OriginX : image_->OriginX - image_->Width;
    x2 = x1 + image_->Width;
    y1 = yd == 1 ? image_->OriginY : image_->OriginY - image_->Height;
    y2 = y1 + image_->Height;
    return true;
}

void TLayerDisplayer::DrawBackground()
{
    double x1, y1, x2, y2;
    // BackgroundPicture succeeds only when image_ exists, so the test of its bitmap after it may
    // dereference the pointer.
    if (!MapView || !BackgroundPicture(x1, y1, x2, y2) || !image_->Bitmap)
        return;
    if (!MapView->RectIntersectsWindow(x1, y1, x2, y2))
        return;
    const double ex = image_->OriginX + MapView->XAxesDirection() * image_->Width;
    const double ey = image_->OriginY + MapView->YAxesDirection() * image_->Height;
    MapView->DrawBitmap(*image_->Bitmap, std::min(image_->OriginX, ex), std::min(image_->OriginY, ey),
                        std::max(image_->OriginX, ex), std::max(image_->OriginY, ey));
}

void TLayerDisplayer::DrawQueryResults(TQuadQuery& q, bool erase, bool clearMarks, int batch)
{
    TDQMModelConfiguration* config = Configuration();
    // DrawInEveryView is off while the query results are drawn and is switched on again at the
    // end, whatever it was before.
    if (config)
        config->DrawInEveryView = false;
    // A batch of 0 or less would break the remainder below, so it is replaced by a default first.
    if (batch <= 0)
        batch = MapView && MapView->Printing ? 50 : 250;
    TEntityBuffer b;
    int kind = 0;
    std::int32_t id = 0;
    int n = 0;
    // Drawing is tested before each match because Yield may run a handler that clears it. The
    // caller must have set it, or nothing is drawn.
    while (Drawing && FQuadTree->NextMatch(q, kind, id, b.Bytes)) {
        if (FEntityDisplayer)
            FEntityDisplayer->DrawEntity(kind, b.Bytes, true, erase, 0);
        if (++n % batch == 0)
            Yield();
    }
    // This also runs when the loop was stopped early, so the rest of a stopped pass does not stay
    // pending.
    if (clearMarks) {
        if (FMarkManager)
            FMarkManager->RedrawMarks();
        if (FLayerManager)
            FLayerManager->ClearFlags(lfPending);
    }
    if (config)
        config->DrawInEveryView = true;
}

void TLayerDisplayer::DrawPass()
{
    TDQMModelConfiguration* config = Configuration();
    // All of these must hold before Drawing is set, so a suspended model leaves the pending flags
    // as they are for a later pass.
    if ((config && config->SuspendDrawing) || !FQuadTree || !MapView)
        return;
    Drawing = true;
    if (config)
        config->DrawIdle = 0;
    DrawBackground();
    if (FPluginManager)
        for (int i = 0; i < FPluginManager->PluginCount() && Drawing; ++i) {
            TDQMPlugin* plugin = FPluginManager->Plugin(i);
            // Marks are renewed for each plug-in, so its query does not depend on what message
            // handling did to the flags during the previous one. These queries leave the flags
            // set, because the built-in kinds below still need them.
            MarkVisible();
            if (!AnyMarked())
                continue;
            TEntityDisplayer::ResetStyleCaches();
            TQuadQuery q;
            FQuadTree->BeginQuery(static_cast<std::int32_t>(PluginKindMask(*plugin)), lfPending, ViewWindow(), true, q);
            DrawQueryResults(q, false, false, plugin->DrawBatchSize());
        }
    // Contours belong to the plan axes, 0 across and 1 up. They come before the built-in kinds,
    // which therefore lie on top of them.
    const bool planAxes = config && config->XKind == 0 && config->YKind == 1;
    if (Drawing && planAxes && FContoursShown && FDrawSurface && FContoursShown())
        FDrawSurface();
    // This last query puts the marks back and clears the pending flags. It is skipped when the
    // pass was stopped earlier, and then the flags remain set.
    if (Drawing && AnyMarked()) {
        TEntityDisplayer::ResetStyleCaches();
        TQuadQuery q;
        FQuadTree->BeginQuery(DrawPassKindMask, lfPending, ViewWindow(), PointLabelSwitches().Any(), q);
        DrawQueryResults(q, false, true, 0);
    }
    Drawing = false;
    if (config)
        config->DrawIdle = 1;
}

void TLayerDisplayer::EraseHiddenLayers()
{
    TDQMModelConfiguration* config = Configuration();
    if ((config && config->SuspendDrawing) || !FQuadTree || !MapView)
        return;
    if (FContoursShown && FDrawSurface && FContoursShown())
        FDrawSurface();
    if (!AnyMarked())
        return;
    TQuadQuery q;
    FQuadTree->BeginQuery(EraseKindMask, lfPending, ViewWindow(), false, q);
    // Drawing must be on here, or DrawQueryResults would leave its loop at the first test.
    Drawing = true;
    // The entities are drawn in erase mode without putting marks back, so the pending flags have
    // to be cleared separately below.
    DrawQueryResults(q, true, false, 0);
    if (FLayerManager)
        FLayerManager->ClearFlags(lfPending);
    Drawing = false;
}

namespace {

std::string ImageIniPath(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder + "Image.Ini";
    return folder + "/Image.Ini";
}

double ReadDotNumber(const TIniFile& ini, const char* key)
{
    const std::string text = ini.ReadString("Image", key, "0");
    return static_cast<double>(StrToFloatDot(text));
}

} // namespace

void TLayerDisplayer::LoadBackgroundImage(const std::string& projectFolder)
{
    try {
        TIniFile ini(ImageIniPath(projectFolder));
        const std::string name = ini.ReadString("Image", "Name", "");
        // No picture name means no change: the present image and ShowImage stay as they were.
        if (name.empty())
            return;
        const std::string state = ini.ReadString("Image", "State", "ON");
        // A relative name lies in the project folder.
        std::string path = name;
        // The name "Image.Ini" has 9 characters, so cutting them off leaves the folder with its
        // slash: "/job/Image.Ini" becomes "/job/". Just a leading slash marks a name as absolute.
        if (!path.empty() && path.front() != '/')
            path = ImageIniPath(projectFolder).substr(0, ImageIniPath(projectFolder).size() - 9) + name;
        const bool loaded = PlaceImage(path, ReadDotNumber(ini, "OriginX"), ReadDotNumber(ini, "OriginY"),
                                       ReadDotNumber(ini, "Width"), ReadDotNumber(ini, "Height"));
        // The picture shows when the file says ON and the bitmap could be read; any other state
        // text counts as off.
        ShowImage = state == "ON" && loaded;
    } catch (const std::exception&) {
        // A settings file that cannot be read leaves the picture as it was.
    }
}

bool TLayerDisplayer::PlaceImage(const std::string& fileName, double originX, double originY, double width,
                                 double height)
{
    auto image = std::make_unique<TDQMBitMap>();
    image->OriginX = originX;
    image->OriginY = originY;
    image->Width = width;
    image->Height = height;
    image->LoadFromFile(fileName);
    const bool loaded = image->Loaded;
    // The new image replaces the old one even when loading failed. Its Loaded flag is then false,
    // which keeps BackgroundPicture from reporting it.
    image_ = std::move(image);
    return loaded;
}

void TLayerDisplayer::SetBackgroundImageShown(const std::string& projectFolder, bool show)
{
    // The flag changes before the file is written, so the choice holds for this session even when
    // writing fails.
    ShowImage = show;
    try {
        TIniFile ini(ImageIniPath(projectFolder));
        ini.WriteString("Image", "State", show ? "ON" : "OFF");
    } catch (const std::exception&) {
    }
}

bool TLayerDisplayer::TakeBackgroundImage(const std::string& fileName, double originX, double originY, double width,
                                          double height, const std::string& projectFolder)
{
    const bool loaded = PlaceImage(fileName, originX, originY, width, height);
    // Only the state goes to the settings file here; the name and placement of the picture are not
    // written by this call.
    SetBackgroundImageShown(projectFolder, loaded);
    return loaded;
}

// ---- The grid displayer ----

TGridDisplayer::TGridDisplayer() = default;

double TGridDisplayer::nice(double value)
{
    if (value == 0)
        return 0;
    // The value must be positive, as the logarithm needs it; zero is answered above. For 230 the
    // power is 100 and the ratio 2.3, which rounds up to 3 and gives 300. For 80 the ratio 8 is
    // past the last step and gives 10 times 10, or 100.
    const double a = std::pow(10.0, std::floor(std::log10(value)));
    const double r = value / a;
    double n = 10;
    if (r <= 1)
        n = 1;
    else if (r <= 1.5)
        n = 1.5;
    else if (r <= 2)
        n = 2;
    else if (r <= 3)
        n = 3;
    else if (r <= 4)
        n = 4;
    else if (r <= 5)
        n = 5;
    else if (r <= 6)
        n = 6;
    else if (r <= 7)
        n = 7;
    return n * a;
}

void TGridDisplayer::SetGridColours(TColor lineColour, TColor labelColour, std::uint8_t lineStyle)
{
    LineColour = lineColour;
    LabelColour = labelColour;
    LineStyle = lineStyle;
}

void TGridDisplayer::SetGridSpacing(bool automatic, int numberOfLines, double yFactor, double yInterval,
                                    double yOrigin, double xInterval, double xOrigin)
{
    Automatic = automatic;
    NumberOfLines = numberOfLines;
    YFactor = yFactor;
    YInterval = yInterval;
    YOrigin = yOrigin;
    XInterval = xInterval;
    XOrigin = xOrigin;
}

namespace {

std::string DistanceLabel(double value, int decimals)
{
    // Grid values are kept in internal units and divided by the distance factor just for the text.
    return FloatToStrFixed(decimals, static_cast<long double>(value) / CurrentDistanceFactor());
}

std::string StationLabel(double value, int decimals) { return FormatStation(decimals, value); }

std::string FixedLabel(double value, int decimals) { return FloatToStrFixed(decimals, value); }

} // namespace

void TGridDisplayer::SetGridView(int xAxis, int yAxis)
{
    XAxis = static_cast<std::uint8_t>(xAxis);
    YAxis = static_cast<std::uint8_t>(yAxis);
    YFactor = static_cast<double>(CurrentDistanceFactor());
    TProject* project = CurrentProject();
    const TGridView* view = nullptr;
    TGridLabelFormatter fx = DistanceLabel, fy = DistanceLabel;
    bool twoIntervals = true;
    if (project) {
        const TStatdatIni& s = project->Statdat;
        if (xAxis == 0 && yAxis == 1)
            view = &s.Horz, twoIntervals = false;
        else if (xAxis == 3 && yAxis == 2)
            view = &s.Vert, fx = StationLabel;
        else if (xAxis == 4 && yAxis == 2)
            view = &s.XS;
        else if (xAxis == 3 && yAxis == 6)
            view = &s.Super, fx = StationLabel, fy = FixedLabel, YFactor = 1.0;
    }
    // With no project or an unlisted pair of axes the grid is hidden, and its spacing returns to
    // defaults so that no interval of the previous view survives.
    if (!view) {
        Shown = false;
        XFormatter = nullptr;
        YFormatter = nullptr;
        SetGridSpacing(true, 5, YFactor, 100, 100, 100, 100);
        return;
    }
    const TStatdatIni& s = project->Statdat;
    XFormatter = fx;
    YFormatter = fy;
    Shown = view->Display;
    Labels = s.LabelGrid;
    const TColor c = PlanColourOfNumber(s.LineColor);
    SetGridColours(c, c, static_cast<std::uint8_t>(s.LineStyle));
    // The plan has one interval for both directions. Note that SetGridSpacing takes the Y values
    // before the X values, and each origin starts equal to its interval.
    const double yi = twoIntervals ? view->YInterval : view->XInterval;
    SetGridSpacing(view->FixedNumber, view->NumberOfLines, YFactor, yi, yi, view->XInterval,
                   view->XInterval);
}

void TGridDisplayer::UpdateAutomaticIntervals()
{
    if (!MapView || !Shown || !Automatic)
        return;
    const double unit = static_cast<double>(CurrentDistanceFactor());
    // The origin is remembered as a whole number of old intervals, before those are overwritten.
    // An origin of 100 at interval 100 is multiple 1, so a new interval of 50 moves it to 50.
    const double kx = XInterval != 0 ? std::round(XOrigin / XInterval) : 0;
    const double ky = YInterval != 0 ? std::round(YOrigin / YInterval) : 0;
    double x1, y1, x2, y2;
    MapView->GetWindow(x1, y1, x2, y2);
    const double parts = NumberOfLines + 1.0;
    // A window 1000 wide with 5 lines has 6 parts of 166.7, which nice raises to 200 when the unit
    // is 1. The lower bound keeps the interval above zero when the window has no width, for which
    // nice returns 0.
    XInterval = std::max(nice(std::fabs(x2 - x1) / parts / unit) * unit, 0.001 * unit);
    YInterval = std::max(nice(std::fabs(y2 - y1) / parts / YFactor) * YFactor, 0.001 * YFactor);
    // In plan both directions take the smaller interval, which makes the cells square.
    if (XAxis == 0 && YAxis == 1)
        XInterval = YInterval = std::min(XInterval, YInterval);
    XOrigin = kx * XInterval;
    YOrigin = ky * YInterval;
}

void TGridDisplayer::DrawGrid()
{
    if (OnFloatingWindow || !MapView)
        return;
    Drawing = true;
    // Intervals are renewed on each drawing, so an automatic grid follows zooming without a
    // separate call.
    UpdateAutomaticIntervals();
    if (Shown) {
        TGridParams p;
        p.XSpacing = XInterval;
        p.YSpacing = YInterval;
        p.XMajorSpacing = XInterval;
        p.YMajorSpacing = YInterval;
        p.XStart = XOrigin;
        p.YStart = YOrigin;
        p.PenStyle = LineStyle;
        p.Labels = Labels;
        p.ExactDecimals = !Automatic;
        p.FormatX = XFormatter;
        p.FormatY = YFormatter;
        p.XUnitFactor = static_cast<double>(CurrentDistanceFactor());
        p.YUnitFactor = YFactor;
        MapView->DrawGrid(LineColour, LabelColour, p);
    }
    Drawing = false;
}
