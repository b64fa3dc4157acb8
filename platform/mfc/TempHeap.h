#pragma once
// The temporary string heap and texts by number.
//
// The heap is a process-wide list of blocks that nobody frees one by one: the application empties
// it at the start of every idle pass (ReleaseTempHeap), so a text obtained while handling one
// message lives until the message loop next becomes idle. Code that runs on a timer brackets its
// work with MarkTempHeap and ReleaseTempHeapMark. The heap belongs to the user-interface thread.
#include "platform/mfc/CString.h"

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
// A copy of the text in a new block.
const char* TempHeapCopy(const char* text, size_t length);

// The text of a resource number in a new block; an empty text when no module holds it. Never null.
const char* LoadStr(unsigned id);
// Loads a text from the named module only; nonzero when a non-empty text was loaded.
int LoadStringFromDll(const tStringTable* module, unsigned id, CString& text);
