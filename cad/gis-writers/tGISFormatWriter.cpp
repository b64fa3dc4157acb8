/*
 * Holds what the format writers share: formatting of coordinates as text, and the gathering of
 * features into batches. AddFeature takes a feature, files it in the group of its class, widens
 * the extent and counts it; when the batch is full, CountFeature has the derived class write the
 * groups and then empties them. Finish writes what is left and closes the output. The formatter
 * sets up its converters from the settings at first use and chooses angles or lengths by
 * CoordinateKind, 2 for latitude and longitude and 3 for grid coordinates.
 */
#include "cad/gis-writers/tGISFormatWriter.h"

#include "cad/gis-export/tGISFeature.h"
#include "engine/base/ResourceStrings.h"
#include "engine/base/TempHeap.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/units/tBasicConverters.h"
#include "platform/win/CodePage.h"

#include <string>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

// unit is an index into the factor table: 2500 metres in unit 4 give 2500 * 0.001 = 2.5.
double LengthFromMetres(double metres, std::uint32_t unit)
{
    static constexpr double kFactors[13] = {1.0,
                                            3.28083989501,
                                            39.37007874012,
                                            1.0936132983366667,
                                            0.001,
                                            0.0006213711922367424,
                                            0.0005399568034557236,
                                            3.28083333333,
                                            1000.0,
                                            0.999986403685,
                                            0.0497096953789394,
                                            4.97096953789394,
                                            100.0};
    // Tested before the null value, so an unknown unit gives 0.0 even for kNullDouble. A negative
    // number converted to the unsigned parameter ends up here too.
    if (unit > 12)
        return 0.0;
    // Null must not be multiplied, or it would no longer compare equal to kNullDouble and would
    // pass for a length.
    if (metres == kNullDouble || unit == 0)
        return metres;
    return metres * kFactors[unit];
}

tString GISOpenMessage(const tString& path) { return tString(Format(LoadStr(kGISCannotOpen), path.GetString())); }

// The resource text carries the marker ^1 where the insert belongs, such as a path.
tString GISMessage(unsigned text, const tString& insert)
{
    return tString(LoadStr(text)).Replace("^1", insert.GetString());
}

// ---- tGISCoordinateFormatter -------------------------------------------------------------------

tGISCoordinateFormatter::tGISCoordinateFormatter(tGISCoordinateSettings settings)
    : settings_(std::move(settings)),
      real_(kNullDouble),
      latitude_(kNullDouble),
      longitude_(kNullDouble),
      coordinate_(kNullDouble),
      height_(kNullDouble)
{
}

tGISCoordinateFormatter::~tGISCoordinateFormatter() = default;

