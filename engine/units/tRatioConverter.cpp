#include "engine/units/tRatioConverter.h"

#include "engine/base/TempHeap.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tDisplaySettings.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kScaleInchesPerMetre = 39.37007874012;
constexpr double kScaleFeetPerMetre = 3.28083989501;

tString TrimSpaces(const tString& text) { return text.Strip(tString::StripBoth, " ", true); }

std::unique_ptr<tTypedConverterBase<double>> RealClone()
{
    return std::unique_ptr<tTypedConverterBase<double>>(tTypeConversionLibrary::GetLibrary()->RealValueCvtr(sftDouble)->Clone());
}

void SetPlaces(tTypedConverterBase<double>& converter, long places)
{
    tCOMConverterAbs<double>* c = converter.Component();
    if (c && c->IsKindOf(kCvtRealConverterAbs))
        static_cast<tCOMRealConverterAbs*>(c)->PutDecimalPlaces(places);
}

tString RemoveFirst(const tString& text, const char* part)
{
    if (!part || !*part)
        return text;
    return text.ReplaceFirst(part, "");
}

} // namespace

tRatio tScaleConverter::Shown(tRatio ratio, int& firstPlaces, int& secondPlaces) const
{
    firstPlaces = secondPlaces = -1;
    if (m_mode == 0)
        firstPlaces = secondPlaces = 0;
    else if (m_mode == 1)
        secondPlaces = 0;
    if (ratio.IsNull() || ratio.Numerator() == 0.0 || ratio.Denominator() == 0.0)
        return ratio;
    switch (m_mode) {
    case 0: return ratio.ScaleNumeratorTo(1.0);
    case 1: return ratio.ScaleDenominatorTo(1.0);
    case 3:
        return std::fabs(ratio.Denominator()) >= std::fabs(ratio.Numerator()) ? ratio.ScaleNumeratorTo(1.0)
                                                                              : ratio.ScaleDenominatorTo(1.0);
    default: return ratio;
    }
}

void tScaleConverter::Numbers(tRatio ratio, tString& first, tString& second) const
{
    int firstPlaces = -1, secondPlaces = -1;
    const tRatio shown = Shown(ratio, firstPlaces, secondPlaces);
    std::unique_ptr<tTypedConverterBase<double>> clone = RealClone();
    if (firstPlaces == 0)
        SetPlaces(*clone, 0);
    clone->ToString(shown.Numerator(), first);
    if (secondPlaces == 0)
        SetPlaces(*clone, 0);
    clone->ToString(shown.Denominator(), second);
}

tString tScaleConverter::ToString(tRatio ratio) const
{
    tString first, second;
    Numbers(ratio, first, second);
    return first + ":" + second;
}

tString tScaleConverter::AsString() const
{
    if (m_ratio.IsNull())
        return tDisplaySettings::GlobalNullString();
    return ToString(m_ratio);
}

tFormatError tScaleConverter::ReadParts(const tString& before, const tString& after, double& first, double& second) const
{
    std::unique_ptr<tTypedConverterBase<double>> clone = RealClone();
    if (!clone->FromString(before, first))
        return tFormatError(feInvalidNumber);
    if (!clone->FromString(after, second))
        return tFormatError(feInvalidNumber);
    return tFormatError(feNoError);
}

tFormatError tScaleConverter::ReadRatio(const tString& before, const tString& after, double firstPerMetre,
                                        double secondPerMetre)
{
    double first = 0, second = 0;
    tFormatError error = ReadParts(before, after, first, second);
    if (error.ErrorCode() != 0)
        return error;
    if (first == kNullDouble)
        first = 1.0;
    if (first == 0.0 && second == 0.0)
        return tFormatError(feZeroToZero);
    m_ratio = tRatio(first / firstPerMetre, second == kNullDouble ? kNullDouble : second / secondPerMetre);
    return tFormatError(feNoError);
}

tFormatError tScaleConverter::AsString(const tString& input)
{
    const tString text = TrimSpaces(input);
    if (text.IsEmpty() || text.CompareNoCase(tDisplaySettings::GlobalNullString()) == 0) {
        m_ratio = tRatio();
        return tFormatError(feNoError);
    }
    const int colon = text.Find(':');
    const tString before = colon < 0 ? tString() : TrimSpaces(text.Mid(0, colon));
    const tString after = colon < 0 ? text : TrimSpaces(text.Mid(colon + 1));
    return ReadRatio(before, after, 1.0, 1.0);
}

tString tScaleInchToFeetConverter::AsString() const
{
    if (m_ratio.IsNull())
        return tDisplaySettings::GlobalNullString();
    const tRatio engineering(m_ratio.Numerator() * kScaleInchesPerMetre, m_ratio.Denominator() * kScaleFeetPerMetre);
    tString first, second;
    Numbers(engineering, first, second);
    const char* words = LoadStr(1416);
    const tString inch(Token(words, 1)), equals(Token(words, 2)), feet(Token(words, 4));
    return first + inch + " " + equals + " " + second + " " + feet;
}

tFormatError tScaleInchToFeetConverter::AsString(const tString& input)
{
    const tString text = TrimSpaces(input);
    if (text.IsEmpty() || text.CompareNoCase(tDisplaySettings::GlobalNullString()) == 0) {
        m_ratio = tRatio();
        return tFormatError(feNoError);
    }
    const char* words = LoadStr(1416);
    const tString inch(Token(words, 1)), equals(Token(words, 2)), feet(Token(words, 4));
    const int at = equals.IsEmpty() ? -1 : text.Find(equals.GetString());
    const tString before = at < 0 ? tString() : TrimSpaces(text.Mid(0, at));
    const tString after = at < 0 ? text : TrimSpaces(text.Mid(at + equals.GetLength()));
    return ReadRatio(TrimSpaces(RemoveFirst(before, inch.GetString())), TrimSpaces(RemoveFirst(after, feet.GetString())),
                     kScaleInchesPerMetre, kScaleFeetPerMetre);
}
