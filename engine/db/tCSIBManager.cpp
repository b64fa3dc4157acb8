/*
 * Keeps a loaded transformer for each coordinate system row it reads or writes, and answers them
 * by record identifier or by role. The entries own the transformers, while primary_ and current_
 * only point into them, so both pointers must be cleared or set again whenever an entry is
 * dropped. Load opens the record set that the other operations write through, so it comes first.
 * Without a calibration both roles share one transformer; with one, current_ is the calibrated
 * system and primary_ its base.
 */
#include "engine/db/tCSIBManager.h"

#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tdserver.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"

tCSIBManager::tCSIBManager() = default;

tCSIBManager::~tCSIBManager()
{
    if (rs_) {
        rs_->Close();
        rs_.reset();
    }
    while (!entries_.empty())
        entries_.pop_back();
    // Store and LoadAll change the two identifiers in memory only; they reach the project settings
    // here.
    tProjCfg::Put("Projection", "Calibrated Projection ID", static_cast<long>(calibratedID_));
    tProjCfg::Put("Projection", "Base Projection ID", static_cast<long>(baseID_));
}

int tCSIBManager::Load()
{
    // Each identifier is assigned only when its own setting is found, so a missing one keeps the
    // member's value.
    long value = 0;
    if (tProjCfg::Get("Projection", "Calibrated Projection ID", value))
        calibratedID_ = static_cast<std::int32_t>(value);
    if (tProjCfg::Get("Projection", "Base Projection ID", value))
        baseID_ = static_cast<std::int32_t>(value);
    rs_ = std::make_unique<tCSIBRS>();
    rs_->Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    return LoadAll(baseID_, calibratedID_);
}

int tCSIBManager::LoadAll(long baseID, long calibratedID)
{
    // Both point into the entries destroyed next, so they are cleared first.
    primary_ = nullptr;
    current_ = nullptr;
    while (!entries_.empty())
        entries_.pop_back();

    rs_->MoveFirst();
    while (!rs_->IsEOF()) {
        COleVariant csib;
        tLumaricCSIB::FromBuffer(rs_->RowData().CSIB, csib);
        auto entry = std::make_unique<Entry>();
        entry->recordID = rs_->RowData().CSIBID;
        entry->transformer = std::make_unique<tTolvarWorldTransformer>();
        // The plain pointer stays good after the move, because the entry itself does not move when
        // its owner goes into the list.
        Entry* e = entry.get();
        entries_.push_back(std::move(entry));
        if (!e->transformer->LoadCSIB(csib, tString()))
            return 0;
        // With base 3 and calibrated 0, row 3 takes both roles; with base 3 and calibrated 7, row
        // 3 becomes primary_ and row 7 current_. Other rows are loaded too, for lookup by
        // identifier.
        if (e->recordID == baseID) {
            primary_ = e->transformer.get();
            if (calibratedID == 0)
                current_ = primary_;
        } else if (e->recordID == calibratedID) {
            current_ = e->transformer.get();
        }
        rs_->MoveNext();
    }

    // An empty table or an identifier without a row ends here, before the identifier members are
    // changed.
    if (baseID == 0 || !primary_ || !current_) {
        AfxMessageBox("Corrupt database: No primary coordinate system!", MB_OK | MB_ICONERROR);
        return 0;
    }
    if (calibratedID != 0 && primary_ == current_)
        AfxMessageBox("Corrupt database: Calibrated coordinate system same as primary!", MB_OK | MB_ICONWARNING);
    baseID_ = static_cast<std::int32_t>(baseID);
    calibratedID_ = static_cast<std::int32_t>(calibratedID);
    return 1;
}

const tTolvarWorldTransformer* tCSIBManager::Projection(long recordID) const
{
    // Identifiers from 0 up name a row, and one that is not loaded gives null. Negative values
    // name a role: -1 the current system, -2 the primary, -3 the server's secondary, which falls
    // back to the current one when there is none.
    if (recordID >= 0) {
        for (const auto& e : entries_)
            if (e->recordID == recordID)
                return e->transformer.get();
        return nullptr;
    }
    switch (recordID) {
    case -1:
        return current_;
    case -2:
        return primary_;
    case -3: {
        KodrinServer* server = KodrinServer::Server();
        tSecondaryTransformer* secondary = server ? server->GetSecondaryTransformer() : nullptr;
        if (secondary && secondary->SecondaryTransformer())
            return secondary->SecondaryTransformer();
        return current_;
    }
    default:
        return nullptr;
    }
}

