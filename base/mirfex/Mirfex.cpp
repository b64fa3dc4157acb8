#include "base/mirfex/Mirfex.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace mirfex_catalogue {

using catalogue_text::tEntry;
using catalogue_text::tLine;
using catalogue_text::tProblem;

struct tReceiver {
    long type = 0;
    std::string name;
    std::string maker;
    long receiverClass = -1;
    std::vector<long> oldCodes;
    bool hasNoise = false;
    tMirfexNoiseModel noise[mnCount];
};

struct tState {
    bool loaded = false;
    std::map<long, tReceiver> receivers;
    std::vector<tProblem> problems;
};

tState& State()
{
    static tState state;
    return state;
}

constexpr const char* kNoiseNames[mnCount] = {"l1p", "l1ca", "l1phase", "l2p", "l2c", "l2phase", "l2halfphase"};

void CopyText(char* target, size_t size, const std::string& text)
{
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), n);
    target[n] = 0;
}

void Fill(const tReceiver& r, tMirfexReceiverRecord& record)
{
    record = tMirfexReceiverRecord{};
    record.typeNumber = static_cast<std::int16_t>(r.type);
    CopyText(record.name, sizeof record.name, r.name);
    CopyText(record.maker, sizeof record.maker, r.maker);
    record.receiverClass = static_cast<std::int32_t>(r.receiverClass);
}

bool ReadReceiver(const tEntry& e, const std::string& file, tReceiver& r, std::vector<tProblem>& problems)
{
    auto fail = [&](int line, const std::string& message) {
        problems.push_back({file, line, "receiver " + std::to_string(e.number) + ": " + message});
        return false;
    };
    if (e.number < 0 || e.number > 32767) return fail(e.line, "type number outside 0 to 32767");
    r.type = e.number;
    r.receiverClass = e.number;
    bool noiseGiven[mnCount] = {};
    for (const tLine& l : e.lines) {
        const auto& v = l.values;
        if (l.key == "name" || l.key == "maker") {
            if (v.size() != 1 || v[0].empty() || v[0].size() > 40)
                return fail(l.number, "\"" + l.key + "\" takes one text of at most 40 characters");
            (l.key == "name" ? r.name : r.maker) = v[0];
        } else if (l.key == "class") {
            if (v.size() != 1 || !catalogue_text::ReadLong(v[0], r.receiverClass) || r.receiverClass < 0)
                return fail(l.number, "\"class\" takes a number 0 or more");
        } else if (l.key == "old") {
            if (v.empty()) return fail(l.number, "\"old\" takes codes below 10");
            for (const std::string& w : v) {
                long code = 0;
                if (!catalogue_text::ReadLong(w, code) || code < 0 || code > 9)
                    return fail(l.number, "\"old\" takes codes below 10");
                r.oldCodes.push_back(code);
            }
        } else if (l.key == "noise") {
            const auto* kind = v.empty() ? std::end(kNoiseNames)
                                         : std::find(std::begin(kNoiseNames), std::end(kNoiseNames), v[0]);
            if (kind == std::end(kNoiseNames) || v.size() != 5)
                return fail(l.number, "\"noise\" takes a kind (l1p, l1ca, l1phase, l2p, l2c, l2phase, l2halfphase) "
                                      "and four numbers");
            tMirfexNoiseModel& m = r.noise[kind - std::begin(kNoiseNames)];
            if (!catalogue_text::ReadDouble(v[1], m.a) || !catalogue_text::ReadDouble(v[2], m.b) ||
                !catalogue_text::ReadDouble(v[3], m.c) || !catalogue_text::ReadDouble(v[4], m.d))
                return fail(l.number, "noise model values must be numbers");
            noiseGiven[kind - std::begin(kNoiseNames)] = true;
        } else {
            return fail(l.number, "unknown key \"" + l.key + "\"");
        }
    }
    if (r.name.empty()) return fail(e.line, "no name");
    const int given = static_cast<int>(std::count(std::begin(noiseGiven), std::end(noiseGiven), true));
    if (given != 0 && given != mnCount) return fail(e.line, "noise models must be given for all seven kinds or none");
    r.hasNoise = given == mnCount;
    return true;
}


const tReceiver* Find(long type)
{
    tState& s = State();
    if (!s.loaded) return nullptr;
    auto it = s.receivers.find(type);
    return it == s.receivers.end() ? nullptr : &it->second;
}

const tReceiver* FindByName(const char* name)
{
    tState& s = State();
    if (!s.loaded || !name) return nullptr;
    for (const auto& [type, r] : s.receivers)
        if (r.name == name) return &r;
    return nullptr;
}

int Missing() { return State().loaded ? kMirfexUnknownReceiver : kMirfexNotLoaded; }

}  // namespace mirfex_catalogue

