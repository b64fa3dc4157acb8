// The decorations of a planform and the plot run: a page of the selected printer with the
// decorations, then the plan clipped to the planform's plan window.
#include "desktop/plot/tPlotSettings.h"

#include "framework/app/tProgressBar.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "desktop/plot/tPlotTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacros.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "base/graphics/tFontDescription.h"
#include "base/graphics/tPlotCDCGraphicDriver.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WaitCursor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace plot_run {

// Null when the port has no driver, which the callers test for. The CDC comes from
// CDC::FromHandle, so callers must not delete it.
CDC* OutputDC(CoreQuastel::t3DGraphicPort& port)
{
    CoreQuastel::tGraphicDriver* driver = port.Driver().get();
    return driver ? CDC::FromHandle(driver->OutputDC()) : nullptr;
}

// The expansion of a text with the plot's system fields; the text unchanged without a project.
tString Substitute(const tString& text, tMacroCustomization& fields)
{
    if (KodrinMasterClient* client = tTolvarApp::Client())
        if (tMacros* macros = client->Macro())
            return macros->Substitute(text, static_cast<const tSurveyPacket*>(nullptr), 0, nullptr, &fields);
    return text;
}

// The name of a length unit as the units list shows it.
tString UnitName(tLengthUnits units)
{
    CString list;
    tResourceModules::LoadString(974, list);
    const std::string all = list.GetString();
    // "|Meters|International feet|...": the names after the leading separator.
    size_t at = 0;
    int index = 0;
    while (at < all.size()) {
        // The search starts one past the separator at `at`, so each round takes the name between
        // two separators: with "|Meters|International feet", index 0 gives "Meters" and index 1
        // "International feet". A unit beyond the list gives an empty name.
        size_t end = all.find('|', at + 1);
        if (end == std::string::npos) end = all.size();
        if (index == static_cast<int>(units)) return tString(all.substr(at + 1, end - at - 1).c_str());
        ++index;
        at = end;
    }
    return tString();
}

// Metres stand in when there are no display settings.
tLengthUnits DistanceUnits()
{
    const tDisplaySettings* d = tDisplaySettings::Global();
    return d ? d->DistanceUnits() : luMeters;
}

// A length in the display distance units with the given decimals and the unit's abbreviation: a
// copy of the display length converter of field type 73, showing its units; the plain number and
// the abbreviation where the library has no such converter.
std::string FormatLength(double metres, int decimals)
{
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    if (const auto* display = library ? library->LengthCvtr(static_cast<tSurveyFieldTypes>(73)) : nullptr) {
        // The settings below go to a clone, owned here, so the library's own converter keeps its
        // decimals and its choice of showing units.
        std::unique_ptr<tTypeConverter<double, tCOMLengthConverter>> copy(display->Clone());
        if (copy && copy->Converter()) {
            copy->Converter()->PutShowUnits(true);
            copy->Converter()->PutDecimalPlaces(decimals);
            tString text;
            // A failed conversion falls through to the plain form below.
            if (copy->ToString(metres, text))
                return text.GetString();
        }
    }
    const tLengthUnits units = DistanceUnits();
    const double value = tLengthConverter::UnitToUnit(metres, luMeters, units);
    // Indexed by the number of the unit, so the order must match tLengthUnits; a unit outside the
    // table leaves the number bare. In metres, 250 with no decimals gives "250m", without a blank.
    static const char* const kAbbreviations[] = {"m", "ift", "in", "yd", "km", "mm", "mi", "nmi", "sft", "ch", "lk", "cm", "nm"};
    const int u = static_cast<int>(units);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s%s", decimals, value, "", "");
    std::string out = text;
    if (u >= 0 && u < static_cast<int>(sizeof kAbbreviations / sizeof *kAbbreviations)) out += std::string(kAbbreviations[u]);
    return out;
}

