/*
 * Moves an annotation template between memory, a table row and a packet. Both routes walk the same
 * list of 19 text columns, so a text's position is decided in one place for reading and writing
 * alike. The name and the layer name take a detour: they leave through StoredText, which puts a
 * text number in place of the words, and return through ResolveStored, which looks the words up
 * again. The setters drop a text number as soon as the words no longer match it, because otherwise
 * the next write would store the number and lose the new words.
 */
#include "cad/annotation/tAnnotTemplate.h"

#include "cad/shell/tTextColumn.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/TempHeap.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace annot_template {

// The 19 text columns after the layer name, by placement, in column order: the point texts of
// placements 2, 3, 4 and 1, the line texts of 5 to 10 and 1, the arc texts likewise, the extra
// text.
enum Kind { kPoint, kLine, kArc, kExtra };
// The kind picks one of the template's four text sets, and the placement is the argument for that
// set's Text and SetText.
struct TextColumn {
    Kind kind;
    int placement;
};
// Entry i belongs to column TemplateText(i + 2) and to packet field kFieldFirstText + i. Entry 4,
// the line text of placement 5, is therefore TemplateText6 and field 10. Reordering the entries
// would give texts already stored to other placements.
constexpr TextColumn kTextColumns[19] = {
    {kPoint, 2}, {kPoint, 3}, {kPoint, 4}, {kPoint, 1}, {kLine, 5}, {kLine, 6}, {kLine, 7},
    {kLine, 8},  {kLine, 9},  {kLine, 10}, {kLine, 1},  {kArc, 5},  {kArc, 6},  {kArc, 7},
    {kArc, 8},   {kArc, 9},   {kArc, 10},  {kArc, 1},   {kExtra, 11},
};
// Packet fields (and columns less one) of the values before the texts.
constexpr int kFieldID = 0, kFieldName = 1, kFieldTextStyle = 2, kFieldAzimuth = 3, kFieldLayerMode = 4,
              kFieldLayerName = 5, kFieldFirstText = 6;

// Returns a pointer to the whole array, not to its first character, so the size of 256 stays in
// the type. The index must be 0 to 18; it is not checked.
char (*TextColumnOf(tAnnotTemplateTbl& row, int i))[256]
{
    char(*columns[19])[256] = {&row.TemplateText2,  &row.TemplateText3,  &row.TemplateText4,  &row.TemplateText5,
                               &row.TemplateText6,  &row.TemplateText7,  &row.TemplateText8,  &row.TemplateText9,
                               &row.TemplateText10, &row.TemplateText11, &row.TemplateText12, &row.TemplateText13,
                               &row.TemplateText14, &row.TemplateText15, &row.TemplateText16, &row.TemplateText17,
                               &row.TemplateText18, &row.TemplateText19, &row.TemplateText20};
    return columns[i];
}

const char* TextColumnOf(const tAnnotTemplateTbl& row, int i)
{
    // Casting const away is only for sharing the list of columns: nothing is written, and the
    // result is const again.
    return *TextColumnOf(const_cast<tAnnotTemplateTbl&>(row), i);
}

// A text of at most 255 bytes from a column that may lack its terminating zero.
tString ColumnText(const char (&column)[256])
{
    // A column filled to its last byte without a zero gives 255 bytes, and the 256th is not looked
    // at.
    return tString(column, static_cast<int>(strnlen(column, 255)));
}

// Needs a digit straight after "=", so "=-1" and "=A" are plain texts. Reading stops at the first
// character that is not a digit: "=12 m" gives 12. On false the number is left as it was.
bool StoredNumber(const tString& stored, long& number)
{
    const char* s = stored.GetString();
    if (s[0] != '=' || !std::isdigit(static_cast<unsigned char>(s[1])))
        return false;
    number = std::strtol(s + 1, nullptr, 10);
    return true;
}

} // namespace annot_template

using namespace annot_template;

void tAnnotTemplate::SetName(const tString& name)
{
    name_ = name;
    // With number 123 standing for "Standard", renaming to "Mine" resets the number to -1, so the
    // row gets "Mine" and not "=123".
    if (nameTextID_ != -1 && std::strcmp(LoadStr(static_cast<unsigned>(nameTextID_)), name.GetString()) != 0)
        nameTextID_ = -1;
}

void tAnnotTemplate::SetName(const tString& name, long textID)
{
    // The number goes in first, because the other SetName checks the name against it and drops it
    // when they differ.
    nameTextID_ = textID;
    SetName(name);
}

void tAnnotTemplate::SetLayerName(const tString& name, long textID)
{
    layerName_ = name;
    layerNameTextID_ = textID;
    if (layerNameTextID_ != -1 &&
        std::strcmp(LoadStr(static_cast<unsigned>(layerNameTextID_)), name.GetString()) != 0)
        layerNameTextID_ = -1;
}

tString tAnnotTemplate::StoredText(const tString& text, long textID)
{
    if (textID == -1)
        return text;
    tString stored;
    stored.Format("=%ld", textID);
    return stored;
}

void tAnnotTemplate::ResolveStored(const tString& stored, bool layer, tString& text, long& textID)
{
    long number = 0;
    if (!StoredNumber(stored, number)) {
        text = stored;
        textID = -1;
        return;
    }
    textID = number;
    text = LoadStr(static_cast<unsigned>(number));
    // The placeholder is only for showing. StoredText ignores it as long as textID keeps the
    // number, but SetName with the placeholder as the name would drop the number and make it the
    // user's own text.
    if (text.IsEmpty())
        text.Format(layer ? "Unknown Layer (%ld)" : "Unknown Template (%ld)", number);
}

bool tAnnotTemplate::IsOwnText(const tString& text)
{
    long number = 0;
    return !StoredNumber(text, number);
}

