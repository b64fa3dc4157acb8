#pragma once
// The road save guard: a count of road saves in progress that the automation close query reads.

class TOleCriticalSection {
public:
    bool InUse() const;
    void Enter();
    void Leave();
};
// The program's one guard. Its count is the shell's road-save count, which CanCloseProject reads.
TOleCriticalSection& OleCriticalSection();

// Holds the guard for the life of one road save.
class TRoadSaveScope {
public:
    TRoadSaveScope() { OleCriticalSection().Enter(); }
    ~TRoadSaveScope() { OleCriticalSection().Leave(); }
    TRoadSaveScope(const TRoadSaveScope&) = delete;
    TRoadSaveScope& operator=(const TRoadSaveScope&) = delete;
};
