#include "desktop/project/tDecimalPlacesConverter.h"

#include "engine/base/TempHeap.h"

tDecimalPlacesConverter::tDecimalPlacesConverter()
{
    CreateComponent();
    for (int n = 0; n <= 5; ++n)
        Add(static_cast<tDecimalPlaces>(n), tString(Token(LoadStr(968), n)));
}

tDecimalPlacesConverter::~tDecimalPlacesConverter() = default;

