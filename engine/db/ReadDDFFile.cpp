#include "engine/db/ReadDDFFile.h"

#include "engine/dictionary/tDDFRecordReader.h"

#include <memory>

int ReadDDFFile(const char* path, CDataDictionary* dictionary, int* checksum, int mode)
{
    auto reader = std::make_unique<tDDFRecordReader>(path, dictionary, checksum, mode);
    if (reader->ReadFile() != 0)
        return 0;
    dictionary->CountEntries();
    return 1;
}
