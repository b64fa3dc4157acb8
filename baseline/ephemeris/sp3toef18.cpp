/*
 * Converts an ASCII SP3 orbit file into a binary EF18 file, which is one fixed-size header
 * followed by a fixed-size record for each GPS position line. ConvertSP3ToEF18 lets a conversion
 * object write to a temporary name and renames the result only on success. The object reads the 22
 * header lines in strict order, places their fields at fixed byte offsets in a header buffer,
 * writes that buffer and then goes through the epochs, turning position lines into scaled
 * integers. The two streams, the line buffer and the header buffer are shared by its methods. The
 * first failure ends the run with a result code.
 */
#include "baseline/ephemeris/sp3toef18.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <limits>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// Five header lines of 17 entries each: 5 * 17 = 85.
constexpr int kSP3Slots = 85;
constexpr int kSP3SlotsPerLine = 17;
// A line is taken up to this many characters; header lines shorter than kSP3PadTo are padded with
// blanks.
constexpr std::size_t kSP3LineLimit = 81;
constexpr std::size_t kSP3PadTo = 60;
// Stored in the clock field of a record whose clock is missing, next to the flag byte that says
// so.
constexpr std::int32_t kSP3NoClock = 999999999;

// One object serves one conversion: Run assigns the streams without closing earlier ones, and the
// input stays open until the destructor. The object must therefore be gone before the output file
// is renamed or removed.
class tSP3Conversion {
public:
    tSP3Conversion(std::FILE* diagnostics) : diagnostics_(diagnostics) {}
    ~tSP3Conversion()
    {
        if (input_) std::fclose(input_);
        if (output_) std::fclose(output_);
        std::free(buffer_);
    }

    // Writes the output into openPath; the messages name outputPath.
    int Run(const char* inputPath, const char* outputPath, const char* openPath);

private:
    // The format attribute counts the hidden this pointer as argument 1, hence 2 and 3.
    void Say(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!diagnostics_) return;
        va_list args;
        va_start(args, format);
        std::vfprintf(diagnostics_, format, args);
        va_end(args);
    }

    // The next line without its line end, at most kSP3LineLimit characters (the rest of a longer line
    // is dropped with it); false at the end of the file.
    bool ReadLine(std::string& line);
    // Reads header line n and checks its prefix; the line is padded to kSP3PadTo characters.
    bool HeaderLine(int n, const char* prefix, std::string& line);

    // 1-based, inclusive columns of the line; what lies beyond its end is missing.
    static std::string Columns(const std::string& line, std::size_t from, std::size_t to);
    // As Columns, but with every blank removed, inner ones too: "1 2" becomes "12".
    static std::string Stripped(const std::string& line, std::size_t from, std::size_t to);
    // The leading integer of the text from the column (blanks first skipped); 0 when none.
    static long IntegerFrom(const std::string& line, std::size_t from);
    static long Integer(const std::string& text) { return IntegerFrom(text, 1); }
    // The leading number of the text from the column, in the C locale; 0 when none.
    static double NumberFrom(const std::string& line, std::size_t from);
    static double Number(const std::string& text) { return NumberFrom(text, 1); }

    void PutText(std::size_t offset, std::size_t size, const std::string& text);
    void PutBlanks(std::size_t offset, std::size_t size) { std::memset(header_.data() + offset, ' ', size); }
    template <class T>
    void Put(std::size_t offset, T value)
    {
        // Little-endian, as the engine reads it.
        unsigned char bytes[sizeof(T)];
        // Copied bytewise because fields are not aligned in the header; one double starts at
        // offset 6.
        std::memcpy(bytes, &value, sizeof(T));
        std::memcpy(header_.data() + offset, bytes, sizeof(T));
    }

    bool WriteRecord(const std::string& line);

    std::FILE* diagnostics_;
    std::FILE* input_ = nullptr;
    std::FILE* output_ = nullptr;
    // Allocated and grown by getline, reused from line to line and freed by the destructor.
    char* buffer_ = nullptr;
    std::size_t bufferSize_ = 0;
    std::array<unsigned char, kEF18HeaderSize> header_{};
};

