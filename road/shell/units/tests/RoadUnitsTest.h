#pragma once
// The fixture of the shell units' tests: an empty registry, no unit settings loaded, "." and ","
// as the separators, and no language library.
#include "road/shell/units/LangText.h"
#include "platform/vcl/SysUtils.h"
#include "road/shell/units/SysDat.h"

#include "platform/win/Registry.h"

#include <gtest/gtest.h>

class RoadUnitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        ResetSysDatRegistry();
        ResetUnitSettings();
        FreeLanguageLibrary();
        DecimalSeparator = '.';
        ThousandSeparator = ',';
        // The defaults: metres, degrees, azimuths, percent.
        LoadUnitSettings();
    }
    void TearDown() override
    {
        win::RegistryStore::erase();
        ResetSysDatRegistry();
        ResetUnitSettings();
        FreeLanguageLibrary();
        DecimalSeparator = '.';
        ThousandSeparator = ',';
    }
    // Makes code the current distance unit, as the options form does.
    static void UseDistanceUnits(int code)
    {
        WriteSysDatInteger(430, code + 1);
        LoadUnitSettings();
    }
    static void UseStationStyle(int style) { WriteSysDatInteger(6314, style); }
};
