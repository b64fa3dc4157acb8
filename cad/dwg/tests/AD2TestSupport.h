#pragma once
// Shared pieces of the drawing exchange's tests: a test folder with the toolkit's initialisation
// file, a scripted prompter, the process-wide exchange state reset around each test, and a writer
// and a reader whose progress does nothing.
#include "cad/dwg/tAD2Exchange.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace ad2_testing {

class TestWriter : public tAD2Writer {
public:
    using tAD2Writer::tAD2Writer;
    void PrepareProgress() override {}
};

class AD2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAD2State();
        init_ = dir_.write("Adinit.ad2", "[drawing library]\n");
    }
    void TearDown() override { ResetAD2State(); }

    const std::string& Init() const { return init_; }
    const suite_testing::TempDir& Dir() const { return dir_; }
    CScriptedPrompter& Prompter() { return prompter_; }

    // A writer with an empty drawing of the version open.
    std::unique_ptr<TestWriter> OpenWriter(std::int32_t version = 8, std::int32_t format = 1, const std::string& prototype = "")
    {
        auto w = std::make_unique<TestWriter>(tString(init_), format, version, 6);
        EXPECT_TRUE(w->ToolkitStarted());
        EXPECT_TRUE(w->Open(tString(prototype)));
        return w;
    }

private:
    suite_testing::TempDir dir_;
    std::string init_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
};

// A plan layer of a name.
inline std::unique_ptr<tMapLayer> PlanLayer(const std::string& name, std::int32_t id = 1)
{
    auto l = std::make_unique<tMapLayer>(nullptr, id);
    l->SetNameText(name);
    return l;
}

}  // namespace ad2_testing