bool tSP3Conversion::ReadLine(std::string& line)
{
    const ssize_t n = ::getline(&buffer_, &bufferSize_, input_);
    // getline returns -1 at the end of the file and on a read error alike, so callers see both as
    // a missing line.
    if (n < 0) return false;
    std::size_t length = static_cast<std::size_t>(n);
    while (length > 0 && (buffer_[length - 1] == '\n' || buffer_[length - 1] == '\r')) --length;
    line.assign(buffer_, std::min(length, kSP3LineLimit));
    return true;
}

bool tSP3Conversion::HeaderLine(int n, const char* prefix, std::string& line)
{
    if (!ReadLine(line)) {
        Say("Problem reading sp3ascii header line %d.\n", n);
        return false;
    }
    // Padding lets the fixed columns up to 60 be read from a line whose trailing blanks were
    // trimmed. Longer lines are not shortened here.
    if (line.size() < kSP3PadTo) line.resize(kSP3PadTo, ' ');
    // Three characters of the line are compared with the whole prefix, so a prefix must be exactly
    // three long. The trailing blanks count: they are part of what separates "+  " from "++ ".
    if (line.compare(0, 3, prefix) != 0) {
        Say("\"%s\" not found in \"%s\"\n", prefix, line.c_str());
        Say("The sp3ascii header line %d has a flaw.\n", n);
        Say("Please edit the file and rerun.\n");
        return false;
    }
    return true;
}

std::string tSP3Conversion::Columns(const std::string& line, std::size_t from, std::size_t to)
{
    if (from < 1 || from > line.size() || to < from) return std::string();
    // Columns 41 to 45 of a line with 43 characters give min(45, 43) - 40 = 3 characters.
    return line.substr(from - 1, std::min(to, line.size()) - (from - 1));
}

std::string tSP3Conversion::Stripped(const std::string& line, std::size_t from, std::size_t to)
{
    std::string text = Columns(line, from, to);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

long tSP3Conversion::IntegerFrom(const std::string& line, std::size_t from)
{
    // Columns are 1-based, so from must be at least 1; a 0 would wrap around to a huge index.
    std::size_t i = from - 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        // The limit leaves room for one more digit of up to 9, so the next step can't overflow.
        // The value read so far is kept.
        if (value > (std::numeric_limits<long>::max() - 9) / 10) break;  // garbled: no further digits
        value = value * 10 + (line[i] - '0');
    }
    return negative ? -value : value;
}

double tSP3Conversion::NumberFrom(const std::string& line, std::size_t from)
{
    // strtod reads in the process's locale, where the decimal point may be a comma: the number's
    // characters are taken here and read in the C locale by hand-off to a fixed locale.
    std::size_t i = from - 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < line.size() && std::strchr("0123456789+-.eEdD", line[end])) ++end;
    if (end == i) return 0.0;
    std::string text = line.substr(i, end - i);
    // Fortran-style exponents use D, which strtod does not accept: "1.5D3" becomes "1.5E3" and
    // reads as 1500.
    std::replace(text.begin(), text.end(), 'D', 'E');
    std::replace(text.begin(), text.end(), 'd', 'e');
    // Created at the first call and kept for the life of the process, so repeated calls don't
    // allocate a locale each time.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* stop = nullptr;
    const double value = strtod_l(text.c_str(), &stop, c);
    // Covers a run of accepted characters that is no number, such as "-", and one that overflows
    // to infinity, such as "1E999". Both read as 0.
    if (stop == text.c_str() || !std::isfinite(value)) return 0.0;
    return value;
}

// Text longer than size is cut. The closing 0 goes right after the text, which for a full field is
// the first byte of the next one, so adjoining fields must be written in ascending order.
void tSP3Conversion::PutText(std::size_t offset, std::size_t size, const std::string& text)
{
    const std::size_t n = std::min(size, text.size());
    std::memcpy(header_.data() + offset, text.data(), n);
    if (offset + n < header_.size()) header_[offset + n] = 0;
}

