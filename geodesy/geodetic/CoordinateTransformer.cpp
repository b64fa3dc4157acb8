// The transformer object: one coordinate system, its factors and convergence.
#include "geodesy/geodetic/GeodeticObjects.h"

#include "geodesy/engine/geo_engine.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace geodetic {

namespace {

// Every load of every transformer is numbered apart, so that a number names one system.
std::atomic<std::uint64_t> gTransformerLoads{0};

// The last convergence worked out on this thread: the same position on the same load gives the
// same answer (a station's convergence is asked for once for each of its observations).
struct TransformerConvergence {
    // Loads are numbered from 1, because the counter is incremented before it is read, so a record
    // still at 0 matches no loaded system.
    std::uint64_t load = 0;
    double latitude = 0, longitude = 0, value = 0;
    std::int16_t r = 0;
};
// One record per thread, shared by all transformers used on it, so it needs no lock; the load
// number tells their systems apart.
thread_local TransformerConvergence tKeptConvergence;

// Compares representations, not values: 0.0 and -0.0 count as different, which costs no more than
// a fresh calculation.
bool TransformerSameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool TransformerInputOk(double v) { return std::isfinite(v) && std::fabs(v) < 1e300; }

// The height is marked as the ellipsoidal one; no orthometric height is set here.
geo_position TransformerPosition(double latitude, double longitude, double height)
{
    geo_position p;
    p.latitude = latitude;
    p.longitude = longitude;
    p.height = height;
    p.height_valid = 1;
    return p;
}

// The value and status of an engine answer.
HRESULT TransformerAnswer(std::int16_t r, double value, double* out, LONG* status)
{
    // The output pointers are checked here on behalf of the factor and convergence methods, which
    // work into locals and pass the pointers on untested. An engine success with a non-finite
    // value is still reported as missing, with status 1.
    if (!out || !status) return E_POINTER;
    const bool ok = r >= 0 && std::isfinite(value);
    *out = ok ? value : CoreGeodeticLib::kMissing;
    *status = ok ? 0 : (r < 0 ? r : 1);
    return S_OK;
}

// A value the engine works out at a zone position (latitude and longitude, height zero).
template <class Compute>
HRESULT TransformerValueAt(const CoordinateTransformer& t, double latitude, double longitude, Compute compute,
                           double* out, LONG* status)
{
    // r changes meaning on the way: it is GEO_ERR_RANGE until the inputs pass, then the slot or
    // the slot's error, and finally the engine's result. The order of the tests in the condition
    // keeps a bad input from being reported as a slot error.
    double value = 0;
    std::int16_t r = GEO_ERR_RANGE;
    if (TransformerInputOk(latitude) && TransformerInputOk(longitude) && (r = t.Slot()) >= 0) {
        const geo_position p = TransformerPosition(latitude, longitude, 0);
        r = compute(r, &p, &value);
    }
    return TransformerAnswer(r, value, out, status);
}

// Reads once per load what the cache object consults for each grid position. A parameter without
// an address keeps the SystemParts default, and a non-finite one becomes 0 so that it cannot spoil
// every northing or easting.
SystemParts TransformerParts(std::int16_t slot)
{
    SystemParts parts;
    if (const auto* v = static_cast<const double*>(geo_get_projection_param_address(slot, 2))) parts.falseNorth = *v;
    if (const auto* v = static_cast<const double*>(geo_get_projection_param_address(slot, 3))) parts.falseEast = *v;
    if (!std::isfinite(parts.falseNorth)) parts.falseNorth = 0;
    if (!std::isfinite(parts.falseEast)) parts.falseEast = 0;
    parts.vertical = geo_get_vertical_present(slot) != 0;
    parts.horizontal = geo_get_horizontal_present(slot) != 0;
    parts.ground = geo_get_ground_present(slot) != 0;
    // Code 2 marks an axis that increases south or west; CacheOrient then negates that coordinate
    // for kinds 8 and 9.
    parts.southing = geo_get_display_code(slot, 4) == 2;
    parts.westing = geo_get_display_code(slot, 5) == 2;
    return parts;
}

}  // namespace

// Balances the Hold made by the successful load; an empty block means that nothing was loaded.
CoordinateTransformer::~CoordinateTransformer()
{
    if (!block_.empty()) SlotTable::Instance().Drop(block_);
}

// Callers ask for the slot at each use instead of storing it, and must test for a negative result
// before handing it to the engine.
std::int16_t CoordinateTransformer::Slot() const
{
    if (block_.empty()) return GEO_ERR_NOT_IN_USE;
    return SlotTable::Instance().Use(block_, place_);
}

