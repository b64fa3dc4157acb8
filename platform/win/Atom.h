#pragma once
// The global atom table: process-wide numbers for names, with reference counts.
//
// String atoms lie from 0xC000 up; names match without regard to case, keep the spelling they were
// first added with, and may be up to 255 bytes long. "#n" (n from 1 to 0xBFFF) is the integer atom n,
// which has no reference count and no table entry.
#include "platform/win/wintypes.h"

using ATOM = WORD;

inline constexpr ATOM MAXINTATOM = 0xC000;
// An integer atom passed where a name is expected.
inline LPCSTR MAKEINTATOM(WORD i)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(i));
}

// Adds a name or one more reference to it; 0 on failure (empty or too long name, full table).
ATOM GlobalAddAtom(LPCSTR name);
inline ATOM GlobalAddAtomA(LPCSTR name) { return GlobalAddAtom(name); }
// The atom of a name, without adding a reference; 0 when missing.
ATOM GlobalFindAtom(LPCSTR name);
inline ATOM GlobalFindAtomA(LPCSTR name) { return GlobalFindAtom(name); }
// Copies the name (cut to size - 1 bytes) and answers its length; 0 for an unknown atom.
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);
inline UINT GlobalGetAtomNameA(ATOM a, LPSTR b, int n) { return GlobalGetAtomName(a, b, n); }
// Drops one reference (the entry goes with the last); 0 on success, the atom itself on failure.
ATOM GlobalDeleteAtom(ATOM atom);
