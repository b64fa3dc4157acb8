#pragma once
// The GEONET pair 0759 and 3040 loaded into a fresh observables database, for the engine's tests.
//
// The RINEX files of baseline-engine/observations/tests/data/gnss are converted at test time by
// the suite's own conversion (DoRinexToDAT: receiver data and ".eph" files) into the test's
// folder; the test tool rnx2dat.py reads the RINEX headers and epochs for the values the tests
// compare with. The loads run
// inside an engine run with a scripted host that answers the project database questions from the
// RINEX headers: the file's span and its receiver family (the receiver type of the converted
// file), one occupation over the whole file, its point named after the marker with the header
// position (antenna "NONE", height 0). Each file's load result, segment totals and the header
// values are kept for the tests.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcnav.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "components/vexlor/RinexToDat.h"
#include "testing/FerrixHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace suite_testing {

// The tool's folder and the RINEX files, from the folder a test program runs in.
inline std::string GeonetRoot() { return std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests"; }

// Converts a RINEX observation file (with its navigation file, or none) into a receiver data file
// by the suite's own conversion, the ephemeris file beside it; "" when written, else why not.
inline std::string ConvertRinex(const std::string& obs, const std::string& nav, const std::string& dat)
{
    const char* files[4] = {obs.c_str(), nav.empty() ? nullptr : nav.c_str(), nullptr, dat.c_str()};
    char message[256] = "";
    if (DoRinexToDAT(files, message, nullptr, nullptr, nullptr) == 0) return std::string();
    return message[0] ? std::string(message) : std::string("the conversion failed");
}

// Runs a command and answers its standard output; the exit status into status when given.
inline std::string RunCommand(const std::string& command, int* status = nullptr)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        const int rc = pclose(p);
        if (status) *status = rc;
    } else if (status) {
        *status = -1;
    }
    return out;
}

// Reads a RINEX observation file with rnx2dat.py and prints what the host and the tests need;
// see GeonetFile for the values in order.
inline const char* const kGeonetScript = R"(import sys
sys.path.insert(0, sys.argv[1])
import rnx2dat
obs = sys.argv[2]
header, epochs = rnx2dat.read_observations(obs)
x, y, z = (float(v) for v in header['APPROX POSITION XYZ'].split()[:3])
lat, lon, h = rnx2dat.geodetic(x, y, z)
(w0, s0), _, _ = epochs[0]
(w1, s1), _, _ = epochs[-1]
c = [0] * 8  # L1 L1^2 C1 P1 L2 L2^2 C2 P2, as the receiver data file's blocks count them
l1mask = l2mask = 0
for _, _, obsl in epochs:
    for sat, v in obsl:
        if sat[0] not in ' G':
            continue
        sv = int(sat[1:])
        code = v['C1'][0] if 'C1' in v else 0.0
        l1mask |= 1 << (sv - 1)
        if 'L1' in v:
            c[0] += 1
        if code > 300000:
            c[2] += 1
        if 'L2' in v or 'P2' in v:
            l2mask |= 1 << (sv - 1)
            if code > 300000 and 'L2' in v and 'P2' in v:
                c[4] += 1
                c[7] += 1
            else:
                c[5] += 1
print(w0, repr(s0), w1, repr(s1), repr(lat), repr(lon), repr(h), repr(x), repr(y), repr(z), len(epochs),
      l1mask, l2mask, *c, rnx2dat.receiver_type(header))
)";

struct GeonetFile {
    std::uint32_t id = 0;
    std::string marker;  // "0759", "3040"
    std::string obs, nav, dat, eph;
    GpsTime start{}, end{};
    double latitude = 0, longitude = 0, height = 0;  // degrees, m
    double x = 0, y = 0, z = 0;
    int epochs = 0;
    std::uint32_t l1Mask = 0, l2Mask = 0;
    long counts[8] = {};
    std::int32_t receiverType = 0;  // the catalogue type the converted file's receiver record holds
    // what the load gave
    int loadResult = -99;
    std::int32_t loadError = 0;
    std::int32_t totals[SEGC_COUNT] = {};
    std::int32_t segmentsWritten = 0;
    int ephemerisResult = -99;
};

