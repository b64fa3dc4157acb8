/*
 * Copies a template database into a temporary folder, opens it, and builds a schema and an access
 * context over that one connection. The constructor saves whichever context was current and ends
 * in Reload, which tests can call again. The destructor puts the saved context back, so
 * overlapping projects must be destroyed in reverse order of creation.
 */
#include "AccessTestProject.h"


#include <filesystem>
#include <stdexcept>

AccessTestProject::AccessTestProject()
{
    std::string path = dir_.file("qvx_v160.MDB");
    std::filesystem::copy_file(KODRIN_TEMPLATE_DATABASE, path);
    connection_ = ado::Connection::Create();
    connection_->Open(path);
    catalog_.PutActiveConnection(connection_);
    previous_ = tAccessContext::Current();
    Reload();
}

void AccessTestProject::Reload()
{
    // The context was given a raw pointer to the schema, so it is uninstalled and destroyed before
    // the schema is replaced. If Load then fails, the previous context stays current.
    tAccessContext::SetCurrent(previous_);
    context_.reset();
    schema_ = std::make_unique<tSchema>(catalog_, connection_, tString(dir_.path()));
    {
        CPrompterScope scope(prompter_);
        if (schema_->Load() != 1) throw std::runtime_error("the project does not load");
    }
    context_ = std::make_unique<tAccessContext>(connection_, schema_.get(), tString(dir_.path()));
    context_->SetPublisher([this](int kind, long view, long record) { events.push_back({kind, view, record}); });
    tAccessContext::SetCurrent(context_.get());
}

AccessTestProject::~AccessTestProject()
{
    tAccessContext::SetCurrent(previous_);
    context_.reset();
    schema_.reset();
    connection_->Close();
}

std::vector<std::string> AccessTestColumn(const ado::ConnectionPtr& connection, const std::string& sql)
{
    std::vector<std::string> out;
    ado::RecordsetPtr rs = connection->Execute(sql);
    for (; !rs->EndOfFile(); rs->MoveNext()) {
        _variant_t v = rs->GetField(0L).Value();
        // Tested first because ChangeType throws when asked to turn a null into a string.
        if (v.vt == VT_NULL) {
            out.push_back("<null>");
            continue;
        }
        v.ChangeType(VT_BSTR);
        out.push_back(static_cast<std::string>(static_cast<_bstr_t>(v)));
    }
    return out;
}

long AccessTestCount(const ado::ConnectionPtr& connection, const std::string& table)
{
    ado::RecordsetPtr rs = connection->Execute("SELECT COUNT(*) FROM [" + table + "]");
    return static_cast<long>(rs->GetField(0L).Value());
}

std::vector<std::string> AccessTestProject::Column(const std::string& sql) { return AccessTestColumn(connection_, sql); }

long AccessTestProject::Count(const std::string& table) { return AccessTestCount(connection_, table); }
