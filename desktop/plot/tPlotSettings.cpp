#include "desktop/plot/tPlotSettings.h"

#include "framework/app/tProgressBar.h"
#include "framework/plan/tPlanView.h"
#include "desktop/plot/tPlotTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/Kodrin.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tTime.h"
#include "engine/db/KodrinClient.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "base/graphics/tPlotCDCGraphicDriver.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Printers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot_settings {

tString& PrinterDevice()
{
    static tString name;
    return name;
}

bool IsNull(double v) { return v == tPlotSettings::kNull; }

// The display settings in use (null without a project server).
const tDisplaySettings* Display() { return tDisplaySettings::Global(); }

}  // namespace plot_settings

// The application's printer ------------------------------------------------------------------------

tString tPlotPrinter::DeviceName() { return plot_settings::PrinterDevice(); }
void tPlotPrinter::Select(const tString& deviceName) { plot_settings::PrinterDevice() = deviceName; }
void tPlotPrinter::Reset() { plot_settings::PrinterDevice().Empty(); }

// Construction and printer ---------------------------------------------------------------------------

tPlotSettings::tPlotSettings() : fields_(std::make_unique<tMacroCustomization>()) { MeasurePrinter(); }

tPlotSettings::~tPlotSettings()
{
    if (progress_) progress_->KillProgress();
}

tString* tPlotSettings::Folder() { return projectFolder_.IsEmpty() ? nullptr : &projectFolder_; }

void tPlotSettings::MeasurePrinter()
{
    printerName = tPlotPrinter::DeviceName();
    if (printerName.IsEmpty()) SelectPrinter();
    if (!printerName.IsEmpty()) ReleasePrinterDriver(CreatePrinterDriver());
}

void tPlotSettings::SelectPrinter()
{
    if (!printerName.IsEmpty()) return;
    tString stored;
    if (tProjCfg::Get("Plotting", "Printer", stored, Folder()) && !stored.IsEmpty() && SelectNamedPrinter(stored)) return;
    SelectDefaultPrinter();
}

void tPlotSettings::SelectDefaultPrinter()
{
    CPrintDialog dialog(TRUE, kPrintDialogFlags);
    tString name;
    if (dialog.GetDefaults()) name = dialog.m_choice.printerName.GetString();
    win::PrinterInfo info;
    // A default the chooser names that is not a printer of ours gives way to our default one.
    if (name.IsEmpty() || !win::GetPrinter(name.GetString(), info)) name = win::DefaultPrinterName().c_str();
    if (name.IsEmpty() || !win::GetPrinter(name.GetString(), info)) return;
    tPlotPrinter::Select(info.name.c_str());
    ReleasePrinterDriver(CreatePrinterDriver());
}

bool tPlotSettings::SelectNamedPrinter(const tString& name)
{
    win::PrinterInfo info;
    if (!win::GetPrinter(name.GetString(), info)) return false;
    tPlotPrinter::Select(info.name.c_str());
    ReleasePrinterDriver(CreatePrinterDriver());
    printerName = info.name.c_str();
    return true;
}

tPlotCDCGraphicDriver* tPlotSettings::CreatePrinterDriver()
{
    printerDC_.reset();
    win::PrinterInfo info;
    const tString device = tPlotPrinter::DeviceName();
    if (device.IsEmpty() || !win::GetPrinter(device.GetString(), info)) return nullptr;
    auto dc = std::make_unique<CDC>();
    const std::string paper = info.paper + "," + std::to_string(info.resolution) + "dpi";
    if (!dc->CreateDC(info.driver.c_str(), paper.c_str(), info.port.c_str(), nullptr)) return nullptr;
    horizontalResolution = dc->GetDeviceCaps(HORZRES);
    verticalResolution = dc->GetDeviceCaps(VERTRES);
    printableWidth = dc->GetDeviceCaps(HORZSIZE) * 100;
    printableHeight = dc->GetDeviceCaps(VERTSIZE) * 100;
    auto* driver = new tPlotCDCGraphicDriver;
    if (!driver->SetDC(dc->m_hDC, dc->m_hAttribDC)) {
        delete driver;
        return nullptr;
    }
    printerDC_ = std::move(dc);
    return driver;
}

void tPlotSettings::ReleasePrinterDriver(tPlotCDCGraphicDriver* driver)
{
    delete driver;
    printerDC_.reset();
}

