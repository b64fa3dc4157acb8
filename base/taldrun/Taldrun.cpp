/*
 * Keeps one antenna catalogue for the whole program and answers lookups, height reductions and
 * phase-centre questions from it. Loading passes each parsed entry to ReadAntenna, which checks it
 * and orders its variation tables; accepted entries collect in a local map that becomes the shared
 * state only once reading succeeds. Queries go through that state from a type number, name or code
 * to the stored antenna, then copy values into the caller's buffers and answer a result code.
 * Antenna lookups therefore need a successful load first, while the antenna model name lives in
 * the same state but is untouched by loading and unloading.
 */
#include "base/taldrun/Taldrun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace taldrun_catalogue {

using catalogue_text::tEntry;
using catalogue_text::tLine;
using catalogue_text::tProblem;

constexpr double kNull = 1e308;          // the suite's null value
// Leaves room for the closing 0 in the 44-character name fields of the records, so an accepted
// name is copied uncut.
constexpr size_t kNameChars = 43;
// Must equal the length of the methods array in tTaldrunAntennaRecord, because Fill writes exactly
// this many elements.
constexpr size_t kMaxMethods = 10;
constexpr const char* kRinexGroup = "RINEX";

// A height measurement method. The radius stays 0 unless the kind is slant, and both numbers stay
// 0 for the reference kind, so the method calls can hand them out without looking at the kind.
struct tMethod {
    long number = 0;
    std::string name;
    tTaldrunMethodKind kind = tmkReference;
    double radius = 0.0;
    double offset = 0.0;
};

// One row of a variation table: the azimuth (or none: the same in every direction) and values
// in millimetres at zenith angles 0, 5, 10, ... degrees.
struct tVariationRow {
    bool hasAzimuth = false;
    double azimuth = 0.0;
    std::vector<double> values;
};

// One accepted catalogue entry. The first index of offsets and of variation is the frequency less
// one: 0 for L1, 1 for L2.
struct tAntenna {
    long type = 0;
    std::string name;
    std::string code;
    std::string rinexName;
    std::vector<std::string> groups;
    std::vector<tMethod> methods;
    // -1 means that no default is given; any other value is the number of one of the methods,
    // which ReadAntenna checks.
    long defaultMethod = -1;
    long oldNumber = -1;            // the number older job files give the antenna, -1 for none
    double offsets[2][3] = {};
    std::vector<tVariationRow> variation[2];

    bool InGroup(const std::string& group) const
    {
        // Membership of this group follows from having a RINEX name and is not stored in groups.
        if (group == kRinexGroup) return !rinexName.empty();
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    }
    const std::string& NameIn(const std::string& group) const
    {
        return group == kRinexGroup ? rinexName : name;
    }
    // Searches by the catalogue's method number, not by place in the list. With methods 5, 2, 9 in
    // that order, number 2 finds the second one and number 0 finds nothing. The pointer refers
    // into this antenna and lasts no longer than it.
    const tMethod* Method(long number) const
    {
        for (const tMethod& m : methods)
            if (m.number == number) return &m;
        return nullptr;
    }
};

struct tState {
    bool loaded = false;
    // The ordered map is what makes group listings run in type number order and lets the lowest
    // type number win when a name occurs twice.
    std::map<long, tAntenna> antennas;   // by type number
    std::vector<tProblem> problems;
    std::string model = "Standard";
};

// The state is built on the first call, so it exists even when another file's static initialiser
// calls in early.
tState& State()
{
    static tState state;
    return state;
}

// Cuts the text to size - 1 bytes and always closes it with a 0. The size must be at least 1,
// since size - 1 would wrap round for 0. Bytes after the closing 0 keep what they held.
void CopyText(char* target, size_t size, const std::string& text)
{
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), n);
    target[n] = 0;
}

// The group decides only which name goes into the record; the caller has already settled
// membership.
void Fill(const tAntenna& a, const std::string& group, tTaldrunAntennaRecord& r)
{
    CopyText(r.name, sizeof r.name, a.NameIn(group));
    CopyText(r.code, sizeof r.code, a.code);
    r.typeNumber = static_cast<std::int32_t>(a.type);
    r.defaultMethod = static_cast<std::int32_t>(a.defaultMethod);
    // Unused places get -1 here because the caller's record may still hold an earlier antenna's
    // methods. An antenna with ten methods fills the array and leaves no -1, so a reader must also
    // stop after ten.
    for (size_t i = 0; i < kMaxMethods; ++i)
        r.methods[i] = i < a.methods.size() ? static_cast<std::int32_t>(a.methods[i].number) : -1;
}

