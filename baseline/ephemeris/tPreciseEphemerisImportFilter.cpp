/*
 * Imports precise orbit files into the project's precise ephemeris folder, picking a path by file
 * extension: .e18 files are copied, anything else goes through the SP3 converter. Preparation
 * comes first and records the coverage centre of the chosen files and of the EF18 files already in
 * the folder. The SP3 import later compares those two lists to find the files that the new one
 * replaces. Both paths write to a ".import" file beside the target and rename it at the end, so
 * the target name does not show a half-written file.
 */
#include "baseline/ephemeris/tPreciseEphemerisImportFilter.h"

#include "baseline/ephemeris/sp3toef18.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// String table numbers for LoadStr. The texts of kReplaceQuestion and kCopyFailed are patterns
// filled by Insert, while kSameCoverage and kReplaced are joined directly to paths, so their texts
// must bring their own spacing.
enum : unsigned {
    kImportingText = 5126,
    kReplaceQuestion = 5127,
    kCopyFailed = 5128,
    kSameCoverage = 5129,
    kFilterName = 5130,
    kFilterDescription = 5131,
    kDialogFilter = 5132,
    kFileType = 5133,
    kReplaced = 5134,
};

// Half an hour either side of a centre counts as the same coverage.
constexpr double kSameCentre = 1800.0;

// The text with each "%s" replaced by the next value in turn.
std::string Insert(const char* pattern, std::initializer_list<const char*> values)
{
    // Inserted values are not scanned again, so a path that itself contains "%s" comes through
    // unchanged. A null pattern gives an empty text, and a "%s" left over when the values run out
    // stays as it is.
    std::string out;
    auto value = values.begin();
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && value != values.end()) {
            out += *value++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// The leading number of a line from a 1-based column, in the C locale; false when none.
bool NumberAt(const std::string& line, std::size_t column, double& value)
{
    // Besides reporting a missing field, this keeps substr from throwing on a short line.
    if (column > line.size()) return false;
    // Made once and kept for the life of the process. Using it explicitly means a user locale with
    // a decimal comma cannot cut 900.5 down to 900.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const std::string rest = line.substr(column - 1);
    char* end = nullptr;
    value = strtod_l(rest.c_str(), &end, c);
    // strtod also accepts "inf" and "nan", which would spoil the centre arithmetic, so they count
    // as no number.
    return end != rest.c_str() && std::isfinite(value);
}

// Characters past the 256th are dropped but still read, so the next call starts on the next line
// and a file without line ends cannot fill memory. A last line without a newline still counts;
// false means that nothing was left.
bool ReadLine(std::FILE* f, std::string& line)
{
    line.clear();
    int ch;
    while ((ch = std::fgetc(f)) != EOF && ch != '\n')
        if (line.size() < 256) line += static_cast<char>(ch);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return ch != EOF || !line.empty();
}

bool IsEF18(const tString& path) { return tOSFile::GetExt(path).CompareNoCase(".e18") == 0; }

} // namespace

tString tPreciseEphemerisImportFilter::FilterName(unsigned) { return tString(LoadStr(kFilterName)); }
tString tPreciseEphemerisImportFilter::FilterDescription(unsigned) { return tString(LoadStr(kFilterDescription)); }
tString tPreciseEphemerisImportFilter::CommonDialogFileFilter(unsigned) { return tString(LoadStr(kDialogFilter)); }
tString tPreciseEphemerisImportFilter::GetFileType() { return tString(LoadStr(kFileType)); }

tString tPreciseEphemerisImportFilter::DefaultSourceFolder() const
{
    const tString share = tOSDirectory::Share();
    return share.IsEmpty() ? tString() : tOSFile::Join(share, "Precise Ephemeris");
}

tPreciseEphemerisImportFilter::tEntry tPreciseEphemerisImportFilter::ReadSP3Entry(const tString& path)
{
    tEntry entry;
    entry.path = path;
    std::FILE* f = std::fopen(path.GetString(), "r");
    if (!f) return entry;
    std::string first, second;
    const bool read = ReadLine(f, first) && ReadLine(f, second);
    std::fclose(f);
    // Only a header that reads as SP3 gives a coverage: a file of anything else must not stand
    // for a day and replace that day's orbits.
    double epochs = 0, week = 0, seconds = 0, interval = 0;
    // ReadLine already took off the line ends, so these tests see the bare line starts.
    if (!read || first.rfind("#", 0) != 0 || second.rfind("##", 0) != 0) return entry;
    // Each number is read from its first column up to the first character that cannot belong to
    // it, so the week at column 4 ends at the blank before the seconds at column 9.
    if (!NumberAt(first, 33, epochs) || !NumberAt(second, 4, week) || !NumberAt(second, 9, seconds) ||
        !NumberAt(second, 25, interval) || epochs <= 0 || interval <= 0)
        return entry;
    // Start plus half the span. Week 1590, 345600 s and 96 epochs of 900 s give 961632000 + 345600
    // + 43200 = 962020800.
    entry.centre = std::trunc(week) * 604800.0 + seconds + std::trunc(epochs) * interval / 2;
    entry.valid = 1;
    return entry;
}

