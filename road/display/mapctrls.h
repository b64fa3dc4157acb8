#pragma once
// The map surface control on which every plan, profile and section view is drawn: a paint box
// with a world window mapped onto its pixels (scale, axis directions, rotation, square aspect),
// the drawing primitives in world units with double buffering through an off-screen bitmap, the
// text, grid and scale bar, printing, and the base class of everything that draws on a surface.
#include "platform/vcl/ExtCtrls.h"
#include "platform/gdi/CDC.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMapSurface;
class TMapDisplay;

// The process-wide plan colours (0x00BBGGRR): 0 black (white on a black page), 1 to 14 the
// drawing colours, 15 the page, 16 the highlight, 17 the text colour, 18 a copy of 17 for rubber
// bands. Colour number n of styles and displayers is entry n - 1.
inline constexpr int PlanColourCount = 19;
extern std::array<TColor, PlanColourCount> PlanColours;
// The fixed table, then the page, highlight and text colours from the registry key
// "SOFTWARE\Corvane\Corvane Fenwold\1.6\Legend" (user hive, then machine hive); a black page
// makes colour 0 white and swaps black and white in the colour picker.
void LoadPlanColours();
// "<r,g,b>" into entry index; a text that cannot be read leaves the entry as it is.
void ParsePlanColour(int index, const std::string& text);
// The name of colour number 1 to 15; empty for other numbers.
std::string ColourName(int number);

// The draw modes of a surface (pen modes of the platform): erase draws in the page colour.
inline constexpr std::uint8_t dmErase = 0, dmCopy = 4, dmXor = 14;

// The internal mouse-wheel message of a control: WParam holds the shift state in its low word and
// the wheel movement (a signed 16-bit value, 120 a notch) in its high word; LParam the position
// (x in the low word, y in the high word, signed).
inline constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;

using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelMovement, TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;

// A paint box that turns mouse-wheel movement into whole up and down steps.
class TExtendedPaintBox : public TPaintBox {
    VCL_CLASS(TExtendedPaintBox)
public:
    explicit TExtendedPaintBox(TComponent* owner);
    // Movement not yet turned into steps.
    int WheelRemainder = 0;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

    // Answer whether the wheel was handled.
    bool DoMouseWheel(TShiftState shift, int wheelMovement, TPoint mousePos) override;
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    // Sends a wheel message to the control itself and stores the result in the message (the main
    // form forwards the wheel to the surface under the pointer this way).
    void MouseWheel(TMessage& message);
    void WndProc(TMessage& message) override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

// One entry of the view history.
class TZoom {
public:
    double OriginX = 0, OriginY = 0, WidthX = 0, WidthY = 0;
};

// The grid parameters of the grid displayer.
struct TGridParams {
    double XSpacing = 100, YSpacing = 100;
    double XStart = 0, YStart = 0;
    // The second spacing of each axis: every line on a multiple of it is a major line.
    double XMajorSpacing = 500, YMajorSpacing = 500;
    int PenStyle = 0;
    bool Labels = true;
    // Label decimals from the exact spacing rather than by its size.
    bool ExactDecimals = false;
    // Value and decimals to label text; empty: fixed notation.
    std::function<std::string(double value, int decimals)> FormatX, FormatY;
    double RotationDegrees = 0;
    double XUnitFactor = 1, YUnitFactor = 1;
};

class TMapSurface : public TExtendedPaintBox {
    VCL_CLASS(TMapSurface)
public:
    explicit TMapSurface(TComponent* owner);
    ~TMapSurface() override;

    // ---- The window (world units) ----
    double OriginX = 0, OriginY = 0;
    double LimitX = 1000, LimitY = 1000;
    double WidthX = 1000, WidthY = 1000;
    double CentreX = 500, CentreY = 500;
    bool SquareAspect = true;
    // 1: world x grows to the right from the left edge; -1: to the left from the right edge.
    int XAxesDirection() const { return xAxesDirection_; }
    void SetXAxesDirection(int direction);
    // 1: world y grows upwards from the bottom edge; -1: downwards from the top edge.
    int YAxesDirection() const { return yAxesDirection_; }
    void SetYAxesDirection(int direction);

    TMapDisplay* MapDisplay = nullptr;
    int DeviceOffsetX = 0, DeviceOffsetY = 0;
    int FlushEvery = 2000;
    int PrimitiveCount = 1;
    int PenX = 0, PenY = 0;
    double LastWorldX = 0, LastWorldY = 0;
    bool IsRotated = false;
    double RotationCos = 1, RotationSin = 0;
    double UnitsPerPixelX = 10, UnitsPerPixelY = 10;
    double PixelsPerUnitX = 0.1, PixelsPerUnitY = 0.1;
    TNotifyEvent OnViewChange;
    bool BatchDrawing = false;
    double LastRefreshTime = 0;
    std::uint8_t DrawMode = dmCopy;
    std::int16_t TextEscapement = 0;
    double PrintFactor = 1;
    int MarkSize = 3, MarkHalf = 1, MarkRest = 2;
    bool ForceRefresh = false;
    int MinPenWidth = 1;
    bool Printing = false;
    TCanvas* DrawCanvas = nullptr;
    std::vector<std::unique_ptr<TZoom>> ViewHistory;
    int PixelBottom = 100, PixelRight = 100;
    TBitmap OffscreenBitmap;
    // The time as a day count with fractions (the platform's date-time); tests set their clock.
    std::function<double()> Clock;
    // How often the bitmap was copied to the screen (for tests and the status of long redraws).
    int RefreshCount = 0;

