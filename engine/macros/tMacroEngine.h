#pragma once
// The engine of the template interpreter: the scan that expands a template, the evaluators that
// answer its macros, value formatting, the replay of compiled templates and the reading of input
// text against them. tMacros is its public face.
#include "engine/base/tString.h"
#include "engine/macros/tSkipList.h"
#include "engine/db/tContextUser.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class tMacroCustomization;
class tMacroExtension;
class tMacroInterpretationSource;
class tMacroParseInformation;
class tPacketBase;
class tRequester;
class tSurveyPacket;

// A macro's text taken apart.
struct tMacroText {
    tString qualifier;   // lower case, trimmed; empty without a "."
    tString nameKey;     // lower case
    tString nameText;    // as written, trimmed
    int width = 0;
    int decimals = -1;
    char pad = ' ';
    tString formatText;  // each element closed by ":"
};

class tMacroEngine : public tMasterContextUser {
public:
    tMacroEngine();
    ~tMacroEngine() override;

    // Options and counters.
    void InitialiseSubstitutionCount(int on) { substitutionCounter_ = on ? 1 : -1; }
    void InitialiseLineCount(int on) { lineCounter_ = on ? 1 : -1; }
    void InitialiseShowUnits(int first, int second)
    {
        showUnits1_ = first;
        showUnits2_ = second;
    }
    void InitialiseDoHTMLSubstitution(int on) { html_ = on; }
    void InstallExtension(tMacroExtension*& extension);
    int SubstitutionCounter() const { return substitutionCounter_; }
    int LineCounter() const { return lineCounter_; }
    int NestingDepth() const { return depth_; }

    static bool NeedsExpansion(const tString& text);
    static void Decompose(const tString& macroText, tMacroText& out);

    tString ExpandTemplate(const tString& text, const tSurveyPacket* packet, int mode, tMacroParseInformation* info,
                           tMacroCustomization* customisation);
    tString ExpandRecord(const tString& text, tRecordHandle record, int mode, tMacroParseInformation* info,
                         tMacroCustomization* customisation);
    tString ReplayTemplate(const tSurveyPacket* packet, tMacroParseInformation& info,
                           tMacroCustomization* customisation);
    // A record summary's template expanded for the packet utility, also in the middle of another
    // expansion: that expansion's rows, attributes and counters are kept; summaries of summaries
    // deeper than a few levels (records that link to each other) give an empty text.
    tString SummaryExpansion(const tString& text, const tSurveyPacket* packet, tMacroCustomization* customisation);
    int InterpretTemplate(tMacroInterpretationSource& source, tSurveyPacket* packet, tRequester& requester,
                          const tMacroParseInformation& info, int matchOnly, tMacroCustomization* customisation);

    // Evaluators in the order the scan asks them.
    bool EvaluateCustomValue(const tString& qualifier, const tString& nameKey, tString& value, int width,
                             int decimals, const tString& formatText, tMacroCustomization* customisation);
    bool EvaluateRecordField(const tSurveyPacket* packet, const tString& qualifier, const tString& nameKey,
                             int width, int decimals, const tString& formatText, tMacroCustomization* customisation,
                             tString& value, long& fieldIndex, tSurveyFieldTypes& fieldType);
    bool EvaluateFieldCode(const tSurveyPacket* packet, const tString& nameKey, int width, int decimals,
                           const tString& formatText, tMacroCustomization* customisation, tString& value,
                           tSurveyFieldTypes& fieldType);
    // The centre of an arc record: its centre point's id, else its centre coordinates joined by
    // the separator the macro gives; false when the name is not the centre keyword.
    bool EvaluateArcCentre(const tSurveyPacket& packet, const tString& nameKey, int width, int decimals,
                           const tString& formatText, tMacroCustomization* customisation, tString& value);
    // The value behind a field code of the current record: the requester of the expansion under
    // way, which derives or asks its extensions for what it does not hold; WGS-84 and local
    // positions of a point record are given to it first.
    bool RequesterValue(const tSurveyPacket* packet, tSurveyFieldTypes type, double& value);
    bool EvaluatePointAttributes(const tSurveyPacket* packet, const tString& qualifier, const tString& nameKey,
                                 tString& value);
    bool EvaluateSubRecordField(const tSurveyPacket* packet, const tString& qualifier, const tString& nameKey,
                                int width, int decimals, const tString& formatText, char pad,
                                tMacroCustomization* customisation, int mode, tString& value, long& fieldIndex,
                                tSurveyFieldTypes& fieldType, long& table);
    // The field of the table that links it to the linked table (from index 1 on); empty when none.
    tString LinkField(long table, long linkedTable);
    // The query of the records at the far end of a path of tables (the current record's table
    // first) that belong to the record of the identifier; empty for a path of fewer than two tables.
    tString LinkedRowsQuery(long recordID, const std::vector<std::int32_t>& path);
    // Hands every such record of the current record to AddRow: 1 when there was at least one.
    int CollectLinkedRows(const tPacketBase* record, const std::vector<std::int32_t>& path);
    bool EvaluateProjectValue(const tSurveyPacket* packet, const tString& qualifier, const tString& nameKey,
                              const tString& nameText, tString& value, int width, const tString& formatText,
                              int& alreadyFormatted, tString& output);
    bool EvaluateSettingValue(const tString& qualifier, const tString& nameKey, tString& value, int width,
                              int decimals, const tString& formatText);
    bool EvaluateSpecialValue(const tString& qualifier, const tString& nameKey, const tString& nameText,
                              tString& value, int width, int decimals, const tString& formatText,
                              int& alreadyFormatted, int mode);

