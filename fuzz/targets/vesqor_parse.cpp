// The road link program's readers of typed text: stations, angles and bearings, number pairs,
// reals with "." and message templates, each over the input; the first byte picks the units and
// styles the readers work in.
#include "fuzz/FuzzTarget.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <string>
#include <vector>

SUITE_FUZZ_TARGET(vesqor_parse)
{
    if (size == 0)
        return 0;
    // Messages of failing templates go nowhere.
    VesqorSeams().ShowError = [](const std::string&) {};
    VesqorSeams().ShowInfo = [](const std::string&) {};
    if (!GetUnitSettingsLoaded())
        LoadUnitSettings();
    const unsigned pick = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    (void)ParseStation(text);
    bool ok = false;
    (void)ParseDMS(text, static_cast<int>(pick & 1), ok);
    int error = 0;
    const int azimuthFormat = static_cast<int>((pick >> 1) & 1);
    const int angleUnits = static_cast<int>((pick >> 2) & 1);
    const bool reverse = (pick & 8) != 0;
    (void)ParseAngleText(text, azimuthFormat, angleUnits, reverse, 0, 360, error);
    (void)ParseAngleText(text, azimuthFormat, angleUnits, reverse, -1e9L, 1e9L, error);
    (void)ParseNumberPair(text);
    // These two raise a conversion error on a text that is no number, as the edits expect.
    try {
        (void)ParseDistance(text);
    } catch (const EConvertError&) {
    }
    try {
        (void)StrToFloatDot(text);
    } catch (const EConvertError&) {
    }

    // The text as a template with inserts cut from it, and as the insert of fixed templates.
    std::vector<std::string> inserts;
    for (size_t at = 0; at < text.size() && inserts.size() < 60; at += 7)
        inserts.push_back(text.substr(at, 7));
    (void)FormatLangMessage(text, inserts, (pick & 16) != 0);
    (void)FormatLangMessage(text, {}, false);
    (void)FormatLangMessageNoArgs(text);
    (void)FormatLangMessage("%1 and %2!-8s!%n%3", {text, text, text}, true);
    try {
        (void)FormatLangMessageFmt("File %1: %d of %s", {text}, {TFormatArg(3LL), TFormatArg(std::string("x"))});
        (void)FormatLangMessageFmt(text, inserts, {TFormatArg(1LL), TFormatArg(2.5L), TFormatArg(text)});
    } catch (const Exception&) {
    }
    return 0;
}