void tCSIBManager::Identifiers(long& baseID, long& calibratedID) const
{
    baseID = baseID_;
    calibratedID = calibratedID_;
}

// Answers the new row's identifier; callers take 0 as a failed insert.
long tCSIBManager::AddRow(const COleVariant& csib)
{
    rs_->AddNew(0);
    tLumaricCSIB::ToBuffer(rs_->RowData().CSIB, csib);
    return rs_->UpdateAndMoveLast();
}

void tCSIBManager::Store(const tTolvarWorldTransformer& transformer, int clear)
{
    if (!rs_)
        return;
    const int calibrated = transformer.IsCalibrated();
    tTolvarGeoParameters parameters = transformer.GeoParameters();
    COleVariant csib = transformer.GetCompatibleCSIB();

    // A calibrated system goes to the calibrated row, any other to the base row. An identifier of
    // 0 means that there is no such row yet: the rewrite is skipped and a row is added, whose
    // identifier is then remembered.
    long recordID = baseID_;
    if (!calibrated && clear)
        calibratedID_ = 0;
    if (calibrated)
        recordID = calibratedID_;

    // Holds the replaced entry until its successor has loaded, so that a failed load can put it
    // back and the role pointers can still be compared with its transformer.
    std::unique_ptr<Entry> old;
    // A row that cannot be rewritten (gone meanwhile) is replaced by a new row: the block must
    // reach the database.
    if (recordID != 0) {
        bool written = false;
        if (rs_->SeekByHandle(recordID)) {
            rs_->Edit();
            tLumaricCSIB::ToBuffer(rs_->RowData().CSIB, csib);
            written = SUCCEEDED(rs_->Update());
        }
        if (!written)
            recordID = 0;
    }
    if (recordID != 0) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->recordID == recordID) {
                old = std::move(*it);
                entries_.erase(it);
                break;
            }
    } else {
        recordID = AddRow(csib);
        if (recordID == 0)
            return;
        if (calibrated)
            calibratedID_ = static_cast<std::int32_t>(recordID);
        else
            baseID_ = static_cast<std::int32_t>(recordID);
    }

    auto entry = std::make_unique<Entry>();
    entry->recordID = static_cast<std::int32_t>(recordID);
    entry->transformer = std::make_unique<tTolvarWorldTransformer>();
    if (!entry->transformer->LoadCSIB(csib, tString())) {
        // The new entry is discarded; the old one stays in use.
        if (old)
            entries_.push_back(std::move(old));
        return;
    }
    Entry* added = entry.get();
    entries_.push_back(std::move(entry));
    // A role pointer to the replaced transformer must be cleared before old.reset() destroys it.
    if (primary_ && old && primary_ == old->transformer.get())
        primary_ = nullptr;
    if (current_ && old && current_ == old->transformer.get())
        current_ = nullptr;
    old.reset();

    // The base of a calibrated system is the same parameters with a default site adjustment,
    // stored by a nested call. That call passes clear as 0 to keep the calibrated identifier just
    // set. It also points current_ at the base, so current_ is set to the calibrated transformer
    // only afterwards.
    if (calibrated) {
        tTolvarGeoParameters base = parameters;
        base.SiteAdjustmentParameters(tTolvarSiteAdjustmentParameters());
        tTolvarWorldTransformer uncalibrated;
        if (uncalibrated.Create(base))
            Store(uncalibrated, 0);
        current_ = added->transformer.get();
    } else {
        primary_ = added->transformer.get();
        current_ = primary_;
    }
}

void tCSIBManager::SuppressEvents(int suppress)
{
    if (rs_)
        rs_->SuppressCRUDEvents(suppress);
}

// Answers 1 when a loaded entry already holds an equal block, and 0 when a row had to be added;
// after 0, a recordID of 0 means that the insert failed. The roles and their identifiers are not
// touched.
int tCSIBManager::GetDBId(const COleVariant& csib, long& recordID)
{
    for (const auto& e : entries_)
        if (tLumaricCSIB::Equal(e->transformer->GetCSIB(), csib)) {
            recordID = e->recordID;
            return 1;
        }
    recordID = AddRow(csib);
    if (recordID != 0) {
        auto entry = std::make_unique<Entry>();
        entry->recordID = static_cast<std::int32_t>(recordID);
        entry->transformer = std::make_unique<tTolvarWorldTransformer>();
        COleVariant copy(csib);
        if (entry->transformer->LoadCSIB(copy, tString()))
            entries_.push_back(std::move(entry));
    }
    return 0;
}
