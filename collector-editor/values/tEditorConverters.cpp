#include "collector-editor/values/tEditorConverters.h"

namespace hobrin {

namespace editorconverters_detail {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiansPerGrad = 0.015707963267948967;

double Scaled(double v, double k)
{
    return v == kGeoNull ? kGeoNull : v * k;
}

// The settings every editor angle converter is made with: the angle format, the three middle
// settings at their defaults (two-digit minutes, degrees-minutes-seconds, no quadrant bearings)
// and the any-form flag.
void Configure(vorna::tAngleConverter& c, std::int32_t format, bool anyForm)
{
    c.QuadrantBearings(0);
    c.TwoDigitMinutes(1);
    c.DegreeStyle(0);
    c.PlainParse(anyForm ? 1 : 0);
    c.AngleFormat(format);
}

}  // namespace editorconverters_detail

tDegreeAngleConverter::tDegreeAngleConverter(double degrees) : tDegreeAngleConverter(degrees, vorna::kAngleSignedDms, true) {}

tDegreeAngleConverter::tDegreeAngleConverter(double degrees, std::int32_t format, bool anyForm)
    : vorna::tAngleConverter(editorconverters_detail::Scaled(degrees, editorconverters_detail::kRadiansPerDegree))
{
    editorconverters_detail::Configure(*this, format, anyForm);
}

vorna::tConverter* tDegreeAngleConverter::IsKindOf(std::int16_t code)
{
    return code == kDegreeAngleConverterType ? this : vorna::tAngleConverter::IsKindOf(code);
}

tLatitudeAngleConverter::tLatitudeAngleConverter(double degrees) : tDegreeAngleConverter(degrees, vorna::kAngleLatitude, false) {}

vorna::tConverter* tLatitudeAngleConverter::IsKindOf(std::int16_t code)
{
    return code == kLatitudeAngleConverterType ? this : tDegreeAngleConverter::IsKindOf(code);
}

tLongitudeAngleConverter::tLongitudeAngleConverter(double degrees)
    : tDegreeAngleConverter(degrees, vorna::kAngleLongitude, false)
{
}

vorna::tConverter* tLongitudeAngleConverter::IsKindOf(std::int16_t code)
{
    return code == kLongitudeAngleConverterType ? this : tDegreeAngleConverter::IsKindOf(code);
}

tGradAngleConverter::tGradAngleConverter(double grads)
    : vorna::tAngleConverter(editorconverters_detail::Scaled(grads, editorconverters_detail::kRadiansPerGrad))
{
    editorconverters_detail::Configure(*this, vorna::kAngleGrads, true);
}

vorna::tConverter* tGradAngleConverter::IsKindOf(std::int16_t code)
{
    return code == kGradAngleConverterType ? this : vorna::tAngleConverter::IsKindOf(code);
}

void SetDecimals(vorna::tRealConverter& c, std::int32_t n)
{
    c.DecimalPlaces(n);
    if (c.DecimalFill())
        c.DecimalFillSize(n == 10000 ? 0 : n);
}

void SetFixed(vorna::tRealConverter& c, bool on)
{
    c.DecimalFill(on ? 1 : 0);
    if (on)
        c.DecimalFillSize(c.DecimalPlaces() == 10000 ? 0 : c.DecimalPlaces());
}

void tMethodList::Clear()
{
    entries_.clear();
    entries_.shrink_to_fit();
    entries_.reserve(16);
}

tCharString tMethodList::TextOf(std::int16_t method) const
{
    for (const Entry& e : entries_)
        if (e.method == method)
            return e.text;
    return tCharString();
}

}  // namespace hobrin
