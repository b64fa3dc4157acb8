/*
 * Expanding a template and reading input back both end in the single engine created with the
 * object. This layer adds the object's own customisation wherever the caller passes none. The
 * Initialise calls and InstallExtension change that same engine, so their effect is shared by all
 * later calls on it. ProjectSummary is static and borrows the interpreter of the internal client
 * instead.
 */
#include "engine/macros/tMacros.h"

#include "engine/base/FieldCodeKeywords.h"
#include "engine/db/KodrinClient.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroEngine.h"

// The base is constructed before the members, so Owner() can be asked here. The answer is stored
// because the destructor acts on the state at construction.
tMacros::tMacros()
    : engine_(new tMacroEngine), customisation_(new tMacroCustomization), ownsEngine_(Owner() == nullptr)
{
}

tMacros::~tMacros()
{
    // Registered with an owner, the engine is the owner's to delete.
    if (ownsEngine_) delete engine_;
    delete customisation_;
}

tString tMacros::GetFieldCodeText(int fieldCode)
{
    // A null keyword becomes an empty text, so callers need no null check.
    tString* text = FieldCodeKeyword(fieldCode, 0);
    return text ? *text : tString();
}

tMasterContextUser* tMacros::Interpreter() const
{
    return engine_;
}

char tMacros::SpecialChar(int kind)
{
    // The order must match tSpecialChar: kind 3, kFormat, gives ':'. A kind outside 0 to 6 gives
    // the NUL character.
    static const char kChars[] = {'[', ']', '.', ':', '$', '<', '>'};
    return kind >= 0 && kind < 7 ? kChars[kind] : '\0';
}

tString tMacros::Substitute(const tString& text, const tSurveyPacket* packet, int mode, tMacroParseInformation* info,
                            tMacroCustomization* customisation)
{
    return engine_->ExpandTemplate(text, packet, mode, info, customisation ? customisation : customisation_);
}

tString tMacros::Substitute(const tString& text, tRecordHandle record, int mode, tMacroParseInformation* info,
                            tMacroCustomization* customisation)
{
    return engine_->ExpandRecord(text, record, mode, info, customisation ? customisation : customisation_);
}

tString tMacros::ProjectSummary(const tString& text, const tSurveyPacket* packet)
{
    KodrinClient* client = KodrinClient::InternalClient();
    tMacros* macros = client ? client->Macro() : nullptr;
    // Without a client or its interpreter the summary is empty, not the unexpanded template.
    if (!macros) return tString();
    return macros->engine_->SummaryExpansion(text, packet, macros->customisation_);
}

int tMacros::Interpret(tMacroInterpretationSource& source, tSurveyPacket* packet, tRequester& requester,
                       tMacroParseInformation& info, int matchOnly, tMacroCustomization* customisation)
{
    return engine_->InterpretTemplate(source, packet, requester, info, matchOnly,
                                      customisation ? customisation : customisation_);
}

void tMacros::InitialiseSubstitutionCount(int on) { engine_->InitialiseSubstitutionCount(on); }
void tMacros::InitialiseLineCount(int on) { engine_->InitialiseLineCount(on); }
void tMacros::InitialiseShowUnits(int first, int second) { engine_->InitialiseShowUnits(first, second); }
void tMacros::InitialiseDoHTMLSubstitution(int on) { engine_->InitialiseDoHTMLSubstitution(on); }
void tMacros::InstallExtension(tMacroExtension*& extension) { engine_->InstallExtension(extension); }
