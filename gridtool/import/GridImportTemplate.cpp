/*
 * Stores grid import templates as binary files, lists them together with the built-in converters
 * and checks whether their settings can be used. EncodeTemplate and DecodeTemplate walk the same
 * fixed sequence of fields with no tags or lengths between them, so a change to one must be made
 * in the other. Reading and writing files wrap these two. CheckTemplate is a separate step that
 * neither reading nor writing calls, so a template that decodes well can still be refused there.
 */
#include "gridtool/import/GridImportTemplate.h"

#include "gridtool/convert/GridConverters.h"

#include "gridtool/app/DrummelStrings.h"

#include "geodesy/gridfile/GridFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace drummel {

namespace {

constexpr char kGitSignature[] = "VRZ GIT FILE";

// Appends each value to bytes with no padding: 1, 4 or 8 bytes for the basic kinds, 24 for a
// range, 25 for a pole and 13 for a field.
class TemplateWriter {
public:
    std::string bytes;
    void byte(std::uint8_t v) { bytes += static_cast<char>(v); }
    void int32(std::int32_t v)
    {
        std::uint8_t b[4];
        gridfile::encodeValue(v, gridfile::kTypeInt32, b);
        bytes.append(reinterpret_cast<char*>(b), 4);
    }
    void real(double v)
    {
        std::uint8_t b[8];
        gridfile::encodeValue(v, gridfile::kTypeDouble, b);
        bytes.append(reinterpret_cast<char*>(b), 8);
    }
    void range(const GridImportAxisRange& r)
    {
        real(r.first);
        real(r.last);
        real(r.interval);
    }
    void pole(const GridImportPoleValues& p)
    {
        byte(p.hasValues);
        real(p.latShift);
        real(p.lonShift);
        real(p.geoidSeparation);
    }
    void field(const GridImportValueField& f)
    {
        byte(f.dataType);
        int32(f.offset);
        real(f.multiplier);
    }
};

// A failed read is remembered, and each later read then gives 0 or false. Callers can therefore
// read the whole sequence and test ok() once at the end. The reader keeps a reference, so the
// string must outlive it.
class TemplateReader {
public:
    explicit TemplateReader(const std::string& b, std::size_t at) : bytes_(b), at_(at) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    const std::uint8_t* take(std::size_t n)
    {
        // The subtraction cannot wrap round: at_ starts within the string and grows only by
        // amounts that have passed this test.
        if (!ok_ || bytes_.size() - at_ < n) {
            ok_ = false;
            return nullptr;
        }
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes_.data() + at_);
        at_ += n;
        return p;
    }
    std::uint8_t byte()
    {
        const std::uint8_t* p = take(1);
        return p ? *p : 0;
    }
    bool flag() { return byte() != 0; }
    std::int32_t int32()
    {
        const std::uint8_t* p = take(4);
        return p ? static_cast<std::int32_t>(gridfile::decodeValue(p, gridfile::kTypeInt32)) : 0;
    }
    double real()
    {
        const std::uint8_t* p = take(8);
        return p ? gridfile::decodeValue(p, gridfile::kTypeDouble) : 0;
    }
    void range(GridImportAxisRange& r)
    {
        r.first = real();
        r.last = real();
        r.interval = real();
    }
    void pole(GridImportPoleValues& p)
    {
        p.hasValues = flag();
        p.latShift = real();
        p.lonShift = real();
        p.geoidSeparation = real();
    }
    void field(GridImportValueField& f)
    {
        f.dataType = byte();
        f.offset = int32();
        f.multiplier = real();
    }

private:
    const std::string& bytes_;
    std::size_t at_;
    bool ok_ = true;
};

// opened tells a file that could not be opened from an empty one, since both give an empty string.
std::string templateFileBytes(const std::string& path, bool& opened)
{
    std::ifstream in(path, std::ios::binary);
    opened = static_cast<bool>(in);
    std::ostringstream all;
    if (in)
        all << in.rdbuf();
    return all.str();
}

// The description of template bytes; false when they do not start like a template.
bool templateDescription(const std::string& bytes, std::string& description, std::size_t& end)
{
    description.clear();
    // The 20 bytes are the 12 of the signature and an 8 byte number, whose value is not examined.
    if (bytes.size() < 20 || bytes.compare(0, 12, kGitSignature) != 0)
        return false;
    const std::size_t zero = bytes.find('\0', 20);
    if (zero == std::string::npos || zero - 20 > kTemplateDescriptionLimit)
        return false;
    description = bytes.substr(20, zero - 20);
    // The fields start after the terminating zero. A description of 4 characters puts the zero at
    // 24 and the end at 25.
    end = zero + 1;
    return true;
}

} // namespace

