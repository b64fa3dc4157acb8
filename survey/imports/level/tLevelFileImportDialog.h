#pragma once
// The review of a level file before anything is written: its runs set-up by set-up in the level
// import grid, the benchmark of the current run with its known elevation and quality, and the
// Filter button that ticks observations by a name or description mask. OK writes the grid into
// the import report and closes with IDOK; Cancel writes nothing.
#include "framework/app/tDialog.h"
#include "framework/app/tImageSelector.h"
#include "engine/base/tString.h"

#include <memory>

class tLevelFileImportDialog;
class tLevelImportGrid;
class tLevelObsWriter;
struct tLevelObs;

class tLevelFileQualitySelector : public tQualitySelector {
public:
    explicit tLevelFileQualitySelector(tLevelFileImportDialog* dialog) : tQualitySelector(nullptr), dialog_(dialog) {}
    void DoButtonClick() override;

private:
    tLevelFileImportDialog* dialog_;
};

class tLevelFileImportDialog : public tDialog {
public:
    enum { IDD = 7510 };
    enum : int { kGrid = 7610, kKnownElevation = 7608, kBenchmarkName = 7611, kQuality = 1808, kFilter = 7594,
                 kStretch = 7609, kRightA = 1461, kRightB = 7593 };

    tLevelFileImportDialog(const tString& fileName, tLevelObsWriter* writer, CWnd* parent = nullptr);
    ~tLevelFileImportDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnSize(UINT type, int width, int height);
    void OnFilter() { ApplyRunFilter(); }
    void ApplyKnownElevation();
    void ApplyQuality();
    void ApplyRunFilter();

    // The benchmark panel, as the grid shows it.
    void EnableBenchmarkPanel(bool enable);
    void ShowBenchmark(const tString& elevationText, const tString& name, int quality);
    void ShowBenchmarkName(const tString& name);

    tLevelImportGrid& Grid() { return *grid_; }
    tLevelFileQualitySelector& Quality() { return *quality_; }
    double KnownElevation() const { return knownElevation_; }

private:
    void SetColumnHeader(int token, int column);
    void FillGrid();
    void StartRunRows();
    void AddObservationRow(tLevelObs* obs);
    void EndSetupRows();

    std::unique_ptr<tLevelFileQualitySelector> quality_;
    double knownElevation_ = 1e308;
    tString fileName_;
    std::unique_ptr<tLevelImportGrid> grid_;
    tLevelObsWriter* writer_;
    int nextRun_ = 1;
    int lastWidth_ = 0, lastHeight_ = 0;
    DECLARE_MESSAGE_MAP()
};

// The level run filter (template 7511): a name or description mask, ticking (inclusive) or
// unticking (exclusive) the rows that match. Its choices are kept under "Filter\Level Run Filter",
// written only on OK.
class tLevelObsFilterDialog : public tDialog {
public:
    enum { IDD = 7511 };
    enum : int { kByName = 1006, kByDescription = 1069, kNameMask = 1077, kDescriptionMask = 1078,
                 kInclusive = 7634, kExclusive = 7635 };
    static constexpr const char* kSection = "Filter\\Level Run Filter";

    explicit tLevelObsFilterDialog(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnByName();
    void OnByDescription();

    int GetSelectPointsMethod() const { return method_; }
    int GetSelectionIsInclusive() const { return inclusive_; }
    tString GetMask() const;

private:
    CString descriptionMask_;
    CString nameMask_;
    int method_ = 0;
    int inclusive_ = 0;
    DECLARE_MESSAGE_MAP()
};

// Fills the review seam of the level import with this dialog.
void InstallLevelReviewSeam();
