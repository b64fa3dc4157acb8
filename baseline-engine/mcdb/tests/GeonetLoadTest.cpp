// The GEONET pair loaded end to end: observation file records, counts against the RINEX files,
// each epoch's code position against RTKLIB's single-point solution, segments and stations.
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "components/nardo/nardo.h"
#include "testing/FerrixGeonetPair.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace geonet_load_test {

using suite_testing::FerrixGeonetPair;
using suite_testing::GeonetFile;

// The stored epochs of a file, by milliseconds of week.
std::map<std::uint32_t, McdbEpoch> StoredEpochs(std::uint32_t id)
{
    std::map<std::uint32_t, McdbEpoch> out;
    NardoTask* task = mcdb_task();
    if (!task || mc_cdbi_find(id, nullptr) != 0) return out;
    NardoAddress file = 0;
    if (nardo_current_address(&file, 0, task) != NARDO_OK) return out;
    if (nardo_set_owner(20001, file, 0, task) != NARDO_OK) return out;
    for (int status = nardo_first_member(20001, 0, task); status == NARDO_OK;
         status = nardo_next_member(20001, 0, task)) {
        std::uint8_t image[MCDB_EPOCH_IMAGE];
        if (nardo_read(image, 0, task) != NARDO_OK) break;
        McdbEpoch e;
        mcepoch_from_image(image, &e);
        out[e.milliseconds] = e;
    }
    return out;
}

// RTKLIB's single-point positions of the file (ionosphere-free, Saastamoinen, broadcast orbits,
// mask 0) by second of day.
std::map<long, std::array<double, 3>> RtklibPositions(const suite_testing::TempDir& dir, const GeonetFile& f)
{
    const std::string conf =
        dir.write("spp.conf", "pos1-ionoopt =dual-freq\npos1-tropopt =saas\npos1-elmask =0\npos1-navsys =1\n");
    int status = 0;
    const std::string out = suite_testing::RunCommand("rnx2rtkp -k " + conf + " -p 0 -e -m 0 -sys G " + f.obs + " " +
                                                          f.nav + " 2>/dev/null",
                                                      &status);
    std::map<long, std::array<double, 3>> positions;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%') continue;
        int y, mo, d, h, mi;
        double s, x, yy, z;
        if (std::sscanf(line.c_str(), "%d/%d/%d %d:%d:%lf %lf %lf %lf", &y, &mo, &d, &h, &mi, &s, &x, &yy, &z) == 9)
            positions[std::lround(h * 3600 + mi * 60 + s)] = {x, yy, z};
    }
    return positions;
}

class GeonetLoad : public FerrixGeonetPair {};

TEST_F(GeonetLoad, BothFilesLoadWithTheirSpansMasksFlagsAndCounts)
{
    for (const GeonetFile& f : files) {
        SCOPED_TRACE(f.marker);
        EXPECT_EQ(f.loadResult, 0) << f.loadError;
        EXPECT_EQ(f.ephemerisResult, 0);
        EXPECT_EQ(f.segmentsWritten, 1);
        const long ours[8] = {f.totals[SEGC_L1], f.totals[SEGC_L1_SQUARED], f.totals[SEGC_C1], f.totals[SEGC_P1],
                              f.totals[SEGC_L2], f.totals[SEGC_L2_SQUARED], f.totals[SEGC_C2], f.totals[SEGC_P2]};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ours[i], f.counts[i]) << "count " << i;
        EXPECT_EQ(f.totals[SEGC_EPOCHS], 120);
    }
    const std::uint32_t ids[2] = {1, 2};
    ObsFileInfo info[2] = {};
    ASSERT_EQ(mcqcdb_read_selected(ids, 2, info), 0);
    for (int i = 0; i < 2; ++i) {
        const GeonetFile& f = files[i];
        SCOPED_TRACE(f.marker);
        EXPECT_EQ(info[i].epochCount, 120u);
        EXPECT_EQ(f.epochs, 120);
        EXPECT_EQ(info[i].start.week, f.start.week);
        EXPECT_DOUBLE_EQ(info[i].start.seconds, f.start.seconds);
        EXPECT_DOUBLE_EQ(info[i].end.seconds, f.end.seconds);
        std::uint32_t l1 = 0, l2 = 0;
        for (int k = 0; k < info[i].l1SvCount; ++k) l1 |= 1u << (info[i].l1Svs[k] - 1);
        for (int k = 0; k < info[i].l2SvCount; ++k) l2 |= 1u << (info[i].l2Svs[k] - 1);
        EXPECT_EQ(l1, f.l1Mask);
        EXPECT_EQ(l2, f.l2Mask);
        EXPECT_EQ(info[i].l1Observables, 0x06);
        EXPECT_EQ(info[i].l2Observables, 0x0A);
        EXPECT_FLOAT_EQ(info[i].firstInterval, 30.0f);
        EXPECT_FLOAT_EQ(info[i].secondInterval, 30.0f);
        // One static segment: the counter of Static and FastStatic segments.
        EXPECT_EQ(info[i].segmentCounters[3], 1);
        EXPECT_EQ(info[i].fileFlags & 3u, 0u);
    }
}