// Text placed against an anchor point with the alignment codes of the graphic driver (horizontal
// 0 left, 1 centre, 2 right; vertical 0 top, 1 baseline, 3 bottom), drawn at once on the driver's
// device context.
void AlignedText(CoreQuastel::tGraphicDriver& driver, int horizontal, int vertical, int x, int y, const std::string& text)
{
    // The alignment is set twice, on the driver and on the device context, because the text is
    // written with TextOut on the context directly. The context gets its former alignment back.
    driver.SetTextAlignment(horizontal, vertical);
    CDC* dc = CDC::FromHandle(driver.OutputDC());
    if (!dc) return;
    UINT flags = horizontal == 1 ? TA_CENTER : horizontal == 2 ? TA_RIGHT : TA_LEFT;
    flags |= vertical == 1 ? TA_BASELINE : vertical == 3 ? TA_BOTTOM : TA_TOP;
    const UINT old = dc->SetTextAlign(flags);
    dc->TextOut(x, y, text);
    dc->SetTextAlign(old);
    driver.MoveTo(x, y);
}

}  // namespace plot_run

// Decorations --------------------------------------------------------------------------------------

void tPlotSettings::DrawDecorations(CoreQuastel::t3DGraphicPort& port)
{
    // Five steps of 40 make 200 progress units. They are counted here and not in the steps, so the
    // total is the same when a planform lacks a decoration and its step returns early.
    if (progress_) progress_->SetText(plot_texts::Text(plot_texts::kDrawingPlanform));
    DrawFrame(port);
    CountProgress(40);
    DrawTextLabels(port);
    CountProgress(40);
    DrawIncludes(port);
    CountProgress(40);
    DrawNorthArrow(port);
    CountProgress(40);
    DrawScaleBar(port);
    CountProgress(40);
}

void tPlotSettings::DrawFrame(CoreQuastel::t3DGraphicPort& port)
{
    CDC* dc = plot_run::OutputDC(port);
    if (!dc) return;
    tArrayOfStrings lines;
    planform.GetNumbered("Frame", "Line", lines);
    if (lines.GetSize() == 0) return;
    // GetInteger leaves its output alone when it fails, so 6 is the width for planforms that give
    // none.
    int width = 6;
    planform.GetInteger("Frame", "Line Width", width);
    CPen pen;
    pen.CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    // The previous pen goes back before the function ends, because a GDI pen must not be deleted
    // while it is selected and `pen` is destroyed on return.
    CPen* old = dc->SelectObject(&pen);
    const CoreQuastel::tTransform toDevice = SheetDeviceTransform(port);
    for (int i = 0; i < lines.GetSize(); ++i) {
        std::vector<t2DCoord> points;
        // A malformed line comes back empty and is skipped; the other lines are still drawn.
        tPlanformFile::ParsePoints(lines[i], points);
        if (points.empty()) continue;
        std::vector<POINT> device;
        device.reserve(points.size());
        // Wrap works on sheet coordinates, so it has to come before the transform to the device.
        for (const t2DCoord& p : points) device.push_back(DevicePoint(Wrap(p), toDevice));
        dc->Polyline(device.data(), static_cast<int>(device.size()));
    }
    dc->SelectObject(old);
}

void tPlotSettings::DrawTextLabels(CoreQuastel::t3DGraphicPort& port)
{
    CDC* dc = plot_run::OutputDC(port);
    CoreQuastel::tGraphicDriver* driver = port.Driver().get();
    if (!dc || !driver) return;
    tArrayOfStrings labels;
    planform.GetNumbered("Text Labels", "Text", labels);
    if (labels.GetSize() == 0) return;
    CoreQuastel::tFontDescription font(0, "System");
    // Without a complete font entry the labels use 12 point System with weight code 1.
    if (!planform.GetFont("Planform", "Text Font", font)) {
        font = CoreQuastel::tFontDescription(0, "System");
        font.SetPointSize(12);
        font.SetWeight(1);
    }
    driver->SetFont(&font);
    const CoreQuastel::tTransform toDevice = SheetDeviceTransform(port);
    for (int i = 0; i < labels.GetSize(); ++i) {
        double x = 0, y = 0;
        char text[101] = {};
        // %100c takes blanks and commas as part of the label but adds no terminator; the zeroed
        // array, one character longer, ends the text. A label that does not give all three values
        // is skipped.
        if (std::sscanf(labels[i], "(%lf,%lf),%100c", &x, &y, text) != 3) continue;
        const POINT p = DevicePoint(Wrap(t2DCoord(x, y)), toDevice);
        const tString shown = plot_run::Substitute(tString(text), *fields_);
        dc->TextOut(p.x, p.y, std::string(shown.GetString()));
    }
}

