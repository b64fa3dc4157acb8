// The observation manager on the GEONET pair 0759 and 3040: double and triple differences of every
// common epoch against the RINEX values read by Python, combinations against their textbook forms,
// the epoch file read by Python, reference changes, rejects, seeks, and the manager's rules on
// receiver epochs the tests make themselves (slots, corrections, half cycles, codes, reference
// choice, more pairs than slots).
#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/observations/bfile.h"
#include "baseline-engine/observations/obsmngr.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace obs_manager_test {

using suite_testing::FerrixGeonetPair;

// Per common epoch (milliseconds of week) and file, the GPS satellites' RINEX L1, L2 (cycles), C1,
// P1, C2, P2 (m); '-' when absent.
const char* const kRinexValues = R"(import sys
sys.path.insert(0, sys.argv[1])
import rnx2dat
files = []
for path in sys.argv[2:4]:
    _, epochs = rnx2dat.read_observations(path)
    files.append({round(s) * 1000: obs for (w, s), _, obs in epochs})
for ms in sorted(set(files[0]) & set(files[1])):
    print('E', ms)
    for i, f in enumerate(files):
        for sat, v in f[ms]:
            if sat[0] not in ' G':
                continue
            val = lambda k: repr(v[k][0]) if k in v and v[k][0] != 0.0 else '-'
            print('S', i, int(sat[1:]), *(val(k) for k in ('L1', 'L2', 'C1', 'P1', 'C2', 'P2')))
)";

// numpy's double differences (B s - B r) - (A s - A r) of the RINEX values at each epoch against
// the reference given for it, and the textbook combinations in metres: wide-lane and narrow-lane
// phase, geometry-free phase, ionosphere-free code (C1 and P2).
const char* const kNumpyForms = R"(import sys
import numpy as np
sys.path.insert(0, sys.argv[1])
import rnx2dat
c = 299792458.0
f1, f2 = 1575.42e6, 1227.60e6
l1, l2 = c / f1, c / f2
files = []
for path in sys.argv[2:4]:
    _, epochs = rnx2dat.read_observations(path)
    table = {}
    for (w, s), _, obs in epochs:
        row = {}
        for sat, v in obs:
            if sat[0] in ' G':
                row[int(sat[1:])] = np.array([v[k][0] if k in v and v[k][0] != 0.0 else np.nan
                                              for k in ('L1', 'L2', 'C1', 'P2')])
        table[round(s) * 1000] = row
    files.append(table)
for line in open(sys.argv[4]):
    ms, ref = (int(x) for x in line.split())
    a, b = files[0][ms], files[1][ms]
    for sv in sorted(set(a) & set(b)):
        if sv == ref or ref not in a or ref not in b:
            continue
        dd = (b[sv] - b[ref]) - (a[sv] - a[ref])
        p1, p2 = dd[0] * l1, dd[1] * l2
        wl = (f1 * p1 - f2 * p2) / (f1 - f2)
        nl = (f1 * p1 + f2 * p2) / (f1 + f2)
        iff = (f1 * f1 * dd[2] - f2 * f2 * dd[3]) / (f1 * f1 - f2 * f2)
        print(ms, sv, ref, *(repr(float(x)) for x in (dd[0], dd[1], dd[2], dd[3], wl, nl, p1 - p2, iff)))
)";

struct NumpyForms {
    int reference;
    double l1, l2, c1, p2;  // cycles, cycles, m, m
    double wideLane, narrowLane, geometryFree, ionoFree;  // m
};

// The epoch file: per epoch the week, seconds and count, then per record the four indexes, the
// four values and variances and the flags.
const char* const kReadEpochFile = R"(import struct, sys
path, slots = sys.argv[1], int(sys.argv[2])
size = 24 + 72 * slots
data = open(path, 'rb').read()
assert len(data) % size == 0
for n in range(len(data) // size):
    e = data[n * size:(n + 1) * size]
    week, = struct.unpack_from('<h', e, 0)
    seconds, = struct.unpack_from('<d', e, 8)
    count, = struct.unpack_from('<H', e, 16)
    print('E', week, repr(seconds), count)
    for k in range(count):
        r = e[24 + 72 * k:24 + 72 * (k + 1)]
        idx = struct.unpack_from('<4b', r, 0)
        vals = [struct.unpack_from('<d', r, o)[0] for o in (8, 24, 40, 56)]
        var = [struct.unpack_from('<f', r, o)[0] for o in (16, 32, 48, 64)]
        flags, = struct.unpack_from('<I', r, 68)
        print('R', *idx, *(repr(v) for v in vals), *(repr(v) for v in var), flags)
)";

// The receiver and antenna catalogues of the tests: receiver 20 with seven distinct noise
// models, antenna 1 with phase-centre offsets.
const char* const kReceivers = R"(receiver 20
    name     "Test dual-frequency receiver"
    maker    "Test"
    noise    l1p          0.20  1.00 0.0 0.10
    noise    l1ca         0.40  2.00 0.0 0.10
    noise    l1phase      0.002 0.010 0.0 0.10
    noise    l2p          0.30  1.50 0.0 0.10
    noise    l2c          0.50  2.50 0.0 0.10
    noise    l2phase      0.003 0.012 0.0 0.10
    noise    l2halfphase  0.005 0.020 0.0 0.10
end
receiver 21
    name     "Test receiver without noise models"
    maker    "Test"
end
)";
const char* const kAntennas = R"(antenna 0
    name     "None"
    code     NO
    rinex    "NONE"
    method   0 "Antenna reference point" reference
    default  0
end
antenna 1
    name     "Offset antenna"
    code     OA
    rinex    "OFFSET"
    method   0 "Antenna reference point" reference
    default  0
    l1       0.0100 0.0200 0.0650
    l2       -0.0100 0.0050 0.0580
    pcv1     -  4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0 4.0
    pcv2     -  2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0
end
)";

constexpr double kL1 = 299792458.0 / 1575.42e6;
constexpr double kL2 = 299792458.0 / 1227.60e6;
constexpr double kF1 = 1575.42e6, kF2 = 1227.60e6;

double Sigma(double a, double b, double c, double d, double e) { return a + b * std::exp(-(e + c) * d); }
double L1CaSigma(double e) { return Sigma(0.40, 2.00, 0, 0.10, e); }
double L1PSigma(double e) { return Sigma(0.20, 1.00, 0, 0.10, e); }
// The phases' sigmas in cycles (the catalogue's metres over the wavelength; half cycles of L2
// for the half-cycle phase).
double L1PhaseSigma(double e) { return Sigma(0.002, 0.010, 0, 0.10, e) / kL1; }
double L2PSigma(double e) { return Sigma(0.30, 1.50, 0, 0.10, e); }
double L2CSigma(double e) { return Sigma(0.50, 2.50, 0, 0.10, e); }
double L2PhaseSigma(double e) { return Sigma(0.003, 0.012, 0, 0.10, e) / kL2; }
double L2HalfSigma(double e) { return Sigma(0.005, 0.020, 0, 0.10, e) / (kL2 / 2); }

struct Rinex {
    double l1 = NAN, l2 = NAN, c1 = NAN, p1 = NAN, c2 = NAN, p2 = NAN;
};
using Values = std::map<std::uint32_t, std::map<int, Rinex>[2]>;

// A satellite's observation in a copied epoch (its index points into the original).
const SvObs* Find(const ObsEpoch& e, int sv)
{
    for (int i = 0; i < e.count; ++i)
        if (e.entries[i].sv == sv) return &e.entries[i];
    return nullptr;
}

// One epoch as the first pass left it: the header, the records and the receiver epochs.
struct Formed {
    ObsEpochHeader header;
    std::vector<ObsRecord> records;
    ObsEpoch epochs[2];
    std::uint32_t ms;
};

