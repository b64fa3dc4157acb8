#pragma once
// The plot and annotation values of the numbered settings 8 and 9 ("^"-separated fields) and a few
// numeric settings, as one record of 28 reals from which display defaults are taken.
#include <array>
#include <string>

struct TPlotSettings {
    std::array<double, 28> Values{};
};
static_assert(sizeof(TPlotSettings) == 224);

void ReadPlotSettings(TPlotSettings& settings);
// The number of a choice stored as a word, for the choice kinds 18, 20, 21 and 24; 0 for others.
void ChoiceValue(int kind, const std::string& text, double& value);
// The fields of a setting text: cut at every "^" into at most 12 fields, trailing spaces removed,
// 15 characters kept; the count of fields the text has.
std::array<std::string, 12> PlotSettingFields(const std::string& text, int& count);