void tPlotSettings::DrawIncludes(CoreQuastel::t3DGraphicPort& port)
{
    CDC* dc = plot_run::OutputDC(port);
    if (!dc) return;
    tArrayOfStrings entries;
    planform.GetNumbered("Include", "Include", entries);
    const CoreQuastel::tTransform toDevice = SheetDeviceTransform(port);
    for (int i = 0; i < entries.GetSize(); ++i) {
        double v[4] = {};
        char file[101] = {};
        // Two forms are accepted: "(x1,y1,x2,y2),file" fits a picture into a rectangle,
        // "(x,y),file" places it at its natural size. "(10,20),a.emf" fails the first form after
        // two numbers and is tried as the second. From here on `values` tells the forms apart: 5,
        // 3, or 0 for neither.
        int values = std::sscanf(entries[i], "(%lf,%lf,%lf,%lf),%100c", &v[0], &v[1], &v[2], &v[3], file);
        if (values != 5) {
            // Zeroed again because %100c writes no terminator in the second attempt either.
            std::memset(file, 0, sizeof file);
            values = std::sscanf(entries[i], "(%lf,%lf),%100c", &v[0], &v[1], file) == 3 ? 3 : 0;
        }
        if (values == 0) continue;
        HENHMETAFILE picture = GetEnhMetaFile(tPlanformFile::Resolve(tString(file)).GetString());
        if (!picture) continue;
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(picture, sizeof header, &header);
        // MM_TEXT makes one logical unit one pixel, so the target rectangle can be given in device
        // points. The former mode returns after each picture.
        const int oldMode = dc->SetMapMode(MM_TEXT);
        const t2DCoord first = Wrap(t2DCoord(v[0], v[1]));
        const CoreQuastel::C2DCoord d1 = toDevice.Apply2D(first.X(), first.Y());
        POINT p1;
        RECT target;
        // A printable size of 0 gives an extent of 0 instead of a division by zero.
        const int naturalW = printableWidth ? static_cast<int>(std::llround(static_cast<double>(header.rclFrame.right) * horizontalResolution / printableWidth)) : 0;
        const int naturalH = printableHeight ? static_cast<int>(std::llround(static_cast<double>(header.rclFrame.bottom) * verticalResolution / printableHeight)) : 0;
        if (CoreQuastel::AsDevicePoint(d1.x, d1.y, p1, kDeviceUpper, kDeviceLower)) {
            if (values == 3) {
                target = {p1.x, p1.y, p1.x + naturalW, p1.y + naturalH};
            } else {
                const t2DCoord second = Wrap(t2DCoord(v[2], v[3]));
                const POINT p2 = DevicePoint(second, toDevice);
                target = {p1.x, p1.y, p2.x, p2.y};
            }
        } else {
            // When the first corner cannot be expressed as a device point, the picture is played
            // at the device origin at its natural size, in both forms.
            target = {0, 0, naturalW, naturalH};
        }
        PlayEnhMetaFile(dc->m_hDC, picture, &target);
        // GetEnhMetaFile hands over a handle that its caller must delete.
        DeleteEnhMetaFile(picture);
        dc->SetMapMode(oldMode);
    }
}

