/*
 * Fills, loads and stores the options record, with one set of settings keys per instrument prefix.
 * Load starts from Initialise, lays the stored values over it and runs ApplyDefaults last, so the
 * instrument's fixed values win over stored ones. Save runs ApplyDefaults as well before it
 * writes, which keeps the stored and the used values alike.
 */
#include "survey/m5/tZeissM5FileOptions.h"

#include "engine/base/tString.h"
#include "engine/settings/tAppConfig.h"

namespace m5options {
constexpr const char* kSection = "Zeiss M5 File Options";
}

// Numbers other than 0 and 2 share the prefix of instrument 1.
const char* tZeissM5FileOptions::Prefix(int instrument)
{
    switch (instrument) {
    case 0: return "K200";
    case 2: return "QuenbyGPS";
    default: return "K500";
    }
}

void tZeissM5FileOptions::Initialise(tZeissM5FileOptions& o)
{
    o.Instrument = 1;
    o.UseDefaults = 1;
    o.CoordinateOrder = 2;
    o.ElevationType = 0;
    o.ApplyStationSF = 1;
    // Comes last because it chooses the field positions by the Instrument and UseDefaults set
    // above.
    ApplyDefaults(o);
}

void tZeissM5FileOptions::ApplyDefaults(tZeissM5FileOptions& o)
{
    if (o.Instrument == 0) {
        // For instrument 0, UseDefaults governs just the two starts and the marking digit; the
        // widths and the other values below are fixed. By default the code takes characters 11 to
        // 15 and the name 16 to 27.
        if (o.UseDefaults) {
            o.IDStart = 16;
            o.CodeStart = 11;
            o.MarkingsNumber = 1;
        }
        o.IDWidth = 12;
        o.CodeWidth = 5;
        // A start below 1 switches the part off, both in the exporter and in the reader.
        o.DescStart = -1;
        o.DescWidth = -1;
        o.IgnoreAlphaPoints = 1;
        o.ElevationType = 1;
    } else if (o.Instrument == 1 || o.Instrument == 2) {
        if (o.UseDefaults) {
            o.IDStart = 1;
            o.IDWidth = 14;
            o.CodeStart = 15;
            o.CodeWidth = 13;
            o.DescStart = 0;
            o.DescWidth = 0;
            o.MarkingsNumber = 1;
            o.IgnoreAlphaPoints = 0;
        }
    }
}

void tZeissM5FileOptions::ApplyImportDefaults(tZeissM5FileOptions& o)
{
    // Must run after Load or ApplyDefaults, since those put back the export's positions.
    if (o.Instrument != 1 || !o.UseDefaults) return;
    o.IDStart = 1;
    o.IDWidth = 19;
    o.CodeStart = 20;
    o.CodeWidth = 8;
    o.DescStart = 0;
    o.DescWidth = 0;
}

int tZeissM5FileOptions::Load(tZeissM5FileOptions& o, int instrument)
{
    using m5options::kSection;
    if (instrument == -1) {
        tString stored;
        // A missing entry or any text other than K200 means instrument 1.
        instrument = tAppConfig::Get(kSection, "Instrument", stored) && stored == "K200" ? 0 : 1;
    }
    Initialise(o);
    o.Instrument = instrument;
    int value = 1;
    // Read without a prefix, so one value serves all instruments.
    if (tAppConfig::Get(kSection, "ApplyStationSF", value)) o.ApplyStationSF = value;
    const std::string prefix = Prefix(o.Instrument);
    // A missing key leaves the field as it was, so the value from Initialise stands.
    auto get = [&](const char* name, std::int32_t& field) {
        int v = 0;
        if (!tAppConfig::Get(kSection, tString((prefix + name).c_str()), v)) return false;
        field = v;
        return true;
    };
    if (!get("-Use Defaults", o.UseDefaults)) o.UseDefaults = 1;
    std::int32_t* const positions[] = {&o.IDStart,   &o.IDWidth,   &o.CodeStart,      &o.CodeWidth,
                                       &o.DescStart, &o.DescWidth, &o.MarkingsNumber, &o.IgnoreAlphaPoints};
    const char* const names[] = {"-ID Start",  "-ID Width",  "-Code Start",      "-Code Width",
                                 "-Desc Start", "-Desc Width", "-Markings Number", "-Ignore Alpha Points"};
    // The eight positions count as one set. If one key is missing, UseDefaults is switched on and
    // ApplyDefaults replaces the partly read set.
    for (int i = 0; i < 8; ++i)
        if (!get(names[i], *positions[i])) {
            o.UseDefaults = 1;
            break;
        }
    // A marking digit that is not one digit would shift every column after it.
    if (o.MarkingsNumber < 0 || o.MarkingsNumber > 9) o.MarkingsNumber = 1;
    get("-Coordinate Order", o.CoordinateOrder);
    get("-Elevation Type", o.ElevationType);
    ApplyDefaults(o);
    return 1;
}

int tZeissM5FileOptions::Save(tZeissM5FileOptions& o)
{
    using m5options::kSection;
    if (o.Instrument < 0 || o.Instrument > 2) return 0;
    const std::string prefix = Prefix(o.Instrument);
    // Changes the caller's record too. The marking digit is tested afterwards, because the
    // defaults may have replaced a bad one with 1.
    ApplyDefaults(o);
    if (o.MarkingsNumber < 0 || o.MarkingsNumber > 9) return 0;
    // Instrument 2 is not remembered as the current one, so Load with -1 still finds the
    // instrument stored earlier.
    if (o.Instrument != 2) tAppConfig::Put(kSection, "Instrument", tString(prefix.c_str()));
    auto put = [&](const char* name, std::int32_t value) {
        tAppConfig::Put(kSection, tString((prefix + name).c_str()), static_cast<int>(value));
    };
    put("-Use Defaults", o.UseDefaults);
    put("-ID Start", o.IDStart);
    put("-ID Width", o.IDWidth);
    put("-Code Start", o.CodeStart);
    put("-Code Width", o.CodeWidth);
    put("-Desc Start", o.DescStart);
    put("-Desc Width", o.DescWidth);
    put("-Markings Number", o.MarkingsNumber);
    put("-Ignore Alpha Points", o.IgnoreAlphaPoints);
    put("-Coordinate Order", o.CoordinateOrder);
    put("-Elevation Type", o.ElevationType);
    return 1;
}
