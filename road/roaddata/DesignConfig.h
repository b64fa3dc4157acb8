#pragma once
// "DESIGN.CFG": a few switches and limits of the road design in a small optional text file of
// the program's data folders, in a C-like syntax (keywords followed by a value; blanks and /* */
// comments anywhere; values as C integers, 'c' characters or "strings" with backslash escapes).
// A general tokenizer reads it and the design configuration looks keywords up, in file order.
#include <cstdint>
#include <string>
#include <vector>

// Status codes of the tokenizer.
enum TParseStatus : std::uint8_t {
    ParseOk = 0,
    ParseCannotOpen = 1,
    ParseEndOfFile = 2,
    ParseNoIdentifier = 3,
    ParseNoString = 4,
    ParseNoInteger = 5,
    ParseNoChar = 6,
    ParseKeyNotFound = 8,
    ParseStringNotClosed = 9,
    ParseBadNumber = 10,
    ParseBadChar = 11,
};

inline constexpr std::uint32_t ParseHandleMark = 0x46504152;  // held while a file is open
inline constexpr char ParseEndChar = 26;

struct FParseHandle {
    std::uint32_t mark = 0;
    std::vector<std::string> file;  // the lines of the open file
    std::size_t nextLine = 0;
    std::int16_t linesRead = 0;
    std::string line;               // the current line with a line feed at its end; "\x1A" at the end
    std::int16_t pos = 1;           // 1-based
    std::int16_t ahead = 1;
    std::uint8_t status = ParseOk;
    std::uint8_t extra = 0;
};

// Opens a file found along the search folders (or the path as given when it has a folder).
std::uint8_t OpenParseFile(FParseHandle& h, const std::string& name);
void CloseParseFile(FParseHandle& h);
std::uint8_t ParseNextIdentifier(FParseHandle& h, std::string& text);
std::uint8_t ParseReadString(FParseHandle& h, std::string& text, int maxLength);
std::uint8_t ParseReadInteger(FParseHandle& h, std::int32_t& value);
std::uint8_t ParseReadInt16(FParseHandle& h, std::int16_t& value);
std::uint8_t ParseReadChar(FParseHandle& h, char& value);
// The message of a status, cut to 80 characters.
std::string ParseErrorText(std::uint8_t status);

// The design configuration: one program-wide handle on "DESIGN.CFG".
bool OpenDesignConfig();
void CloseDesignConfig();
// The value of the next key of that name (compared in upper case) from where the last lookup
// stopped; false, with the value left as it was and the status's text kept, when it is not met
// or not readable.
bool DesignConfigString(const std::string& key, std::string& text);
bool DesignConfigInt16(const std::string& key, std::int16_t& value);
bool DesignConfigChar(const std::string& key, char& value);
// The text of the last failure, at most 20 characters.
std::string DesignConfigLastError();
