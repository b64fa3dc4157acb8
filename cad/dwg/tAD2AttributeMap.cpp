/*
 * Moves values between drawing attribute texts and Point rows by way of a pending packet. The
 * constructor parses the option text into rules and checks once whether the packet matches the
 * row's layout; the row copies do nothing if it does not. On import, clear the pending packet,
 * apply each attribute of the insertion, then fill the row: field tags carry the record of which
 * values were set. On export, bind a row first and then ask for each rule's text. Both directions
 * reuse the parse information kept in the rule.
 */
#include "cad/dwg/tAD2AttributeMap.h"

#include "cad/shell/tCADSubSystem.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/StringHelpers.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// Null without a CAD subsystem. TheClient is asked only once an instance is known to exist, and
// the callers here test the result.
KodrinClient* MapClient() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }

// The survey field types of the Point packet's first 23 fields, in packet order.
constexpr int kMapBoundTypes[tAD2AttributeMap::kBoundFields] = {10, 170, 171, 172, 121, 122, 70, 69, 71, 123, 25, 25,
                                                             25, 20,  19,  23,  30,  31,  31, 31, 1,   32, 33};

// The binding copies raw bytes into and out of the row: it relies on the row's layout.
static_assert(std::is_standard_layout_v<tZorPointTbl> && std::is_trivially_copyable_v<tZorPointTbl>);
// The coordinate bindings below take offsetof of this row, which is only sure to work for a
// standard-layout type.
static_assert(std::is_standard_layout_v<tNECoordinateTbl>);
// The members follow the packet's field order.
static_assert(offsetof(tZorPointTbl, PointID) < offsetof(tZorPointTbl, Name) &&
              offsetof(tZorPointTbl, Name) < offsetof(tZorPointTbl, Description) &&
              offsetof(tZorPointTbl, Description) < offsetof(tZorPointTbl, FeatureCode) &&
              offsetof(tZorPointTbl, FeatureCode) < offsetof(tZorPointTbl, Latitude) &&
              offsetof(tZorPointTbl, Latitude) < offsetof(tZorPointTbl, Longitude) &&
              offsetof(tZorPointTbl, Longitude) < offsetof(tZorPointTbl, Northing) &&
              offsetof(tZorPointTbl, Northing) < offsetof(tZorPointTbl, Easting) &&
              offsetof(tZorPointTbl, Easting) < offsetof(tZorPointTbl, Elevation) &&
              offsetof(tZorPointTbl, Elevation) < offsetof(tZorPointTbl, EllipsoidHeight) &&
              offsetof(tZorPointTbl, EllipsoidHeight) < offsetof(tZorPointTbl, HorizontalQuality) &&
              offsetof(tZorPointTbl, HorizontalQuality) < offsetof(tZorPointTbl, ElevationQuality) &&
              offsetof(tZorPointTbl, ElevationQuality) < offsetof(tZorPointTbl, EllipsoidHeightQuality) &&
              offsetof(tZorPointTbl, EllipsoidHeightQuality) < offsetof(tZorPointTbl, PointStyleID) &&
              offsetof(tZorPointTbl, PointStyleID) < offsetof(tZorPointTbl, LayerID) &&
              offsetof(tZorPointTbl, LayerID) < offsetof(tZorPointTbl, SourceReferenceID) &&
              offsetof(tZorPointTbl, SourceReferenceID) < offsetof(tZorPointTbl, GeoidDerived) &&
              offsetof(tZorPointTbl, GeoidDerived) < offsetof(tZorPointTbl, NetworkFlowOut) &&
              offsetof(tZorPointTbl, NetworkFlowOut) < offsetof(tZorPointTbl, FlowOut2) &&
              offsetof(tZorPointTbl, FlowOut2) < offsetof(tZorPointTbl, FlowOut3) &&
              offsetof(tZorPointTbl, FlowOut3) < offsetof(tZorPointTbl, fHorizontalFixed) &&
              offsetof(tZorPointTbl, fHorizontalFixed) < offsetof(tZorPointTbl, VerticalFixed) &&
              offsetof(tZorPointTbl, VerticalFixed) < offsetof(tZorPointTbl, PointClass),
              "the Point row's members are no longer in the Point packet's order");

// For a text member the size is that of the whole character array, including the place for the
// closing zero.
#define AD2_MAP_BIND(member, isText) {offsetof(tZorPointTbl, member), sizeof(tZorPointTbl::member), isText}

