#pragma once
// The clean-up registry of the observables database session.
//
// Modules that keep memory across a session (the epoch reader, the segment loader, the orbit
// module, the atmosphere models) register a function that frees it; closing the database runs
// every registered function in registration order and then forgets the table.
//
// Module state for the engine's worker thread only.

using McCleanup = void (*)();

inline constexpr int MCMEMORY_MAX_CLEANUPS = 10;

// Adds a function. A null function or a full table is traced and ignored; a function already
// registered is not added again.
void mcmemory_register_cleanup(McCleanup cleanup);
// Calls every registered function in registration order, then frees the table; a later
// registration starts a new one.
void mcmemory_run_cleanups();

// ---- for tests
// The number of functions registered.
int mcmemory_cleanup_count();
// Forgets the table without calling anything.
void mcmemory_reset_state();
