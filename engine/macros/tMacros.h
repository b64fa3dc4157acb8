#pragma once
// The report and export macro interpreter of the master client.
#include "engine/base/tString.h"
#include "engine/db/tContextUser.h"

class tSurveyPacket;
class tMacroParseInformation;
class tMacroCustomization;

class tMacroInterpreter : public tMasterContextUser {
public:
    tMacroInterpreter();
    ~tMacroInterpreter() override;
};

class tMacros : public tMasterContextUser {
public:
    // Also creates its interpreter, which registers with the owner under construction too.
    tMacros();
    ~tMacros() override;

    // The field code's entry of the display table of the field code keywords.
    static tString GetFieldCodeText(int fieldCode);

    // A copy of the text with its report macros replaced, field codes answered from the packet.
    // Until the interpreter is built the text comes back unchanged.
    tString Substitute(const tString& text, tSurveyPacket* packet = nullptr, int mode = 0,
                       tMacroParseInformation* parse = nullptr, tMacroCustomization* custom = nullptr);

    tMacroInterpreter* Interpreter() const { return interpreter_; }

private:
    tMacroInterpreter* interpreter_;
    bool ownsInterpreter_;
};
