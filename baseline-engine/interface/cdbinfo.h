#pragma once
// The observation file list of a run (module "CDBINFO"): the receiver data files of the session,
// taken over from the batch observation file list, each with the two flags the loading pass uses
// (load requested, present in the observables database).
//
// Worker thread only; the list lives until cdbinfo_free or the next cdbinfo_build.
struct BatchObsFile;

struct ObsListItem {
    BatchObsFile* entry;  // owned by the list
    unsigned char spare1;
    unsigned char requested;
    unsigned char present;
    unsigned char spare2;
};

// Sort keys.
inline constexpr int CDBINFO_KEY_ID = 1;
inline constexpr int CDBINFO_KEY_NAME = 2;
inline constexpr int CDBINFO_KEY_START = 3;
inline constexpr int CDBINFO_KEY_ORDER = 4;

// Frees an earlier list and takes the batch observation file list's entries over (the batch list
// is left empty); each item is requested and not present. 0, or -1 (traced) without a batch list
// or when memory runs out (no list is left).
int cdbinfo_build();
// Frees the entries and the list; the sort key becomes 0.
void cdbinfo_free();
// Sorts by the key (1 id, 2 name, case-sensitive, 3 window start, 4 order value, any other:
// equal); ascending unless the flag is 0.
void cdbinfo_sort(int key, int ascending);
// The first (next) item; null at the end or without a list.
ObsListItem* cdbinfo_first();
ObsListItem* cdbinfo_next();
// Frees the list and forgets the sort state (tests).
void cdbinfo_reset_state();
