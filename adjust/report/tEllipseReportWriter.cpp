// The last block of the adjustment report: the residual histogram, the gallery of error ellipse
// images three to a row, and the relative precisions of every pair of stations. The images are
// drawn on memory device contexts and written as JPEG files into the report folder while the
// template asks for their names.
#include "adjust/report/tEllipseImages.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/report/tAdjustReport.h"
#include "adjust/report/tReportFields.h"
#include "framework/app/tReporterHTML.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tConvert.h"
#include "base/graphics/tJpegFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using adjust_report::IsNull;
using adjust_report::kNull;

// ---- drawing surfaces

bool tReportImageSurface::Create(int width, int height)
{
    // A second call answers true and keeps the first size, whatever size it is given. The painters
    // therefore refuse size changes once the surface exists.
    if (created_) return true;
    if (!dc_.CreateCompatibleDC(nullptr)) return false;
    // Sizes below 1 are raised to 1, and the members below store the same raised values so that
    // FillWhite covers exactly the bitmap.
    if (!bitmap_.CreateCompatibleBitmap(&dc_, std::max(1, width), std::max(1, height))) {
        // The context is given back on failure and created_ stays false, so a later call starts
        // from the beginning.
        dc_.DeleteDC();
        return false;
    }
    // The bitmap the context came with is kept, because it has to be selected again before ours
    // can be deleted.
    replaced_ = dc_.SelectObject(&bitmap_);
    created_ = true;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    return true;
}

// The order matters: GDI does not delete a bitmap that is still selected into a context, so the
// former one goes back first, then the bitmap and the context are released.
tReportImageSurface::~tReportImageSurface()
{
    if (!created_) return;
    if (replaced_) dc_.SelectObject(replaced_);
    bitmap_.DeleteObject();
    dc_.DeleteDC();
}

void tReportImageSurface::FillWhite() { dc_.FillSolidRect(0, 0, width_, height_, RGB(255, 255, 255)); }

void tReportImageSurface::Write(const tString& name)
{
    const tString path = tOSFile::Join(tReporterBase::Directory(3, 1), name);
    tJpegFile::SaveBitmap(path.GetString(), bitmap_);
}

// The default GUI font selected with the text settings of the labels; the font's logical height
// and descent.
struct tLabelFont {
    // Selects the font for as long as the object lives. Text is placed by its baseline and drawn
    // without a background, so labels do not wipe out what lies under them.
    explicit tLabelFont(CDC& dc) : dc_(dc)
    {
        font_.CreateStockObject(DEFAULT_GUI_FONT);
        old_ = dc.SelectObject(&font_);
        dc.SetMapMode(MM_TEXT);
        dc.SetTextAlign(TA_BASELINE);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        LOGFONT log{};
        font_.GetLogFont(&log);
        // The logical height is negative when it gives the character height, as Windows fonts
        // commonly do. The label positions subtract it, which moves the baseline down.
        f = log.lfHeight;
        TEXTMETRIC metrics{};
        d = dc.GetTextMetrics(&metrics) ? metrics.tmDescent : 0;
    }
    // Runs before the members are destroyed, so the font is no longer selected when font_ releases
    // it.
    ~tLabelFont()
    {
        if (old_) dc_.SelectObject(old_);
    }
    // A copy would select the former font a second time when it ends, possibly while the first
    // object is still in use.
    tLabelFont(const tLabelFont&) = delete;
    tLabelFont& operator=(const tLabelFont&) = delete;
    int f = 0;
    int d = 0;

private:
    CDC& dc_;
    CFont font_;
    CFont* old_ = nullptr;
};

// ---- the ellipse images

tEllipseImagePainter::tEllipseImagePainter(tAdjustNetwork* network) : network_(network) {}

// The store's lookup is opened with the first image, so a painter that never drew has nothing to
// close.
tEllipseImagePainter::~tEllipseImagePainter()
{
    if (surface_.Created() && network_) network_->Ellipses().CloseLookup();
}

void tEllipseImagePainter::SetHeight(int height)
{
    // Ignored once the surface exists, since the bitmap keeps its size. Callers read Height
    // afterwards to learn the size in force.
    if (!surface_.Created()) height_ = height;
}