// The coordinate row's members for the bound fields 9 to 12 (index 9 first).
struct tCoordinateBinding {
    std::size_t offset;
    std::size_t size;
};
// Indexed by field number minus 9, so the order must follow the packet: field 11, the elevation
// quality, is entry 2.
const tCoordinateBinding kCoordinateBindings[4] = {
    {offsetof(tNECoordinateTbl, EllipsoidHeight), sizeof(tNECoordinateTbl::EllipsoidHeight)},
    {offsetof(tNECoordinateTbl, HorizontalQuality), sizeof(tNECoordinateTbl::HorizontalQuality)},
    {offsetof(tNECoordinateTbl, ElevationQuality), sizeof(tNECoordinateTbl::ElevationQuality)},
    {offsetof(tNECoordinateTbl, EllipsoidHeightQuality), sizeof(tNECoordinateTbl::EllipsoidHeightQuality)},
};

// These fields go through a string conversion when copied to or from the row; the others are
// copied as raw bytes.
bool IsTextField(tPacketBase::tFieldType type)
{
    return type == tPacketBase::ftString || type == tPacketBase::ftFixedText || type == tPacketBase::ftStringPointer;
}

// Relies on the enumeration placing the object types at ftObjectBase and above.
bool IsObjectField(tPacketBase::tFieldType type) { return type >= tPacketBase::ftObjectBase; }

// The next piece of the text from position at, skipping runs of the separator; empty when only
// separators remain. at is left after the piece.
tString NextRulePiece(const std::string& text, char separator, std::size_t& at)
{
    while (at < text.size() && text[at] == separator) ++at;
    // If the skip reached the end of the text, begin equals at and the piece comes out empty,
    // which the caller takes as the end of the rules.
    const std::size_t begin = at;
    while (at < text.size() && text[at] != separator) ++at;
    return tString(text.substr(begin, at - begin).c_str());
}

}  // namespace

// ---- rules

tAD2AttributeRule::tAD2AttributeRule(const tString& name, const tString& templateText)
    : m_name(name), m_tag(TagOf(name)), m_template(templateText)
{
}

// Also run on names from the options, so a name and a tag written by this rule agree: "Point no"
// becomes "POINT_NO".
tString tAD2AttributeRule::TagOf(const tString& name)
{
    std::string tag = name.GetString();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // characters above 127 can have.
    for (char& c : tag) c = c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tString(tag.c_str());
}

// ---- map

const tAD2AttributeMap::tBinding* tAD2AttributeMap::Bindings()
{
    // The position in this table is the packet's field index, so entries must stay in step with
    // kMapBoundTypes; inserting or moving one shifts every field after it.
    static const tBinding bindings[kBoundFields] = {
        AD2_MAP_BIND(PointID, false),           AD2_MAP_BIND(Name, true),
        AD2_MAP_BIND(Description, true),        AD2_MAP_BIND(FeatureCode, true),
        AD2_MAP_BIND(Latitude, false),          AD2_MAP_BIND(Longitude, false),
        AD2_MAP_BIND(Northing, false),          AD2_MAP_BIND(Easting, false),
        AD2_MAP_BIND(Elevation, false),         AD2_MAP_BIND(EllipsoidHeight, false),
        AD2_MAP_BIND(HorizontalQuality, false), AD2_MAP_BIND(ElevationQuality, false),
        AD2_MAP_BIND(EllipsoidHeightQuality, false), AD2_MAP_BIND(PointStyleID, false),
        AD2_MAP_BIND(LayerID, false),           AD2_MAP_BIND(SourceReferenceID, false),
        AD2_MAP_BIND(GeoidDerived, false),      AD2_MAP_BIND(NetworkFlowOut, false),
        AD2_MAP_BIND(FlowOut2, false),          AD2_MAP_BIND(FlowOut3, false),
        AD2_MAP_BIND(fHorizontalFixed, false),  AD2_MAP_BIND(VerticalFixed, false),
        AD2_MAP_BIND(PointClass, false),
    };
    return bindings;
}

