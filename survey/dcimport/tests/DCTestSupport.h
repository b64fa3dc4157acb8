#pragma once
// Shared set-up of the data collector reader tests: the converter component (dates and times),
// fresh display settings, a fresh process-wide reader state, and the paths of the fixtures.
#include "base/converter/Converters.h"
#include "engine/units/tDisplaySettings.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tSDRFileReaderBase.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dcimport_testing {

inline std::string Fixture(const std::string& name) { return std::string(SUITE_TEST_DATA) + "/" + name; }

class DCReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CorvaneConverterRegisterClasses();
        settings_ = std::make_unique<tDisplaySettings>();
        previous_ = tDisplaySettings::Global(settings_.get());
        tSDRReaderState::Global().Reset();
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
    }
    void TearDown() override
    {
        tDisplaySettings::Global(previous_);
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tSDRReaderState::Global().Reset();
    }
    // Writes bytes as a file of the test's folder and answers its path.
    std::string Write(const std::string& name, const std::string& bytes) { return dir_.write(name, bytes); }
    tDisplaySettings& Settings() { return *settings_; }

    suite_testing::TempDir dir_;

private:
    std::unique_ptr<tDisplaySettings> settings_;
    tDisplaySettings* previous_ = nullptr;
};

}  // namespace dcimport_testing
