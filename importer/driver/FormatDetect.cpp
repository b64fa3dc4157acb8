#include "importer/driver/FormatDetect.h"

#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "platform/mfc/Prompter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <string_view>

namespace tessaly {

namespace {

bool Capital(const std::string& s, size_t i) { return i < s.size() && s[i] >= 'A' && s[i] <= 'Z'; }

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool WholeNumber(const std::string& text)
{
    std::string t = TrimSpaces(text);
    size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

std::string Extension(const std::string& fileName)
{
    size_t slash = fileName.find_last_of("/\\");
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return fileName.substr(dot);
}

// A line that starts as a GSI block does: the word of a point (11) or a code (41), four
// characters of information (the block's number or dots), the sign and eight (GSI-8) or sixteen
// (GSI-16) characters of data, then a space or the line's end. Instruments put a '*' before a
// GSI-16 line; some write either kind with or without it.
bool StartsAsGsiBlock(const std::string& line)
{
    const size_t at = !line.empty() && line[0] == '*' ? 1 : 0;
    if (line.size() < at + 15) return false;
    const std::string word = line.substr(at, 2);
    if (word != "11" && word != "41") return false;
    for (size_t i = at + 2; i < at + 6; ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i])) && line[i] != '.') return false;
    if (line[at + 6] != '+' && line[at + 6] != '-') return false;
    size_t end = at + 7;
    while (end < line.size() && std::isgraph(static_cast<unsigned char>(line[end]))) ++end;
    const size_t data = end - (at + 7);
    return (data == 8 || data == 16) && (end == line.size() || line[end] == ' ');
}

// A line that starts with an FC-5 field of the measurement identifiers (a set-up, a point, an
// angle, a distance...): an instrument that keeps no job header writes its first set-up first.
bool StartsAsFc5Field(const std::string& line)
{
    const size_t at = !line.empty() && line[0] == '\x02' ? 1 : 0;
    if (line.size() < at + 3 || line[at] != '_') return false;
    static const char kSingle[] = "%&'()+9:I*,";
    static const char kAfterBlank[] = "abcgfhRU?<";
    const char id = line[at + 1];
    if (id == ' ') return std::string_view(kAfterBlank).find(line[at + 2]) != std::string_view::npos;
    return std::string_view(kSingle).find(id) != std::string_view::npos;
}

} // namespace

int FormatOfFirstLine(const std::string& line)
{
    int format = kFormatNone;
    if (Capital(line, 0) && Capital(line, 1) && line.size() > 2 && line[2] == ':') format = kFormatSDMS;
    if (StartsAsGsiBlock(line)) format = kFormatLeica;
    if (UpperStr(line.substr(0, 3)) == "CO,") format = kFormatNikon;
    if (size_t eq = line.find('='); eq != std::string::npos && WholeNumber(line.substr(0, eq)))
        format = kFormatBrisvane;
    if (Has(line, "GTS-700") || Has(line, "_!") || Has(line, "_#") || Has(line, "_$") || Has(line, "_\"") ||
        StartsAsFc5Field(line))
        format = kFormatTopcon;
    if (TrimSpaces(line) == "A" || Has(line, "   0001")) format = kFormatZeissRec500;
    if (Has(line, "For M5")) format = kFormatZeissM5;
    if (Capital(line, 0) && Capital(line, 1) && line.size() > 2 && line[2] == ',' && Capital(line, 3) &&
        Capital(line, 4))
        format = kFormatTDS;
    return format;
}

int DetectFileFormat(const std::string& fileName)
{
    if (UpperStr(Extension(fileName)) == ".FBK") return kFormatFBK;
    if (!OpenInputFile(fileName)) return kFormatNone;
    std::string line;
    try {
        const bool read = ReadInputLine(line);
        CloseInputFile();
        return read ? FormatOfFirstLine(line) : kFormatNone;
    } catch (const EInOutError& e) {
        CloseInputFile();
        PrompterMessageBox(e.what(), "Error", MB_OK | MB_ICONERROR);
        return kFormatNone;
    }
}

namespace {

bool IsNumber(const std::string& text)
{
    const std::string t = TrimSpaces(text);
    if (t.empty()) return false;
    char* end = nullptr;
    std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}

std::vector<std::string> Split(const std::string& line, bool commas)
{
    std::vector<std::string> out;
    if (commas) {
        size_t start = 0;
        for (;;) {
            const size_t comma = line.find(',', start);
            out.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    } else {
        std::string word;
        for (char ch : line + " ") {
            if (ch == ' ' || ch == '\t') {
                if (!word.empty()) out.push_back(word);
                word.clear();
            } else {
                word += ch;
            }
        }
    }
    return out;
}

} // namespace

std::string DescribeUnreadFile(const std::string& fileName)
{
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return {};
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    std::vector<std::string> lines;
    std::string line;
    for (char ch : text) {
        // Marks of the transfer (STX, ETX, end of file) are no part of a line.
        if (ch != '\r' && ch != '\n' && ch != '\t' && static_cast<unsigned char>(ch) < ' ') continue;
        if (ch == '\r' || ch == '\n') {
            if (!TrimSpaces(line).empty()) lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (lines.size() > 1) lines.pop_back(); // the last may be cut by the read
    if (lines.empty()) return {};
    const std::string& first = lines.front();
    if (first.compare(0, 9, "00NMSDR33") == 0 || first.compare(0, 9, "00NMSDR20") == 0)
        return "data collector file (SDR): Import reads it as \"Data Collector Files\"";
    if (first.compare(0, 6, "For R5") == 0) return "Zeiss R5 job: this import reads the REC 500 and M5 forms";
    // Lists of points one a line: name, three coordinates and a code, separated by commas (as
    // the Leica TCR 700 series exports them) or by blanks with the mark MEAS (the TCR 1200 series).
    size_t commaPoints = 0, measPoints = 0;
    for (const std::string& l : lines) {
        const std::vector<std::string> c = Split(l, true);
        if (c.size() >= 4 && IsNumber(c[1]) && IsNumber(c[2]) && IsNumber(c[3])) ++commaPoints;
        const std::vector<std::string> w = Split(l, false);
        if (w.size() >= 5 && IsNumber(w[1]) && IsNumber(w[2]) && IsNumber(w[3]) && w[4] == "MEAS") ++measPoints;
    }
    if (measPoints > 0 && measPoints * 2 >= lines.size())
        return "Leica TCR 1200 coordinate list (name, coordinates, MEAS): no field book of observations";
    if (commaPoints > 0 && commaPoints * 2 >= lines.size())
        return "Leica TCR 700 coordinate list (name, coordinates, code separated by commas): no field book of "
               "observations";
    return {};
}

} // namespace tessaly
