#pragma once
// What every GIS format writer shares: the conversion of lengths from metres into the export's
// unit, the coordinate formatter that turns positions into the texts a format writes, and the
// writer base that files the features it is handed into one group per feature class, writes them
// in batches of 500 through the format, keeps the extent and the time range of everything it
// received, counts features and drives a progress callback. Failures travel back as a set
// tOptionalString with the message.
#include "cad/shell/tValueUtilities.h"
#include "engine/base/tString.h"
#include "engine/base/tTime.h"
#include "engine/base/tValueTypes.h"
#include "engine/units/tBasicConverters.h"

#include <cstdint>
#include <memory>

class tGISFeature;
class tGISFeatureGroupList;
class tGISFeatureSchema;
class tTolvarWorldCoord;

// A length in metres in the unit of a length unit code 0-12 (0 metres, 1 international feet,
// 2 inches, 3 yards, 4 kilometres, 5 statute miles, 6 nautical miles, 7 US survey feet,
// 8 millimetres, 9 German legal metres, 10 chains, 11 links, 12 centimetres). The null real stays
// null; a code above 12 gives 0.
double LengthFromMetres(double metres, std::uint32_t unit);

struct tGISCoordinateSettings {
    // 2 local latitude, longitude and height; 3 orientated grid northing, easting, elevation.
    std::int32_t CoordinateKind = 2;
    // 0 decimal degrees, 1 decimal minutes, 2 decimal seconds, 3 and 4 degrees, minutes, seconds.
    std::int32_t AngleFormat = 0;
    std::int32_t CoordinateUnits = 0;
    std::int32_t HeightUnits = 0;
    std::int32_t Reserved = 1;
    std::int32_t AngleDecimals = 6;
    std::int32_t CoordinateDecimals = 3;
    std::int32_t HeightDecimals = 3;
    std::int32_t WriteHeights = 1;
    std::int32_t WriteEmptyFeatures = 1;
    std::int32_t OemText = 0;
    // 1 a "+" or "-" in front; 0 the hemisphere symbol behind.
    std::int32_t SignedAngles = 1;
    tString CoordinateSystemName;
    tString ZoneName;
    tString LineTerminator = "\r\n";
    tString SystemFolder = ".";
    tString ProjectFolder = ".";
};

class tGISCoordinateFormatter {
public:
    explicit tGISCoordinateFormatter(tGISCoordinateSettings settings);
    virtual ~tGISCoordinateFormatter();
    tGISCoordinateFormatter(const tGISCoordinateFormatter&) = delete;
    tGISCoordinateFormatter& operator=(const tGISCoordinateFormatter&) = delete;

    // A raw triple x, y, z: x in degrees (kind 2) or grid units (kind 3).
    virtual tString FormatX(const double* xyz);
    virtual tString FormatCoordX(const tTolvarWorldCoord& coord);
    virtual tString FormatY(const double* xyz);
    virtual tString FormatCoordY(const tTolvarWorldCoord& coord);
    virtual tString FormatZ(const double* xyz);
    virtual tString FormatCoordZ(const tTolvarWorldCoord& coord);
    // The text in the OEM code page when OemText is set, else unchanged.
    virtual tString ToOutputText(const tString& text);
    // The hemisphere symbol behind the number unless SignedAngles is set.
    tString AppendHemisphere(double value, const tString& text, int longitude);

    const tGISCoordinateSettings& Settings() const { return settings_; }

private:
    void Prepare();
    tString FormatAngle(double radians, int longitude);
    tString FormatDegrees(double degrees, int longitude);
    tString FormatLength(tLengthConverter& converter, double value, int unit);
    static tString Stripped(const tString& text);

    tGISCoordinateSettings settings_;
    tRealConverter real_;
    tLatitudeConverter latitude_;
    tLongitudeConverter longitude_;
    tLengthConverter coordinate_;
    tLengthConverter height_;
    std::int32_t prepared_ = 0;
};

// (cancel flag, total, done, context).
using tGISProgressCallback = void (*)(std::int32_t* cancel, std::uint32_t total, std::uint32_t done, void* context);

class tGISFormatWriter {
public:
    // Takes the formatter (the holder is cleared); the feature classes are not owned.
    tGISFormatWriter(const tString& folder, const tString& name, tGISCoordinateFormatter** formatter,
                     const tGISFeatureSchema* schema);
    virtual ~tGISFormatWriter();
    tGISFormatWriter(const tGISFormatWriter&) = delete;
    tGISFormatWriter& operator=(const tGISFormatWriter&) = delete;