// Reads one antenna entry; false (with a problem) when it is not usable.
bool ReadAntenna(const tEntry& e, const std::string& file, tAntenna& a, std::vector<tProblem>& problems)
{
    // Answers false so that a check can record its problem and leave in a single return statement.
    // The first fault ends the entry, which therefore adds at most one problem here.
    auto fail = [&](int line, const std::string& message) {
        problems.push_back({file, line, "antenna " + std::to_string(e.number) + ": " + message});
        return false;
    };
    // The upper limit is the largest 16-bit signed value, so the later casts of a type number to
    // std::int16_t lose nothing.
    if (e.number < 0 || e.number > 32767) return fail(e.line, "type number outside 0 to 32767");
    a.type = e.number;
    bool defaultGiven = false;
    for (const tLine& l : e.lines) {
        const auto& v = l.values;
        if (l.key == "name") {
            if (v.size() != 1 || v[0].empty()) return fail(l.number, "\"name\" takes one text");
            if (v[0].size() > kNameChars) return fail(l.number, "name longer than 43 characters");
            a.name = v[0];
        } else if (l.key == "code") {
            if (v.size() != 1 || v[0].size() != 2) return fail(l.number, "\"code\" takes two characters");
            a.code = v[0];
        } else if (l.key == "rinex") {
            if (v.size() != 1 || v[0].empty() || v[0].size() > 20)
                return fail(l.number, "\"rinex\" takes one name of at most 20 characters");
            a.rinexName = v[0];
        } else if (l.key == "groups") {
            if (v.empty()) return fail(l.number, "\"groups\" names at least one group");
            // The name is dropped here because InGroup answers for it from the rinex name; writing
            // it on a groups line does not make an antenna a member.
            for (const std::string& g : v)
                if (g != kRinexGroup) a.groups.push_back(g);
        } else if (l.key == "method") {
            tMethod m;
            if (v.size() < 3 || !catalogue_text::ReadLong(v[0], m.number) || m.number < 0 || m.number > 32767)
                return fail(l.number, "\"method\" takes a number 0 to 32767, a name and a kind");
            m.name = v[1];
            if (m.name.empty() || m.name.size() > kNameChars)
                return fail(l.number, "method name empty or longer than 43 characters");
            // Method returns the first match, so a second method with the same number could never
            // be reached.
            if (a.Method(m.number)) return fail(l.number, "method number given twice");
            // The kind, the count of values and their reading are tested together, so a known kind
            // with a missing, extra or unreadable number ends in the same error as an unknown
            // kind.
            if (v[2] == "vertical" && v.size() == 4 && catalogue_text::ReadDouble(v[3], m.offset)) {
                m.kind = tmkVertical;
            } else if (v[2] == "slant" && v.size() == 5 && catalogue_text::ReadDouble(v[3], m.radius) &&
                       catalogue_text::ReadDouble(v[4], m.offset) && m.radius >= 0.0) {
                m.kind = tmkSlant;
            } else if (v[2] == "reference" && v.size() == 3) {
                m.kind = tmkReference;
            } else {
                return fail(l.number, "method kind must be \"vertical <offset>\", \"slant <radius> <offset>\" "
                                      "or \"reference\"");
            }
            if (a.methods.size() == kMaxMethods) return fail(l.number, "more than ten methods");
            a.methods.push_back(m);
        } else if (l.key == "old") {
            if (v.size() != 1 || !catalogue_text::ReadLong(v[0], a.oldNumber) || a.oldNumber < 0 || a.oldNumber > 32767)
                return fail(l.number, "\"old\" takes a number 0 to 32767");
        } else if (l.key == "default") {
            if (v.size() != 1 || !catalogue_text::ReadLong(v[0], a.defaultMethod))
                return fail(l.number, "\"default\" takes a method number");
            // The number is checked after the loop, since the default line may come before the
            // method lines it refers to.
            defaultGiven = true;
        } else if (l.key == "l1" || l.key == "l2") {
            double* o = a.offsets[l.key == "l1" ? 0 : 1];
            if (v.size() != 3 || !catalogue_text::ReadDouble(v[0], o[0]) || !catalogue_text::ReadDouble(v[1], o[1]) ||
                !catalogue_text::ReadDouble(v[2], o[2]))
                return fail(l.number, "\"" + l.key + "\" takes north, east and up in metres");
        } else if (l.key == "pcv1" || l.key == "pcv2") {
            tVariationRow row;
            if (v.size() < 3) return fail(l.number, "\"" + l.key + "\" takes an azimuth or \"-\" and two values or more");
            if (v[0] != "-") {
                // Both 0 and 360 are accepted, so a table may state the same direction at both
                // ends.
                if (!catalogue_text::ReadDouble(v[0], row.azimuth) || row.azimuth < 0.0 || row.azimuth > 360.0)
                    return fail(l.number, "azimuth outside 0 to 360 degrees");
                row.hasAzimuth = true;
            }
            for (size_t i = 1; i < v.size(); ++i) {
                double value = 0.0;
                if (!catalogue_text::ReadDouble(v[i], value)) return fail(l.number, "variation value is not a number");
                row.values.push_back(value);
            }
            std::vector<tVariationRow>& table = a.variation[l.key == "pcv1" ? 0 : 1];
            // Comparing with the first row is enough to keep the whole table uniform.
            // TaldrunPhaseCentreVariation relies on this: it looks at the first row to learn the
            // table's kind and blends two rows at the same zenith angle.
            if (!table.empty() && (table.front().hasAzimuth != row.hasAzimuth || table.front().values.size() != row.values.size()))
                return fail(l.number, "rows of a variation table differ in kind or length");
            table.push_back(std::move(row));
        } else {
            return fail(l.number, "unknown key \"" + l.key + "\"");
        }
    }
    if (a.name.empty()) return fail(e.line, "no name");
    // An explicit default of -1 is accepted and means the same as no default line.
    if (defaultGiven && a.defaultMethod != -1 && !a.Method(a.defaultMethod))
        return fail(e.line, "default method is not one of its methods");
    // The search for neighbouring azimuths needs ascending rows, while the file may give them in
    // any order.
    for (auto& table : a.variation)
        std::sort(table.begin(), table.end(),
                  [](const tVariationRow& x, const tVariationRow& y) { return x.azimuth < y.azimuth; });
    return true;
}


