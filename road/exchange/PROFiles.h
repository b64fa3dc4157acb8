#pragma once
// A design project of the outside design project engine, as the linework imports see it: its
// layers, roads and terrain surfaces, the selection of objects by layer and the DXF written of
// them. Every operation answers true on success.
#include <memory>
#include <string>
#include <vector>

class TPROFile;

struct TPROFileLayer {
    std::string Name;          // at most 16 characters
    double PointExtents[7] = {};
    int Number = 0;            // the engine's layer number
    int Info[12] = {};         // the engine's layer information; the first value is the on flag
};

struct TPROFileRoad {
    std::string Name;          // 16 characters
    std::string Description;   // 80 characters
};

struct TPROFileSurface {
    int Layer = 0;             // the layer that holds the terrain model
    int Flag = 0;              // the second value of the engine's terrain check
};

class TPROFileLayers {
public:
    explicit TPROFileLayers(TPROFile& file) : file_(file) {}
    // One entry per engine layer; layers without a name are left out.
    void Refresh();
    int Count() const { return static_cast<int>(items_.size()); }
    TPROFileLayer& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const TPROFileLayer& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    // The layer of the name (compared in upper case); null when absent.
    TPROFileLayer* ByName(const std::string& name);
    bool IsOn(const TPROFileLayer& layer) const { return layer.Info[0] != 0; }
    // Sets the on flag and writes the layer information back to the engine.
    bool SetOn(TPROFileLayer& layer, bool on);
    // Selects the layer's objects of the kinds of the mask; the first layer starts a new selection.
    bool SelectObjects(const TPROFileLayer& layer, int kindMask, bool first);
    bool MakeCurrent(const TPROFileLayer& layer);

private:
    TPROFile& file_;
    std::vector<TPROFileLayer> items_;
};

class TPROFileRoads {
public:
    explicit TPROFileRoads(TPROFile& file) : file_(file) {}
    void Refresh();
    int Count() const { return static_cast<int>(items_.size()); }
    const TPROFileRoad& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }

private:
    TPROFile& file_;
    std::vector<TPROFileRoad> items_;
};

class TPROFileSurfaces {
public:
    explicit TPROFileSurfaces(TPROFile& file) : file_(file) {}
    // Every layer but "0" whose terrain check finds a model.
    void Refresh();
    int Count() const { return static_cast<int>(items_.size()); }
    const TPROFileSurface& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }

private:
    TPROFile& file_;
    std::vector<TPROFileSurface> items_;
};

class TPROFile {
public:
    // Creates the engine context; when that fails the object has none (Valid false) and every
    // operation fails.
    explicit TPROFile(const std::string& fileName);
    ~TPROFile();
    TPROFile(const TPROFile&) = delete;
    TPROFile& operator=(const TPROFile&) = delete;

    bool Valid() const { return context_ != nullptr; }
    const std::string& FileName() const { return fileName_; }

    // A new project of the file name, its object limits from "TrovekDefaultMaxObjects".
    bool NewProject();
    // Reads the project, its object limits raised to what its header counts.
    bool ReadProject();
    bool ReadDWG(const std::string& file);
    // Writes the selected objects as a DXF file.
    bool WriteDXF(const std::string& file);
    bool ClearSelection();
    int SelectedCount(int kindMask);
    // The project's distance unit as the program's unit code (1 metres, 0 feet, 7 US survey feet).
    int ProjectUnits();
    void RefreshLists();

    TPROFileLayers Layers{*this};
    TPROFileRoads Roads{*this};
    TPROFileSurfaces Surfaces{*this};

private:
    void* context_ = nullptr;
    int project_ = 0;
    std::string fileName_;
};

// The object limit of a new engine project: the setting, at least 300,000 and at most 100,000,000.
int DefaultMaxObjects();