    // ---- Window ----
    void SetWindow(double x1, double y1, double x2, double y2, double margin);
    void FitWindow(double& x1, double& y1, double& x2, double& y2) const;
    double Scale() const { return WidthX; }
    void SetScale(double width);
    void CentreOn(double x, double y);
    void SetOrigin(double x, double y);
    void GetOrigin(double& x, double& y) const
    {
        x = OriginX;
        y = OriginY;
    }
    double GetOriginX() const { return OriginX; }
    double GetOriginY() const { return OriginY; }
    void GetCentre(double& x, double& y) const
    {
        x = CentreX;
        y = CentreY;
    }
    double GetWidthX() const { return WidthX; }
    double GetWidthY() const { return WidthY; }
    double GetUnitsPerPixelX() const { return UnitsPerPixelX; }
    double GetPixelsPerUnitX() const { return PixelsPerUnitX; }
    double GetScale() const { return WidthX; }
    double GetCrossArm() const { return UnitsPerPixelX * 5; }
    double GetHalfTargetX() const { return UnitsPerPixelX * 8; }
    double GetHalfTargetY() const { return UnitsPerPixelY * 8; }
    void GetWindow(double& x1, double& y1, double& x2, double& y2) const;
    bool PointInWindow(double x, double y) const;
    bool PointNearWindow(double x, double y, double tolerance) const;
    bool RectIntersectsWindow(double x1, double y1, double x2, double y2) const;
    // Clips a segment in world units to the window; false when nothing is left.
    bool ClipLineToWindow(double& x1, double& y1, double& x2, double& y2) const;

    // ---- Transform ----
    // The rotation in radians (written in degrees).
    double Rotation() const { return rotation_; }
    void SetRotation(double degrees);
    // The rotated position of a world point about the window centre.
    void RotatePoint(double& x, double& y, double x0, double y0) const;
    // The device pixel of a world point, without rotation; (-1, -1) when it overflows.
    void WorldToPixel(int& devX, int& devY, double x, double y) const;
    // The world point of a device pixel, without rotation.
    void PixelToWorld(int devX, int devY, double& x, double& y) const;
    // The device pixel of a world point with rotation; raises EIntOverflow on overflow.
    void WorldToDevice(double x, double y, int& devX, int& devY) const;
    void UpdateDeviceMetrics();

    // ---- View history (at most 100 entries) ----
    void PushView();
    void PopView();
    void ClearViewHistory() { ViewHistory.clear(); }
    bool HasViewHistory() const { return !ViewHistory.empty(); }

    // ---- Printing on the default printer ----
    // False (nothing changed) when there is no printer or its job cannot start.
    bool BeginPrint();
    void EndPrint();
    void AbortPrint();
    bool IsScreenSurface() const { return DrawCanvas != &printerCanvas_; }

    // ---- Size ----
    void ResizeTo(int width, int height);
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;
    void Paint() override;
    // The stored window (Rotation in degrees, the axis directions, origin, limits, widths, square
    // aspect and Scale); the limits and the centre follow from origin and widths once loaded.
    bool SetProperty(const std::string& name, const TPropValue& value) override;

    // ---- Pen, brush and font ----
    void SetPenColour(TColor colour);
    void SetBrushColour(TColor colour);
    void SetFontColour(TColor colour);
    void SetPenWidth(int width);
    void SetDrawMode(std::uint8_t mode);
    std::uint8_t GetDrawMode() const { return DrawMode; }
    void ResetDrawMode() { SetDrawMode(dmCopy); }
    void SetPenStyle(int style);
    int GetPenStyle() const { return penStyle_; }
    void ResetPenStyle() { SetPenStyle(0); }
    // The page colour (the control's colour) as RGB.
    TColor PageColour() const;

