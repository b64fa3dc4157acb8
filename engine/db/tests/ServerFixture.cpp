#include "ServerFixture.h"

#include "engine/db/tddbase.h"
#include "engine/db/TolvarADO.h"

namespace server_test {

void ServerTest::SetUp()
{
    texts_.Set(14, "Importing the data dictionary");
    texts_.Set(1116, "Reading the schema cache");
    texts_.Set(1117, "Loading the project schema");
    texts_.Set(1128, "Nothing selected");
    texts_.Set(1129, "%1 records selected");
    texts_.Set(50495, "The project's schema %1 is not the current schema %2.");
    texts_.Set(61230, "Recompute needed");
    tResourceModules::SetResourceHandle(&texts_);
    Kodrin::Owner(&target_);
    AfxSetPrompter(&prompter_);
    DatabaseErrorLog::Instance().SetEcho(false);
    tDBSettings::Delete();
    csibID_ = MakeProjectFolder(dir_.path());
    master_ = std::make_unique<KodrinMasterClient>();
}

void ServerTest::TearDown()
{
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
