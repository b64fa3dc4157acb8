#pragma once
// The keywords of the report and export field codes, in two tables indexed by the field code
// (0 to 198): the display table holds each keyword as its resource text gives it, the matching
// table the same keyword lower-cased. An entry is loaded on the first request for it; a keyword
// whose text is missing stays empty and is asked for again at every request.
#include "engine/base/tString.h"

constexpr int kFieldCodeCount = 199;

// The entry of the chosen table (0 the display table, nonzero the matching table), loaded if it
// was empty. Null for a code outside 0 to 198.
tString* FieldCodeKeyword(int code, int table);
// 1 when the word equals the code's matching keyword byte for byte; the word is expected in lower
// case already.
int IsFieldCodeKeyword(const tString& word, int code);
// The text number of a field code's keyword; 0 for code 190 (the fixed text "English") and for
// codes outside the tables.
unsigned FieldCodeTextNumber(int code);
// Empties both tables (tests, and a change of the resource library).
void ResetFieldCodeKeywords();

// True when the name key (already lower case) equals the code's matching keyword exactly. A code
// whose keyword is missing matches nothing, not even an empty name.
bool IsFieldCode(const tString& nameKey, int code);
// True when the code's matching keyword occurs anywhere in a lower-case copy of the text. A code
// whose keyword is missing is contained in no text: an empty keyword would otherwise switch its
// option on in every format text.
bool HasFieldCode(const tString& text, int code);
// Rewrites an include file name in place: "<Prefix>rest" names its folder by the keyword of the
// home (197), system (0) or current project (1) prefix, tested in that order. False only for an
// empty name.
bool ExpandIncludeFileName(tString& name);
