// Site files of the batch roles.
#include "baseline-engine/crbatch/bchsite.h"

#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchline.h"
#include "baseline-engine/crbatch/bchstn.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"
#include "base/taldrun/Taldrun.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bchsite_impl {

// Reads a role's site file into a SiteRecord and keeps the record in a table under the role.
// bchsite_init fills a second table that maps statement words to handlers; bchsite_read splits
// each line at its equals sign, finds the handler and calls it, and gives mask blocks to
// bchsite_read_mask. The handlers and the mask reader all write into the one shared working
// record, which is emptied before a file is read and again once its contents are in the table.
// Init must therefore precede reading, and two files cannot be read at the same time.
constexpr const char* kSiteModule = "BCHSITE";
constexpr int kEchoLevel = 9;

using Handler = int (*)(const char* word, const char* value);

HTab* statements = nullptr;
HTab* sites = nullptr;
// While a file is being read, this record owns its mask; once stored, the mask belongs to the
// table entry and the record is reset, so that the array is not freed twice.
SiteRecord working{};

int siteFail(int line)
{
    trace_error(kSiteModule, line);
    return -1;
}

// For mistakes in the file's contents: the text becomes the pending command error. siteFail, in
// contrast, traces an internal failure and leaves the command error alone.
int userError(const std::string& text)
{
    cmd_error_set(text.c_str());
    return -1;
}

// Frees the mask alone, since the record's other members lie inside the entry's own data.
void siteFreeEntry(void* data)
{
    auto* record = static_cast<SiteRecord*>(data);
    std::free(record->mask);
    record->mask = nullptr;
}

// The line must already be trimmed on the left. "REM" alone or followed by white space is a
// comment; "Remark = x" is not, because its fourth character is a letter.
bool isComment(const std::string& line)
{
    return line.size() >= 3 && bch_equal_nocase(line.substr(0, 3), "REM") &&
           (line.size() == 3 || std::isspace(static_cast<unsigned char>(line[3])));
}

// A word accepted in a statement and the number stored for it in the working record.
struct KindName {
    const char* name;
    std::int16_t value;
};
constexpr KindName kPositionKinds[] = {
    {"Fixed", 240}, {"Adjusted", 200}, {"PhaseDifferential", 160}, {"CodeDifferential", 120}};
constexpr KindName kHeightKinds[] = {{"TrueVertical", 2}, {"Uncorrected", 1}};

// The sign of a southern or western value goes onto its first non-zero part.
void applySign(int* degrees, int* minutes, double* seconds)
{
    // A zero cannot carry a sign as an integer, so the sign moves on to the next part: 45 30 15.5
    // S gives -45 30 15.5, while 0 30 15.5 S gives 0 -30 15.5.
    if (*degrees != 0)
        *degrees = -*degrees;
    else if (*minutes != 0)
        *minutes = -*minutes;
    else
        *seconds = -*seconds;
}

}  // namespace bchsite_impl

using namespace bchsite_impl;

int bchsite_init()
{
    bchsite_free();
    statements = htab_create(31, HTAB_TEXT_NOCASE);
    sites = htab_create(1, HTAB_TEXT);
    if (!statements || !sites) return siteFail(__LINE__);
    const struct {
        const char* word;
        Handler handler;
    } table[] = {{"Name", bchsite_name_stmt},
                 {"Position", bchsite_position_stmt},
                 {"AntCode", bchsite_antcode_stmt},
                 {"AntHeight", bchsite_antheight_stmt}};
    // The entry's data is the handler pointer itself, which bchsite_read copies back out. The word
    // stored as the key is also the spelling passed to the handler and shown in messages.
    for (const auto& s : table)
        if (htab_insert(statements, s.word, &s.handler, static_cast<std::int32_t>(sizeof s.handler), nullptr) != 0)
            return siteFail(__LINE__);
    return 0;
}

void bchsite_free()
{
    htab_destroy(statements);
    htab_destroy(sites);
    statements = sites = nullptr;
    // Frees a mask that was read but not stored; after a completed read the pointer is null and
    // free does nothing.
    std::free(working.mask);
    working = SiteRecord{};
}

