#pragma once
// A feature code library turned into a data dictionary: one feature entry per feature code (its
// dictionary name; reserved and repeated names skipped) with its attributes, then one per control
// code. The file is written beside the target under a temporary name and renamed over it once
// complete, so a failure leaves the previous dictionary as it was.
#include "feature-editor/dictionary/sussfile.h"

#include <string>
#include <vector>

class TFeatureCodeLibrary;

class TSsfExport {
public:
    explicit TSsfExport(TFeatureCodeLibrary* library) : Library(library) {}

    // The dictionary name of feature code index: for an expression its ExpressionName (empty when
    // the expression names nothing), else its match text, else its name upper-cased.
    std::string DictionaryName(int index) const;
    // Warns (message 22451) of every pair of codes whose dictionary names are equal ignoring case
    // while their attributes differ. With the library Silent no box is shown: the warnings are
    // kept in Warnings and the answer is true; else false when Cancel was chosen at least once.
    bool CheckDuplicateNames();
    // Writes the dictionary; raises Exception on failure (the target then stays as it was).
    // Returns without writing when a duplicate warning was cancelled.
    void Execute(const std::string& fileName, bool includeControlCodes);

    std::string FileName;
    TFeatureCodeLibrary* Library;
    TSusxddfState State;
    // The warnings given while Silent, in their order.
    std::vector<std::string> Warnings;
};
