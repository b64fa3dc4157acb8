/*
 * Moves a whole style between three forms: the engine's control block, the group members and the
 * settings section. The groups do the conversions themselves; this code decides which groups take
 * part and in which order. Reading and writing stop at the first group that fails, and nothing
 * done before that is rolled back.
 */
#include "baseline/styles/tNamedControls.h"

#include "baseline/styles/tFerrixStyleStorage.h"

#include <cstring>

tNamedControls::tNamedControls(const tString& name, const auto_control_t* block)
{
    SetName(name);
    if (block) SetControls(*block);
}

void tNamedControls::SetControls(const auto_control_t& block)
{
    general_ = tFerrixGeneralCtrl(block);
    static_ = tFerrixStaticCtrl(block);
    kinematic_ = tFerrixKinematicCtrl(block);
    observables_ = tFerrixObsCtrl(block);
    quality_ = tFerrixQualityCtrl(block);
    tropo_ = tFerrixTropoCtrl(block);
    final_ = tFerrixFinalSolnCtrl(block);
    event_ = tFerrixEventCtrl(block);
    search_ = tFerrixOTFSearchCtrl(block);
    calibration_ = tFerrixCalibrationCtrl(block);
    filters_ = tFerrixSolutionFilters(block);
    // The ionosphere group takes two four-byte arrays instead of the block, so the bytes are
    // copied out of the two block fields here and copied back the same way in GetControls.
    tFerrixIonoCtrl::IonoCorr ambiguity{}, final{};
    std::memcpy(ambiguity.data(), &block.AmbICorrection, 4);
    std::memcpy(final.data(), &block.FinalICorrection, 4);
    iono_.SetControl(ambiguity, final);
}

auto_control_t tNamedControls::GetControls() const
{
    auto_control_t block;
    // Clearing first gives a fixed value to the bytes that no group writes.
    std::memset(&block, 0, sizeof block);
    general_.ToBlock(block);
    static_.ToBlock(block);
    kinematic_.ToBlock(block);
    quality_.ToBlock(block);
    tropo_.ToBlock(block);
    final_.ToBlock(block);
    event_.ToBlock(block);
    search_.ToBlock(block);
    calibration_.ToBlock(block);
    filters_.ToBlock(block);
    tFerrixIonoCtrl::IonoCorr ambiguity{}, final{};
    iono_.GetControl(ambiguity, final);
    std::memcpy(&block.AmbICorrection, ambiguity.data(), 4);
    std::memcpy(&block.FinalICorrection, final.data(), 4);
    return block;
}

int tNamedControls::Read()
{
    const tString section = ferrix_style_storage::StyleSection(name_);
    // Nothing is opened for a style that was never stored: the settings layer would create its key.
    if (!ferrix_style_storage::SectionExists(section)) return 0;
    // The chain ends at the first 0: if the static group fails, the general group keeps what it
    // read and the kinematic group is not touched.
    return general_.Read(section) && static_.Read(section) && kinematic_.Read(section) && observables_.Read(section) &&
                   quality_.Read(section) && tropo_.Read(section) && iono_.Read(section) && final_.Read(section) &&
                   event_.Read(section) && search_.Read(section) && calibration_.Read(section) && filters_.Read(section)
               ? 1
               : 0;
}

int tNamedControls::Write() const
{
    const tString section = ferrix_style_storage::StyleSection(name_);
    // After a 0 the groups written before the failing one remain in the section.
    return general_.Write(section) && static_.Write(section) && kinematic_.Write(section) &&
                   observables_.Write(section) && quality_.Write(section) && tropo_.Write(section) &&
                   iono_.Write(section) && final_.Write(section) && event_.Write(section) && search_.Write(section) &&
                   calibration_.Write(section) && filters_.Write(section)
               ? 1
               : 0;
}
