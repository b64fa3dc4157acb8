#include "cad/fcprocess/tFCArgumentList.h"

#include "cad/featurecode/tFCArgumentValues.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/gis-export/tFCStyleOverride.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kArgNull = 1e308;

bool IsLengthType(int type) { return type == 90 || type == 91 || type == 92 || type == 95; }

void ArgumentListError(unsigned id, const tString& procedure, const tString& token = tString())
{
    FCLogError(tString(Format(FCText(id), static_cast<const char*>(procedure), static_cast<const char*>(token))));
}

tEntityStyleLib* StyleLibrary(int fieldType)
{
    switch (fieldType) {
    case sftPointStyle:
        return tDesktop::ThePointStyleLib();
    case 21:
        return tDesktop::TheLineStyleLib();
    case 22:
        return tDesktop::TheTextStyleLib();
    default:
        return nullptr;
    }
}
} // namespace

std::vector<std::string>*& FontFamiliesOverride()
{
    static std::vector<std::string>* families = nullptr;
    return families;
}

const std::vector<std::string>& InstalledFontFamilies()
{
    if (FontFamiliesOverride())
        return *FontFamiliesOverride();
    static const std::vector<std::string> families = [] {
        std::vector<tString> names;
        EnumerateFonts(names, nullptr, 4);
        std::vector<std::string> out;
        for (const tString& n : names)
            out.emplace_back(n.GetString());
        return out;
    }();
    return families;
}

tFCArgumentList::tFCArgumentList()
{
    length_.ShowUnits(1, 0);
    angle_.ShowUnits(1, 0);
}

tFCArgumentList::~tFCArgumentList() = default;

tFCArgumentList::tFCArgumentList(const tFCArgumentList& other) : tFCArgumentList() { *this = other; }

tFCArgumentList& tFCArgumentList::operator=(const tFCArgumentList& other)
{
    if (this == &other)
        return *this;
    entries_ = other.entries_;
    captures_ = other.captures_;
    procedure_ = other.procedure_;
    return *this;
}

tString tFCArgumentList::ProcedureName() const { return procedure_ ? procedure_->Name() : tString(); }

void tFCArgumentList::AppendInteger(std::int32_t value)
{
    tFCArgument entry;
    entry.kind = fakInteger;
    entry.integer = value;
    entries_.push_back(entry);
}

void tFCArgumentList::AppendToken(const tString& tokenIn, int fieldType)
{
    std::string token(tokenIn.GetString());
    // Every quote at either end goes before anything else.
    const size_t first = token.find_first_not_of('"');
    token = first == std::string::npos ? std::string() : token.substr(first, token.find_last_not_of('"') - first + 1);
    tString text(token.c_str());

    tFCArgument entry;
    const bool reference = token.size() == 2 && token[1] >= '0' && token[1] <= '9' &&
                           (token[0] == '%' || token[0] == '$' || token[0] == '!');
    const bool numeric = reference && token[0] == '%';
    if (reference) {
        entry.origin = faoCapture;
        entry.slot = token[1] - '0';
    }
    const auto type = static_cast<tSurveyFieldTypes>(fieldType);
    if (IsString(type)) {
        entry.kind = fakText;
        entry.text = text;
        if (numeric)
            ArgumentListError(627, ProcedureName(), text);
    } else if (IsDouble(type)) {
        if (numeric) {
            entry.kind = fakReal;
        } else if (reference) {
            ArgumentListError(628, ProcedureName(), text);
        } else {
            text = tConvert::StandardToUserPunctuation(text);
            double value = 0;
            if (IsLengthType(fieldType)) {
                if (length_.AsString(text).ErrorCode() == 0 && length_.AsDouble() != kArgNull) {
                    entry.kind = fakReal;
                    entry.real = length_.AsDouble();
                }
            } else if (tConvert::Double(text, type, value) && value != kArgNull) {
                entry.kind = fakReal;
                entry.real = value;
            } else if ((fieldType == 93 || fieldType == 89) && angle_.AsString(text).ErrorCode() == 0 &&
                       angle_.AsDouble() != kArgNull) {
                entry.kind = fakReal;
                entry.real = angle_.AsDouble();
            }
        }
    } else if (IsByte(type) || IsBoolean(type)) {
        if (numeric) {
            entry.kind = fakInteger;
        } else if (reference) {
            entry.kind = fakText;
            entry.text = text;
        } else if (IsByte(type)) {
            signed char value = 0;
            if (tConvert::Byte(text, type, value)) {
                entry.kind = fakInteger;
                entry.integer = value;
            }
        } else {
            bool value = false;
            if (tConvert::Boolean(text, type, value)) {
                entry.kind = fakInteger;
                entry.integer = value ? 1 : 0;
            }
        }
    } else if (IsLong(type)) {
        if (numeric) {
            entry.kind = fakInteger;
        } else if (reference) {
            entry.kind = fakText;
            entry.text = text;
        } else {
            long value = 0;
            const bool parsed = fieldType != sftPointStyle && tConvert::Long(text, type, value);
            if (parsed) {
                entry.kind = fakInteger;
                entry.integer = static_cast<std::int32_t>(value);
            } else if (fieldType == sftDimensionSpace) {
                // What the conversion left; a text it could not read leaves 0.
                entry.kind = fakInteger;
                entry.integer = static_cast<std::int32_t>(value);
            } else if (fieldType == sftLayer) {
                if (tLayerNameLib::ValidNameFormat(token)) {
                    entry.kind = fakText;
                    entry.text = text;
                } else {
                    ArgumentListError(629, ProcedureName(), text);
                }
            } else if (fieldType == sftPointStyle || fieldType == 21 || fieldType == 22) {
                if (tEntityStyleLib::ValidNameFormat(token)) {
                    entry.kind = fakText;
                    entry.text = text;
                } else {
                    ArgumentListError(630, ProcedureName(), text);
                }
            }
        }
    }
    if (entry.kind == fakInvalid)
        ArgumentListError(631, ProcedureName(), text);
    entries_.push_back(entry);
}