// Answers null both for an unknown type and for no catalogue, so callers that must tell the two
// apart check the loaded flag themselves. The pointer is into the shared map and ends with the
// next load or unload.
const tAntenna* Find(long type)
{
    tState& s = State();
    if (!s.loaded) return nullptr;
    auto it = s.antennas.find(type);
    return it == s.antennas.end() ? nullptr : &it->second;
}

// An empty group searches all antennas by catalogue name or RINEX name; a named group compares
// only the name used in that group. The first match in type number order wins: with "Twin" as both
// 7 and 8, the answer is 7.
const tAntenna* FindByName(const std::string& group, const std::string& name)
{
    tState& s = State();
    if (!s.loaded) return nullptr;
    for (const auto& [type, a] : s.antennas) {
        if (group.empty()) {
            if (a.name == name || (!a.rinexName.empty() && a.rinexName == name)) return &a;
        } else if (a.InGroup(group) && a.NameIn(group) == name) {
            return &a;
        }
    }
    return nullptr;
}

// Linear interpolation in one row of values at zenith steps of 5 degrees; the last value holds
// beyond the table.
double RowValue(const tVariationRow& row, double zenith)
{
    const double step = 5.0;
    // Clamping first keeps the cast to an unsigned index valid for a zenith below 0 and stops at
    // the last value for one beyond the table. A row holds at least two values, as ReadAntenna
    // demands, so size() - 1 does not wrap.
    const double x = std::clamp(zenith, 0.0, step * static_cast<double>(row.values.size() - 1)) / step;
    const size_t i = std::min(static_cast<size_t>(x), row.values.size() - 1);
    if (i + 1 >= row.values.size()) return row.values.back();
    // For values 0, 1, 2 and zenith 7.5, x is 1.5, i is 1 and f is 0.5, which gives 1.5.
    const double f = x - static_cast<double>(i);
    return row.values[i] + f * (row.values[i + 1] - row.values[i]);
}

}  // namespace taldrun_catalogue