    // Takes the feature (the holder is cleared in every case). A feature without points is
    // skipped and deleted; the others are filed by class name. The 501st feature since the last
    // flush writes the groups; a failure of that write is answered.
    virtual tOptionalString AddFeature(tGISFeature** feature);
    // The last batch, then Close when it succeeded.
    virtual tOptionalString Finish();
    // The full paths of the files the format makes.
    virtual tArrayOfStrings OutputFileNames(const tArrayOfStrings& names) = 0;
    virtual tOptionalString WriteGroups() = 0;
    virtual tOptionalString Close() = 0;
    // Called before the name changes.
    virtual void OnNameChange() {}
    // Deletes every group with its features.
    virtual tOptionalString ClearGroups();

    void SetName(const tString& name);
    tString Name() const { return name_; }
    tString FirstName() const { return firstName_; }
    tString OutputFolder() const { return folder_; }
    void AddWrittenFile(const tString& name) { written_.Add(name); }
    tArrayOfStrings WrittenFiles() const { return written_; }
    // The corners in local latitude, longitude and height (kind 2) or orientated grid (kind 3).
    void GetExtent(tTolvarWorldCoord& minimum, tTolvarWorldCoord& maximum) const;
    void ResetExtent();
    void StepProgress(std::int32_t* cancel);
    void SetProgressCallback(tGISProgressCallback callback, void* context);

    tGISCoordinateFormatter* Formatter() const { return formatter_; }
    const tGISFeatureSchema* Schema() const { return schema_; }
    tGISFeatureGroupList& Groups() { return *groups_; }
    const tTime& EarliestTime() const { return earliest_; }
    const tTime& LatestTime() const { return latest_; }
    std::uint32_t FeaturesReceived() const { return received_; }
    std::uint32_t FeaturesWritten() const { return written__; }
    std::uint32_t FeaturesSkipped() const { return skipped_; }
    std::uint32_t PendingFeatures() const { return pending_; }
    std::uint32_t PendingSkipped() const { return pendingSkipped_; }
    std::uint32_t BatchSteps() const { return batchSteps_; }

protected:
    tOptionalString CountFeature(bool skipped);
    // For formats whose file needs the extent of every feature before the first one is written
    // (a design plane about the data's centre, a text height from the data's extent): the features
    // are held and written once, by Finish.
    void WriteAllAtFinish() { batchSize_ = UINT32_MAX; }

    std::int32_t writeEmptyFeatures_ = 1;
    std::int32_t progressOn_ = 1;

private:
    void Include(const tGISFeature& feature);

    tString folder_;
    tString name_;
    tString firstName_;
    tGISCoordinateFormatter* formatter_ = nullptr;
    const tGISFeatureSchema* schema_;
    std::unique_ptr<tGISFeatureGroupList> groups_;
    tGISProgressCallback callback_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t interval_ = 1;
    std::uint32_t received_ = 0;
    std::uint32_t written__ = 0;
    std::uint32_t skipped_ = 0;
    std::uint32_t batchSize_ = 500;
    std::uint32_t pending_ = 0;
    std::uint32_t pendingSkipped_ = 0;
    std::uint32_t batchSteps_ = 0;
    std::uint32_t stepsPerFeature_ = 1;
    // The extent: WGS-84 latitude, longitude, height, or orientated northing, easting, elevation
    // (kind 3), per component; null until a point gives one.
    double minimum_[3] = {kNullDouble, kNullDouble, kNullDouble};
    double maximum_[3] = {kNullDouble, kNullDouble, kNullDouble};
    tTime earliest_;
    tTime latest_;
    tArrayOfStrings written_;
};

// The writers' messages: a file that cannot be opened (its path as insert %1), a cancelled export,
// a file that could not be written (its path for "^1"), and features skipped (their count).
enum : unsigned { kGISCannotOpen = 314, kGISSkipped = 1587, kGISCancelled = 1673, kGISWriteError = 1674 };
// A message text by number with every "^1" replaced by the insert.
tString GISMessage(unsigned text, const tString& insert = tString());
// Text 314 with the path.
tString GISOpenMessage(const tString& path);
