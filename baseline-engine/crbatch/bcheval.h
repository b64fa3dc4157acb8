#pragma once
// Solution filters (module "bcheval"): five filters (RMS, Ratio, RefVar, RDOP, SolnType), each with
// a Flag and a Reject threshold, in two tables (table 0 for solutions whose main statistics row is
// of combination 1, 2 or 3, table 1 for every other combination), read from and written to the
// section "SolutionFilters" of a settings file. Without tables every solution is accepted.
#include <cstdint>

struct LoadedSolution;

inline constexpr int BCHEVAL_KINDS = 5;
inline constexpr int BCHEVAL_RMS = 0;
inline constexpr int BCHEVAL_RATIO = 1;
inline constexpr int BCHEVAL_REFVAR = 2;
inline constexpr int BCHEVAL_RDOP = 3;
inline constexpr int BCHEVAL_SOLNTYPE = 4;

struct BatchFilterEntry {
    std::int32_t set;     // placed by bcheval_set_filter (only such entries are written back)
    std::int16_t Enable;  // active above 0; -1: the settings value had no second set
    std::int16_t Pass;    // below 0: a value passes at or below the threshold, else at or above
    double Flag;
    double Reject;
};
static_assert(sizeof(BatchFilterEntry) == 24);

// One filter's settings value into the entries of table 0 and 1; -1 for fewer than four fields,
// or five or six.
int bcheval_parse(const char* text, BatchFilterEntry entries[2], int* hasSecond);
// The settings value of one filter (the buffer takes at least 128 bytes).
void bcheval_format(char* text, int size, const BatchFilterEntry entries[2], int hasSecond);
int bcheval_load(const char* settingsFile);
int bcheval_save(const char* settingsFile);
void bcheval_free();
int bcheval_set_filter(int kind, int frequencyIndex, const BatchFilterEntry* entry);
int bcheval_get_filter(int kind, int frequencyIndex, BatchFilterEntry* entry);
// request -1 restarts at kind 0, -2 continues, another value moves there; the kind, or -1.
int bcheval_next_filter(int request, int* kind, std::int16_t* enable0, std::int16_t* enable1, double* flag0,
                        double* flag1, double* reject0, double* reject1);
void bcheval_enable(int value);
int bcheval_enabled();
void bcheval_set_enable_flagged(int value);
int bcheval_enable_flagged();
// 1 when the stored solution passes (with the Reject thresholds while EnableFlagged is set, else
// the Flag thresholds), 0 when it fails or is null. A solution without a main statistics row is
// judged by table 0 without its RMS filter.
int bcheval_accept(const LoadedSolution* solution);
int bcheval_rejected(const LoadedSolution* solution);
int bcheval_flagged(const LoadedSolution* solution);
// The flags back to 1, the tables freed (tests).
void bcheval_reset_state();
