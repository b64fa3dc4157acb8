#pragma once
// The grid tool's one document: the open grids (up to 1000, in opening order), the combined grid that
// spans them and the sub grid cut out of it, and the saving of either by sampling the open grids.
// Opening a file adds a grid; the document itself is never replaced.
#include "geodesy/gridfile/GridFile.h"
#include "gridtool/import/DfhbfLibrary.h"
#include "platform/mfc/DocView.h"

#include <memory>
#include <string>
#include <vector>

namespace drummel {
class IProgress;
}

class CDrummelDoc : public CDocument {
    DECLARE_DYNCREATE(CDrummelDoc)
public:
    static constexpr int kMaxGrids = 1000;
    enum GridMode { kDatumMode = 0, kGeoidMode = 1, kProjectionMode = 2 };

    // An open grid: a grid file, or in DFHBF mode the one DFHBF database.
    struct GridSlot {
        std::unique_ptr<gridfile::CGridFile> grid;
        std::unique_ptr<drummel::CDfhbfGrid> dfhbf;
        std::string path;
        bool selected = false;
        const gridfile::GridFileHeader& header() const { return grid ? grid->header() : dfhbf->header(); }
        gridfile::GridFileHeader& header() { return grid ? grid->header() : dfhbf->header(); }
        gridfile::CGridInterpolator* source() const
        {
            return grid ? static_cast<gridfile::CGridInterpolator*>(grid.get()) : dfhbf.get();
        }
    };

    CDrummelDoc();
    ~CDrummelDoc() override;

    BOOL OnNewDocument() override;
    // Adds the grid at path; false (with its message, the document unchanged) when it cannot be added.
    BOOL OnOpenDocument(LPCTSTR path) override;

    // Writes the grid the header describes (combined or sub grid) by sampling the open grids: 0; -1
    // cancelled; -2 the file cannot be written; another status a grid's failure. Nothing is left at
    // the path on failure. The description comes from the caller (the description dialog).
    std::int16_t WriteGrid(const std::string& path, gridfile::GridFileHeader& header, drummel::IProgress& progress);

    void CloseGrids();
    // Closes one grid; the later grids move down by one.
    void RemoveGrid(int index);
    // The combined grid's extent and intervals from the open grids in list order.
    void RebuildCombinedExtent();
    // Snaps the sub grid to its intervals (else the combined grid's) and keeps it inside the
    // combined grid.
    void FitSubGridToCombined();
    void OnOpenGrids();
    void OnCloseGrids() { CloseGrids(); }
    void OnSaveCombinedGrid() { SaveGridAs(false); }
    void OnSaveSubGrid() { SaveGridAs(true); }
    // Import DFHBF Data: closes the grids and opens an installed DFHBF database as the only grid.
    void OnImportDfhbf();
    void OnUpdateImportDfhbf(CCmdUI* ui);
    void OnUpdateCloseGrids(CCmdUI* ui);
    void OnUpdateSaveCombinedGrid(CCmdUI* ui);
    void OnUpdateSaveSubGrid(CCmdUI* ui);

    int GridCount() const { return static_cast<int>(slots_.size()); }
    GridSlot& Slot(int i) { return slots_[static_cast<std::size_t>(i)]; }
    const GridSlot& Slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }
    bool SubGridExists() const;
    // The file filter of the Open and Save dialogs for a grid mode.
    static const char* GridFilter(int gridMode);

    // The combined grid's longitude extent after a grid over [c, d] joins one over [a, b].
    static void UnionLongitudes(double& minLon, double& maxLon, double c, double d);

    gridfile::GridFileHeader combinedGrid;
    gridfile::GridFileHeader subGrid;
    bool combinedSelected = false;
    bool subSelected = false;
    bool centrePending = false;
    bool dfhbfMode = false;
    // The view's grid mode; the view keeps it up to date.
    int gridMode = kGeoidMode;

protected:
    void SaveGridAs(bool subGridToo);
    void ResetHeaders();
    void RepaintViews();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<GridSlot> slots_;
};
