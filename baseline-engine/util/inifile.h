#pragma once
// The engine's reader of its settings files ("pelmora.ini" and the project's), over the
// platform's profile files: a file name without a folder lies in the settings folder, names match
// without regard to case and a value loses one pair of enclosing quotes. The parsed file is kept
// and read again when another file is asked for or the file changed on the disk (its time, size
// or identity).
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
// Forgets the parsed file (tests).
void profile_reset_state();
