#pragma once
// Leica digital level files: lines of 16-character words (two-digit word index, sub-index,
// information, input mode, unit, sign, eight data characters, a blank).
#include "survey/imports/level/tLevelFileReader.h"

#include <string_view>

class tLeicaLevelFileReader : public tLevelFileReader {
public:
    explicit tLeicaLevelFileReader(tSelectionSet* selectionSet) : tLevelFileReader(selectionSet) {}

    bool IsSkippedLine() override;
    bool ParseLine(tLevelFileRecord& record) override;

    // The value of a word in metres: the signed integer from column 6 times the unit of the unit
    // digit in column 5; null for an unknown unit digit.
    static double WordValue(std::string_view word);

    double lastReading = level_import::kNull;
    double lastDistance = level_import::kNull;
    double stakeOutDifference = level_import::kNull;
};