// Called lazily by the formatting methods through prepared_. Decimals, units and symbols are
// copied into the converters here, once, so a later change of those settings would not reach them.
void tGISCoordinateFormatter::Prepare()
{
    prepared_ = 1;
    const tGISCoordinateSettings& s = settings_;
    real_.DecimalPlaces(static_cast<unsigned>(s.AngleDecimals));
    real_.ShowUnits(0, 1);
    real_.DecimalFill(1);
    // Without signs the hemisphere symbol tells the side, so a minus would state it twice: -12.5
    // degrees of latitude becomes 12.5 followed by the south symbol.
    if (s.SignedAngles == 0)
        real_.SignDisplay(sdNever);
    tCOMLatitudeConverter* lat = latitude_.GetConverter();
    tCOMLongitudeConverter* lon = longitude_.GetConverter();
    for (tCOMAngleConverterAbs* c : {static_cast<tCOMAngleConverterAbs*>(lat), static_cast<tCOMAngleConverterAbs*>(lon)}) {
        if (!c)
            continue;
        // Blanks in place of the symbols separate degrees, minutes and seconds by spaces; Stripped
        // then removes those at the ends of the text.
        c->PutDegreesSymbol(" ");
        c->PutMinutesSymbol(" ");
        c->PutSecondsSymbol(" ");
    }
    // Signed angles reuse the hemisphere mechanism: the symbol moves to the front and becomes + or
    // -, which makes a southern or western angle start with a minus.
    if (s.SignedAngles == 1) {
        if (lat) {
            lat->PutUsePrefix(true);
            lat->PutNorthSymbol("+");
            lat->PutSouthSymbol("-");
        }
        if (lon) {
            lon->PutUsePrefix(true);
            lon->PutEastSymbol("+");
            lon->PutWestSymbol("-");
        }
    }
    for (tAngleConverter* c : {static_cast<tAngleConverter*>(&latitude_), static_cast<tAngleConverter*>(&longitude_)}) {
        c->DecimalPlaces(static_cast<unsigned>(s.AngleDecimals));
        if (s.AngleFormat == 4)
            c->AngleFormat(static_cast<tAngleFormat>(1));
    }
    coordinate_.DecimalPlaces(static_cast<unsigned>(s.CoordinateDecimals));
    if (tCOMLengthConverter* c = coordinate_.GetConverter())
        c->PutUnits(s.CoordinateUnits);
    coordinate_.ShowUnits(0, 1);
    coordinate_.DecimalFill(1);
    height_.DecimalPlaces(static_cast<unsigned>(s.HeightDecimals));
    if (tCOMLengthConverter* c = height_.GetConverter())
        c->PutUnits(s.HeightUnits);
    height_.ShowUnits(0, 1);
    height_.DecimalFill(1);
}

tString tGISCoordinateFormatter::Stripped(const tString& text) { return text.Strip(tString::StripBoth, " ", true); }

// Serves the plain decimal formats; formats 3 and 4 get their symbols from the angle converters
// themselves. With signed angles the text is returned as it is.
tString tGISCoordinateFormatter::AppendHemisphere(double value, const tString& text, int longitude)
{
    if (!prepared_)
        Prepare();
    if (settings_.SignedAngles)
        return text;
    // Zero counts as north or east. The negated test puts NaN on the south or west side.
    const bool negative = !(value >= 0.0);
    tString symbol;
    if (longitude) {
        if (tCOMLongitudeConverter* c = longitude_.GetConverter())
            symbol = negative ? c->GetWestSymbol() : c->GetEastSymbol();
    } else if (tCOMLatitudeConverter* c = latitude_.GetConverter()) {
        symbol = negative ? c->GetSouthSymbol() : c->GetNorthSymbol();
    }
    return text + symbol;
}

// Degrees as decimal degrees, minutes or seconds, or through the angle converter.
tString tGISCoordinateFormatter::FormatDegrees(double degrees, int longitude)
{
    const std::int32_t format = settings_.AngleFormat;
    if (format <= 2 && format >= 0) {
        double v = degrees;
        // Format 0 keeps degrees, 1 gives minutes and 2 seconds: 1.5 degrees become 90 or 5400.
        // Null is left unscaled so that the converter can still tell it.
        if (v != kNullDouble)
            v = format == 1 ? v * 60.0 : format == 2 ? v * 3600.0 : v;
        real_.AsDouble(v);
        return Stripped(AppendHemisphere(v, real_.AsString(), longitude));
    }
    if (format == 3 || format == 4) {
        tAngleConverter& c = longitude ? static_cast<tAngleConverter&>(longitude_) : static_cast<tAngleConverter&>(latitude_);
        // The angle converters work in radians, as FormatAngle hands them its value unchanged.
        c.AsDouble(degrees == kNullDouble ? kNullDouble : degrees * kRadiansPerDegree);
        return Stripped(c.AsString());
    }
    return tString();
}

// Takes radians, where FormatDegrees takes degrees. Formats 3 and 4 go straight to the converter
// without a detour through degrees; the others are converted and passed on, so 0.5235987756 is
// formatted as 30.
tString tGISCoordinateFormatter::FormatAngle(double radians, int longitude)
{
    const std::int32_t format = settings_.AngleFormat;
    if (format == 3 || format == 4) {
        tAngleConverter& c = longitude ? static_cast<tAngleConverter&>(longitude_) : static_cast<tAngleConverter&>(latitude_);
        c.AsDouble(radians);
        return Stripped(c.AsString());
    }
    return FormatDegrees(radians == kNullDouble ? kNullDouble : radians * kDegreesPerRadian, longitude);
}