class ObsManagerTest : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        gps_time_tolerance = 0.02;
        catalogues.write("receivers.cat", kReceivers);
        catalogues.write("antennas.cat", kAntennas);
        ASSERT_EQ(MirfexLoadCatalogue(catalogues.path().c_str()), 0);
        ASSERT_EQ(TaldrunLoadCatalogue(catalogues.path().c_str()), 0);
        obsmngr_reset_state();
        obs_reset_state();
        std::memset(types, 0, sizeof types);
        types[0].typeCode = types[1].typeCode = 20;
    }
    void TearDown() override
    {
        obsmngr_free(m);
        m = nullptr;
        mcepocio_release_epochs();
        MirfexUnloadCatalogue();
        TaldrunUnloadCatalogue();
        gps_time_tolerance = 0.002;
        FerrixGeonetPair::TearDown();
    }
    Values oracle()
    {
        const std::string script = dir.write("values.py", kRinexValues);
        int status = 0;
        const std::string out = suite_testing::RunCommand("/usr/bin/python3 " + script + " " +
                                                              suite_testing::GeonetRoot() + "/tools " + files[0].obs +
                                                              " " + files[1].obs,
                                                          &status);
        EXPECT_EQ(status, 0);
        Values v;
        std::istringstream in(out);
        std::string tag;
        std::uint32_t ms = 0;
        auto num = [](const std::string& t) { return t == "-" ? NAN : std::stod(t); };
        while (in >> tag) {
            if (tag == "E") {
                in >> ms;
                (void)v[ms];
                continue;
            }
            int i, sv;
            std::string t[6];
            in >> i >> sv >> t[0] >> t[1] >> t[2] >> t[3] >> t[4] >> t[5];
            v[ms][i][sv] = Rinex{num(t[0]), num(t[1]), num(t[2]), num(t[3]), num(t[4]), num(t[5])};
        }
        return v;
    }
    std::map<std::pair<std::uint32_t, int>, NumpyForms> numpyForms(const std::string& references)
    {
        const std::string refs = dir.write("references.txt", references);
        const std::string script = dir.write("forms.py", kNumpyForms);
        int status = 0;
        std::istringstream in(suite_testing::RunCommand("/usr/bin/python3 " + script + " " +
                                                            suite_testing::GeonetRoot() + "/tools " + files[0].obs +
                                                            " " + files[1].obs + " " + refs,
                                                        &status));
        EXPECT_EQ(status, 0);
        std::map<std::pair<std::uint32_t, int>, NumpyForms> out;
        std::uint32_t ms;
        int sv;
        NumpyForms f;
        std::string t[8];
        while (in >> ms >> sv >> f.reference >> t[0] >> t[1] >> t[2] >> t[3] >> t[4] >> t[5] >> t[6] >> t[7]) {
            double* v[8] = {&f.l1, &f.l2, &f.c1, &f.p2, &f.wideLane, &f.narrowLane, &f.geometryFree, &f.ionoFree};
            for (int k = 0; k < 8; ++k) *v[k] = t[k] == "nan" ? NAN : std::stod(t[k]);
            out[{ms, sv}] = f;
        }
        return out;
    }
    // A manager of both files over every satellite of either.
    void Create(std::int16_t kind, std::uint32_t halfCycle = 0, std::int16_t residualMode = 4,
                std::int16_t antenna = 0, std::uint32_t offsets = 0)
    {
        svs.clear();
        for (int sv = 1; sv <= 32; ++sv)
            if ((files[0].l1Mask | files[1].l1Mask) & (1u << (sv - 1))) svs.push_back(static_cast<std::uint8_t>(sv));
        const std::int16_t antennas[2] = {antenna, antenna};
        m = obsmngr_create(2, ids, types, antennas, static_cast<std::uint16_t>(svs.size()), svs.data(), 120, kind, 0,
                           halfCycle, residualMode, 0, offsets);
        ASSERT_NE(m, nullptr) << mcdb_last_error();
    }
    // The first pass: every epoch the reader gives, each with the reference the function picks (0:
    // the manager's choice).
    std::vector<Formed> FirstPass(std::int16_t kind, const std::function<std::uint8_t(int)>& reference = {})
    {
        std::vector<Formed> out;
        const std::uint32_t pair[2] = {ids[0], ids[1]};
        std::uint16_t count = 0;
        for (int k = 0;; ++k) {
            const std::uint8_t ref = reference ? reference(k) : 0;
            if (obsmngr_move(m, k == 0 ? OBSMNGR_FIRST : OBSMNGR_NEXT, kind, 1, pair, ref, &count) != 0) break;
            out.push_back(Capture());
            EXPECT_EQ(count, out.back().records.size());
        }
        return out;
    }
    Formed Capture()
    {
        Formed f;
        std::memcpy(&f.header, m->currentEpoch, sizeof f.header);
        const ObsRecord* r = obsmngr_records(m->currentEpoch);
        f.records.assign(r, r + f.header.count);
        if (m->epochs)
            for (int i = 0; i < 2; ++i) std::memcpy(&f.epochs[i], &m->epochs[i], sizeof(ObsEpoch));
        f.ms = static_cast<std::uint32_t>(std::lround(f.header.time.seconds) * 1000);
        return f;
    }
    // The double difference (B s - B r) - (A s - A r) of one RINEX value.
    static double DD(const std::map<int, Rinex>* e, int s, int r, double Rinex::*field)
    {
        return (e[1].at(s).*field - e[1].at(r).*field) - (e[0].at(s).*field - e[0].at(r).*field);
    }
    // Checks every present value of a double-difference record against the RINEX values.
    void CheckDoubleDifference(const ObsRecord& rec, const std::map<int, Rinex>* e, const ObsEpoch* loaded)
    {
        const int s = m->svs[rec.satellite], r = m->svs[rec.reference];
        SCOPED_TRACE(testing::Message() << "satellite " << s << " reference " << r);
        ASSERT_EQ(rec.receiver1, 0);
        ASSERT_EQ(rec.receiver2, 1);
        if (rec.flags & OBSREC_L1_PHASE) {
            EXPECT_NEAR(rec.l1Phase, DD(e, s, r, &Rinex::l1), 1e-6);
        }
        if (rec.flags & OBSREC_L2_PHASE) {
            EXPECT_NEAR(rec.l2Phase, DD(e, s, r, &Rinex::l2), 1e-6);
        }
        if (!loaded) return;
        // Codes: P where both receivers have it for the satellite, else C/A (C).
        const SvObs* o[4] = {Find(loaded[0], s), Find(loaded[0], r), Find(loaded[1], s), Find(loaded[1], r)};
        for (const SvObs* x : o) ASSERT_NE(x, nullptr);
        const bool p1 = o[0]->l1Flags & SVOBS_P_CODE, p2 = o[0]->l2Flags & SVOBS_P_CODE;
        const bool p1r = o[1]->l1Flags & SVOBS_P_CODE, p2r = o[1]->l2Flags & SVOBS_P_CODE;
        if (rec.flags & OBSREC_L1_CODE) {
            const double want = (p1 ? e[1].at(s).p1 - e[0].at(s).p1 : e[1].at(s).c1 - e[0].at(s).c1) -
                                (p1r ? e[1].at(r).p1 - e[0].at(r).p1 : e[1].at(r).c1 - e[0].at(r).c1);
            EXPECT_NEAR(rec.l1Code * kL1, want, 1e-3);
            double var = 0;
            for (const SvObs* x : o) {
                const double sg = ((x->l1Flags & SVOBS_P_CODE) ? L1PSigma(x->elevation) : L1CaSigma(x->elevation)) / kL1;
                var += sg * sg;
            }
            EXPECT_NEAR(rec.l1CodeVariance, var, var * 1e-5);
        }
        if (rec.flags & OBSREC_L2_CODE) {
            const double want = (p2 ? e[1].at(s).p2 - e[0].at(s).p2 : e[1].at(s).c2 - e[0].at(s).c2) -
                                (p2r ? e[1].at(r).p2 - e[0].at(r).p2 : e[1].at(r).c2 - e[0].at(r).c2);
            EXPECT_NEAR(rec.l2Code * kL2, want, 1e-3);
            double var = 0;
            for (const SvObs* x : o) {
                const double sg = ((x->l2Flags & SVOBS_P_CODE) ? L2PSigma(x->elevation) : L2CSigma(x->elevation)) / kL2;
                var += sg * sg;
            }
            EXPECT_NEAR(rec.l2CodeVariance, var, var * 1e-5);
        }
        if (rec.flags & OBSREC_L1_PHASE) {
            double var = 0;
            for (const SvObs* x : o) var += L1PhaseSigma(x->elevation) * L1PhaseSigma(x->elevation);
            EXPECT_NEAR(rec.l1PhaseVariance, var, var * 1e-5);
        }
        if (rec.flags & OBSREC_L2_PHASE) {
            double var = 0;
            for (const SvObs* x : o) var += L2PhaseSigma(x->elevation) * L2PhaseSigma(x->elevation);
            EXPECT_NEAR(rec.l2PhaseVariance, var, var * 1e-5);
        }
    }
    std::uint32_t ids[2] = {1, 2};
    FerrixReceiverRecord types[2];
    std::vector<std::uint8_t> svs;
    ObsManager* m = nullptr;
    suite_testing::TempDir catalogues;
};

