#pragma once
// Messages of the batch readers: a resource text used as the format of its arguments.
#include <cstdint>
#include <string>

std::string bch_text(unsigned id, ...);
