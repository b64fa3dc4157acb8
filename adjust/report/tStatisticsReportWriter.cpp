// The first block of the adjustment report: the style's settings, the statistical summary, the
// observation statistics per kind with their variance component groups, and the weighting
// strategies the adjustment applied.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/report/tAdjustReport.h"
#include "adjust/report/tReportFields.h"
#include "adjust/shell/tErrorPropagationConverter.h"
#include "framework/app/tReporterHTML.h"
#include "adjustment-engine/Keltor.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tProjCfg.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using adjust_report::kNull;
using adjust_report::ReadInt32;
using adjust_report::ReadReal;

class tStatisticsReportCustomization : public tAdjustFieldCustomization {
public:
    explicit tStatisticsReportCustomization(tAdjustNetwork* network)
        : network(network), subNetCount(adjust_report::SubNetworkCount(network ? network->Handle() : 0))
    {
        AddField("PointNum", sftLong, &pointNum);
        AddField("PointName", sftString, &pointName);
        AddField("ToEndIterations", 190, &toEndIterations);
        AddField("FinalConvergenceCutoff", 190, &finalConvergenceCutoff);
        AddField("ConstantTerm", 150, &constantTerm);
        AddField("ScaleOnLinearError", sftDouble, &scaleOnLinearError, true);
        AddField("ConstantTerm3", 150, &constantTerm3);
        AddField("ScaleOnLinearError3", sftDouble, &scaleOnLinearError3, true);
        AddField("ComputeGeoidCorrelations", sftBoolean, &computeGeoidCorrelations);
        AddField("ElevationErrorsUsed", sftString, &elevationErrorsUsed);
        AddField("123DAdjustment", sftString, &adjustment123D);
        AddField("PropogatedLinearError3", sftString, &propagated3);
        AddField("PropogatedLinearError", sftString, &propagated);
        AddField("StyleName", sftString, &styleName);
        AddField("NetworkRefFactor", sftDouble, &networkRefFactor, true);
        AddField("ChiSquareTest", sftString, &chiSquareTest);
        AddField("NumIterationsString", sftString, &numIterations);
        AddField("DegreesOfFreedom", sftDouble, &degreesOfFreedom, true);
        AddField("ObsNum", sftLong, &obsNum);
        AddField("ObsID", sftString, &obsID);
        AddField("GPSRefFactor", sftDouble, &gpsRefFactor, true);
        AddField("GPSRedundancyNum", sftDouble, &gpsRedundancy, true);
        const char* const groupNames[5] = {"Angle", "TrigElev", "Distance", "Elev", "Azimuth"};
        for (int i = 0; i < 5; ++i) {
            refFactorNames[i] = std::string(groupNames[i]) + "RefFactor";
            AddField(refFactorNames[i].c_str(), sftDouble, &groupRefFactor[i], true);
        }
        for (int i = 0; i < 5; ++i) {
            rFactorNames[i] = std::string(groupNames[i]) + "RFactor";
            AddField(rFactorNames[i].c_str(), sftDouble, &groupRFactor[i], true);
        }
        AddField("VCGID", sftLong, &vcgID);
        AddField("VCGType", sftString, &vcgType);
        AddField("VCGName", sftString, &vcgName);
        AddField("VCGRefFactor", sftDouble, &vcgRefFactor, true);
        AddField("VCGRedundancyNum", sftDouble, &vcgRedundancy, true);
        AddField("ObsRefFactor", sftDouble, &vcgRefFactor, true);
        AddField("ObsRedundancyNum", sftDouble, &vcgRedundancy, true);
        AddField("WeightingObsTypePrompt", sftString, &weightingPrompt);
        AddField("ScalarWeightingStrategy", sftString, &scalarStrategy);
        AddField("WeightSetPrompt", sftString, &weightSetPrompt);
        AddField("WeightSetValue", sftDouble, &weightSetValue, true);
        AddField("AntennaHeightError", sftDistance, &antennaHeightError);
        AddField("CenteringError", sftDistance, &centeringError);
        AddField("SubNet", sftString, &subNet);
        AddField("Datum", sftString, &datum);
        if (network) datum = network->Settings().DatumName();
        pointName = tAdjustNetwork::PointName("");
    }

