/*
 * Converts between the names shown in the raw data review and the numbers of antennas, height
 * measurement methods and receivers. Open makes the one shared state, LoadAntennaLists fills its
 * antenna names, and method lists are added to it type by type as they are asked for. AntennaName
 * and MethodName can do without the state, but AntennaNumber cannot and gives -1. Outside the
 * RINEX group MethodName and MethodNumber work from the same list text, so the order of that text
 * decides the numbers.
 */
#include "survey/rawgps/tAntennaLists.h"

#include "framework/app/tDesktop.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "survey/shell/tSurveySubSystem.h"

#include <vector>

namespace {

// Owned by the pointer that Open hands out and only borrowed here, so it has to be cleared when
// that pointer deletes the state.
tRawReviewState* g_state = nullptr;

std::string Group()
{
    // The survey subsystem's client, else the desktop's (the same project).
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : tDesktop::Client();
    return client ? client->AntennaGroup().str() : std::string();
}

bool IsRinexGroup(const std::string& group) { return group == "RINEX"; }

tString Joined(const std::multimap<std::string, int>& names)
{
    std::string list;
    for (const auto& [name, number] : names) {
        if (!list.empty()) list += "\n";
        list += name;
    }
    return tString(list);
}

// The record is both key and result: the type number goes in, and a return of 0 means the antenna
// was found. It is cleared first so that nothing of an earlier search stays in it.
bool FindAntenna(const std::string& group, int antennaType, tTaldrunAntennaRecord& record)
{
    record = tTaldrunAntennaRecord();
    record.typeNumber = antennaType;
    return TaldrunFindAntenna(group.c_str(), kTaldrunByNumber, &record) == 0;
}

// The antenna's methods that the catalogue can read, in catalogue order: (number, name).
std::vector<std::pair<int, std::string>> Methods(const tTaldrunAntennaRecord& record)
{
    // The slots end at the first -1 or after ten. A method that cannot be read is left out: with
    // slots 5, 7, -1 and 5 unreadable, the result holds 7 alone, at position 0.
    std::vector<std::pair<int, std::string>> methods;
    for (int i = 0; i < 10 && record.methods[i] != -1; ++i) {
        tTaldrunMethodRecord method;
        if (TaldrunMethod(&record, static_cast<std::int16_t>(record.methods[i]), &method) == 0)
            methods.emplace_back(record.methods[i], method.name);
    }
    return methods;
}

void DeleteState(tRawReviewState* state)
{
    // After Reset a newer state may be current, and deleting the older one must not clear the
    // pointer to it.
    if (state == g_state) g_state = nullptr;
    delete state;
}

} // namespace

tRawReviewState* tRawReviewState::Current() { return g_state; }

std::unique_ptr<tRawReviewState, void (*)(tRawReviewState*)> tRawReviewState::Open()
{
    // A null unique_ptr does not run its deleter, so a refused second Open leaves the first state
    // alone.
    if (g_state) return {nullptr, DeleteState};
    g_state = new tRawReviewState;
    return {g_state, DeleteState};
}

void tRawReviewState::Reset() { g_state = nullptr; }

void LoadAntennaLists()
{
    tRawReviewState* state = g_state;
    if (!state) return;
    state->antennaNumbers.clear();
    // The method lists go too, since they were built for the antenna group current at that time.
    state->methodLists.clear();
    state->antennaListsLoaded = true;
    const std::string group = Group();
    std::int16_t index = 0;
    tTaldrunAntennaRecord record;
    while (TaldrunNextAntenna(group.c_str(), &index, &record) == 0) {
        if (record.name[0]) state->antennaNumbers.emplace(record.name, record.typeNumber);
        // A new record each round keeps one antenna's fields out of the next.
        record = tTaldrunAntennaRecord();
    }
}

void ReleaseAntennaLists()
{
    if (!g_state) return;
    g_state->antennaNumbers.clear();
    g_state->methodLists.clear();
    g_state->antennaListsLoaded = false;
}

int AntennaNumber(const tString& name)
{
    if (!g_state) return -1;
    const auto found = g_state->antennaNumbers.find(name.str());
    return found == g_state->antennaNumbers.end() ? -1 : found->second;
}