// Works in three stages that tolerate missing pieces: rules need the Point definition, the macros
// and the option; the invisible flag needs only its option; the packets and the layout check need
// only the definition.
tAD2AttributeMap::tAD2AttributeMap()
{
    KodrinClient* client = MapClient();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tMacros* macros = client ? client->Macro() : nullptr;
    const long view = query ? tTableQuery::ViewIDFromTableType(ttPoint) : 0;
    const tSurveyPacketDefn* definition = view > 0 ? query->Definition(view) : nullptr;

    tString value;
    if (definition && macros && tProjOptns::Get("DXF/DWG Attributes", "Attributes", value) && !value.IsEmpty()) {
        // The templates are parsed against a Point packet holding default values, which is dropped
        // when the rules are done.
        std::unique_ptr<tSurveyPacket> defaults(definition->Generate());
        if (tPacketUtility* utility = client->PacketUtility()) utility->AssignDefaults(defaults.get(), 0);
        const std::string text = value.GetString();
        // The option's first character is its own separator, so the text can use one that its
        // names and templates do not contain. The text is known not to be empty here.
        const char separator = text[0];
        std::size_t at = 1;
        while (at < text.size()) {
            const tString name = NextRulePiece(text, separator, at);
            // Nothing but separators after the last pair.
            if (name.IsEmpty()) break;
            // A final name with nothing after it is dropped; one followed only by separators
            // gets an empty template.
            if (at >= text.size()) break;
            // With "|A|x|B|y" this gives A the template x and B the template y. Runs of separators
            // count as one, so "|A||x" also pairs A with x.
            const tString templateText = NextRulePiece(text, separator, at);
            auto rule = std::make_unique<tAD2AttributeRule>(name, templateText);
            // The returned text is not used; the call is made to fill the rule's parse
            // information, which later reading and expanding depend on.
            macros->Substitute(templateText, defaults.get(), tMacros::kReading, &rule->ParseInformation());
            m_rules.push_back(std::move(rule));
        }
    }
    // Emptied so that the rule text cannot be taken for the flag below. Without the option the
    // flag keeps its default, true.
    value = tString();
    if (tProjOptns::Get("DXF/DWG Attributes", "Invisible", value) && !value.IsEmpty())
        m_invisible = tConvert::Long(value) != 0;

    if (definition) {
        // Both packets come from one definition, so a field index found in the scratch packet is
        // valid in the pending one.
        m_pending.reset(definition->Generate());
        m_scratch.reset(definition->Generate());
        m_bound = definition->FieldCount() >= kBoundFields;
        // The loop stops at the first field that does not match, and a packet with fewer than 23
        // fields is not looked at.
        for (int i = 0; m_bound && i < kBoundFields; ++i) {
            const tPacketBase::tFieldType type = definition->FieldType(i);
            // A field must have the expected survey type and agree with the row on being text.
            // Object fields are turned away because a raw byte copy cannot carry them.
            m_bound = static_cast<int>(definition->SurveyFieldType(i)) == kMapBoundTypes[i] &&
                      IsTextField(type) == Bindings()[i].text && (Bindings()[i].text || !IsObjectField(type));
        }
    }
}

// Defined here because the header only declares tSurveyPacket, and unique_ptr needs the full type
// to delete it.
tAD2AttributeMap::~tAD2AttributeMap() = default;

// Only the tags go; the old values stay in the packet but are no longer copied to a row. Call it
// before each insertion, or fields set by the previous one reach the next point.
void tAD2AttributeMap::ClearPending()
{
    if (m_pending) m_pending->ClearFieldTags();
}

// The text is read into the scratch packet first, so that each resulting field can be judged
// before it touches the pending one. Several attributes of one insertion add up there, a later one
// replacing a field set earlier.
void tAD2AttributeMap::AttributeTemplateApply(const tString& tag, const tString& value)
{
    KodrinClient* client = MapClient();
    tMacros* macros = client ? client->Macro() : nullptr;
    if (!macros || !m_pending || !m_scratch) return;
    for (auto& rule : m_rules) {
        if (CaseInsensitiveCompare(rule->Tag().GetString(), tag.GetString()) != 0) continue;
        m_source.SetCurrentLine(value);
        macros->Interpret(m_source, m_scratch.get(), m_requester, rule->ParseInformation(), 0);
        // The interpreter also sets the position fields the template does not read, from what it
        // can derive, and null where it can derive nothing: a null it made up must not replace the
        // position the insertion gives the point.
        const tMacroParseInformation& parsed = rule->ParseInformation();
        // Marks the fields the template itself names, taken from the rule's parsed items;
        // out-of-range field indexes are passed over.
        std::vector<bool> named(static_cast<std::size_t>(m_scratch->FieldCount()), false);
        for (int item = 0; item < parsed.ItemCount(); ++item) {
            if (parsed.ItemKind(item) != 1) continue;
            const long field = parsed.Macro(item).fieldIndex;
            if (field >= 0 && field < m_scratch->FieldCount()) named[static_cast<std::size_t>(field)] = true;
        }
        for (int j = 0; j < m_scratch->FieldCount(); ++j) {
            if (!m_scratch->FieldTag(j)) continue;
            // If a template names only the description and the interpreter leaves a null
            // elevation, that elevation is skipped. A derived elevation with a real value is
            // copied, and so is a null in a field the template names.
            if (!named[static_cast<std::size_t>(j)] && m_scratch->FieldType(j) == tPacketBase::ftDouble) {
                double v = kNullReal;
                m_scratch->GetFieldValue(j, tPacketBase::ftDouble, &v);
                if (v == kNullReal) continue;
            }
            // The range from j to j copies one field.
            m_pending->SetFields(*m_scratch, j, j, 1, 1);
        }
        return;
    }
}

