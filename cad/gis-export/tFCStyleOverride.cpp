/*
 * Gives a record its own copy of the point, line or text style it uses, so that a change made by a
 * procedure does not touch other records with that style. SetTable finds which kind of style
 * belongs to a table, and Apply passes that view number on as the key of the style record in the
 * cache. If the procedure changed the style record, the changed fields go onto a clone, which is
 * added to the library and entered in the record. If not, a local style is merely duplicated. The
 * font listing at the end is independent of this and reads the installed faces through fontconfig.
 */
#include "cad/gis-export/tFCStyleOverride.h"

#include "cad/fcprocess/tFCProcedureRecords.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tPacketUtility.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "platform/mfc/TempHeap.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>

namespace {

// The suffixes of a bold and of an italic face in the font list.
constexpr unsigned kBoldSuffix = 59872, kItalicSuffix = 59873;

// Any other type gives null, including the 0 that ApplyStyleOverrides passes on when the record
// has no style field.
tEntityStyleLib* LibraryOfStyleField(int type)
{
    switch (type) {
    case 20:
        return tDesktop::ThePointStyleLib();
    case 21:
        return tDesktop::TheLineStyleLib();
    case 22:
        return tDesktop::TheTextStyleLib();
    }
    return nullptr;
}

// Sizes come in metres (the procedure's lengths are read in display units and kept in metres); a
// style keeps ground sizes in metres and paper sizes in millimetres.
double StyleSize(const tEntityStyle& style, double metres)
{
    // A length of 0.25 stays 0.25 in space 2 and becomes 250 in any other.
    return style.DimensionSpace() == 2 ? metres : metres * 1000.0;
}

// Copies one field of the style record into the style, chosen by field type. A cast below gives
// null when the style is of another kind, so a line width meant for a point style is ignored. A
// field that cannot be read leaves the style's value as it was.
void ApplyField(tEntityStyle& style, const tSurveyPacket& source, int index)
{
    const int type = static_cast<int>(source.SurveyFieldType(index));
    std::int32_t n = 0;
    double v = 0;
    tString text;
    auto* point = dynamic_cast<tPointStyle*>(&style);
    auto* line = dynamic_cast<tLineStyle*>(&style);
    auto* label = dynamic_cast<tTextStyle*>(&style);
    switch (type) {
    case 35:
        if (source.GetField(index, n) == tPacketBase::rsSuccess)
            style.SetColour(n);
        break;
    case 43:
        // StyleSize asks the style for its space on each call, so size fields applied after this
        // one are converted by the new space.
        if (source.GetField(index, n) == tPacketBase::rsSuccess)
            style.SetDimensionSpace(n);
        break;
    case 90:
        if (line && source.GetField(index, v) == tPacketBase::rsSuccess)
            line->length = StyleSize(style, v);
        break;
    case 91:
        if (line && source.GetField(index, v) == tPacketBase::rsSuccess)
            line->width = StyleSize(style, v);
        break;
    case 92:
        if (point && source.GetField(index, v) == tPacketBase::rsSuccess)
            point->diameter = StyleSize(style, v);
        break;
    case 93:
        if (point && source.GetField(index, v) == tPacketBase::rsSuccess)
            point->rotation = v;
        break;
    case 95:
        if (label && source.GetField(index, v) == tPacketBase::rsSuccess)
            label->height = StyleSize(style, v);
        break;
    case 174:
        if (line && source.GetField(index, text) == tPacketBase::rsSuccess)
            line->linetype = text.GetString();
        break;
    case 175:
        if (point && source.GetField(index, text) == tPacketBase::rsSuccess)
            point->symbol = text.GetString();
        break;
    default:
        break;
    }
}

// Replaces the handle with that of a fresh copy, but only for a local style. A missing library, an
// unknown style or one that is not local leaves the handle unchanged.
void DuplicateLocalStyle(tEntityStyleLib* library, long& handle)
{
    // Style ids count from 1: no style to read for a record without one.
    if (!library || handle <= 0)
        return;
    const std::unique_ptr<tEntityStyle> style = library->Style(static_cast<std::int32_t>(handle));
    if (!style || !style->IsLocalStyle())
        return;
    // Starts as the old id, so the handle keeps its value if the copy call writes nothing back.
    std::int32_t h = static_cast<std::int32_t>(handle);
    library->CopyLocalStyle(*style, h);
    handle = h;
}

} // namespace

tFCStyleOverride::tFCStyleOverride() = default;
tFCStyleOverride::~tFCStyleOverride() = default;

