#pragma once
// The data dictionary model and the reader of data dictionary files.
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>
#include <vector>

struct CDataDictionaryAttribute {
    int kind = 0;   // 2: menu
    tString name;
    std::vector<tString> menuOptions;
};

struct CDataDictionaryFeature {
    tString name;
    std::vector<CDataDictionaryAttribute> attributes;
};

class CDataDictionary {
public:
    // The entry total: for each feature 1 plus the menu options of its menu attributes.
    void CountEntries();
    int EntryTotal() const { return entryTotal_; }

    tString name;
    std::vector<CDataDictionaryFeature> features;

private:
    int entryTotal_ = 0;
};

inline constexpr std::uint32_t kDDFNotOpen = 0x81060001u;
inline constexpr std::uint32_t kDDFUnknownFirstRecord = 0x81060191u;
inline constexpr std::uint32_t kDDFNoRecord = 0x81060006u;

class tDDFRecordReader {
public:
    // Opens the file for reading (a file that cannot be opened leaves the reader without one)
    // and sets the checksum to 0.
    tDDFRecordReader(const char* path, CDataDictionary* dictionary, int* checksum, int mode);
    virtual ~tDDFRecordReader();
    tDDFRecordReader(const tDDFRecordReader&) = delete;
    tDDFRecordReader& operator=(const tDDFRecordReader&) = delete;

    // Reads the records into the dictionary: 0 when read, else an error code.
    virtual std::uint32_t ReadFile();

private:
    std::FILE* file_ = nullptr;
    CDataDictionary* dictionary_;
    int* checksum_;
    int mode_;
};