    void SetSubNet(int n) { subNet = adjust_report::SubNetText(subNetCount, n); }

    tAdjustNetwork* network;
    int subNetCount;
    std::int32_t pointNum = -1, obsNum = -1, vcgID = -1, computeGeoidCorrelations = 0;
    tString pointName, elevationErrorsUsed = "?", adjustment123D = "?", propagated3 = "?", propagated = "?",
                       styleName = "?", chiSquareTest = "?", numIterations = "?", obsID, vcgType = "?",
                       vcgName = "?", weightingPrompt = "?", scalarStrategy = "?", weightSetPrompt = "?", subNet, datum;
    double toEndIterations = kNull, finalConvergenceCutoff = kNull, constantTerm = kNull, scaleOnLinearError = kNull,
           constantTerm3 = kNull, scaleOnLinearError3 = kNull, networkRefFactor = kNull, degreesOfFreedom = kNull,
           gpsRefFactor = kNull, gpsRedundancy = kNull, vcgRefFactor = kNull, vcgRedundancy = kNull,
           weightSetValue = kNull, antennaHeightError = kNull, centeringError = kNull;
    double groupRefFactor[5] = {kNull, kNull, kNull, kNull, kNull};
    double groupRFactor[5] = {kNull, kNull, kNull, kNull, kNull};
    std::string refFactorNames[5], rFactorNames[5];
};

// A row of a variance component group table.
struct VarianceRow {
    tString name;
    std::int32_t id = 0;
    std::int32_t kind = 0;
    double first = kNull;
    double second = kNull;
};

// The rows of the groups of a record type; value picks the reals of a row.
template <class Value>
std::vector<VarianceRow> VarianceRows(tStatisticsReportCustomization& c, int groups, int type, Value value)
{
    std::vector<VarianceRow> rows;
    const int handle = c.network->Handle();
    for (int g = 0; g <= groups; ++g) {
        unsigned char record[104] = {};
        if (!KeltorNetworkCalls().GetVarianceComponentGroupInfo(handle, g, 2, record)) continue;
        c.vcgID = ReadInt32(record, 36);
        if (ReadInt32(record, 4) != type) continue;
        VarianceRow row;
        const std::string engineName = adjust_report::ReadText(record, 8, 12);
        row.name = tString(MakePlainText(tAdjustNetwork::VarianceGroupName(engineName.c_str()).GetString()));
        long id = 0, kind = 0;
        std::sscanf(engineName.c_str(), "%ld %ld", &id, &kind);
        row.id = static_cast<std::int32_t>(id);
        row.kind = static_cast<std::int32_t>(kind);
        value(record, row);
        rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const VarianceRow& a, const VarianceRow& b) {
        return a.id != b.id ? a.id < b.id : a.kind < b.kind;
    });
    return rows;
}

void WriteVarianceTable(tReporterBase& reporter, tStatisticsReportCustomization& c, int groups, int type)
{
    const auto rows = VarianceRows(c, groups, type, [](const unsigned char* record, VarianceRow& row) {
        row.first = ReadReal(record, 56);
        row.second = ReadReal(record, 64);
    });
    if (rows.empty()) return;
    reporter.OutputSection("VCGHeader", &c);
    reporter.OutputSection("VCGTableHeader", &c);
    for (const VarianceRow& row : rows) {
        c.vcgName = row.name;
        c.vcgRefFactor = row.first;
        c.vcgRedundancy = row.second;
        reporter.OutputSection("VCGTableRow", &c);
    }
    reporter.OutputSection("VCGTableFooter", &c);
}

// The first engine observation of a GPS entry, when it is listed (readable, not flagged 0x10 or
// 0x20).
bool ListedVector(tNetObservations& observations, int handle, const tNetObservationEntry& entry, std::int32_t& first)
{
    tObservationLink link;
    if (entry.groupKind != 0 || !observations.FindLink(entry.first, link)) return false;
    KT_ObservationInfo info{};
    if (KeltorNetworkCalls().GetObservationInfoByHandle(handle, link.handles[0], &info) != 0) return false;
    if (info.status & 0x30) return false;
    first = link.handles[0];
    return true;
}

