#pragma once
// tPlotSettings: everything one plot needs. The scale, rotation and world origin, the planform,
// the selected printer with the size of its printable area, the clip outline of the plan window,
// the named values that text labels show, and the progress bar of a running plot.
//
// Coordinate spaces: world (the project's plane, metres), paper (metres on the printable area from
// its bottom-left corner, y up), sheet (millimetres from its top-left corner, y down: the planform's
// coordinates) and device (printer pixels from the top-left, y down). The rotation is a
// mathematical angle (radians, counter-clockwise from x); users see the azimuth pi/2 - rotation.
// The scale is paper length over ground length (1:500 is 0.002); the project stores 1 / scale.
//
// The project's values live in its configuration file, section "Plotting": "Planform" (the bare
// name for a planform of the system folder, else the full path), "Rotation", "Scale" (the
// denominator), "OriginX", "OriginY", "Printer"; the last accepted planform in the application
// settings, "General"/"MRU Planform".
#include "desktop/plot/tPlanformFile.h"
#include "engine/base/tString.h"
#include "base/graphics/CRectExtent.h"
#include "base/graphics/tTransform.h"

#include <cstdint>
#include <memory>
#include <optional>

class CDC;
class tMacroCustomization;
class tPlotCDCGraphicDriver;
class tProgressBar;
class tArtistView;
class tDorxQuastelDrawing;
struct POINT;

namespace CoreQuastel {
class t3DGraphicPort;
}

// The application's printer: the device name of the printer plots go to (empty: none chosen yet).
class tPlotPrinter {
public:
    static tString DeviceName();
    static void Select(const tString& deviceName);
    static void Reset();
};

class tPlotSettings {
public:
    static constexpr double kNull = 1e308;
    // The print dialog flags of every plot dialog: no selection, no page numbers, copies and
    // collation in the device mode, no printing to a file.
    static constexpr unsigned kPrintDialogFlags = 1310732u;
    // Device coordinate limits of DevicePoint.
    static constexpr double kDeviceLower = -32767;
    static constexpr double kDeviceUpper = 32766;

    // Measures the application's printer; rotation, scale and origin are left for the owner.
    tPlotSettings();
    ~tPlotSettings();
    tPlotSettings(const tPlotSettings&) = delete;
    tPlotSettings& operator=(const tPlotSettings&) = delete;

    // Printer ------------------------------------------------------------------------------------
    void MeasurePrinter();
    void SelectPrinter();
    void SelectDefaultPrinter();
    bool SelectNamedPrinter(const tString& name);
    // A driver over a new device context of the application's printer; null without a printer.
    tPlotCDCGraphicDriver* CreatePrinterDriver();
    void ReleasePrinterDriver(tPlotCDCGraphicDriver* driver);
    CDC* PrinterDC() const { return printerDC_.get(); }

    // Persistence --------------------------------------------------------------------------------
    // False when the project names no planform and none is found.
    bool Load(bool bestFit);
    // False, storing nothing, while the values are not all finite and the scale not positive.
    bool Save();
    void SavePrinter();
    bool IsComplete() const;
    // The project folder whose configuration is read and written (empty: the open project's).
    void SetProjectFolder(const tString& folder) { projectFolder_ = folder; }

