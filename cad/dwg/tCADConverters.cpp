/*
 * Supplies the converters that turn two of the CAD records' field types into text and back. The
 * install function places a factory for each in the shared seams, and the ratio converter adds its
 * own dialog exchange with a range check.
 */
#include "cad/dwg/tCADConverters.h"

#include "cad/shell/tCADSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"

namespace cad_converters {
constexpr unsigned kTwoStateTexts = 59514;
constexpr unsigned kRatioRefused = 59515;
}  // namespace cad_converters

tCADTwoStateConverter::tCADTwoStateConverter()
{
    CreateComponent();
    Add(cadTwoStateNull, tString("NULL"));
    const char* texts = LoadStr(cad_converters::kTwoStateTexts);
    // The order of the resource list decides the meaning: its first text goes with paper, its
    // second with ground.
    Add(cadTwoStatePaper, tString(Token(texts, 0)));
    Add(cadTwoStateGround, tString(Token(texts, 1)));
}

void tCADRatioTypeConverter::DDX(CDataExchange* pDX, int id, double& value, int flags) const
{
    // One method serves both directions; when not saving, it fills the control and returns.
    if (!typeconv_detail::Saving(pDX, id)) {
        // The null value shows an empty field.
        tString text;
        if (!IsNullDouble(value)) ToString(value, text);
        typeconv_detail::SetControlText(pDX, id, text);
        return;
    }
    double v = kNullDouble;
    tString text = typeconv_detail::ControlText(pDX, id);
    // An empty field is the null value (a curve without a billow of its own), unless one is required.
    if (tString(text).Trim().IsEmpty() && !(flags & 0x01)) {
        value = kNullDouble;
        return;
    }
    // A required field left empty comes this far and is tested like any other entry.
    const bool parsed = Converter()->FromString(text, v);
    // The comparisons are negated so that a NaN is refused too. 0 and 1 are refused, 0.5 passes,
    // and a refused entry leaves the caller's value unchanged.
    if (!parsed || IsNullDouble(v) || !(v > 0.0) || !(v < 1.0)) {
        typeconv_detail::Refuse(pDX, 0, typeconv_detail::MessageText(cad_converters::kRatioRefused),
                                static_cast<unsigned>(-1));
        return;
    }
    value = v;
}

void InstallCADConverters()
{
    tCADSeams& seams = tCADSeams::Current();
    // Only empty entries are filled, so a second call changes nothing.
    if (!seams.dimensionSpaceConverter)
        seams.dimensionSpaceConverter = []() -> tTypeConverterBase* {
            return new tEnumTypeConverter<tCADTwoState, tCADTwoStateConverter>(static_cast<tSurveyFieldTypes>(43),
                                                                              new tCADTwoStateConverter);
        };
    if (!seams.curveBillowConverter)
        seams.curveBillowConverter = []() -> tTypeConverterBase* {
            return new tCADRatioTypeConverter(static_cast<tSurveyFieldTypes>(96), new tCOMRealConverter);
        };
}