void WriteGPSStatisticsTable(tReporterBase& reporter, tStatisticsReportCustomization& c)
{
    tNetObservations& observations = c.network->ObservationsAsTheyAre();
    reporter.OutputSection("GPSObservationStatsTableHeader", &c);
    for (int i = 0; i < observations.EntryCount(); ++i) {
        tNetObservationEntry entry;
        std::int32_t first = 0;
        if (!observations.GetEntry(i, entry) || !ListedVector(observations, c.network->Handle(), entry, first)) continue;
        c.obsNum = static_cast<std::int32_t>(entry.first.recordID);
        c.obsID = tPacketUtility().RecordHandleSummary(entry.first);
        KT_ObservationResults results{};
        if (observations.ObservationResults(first, results)) {
            c.vcgRefFactor = results.referenceFactor;
            c.vcgRedundancy = results.redundancyNumber;
        } else {
            c.vcgRefFactor = c.vcgRedundancy = kNull;
        }
        reporter.OutputSection("GPSObservationStatsTableRow", &c);
    }
    reporter.OutputSection("GPSObservationStatsTableFooter", &c);
}

void WriteTerrestrialGroups(tReporterBase& reporter, tStatisticsReportCustomization& c, const KT_NetworkResults& results)
{
    tNetObservations& observations = c.network->ObservationsAsTheyAre();
    const tAdjustObservationDefaults& defaults = c.network->ObservationDefaults();
    const bool gps = observations.Has(0) != 0;
    const bool twoD = gps || defaults.performTwoDAdjustment;
    const bool oneD = gps || defaults.performOneDAdjustment;
    // The network results' order of the terrestrial groups: angle, azimuth, distance, elevation,
    // trigonometric elevation; the fields' order: angle, trig. elevation, distance, elevation, azimuth.
    const auto set = [&](int field, int result) {
        c.groupRefFactor[field] = results.terrestrialRefFactors[result];
        c.groupRFactor[field] = results.terrestrialRFactors[result];
    };
    reporter.OutputSection("TerrGroupObservationStatsHeader", &c);
    if (twoD && observations.KindPresent(okcAzimuth)) {
        set(4, 1);
        reporter.OutputSection("TerrGroupObservationStatsAZ", &c);
    }
    if (twoD && observations.KindPresent(okcDirection)) {
        set(0, 0);
        reporter.OutputSection("TerrGroupObservationStatsHA", &c);
    }
    if (twoD && observations.KindPresent(okcSlopeDistance)) {
        set(2, 2);
        reporter.OutputSection("TerrGroupObservationStatsSD", &c);
    }
    if (oneD && observations.KindPresent(okcHeightDifference)) {
        set(3, 3);
        reporter.OutputSection("TerrGroupObservationStatsEL", &c);
    }
    if (oneD && observations.KindPresent(okcVerticalAngle)) {
        set(1, 4);
        reporter.OutputSection("TerrGroupObservationStatsVA", &c);
    }
    reporter.OutputSection("TerrGroupObservationStatsFooter", &c);
}

// ---- weighting strategies

const unsigned kWeightingPrompts[3] = {40257, 40273, 40266};
const int kVarianceTypes[3] = {9, 10, 0};
// By weighting kind 1 to 3 (rows) and strategy 1 to 3 (columns).
const unsigned kStrategyTexts[3][3] = {{40258, 40259, 40260}, {40261, 40262, 40263}, {40264, 40269, 40270}};