void tFCStyleOverride::SetTable(long tableID)
{
    // Dropped before anything else, so a table without styles cannot leave the packet of the
    // previous table behind.
    packet_.reset();
    const tSchema* schema = tTableQuery::CurrentSchema();
    // The lookup is repeated only for a new table or schema. The schema counts too, because the
    // same table number can mean another table in another project.
    if (!tableKnown_ || tableID != table_ || schema != schema_) {
        // Zero stands for a table without a style view and makes the function stop before a packet
        // is generated.
        view_ = 0;
        tTableQuery query;
        if (tableID == tTableQuery::TableID(-300))
            view_ = -2;
        else if (tableID == query.LineTableID())
            view_ = -3;
        else if (tableID == query.TextTableID())
            view_ = -4;
        table_ = tableID;
        schema_ = schema;
        tableKnown_ = true;
    }
    if (!view_ || !schema)
        return;
    // The view number is negative, so it must be turned into an index and checked against the view
    // count before use.
    const long v = schema->NormalizeViewID(view_);
    const tSurveyPacketDefn* definition = v >= 0 && v < schema->ViewCount() ? schema->View(static_cast<int>(v)) : nullptr;
    packet_.reset(definition ? definition->Generate() : nullptr);
}

void tFCStyleOverride::Apply(std::int32_t recordKey, tFCProcedureRecords& cache) const
{
    ApplyStyleOverrides(recordKey, view_, cache);
}

void ApplyStyleOverrides(std::int32_t recordKey, std::int32_t styleKey, tFCProcedureRecords& cache)
{
    // Both packets must exist and be survey packets; otherwise the record keeps the style it has.
    auto* target = dynamic_cast<tSurveyPacket*>(cache.PacketOf(recordKey));
    auto* source = dynamic_cast<tSurveyPacket*>(cache.PacketOf(styleKey));
    if (!target || !source)
        return;
    if (cache.IsModified(styleKey)) {
        const std::vector<std::int32_t>* changed = cache.FieldFlags(styleKey);
        if (!changed)
            return;
        int field = -1, type = 0;
        // The first style field found decides the library, in the order point, line, text.
        for (const int t : {20, 21, 22})
            if (tPacketUtility::FindFieldOfType(target, t, field)) {
                type = t;
                break;
            }
        tEntityStyleLib* library = LibraryOfStyleField(type);
        std::int32_t handle = 0;
        // The library is tested first: without a style field it is null, and the field index of -1
        // is never read.
        if (!library || target->GetField(field, handle) != tPacketBase::rsSuccess)
            return;
        const std::unique_ptr<tEntityStyle> base = library->Style(handle);
        if (!base)
            return;
        // The changes go onto a clone, so the style in the library keeps its look for other
        // records. Fields not flagged as changed keep the values of the base style.
        std::unique_ptr<tEntityStyle> style = base->Clone();
        // Field 0 is the style's id: never taken over.
        for (int i = 1; i < source->FieldCount() && i < static_cast<int>(changed->size()); ++i)
            if ((*changed)[static_cast<size_t>(i)])
                ApplyField(*style, *source, i);
        // Numbers the base style's name to get one that is free. An empty result means none was
        // found, and the record is left as it was.
        const std::string name = library->FreeNumberedName(base->Name(), tNameUtility::DuplicateSeparator().GetString());
        if (name.empty())
            return;
        // The reference below skips over local styles: a local base that refers to 5 passes on the
        // 5, while a base 12 that is not local gives 12.
        style->SetName(name);
        // The new style is local: it was made from the record's style.
        style->SetStyleRef(base->IsLocalStyle() ? base->StyleRef() : base->ID());
        std::int32_t added = 0;
        // The record is pointed at the new style only after the library has accepted it, so a
        // failed add leaves the old handle in place.
        if (library->AddStyle(*style, added))
            cache.SetField(recordKey, field, static_cast<long>(added));
        // The clone already belongs to this record alone, so the duplication below must not
        // follow.
        return;
    }
    int field = -1;
    long handle = 0;
    std::int32_t value = 0;
    // Here the line field is tried first, then point, then text. A field that is found but cannot
    // be read falls through to the next kind, and only one field is handled.
    if (tPacketUtility::FindFieldOfType(target, 21, field) && target->GetField(field, value) == tPacketBase::rsSuccess) {
        handle = value;
        DuplicateLocalLineStyle(handle);
    } else if (tPacketUtility::FindFieldOfType(target, 20, field) &&
               target->GetField(field, value) == tPacketBase::rsSuccess) {
        handle = value;
        DuplicateLocalPointStyle(handle);
    } else if (tPacketUtility::FindFieldOfType(target, 22, field) &&
               target->GetField(field, value) == tPacketBase::rsSuccess) {
        handle = value;
        DuplicateLocalTextStyle(handle);
    } else {
        return;
    }
    // `field` still holds the index found by the branch that was taken. If nothing was duplicated,
    // this writes the same id back.
    target->SetField(field, static_cast<std::int32_t>(handle));
}

