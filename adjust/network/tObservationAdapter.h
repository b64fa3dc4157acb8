#pragma once
// One form over the observation rows of the project's vector, terrestrial observation, azimuth and
// level run tables: their group references, kind, enabled flag and removal mark. An adapter stands
// on one row at a time: SetRecord, Seek, then getters, or Edit, setters and Update. The setters
// change only the row buffer; Update writes it (and publishes the row's change). Record sets are
// open between OpenRecordSets and CloseRecordSets.
//
// Where the roles live on the project's tables:
//   variance component group   VarianceComponentGroupID (the Vector row for vectors)
//   parameter group            TransformationParameterGroupID (the Vector row for vectors)
//   enabled                    fAdjustmentEnabled (the vector's Point Obs Pair row)
//   removal mark               ObservationStatus (the vector's Point Obs Pair row)
//   a vector's two kinds       ProcessorType and SolutionQuality of the Vector row
//   a vector's pair            PointObsPairID of the Vector row
// The tables keep no flag of the enabled state an adjustment was made with: SetAdjustedEnabled
// writes nothing.
#include "engine/db/tTableRS.h"
#include "engine/records/tRecordHandle.h"

#include <memory>

class tObservationAdapter {
public:
    virtual ~tObservationAdapter() = default;
    tObservationAdapter() = default;
    tObservationAdapter(const tObservationAdapter&) = delete;
    tObservationAdapter& operator=(const tObservationAdapter&) = delete;

    void SetRecord(const tRecordHandle& handle) { record_ = handle; }
    const tRecordHandle& Record() const { return record_; }

    virtual void OpenRecordSets() = 0;
    virtual void CloseRecordSets() = 0;
    // Deletes the record sets without closing them.
    virtual void ReleaseRecordSets() = 0;

    virtual void SetVarianceComponentGroup(long id) = 0;
    // The stored reference while its group exists, else 0.
    virtual long VarianceComponentGroup() = 0;
    virtual void SetParameterGroup(long id) = 0;
    virtual long ParameterGroup() = 0;
    // Vectors: the first kind column. Terrestrial observations 0 to 7 by the values present,
    // azimuths 8, level runs 9.
    virtual int ObservationKind() = 0;
    // Vectors: the second kind column; 0 for the others.
    virtual int ObservationSubKind() { return 0; }
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() = 0;
    virtual void SetAdjustedEnabled(bool enabled) = 0;
    virtual void SetChangeMark(long mark) = 0;
    // Whether the current record's row (and a vector's pair) is found; false while closed.
    virtual bool Seek() = 0;
    virtual void Edit() = 0;
    virtual void Update() = 0;

    // The kind of a terrestrial observation from which of its three values are present.
    static int TerrestrialKind(double horizontalAngle, double verticalAngle, double distance);

protected:
    // A group reference (which 0 a variance component group, 1 a parameter group) that names a
    // group of the network, else 0.
    static long ExistingGroup(int which, long id);

private:
    tRecordHandle record_;
};

// The terrestrial observation, azimuth and level run adapters: one row of their own table.
template <class RS>
class tSingleRowObservationAdapter : public tObservationAdapter {
public:
    ~tSingleRowObservationAdapter() override { ReleaseRecordSets(); }
    void OpenRecordSets() override
    {
        rs_ = std::make_unique<RS>();
        rs_->Open(nullptr, 3, 3, 512);
    }
    void CloseRecordSets() override
    {
        if (!rs_) return;
        rs_->Close();
        rs_.reset();
    }
    void ReleaseRecordSets() override { rs_.reset(); }
    void SetVarianceComponentGroup(long id) override { Row().VarianceComponentGroupID = static_cast<std::int32_t>(id); }
    long VarianceComponentGroup() override { return rs_ ? ExistingGroup(0, Row().VarianceComponentGroupID) : 0; }
    void SetParameterGroup(long id) override { Row().TransformationParameterGroupID = static_cast<std::int32_t>(id); }
    long ParameterGroup() override { return rs_ ? ExistingGroup(1, Row().TransformationParameterGroupID) : 0; }
    void SetEnabled(bool enabled) override { Row().fAdjustmentEnabled = enabled ? 1 : 0; }
    bool Enabled() override { return rs_ && Row().fAdjustmentEnabled != 0; }
    // No column keeps it.
    void SetAdjustedEnabled(bool) override {}
    void SetChangeMark(long mark) override { Row().ObservationStatus = static_cast<std::int32_t>(mark); }
    bool Seek() override { return rs_ && rs_->SeekByHandle(Record().recordID) != 0; }
    void Edit() override
    {
        if (rs_) rs_->Edit();
    }
    void Update() override
    {
        if (rs_) rs_->Update();
    }

protected:
    auto& Row() { return rs_->RowData(); }
    std::unique_ptr<RS> rs_;
};

class tTerrestrialObservationAdapter : public tSingleRowObservationAdapter<tTerrestrialObservationRS> {
public:
    int ObservationKind() override;
};

class tAzimuthObservationAdapter : public tSingleRowObservationAdapter<tAzimuthRS> {
public:
    int ObservationKind() override { return 8; }
};

class tLevelRunObservationAdapter : public tSingleRowObservationAdapter<tLevelRunRS> {
public:
    int ObservationKind() override { return 9; }
};

// A vector: its Vector row and its Point Obs Pair row.
class tVectorObservationAdapter : public tObservationAdapter {
public:
    ~tVectorObservationAdapter() override { ReleaseRecordSets(); }
    void OpenRecordSets() override;
    void CloseRecordSets() override;
    void ReleaseRecordSets() override;
    void SetVarianceComponentGroup(long id) override;
    long VarianceComponentGroup() override;
    void SetParameterGroup(long id) override;
    long ParameterGroup() override;
    int ObservationKind() override;
    int ObservationSubKind() override;
    void SetEnabled(bool enabled) override;
    bool Enabled() override;
    // No column keeps it.
    void SetAdjustedEnabled(bool) override {}
    void SetChangeMark(long mark) override;
    bool Seek() override;
    void Edit() override;
    void Update() override;

private:
    std::unique_ptr<tVectorRS> vectors_;
    std::unique_ptr<tPointObsPairRS> pairs_;
};
