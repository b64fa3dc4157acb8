/*
 * Sets up the process-wide state that the engine works with (string table, notification target,
 * prompter, error log, unit settings) around each test, with a project folder and master client of
 * its own, and takes it back afterwards so that no test sees what another left.
 */
#include "ServerFixture.h"

#include "engine/db/tddbase.h"
#include "engine/db/TolvarADO.h"

namespace server_test {

void ServerTest::SetUp()
{
    // The texts the server shows come from the desktop application's string table.
    tResourceModules::SetFolder(SUITE_SOURCE_DIR "/resources");
    std::string error;
    const tStringTable* texts = tResourceModules::LoadLibrary("brannock/BrannockRes", &error);
    ASSERT_NE(texts, nullptr) << error;
    tResourceModules::SetResourceHandle(texts);
    Kodrin::Owner(&target_);
    AfxSetPrompter(&prompter_);
    DatabaseErrorLog::Instance().SetEcho(false);
    tDBSettings::Delete();
    csibID_ = MakeProjectFolder(dir_.path());
    master_ = std::make_unique<KodrinMasterClient>();
}

void ServerTest::TearDown()
{
    // TearDown also runs after an ASSERT stopped SetUp before master_ was made, and a test may
    // have closed its project already.
    if (master_ && KodrinClient::SchemaExists())
        master_->Close();
    master_.reset();
    tDBSettings::Delete();
    Kodrin::Reset();
    AfxSetPrompter(nullptr);
    tResourceModules::SetResourceHandle(nullptr);
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

std::vector<std::string> ServerTest::Prompts() const
{
    std::vector<std::string> texts;
    for (const CPrompt& p : prompter_.Prompts())
        texts.push_back(p.text.str());
    return texts;
}

}  // namespace server_test