// Rounds half away from zero; false when the value does not fit 32 bits.
bool ScaledSP3Value(double value, std::int32_t& out)
{
    if (!std::isfinite(value)) return false;
    const double adjusted = value > 0 ? value + 0.5 : value < 0 ? value - 0.5 : 0.0;
    const double truncated = std::trunc(adjusted);
    // The range is tested while the value is still a double, because converting an out-of-range
    // double to an integer is undefined. On failure out keeps its old value.
    if (truncated > double(std::numeric_limits<std::int32_t>::max()) ||
        truncated < double(std::numeric_limits<std::int32_t>::min()))
        return false;
    out = static_cast<std::int32_t>(truncated);
    return true;
}

// A record consists of two flag bytes and four 32-bit integers: x, y, z and clock. It holds no
// satellite number, so a reader can tell the satellite only by the record's position, and records
// must be written in input order.
bool tSP3Conversion::WriteRecord(const std::string& line)
{
    const double x = Number(Stripped(line, 5, 18));
    const double y = Number(Stripped(line, 19, 32));
    const double z = Number(Stripped(line, 33, 46));
    const double clock = Number(Stripped(line, 47, 60));

    unsigned char record[kEF18RecordSize] = {};
    std::int32_t sx = 0, sy = 0, sz = 0;
    // SP3 gives kilometres and marks an unknown position with zeros. Anything less than about 31.6
    // km from the Earth's centre (the root of 1000) counts as unknown.
    bool positionMissing = x * x + y * y + z * z < 1000.0;
    // A factor of 20000 turns kilometres into steps of 5 cm: 26560.123456 km becomes 531202469.
    // The 32-bit limit is reached at about 107374 km.
    if (!positionMissing && !(ScaledSP3Value(x * 20000.0, sx) && ScaledSP3Value(y * 20000.0, sy) && ScaledSP3Value(z * 20000.0, sz)))
        positionMissing = true;  // a garbled coordinate beyond what the record holds
    if (positionMissing) {
        // Reset all three, since x or y may have been converted before a later coordinate failed.
        sx = sy = sz = 0;
        if (x * x + y * y + z * z < 1000.0) {
            Say("x = 0.0; y = 0.0; z = 0.0 has been flagged in ef18bin\n");
            Say("This is not a problem as the format design accommodates it.\n");
        }
    }
    // The clock is in microseconds, so the factor 10000 gives steps of 0.1 ns. The SP3 mark for a
    // missing clock, 999999.999999, scales to almost 1e10 and is caught by the limit below.
    const double clockUnits = clock * 10000.0;
    const double adjusted = clockUnits > 0 ? clockUnits + 0.5 : clockUnits - 0.5;
    std::int32_t sc = 0;
    bool clockMissing = !std::isfinite(adjusted) || adjusted >= 99999998.0 || !ScaledSP3Value(clockUnits, sc);
    if (clockMissing) sc = kSP3NoClock;

    record[0] = positionMissing ? 1 : 0;
    record[1] = clockMissing ? 1 : 0;
    const std::int32_t values[4] = {sx, sy, sz, sc};
    for (int k = 0; k < 4; ++k) {
        const auto u = static_cast<std::uint32_t>(values[k]);
        // Shifting puts the low byte first on any host. The clock is value 3 and starts at byte 2
        // + 4 * 3 = 14.
        for (int b = 0; b < 4; ++b) record[2 + 4 * k + b] = static_cast<unsigned char>(u >> (8 * b));
    }
    return std::fwrite(record, 1, sizeof record, output_) == sizeof record;
}

