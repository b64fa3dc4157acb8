#pragma once
// The integer candidate search over a table of float ambiguities.
//
// fsearch_run sizes each entry's window from its standard deviation (fsearch_init), enumerates the
// integer vectors inside the windows depth first with the quadratic form of the inverse ambiguity
// covariance (pruned against the ten best so far, honouring the wide-lane parity links), keeps the
// ten best, computes their statistics, drops those the 99% test rejects from the third on and maps
// each to a correction of all parameters. fsearch_validate_epoch adds further epochs to every
// candidate. Set-up failures are traced under "fsearchp", the others under "fsearch".
#include <cstdint>
#include <functional>

struct EngineMatrix;
struct AmbArc;

// One entry of the search table (built by the search tables; the search completes column and
// window).
struct SearchEntry {
    AmbArc* arc;                   // null for a held entry
    double cycle_length;           // metres per cycle
    double float_value;            // cycles
    double nearest;                // the float value rounded half away from zero
    std::int16_t param_index;      // 0-based index in the parameter vector
    std::uint16_t half_width;      // least search half-width, cycles
    std::uint16_t max_half_width;  // largest search half-width, cycles
    std::int16_t column;           // position in the searched vector
    std::uint16_t window;          // half-width used by the search
    std::int8_t link;              // -1 none; 0..127 the wide-lane entry; -2 even; -3 odd
};

inline constexpr int FSEARCH_CANDIDATES = 10;

struct AmbCandidate {
    double variance;         // quadratic form while searching; variance factor after the statistics
    double* ambiguity;       // m: (integer - float) x cycle length
    double* correction;      // n: the parameter correction
    double quadratic_form;   // non-centrality of the candidate
    double probability;
    double statistic;
};

struct CandidateSearch {
    std::uint16_t n;              // parameters (rows of P)
    std::int16_t entry_count;
    SearchEntry* table;           // borrowed
    std::uint16_t m;              // searched ambiguities
    double partial;               // running quadratic form of the enumeration
    double* work;                 // m
    std::uint16_t count;          // candidates held, 0..10
    AmbCandidate candidates[FSEARCH_CANDIDATES];
    AmbCandidate* worst;          // null until the list was full once
    EngineMatrix* x;              // borrowed
    EngineMatrix* P;              // borrowed
    EngineMatrix* K;              // gains
    EngineMatrix* Qa_inv;         // m x m
    EngineMatrix* U;              // m x m, Qa_inv = U U^T
    EngineMatrix* W;              // work rows
    std::int32_t time_limit;      // seconds
    std::int64_t start_time;
    std::int64_t current_time;
    std::int32_t validation_observations;
};

// Whether one of the search's matrices is still the one allocated with it (a work matrix grown
// for a larger epoch is allocated on its own and freed by fsearch_free).
bool fsearch_in_block(CandidateSearch* search, const EngineMatrix* matrix);

CandidateSearch* fsearch_init(std::int16_t count, SearchEntry* table, EngineMatrix* x, EngineMatrix* P,
                              double covarianceScale, double varianceFactor);
// The search with its candidates, or null when it was cancelled (cancelled set), reached the time
// limit (timeLimitReached set) or failed (neither set; a singular ambiguity covariance is logged).
CandidateSearch* fsearch_run(std::int16_t count, SearchEntry* table, EngineMatrix* x, EngineMatrix* P,
                             std::int32_t dof, double covarianceScale, double* varianceFactor, double* ratio,
                             std::int16_t* cancelled, std::int32_t timeLimit, std::int16_t* timeLimitReached);
// 0 done, 1 cancelled, 2 time limit reached.
std::int16_t fsearch_enumerate(CandidateSearch* search, std::int16_t depth);
std::int16_t fsearch_keep(CandidateSearch* search);
std::int16_t fsearch_sort(CandidateSearch* search);
std::int16_t fsearch_statistics(CandidateSearch* search, double varianceFactor, std::int32_t dof1, std::int32_t dof2,
                                std::int16_t flag);
// One epoch of o observation rows: l (o x 1, the first candidate's innovations written back), the
// design A and the whitened design Aw (o x n), F the inverse whitening factor (o x o, lower), and
// optionally one row of double-difference corrections per candidate. The work rows grow to the
// epoch's rows when needed; 0, or -1 when they cannot.
std::int16_t fsearch_validate_epoch(CandidateSearch* search, EngineMatrix* P, EngineMatrix* l, const EngineMatrix* A,
                                    const EngineMatrix* F, const EngineMatrix* Aw, double* const* ddTable,
                                    std::int16_t update);
std::int16_t fsearch_free(CandidateSearch* search);

// The monotonic clock of the time limit, in whole seconds; an empty function restores the
// steady clock (tests drive it).
void fsearch_set_clock(std::function<std::int64_t()> clock);

// The arc id logged for an entry: filled by the ambiguity sets when they land; while empty every
// entry logs 0.
inline std::function<std::int32_t(const AmbArc*)> fsearch_arc_id_seam;
