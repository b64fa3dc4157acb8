#pragma once
// The engine's reader of its settings files ("pelmora.ini" and the project's), over the
// platform's profile files: a file name without a folder lies in the settings folder, names match
// without regard to case and a value loses one pair of enclosing quotes. Each parsed file is kept
// by the name asked for and read again when the file changed on the disk (its place, time, size or
// identity). A run holds the files it reads: while held, a file is read from the disk once, and
// again only after the engine wrote to a settings file.
#include <cstdint>

// The value of the key into the buffer (at most size - 1 bytes), or the default when the section
// or key is missing; the length copied. 0 for a null buffer or a size below 1 (traced).
int profile_get_string(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                       const char* fileName);
// The integer value of the key: leading characters of the set 0, x, X and - are skipped, an x or
// X among them makes the rest hexadecimal, each - flips the sign; the default when the section or
// key is missing.
long profile_get_int(const char* section, const char* key, long defaultValue, const char* fileName);
// Writes the key; nonzero on success, 0 on failure.
int profile_write_string(const char* section, const char* key, const char* value, const char* fileName);
// Holds the parsed files (nonzero; each is read afresh once) or lets every read look at the disk
// again (0).
void profile_hold_files(int hold);
// Forgets the parsed files and lets go of them (tests).
void profile_reset_state();