int tSP3Conversion::Run(const char* inputPath, const char* outputPath, const char* openPath)
{
    Say("ASCII SP3 input filename:    \"%s\"\n", inputPath ? inputPath : "");
    input_ = inputPath ? std::fopen(inputPath, "r") : nullptr;
    if (!input_) {
        Say("Problem opening INPUT file: %s\n", inputPath ? inputPath : "");
        return kSP3InputUnreadable;
    }
    Say("BINARY EF18 output filename: \"%s\"\n", outputPath ? outputPath : "");
    output_ = openPath ? std::fopen(openPath, "wb") : nullptr;
    if (!output_) {
        Say("Problem opening OUTPUT file: %s\n", outputPath ? outputPath : "");
        return kSP3OutputUnwritable;
    }

    // The blank runs of the header; everything else not written stays 0.
    header_.fill(0);
    PutBlanks(68, 4);
    PutBlanks(157, 5);
    PutBlanks(247, 5);
    PutBlanks(298, 8);
    PutBlanks(352, 8);
    for (std::size_t base : {std::size_t(360), std::size_t(396)}) {
        PutBlanks(base + 16, 2);
        PutBlanks(base + 34, 2);
    }
    PutBlanks(466, 2);
    PutBlanks(502, 2);
    for (int k = 0; k < 4; ++k) PutBlanks(561 + 72 * k, 15);

    std::string line;
    if (!ReadLine(line)) {
        Say("Problem reading sp3ascii header line 1.\n");
        return kSP3Malformed;
    }
    if (line.empty() || line[0] != '#') {
        Say("The sp3ascii header line 1 has a flaw.\n");
        Say("Please edit the file and rerun.\n");
        return kSP3Malformed;
    }
    // Copies columns unchanged, with inner blanks and without a closing 0. Columns missing from a
    // short line leave the header's zeros in place.
    const auto asIs = [&](std::size_t offset, std::size_t from, std::size_t to) {
        const std::string text = Columns(line, from, to);
        std::memcpy(header_.data() + offset, text.data(), text.size());
    };
    Put<std::int16_t>(0, static_cast<std::int16_t>(IntegerFrom(line, 4)));
    Put<std::uint8_t>(2, static_cast<std::uint8_t>(IntegerFrom(line, 9)));
    Put<std::uint8_t>(3, static_cast<std::uint8_t>(IntegerFrom(line, 12)));
    Put<std::uint8_t>(4, static_cast<std::uint8_t>(IntegerFrom(line, 15)));
    Put<std::uint8_t>(5, static_cast<std::uint8_t>(IntegerFrom(line, 18)));
    Put<double>(6, NumberFrom(line, 21));
    // Also the count for the epoch loop at the end of this method, not just a header field.
    const long epochs = IntegerFrom(line, 33);
    Put<std::int32_t>(14, static_cast<std::int32_t>(epochs));
    asIs(18, 41, 45);
    asIs(23, 47, 51);
    asIs(28, 53, 55);
    asIs(31, 57, 60);
    asIs(35, 2, 2);
    asIs(67, 3, 3);

    if (!HeaderLine(2, "## ", line)) return kSP3Malformed;
    Put<std::int16_t>(36, static_cast<std::int16_t>(IntegerFrom(line, 4)));
    Put<double>(38, NumberFrom(line, 9));
    Put<double>(46, NumberFrom(line, 25));
    Put<std::int32_t>(54, static_cast<std::int32_t>(IntegerFrom(line, 40)));
    Put<double>(58, NumberFrom(line, 46));

    // Satellites: GPS slots keep their number, other systems' slots are empty.
    int numbers[kSP3Slots] = {};
    int accuracies[kSP3Slots] = {};
    long linesPerEpoch = 0;
    for (int n = 3; n <= 7; ++n) {
        if (!HeaderLine(n, "+  ", line)) return kSP3Malformed;
        // Announces the satellites of all systems together, so the epoch loop has to count
        // position lines of other systems too.
        if (n == 3) linesPerEpoch = Integer(Stripped(line, 5, 6));
        for (int j = 0; j < kSP3SlotsPerLine; ++j) {
            const std::size_t column = 10 + 3 * static_cast<std::size_t>(j);
            const std::string system = Columns(line, column, column);
            // Older SP3 files leave the system letter blank and mean GPS. The entry for j = 1
            // starts at column 13: the letter is there and the number in columns 14 and 15.
            if (system == " " || system == "G") {
                const long number = Integer(Stripped(line, column + 1, column + 2));
                // The number is stored in a single byte later on, and 0 marks an empty slot, so
                // anything outside 1 to 255 is treated as empty.
                numbers[(n - 3) * kSP3SlotsPerLine + j] = number > 0 && number <= 255 ? static_cast<int>(number) : 0;
            }
        }
    }
    for (int n = 8; n <= 12; ++n) {
        if (!HeaderLine(n, "++ ", line)) return kSP3Malformed;
        for (int j = 0; j < kSP3SlotsPerLine; ++j) {
            const std::size_t column = 10 + 3 * static_cast<std::size_t>(j);
            const int slot = (n - 8) * kSP3SlotsPerLine + j;
            // Accuracies are matched by slot, which is why the two arrays are packed together only
            // after both groups of lines have been read.
            if (numbers[slot] > 0) accuracies[slot] = static_cast<int>(Integer(Stripped(line, column, column + 2)));
        }
    }
    int gps = 0;
    // Closes the gaps left by other systems and keeps the order: G01, R02, G07 give numbers 1 and
    // 7 and a count of 2. Even 85 entries end at bytes 156 and 246, just before the blank runs.
    for (int slot = 0; slot < kSP3Slots; ++slot) {
        if (numbers[slot] <= 0) continue;
        header_[72 + static_cast<std::size_t>(gps)] = static_cast<unsigned char>(numbers[slot]);
        header_[162 + static_cast<std::size_t>(gps)] = static_cast<unsigned char>(accuracies[slot]);
        ++gps;
    }
    header_[66] = static_cast<unsigned char>(gps);

    // Lines 13 and 14: the file and time system characters.
    static const struct {
        // Input columns, 1-based and inclusive, and the offset within the line's block. Each
        // offset is the previous one plus that field's width, so the table order is also the
        // ascending order that PutText needs.
        std::size_t from, to, offset;
    } kCharFields[] = {{4, 5, 0},    {7, 8, 2},    {10, 12, 4},  {14, 16, 7},  {18, 21, 10}, {23, 26, 14},
                       {28, 31, 18}, {33, 36, 22}, {38, 42, 26}, {44, 48, 31}, {50, 54, 36}, {56, 60, 41}};
    for (int n = 13; n <= 14; ++n) {
        if (!HeaderLine(n, "%c ", line)) return kSP3Malformed;
        const std::size_t base = n == 13 ? 252 : 306;
        for (const auto& f : kCharFields) PutText(base + f.offset, f.to - f.from + 1, Stripped(line, f.from, f.to));
    }
    // Lines 15 and 16: base numbers for the accuracies.
    for (int n = 15; n <= 16; ++n) {
        if (!HeaderLine(n, "%f ", line)) return kSP3Malformed;
        // Two blank bytes follow the second and the fourth number, which is why the third starts
        // at base + 18 and not at base + 16.
        const std::size_t base = n == 15 ? 360 : 396;
        Put<double>(base, Number(Stripped(line, 4, 13)));
        Put<double>(base + 8, Number(Stripped(line, 15, 26)));
        Put<double>(base + 18, Number(Stripped(line, 28, 41)));
        Put<double>(base + 26, Number(Stripped(line, 43, 60)));
    }
    // Lines 17 and 18: integers.
    for (int n = 17; n <= 18; ++n) {
        if (!HeaderLine(n, "%i ", line)) return kSP3Malformed;
        const std::size_t base = n == 17 ? 432 : 468;
        Put<std::int16_t>(base, static_cast<std::int16_t>(IntegerFrom(line, 4)));
        const std::size_t columns[8] = {9, 14, 19, 24, 31, 38, 45, 52};
        for (int k = 0; k < 8; ++k)
            Put<std::int32_t>(base + 2 + 4 * static_cast<std::size_t>(k),
                              static_cast<std::int32_t>(IntegerFrom(line, columns[k])));
    }
    // Lines 19 to 22: comments.
    for (int n = 19; n <= 22; ++n) {
        if (!HeaderLine(n, "/* ", line)) return kSP3Malformed;
        // Each comment takes 72 bytes: 18 + 18 + 18 + 3 of text and 15 blanks. Stripping removes
        // the blanks between words, so "FINAL ORBIT" is stored as "FINALORBIT".
        const std::size_t base = 504 + 72 * static_cast<std::size_t>(n - 19);
        PutText(base, 18, Stripped(line, 4, 21));
        PutText(base + 18, 18, Stripped(line, 22, 39));
        PutText(base + 36, 18, Stripped(line, 40, 57));
        PutText(base + 54, 3, Stripped(line, 58, 60));
    }
    // The header has to be complete at this point, because the records follow it in the same
    // stream and nothing goes back to change it.
    if (std::fwrite(header_.data(), 1, header_.size(), output_) != header_.size()) {
        Say("Problem writing OUTPUT file: %s\n", outputPath);
        return kSP3OutputUnwritable;
    }

    for (long epoch = 0; epoch < epochs; ++epoch) {
        // Passes over whatever is left of the previous epoch until the next epoch line turns up.
        for (;;) {
            if (!ReadLine(line)) {
                Say("Problem reading an sp3ascii epoch header line.\n");
                Say("This might be an incomplete file.\n");
                return kSP3Malformed;
            }
            if (line.compare(0, 3, "*  ") == 0) break;
        }
        // Counts position lines of every system but writes those marked blank or G: with 3
        // announced, PG01, PR02 and PG07 give two records. Other lines, such as velocities, are
        // skipped uncounted. An epoch line that comes too early means positions are missing.
        for (long counted = 0; counted < linesPerEpoch;) {
            if (!ReadLine(line)) {
                Say("Problem reading an sp3ascii SV xyz data line.\n");
                Say("This is an incomplete file.\n");
                return kSP3Malformed;
            }
            if (!line.empty() && line[0] == 'P') {
                ++counted;
                if (line.size() >= 2 && (line[1] == ' ' || line[1] == 'G') && !WriteRecord(line)) {
                    Say("Problem writing OUTPUT file: %s\n", outputPath);
                    return kSP3OutputUnwritable;
                }
            } else if (!line.empty() && line[0] == '*') {
                Say("An sp3ascii SV xyz data line has a flaw.\n");
                Say("Please edit the file and rerun.\n");
                return kSP3Malformed;
            }
        }
    }
    std::FILE* output = output_;
    // Cleared first so that the destructor does not close the stream a second time.
    output_ = nullptr;
    // Buffered data may reach the disk only here, so a full disk can first show up as a failed
    // close.
    if (std::fclose(output) != 0) {
        Say("Problem writing OUTPUT file: %s\n", outputPath);
        return kSP3OutputUnwritable;
    }
    return kSP3Converted;
}

} // namespace