// Persistence -------------------------------------------------------------------------------------

bool tPlotSettings::Load(bool bestFit)
{
    rotation = scale = originX = originY = kNull;
    tString name;
    tProjCfg::Get("Plotting", "Planform", name, Folder());
    tProjCfg::Get("Plotting", "Rotation", rotation, Folder());
    tProjCfg::Get("Plotting", "Scale", scale, Folder());
    tProjCfg::Get("Plotting", "OriginX", originX, Folder());
    tProjCfg::Get("Plotting", "OriginY", originY, Folder());
    planform.Close();
    if (!name.IsEmpty()) planform.Open(name);
    if (!plot_settings::IsNull(scale) && scale != 0) scale = 1 / scale;
    if (name.IsEmpty() && !planform.FindPlanform()) return false;
    if (bestFit && (plot_settings::IsNull(scale) || scale == 0 || plot_settings::IsNull(rotation) ||
                    plot_settings::IsNull(originX) || plot_settings::IsNull(originY)) &&
        !BestFit())
        AfxMessageBox(plot_texts::Text(plot_texts::kCannotFit), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

bool tPlotSettings::Save()
{
    // Values that are not numbers would make the project unreadable for every later plot. A null
    // rotation or origin is stored as null (the next load fits it again); the scale is stored as
    // its reciprocal, which a null or non-positive scale does not have.
    if (!std::isfinite(rotation) || !std::isfinite(scale) || scale <= 0 || plot_settings::IsNull(scale) ||
        !std::isfinite(originX) || !std::isfinite(originY))
        return false;
    const tString name = planform.Path().IsEmpty() ? tString() : tPlanformFile::StoredName(planform.Path());
    tAppConfig::Put("General", "MRU Planform", name);
    int ok = tProjCfg::Put("Plotting", "Planform", name, Folder());
    ok &= tProjCfg::Put("Plotting", "Rotation", rotation, Folder());
    ok &= tProjCfg::Put("Plotting", "Scale", 1 / scale, Folder());
    ok &= tProjCfg::Put("Plotting", "OriginX", originX, Folder());
    ok &= tProjCfg::Put("Plotting", "OriginY", originY, Folder());
    return ok != 0;
}

void tPlotSettings::SavePrinter() { tProjCfg::Put("Plotting", "Printer", printerName, Folder()); }

bool tPlotSettings::IsComplete() const
{
    return !planform.Path().IsEmpty() && !plot_settings::IsNull(scale) && !plot_settings::IsNull(rotation) &&
           !plot_settings::IsNull(originX) && !plot_settings::IsNull(originY);
}

// Layout ------------------------------------------------------------------------------------------

CoreQuastel::tTransform tPlotSettings::WorldToPaper() const
{
    const CoreQuastel::C2DCoord a = PaperOrigin();
    CoreQuastel::tTransform t;
    t.Translate(-originX, -originY, 0);
    t.Scale(scale, scale, 1);
    t.Rotate(rotation);
    t.Translate(a.x, a.y, 0);
    return t;
}

CoreQuastel::tTransform tPlotSettings::SheetToPaper() const
{
    CoreQuastel::tTransform t;
    t.Scale(0.001, 0.001, 1);
    t.Scale(1, -1, 1);
    t.Translate(0, printableHeight / 100000.0, 0);
    return t;
}

std::optional<CoreQuastel::tTransform> tPlotSettings::SheetToWorld() const
{
    const std::optional<CoreQuastel::tTransform> inverse = WorldToPaper().Inverse();
    if (!inverse) return std::nullopt;
    return SheetToPaper().Compose(*inverse);
}

CoreQuastel::C2DCoord tPlotSettings::PaperOrigin() const
{
    t2DCoord origin;
    if (planform.GetPoint("Plan Window", "Origin", origin)) {
        const t2DCoord w = Wrap(origin);
        return SheetToPaper().Apply2D(w.X(), w.Y());
    }
    const CoreQuastel::CRectExtent r = BestFitRectangle();
    return {r.x1, r.y1};
}

CoreQuastel::CRectExtent tPlotSettings::BestFitRectangle() const
{
    CoreQuastel::CRectExtent sheet(CoreQuastel::CRectExtent::Zero);
    sheet.x1 = sheet.y1 = sheet.x2 = sheet.y2 = 0;
    planform.GetRectangle("Plan Window", "Best Fit", sheet);
    const CoreQuastel::tTransform toPaper = SheetToPaper();
    const CoreQuastel::C2DCoord a = toPaper.Apply2D(WrapX(sheet.x1), WrapY(sheet.y1));
    const CoreQuastel::C2DCoord b = toPaper.Apply2D(WrapX(sheet.x2), WrapY(sheet.y2));
    CoreQuastel::CRectExtent paper(a.x, a.y, b.x, b.y);
    paper.Orient(0);
    return paper;
}

tArtistView* tPlotSettings::PlanView() const
{
    if (view_) return view_;
    return dynamic_cast<tArtistView*>(tDataView::ActiveView());
}

tDorxQuastelDrawing* tPlotSettings::PlanModel() const
{
    if (tArtistView* view = PlanView(); view && view->Model()) return view->Model();
    return tDorxQuastelDrawing::TheModel();
}

bool tPlotSettings::BestFit()
{
    tArtistView* view = PlanView();
    tDorxQuastelDrawing* model = PlanModel();
    if (!view || !model) return false;
    const CoreQuastel::CRectExtent drawing = model->BoundingBox();
    if (drawing.IsEmpty()) return false;
    // A margin of 12 pixels of the view around the drawing.
    CoreQuastel::CRectExtent device(CoreQuastel::CRectExtent::Null);
    for (const auto& c : {CoreQuastel::C2DCoord{drawing.x1, drawing.y1}, CoreQuastel::C2DCoord{drawing.x2, drawing.y1},
                          CoreQuastel::C2DCoord{drawing.x2, drawing.y2}, CoreQuastel::C2DCoord{drawing.x1, drawing.y2}}) {
        const CoreQuastel::C2DCoord d = view->DeviceCoord(c);
        device.Include(d.x, d.y);
    }
    device.Inflate(12);
    const double mpp = view->MetresPerPixel();
    CoreQuastel::CRectExtent grown(CoreQuastel::CRectExtent::Null);
    const CoreQuastel::C2DCoord centre = view->Centre();
    const CSize size = view->DeviceSize();
    for (const auto& d : {CoreQuastel::C2DCoord{device.x1, device.y1}, CoreQuastel::C2DCoord{device.x2, device.y2}}) {
        // The inverse of DeviceCoord without rounding to whole pixels.
        grown.Include(centre.x + (d.x - size.cx / 2.0) * mpp, centre.y - (d.y - size.cy / 2.0) * mpp);
    }
    return BestFit(grown);
}

bool tPlotSettings::BestFit(const CoreQuastel::CRectExtent& extent)
{
    const CoreQuastel::CRectExtent b = BestFitRectangle();
    const double ew = extent.x2 - extent.x1, eh = extent.y2 - extent.y1;
    const double bw = b.x2 - b.x1, bh = b.y2 - b.y1;
    if (extent.IsEmpty() || !(std::isfinite(ew) && std::isfinite(eh)) || ew == 0 || eh == 0 || bw == 0 || bh == 0)
        return false;
    const double sx = bw / std::fabs(ew), sy = bh / std::fabs(eh);
    const double before = scale;
    scale = sx < sy ? sx : sy;
    RoundScale();
    if (!std::isfinite(scale) || scale <= 0) {
        scale = before;
        return false;
    }
    rotation = 0;
    const CoreQuastel::C2DCoord a = PaperOrigin();
    const double cx = (extent.x1 + extent.x2) / 2, cy = (extent.y1 + extent.y2) / 2;
    const double bcx = (b.x1 + b.x2) / 2, bcy = (b.y1 + b.y2) / 2;
    originX = cx - (bcx - a.x) / scale;
    originY = cy - (bcy - a.y) / scale;
    return true;
}

void tPlotSettings::RoundScale()
{
    const tDisplaySettings* d = plot_settings::Display();
    scale = RoundScale(scale, d && d->CoordinateUnits() == luMeters && d->ScaleInchToFeet());
}

double tPlotSettings::RoundScale(double s, bool coarse)
{
    static constexpr double kCoarse[] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    static constexpr double kFine[] = {100, 125, 150, 200, 250, 300, 400, 500, 600, 750, 800, 900};
    if (!(s > 0) || !std::isfinite(s)) return s;
    const double d = 1 / s;
    for (double f = 0.01; f < 1e300; f *= 10) {
        if (coarse) {
            for (double step : kCoarse)
                if (step * f >= d) return 1 / (step * f);
        } else {
            for (double step : kFine)
                if (step * f >= d) return 1 / (step * f);
        }
    }
    return s;
}

double tPlotSettings::NiceLength(double x)
{
    if (!(x > 0) || x == kNull || !std::isfinite(x)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    const double m = x / p;
    if (m >= 5) return p * 5;
    if (m >= 2.5) return p * 2.5;
    if (m >= 2) return p * 2;
    if (m >= 1.25) return p * 1.25;
    return p;
}

double tPlotSettings::NiceLengthInUnits(double metres, int lengthUnits)
{
    const auto units = static_cast<tLengthUnits>(lengthUnits);
    const double inUnits = tLengthConverter::UnitToUnit(metres, luMeters, units);
    return tLengthConverter::UnitToUnit(NiceLength(inUnits), units, luMeters);
}

CoreQuastel::tTransform tPlotSettings::SheetDeviceTransform(const CoreQuastel::t3DGraphicPort& port) const
{
    CoreQuastel::tTransform t = SheetToPaper();
    if (port.Projection()) t.Append(port.Projection()->ModelToDevice());
    return t;
}

POINT tPlotSettings::DevicePoint(const t2DCoord& sheet, const CoreQuastel::tTransform& transform)
{
    const CoreQuastel::C2DCoord d = transform.Apply2D(sheet.X(), sheet.Y());
    POINT p;
    CoreQuastel::AsDevicePoint(d.x, d.y, p, kDeviceUpper, kDeviceLower);
    return p;
}

void tPlotSettings::SetSystemFields()
{
    fields_ = std::make_unique<tMacroCustomization>();
    tMacroCustomization& f = *fields_;
    f.Scope(plot_texts::Text(plot_texts::kScope));
    const tDisplaySettings* d = plot_settings::Display();
    const bool eastFirst = d && d->PutEastBeforeNorth();
    const tString east = plot_texts::Text(plot_texts::kEast), north = plot_texts::Text(plot_texts::kNorth);
    f.Value(plot_texts::Text(plot_texts::kFieldScale), sftString, plot_settings::IsNull(scale) ? tString() : tConvert::Scale(scale));
    f.Value(plot_texts::Text(plot_texts::kFieldName1), sftString, eastFirst ? east : north);
    f.Value(plot_texts::Text(plot_texts::kFieldValue1), eastFirst ? sftEasting : sftNorthing, eastFirst ? originX : originY);
    f.Value(plot_texts::Text(plot_texts::kFieldName2), sftString, eastFirst ? north : east);
    f.Value(plot_texts::Text(plot_texts::kFieldValue2), eastFirst ? sftNorthing : sftEasting, eastFirst ? originY : originX);
    f.Value(plot_texts::Text(plot_texts::kFieldNorthing), sftNorthing, originY);
    f.Value(plot_texts::Text(plot_texts::kFieldEasting), sftEasting, originX);
    // The azimuth field type holds a mathematical angle and shows it as the azimuth pi/2 - r.
    f.Value(plot_texts::Text(plot_texts::kFieldRotation), static_cast<tSurveyFieldTypes>(99), rotation);
    f.Value(plot_texts::Text(plot_texts::kFieldPlanform), sftString, planform.PlanformName());
}

// Progress ----------------------------------------------------------------------------------------

void tPlotSettings::StartProgress()
{
    if (progress_) {
        progress_->KillProgress();
        progress_.reset();
    }
    progressCount_ = 0;
    long total = 200;
    if (tDorxQuastelDrawing* model = PlanModel()) total += static_cast<long>(model->EntityCount());
    progress_ = std::make_unique<tProgressBar>(plot_texts::Text(plot_texts::kPlotting), total, tDuration(-1.0), 1,
                                               plot_texts::Text(plot_texts::kWorking));
    progress_->ShowProgress();
}

void tPlotSettings::CountProgress(int n)
{
    if (!progress_) return;
    progressCount_ += n;
    progress_->CountComplete(progressCount_);
}

void tPlotSettings::EndProgress()
{
    if (progress_) {
        progress_->KillProgress();
        progress_.reset();
    }
    // What the drawing wrote to the status line goes with the plot.
    Kodrin::ResetStatusBarMessage();
}
