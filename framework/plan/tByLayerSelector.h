#pragma once
// Selection by layer: fills a selection set with the records of the open project that lie on the
// named layers, table by table in the schema's order and by record id within a table.
#include <string>
#include <vector>

class tSelectionSet;

class tByLayerSelector {
public:
    // Neither is owned; names that name no layer are passed over.
    tByLayerSelector(const std::vector<std::string>& layerNames, tSelectionSet& set);
    // Appends the records; answers how many were appended.
    int Select();

private:
    std::vector<std::string> names_;
    tSelectionSet& set_;
};

// The records of every plan table (packet classes 1 to 3) whose field of the survey field type holds one of the values, in
// table order, appended to the set (the engine's layer and style fields hold ids). Values reach
// the database only as bound parameters. Answers how many were appended.
int SelectRecordsByFieldValues(int surveyFieldType, const std::vector<long>& values, tSelectionSet& set);
