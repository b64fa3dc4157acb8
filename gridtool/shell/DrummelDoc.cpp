/*
 * Keeps the list of open grids and two headers derived from it, one spanning all the grids and one
 * for a part cut out of them, and writes either to a file by sampling the grids. Each grid,
 * whether from a file or from the DFHBF database, enters through OnOpenDocument, which checks it,
 * appends it and widens the combined header. The dfhbfMode flag picks the reader there, so it has
 * to be set before the call. Both save commands run through SaveGridAs, which completes the header
 * from dialogs before WriteGrid samples. Folder and extension choices pass between sessions
 * through section "File" of the program's settings.
 */
#include "gridtool/shell/DrummelDoc.h"

#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/GridSampler.h"
#include "gridtool/app/ProgressModel.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/OutputDialogs.h"
#include "gridtool/shell/ProgressWindow.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNCREATE(CDrummelDoc, CDocument)

BEGIN_MESSAGE_MAP(CDrummelDoc, CDocument)
    ON_COMMAND(ID_GRID_OPEN, OnOpenGrids)
    ON_COMMAND(ID_GRID_CLOSE, OnCloseGrids)
    ON_COMMAND(ID_SAVE_COMBINED_GRID, OnSaveCombinedGrid)
    ON_COMMAND(ID_SAVE_SUB_GRID, OnSaveSubGrid)
    ON_COMMAND(ID_IMPORT_DFHBF, OnImportDfhbf)
    ON_UPDATE_COMMAND_UI(ID_IMPORT_DFHBF, OnUpdateImportDfhbf)
    ON_UPDATE_COMMAND_UI(ID_GRID_CLOSE, OnUpdateCloseGrids)
    ON_UPDATE_COMMAND_UI(ID_SAVE_COMBINED_GRID, OnUpdateSaveCombinedGrid)
    ON_UPDATE_COMMAND_UI(ID_SAVE_SUB_GRID, OnUpdateSaveSubGrid)
END_MESSAGE_MAP()

namespace {

// Keeps the trailing slash, so "/data/a.dgf" gives "/data/"; a bare file name gives an empty
// string.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot before the last slash belongs to a folder name and does not count: "/maps.v2/grid" gives
// an empty string, "/maps.v2/a.dgf" gives "dgf".
std::string ExtensionOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot + 1);
}

// A missing application object and a missing entry both come back as an empty string.
CString Profile(const char* entry)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString("File", entry, "") : CString();
}

void WriteProfile(const char* entry, const std::string& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString("File", entry, value.c_str());
}

// The DFHBF library's remembered path in section "File" of the program's settings.
class ProfileDfhbfSettings : public drummel::DfhbfSettings {
public:
    std::string Get(const std::string& name, const std::string& fallback) override
    {
        CWinApp* app = AfxGetApp();
        return app ? std::string(app->GetProfileString("File", name.c_str(), fallback.c_str()).GetString()) : fallback;
    }
    void Set(const std::string& name, const std::string& value) override { WriteProfile(name.c_str(), value); }
    void Remove(const std::string& name) override
    {
        // A null value deletes the entry, as usual in MFC, whereas an empty string would leave an
        // entry that is present but blank.
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileString("File", name.c_str(), nullptr);
    }
};

} // namespace

CDrummelDoc::CDrummelDoc() { ResetHeaders(); }

CDrummelDoc::~CDrummelDoc() = default;

// Assigning fresh headers clears extents and intervals as well; the descriptions come last because
// the assignment would wipe them.
void CDrummelDoc::ResetHeaders()
{
    combinedGrid = gridfile::GridFileHeader{};
    subGrid = gridfile::GridFileHeader{};
    combinedGrid.description = drummel::LoadResourceText(1039);
    subGrid.description = drummel::LoadResourceText(1040);
}

// Only the title is set here. Open grids and both headers stay as they are.
BOOL CDrummelDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(drummel::LoadResourceText(1044).c_str());
    return TRUE;
}

// Each filter is a list of label and pattern pairs split by bars and closed by a double bar. A
// mode outside the enum falls to the geoid filter.
const char* CDrummelDoc::GridFilter(int mode)
{
    switch (mode) {
    case kDatumMode:
        return "Corvane Datum Grid Files (*.dgf)|*.dgf|All Files (*.*)|*.*||";
    case kProjectionMode:
        return "Corvane Projection Grid Files (*.pgf)|*.pgf|All Files (*.*)|*.*||";
    default:
        return "Corvane Geoid Grid Files (*.ggf)|*.ggf|All Files (*.*)|*.*||";
    }
}

