#pragma once
// The phase store's status register: why the last map operation that reports through it failed
// (a code and a severity), so that callers can tell an expected failure from a real one.
#include <cstdint>

void ph_status_set(std::int16_t code, std::int16_t severity);
std::int16_t ph_status_code();
std::int32_t ph_status_severity();