int bchsite_read(const char* role)
{
    if (!role || !statements || !sites) return siteFail(__LINE__);
    const char* path = bchstn_site_file(role);
    if (!path) return siteFail(__LINE__);
    std::FILE* file = std::fopen(path, "r");
    if (!file) return siteFail(__LINE__);
    const bool echo = batch_echo_on();
    if (echo) log_printf(kEchoLevel, "%s\n", bch_text(BCH_TEXT_SITE_READING, role).c_str());
    // Drops what an earlier use left behind, so that no name, position or mask passes from one
    // role to the next.
    std::free(working.mask);
    working = SiteRecord{};

    std::string message;
    std::string line;
    int lineCount = 0;
    // A non-empty message ends the loop, which is why the error branches below set it and
    // continue. The code after the loop then still closes the file and stores the partial record.
    while (message.empty() && bch_read_line(file, line)) {
        ++lineCount;
        if (bch_is_end_mark(line)) break;
        if (bch_is_blank(line)) continue;
        // The left side is trimmed first because isComment looks at the first characters of the
        // line.
        line = bch_trim_left(line);
        if (isComment(line)) continue;
        line = bch_trim(line);
        if (bch_equal_nocase(line, "BEGINMASK")) {
            // Cleared so that the text added to the message below stems from this block and not
            // from an earlier error.
            cmd_error_clear();
            if (bchsite_read_mask(file, &lineCount) != 0)
                message = bch_text(BCH_TEXT_SITE_MASK, lineCount, role, cmd_error_text());
            continue;
        }
        const size_t eq = line.find('=');
        // Without an equals sign the whole line becomes the keyword, and the test below then
        // reports a syntax error.
        const std::string keyword = bch_trim(line.substr(0, eq == std::string::npos ? line.size() : eq));
        std::string value;
        if (eq != std::string::npos) {
            // The value ends at a second equals sign: "Name = A = B" gives the keyword "Name" and
            // the value "A".
            const size_t next = line.find('=', eq + 1);
            value = bch_trim(line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1));
        }
        if (eq == std::string::npos || keyword.empty() || value.empty()) {
            message = bch_text(BCH_TEXT_SITE_SYNTAX, lineCount, role);
            continue;
        }
        HTabEntry* e = htab_find(statements, keyword.c_str(), nullptr);
        if (!e) {
            // The unknown word comes from the file and can be of any length, so at most 40 bytes
            // of it go into the message.
            message = bch_text(BCH_TEXT_SITE_UNKNOWN, keyword.substr(0, 40).c_str(), lineCount, role);
            continue;
        }
        Handler handler = nullptr;
        std::memcpy(&handler, e->data, sizeof handler);
        // A handler may fail without setting a command error, for instance on too few fields.
        // Clearing the flag first lets the test below tell whether there is a reason to append.
        cmd_error_clear();
        const char* word = static_cast<const char*>(e->key);
        if (handler(word, value.c_str()) != 0) {
            message = bch_text(BCH_TEXT_SITE_STATEMENT, word, lineCount, role);
            if (cmd_error_is_set()) message += std::string(":\n  ") + cmd_error_text();
        }
    }
    if (echo) log_printf(kEchoLevel, "\n");
    std::fclose(file);
    if (htab_insert(sites, role, &working, static_cast<std::int32_t>(sizeof working), siteFreeEntry) != 0) {
        // The table did not take the record, so the mask is still owned here and must be freed
        // before the pointer is lost.
        std::free(working.mask);
        working = SiteRecord{};
        return siteFail(__LINE__);
    }
    working = SiteRecord{};  // the table owns the mask now
    if (!message.empty()) return userError(message);
    return 0;
}