// A unit of 0 or more applies to this call only; -1 keeps the unit that Prepare set.
tString tGISCoordinateFormatter::FormatLength(tLengthConverter& converter, double value, int unit)
{
    tCOMLengthConverter* c = converter.GetConverter();
    const long held = c ? c->GetUnits() : 0;
    if (c && unit >= 0)
        c->PutUnits(unit);
    converter.AsDouble(value);
    tString text = Stripped(converter.AsString());
    // The converter is shared by later calls, so its unit must be put back, or the next
    // FormatCoordX would print in the wrong one.
    if (c && unit >= 0)
        c->PutUnits(held);
    return text;
}

// X is the longitude or the east value, Y the latitude or the north value. The angles of a world
// coordinate are in radians and go through FormatAngle, and lengths are shown in the units of the
// settings. Other kinds give an empty text.
tString tGISCoordinateFormatter::FormatCoordX(const tTolvarWorldCoord& coord)
{
    if (!prepared_)
        Prepare();
    if (settings_.CoordinateKind == 2)
        return FormatAngle(coord.AsLocalLLH().Longitude(), 1);
    if (settings_.CoordinateKind == 3)
        return FormatLength(coordinate_, coord.AsOrientatedNEE().East(), -1);
    return tString();
}

tString tGISCoordinateFormatter::FormatCoordY(const tTolvarWorldCoord& coord)
{
    if (!prepared_)
        Prepare();
    if (settings_.CoordinateKind == 2)
        return FormatAngle(coord.AsLocalLLH().Latitude(), 0);
    if (settings_.CoordinateKind == 3)
        return FormatLength(coordinate_, coord.AsOrientatedNEE().North(), -1);
    return tString();
}

tString tGISCoordinateFormatter::FormatCoordZ(const tTolvarWorldCoord& coord)
{
    if (!prepared_)
        Prepare();
    if (!settings_.WriteHeights)
        return tString();
    if (settings_.CoordinateKind == 2)
        return FormatLength(height_, coord.AsLocalLLH().Height(), -1);
    if (settings_.CoordinateKind == 3)
        return FormatLength(height_, coord.AsOrientatedNEE().Elevation(), -1);
    return tString();
}

// Takes numbers instead of a world coordinate: degrees for kind 2, so FormatDegrees and not
// FormatAngle, and for kind 3 a length shown in unit 0 rather than in CoordinateUnits.
tString tGISCoordinateFormatter::FormatX(const double* xyz)
{
    if (!prepared_)
        Prepare();
    if (settings_.CoordinateKind == 2)
        return FormatDegrees(xyz[0], 1);
    if (settings_.CoordinateKind == 3)
        return FormatLength(coordinate_, xyz[0], 0);
    return tString();
}

tString tGISCoordinateFormatter::FormatY(const double* xyz)
{
    if (!prepared_)
        Prepare();
    if (settings_.CoordinateKind == 2)
        return FormatDegrees(xyz[1], 0);
    if (settings_.CoordinateKind == 3)
        return FormatLength(coordinate_, xyz[1], 0);
    return tString();
}

tString tGISCoordinateFormatter::FormatZ(const double* xyz)
{
    if (!prepared_)
        Prepare();
    // Heights are lengths for both kinds, so one call serves them. When heights are off the text
    // is empty, not zero.
    if (!settings_.WriteHeights || (settings_.CoordinateKind != 2 && settings_.CoordinateKind != 3))
        return tString();
    return FormatLength(height_, xyz[2], 0);
}

