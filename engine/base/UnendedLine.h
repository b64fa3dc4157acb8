#pragma once
// What an import tells the user of a file whose last line has no line end: the file may have been
// cut inside it (a copy broken off), or a hand-edited file may only lack its final line end. The
// line is read as it stands and these words name it. Header only: the field file importer, which
// links nothing of the data engine, gives the same words as the desktop's imports.
#include <string>

// The start of a line for a message: at most 40 characters (then "..."), never ending inside a
// UTF-8 sequence, control characters as blanks, trailing blanks off.
inline std::string LineExcerpt(const std::string& line)
{
    std::size_t cut = line.size();
    if (cut > 40) {
        cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string text = cut < line.size() ? line.substr(0, cut) + "..." : line;
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < ' ') ch = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The warning for the unended last line `text` of `file`, its line number and the byte it begins at.
inline std::string UnendedLineWarning(const std::string& file, long long line, long long start, const std::string& text)
{
    return "The file " + file + " ends without a line end: its last record, at line " + std::to_string(line) +
           " (byte " + std::to_string(start) + "), was read as it stands and may be cut (\"" + LineExcerpt(text) +
           "\").";
}