void tPlotSettings::DrawNorthArrow(CoreQuastel::t3DGraphicPort& port)
{
    tString value;
    if (!planform.GetText("Frame", "North Arrow", value)) return;
    double x = 0, y = 0, size = 0;
    char name[101] = {};
    // The entry reads "(x,y),size,name"; with fewer than four values there is no arrow. Neither is
    // there one when the plan's rotation is null.
    if (std::sscanf(value, "(%lf,%lf),%lf,%100c", &x, &y, &size, name) != 4) return;
    if (!port.Projection() || rotation == kNull) return;
    tQuastelPatternVectorSymbolTool tool;
    tool.SetIntOption(2);
    tool.SetPattern(tSymbolPatternLib::Pattern(name));
    tool.SetRotation(-rotation);
    const t2DCoord sheet = Wrap(t2DCoord(x, y));
    // The tool draws at a world position, so the sheet point is taken to paper and from there to
    // the world by the port's projection. That projection must therefore already hold the plot's
    // transform, which Plot sets before the decorations.
    const CoreQuastel::C2DCoord paper = SheetToPaper().Apply2D(sheet.X(), sheet.Y());
    const std::optional<CoreQuastel::tTransform> toWorld = port.Projection()->ModelToWorld();
    if (!toWorld) return;
    const CoreQuastel::C2DCoord world = toWorld->Apply2D(paper.x, paper.y);
    // The symbol size is taken on paper: world metres across are size / scale.
    tool.SetSymbolSize(size / 1000 / scale);
    tool.Attach(&port, 0);
    tool.Draw(world);
}

void tPlotSettings::DrawScaleBar(CoreQuastel::t3DGraphicPort& port)
{
    CoreQuastel::tGraphicDriver* driver = port.Driver().get();
    if (!driver) return;
    CoreQuastel::CRectExtent r(CoreQuastel::CRectExtent::Null);
    if (!planform.GetRectangle("Frame", "Scale Bar", r)) return;
    const double x1 = WrapX(r.x1), y1 = WrapY(r.y1), x2 = WrapX(r.x2), y2 = WrapY(r.y2);
    const CoreQuastel::tTransform toDevice = SheetDeviceTransform(port);
    const POINT topLeft = DevicePoint(t2DCoord(x1, y1), toDevice);
    const POINT bottomRight = DevicePoint(t2DCoord(x2, y2), toDevice);
    const int left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    if (scale != kNull && scale > 0) {
        // Device y grows downwards, and the bar is two rows, n0 to m and m to l, each about an
        // eighth of the height. With top 100 and bottom 180: h = 80, n0 = 140, m = 150, l = 160.
        // The scale text above and the unit name below use the rest.
        const int h = bottom - top;
        const int n0 = bottom - h / 2;
        const int m = bottom - (3 * h) / 8;
        const int l = 2 * m - n0;
        // A division starts from what one centimetre of paper covers: at 1:500, 0.01 / 0.002 = 5
        // metres. If the nice length is 5 as well, d is 5 * 0.002 * 1000 = 10 mm, and a rectangle
        // 85 mm wide takes n = 8 whole divisions.
        const double length = NiceLengthInUnits(0.01 / scale, plot_run::DistanceUnits());
        const double d = length * scale * 1000;
        const int n = d > 0 ? static_cast<int>((x2 - x1) / d) : 0;
        // Without a whole division there is no bar; the scale text and unit name still show.
        if (n > 0) {
            // Half of the unused width goes to the left, which centres the bar: 85 - 80 leaves 5,
            // so it starts 2.5 mm in.
            const double xs = x1 + ((x2 - x1) - n * d) / 2;
            driver->SetFillColour(CoreQuastel::tColour(0, 0, 0));
            auto deviceX = [&](double sheetX) { return DevicePoint(t2DCoord(sheetX, y1), toDevice).x; };
            const int x0 = deviceX(xs);
            int from = x0;
            for (int i = 0; i < n; ++i) {
                // Each edge is computed from the start of the bar and then reused as the next left
                // edge, so rounding to pixels neither adds up along the bar nor leaves gaps
                // between divisions. Even divisions fill the upper row, odd ones the lower.
                const int to = deviceX(xs + (i + 1) * d);
                if (i % 2 == 0)
                    driver->FillRectangle(from, n0, to, m);
                else
                    driver->FillRectangle(from, m, to, l);
                from = to;
            }
            const int xe = from;
            // The outline runs round both rows and returns to the corner where it began.
            driver->MoveTo(xe - 1, l);
            driver->LineTo(x0, l);
            driver->LineTo(x0, n0 - 1);
            driver->LineTo(xe - 1, n0 - 1);
            driver->LineTo(xe - 1, l);
            const double total = n * length;
            // Decimals follow the total in metres, before FormatLength converts it: 0.5 gets
            // three, 5 two, 40 one and 250 none.
            const int decimals = total < 1 ? 3 : total < 10 ? 2 : total < 100 ? 1 : 0;
            plot_run::AlignedText(*driver, 2, 3, xe, n0, plot_run::FormatLength(total, decimals));
            plot_run::AlignedText(*driver, 0, 3, x0, n0, "0");
        }
    }
    // The scale as the plot shows it, and the unit name.
    std::string reference;
    // Puts together a macro reference, scope, qualifier and field name between the opening and
    // closing characters, for Substitute to expand. A special character that is 0 is left out,
    // since it would put a zero byte into the text.
    for (int kind : {tMacros::kOpen}) if (const char c = tMacros::SpecialChar(kind)) reference += c;
    reference += plot_texts::Text(plot_texts::kScope).GetString();
    if (const char c = tMacros::SpecialChar(tMacros::kQualifier)) reference += c;
    reference += plot_texts::Text(plot_texts::kFieldScale).GetString();
    if (const char c = tMacros::SpecialChar(tMacros::kClose)) reference += c;
    const tString scaleText = plot_run::Substitute(plot_texts::Format(plot_texts::kScaleText, {reference}), *fields_);
    // The scale text hangs from the top edge of the rectangle and the unit name stands on its
    // bottom edge, both centred.
    plot_run::AlignedText(*driver, 1, 0, (left + right) / 2, top, scaleText.GetString());
    plot_run::AlignedText(*driver, 1, 3, (left + right) / 2, bottom, plot_run::UnitName(plot_run::DistanceUnits()).GetString());
}

