#pragma once
// The framework's view options sheet: what the active plan view shows and how (background and
// line colours, the size of point marks, whether texts are drawn). AddPages adds the pages; the
// sheet opens on the page in m_nFirstPage. OK gives the options to the active plan view and has
// the views drawn again; without an active plan view the pages show the options a new view gets
// and OK changes nothing. The grid page edits the grid the active plan view draws (whether it is
// shown, its spacing and colour); a view without a grid gives a sheet without that page.
#include "framework/app/tPropertySheet.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"

#include <memory>
#include <vector>

class tViewOptionsDlg : public tPropertySheet {
public:
    explicit tViewOptionsDlg(CWnd* parent = nullptr, UINT firstPage = 0);
    ~tViewOptionsDlg() override;

    void AddPages();
    INT_PTR DoModal() override;
    // Shown beside the other windows; OK gives the options to the view as in DoModal.
    BOOL DoSemiModal() override;
    // The options to the active plan view when it is still the one the sheet was opened over.
    void OnSheetOK();

    // The page the sheet opens on.
    int m_nFirstPage;
    // The options being edited (the active plan view's when there is one).
    tViewOptions m_options;
    // The grid being edited (a copy of the view's grid model) and whether the view has one.
    tGridLineModel m_grid;
    bool HasGrid() const { return m_pGrid != nullptr; }
    tArtistView* View() const { return m_pView; }

private:
    tArtistView* m_pView;
    tGridLineModel* m_pGrid = nullptr;
    std::vector<std::unique_ptr<CPropertyPage>> m_pages;
};

// The display page: colours, point size and texts of the sheet's options.
class tViewDisplayPage : public tPropertyPage {
public:
    explicit tViewDisplayPage(tViewOptions& options);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // OK of the sheet: the options go to the view.
    void OnOK() override;
    // Colours are shown as their red, green and blue parts.
    static tString ColourText(std::uint32_t colour);

private:
    void ShowColours();
    tViewOptions& m_options;
};

// The grid page: whether the grid lines are shown, their spacing in metres and their colour.
class tViewGridPage : public tPropertyPage {
public:
    explicit tViewGridPage(tGridLineModel& grid);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    tGridLineModel& m_grid;
};
