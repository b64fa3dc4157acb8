#pragma once
// Unit factors and default unit texts of the converter component.

#include <string>
#include <vector>

namespace corecvt {

constexpr int kLengthUnitCount = 13;
constexpr int kAreaUnitCount = 6;

// Metres in one unit of cvtLengthUnits 0 to 12 (exact definitions: international foot 0.3048 m,
// US survey foot 1200/3937 m, Gunter's chain 66 international feet, link a hundredth of a chain,
// German legal metre of the Namibian surveys 1.0000135965 m). 0 for a unit number out of range.
double MetresPerLengthUnit(int unit);
// Square metres in one unit of the area units 0 to 5; 0 out of range.
double SquareMetresPerAreaUnit(int unit);

// The component's own unit texts, used until a caller gives a list.
const std::vector<std::string>& DefaultLengthUnitTexts();
const std::vector<std::string>& DefaultAreaUnitTexts();

// Splits a list of texts each ended by a line feed (a last line without one counts too).
std::vector<std::string> SplitUnitList(const std::string& list);

// Removes a trailing unit text from text: the longest of the given texts (and of the defaults)
// that ends the text, compared without regard to case; answers its unit number or -1.
int StripUnitText(std::string& text, const std::vector<std::string>& texts, const std::vector<std::string>& defaults);

} // namespace corecvt