// Kind 5 over the whole pair: one epoch per common epoch of the RINEX files; every record the
// double difference of the RINEX values against the record's reference satellite, with the
// variances of the catalogue's noise models; the combinations against their textbook forms; the
// epoch file read by Python equals the buffers, a later pass reads the same, and the file goes
// with the manager.
TEST_F(ObsManagerTest, DoubleDifferencesOfEveryEpochEqualTheRinexForms)
{
    const Values rinex = oracle();
    ASSERT_GT(rinex.size(), 10u);
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    Create(5);
    EXPECT_EQ(m->slots, std::min<int>(static_cast<int>(svs.size()), 12) - 1);
    const std::vector<Formed> pass = FirstPass(5);
    EXPECT_EQ(m->loading, 0u);
    ASSERT_EQ(pass.size(), rinex.size());
    EXPECT_EQ(m->epochCount, static_cast<std::int32_t>(pass.size()));
    // numpy's forms for the references the manager chose.
    std::string references;
    for (const Formed& f : pass)
        if (!f.records.empty())
            references += std::to_string(f.ms) + " " + std::to_string(m->svs[f.records[0].reference]) + "\n";
    const std::map<std::pair<std::uint32_t, int>, NumpyForms> forms = numpyForms(references);
    ASSERT_FALSE(forms.empty());
    auto it = rinex.begin();
    long records = 0, phases = 0, combined = 0;
    for (const Formed& f : pass) {
        SCOPED_TRACE(testing::Message() << "epoch " << f.ms);
        ASSERT_EQ(f.ms, it->first);
        const std::map<int, Rinex>* e = it->second;
        // The satellites both receivers have, but the reference, each once.
        std::set<int> both, got;
        for (int sv = 1; sv <= 32; ++sv)
            if (Find(f.epochs[0], sv) && Find(f.epochs[1], sv)) both.insert(sv);
        ASSERT_FALSE(f.records.empty());
        const int reference = m->svs[f.records[0].reference];
        EXPECT_TRUE(both.count(reference));
        for (const ObsRecord& rec : f.records) {
            EXPECT_EQ(m->svs[rec.reference], reference);
            got.insert(m->svs[rec.satellite]);
            CheckDoubleDifference(rec, e, f.epochs);
            ++records;
            if ((rec.flags & OBSREC_L1_PHASE) && (rec.flags & OBSREC_L2_PHASE)) ++phases;
            // The double differences and combinations numpy forms from the RINEX values.
            const int s = m->svs[rec.satellite];
            const auto found = forms.find({f.ms, s});
            ASSERT_NE(found, forms.end()) << "satellite " << s;
            const NumpyForms& want = found->second;
            EXPECT_EQ(want.reference, reference);
            double v = 0, var = 0;
            if (rec.flags & OBSREC_L1_PHASE) {
                EXPECT_NEAR(rec.l1Phase, want.l1, 1e-6);
            }
            if (rec.flags & OBSREC_L2_PHASE) {
                EXPECT_NEAR(rec.l2Phase, want.l2, 1e-6);
            }
            if (rec.flags & OBSREC_L1_CODE) {
                EXPECT_NEAR(rec.l1Code * kL1, want.c1, 1e-3);
            }
            if (rec.flags & OBSREC_L2_CODE) {
                EXPECT_NEAR(rec.l2Code * kL2, want.p2, 1e-3);
            }
            if ((rec.flags & OBSREC_L1_PHASE) && (rec.flags & OBSREC_L2_PHASE)) {
                ASSERT_EQ(obs_value(m, &rec, obs_type(OBS_PHASE, OBS_WIDE_LANE), false, false, &v, &var), 0);
                EXPECT_NEAR(v, want.wideLane, 1e-6);
                ASSERT_EQ(obs_value(m, &rec, obs_type(OBS_PHASE, OBS_NARROW_LANE), false, false, &v, &var), 0);
                EXPECT_NEAR(v, want.narrowLane, 1e-6);
                ASSERT_EQ(obs_value(m, &rec, obs_type(OBS_PHASE, OBS_IONO_RESIDUAL), false, false, &v, &var), 0);
                EXPECT_NEAR(v, want.geometryFree, 1e-6);
                ++combined;
            }
            if ((rec.flags & OBSREC_L1_CODE) && (rec.flags & OBSREC_L2_CODE)) {
                ASSERT_EQ(obs_value(m, &rec, obs_type(OBS_CODE, OBS_IONO_FREE), false, false, &v, &var), 0);
                EXPECT_NEAR(v, want.ionoFree, 1e-3);
            }
        }
        both.erase(reference);
        EXPECT_EQ(got, both);
        ++it;
    }
    EXPECT_GT(phases, records * 9 / 10);
    EXPECT_EQ(combined, phases);

    // The epoch file as Python reads it.
    std::uint16_t count = 0;
    const std::uint32_t pair[2] = {ids[0], ids[1]};
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_FIRST, 5, 1, pair, 0, &count), 0);  // flushes the last block
    const std::string path = m->file->name;
    const std::string script = dir.write("epochs.py", kReadEpochFile);
    int status = 0;
    std::istringstream in(suite_testing::RunCommand(
        "/usr/bin/python3 " + script + " " + path + " " + std::to_string(m->slots), &status));
    ASSERT_EQ(status, 0);
    std::string tag;
    std::size_t epoch = 0, k = 0;
    while (in >> tag) {
        if (tag == "E") {
            int week, n;
            double seconds;
            in >> week >> seconds >> n;
            ASSERT_LT(epoch, pass.size());
            EXPECT_EQ(week, pass[epoch].header.time.week);
            EXPECT_EQ(seconds, pass[epoch].header.time.seconds);
            EXPECT_EQ(n, static_cast<int>(pass[epoch].records.size()));
            ++epoch;
            k = 0;
            continue;
        }
        int idx[4];
        double val[4], var[4];
        std::uint32_t flags;
        in >> idx[0] >> idx[1] >> idx[2] >> idx[3] >> val[0] >> val[1] >> val[2] >> val[3] >> var[0] >> var[1] >>
            var[2] >> var[3] >> flags;
        const ObsRecord& r = pass[epoch - 1].records.at(k++);
        EXPECT_EQ(idx[0], r.receiver1);
        EXPECT_EQ(idx[3], r.satellite);
        EXPECT_EQ(val[0], r.l1Code);
        EXPECT_EQ(val[3], r.l2Phase);
        EXPECT_EQ(static_cast<float>(var[2]), r.l1PhaseVariance);
        EXPECT_EQ(flags, r.flags);
    }
    EXPECT_EQ(epoch, pass.size());

    // A later pass reads the same epochs from the file, forward and back.
    for (std::size_t n = 0; n < pass.size(); ++n) {
        if (n) {
            ASSERT_EQ(obsmngr_move(m, OBSMNGR_NEXT, 5, 1, pair, 0, &count), 0);
        }
        ASSERT_EQ(count, pass[n].records.size());
        EXPECT_EQ(std::memcmp(m->currentEpoch, &pass[n].header, sizeof(ObsEpochHeader)), 0);
        EXPECT_EQ(std::memcmp(obsmngr_records(m->currentEpoch), pass[n].records.data(), 72 * count), 0);
    }
    EXPECT_EQ(obsmngr_move(m, OBSMNGR_NEXT, 5, 1, pair, 0, &count), -1);
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_PREVIOUS, 5, 1, pair, 0, &count), 0);
    EXPECT_EQ(m->current, static_cast<std::int32_t>(pass.size()) - 2);
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_LAST, 5, 1, pair, 0, &count), 0);
    EXPECT_EQ(m->current, static_cast<std::int32_t>(pass.size()) - 1);

    // Seeks: each epoch's time finds it; a time between two epochs fails after its steps; the
    // near seeks land on the neighbours.
    for (std::size_t n = 0; n < pass.size(); n += 7) {
        ASSERT_EQ(obsmngr_seek(m, &pass[n].header.time, 5), 0);
        EXPECT_EQ(m->current, static_cast<std::int32_t>(n));
    }
    GpsTime between = pass[3].header.time;
    between.seconds += 15;
    EXPECT_EQ(obsmngr_seek(m, &between, 5), -1);
    GpsTime t = between;
    ASSERT_EQ(obsmngr_seek_near(m, 1, &t), 0);
    EXPECT_EQ(m->current, 4);
    EXPECT_EQ(t.seconds, pass[4].header.time.seconds);
    t = between;
    ASSERT_EQ(obsmngr_seek_near(m, 0, &t), 0);
    EXPECT_EQ(m->current, 3);
    t = pass.back().header.time;
    t.seconds += 100;
    EXPECT_EQ(obsmngr_seek_near(m, 1, &t), -1);
    t = pass.front().header.time;
    t.seconds -= 100;
    EXPECT_EQ(obsmngr_seek_near(m, 0, &t), -1);

    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(obsmngr_free(m), 0);
    m = nullptr;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Triple differences across an epoch where the reference moves from one satellite to another