void tEllipseImagePainter::SetWidth(int width)
{
    if (!surface_.Created()) width_ = width;
}

double tEllipseImagePainter::TickSize() const { return tErrorEllipseArtist::GetTickSize(); }

// Looks up the point's adjustment values, draws the ellipse over a white surface and writes the
// file. All stations share the one surface, so each image has to be written before the next is
// drawn. Asking again for a station draws and writes the same file again.
tString tEllipseImagePainter::ImageName(int station, long pointID)
{
    if (pointID == 0 || !network_) return "Blank.gif";
    tErrorEllipseStore& store = network_->Ellipses();
    // The first image opens the lookup, gives the artist its scale limits and fixes the size. A
    // 150 by 100 image has limits of 75 - 4 = 71 and 50 - 4 = 46, which leaves a margin of 4 at
    // the edges.
    if (!surface_.Created()) {
        store.OpenLookup();
        store.SetArtistPopulation(width_ / 2 - 4, height_ / 2 - 4);
        if (!surface_.Create(width_, height_)) return "Blank.gif";
    }
    tPointAdjustmentInfoTbl row{};
    // Points without a stored row share one white image. It is written for the first of them, and
    // the flag saves writing it again.
    if (!store.Lookup(pointID, row)) {
        if (!missingWritten_) {
            surface_.FillWhite();
            missingWritten_ = true;
            surface_.Write("EllipseX.jpg");
        }
        return "EllipseX.jpg";
    }
    tString name;
    name.Format("Ellipse%i.jpg", station);
    surface_.FillWhite();
    tErrorEllipseInfo info;
    // Fills the two half axes and the orientation from the row; the two vertical errors are copied
    // separately below.
    tErrorEllipseArtist::CalcEllipse(row.SigmaX, row.SigmaY, row.SigmaEllipsoidHeight, info.semiMajor, info.semiMinor,
                                     info.orientation);
    info.elevationError = row.AdjustmentValue1;
    info.heightError = row.AdjustmentValue2;
    // Nothing to draw: the name returned tells NextEllipseStation to pass over the station, and no
    // file is written under the station's name.
    if (info.semiMajor == 0 && info.semiMinor == 0 && info.orientation == 0 && info.elevationError == 0 &&
        info.heightError == 0)
        return "Blank.gif";
    // The larger flag value needs both axes and the orientation to be nonzero. An ellipse with
    // orientation exactly 0 is drawn with 122.
    const int flags = info.semiMajor != 0 && info.semiMinor != 0 && info.orientation != 0 ? 126 : 122;
    artist_.ColourScheme(RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(255, 0, 0),
                         RGB(192, 192, 192), RGB(0, 0, 0));
    CDC& dc = surface_.DC();
    // Both centre coordinates use half the height: a 150 by 100 image has its centre at (50, 50),
    // not in the middle of its width.
    artist_.PaintIndividual(&dc, POINT{height_ / 2, height_ / 2}, info, flags);
    {
        // The inner block ends the font's life before the image is written and the surface is used
        // for the next station.
        tLabelFont font(dc);
        tString label;
        auto* angles = dynamic_cast<tTypedConverterBase<double>*>(tTypeConversionLibrary::GetLibrary()->Cvtr(sftAngle));
        // The library's angle converter is shared, so the decimals are set to 0 on a clone.
        // Changing the original would alter angles shown elsewhere. Without a converter the label
        // stays empty.
        std::unique_ptr<tTypedConverterBase<double>> copy(angles ? angles->Clone() : nullptr);
        if (copy && copy->Component())
            if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(copy->Component())) real->PutDecimalPlaces(0);
        if (copy) copy->ToString(info.orientation, label);
        dc.TextOut(3, height_ - 3, label.GetString());
    }
    surface_.Write(name);
    return name;
}

// ---- the histogram

tHistogramPainter::tHistogramPainter(tAdjustNetwork* network) : network_(network) {}

void tHistogramPainter::SetHeight(int height)
{
    // The same rule as for the ellipse images: after the surface is made the size no longer
    // changes.
    if (!surface_.Created()) height_ = height;
}

void tHistogramPainter::SetWidth(int width)
{
    if (!surface_.Created()) width_ = width;
}

