// The rows of change events, read on demand through the open project's per-table record sets.
#include "engine/db/tdserver.h"

#include "engine/db/tTableRS.h"

#include <cstring>
#include <memory>

class KodrinServer::RowSource : public tCRUDRowSource {
public:
    explicit RowSource(KodrinServer* server) : server_(server) {}

    // A copy of the row as the table's record set holds it. Tables with binary columns keep
    // them in buffers that the copy could not own, so their rows are not answered.
    unsigned char* ReadRow(const tRecordHandle& handle, tTableType type) override
    {
        if (!server_->SchemaExists() || type == ttCSIB || type == ttNetworkAdjustmentControls ||
            type == ttNetworkAdjustmentParams || type == ttProcessingControls)
            return nullptr;
        std::unique_ptr<tTableRS> rs(CreateTableRS(type));
        if (!rs)
            return nullptr;
        // The row is read as stored: no secondary coordinate conversion while reading.
        const std::int32_t disabled = server_->secondaryDisabled_;
        server_->secondaryDisabled_ = 1;
        rs->SuppressCRUDEvents(1);
        rs->OpenTable(ado::adLockReadOnly);
        unsigned char* row = nullptr;
        if (rs->SeekByHandle(handle.recordID)) {
            row = new unsigned char[rs->RowSize()];
            std::memcpy(row, rs->Row(), rs->RowSize());
        }
        rs->Close();
        server_->secondaryDisabled_ = disabled;
        return row;
    }

private:
    KodrinServer* server_;
};

void KodrinServer::InstallRowSource()
{
    rowSource_ = std::make_unique<RowSource>(this);
    tCRUDRowSource::SetCurrent(rowSource_.get());
}

void KodrinServer::RemoveRowSource()
{
    if (tCRUDRowSource::Current() == rowSource_.get())
        tCRUDRowSource::SetCurrent(nullptr);
    rowSource_.reset();
}