int bchsite_read_mask(std::FILE* file, int* lineCount)
{
    if (!file || !lineCount) return siteFail(__LINE__);
    const bool echo = batch_echo_on();
    if (echo) log_printf(kEchoLevel, "\tBEGINMASK\n");
    // Freeing first is what lets a second block replace the first. The array is made at full size,
    // so points can be added without growing it.
    std::free(working.mask);
    working.mask = static_cast<MaskPoint*>(std::calloc(SITE_MASK_MAX_POINTS, sizeof(MaskPoint)));
    working.maskCount = 0;
    if (!working.mask) return siteFail(__LINE__);
    // Starting at 0 accepts any valid first azimuth. Equal neighbours pass too: 0, 90, 90 is
    // accepted, while 0, 90, 45 is refused as out of order.
    int previous = 0;
    std::string line;
    for (;;) {
        if (!bch_read_line(file, line) || bch_is_end_mark(line)) return userError(bch_text(BCH_TEXT_MASK_NO_END));
        ++*lineCount;
        line = bch_trim(line);
        if (bch_equal_nocase(line, "ENDMASK")) {
            if (echo) log_printf(kEchoLevel, "\tENDMASK\n");
            // An empty block skips the shrinking, as a realloc to size zero might free the array.
            // If shrinking fails, the larger array is still valid and stays in use.
            if (working.maskCount > 0) {
                void* shrunk = std::realloc(working.mask, static_cast<size_t>(working.maskCount) * sizeof(MaskPoint));
                if (shrunk) working.mask = static_cast<MaskPoint*>(shrunk);
            }
            return 0;
        }
        int azimuth = 0, elevation = 0;
        if (std::sscanf(line.c_str(), " %d %d ", &azimuth, &elevation) < 2) return userError(bch_text(BCH_TEXT_MASK_FIELDS));
        if (azimuth < 0 || azimuth > 359) return userError(bch_text(BCH_TEXT_MASK_AZIMUTH));
        if (azimuth < previous) return userError(bch_text(BCH_TEXT_MASK_ORDER));
        if (elevation < 0 || elevation > 90) return userError(bch_text(BCH_TEXT_MASK_ELEVATION));
        if (working.maskCount >= SITE_MASK_MAX_POINTS) return userError(bch_text(BCH_TEXT_MASK_FULL, SITE_MASK_MAX_POINTS));
        if (echo) log_printf(kEchoLevel, "\t\t%3d    %2d\n", azimuth, elevation);
        working.mask[working.maskCount++] = MaskPoint{static_cast<std::int16_t>(azimuth), static_cast<std::int16_t>(elevation)};
        previous = azimuth;
    }
}

int bchsite_get(const char* role, SiteRecord* out)
{
    if (!sites || !role || !out) return siteFail(__LINE__);
    return htab_find(sites, role, out) ? 0 : -1;
}

int bchsite_name_stmt(const char* word, const char* value)
{
    if (!word || !value) return siteFail(__LINE__);
    // At most 20 bytes are kept, as the name field has 21 with its terminator; the echo below
    // shows the name as cut.
    bch_copy_cut(working.name, sizeof working.name - 1, value);
    if (batch_echo_on()) log_printf(kEchoLevel, "\t%-12s= %s\n", word, working.name);
    return 0;
}

