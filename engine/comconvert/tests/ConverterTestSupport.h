#pragma once
// Shared set-up of the converter tests: the component's classes registered, the plain C locale for
// the regional settings, the unit texts of the resource library, and process-wide display settings.
#include "base/converter/Converters.h"
#include "engine/base/ResourceStrings.h"
#include "engine/units/tDisplaySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace cvt_testing {

inline void LoadUnitTexts()
{
    setenv("LC_ALL", "C", 1);
    CorvaneConverterRegisterClasses();
    tResourceModules::SetFolder(SUITE_SOURCE_DIR "/resources");
    std::string error;
    const tStringTable* table = tResourceModules::LoadLibrary("brannock/BrannockRes", &error);
    ASSERT_NE(nullptr, table) << error;
    tResourceModules::SetResourceHandle(table);
}

// Installs fresh display settings for one test and removes them afterwards.
class WithDisplaySettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadUnitTexts();
        settings_ = std::make_unique<tDisplaySettings>();
        previous_ = tDisplaySettings::Global(settings_.get());
    }
    void TearDown() override
    {
        tDisplaySettings::Global(previous_);
        settings_.reset();
    }
    tDisplaySettings& Settings() { return *settings_; }

private:
    std::unique_ptr<tDisplaySettings> settings_;
    tDisplaySettings* previous_ = nullptr;
};

} // namespace cvt_testing