// equal the double differences of the second epoch less those of the first in the new reference;
// a reference change makes every record the double difference against the new reference and
// survives a later pass.
TEST_F(ObsManagerTest, TripleDifferencesAndReferenceChanges)
{
    const Values rinex = oracle();
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    // Two satellites both files have in the first three epochs.
    auto e = rinex.begin();
    std::vector<int> common;
    for (int sv = 1; sv <= 32; ++sv) {
        bool all = true;
        auto x = e;
        for (int k = 0; k < 3; ++k, ++x) all = all && x->second[0].count(sv) && x->second[1].count(sv);
        if (all) common.push_back(sv);
    }
    ASSERT_GE(common.size(), 5u);
    const std::uint8_t a = static_cast<std::uint8_t>(common[0]), b = static_cast<std::uint8_t>(common[1]);
    Create(8);
    const std::uint32_t pair[2] = {ids[0], ids[1]};
    std::uint16_t count = 0;
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_FIRST, 8, 1, pair, a, &count), 0);
    const Formed first = Capture();
    ObsVectorEntry out[32];
    std::uint16_t n = 99;
    ASSERT_EQ(obsmngr_obs_vector(m, ids[0], ids[1], obs_type(OBS_PHASE, OBS_L1), false, false, &n, out, nullptr), 0);
    EXPECT_EQ(n, 0);  // no previous epoch
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_NEXT, 8, 1, pair, b, &count), 0);
    const Formed second = Capture();
    EXPECT_EQ(m->svs[second.records[0].reference], b);
    const auto& e1 = rinex.at(first.ms);
    const auto& e2 = rinex.at(second.ms);
    for (const ObsRecord& rec : second.records) CheckDoubleDifference(rec, e2, second.epochs);

    EngineMatrix* cov = nullptr;
    ASSERT_EQ(mmalloc(1, 1, 2, &cov), 0);
    for (std::uint16_t type : {obs_type(OBS_PHASE, OBS_L1), obs_type(OBS_PHASE, OBS_L2), obs_type(OBS_CODE, OBS_L1)}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        ASSERT_EQ(obsmngr_obs_vector(m, ids[0], ids[1], type, false, false, &n, out, cov), 0);
        ASSERT_GT(n, 2);
        double smallest = 1e300;
        for (int i = 0; i < n; ++i) smallest = std::min(smallest, out[i].variance);
        for (int i = 0; i < n; ++i) {
            const ObsVectorEntry& x = out[i];
            GpsTime tp, tc;
            std::uint32_t receivers[2];
            std::uint8_t ids2[2];
            ASSERT_EQ(obsmngr_element_ids(m, &x, &tp, &tc, receivers, ids2), 0);
            EXPECT_EQ(tp.seconds, first.header.time.seconds);
            EXPECT_EQ(tc.seconds, second.header.time.seconds);
            EXPECT_EQ(receivers[0], ids[0]);
            EXPECT_EQ(receivers[1], ids[1]);
            EXPECT_EQ(ids2[0], b);
            const int s = ids2[1];
            double Rinex::*field = type == obs_type(OBS_PHASE, OBS_L1)   ? &Rinex::l1
                                   : type == obs_type(OBS_PHASE, OBS_L2) ? &Rinex::l2
                                                                         : &Rinex::c1;
            const double scale = field == &Rinex::l2 ? kL2 : field == &Rinex::l1 ? kL1 : 1.0;
            const double want = (DD(e2, s, b, field) - DD(e1, s, b, field)) * scale;
            EXPECT_NEAR(x.value, want, field == &Rinex::c1 ? 1e-3 : 1e-6 * scale) << "satellite " << s;
            EXPECT_EQ(cov->row[i][i], x.variance);
            for (int j = 0; j < n; ++j)
                if (j != i) {
                    EXPECT_EQ(cov->row[i][j], 0.5 * smallest);
                }
        }
        EXPECT_EQ(cov->rows, n);
        EXPECT_EQ(cov->columns, n);
    }
    mfree(&cov);
    // The third epoch keeps the reference: the previous records come through the index map.
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_NEXT, 8, 1, pair, b, &count), 0);
    {
        const auto& e3 = rinex.at(Capture().ms);
        ASSERT_EQ(obsmngr_obs_vector(m, ids[0], ids[1], obs_type(OBS_PHASE, OBS_L1), false, false, &n, out, nullptr),
                  0);
        ASSERT_GT(n, 2);
        for (int i = 0; i < n; ++i) {
            const ObsRecord& rec = obsmngr_records(m->currentEpoch)[out[i].current];
            const ObsRecord& prev = obsmngr_records(m->previousEpoch)[out[i].previous];
            EXPECT_EQ(prev.satellite, rec.satellite);
            const int s = m->svs[rec.satellite];
            EXPECT_NEAR(out[i].value, (DD(e3, s, b, &Rinex::l1) - DD(e2, s, b, &Rinex::l1)) * kL1, 1e-6 * kL1);
        }
    }
    // A reference change to the third common satellite at the third epoch.
    const std::uint8_t c = static_cast<std::uint8_t>(common[2]);
    EXPECT_EQ(obsmngr_change_reference(m, 33), -1);
    ASSERT_EQ(obsmngr_change_reference(m, c), 0);
    const Formed third = Capture();
    ASSERT_FALSE(third.records.empty());
    for (const ObsRecord& rec : third.records) {
        EXPECT_EQ(m->svs[rec.reference], c);
        CheckDoubleDifference(rec, rinex.at(third.ms), nullptr);
    }
    const std::int32_t changedAt = m->current;
    // The rest of the first pass, then a later pass through the file.
    while (obsmngr_move(m, OBSMNGR_NEXT, 8, 1, pair, 0, &count) == 0) {
    }
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_FIRST, 8, 1, pair, 0, &count), 0);
    while (m->current < changedAt) ASSERT_EQ(obsmngr_move(m, OBSMNGR_NEXT, 8, 1, pair, 0, &count), 0);
    ASSERT_EQ(count, third.records.size());
    EXPECT_EQ(std::memcmp(obsmngr_records(m->currentEpoch), third.records.data(), 72 * count), 0);
}