void DuplicateLocalLineStyle(long& handle) { DuplicateLocalStyle(tDesktop::TheLineStyleLib(), handle); }
void DuplicateLocalPointStyle(long& handle) { DuplicateLocalStyle(tDesktop::ThePointStyleLib(), handle); }
void DuplicateLocalTextStyle(long& handle) { DuplicateLocalStyle(tDesktop::TheTextStyleLib(), handle); }

namespace {

// The values of `kind` are single bits, so that EnumerateFonts can test them against its flags.
struct tFontFace {
    std::string family;
    std::string style;
    int kind = 0;  // 1 bitmap, 4 TrueType or CFF outlines, 2 other outlines
    bool bold = false;
    bool italic = false;
};

// Returns a copy, because the text belongs to the pattern and goes away with the font set. A
// missing property gives an empty string.
std::string PatternText(FcPattern* p, const char* object)
{
    FcChar8* s = nullptr;
    return FcPatternGetString(p, object, 0, &s) == FcResultMatch && s ? reinterpret_cast<const char*>(s) : "";
}

// Every face of the configuration that the environment names, in family and style order.
std::vector<tFontFace> InstalledFaces()
{
    std::vector<tFontFace> faces;
    // A configuration of its own: the one the process began with may name other folders.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return faces;
    // An empty pattern matches every font. The object set names the properties to be returned, so
    // a property read in the loop must also be listed there.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_OUTLINE, FC_FONTFORMAT, FC_WEIGHT, FC_SLANT, nullptr);
    if (FcFontSet* set = FcFontList(config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            tFontFace face;
            face.family = PatternText(p, FC_FAMILY);
            if (face.family.empty())
                continue;
            face.style = PatternText(p, FC_STYLE);
            // The preset values stand when a face lacks the property: it then counts as a bitmap,
            // and below as regular and upright.
            FcBool outline = FcFalse;
            FcPatternGetBool(p, FC_OUTLINE, 0, &outline);
            const std::string format = PatternText(p, FC_FONTFORMAT);
            face.kind = !outline ? 1 : (format == "TrueType" || format == "CFF") ? 4 : 2;
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(p, FC_SLANT, 0, &slant);
            // Fontconfig has its own weight scale, so the value is converted first. Bold becomes
            // 700 and passes; demi-bold becomes 600 and does not.
            face.bold = FcWeightToOpenType(weight) >= 700;
            // Oblique faces count as italic too.
            face.italic = slant != FC_SLANT_ROMAN;
            faces.push_back(std::move(face));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    // Brings the faces of a family together, which EnumerateFonts relies on to list each family
    // once.
    std::stable_sort(faces.begin(), faces.end(), [](const tFontFace& a, const tFontFace& b) {
        return a.family != b.family ? a.family < b.family : a.style < b.style;
    });
    return faces;
}

} // namespace

// The low three bits of the flags choose the kinds of face, and 8 asks for one name per face
// instead of one per family. Flags of 4 list the families with TrueType or CFF faces; 12 lists
// those faces. With no kind bit set the list comes out empty.
void EnumerateFonts(std::vector<tString>& names, CDC*, int flags)
{
    names.clear();
    const std::vector<tFontFace> faces = InstalledFaces();
    const int kinds = flags & 7;
    // The families: one entry each, when one of its faces is of a kind asked for.
    std::vector<std::string> families;
    // Comparing with the last family added is enough, because the faces are sorted by family.
    for (const tFontFace& f : faces)
        if ((f.kind & kinds) && (families.empty() || families.back() != f.family))
            families.push_back(f.family);
    if (!(flags & 8)) {
        for (const std::string& family : families)
            names.emplace_back(family.c_str());
        return;
    }
    for (const std::string& family : families)
        for (const tFontFace& f : faces) {
            // The kind is tested again, since a family chosen for one face may have others of a
            // kind not asked for.
            if (f.family != family || !(f.kind & kinds))
                continue;
            // Only bold and italic show in the name. A bold italic face gets both suffixes in that
            // order, while regular and light faces of one family both give the bare name, which
            // then appears twice.
            std::string name = family;
            if (f.bold)
                name += LoadStr(kBoldSuffix);
            if (f.italic)
                name += LoadStr(kItalicSuffix);
            names.emplace_back(name.c_str());
        }
}
