#pragma once
// The implementation classes of the geodetic component and the table of engine slots they share.
// Internal to the component.
#include "geodesy/geodetic/GeodeticLib.h"
#include "geodesy/engine/geo_engine.h"

#include <cstdint>
#include <vector>

namespace geodetic {

using Block = std::vector<std::uint8_t>;

// The engine has five slots; the table uses four and leaves one to the engine's other users.
// Transformers holding the same block share one slot; when the table's slots are taken, the least
// recently used one is closed and its block is read again when one of its
// transformers is next used.
class SlotTable {
public:
    static SlotTable& Instance();
    // A transformer starts or stops holding the block.
    void Hold(const Block& block);
    void Drop(const Block& block);
    // The slot holding the block, loading it when needed; a negative engine status when the block
    // cannot be read.
    std::int16_t Use(const Block& block);
    // Where a user of one block last found it in the table: valid while no entry was added or
    // removed since, so that a user asking again does not compare the block with every entry's.
    struct Place {
        std::uint64_t layout = 0;  // none found yet
        std::size_t index = 0;
    };
    // Use, finding the block through its user's place (kept up to date). The place must be forgotten
    // (made a new Place) when its user's block changes.
    std::int16_t Use(const Block& block, Place& place);
    // Forgets every slot (closing those still open). For tests that restart the engine.
    void Reset();
    int LoadedCount() const;

private:
    struct Entry {
        Block block;
        std::int16_t slot = -1;
        int holders = 0;
        std::uint64_t lastUse = 0;
    };
    Entry* Find(const Block& block);
    std::int16_t Load(Entry& entry);
    std::int16_t UseEntry(Entry& entry);
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
    // Counts the additions and removals of entries (starting at one, so that no place is valid
    // before its first use).
    std::uint64_t layout_ = 1;
};

// The bytes of a block in a variant (a one-dimensional byte array); false for anything else.
bool BlockFromVariant(const VARIANT& v, Block& out);
// A byte-array variant of the block; an empty variant for an empty block.
void BlockToVariant(const Block& block, VARIANT* out);

// What a system applies besides its projection, read from its slot once when it is loaded (a
// block's slot holds the same parameters whenever it is loaded again): its false origin (the
// engine's projections leave it to their callers), its site adjustments, its ground coordinates
// and the directions of its axes.
struct SystemParts {
    double falseNorth = 0, falseEast = 0;
    bool vertical = false, horizontal = false, ground = false;
    bool southing = false, westing = false;  // the axes increase south, west
};

class CoordinateTransformer final : public ComObject<CoreGeodeticLib::ICoordinateTransformer> {
public:
    CoordinateTransformer() = default;
    ~CoordinateTransformer() override;

    HRESULT LoadCoordinateSystem(VARIANT csib, VARIANT* message, LONG* status) override;
    HRESULT ConvergenceAt(double latitude, double longitude, double* convergence, LONG* status) override;
    HRESULT ScaleFactorAt(double latitude, double longitude, double* factor, LONG* status) override;
    HRESULT CombinedFactorAt(double latitude, double longitude, double height, double* factor, LONG* status) override;
    HRESULT CoordinateSystemBlock(VARIANT* csib) override;
    HRESULT ElevationFactorAt(double latitude, double longitude, double height, double* value, LONG* status) override;

    // The engine slot of the loaded system, or a negative status (none loaded: GEO_ERR_NOT_IN_USE).
    std::int16_t Slot() const;
    bool Loaded() const { return !block_.empty(); }
    // Changes with every load, so that what was worked out on an earlier system is not reused:
    // no two loads of any transformers have the same number (0 before the first).
    std::uint64_t Generation() const { return generation_; }
    // Of the loaded system.
    const SystemParts& Parts() const { return parts_; }

private:
    Block block_;
    std::uint64_t generation_ = 0;
    SystemParts parts_;
    mutable SlotTable::Place place_;  // of block_
};

// The implementation behind an interface pointer of this component, or null.
CoordinateTransformer* TransformerOf(IUnknown* unknown);
// Makes held the transformer behind transformer (none when null), keeping one reference to it.
HRESULT HoldTransformer(CoordinateTransformer*& held, IUnknown* transformer);

class CoordinateGeometry : public ComObject<CoreGeodeticLib::ICoordinateGeometry> {
public:
    CoordinateGeometry() = default;
    ~CoordinateGeometry() override;

    HRESULT Synchronise(LONG what) override;
    HRESULT AttachTransformer(IUnknown* transformer) override;
    HRESULT GeodeticForward(double latitude, double longitude, double direction, double distance, double* endLatitude,
                            double* endLongitude, double* endDirection, LONG* status) override;
    HRESULT GeodeticInverse(double latitude1, double longitude1, double latitude2, double longitude2, double* forward,
                            double* reverse, double* distance, LONG* status) override;
    HRESULT GridForward(double north, double east, double direction, double distance, double* endNorth,
                        double* endEast, double* endDirection, LONG* status) override;
    HRESULT GridInverse(double north1, double east1, double north2, double east2, double* forward, double* reverse,
                        double* distance, LONG* status) override;
    HRESULT GeoidSeparationAt(double latitude, double longitude, double* separation, LONG* status) override;
    HRESULT get_WorkingHeight(double* height) override;
    HRESULT put_WorkingHeight(double height) override;

private:
    // The ellipsoid of the attached transformer's system: false when there is none.
    bool Ellipsoid(double& a, double& f) const;
    CoordinateTransformer* transformer_ = nullptr;  // one reference held
    double height_ = 0;
};

// A position worked out from what was set: what is known of it locally and on WGS-84.
struct CachePosition {
    geo_position local, wgs;
    bool localOk = false, wgsOk = false;
    // Placed locally, its WGS-84 position (and the local height it supplies) not yet worked out.
    bool wgsPending = false;
};

class CoordinateCache final : public ComObject<CoreGeodeticLib::ICoordinateCache> {
public:
    CoordinateCache() = default;
    ~CoordinateCache() override;

    HRESULT GetTransformer(IUnknown** transformer) override;
    HRESULT SetTransformer(IUnknown* transformer) override;
    HRESULT SetCoordinate(LONG kind, double first, double second, double third) override;
    HRESULT GetCoordinate(LONG kind, double* first, double* second, double* third, LONG* status) override;

    // Whether its transformer holds a coordinate system.
    bool SystemLoaded() const { return transformer_ && transformer_->Loaded(); }

private:
    CoordinateTransformer* transformer_ = nullptr;  // one reference held
    LONG kind_ = -1;                                 // none set
    double values_[3] = {0, 0, 0};
    // The position placed from what was set, for the transformer and load it was placed on.
    bool placedValid_ = false, placedOk_ = false;
    const CoordinateTransformer* placedBy_ = nullptr;
    std::uint64_t placedGeneration_ = 0;
    CachePosition placed_;
};

}  // namespace geodetic