// Two ranges on a circle can be joined from a to d or from c to b. Both spans are measured
// eastwards, with 360 added where the end lies below the start, and one of the two joins is kept
// by changing a single end of [a, b].
void CDrummelDoc::UnionLongitudes(double& a, double& b, double c, double d)
{
    double span1 = d - a;
    if (a > d)
        span1 += 360;
    double span2 = b - c;
    if (c > b)
        span2 += 360;
    bool second;
    // With both spans within 180 the longer one covers more: [10, 20] and [15, 30] give spans 20
    // and 5, so the result is [10, 30]. A span above 180 means that pairing runs the long way
    // round, so the shorter one wins: [350, 360] and [0, 10] give 20 and 360, and a to d is kept.
    if (span1 > 180 || span2 > 180)
        second = span2 <= span1;
    else
        second = span2 >= span1;
    if (second)
        a = c;
    else
        b = d;
    // Keeps the range ascending across the zero meridian: 350 to 10 becomes 350 to 370.
    if (a > b)
        b += 360;
}

// The new grid is built in a local slot and joins the list only after all checks, so an early
// return frees it and leaves the document as it was. Callers add to the recent file list
// themselves.
BOOL CDrummelDoc::OnOpenDocument(LPCTSTR pathText)
{
    const std::string path = pathText ? pathText : "";
    if (GridCount() >= kMaxGrids) {
        AfxMessageBox((drummel::LoadResourceText(1008) + "\n" + drummel::LoadResourceText(1026) + path).c_str(), MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The same path twice is refused without a message. The comparison is on the exact text, so
    // two spellings of one file count as different.
    for (const GridSlot& slot : slots_)
        if (slot.path == path)
            return FALSE;
    std::int16_t status = 0;
    GridSlot slot;
    slot.path = path;
    if (dfhbfMode)
        slot.dfhbf = std::make_unique<drummel::CDfhbfGrid>(path, status);
    else
        slot.grid = std::make_unique<gridfile::CGridFile>(path, status);
    // Tested ahead of the general failure so that running out of memory gets its own message.
    if (status == gridfile::kGridNoMemory) {
        AfxMessageBox(drummel::LoadResourceText(1003).c_str(), MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (status < 0) {
        AfxMessageBox((drummel::LoadResourceText(1004) + "\n" + path).c_str(), MB_ICONEXCLAMATION);
        return FALSE;
    }
    gridfile::GridFileHeader& h = slot.header();
    if ((h.flags & gridfile::kPlaneGrid) && gridMode != kProjectionMode) {
        AfxMessageBox(drummel::LoadResourceText(59438).c_str(), MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Geographic longitudes are moved up by a full turn so that ranges starting west of zero
    // compare with the others: -10 to 20 becomes 350 to 380. The grid's own header is changed, so
    // later reads through Slot see the moved values. Projection mode keeps its coordinates
    // untouched.
    if (gridMode != kProjectionMode) {
        if (h.minLon < 0) {
            h.minLon += 360;
            h.maxLon += 360;
        } else if (h.maxLon < 0) {
            h.minLon += 360;
            h.maxLon += 360;
        }
    }
    slots_.push_back(std::move(slot));
    const gridfile::GridFileHeader& g = slots_.back().header();
    // The first grid supplies the whole combined header, including flags and interpolation
    // settings; later grids change only its extent and intervals.
    if (GridCount() == 1) {
        combinedGrid = g;
        subGrid = g;
        combinedGrid.description = drummel::LoadResourceText(1039);
        subGrid.description = drummel::LoadResourceText(1040);
        // Equal edges mean that no sub grid exists yet, which is what SubGridExists tests.
        subGrid.minLat = subGrid.maxLat = subGrid.minLon = subGrid.maxLon = 0;
        const bool world = g.minLat == -90 && g.maxLat == 90 &&
                           ((g.minLon == -180 && g.maxLon == 180) || (g.minLon == 0 && g.maxLon == 360));
        centrePending = !world;
    } else {
        // The finest spacing wins in each direction separately: 0.5 joined by 0.25 gives 0.25.
        combinedGrid.latInterval = std::min(combinedGrid.latInterval, g.latInterval);
        combinedGrid.lonInterval = std::min(combinedGrid.lonInterval, g.lonInterval);
        combinedGrid.minLat = std::min(combinedGrid.minLat, g.minLat);
        combinedGrid.maxLat = std::max(combinedGrid.maxLat, g.maxLat);
        if (gridMode == kProjectionMode) {
            combinedGrid.minLon = std::min(combinedGrid.minLon, g.minLon);
            // A grid already inside the combined range must skip the union, which would move one
            // end of the range even though nothing needs to grow.
            combinedGrid.maxLon = std::max(combinedGrid.maxLon, g.maxLon);
        } else if (g.minLon < combinedGrid.minLon || g.maxLon > combinedGrid.maxLon) {
            UnionLongitudes(combinedGrid.minLon, combinedGrid.maxLon, g.minLon, g.maxLon);
        }
    }
    RepaintViews();
    return TRUE;
}

// Exact comparison works because the "none" state is written by assigning one value to both edges.
// A sub grid without width in either direction counts as missing.
bool CDrummelDoc::SubGridExists() const { return subGrid.minLat != subGrid.maxLat && subGrid.minLon != subGrid.maxLon; }

// An index out of range is ignored. Only the list changes: the combined header keeps the old
// extent until RebuildCombinedExtent runs, and no view is told.
void CDrummelDoc::RemoveGrid(int index)
{
    if (index < 0 || index >= GridCount())
        return;
    slots_.erase(slots_.begin() + index);
}

// Description, flags and interpolation settings are kept, and with no open grid the header stays
// unchanged. A single grid keeps its two intervals apart, but from the second on they are made
// equal: 0.5 by 0.25 joined by 1 by 1 gives 0.25 both ways.
void CDrummelDoc::RebuildCombinedExtent()
{
    for (int i = 0; i < GridCount(); ++i) {
        const gridfile::GridFileHeader& g = Slot(i).header();
        gridfile::GridFileHeader& c = combinedGrid;
        if (i == 0) {
            c.minLat = g.minLat;
            c.maxLat = g.maxLat;
            c.latInterval = g.latInterval;
            c.minLon = g.minLon;
            c.maxLon = g.maxLon;
            c.lonInterval = g.lonInterval;
            continue;
        }
        c.minLat = std::min(c.minLat, g.minLat);
        c.maxLat = std::max(c.maxLat, g.maxLat);
        c.minLon = std::min(c.minLon, g.minLon);
        c.maxLon = std::max(c.maxLon, g.maxLon);
        c.latInterval = std::min(c.latInterval, g.latInterval);
        c.lonInterval = std::min(c.lonInterval, g.lonInterval);
        // Both intervals become the smaller of the two.
        c.latInterval = c.lonInterval = std::min(c.latInterval, c.lonInterval);
    }
}

void CDrummelDoc::FitSubGridToCombined()
{
    gridfile::GridFileHeader& s = subGrid;
    const gridfile::GridFileHeader& c = combinedGrid;
    // The latitude interval alone decides whose steps are used, for both directions. When both
    // headers have zero there is no step to snap to, and only the clamping below runs.
    const gridfile::GridFileHeader* by = s.latInterval != 0 ? &s : c.latInterval != 0 ? &c : nullptr;
    if (by) {
        const double latStep = by->latInterval, lonStep = by->lonInterval;
        drummel::SnapToMultiple(s.minLat, latStep);
        drummel::SnapToMultiple(s.minLon, lonStep);
        drummel::SnapToMultiple(s.maxLat, latStep);
        drummel::SnapToMultiple(s.maxLon, lonStep);
    }
    // Clamping follows snapping, since rounding to a step can push an edge outside the combined
    // grid. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow.
    s.minLat = std::clamp(s.minLat, c.minLat, std::max(c.minLat, c.maxLat));
    s.maxLat = std::clamp(s.maxLat, c.minLat, std::max(c.minLat, c.maxLat));
    // On a full circle every longitude is inside, so clamping would only distort a sub grid that
    // crosses the seam.
    if (!drummel::IsWholeLongitudeRange(c)) {
        s.minLon = std::clamp(s.minLon, c.minLon, std::max(c.minLon, c.maxLon));
        s.maxLon = std::clamp(s.maxLon, c.minLon, std::max(c.minLon, c.maxLon));
    }
    if (s.minLat > s.maxLat)
        std::swap(s.minLat, s.maxLat);
}

// The combined extent is left standing; the next grid to open is the first again and replaces that
// header whole. Clearing dfhbfMode makes the next open read a grid file. The views are told last,
// when the list is already empty.
void CDrummelDoc::CloseGrids()
{
    slots_.clear();
    combinedGrid.description = drummel::LoadResourceText(1039);
    subGrid.description = drummel::LoadResourceText(1040);
    subGrid.minLat = subGrid.maxLat = subGrid.minLon = subGrid.maxLon = 0;
    subGrid.latInterval = subGrid.lonInterval = 0;
    dfhbfMode = false;
    UpdateAllViews(nullptr, kHintGridsClosed);
}

void CDrummelDoc::RepaintViews() { UpdateAllViews(nullptr, kHintGridsChanged); }

void CDrummelDoc::OnOpenGrids()
{
    CFileDialog dlg(TRUE, Profile("Extension"), nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    GridFilter(gridMode));
    dlg.m_choice.title = "Open Grid File";
    dlg.m_choice.initialFolder = Profile("Domestic");
    if (dlg.DoModal() != IDOK)
        return;
    // The database cannot share the list with files, and OnOpenDocument would still use the
    // database reader if the mode stayed on. This comes after the dialog, so cancelling keeps the
    // database open.
    if (dfhbfMode)
        CloseGrids();
    std::string folder, extension;
    const bool several = dlg.m_choice.chosen.size() > 1;
    // The folder follows the last file tried, the extension the last one opened. If the only
    // chosen file fails, both settings are written empty.
    for (const CString& chosen : dlg.m_choice.chosen) {
        const std::string path = chosen.GetString();
        if (OnOpenDocument(path.c_str())) {
            if (CWinApp* app = AfxGetApp())
                app->AddToRecentFileList(path.c_str());
            extension = ExtensionOf(path);
            folder = FolderOf(path);
        } else if (!several) {
            folder.clear();
        } else {
            folder = FolderOf(path);
        }
    }
    WriteProfile("Domestic", folder);
    WriteProfile("Extension", extension);
}

// The sources hold plain pointers into the slots, in opening order, so the list must not change
// until sampling returns.
std::int16_t CDrummelDoc::WriteGrid(const std::string& path, gridfile::GridFileHeader& header, drummel::IProgress& progress)
{
    std::vector<drummel::SampledSource> sources;
    for (GridSlot& slot : slots_)
        sources.push_back({slot.source(), slot.header().latInterval, slot.header().lonInterval});
    return drummel::WriteSampledGrid(path, header, sources, progress);
}

void CDrummelDoc::SaveGridAs(bool sub)
{
    CFileDialog dlg(FALSE, Profile("Extension"), nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, GridFilter(gridMode));
    dlg.m_choice.title = sub ? "Save Sub Grid to File" : "Save Combined Grid to File";
    dlg.m_choice.initialFolder = Profile("Domestic");
    if (dlg.DoModal() != IDOK || dlg.m_choice.chosen.empty())
        return;
    const std::string path = dlg.m_choice.chosen.front().GetString();
    // A reference, so the intervals and method set below stay in the document even when the write
    // fails or is cancelled.
    gridfile::GridFileHeader& header = sub ? subGrid : combinedGrid;
    CGridDescriptionDlg describe(AfxGetMainWnd(), header.description);
    if (describe.DoModal() != IDOK || describe.cancelled)
        return;
    // A database has no grid spacing of its own to reuse here, so the user picks intervals and
    // method, starting from the extent to be covered.
    if (dfhbfMode) {
        CSaveDetailsDlg details(AfxGetMainWnd(), std::filesystem::path(path).filename().string());
        details.SetLatIntervalFor(header.maxLat - header.minLat);
        details.SetLonIntervalFor(header.maxLon - header.minLon);
        if (details.DoModal() != IDOK)
            return;
        static const std::uint8_t methods[3] = {gridfile::kMethodBilinear, gridfile::kMethodBiquadratic, gridfile::kMethodBispline};
        header.latInterval = details.GetLatInterval();
        header.lonInterval = details.GetLonInterval();
        // The clamp guards the table index. Choices 0, 1 and 2 also fix the points per direction
        // as 2, 3 and 4, so bispline is stored with 4.
        const int method = std::clamp(details.GetInterpolationMethod(), 0, 2);
        header.interpolationMethod = methods[method];
        header.interpolationPoints = static_cast<std::int16_t>(method + 2);
        drummel::DfhbfLibrary::Instance().ellipsoidHeight = details.GetEllipsoidHeight();
    }
    CProgressWindow progress;
    progress.Create(AfxGetMainWnd());
    progress.SetText(drummel::LoadResourceText(1021) + " " + path + " ...");
    const std::int16_t status = WriteGrid(path, header, progress);
    // The progress window goes before any message box appears.
    progress.DestroyWindow();
    // Status -1 is the user's own cancel and passes silently; the folder and extension are
    // remembered only after a complete write.
    if (status == -2)
        AfxMessageBox(drummel::LoadResourceText(1017).c_str(), MB_ICONEXCLAMATION);
    else if (status != 0 && status != -1)
        AfxMessageBox(drummel::LoadResourceText(1006).c_str(), MB_ICONEXCLAMATION);
    else if (status == 0) {
        WriteProfile("Domestic", FolderOf(path));
        WriteProfile("Extension", ExtensionOf(path));
    }
}

void CDrummelDoc::OnImportDfhbf()
{
    // Closing comes first, so backing out of a later step leaves the document empty.
    CloseGrids();
    ProfileDfhbfSettings settings;
    std::vector<unsigned> messages;
    drummel::DfhbfLibrary& library = drummel::DfhbfLibrary::Instance();
    // The callback returns an empty string when the user picks no library. Messages are collected
    // during the call and shown afterwards, whether or not loading succeeded.
    const bool loaded = library.Ensure(
        settings,
        [] {
            CFileDialog dlg(TRUE, "so", drummel::kDfhbfLibraryName, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                            "DFHBF Libraries (*.so)|*.so|All Files (*.*)|*.*||");
            return dlg.DoModal() == IDOK && !dlg.m_choice.chosen.empty() ? std::string(dlg.m_choice.chosen.front().GetString())
                                                                        : std::string();
        },
        messages);
    for (unsigned m : messages)
        AfxMessageBox(drummel::LoadResourceText(m).c_str(), MB_ICONEXCLAMATION);
    if (!loaded)
        return;
    std::vector<std::string> names, locations;
    if (!library.ListDatabases(names, locations)) {
        AfxMessageBox(drummel::LoadResourceText(drummel::kMsgDfhbfNotInstalled).c_str(), MB_ICONEXCLAMATION);
        return;
    }
    if (locations.empty()) {
        AfxMessageBox(drummel::LoadResourceText(drummel::kMsgDfhbfNoDatabase).c_str(), MB_ICONEXCLAMATION);
        return;
    }
    // A single database is taken without asking. The dialog lists names, and its index is used on
    // locations, so both lists must keep the same order.
    int chosen = 0;
    if (locations.size() > 1) {
        CDfhbfDatabaseDlg dlg(AfxGetMainWnd(), names);
        if (dlg.DoModal() != IDOK)
            return;
        chosen = dlg.chosen;
    }
    // Set before opening because it selects the reader, and taken back on failure so that the next
    // file opens as a grid file.
    dfhbfMode = true;
    if (!OnOpenDocument(locations[static_cast<std::size_t>(chosen)].c_str()))
        dfhbfMode = false;
}

void CDrummelDoc::OnUpdateImportDfhbf(CCmdUI* ui) { ui->Enable(gridMode == kGeoidMode && !dfhbfMode); }

void CDrummelDoc::OnUpdateCloseGrids(CCmdUI* ui) { ui->Enable(GridCount() > 0); }
// In DFHBF mode only the sub grid can be saved, so an area must be marked out first.
void CDrummelDoc::OnUpdateSaveCombinedGrid(CCmdUI* ui) { ui->Enable(GridCount() >= 1 && !dfhbfMode); }
void CDrummelDoc::OnUpdateSaveSubGrid(CCmdUI* ui) { ui->Enable(GridCount() > 0 && SubGridExists()); }
