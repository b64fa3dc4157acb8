#pragma once
// The error propagation choices of the relative precision definition (0 the distance's standard
// error, 1 the relative error ellipse, 2 across the line, 3 the larger of 0 and 2) shown by their
// texts, through the converter component's enumeration object. Raises _com_error without it.
#include "engine/enumconvert/tCOMEnumConverter.h"

#include <cstdint>

class tErrorPropagationConverter : public tCOMEnumConverter<std::int32_t> {
public:
    static constexpr unsigned kFirstText = 40031;
    tErrorPropagationConverter();
    tErrorPropagationConverter(const tErrorPropagationConverter& source) : tCOMEnumConverter<std::int32_t>(source) {}
    ~tErrorPropagationConverter() override;
    tErrorPropagationConverter* Clone() const override { return new tErrorPropagationConverter(*this); }
};
