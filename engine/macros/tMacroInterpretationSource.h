#pragma once
// The input that a compiled template reads: a current line with a cursor, a way to fetch the next
// line, and the error found last. The base class serves one line that the caller hands over; the
// file source reads the lines of a text file one after the other.
//
// Positions and counts are in bytes of the UTF-8 line, except the counts of ReadCount and the
// columns of GoToColumn, which count characters, so that a multibyte character is never split.
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>
#include <string>

class tMacroInterpretationSource {
public:
    tMacroInterpretationSource() = default;
    virtual ~tMacroInterpretationSource() = default;
    tMacroInterpretationSource(const tMacroInterpretationSource&) = delete;
    tMacroInterpretationSource& operator=(const tMacroInterpretationSource&) = delete;

    // Fetches the next line and sets the cursor to 0; 0 when there is none. The base class has no
    // further lines.
    virtual int ReadLine() { return 0; }

    void SetCurrentLine(const tString& line);
    // The next read fetches a new line.
    void DiscardCurrentLine() { cursor_ = -1; }
    // Copies the last error out; always 1.
    int Error(tString& text, int& templateColumn, int& inputColumn) const;

    int NextChar(char& c);
    int UnreadChar();
    int ReadTo(const tString& delimiter, tString& text);
    int ReadCount(tString& text, int n);
    int SkipPast(const tString& text);
    int IsAt(const tString& text);
    int GoToColumn(int column);
    int ReplaceInRest(const tString& oldText, const tString& newText);
    void SetError(const tString& message, int templateColumn, int atCursor);

    // Makes a line available: the cursor lies inside the current line, or a new line was read.
    int LineAvailable();

    const tString& CurrentLine() const { return line_; }
    int Cursor() const { return cursor_; }
    int LineNumber() const { return lineNumber_; }
    // Values read by interpretations so far.
    int ValueCount() const { return values_; }
    void CountValue() { ++values_; }

protected:
    void SetLine(const tString& line)
    {
        line_ = line;
        cursor_ = 0;
        ++lineNumber_;
    }
    tString line_;
    int cursor_ = -1;
    int lineNumber_ = -1;

private:
    int errorTemplateColumn_ = -1;
    int errorInputColumn_ = -1;
    tString errorText_;
    int values_ = 0;
};

class tMacroInterpretationSourceFile : public tMacroInterpretationSource {
public:
    tMacroInterpretationSourceFile() = default;
    ~tMacroInterpretationSourceFile() override;

    // Opens the file for reading; 0 on failure.
    int Open(tString path);
    void Close();
    // 1 when no further input is there; may fetch the next line.
    int IsEOF();

    // Reads the next whole line, whatever its length. CR LF becomes LF and a last line without a
    // line end gets one. The line is converted from the OEM code page to UTF-8; the raw line keeps
    // the bytes as read.
    int ReadLine() override;

    const tString& RawLine() const { return rawLine_; }
    std::int64_t Size() const { return size_; }
    std::int64_t BytesRead() const { return bytesRead_; }

private:
    std::FILE* file_ = nullptr;
    std::string buffer_;
    tString rawLine_;
    std::int64_t size_ = -1;
    std::int64_t bytesRead_ = -1;
};
