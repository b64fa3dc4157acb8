#include "engine/macros/tMacroParseInformation.h"

#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

int tMacroParseInformation::IsComplex() const
{
    if (items_.size() != 1) return 1;
    return items_.front().kind == 0 ? 0 : 1;
}

int tMacroParseInformation::ParsesFieldType(tSurveyFieldTypes type) const
{
    for (const tMacro& m : macros_)
        if (m.fieldType == type) return 1;
    return 0;
}

void tMacroParseInformation::SetTable(const tSurveyPacket* packet)
{
    if (packet && packet->Definition()) table_ = tTableQuery::TableIDFromCaption(packet->Definition()->TableName());
}

void tMacroParseInformation::AddLiteralChar(char c, int position)
{
    if (pending_.IsEmpty()) pendingPosition_ = position;
    if (c == 0) return;
    pending_ += c;
    if (c == '\n') ++pendingLineBreaks_;
}

void tMacroParseInformation::AddLiteralText(const tString& text, int position)
{
    if (pending_.IsEmpty()) pendingPosition_ = position;
    pending_ += text;
}

void tMacroParseInformation::CloseLiteral()
{
    if (pending_.IsEmpty()) return;
    tItem item;
    item.kind = 0;
    item.text = pending_;
    item.lineBreaks = pendingLineBreaks_;
    item.position = pendingPosition_;
    items_.push_back(std::move(item));
    pending_.Empty();
    pendingLineBreaks_ = 0;
}

void tMacroParseInformation::AddMacro(int kind, const tString& macroText, const tString& qualifier,
                                      const tString& nameKey, const tString& nameText, long fieldIndex,
                                      tSurveyFieldTypes type, long subRecordTable, int width, int decimals,
                                      const tString& formatText, char pad, int position)
{
    CloseLiteral();
    tItem item;
    item.kind = kind;
    item.text = macroText;
    item.macroIndex = static_cast<int>(macros_.size());
    item.position = position;
    items_.push_back(std::move(item));
    tMacro m;
    m.qualifier = qualifier;
    m.nameKey = nameKey;
    m.nameText = nameText;
    m.subRecordTable = subRecordTable;
    m.fieldIndex = fieldIndex;
    m.fieldType = type;
    m.width = width;
    m.decimals = decimals;
    m.formatText = formatText;
    m.pad = pad;
    macros_.push_back(std::move(m));
}

tString tMacroParseInformation::ItemText(int item, int& lineBreaks) const
{
    const tItem& i = items_[static_cast<size_t>(item)];
    lineBreaks = i.lineBreaks;
    return i.text;
}

const tMacroParseInformation::tMacro& tMacroParseInformation::Macro(int item) const
{
    return macros_[static_cast<size_t>(items_[static_cast<size_t>(item)].macroIndex)];
}

void tMacroParseInformation::MacroOf(int item, tString& qualifier, tString& nameKey, long& fieldIndex,
                                     tSurveyFieldTypes& type, long& subRecordTable, int& width, int& decimals,
                                     tString& formatText, char& pad) const
{
    const tMacro& m = Macro(item);
    qualifier = m.qualifier;
    nameKey = m.nameKey;
    fieldIndex = m.fieldIndex;
    type = m.fieldType;
    subRecordTable = m.subRecordTable;
    width = m.width;
    decimals = m.decimals;
    formatText = m.formatText;
    pad = m.pad;
}
