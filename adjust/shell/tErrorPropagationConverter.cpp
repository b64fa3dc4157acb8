/*
 * Creates the component, then adds the values 0 to 3 with the consecutive texts 40031 to 40034.
 */
#include "adjust/shell/tErrorPropagationConverter.h"

#include "engine/base/TempHeap.h"

tErrorPropagationConverter::tErrorPropagationConverter()
{
    CreateComponent();
    for (std::int32_t v = 0; v < 4; ++v) Add(v, tString(LoadStr(kFirstText + static_cast<unsigned>(v))));
}

tErrorPropagationConverter::~tErrorPropagationConverter() = default;
