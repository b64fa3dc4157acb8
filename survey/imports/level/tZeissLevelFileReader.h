#pragma once
// Zeiss digital level files in the M5 line layout: point lines "KD1" (readings) and "KD2" (a
// computed elevation), and text lines "TO " that start, continue and end a levelling line and set
// its measuring method and sight mode, in one of eight languages.
#include "survey/imports/level/tLevelFileReader.h"

#include <string_view>

class tZeissLevelFileReader : public tLevelFileReader {
public:
    static constexpr int kLanguages = 8;
    static constexpr int kTextRows = 32;
    static constexpr int kIdentifiers = 28;
    // The texts of each language; rows 9 to 18 and 20 to 31 padded to the 21 characters of the
    // text field.
    static const char* const kTexts[kLanguages][kTextRows];
    // The value identifiers, German and English forms.
    static const char* const kIdentifierForms[kIdentifiers][2];

    explicit tZeissLevelFileReader(tSelectionSet* selectionSet) : tLevelFileReader(selectionSet) {}

    bool IsSkippedLine() override;
    bool ParseLine(tLevelFileRecord& record) override;

    // The row of a text line's 21-character text (32 when none); finds the language first.
    int TextRow(const std::string& text);
    // The number of a block's identifier (28 when none), in the file's language's form.
    int IdentifierNumber(std::string_view block) const;
    // A block's value in metres: identifier, real, unit word; null when no number reads.
    static double BlockValue(std::string_view block);

    int step = 0;
    int sightMode = 0;
    double lastElevation = level_import::kNull;
    int language = kLanguages;

private:
    int RowInLanguage(const std::string& text, int lang) const;
    bool ParseText(const std::string& text);
};
