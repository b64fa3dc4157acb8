// The kinematic vector table and its release.
#include "baseline-engine/estimator/kinvect.h"

#include <cstdlib>

static KinVectorTable kinvect_state{};

KinVectorTable* kinvect_table()
{
    return &kinvect_state;
}

int kinvect_free_all()
{
    KinVectorTable& t = kinvect_state;
    if (t.entries) {
        // The loop runs to capacity, not count, so unused slots must hold null pointers. The reset
        // afterwards lets a second call find nothing to free.
        for (int i = 0; i < t.capacity; ++i) {
            std::free(t.entries[i].solutions);
            std::free(t.entries[i].parts);
        }
        std::free(t.entries);
    }
    t = KinVectorTable{};
    return 0;
}
