// The rows of change events, read on demand through the open project's per-table record sets.
#include "engine/db/tdserver.h"

#include "engine/db/tTableRS.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/ado/Ado.h"

#include <memory>

class KodrinServer::RowSource : public tCRUDRowSource {
public:
    explicit RowSource(KodrinServer* server) : server_(server) {}

    // A copy of the row as the table's record set holds it, binary columns included.
    std::unique_ptr<tCRUDRowCopy> ReadRow(const tRecordHandle& handle, tTableType type) override
    {
        if (!server_->SchemaExists())
            return nullptr;
        std::unique_ptr<tTableRS> rs(CreateTableRS(type));
        if (!rs)
            return nullptr;
        // The row is read as stored: no secondary coordinate conversion while reading.
        const std::int32_t disabled = server_->secondaryDisabled_;
        server_->secondaryDisabled_ = 1;
        rs->SuppressCRUDEvents(1);
        std::unique_ptr<tCRUDRowCopy> copy;
        // One row by its identifier, read as the statement runs: the table is not loaded.
        const tSurveyPacketDefn* definition = rs->Definition();
        if (definition && definition->FieldCount() > 0) {
            rs->OpenByHandle(static_cast<long>(handle.recordID));
            if (rs->GetMatchingData())
                copy = rs->CopyRow();
            rs->Close();
        }
        server_->secondaryDisabled_ = disabled;
        return copy;
    }

private:
    KodrinServer* server_;
};

void KodrinServer::RowSourceDeleter::operator()(RowSource* source) const { delete source; }

void KodrinServer::InstallRowSource()
{
    rowSource_.reset(new RowSource(this));
    tCRUDRowSource::SetCurrent(rowSource_.get());
}

void KodrinServer::RemoveRowSource()
{
    if (tCRUDRowSource::Current() == rowSource_.get())
        tCRUDRowSource::SetCurrent(nullptr);
    rowSource_.reset();
}
