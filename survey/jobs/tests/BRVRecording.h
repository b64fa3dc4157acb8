/*
 * Records what the BRV reader hands to its import writer, so that tests can compare it without a
 * database or file behind it. The main writer takes coordinates, offsets and stake-out runs, while
 * its inner observation writer takes set-ups, shots and backsights. Both append to the same list,
 * which keeps the order between the two kinds of call visible. First coordinates go to a list of
 * their own and do not show up in that order. The records of a stake-out run are broken down into
 * plain numbers during the call, and Of picks out the calls of one kind.
 */
#pragma once
// A BRV import writer that writes nothing: it keeps every call of the reader as a line of text
// (and the values apart), for the reader tests and the fuzz target.
#include "survey/dcimport/tSDRRecords.h"
#include "survey/jobs/tBRVImportWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace brvtest {

// Null becomes "-" so that it cannot be taken for a number. Nine significant digits hide rounding
// noise in the last places.
inline std::string Num(double v)
{
    if (IsNullDouble(v)) return "-";
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// The meaning of values depends on kind: obs holds direction, zenith angle, slope distance, face
// and backsight mark; bs holds azimuth, reading and face; coord holds north, east, height and
// quality; atm holds temperature and pressure.
struct tCall {
    std::string kind;  // station end bs obs target atm coord so stake
    std::string name, code;
    std::vector<double> values;
    std::vector<int> records;  // stake-out: the record kinds in order
    // Runs parallel to records, one entry per record. The entry is empty for a record type that
    // StakeOut does not take apart.
    std::vector<std::vector<double>> recordValues;
    std::string lineName;
};

class tRecordingObs : public tTerrObsWriter {
public:
    // The base class gets null for both arguments, so the overrides below must not call into it.
    // The list belongs to the owning writer and has to outlive this object.
    explicit tRecordingObs(std::vector<tCall>& calls) : tTerrObsWriter(nullptr, nullptr), calls_(calls) {}
    void EndStation() override { calls_.push_back({"end"}); }
    void AddObservation(tTerrObservation o) override
    {
        calls_.push_back({"obs", o.targetName.str(), o.targetCode.str(),
                          {o.horizontalAngle, o.verticalAngle, o.slopeDistance, double(o.face),
                           double(o.backsightCandidate)}});
    }
    void SetStation(tString name, tString code, double ih) override { calls_.push_back({"station", name.str(), code.str(), {ih}}); }
    void SetBacksightReading(tString name, tString code, double azimuth, double reading, std::int32_t face) override
    {
        calls_.push_back({"bs", name.str(), code.str(), {azimuth, reading, double(face)}});
    }
    void SetTarget(double height, double, double, std::uint8_t flag) override
    {
        calls_.push_back({"target", "", "", {height, double(flag)}});
    }
    void SetAtmosphere(double t, double p) override { calls_.push_back({"atm", "", "", {t, p}}); }
    void SetCurvatureRefraction(std::int32_t flag, double k, double r) override
    {
        calls_.push_back({"corrections", "", "", {double(flag), k, r}});
    }

private:
    std::vector<tCall>& calls_;
};

class tRecordingWriter : public tBRVImportWriter {
public:
    // obs_ is declared after calls, so the list it refers to is built before it and destroyed
    // after it.
    tRecordingWriter() : tBRVImportWriter(nullptr), obs_(calls) {}
    void Begin() override {}
    void Finish() override {}
    void Abandon() override {}
    tTerrObsWriter& Observations() override { return obs_; }
    // Kept out of calls, so tests that compare the call order are not affected by it.
    void FirstCoordinate(const std::string& name, double, double, double) override { firstCoordinates.push_back(name); }
    void Coordinate(const std::string& name, const std::string& code, double n, double e, double z, int q) override
    {
        calls.push_back({"coord", name, code, {n, e, z, double(q)}});
    }
    void StationOffset(const std::string& name, const std::string& line, double s, double o, double z) override
    {
        tCall c{"so", name, "", {s, o, z}};
        c.lineName = line;
        calls.push_back(c);
    }
    void StakeOut(const std::string& name, const std::string& code, tStakeOutList& list) override
    {
        tCall c{"stake", name, code};
        for (int i = 0; i < list.GetSize(); ++i) {
            const tSDR_BaseRecord* r = list[i];
            // The kind is noted for every record, also for those whose values are not read below;
            // records and recordValues therefore keep the same length.
            c.records.push_back(r->kind);
            std::vector<double> v;
            if (auto* a5 = dynamic_cast<const tSDRRecordCodeA5*>(r)) v = {a5->distance1, a5->distance2, a5->distance3};
            if (auto* a6 = dynamic_cast<const tSDRRecordCodeA6*>(r)) v = {a6->azimuth, a6->distance1, a6->distance2};
            if (auto* a1 = dynamic_cast<const tSDRRecordCodeA1*>(r)) {
                v = {double(a1->digit1), a1->distance1, a1->distance2, a1->distance3};
                // The name of a reference line is found inside this record, not among the
                // arguments, so a run without such a record has an empty lineName.
                c.lineName = a1->text1.str();
            }
            if (auto* a7 = dynamic_cast<const tSDRRecordCodeA7*>(r)) v = {a7->distance1, a7->distance2, a7->distance3, a7->grade1};
            if (auto* c9 = dynamic_cast<const tSDRRecordCodeC9*>(r)) v = {c9->grade1, c9->distance1, c9->distance2, c9->distance3};
            if (auto* b0 = dynamic_cast<const tSDRRecordCodeB0*>(r))
                v = {b0->distance1, b0->distance2, b0->distance3, b0->distance4, b0->distance5, b0->distance6};
            c.recordValues.push_back(v);
        }
        calls.push_back(c);
    }
    bool SouthAzimuth() const override { return south; }
    // Leaves the pair as it is, so tests see the very numbers of the job.
    void ToProjectNorthEast(double&, double&) const override {}

    // Calls of the kind, in order.
    std::vector<tCall> Of(const std::string& kind) const
    {
        // Returns copies, which stay usable after a further Run has replaced the writer.
        std::vector<tCall> out;
        for (const auto& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }

    std::vector<tCall> calls;
    std::vector<std::string> firstCoordinates;
    // To be set before the reader is asked for azimuths; it selects the south-based conversion.
    bool south = false;

private:
    tRecordingObs obs_;
};

} // namespace brvtest
