#pragma once
// The temporary string heap and the functions that hand out texts from it.
//
// The heap is a process-wide list of blocks that nobody frees one by one: the application empties
// it at the start of every idle pass (ReleaseTempHeap), so a text obtained while handling one
// message lives until the message loop next becomes idle. Code that runs on a timer brackets its
// work with MarkTempHeap and ReleaseTempHeapMark. The heap belongs to the user-interface thread.
#include "engine/base/tString.h"

#include <cstdarg>

class tStringTable;

// A block of n uninitialised bytes, valid until the next release that sweeps it.
void* AllocateTempHeapBlock(unsigned n);
// Records the newest block; marks do not nest.
void MarkTempHeap();
// Frees the blocks newer than the mark (every block when there is no mark) and forgets the mark.
void ReleaseTempHeapMark();
// Frees every block and forgets the mark.
void ReleaseTempHeap();
// Number of blocks in the heap.
unsigned TempHeapBlockCount();

// The text of a resource number in a new block; an empty text when no module holds it. Never null.
const char* LoadStr(unsigned id);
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
// Loads a text from the named module only; nonzero when a non-empty text was loaded.
int LoadStringFromDll(const tStringTable* module, unsigned id, CString& text);
