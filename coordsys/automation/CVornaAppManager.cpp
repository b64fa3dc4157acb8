/*
 * Holds one set of display settings for the process and keeps three forms of each unit in step:
 * the code, the converter that pages use and the suffix text. Load returns everything to defaults,
 * then reads the machine's registry values and after them the user's, so the user's win, and makes
 * the fonts last from the resulting names. The setters serve both Load, which passes false for
 * write, and callers that want a choice stored.
 */
#include "coordsys/automation/CVornaAppManager.h"

#include "platform/mfc/Wnd.h"
#include "platform/win/Registry.h"

#include <cstdio>
#include <cstdlib>

namespace vornaappmanager_detail {

// The unit code is the position in this list, in the suffixes and in the metre factors, so all
// three need the same order and length; the limit 12 in the lookups and registry ranges follows
// from their 13 entries.
const char* const kLengthUnits[] = {"Meters", "Feet", "Inches", "Yards", "Kilometers", "Miles", "Nautical Miles",
                                    "US Survey Feet", "Millimeters", "Namibian Meters", "Chains", "Links",
                                    "Centimeters"};
const char* const kLengthSuffixes[] = {"(m)", "(ft)", "(in)", "(yd)", "(km)", "(mi)", "(nmi)",
                                       "(US ft)", "(mm)", "(NA m)", "(ch)", "(li)", "(cm)"};
const char* const kAngleSuffixes[] = {"(deg)", "(grad)", "(secs)", "(mils)"};
// Metres per unit, in the order of the length units.
const double kMetresPerUnit[] = {1.0, 0.3048, 0.0254, 0.9144, 1000.0, 1609.344, 1852.0,
                                 1200.0 / 3937.0, 0.001, 1.0000135965, 20.1168, 0.201168, 0.01};

// Accepts a number only within low to high and otherwise leaves out as it was, so the setting in
// force stays. The signed cast makes a stored 0xFFFFFFFF into -1, which a low of 0 refuses.
bool readDword(const win::RegKey& key, const char* name, std::int32_t low, std::int32_t high, std::int32_t& out)
{
    DWORD v = 0;
    if (key.readDword(name, v) != ERROR_SUCCESS)
        return false;
    const auto value = static_cast<std::int32_t>(v);
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

void writeDword(const char* name, std::int32_t value)
{
    win::RegKey key;  // written only where the key exists: the program's profile makes it
    if (key.open(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA", KEY_WRITE) == ERROR_SUCCESS)
        key.writeDword(name, static_cast<DWORD>(value));
}

}  // namespace vornaappmanager_detail

CVornaAppManager& CVornaAppManager::Get()
{
    // Made on the first call and never deleted, so the settings and their fonts remain usable
    // while other static objects are destroyed at exit.
    static CVornaAppManager* settings = new CVornaAppManager();
    return *settings;
}

void CVornaAppManager::Reset()
{
    geoDataDirectory_.clear();
    geoDataDirectoryStored_ = false;
    defaultFont_.clear();
    asciiFont_.clear();
    for (std::unique_ptr<CFont>* font : {&defaultFontObject_, &asciiFontObject_})
        if (*font)
            retiredFonts_.push_back(std::move(*font));
    flatToolBars_ = false;
    distanceUnits_ = heightUnits_ = 0;
    angleUnits_ = 6;
    angleFormat_ = 2;
    latLongFormat_ = 0;
    distanceSuffix_.clear();
    heightSuffix_.clear();
    angleSuffix_.clear();
    setConverterDefaults();
}

bool CVornaAppManager::Load()
{
    namespace d = vornaappmanager_detail;
    Reset();
    // Reset has emptied the suffixes; these match the default codes, metres and arc seconds (code
    // 6, position 2, "(secs)"), and stand when the registry holds no units.
    distanceSuffix_ = heightSuffix_ = d::kLengthSuffixes[0];
    angleSuffix_ = d::kAngleSuffixes[AngleCodeToIndex(6)];
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        win::RegKey share;
        std::string folder;
        if (share.open(root, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
            share.readString("CurrentGeoDataDirectory", folder) == ERROR_SUCCESS) {
            geoDataDirectory_ = folder;
            geoDataDirectoryStored_ = true;
        }
    }
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        readEditorValues(root);
    // The fonts of the names read.
    const auto makeFont = [this](const std::string& name, BYTE charset, std::unique_ptr<CFont>& into) {
        if (into)
            retiredFonts_.push_back(std::move(into));
        if (name.empty())
            return;
        into = std::make_unique<CFont>();
        constexpr BYTE kTrueTypePrecision = 4;   // OUT_TT_PRECIS
        constexpr BYTE kAlwaysTrueTypeClip = 0x20;  // CLIP_TT_ALWAYS
        // A positive height asks for a cell of 15 units, internal leading included. On failure the
        // pointer is cleared, so callers meet null rather than a font object without a handle.
        if (!into->CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, charset, kTrueTypePrecision, kAlwaysTrueTypeClip,
                              DEFAULT_QUALITY, DEFAULT_PITCH, name.c_str()))
            into.reset();
    };
    makeFont(defaultFont_, LanguageCharset(), defaultFontObject_);
    makeFont(asciiFont_, ANSI_CHARSET, asciiFontObject_);
    return true;
}

BYTE CVornaAppManager::LanguageCharset()
{
    // An empty variable counts as unset, so LC_ALL, LC_CTYPE and LANG are tried in that order
    // until one has text.
    const char* lang = std::getenv("LC_ALL");
    if (!lang || !*lang) lang = std::getenv("LC_CTYPE");
    if (!lang || !*lang) lang = std::getenv("LANG");
    const std::string l = lang ? lang : "";
    // Must come before the plain zh test, which would match these too: zh_TW.UTF-8 gives 136,
    // while zh_CN.UTF-8 falls through to 134.
    if (l.rfind("zh_TW", 0) == 0 || l.rfind("zh_HK", 0) == 0) return 136;  // Big5
    if (l.rfind("zh", 0) == 0) return 134;                                  // GB2312
    if (l.rfind("ja", 0) == 0) return 128;                                  // Shift-JIS
    if (l.rfind("ko", 0) == 0) return 129;                                  // Hangeul
    if (l.rfind("ru", 0) == 0) return 204;                                  // Cyrillic
    return ANSI_CHARSET;
}

// Precision of the angle converters for a display format: 8, 10 or 12 decimals.
namespace vornaappmanager_detail {
std::int32_t precisionOfFormat(std::int32_t format)
{
    return format == 1 ? 10 : format == 2 ? 12 : 8;
}
}  // namespace vornaappmanager_detail

// Run by the constructor and by Reset; the angle values 6 and 2 and the style 0 repeat the
// defaults of the setting fields, so a change to one needs the other.
void CVornaAppManager::setConverterDefaults()
{
    m_angleConverter.AngleFormat(6);
    m_angleConverter.DegreeStyle(2);
    // These 15 decimals last until SetAngleFormat replaces them with 8, 10 or 12.
    m_angleConverter.DecimalPlaces(15);
    m_latitudeConverter.AngleFormat(vorna::kAngleLatitude);
    m_longitudeConverter.AngleFormat(vorna::kAngleLongitude);
    for (vorna::tAngleConverter* c : {&m_latitudeConverter, &m_longitudeConverter}) {
        c->DegreeStyle(0);
        c->DecimalPlaces(8);
    }
    for (vorna::tLengthConverter* c : {&m_distanceConverter, &m_heightConverter}) {
        c->Unit(vorna::kMetre);
        c->DecimalPlaces(15);
    }
    m_realConverter15.DecimalPlaces(15);
    m_realConverter5.DecimalPlaces(5);
    m_lengthConverter6.DecimalPlaces(6);
}

void CVornaAppManager::AppendSuffix(const std::string& suffix, CWnd* label)
{
    if (!label)
        return;
    CString text;
    label->GetWindowText(text);
    std::string t = text.GetString();
    // Only a colon as the very last character is moved behind the suffix. A second call adds
    // rather than replaces: "Height (m) :" given "(ft)" becomes "Height (m)  (ft) :".
    if (!t.empty() && t.back() == ':')
        t = t.substr(0, t.size() - 1) + " " + suffix + " :";
    else
        t += " " + suffix;
    label->SetWindowText(t.c_str());
}

void CVornaAppManager::readEditorValues(void* rootKey)
{
    namespace d = vornaappmanager_detail;
    win::RegKey key;
    if (key.open(static_cast<HKEY>(rootKey), "Software\\Corvane\\VORNA") != ERROR_SUCCESS)
        return;
    // The platform's tool bars are always of the newer kind.
    flatToolBars_ = true;
    DWORD flat = 0;
    if (key.readDword("FlatToolBars", flat) == ERROR_SUCCESS)
        flatToolBars_ = flat != 0;
    std::string text;
    if (key.readString("Default Font", text) == ERROR_SUCCESS)
        defaultFont_ = text;
    if (key.readString("Ascii Font", text) == ERROR_SUCCESS)
        asciiFont_ = text;
    std::int32_t v = 0;
    // Passing false for write keeps values just read from being written back; otherwise machine
    // settings would end up under the user's key.
    if (d::readDword(key, "Angle Units", 0, 7, v))
        SetAngleUnits(v, false);
    if (d::readDword(key, "Angle Format", 0, 2, v))
        SetAngleFormat(v, false);
    if (d::readDword(key, "Lat/Long Format", 0, 2, v))
        SetLatLongFormat(v, false);
    if (d::readDword(key, "Distance Units", 0, 12, v))
        SetDistanceUnits(v, false);
    if (d::readDword(key, "Height Units", 0, 12, v))
        SetHeightUnits(v, false);
}

void CVornaAppManager::SetGeoDataDirectory(const std::string& folder)
{
    // Here create makes a missing key, unlike writeDword, and the folder is kept in memory for
    // this run even when the registry write fails.
    win::RegKey key;
    if (key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share") == ERROR_SUCCESS)
        key.writeString("CurrentGeoDataDirectory", folder);
    geoDataDirectory_ = folder;
    geoDataDirectoryStored_ = true;
}

// Code, converter and suffix change together, since pages show numbers from the converter beside
// the suffix. A code outside 0 to 12 gives an empty suffix.
void CVornaAppManager::SetDistanceUnits(std::int32_t code, bool write)
{
    if (write)
        vornaappmanager_detail::writeDword("Distance Units", code);
    distanceUnits_ = code;
    m_distanceConverter.Unit(code);
    distanceSuffix_ = LengthSuffix(code);
}

void CVornaAppManager::SetHeightUnits(std::int32_t code, bool write)
{
    if (write)
        vornaappmanager_detail::writeDword("Height Units", code);
    heightUnits_ = code;
    m_heightConverter.Unit(code);
    heightSuffix_ = LengthSuffix(code);
}

void CVornaAppManager::SetAngleUnits(std::int32_t code, bool write)
{
    if (write)
        vornaappmanager_detail::writeDword("Angle Units", code);
    angleUnits_ = code;
    m_angleConverter.AngleFormat(code);
    // The suffix table goes by list position, not by code: 7 becomes position 3, "(mils)".
    angleSuffix_ = AngleSuffixOf(AngleCodeToIndex(code));
}

void CVornaAppManager::SetAngleFormat(std::int32_t format, bool write)
{
    if (write)
        vornaappmanager_detail::writeDword("Angle Format", format);
    angleFormat_ = format;
    m_angleConverter.DegreeStyle(format);
    m_angleConverter.DecimalPlaces(vornaappmanager_detail::precisionOfFormat(format));
}

void CVornaAppManager::SetLatLongFormat(std::int32_t format, bool write)
{
    if (write)
        vornaappmanager_detail::writeDword("Lat/Long Format", format);
    latLongFormat_ = format;
    for (vorna::tAngleConverter* c : {&m_latitudeConverter, &m_longitudeConverter}) {
        c->DegreeStyle(format);
        c->DecimalPlaces(vornaappmanager_detail::precisionOfFormat(format));
    }
}

// Undoes AngleIndexToCode for positions 0 to 3, for example 3 to 7 and back; any other code lands
// on 0, degrees.
std::int32_t CVornaAppManager::AngleCodeToIndex(std::int32_t code)
{
    switch (code) {
    case 3: return 1;
    case 6: return 2;
    case 7: return 3;
    default: return 0;
    }
}

std::int32_t CVornaAppManager::AngleIndexToCode(std::int32_t index)
{
    static const std::int32_t codes[] = {0, 3, 6, 7};
    return index >= 0 && index < 4 ? codes[index] : 0;
}

std::string CVornaAppManager::LengthUnitName(std::int32_t code)
{
    return code >= 0 && code <= 12 ? vornaappmanager_detail::kLengthUnits[code] : "";
}

std::string CVornaAppManager::LengthSuffix(std::int32_t code)
{
    return code >= 0 && code <= 12 ? vornaappmanager_detail::kLengthSuffixes[code] : "";
}

std::string CVornaAppManager::AngleSuffixOf(std::int32_t index)
{
    return index >= 0 && index < 4 ? vornaappmanager_detail::kAngleSuffixes[index] : "";
}

std::string CVornaAppManager::FormatHeight(double metres) const
{
    // Dividing turns metres into the unit: 30.48 with code 1 is 30.48 / 0.3048, shown as "100.000
    // (ft)". A code outside the table is treated as metres.
    const double perUnit =
        heightUnits_ >= 0 && heightUnits_ <= 12 ? vornaappmanager_detail::kMetresPerUnit[heightUnits_] : 1.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", metres / perUnit);
    return std::string(buf) + " " + heightSuffix_;
}
