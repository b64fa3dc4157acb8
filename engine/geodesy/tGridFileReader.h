#pragma once
// Readers of the headers of projection grid files in the geodetic library folder: a combined
// projection grid (.pjg) and a projection shift grid (.sgf) name their description in a record the
// header points to.
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>

class tGridFileReader {
public:
    tGridFileReader() = default;
    tGridFileReader(const tGridFileReader&) = delete;
    tGridFileReader& operator=(const tGridFileReader&) = delete;
    virtual ~tGridFileReader();

    // Opens folder/fileName for reading: false when it cannot be opened.
    bool Open(const tString& folder, const tString& fileName);
    // True when the seek and the whole read succeed.
    bool ReadAt(std::uint32_t position, void* buffer, std::uint32_t count);
    void Close();
    // The grid's description; empty when the header does not verify.
    virtual tString Description();

protected:
    // The description of a file whose header holds the kind (1), the title and the position of the
    // description record.
    tString CheckedDescription(const char* title, std::uint32_t headerSize);

private:
    std::FILE* file_ = nullptr;
};

class tProjectionGridFileReader : public tGridFileReader {
public:
    tString Description() override;
};

class tShiftGridFileReader : public tGridFileReader {
public:
    tString Description() override;
};