tString AntennaName(int antennaType)
{
    tTaldrunAntennaRecord record;
    if (FindAntenna(Group(), antennaType, record)) return tString(record.name);
    return tString(LoadStr(raw_review_text::kUnknownAntenna)).Replace("%1", std::to_string(antennaType).c_str());
}

tString AntennaChoiceList() { return g_state ? Joined(g_state->antennaNumbers) : tString(); }

tString BuildMethodList(int antennaType)
{
    std::string list = LoadStr(raw_review_text::kNoMethod);
    tTaldrunAntennaRecord record;
    if (FindAntenna(Group(), antennaType, record))
        for (const auto& [number, name] : Methods(record)) list += "\n" + name;
    // emplace keeps a list already stored for this type, while the text returned is the one just
    // built.
    if (g_state) g_state->methodLists.emplace(antennaType, list);
    return tString(list);
}

tString MethodChoiceList(int antennaType)
{
    if (g_state)
        if (const auto found = g_state->methodLists.find(antennaType); found != g_state->methodLists.end())
            return tString(found->second);
    return BuildMethodList(antennaType);
}

tString MethodChoiceListOf(const tString& antennaName)
{
    const int number = AntennaNumber(antennaName);
    return number < 0 ? tString() : MethodChoiceList(number);
}

tString MethodName(int antennaType, int method)
{
    if (method == -1) return tString(LoadStr(raw_review_text::kNoMethod));
    const std::string group = Group();
    if (IsRinexGroup(group)) {
        tTaldrunAntennaRecord record;
        tTaldrunMethodRecord found;
        if (FindAntenna(group, antennaType, record) && TaldrunMethod(&record, static_cast<std::int16_t>(method), &found) == 0)
            return tString(found.name);
        return tString();
    }
    if (method < -1) return tString();
    // Method n is entry n + 1 because entry 0 is the no-method text: with the list None, A, B
    // method 1 asks for entry 2 and gives B.
    const std::string list = "\n" + MethodChoiceList(antennaType).str();
    const char* entry = Token(list.c_str(), method + 1);
    return tString(entry ? entry : "");
}

int MethodNumber(int antennaType, const tString& name)
{
    if (name.str() == LoadStr(raw_review_text::kNoMethod)) return -1;
    const std::string group = Group();
    if (IsRinexGroup(group)) {
        tTaldrunAntennaRecord record;
        if (FindAntenna(group, antennaType, record))
            for (const auto& [number, methodName] : Methods(record))
                if (methodName == name.str()) return number;
        return -1;
    }
    // From here only a list already in the state is searched and none is built, so a type whose
    // list was not asked for before gives -1.
    if (!g_state) return -1;
    const auto found = g_state->methodLists.find(antennaType);
    if (found == g_state->methodLists.end()) return -1;
    const std::string list = "\n" + found->second;
    // Entry 0 is the no-method entry; a name the list does not hold is no method at all rather
    // than a number past the antenna's last method.
    for (int k = 1;; ++k) {
        const char* entry = Token(list.c_str(), k);
        if (!entry) return -1;
        // The reverse of MethodName: in the list None, A, B the name B is entry 2 and gives method
        // 1.
        if (name.str() == entry) return k - 1;
    }
}

void tReceiverList::Load()
{
    // Without this a second Load would add each name again, since a multimap keeps duplicates.
    receiverNumbers_.clear();
    std::int32_t index = 0;
    tMirfexReceiverRecord record;
    while (MirfexNextReceiver(&index, &record, 1) == 0) {
        if (record.name[0]) receiverNumbers_.emplace(record.name, record.typeNumber);
        record = tMirfexReceiverRecord();
    }
}

tString tReceiverList::ChoiceList() const { return Joined(receiverNumbers_); }

tString tReceiverList::Name(int receiverType)
{
    tMirfexReceiverRecord record;
    if (MirfexReceiverOfType(static_cast<std::int16_t>(receiverType), &record) == 0) return tString(record.name);
    return tString();
}

int tReceiverList::Number(const tString& name)
{
    tMirfexReceiverRecord record;
    if (MirfexReceiverOfName(name.str().c_str(), &record) == 0) return record.typeNumber;
    return -1;
}
