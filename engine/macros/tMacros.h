#pragma once
// The report and export template interpreter of the data engine. A template is text with macros
// in square brackets naming values: fields of the current record, values the caller supplies, run
// values, include files, environment and configured values. Substitute expands a template against
// a record; Interpret reads input text that follows a compiled template back into a record.
#include "engine/base/tString.h"
#include "engine/db/tContextUser.h"
#include "engine/records/tRecordHandle.h"

class tSurveyPacket;
class tMacroEngine;
class tMacroParseInformation;
class tMacroCustomization;
class tMacroExtension;
class tMacroInterpretationSource;
class tRequester;

class tMacros : public tMasterContextUser {
public:
    // 0 writes each macro's value; any other mode writes the macro's name text. Mode 2 compiles a
    // template for reading input.
    enum tMode : int { kValues = 0, kNames = 1, kReading = 2 };
    enum tSpecialChar : int { kOpen = 0, kClose = 1, kQualifier = 2, kFormat = 3, kDollar = 4, kLess = 5, kGreater = 6 };

    // Also creates its engine, which registers with the owner under construction too.
    tMacros();
    ~tMacros() override;

    static tString GetFieldCodeText(int fieldCode);
    static char SpecialChar(int kind);

    // The text with its macros expanded against the packet (which may be null). A null
    // customisation means the default one. With a parse information object the template is
    // compiled into it on the first call and replayed from it afterwards.
    tString Substitute(const tString& text, const tSurveyPacket* packet = nullptr, int mode = 0,
                       tMacroParseInformation* info = nullptr, tMacroCustomization* customisation = nullptr);
    // The same against a record of the project, read first; a record that cannot be read gives the
    // text unchanged.
    tString Substitute(const tString& text, tRecordHandle record, int mode = 0, tMacroParseInformation* info = nullptr,
                       tMacroCustomization* customisation = nullptr);
    // A record's summary by its project's summary template: the template expanded against the
    // record's packet by the project's interpreter (the packet utility's summary substitution).
    static tString ProjectSummary(const tString& text, const tSurveyPacket* packet);
    // Reads the input against a template compiled in mode 2: 1 when the whole template matched, 0
    // after an error, which the source holds.
    int Interpret(tMacroInterpretationSource& source, tSurveyPacket* packet, tRequester& requester,
                  tMacroParseInformation& info, int matchOnly, tMacroCustomization* customisation = nullptr);

    void InitialiseSubstitutionCount(int on);
    void InitialiseLineCount(int on);
    void InitialiseShowUnits(int first, int second);
    void InitialiseDoHTMLSubstitution(int on);
    // Takes ownership and clears the caller's pointer.
    void InstallExtension(tMacroExtension*& extension);

    tMacroEngine* Engine() const { return engine_; }
    // The engine as the context user it is (registered with the owner like tMacros itself).
    tMasterContextUser* Interpreter() const;
    tMacroCustomization* DefaultCustomization() const { return customisation_; }

private:
    tMacroEngine* engine_;
    tMacroCustomization* customisation_;
    bool ownsEngine_;
};
