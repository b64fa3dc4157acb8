#pragma once
// One part of a coordinate row (horizontal position, elevation or ellipsoid height) with what the
// coordinate merger ranks it by: quality, rank, source, row number, merge kind and the serial of
// its creation. A slot of the merger starts as an empty component and takes the copy of every
// component preferred to it.
#include <cstdint>

class tComponent {
public:
    // An empty slot: no data, no source.
    tComponent() = default;
    // A component built from a row's values. A nonzero priority gives it rank -1, above every
    // unflagged component; it takes the next creation serial.
    tComponent(int quality, long sourceReference, int priority, int rowNumber, int kind);
    virtual ~tComponent() = default;
    tComponent(const tComponent&) = default;
    tComponent& operator=(const tComponent&) = default;

    // Null for the merger: no values, unless keyed in (an edit never counts as null).
    virtual int HasNullData() const;
    // No data, or every value null.
    virtual int HasEmptyData() const { return 0; }

    // Empties the slot for the next point; it takes a new serial, the stale values stay unread.
    void Reset();
    void MarkConflict() { conflict_ = 1; }
    // An empty slot takes the kind of its merger, so that items built from it are hidden as the
    // merger's own are.
    void StampKind(int kind)
    {
        if (!hasData_) kind_ = kind;
    }

    int HasData() const { return hasData_; }
    int NotAdjusted() const { return notAdjusted_; }
    int Conflict() const { return conflict_; }
    int Quality() const { return quality_; }
    int Rank() const { return rank_; }
    long SourceReference() const { return sourceReference_; }
    int RowNumber() const { return rowNumber_; }
    int Kind() const { return kind_; }
    int Serial() const { return serial_; }

    // The source row's type (0 without a source row) and network-adjusted type.
    int SourceType() const { return sourceType_; }
    int SourceAdjustedType() const { return adjustedType_; }
    int SourceIsEdit() const;
    int AdjustedTypeDiffers(const tComponent& other) const { return adjustedType_ != other.adjustedType_ ? 1 : 0; }

    // The ranking: rank, then kind 0 over kind 1, then an edit over a non-edit, then the later
    // built. Both must have data.
    int RanksAbove(const tComponent& other) const;

protected:
    // The values in stored order; a height has no second value (0.0, never null).
    virtual double FirstValue() const { return 0.0; }
    virtual double SecondValue() const { return 0.0; }
    // Whether this newcomer replaces the kept component.
    int Preferred(const tComponent& kept, int fallback, int editDecides) const;

private:
    std::int32_t quality_ = 0;
    std::int32_t rank_ = 0;
    std::int32_t sourceReference_ = 0;
    std::int32_t rowNumber_ = 0;
    std::int32_t conflict_ = 0;
    std::int32_t kind_ = 0;
    std::int32_t hasData_ = 0;
    std::int32_t notAdjusted_ = 0;
    std::int32_t serial_ = 0;
    // The answers of the source row, read once when the component is built.
    std::int32_t sourceType_ = 0;
    std::int32_t adjustedType_ = 0;
};

class tLLHorizComponent;

class tNEHorizComponent : public tComponent {
public:
    tNEHorizComponent() = default;
    tNEHorizComponent(double northing, double easting, int quality, long sourceReference, int priority,
                      int rowNumber, int kind);
    int HasEmptyData() const override;
    double Northing() const { return northing_; }
    double Easting() const { return easting_; }
    int IsPreferredTo(const tNEHorizComponent& kept, int fallback, int editDecides) const
    {
        return Preferred(kept, fallback, editDecides);
    }
    int IsPreferredTo(const tLLHorizComponent& kept, int fallback, int editDecides) const;

protected:
    double FirstValue() const override { return northing_; }
    double SecondValue() const override { return easting_; }

private:
    double northing_ = 1e308;
    double easting_ = 1e308;
};

class tLLHorizComponent : public tComponent {
public:
    tLLHorizComponent() = default;
    // Latitude first, as rows give it; stored longitude first.
    tLLHorizComponent(double latitude, double longitude, int quality, long sourceReference, int priority,
                      int rowNumber, int kind);
    int HasEmptyData() const override;
    double Longitude() const { return longitude_; }
    double Latitude() const { return latitude_; }
    int IsPreferredTo(const tLLHorizComponent& kept, int fallback, int editDecides) const
    {
        return Preferred(kept, fallback, editDecides);
    }
    int IsPreferredTo(const tNEHorizComponent& kept, int fallback, int editDecides) const
    {
        return Preferred(kept, fallback, editDecides);
    }

protected:
    double FirstValue() const override { return longitude_; }
    double SecondValue() const override { return latitude_; }

private:
    double longitude_ = 1e308;
    double latitude_ = 1e308;
};

inline int tNEHorizComponent::IsPreferredTo(const tLLHorizComponent& kept, int fallback, int editDecides) const
{
    return Preferred(kept, fallback, editDecides);
}

class tHeightComponent : public tComponent {
public:
    tHeightComponent() = default;
    tHeightComponent(double height, int quality, long sourceReference, int priority, int rowNumber, int kind);
    int HasEmptyData() const override;
    double Height() const { return height_; }
    // Heights never let an edit decide between two incomplete values.
    int IsPreferredTo(const tHeightComponent& kept, int fallback) const { return Preferred(kept, fallback, 0); }

protected:
    double FirstValue() const override { return height_; }

private:
    double height_ = 1e308;
};