TEST_F(GeonetLoad, EveryEpochsCodePositionAgreesWithRtklibsSinglePointSolution)
{
    for (const GeonetFile& f : files) {
        SCOPED_TRACE(f.marker);
        const auto stored = StoredEpochs(f.id);
        const auto reference = RtklibPositions(dir, f);
        ASSERT_EQ(stored.size(), 120u);
        ASSERT_GE(reference.size(), 110u);
        std::vector<double> differences;
        for (const auto& [ms, e] : stored) {
            const long second = std::lround(std::fmod(ms / 1000.0, 86400.0));
            const auto it = reference.find(second);
            if (it == reference.end()) continue;
            const double d = std::hypot(e.x - it->second[0], e.y - it->second[1], e.z - it->second[2]);
            // The navigation's troposphere term and its unweighted solution part from RTKLIB's
            // Saastamoinen model and elevation weights at satellites a few degrees high.
            EXPECT_LT(d, 12.0) << "at " << second;
            differences.push_back(d);
            EXPECT_GT(e.pdopTenths, 0);
            EXPECT_NE(e.svMask, 0u);
        }
        ASSERT_FALSE(differences.empty());
        std::sort(differences.begin(), differences.end());
        EXPECT_LT(differences[differences.size() / 2], 3.5);
        std::printf("%s: %zu epochs compared, median %.2f m, largest %.2f m\n", f.marker.c_str(), differences.size(),
                    differences[differences.size() / 2], differences.back());
    }
}

TEST_F(GeonetLoad, EachFileHasOneStaticSegmentOnItsStation)
{
    for (const GeonetFile& f : files) {
        SCOPED_TRACE(f.marker);
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(f.id), MCDB_READ);
        ASSERT_NE(set, nullptr);
        int count = 0;
        for (McdbNode* node = mcdbseg_move(set, MCDB_FIRST); node; node = mcdbseg_move(set, MCDB_NEXT)) {
            ++count;
            std::uint8_t kind = 9;
            char name[21] = {};
            std::int32_t occupation = 0, epochs = 0, flags = 0;
            GpsTime start{}, end{};
            mcdbseg_get_field(node, 1, &kind);
            mcdbseg_get_field(node, 6, name);
            mcdbseg_get_field(node, 3, &occupation);
            mcdbseg_get_field(node, 13, &epochs);
            mcdbseg_get_field(node, 4, &flags);
            mcdbseg_get_field(node, 7, &start);
            mcdbseg_get_field(node, 8, &end);
            EXPECT_EQ(kind, SEGMENT_STATIC);
            EXPECT_STREQ(name, f.marker.c_str());
            EXPECT_EQ(occupation, static_cast<std::int32_t>(100 + f.id));
            EXPECT_EQ(epochs, 120);
            EXPECT_EQ(flags & SEGMENT_NO_PAIRING, 0);
            EXPECT_NEAR(start.seconds, f.start.seconds, 1e-6);
            EXPECT_NEAR(end.seconds, f.end.seconds, 1e-6);
            PositionRecord p{};
            ASSERT_EQ(mcdbseg_get_field(node, 22, &p), 0);  // the first position
            EXPECT_LT(std::hypot(p.x - f.x, p.y - f.y, p.z - f.z), 30.0);
        }
        EXPECT_EQ(count, 1);
        mcdbseg_close(set);
    }
    McdbRecordSet* stations = mcdbstn_open(-1, MCDB_READ);
    ASSERT_NE(stations, nullptr);
    for (const GeonetFile& f : files) {
        McdbNode* node = mcdbstn_find_by_name(stations, f.marker.c_str());
        ASSERT_NE(node, nullptr) << f.marker;
        PositionRecord given{};
        std::int32_t pointId = 0;
        mcdbstn_get_field(node, 5, &given);
        mcdbstn_get_field(node, 2, &pointId);
        EXPECT_EQ(pointId, static_cast<std::int32_t>(500 + f.id));
        EXPECT_NEAR(given.x, f.x, 0.01);
        EXPECT_NEAR(given.y, f.y, 0.01);
        EXPECT_NEAR(given.z, f.z, 0.01);
    }
    mcdbstn_close(stations);
}

