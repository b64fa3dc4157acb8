#include "importer/driver/FormatDetect.h"

#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "platform/mfc/Prompter.h"

#include <cctype>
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

// A line that starts as a GSI-16 block does: the word of a point (11) or a code (41), '*'
// before it, four characters of information (the block's number or dots), the sign and sixteen
// characters of data, then a space or the line's end.
bool StartsAsGsi16Block(const std::string& line)
{
    if (line.size() < 23 || line[0] != '*') return false;
    const std::string word = line.substr(1, 2);
    if (word != "11" && word != "41") return false;
    for (size_t i = 3; i < 7; ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i])) && line[i] != '.') return false;
    if (line[7] != '+' && line[7] != '-') return false;
    for (size_t i = 8; i < 24 && i < line.size(); ++i)
        if (!std::isgraph(static_cast<unsigned char>(line[i]))) return false;
    return line.size() >= 24 && (line.size() == 24 || line[24] == ' ');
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
    if (StartsAsGsi16Block(line)) format = kFormatLeica;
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

} // namespace tessaly
