#pragma once
// The values of a processing style in the application settings: one settings section per style
// ("Style Library\Ferrix\" followed by its name), one named value per stored field.
//
// Integers are 4-byte DWORD values (a field is written zero-extended, a signed field
// sign-extended; a read narrows to the field's width). Reals are texts "%.12f", "<Null>" for the
// null real 1e308, read back only from a text of at most 30 bytes with its zero (text that is no
// number gives 0). Texts are read up to 2048 bytes. Reals are formatted and parsed in the C
// locale whatever the process's locale.
//
// A read never creates anything: a section that does not exist answers 0 for every value and
// leaves no key behind.
#include "engine/base/tString.h"

namespace ferrix_style_storage {

// "Style Library\Ferrix\" followed by the name.
tString StyleSection(const tString& name);
// Whether the section's key exists (looked at without creating it).
bool SectionExists(const tString& section);

int GetInteger(const tString& section, const char* name, long& value);
int PutInteger(const tString& section, const char* name, long value);
int GetReal(const tString& section, const char* name, double& value);
int PutReal(const tString& section, const char* name, double value);
int GetText(const tString& section, const char* name, tString& value);
int PutText(const tString& section, const char* name, const tString& value);

// A real as the stored text ("%.12f" in the C locale, "<Null>" for 1e308), and a stored text as a
// real (the C library's decimal conversion in the C locale; 0 for text that is no number).
tString RealText(double value);
double ParseReal(const tString& text);

}  // namespace ferrix_style_storage