using namespace taldrun_catalogue;

int TaldrunCatalogueLoaded() { return State().loaded ? 1 : 0; }

int TaldrunLoadCatalogue(const char* folder)
{
    tState& s = State();
    // The old catalogue goes before anything is checked, so a null folder or a failed read leaves
    // nothing loaded rather than the previous antennas.
    s.loaded = false;
    s.antennas.clear();
    s.problems.clear();
    if (!folder) return kTaldrunBadArgument;
    std::map<long, tAntenna> antennas;
    std::vector<catalogue_text::tProblem> problems;
    const auto read = [&](const catalogue_text::tEntry& e, const std::string& file) {
        tAntenna item;
        // A later entry of the same type number replaces the earlier one whole; their lines are
        // not merged. An entry that fails its checks leaves an earlier one of that number in
        // place.
        if (ReadAntenna(e, file, item, problems)) antennas[item.type] = std::move(item);
    };
    if (!catalogue_text::ReadCatalogue(folder, "antennas", "antenna", read, problems)) {
        // The problems are kept on failure too, so the caller can still ask for the reason.
        s.problems = std::move(problems);
        return kTaldrunNotLoaded;
    }
    s.antennas = std::move(antennas);
    s.problems = std::move(problems);
    s.loaded = true;
    return 0;
}

// The problem list and the antenna model name survive unloading.
void TaldrunUnloadCatalogue()
{
    tState& s = State();
    s.loaded = false;
    s.antennas.clear();
}

std::vector<catalogue_text::tProblem> TaldrunLoadProblems() { return State().problems; }

// The index counts the group's antennas already handed out, not a type number, and must start at
// 0. Each call walks the map from its beginning: in a group of 3, 7 and 8 with index 1, antenna 3
// is passed over, 7 is filled in and the index becomes 2. At the end of the group neither index
// nor record changes.
int TaldrunNextAntenna(const char* group, std::int16_t* index, tTaldrunAntennaRecord* record)
{
    if (!group || !index || !record || *index < 0) return kTaldrunBadArgument;
    tState& s = State();
    if (!s.loaded) return kTaldrunNotLoaded;
    int position = 0;
    for (const auto& [type, a] : s.antennas) {
        if (!a.InGroup(group)) continue;
        if (position++ < *index) continue;
        Fill(a, group, *record);
        ++*index;
        return 0;
    }
    return kTaldrunEndOfGroup;
}

int TaldrunFindAntenna(const char* group, int lookupKind, tTaldrunAntennaRecord* record)
{
    if (!group || !record) return kTaldrunBadArgument;
    if (!State().loaded) return kTaldrunNotLoaded;
    const tAntenna* a = nullptr;
    if (lookupKind == kTaldrunByNumber) {
        a = Find(record->typeNumber);
        // The type number may exist outside the asked group, and then the answer is the same as
        // for an unknown antenna.
        if (a && !a->InGroup(group)) a = nullptr;
    } else if (lookupKind == kTaldrunByName) {
        // The caller's name may fill the field without a closing 0; setting the last byte keeps
        // the conversion to a string inside the field.
        record->name[sizeof record->name - 1] = 0;
        a = FindByName(group, record->name);
    } else {
        return kTaldrunBadArgument;
    }
    if (!a) return kTaldrunUnknownAntenna;
    Fill(*a, group, *record);
    return 0;
}

int TaldrunMethod(const tTaldrunAntennaRecord* antenna, std::int16_t method, tTaldrunMethodRecord* methodRecord)
{
    if (!antenna || !methodRecord) return kTaldrunBadArgument;
    // Only the type number of the record is used, so a record with nothing else filled in works as
    // well.
    const tAntenna* a = Find(antenna->typeNumber);
    if (!a) return State().loaded ? kTaldrunUnknownAntenna : kTaldrunNotLoaded;
    const tMethod* m = a->Method(method);
    if (!m) return kTaldrunUnknownMethod;
    *methodRecord = tTaldrunMethodRecord{};
    methodRecord->offsets[0] = m->radius;
    methodRecord->offsets[1] = m->offset;
    methodRecord->offsets[2] = 0.0;
    CopyText(methodRecord->name, sizeof methodRecord->name, m->name);
    methodRecord->number = static_cast<std::int32_t>(m->number);
    methodRecord->kind = m->kind;
    return 0;
}

