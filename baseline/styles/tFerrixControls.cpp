// The control groups' storage and the antenna model of the general group.
#include "baseline/styles/tFerrixControls.h"

#include "baseline/styles/tCLocale.h"
#include "baseline/styles/tFerrixStyleStorage.h"
#include "base/taldrun/Taldrun.h"

#include <cstdio>

namespace ferrix_controls {

using namespace ferrix_style_storage;

// Reads the values of one group in order; the first missing value ends the read with 0 and the
// values after it are not looked at.
class tGroupReader {
public:
    explicit tGroupReader(const tString& section) : section_(section) {}
    template <class Set>
    tGroupReader& Integer(const char* name, Set set)
    {
        long v = 0;
        if (ok_ && (ok_ = GetInteger(section_, name, v) != 0)) set(v);
        return *this;
    }
    template <class Set>
    tGroupReader& Real(const char* name, Set set)
    {
        double v = 0;
        if (ok_ && (ok_ = GetReal(section_, name, v) != 0)) set(v);
        return *this;
    }
    template <class Set>
    tGroupReader& Text(const char* name, Set set)
    {
        tString v;
        if (ok_ && (ok_ = GetText(section_, name, v) != 0)) set(v);
        return *this;
    }
    int Result() const { return ok_ ? 1 : 0; }

private:
    const tString& section_;
    bool ok_ = true;
};

// Writes the values of one group in order; the first failing put ends the write with 0.
class tGroupWriter {
public:
    explicit tGroupWriter(const tString& section) : section_(section) {}
    tGroupWriter& Integer(const char* name, long v)
    {
        ok_ = ok_ && PutInteger(section_, name, v);
        return *this;
    }
    tGroupWriter& Real(const char* name, double v)
    {
        ok_ = ok_ && PutReal(section_, name, v);
        return *this;
    }
    tGroupWriter& Text(const char* name, const tString& v)
    {
        ok_ = ok_ && PutText(section_, name, v);
        return *this;
    }
    int Result() const { return ok_ ? 1 : 0; }

private:
    const tString& section_;
    bool ok_ = true;
};

}  // namespace ferrix_controls

using ferrix_controls::tGroupReader;
using ferrix_controls::tGroupWriter;

tString tFerrixGeneralCtrl::AntennaModel()
{
    char name[21] = {};
    if (TaldrunAntennaModel(name) != 0) return tString();
    name[20] = 0;
    return tString(name);
}

void tFerrixGeneralCtrl::SetAntennaModel(const tString& name) { TaldrunSetAntennaModel(name.GetString()); }

int tFerrixGeneralCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("ElevationMask", [this](long v) { SetElevationMask(static_cast<unsigned>(v)); })
        .Integer("Iterations", [this](long v) { SetIterations(static_cast<unsigned>(v)); })
        .Integer("MaxFixableCycleSlip", [this](long v) { SetMaxFixableCycleSlip(static_cast<unsigned>(v)); })
        .Integer("Ephemeris", [this](long v) { SetEphemeris(static_cast<unsigned>(v)); })
        .Integer("ResidualOutput", [this](long v) { SetField<std::uint8_t>(38, static_cast<std::uint8_t>(v)); })
        .Integer("EnableAntPhaseCorr", [this](long v) { SetField<std::uint8_t>(42, static_cast<std::uint8_t>(v)); })
        .Integer("SearchTimeLimit", [this](long v) { SetSearchTimeLimit(static_cast<unsigned long>(v)); })
        .Real("SyncTolerance", [this](double v) { SetSyncTolerance(v); })
        .Text("Antenna Model", [](const tString& v) { SetAntennaModel(v); })
        .Result();
}

int tFerrixGeneralCtrl::Write(const tString& s) const
{
    return tGroupWriter(s)
        .Integer("ElevationMask", ElevationMask())
        .Integer("Iterations", Iterations())
        .Integer("MaxFixableCycleSlip", MaxFixableCycleSlip())
        .Integer("Ephemeris", Ephemeris())
        .Integer("ResidualOutput", Field<std::uint8_t>(38))
        .Integer("EnableAntPhaseCorr", Field<std::uint8_t>(42))
        .Integer("SearchTimeLimit", static_cast<long>(SearchTimeLimit()))
        .Real("SyncTolerance", SyncTolerance())
        .Text("Antenna Model", AntennaModel())
        .Result();
}

int tFerrixStaticCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("StaticNetwork", [this](long v) { SetNetwork(static_cast<unsigned>(v)); })
        .Integer("MinOccupationTime", [this](long v) { SetMinOccupationTime(static_cast<unsigned long>(v)); })
        .Integer("PreciseFixedBLCutoff", [this](long v) { SetPreciseFixedBLCutoff(static_cast<unsigned>(v)); })
        .Integer("BroadcastFixedBLCutoff", [this](long v) { SetBroadcastFixedBLCutoff(static_cast<unsigned>(v)); })
        .Result();
}

