#pragma once
// The fixture of the project server tests: a project folder made from the template, the master
// client, a notification target and a prompter that record what the engine shows, and the
// application's string table for the texts the server shows by number.
#include "ProjectFolder.h"
#include "engine/base/ResourceStrings.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace server_test {

// Records the engine's requests to the application.
class RecordingTarget : public KodrinNotificationTarget {
public:
    void StatusBarMessage(tString text) override { messages.push_back(text.str()); }
    void UpdateStatusBar() override {}
    void ResetStatusBarMessage() override { messages.push_back("<reset>"); }
    void ViewStatusChanged() override {}
    void ClearStatusIndicator(long indicator) override { indicators.push_back(-indicator); }
    void ShowStatusIndicator(long indicator, long, tString tip, long) override
    {
        indicators.push_back(indicator);
        tips.push_back(tip.str());
    }
    void ProgressBarStart(tString) override {}
    void ProgressBarPercentComplete(long) override {}
    void ProgressBarStop() override {}
    int ProgressBarCancelPressed() override { return 0; }
    void HideLayer(long) override {}

    bool Shown(const std::string& text) const
    {
        for (const std::string& m : messages)
            if (m == text)
                return true;
        return false;
    }

    std::vector<std::string> messages;
    std::vector<long> indicators;
    std::vector<std::string> tips;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the fixture's project through the master client.
    int OpenProject() { return master_->Open(dir_.path().c_str()); }
    std::string DatabasePath() const { return dir_.file("qvx_v160.MDB"); }
    std::string Query(const std::string& sql) const { return SqliteQuery(DatabasePath(), sql); }
    // The texts of the message boxes shown so far.
    std::vector<std::string> Prompts() const;

    suite_testing::TempDir dir_;
    long csibID_ = 0;
    RecordingTarget target_;
    CScriptedPrompter prompter_;
    std::unique_ptr<KodrinMasterClient> master_;
};

}  // namespace server_test