bool tFCArgumentList::Text(int index, tString& out) const
{
    if (index < 0 || index >= Count())
        return false;
    const tFCArgument& e = entries_[static_cast<size_t>(index)];
    if (e.kind != fakText)
        return false;
    if (e.origin == faoLiteral) {
        out = e.text;
        return true;
    }
    tString captured;
    if (!captures_ || !captures_->GetText(e.slot, captured) || captured.IsEmpty())
        return false;
    out = captured;
    return true;
}

bool tFCArgumentList::Real(int index, int fieldType, int unitSelector, double& out) const
{
    if (index < 0 || index >= Count())
        return false;
    const tFCArgument& e = entries_[static_cast<size_t>(index)];
    if (e.kind != fakReal)
        return false;
    if (e.origin == faoLiteral) {
        out = e.real;
        return true;
    }
    double value = kArgNull;
    if (!captures_ || !captures_->GetReal(e.slot, value) || value == kArgNull)
        return false;
    if (IsLengthType(fieldType)) {
        tLengthUnits unit = luMeters;
        if (const tDisplaySettings* settings = tDisplaySettings::Global())
            unit = settings->CoordinateUnits();
        if (unitSelector == 1) {
            if (unit == luMeters)
                unit = luMillimeters;
            else if (unit == luInternationalFeet || unit == luUSSurveyFeet || unit == luLinks)
                unit = luInches;
        }
        value = tLengthConverter::UnitToUnit(value, unit, luMeters);
    }
    out = value;
    return true;
}

bool tFCArgumentList::Integer(int index, int fieldType, std::int32_t& out)
{
    if (index < 0 || index >= Count())
        return false;
    tFCArgument& e = entries_[static_cast<size_t>(index)];
    if (e.kind == fakInteger) {
        if (e.origin == faoLiteral) {
            out = e.integer;
            return true;
        }
        double value = kArgNull;
        if (!captures_ || !captures_->GetReal(e.slot, value) || value == kArgNull)
            return false;
        // A number captured from a code ("TREE 1e12") that no 32-bit field can hold gives nothing,
        // as a null capture does, rather than an undefined conversion.
        const double whole = std::trunc(value);
        if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
            return false;
        out = static_cast<std::int32_t>(whole);
        return true;
    }
    if (e.kind != fakText)
        return false;
    tString name = e.text;
    if (e.origin == faoCapture) {
        if (!captures_ || !captures_->GetText(e.slot, name) || name.IsEmpty())
            return false;
    }
    if (fieldType == sftLayer)
        return ResolveLayer(e, name, out);
    if (fieldType == sftPointStyle || fieldType == 21 || fieldType == 22)
        return ResolveStyle(e, name, fieldType, out);
    return false;
}

