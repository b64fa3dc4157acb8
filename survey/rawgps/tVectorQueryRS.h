#pragma once
// The vectors that start or end at one antenna set-up: the stored query
// App_VectorFromOrToAntennaSetup read 100 rows at a time through the recompute's block loader.
#include "survey/recompute/tRecomputeLoaders.h"

#include <cstdint>

// One row of the query: the vector's columns and whether the set-up is that of the vector's start
// observation (1) or of its end (any other value).
struct tVectorQueryTbl {
    tVectorTbl Vector;
    std::int32_t StartFlag;
};

class tVectorQueryRS
    : public Recompute::tQueryLoaderRS<tVectorQueryTbl, static_cast<tApplicationQuery>(2)> {
public:
    using tQueryLoaderRS::tQueryLoaderRS;
    // The record set's class id; the class query answers for it alone.
    static constexpr unsigned short kClassID = 1030;
    unsigned short ClassID() const override { return kClassID; }
    tViewRS* IsKindOf(unsigned short classID) override { return classID == kClassID ? this : nullptr; }

protected:
    // The query's 24 columns in their order: start flag, vector id, pair id, dX, dY, dZ, then the
    // other columns of the Vector table.
    void BindRows(tBinding& binding) override;
};