// Bins are 0.25 wide and centred on multiples of 0.25: 0 gives 24.5 and so bin 24, which covers
// -0.125 up to 0.125; 2 gives 32.5 and bin 32. Values beyond the range land in the end bins.
int tHistogramPainter::Bin(double standardised)
{
    const double scaled = (standardised + 6) * 4 + 0.5;
    // Written as a negation so that NaN, for which every comparison is false, goes to bin 0 and
    // never reaches the cast.
    if (!(scaled >= 0)) return 0;
    if (scaled >= 49) return 48;
    return static_cast<int>(scaled);
}

// Counts the residuals anew, draws the frames, labels, bars, limits and normal curve, and writes
// the file. The name is returned even if the surface cannot be made, and then no file is written.
tString tHistogramPainter::ImageName()
{
    const tString name = "Histogram.jpg";
    if (!surface_.Created() && !surface_.Create(width_, height_)) return name;
    surface_.FillWhite();
    // Cleared on each call, so asking for the image twice does not double the counts.
    for (auto& bins : counts_) std::fill(std::begin(bins), std::end(bins), 0);
    for (int& t : totals_) t = 0;
    const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
    const int handle = network_ ? network_->Handle() : 0;
    const int observations = network_ ? engine.GetNumberOfObservations(handle) : 0;
    for (int n = 1; n <= observations; ++n) {
        KT_ObservationInfo info{};
        KT_ObservationResults results{};
        // Observations the engine cannot describe, or has no results for, are left out of all
        // three panels.
        if (engine.GetObservationInfoByNumber(handle, 1, n, &info) != 0) continue;
        if (engine.GetObservationAdjustResults(handle, n, &results) != 0) continue;
        // Only what the run used and the other observations check: an observation left out with
        // its point, or one that alone fixes a station, has no standardised residual (its zero
        // would pile up in the middle bar).
        if ((info.status & 0x30) || !(info.status & 0x40) || !(results.redundancyNumber > 1e-6)) continue;
        const int bin = Bin(results.standardisedResidual);
        // Each counted observation overwrites the value, so the limit drawn below is the one of
        // the last counted.
        critical_ = results.tau;
        // The two class tests are independent: an observation can count in both the horizontal and
        // the vertical panel, in one, or just in the first panel, which takes all. The totals of
        // panels 1 and 2 need not add up to that of panel 0.
        if (info.kind & 0xA0064000u) {
            ++counts_[1][bin];
            ++totals_[1];
        }
        if ((info.kind & 0x40000500u) || (info.kind & 0x80u)) {
            ++counts_[2][bin];
            ++totals_[2];
        }
        ++counts_[0][bin];
        ++totals_[0];
    }

    CDC& dc = surface_.DC();
    // Ten pixels at the bottom are kept for the axis labels and the rest is split in three: a
    // height of 100 gives panels of 30, at 0, 30 and 60.
    const int p = (height_ - 10) / 3;
    CPen solid(PS_SOLID, 0, RGB(0, 0, 0));
    LOGPEN dottedLog{};
    // The dotted pen is the solid one with another style, so width and colour stay the same in
    // both.
    solid.GetLogPen(&dottedLog);
    dottedLog.lopnStyle = PS_DOT;
    CPen dotted;
    dotted.CreatePenIndirect(&dottedLog);
    CBrush bars(RGB(0, 0, 192));
    // The former pen and brush are kept because the ones made here must be out of the context
    // before they are destroyed.
    CPen* oldPen = dc.SelectObject(&solid);
    CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    for (int i = 0; i < 3; ++i) dc.Rectangle(0, i * p, width_, (i + 1) * p);

    tLabelFont font(dc);
    const int f = font.f, d = font.d;
    // Places the baseline so that the text hangs below the panel's top edge: with a logical height
    // of -12 and a descent of 3, the first label is at 3 + 12 - 3 = 12.
    dc.TextOut(6, 3 - f - d, LoadStr(40243));
    dc.TextOut(6, p + 3 - f - d, LoadStr(40244));
    dc.TextOut(6, 2 * p + 3 - f - d, LoadStr(40245));
    dc.TextOut(6, height_ - 10 - f - d, LoadStr(40246));
    dc.TextOut(width_ / 2, height_ - 10 - f - d, LoadStr(40247));

    const double w = width_ / 49.0;
    // The tallest bin of the first panel scales the bars in all three, so bars of equal height
    // mean equal counts across the panels.
    const int common = *std::max_element(std::begin(counts_[0]), std::end(counts_[0]));
    const double critical = IsNull(critical_) ? 0 : critical_;
    for (int panel = 0; panel < 3; ++panel) {
        // An empty panel keeps just its frame and label. This also guards the divisions below,
        // since common and own are at least 1 once the totals are not zero.
        if (totals_[panel] == 0 || totals_[0] == 0 || common == 0) continue;
        const int top = panel * p, bottom = (panel + 1) * p;
        const int own = *std::max_element(std::begin(counts_[panel]), std::end(counts_[panel]));
        dc.SelectObject(&bars);
        dc.SelectStockObject(NULL_PEN);
        for (int i = 0; i < 49; ++i) {
            // The tallest possible bar ends 5 pixels below the panel's top. With p = 30, 8
            // residuals out of a common maximum of 20 give 8 * 25 / 20 = 10 pixels. A bar of less
            // than one pixel is left out.
            const int height = static_cast<int>(static_cast<double>(counts_[panel][i]) * (p - 5) / common);
            if (height <= 0) continue;
            // Both edges are cut from multiples of the same width, so a bar starts where its
            // neighbour ends. At width 100, bins 1 and 2 cover 2 to 4 and 4 to 6.
            dc.FillRect(CRect(static_cast<int>(i * w), bottom - height, static_cast<int>((i + 1) * w), bottom), &bars);
        }
        dc.SelectStockObject(NULL_BRUSH);
        dc.SelectObject(&dotted);
        // One unit of the residual is four bins wide. At width 100 a critical value of 2 gives 4 *
        // 2.04 * 2 = 16.3, cut to 16, and the dotted lines stand at 66 and 34.
        const int offset = static_cast<int>(4 * w * critical);
        for (int x : {width_ / 2 + offset, width_ / 2 - offset}) {
            dc.MoveTo(x, top + 1);
            dc.LineTo(x, bottom - 1);
        }
        dc.SelectObject(&solid);
        // The ticks invert the pixels under them, so they show on the blue bars as well as on
        // white. The former mode is restored before the text and the curve are drawn.
        const int oldRop = dc.SetROP2(R2_NOT);
        // The axis runs from -6 to 6, so a twelfth of the width is one unit. At width 100 the
        // ticks stand at 8, 16 and so on to 91; the one at the right edge is left out.
        for (int k = 1; width_ * k / 12 < width_; ++k) {
            dc.MoveTo(width_ * k / 12, bottom);
            dc.LineTo(width_ * k / 12, bottom - 12);
        }
        dc.SetROP2(oldRop);
        if (panel == 0) {
            tString text;
            text.Format(LoadStr(40248), critical);
            dc.TextOut(width_ / 2 + 6 - offset, 6 - f - d, text.GetString());
        }
        const double n = totals_[panel];
        // One point at the bottom left corner and 121 samples, from -6 to 6 in steps of 0.1, make
        // the 122 points.
        POINT curve[122];
        curve[0] = POINT{0, bottom};
        for (int i = 0; i <= 120; ++i) {
            const double z = (i - 60) * 0.1;
            const double phi = std::exp(-z * z / 2) / std::sqrt(2 * M_PI);
            // The normal density times the bin width and the number of residuals is the count
            // expected in a bin. With 200 residuals that is 0.399 * 0.25 * 200 = 19.9 at the
            // centre; with p = 30 and a tallest bin of 20 it stands 29.9 pixels high.
            int y = static_cast<int>(bottom - phi * 0.25 * n * p / own);
            // Where the curve is higher than the panel it is cut at the panel's top edge, so that
            // it does not run into the one above.
            y = std::max(y, panel == 0 ? 0 : top);
            curve[i + 1] = POINT{static_cast<int>(i * width_ / 120), y};
        }
        dc.Polyline(curve, 122);
    }
    // The pens and the brush are locals, so they must be deselected before they are destroyed on
    // return.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    surface_.Write(name);
    return name;
}

