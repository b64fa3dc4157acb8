#pragma once
// Read-only text files of keyed lines: each line's fields are separated by one character, and a
// line is found by the text of one of its fields. The instrument list of the editor is such a file
// ("description|code|value" lines), from which the choice list of the instrument field is built.
#include "collector-editor/dcfile/tDCRecord.h"

#include <memory>
#include <vector>

namespace hobrin {

class tKeyedTextLine {
public:
    tKeyedTextLine() : separator_(":") {}
    tKeyedTextLine(const tCharString& text, char separator) : text_(text), separator_(1, separator) {}
    virtual ~tKeyedTextLine() = default;
    void SetText(const tCharString& text) { text_ = text; }
    const tCharString& Text() const { return text_; }
    // Field n (from 0) without surrounding spaces; empty when the line has fewer fields.
    virtual tCharString Field(int n) const;

private:
    tCharString text_;
    tCharString separator_;
};

class tKeyedTextFile {
public:
    // Reads the file; a file that cannot be read has no lines.
    tKeyedTextFile(const std::string& path, char separator);
    virtual ~tKeyedTextFile() = default;
    bool IsOpen() const { return open_; }
    // The first line whose field keyField equals the key (spaces around the key ignored); an empty
    // line when none does.
    tKeyedTextLine FindLine(const tCharString& key, int keyField) const;
    tCharString FieldOf(const tCharString& key, int keyField, int wanted) const
    {
        return FindLine(key, keyField).Field(wanted);
    }
    // Line n (from 0), empty past the end.
    tCharString LineAt(int n) const;

private:
    char separator_;
    bool open_ = false;
    std::vector<tCharString> lines_;
};

// The instrument list of a version kind from an instrument list file: for each instrument code of
// the kind, in order, the description (field 0) and the first character of field 2 of the line
// whose field 1 is the code (an empty text and the value 0 when there is none).
std::unique_ptr<tCodeChoiceList> BuildEdmList(const std::string& path, int kind);

}  // namespace hobrin