// The plot -------------------------------------------------------------------------------------------

namespace plot_run {

// Gives the driver a known state before the first decoration: solid black lines and fill, no XOR
// drawing, and text in the system's window text colour.
void SetPenDefaults(CoreQuastel::tGraphicDriver& driver)
{
    driver.SetColour(CoreQuastel::tColour(0, 0, 0));
    driver.SetXorMode(false);
    driver.SetPenWidth(0);
    driver.SetLineStyle(CoreQuastel::tGraphicDriver::StyleSolid);
    driver.SetFillColour(CoreQuastel::tColour(0, 0, 0));
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    driver.SetTextColour(CoreQuastel::tColour(GetRValue(text), GetGValue(text), GetBValue(text)));
    driver.SetTransparent(true);
}

CoreQuastel::tColour Colour(std::uint32_t ref)
{
    // The lowest byte is red, as in a COLORREF: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
    return CoreQuastel::tColour(static_cast<std::uint8_t>(ref & 0xFF), static_cast<std::uint8_t>((ref >> 8) & 0xFF),
                                static_cast<std::uint8_t>((ref >> 16) & 0xFF));
}

// An entity drawn plainly in its own colour (black when it names none), as the plan view draws
// it without a drawer.
void DrawPlain(const tQuastelEntity& e, CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver)
{
    // The entity must have at least one coordinate, as the branches below read coords[0] unasked;
    // DrawModel passes over entities without any.
    driver.SetColour(Colour(e.colour == tQuastelEntity::kByStyle ? 0 : e.colour));
    driver.SetTextColour(Colour(e.colour == tQuastelEntity::kByStyle ? 0 : e.colour));
    // Points and texts are converted to device points here and go to the driver; lines, arcs and
    // curves go through the port in world coordinates.
    const CoreQuastel::tTransform& toDevice = port.Projection()->WorldToDevice();
    switch (e.kind) {
    case tQuastelEntity::Point:
    case tQuastelEntity::Text: {
        const CoreQuastel::C2DCoord d = toDevice.Apply2D(e.coords[0].x, e.coords[0].y);
        POINT p;
        // The wide bounds keep out positions that would not fit the integers of a POINT; such an
        // entity is not drawn.
        if (!CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9)) break;
        if (e.kind == tQuastelEntity::Point) {
            // Half a millimetre on paper, but at least 3 pixels. With pixels of 0.0000423 m (600
            // dpi), 0.0005 / 0.0000423 is 11.8, cut to 11.
            driver.Dot(p.x, p.y, std::max(3, static_cast<int>(0.0005 / driver.PixelWidth())));
        } else if (!e.text.empty()) {
            driver.MoveTo(p.x, p.y);
            driver.DrawString(e.text);
        }
        break;
    }
    case tQuastelEntity::Arc: {
        const tQuastelArcBase arc(e);
        if (!arc.IsValid()) break;
        const std::vector<CoreQuastel::C2DCoord> points = arc.Points(0.02);
        port.MoveTo(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) port.LineTo(points[i].x, points[i].y);
        break;
    }
    case tQuastelEntity::Bezier: {
        const std::vector<CoreQuastel::C2DCoord> points = BezierPoints(e.coords, 16);
        port.MoveTo(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) port.LineTo(points[i].x, points[i].y);
        break;
    }
    // Every other kind is drawn as an open line through its coordinates; a single coordinate just
    // moves the pen.
    default:
        port.MoveTo(e.coords[0].x, e.coords[0].y);
        for (size_t i = 1; i < e.coords.size(); ++i) port.LineTo(e.coords[i].x, e.coords[i].y);
        break;
    }
}

}  // namespace plot_run

