#pragma once
// The functions that hand out texts from the temporary string heap. The heap itself, LoadStr and
// LoadStringFromDll are in the platform layer (platform/mfc/TempHeap.h).
#include "engine/base/tString.h"
#include "platform/mfc/TempHeap.h"

#include <cstdarg>

// Item `index` (from 0; a negative index takes the first) of a list whose first character is the
// separator, in a new block; null for a null or empty text and for a missing item. Runs of
// separators count as one, so no item is empty.
const char* Token(const char* text, int index);
// Appends every item of such a list to the array; a null or empty text changes nothing.
void Tokenize(const char* text, tArrayOfStrings& items);
// Expands a message pattern with numbered inserts %1 to %99, each optionally followed by a printf
// conversion in exclamation marks (%1!d!; without one the insert is a text, !s!). %0 ends the
// output, %n is a line break, %t a tab, %r a carriage return, and %%, "% ", %. and %! give the
// character itself. Answers the text in a new block, or a static empty text (not a block) when
// the pattern is malformed or the output is empty. Insert values are read from the argument list
// in the order of their numbers.
const char* Format(const char* pattern, ...);
const char* FormatV(const char* pattern, va_list args);
