#pragma once
// The DFHBF height reference library, loaded at run time (dlopen) on first use, and the geoid value
// source over one of its databases. The library is not part of the system; without it the tool says
// "The DFHBF DLL cannot be found.".
#include "geodesy/gridfile/GridFile.h"

#include <functional>
#include <string>
#include <vector>

namespace drummel {

// Where the library's path is remembered (section "File" of the program's settings).
class DfhbfSettings {
public:
    virtual ~DfhbfSettings() = default;
    // The value, or fallback when it is not set.
    virtual std::string Get(const std::string& name, const std::string& fallback) = 0;
    virtual void Set(const std::string& name, const std::string& value) = 0;
    virtual void Remove(const std::string& name) = 0;
};

enum : unsigned {
    kMsgDfhbfNotFound = 59452,
    kMsgDfhbfNoDatabase = 59453,
    kMsgDfhbfNotInstalled = 59457,
    kMsgDfhbfWrongVersion = 59472,
};

// The library name the system's search is asked for when no path is remembered.
inline constexpr char kDfhbfLibraryName[] = "libDFHBFMan.so";

class DfhbfLibrary {
public:
    // The one library object of the program.
    static DfhbfLibrary& Instance();

    // Loads the library: the remembered path, then the system's search, then a file the user
    // chooses (chooser: empty answer for Cancel). The ten functions must all be present. False with
    // the message numbers to show, in order.
    bool Load(DfhbfSettings& settings, const std::function<std::string()>& chooser, std::vector<unsigned>& messages);
    bool Ensure(DfhbfSettings& settings, const std::function<std::string()>& chooser, std::vector<unsigned>& messages)
    {
        return loaded_ || Load(settings, chooser, messages);
    }
    void Unload();
    bool Loaded() const { return loaded_; }

    // The installed databases: names and locations in the library's order.
    bool ListDatabases(std::vector<std::string>& names, std::vector<std::string>& locations);

    // The calls the value source makes.
    int InitDatabase(const std::string& location);
    int Limits(double& north, double& south, double& west, double& east);
    int HeightAboveSurface(double latitude, double longitude, double ellipsoidHeight, double& height);
    void UnloadDatabase();

    // The DFHBF ellipsoid height of the program (metres), used by every value.
    double ellipsoidHeight = 0;

    static void MigrateLocation(DfhbfSettings& settings);

private:
    bool open(const std::string& path);
    bool lookUp();

    void* module_ = nullptr;
    bool loaded_ = false;
    void* entries_[10] = {};
};

// A geoid value source over a DFHBF database: value = ellipsoid height - height above the surface.
class CDfhbfGrid : public gridfile::CGridInterpolator {
public:
    CDfhbfGrid(const std::string& location, std::int16_t& status);
    ~CDfhbfGrid() override;
    CDfhbfGrid(const CDfhbfGrid&) = delete;
    CDfhbfGrid& operator=(const CDfhbfGrid&) = delete;

    bool Prepare() override { return false; }
    void Release() override {}
    std::int16_t Interpolate(double& latitude, double& longitude, double& value) override;
    std::int16_t GetValueRange(double&, double&) override { return gridfile::kGridNoValueRange; }
    std::int16_t ComputeValueRange(double&, double&) override { return gridfile::kGridNoValueRange; }

    const gridfile::GridFileHeader& header() const { return header_; }
    // The document keeps its longitudes east of 0° and the properties dialog edits the header.
    gridfile::GridFileHeader& header() { return header_; }
    const std::string& fileName() const { return fileName_; }

private:
    gridfile::GridFileHeader header_;
    std::string fileName_;
    bool open_ = false;
};

} // namespace drummel
