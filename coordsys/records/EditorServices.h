#pragma once
// What the coordinate system editor application provides to the record model, as functions the
// editor's document and start-up call: the default datum transformation of a list and the default
// format symbols from the editor's texts.
#include "geodesy/engine/geo_system_values.h"

#include <vector>

namespace vorna {
class tFormatSymbols;
}
class tDatumConversionRecord;

// Of the transformations offered for a coordinate system: the first acceptable one marked default,
// else the first acceptable one, else the first of the list (none for an empty list).
using tDatumAcceptance = bool (*)(const tDatumConversionRecord& datum, const void* first, const void* second);
tDatumConversionRecord* DefaultDatumTransformation(const std::vector<tDatumConversionRecord*>& offered,
                                                   tDatumAcceptance accept, const void* first, const void* second);
// Marks one transformation of the list as the default and clears the mark on the others.
void SetDefaultDatumTransformation(const std::vector<tDatumConversionRecord*>& offered,
                                   const tDatumConversionRecord* chosen);

// Fills the symbols from the editor's texts (degree mark 231, minute and second marks, N, S, E, W
// 274-279, minus and plus signs 282 and 283) and the decimal point and thousands separator from
// the C library's locale, else texts 280 and 281. An empty degree text gives U+00B0.
void FillDefaultSymbols(vorna::tFormatSymbols& symbols);
