#pragma once
// A data dictionary read back into feature codes: the features with their attributes and menu
// values go into a library of the importer's own, which is then merged into the edited library
// (the undo step of the merge is TUndoSsfImport).
#include "feature-editor/dictionary/sussf.h"
#include "feature-editor/model/FeatureCodeMgr.h"

#include <memory>
#include <string>
#include <vector>

class TSsfImport {
public:
    TSsfImport();

    // True when the end record was reached; false for a file without one (nothing should then
    // be merged). Raises EInOutError (22454) when the file cannot be opened and (22452) when a
    // record is cut short or a definition is missing, and (22453) for a date format that is no
    // byte; the file is closed in every case.
    bool Import(const std::string& fileName);
    // The imported codes go into target: a code of the same match text gets their attributes,
    // any other is added under a free name; the title becomes target's description when it has
    // none of its own.
    void MergeInto(TFeatureCodeLibrary& target);

    std::string FileName;
    std::unique_ptr<TFeatureCodeLibrary> Library;
    TSsfRecordFile RecordFile;
    // The repeated feature names reported (message 22455), in their order.
    std::vector<std::string> Warnings;

private:
    void addEntry(const TSsfEntry& entry);
    void addTypedAttribute(const TSsfEntry& entry, const TSsfAttributeDef& def);
};
