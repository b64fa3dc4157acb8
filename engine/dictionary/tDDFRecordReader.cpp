#include "engine/dictionary/tDDFRecordReader.h"

void CDataDictionary::CountEntries()
{
    int total = 0;
    for (const CDataDictionaryFeature& f : features) {
        total += 1;
        for (const CDataDictionaryAttribute& a : f.attributes)
            if (a.kind == 2)
                total += static_cast<int>(a.menuOptions.size());
    }
    entryTotal_ = total;
}

tDDFRecordReader::tDDFRecordReader(const char* path, CDataDictionary* dictionary, int* checksum, int mode)
    : dictionary_(dictionary), checksum_(checksum), mode_(mode)
{
    if (path)
        file_ = std::fopen(path, "rb");
    if (checksum_)
        *checksum_ = 0;
}

tDDFRecordReader::~tDDFRecordReader()
{
    if (file_)
        std::fclose(file_);
}

std::uint32_t tDDFRecordReader::ReadFile()
{
    if (!file_)
        return kDDFNotOpen;
    // The record layouts are read by the dictionary subsystem; until then no record is readable.
    (void)dictionary_;
    (void)mode_;
    return kDDFNoRecord;
}
