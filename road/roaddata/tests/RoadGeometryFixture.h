#pragma once
// What the road geometry tests share: the independent answers of the geometry oracle (a Python
// program over scipy) and a road model whose master alignment is fitted from its IPs.
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace road_geometry_test {

inline const Real Deg = RoadPi / 180;

// Runs the oracle over the requests, one answer line per request.
inline std::vector<std::string> Oracle(const std::vector<std::string>& requests)
{
    std::string input;
    for (const std::string& r : requests) input += r + "\n";
    suite_testing::TempDir dir;
    const std::string cmd =
        "/usr/bin/python3 " SUITE_TEST_DATA "/geometry_oracle.py < '" + dir.write("requests.txt", input) + "'";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    std::string line;
    int c;
    while ((c = std::fgetc(p)) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    pclose(p);
    return lines;
}

inline std::vector<double> Numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> v;
    double d;
    while (in >> d) v.push_back(d);
    return v;
}

inline std::string Request(const char* kind, const std::vector<long double>& values)
{
    std::ostringstream out;
    out.precision(17);
    out << kind;
    for (long double v : values) out << ' ' << static_cast<double>(v);
    return out.str();
}

inline HorizIPRecord IPAt(double north, double east)
{
    HorizIPRecord r{};
    r.north = north;
    r.east = east;
    r.entryOuterRadius = r.exitOuterRadius = RoadNull;
    r.curveType = 3;
    r.radius = 1.0;  // what an angle point holds
    return r;
}

// A road model with the master alignment given by its IPs (the first and last without curves).
class RoadAlignmentTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        PagedArrayResetAll();
        CurrentIPRecords() = TCurrentIPRecords{};  // no alignment is being edited yet
        ASSERT_TRUE(CreateRoadModelTables());
    }
    void TearDown() override
    {
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // Builds the chain and fits every curve; answers the record numbers in order.
    std::vector<int> BuildMaster(std::vector<HorizIPRecord> ips, double start)
    {
        RoadModel().masterStart = start;
        return BuildAlignment(0, std::move(ips));
    }
    std::vector<int> BuildAlignment(int alignment, std::vector<HorizIPRecord> ips)
    {
        std::vector<int> numbers;
        int prev = 0;
        for (HorizIPRecord& r : ips) {
            const int n = AllocAlignmentRecord();
            InsertIPAfter(alignment, n, prev, r);
            numbers.push_back(n);
            prev = n;
        }
        const int count = static_cast<int>(numbers.size());
        std::vector<HorizIPRecord> recs(numbers.size());
        for (int i = 0; i < count; ++i) ReadIPRecord(RoadModel().alignmentTable, numbers[i], recs[i]);
        for (int i = 0; i < count; ++i) {
            ComputeIPTangents(i > 0 ? &recs[i - 1] : nullptr, recs[i], i + 1 < count ? &recs[i + 1] : nullptr, false);
            if (i > 0 && i + 1 < count) {
                double value;
                int error;
                EXPECT_TRUE(ComputeIPCurve(recs[i - 1], recs[i], recs[i + 1], count, value, error, true)) << error;
            } else {
                recs[i].ts = recs[i].st = recs[i].sc = recs[i].cs = {recs[i].north, recs[i].east};
            }
            WriteIPRecord(RoadModel().alignmentTable, numbers[i], recs[i]);
        }
        EXPECT_EQ(ComputeIPStations(alignment), TChainResult::Found);
        return numbers;
    }
    // The oracle's path of an alignment: start point and bearing, then (length, curvature at the
    // start, at the end) per element.
    std::vector<long double> OraclePath(const std::vector<int>& numbers)
    {
        std::vector<long double> walk = {0, 0, 0, 0};
        std::vector<HorizIPRecord> recs(numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) ReadIPRecord(RoadModel().alignmentTable, numbers[i], recs[i]);
        walk[0] = recs[0].north;
        walk[1] = recs[0].east;
        walk[2] = recs[0].exitBearing;
        int elements = 0;
        for (std::size_t i = 0; i + 1 < recs.size(); ++i) {
            const HorizIPRecord& a = recs[i];
            const HorizIPRecord& b = recs[i + 1];
            const Real turn = b.deflection > 0 ? 1 : -1;
            auto add = [&](Real len, Real k0, Real k1) {
                walk.insert(walk.end(), {len, k0, k1});
                ++elements;
            };
            add(PointDistance(ToPlane(a.st), ToPlane(b.ts)), 0, 0);
            if (b.curveType == 3 || i + 2 == recs.size()) continue;
            if (b.entrySpiral > 0) add(b.entrySpiral, 0, turn / b.radius);
            if (b.arcLength > 0) add(b.arcLength, turn / b.radius, turn / b.radius);
            if (b.exitSpiral > 0) add(b.exitSpiral, turn / b.radius, 0);
        }
        walk[3] = elements;
        return walk;
    }
};


}  // namespace road_geometry_test