    // Layout -------------------------------------------------------------------------------------
    CoreQuastel::tTransform WorldToPaper() const;
    CoreQuastel::tTransform SheetToPaper() const;
    std::optional<CoreQuastel::tTransform> SheetToWorld() const;
    CoreQuastel::C2DCoord PaperOrigin() const;
    CoreQuastel::CRectExtent BestFitRectangle() const;
    // Fits the extent (world) into the planform's best fit rectangle at a round scale, rotation 0.
    // Without an extent the active plan view's drawing is fitted, with a margin of 12 of its
    // pixels. False, changing nothing, when either has no width or height.
    bool BestFit();
    bool BestFit(const CoreQuastel::CRectExtent& extent);
    // The scale denominator made round (never smaller); `coarse` takes the table of whole hundreds.
    void RoundScale();
    static double RoundScale(double scale, bool coarse);
    static double NiceLength(double x);
    static double NiceLengthInUnits(double metres, int lengthUnits);
    double WrapX(double x) const { return tPlanformFile::WrapToPage(x, printableWidth / 100); }
    double WrapY(double y) const { return tPlanformFile::WrapToPage(y, printableHeight / 100); }
    t2DCoord Wrap(const t2DCoord& p) const { return t2DCoord(WrapX(p.X()), WrapY(p.Y())); }
    CoreQuastel::tTransform SheetDeviceTransform(const CoreQuastel::t3DGraphicPort& port) const;
    static POINT DevicePoint(const t2DCoord& sheet, const CoreQuastel::tTransform& transform);
    void SetSystemFields();
    tMacroCustomization& SystemFields() { return *fields_; }

    // Progress -----------------------------------------------------------------------------------
    void StartProgress();
    void CountProgress(int n);
    void EndProgress();
    tProgressBar* Progress() const { return progress_.get(); }

    // Decorations (drawn before the plan, not clipped) --------------------------------------------
    void DrawDecorations(CoreQuastel::t3DGraphicPort& port);
    void DrawFrame(CoreQuastel::t3DGraphicPort& port);
    void DrawTextLabels(CoreQuastel::t3DGraphicPort& port);
    void DrawIncludes(CoreQuastel::t3DGraphicPort& port);
    void DrawNorthArrow(CoreQuastel::t3DGraphicPort& port);
    void DrawScaleBar(CoreQuastel::t3DGraphicPort& port);

    // The plot ------------------------------------------------------------------------------------
    // Prints the plan on one page of the printer. False, telling the user, when there is no printer
    // or the job cannot be started (a started job is aborted); a cancelled plot still prints what
    // was drawn and answers true.
    bool Plot(const tString& documentPath);
    // A file the next plot is written to instead of the printer's port (a print dialog's "print to
    // file"); empty: the port.
    void SetOutputFile(const tString& path) { outputFile_ = path; }
    void ClipToPlanWindow(CoreQuastel::t3DGraphicPort& port);
    // The plan view's grid lines over the best fit rectangle (nothing when the view shows none).
    void DrawGrid(CoreQuastel::t3DGraphicPort& port);
    void DrawModel(CoreQuastel::t3DGraphicPort& port);

    // The plan the plot draws: the active plan view (null: tDataView's active view when it is a
    // plan view) and the mask of the port whose layer visibility it plots (0: the plan view's own
    // port; slot 0 without a plan view).
    void SetPlanView(tArtistView* view) { view_ = view; }
    tArtistView* PlanView() const;
    tDorxQuastelDrawing* PlanModel() const;
    void SetPortMask(std::uint16_t mask) { portMask_ = mask; }

    // Fields.
    double rotation = kNull;
    double scale = kNull;
    double originX = kNull;
    double originY = kNull;
    tPlanformFile planform;
    std::int32_t horizontalResolution = 0;
    std::int32_t verticalResolution = 0;
    std::int32_t printableWidth = 0;  // hundredths of a millimetre
    std::int32_t printableHeight = 0; // hundredths of a millimetre
    tPolylineSet clip;
    tString printerName;

private:
    tString* Folder();

    std::unique_ptr<tMacroCustomization> fields_;
    std::unique_ptr<CDC> printerDC_;
    std::unique_ptr<tProgressBar> progress_;
    std::int32_t progressCount_ = 0;
    tString projectFolder_;
    tString outputFile_;
    tArtistView* view_ = nullptr;
    std::uint16_t portMask_ = 0;
};

// The plot commands of the project document: set-up (59418) and plot (33417).
namespace plot_commands {
constexpr unsigned kPlotSetup = 59418;
constexpr unsigned kPlot = 33417;
// Loads the settings, asks for the printer and plots; false when nothing was printed.
bool PlotCommand(const tString& documentPath);
}  // namespace plot_commands
