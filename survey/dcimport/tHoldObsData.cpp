/*
 * Collects the observations of one instrument station and writes them to the project database as a
 * set-up with its observation rows. WriteStation first checks that the station is named and
 * oriented, then lets MatchPairs link readings of the same target in different faces, writes the
 * set-up, and finally writes one row per single reading or merged pair. Pairs are linked by list
 * position, so the list must not be reordered between matching and writing. Once there are
 * observations, every normal return leaves the list empty, ready for the next station.
 */
#include "survey/dcimport/tHoldObsData.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tRecordFinder.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>
#include <cstring>

namespace holdobs_list {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The texts of the station write-out (the survey library's string table).
constexpr unsigned kNotOriented = 59532;        // %1 station, %2 target, %3 backsight, %4 face
constexpr unsigned kNoStation = 59533;          // %1 target
constexpr unsigned kNoBacksight = 59534;        // %1 station, %2 target
constexpr unsigned kFaceOne = 59535;
constexpr unsigned kFaceTwo = 59536;
constexpr unsigned kSetupNotWritten = 59530;    // %1 station, %2 backsight
constexpr unsigned kObservationNotWritten = 59531;  // %1 station, %2 target

// A name or code into a row's fixed text field: at most 255 bytes, zero-terminated.
void CopyText(char (&field)[256], const tString& text)
{
    const char* s = text;
    std::size_t n = s ? std::strlen(s) : 0;
    // The cut leaves room for the terminator in the 256-byte field: a text of 300 bytes keeps its
    // first 255, with the zero at index 255. A null text gives an empty field.
    if (n > 255) n = 255;
    if (n) std::memcpy(field, s, n);
    field[n] = '\0';
}

void FillPoint(tRecordFinder& finder, tZorPointTbl& point, const tString& name, const tString& code)
{
    // Initialise comes before the copies so that it cannot overwrite the name and code.
    finder.Initialise(point);
    CopyText(point.Name, name);
    CopyText(point.FeatureCode, code);
}

// The mean of a value of the observation and of its partner, as a pair merges them.
void MergeValue(double& value, double& stdError, double partnerValue, double partnerStdError)
{
    // A missing partner value leaves the observation as it is. If only the partner has a value, it
    // is taken over with its standard error unreduced, since nothing was averaged. With both,
    // 100.0 and 100.2 give 100.1.
    if (IsNullDouble(partnerValue)) return;
    if (IsNullDouble(value)) {
        value = partnerValue;
        stdError = partnerStdError;
        return;
    }
    value = (value + partnerValue) / 2.0;
    stdError = tHoldObsDataList::PairStdError(stdError, partnerStdError);
}

} // namespace holdobs_list

// The standard error of a mean of two readings: the average of both errors divided by the square
// root of 2, so 0.002 and 0.004 give about 0.0021. If one error is null the other stands for both,
// and two nulls give null.
double tHoldObsDataList::PairStdError(double a, double b)
{
    const bool hasA = !IsNullDouble(a), hasB = !IsNullDouble(b);
    if (hasA && hasB) return (a + b) / 2.0 / std::sqrt(2.0);
    if (hasA) return a / std::sqrt(2.0);
    if (hasB) return b / std::sqrt(2.0);
    return kNullDouble;
}

// Averages two directions in radians across the zero direction. For 0.1 and 6.2 the difference
// exceeds pi, so 0.1 becomes about 6.383; the mean of about 6.292 is then reduced to about 0.008,
// where a plain average would give 3.15, nearly the opposite direction.
double tHoldObsDataList::MeanAngle(double a, double b)
{
    using holdobs_list::kPi;
    using holdobs_list::kTwoPi;
    if (std::fabs(a - b) > kPi) {
        if (a < b) a += kTwoPi;
        else b += kTwoPi;
    }
    double mean = std::fmod((a + b) / 2.0, kTwoPi);
    if (mean < 0.0) mean += kTwoPi;
    // Adding a full turn to a tiny negative mean can round to exactly two pi; this keeps the
    // result below a full turn.
    if (mean >= kTwoPi) mean = 0.0;
    return mean;
}

// Links each observation with the nearest earlier one that is still free, has the other face and
// has the same target name and height. For one target read in faces 0, 1, 0, 1 this gives the
// pairs 0-1 and 2-3. Readings without a horizontal angle, or still needing orientation, are left
// out on both sides, and WriteStation relies on that when it averages.
void tHoldObsDataList::MatchPairs()
{
    const int n = static_cast<int>(size());
    for (int i = 1; i < n; ++i) {
        tHoldObsData& a = (*this)[i];
        if (a.face == 3 || IsNullDouble(a.horizontalAngle) || a.NeedsOrientation() || a.observationClass == 1)
            continue;
        for (int j = i - 1; j >= 0; --j) {
            tHoldObsData& b = (*this)[j];
            if (b.face == 3 || b.partner != -1 || b.NeedsOrientation() || b.face == a.face ||
                b.observationClass == 1 || IsNullDouble(b.horizontalAngle))
                continue;
            // Names must match in case and heights must be exactly equal, so the same point
            // observed at another target height stays a separate observation.
            if (std::strcmp(b.targetName, a.targetName) != 0 || b.targetHeight != a.targetHeight) continue;
            a.partner = j;
            b.partner = i;
            break;
        }
    }
}

void tHoldObsDataList::Report(unsigned textId, const tString& insert1, const tString& insert2,
                              const tString& insert3, const tString& insert4) const
{
    if (!reporter_) return;
    tString text(LoadStr(textId));
    text = text.Replace("%1", insert1).Replace("%2", insert2).Replace("%3", insert3).Replace("%4", insert4);
    reporter_->Error(text.str(), -1, -1);
}

// The order matters: pairs are matched before the first row is written, and the set-up exists
// before the observations that refer to it. A missing station, orientation or set-up ends the
// whole station, while a fault in a single observation costs only that one.
void tHoldObsDataList::WriteStation()
{
    using namespace holdobs_list;
    if (empty()) return;

    // A set-up oriented by its backsight azimuth alone (no backsight point) is written without a
    // backsight point; its observations are reduced to the orientation that reading gave.
    const bool azimuthOnly = backsightName.IsEmpty() && !IsNullDouble(backsightAzimuth);

    // Without station or orientation nothing of the station can be written: each observation is
    // reported and dropped, so that it is never written under a later station.
    if (stationName.IsEmpty() || (backsightName.IsEmpty() && !azimuthOnly)) {
        for (const tHoldObsData& obs : *this) {
            if (stationName.IsEmpty()) Report(kNoStation, obs.targetName);
            else Report(kNoBacksight, stationName, obs.targetName);
        }
        RemoveAll();
        return;
    }
    if (!writer_) {
        RemoveAll();
        return;
    }
    tRecordFinder& finder = *writer_;
    // An import writer opens its deferred transaction before the first row it writes.
    if (auto* import = dynamic_cast<tImportWriter*>(writer_)) import->Begin();

    if (pairingEnabled) MatchPairs();

    tZorPointTbl station{}, backsight{};
    FillPoint(finder, station, stationName, stationCode);
    FillPoint(finder, backsight, backsightName, backsightCode);
    tTerrestrialSetupTbl setup{};
    finder.Initialise(setup);
    setup.InstrumentHeight = instrumentHeight;
    setup.SetupDistance1 = 0.1;
    setup.BacksightBearing = backsightAzimuth;
    setup.SetupType = 0;

    // A set-up that can be neither found nor created takes the station's observations with it:
    // written against another set-up they would belong to the wrong station.
    const bool setupWritten = azimuthOnly ? (finder.Find(setup, station) || finder.Create(setup, station))
                                          : finder.FindOrCreate(setup, station, backsight) != 0;
    if (!setupWritten) {
        Report(kSetupNotWritten, stationName, backsightName);
        RemoveAll();
        return;
    }
    // The identifier the finder holds after the set-up was found or created is copied into the
    // row, because this same row is handed over with each observation below.
    setup.TerrestrialSetupID = static_cast<std::int32_t>(finder.fTerrestrialSetupID);

    const int n = static_cast<int>(size());
    for (int i = 0; i < n; ++i) {
        // A copy, so that merging a pair changes only what is written and not the list entry; the
        // written marks are set on the list itself.
        tHoldObsData obs = (*this)[i];
        // Already written as the later half of a pair. The earlier half is reached first, so a
        // merged row takes the earlier reading's place in the order.
        if (obs.written) continue;
        if (obs.NeedsOrientation()) {
            Report(kNotOriented, stationName, obs.targetName, backsightName,
                   tString(LoadStr(obs.face == 0 ? kFaceOne : kFaceTwo)));
            continue;
        }
        if (obs.partner != -1) {
            tHoldObsData& partner = (*this)[obs.partner];
            // No null test is needed here, unlike for the vertical angle and distance below,
            // because MatchPairs links only readings that both have a horizontal angle.
            obs.horizontalAngle = MeanAngle(obs.horizontalAngle, partner.horizontalAngle);
            obs.horizontalStdError = PairStdError(obs.horizontalStdError, partner.horizontalStdError);
            MergeValue(obs.verticalAngle, obs.verticalStdError, partner.verticalAngle, partner.verticalStdError);
            MergeValue(obs.slopeDistance, obs.distanceStdError, partner.slopeDistance, partner.distanceStdError);
            // Face 2 marks the row as the mean of both faces; it is stored in ObservationCode2
            // below.
            obs.face = 2;
            obs.reservedValue = 0;
            partner.written = 1;
        }
        (*this)[i].written = 1;

        tTerrestrialSetupTbl targetSetup{};
        finder.Initialise(targetSetup);
        // The target has a set-up row of its own, in which the target height takes the field that
        // holds the instrument height at the station.
        targetSetup.InstrumentHeight = obs.targetHeight;
        targetSetup.fSetupFlag = obs.targetFlag;
        targetSetup.SetupValue = obs.prismConstant;
        targetSetup.SetupType = obs.targetSetupType;
        tZorPointTbl target{};
        FillPoint(finder, target, obs.targetName, obs.targetCode);
        if (obs.constructionPoint)
            if (tLayerNameLib* layers = tDesktop::TheLayerNames()) target.LayerID = layers->ConstructionPointsLayerID();

        tTerrestrialObservationTbl row{};
        finder.Initialise(row);
        row.HorizontalAngle = obs.horizontalAngle;
        row.HorizontalAngleStdError = obs.horizontalStdError;
        row.VerticalAngle = obs.verticalAngle;
        row.VerticalAngleStdError = obs.verticalStdError;
        row.Distance = obs.slopeDistance;
        row.DistanceStdError = obs.distanceStdError;
        row.ObservationCode1 = obs.stdErrorSource;
        row.Quality = obs.categoryValue;
        row.ObservationStatus = obs.reservedValue;
        row.ObservationUsage = obs.observationClass;
        row.ObservationCode2 = obs.face;
        row.ObservationValue1 = obs.pressure;
        row.ObservationValue2 = obs.temperature;
        row.fObservationFlag = obs.curvatureRefraction ? 1 : 0;
        row.ObservationValue3 = obs.refractionCoefficient;
        row.ObservationDistance = obs.earthRadius;

        const tRecordFinder::TerrestrialRows rows{row, setup, station, backsight, targetSetup, target};
        // A row that cannot be written is reported and the loop goes on, so the station's
        // remaining observations still get their chance.
        if (!finder.FindOrCreate(rows)) Report(kObservationNotWritten, stationName, obs.targetName);
    }
    RemoveAll();
}