// The host's occupation of 0759 is a stop of kinematic work (host bit 11, the entry's 0x2000) and
// selects ten minutes less at each end than the file holds.
class GeonetKinStatic : public FerrixGeonetPair {
protected:
    void adjustHost() override
    {
        host.answer(DBQ_OCCUPATION, [this](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryOccupation*>(r);
            const GeonetFile* f = fileOf(q->id - 100);
            if (!f) return LRESULT{0};
            q->times[0] = q->times[2] = f->start;
            q->times[1] = q->times[3] = f->end;
            q->flags = 0x04;
            if (f->id == 1) {
                q->flags = 0x0804;
                gps_time_add(&q->times[2], 600);
                gps_time_add(&q->times[3], -600);
            }
            return LRESULT{1};
        });
    }
};

TEST_F(GeonetKinStatic, TheOccupationDecidesTheKindAndNarrowsTheSpan)
{
    ASSERT_EQ(files[0].loadResult, 0);
    ASSERT_EQ(files[1].loadResult, 0);
    for (const GeonetFile& f : files) {
        SCOPED_TRACE(f.marker);
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(f.id), MCDB_READ);
        ASSERT_NE(set, nullptr);
        McdbNode* node = mcdbseg_move(set, MCDB_FIRST);
        ASSERT_NE(node, nullptr);
        std::uint8_t kind = 9;
        GpsTime start{}, end{};
        std::int32_t epochs = 0;
        mcdbseg_get_field(node, 1, &kind);
        mcdbseg_get_field(node, 7, &start);
        mcdbseg_get_field(node, 8, &end);
        mcdbseg_get_field(node, 13, &epochs);
        EXPECT_EQ(mcdbseg_move(set, MCDB_NEXT), nullptr);
        mcdbseg_close(set);
        EXPECT_EQ(epochs, 120);  // the data's epochs, whatever the span
        if (f.id == 1) {
            EXPECT_EQ(kind, SEGMENT_KINEMATIC_STATIC);
            EXPECT_NEAR(start.seconds, f.start.seconds + 600, 1e-3);
            EXPECT_NEAR(end.seconds, f.end.seconds - 600, 1e-3);
        } else {
            EXPECT_EQ(kind, SEGMENT_STATIC);
            EXPECT_NEAR(start.seconds, f.start.seconds, 1e-3);
        }
    }
    const std::uint32_t ids[2] = {1, 2};
    ObsFileInfo info[2] = {};
    ASSERT_EQ(mcqcdb_read_selected(ids, 2, info), 0);
    EXPECT_EQ(info[0].segmentCounters[1], 1);  // a KinStatic segment
    EXPECT_EQ(info[1].segmentCounters[3], 1);  // a Static one
}

}  // namespace geonet_load_test