// ---- the sections

namespace {

// The text of a value the run does not give.
constexpr unsigned kNoValueText = 56828;

// Serves the histogram, the ellipse gallery and the precision table. Plain fields are registered
// with the address of a member, so Write changes the member and then writes the section. Names
// that cause work, such as drawing an image, moving to the next station or setting a size, go
// through Unknown.
class tEllipseReportCustomization : public tAdjustFieldCustomization {
public:
    explicit tEllipseReportCustomization(tAdjustNetwork& network)
        : network(network), ellipses(&network), histogram(&network)
    {
        // An offset of 0 with 4 decimals shows distances with four places, whatever the display
        // settings say.
        AddTypeFormat(sftDistance, 0, 4);
        stations = KeltorNetworkCalls().GetNumberOfStations(network.Handle());
        datum = network.Settings().DatumName();
        // The size texts start from the painters' default sizes and are rewritten when the
        // template sets a size.
        heightText.Format(LoadStr(40249), ellipses.Height());
        widthText.Format(LoadStr(43144), ellipses.Width());
        histogramHeightText.Format(LoadStr(40250), histogram.Height());
        histogramWidthText.Format(LoadStr(43146), histogram.Width());
        const tAdjustRelativePrecision& precision = network.RelativePrecision();
        // Kinds 0 and 1 have a text of their own; any other kind leaves the format field empty.
        const auto format = [](std::int32_t kind) { return kind == 0 ? tString(LoadStr(40271)) : kind == 1 ? tString(LoadStr(40272)) : tString(); };
        hPrecisionFormat = format(precision.hzPrecisionDisplay);
        precisionFormat3D = format(precision.precisionDisplay3D);
        legend = LoadStr(network.Ellipses().ElevationReference() > 0 ? 43149 : 43148);
        AddField("ObsNum", sftLong, &obsNum);
        AddField("TableNum", sftLong, &tableNum);
        AddField("ObsFromPointName", sftString, &fromName);
        AddField("ObsToPointName", sftString, &toName);
        AddField("ObsBSPointName", sftString, &thirdName);
        // Shares its member with ObsFromPointName: the gallery and the precision table both set
        // fromName before they write their sections.
        AddField("PointName", sftString, &fromName);
        AddField("PointName1", sftString, &slotName[0]);
        AddField("PointName2", sftString, &slotName[1]);
        AddField("PointName3", sftString, &slotName[2]);
        AddField("ObsAzimuth", 99, &azimuth, true);
        AddField("ObsAzErrorEst", 149, &azimuthError, true);
        AddField("ObsDeltaHt", 76, &heightDifference);
        AddField("ObsDeltaHtErrorEst", 76, &heightError);
        AddField("ObsDeltaElev", 75, &elevationDifference);
        AddField("ObsDeltaElevErrorEst", 75, &elevationError);
        AddField("ObsDistance", sftDistance, &distance);
        AddField("ObsDistErrorEst", sftDistance, &distanceError);
        AddField("ObsHPrecision", sftString, &hPrecision);
        AddField("Obs3DPrecision", sftString, &precision3D);
        AddField("ObsHPrecisionFormat", sftString, &hPrecisionFormat);
        AddField("Obs3DPrecisionFormat", sftString, &precisionFormat3D);
        // The position in this list is the case number in Unknown, so the two must be changed
        // together.
        for (const char* name : {"EllipseImageName1", "EllipseImageName2", "EllipseImageName3", "HistogramImageName",
                                 "EllipseTickSize", "BivariateSigmaScalar", "UnivariateScalar", "NextEllipseContext",
                                 "Datum", "EllipseBarLegend"})
            special.push_back(tString(name).Lower());
        // Kept apart from the names above because they arrive with a value attached, as in
        // "ellipseimagewidth=200", and are found by their text inside the name. The order matches
        // the texts and numbers arrays in Unknown.
        for (const char* name : {"EllipseImageHeight", "EllipseImageWidth", "HistogramImageHeight", "HistogramImageWidth"})
            setters.push_back(tString(name).Lower());
    }