int TaldrunMethodOffsets(const char* antennaName, std::int16_t method, double offsets[3])
{
    if (!antennaName || !offsets) return kTaldrunBadArgument;
    if (!State().loaded) return kTaldrunNotLoaded;
    const tAntenna* a = FindByName(std::string(), antennaName);
    if (!a) return kTaldrunUnknownAntenna;
    const tMethod* m = a->Method(method);
    // An absent method answers a different code here than in TaldrunMethod and
    // TaldrunVerticalHeight, so callers cannot share one comparison.
    if (!m) return kTaldrunMethodDoesNotApply;
    offsets[0] = m->radius;
    offsets[1] = m->offset;
    offsets[2] = 0.0;
    return 0;
}

int TaldrunVerticalHeight(double measured, double* vertical, std::int16_t antennaType, std::int16_t method)
{
    if (!vertical) return kTaldrunBadArgument;
    *vertical = kNull;
    if (!State().loaded) return kTaldrunNotLoaded;
    const tAntenna* a = Find(antennaType);
    if (!a) return kTaldrunUnknownAntenna;
    const tMethod* m = a->Method(method);
    if (!m) return kTaldrunUnknownMethod;
    // The null value is a finite number and would pass isfinite, so it needs its own comparison in
    // both signs.
    if (!std::isfinite(measured) || measured >= kNull || measured <= -kNull) return kTaldrunCannotReduce;
    switch (m->kind) {
    case tmkVertical:
        *vertical = measured + m->offset;
        return 0;
    case tmkSlant:
        // Keeps the square root's argument from going negative and also turns away negative
        // heights, as the radius is never below 0. A slant equal to the radius is allowed and
        // gives just the offset.
        if (measured < m->radius) return kTaldrunCannotReduce;
        *vertical = std::sqrt(measured * measured - m->radius * m->radius) + m->offset;
        return 0;
    case tmkReference:
        *vertical = measured;
        return 0;
    }
    return kTaldrunUnknownMethod;
}

// The kind has to be kTaldrunByNumber although the search is by name; the empty group passed on
// makes it cover all antennas and both of their names.
int TaldrunTypeOfName(const char* name, int kind, std::int16_t* antennaType)
{
    if (!name || !antennaType || kind != kTaldrunByNumber) return kTaldrunBadArgument;
    if (!State().loaded) return kTaldrunNotLoaded;
    const tAntenna* a = FindByName(std::string(), name);
    if (!a) return kTaldrunUnknownAntenna;
    *antennaType = static_cast<std::int16_t>(a->type);
    return 0;
}

int TaldrunNameOfType(std::int16_t antennaType, char name[44])
{
    if (!name) return kTaldrunBadArgument;
    const tAntenna* a = Find(antennaType);
    if (!a) return State().loaded ? kTaldrunUnknownAntenna : kTaldrunNotLoaded;
    CopyText(name, 44, a->name);
    return 0;
}

int TaldrunAntennaOfType(std::int16_t antennaType, tTaldrunAntennaRecord* record)
{
    if (!record) return kTaldrunBadArgument;
    const tAntenna* a = Find(antennaType);
    if (!a) return State().loaded ? kTaldrunUnknownAntenna : kTaldrunNotLoaded;
    // An empty group selects the catalogue name, so the record does not carry the RINEX name.
    Fill(*a, std::string(), *record);
    return 0;
}

int TaldrunAntennaText(const tTaldrunAntennaRecord* antenna, int kind, char text[44])
{
    if (!antenna || !text || kind != 1) return kTaldrunBadArgument;
    const tAntenna* a = Find(antenna->typeNumber);
    if (!a) return State().loaded ? kTaldrunUnknownAntenna : kTaldrunNotLoaded;
    CopyText(text, 44, a->name);
    return 0;
}

int TaldrunTypeOfOldNumber(std::int16_t* antennaType, const std::int16_t* oldNumber, int kind)
{
    if (!antennaType || !oldNumber || kind != 1) return kTaldrunBadArgument;
    if (!State().loaded) return kTaldrunNotLoaded;
    for (const auto& [type, a] : State().antennas)
        if (a.oldNumber == *oldNumber) {
            *antennaType = static_cast<std::int16_t>(type);
            return 0;
        }
    return kTaldrunUnknownAntenna;
}