// The result is 362 bytes plus the length of the description. The description is not checked here;
// WriteTemplate does that first, because a zero byte inside it would end it early and shift each
// field after it.
std::string EncodeTemplate(const GridImportTemplate& t)
{
    TemplateWriter w;
    // The length of 12 leaves out the literal's own terminating zero.
    w.bytes.assign(kGitSignature, 12);
    w.real(1.0);
    w.bytes += t.description;
    w.bytes += '\0';
    w.byte(t.wgs84Based);
    w.byte(t.interpolationMethod);
    w.byte(t.fileType);
    w.int32(t.startOfData);
    w.int32(t.leftMargin);
    w.int32(t.rightMargin);
    w.int32(t.recordLength);
    w.byte(t.hasMissingValues);
    w.real(t.missingValue);
    w.byte(t.columnAxis);
    // The order of these eight ranges is part of the format and must be the same in
    // DecodeTemplate.
    for (const GridImportAxisRange* r : {&t.columnLatitudes, &t.rowLongitudes, &t.columnLongitudes, &t.rowLatitudes,
                                         &t.columnNorthings, &t.rowEastings, &t.columnEastings, &t.rowNorthings})
        w.range(*r);
    w.pole(t.northPole);
    w.pole(t.southPole);
    w.byte(t.hasLatShifts);
    w.byte(t.hasLonShifts);
    w.byte(t.hasGeoidSeparations);
    w.field(t.latShiftField);
    w.field(t.lonShiftField);
    w.field(t.geoidField);
    w.byte(t.hasNorthingShifts);
    w.byte(t.hasEastingShifts);
    w.field(t.northingShiftField);
    w.field(t.eastingShiftField);
    return w.bytes;
}

bool DecodeTemplate(const std::string& bytes, GridImportTemplate& out)
{
    // Decoding fills a local template, so out is unchanged when the bytes are refused.
    GridImportTemplate t;
    std::size_t at = 0;
    if (!templateDescription(bytes, t.description, at))
        return false;
    TemplateReader r(bytes, at);
    t.wgs84Based = r.flag();
    t.interpolationMethod = r.byte();
    // Method 3 is taken as method 1, so a template read with 3 is written back with 1.
    if (t.interpolationMethod == 3)
        t.interpolationMethod = 1;
    t.fileType = r.byte();
    t.startOfData = r.int32();
    t.leftMargin = r.int32();
    t.rightMargin = r.int32();
    t.recordLength = r.int32();
    t.hasMissingValues = r.flag();
    t.missingValue = r.real();
    t.columnAxis = r.byte();
    for (GridImportAxisRange* range : {&t.columnLatitudes, &t.rowLongitudes, &t.columnLongitudes, &t.rowLatitudes,
                                       &t.columnNorthings, &t.rowEastings, &t.columnEastings, &t.rowNorthings})
        r.range(*range);
    r.pole(t.northPole);
    r.pole(t.southPole);
    t.hasLatShifts = r.flag();
    t.hasLonShifts = r.flag();
    t.hasGeoidSeparations = r.flag();
    r.field(t.latShiftField);
    r.field(t.lonShiftField);
    r.field(t.geoidField);
    t.hasNorthingShifts = r.flag();
    t.hasEastingShifts = r.flag();
    r.field(t.northingShiftField);
    r.field(t.eastingShiftField);
    // The length must fit exactly: a short file fails ok(), and a single extra byte fails atEnd().
    if (!r.ok() || !r.atEnd())
        return false;
    out = t;
    return true;
}

// Only the start of the bytes is checked, so a file whose later fields are cut off still gives its
// description.
bool ReadTemplateDescription(const std::string& path, std::string& description)
{
    bool opened = false;
    const std::string bytes = templateFileBytes(path, opened);
    std::size_t end = 0;
    return opened && templateDescription(bytes, description, end);
}

bool ReadTemplate(const std::string& path, GridImportTemplate& t, bool* opened)
{
    bool isOpen = false;
    const std::string bytes = templateFileBytes(path, isOpen);
    // opened may be null. With it the caller can tell a missing file from one that is not a
    // template.
    if (opened)
        *opened = isOpen;
    return isOpen && DecodeTemplate(bytes, t);
}