// With OemText set, the UTF-8 text is converted to the OEM code page; otherwise it passes
// unchanged.
tString tGISCoordinateFormatter::ToOutputText(const tString& text)
{
    if (!settings_.OemText)
        return text;
    return tString(win::Utf8ToOemFile(std::string(text.GetString())).c_str());
}

// ---- tGISFormatWriter --------------------------------------------------------------------------

tGISFormatWriter::tGISFormatWriter(const tString& folder, const tString& name, tGISCoordinateFormatter** formatter,
                                   const tGISFeatureSchema* schema)
    : folder_(folder), name_(name), firstName_(name), schema_(schema), groups_(std::make_unique<tGISFeatureGroupList>())
{
    // The writer becomes the owner and deletes the formatter in its destructor; clearing the
    // holder keeps the caller from deleting it a second time.
    if (formatter) {
        formatter_ = *formatter;
        *formatter = nullptr;
    }
    ResetExtent();
}

tGISFormatWriter::~tGISFormatWriter()
{
    delete formatter_;
    groups_->DeleteAll();
}

// Takes the feature over in every case and clears the holder. The caller must not keep a pointer
// to it, since it may be deleted before the call returns, either as rejected or with a full batch.
tOptionalString tGISFormatWriter::AddFeature(tGISFeature** holder)
{
    tGISFeature* feature = holder ? *holder : nullptr;
    if (holder)
        *holder = nullptr;
    if (!feature)
        return tOptionalString();
    // A feature without vertices is kept only if both the writer and the settings allow it. A
    // writer that sets writeEmptyFeatures_ to 0 drops such features whatever the settings say.
    const bool accepted = feature->Vertices().CountOf() > 0 ||
                          (writeEmptyFeatures_ && (!formatter_ || formatter_->Settings().WriteEmptyFeatures));
    if (!accepted || !feature->Definition()) {
        delete feature;
        return CountFeature(true);
    }
    // Groups are matched by name, so features of two definitions with the same name share the
    // group, and the definition, of the first.
    tGISFeatureGroup* group = groups_->FindByName(feature->Definition()->Name());
    if (!group) {
        auto* fresh = new tGISFeatureGroup(feature->Definition());
        group = fresh;
        groups_->Add(fresh);
    }
    group->Features().Add(feature);
    // Must come before CountFeature, which may write the batch: a writer that opens its file then
    // takes scale, origin or text height from this extent.
    Include(*group->Features().At(group->Features().Count() - 1));
    return CountFeature(false);
}

void tGISFormatWriter::Include(const tGISFeature& feature)
{
    const bool grid = formatter_ && formatter_->Settings().CoordinateKind == 3;
    const tGISVertexStatsList& points = feature.Vertices();
    for (std::int32_t i = 0; i < points.CountOf(); ++i) {
        const tGISVertex& v = *points.At(i);
        double c[3];
        if (grid) {
            const tNEE nee = v.AsOrientatedNEE();
            // The extent is kept north or latitude first, east or longitude second, the reverse of
            // the X and Y order of the formatter. GetExtent relies on the same order.
            c[0] = nee.North(), c[1] = nee.East(), c[2] = nee.Elevation();
        } else {
            const tLLH llh = v.AsWGS();
            c[0] = llh.Latitude(), c[1] = llh.Longitude(), c[2] = llh.Height();
        }
        for (int k = 0; k < 3; ++k) {
            // Axes are handled one by one, so a vertex without a height still widens the other
            // two. Heights of 5, null and 3 give a minimum of 3 and a maximum of 5.
            if (c[k] == kNullDouble)
                continue;
            if (minimum_[k] == kNullDouble || minimum_[k] > c[k])
                minimum_[k] = c[k];
            if (maximum_[k] == kNullDouble || maximum_[k] < c[k])
                maximum_[k] = c[k];
        }
        const tTime& t = v.TimeStamp();
        if (!t.IsNull()) {
            if (earliest_.IsNull() || earliest_.Seconds() > t.Seconds())
                earliest_ = t;
            if (latest_.IsNull() || latest_.Seconds() < t.Seconds())
                latest_ = t;
        }
    }
}

