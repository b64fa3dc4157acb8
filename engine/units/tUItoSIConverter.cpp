#include "engine/units/tUItoSIConverter.h"

#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tSpecialTypeConverters.h"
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

// The coordinate system of a grid value: the secondary system or the project's.
long GridSystem(bool secondary) { return secondary ? -3 : -1; }

// One grid value moved between the system's own axes (as the user reads it) and the plain north and
// east axes, the other component 0. Systems whose axes increase north and east leave it as it is.
double OrientatedToPlain(int type, double value, bool secondary)
{
    if (type == 69) return GridFromOrientated(tNEE(0, value, kNullDouble), GridSystem(secondary)).East();
    return GridFromOrientated(tNEE(value, 0, kNullDouble), GridSystem(secondary)).North();
}

double PlainToOrientated(int type, double value, bool secondary)
{
    if (type == 69) return OrientatedFromGrid(tNEE(0, value, kNullDouble), GridSystem(secondary)).East();
    return OrientatedFromGrid(tNEE(value, 0, kNullDouble), GridSystem(secondary)).North();
}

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
            v = OrientatedToPlain(t, v, secondary);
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
            v = PlainToOrientated(t, v, secondary);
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
