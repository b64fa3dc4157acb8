#include "engine/macros/tMacros.h"

#include "engine/base/FieldCodeKeywords.h"

tMacroInterpreter::tMacroInterpreter() = default;
tMacroInterpreter::~tMacroInterpreter() = default;

tMacros::tMacros() : interpreter_(new tMacroInterpreter), ownsInterpreter_(Owner() == nullptr) {}

tMacros::~tMacros()
{
    // Registered with an owner, the interpreter is the owner's to delete.
    if (ownsInterpreter_)
        delete interpreter_;
}

tString tMacros::GetFieldCodeText(int fieldCode)
{
    tString* text = FieldCodeKeyword(fieldCode, 0);
    return text ? *text : tString();
}

tString tMacros::Substitute(const tString& text, tSurveyPacket*, int, tMacroParseInformation*, tMacroCustomization*)
{
    return text;
}
