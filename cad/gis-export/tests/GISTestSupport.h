#pragma once
// Shared set-up of the GIS model's tests: the converter component's classes, the C locale for the
// regional settings, the desktop's and the CAD library's texts, fresh display settings, and a
// recorder of what a GIS log sends.
#include "cad/gis-export/tGISLog.h"
#include "base/converter/Converters.h"
#include "engine/base/ResourceStrings.h"
#include "engine/units/tDisplaySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gis_testing {

// The messages one GIS log delivered while the recorder lived.
class LogRecorder {
public:
    explicit LogRecorder(tGISLog& log) : log_(log) { log_.LogSubscribe(reinterpret_cast<std::intptr_t>(this), &Receive); }
    ~LogRecorder() { log_.LogUnsubscribe(reinterpret_cast<std::intptr_t>(this), &Receive); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    struct Entry {
        std::int32_t level;
        std::int32_t code;
        std::string text;
    };
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    static void Receive(std::intptr_t context, tLogMessage message)
    {
        reinterpret_cast<LogRecorder*>(context)->entries_.push_back(
            {message.Level(), message.Code(), std::string(message.Text().GetString())});
    }
    tGISLog& log_;
    std::vector<Entry> entries_;
};

class GISModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("LC_ALL", "C", 1);
        CorvaneConverterRegisterClasses();
        // A relative folder and the desktop's table: what the fixture changes is put back after,
        // for the tests that run later in the same program.
        folder_ = tResourceModules::Folder();
        handle_ = tResourceModules::ResourceHandle();
        tResourceModules::SetFolder(SUITE_SOURCE_DIR "/resources");
        std::string error;
        const tStringTable* desktop = tResourceModules::LoadLibrary("brannock/BrannockRes", &error);
        ASSERT_NE(nullptr, desktop) << error;
        tResourceModules::SetResourceHandle(desktop);
        plavet_ = tResourceModules::LoadLibrary("plavet/PlavetRes", &error);
        ASSERT_NE(nullptr, plavet_) << error;
        tResourceModules::AddExtension(plavet_);
        settings_ = std::make_unique<tDisplaySettings>();
        previous_ = tDisplaySettings::Global(settings_.get());
        GISModelLog().LogReset();
        GISWriterLog().LogReset();
    }
    void TearDown() override
    {
        GISModelLog().LogReset();
        GISWriterLog().LogReset();
        tDisplaySettings::Global(previous_);
        settings_.reset();
        tResourceModules::RemoveExtension(plavet_);
        tResourceModules::SetResourceHandle(handle_);
        tResourceModules::SetFolder(folder_);
    }

private:
    std::string folder_;
    const tStringTable* handle_ = nullptr;
    const tStringTable* plavet_ = nullptr;
    std::unique_ptr<tDisplaySettings> settings_;
    tDisplaySettings* previous_ = nullptr;
};

}  // namespace gis_testing