    // Value formatting.
    tString FormatValue(const void* value, tSurveyFieldTypes type, int width, int decimals, const tString& formatText,
                        tMacroCustomization* customisation);
    tString FormatPacketField(const tSurveyPacket& packet, int field, int width, int decimals,
                              const tString& formatText, tMacroCustomization* customisation);
    void FormatOutput(tString& text, int width, int decimals, const tString& formatText, char pad,
                      const tSurveyPacket* packet, tMacroCustomization* customisation);

    // Reading.
    bool ReadValueText(tMacroInterpretationSource& source, tString& text, const tMacroParseInformation& info,
                       int item, int width, const tString& formatText);
    bool ParseValueText(const tString& text, double& value, tSurveyFieldTypes type, int width, int decimals,
                        const tString& formatText, tMacroCustomization* customisation);
    bool StoreFieldText(const tString& text, tSurveyPacket& packet, int field, int width, int decimals,
                        const tString& formatText, tMacroCustomization* customisation);
    static tString UserDecimalSeparator();

    // The repeat rows of sub-records and their placeholders.
    void ClearRepeatRows();
    // Adds a copy of a sub-record to the row set of its table (the table its definition's caption
    // names), unless that set already holds the record.
    void AddRow(const tSurveyPacket& row);
    void AddPlaceholder(long table, long fieldIndex, int width, int decimals, const tString& formatText, char pad);
    // The odometer over the row sets, the lowest table id turning fastest: ResetRows puts every
    // set on its first row; AdvanceRows moves on to the next combination, false past the last.
    bool ResetRows();
    bool AdvanceRows();
    // The current row of the table's row set; null when the table has none.
    const tSurveyPacket* CurrentRow(long table) const;
    void ExpandAttributes(tString& text, tMacroCustomization* customisation);
    void ExpandRepeats(tString& text, const tSurveyPacket* packet, tMacroCustomization* customisation);

private:
    struct RowSet {
        int cursor = 0;
        std::vector<tSurveyPacket> rows;
    };
    struct Placeholder {
        long table = 0;
        long fieldIndex = -1;
        int width = 0;
        int decimals = -1;
        tString formatText;
        char pad = ' ';
    };
    using RowSets = tSkipList<long, RowSet>;
    struct ExpansionState {
        bool repeat = false;
        bool attributes = false;
        std::vector<tSurveyPacket> attributePackets;
        std::unique_ptr<RowSets> rowSets = std::make_unique<RowSets>();  // ascending table id
        std::vector<Placeholder> placeholders;
        size_t placeholderCursor = 0;
    };

public:
    // The cursor over the placeholders, in the order the scan met them: NextPlaceholder gives the
    // one at the cursor (table and field index -1 past the last); AdvancePlaceholder moves on,
    // false once past the last.
    bool ResetPlaceholders();
    Placeholder NextPlaceholder() const;
    bool AdvancePlaceholder();

private:

    void ResetExpansionState();
    void FormatOutputMacro(tString& text, int width, int decimals, const tString& formatText, char pad,
                           const tSurveyPacket* packet, tMacroCustomization* customisation, bool htmlReady);
    tString NestedExpansion(const tString& text, const tSurveyPacket* packet, tMacroCustomization* customisation);
    tString IncludeFileValue(const tString& fileName);
    tString EnvironmentValue(const tString& name);
    tString ConfiguredValue(const tString& nameKey);
    void CountLines(int lineBreaks)
    {
        if (lineCounter_ != -1) lineCounter_ += lineBreaks;
    }

    int showUnits1_ = 0;
    int showUnits2_ = 1;
    int lineCounter_ = -1;
    int depth_ = 0;
    // The requester of the innermost expansion under way (its context is that expansion's packet).
    tRequester* requester_ = nullptr;
    int substitutionCounter_ = -1;
    int html_ = 0;
    // Set while a record value is expanded as a template: file, environment and configured
    // values are not answered there.
    int valueExpansion_ = 0;
    std::vector<std::unique_ptr<tMacroExtension>> extensions_;
    ExpansionState state_;
};

// Text operations shared by formatting and reading. Widths count UTF-8 characters.
namespace macrotext {
tString FillText(char c, int count);
int CharacterCount(const tString& text);
tString PadToWidth(const tString& text, int width, int mode, char fill);
tString FirstCharacters(const tString& text, int count);
tString LastCharacters(const tString& text, int count);
tString RemoveChar(const tString& text, int mode, char c);
int Search(const tString& text, const tString& what, int& position, int start, int backwards, int anyOf);
void TrimTrailingRun(tString& text, char c);
// Replaces the runs "nnnnnn", "nnnnn" and "nnnn" of a date-time mask by the first 6, 5 or 4
// decimals of the second of the time (seconds); shorter runs stay for the date converter.
tString ExpandSecondFractions(const tString& mask, double seconds);
}  // namespace macrotext
