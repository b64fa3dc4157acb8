/*
 * Turns the feature codes of a library into lines of text and writes them to a file in one step.
 * Both exporters take their names from TSsfExport, so a code has the same name in these lists as
 * in the data dictionary. Each Execute builds its lines in memory before WriteAnsiLinesReplacing
 * touches the disk, so a P-code list that fails its checks leaves no trace there. The P-code list
 * can be refused, while the TDS list has no checks of its own.
 */
#include "feature-editor/dictionary/CodeListExport.h"

#include "feature-editor/dictionary/SsfExport.h"
#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/model/FeatureCodeMgr.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/CodePage.h"
#include "road/shell/units/LangText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// The test goes by the code's own name, ignoring case, not by its dictionary name. Both lists
// apply it before anything else, so a reserved code without a number does not make the P-code list
// fail.
bool isReserved(const TFeatureCode& fc)
{
    return SameText(fc.Name, LoadLangString(22232)) || SameText(fc.Name, LoadLangString(22231));
}

// A whole decimal number, as the run time converts it: optional blanks and sign, then digits only.
bool toInteger(const std::string& text, long long& value)
{
    // Leading blanks are skipped but trailing ones are refused: "  +12" gives 12, while "12 " and
    // a lone "-" give false. On false, value is left unchanged.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        // The size is tested before the multiplication, so v is at most 100000000000 there and the
        // next value stays far below the limit of long long, however many digits follow.
        if (text[i] < '0' || text[i] > '9' || v > 100000000000LL)
            return false;
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

void WriteAnsiLinesReplacing(const TStringList& lines, const std::string& fileName)
{
    std::string bytes;
    for (int i = 0; i < lines.Count(); ++i) {
        bytes += win::Utf8ToAnsiFile(lines[i], '?', nullptr);
        bytes += "\r\n";
    }
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    // The process id keeps two running programs from sharing a name.
    const std::string temp = fileName + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw Exception("Cannot create file \"" + fileName + "\".");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing first brings a full disk to light in the check below, before the old file is
        // replaced.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            throw Exception("Cannot write file \"" + fileName + "\".");
        }
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        // errno is saved at once because the remove below may overwrite it.
        const int err = errno;
        std::remove(temp.c_str());
        throw Exception("Cannot replace file \"" + fileName + "\": " + std::strerror(err));
    }
}

std::string TPCodeExport::DictionaryName(int index) const
{
    return TSsfExport(Library).DictionaryName(index);
}

bool TPCodeExport::BuildLines(TStringList& lines)
{
    Error.clear();
    lines.Clear();
    size_t total = 0;
    for (int i = 0; i < static_cast<int>(Library->FeatureCodes.size()); ++i) {
        const TFeatureCode& fc = *Library->FeatureCodes[static_cast<size_t>(i)];
        if (isReserved(fc))
            continue;
        const std::string name = DictionaryName(i);
        long long number = 0;
        if (!toInteger(name, number) || number < 1 || number > 256) {
            Error = LoadLangString(24259);
            return false;
        }
        // The text itself is written, not the converted number: "007" passes as 7 and stays "007".
        lines.Add(name + "," + fc.Description);
        // The limit is the instrument's, in bytes of the file's code page.
        total += win::Utf8ToAnsiFile(fc.Description, '?', nullptr).size();
        // Exactly 800 bytes still pass. Names, commas and line ends are not counted.
        if (total > 800) {
            Error = LoadLangString(24260);
            return false;
        }
    }
    return true;
}

bool TPCodeExport::Execute(const std::string& fileName)
{
    TStringList lines;
    if (!BuildLines(lines)) {
        MessageDlg(Error, mtError, mbOK | mbHelp, 2506);
        return false;
    }
    WriteAnsiLinesReplacing(lines, fileName);
    return true;
}

std::string TTDSExport::DictionaryName(int index) const
{
    return TSsfExport(Library).DictionaryName(index);
}

void TTDSExport::BuildLines(TStringList& lines, bool includeControlCodes) const
{
    lines.Clear();
    for (int i = 0; i < static_cast<int>(Library->FeatureCodes.size()); ++i)
        if (!isReserved(*Library->FeatureCodes[static_cast<size_t>(i)]))
            lines.Add(DictionaryName(i));
    if (includeControlCodes)
        for (const auto& cc : Library->ControlCodes)
            lines.Add(cc->Kind == mkExpression ? cc->Name : StripParameterMarkers(cc->MatchText));
}

void TTDSExport::Execute(const std::string& fileName, bool includeControlCodes)
{
    TStringList lines;
    BuildLines(lines, includeControlCodes);
    WriteAnsiLinesReplacing(lines, fileName);
}