void WriteWeighting(tReporterBase& reporter, tStatisticsReportCustomization& c, int groups)
{
    tAdjustNetwork& network = *c.network;
    tNetObservations& observations = network.ObservationsAsTheyAre();
    reporter.OutputSection("WeightingStrategyHeader", &c);
    for (int k = 0; k < 3; ++k) {
        unsigned char record[104] = {};
        if (network.GetWeightingStrategy(2, k, record) != 0 || !observations.Has(k)) continue;
        const std::int32_t strategy = ReadInt32(record, 0);
        const std::int32_t weighting = ReadInt32(record, 4);
        c.weightingPrompt = LoadStr(kWeightingPrompts[k]);
        if (weighting >= 1 && weighting <= 3 && strategy >= 1 && strategy <= 3)
            c.scalarStrategy = LoadStr(kStrategyTexts[weighting - 1][strategy - 1]);
        reporter.OutputSection("WeightingStrategyTableHeader", &c);
        if (strategy == 1) {
            c.weightSetPrompt = LoadStr(40085);
            if (weighting == 1) c.weightSetValue = 1.0;
            else if (weighting == 2) c.weightSetValue = ReadReal(record, 8);
            else if (weighting == 3) c.weightSetValue = ReadReal(record, 16);
            reporter.OutputSection("WeightingStrategyTableRow", &c);
        }
        if (k == 2) {
            reporter.OutputSection("WeightingStrategyTableFooter", &c);
            continue;
        }
        if (strategy == 2) {
            // The engine fills one scalar per engine observation of the kind; a listed vector
            // takes three. Terrestrial observations list no rows here.
            const std::int32_t count = std::max<std::int32_t>(0, ReadInt32(record, 100));
            std::vector<double> scalars(static_cast<std::size_t>(count) + 1, 0.0);
            double* address = scalars.data();
            std::memcpy(record + 32, &address, sizeof address);
            adjust_report::WriteInt32(record, 72, 0);
            // Straight to the engine: the network's read starts from a zeroed record.
            if (KeltorNetworkCalls().GetWeightingStrategy(network.Handle(), k, 2, record) == 0 && k == 0) {
                std::size_t index = weighting == 3 ? 1 : 0;
                for (int i = 0; i < observations.EntryCount(); ++i) {
                    tNetObservationEntry entry;
                    std::int32_t first = 0;
                    if (!observations.GetEntry(i, entry) || !ListedVector(observations, network.Handle(), entry, first))
                        continue;
                    c.weightSetPrompt = tPacketUtility().RecordHandleSummary(entry.first);
                    c.weightSetValue = weighting == 1 ? 1.0 : index < static_cast<std::size_t>(count) ? scalars[index] : kNull;
                    reporter.OutputSection("WeightingStrategyTableRow", &c);
                    index += 3;
                }
            }
        }
        if (strategy == 3 && groups > 0) {
            const auto rows = VarianceRows(c, groups, kVarianceTypes[k], [weighting](const unsigned char* r, VarianceRow& row) {
                row.first = weighting == 1 ? 1.0 : weighting == 2 ? ReadReal(r, 72) : weighting == 3 ? ReadReal(r, 80) : kNull;
            });
            for (const VarianceRow& row : rows) {
                c.weightSetPrompt = row.name;
                c.weightSetValue = row.first;
                reporter.OutputSection("WeightingStrategyTableRow", &c);
            }
        }
        reporter.OutputSection("WeightingStrategyTableFooter", &c);
    }
}

}  // namespace