bool tFCArgumentList::ResolveLayer(tFCArgument& e, const tString& name, std::int32_t& out)
{
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    const std::string n(name.GetString());
    if (layers && e.origin == faoCapture) {
        if (const std::int32_t handle = layers->Handle(n)) {
            out = handle;
            return true;
        }
    }
    // The layer library makes a layer of every name it is given: one that exists is answered
    // with its own identifier.
    std::int32_t id = 0;
    if (layers) {
        id = layers->Handle(n);
        if (id == 0 && tLayerNameLib::ValidNameFormat(n))
            id = layers->Add(n);
    }
    e.integer = id;
    if (id == 0) {
        ArgumentListError(632, ProcedureName(), name);
        if (e.origin == faoLiteral)
            e.kind = fakInvalid;
        return false;
    }
    if (e.origin == faoLiteral)
        e.kind = fakInteger;
    out = id;
    return true;
}

bool tFCArgumentList::ResolveStyle(tFCArgument& e, const tString& name, int fieldType, std::int32_t& out)
{
    e.integer = -1;
    tEntityStyleLib* library = StyleLibrary(fieldType);
    const std::string n(name.GetString());
    if (library && e.origin == faoCapture) {
        const std::int32_t handle = library->Handle(n);
        if (handle != -1) {
            out = handle;
            return true;
        }
    }
    if (library) {
        // The default style: the one layer 0 draws its entities of this kind with.
        std::int32_t defaultID = 0;
        if (tLayerNameLib* layers = tDesktop::TheLayerNames()) {
            tMapLayer* layer = layers->QuastelLayer(0);
            if (!layer)
                if (const std::int32_t zero = layers->Handle("0"))
                    layer = layers->QuastelLayer(zero);
            if (layer)
                defaultID = fieldType == sftPointStyle ? layer->PointStyleID()
                            : fieldType == 21         ? layer->LineStyleID()
                                                      : layer->TextStyleID();
        }
        std::unique_ptr<tEntityStyle> style = library->Style(defaultID);
        if (!style) {
            if (fieldType == sftPointStyle)
                style = std::make_unique<tPointStyle>();
            else if (fieldType == 21)
                style = std::make_unique<tLineStyle>();
            else
                style = std::make_unique<tTextStyle>();
        }
        style->SetID(0);
        style->SetStyleRef(0);
        style->SetName(n);
        if (std::unique_ptr<tEntityStyle> existing = library->Style(n)) {
            if (existing->StyleKind() == style->StyleKind())
                style = std::move(existing);
            style->SetStyleRef(0);
        } else if (auto* point = dynamic_cast<tPointStyle*>(style.get())) {
            if (tSymbolPatternLib::PatternID(n) != 0)
                point->symbol = n;
        } else if (auto* line = dynamic_cast<tLineStyle*>(style.get())) {
            if (tLinetypeLib::LinetypeID(n) != 0)
                line->linetype = n;
        } else if (auto* text = dynamic_cast<tTextStyle*>(style.get())) {
            const auto& families = InstalledFontFamilies();
            if (std::find(families.begin(), families.end(), n) != families.end())
                text->font = n;
        }
        ApplyLibraryStyle(fieldType == sftPointStyle ? -2 : fieldType == 21 ? -3 : -4, *style);
        const std::int32_t handle = library->Handle(style->Name());
        style->SetID(handle == -1 ? 0 : handle);
        if (library->Store(*style))
            e.integer = style->ID();
    }
    if (e.integer == -1 || e.integer == 0) {
        e.integer = -1;
        ArgumentListError(634, ProcedureName(), name);
        if (e.origin == faoLiteral)
            e.kind = fakInvalid;
        return false;
    }
    out = e.integer;
    if (e.origin == faoLiteral)
        e.kind = fakInteger;
    return true;
}

bool tFCArgumentList::ApplyLibraryStyle(long styleView, tEntityStyle& style) const
{
    tFCLibrary* library = procedure_ ? procedure_->Library() : nullptr;
    tFCProcedure* styleProcedure = library ? library->FindProcedure(tString(style.Name().c_str())) : nullptr;
    if (!styleProcedure || styleProcedure->TableID() != tTableQuery::TableID(styleView))
        return false;
    tTableQuery query;
    const tSurveyPacketDefn* definition = query.Definition(styleView);
    std::unique_ptr<tSurveyPacket> packet(definition ? definition->Generate() : nullptr);
    if (!packet)
        return false;
    style.SetName(styleProcedure->Name().GetString());
    style.UpdateViewPacket(*packet);
    styleProcedure->Execute(styleProcedure->TableID(), packet.get());
    style.UpdateFromViewPacket(*packet);
    style.SetName(styleProcedure->Name().GetString());
    style.SetStyleRef(0);
    return true;
}
