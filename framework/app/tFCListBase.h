#pragma once
// tFCListBase: a list of feature codes handed from one subsystem to another. The receiver owns
// the list and deletes it through this class (or through tArrayOfStrings), whatever the maker
// derived from it.
#include "engine/base/tString.h"

class tFCListBase : public tArrayOfStrings {
public:
    tFCListBase() = default;
    ~tFCListBase() override = default;
    tFCListBase(const tFCListBase&) = delete;
    tFCListBase& operator=(const tFCListBase&) = delete;
};