// Replaces the system only once the new block has proved readable, so a refused load leaves the
// earlier system, its parts and its generation in use. A refusal returns S_OK, with the reason in
// message and a nonzero status.
HRESULT CoordinateTransformer::LoadCoordinateSystem(VARIANT csib, VARIANT* message, LONG* status)
{
    if (!message || !status) return E_POINTER;
    // VariantInit frees nothing, so the caller must not pass a variant that still owns a string or
    // object.
    VariantInit(message);
    Block block;
    const char* refusal = nullptr;
    std::int16_t r = 0;
    if (!BlockFromVariant(csib, block)) {
        r = GEO_ERR_BLOCK;
        refusal = "The coordinate system information is not a block of bytes.";
    } else {
        SlotTable& table = SlotTable::Instance();
        // The block is held before its first use, and the refusal path below drops it again, so
        // each Hold has its Drop.
        table.Hold(block);
        r = table.Use(block);
        if (r < 0) {
            table.Drop(block);
            refusal = r == GEO_ERR_SLOTS_FULL ? "No room is left for another coordinate system."
                                              : "The coordinate system information cannot be read.";
        } else {
            if (!block_.empty()) table.Drop(block_);
            block_ = std::move(block);
            // The stored place belongs to the previous block and must not be used to look up the
            // new one.
            place_ = SlotTable::Place{};
            parts_ = TransformerParts(r);
            // The new number makes both the kept convergence and any position placed by a
            // CoordinateCache stale, so each is worked out again at its next reading.
            generation_ = ++gTransformerLoads;
        }
    }
    if (refusal) {
        // VariantCopy gives the caller a string of its own, since text is destroyed at the end of
        // this block.
        _variant_t text(refusal);
        VariantCopy(message, &text);
        *status = r < 0 ? r : 1;
        return S_OK;
    }
    *status = 0;
    return S_OK;
}

HRESULT CoordinateTransformer::ConvergenceAt(double latitude, double longitude, double* convergence, LONG* status)
{
    TransformerConvergence& kept = tKeptConvergence;
    // The empty block is ruled out first, so a transformer with no system never answers from the
    // record.
    if (!block_.empty() && kept.load == generation_ && TransformerSameBits(kept.latitude, latitude) &&
        TransformerSameBits(kept.longitude, longitude))
        return TransformerAnswer(kept.r, kept.value, convergence, status);
    double value = 0;
    std::int16_t r = GEO_ERR_RANGE;
    if (TransformerInputOk(latitude) && TransformerInputOk(longitude) && (r = Slot()) >= 0) {
        const geo_position p = TransformerPosition(latitude, longitude, 0);
        r = geo_grid_convergence(r, &p, &value);
        // An engine failure is kept with its code and repeated for the same position. Bad inputs
        // and slot errors never reach this line, so they do not displace the last record.
        kept = TransformerConvergence{generation_, latitude, longitude, value, r};
    }
    return TransformerAnswer(r, value, convergence, status);
}

HRESULT CoordinateTransformer::ScaleFactorAt(double latitude, double longitude, double* factor, LONG* status)
{
    return TransformerValueAt(*this, latitude, longitude, geo_point_scale_factor, factor, status);
}

HRESULT CoordinateTransformer::CombinedFactorAt(double latitude, double longitude, double height, double* factor,
                                                LONG* status)
{
    double k = 0;
    std::int16_t r = GEO_ERR_RANGE;
    if (TransformerInputOk(latitude) && TransformerInputOk(longitude) && TransformerInputOk(height) &&
        (r = Slot()) >= 0) {
        const geo_position p = TransformerPosition(latitude, longitude, height);
        r = geo_combined_scale_factor(r, &p, &k);
    }
    return TransformerAnswer(r, k, factor, status);
}

HRESULT CoordinateTransformer::ElevationFactorAt(double latitude, double longitude, double height, double* value,
                                                 LONG* status)
{
    // The combined factor is the point factor times the elevation factor.
    double point = 0, combined = 0;
    std::int16_t r = GEO_ERR_RANGE;
    if (TransformerInputOk(latitude) && TransformerInputOk(longitude) && TransformerInputOk(height) &&
        (r = Slot()) >= 0) {
        // The first engine call overwrites r, so the slot is kept apart for the second.
        const std::int16_t slot = r;
        const geo_position p = TransformerPosition(latitude, longitude, height);
        if ((r = geo_point_scale_factor(slot, &p, &point)) >= 0) r = geo_combined_scale_factor(slot, &p, &combined);
        if (r >= 0 && combined == 0) r = GEO_ERR_NUMERIC_SCALE;
    }
    return TransformerAnswer(r, r >= 0 ? point / combined : 0, value, status);
}

HRESULT CoordinateTransformer::CoordinateSystemBlock(VARIANT* csib)
{
    if (!csib) return E_POINTER;
    BlockToVariant(block_, csib);
    return S_OK;
}

// Returns a borrowed pointer: the reference from QueryInterface is released before returning, so
// the result lives only as long as the caller's own reference. The dynamic_cast turns away other
// classes that implement the same interface.
CoordinateTransformer* TransformerOf(IUnknown* unknown)
{
    if (!unknown) return nullptr;
    CoreGeodeticLib::ICoordinateTransformer* t = nullptr;
    if (FAILED(unknown->QueryInterface(CoreGeodeticLib::ICoordinateTransformer::iid, reinterpret_cast<void**>(&t))) || !t)
        return nullptr;
    auto* impl = dynamic_cast<CoordinateTransformer*>(t);
    t->Release();
    return impl;
}

HRESULT HoldTransformer(CoordinateTransformer*& held, IUnknown* transformer)
{
    CoordinateTransformer* t = TransformerOf(transformer);
    if (transformer && !t) return E_INVALIDARG;
    // The new reference is taken before the old one is released. If the same object is attached
    // again with a count of 1, it goes to 2 and back to 1 instead of being destroyed in between.
    if (t) t->AddRef();
    if (held) held->Release();
    held = t;
    return S_OK;
}

}  // namespace geodetic