int tFerrixStaticCtrl::Write(const tString& s) const
{
    return tGroupWriter(s)
        .Integer("StaticNetwork", Network())
        .Integer("MinOccupationTime", static_cast<long>(MinOccupationTime()))
        .Integer("PreciseFixedBLCutoff", PreciseFixedBLCutoff())
        .Integer("BroadcastFixedBLCutoff", BroadcastFixedBLCutoff())
        .Result();
}

int tFerrixKinematicCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("KinematicProcessing", [this](long v) { SetProcessing(static_cast<unsigned>(v)); })
        .Integer("ForceKinematicProcessing", [this](long v) { SetField<std::uint8_t>(1, static_cast<std::uint8_t>(v)); })
        .Integer("MinRefObservationTime", [this](long v) { SetMinRefObservationTime(static_cast<unsigned>(v)); })
        .Integer("MinOTFProcessTime", [this](long v) { SetMinOTFProcessTime(static_cast<unsigned>(v)); })
        .Integer("PDOPCutoff", [this](long v) { SetPDOPCutoff(static_cast<unsigned>(v)); })
        .Real("FixedBLRejectionRatio", [this](double v) { SetFixedBLRejectionRatio(v); })
        .Integer("MinStaticInitTime", [this](long v) { SetMinStaticInitTime(static_cast<unsigned>(v)); })
        .Integer("CKPositionOutput", [this](long v) { SetCKPositionOutput(static_cast<unsigned>(v)); })
        .Result();
}

int tFerrixKinematicCtrl::Write(const tString& s) const
{
    return tGroupWriter(s)
        .Integer("KinematicProcessing", Processing())
        .Integer("ForceKinematicProcessing", Field<std::uint8_t>(1))
        .Integer("MinRefObservationTime", MinRefObservationTime())
        .Integer("MinOTFProcessTime", MinOTFProcessTime())
        .Integer("PDOPCutoff", PDOPCutoff())
        .Real("FixedBLRejectionRatio", FixedBLRejectionRatio())
        .Integer("MinStaticInitTime", MinStaticInitTime())
        .Integer("CKPositionOutput", CKPositionOutput())
        .Result();
}

int tFerrixQualityCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("ObsEditTest", [this](long v) { ObsEditTest(static_cast<int>(v)); })
        .Real("ObsEditMultiplier", [this](double v) { ObsEditMultiplier(v); })
        .Real("ObsEditConfidenceLevel", [this](double v) { ObsEditConfidenceLevel(v); })
        .Integer("RatioTest", [this](long v) { RatioTest(static_cast<int>(v)); })
        .Real("RatioCutoff", [this](double v) { RatioCutoff(v); })
        .Real("RatioConfidenceLevel", [this](double v) { RatioConfidenceLevel(v); })
        .Integer("RefVarTest", [this](long v) { RefVarTest(static_cast<int>(v)); })
        .Real("RefVarConfidenceLevel", [this](double v) { RefVarConfidenceLevel(v); })
        .Result();
}

int tFerrixQualityCtrl::Write(const tString& s) const
{
    return tGroupWriter(s)
        .Integer("ObsEditTest", ObsEditTest())
        .Real("ObsEditMultiplier", ObsEditMultiplier())
        .Real("ObsEditConfidenceLevel", ObsEditConfidenceLevel())
        .Integer("RatioTest", RatioTest())
        .Real("RatioCutoff", RatioCutoff())
        .Real("RatioConfidenceLevel", RatioConfidenceLevel())
        .Integer("RefVarTest", RefVarTest())
        .Real("RefVarConfidenceLevel", RefVarConfidenceLevel())
        .Result();
}

int tFerrixTropoCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("TropoModel", [this](long v) { SetModel(static_cast<unsigned>(v)); })
        .Integer("EstimatedZDelayInterval", [this](long v) { SetEstimatedZDelayInterval(static_cast<unsigned long>(v)); })
        .Integer("UseObservedMets", [this](long v) { SetField<std::uint8_t>(8, static_cast<std::uint8_t>(v)); })
        .Result();
}

int tFerrixTropoCtrl::Write(const tString& s) const
{
    return tGroupWriter(s)
        .Integer("TropoModel", Model())
        .Integer("EstimatedZDelayInterval", static_cast<long>(EstimatedZDelayInterval()))
        .Integer("UseObservedMets", Field<std::uint8_t>(8))
        .Result();
}

int tFerrixIonoCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("AmbICorrection", [this](long v) { SetAmbCorrection(static_cast<unsigned>(v)); })
        .Integer("AmbIThreshold", [this](long v) { SetAmbApplicationThreshold(static_cast<unsigned>(v)); })
        .Integer("FinalICorrection", [this](long v) { SetFinalCorrection(static_cast<unsigned>(v)); })
        .Integer("FinalIThreshold", [this](long v) { SetFinalApplicationThreshold(static_cast<unsigned>(v)); })
        .Result();
}

int tFerrixIonoCtrl::Write(const tString& s) const
{
    return tGroupWriter(s)
        .Integer("AmbICorrection", AmbCorrection())
        .Integer("AmbIThreshold", AmbApplicationThreshold())
        .Integer("FinalICorrection", FinalCorrection())
        .Integer("FinalIThreshold", FinalApplicationThreshold())
        .Result();
}

int tFerrixFinalSolnCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("FinalSolnType", [this](long v) { SetType(static_cast<unsigned>(v)); })
        .Integer("FinalSolnBand", [this](long v) { SetBand(static_cast<unsigned>(v)); })
        .Result();
}

int tFerrixFinalSolnCtrl::Write(const tString& s) const
{
    return tGroupWriter(s).Integer("FinalSolnType", Type()).Integer("FinalSolnBand", Band()).Result();
}

int tFerrixEventCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("FitOrder", [this](long v) { SetFitOrder(static_cast<unsigned>(v)); })
        .Integer("nPointsToFit", [this](long v) { SetnPointsToFit(static_cast<unsigned>(v)); })
        .Integer("MaxAllowMissingEpochs", [this](long v) { SetMaxAllowMissingEpochs(static_cast<unsigned>(v)); })
        .Integer("TimeAdjustment", [this](long v) { SetTimeAdjustment(v); })
        .Result();
}

int tFerrixEventCtrl::Write(const tString& s) const
{
    return tGroupWriter(s)
        .Integer("FitOrder", FitOrder())
        .Integer("nPointsToFit", nPointsToFit())
        .Integer("MaxAllowMissingEpochs", MaxAllowMissingEpochs())
        .Integer("TimeAdjustment", TimeAdjustment())
        .Result();
}

int tFerrixOTFSearchCtrl::Read(const tString& s)
{
    return tGroupReader(s)
        .Integer("OTFSearchMethod", [this](long v) { SetMethod(static_cast<unsigned>(v)); })
        .Real("MinSeqSrchRatio", [this](double v) { SetMinSeqSrchRatio(v); })
        .Result();
}

int tFerrixOTFSearchCtrl::Write(const tString& s) const
{
    return tGroupWriter(s).Integer("OTFSearchMethod", Method()).Real("MinSeqSrchRatio", MinSeqSrchRatio()).Result();
}

const char* const tFerrixSolutionFilters::m_FilterNames[5] = {"RMSFilter", "RatioFilter", "RefvarFilter", "RDOPFilter",
                                                             "SoltypFilter"};

tString tFerrixSolutionFilters::FilterText(int type) const
{
    const int pass = FilterPass(0, type) >= 0 ? 1 : -1;
    char text[1024];
    tCLocaleScope c;
    int n = std::snprintf(text, sizeof text, "%d,%d,%f,%f", pass, FilterEnable(0, type), FilterFlag(0, type),
                          FilterReject(0, type));
    if (n > 0 && n < static_cast<int>(sizeof text) && FilterEnable(1, type) >= 0)
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ",%d,%f,%f", FilterEnable(1, type),
                      FilterFlag(1, type), FilterReject(1, type));
    return tString(text);
}

bool tFerrixSolutionFilters::SetFilterText(int type, const tString& text)
{
    int pass = 0, enable0 = 0, enable1 = 0;
    double flag0 = 0, reject0 = 0, flag1 = 0, reject1 = 0;
    int fields = 0;
    {
        tCLocaleScope c;
        fields = std::sscanf(text.GetString(), "%d,%d,%lf,%lf,%d,%lf,%lf", &pass, &enable0, &flag0, &reject0, &enable1,
                             &flag1, &reject1);
    }
    if (fields != 4 && fields != 7) return false;
    const std::size_t e0 = EntryAt(0, type), e1 = EntryAt(1, type);
    SetField<std::int16_t>(e0, static_cast<std::int16_t>(enable0));
    SetField<std::int16_t>(e0 + 2, static_cast<std::int16_t>(pass));
    SetField<double>(e0 + 8, flag0);
    SetField<double>(e0 + 16, reject0);
    if (fields == 4) {
        // The class-1 entry is absent.
        SetField<std::int16_t>(e1, -1);
        SetField<std::int16_t>(e1 + 2, 0);
        SetField<double>(e1 + 8, 0.0);
        SetField<double>(e1 + 16, 0.0);
    } else {
        SetField<std::int16_t>(e1, static_cast<std::int16_t>(enable1));
        SetField<std::int16_t>(e1 + 2, static_cast<std::int16_t>(pass));
        SetField<double>(e1 + 8, flag1);
        SetField<double>(e1 + 16, reject1);
    }
    return true;
}

int tFerrixSolutionFilters::Read(const tString& s)
{
    long flagged = 0;
    if (!ferrix_style_storage::GetInteger(s, "EnableFlagged", flagged)) return 0;
    // Only the low byte of the stored value is kept.
    SetEnableFlagged(static_cast<std::uint8_t>(flagged));
    for (int t = 0; t < FilterCount(); ++t) {
        tString text;
        if (!ferrix_style_storage::GetText(s, m_FilterNames[t], text) || !SetFilterText(t, text)) return 0;
    }
    return 1;
}

int tFerrixSolutionFilters::Write(const tString& s) const
{
    if (!ferrix_style_storage::PutInteger(s, "EnableFlagged", EnableFlagged())) return 0;
    for (int t = 0; t < FilterCount(); ++t)
        if (!ferrix_style_storage::PutText(s, m_FilterNames[t], FilterText(t))) return 0;
    return 1;
}