namespace mc = mirfex_catalogue;

int MirfexLoadCatalogue(const char* folder)
{
    mc::tState& s = mc::State();
    s.loaded = false;
    s.receivers.clear();
    s.problems.clear();
    if (!folder) return kMirfexBadArgument;
    std::map<long, mc::tReceiver> receivers;
    std::vector<catalogue_text::tProblem> problems;
    const auto read = [&](const catalogue_text::tEntry& e, const std::string& file) {
        mc::tReceiver item;
        if (mc::ReadReceiver(e, file, item, problems)) receivers[item.type] = std::move(item);
    };
    if (!catalogue_text::ReadCatalogue(folder, "receivers", "receiver", read, problems)) {
        s.problems = std::move(problems);
        return kMirfexNotLoaded;
    }
    s.receivers = std::move(receivers);
    s.problems = std::move(problems);
    s.loaded = true;
    return 0;
}

void MirfexUnloadCatalogue()
{
    mc::State().loaded = false;
    mc::State().receivers.clear();
}

int MirfexCatalogueLoaded() { return mc::State().loaded ? 1 : 0; }

std::vector<catalogue_text::tProblem> MirfexLoadProblems() { return mc::State().problems; }

int MirfexNextReceiver(std::int32_t* index, tMirfexReceiverRecord* record, int kind)
{
    if (!index || !record || kind != 1 || *index < 0) return kMirfexBadArgument;
    mc::tState& s = mc::State();
    if (!s.loaded) return kMirfexNotLoaded;
    if (static_cast<size_t>(*index) >= s.receivers.size()) return kMirfexEndOfList;
    auto it = std::next(s.receivers.begin(), *index);
    mc::Fill(it->second, *record);
    ++*index;
    return 0;
}

int MirfexReceiverOfType(std::int16_t typeNumber, tMirfexReceiverRecord* record)
{
    if (!record) return kMirfexBadArgument;
    const mc::tReceiver* r = mc::Find(typeNumber);
    if (!r) return mc::Missing();
    mc::Fill(*r, *record);
    return 0;
}

int MirfexReceiverOfName(const char* name, tMirfexReceiverRecord* record)
{
    if (!name || !record) return kMirfexBadArgument;
    const mc::tReceiver* r = mc::FindByName(name);
    if (!r) return mc::Missing();
    mc::Fill(*r, *record);
    return 0;
}

int MirfexClassOfName(const char* name)
{
    const mc::tReceiver* r = mc::FindByName(name);
    return r ? static_cast<int>(r->receiverClass) : -1;
}

int MirfexCurrentOfOld(std::int16_t oldCode, int flag, tMirfexReceiverRecord* record)
{
    if (!record || oldCode < 0 || oldCode > 9) return kMirfexBadArgument;
    const bool oldNumbering = oldCode == 2 || oldCode == 4 || oldCode == 5 || oldCode == 6 || oldCode == 8 || oldCode == 9;
    if ((flag != 0) != oldNumbering) return kMirfexBadArgument;
    mc::tState& s = mc::State();
    if (!s.loaded) return kMirfexNotLoaded;
    for (const auto& [type, r] : s.receivers)
        if (std::find(r.oldCodes.begin(), r.oldCodes.end(), oldCode) != r.oldCodes.end()) {
            mc::Fill(r, *record);
            return 0;
        }
    return kMirfexUnknownReceiver;
}

int MirfexReceiverDescription(std::int16_t typeNumber, tMirfexReceiverDescription* description)
{
    if (!description) return kMirfexBadArgument;
    *description = tMirfexReceiverDescription{};
    const mc::tReceiver* r = mc::Find(typeNumber);
    if (!r) return mc::Missing();
    description->receiverCode = static_cast<std::int16_t>(r->type);
    description->typeCode = static_cast<std::int16_t>(r->type);
    if (!r->hasNoise) return kMirfexNoNoiseModel;
    std::copy(std::begin(r->noise), std::end(r->noise), description->noise);
    // The catalogue gives every sigma in metres; the description gives the phases' in cycles of
    // their carrier (half cycles of L2 for the half-cycle phase), as the baseline engine weighs them.
    constexpr double kLight = 299792458.0;
    constexpr double kL1 = kLight / 1575.42e6, kL2 = kLight / 1227.60e6;
    const struct { tMirfexNoiseKind kind; double cycle; } phases[] = {
        {mnL1Phase, kL1}, {mnL2Phase, kL2}, {mnL2HalfPhase, kL2 / 2}};
    for (const auto& p : phases) {
        description->noise[p.kind].a /= p.cycle;
        description->noise[p.kind].b /= p.cycle;
    }
    return 0;
}

int MirfexLibraryPresent() { return 1; }