void tPlotSettings::ClipToPlanWindow(CoreQuastel::t3DGraphicPort& port)
{
    // The outline is read from the planform when none is held yet, and is wrapped once, in place.
    // An outline already present is used as it stands, so whoever fills `clip` must store wrapped
    // sheet coordinates.
    if (clip.IsEmpty()) {
        planform.GetPolylines("Plan Window", "Clip", clip);
        for (t2DCoord& p : clip.points) p = Wrap(p);
    }
    // Without an outline no region is selected and the plan is not limited to a window.
    if (clip.points.empty()) return;
    CDC* dc = plot_run::OutputDC(port);
    if (!dc) return;
    const CoreQuastel::tTransform toDevice = SheetDeviceTransform(port);
    std::vector<POINT> device;
    device.reserve(clip.points.size());
    for (const t2DCoord& p : clip.points) device.push_back(DevicePoint(p, toDevice));
    // CreatePolyPolygonRgn wants plain int counts, in the same order as the points. With
    // ALTERNATE, a polyline inside another cuts a hole into the window.
    std::vector<int> counts(clip.counts.begin(), clip.counts.end());
    CRgn region;
    if (!region.CreatePolyPolygonRgn(device.data(), counts.data(), static_cast<int>(counts.size()), ALTERNATE)) return;
    // GDI selects a copy of the region, so the local one may be destroyed on return while the
    // clipping stays in force.
    dc->SelectClipRgn(&region);
}

void tPlotSettings::DrawGrid(CoreQuastel::t3DGraphicPort& port)
{
    tArtistView* view = PlanView();
    tGridLineModel* grid = view ? view->GridModel() : nullptr;
    CoreQuastel::tGraphicDriver* driver = port.Driver().get();
    if (!grid || !driver || !port.Projection() || !(grid->GetOptions() & tGridLineModel::ShowLines)) return;
    if (progress_) progress_->SetText(plot_texts::Text(plot_texts::kDrawingPlan));
    tDorxQuastelDrawing* model = PlanModel();
    // Lock and highlight setting are undone at the end of the function, so there must be no return
    // in between. The former highlight value is kept because it may have been true already.
    if (model) model->LockForDrawing();
    const bool highlight = model && model->IgnoreHighlight();
    if (model) model->SetIgnoreHighlight(true);
    // The best fit rectangle (paper) in the world, bounded.
    const CoreQuastel::CRectExtent paper = BestFitRectangle();
    const std::optional<CoreQuastel::tTransform> toWorld = port.Projection()->ModelToWorld();
    if (toWorld && !paper.IsEmpty()) {
        CoreQuastel::CRectExtent area(CoreQuastel::CRectExtent::Null);
        // All four corners are taken because the plan may be turned on the paper. For a unit
        // square turned by 45 degrees, the corners (0,0) and (1,1) alone would span no width at
        // all, while the four together span 1.41.
        for (const auto& c : {CoreQuastel::C2DCoord{paper.x1, paper.y1}, CoreQuastel::C2DCoord{paper.x2, paper.y1},
                              CoreQuastel::C2DCoord{paper.x2, paper.y2}, CoreQuastel::C2DCoord{paper.x1, paper.y2}}) {
            const CoreQuastel::C2DCoord w = toWorld->Apply2D(c.x, c.y);
            area.Include(w.x, w.y);
        }
        grid->Draw(port, *driver, area);
    }
    if (model) {
        model->SetIgnoreHighlight(highlight);
        model->UnlockForDrawing();
    }
}

