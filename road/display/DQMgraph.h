#pragma once
// The two displayers of a display model's views: the layer displayer, which runs the drawing pass
// (background image, plug-in entities, surface contours, the other entities) and erases the
// entities of layers just hidden, and the grid displayer with its labelled lines; and the
// background image with its settings file "Image.Ini" in the project folder.
#include "road/display/DQMStandIns.h"
#include "road/display/QuadTree.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TBitmap;
class TDQMPluginManager;
class TEntityDisplayer;
class TEntityManager;
class TLayerManager;
class TMarkManager;
class TQuadTree;

// The background image: a bitmap laid over a world rectangle.
class TDQMBitMap {
public:
    TDQMBitMap();
    ~TDQMBitMap();
    // Reads a Windows bitmap file; false (and not loaded) when it cannot be read.
    bool LoadFromFile(const std::string& fileName);
    bool Loaded = false;
    double OriginX = 0, OriginY = 0, Width = 0, Height = 0;
    std::unique_ptr<TBitmap> Bitmap;
};

// The display mask of the built-in kinds a pass draws (points, CAD points, lines, arcs, curves,
// rays, texts and lists) and the mask of an erase (everything but surface triangles).
inline constexpr std::int32_t DrawPassKindMask = 1788;
inline constexpr std::int32_t EraseKindMask = 2096892;

class TLayerDisplayer : public TLayerDisplayerBase {
public:
    TLayerDisplayer();
    ~TLayerDisplayer() override;

    // Wired by the display model.
    TQuadTree* FQuadTree = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TMarkManager* FMarkManager = nullptr;
    TEntityDisplayer* FEntityDisplayer = nullptr;
    TEntityManager* FEntityManager = nullptr;
    TDQMPluginManager* FPluginManager = nullptr;
    // The surface contours, filled when a surface manager is wired: whether they are shown, and
    // their drawing on the current surface. Empty: no contours.
    std::function<bool()> FContoursShown;
    std::function<void()> FDrawSurface;
    // Lets the platform handle pending messages between batches of a pass (the user may stop it
    // by clearing Drawing). Empty: the application's message processing.
    std::function<void()> FProcessMessages;

    bool ShowImage = false;
    // The model's configuration (the latest one when the displayer was made).
    TDQMModelConfiguration* Configuration() const { return configuration_; }
    TDQMBitMap* BackgroundImage() const { return image_.get(); }

    // The map display's draw: the view window becomes the program's drawing window, then RedrawAll.
    void DrawView();
    void DrawContent() override { DrawView(); }
    // Every visible layer combination and layer marked to draw, marks to be put back, DrawPass.
    void RedrawAll();
    // The drawing pass (the layer manager's hook after layers were shown).
    void DrawPass();
    // Erases the entities of the layer combinations marked as just hidden (the second hook).
    void EraseHiddenLayers();
    void DrawNewlyShownLayers() override { DrawPass(); }
    void DrawNewlyHiddenLayers() override { EraseHiddenLayers(); }
    bool BackgroundPicture(double& x1, double& y1, double& x2, double& y2) const override;

    // Reads "Image.Ini" of the folder; reading errors are ignored.
    void LoadBackgroundImage(const std::string& projectFolder);
    // Sets whether the image is shown and writes "State" ("ON" or "OFF") into the folder's file.
    void SetBackgroundImageShown(const std::string& projectFolder, bool show);
    // Takes the bitmap of the file as the background image, placed by its lower-left corner and
    // its size in plan units; it is shown when it loaded, the state written into the folder's file.
    bool TakeBackgroundImage(const std::string& fileName, double originX, double originY, double width, double height,
                             const std::string& projectFolder);

private:
    // The bitmap of the file becomes the background image at the place and size; whether it loaded.
    bool PlaceImage(const std::string& fileName, double originX, double originY, double width, double height);
    void DrawBackground();
    // Draws what a started query returns; batch: entities between message loops (0: 250, or 50
    // while printing).
    void DrawQueryResults(TQuadQuery& q, bool erase, bool clearMarks, int batch);
    bool AnyMarked() const;
    void MarkVisible();
    void Yield();
    TQuadBox ViewWindow() const;

    TDQMModelConfiguration* configuration_;
    std::unique_ptr<TDQMBitMap> image_;
};

// Turns a grid value into label text.
using TGridLabelFormatter = std::function<std::string(double value, int decimals)>;

class TGridDisplayer : public TGridDisplayerBase {
public:
    TGridDisplayer();

    bool Shown = false;
    bool Automatic = true;
    int NumberOfLines = 5;
    double XOrigin = 100, YOrigin = 100;
    double XInterval = 100, YInterval = 100;
    TColor LineColour = clGray, LabelColour = clGray;
    std::uint8_t LineStyle = 0;
    std::uint8_t XAxis = 0, YAxis = 1;
    bool Labels = true;
    TGridLabelFormatter XFormatter, YFormatter;
    double YFactor = 1;
    // Set on the floating overview window's grid: it draws nothing there.
    bool OnFloatingWindow = false;

    // The view type's settings from the open project's STATDAT.INI.
    void SetGridView(int xAxis, int yAxis);
    void SetAxes(int xKind, int yKind) override { SetGridView(xKind, yKind); }
    void SetGridColours(TColor lineColour, TColor labelColour, std::uint8_t lineStyle);
    void SetGridSpacing(bool automatic, int numberOfLines, double yFactor, double yInterval, double yOrigin,
                        double xInterval, double xOrigin);
    void SetGridShown(bool shown) { Shown = shown; }
    void SetGridLabels(bool labels) { Labels = labels; }
    // Chooses the automatic intervals for the surface's window (also done by DrawGrid).
    void UpdateAutomaticIntervals();
    void DrawGrid();
    void DrawContent() override { DrawGrid(); }
    bool IsDrawing() override { return Drawing; }

    // 1, 1.5, 2, 3, 4, 5, 6, 7 or 10 times the power of ten at or below the value; 0 for 0.
    static double nice(double value);
};

// The colour of a colour number (1 the first drawing colour); black for numbers off the table.
TColor PlanColourOfNumber(int number);