bool WriteTemplate(const std::string& path, const GridImportTemplate& t)
{
    // A description that is too long or contains a zero byte would not read back, so it is refused
    // before any file is touched.
    if (t.description.size() > kTemplateDescriptionLimit || t.description.find('\0') != std::string::npos)
        return false;
    const std::string bytes = EncodeTemplate(t);
    // The temporary file lies in the target's folder, because rename cannot move a file to another
    // file system. The process number keeps two running programs from writing to the same one.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts too. It stands first
    // in the condition so that the file is closed even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    // The rename replaces an existing template in one step, so until then the old file stays
    // whole. After a failure the temporary file is removed.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Three digits are a minimum: gitNext 6 gives number 7 and "git.007", while 1233 gives "git.1234".
// No file is created, and folder must end with its separator because the name is simply appended.
std::string NewTemplatePath(const std::string& folder, long gitNext, long& number)
{
    number = gitNext + 1;
    char name[32];
    std::snprintf(name, sizeof name, "git.%03ld", number);
    return folder + name;
}

std::vector<TemplateListEntry> ListTemplates(const std::string& folder)
{
    std::vector<TemplateListEntry> list;
    // The built-in converters come first, with an empty path that sets them apart from template
    // files.
    for (const ConverterEntry& e : ConverterTable())
        list.push_back({LoadResourceText(e.listText), {}});
    std::vector<std::string> files;
    std::error_code ec;
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    // With an error code the iterator of an unreadable or missing folder is simply at its end, so
    // the list then holds just the converters.
    for (const auto& entry : std::filesystem::directory_iterator(where, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("git.", 0) == 0 && entry.is_regular_file(ec))
            files.push_back(folder + name);
    }
    // Directory order is unspecified, so the paths are sorted. They are compared as text, which
    // puts git.1000 before git.999.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        std::string description;
        if (ReadTemplateDescription(path, description))
            list.push_back({description, path});
    }
    return list;
}

namespace {

// Gives the bytes a binary value takes, for example 8 for type 4, and 0 for a type outside the
// table, which CheckTemplate reports as unknown.
int templateValueSize(std::uint8_t dataType)
{
    static const int sizes[] = {1, 2, 4, 4, 8, 10};
    return dataType < 6 ? sizes[dataType] : 0;
}

} // namespace

// Returns the first problem found, or an empty string when there is none.
std::string CheckTemplate(const GridImportTemplate& t)
{
    if (t.fileType > 1)
        return "unknown file type";
    if (t.columnAxis > 3)
        return "unknown column axis";
    if (t.startOfData < 0 || t.leftMargin < 0 || t.rightMargin < 0)
        return "the start of data or a margin is not set";
    if (t.recordLength < 1 || t.recordLength > 32767)
        return "the record length must be 1 to 32767";
    const bool binary = t.fileType == 1;
    struct Produced {
        bool made;
        const GridImportValueField* field;
    } kinds[] = {{t.MakesLatShifts(), &t.latShiftField},
                 {t.MakesLonShifts(), &t.lonShiftField},
                 {t.MakesGeoidSeparations(), &t.geoidField},
                 {t.MakesNorthingShifts(), &t.northingShiftField},
                 {t.MakesEastingShifts(), &t.eastingShiftField}};
    bool any = false;
    for (const Produced& k : kinds) {
        // The field of a kind that is not produced is skipped, so it may hold anything.
        if (!k.made)
            continue;
        any = true;
        // In a file that is not binary the data type is ignored and a value needs at least one
        // character.
        const int size = binary ? templateValueSize(k.field->dataType) : 1;
        if (size == 0)
            return "unknown value type";
        // The sum is made in long long so that an offset near the 32-bit limit cannot overflow.
        // With a record of 16 bytes and a value of 8, offset 8 just fits and 9 is refused.
        if (k.field->offset < 0 || static_cast<long long>(k.field->offset) + size > t.recordLength)
            return "a value lies outside the data record";
        // Zero would turn each value into 0, and NaN or infinity, which a file can contain, would
        // spoil them.
        if (!std::isfinite(k.field->multiplier) || k.field->multiplier == 0)
            return "a multiplier is not set";
    }
    if (!any)
        return "the template produces no grid";
    return {};
}

} // namespace drummel
