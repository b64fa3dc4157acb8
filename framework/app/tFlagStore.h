#pragma once
// tFlagStore: warnings attached to records of the open project. A flag is a message with a status:
// 1 the warning stands, 0 the user has switched it off. A record keeps one flag per message, in the
// order they were first set. While any flag stands the status bar shows the flag indicator.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

#include <utility>
#include <vector>

class tSelectionSet;

using tFlagStatus = int;

class tFlag {
public:
    tFlag() = default;
    tFlag(const tString& message, tFlagStatus status) : m_message(message), m_status(status) {}
    const tString& Message() const { return m_message; }
    tFlagStatus Status() const { return m_status; }
    void Status(tFlagStatus status) { m_status = status; }

private:
    tString m_message;
    tFlagStatus m_status = 1;
};

// Suppressed flags: record handle and flag, ordered by record as first flagged.
using tSuppressedFlagList = std::vector<std::pair<tRecordHandle, tFlag>>;

class tFlagStore {
public:
    // The status bar indicator of standing flags (the notification target's indicator number).
    enum : long { kIndicator = 5 };

    // Sets the flag on every record of the set; a record that has a flag of that message gets the
    // new status.
    static void SetFlags(const tSelectionSet& records, const tFlag& flag);
    static void SetFlag(const tRecordHandle& record, const tFlag& flag);
    // The record's flags in the order first set.
    static std::vector<tFlag> GetFlags(const tRecordHandle& record);
    // The status of the record's flag of that message; 1 (standing) when the record has none.
    static tFlagStatus GetFlagStatus(const tRecordHandle& record, const tString& message);
    // Removes the flags of that message from every record.
    static void ClearFlags(const tString& message);
    // Removes every flag of the one record.
    static void ClearFlags(const tRecordHandle& record);
    // Every record with a standing flag, appended to the set in the order first flagged.
    static void GetFlaggedRecords(tSelectionSet& records);
    // Shows or clears the indicator through the engine's notification target.
    static void SetStatusIndicator();
    // A copy of the flags the user has switched off (status 0), record by record.
    static void GetSuppressedFlags(tSuppressedFlagList& flags);
    // Puts the list's suppressions back in force: each record gets its flag with status 0, made
    // again when it was cleared meanwhile.
    static void SetSuppressedFlags(const tSuppressedFlagList& flags);
    // Forgets every flag (a project closes; tests).
    static void Reset();
};