    // The next station with an ellipse after the current one: 1 when found.
    int NextEllipseStation()
    {
        const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
        for (++current; current <= stations; ++current) {
            KT_Station record{};
            KT_StationResults results{};
            if (engine.GetStationDataByNumber(network.Handle(), 1, current, &record) != 0) continue;
            if (engine.GetStationAdjustResults(network.Handle(), current, &results) != 0) continue;
            currentPoint = record.pointId;
            // Asking for the name also draws and writes the image. A point without a stored
            // ellipse gets the shared white image and therefore counts as found.
            if (ellipses.ImageName(current, currentPoint) == "Blank.gif") continue;
            fromName = tString(MakePlainText(tAdjustNetwork::PointName(record.name).GetString()));
            return 1;
        }
        currentPoint = 0;
        fromName = "\xC2\xA0";  // a no-break space: the value is escaped in the page
        return 0;
    }
    // Copies the current station into one of the three places of a row. After the last station
    // that is a blank name with point 0, for which the painter answers "Blank.gif".
    void Slot(int i)
    {
        slotName[i] = fromName;
        slotStation[i] = current;
        slotPoint[i] = currentPoint;
    }

    tAdjustNetwork& network;
    // The painters belong to the customisation, so their surfaces last from the first image to the
    // end of the whole block.
    tEllipseImagePainter ellipses;
    tHistogramPainter histogram;
    int stations = 0;
    int current = -1;
    long currentPoint = 0;
    tString slotName[3] = {"?", "?", "?"};
    // The image fields read these when the template asks for them, so all three places must be
    // filled before the row section is written.
    int slotStation[3] = {-1, -1, -1};
    long slotPoint[3] = {-1, -1, -1};
    std::int32_t obsNum = -1, tableNum = -1;
    tString fromName = "?", toName = "?", thirdName = "?", hPrecision = "?", precision3D = "?", hPrecisionFormat,
            precisionFormat3D, imageName = "\"img.jpg\"", heightText, widthText, histogramHeightText,
            histogramWidthText, datum, legend, answer;
    double azimuth = kNull, azimuthError = kNull, heightDifference = kNull, heightError = kNull,
           elevationDifference = kNull, elevationError = kNull, distance = kNull, distanceError = kNull;
    double tick = kNull, bivariate = kNull, univariate = kNull;

protected:
    void* Unknown(tString name, tSurveyFieldTypes& type) override
    {
        const char* key = name.GetString();
        int index = -1;
        for (std::size_t i = 0; i < special.size(); ++i)
            if (std::strcmp(special[i].GetString(), key) == 0) index = static_cast<int>(i);
        const auto text = [&type](tString& value) -> void* {
            type = sftString;
            return &value;
        };
        // The number is copied into a member because a pointer to it is returned. A null is handed
        // back as it is, without being formatted.
        const auto formatted = [&](double value, tSurveyFieldTypes t) -> void* {
            real_ = value;
            type = t;
            if (IsNull(real_)) return &real_;
            return FormatByType(&real_, type);
        };
        switch (index) {
        case 0: case 1: case 2:
            // The image is drawn at the moment the template asks for its name, from the station
            // stored in that place of the row.
            imageName = ellipses.ImageName(slotStation[index], slotPoint[index]);
            return text(imageName);
        case 3:
            imageName = histogram.ImageName();
            return text(imageName);
        case 4: return formatted(ellipses.TickSize(), sftDistance);
        case 5: return formatted(bivariate, sftDouble);
        case 6: return formatted(univariate, sftDouble);
        // Lets the template itself move to the next station; the field has no value to show.
        case 7:
            NextEllipseStation();
            return nullptr;
        case 8: return text(datum);
        case 9: return text(legend);
        default: break;
        }
        // A name that contains one of the size fields sets the size if a number follows the equals
        // sign. Without a readable number the present text is returned unchanged.
        for (std::size_t i = 0; i < setters.size(); ++i) {
            const char* at = std::strstr(key, setters[i].GetString());
            if (!at) continue;
            const char* equals = std::strchr(key, '=');
            long value = 0;
            const bool read = equals && tConvert::Long(tString(equals + 1), sftLong, value);
            tString* texts[4] = {&heightText, &widthText, &histogramHeightText, &histogramWidthText};
            const unsigned numbers[4] = {40249, 43144, 40250, 43146};
            if (read) {
                if (i == 0) ellipses.SetHeight(static_cast<int>(value));
                if (i == 1) ellipses.SetWidth(static_cast<int>(value));
                if (i == 2) histogram.SetHeight(static_cast<int>(value));
                if (i == 3) histogram.SetWidth(static_cast<int>(value));
                // The sizes are read back after setting, because a painter that has already drawn
                // refuses the change. If 200 is asked for while 150 is in force, the text says
                // 150.
                const int now[4] = {ellipses.Height(), ellipses.Width(), histogram.Height(), histogram.Width()};
                texts[i]->Format(LoadStr(numbers[i]), now[i]);
            }
            return text(*texts[i]);
        }
        return tAdjustReportCustomization::GetValue(name, type);
    }

private:
    std::vector<tString> special, setters;
    double real_ = kNull;
};

}  // namespace