// Skipped features count towards the batch as well. received_ and skipped_ run over the whole
// export, while the pending counters start again with each batch.
tOptionalString tGISFormatWriter::CountFeature(bool skipped)
{
    ++received_;
    ++pending_;
    if (skipped) {
        ++skipped_;
        ++pendingSkipped_;
    }
    // The test is greater than, so with a batch size of 100 the groups are written at the 101st
    // feature. They are cleared even if writing failed, and the error goes back through
    // AddFeature.
    if (pending_ > batchSize_) {
        tOptionalString result = WriteGroups();
        (void)ClearGroups();
        pending_ = pendingSkipped_ = batchSteps_ = 0;
        return result;
    }
    return tOptionalString();
}

// WriteGroups is called even when no group is left, which gives a writer the chance to open its
// file for an export without features. Close runs only if the last batch was written.
tOptionalString tGISFormatWriter::Finish()
{
    tOptionalString result = WriteGroups();
    (void)ClearGroups();
    if (!result.IsSet())
        result = Close();
    return result;
}

tOptionalString tGISFormatWriter::ClearGroups()
{
    groups_->DeleteAll();
    return tOptionalString();
}

void tGISFormatWriter::SetName(const tString& name)
{
    // Must run before name_ changes, because a writer with one file per name finishes the current
    // file here and still needs the old name.
    OnNameChange();
    name_ = name;
    // Keeps the first name that was not empty; writers with a single output file are named after
    // it.
    if (firstName_.IsEmpty())
        firstName_ = name;
}

// Kinds other than 2 and 3, or a missing formatter, leave both arguments as the caller set them.
// Without any vertices the corners are made of null values.
void tGISFormatWriter::GetExtent(tTolvarWorldCoord& minimum, tTolvarWorldCoord& maximum) const
{
    const std::int32_t kind = formatter_ ? formatter_->Settings().CoordinateKind : 0;
    const double* corners[2] = {minimum_, maximum_};
    tTolvarWorldCoord* out[2] = {&minimum, &maximum};
    for (int i = 0; i < 2; ++i) {
        const double* c = corners[i];
        if (kind == 2) {
            // Gathered on WGS-84, handed out in the local form.
            tTolvarWorldCoord wgs(-1L);
            wgs.AsWGS(tLLH(c[0], c[1], c[2]), kNullDouble);
            out[i]->AsLocalLLH(wgs.AsLocalLLH(), kNullDouble);
        } else if (kind == 3) {
            out[i]->AsOrientatedNEE(tNEE(c[0], c[1], c[2]), kNullDouble);
        }
    }
}

// Null marks an axis that has seen no value yet, so the next vertex sets both ends. The time span
// in earliest_ and latest_ is not touched.
void tGISFormatWriter::ResetExtent()
{
    for (int k = 0; k < 3; ++k)
        minimum_[k] = maximum_[k] = kNullDouble;
}

// Called by the writers once per feature written or passed over. The callback reports a stop
// through cancel, which the caller sets to 0 beforehand because it is not written here.
void tGISFormatWriter::StepProgress(std::int32_t* cancel)
{
    // Skipped features never reach a group, so they are taken out of the total for this batch.
    const std::uint32_t total = (pending_ - pendingSkipped_) * stepsPerFeature_;
    ++written__;
    ++batchSteps_;
    // Small batches report every step, larger ones only every interval_ steps: with an interval of
    // 50, a total of 30 gives 30 calls and a total of 200 gives 4.
    if (progressOn_ && callback_ && (total < interval_ || batchSteps_ % interval_ == 0))
        callback_(cancel, total, batchSteps_, context_);
}

void tGISFormatWriter::SetProgressCallback(tGISProgressCallback callback, void* context)
{
    // A null callback is ignored and leaves the earlier callback and its context in place, so it
    // cannot be used to switch progress off.
    if (!callback)
        return;
    callback_ = callback;
    context_ = context;
}
