#pragma once
// The reader of a feature code library source file: it splits the text into statements, builds
// one procedure per block, hands each to the library, applies the library-level statements, and
// stops at the first error with its line number and reason.
//
// The file is read whole when it is opened: as UTF-8 when all of it is valid UTF-8, else as
// Windows-1252. Carriage return and line feed end lines; lines of any length are read whole and
// every physical line counts for the line numbers.
#include "engine/base/tString.h"

#include <cstdint>
#include <string>
#include <vector>

class tFCLibrary;
class tFCProcedure;
class tProgressBar;

class tFCLibraryReader {
public:
    explicit tFCLibraryReader(tFCLibrary* library);
    // Ends a loading that Open began and Read never ended.
    ~tFCLibraryReader();
    tFCLibraryReader(const tFCLibraryReader&) = delete;
    tFCLibraryReader& operator=(const tFCLibraryReader&) = delete;

    // Reads the file and begins the library's loading; false when it cannot be read.
    bool Open(const tString& path, bool showProgress);
    // Opens text already in memory, as from a file of that name.
    bool OpenText(const std::string& bytes, const tString& name);
    bool Read();
    tString ErrorText() const { return errorText_; }
    int LineNumber() const { return lineNumber_; }

    // The argument of the file's first `description` statement; empty when none or unreadable.
    static tString ReadLibraryDescription(const tString& path);

private:
    bool ReadLine(tString& line);
    bool ReadStatement(tString& keyword, tString& argument, tString& whole);
    bool AtEnd() const { return position_ >= text_.size(); }
    void SetError(unsigned message);
    void SetErrorText(const tString& message);
    void ReadBlock(const tString& opening, const tString& argument);
    // Takes the bytes as the text, converted from Windows-1252 unless they are UTF-8.
    void Decode(std::string bytes);
    // Marks the text open under the name and begins the library's loading.
    void Begin(const tString& name, std::int64_t size);

    bool open_ = false;
    tFCLibrary* library_;
    tString fileName_;
    bool showProgress_ = false;
    std::int32_t lineNumber_ = -1;
    std::int64_t fileSize_ = 0;
    std::string text_;
    size_t position_ = 0;
    tString errorText_;
    bool ended_ = false;
    bool unreadable_ = false;
    tString defaultTable_;
    tString matchField_;
    tString keyword_, argument_, whole_;
    std::vector<tString> lines_;  // the lines of the list being read
    tProgressBar* bar_ = nullptr;  // while Read shows its progress
};