void tPlotSettings::DrawModel(CoreQuastel::t3DGraphicPort& port)
{
    tDorxQuastelDrawing* model = PlanModel();
    CoreQuastel::tGraphicDriver* driver = port.Driver().get();
    if (!model || !driver || !port.Projection()) return;
    if (progress_) progress_->SetText(plot_texts::Text(plot_texts::kDrawingPlan));
    model->LockForDrawing();
    const bool highlight = model->IgnoreHighlight();
    model->SetIgnoreHighlight(true);
    tQuastelEntityDrawer* drawer = model->EntityDrawer();
    const tArtistView* planView = PlanView();
    // A mask set on the settings comes first, then the bit of the plan view, and bit 1 when there
    // is no view.
    const std::uint16_t portMask = portMask_ ? portMask_ : planView ? planView->PortBit() : std::uint16_t(1);
    if (drawer) {
        tEntityDrawContext context;
        context.port = &port;
        context.driver = driver;
        // The context takes the scale denominator, 500 for a scale of 0.002, and the world length
        // of one pixel, its paper width divided by the scale. Without a usable scale these fall
        // back to 1000 and to the paper width itself.
        context.scale = scale > 0 && scale != kNull ? 1 / scale : 1000;
        context.metresPerPixel = driver->PixelWidth() / (scale > 0 && scale != kNull ? scale : 1);
        context.foreground = 0;
        drawer->BeginPass(context);
    }
    for (tQuastelModelIterator it(*model); it.More(); it.Next()) {
        // Cancelling leaves the loop but not the function, so the drawer's pass is still ended,
        // the highlight setting restored and the model unlocked.
        if (progress_ && progress_->CancelPressed()) break;
        const tQuastelEntity& e = it.Entity();
        const tMapLayer* layer = model->Layer(e.layer);
        // An entity needs the Live flag and at least one coordinate. Its layer must be shown in
        // one of the ports of the mask; an entity whose layer is not found counts as shown.
        const bool visible = (e.flags & tQuastelEntity::Live) && !e.coords.empty() &&
                             (!layer || (layer->PortVisibility() & portMask) != 0);
        if (visible) {
            if (drawer)
                drawer->Draw(e);
            else
                plot_run::DrawPlain(e, port, *driver);
        }
        // Hidden entities are counted too, so the progress follows the number of entities passed
        // and not the number drawn.
        CountProgress(1);
    }
    if (drawer) drawer->EndPass();
    model->SetIgnoreHighlight(highlight);
    model->UnlockForDrawing();
}

