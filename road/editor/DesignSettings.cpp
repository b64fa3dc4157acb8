/*
 * Keeps one settings object for the whole program and refills it from the design configuration;
 * the defaults are restored first, so no value of an earlier project survives a key that is not
 * found.
 */
#include "road/editor/DesignSettings.h"

#include "road/roaddata/DesignConfig.h"

TDesignSettings& DesignSettings()
{
    static TDesignSettings settings;
    return settings;
}

void ReadDesignSettings()
{
    TDesignSettings& s = DesignSettings();
    s = TDesignSettings{};
    if (!OpenDesignConfig()) return;
    std::int16_t n = 0;
    if (DesignConfigInt16("MaxEQs", n)) s.maxEQs = n;
    if (DesignConfigInt16("MaxParaLines", n)) s.maxParaLines = n;
    char c = 0;
    if (DesignConfigChar("OldDesignLineType", c)) s.oldDesignLineType = c != 'I';
    if (DesignConfigChar("DBXSAtPinChainage", c)) s.dbxsAtPinChainage = c != 'F' && c != 'f';
    CloseDesignConfig();
}
