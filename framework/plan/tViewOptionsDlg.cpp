// The framework's view options sheet.
#include "framework/plan/tViewOptionsDlg.h"

#include "framework/app/DesktopResources.h"
#include "framework/app/tDesktop.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <cstdio>

namespace {

constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 20;

} // namespace

tViewOptionsDlg::tViewOptionsDlg(CWnd* parent, UINT firstPage)
    : tPropertySheet("View Options", parent, firstPage), m_nFirstPage(static_cast<int>(firstPage)),
      m_pView(dynamic_cast<tArtistView*>(tDataView::ActiveView()))
{
    if (m_pView) {
        m_options = m_pView->Options();
        m_pGrid = m_pView->GridModel();
        if (m_pGrid) m_grid = *m_pGrid;
    }
}

tViewOptionsDlg::~tViewOptionsDlg()
{
    // The pages go after the sheet's window, and the sheet no longer knows them.
    if (GetSafeHwnd()) DestroyWindow();
    while (GetPageCount() > 0) RemovePage(0);
}

void tViewOptionsDlg::AddPages()
{
    if (!m_pages.empty()) return;
    m_pages.push_back(std::make_unique<tViewDisplayPage>(m_options));
    if (m_pGrid) m_pages.push_back(std::make_unique<tViewGridPage>(m_grid));
    for (const auto& page : m_pages) AddPage(page.get());
}

INT_PTR tViewOptionsDlg::DoModal()
{
    if (!DesktopLoadResources()) return -1;
    if (GetPageCount() == 0) AddPages();
    SetActivePage(m_nFirstPage >= 0 && m_nFirstPage < GetPageCount() ? m_nFirstPage : 0);
    return tPropertySheet::DoModal();
}

BOOL tViewOptionsDlg::DoSemiModal()
{
    if (!DesktopLoadResources()) return FALSE;
    if (GetPageCount() == 0) AddPages();
    SetActivePage(m_nFirstPage >= 0 && m_nFirstPage < GetPageCount() ? m_nFirstPage : 0);
    return tPropertySheet::DoSemiModal();
}

void tViewOptionsDlg::OnSheetOK()
{
    // The active view now: it may have closed while the sheet was open.
    if (auto* view = dynamic_cast<tArtistView*>(tDataView::ActiveView()); view && view == m_pView) {
        view->SetOptions(m_options);
        // The grid only when the view still draws the one the sheet copied.
        if (m_pGrid && view->GridModel() == m_pGrid) {
            *m_pGrid = m_grid;
            tDesktop::StatusGridChanged();
        }
        tDesktop::UpdateAllViews();
    }
}

tViewDisplayPage::tViewDisplayPage(tViewOptions& options) : tPropertyPage(IDD_DESKTOP_VIEWOPTIONS), m_options(options) {}

tString tViewDisplayPage::ColourText(std::uint32_t colour)
{
    char text[48];
    std::snprintf(text, sizeof text, "%u, %u, %u", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return text;
}

BOOL tViewDisplayPage::OnInitDialog()
{
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_DESKTOP_VIEW_POINTSPIN))) {
        spin->SetRange32(kMinPointSize, kMaxPointSize);
        spin->SetBuddy(GetDlgItem(IDC_DESKTOP_VIEW_POINTSIZE));
    }
    const BOOL result = tPropertyPage::OnInitDialog();
    ShowColours();
    return result;
}

void tViewDisplayPage::DoDataExchange(CDataExchange* pDX)
{
    int size = m_options.pointSize;
    int texts = m_options.showText ? 1 : 0;
    DDX_Text(pDX, IDC_DESKTOP_VIEW_POINTSIZE, size);
    DDV_MinMaxInt(pDX, size, kMinPointSize, kMaxPointSize);
    DDX_Check(pDX, IDC_DESKTOP_VIEW_TEXTS, texts);
    if (pDX->m_bSaveAndValidate) {
        m_options.pointSize = size;
        m_options.showText = texts != 0;
    } else if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_DESKTOP_VIEW_POINTSPIN))) {
        spin->SetPos(size);
    }
}

