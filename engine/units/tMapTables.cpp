#include "engine/units/tMapTables.h"

#include "engine/settings/CRegistry.h"
#include "engine/settings/tAppConfig.h"

#include <cstring>
#include <vector>

namespace {

const char* const kSDRMapFontSection = "SDRMap Fonts";
const char* const kDefaultMapFont = "Times New Roman";

tString FontValueName(int i)
{
    tString name;
    name.AppendFormat("Font %i", i);
    return name;
}

int AppConfigPut(const tString& section, const tString& name, const tString& text)
{
    CRegistry* registry = tAppConfig::Registry();
    if (!registry)
        return 0;
    registry->SetSection(section);
    tString value = text;
    return registry->UpdateValue(name, value, 0);
}

} // namespace

tSDRMapFonts::tSDRMapFonts()
{
    for (int i = 0; i < 16; ++i) {
        tString name;
        if (tAppConfig::Get(kSDRMapFontSection, FontValueName(i), name))
            m_names[i] = name;
    }
}

tSDRMapFonts::~tSDRMapFonts()
{
    for (int i = 0; i < 16; ++i)
        if (!m_names[i].IsEmpty())
            AppConfigPut(kSDRMapFontSection, FontValueName(i), m_names[i]);
}

long tSDRMapFonts::GetFontNumber(tString name)
{
    // A name already in the table keeps its number, wherever free slots lie before it.
    for (int i = 0; i < 16; ++i)
        if (!m_names[i].IsEmpty() && std::strcmp(m_names[i].GetString(), name.GetString()) == 0)
            return i;
    for (int i = 0; i < 16; ++i)
        if (m_names[i].IsEmpty()) {
            m_names[i] = name;
            return i;
        }
    return 0;
}

tString tSDRMapFonts::GetFontName(long number) const
{
    if (number < 0 || number > 15 || m_names[number].IsEmpty())
        return tString(kDefaultMapFont);
    return m_names[number];
}

long tSDRMapColours::MapSDRMapColour(long code)
{
    if (code <= 1)
        return 1;
    if (code <= 7)
        return code + 1;
    return code + 2;
}

long tSDRMapColours::GetVeldranColour(long colour)
{
    if (colour <= 1 || colour == 9)
        return 1;
    if (colour <= 8)
        return colour - 1;
    return colour - 2;
}

tAutoCADMap::tAutoCADMap(tString section) : m_section(section) {}

tAutoCADMap::~tAutoCADMap() = default;

void tAutoCADMap::Load()
{
    m_pairs = std::make_unique<std::list<std::pair<tString, tString>>>();
    CRegistry* registry = tAppConfig::Registry();
    if (!registry)
        return;
    registry->SetSection(m_section);
    std::vector<std::unique_ptr<tRegValue>> values;
    registry->GetAllValues(values);
    for (const auto& v : values) {
        if (v->Type() != 1 && v->Type() != 2)
            continue;
        const char* data = reinterpret_cast<const char*>(v->Data());
        const std::size_t length = strnlen(data, static_cast<std::size_t>(v->DataSize()));
        m_pairs->emplace_back(v->Name(), tString(data, static_cast<int>(length)));
    }
}

tString tAutoCADMap::MapFromDXF(tString dxfName)
{
    if (!m_pairs)
        Load();
    tString answer = DefaultFromDXF(dxfName);
    for (auto it = m_pairs->begin(); it != m_pairs->end(); ++it) {
        if (std::strcmp(it->second.GetString(), dxfName.GetString()) == 0) {
            answer = it->first;
            m_pairs->splice(m_pairs->begin(), *m_pairs, it);
            break;
        }
    }
    return answer;
}

tString tAutoCADMap::MapToDXF(tString name)
{
    if (!m_pairs)
        Load();
    tString answer = DefaultToDXF(name);
    for (auto it = m_pairs->begin(); it != m_pairs->end(); ++it) {
        if (std::strcmp(it->first.GetString(), name.GetString()) == 0) {
            answer = it->second;
            m_pairs->splice(m_pairs->begin(), *m_pairs, it);
            break;
        }
    }
    return answer;
}

tString tAutoCADMap::MapFromDXF(int dxfNumber)
{
    tString text;
    text.AppendFormat("%d", dxfNumber);
    return MapFromDXF(text);
}

long tAutoCADColours::GetTolvarColour(int aci)
{
    static const long table[16] = {1, 4, 5, 3, 7, 6, 8, 1, 17, 10, 12, 13, 11, 15, 14, 16};
    int index = aci;
    if (aci >= 10 && aci <= 249) {
        const int h = (aci % 240) / 10;
        const int g = h / 4;
        index = aci % 10 < 5 ? g + 1 : g + 10;
    } else if (aci >= 250 && aci <= 252) {
        index = 8;
    } else if (aci >= 253 && aci <= 255) {
        index = 9;
    }
    return index >= 0 && index <= 15 ? table[index] : table[0];
}

long tAutoCADColours::GetAutoCADColour(int colour)
{
    static const long table[18] = {7, 7, 8, 3, 1, 2, 5, 4, 6, 7, 9, 96, 16, 56, 176, 136, 216, 8};
    return colour >= 0 && colour <= 17 ? table[colour] : 7;
}
