#pragma once
// Keeps the stored GPS vectors between the ground marks when the user edits an antenna set-up:
// listens to the Antenna Setup rows of the open project, keeps each row as it was before its edit
// and, after an edit that changed the antenna type, measurement method or measured height,
// recalculates and rewrites the deltas of every vector that starts or ends at an observation
// using that set-up. Idle while the undo manager replays recorded changes (undo, unwinding).
#include "engine/schema/tTableRows.h"

class tCRUDEvent;
struct tSystemEvent;
class KodrinClient;
class tVectorConverter;
class tVectorRS;

class tAntennaSetupSubscriber {
public:
    // One instance per process: made when the survey subsystem opens a project, gone when it
    // closes it.
    static void Start();
    static void Stop();
    static tAntennaSetupSubscriber* Instance();

    virtual ~tAntennaSetupSubscriber();
    tAntennaSetupSubscriber(const tAntennaSetupSubscriber&) = delete;
    tAntennaSetupSubscriber& operator=(const tAntennaSetupSubscriber&) = delete;

    void OnAntennaSetupEdit(tCRUDEvent* event);
    bool Suspended() const { return suspended_; }
    // How many vector rows the last recalculation rewrote (a count for tests).
    int VectorsWritten() const { return written_; }

private:
    explicit tAntennaSetupSubscriber(KodrinClient* client);
    static void OnCRUDEvent(void* object, tCRUDEvent* event);
    static void OnSystemEvent(void* object, tSystemEvent* event);
    void Recalculate(const tAntennaSetupTbl& edited);
    // The set-up's vectors as the stored query finds them, a block of rows at a time, each
    // sought in the Vector set and rewritten there.
    void RewriteVectors(const tAntennaSetupTbl& edited);
    // Recalculates the vector for the edited set-up at its start, its end or both and writes
    // it through the set, which stands on it.
    void Rewrite(tVectorConverter& converter, tVectorRS& vectors, const tVectorTbl& found, bool atStart, bool atEnd,
                 const tAntennaSetupTbl& before, const tAntennaSetupTbl& edited);

    KodrinClient* client_ = nullptr;
    long tableID_ = 0;
    tAntennaSetupTbl previous_{};
    bool havePrevious_ = false;
    bool suspended_ = false;
    int written_ = 0;
};