tPreciseEphemerisImportFilter::tEntry tPreciseEphemerisImportFilter::ReadEF18Entry(const tString& path)
{
    tEntry entry;
    entry.path = path;
    std::FILE* f = std::fopen(path.GetString(), "rb");
    if (!f) return entry;
    // The first three 18-byte header blocks: the epoch count ends the first, and week, start
    // seconds and interval fill the third (bytes 36 to 53).
    unsigned char blocks[54];
    const bool read = std::fread(blocks, 1, sizeof blocks, f) == sizeof blocks;
    std::fclose(f);
    if (!read) return entry;
    std::int32_t epochs;
    std::int16_t week;
    double seconds, interval;
    // The fields lie at unaligned offsets, hence memcpy instead of a cast pointer. They are taken
    // in the machine's own byte order.
    std::memcpy(&epochs, blocks + 14, 4);
    std::memcpy(&week, blocks + 36, 2);
    std::memcpy(&seconds, blocks + 38, 8);
    std::memcpy(&interval, blocks + 46, 8);
    if (!std::isfinite(seconds) || !std::isfinite(interval)) return entry;
    entry.centre = double(week) * 604800.0 + seconds + double(epochs) * interval / 2;
    entry.valid = 1;
    return entry;
}

void tPreciseEphemerisImportFilter::PrepareImport(const tArrayOfStrings& files)
{
    const tString precise = tOSDirectory::Precise();
    // The folder has to exist before it is listed below.
    if (!tOSDirectory::Exists(precise)) tOSDirectory::Create(precise);
    const tString source = DefaultSourceFolder();
    if (!source.IsEmpty() && !tOSDirectory::Exists(source)) tOSDirectory::Create(source);

    // Both lists are rebuilt on each run, so entries of an earlier import cannot match.
    sources_.clear();
    for (int i = 0; i < files.GetSize(); ++i) sources_.push_back(ReadSP3Entry(files[i]));
    existing_.clear();
    // In the order of their names, whatever order the folder lists them in.
    const tArrayOfStrings listed = tOSDirectory::List(precise, "*.e18", 1);
    std::vector<std::string> names;
    for (int i = 0; i < listed.GetSize(); ++i) names.push_back(listed[i].str());
    std::sort(names.begin(), names.end());
    // Files without a readable header stay in the list with valid 0, and ImportSP3 passes over
    // them.
    for (const std::string& name : names) existing_.push_back(ReadEF18Entry(tOSFile::Join(precise, tString(name))));
}

int tPreciseEphemerisImportFilter::PrepareFiles(tArrayOfStrings& files, int, std::vector<tImportReporter*>&,
                                                tArrayOfStrings&)
{
    PrepareImport(files);
    return 1;
}

tImportResult tPreciseEphemerisImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                                        tFileImportProgress*, tImportReporter* reporter, tSelectionSet*)
{
    Kodrin::StatusBarMessage(tString(LoadStr(kImportingText)) + file);
    // The target keeps the source's name with a lower-case .e18, so two sources that differ only
    // in extension share one target.
    const tString target = tOSFile::Join(tOSDirectory::Precise(), tOSFile::GetName(file) + ".e18");
    const tImportResult result = IsEF18(file) ? ImportEF18(file, target) : ImportSP3(file, target, reporter);
    Kodrin::ResetStatusBarMessage();
    return result;
}

tImportResult tPreciseEphemerisImportFilter::ImportSP3(const tString& path, const tString& target,
                                                       tImportReporter* reporter)
{
    tEntry source;
    bool prepared = false;
    for (const tEntry& entry : sources_)
        if (entry.path == path) {
            source = entry;
            prepared = true;
            break;
        }
    // A file that was not among the prepared ones gets its coverage read now.
    if (!prepared) source = ReadSP3Entry(path);

    // The conversion goes to a file of its own in the folder; the files it replaces are deleted
    // and it takes its name only when it is whole.
    const std::string converted = std::string(target.GetString()) + ".import";
    // Conversion comes before any deletion, so a failure here leaves the existing orbits
    // untouched.
    if (ConvertSP3ToEF18(path.GetString(), converted.c_str(), nullptr) != kSP3Converted) {
        std::remove(converted.c_str());
        return kPreciseImportFailed;
    }
    // Without a coverage the converted file still takes its name, but no other day's file is
    // removed for it.
    if (source.valid) {
        for (tEntry& existing : existing_) {
            if (!existing.valid) continue;
            const double c = existing.centre;
            // Both bounds are exclusive: centres 1799 s apart match, centres 1800 s apart do not.
            if (!(c - kSameCentre < source.centre && source.centre < c + kSameCentre)) continue;
            if (reporter) {
                reporter->Warning(std::string(path.GetString()) + LoadStr(kSameCoverage) + existing.path.GetString());
                reporter->Warning(std::string(existing.path.GetString()) + LoadStr(kReplaced));
            }
            // An existing file under the target name is left for the rename to replace.
            if (existing.path != target) std::remove(existing.path.GetString());
            // Keeps a later file of the same run from reporting and deleting this one again.
            existing.valid = 0;
        }
    }
    if (std::rename(converted.c_str(), target.GetString()) != 0) {
        std::remove(converted.c_str());
        return kPreciseImportFailed;
    }
    return kImportDone;
}

tImportResult tPreciseEphemerisImportFilter::ImportEF18(const tString& path, const tString& target)
{
    // EF18 files are matched by name alone; their coverage is not compared with the files in the
    // folder.
    if (tOSFile::Exists(target)) {
        const std::string question = Insert(LoadStr(kReplaceQuestion), {target.GetString()});
        if (AfxMessageBox(question.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return kPreciseImportSkipped;
    }
    const std::string copy = std::string(target.GetString()) + ".import";
    // The rename is tried only after a complete copy, so until then the old target stays in place.
    if (!tOSFile::Copy(path, tString(copy.c_str()), 0) || std::rename(copy.c_str(), target.GetString()) != 0) {
        std::remove(copy.c_str());
        const std::string warning = Insert(LoadStr(kCopyFailed), {path.GetString(), target.GetString()});
        AfxMessageBox(warning.c_str(), MB_OK | MB_ICONWARNING);
        return kPreciseImportFailed;
    }
    return kImportDone;
}
