#pragma once
// The feature codes of a library as a sorted list, and the two files a data collector takes of
// them: the binary feature code file (.FCX) and the plain list of codes (.TXT).
//
// .FCX, little-endian, no padding: a 108-byte header (3, 17, the record count as 16 bits, the
// title in 17 bytes, 2 and 85 zero bytes), then one 104-byte record per code (the code in 17
// bytes, 2 zero bytes, the description in 43 bytes, 42 zero bytes). Texts are in Windows-1252,
// NUL-padded, at most 16 (title, code) and 42 (description) bytes. .TXT: each code upper-cased in
// Windows-1252, then a carriage return and a line feed.
#include "framework/app/tFCListBase.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

class tFCLibrary;
class tOutputStream;
class tProgressBar;

class tFCList : public tFCListBase {
public:
    // Reads and compiles the library and keeps its codes sorted ignoring case, later repeats
    // (without regard to case) dropped. codesOnly: feature code procedures only, else their
    // subprocedures as well; withDescriptions: each entry is the code padded or cut to 20
    // characters followed by its description. A library of null is made for the reading.
    tFCList(const tString& libraryPath, tFCLibrary* library, bool codesOnly, bool withDescriptions);

    tString Code(int index) const;
    tString Description(int index) const;
    bool Loaded() const { return loaded_ != 0; }
    int Count() const { return static_cast<int>(GetSize()); }

private:
    std::int32_t loaded_ = 0;
    std::int32_t withDescriptions_ = 0;
};

class tFCXFile {
public:
    // The largest record count the header holds.
    static constexpr long kMaxRecords = 0xFFFF;

    tFCXFile() = default;
    ~tFCXFile();
    tFCXFile(const tFCXFile&) = delete;
    tFCXFile& operator=(const tFCXFile&) = delete;

    bool Open(const tString& path);
    // Each answers false once a write of the file failed.
    bool WriteHeader(long count, const tString& title);
    bool WriteRecord(const tString& code, const tString& description);
    // Closes the file when open; false when a write or the close failed.
    bool Close();

    // The stream the header and records go through, made over the open file (tests put a failing
    // one in); empty gives a stream over the file.
    static std::function<std::unique_ptr<tOutputStream>(std::FILE* file)>& StreamMaker();

private:
    void WriteText(const tString& text, int size, int room);
    void WriteZeros(int n);

    std::FILE* file_ = nullptr;
    std::unique_ptr<tOutputStream> stream_;
    bool failed_ = false;
};

class tFCListExporter {
public:
    // variant 0 writes the .FCX file, 1 the .TXT file. A relative library path is taken in the
    // system folder.
    tFCListExporter(const tString& outputPath, const tString& libraryPath, int variant);
    ~tFCListExporter();
    tFCListExporter(const tFCListExporter&) = delete;
    tFCListExporter& operator=(const tFCListExporter&) = delete;

    bool Load();
    // Loads the list and writes the variant's file; false (and no file) when the list did not
    // load, the file could not be written or the list has more codes than the .FCX header counts.
    bool Run();

    const tFCList* List() const { return list_.get(); }
    tString LibraryPath() const { return libraryPath_; }

private:
    bool WriteFCX();
    bool WriteTXT();
    // Message 675 and the partial file removed.
    bool Fail();

    std::unique_ptr<tFCList> list_;
    std::int32_t count_ = 0;
    tString outputPath_;
    tString libraryPath_;
    std::unique_ptr<tFCLibrary> library_;
    tProgressBar* progress_ = nullptr;
    std::unique_ptr<tFCXFile> file_;
    std::int32_t variant_;
};

// Fills the CAD subsystem's answer to the feature code list message: a list of the library's
// codes without descriptions, procedures and subprocedures alike, that the asker deletes.
void InstallFeatureCodeList();
