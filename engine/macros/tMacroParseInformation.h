#pragma once
// A compiled template: the literal runs and recognised macros of a template in template order,
// with what each macro resolved to, so that later expansions and readings replay it without
// scanning.
#include "engine/base/tString.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <vector>

class tSurveyPacket;

class tMacroParseInformation {
public:
    struct tItem {
        int kind = 0;  // 0 literal text, 1 to 7 a macro by the evaluator that recognised it
        tString text;  // the literal, or the macro text between its brackets
        int lineBreaks = 0;
        int macroIndex = 0;
        int position = 0;  // index in the template at which the item starts
    };
    struct tMacro {
        tString qualifier;
        tString nameKey;
        tString nameText;
        long subRecordTable = -1;
        long fieldIndex = -1;
        tSurveyFieldTypes fieldType = sftNone;
        int width = 0;
        int decimals = -1;
        tString formatText;
        char pad = ' ';
    };

    tMacroParseInformation() = default;
    tMacroParseInformation(const tMacroParseInformation&) = default;
    tMacroParseInformation& operator=(const tMacroParseInformation&) = default;

    // 0 when the record holds exactly one item and that is a literal; 1 otherwise.
    int IsComplex() const;
    // 1 when any macro resolved to the field type.
    int ParsesFieldType(tSurveyFieldTypes type) const;

    // Recording.
    void SetTable(const tSurveyPacket* packet);
    void SetTable(long table) { table_ = table; }
    void AddLiteralChar(char c, int position);
    void AddLiteralText(const tString& text, int position);
    void CloseLiteral();
    void AddMacro(int kind, const tString& macroText, const tString& qualifier, const tString& nameKey,
                  const tString& nameText, long fieldIndex, tSurveyFieldTypes type, long subRecordTable, int width,
                  int decimals, const tString& formatText, char pad, int position);

    // Reading.
    int ItemCount() const { return static_cast<int>(items_.size()); }
    int ItemKind(int item) const { return items_[static_cast<size_t>(item)].kind; }
    tString ItemText(int item, int& lineBreaks) const;
    int ItemPosition(int item) const { return items_[static_cast<size_t>(item)].position; }
    void MacroOf(int item, tString& qualifier, tString& nameKey, long& fieldIndex, tSurveyFieldTypes& type,
                 long& subRecordTable, int& width, int& decimals, tString& formatText, char& pad) const;
    const tItem& Item(int item) const { return items_[static_cast<size_t>(item)]; }
    const tMacro& Macro(int item) const;
    long Table() const { return table_; }

private:
    tString pending_;
    int pendingPosition_ = 0;
    int pendingLineBreaks_ = 0;
    long table_ = 0;
    std::vector<tItem> items_;
    std::vector<tMacro> macros_;
};