class FerrixGeonetPair : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        ProjInfoBlock block{};
        block.projectId = 1;
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        projinfo_free_all();
        projinfo_set(&block);
        prjdb_reset_state();
        log_set_file_name(Path("ferrix.log").c_str());
        const std::string script = dir.write("geonet.py", kGeonetScript);
        const char* markers[2] = {"0759", "3040"};
        for (int i = 0; i < 2; ++i) {
            GeonetFile& f = files[i];
            f.id = static_cast<std::uint32_t>(i + 1);
            f.marker = markers[i];
            f.obs = GeonetRoot() + "/data/gnss/" + f.marker + "0920.05o";
            f.nav = GeonetRoot() + "/data/gnss/" + f.marker + "0920.05n";
            f.dat = Path(f.marker + "0920.dat");
            f.eph = Path(f.marker + "0920.eph");
            adjustFile(f);
            // The suite's conversion writes the receiver data file and its ephemeris file beside it.
            ASSERT_EQ(ConvertRinex(f.obs, f.nav, f.dat), "");
            int status = 0;
            const std::string out = RunCommand("/usr/bin/python3 " + script + " " + GeonetRoot() + "/tools " + f.obs,
                                               &status);
            ASSERT_EQ(status, 0) << out;
            std::istringstream in(out);
            int w0 = 0, w1 = 0;
            in >> w0 >> f.start.seconds >> w1 >> f.end.seconds >> f.latitude >> f.longitude >> f.height >> f.x >> f.y >>
                f.z >> f.epochs >> f.l1Mask >> f.l2Mask;
            for (long& c : f.counts) in >> c;
            in >> f.receiverType;
            ASSERT_TRUE(in) << out;
            f.start.week = static_cast<std::int16_t>(w0);
            f.end.week = static_cast<std::int16_t>(w1);
        }
        answerFromHeaders();
        adjustHost();
        session = ferrix_CreateSession();
        ferrix_seams().run_session = [this](FerrixSession*) {
            loadAll();
            return 0;
        };
        // The loaded database stays open for the test: no end-of-run clean-up.
        ferrix_seams().run_cleanup = nullptr;
        ASSERT_EQ(ferrix_Process(host.window(), session), 0);
        ASSERT_TRUE(host.waitFinished());
        ASSERT_EQ(host.exitCode(), 0);
    }
    void TearDown() override
    {
        ferrix_run_shutdown();
        ferrix_DeleteSession(session);
        mcldcdb_reset_state();
        mcldseg_reset_state();
        mcnav_reset_state();
        prjdb_reset_state();
        ephio_reset_state();
        progress_reset_state();
        McdbTest::TearDown();
        log_reset_state();
    }
    // A test's changes to the host's answers before the loads.
    virtual void adjustHost() {}
    // A test's change of a file before its conversion (another RINEX file in f.obs).
    virtual void adjustFile(GeonetFile& /*f*/) {}
    // Opens a new database and loads both files, each followed by its ephemeris file.
    virtual void loadAll()
    {
        if (mcdb_create("run") != 0 || mcdb_open("run") != 0) return;
        for (GeonetFile& f : files) {
            f.loadResult = mcldcdb_load(f.id, f.dat.c_str(), 0, nullptr, nullptr, 0);
            f.loadError = mcdb_last_error();
            mcldseg_totals(&f.segmentsWritten, nullptr, f.totals, nullptr, nullptr);
            f.ephemerisResult = mcldeph_load(f.eph.c_str());
        }
    }
    const GeonetFile* fileOf(std::int32_t id) const
    {
        for (const GeonetFile& f : files)
            if (static_cast<std::int32_t>(f.id) == id) return &f;
        return nullptr;
    }
    void answerFromHeaders()
    {
        host.answer(DBQ_FILE, [this](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryFile*>(r);
            const GeonetFile* f = fileOf(q->key);
            if (!f) return LRESULT{0};
            q->start = f->start;
            q->end = f->end;
            q->family = f->receiverType;  // the receiver record's type, as a project records it
            q->interval = 30;
            std::snprintf(q->receiver, sizeof q->receiver, "GEONET %s", f->marker.c_str());
            return LRESULT{1};
        });
        host.answer(DBQ_OCCUPATIONS_OF_FILE, [this](std::int32_t* r) {
            auto* list = reinterpret_cast<DbList*>(r);
            if (!fileOf(list->owner)) return LRESULT{0};
            if (!list->ids)
                list->count = 1;
            else
                list->ids[0] = 100 + list->owner;
            return LRESULT{1};
        });
        host.answer(DBQ_OCCUPATION, [this](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryOccupation*>(r);
            const GeonetFile* f = fileOf(q->id - 100);
            if (!f) return LRESULT{0};
            q->times[0] = q->times[2] = f->start;
            q->times[1] = q->times[3] = f->end;
            q->flags = 0x04;  // ready, with its point
            q->antennaHeight = 0;
            q->method = 0;
            q->antennaType = 0;
            return LRESULT{1};
        });
        auto fill = [](QueryPointFields& p, const GeonetFile& f) {
            p.id = 500 + static_cast<std::int32_t>(f.id);
            std::snprintf(p.name, sizeof p.name, "%s", f.marker.c_str());
            std::snprintf(p.code, sizeof p.code, "%s", f.marker.c_str());
            std::snprintf(p.description, sizeof p.description, "GEONET %s", f.marker.c_str());
            p.latitude = f.latitude;
            p.longitude = f.longitude;
            p.height = f.height;
            p.positionKind = 90;
        };
        host.answer(DBQ_POINT_OF_OCCUPATION, [this, fill](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryPointOfOccupation*>(r);
            const GeonetFile* f = fileOf(q->occupation - 100);
            if (!f) return LRESULT{0};
            fill(q->point, *f);
            return LRESULT{1};
        });
        host.answer(DBQ_POINT, [this, fill](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryPoint*>(r);
            for (const GeonetFile& f : files)
                if (q->point.id == 500 + static_cast<std::int32_t>(f.id) || f.marker == q->point.name) {
                    fill(q->point, f);
                    return LRESULT{1};
                }
            return LRESULT{0};
        });
        host.answer(DBQ_OCCUPATIONS_OF_POINT, [this](std::int32_t* r) {
            auto* list = reinterpret_cast<DbList*>(r);
            const GeonetFile* f = fileOf(list->owner - 500);
            if (!f) return LRESULT{0};
            if (!list->ids)
                list->count = 1;
            else
                list->ids[0] = 100 + static_cast<std::int32_t>(f->id);
            return LRESULT{1};
        });
        host.answer(QUERY_APPROVE_PAIR, [](std::int32_t*) { return LRESULT{1}; });
    }

    FerrixHost host;
    FerrixSession* session = nullptr;
    GeonetFile files[2];
};

}  // namespace suite_testing