int TaldrunTypeOfCode(const char* code)
{
    tState& s = State();
    if (!code || !*code || !s.loaded) return -1;
    // Short codes are tried before names, so a text that is one antenna's code and another's name
    // finds the one with the code.
    for (const auto& [type, a] : s.antennas)
        if (!a.code.empty() && a.code == code) return static_cast<int>(type);
    if (const tAntenna* a = FindByName(std::string(), code)) return static_cast<int>(a->type);
    return kTaldrunUnknownCode;
}

int TaldrunPhaseCentreOffset(double offset[3], std::int16_t antennaType, int frequency)
{
    if (!offset || (frequency != 1 && frequency != 2)) return kTaldrunBadArgument;
    const tAntenna* a = Find(antennaType);
    if (!a) return State().loaded ? kTaldrunUnknownAntenna : kTaldrunNotLoaded;
    for (int i = 0; i < 3; ++i) offset[i] = a->offsets[frequency - 1][i];
    return 0;
}

int TaldrunPhaseCentreVariation(double* variation, double elevation, double azimuth, std::int16_t antennaType,
                                int frequency)
{
    // Infinite or NaN angles are refused because they would pass through the remainder and the
    // clamping as NaN, and RowValue turns its result into an index.
    if (!variation || (frequency != 1 && frequency != 2) || !std::isfinite(elevation) || !std::isfinite(azimuth))
        return kTaldrunBadArgument;
    *variation = 0.0;
    const tAntenna* a = Find(antennaType);
    if (!a) return State().loaded ? kTaldrunUnknownAntenna : kTaldrunNotLoaded;
    const std::vector<tVariationRow>& table = a->variation[frequency - 1];
    // Having no table is not an error: the variation stays at the 0 written above.
    if (table.empty()) return 0;
    const double zenith = 90.0 - elevation;
    double mm = 0.0;
    // A single row leaves nothing to interpolate between, so it serves all directions even when it
    // names an azimuth.
    if (!table.front().hasAzimuth || table.size() == 1) {
        mm = RowValue(table.front(), zenith);
    } else {
        // fmod keeps the sign of its argument, so -90 stays -90 and needs a full turn added to
        // become 270.
        double az = std::fmod(azimuth, 360.0);
        if (az < 0.0) az += 360.0;
        // The rows on either side of the azimuth, going round through 360 degrees.
        size_t upper = 0;
        while (upper < table.size() && table[upper].azimuth < az) ++upper;
        // Both indices wrap, so an azimuth before the first row or after the last one falls
        // between the last and the first. An azimuth equal to a row's own makes that row hi.
        const tVariationRow& hi = table[upper % table.size()];
        const tVariationRow& lo = table[(upper + table.size() - 1) % table.size()];
        double span = hi.azimuth - lo.azimuth;
        double from = az - lo.azimuth;
        // Across north the differences come out negative and a full turn repairs them. With rows
        // at 0 and 90 and azimuth 225, lo is 90 and hi is 0: span is -90 + 360 = 270, from is 135
        // and f is 0.5.
        if (span <= 0.0) span += 360.0;
        if (from < 0.0) from += 360.0;
        const double f = span > 0.0 ? std::clamp(from / span, 0.0, 1.0) : 0.0;
        mm = RowValue(lo, zenith) + f * (RowValue(hi, zenith) - RowValue(lo, zenith));
    }
    *variation = mm / 1000.0;
    return 0;
}

int TaldrunHeightFromDescription(double, double* result, const double*)
{
    if (result) *result = kNull;
    return kTaldrunNotHeld;
}

// Works without a catalogue, as the name is not checked against or taken from the antennas.
int TaldrunAntennaModel(char name[21])
{
    if (!name) return kTaldrunBadArgument;
    CopyText(name, 21, State().model);
    return 0;
}

int TaldrunSetAntennaModel(const char* name)
{
    if (!name) return kTaldrunBadArgument;
    // Twenty characters and the closing 0 fill the 21-character buffer of TaldrunAntennaModel
    // exactly.
    State().model = std::string(name).substr(0, 20);
    return 0;
}

// Named so that a program can make sure the library is loaded with it.
int TaldrunLibraryPresent() { return 1; }
