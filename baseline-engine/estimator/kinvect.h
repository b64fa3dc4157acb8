#pragma once
// The kinematic vector table: the solutions and parts recorded for each kinematic vector of a
// run. Kinematic control creates and fills it; the estimator's clean-up releases it.
#include <cstdint>

struct KinVectorSolution {
    std::uint8_t kind;               // 1 initialisation from a known vector, 2 static initialisation, 4 kinematic
    std::int32_t solution_number;
    std::int32_t solution_id;
};

struct KinVectorPart {
    std::int32_t solution_id;
    std::int32_t kind;               // 0 kinematic span, 1 stop-and-go occupation
};

struct KinVector {
    std::int32_t id;
    KinVectorSolution* solutions;    // owned
    std::int16_t solution_count;
    KinVectorPart* parts;            // owned
    std::int16_t part_count;
    std::int32_t base;
    std::int32_t rover;
};

struct KinVectorTable {
    KinVector* entries;              // capacity slots, malloc'ed; each slot's arrays malloc'ed
    std::int32_t capacity;           // 32-bit: a windowed run may need more than 32767 slots
    std::int32_t count;
};

// The engine-wide table.
KinVectorTable* kinvect_table();
// Frees every slot's arrays and the slots; the table is then absent, its capacity and count 0.
int kinvect_free_all();