int tStatisticsReportWriter::Write(tReporterBase& reporter)
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return 1;
    const int handle = network->Handle();
    const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
    tStatisticsReportCustomization c(network);
    std::unique_ptr<tErrorPropagationConverter> propagation;
    try {
        propagation = std::make_unique<tErrorPropagationConverter>();
    } catch (...) {
        propagation.reset();
    }
    KT_NetworkResults results{};
    engine.GetNetworkAdjustResults(handle, 0, &results);

    tString style;
    tProjCfg::Get("Adjustment", "Active Style", style);
    c.styleName = style;
    reporter.OutputSection("StyleSettingsHeader", &c);

    const tAdjustControls& controls = network->Controls();
    c.toEndIterations = controls.endIterationsResidualTolerance;
    c.finalConvergenceCutoff = controls.lastDitchResidualTolerance;
    reporter.OutputSection("ResidualTolerances", &c);

    const tAdjustRelativePrecision& precision = network->RelativePrecision();
    if (propagation) {
        propagation->ToString(precision.hzErrorPropagation, c.propagated);
        propagation->ToString(precision.errorPropagation3D, c.propagated3);
    }
    c.constantTerm = precision.hzConstant;
    c.scaleOnLinearError = precision.hzScalar;
    c.constantTerm3 = precision.constant3D;
    c.scaleOnLinearError3 = precision.scalar3D;
    c.elevationErrorsUsed = LoadStr(precision.useOrthometricHeightErrors3D ? 56825 : 56824);

    KT_AdjustmentControls engineControls{};
    const bool haveControls = engine.GetAdjustmentControls(handle, &engineControls) == 0;
    if (haveControls) {
        const bool heights = engineControls.flags & 0x100, positions = engineControls.flags & 0x80;
        c.adjustment123D = LoadStr(heights && positions ? 40147 : heights ? 40145 : 40146);
    }
    if (adjust_report::ReportOptions() & 0x40) reporter.OutputSection("CovarianceDisplay", &c);

    c.computeGeoidCorrelations = controls.computeGeoidCorrelations ? 1 : 0;
    reporter.OutputSection("TerrestrialParametersHeader", &c);
    tNetObservations& observations = network->ObservationsAsTheyAre();
    bool setupHeader = false;
    for (int kind = 0; kind < 2; ++kind) {
        if (!observations.Has(kind)) continue;
        unsigned char record[104] = {};
        if (network->GetWeightingStrategy(2, kind, record) != 0) continue;
        if (!setupHeader) reporter.OutputSection("SetupErrorHeader", &c);
        setupHeader = true;
        c.antennaHeightError = ReadReal(record, 80);
        c.centeringError = ReadReal(record, 88);
        reporter.OutputSection(kind == 0 ? "GPSSetupErrors" : "TerrSetupErrors", &c);
    }

    reporter.OutputSection("StatisticalSummaryHeader", &c);
    engine.GetNumberOfStations(handle);
    const int iterations = results.iterations;
    unsigned iterationText = 40251;
    if (iterations >= engineControls.maximumIterations) iterationText = network->Finished() ? 40252 : 40253;
    c.numIterations.Format(LoadStr(iterationText), iterations);
    reporter.OutputSection("NumberOfIterations", &c);

    const auto global = [&c](const KT_NetworkResults& r) {
        c.networkRefFactor = r.referenceFactor;
        // Without degrees of freedom the squares are zero whatever the observations: nothing to test.
        c.chiSquareTest = LoadStr(r.redundancy < 0.5 ? 40256 : r.chiSquarePassed ? 40254 : 40255);
        c.degreesOfFreedom = r.redundancy;
    };
    global(results);
    reporter.OutputSection("GlobalStatistics", &c);
    if (c.subNetCount != 1) {
        KT_NetworkResults sub{};
        for (int n = 1; n <= c.subNetCount; ++n) {
            engine.GetNetworkAdjustResults(handle, n, &sub);
            global(sub);
            c.SetSubNet(n);
            reporter.OutputSection("SubNetGlobalStatistics", &c);
        }
    }

    const int groups = engine.GetNumberOfVarianceComponentGroups(handle);
    if (observations.Has(0)) {
        reporter.OutputSection("GPSObservationStats", &c);
        c.gpsRefFactor = results.gpsReferenceFactor;
        c.gpsRedundancy = results.gpsRedundancy;
        reporter.OutputSection("ObsGlobalStatistics", &c);
        if (network->Entry(0).strategy == 3 && groups > 0) WriteVarianceTable(reporter, c, groups, 9);
    }
    if ((adjust_report::ReportOptions() & 0x01) && observations.Has(0)) WriteGPSStatisticsTable(reporter, c);
    if (observations.Has(1)) {
        reporter.OutputSection("TerrObservationStats", &c);
        c.gpsRefFactor = results.terrestrialReferenceFactor;
        c.gpsRedundancy = results.terrestrialRedundancy;
        reporter.OutputSection("ObsGlobalStatistics", &c);
        WriteTerrestrialGroups(reporter, c, results);
        if (network->Entry(1).strategy == 3 && groups > 0) WriteVarianceTable(reporter, c, groups, 10);
    }
    if (observations.Has(2)) {
        reporter.OutputSection("GeoidObservationStats", &c);
        c.gpsRefFactor = results.geoidReferenceFactor;
        c.gpsRedundancy = results.geoidRedundancy;
        reporter.OutputSection("ObsGlobalStatistics", &c);
        if (results.geoidScaling == 0) reporter.OutputSection("NoMoreGeoidScaling", &c);
    }
    WriteWeighting(reporter, c, groups);
    return 1;
}