// Rejects and removals on a record of the current epoch: the bits per kind and frequency, and the
// epoch written back only when a bit changed.
TEST_F(ObsManagerTest, RejectRulesAndWriteBack)
{
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    Create(5);
    const std::uint32_t pair[2] = {ids[0], ids[1]};
    std::uint16_t count = 0;
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_FIRST, 5, 1, pair, 0, &count), 0);
    ASSERT_GT(count, 0);
    struct Case {
        std::uint16_t type;
        int remove;
        std::uint32_t before, after;
        int result;
    };
    const Case cases[] = {
        {obs_type(OBS_CODE, OBS_L1), 0, 0xC55, 0xC57, 0},
        {obs_type(OBS_CODE, OBS_L1), 1, 0xC55, 0xC54, 0},
        {obs_type(OBS_CODE, OBS_L1), 0, 0xC57, 0xC57, 0},  // already rejected: nothing
        {obs_type(OBS_CODE2, OBS_L2), 0, 0xC55, 0xC5D, 0},
        {obs_type(OBS_CODE, OBS_IONO_FREE), 1, 0xC55, 0xC51, 0},  // other codes act on L2
        {obs_type(OBS_PHASE, OBS_L1), 0, 0xC55, 0xC75, 0},
        {obs_type(OBS_PHASE, OBS_L1), 1, 0xC55, 0xC65, 0},  // removed and rejected
        {obs_type(OBS_PHASE, OBS_L1), 0, 0xC75, 0xC75, 0},  // already rejected: nothing
        {obs_type(OBS_PHASE, OBS_L1), 0, 0xC45, 0xC45, 0},  // absent: nothing
        {obs_type(OBS_PHASE, OBS_L2), 0, 0xC55, 0xCD5, 0},
        {obs_type(OBS_PHASE, OBS_WIDE_LANE), 1, 0xC55, 0xC15, 0},  // removed, not rejected
        {obs_type(OBS_PHASE_MINUS_CODE, 9), 0, 0xC55, 0xC7D, 0},  // L1 phase and L2 code
        {obs_type(OBS_CODE_MINUS_PHASE, 8), 1, 0xC55, 0xC64, 0},  // L1 code and L1 phase
        {obs_type(OBS_DOPPLER, OBS_L1), 0, 0xC55, 0xC55, -1},
    };
    ObsRecord* rec = &obsmngr_records(m->currentEpoch)[0];
    std::vector<std::uint8_t> stored(m->recordSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << std::hex << c.type << " remove " << c.remove << " flags "
                                        << c.before);
        // The buffer's flags as the case starts, and a marker value that only a write stores.
        rec->flags = c.before;
        ASSERT_EQ(bfile_write(m->file, m->current, m->currentEpoch), 0);
        rec->l1Code += 1000.0;
        EXPECT_EQ(obsmngr_reject(m, c.type, obsmngr_header(m->currentEpoch), rec, c.remove), c.result);
        EXPECT_EQ(rec->flags, c.after);
        ASSERT_EQ(bfile_read(m->file, m->current, stored.data()), 0);
        const bool written = std::memcmp(stored.data(), m->currentEpoch, m->recordSize) == 0;
        EXPECT_EQ(written, c.before != c.after);
        rec->l1Code -= 1000.0;
    }
}

// The manager's rules on receiver epochs made by the tests.
class ManagerRules : public ObsManagerTest {
protected:
    // A manager of receivers 1 and 2 with the satellites given.
    void Make(std::int16_t kind, std::vector<std::uint8_t> list, std::uint32_t halfCycle = 0, std::int16_t antenna = 0,
              std::uint32_t variation = 0, std::uint32_t offsets = 0)
    {
        svs = std::move(list);
        const std::int16_t antennas[2] = {antenna, antenna};
        m = obsmngr_create(2, ids, types, antennas, static_cast<std::uint16_t>(svs.size()), svs.data(), 10, kind, 0,
                           halfCycle, 4, variation, offsets);
        ASSERT_NE(m, nullptr) << mcdb_last_error();
        m->loadedCount = 2;
        for (int i = 0; i < 2; ++i) {
            std::memset(&m->epochs[i], 0, sizeof(ObsEpoch));
            m->epochs[i].owner = ids[i];
            m->epochs[i].time = {1316, {}, 518400.0 + 30 * epoch};
        }
        ++epoch;
    }
    // Adds an observation of every kind (phases in full cycles, with their markers).
    SvObs& Add(int receiver, std::uint8_t sv, float elevation = 45.0f)
    {
        ObsEpoch& e = m->epochs[receiver];
        SvObs& s = e.entries[e.count++];
        s = SvObs{};
        s.sv = sv;
        s.elevation = elevation;
        s.azimuth = 60.0f;
        s.l1Flags = SVOBS_PHASE | SVOBS_CONTINUOUS | SVOBS_FULL_CYCLE | SVOBS_CA_CODE | SVOBS_P_CODE;
        s.l2Flags = SVOBS_PHASE | SVOBS_CONTINUOUS | SVOBS_FULL_CYCLE | SVOBS_CA_CODE | SVOBS_P_CODE;
        s.l1Phase = 1000.25 * sv + receiver;
        s.l1Ca = 2.0e7 + 100.0 * sv + 10.0 * receiver;
        s.l1P = s.l1Ca + 0.5;
        s.l2Phase = 800.5 * sv + receiver;
        s.l2C = s.l1Ca + 3.0;
        s.l2P = s.l1Ca + 3.25;
        e.bySv[sv] = &s;
        return s;
    }
    ObsRecord* Form(std::uint16_t pairs, const std::uint32_t* handles, std::uint8_t reference, std::uint16_t* count)
    {
        EXPECT_EQ(obsmngr_form(m, pairs, handles, reference, count), 0);
        return obsmngr_records(m->currentEpoch);
    }
    // The next epoch of the same manager: both receiver epochs emptied, 30 s later.
    void NextEpoch()
    {
        for (int i = 0; i < 2; ++i) {
            ObsEpoch& e = m->epochs[i];
            e.count = 0;
            std::memset(e.bySv, 0, sizeof e.bySv);
            e.time.seconds += 30;
        }
    }
    int epoch = 0;
};

