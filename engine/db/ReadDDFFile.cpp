/*
 * Runs one record reader over the file; a nonzero ReadFile result returns 0 before the entries are
 * counted.
 */
#include "engine/db/ReadDDFFile.h"

#include "engine/dictionary/CDataDictionary.h"
#include "engine/dictionary/tDDFRecordReader.h"

int ReadDDFFile(const char* path, CDataDictionary* dictionary, int* checksum, int mode)
{
    tDDFRecordReader reader(path, dictionary, checksum, mode);
    if (reader.ReadFile() != 0) return 0;
    dictionary->CountEntries();
    return 1;
}