// Runs one print job of one page. There is no early return, so EndProgress is reached on each
// outcome, and `printed` becomes true only when both EndPage and EndDoc succeed.
bool tPlotSettings::Plot(const tString& documentPath)
{
    win::WaitCursorScope wait;
    StartProgress();
    bool printed = false;
    tPlotCDCGraphicDriver* driver = CreatePrinterDriver();
    if (!driver) {
        AfxMessageBox(plot_texts::Text(plot_texts::kNoPrinter), MB_OK | MB_ICONEXCLAMATION);
    } else {
        const tString name = plot_texts::Format(plot_texts::kDocumentName, {"Corvane Fenwold", documentPath.GetString()});
        DOCINFO doc;
        doc.cbSize = 20;
        doc.lpszDocName = name;
        if (!outputFile_.IsEmpty()) doc.lpszOutput = outputFile_;
        CDC* dc = printerDC_.get();
        driver->BeginDraw();
        bool started = dc->StartDoc(&doc) != -1;
        // A page is asked for only once the document has started; `started` is kept apart so that
        // a job whose page failed can be aborted.
        const bool pageStarted = started && dc->StartPage() >= 1;
        driver->EndDraw();
        if (!pageStarted) {
            // Nothing is drawn; a started job is not left open.
            if (started) dc->AbortDoc();
            AfxMessageBox(plot_texts::Format(plot_texts::kJobFailed, {tPlotPrinter::DeviceName().GetString()}), MB_OK | MB_ICONEXCLAMATION);
        } else {
            // From here the reference count owns the driver. The raw pointer is cleared so that
            // ReleasePrinterDriver below is not given a driver that has already been released with
            // `shared`.
            CoreQuastel::CRefPtr<CoreQuastel::tGraphicDriver> shared(driver);
            driver = nullptr;
            {
                // The plot's port carries the context of the plan view's own port.
                CoreQuastel::tPortContext context;
                // The context is declared before the port, which receives its address, and so
                // outlives it.
                context.code = 3;
                if (const tArtistView* view = PlanView())
                    if (const CoreQuastel::t3DGraphicPort* shown = view->ArtistPort()) context.pointer = shown->Context();
                CoreQuastel::t3DGraphicPort port(shared);
                port.SetDriver(shared);
                port.SetContext(&context);
                const CRect page = shared->DeviceRect();
                // The projection must be complete before anything is drawn: the north arrow and
                // the grid go back through it from paper to world, and DrawPlain uses it to reach
                // the device.
                port.Projection()->SetWorldTransform(WorldToPaper());
                port.Projection()->SetClipWindow(CoreQuastel::CRectExtent(page.left, page.top, page.right, page.bottom));
                // Comes before the decorations, because labels and scale text are expanded with
                // *fields_.
                SetSystemFields();
                shared->BeginDraw();
                plot_run::SetPenDefaults(*shared);
                DrawDecorations(port);
                // The decorations are drawn before the clip region is selected, so they may lie
                // anywhere on the page, while the grid and the model after it are confined to the
                // plan window.
                ClipToPlanWindow(port);
                DrawGrid(port);
                DrawModel(port);
                const bool ended = dc->EndPage() >= 1;
                // EndDoc stands first in the condition so that the document is ended even when
                // EndPage has failed.
                printed = dc->EndDoc() >= 1 && ended;
                shared->EndDraw();
                if (!printed)
                    AfxMessageBox(plot_texts::Format(plot_texts::kJobFailed, {tPlotPrinter::DeviceName().GetString()}), MB_OK | MB_ICONEXCLAMATION);
            }
        }
        ReleasePrinterDriver(driver);
    }
    EndProgress();
    return printed;
}

namespace plot_commands {

bool PlotCommand(const tString& documentPath)
{
    tPlotSettings settings;
    // The settings are loaded twice. This first time supplies the printer name the dialog starts
    // with; the second follows the choice and measuring of the printer, so the layout is worked
    // out for the printer really used.
    if (!settings.Load(false)) {
        AfxMessageBox(plot_texts::Text(plot_texts::kNoPlanform), MB_OK);
        return false;
    }
    CPrintDialog dialog(FALSE, tPlotSettings::kPrintDialogFlags);
    dialog.m_choice.printerName = settings.printerName.GetString();
    // Cancelling ends the command before the printer is selected or saved.
    if (dialog.DoModal() != IDOK) return false;
    const tString chosen = dialog.m_choice.printerName.GetString();
    // An empty choice keeps the printer already in the settings.
    if (!chosen.IsEmpty()) settings.SelectNamedPrinter(chosen);
    settings.MeasurePrinter();
    settings.SavePrinter();
    // An output file is set only when the user chose printing to a file.
    if (dialog.m_choice.flags & PD_PRINTTOFILE) settings.SetOutputFile(tString(dialog.m_choice.outputFile.GetString()));
    settings.Load(true);
    // Without a complete layout (the user was told why) nothing is printed.
    if (!settings.IsComplete() || !(settings.scale > 0)) return false;
    return settings.Plot(documentPath);
}

}  // namespace plot_commands
