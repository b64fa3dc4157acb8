#pragma once
// The choice of decimal places (0 to 5) on the units options page: value n is shown as "0" with n
// decimals, the texts of the resource list 968.
#include "engine/enumconvert/tCOMEnumConverter.h"

enum tDecimalPlaces : int { dp0 = 0, dp1 = 1, dp2 = 2, dp3 = 3, dp4 = 4, dp5 = 5 };

class tDecimalPlacesConverter : public tCOMEnumConverter<tDecimalPlaces> {
public:
    // Raises E_POINTER when the converter component is not available.
    tDecimalPlacesConverter();
    ~tDecimalPlacesConverter() override;
    // A copy holds a clone of the source's component (none when cloning fails) and no item texts,
    // as every converter of the family.
    tDecimalPlacesConverter(const tDecimalPlacesConverter& source) : tCOMEnumConverter<tDecimalPlaces>(source) {}
    tDecimalPlacesConverter* Clone() const override { return new tDecimalPlacesConverter(*this); }
};