// Needs a matching packet, which AttributeRowFill checks before calling.
void tAD2AttributeMap::CopyToRow(int field, unsigned char* row) const
{
    const tBinding& b = Bindings()[field];
    if (b.text) {
        tString text;
        m_pending->GetFieldValue(field, tPacketBase::ftString, &text);
        // Longer text is cut to leave room for the closing zero: a member of 16 bytes takes at
        // most 15 characters.
        const std::size_t n = std::min(static_cast<std::size_t>(text.GetLength()), b.size - 1);
        std::memcpy(row + b.offset, text.GetString(), n);
        row[b.offset + n] = 0;
        return;
    }
    // The smaller of the two sizes bounds the copy, so neither the row member nor the packet field
    // is overrun.
    std::memcpy(row + b.offset, m_pending->FieldAddress(field), std::min<std::size_t>(b.size, m_pending->FieldSize(field)));
}

void tAD2AttributeMap::CopyFromRow(int field, const unsigned char* row)
{
    const tBinding& b = Bindings()[field];
    if (b.text) {
        const char* member = reinterpret_cast<const char*>(row + b.offset);
        // The length search stops at the member's size, so a member filled to its last byte
        // without a closing zero is still read within bounds.
        const tString text(member, static_cast<int>(strnlen(member, b.size)));
        m_pending->SetFieldValue(field, tPacketBase::ftString, &text);
        return;
    }
    std::memcpy(m_pending->FieldAddress(field), row + b.offset, std::min<std::size_t>(b.size, m_pending->FieldSize(field)));
}

// Fields without a tag leave the row as the caller prepared it. A true m_bound also means the
// pending packet exists.
void tAD2AttributeMap::AttributeRowFill(tZorPointTbl& point, tNECoordinateTbl* coordinate) const
{
    if (!m_bound) return;
    auto* row = reinterpret_cast<unsigned char*>(&point);
    for (int i = 0; i < kBoundFields; ++i) {
        if (!m_pending->FieldTag(i)) continue;
        CopyToRow(i, row);
        // The northing, easting and elevation, fields 6 to 8, go only to the point row here.
        if (coordinate && i >= 9 && i <= 12) {
            const tCoordinateBinding& c = kCoordinateBindings[i - 9];
            std::memcpy(reinterpret_cast<unsigned char*>(coordinate) + c.offset, m_pending->FieldAddress(i),
                        std::min<std::size_t>(c.size, m_pending->FieldSize(i)));
        }
    }
}

void tAD2AttributeMap::AttributeBindRow(const tZorPointTbl& point)
{
    if (!m_bound) return;
    const auto* row = reinterpret_cast<const unsigned char*>(&point);
    for (int i = 0; i < kBoundFields; ++i) {
        // Tags every bound field as set, whatever its value, before the row's value replaces the
        // old one.
        m_pending->FieldTag(i, 1);
        CopyFromRow(i, row);
    }
}

tString tAD2AttributeMap::AttributeValueText(int i)
{
    KodrinClient* client = MapClient();
    tMacros* macros = client ? client->Macro() : nullptr;
    // Rules are made only when the Point definition exists, and then the pending packet does too,
    // so a valid index is enough to use it below.
    if (!macros || i < 0 || i >= RuleCount()) return tString();
    tAD2AttributeRule& rule = Rule(i);
    return macros->Substitute(rule.Template(), m_pending.get(), tMacros::kValues, &rule.ParseInformation());
}
