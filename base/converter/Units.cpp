/*
 * Links unit numbers to factors and to texts. The same number picks a case in the factor switches
 * and a position in the text lists, so their orders must stay in step. StripUnitText cuts a unit
 * text off the end of an input and answers that number, leaving the figure to be read separately.
 */
#include "base/converter/Units.h"

#include "base/converter/NumberStyle.h"

namespace corecvt {

double MetresPerLengthUnit(int unit)
{
    constexpr double foot = 0.3048;
    switch (unit) {
    case 0: return 1.0;
    case 1: return foot;
    case 2: return 0.0254;
    case 3: return 0.9144;
    case 4: return 1000.0;
    case 5: return 1609.344;
    case 6: return 1852.0;
    // The quotient is taken in double, about 0.30480061, so 3937 of these units give 1200 m.
    case 7: return 1200.0 / 3937.0;
    case 8: return 0.001;
    case 9: return 1.0000135965;
    case 10: return 66.0 * foot;
    case 11: return 0.66 * foot;
    case 12: return 0.01;
    default: return 0.0;
    }
}

double SquareMetresPerAreaUnit(int unit)
{
    switch (unit) {
    case 0: return 1.0;
    case 1: return 10000.0;
    case 2: return 0.09290304;
    case 3: return 4046.8564224;   // international acre, 43 560 square feet
    case 4: return 1000000.0;
    case 5: return (1200.0 / 3937.0) * (1200.0 / 3937.0);
    default: return 0.0;
    }
}

const std::vector<std::string>& DefaultLengthUnitTexts()
{
    static const std::vector<std::string> texts = {"m", "ft", "in", "yd", "km", "mi", "nmi", "ftUS",
                                                   "mm", "mN", "ch", "lk", "cm"};
    return texts;
}

const std::vector<std::string>& DefaultAreaUnitTexts()
{
    static const std::vector<std::string> texts = {"m\xC2\xB2", "ha", "ft\xC2\xB2", "ac", "km\xC2\xB2", "ftUS\xC2\xB2"};
    return texts;
}

std::vector<std::string> SplitUnitList(const std::string& list)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // A final line feed adds no empty text, but an empty line further up is kept, so the texts
    // after it keep their unit numbers.
    while (start < list.size()) {
        std::size_t lf = list.find('\n', start);
        if (lf == std::string::npos) {
            out.push_back(list.substr(start));
            break;
        }
        std::string line = list.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        start = lf + 1;
    }
    return out;
}

int StripUnitText(std::string& text, const std::vector<std::string>& texts, const std::vector<std::string>& defaults)
{
    int best = -1;
    std::size_t bestLen = 0;
    auto consider = [&](const std::vector<std::string>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string& u = list[i];
            // Strictly longer matches replace the best one, so a caller's text wins over a default
            // of equal length. For "10 mm", "m" matches first with length 1, then "mm" with length
            // 2, giving unit 8. A text that is nothing but a unit is left alone.
            if (!u.empty() && u.size() > bestLen && text.size() > u.size() && EndsWithNoCase(text, u)) {
                best = static_cast<int>(i);
                bestLen = u.size();
            }
        }
    };
    consider(texts);
    consider(defaults);
    if (best < 0)
        return -1;
    text = Trim(text.substr(0, text.size() - bestLen));
    return best;
}

} // namespace corecvt