BOOL tViewDisplayPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_DESKTOP_VIEW_BACKGROUND || id == IDC_DESKTOP_VIEW_FOREGROUND)) {
        std::uint32_t& colour = id == IDC_DESKTOP_VIEW_BACKGROUND ? m_options.background : m_options.foreground;
        CColorDialog chooser(colour, 0, this);
        if (chooser.DoModal() == IDOK) {
            colour = chooser.GetColor() & 0xFFFFFF;
            ShowColours();
            SetModified(TRUE);
        }
        return TRUE;
    }
    return tPropertyPage::OnCommand(wParam, lParam);
}

namespace {

// OK of the view options sheet, once per OK: the sheet tells the pages that have a window in
// their order, so the last of them hands the options over.
void ViewOptionsSheetOK(CPropertyPage* page)
{
    for (CWnd* w = page->GetParent(); w; w = w->GetParent())
        if (auto* sheet = dynamic_cast<tViewOptionsDlg*>(w)) {
            for (int i = sheet->GetPageCount() - 1; i >= 0; --i)
                if (CPropertyPage* last = sheet->GetPage(i); last && last->GetSafeHwnd()) {
                    if (last == page) sheet->OnSheetOK();
                    break;
                }
            break;
        }
}

} // namespace

void tViewDisplayPage::OnOK()
{
    tPropertyPage::OnOK();
    ViewOptionsSheetOK(this);
}

void tViewDisplayPage::ShowColours()
{
    SetDlgItemText(IDC_DESKTOP_VIEW_BACKGROUND_TEXT, ColourText(m_options.background));
    SetDlgItemText(IDC_DESKTOP_VIEW_FOREGROUND_TEXT, ColourText(m_options.foreground));
}

tViewGridPage::tViewGridPage(tGridLineModel& grid) : tPropertyPage(IDD_DESKTOP_VIEWGRID), m_grid(grid) {}

BOOL tViewGridPage::OnInitDialog()
{
    const BOOL result = tPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_DESKTOP_GRID_COLOUR_TEXT, tViewDisplayPage::ColourText(m_grid.Colour()));
    return result;
}

void tViewGridPage::DoDataExchange(CDataExchange* pDX)
{
    int shown = (m_grid.GetOptions() & tGridLineModel::ShowLines) ? 1 : 0;
    double spacing = m_grid.Spacing();
    DDX_Check(pDX, IDC_DESKTOP_GRID_SHOW, shown);
    // In the project's distance units, kept in metres; an empty entry is refused.
    tDesktop::DDX(sftDistance, pDX, IDC_DESKTOP_GRID_SPACING, spacing, 0x01);
    if (!pDX->m_bSaveAndValidate) return;
    if (!m_grid.SetSpacing(spacing)) {
        pDX->PrepareEditCtrl(IDC_DESKTOP_GRID_SPACING);
        AfxMessageBox("The grid spacing must be a distance greater than zero.", MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    const std::uint32_t options = m_grid.GetOptions() & ~static_cast<std::uint32_t>(tGridLineModel::ShowLines);
    m_grid.SetOptions(options | (shown ? tGridLineModel::ShowLines : 0u));
}

BOOL tViewGridPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_DESKTOP_GRID_COLOUR) {
        CColorDialog chooser(m_grid.Colour(), 0, this);
        if (chooser.DoModal() == IDOK) {
            m_grid.SetColour(chooser.GetColor() & 0xFFFFFF);
            SetDlgItemText(IDC_DESKTOP_GRID_COLOUR_TEXT, tViewDisplayPage::ColourText(m_grid.Colour()));
            SetModified(TRUE);
        }
        return TRUE;
    }
    return tPropertyPage::OnCommand(wParam, lParam);
}

void tViewGridPage::OnOK()
{
    tPropertyPage::OnOK();
    ViewOptionsSheetOK(this);
}
