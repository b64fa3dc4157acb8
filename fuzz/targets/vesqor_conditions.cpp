// Decision conditions: the bytes are the text, evaluated with measured values and checked only.
#include "fuzz/FuzzTarget.h"
#include "road/roaddata/Conditions.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/LangText.h"

#include <string>

SUITE_FUZZ_TARGET(vesqor_conditions)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The words of the conditions are language texts.
    (void)LoadLanguageLibrary("vesqor");
    RoadDataSeams() = TRoadDataSeams{};
    RoadDataSeams().ShowError = [](const std::string&) {};
    const TMeasureCallback measure = [](int code, double& v) {
        v = code * 1.5 - 2;
        return code != 5;
    };
    const TSurfaceCallback surface = [](int f, const std::string& name, double g, double& v) {
        v = f + g + static_cast<double>(name.size());
        return true;
    };
    (void)EvaluateCondition(text, false, measure, surface, [](const std::string& n) { return n.size() < 8; });
    (void)EvaluateCondition(text, true, measure, surface);
    RoadDataSeams() = TRoadDataSeams{};
    return 0;
}