void tAnnotTemplate::ToRow(tAnnotTemplateTbl& row) const
{
    const std::int32_t id = row.AnnotationTemplateID;
    // Clearing the whole row leaves nothing of an earlier record behind the shorter texts. The id
    // is carried across, so the caller must have set it before the call.
    std::memset(&row, 0, sizeof row);
    row.AnnotationTemplateID = id;
    CopyTextColumn(row.Name, StoredText(name_, nameTextID_).GetString());
    row.TextStyleID = static_cast<std::int32_t>(textStyleID_);
    row.TemplateRotation = pointTexts_.Azimuth();
    // The column names do not tell the use: TemplateCount holds the layer mode, TemplateRotation
    // the point azimuth and TemplateText1 the layer name.
    row.TemplateCount = static_cast<std::int32_t>(layerMode_);
    CopyTextColumn(row.TemplateText1, StoredText(layerName_, layerNameTextID_).GetString());
    for (int i = 0; i < 19; ++i) {
        const TextColumn& c = kTextColumns[i];
        const tString text = c.kind == kPoint  ? pointTexts_.Text(c.placement)
                             : c.kind == kLine ? lineTexts_.Text(c.placement)
                             : c.kind == kArc  ? arcTexts_.Text(c.placement)
                                               : extraText_.Text(c.placement);
        CopyTextColumn(*TextColumnOf(row, i), text.GetString());
    }
}

void tAnnotTemplate::FromRow(const tAnnotTemplateTbl& row)
{
    id_ = row.AnnotationTemplateID;
    ResolveStored(ColumnText(row.Name), false, name_, nameTextID_);
    textStyleID_ = row.TextStyleID;
    pointTexts_.SetAzimuth(row.TemplateRotation);
    layerMode_ = row.TemplateCount;
    ResolveStored(ColumnText(row.TemplateText1), true, layerName_, layerNameTextID_);
    for (int i = 0; i < 19; ++i) {
        const TextColumn& c = kTextColumns[i];
        const tString text(TextColumnOf(row, i), static_cast<int>(strnlen(TextColumnOf(row, i), 255)));
        switch (c.kind) {
        case kPoint: pointTexts_.SetText(c.placement, text); break;
        case kLine: lineTexts_.SetText(c.placement, text); break;
        case kArc: arcTexts_.SetText(c.placement, text); break;
        case kExtra: extraText_.SetText(c.placement, text); break;
        }
    }
}

void tAnnotTemplate::ToPacket(tPacketBase& packet) const
{
    packet.SetField(kFieldName, StoredText(name_, nameTextID_));
    // Narrowed to 32 bits, the type in which FromPacket reads the field back.
    packet.SetField(kFieldTextStyle, static_cast<std::int32_t>(textStyleID_));
    packet.SetField(kFieldAzimuth, pointTexts_.Azimuth());
    packet.SetField(kFieldLayerMode, static_cast<std::int32_t>(layerMode_));
    packet.SetField(kFieldLayerName, StoredText(layerName_, layerNameTextID_));
    for (int i = 0; i < 19; ++i) {
        const TextColumn& c = kTextColumns[i];
        const tString text = c.kind == kPoint  ? pointTexts_.Text(c.placement)
                             : c.kind == kLine ? lineTexts_.Text(c.placement)
                             : c.kind == kArc  ? arcTexts_.Text(c.placement)
                                               : extraText_.Text(c.placement);
        packet.SetField(kFieldFirstText + i, text);
    }
}

void tAnnotTemplate::FromPacket(const tPacketBase& packet)
{
    std::int32_t value = 0;
    tString text;
    double azimuth = 0.0;
    // The template keeps its former id when the packet yields none.
    if (packet.GetField(kFieldID, value) == tPacketBase::rsSuccess)
        id_ = value;
    packet.GetField(kFieldName, text);
    ResolveStored(text, false, name_, nameTextID_);
    // Reset before the read, so that a field that yields nothing does not leave the record id
    // standing as the text style. The layer mode below starts from kDefaultLayer for the same
    // reason, as in a new template.
    value = 0;
    packet.GetField(kFieldTextStyle, value);
    textStyleID_ = value;
    packet.GetField(kFieldAzimuth, azimuth);
    pointTexts_.SetAzimuth(azimuth);
    value = kDefaultLayer;
    packet.GetField(kFieldLayerMode, value);
    layerMode_ = value;
    text.Empty();
    packet.GetField(kFieldLayerName, text);
    ResolveStored(text, true, layerName_, layerNameTextID_);
    for (int i = 0; i < 19; ++i) {
        const TextColumn& c = kTextColumns[i];
        // Emptied for each field, or a missing text could repeat the one before it.
        text.Empty();
        packet.GetField(kFieldFirstText + i, text);
        switch (c.kind) {
        case kPoint: pointTexts_.SetText(c.placement, text); break;
        case kLine: lineTexts_.SetText(c.placement, text); break;
        case kArc: arcTexts_.SetText(c.placement, text); break;
        case kExtra: extraText_.SetText(c.placement, text); break;
        }
    }
}

bool tAnnotTemplate::operator==(const tAnnotTemplate& o) const
{
    // Compares the words shown, so a name from a text number equals the same words typed by the
    // user, although their stored rows differ. Azimuths must match exactly, without a tolerance.
    return std::strcmp(name_.GetString(), o.name_.GetString()) == 0 && textStyleID_ == o.textStyleID_ &&
           layerMode_ == o.layerMode_ && std::strcmp(layerName_.GetString(), o.layerName_.GetString()) == 0 &&
           pointTexts_ == o.pointTexts_ && lineTexts_ == o.lineTexts_ && arcTexts_ == o.arcTexts_ &&
           extraText_ == o.extraText_;
}