// Returns the code from Run, or the unwritable code when the rename fails. An existing target is
// left alone unless the conversion succeeds.
int ConvertSP3ToEF18(const char* inputPath, const char* outputPath, std::FILE* diagnostics)
{
    // The output is made under a name of its own beside the target, so that the engine, which
    // takes every EF18 file of the folder for valid orbits, never finds a half-written one.
    const std::string target = outputPath ? outputPath : "";
    const std::string temporary = target + ".part";
    int result;
    {
        // The inner scope ends the object's life, and with it any open stream, before the file is
        // renamed or removed below.
        tSP3Conversion conversion(diagnostics);
        result = conversion.Run(inputPath, outputPath, outputPath ? temporary.c_str() : nullptr);
    }
    // Without an output path Run has already failed, and there is no temporary file to deal with.
    if (!outputPath) return result;
    if (result == kSP3Converted) {
        // Both names are in the same folder and so normally on one file system, where POSIX rename
        // replaces an existing target in a single step.
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            std::remove(temporary.c_str());
            if (diagnostics) std::fprintf(diagnostics, "Problem opening OUTPUT file: %s\n", target.c_str());
            return kSP3OutputUnwritable;
        }
    } else {
        // Removal is also tried when the temporary file was never created, for instance after an
        // unreadable input; its result is ignored.
        std::remove(temporary.c_str());
    }
    return result;
}
