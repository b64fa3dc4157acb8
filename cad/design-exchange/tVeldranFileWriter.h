#pragma once
// The map interface file: the plan content of the open project (points, lines, curves, arcs and
// texts with their styles and layers) and its coordinate system, as the line-oriented text file
// the map product reads. One writer a file; it runs once and is deleted.
#include "engine/base/tString.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/units/UnitTypes.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class tArcRS;
class tCurveRS;
class tLineRS;
class tProgressBar;
class tSDRMapFonts;
class tSelectionSet;
class tTextRS;
class tTolvarWorldCoord;
class tTolvarWorldTransformer;
class tZorPointRS;
template <class T>
class tCOMConverterAbs;
class tEntityStyle;
class tNEE;

class tVeldranFileWriter : public tTolvarGeoParameters {
public:
    // The selection is the CAD client's current one; the parameters are a copy of the project's.
    tVeldranFileWriter(const tString& path, int selectedOnly, const tString& unused, const tString& version);
    ~tVeldranFileWriter() override;
    tVeldranFileWriter(const tVeldranFileWriter&) = delete;
    tVeldranFileWriter& operator=(const tVeldranFileWriter&) = delete;

    // 1 when the file was written, 0 when it could not be (the user was told; an earlier file of
    // the name is kept).
    int Export();

    // The project's coordinate system written as the writer's (tests set a system of their own).
    tTolvarGeoParameters& Parameters() { return *this; }
    long ProgressTotal() const { return progressTotal_; }
    // The name the next position that is no project point gets ("=-1", "=-2", ... for as long as
    // the program runs); tests start the count again.
    static void ResetGeneratedNames();

    // A text's lines: split at line feeds (an empty line kept), NUL characters dropped; at least
    // one line.
    static void SplitTextLines(const tString& text, std::vector<tString>& lines);
    // "Paper" (1), "Grnd" (2), "Undefined".
    static const char* DimensionSpaceName(std::int32_t space);
    // The line as the file holds it: the OEM code page, at most 1023 bytes, CR LF.
    static bool WriteOemLine(std::FILE* file, const char* text);

private:
    using Status = std::optional<tString>;

    Status WriteHeader();
    int WriteProjectionRecord();
    tString ProjectionKindName(std::int32_t kind) const;
    tString ObliqueOriginText() const;
    double InverseFlattening() const;
    void WriteLocalSite();
    void WriteDatumTransformation();
    void WriteSiteAdjustments();

    void WriteSymbolTable();
    void WriteLineTypeTable();
    void WritePointRecords();
    Status WriteLineRecords();
    Status WriteCurveRecords();
    Status WriteArcRecords();
    Status WriteTextRecords();
    void WritePointRecord();
    tString WriteGeneratedPointRecord(const tNEE& position);
    bool EnsurePointWritten(std::int32_t id);
    // True when the points are in the file (always in a file of every record).
    bool EndsWritten(std::initializer_list<std::int32_t> ids);
    template <class RS, class Each>
    Status WalkRecords(RS& rs, long table, Each each);
    void WriteLineRecord();
    void WriteCurveRecord();
    void WriteArcRecord();
    void WriteTextRecord();
    bool LineTypeText(std::int32_t styleID, std::int32_t layerID, tString& text);
    tString PointName(std::int32_t id);
    // The point's grid position; false when the point cannot be found.
    bool PointPosition(std::int32_t id, tNEE& position, tString* name);

    // Writing helpers.
    void Line(const tString& text);
    void Keyword(const char* keyword, const tString& value);
    double ToFile(double metres) const;
    double StyleLength(double length, std::int32_t space) const;
    tString Length(double metres) const;
    tString Number(double value) const;
    tString Latitude(double radians) const;
    tString Longitude(double radians) const;
    // The orientated X and Y (file units) of a grid position; Z its elevation in file units.
    void Orientated(const tNEE& grid, double& x, double& y) const;
    tString XY(const tNEE& grid) const;
    void CountRecord();
    std::unique_ptr<tEntityStyle> PointStyleOf(std::int32_t styleID, std::int32_t layerID) const;
    bool SelectedOnly() const { return selectedOnly_ != 0; }

    tString path_;
    int selectedOnly_ = 0;
    long progressTotal_ = 0;
    long recordsWritten_ = 0;
    tString version_;
    std::FILE* file_ = nullptr;
    bool writeFailed_ = false;
    std::unique_ptr<tZorPointRS> points_;
    std::unique_ptr<tLineRS> lines_;
    std::unique_ptr<tCurveRS> curves_;
    std::unique_ptr<tArcRS> arcs_;
    std::unique_ptr<tTextRS> texts_;
    tSelectionSet* selection_ = nullptr;
    const tTolvarWorldTransformer* transformer_ = nullptr;
    std::unique_ptr<tTolvarWorldCoord> world_;
    std::set<std::int32_t> writtenPoints_;
    std::unordered_map<std::int32_t, tString> names_;
    tLengthUnits fileUnit_ = luMeters;
    std::unique_ptr<tProgressBar> progress_;
    std::unique_ptr<tSDRMapFonts> fonts_;
    std::unique_ptr<tCOMConverterAbs<double>> latitude_;
    std::unique_ptr<tCOMConverterAbs<double>> longitude_;
};
