#include "engine/units/tUItoSIConverter.h"

#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"

namespace {

constexpr double kSIDegreesToRadians = 0.017453292519943295;
constexpr double kSIRadiansToDegrees = 57.29577951308232;

tCOMLengthConverter* SILengthConverter(int type)
{
    tCOMConverterAbs<double>* c = tTypeConversionLibrary::GetLibrary()->RealValueCvtr(static_cast<tSurveyFieldTypes>(type))->Component();
    return c && c->IsKindOf(kCvtLengthConverter) ? static_cast<tCOMLengthConverter*>(c) : nullptr;
}

// Grid coordinates on the coordinate system's own axes and on the plain north and east axes are
// the same until the coordinate system subsystem supplies the orientation of its systems.
double OrientatedToPlain(double value, bool /*secondary*/) { return value; }
double PlainToOrientated(double value, bool /*secondary*/) { return value; }

bool IsDegreeType(int t) { return t == 118 || t == 119 || t == 121 || t == 122 || t == 148; }

} // namespace

double tUItoSIConverter::AsSI(tSurveyFieldTypes type, double value, bool secondary)
{
    const int t = type;
    if (t == 69 || t == 70 || t == 71 || t == 120 || t == 123 || t == 139 || t == 140 || t == 141) {
        double v = value;
        if (tCOMLengthConverter* length = SILengthConverter(t == 71 || t == 120 || t == 123 ? 71 : 73)) {
            double metres = v;
            if (length->Convert(static_cast<CORECVTLib::cvtLengthUnits>(length->GetUnits()), v, CORECVTLib::cvtMeters, metres))
                v = metres;
        }
        if ((t == 69 || t == 70) && v != kNullDouble)
            v = OrientatedToPlain(v, secondary);
        return v;
    }
    if (IsDegreeType(t))
        return value == kNullDouble ? kNullDouble : value * kSIDegreesToRadians;
    return value;
}

double tUItoSIConverter::AsUI(tSurveyFieldTypes type, double value, bool secondary)
{
    const int t = type;
    if (t == 69 || t == 70 || t == 71 || t == 74 || t == 75 || t == 120 || t == 123 || t == 139 || t == 140 || t == 141) {
        double v = value;
        if ((t == 69 || t == 70) && v != kNullDouble)
            v = PlainToOrientated(v, secondary);
        if (tCOMLengthConverter* length = SILengthConverter(t == 71 || t == 75 || t == 120 || t == 123 ? 71 : 73)) {
            double shown = v;
            if (length->Convert(CORECVTLib::cvtMeters, v, static_cast<CORECVTLib::cvtLengthUnits>(length->GetUnits()), shown))
                v = shown;
        }
        return v;
    }
    if (IsDegreeType(t))
        return value == kNullDouble ? kNullDouble : value * kSIRadiansToDegrees;
    return value;
}