TEST_F(ManagerRules, SlotLayouts)
{
    struct Case {
        std::int16_t kind;
        int satellites;
        int slots;
        int layout;
    };
    const Case cases[] = {
        {1, 14, 24, 1}, {4, 3, 6, 1}, {2, 14, 12, 2}, {6, 5, 5, 2}, {3, 9, 16, 3},
        {7, 12, 22, 3}, {5, 9, 8, 5},  {8, 14, 11, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " satellites " << c.satellites);
        std::vector<std::uint8_t> list;
        for (int i = 1; i <= c.satellites; ++i) list.push_back(static_cast<std::uint8_t>(i));
        Make(c.kind, list);
        EXPECT_EQ(m->slots, c.slots);
        EXPECT_EQ(m->layout, c.layout);
        EXPECT_EQ(m->recordSize, 24u + 72u * c.slots);
        if (c.kind == 5) {
            EXPECT_EQ(m->recordSize, 600u);
        }
        obsmngr_free(m);
        m = nullptr;
    }
    // Another kind, and a receiver the phase store does not know.
    const std::int16_t antennas[2] = {0, 0};
    const std::uint8_t list[3] = {1, 2, 3};
    EXPECT_EQ(obsmngr_create(2, ids, types, antennas, 3, list, 10, 9, 0, 0, 4, 0, 0), nullptr);
    const std::uint32_t unknown[2] = {1, 77};
    EXPECT_EQ(obsmngr_create(2, unknown, types, antennas, 3, list, 10, 5, 0, 0, 4, 0, 0), nullptr);
    // Without an observables database there is no file name: error 38.
    mcdb_close();
    EXPECT_EQ(obsmngr_create(2, ids, types, antennas, 3, list, 10, 5, 0, 0, 4, 0, 0), nullptr);
    EXPECT_EQ(mcdb_last_error(), 38);
}

