#pragma once
// The kinematic vector table of a run (module "KINVECT"): for every vector the kinematic solver
// started, the solutions stored for it (initialisations and the whole-vector solution) and its
// solved parts (kinematic spans and stop-and-go occupations). Each record is shown in the report
// window as it is added; static initialisations and parts are announced to the host.
#include "baseline-engine/estimator/kinvect.h"

#include <cstdint>
#include <functional>

inline constexpr std::uint8_t KINVECT_KNOWN_INIT = 1;
inline constexpr std::uint8_t KINVECT_STATIC_INIT = 2;
inline constexpr std::uint8_t KINVECT_KINEMATIC = 4;
inline constexpr std::int32_t KINVECT_PART_SPAN = 0;
inline constexpr std::int32_t KINVECT_PART_STOP = 1;

// Frees any previous table and makes one of capacity zeroed slots; 0, or -1 when it cannot be
// allocated.
int kinvect_init(std::int32_t capacity);
// Fills the next free slot; -1 without a table or when it is full.
int kinvect_add(std::int32_t id, std::int32_t base, std::int32_t rover);
// Appends a solution record to the vector (the last slot with the id) and shows it; -1 without a
// table, for an unknown vector, when memory runs out or the report window refuses the row.
int kinvect_add_solution(std::int32_t vectorId, std::int32_t solutionNumber, std::int32_t solutionId,
                         std::uint8_t kind);
// Appends a part record to the vector and shows it; the failures of kinvect_add_solution.
int kinvect_add_part(std::int32_t vectorId, std::int32_t solutionId, std::int32_t partKind);
// Points *out at the slot array and answers the count; -1 for a null out pointer.
std::int32_t kinvect_get_list(KinVector** out);
std::int32_t kinvect_count();
// Copies the slot of each id into out (a zeroed slot for an unknown id); 0 when every id was
// found, else -1. Without a table every out slot is zeroed and -1 returned.
int kinvect_get_entries(const std::int32_t* ids, std::int32_t n, KinVector* out);
// 1 when a slot has the id, else 0.
int kinvect_contains(std::int32_t id);
// The segment pairs of the planned kinematic vectors whose two occupations are stationary.
std::int32_t kinvect_count_static_pairs();
// The number of planned kinematic vectors.
std::int32_t kinvect_planned_count();

// Where the table shows its records: the report window's rows and the host's notification.
// The defaults are blrprt_add_solution_rows, blrprt_add_kinematic_row and report_solution.
struct KinVectDisplay {
    std::function<int(std::int32_t owner, std::int32_t solutionId, int style, int flag)> solutionRows;
    std::function<int(std::int32_t vectorId, std::int32_t solutionId, int index, int partKind)> kinematicRow;
    std::function<int(std::int32_t solutionId, int kind)> notifyHost;
};
// Replaces the display (tests); null restores the defaults.
void kinvect_set_display(const KinVectDisplay* display);

// Fills the engine's entries for the kinematic vector table and plan (done when the engine loads).
void kinvect_install_seams();