int bchsite_position_stmt(const char* word, const char* value)
{
    if (!word || !value) return siteFail(__LINE__);
    int latD = 0, latM = 0, lonD = 0, lonM = 0;
    double latS = 0, lonS = 0, height = 0;
    char latLetter = 0, lonLetter = 0;
    // As long as the whole value with its terminator, so the unbounded %s cannot write past the
    // end whatever the line holds.
    std::string kind(std::strlen(value) + 1, '\0');
    const int n = std::sscanf(value, " %d %d %lf %c %d %d %lf %c %lf %s ", &latD, &latM, &latS, &latLetter, &lonD, &lonM,
                              &lonS, &lonLetter, &height, kind.data());
    if (n < 10) return -1;
    // Cuts the string to the word that was read; the padding zeros would otherwise count in the
    // length that bch_equal_nocase compares.
    kind.resize(std::strlen(kind.c_str()));
    // Latitude 90 with minutes or seconds lies beyond the pole: refused like any latitude over 90.
    if (latD < 0 || latD > 90 || (latD == 90 && (latM != 0 || latS != 0))) return userError(bch_text(BCH_TEXT_LATITUDE));
    if (lonD < 0 || lonD >= 360) return userError(bch_text(BCH_TEXT_LONGITUDE));
    if (latM < 0 || latM > 59 || lonM < 0 || lonM > 59) return userError(bch_text(BCH_TEXT_MINUTES));
    // Negated ranges also refuse a NaN, which scanf can read as a number.
    if (!(latS >= 0 && latS < 60) || !(lonS >= 0 && lonS < 60)) return userError(bch_text(BCH_TEXT_SECONDS));
    latLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(latLetter)));
    lonLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(lonLetter)));
    if (latLetter != 'N' && latLetter != 'S') return userError(bch_text(BCH_TEXT_NORTH_SOUTH));
    if (lonLetter != 'E' && lonLetter != 'W') return userError(bch_text(BCH_TEXT_EAST_WEST));
    const KindName* found = nullptr;
    for (const KindName& k : kPositionKinds)
        if (bch_equal_nocase(kind, k.name)) found = &k;
    if (!found)
        return userError(bch_text(BCH_TEXT_POSITION_KIND, kPositionKinds[0].name, kPositionKinds[1].name,
                                  kPositionKinds[2].name, kPositionKinds[3].name));
    // Signed copies go into the conversion, while the unsigned values and the letters stay as they
    // are for the echo.
    int sLatD = latD, sLatM = latM, sLonD = lonD, sLonM = lonM;
    double sLatS = latS, sLonS = lonS;
    if (latLetter == 'S') applySign(&sLatD, &sLatM, &sLatS);
    if (lonLetter == 'W') applySign(&sLonD, &sLonM, &sLonS);
    StationPosition position{};
    if (position_from_dms(&position, static_cast<std::int16_t>(sLatD), static_cast<std::int16_t>(sLatM), sLatS,
                          static_cast<std::int16_t>(sLonD), static_cast<std::int16_t>(sLonM), sLonS, height,
                          found->value) != 0)
        return userError(bch_text(BCH_TEXT_LATITUDE));
    // Reached after every check has passed, so a refused statement leaves the working position and
    // its flag untouched.
    working.position = position;
    working.positionGiven = 1;
    if (batch_echo_on())
        log_printf(kEchoLevel, "\t%-12s= %d %.2d %.6f %c\n\t              %d %.2d %.6f %c\n\t              %.3f  %s\n", word,
                   latD, latM, latS, latLetter, lonD, lonM, lonS, lonLetter, height, found->name);
    return 0;
}

int bchsite_antcode_stmt(const char* word, const char* value)
{
    if (!word || !value) return siteFail(__LINE__);
    const int type = TaldrunTypeOfCode(value);
    // Tested before the general negative case so that an unknown code gets a message naming it,
    // not the one for the library.
    if (type == kTaldrunUnknownCode) return userError(bch_text(BCH_TEXT_ANTENNA_UNKNOWN, value));
    if (type < 0) return userError(bch_text(BCH_TEXT_ANTENNA_LIBRARY));
    working.antenna.antenna_type = static_cast<std::int16_t>(type);
    working.antennaCodeGiven = 1;
    if (batch_echo_on()) log_printf(kEchoLevel, "\t%-12s= %s\n", word, value);
    return 0;
}

int bchsite_antheight_stmt(const char* word, const char* value)
{
    if (!word || !value) return siteFail(__LINE__);
    float height = 0;
    std::string kind(std::strlen(value) + 1, '\0');
    // Both fields are required: "1.5 TrueVertical" stores the height 1.5 and the method 2, while
    // "1.5" alone fails without a text of its own.
    if (std::sscanf(value, " %f %s ", &height, kind.data()) < 2) return -1;
    kind.resize(std::strlen(kind.c_str()));
    const KindName* found = nullptr;
    for (const KindName& k : kHeightKinds)
        if (bch_equal_nocase(kind, k.name)) found = &k;
    if (!found) return userError(bch_text(BCH_TEXT_HEIGHT_KIND, kHeightKinds[0].name, kHeightKinds[1].name));
    working.antenna.height = height;
    working.antenna.height_method = static_cast<std::uint8_t>(found->value);
    working.antennaHeightGiven = 1;
    if (batch_echo_on()) log_printf(kEchoLevel, "\t%-24s= %.3f %s\n", word, static_cast<double>(height), found->name);
    return 0;
}
