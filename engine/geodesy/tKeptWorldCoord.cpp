/*
 * Lends one bound world coordinate per thread to successive computations. Keepers are counted in a
 * thread-local share; a project coordinate borrows the kept one if a keeper lives and it is not
 * lent, and otherwise makes its own. Keepers and borrowers must therefore be destroyed on the
 * thread that made them.
 */
#include "engine/geodesy/tKeptWorldCoord.h"

#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

namespace {

// The project's system as tTolvarWorldCoord(-1L) looks it up.
const tTolvarWorldTransformer* KeptProjectSystem()
{
    KodrinClient* client = KodrinClient::InternalClient();
    return client && client->IsValid() ? client->Projection(-1) : nullptr;
}

// The thread's keepers and their shared coordinate.
struct KeptWorldCoordShare {
    int keepers = 0;
    bool lent = false;
    std::unique_ptr<tKeptWorldCoord> kept;
};

KeptWorldCoordShare& KeptShare()
{
    thread_local KeptWorldCoordShare share;
    return share;
}

}  // namespace

// Defined here, where tTolvarWorldCoord is complete, as the unique_ptr member needs it for
// deletion.
tKeptWorldCoord::tKeptWorldCoord() = default;
tKeptWorldCoord::~tKeptWorldCoord() = default;

tTolvarWorldCoord& tKeptWorldCoord::Coordinate()
{
    const tTolvarWorldTransformer* system = KeptProjectSystem();
    const void* component = system ? system->CoordinateTransformerIdentity() : nullptr;
    // A coordinate whose cache could not be created is bound again, as a new one would try again.
    if (!coord_ || coord_->Transformer() != system || component_ != component || !coord_->HasCache()) {
        coord_.reset();
        coord_ = std::make_unique<tTolvarWorldCoord>(system);
        component_ = component;
    }
    return *coord_;
}

tWorldCoordKeeper::tWorldCoordKeeper() { ++KeptShare().keepers; }

tWorldCoordKeeper::~tWorldCoordKeeper()
{
    KeptWorldCoordShare& share = KeptShare();
    // A coordinate still lent outlives the last keeper; its borrower then frees it.
    if (--share.keepers == 0 && !share.lent) share.kept.reset();
}

tProjectWorldCoord::tProjectWorldCoord()
{
    KeptWorldCoordShare& share = KeptShare();
    if (share.keepers > 0 && !share.lent) {
        if (!share.kept) share.kept = std::make_unique<tKeptWorldCoord>();
        coord_ = &share.kept->Coordinate();
        // Marked only after binding succeeded, so an exception above leaves the share free to
        // lend.
        share.lent = borrowed_ = true;
        return;
    }
    own_ = std::make_unique<tTolvarWorldCoord>(-1L);
    coord_ = own_.get();
}

tProjectWorldCoord::~tProjectWorldCoord()
{
    if (!borrowed_) return;
    KeptWorldCoordShare& share = KeptShare();
    share.lent = false;
    // The last keeper went while this was lent and left the release to the borrower.
    if (share.keepers == 0) share.kept.reset();
}
