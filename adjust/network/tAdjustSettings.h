#pragma once
// The network's settings: the datum definition the engine network is opened with, and the
// project's geoid model name, adjustment folder and the name reports give the adjustment datum.
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/tString.h"

class tAdjustNetwork;
class tTolvarGeoParameters;
struct tSystemEvent;

class tAdjustSettings {
public:
    tAdjustSettings();

    // Sets the owner and fills the definition; always true.
    bool Attach(tAdjustNetwork* owner);
    void Detach() { owner_ = nullptr; }
    void Clear() {}
    // Fills the definition from the project's coordinate system and the owner's datum mode.
    void Fill();
    // As Fill, from the parameters given (mode nonzero: WGS-84).
    void Fill(const tTolvarGeoParameters& parameters, int mode, const tString& adjustmentFolder, bool showReports);

    KT_DatumDefinition* DatumDefinition() { return &definition_; }
    const KT_DatumDefinition& Definition() const { return definition_; }
    const tString& AdjustmentFolder() const { return adjustmentFolder_; }
    tString DatumName() const { return datumName_; }
    bool HasGeoid() const { return !geoidName_.IsEmpty(); }
    bool IsCoordinateTypeOne() const;
    // System event 4 makes the owner's network stale.
    void OnSystemEvent(tSystemEvent* event);

    // Field offsets of the definition that keltor_layout does not name.
    static constexpr std::size_t kDatumField = 80, kDatumFieldSize = 32;
    static constexpr std::size_t kCoordinateKind = 112, kZone = 176, kTextFieldSize = 64;
    static constexpr std::size_t kCoordinateType = 240;
    static constexpr std::size_t kLinearUnit = 244, kUnitNameSize = 24, kLinearFactor = 272, kLinearCode = 280;
    static constexpr std::size_t kAngularUnit = 284, kAngularFactor = 312, kAngularCode = 320;
    static constexpr std::size_t kNetworkNameSize = 64;

private:
    tAdjustNetwork* owner_ = nullptr;
    KT_DatumDefinition definition_{};
    tString geoidName_;
    tString adjustmentFolder_;
    tString datumName_;
};
