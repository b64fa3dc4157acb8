#pragma once
// The road save guard: a count of road saves in progress that the automation close query reads,
// and the keys that tie the road's point entities to their records.
#include <cstdint>

class TOleCriticalSection {
public:
    bool InUse() const;
    void Enter();
    void Leave();
};
// The program's one guard. Its count is the shell's road-save count, which CanCloseProject reads.
TOleCriticalSection& OleCriticalSection();

// first × 65536 + second: a sum, so a negative second lowers the high half by one.
std::int32_t MakePointKey(int first, std::int16_t second);
