#pragma once
// A program's own macro names: installed into the interpreter, asked after the interpreter's own
// setting values. Names arrive in lower case; an extension answers 0 for every name it does not
// know, so that later extensions get their turn.
#include "engine/base/tString.h"

class tMacroExtension {
public:
    virtual ~tMacroExtension() = default;
    // Nonzero after writing the value of a recognised macro into result.
    virtual int Evaluate(const tString& qualifier, const tString& nameKey, tString& result,
                         const tString& formatText) = 0;
};