    // ---- Device drawing (pixels) ----
    void DeviceMoveTo(int x, int y);
    void DeviceLineTo(int x, int y);
    void DeviceArc(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    void DeviceTextOut(int x, int y, const std::string& text);
    void DeviceRectangle(int l, int t, int r, int b);

    // ---- World primitives ----
    void MoveToWorld(double x, double y);
    void LineToWorld(double x, double y);
    void DrawLine(TColor colour, double x1, double y1, double x2, double y2);
    void DrawLineUnclipped(TColor colour, double x1, double y1, double x2, double y2);
    void DrawQuad(TColor colour, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    void DrawArc(TColor colour, double sx, double sy, double ex, double ey, double cx, double cy, int direction);
    void DrawDot(TColor colour, double x, double y);
    void DrawTriangle(bool fill, TColor colour, double x1, double y1, double x2, double y2, double x3, double y3);
    void DrawCross(TColor colour, double x, double y);
    void DrawSmallBox(TColor colour, double x, double y);
    void DrawRubberBox(double x1, double y1, double x2, double y2);
    void DrawBitmap(TBitmap& bitmap, double x1, double y1, double x2, double y2);
    // A segment in pixels from the origin (before the axis directions), clipped to the area.
    void DrawClippedLine(TColor colour, double x1, double y1, double x2, double y2);

    // ---- Text, grid and scale bar ----
    // Angle: radians clockwise from north; height in world units.
    void DrawRotatedText(const std::string& text, const TFont& font, double x, double y, double height, double angle,
                         TColor colour);
    void DrawSmallText(const std::string& text, TColor colour, double x, double y);
    void DrawGridLabel(const std::string& text, bool onYAxis, TColor colour, double value);
    int TextWidthInFont(const std::string& text, const TFont& font);
    void DrawGrid(TColor majorColour, TColor minorColour, const TGridParams& grid);
    void DrawScaleBar();

    // ---- Double buffering ----
    void BeginBatchDraw();
    void EndBatchDraw(bool refresh);
    void RepaintFromBitmap();
    void ClearPage();
    // The drawing moved by a pan drag while the mouse is held: the last drawing shifted by the
    // pixels, the uncovered part in the page colour, painted instead of the bitmap until ended.
    void ShowPanPreview(int dx, int dy);
    void EndPanPreview();
    bool PanPreviewShown() const { return panPreview_; }
    // The control's update step: copies the bitmap to the screen when due; PrimitiveCount := 0.
    void RefreshScreen();
    // One counted primitive: the screen refresh runs when the count passes FlushEvery.
    void CountPrimitive();

    // The bitmap's canvas.
    TCanvas& BitmapCanvas() { return OffscreenBitmap.Canvas(); }

private:
    struct Target;
    // The canvases a primitive draws on: the drawing canvas and, in the screen state, the bitmap.
    int Targets(Target* out[2]);
    Target& TargetOf(TCanvas* canvas);
    void ApplyPen(Target& t);
    void ApplyBrush(Target& t);
    void ApplyFont(Target& t);
    void ApplyMode(Target& t);
    int DevX(double pixelsFromOrigin) const;
    int DevY(double pixelsFromOrigin) const;
    double Now() const;
    int LogPixelsY() const;
    int MmToPixels(double mm) const;
    void CopyBitmapToScreen();
    void PaintPanPreview(CDC* screen);

    int xAxesDirection_ = 1, yAxesDirection_ = 1;
    double rotation_ = 0;
    // The present drawing state (applied to each canvas when it differs).
    TColor penColour_ = clBlack;
    int penWidth_ = 1;
    int penStyle_ = 0;
    TColor brushColour_ = clWhite;
    TColor fontColour_ = clBlack;
    TColor bkColour_ = clWhite;
    bool transparentText_ = true;
    LOGFONT font_{};
    std::vector<std::unique_ptr<Target>> targets_;
    std::unique_ptr<CDC> printerDc_;
    TCanvas printerCanvas_;
    bool panPreview_ = false;
    int panDx_ = 0, panDy_ = 0;
};

// The base of everything that draws on a map surface. A draw pass may let the message loop run; a
// redraw request that arrives meanwhile cancels it and is served by a fresh pass.
class TMapDisplayBase : public TComponent {
    VCL_CLASS(TMapDisplayBase)
public:
    explicit TMapDisplayBase(TComponent* owner);
    TMapSurface* MapView = nullptr;
    bool Drawing = false;
    bool RedrawPending = false;

    virtual void SetMapView(TMapSurface* surface) { MapView = surface; }
    virtual TMapSurface* GetMapView() { return MapView; }
    virtual void CancelDraw();
    virtual void Draw();
    virtual void DrawContent() = 0;
    virtual void RequestRedraw();
    virtual bool IsDrawing() { return Drawing; }
    virtual std::string GetText() { return std::string(); }
    bool HasMapView() { return GetMapView() != nullptr; }
};

// The decimals of grid labels: by the size of spacing / unitFactor, or, when exact, from its
// text with three decimals less the trailing zeros.
int GridLabelDecimals(bool exact, double value, double spacing, double unitFactor = 1);
// The length of the scale bar (in the distance unit) for a window widthX metres wide when one
// unit is unitFactor metres: a power of ten near a tenth of the width, doubled or halved.
double ScaleBarLength(double widthX, double unitFactor);

// Rounds half to even into 64 bits; EIntOverflow when the value does not fit.
std::int64_t RoundToInt64(double value);

void RegisterMapControls();
