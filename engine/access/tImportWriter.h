#pragma once
// The writers that collect what they write in a selection set owned by the caller (it must
// outlive the writer; null turns the collecting off).
//  - tImportWriter collects the points and observations an import creates (Level Run, Point,
//    Laser Observation, Point Obs Pair, Reduced Observation, Terrestrial Observation), appended
//    without a duplicate check; coordinates, occupations, vectors and setups are left out.
//  - tSSRecordWriter collects every row it creates, of any table, moving a handle that is already
//    in the set to its end.
#include "engine/access/tRecordWriter.h"

class tSelectionSet;

// An import is one transaction: the writer opens one when none is open and commits it when it is
// destroyed.
class tImportWriter : public tRecordWriter {
public:
    tImportWriter(int trackPointsByName, tSelectionSet* selectionSet);
    ~tImportWriter() override;

protected:
    void RecordAdded(tRecordHandle handle) override;

private:
    tSelectionSet* fSelectionSet;
    bool ownsTransaction_ = false;
};

class tSSRecordWriter : public tRecordWriter {
public:
    explicit tSSRecordWriter(tSelectionSet* selectionSet);

protected:
    void RecordAdded(tRecordHandle handle) override;

private:
    tSelectionSet* fSelectionSet;
};
