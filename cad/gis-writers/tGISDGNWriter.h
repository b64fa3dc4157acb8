#pragma once
// The GIS writer of design files: one 2D or 3D design file made from the seed of the system
// folder, a tag set per feature class, every feature on its class's level and colour with its
// values as tag values, and the export's units, scale and global origin in the design header.
//
// The file is written beside its target and renamed onto it only when it is complete and its data
// fit the design plane: a failed or cancelled export leaves the earlier file as it was.
#include "cad/gis-writers/tDGNDesignFile.h"
#include "cad/gis-writers/tWorkingFile.h"

#include <memory>

class tGISDGNWriterSettings : public tGISCoordinateFormatter {
public:
    explicit tGISDGNWriterSettings(tGISCoordinateSettings settings = tGISCoordinateSettings())
        : tGISCoordinateFormatter(std::move(settings))
    {
    }
    ~tGISDGNWriterSettings() override;

    tString MasterUnits() const { return masterUnits; }
    tString SubUnits() const { return subUnits; }

    // Nonzero: every name given to the writer starts a file of its own.
    std::int32_t onePerName = 0;
    // 1: output coordinate 0 lies globalOrigin from the design plane's low corner; else the
    // plane's centre is the centre of the data.
    std::int32_t originMethod = 0;
    double globalOrigin[3] = {0.0, 0.0, 0.0};
    // 1: uor is the scale; else 10 to the power of the coordinates' decimals.
    std::int32_t uorMethod = 0;
    std::int32_t uor = 1000;
    std::int32_t uorSub = 1;
    tString masterUnits;
    tString subUnits;
    std::int32_t snappable = 0;
};

class tGISDGNWriter : public tGISFormatWriter {
public:
    // Takes the settings (the holder is cleared).
    tGISDGNWriter(const tString& folder, tGISDGNWriterSettings** settings, const tGISFeatureSchema* schema);
    ~tGISDGNWriter() override;

    tArrayOfStrings OutputFileNames(const tArrayOfStrings& names) override;
    // The first call opens the design file (its scale and origin from the extents known then);
    // later calls append. On failure the file is removed at once.
    tOptionalString WriteGroups() override;
    // The design header and the end marker; text 1584 when the data do not fit the plane.
    tOptionalString Close() override;
    void OnNameChange() override;

    tGISDGNWriterSettings& DGNSettings() const { return *static_cast<tGISDGNWriterSettings*>(Formatter()); }
    tString TargetPath() const { return target_; }
    const tDGNDesignFile* DesignFile() const { return design_.get(); }
    std::uint32_t Counter() const { return counter_; }

    // The level and colour of the class at that position: 2 upwards, levels cycling 2-63 and
    // colours 2-255.
    static std::uint16_t LevelOf(std::int32_t position) { return static_cast<std::uint16_t>(2 + position % 62); }
    static std::uint16_t ColourOf(std::int32_t position) { return static_cast<std::uint16_t>(2 + position % 254); }

private:
    tOptionalString Open();
    tOptionalString Fail(const tOptionalString& result);
    void Discard();

    std::unique_ptr<tBufferedFile> output_;
    std::unique_ptr<tDGNDesignFile> design_;
    tString target_;
    tWorkingFile working_;
    std::uint32_t counter_ = 0;
};
