// Solution filters.
#include "baseline-engine/crbatch/bcheval.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/inifile.h"

#include <cstdio>
#include <cstring>

namespace bcheval_impl {

const char* const kModule = "bcheval";
const char* const kSection = "SolutionFilters";
const char* const kNames[BCHEVAL_KINDS] = {"RMS", "Ratio", "RefVar", "RDOP", "SolnType"};

struct State {
    int on = 1;
    int enableFlagged = 1;
    DArray* tables[2] = {nullptr, nullptr};
    int cursor = 0;
};

State& state()
{
    static State s;
    return s;
}

BatchFilterEntry* entryAt(int kind, int frequency)
{
    if (kind < 0 || kind >= BCHEVAL_KINDS || (frequency != 0 && frequency != 1)) return nullptr;
    DArray* t = state().tables[frequency];
    if (!t || kind >= t->count) return nullptr;
    return static_cast<BatchFilterEntry*>(t->entries[kind]->data);
}

bool blank(const char* text)
{
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

int test(const LoadedSolution* s)
{
    State& st = state();
    if (!st.on) return 1;
    const SolutionSummary& m = s->summary;
    RepresentativeRow rows[6];
    const int count = m.statisticsCount < 0 ? 0 : (m.statisticsCount > 6 ? 6 : m.statisticsCount);
    for (int k = 0; k < count; ++k)
        rows[k] = RepresentativeRow{m.statistics[k].code[0],
                                    static_cast<std::uint32_t>(m.statistics[k].observations > 0 ? m.statistics[k].observations : 0)};
    const std::int32_t main = mcdbutil_representative_row(rows, count);
    // No main row: table 0, and the RMS filter has no value to judge.
    const std::uint8_t combination = main >= 0 ? m.statistics[main].code[1] : 1;
    const int table = combination >= 1 && combination <= 3 ? 0 : 1;
    if (!st.tables[table]) return 1;
    int pass = 1;
    for (int kind = 0; kind < BCHEVAL_KINDS; ++kind) {
        const BatchFilterEntry* e = entryAt(kind, table);
        if (!e || e->Enable <= 0) continue;
        double value = 0;
        switch (kind) {
        case BCHEVAL_RMS:
            if (main < 0) continue;
            value = m.statistics[main].rms;
            break;
        case BCHEVAL_RATIO:
            if (current_controls()->FinalSolnType != 8) continue;
            value = m.ratio;
            break;
        case BCHEVAL_REFVAR: value = m.varianceFactor; break;
        case BCHEVAL_RDOP: value = m.precisionFigure; break;
        default: value = m.type; break;
        }
        const double threshold = st.enableFlagged ? e->Reject : e->Flag;
        const double sense = e->Pass < 0 ? -1.0 : 1.0;
        if (sense * (value - threshold) < 0) pass = 0;
    }
    return pass;
}

int testWith(const LoadedSolution* s, int enableFlagged)
{
    State& st = state();
    const int kept = st.enableFlagged;
    st.enableFlagged = enableFlagged;
    const int pass = test(s);
    st.enableFlagged = kept;
    return pass;
}

}  // namespace bcheval_impl

int bcheval_parse(const char* text, BatchFilterEntry entries[2], int* hasSecond)
{
    using namespace bcheval_impl;
    if (!text || !entries) return trace_error(kModule, __LINE__), -1;
    int pass = 0, enable = 0, enable2 = 0;
    double flag = 0, reject = 0, flag2 = 0, reject2 = 0;
    const int n = std::sscanf(text, "%d,%d,%lf,%lf,%d,%lf,%lf", &pass, &enable, &flag, &reject, &enable2, &flag2, &reject2);
    if (n < 4 || n == 5 || n == 6) return trace_error(kModule, __LINE__), -1;
    entries[0].Pass = static_cast<std::int16_t>(pass);
    entries[0].Enable = static_cast<std::int16_t>(enable);
    entries[0].Flag = flag;
    entries[0].Reject = reject;
    if (n > 4) {
        entries[1].Pass = static_cast<std::int16_t>(pass);
        entries[1].Enable = static_cast<std::int16_t>(enable2);
        entries[1].Flag = flag2;
        entries[1].Reject = reject2;
    } else {
        entries[1].Pass = 0;
        entries[1].Enable = -1;
        entries[1].Flag = 0;
        entries[1].Reject = 0;
    }
    if (hasSecond) *hasSecond = n > 4 ? 1 : 0;
    return 0;
}

void bcheval_format(char* text, int size, const BatchFilterEntry entries[2], int hasSecond)
{
    if (!text || size <= 0) return;
    const int pass = entries[0].Pass < 0 ? -1 : 1;
    int used = std::snprintf(text, static_cast<std::size_t>(size), "%d,%d,%f,%f", pass, entries[0].Enable,
                             entries[0].Flag, entries[0].Reject);
    if (hasSecond && used > 0 && used < size)
        std::snprintf(text + used, static_cast<std::size_t>(size - used), ",%d,%f,%f", entries[1].Enable,
                      entries[1].Flag, entries[1].Reject);
}

void bcheval_free()
{
    using namespace bcheval_impl;
    for (DArray*& t : bcheval_impl::state().tables) {
        if (t) darray_free(t);
        t = nullptr;
    }
}

int bcheval_load(const char* settingsFile)
{
    using namespace bcheval_impl;
    bcheval_free();
    State& s = bcheval_impl::state();
    s.tables[0] = darray_new(BCHEVAL_KINDS);
    s.tables[1] = darray_new(BCHEVAL_KINDS);
    if (!s.tables[0] || !s.tables[1]) return trace_error(kModule, __LINE__), -1;
    for (int kind = 0; kind < BCHEVAL_KINDS; ++kind) {
        BatchFilterEntry entries[2] = {};
        char value[81] = {};
        profile_get_string(kSection, kNames[kind], "", value, sizeof value, settingsFile);
        if (!blank(value) && bcheval_parse(value, entries, nullptr) != 0) return trace_error(kModule, __LINE__), -1;
        entries[0].set = entries[1].set = 0;
        if (!darray_append(s.tables[0], &entries[0], sizeof entries[0], 1) ||
            !darray_append(s.tables[1], &entries[1], sizeof entries[1], 1))
            return trace_error(kModule, __LINE__), -1;
    }
    s.enableFlagged = profile_get_int(kSection, "EnableFlagged", 0, settingsFile) != 0 ? 1 : 0;
    return 0;
}

int bcheval_save(const char* settingsFile)
{
    using namespace bcheval_impl;
    State& s = bcheval_impl::state();
    if (!s.tables[0] || !s.tables[1]) return trace_error(kModule, __LINE__), -1;
    for (int kind = 0; kind < BCHEVAL_KINDS; ++kind) {
        const BatchFilterEntry* a = entryAt(kind, 0);
        const BatchFilterEntry* b = entryAt(kind, 1);
        if (!a || !b) return trace_error(kModule, __LINE__), -1;
        if (!a->set && !b->set) continue;
        const BatchFilterEntry entries[2] = {*a, *b};
        char value[160];
        bcheval_format(value, sizeof value, entries, b->Enable >= 0 ? 1 : 0);
        if (!profile_write_string(kSection, kNames[kind], value, settingsFile)) return trace_error(kModule, __LINE__), -1;
    }
    if (!profile_write_string(kSection, "EnableFlagged", s.enableFlagged ? "1" : "0", settingsFile))
        return trace_error(kModule, __LINE__), -1;
    return 0;
}

int bcheval_set_filter(int kind, int frequencyIndex, const BatchFilterEntry* entry)
{
    using namespace bcheval_impl;
    BatchFilterEntry* e = entryAt(kind, frequencyIndex);
    if (!e || !entry) return trace_error(kModule, __LINE__), -1;
    *e = *entry;
    e->set = 1;
    return 0;
}

int bcheval_get_filter(int kind, int frequencyIndex, BatchFilterEntry* entry)
{
    using namespace bcheval_impl;
    const BatchFilterEntry* e = entryAt(kind, frequencyIndex);
    if (!e || !entry) return trace_error(kModule, __LINE__), -1;
    *entry = *e;
    return 0;
}

int bcheval_next_filter(int request, int* kind, std::int16_t* enable0, std::int16_t* enable1, double* flag0,
                        double* flag1, double* reject0, double* reject1)
{
    using namespace bcheval_impl;
    State& s = bcheval_impl::state();
    if (request == -1) s.cursor = 0;
    else if (request != -2) s.cursor = request;
    const BatchFilterEntry* a = entryAt(s.cursor, 0);
    const BatchFilterEntry* b = entryAt(s.cursor, 1);
    if (!a || !b) return -1;
    if (kind) *kind = s.cursor;
    if (enable0) *enable0 = a->Enable;
    if (enable1) *enable1 = b->Enable;
    if (flag0) *flag0 = a->Flag;
    if (flag1) *flag1 = b->Flag;
    if (reject0) *reject0 = a->Reject;
    if (reject1) *reject1 = b->Reject;
    return s.cursor++;
}

void bcheval_enable(int value) { bcheval_impl::state().on = value; }

int bcheval_enabled() { return bcheval_impl::state().on; }

void bcheval_set_enable_flagged(int value) { bcheval_impl::state().enableFlagged = value; }

int bcheval_enable_flagged() { return bcheval_impl::state().enableFlagged; }

int bcheval_accept(const LoadedSolution* solution)
{
    using namespace bcheval_impl;
    if (!solution) return trace_error(kModule, __LINE__), 0;
    return test(solution);
}

int bcheval_rejected(const LoadedSolution* solution)
{
    using namespace bcheval_impl;
    if (!solution) return trace_error(kModule, __LINE__), 0;
    return testWith(solution, 1) ? 0 : 1;
}

int bcheval_flagged(const LoadedSolution* solution)
{
    using namespace bcheval_impl;
    if (!solution) return trace_error(kModule, __LINE__), 0;
    return !testWith(solution, 0) && testWith(solution, 1) ? 1 : 0;
}

void bcheval_reset_state()
{
    bcheval_free();
    bcheval_impl::state() = bcheval_impl::State{};
}
