#pragma once
// The library source parser: fills a library from its source text, one line an entry.
#include "feature-editor/model/FeatureCodeMgr.h"

// The parser's error; its message names the line.
class EInvalidFormat : public ELibraryError {
public:
    using ELibraryError::ELibraryError;
};

// Appends what the lines hold to the library (its lists and Header). Renamed duplicates are
// warnings, collected in the library's Warnings (never a box: the converter runs without a
// window). Raises EInvalidFormat, or ELibraryError for a bad measurement or MATCH text; the
// library then holds what was read so far.
void ParseLibrarySource(const TStrings& lines, TFeatureCodeLibrary& library);

// The keyword index of a word (0 when it is none).
int KeywordIndex(const std::string& word);