// Undifferenced records of one receiver in either position, with the clock correction of the
// codes, P before C/A, the half-cycle rules of L2 phase and the variances of the noise models.
TEST_F(ManagerRules, UndifferencedValuesClocksAndHalfCycles)
{
    struct Case {
        const char* name;
        std::uint32_t halfCycle;
        std::uint8_t l2Full;  // SVOBS_FULL_CYCLE or 0
        bool l2Present;
        double l2Factor, l2VarianceFactor;
    };
    const Case cases[] = {
        {"full cycles in a full-cycle set", 0, SVOBS_FULL_CYCLE, true, 1, 1},
        {"half cycles in a full-cycle set are dropped", 0, 0, false, 0, 0},
        {"full cycles in a half-cycle set are doubled", 1, SVOBS_FULL_CYCLE, true, 2, 4},
        {"half cycles in a half-cycle set", 1, 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        for (int position = 0; position < 2; ++position) {
            SCOPED_TRACE(testing::Message() << c.name << ", position " << position);
            Make(1, {5, 7}, c.halfCycle);
            m->epochs[1].clock = 1e-3;
            SvObs& s = Add(1, 5, 30.0f);
            s.clock = 2e-4;
            s.l2Flags = static_cast<std::uint8_t>((s.l2Flags & ~SVOBS_FULL_CYCLE) | c.l2Full);
            const SvObs raw = s;
            const std::uint32_t pair[2] = {position ? 0u : ids[1], position ? ids[1] : 0u};
            std::uint16_t count = 0;
            const ObsRecord* r = Form(1, pair, 0, &count);
            ASSERT_EQ(count, 1);
            const double sign = position ? 1.0 : -1.0;
            EXPECT_EQ(r->receiver1, position ? -1 : 1);
            EXPECT_EQ(r->receiver2, position ? 1 : -1);
            EXPECT_EQ(r->reference, -1);
            EXPECT_EQ(r->satellite, 0);
            const double clock = (1e-3 - 2e-4) * 299792458.0;
            EXPECT_NEAR(r->l1Code, sign * (raw.l1P - clock) / kL1, 1e-6);
            EXPECT_NEAR(r->l1CodeVariance, std::pow(L1PSigma(30) / kL1, 2), 1e-3);
            const double l2 = c.halfCycle ? kL2 / 2 : kL2;
            EXPECT_NEAR(r->l2Code, sign * (raw.l2P - clock) / l2, 1e-6);
            EXPECT_NEAR(r->l1Phase, -sign * raw.l1Phase, 1e-9);
            EXPECT_FLOAT_EQ(r->l1PhaseVariance, static_cast<float>(std::pow(L1PhaseSigma(30), 2)));
            EXPECT_EQ((r->flags & OBSREC_L2_PHASE) != 0, c.l2Present);
            if (c.l2Present) {
                EXPECT_NEAR(r->l2Phase, -sign * c.l2Factor * raw.l2Phase, 1e-9);
                const double sigma = c.l2Full ? L2PhaseSigma(30) : L2HalfSigma(30);
                EXPECT_FLOAT_EQ(r->l2PhaseVariance, static_cast<float>(c.l2VarianceFactor * sigma * sigma));
            }
            EXPECT_EQ(r->flags & 0xFFFu, (c.l2Present ? 0xC55u : 0xC15u));
            obsmngr_free(m);
            m = nullptr;
        }
    }
}

// Receiver differences use the code kind both receivers have; an observation above 90 degrees
// contributes nothing; edits and missing markers clear what they name.
TEST_F(ManagerRules, CommonCodesElevationsAndMarkers)
{
    Make(2, {3, 5, 8});
    SvObs& a3 = Add(0, 3);
    SvObs& b3 = Add(1, 3);
    b3.l1Flags &= ~SVOBS_P_CODE;  // B has C/A only on L1
    a3.l2Flags &= ~SVOBS_CA_CODE;  // A has P only on L2
    const SvObs ra = a3, rb = b3;
    Add(0, 5);
    Add(1, 5, 91.0f);
    SvObs& a8 = Add(0, 8);
    Add(1, 8);
    a8.l1Flags &= ~SVOBS_CONTINUOUS;  // a break: the record loses the L1 marker
    a8.state = 0x10;                   // L2 phase edited out
    const std::uint32_t pair[2] = {ids[0], ids[1]};
    std::uint16_t count = 0;
    const ObsRecord* r = Form(1, pair, 0, &count);
    ASSERT_EQ(count, 3);
    // Satellite 3: both on C/A for L1 (A's P is dropped), both on P for L2.
    EXPECT_NEAR(r[0].l1Code, (rb.l1Ca - ra.l1Ca) / kL1, 1e-6);
    EXPECT_NEAR(r[0].l1CodeVariance, 2 * std::pow(L1CaSigma(45) / kL1, 2), 1e-3);
    EXPECT_NEAR(r[0].l2Code, (rb.l2P - ra.l2P) / kL2, 1e-6);
    EXPECT_FALSE(a3.l1Flags & SVOBS_P_CODE);
    EXPECT_EQ(r[0].flags & 0xFFFu, 0xC55u);
    // Satellite 5 at 91 degrees on B: nothing is present.
    EXPECT_EQ(r[1].flags & 0xFFu, 0u);
    EXPECT_EQ(m->epochs[1].bySv[5]->elevation, 0.0f);
    // Satellite 8: no L1 marker, no L2 phase.
    EXPECT_EQ(r[2].flags & 0xFFFu, 0x815u);
}

// The reference satellite chosen: the most usable observables, then the highest, then the lower
// number; none when no satellite is seen by every receiver.
TEST_F(ManagerRules, ReferenceChoice)
{
    struct Obs {
        int receiver;
        std::uint8_t sv;
        float elevation;
        std::uint32_t state;
    };
    struct Case {
        const char* name;
        std::vector<Obs> obs;
        int reference;
        int records;
    };
    const Case cases[] = {
        {"the highest", {{0, 3, 40, 0}, {1, 3, 41, 0}, {0, 6, 60, 0}, {1, 6, 59, 0}, {0, 9, 20, 0}, {1, 9, 20, 0}}, 6, 2},
        {"equal elevations: the lower number", {{0, 9, 50, 0}, {1, 9, 50, 0}, {0, 4, 50, 0}, {1, 4, 50, 0}}, 4, 1},
        {"an edited phase loses", {{0, 3, 80, 0x01}, {1, 3, 80, 0}, {0, 6, 30, 0}, {1, 6, 30, 0}}, 6, 1},
        {"seen by one receiver only", {{0, 3, 80, 0}, {1, 6, 30, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(5, {3, 4, 6, 9});
        for (const Obs& o : c.obs) Add(o.receiver, o.sv, o.elevation).state = o.state;
        const std::uint32_t pair[2] = {ids[0], ids[1]};
        std::uint16_t count = 0;
        const ObsRecord* r = Form(1, pair, 0, &count);
        EXPECT_EQ(count, c.records);
        for (int i = 0; i < count; ++i) EXPECT_EQ(m->svs[r[i].reference], c.reference);
        obsmngr_free(m);
        m = nullptr;
    }
}

// A request of more pairs than the layout counted forms records only into the slots it has.
TEST_F(ManagerRules, MorePairsThanSlotsStayInsideTheEpoch)
{
    Make(2, {2, 4, 6});
    for (std::uint8_t sv : {2, 4, 6}) {
        Add(0, sv);
        Add(1, sv);
    }
    ASSERT_EQ(m->slots, 3);
    const std::uint32_t pairs[6] = {ids[0], ids[1], ids[1], ids[0], ids[0], ids[1]};
    std::uint16_t count = 0;
    ASSERT_EQ(obsmngr_form(m, 3, pairs, 0, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(m->overflowEpochs, 1);
    std::vector<std::uint8_t> stored(m->recordSize);
    ASSERT_EQ(bfile_read(m->file, 0, stored.data()), 0);
    EXPECT_EQ(std::memcmp(stored.data(), m->currentEpoch, m->recordSize), 0);
}

// Triple differences when the new reference was not in the previous epoch (the record's own
// satellite only) and for the old reference's own record (the new reference's only).
TEST_F(ManagerRules, TripleDifferencesAcrossANewReference)
{
    Make(8, {2, 4, 6, 8});
    auto phase = [](int receiver, int sv, int k) { return 1000.0 * sv + 7.0 * receiver + 0.5 * k * sv + 0.25 * k * k; };
    const std::uint32_t pair[2] = {ids[0], ids[1]};
    std::uint16_t count = 0;
    for (int r = 0; r < 2; ++r)
        for (int sv : {2, 4, 6}) Add(r, static_cast<std::uint8_t>(sv)).l1Phase = -phase(r, sv, 0);
    Form(1, pair, 2, &count);  // reference 2; records of 4 and 6
    ASSERT_EQ(count, 2);
    NextEpoch();
    for (int r = 0; r < 2; ++r)
        for (int sv : {2, 4, 8}) Add(r, static_cast<std::uint8_t>(sv)).l1Phase = -phase(r, sv, 1);
    Form(1, pair, 8, &count);  // reference 8, which the first epoch did not have
    ASSERT_EQ(count, 2);
    ObsVectorEntry out[8];
    std::uint16_t n = 0;
    ASSERT_EQ(obsmngr_obs_vector(m, ids[0], ids[1], obs_type(OBS_PHASE, OBS_L1), false, false, &n, out, nullptr), 0);
    auto dd = [&](int s, int ref, int k) {
        return (phase(1, s, k) - phase(1, ref, k)) - (phase(0, s, k) - phase(0, ref, k));
    };
    // 4: (4 - 8) now, (4 - 2) before: the difference of (4 - 2). 2: (2 - 8) now, no record of 2
    // before and none of 8 either: left out.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(m->svs[obsmngr_records(m->currentEpoch)[out[0].current].satellite], 4);
    EXPECT_NEAR(out[0].value, (dd(4, 2, 1) - dd(4, 2, 0)) * kL1, 1e-9);
    // Back to 4, a satellite of the previous epoch (reference 8): (2 - 4) from (2 - 8) and (4 - 8),
    // and the old reference's own record (8 - 4) from (4 - 8) alone.
    NextEpoch();
    for (int r = 0; r < 2; ++r)
        for (int sv : {2, 4, 8}) Add(r, static_cast<std::uint8_t>(sv)).l1Phase = -phase(r, sv, 2);
    Form(1, pair, 4, &count);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(obsmngr_obs_vector(m, ids[0], ids[1], obs_type(OBS_PHASE, OBS_L1), false, false, &n, out, nullptr), 0);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
        const int s = m->svs[obsmngr_records(m->currentEpoch)[out[i].current].satellite];
        SCOPED_TRACE(s);
        EXPECT_NEAR(out[i].value, (dd(s, 4, 2) - dd(s, 4, 1)) * kL1, 1e-9);
    }
}

// With one element the covariance holds just its variance; an unknown receiver is refused.
TEST_F(ManagerRules, OneElementVector)
{
    Make(1, {5, 7});
    Add(1, 5, 30.0f);
    const std::uint32_t pair[2] = {0, ids[1]};
    std::uint16_t count = 0;
    Form(1, pair, 0, &count);
    ASSERT_EQ(count, 1);
    EngineMatrix* cov = nullptr;
    ASSERT_EQ(mmalloc(1, 1, 2, &cov), 0);
    ObsVectorEntry out[4];
    std::uint16_t n = 0;
    ASSERT_EQ(obsmngr_obs_vector(m, 0, ids[1], obs_type(OBS_PHASE, OBS_L1), false, false, &n, out, cov), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(out[0].previous, -1);
    EXPECT_EQ(out[0].current, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(out[0].variance), static_cast<float>(std::pow(L1PhaseSigma(30) * kL1, 2)));
    EXPECT_EQ(cov->rows, 1);
    EXPECT_EQ(cov->row[0][0], out[0].variance);
    // Receiver 1's vector is empty; an unknown receiver fails.
    ASSERT_EQ(obsmngr_obs_vector(m, 0, ids[0], obs_type(OBS_PHASE, OBS_L1), false, false, &n, out, cov), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(obsmngr_obs_vector(m, 0, 99, obs_type(OBS_PHASE, OBS_L1), false, false, &n, out, cov), -1);
    mfree(&cov);
    double position[3];
    std::uint8_t second[12];
    m->epochs[1].bySv[5]->x = 2.0e7;
    EXPECT_EQ(obsmngr_sat_position(m, ids[1], 5, position, second), 0);
    EXPECT_EQ(position[0], 2.0e7);
    EXPECT_EQ(obsmngr_sat_position(m, ids[0], 5, position, nullptr), -1);
}

// Phase-centre offsets projected on the line of sight and the antenna's variation (negated)
// change the phases by their length in cycles, L2 under the half-cycle flag in half cycles.
TEST_F(ManagerRules, PhaseCentreCorrections)
{
    const double el = 30 * M_PI / 180, az = 60 * M_PI / 180;
    auto along = [&](double n, double e, double u) {
        return n * std::cos(az) * std::cos(el) + e * std::sin(az) * std::cos(el) + u * std::sin(el);
    };
    struct Case {
        const char* name;
        std::uint32_t variation, offsets, halfCycle;
        double d1, d2;  // m
    };
    const Case cases[] = {
        {"offsets", 0, 1, 0, along(0.01, 0.02, 0.065), along(-0.01, 0.005, 0.058)},
        {"variation", 1, 0, 0, -0.004, -0.002},
        {"both, half cycles", 1, 1, 1, along(0.01, 0.02, 0.065) - 0.004, along(-0.01, 0.005, 0.058) - 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double values[2][2];
        for (int corrected = 0; corrected < 2; ++corrected) {
            Make(1, {5}, c.halfCycle, 1, corrected ? c.variation : 0, corrected ? c.offsets : 0);
            Add(1, 5, 30.0f);
            const std::uint32_t pair[2] = {0, ids[1]};
            std::uint16_t count = 0;
            const ObsRecord* r = Form(1, pair, 0, &count);
            ASSERT_EQ(count, 1);
            values[corrected][0] = r->l1Phase;
            values[corrected][1] = r->l2Phase;
            obsmngr_free(m);
            m = nullptr;
        }
        // The record's L2 phase is in half cycles under the flag (a full-cycle phase doubled).
        EXPECT_NEAR(values[1][0] - values[0][0], c.d1 / kL1, 1e-9);
        EXPECT_NEAR(values[1][1] - values[0][1], c.d2 / (c.halfCycle ? kL2 / 2 : kL2), 1e-9);
    }
}

// The session's edits of the pair take out what they name, on both receivers' observations.
TEST_F(ManagerRules, ObservationEdits)
{
    struct Case {
        const char* name;
        ObsCode code;
        bool all;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"L1 code", {1, 1}, false, 0xC54},
        {"L1 phase", {4, 1}, false, 0xC45},
        {"L2 code", {1, 2}, false, 0xC51},
        {"L2 phase", {4, 2}, false, 0xC15},
        {"everything", {}, true, 0xC00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obsedit_reset();
        Make(2, {5, 7});
        Add(0, 5);
        Add(1, 5);
        Add(0, 7);
        Add(1, 7);
        GpsTime start = m->epochs[0].time, end = m->epochs[0].time;
        start.seconds -= 1;
        end.seconds += 1;
        ASSERT_EQ(obsedit_apply(1, 2, c.all ? nullptr : &c.code, 7, &start, &end, 0), 0);
        const std::uint32_t pair[2] = {ids[0], ids[1]};
        std::uint16_t count = 0;
        const ObsRecord* r = Form(1, pair, 0, &count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(r[0].flags & 0xFFFu, 0xC55u);  // satellite 5 untouched
        EXPECT_EQ(r[1].flags & 0xFFFu, c.flags);
        obsmngr_free(m);
        m = nullptr;
    }
    obsedit_reset();
}

// A reference change without a satellite takes the record of the smallest usable L1 phase
// variance (the first at equal variance, none above 1e9); the log tells of the change, of an epoch
// without a reference and of a receiver without noise models.
TEST_F(ManagerRules, ReferenceChangeChoosesTheSmallestL1PhaseVariance)
{
    log_close();
    log_set_file_name(Path("manager.log").c_str());
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    log_set_level(10);
    types[1].typeCode = 21;  // without noise models
    std::snprintf(types[1].model, sizeof types[1].model, "NOISELESS");
    Make(5, {2, 4, 6, 8, 10});
    types[1].typeCode = 20;
    for (std::uint8_t sv : {2, 4, 6, 8, 10}) {
        Add(0, sv, 5.0f * sv);
        Add(1, sv, 5.0f * sv);
    }
    const std::uint32_t pair[2] = {ids[0], ids[1]};
    std::uint16_t count = 0;
    ObsRecord* r = Form(1, pair, 10, &count);
    ASSERT_EQ(count, 4);
    const ObsRecord before[4] = {r[0], r[1], r[2], r[3]};
    // Records of 2, 4, 6, 8: 6 and 8 have the same smallest variance, 2's is over 1e9, 4 rejected.
    r[0].l1PhaseVariance = 2e9f;
    r[1].l1PhaseVariance = 1e-6f;
    r[1].flags |= OBSREC_L1_PHASE_REJECTED;
    r[2].l1PhaseVariance = r[3].l1PhaseVariance = 1e-4f;
    r[2].flags &= ~OBSREC_L2_MARKED;
    ASSERT_EQ(obsmngr_change_reference(m, 0), 0);
    EXPECT_EQ(m->svs[r[2].reference], 6);
    EXPECT_EQ(m->svs[r[2].satellite], 10);  // (10 - 6): the old reference against the new
    EXPECT_EQ(r[2].l1Phase, -before[2].l1Phase);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(m->svs[r[i].reference], 6);
        EXPECT_EQ(r[i].l1Phase, before[i].l1Phase - before[2].l1Phase);
        EXPECT_EQ(r[i].l2Code, before[i].l2Code - before[2].l2Code);
    }
    // Flag bits are kept only where the new reference's record has them too.
    EXPECT_EQ(r[1].flags & OBSREC_L1_PHASE_REJECTED, 0u);
    for (int i : {0, 1, 3}) EXPECT_EQ(r[i].flags & OBSREC_L2_MARKED, 0u);
    EXPECT_EQ(r[0].flags & 0x455u, 0x455u);
    // Nothing usable: no change.
    for (int i = 0; i < 4; ++i) r[i].flags &= ~OBSREC_L1_PHASE;
    EXPECT_EQ(obsmngr_change_reference(m, 0), -1);
    // An epoch without a satellite seen by both receivers has no reference.
    m->epochs[1].count = 0;
    std::memset(m->epochs[1].bySv, 0, sizeof m->epochs[1].bySv);
    Form(1, pair, 0, &count);
    EXPECT_EQ(count, 0);
    log_close();
    const std::string log = suite_testing::readFile(Path("manager.log"));
    EXPECT_NE(log.find("Receiver 2 (NOISELESS) has no noise models"), std::string::npos) << log;
    const std::size_t changed = log.find("Reference satellite changed from 10 to 6");
    ASSERT_NE(changed, std::string::npos) << log;
    // The change ends its own line: the next text starts on a line of its own.
    const std::size_t end = log.find('\n', changed);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(log.substr(changed, end - changed).find("No reference"), std::string::npos) << log;
    EXPECT_EQ(log[end - 1], '.') << log.substr(changed, end - changed);
    EXPECT_NE(log.find("No reference satellite at 518400.000 s of week.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Receiver 2 (NOISELESS) has no noise models in the receiver catalogue.\n"), std::string::npos)
        << log;
}

// An epoch of the file that claims more records than the slots is refused; the current epoch
// stays.
TEST_F(ManagerRules, AnEpochOfTooManyRecordsIsRefused)
{
    Make(1, {5, 7});
    Add(1, 5);
    const std::uint32_t pair[2] = {0, ids[1]};
    std::uint16_t count = 0;
    Form(1, pair, 0, &count);
    for (int i = 0; i < 2; ++i) m->epochs[i].time.seconds += 30;
    Form(1, pair, 0, &count);
    m->loading = 0;  // as after the reader's last epoch
    ASSERT_EQ(obsmngr_move(m, OBSMNGR_FIRST, 1, 1, pair, 0, &count), 0);
    std::vector<std::uint8_t> epoch(m->currentEpoch, m->currentEpoch + m->recordSize), bad = epoch;
    obsmngr_header(bad.data())->count = 200;
    ASSERT_EQ(bfile_write(m->file, 1, bad.data()), 0);
    EXPECT_EQ(obsmngr_move(m, OBSMNGR_NEXT, 1, 1, pair, 0, &count), -1);
    EXPECT_EQ(m->current, 0);
    EXPECT_EQ(std::memcmp(m->currentEpoch, epoch.data(), m->recordSize), 0);
    GpsTime t = m->last;  // the second epoch's place holds the bad one
    EXPECT_EQ(obsmngr_seek(m, &t, 1), -1);
}

// Seeks need a time span: a file of one epoch has none.
TEST_F(ManagerRules, SeekInAFileOfOneEpoch)
{
    Make(1, {5});
    Add(1, 5);
    const std::uint32_t pair[2] = {0, ids[1]};
    std::uint16_t count = 0;
    Form(1, pair, 0, &count);
    const GpsTime t = m->epochs[0].time;
    EXPECT_EQ(obsmngr_seek(m, &t, 1), -1);
    GpsTime near = t;
    EXPECT_EQ(obsmngr_seek_near(m, 1, &near), -1);
}

}  // namespace obs_manager_test
