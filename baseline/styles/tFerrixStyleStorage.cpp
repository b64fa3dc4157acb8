/*
 * Stores and fetches integers, reals and texts as named values in a style's settings section. The
 * getters look for the section first and return 0 with the caller's variable untouched when it is
 * absent, while the putters go straight to the settings layer. Reals pass through one pair of
 * conversions, so that writing and reading agree on the decimal point, the null text and the
 * length limit.
 */
#include "baseline/styles/tFerrixStyleStorage.h"

#include "baseline/styles/tCLocale.h"
#include "engine/settings/CRegistry.h"
#include "engine/settings/tAppConfig.h"
#include "platform/win/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ferrix_style_storage {

namespace {

constexpr double kNullReal = 1e308;

}  // namespace

tString StyleSection(const tString& name) { return tString(std::string("Style Library\\Ferrix\\") + name.GetString()); }

bool SectionExists(const tString& section)
{
    CRegistry* registry = tAppConfig::Registry();
    if (!registry) return false;
    // KeyPath is asked for after SetSection because it depends on the section just set; the shared
    // registry object stays on this section afterwards.
    registry->SetSection(section);
    const tString path = registry->KeyPath();
    win::RegKey key;
    return key.open(registry->Root(), path.str(), KEY_READ) == ERROR_SUCCESS;
}

int GetInteger(const tString& section, const char* name, long& value)
{
    if (!SectionExists(section)) return 0;
    return tAppConfig::Get(section, tString(name), value);
}

int PutInteger(const tString& section, const char* name, long value)
{
    // The stored form is the field's 32 bits, whatever their sign.
    return tAppConfig::Put(section, tString(name), static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))));
}

tString RealText(double value)
{
    if (value == kNullReal) return tString("<Null>");
    // The largest finite double has 309 integer digits; with sign, point, twelve decimals and the
    // closing zero that makes 324 bytes.
    char text[512];
    {
        tCLocaleScope c;
        std::snprintf(text, sizeof text, "%.12f", value);
    }
    return tString(text);
}

double ParseReal(const tString& text)
{
    if (text == "<Null>") return kNullReal;
    tCLocaleScope c;
    return std::strtod(text.GetString(), nullptr);
}

int GetReal(const tString& section, const char* name, double& value)
{
    if (!SectionExists(section)) return 0;
    tString text;
    if (!tAppConfig::Get(section, tString(name), text)) return 0;
    // Of the 29 characters that fit, the point and twelve decimals take 13, which leaves 16 for
    // the sign and the integer digits.
    if (text.GetLength() + 1 > CRegistry::kMaxRealBytes) return 0;
    value = ParseReal(text);
    return 1;
}

int PutReal(const tString& section, const char* name, double value)
{
    const tString text = RealText(value);
    // A text that a read would refuse is not written.
    if (text.GetLength() + 1 > CRegistry::kMaxRealBytes) return 0;
    return tAppConfig::Put(section, tString(name), text);
}

int GetText(const tString& section, const char* name, tString& value)
{
    if (!SectionExists(section)) return 0;
    return tAppConfig::Get(section, tString(name), value);
}

int PutText(const tString& section, const char* name, const tString& value)
{
    return tAppConfig::Put(section, tString(name), value);
}

}  // namespace ferrix_style_storage