// Writes the histogram in every report, then the gallery and the precision table as the options
// choose. One customisation serves them all, so values set for one block stay until the next sets
// them. Without a network it writes nothing and answers 1.
int tEllipseReportWriter::Write(tReporterBase& reporter)
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return 1;
    tEllipseReportCustomization c(*network);
    const std::uint16_t options = adjust_report::ReportOptions();
    c.fromName = "?";
    // The values start at zero here, not at null, for the sections written before the first pair
    // is read.
    c.azimuth = c.azimuthError = c.heightDifference = c.heightError = 0;
    c.elevationDifference = c.elevationError = c.distance = c.distanceError = 0;
    c.hPrecision.Empty();
    c.precision3D.Empty();
    c.bivariate = network->Ellipses().BivariateScalar();
    c.univariate = network->Ellipses().UnivariateScalar();

    reporter.OutputSection("HistogramHeader", &c);
    reporter.OutputSection("Histogram", &c);

    if (options & 0x20) {
        c.tick = c.ellipses.TickSize();
        reporter.OutputSection("ErrorEllipseHeader", &c);
        // The search steps forward before it looks, so 0 makes it begin with station 1.
        c.current = 0;
        // The loop condition finds the first station of a row and the body the other two. With
        // four ellipses the first row shows 1, 2 and 3, the second shows 4 and two blanks, and the
        // next search ends the loop.
        while (c.NextEllipseStation()) {
            c.Slot(0);
            c.NextEllipseStation();
            c.Slot(1);
            c.NextEllipseStation();
            c.Slot(2);
            reporter.OutputSection("ErrorEllipse", &c);
        }
        reporter.OutputSection("ErrorEllipseFooter", &c);
    }

    if (options & 0x40) {
        const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
        const int handle = network->Handle();
        reporter.OutputSection("CovariantValuesHeader", &c);
        tNetObservations& observations = network->ObservationsAsTheyAre();
        // Stays open for the whole table and is closed after the footer. There is no return in
        // between, and one added there would have to close it too.
        observations.OpenAdapters();
        // The two kinds are 16-bit values at bytes 4 and 6, copied out with memcpy because the
        // byte array need not be aligned for them. The buffer starts as zeros, so a definition
        // that is not filled in reads as kind 0 for both.
        unsigned char definition[64] = {};
        engine.GetRelativePrecisionDefinition(handle, definition);
        std::int16_t hKind = 0, kind3D = 0;
        std::memcpy(&hKind, definition + 4, 2);
        std::memcpy(&kind3D, definition + 6, 2);
        // Kind 2 switches a precision off. The same two flags control the header parts and the row
        // parts, which keeps the columns in step.
        const bool hReported = hKind != 2, reported3D = kind3D != 2;
        reporter.OutputSection("CovarianceTableHeader", &c);
        if (hReported) reporter.OutputSection("CovarianceTableHeader_HPrec", &c);
        if (reported3D) reporter.OutputSection("CovarianceTableHeader_3DPrec", &c);
        reporter.OutputSection("CovarianceTableHeader_End", &c);
        const tAdjustControls& controls = network->Controls();
        // When the run reduced or restricted its covariant terms, request 8 is used and a pair may
        // come back without a result, which the loop below checks for.
        const int request = controls.reducedColumnProfile || controls.restrictCovariantTerms ? 8 : 0;
        tAdjustStationTable& stationTable = network->StationsAsTheyAre();
        const bool horizontal = stationTable.HorizontalCounts();
        const bool heights = stationTable.HeightsCount();
        const auto nameOf = [](const KT_Station& record) {
            return tString(MakePlainText(tAdjustNetwork::PointName(record.name).GetString()));
        };
        for (int i = 1; i <= c.stations; ++i) {
            KT_Station from{};
            if (engine.GetStationDataByNumber(handle, 1, i, &from) != 0) continue;
            c.fromName = nameOf(from);
            // Starting at i + 1 takes each pair once and no station with itself: four stations
            // give six pairs.
            for (int j = i + 1; j <= c.stations; ++j) {
                KT_Station to{};
                if (engine.GetStationDataByNumber(handle, 1, j, &to) != 0) continue;
                KT_RelativeErrors errors{};
                if (engine.GetRelativeAdjustmentErrors(handle, i, j, request, &errors) != 0) continue;
                // A pair not computed in this order is asked for again with the stations
                // exchanged, and is dropped if that gives nothing either. The record is cleared
                // first so that nothing of the first answer remains.
                if (request == 8 && !(errors.status & KT_RelativeComputed)) {
                    errors = KT_RelativeErrors{};
                    if (engine.GetRelativeAdjustmentErrors(handle, j, i, 8, &errors) != 0 ||
                        !(errors.status & KT_RelativeComputed))
                        continue;
                }
                c.toName = nameOf(to);
                const auto precisionText = [](std::int16_t kind, double value, tString& text) {
                    // The ratio truncated; a ratio beyond the integers shows in whole units. Between
                    // two points the run held there is no relative error and so no ratio.
                    if (kind == 0 && !(std::fabs(value) >= 1)) text = LoadStr(kNoValueText);
                    else if (kind == 0 && std::fabs(value) < 9e18) text.Format("1:%lld", static_cast<long long>(value));
                    else if (kind == 0) text.Format("1:%.0f", std::trunc(value));
                    else if (kind == 1) text.Format("%f", value);
                };
                precisionText(hKind, errors.horizontalPrecision, c.hPrecision);
                precisionText(kind3D, errors.threeDPrecision, c.precision3D);
                // Each group needs its status flag for this pair and the station table's general
                // answer. Otherwise it is set to null, since the members still hold the pair
                // before.
                if ((errors.status & KT_RelativeHorizontal) && horizontal) {
                    c.azimuth = tAdjustNetwork::BearingFromDegrees(errors.azimuth);
                    // Wrapped to a signed angle so that a small negative error does not appear as
                    // nearly a full turn.
                    c.azimuthError = adjust_report::WrapSigned(tAdjustNetwork::DLLResidualToRadians(errors.azimuthError));
                    c.distance = errors.distance;
                    c.distanceError = errors.distanceError;
                } else {
                    c.azimuth = c.azimuthError = c.distance = c.distanceError = kNull;
                }
                if ((errors.status & KT_RelativeHeight) && heights) {
                    c.heightDifference = errors.heightDifference;
                    c.heightError = errors.heightError;
                } else {
                    c.heightDifference = c.heightError = kNull;
                }
                if ((errors.status & KT_RelativeElevation) && heights) {
                    c.elevationDifference = errors.elevationDifference;
                    c.elevationError = errors.elevationError;
                } else {
                    c.elevationDifference = c.elevationError = kNull;
                }
                // The first line of a pair is put together from parts, as the header was, with the
                // precision cells between its start and its end. The remaining rows show the same
                // pair from the same members.
                reporter.OutputSection("CovarianceTableRow1", &c);
                if (hReported) reporter.OutputSection("CovarianceTableRow1_HPrec", &c);
                if (reported3D) reporter.OutputSection("CovarianceTableRow1_3DPrec", &c);
                reporter.OutputSection("CovarianceTableRow1_End", &c);
                reporter.OutputSection("CovarianceTableRow2", &c);
                reporter.OutputSection("CovarianceTableRow2A", &c);
                reporter.OutputSection("CovarianceTableRow3", &c);
            }
        }
        reporter.OutputSection("CovarianceTableFooter", &c);
        observations.CloseAdapters();
    }
    return 1;
}
