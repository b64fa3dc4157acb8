/*
 * Fills the plot settings array from two caret-separated system strings and some single system
 * values. PlotSettingFields cuts the strings up, and each field is then read as a number, a pair
 * of numbers or a word that ChoiceValue turns into a code. Element 26 is not written, so it keeps
 * the caller's value.
 */
#include "road/display/PlotSettings.h"

#include <cmath>

#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

// The added caret closes the last field, so "a^b" counts 2 and an empty text counts 1. Fields past
// the twelfth are dropped.
std::array<std::string, 12> PlotSettingFields(const std::string& text, int& count)
{
    std::array<std::string, 12> fields;
    const std::string all = text + "^";
    count = 0;
    size_t start = 0;
    while (count < 12) {
        const size_t end = all.find('^', start);
        if (end == std::string::npos) break;
        fields[static_cast<size_t>(count++)] = TruncStr(TrimTrailingSpaces(all.substr(start, end - start)), 15);
        start = end + 1;
    }
    return fields;
}

void ChoiceValue(int kind, const std::string& text, double& value)
{
    const std::string t = TruncStr(text, 15);
    auto has = [&](const char* s) { return t.find(s) != std::string::npos; };
    switch (kind) {
    case 18:
    case 21: value = has("Y") ? 1 : 2; break;
    case 20:
        value = has("None") ? 1 : has("Cross") ? 2 : has("Border") ? 3 : has("Both") ? 4 : has("Full grid") ? 5 : has("Lat/Long") ? 6 : 1;
        break;
    // Letters add up in whatever order they stand: "LS" gives 16 + 4 = 20.
    case 24: value = 16 * has("L") + 8 * has("P") + 4 * has("S") + 2 * has("D") + 1 * has("A"); break;
    default: value = 0; break;
    }
}

void ReadPlotSettings(TPlotSettings& settings)
{
    std::array<double, 28>& v = settings.Values;
    int count8 = 0, count9 = 0;
    const auto f8 = PlotSettingFields(ReadSysDatString(8), count8);
    const auto f9 = PlotSettingFields(ReadSysDatString(9), count9);
    auto first = [](const std::string& field) { return ParseNumberPair(field).first; };
    auto second = [](const std::string& field) { return ParseNumberPair(field).second; };
    // Fields are numbered from 1.
    v[1] = first(f9[0]);
    v[2] = first(f9[1]);
    v[3] = second(f9[1]);
    v[4] = first(f9[2]);
    v[5] = second(f9[2]);
    v[6] = first(f9[3]);
    v[7] = second(f9[3]);
    v[8] = first(f9[4]);
    for (int i = 9; i <= 14; ++i) v[static_cast<size_t>(i)] = first(f9[static_cast<size_t>(i - 4)]);
    ChoiceValue(18, f8[1], v[18]);
    v[19] = first(f8[2]);
    v[20] = first(f8[3]);
    // A field that reads as 0 is tried as a word, so "Border" gives 3 and an empty field 1.
    if (v[20] == 0) ChoiceValue(20, f8[3], v[20]);
    ChoiceValue(21, f8[4], v[21]);
    v[22] = first(f8[5]);
    v[23] = first(f8[6]);
    ChoiceValue(24, f8[7], v[24]);
    v[27] = count9 == 11 ? 3 : first(f9[11]);
    v[17] = ReadSysDatInteger(331);
    v[25] = ReadSysDatInteger(31);
    static const double paper[12][2] = {{10600, 7500}, {7500, 5300}, {5200, 3600}, {3600, 2550}, {2300, 1630}, {0, 0},
                                        {2337, 1651},  {3429, 2413}, {5080, 3556}, {6858, 4848}, {10668, 7366}, {0, 0}};
    long n = std::lround(v[17]);
    // Codes 5 and 11 take their size from system values, so their zero rows in the table are not
    // read. Codes outside 0 to 11 become 1, in v[17] too, keeping code and size in step.
    if (n == 5 || n == 11) {
        v[15] = static_cast<double>(ReadSysDatFloat(22));
        v[16] = static_cast<double>(ReadSysDatFloat(122));
    } else {
        if (n < 0 || n > 11) {
            n = 1;
            v[17] = 1;
        }
        v[15] = paper[n][0];
        v[16] = paper[n][1];
    }
    v[0] = 0;
}
