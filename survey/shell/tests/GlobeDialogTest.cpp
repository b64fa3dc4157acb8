// The globe dialog over grid files written by the grid file model: finding and opening the grid,
// the sizes it shows against what the subgridder writes, OK's checks, the mouse tools and the
// proposed file name.
#include "survey/shell/tGlobeDlg.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "base/globeview/CGlobeViewCtrl.h"
#include "geodesy/gridfile/GridFile.h"
#include "engine/base/tOSDirectory.h"
#include "engine/units/tConvert.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/fieldtypes/tCOMStringConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "platform/com/Stream.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace globe_dialog_test {

// The dialog's corners and mouse handlers work in radians, while the tests state their windows in
// degrees and multiply by this at each call.
constexpr double kRad = 0.017453292519943295;  // radians per degree

// Counts the bytes written to it.
class CountingStream final : public ComObject<IStream> {
public:
    // Running total over all writes; the data itself is dropped.
    std::size_t size = 0;
    // Accepts any block in full and reports that, so a writer never sees a short write. The caller
    // may pass null for written, as IStream allows.
    HRESULT Write(const void*, ULONG cb, ULONG* written) override
    {
        size += cb;
        if (written)
            *written = cb;
        return S_OK;
    }
    // Apart from Commit, the remaining calls refuse. The total therefore equals the size of the
    // file only for a writer that writes straight through, without seeking back to patch a header.
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

// One grid file to create in the test folder. The one interval serves both latitude and longitude.
struct GridSpec {
    const char* name;
    const char* description;
    double minLat, maxLat, minLon, maxLon, interval;  // degrees
    bool world = false;
};

// Sets up the process-wide state the dialog relies on: resources, type converters, the grid
// folder, the prompter and the modal front end. TearDown has to undo each of them, or the next
// test would start with leftovers.
class GlobeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
        const tStringTable* strings = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
        ASSERT_NE(strings, nullptr) << error;
        tResourceModules::SetResourceHandle(strings);
        csdb::RegisterComponentClasses();
        // The texts and reals the dialog exchanges, as an open project registers them.
        tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
        library->Register(new tTypeConverter<tString, tCOMStringConverter>(sftString, new tCOMStringConverter()));
        library->Register(new tTypeConverter<double, tCOMRealConverter>(sftDouble, new tCOMRealConverter()));
        const std::string folder = dir_.path();
        // The lambda is kept after SetUp returns, so it captures the folder's path by value rather
        // than a reference to a local.
        tOSDirectory::SetMiroskSource([folder] { return tString(folder.c_str()); });
        // The three datum grids share one extent, 50 to 54 by -3 to 2. lonwide.pgf reaches 2.5
        // instead of 2, which makes it the mismatched partner for lat.pgf. The geoid grid lies
        // elsewhere, and the world grid is the one marked as a full circle.
        for (const GridSpec& g : {
                 GridSpec{"lat.pgf", "North shift", 50, 54, -3, 2, 0.05},
                 GridSpec{"lon.pgf", "East shift", 50, 54, -3, 2, 0.05},
                 GridSpec{"height.pgf", "Height shift", 50, 54, -3, 2, 0.05},
                 GridSpec{"lonwide.pgf", "East shift", 50, 54, -3, 2.5, 0.05},
                 GridSpec{"geoid.ggf", "Geoid", 40, 44, 10, 15, 0.1},
                 GridSpec{"world.ggf", "World geoid", -90, 90, -180, 180, 5, true},
             })
            Write(g);
        // The previous prompter and front end are remembered because the setting is global; from
        // here on, messages and modal loops go to the fixture's scripted ones.
        previousPrompter_ = AfxSetPrompter(&prompter_);
        previousFront_ = AfxSetFrontEnd(&front_);
    }
    void TearDown() override
    {
        // Both scripted objects are members of the fixture and die with it, so they must be taken
        // out of the global settings here, before the destructor runs.
        AfxSetFrontEnd(previousFront_);
        AfxSetPrompter(previousPrompter_);
        tOSDirectory::SetMiroskSource(nullptr);
        tTypeConversionLibrary::Remove(sftString);
        tTypeConversionLibrary::Remove(sftDouble);
        CUiResources::Reset();
        tResourceModules::Reset();
    }
    // An ASSERT in this helper returns only from the helper: after a failed write SetUp carries on
    // with the next file, and gtest then skips the test body because a fatal failure was recorded.
    void Write(const GridSpec& g)
    {
        gridfile::GridFileHeader h;
        h.description = g.description;
        h.minLat = g.minLat;
        h.maxLat = g.maxLat;
        h.minLon = g.minLon;
        h.maxLon = g.maxLon;
        h.latInterval = h.lonInterval = g.interval;
        // The counts come from the same limits and interval that go into the header, so header and
        // value array cannot disagree about the number of nodes.
        h.rowCount = gridfile::nodeCount(g.minLat, g.maxLat, g.interval);
        h.columnCount = gridfile::nodeCount(g.minLon, g.maxLon, g.interval);
        h.valueType = gridfile::kTypeFloat;
        if (g.world)
            h.flags = gridfile::kFullCircle;
        // One value per node, all 0.5, since the tests look at extents, descriptions and sizes and
        // not at the shifts. The cast widens the product before it is multiplied.
        std::vector<double> values(static_cast<size_t>(h.rowCount) * h.columnCount, 0.5);
        // writeGridFile answers an error text; an empty one means the file was written.
        ASSERT_EQ(gridfile::writeGridFile(dir_.file(g.name), h, values), "");
    }
    // Parameters for a datum by grid files. The longitude file can be swapped for a missing or
    // mismatched one; the height file name and the height-defined flag are set together, so they
    // always agree.
    static tTolvarGeoParameters Datum(const char* lon = "lon.pgf", bool height = false)
    {
        tTolvarGeoParameters p;
        p.DatumMethodID(tTolvarGeoParameters::dmGrid);
        p.DatumName("OSGB grid");
        p.DatumLatGridFileName("lat.pgf");
        p.DatumLongGridFileName(lon);
        p.DatumHeightGridFileName(height ? "height.pgf" : "");
        p.SetHeightShiftDefined(height ? 1 : 0);
        return p;
    }
    // The counterpart for a geoid by grid file. No datum method is set, which is why a dialog of
    // variant 0 is expected to turn these parameters down.
    static tTolvarGeoParameters Geoid(const char* file = "geoid.ggf", const char* name = "Geoid 2012.x")
    {
        tTolvarGeoParameters p;
        p.GeoidMethodID(tTolvarGeoParameters::gmGrid);
        p.GeoidName(name);
        p.GeoidGridFileName(file);
        return p;
    }
    // Runs the dialog with one script; answers what DoModal answered (IDCANCEL when the script
    // leaves it open).
    INT_PTR Run(tGlobeDlg& dlg, std::function<void(tGlobeDlg&)> script)
    {
        // The front end calls this with the dialog once it runs modally, which is why the cast
        // holds. An ASSERT that fails in a script leaves only the script, so the dialog is still
        // closed afterwards and DoModal returns.
        front_.Add([script](CWnd& wnd) {
            script(static_cast<tGlobeDlg&>(wnd));
            // The user closes what the script left open.
            if (wnd.ContinueModal())
                static_cast<tGlobeDlg&>(wnd).EndDialog(IDCANCEL);
        });
        return dlg.DoModal();
    }
    // Holds only what went through the fixture's prompter. Tests that install their own with
    // CPrompterScope must read that one instead.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const CPrompt& p : prompter_.Prompts())
            out.push_back(p.text.GetString());
        return out;
    }
    // Expected messages are read from the loaded resources by number, so the tests don't depend on
    // their wording.
    static std::string Text(unsigned number) { return LoadStr(number); }
    // The file size the dialog shows for a window (degrees), from the bytes the subgridder writes.
    static long Kilobytes(tGlobeDlg& dlg, double minLat, double minLon, double maxLat, double maxLon, bool datum)
    {
        // The smart pointer holds a reference until the function returns, so stream->size can
        // still be read after WriteSubgrid is done with the stream.
        auto* stream = new CountingStream;
        _com_ptr_t<IStream> keep(stream);
        // WriteSubgrid takes its corners in degrees, unlike SizeArea, which takes radians.
        const unsigned written = dlg.m_subgridder.WriteSubgrid(stream, tString("Site"), minLat, minLon, maxLat, maxLon);
        EXPECT_GT(written, 0u);
        EXPECT_EQ(written, stream->size);
        // A datum counts the written bytes twice, for its latitude and longitude grids, plus 220.
        // Adding a full 1024 before dividing always goes to the next kilobyte: 10000 bytes written
        // give 11024 / 1024 = 10 for a geoid and 21244 / 1024 = 20 for a datum, and exactly 2048
        // would give 3.
        const unsigned long count = datum ? 2ul * written + 220 : written;
        return static_cast<long>((count + 1024) / 1024);
    }
    // Calls the handlers in the order the globe sends them for a press, a move and a release.
    // Press and release points may be in any order; the dialog has to sort the corners.
    static void Drag(tGlobeDlg& dlg, double lat1, double lon1, double lat2, double lon2)
    {
        dlg.OnGlobeMouseDown(1, 0, lat1 * kRad, lon1 * kRad);
        dlg.OnGlobeMouseMove(1, 0, lat2 * kRad, lon2 * kRad);
        dlg.OnGlobeMouseUp(1, 0, lat2 * kRad, lon2 * kRad);
    }

    // Serves as the geodetic data folder too, so files created here are the ones the dialog finds.
    suite_testing::TempDir dir_;
    CScriptedPrompter prompter_;
    CScriptedFrontEnd front_;
    CPrompter* previousPrompter_ = nullptr;
    CFrontEnd* previousFront_ = nullptr;
};

} // namespace globe_dialog_test

using globe_dialog_test::GlobeDialog;
using globe_dialog_test::kRad;

// Each refused case must answer false and show exactly one message; each accepted case must answer
// true and show none.
TEST_F(GlobeDialog, PrepareGridFindsOpensAndComparesTheGridFiles)
{
    struct Case {
        const char* what;
        // 0 is the datum dialog, 1 the geoid dialog.
        int variant;
        tTolvarGeoParameters parameters;
        std::string message;  // empty: prepared
    };
    tTolvarGeoParameters sevenParameter;
    sevenParameter.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    sevenParameter.DatumName("WGS 84");
    tTolvarGeoParameters constantGeoid;
    constantGeoid.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
    constantGeoid.GeoidName("Constant");
    const std::string cannotOpen = Text(47);
    // Without the placeholder, find would answer npos and the replace in opening would throw, so
    // the test stops here first.
    ASSERT_NE(cannotOpen.find("%1"), std::string::npos);
    const auto opening = [&](const std::string& name) {
        std::string t = cannotOpen;
        return t.replace(t.find("%1"), 2, name);
    };
    // The cases follow the possible refusals: wrong method for the variant (46), a file that can't
    // be opened (47, with its name filled in) and grids that open but don't match (48). The last
    // two rows succeed.
    const Case cases[] = {
        {"no grid datum", 0, sevenParameter, Text(46)},
        {"no grid geoid", 1, constantGeoid, Text(46)},
        {"a geoid grid is not a datum grid", 0, Geoid(), Text(46)},
        {"missing longitude grid", 0, Datum("nolon.pgf"), opening("nolon.pgf")},
        {"missing geoid grid", 1, Geoid("missing.ggf"), opening("missing.ggf")},
        {"grids of different extents", 0, Datum("lonwide.pgf"), Text(48)},
        {"datum grids", 0, Datum(), ""},
        {"geoid grid", 1, Geoid(), ""},
    };
    for (const Case& c : cases) {
        // A fresh prompter per case keeps the count below from including messages of earlier
        // cases.
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tGlobeDlg dlg(c.variant);
        EXPECT_EQ(dlg.PrepareGrid(c.parameters), c.message.empty()) << c.what;
        ASSERT_EQ(prompter.Prompts().size(), c.message.empty() ? 0u : 1u) << c.what;
        if (!c.message.empty()) {
            EXPECT_EQ(prompter.Prompts()[0].text.GetString(), c.message) << c.what;
        }
    }
    // An empty message means "prepared" in the table, so an empty text 46 would turn the first
    // three refusals into cases that expect success.
    ASSERT_FALSE(Text(46).empty());

    // The first grid stays open; its extent is the grid's, in radians.
    tGlobeDlg datum(0);
    ASSERT_TRUE(datum.PrepareGrid(Datum("lon.pgf", true)));
    // "North shift" is the description inside lat.pgf, which shows that the latitude grid stays
    // open rather than the longitude or height grid.
    EXPECT_STREQ(datum.m_subgridder.GetDescription(), "North shift");
    // 1e-12 radians is a few micrometres on the ground, enough for the rounding of the degree
    // conversion and nothing more.
    EXPECT_NEAR(datum.m_gridMinimum.North(), 50 * kRad, 1e-12);
    EXPECT_NEAR(datum.m_gridMinimum.East(), -3 * kRad, 1e-12);
    EXPECT_NEAR(datum.m_gridMaximum.North(), 54 * kRad, 1e-12);
    EXPECT_NEAR(datum.m_gridMaximum.East(), 2 * kRad, 1e-12);
    EXPECT_EQ(datum.m_heightGrid, 1);
    EXPECT_STREQ(datum.m_heightGridFile, "height.pgf");
    EXPECT_STREQ(datum.m_description, "OSGB grid");
}

TEST_F(GlobeDialog, VariantsShowTheirTitleLabelsAndHeightGrid)
{
    struct Seen {
        std::string title;
        bool lonVisible = false, heightVisible = false, heightLabelVisible = false;
        UINT help = 0;
        std::string label1;
    };
    // The controls are read while the dialog is open and copied into Seen, because they can't be
    // looked at once DoModal has returned.
    const auto look = [this](int variant, const tTolvarGeoParameters& p) {
        tGlobeDlg dlg(variant);
        EXPECT_TRUE(dlg.PrepareGrid(p));
        Seen seen;
        Run(dlg, [&seen](tGlobeDlg& d) {
            seen.title = d.GetWindowTextString().GetString();
            seen.lonVisible = d.GetDlgItem(1503)->IsWindowVisible();
            seen.heightVisible = d.GetDlgItem(1504)->IsWindowVisible();
            seen.heightLabelVisible = d.GetDlgItem(1507)->IsWindowVisible();
            seen.help = d.GetIDForHelp();
            seen.label1 = d.GetDlgItem(1501)->GetWindowTextString().GetString();
            EXPECT_NE(d.GetDlgItem(tGlobeDlg::kGlobe), nullptr);
            EXPECT_STREQ(d.GetDlgItem(1509)->GetWindowTextString(), d.m_gridName);
        });
        return seen;
    };
    const Seen height = look(0, Datum("lon.pgf", true));
    EXPECT_EQ(height.title, Text(1758));
    EXPECT_TRUE(height.lonVisible);
    EXPECT_TRUE(height.heightVisible);
    EXPECT_TRUE(height.heightLabelVisible);
    // The longitude line stays and only the height line and its label go, so visibility follows
    // the height grid and not just the variant.
    const Seen noHeight = look(0, Datum());
    EXPECT_TRUE(noHeight.lonVisible);
    EXPECT_FALSE(noHeight.heightVisible);
    EXPECT_FALSE(noHeight.heightLabelVisible);
    // A geoid has one grid, so neither the longitude nor the height line may show.
    const Seen geoid = look(1, Geoid());
    EXPECT_EQ(geoid.title, Text(49));
    EXPECT_EQ(geoid.help, 33454u);
    EXPECT_EQ(geoid.label1, Text(39));
    EXPECT_FALSE(geoid.lonVisible);
    EXPECT_FALSE(geoid.heightVisible);
}

TEST_F(GlobeDialog, FileSizeIsWhatTheSubgridderWritesInKilobytes)
{
    for (int variant : {0, 1}) {
        tGlobeDlg dlg(variant);
        ASSERT_TRUE(dlg.PrepareGrid(variant ? Geoid() : Datum()));
        const bool datum = variant == 0;
        // The whole grid.
        dlg.SizeArea(dlg.m_gridMinimum.North(), dlg.m_gridMinimum.East(), dlg.m_gridMaximum.North(), dlg.m_gridMaximum.East());
        // The same extents as the grid files, written out in degrees for WriteSubgrid.
        const long whole = variant ? Kilobytes(dlg, 40, 10, 44, 15, false) : Kilobytes(dlg, 50, -3, 54, 2, true);
        EXPECT_EQ(dlg.m_fileSize, whole) << variant;
        // A window, given either way round.
        const double w[4] = {variant ? 41.0 : 51.0, variant ? 11.0 : -2.0, variant ? 42.5 : 52.5, variant ? 13.0 : 0.5};
        const long part = Kilobytes(dlg, w[0], w[1], w[2], w[3], datum);
        dlg.SizeArea(w[0] * kRad, w[1] * kRad, w[2] * kRad, w[3] * kRad);
        EXPECT_EQ(dlg.m_fileSize, part) << variant;
        // The same window with its corners exchanged must give the same size, so SizeArea has to
        // order the corners before it measures.
        dlg.SizeArea(w[2] * kRad, w[3] * kRad, w[0] * kRad, w[1] * kRad);
        EXPECT_EQ(dlg.m_fileSize, part) << "dragged from north-east to south-west";
        // Keeps the comparisons from passing on a trivial size. Because of the rounding even zero
        // bytes show as 1, so a real window has to come out above that.
        EXPECT_LT(part, whole);
        EXPECT_GT(part, 1);
    }
}

// An area is accepted if it meets the grid at all, and what is handed on is the part inside the
// grid.
TEST_F(GlobeDialog, OkAcceptsAreasThatOverlapTheGridAndClipsThem)
{
    struct Case {
        const char* what;
        double lat1, lon1, lat2, lon2;  // degrees; NAN: no drag
        bool accepted;
        double minLat, minLon, maxLat, maxLon;  // the corners handed on
    };
    const double none = NAN;
    // For the north-east corner case, 53 to 56 by 1 to 4 is cut at the grid's limits 54 and 2. The
    // touching case shares only the meridian 2 with the grid and is still accepted, as an area of
    // zero width.
    const Case cases[] = {
        {"whole grid without dragging", none, none, none, none, true, 50, -3, 54, 2},
        {"dragged south-west to north-east", 51, -2, 52.5, 0.5, true, 51, -2, 52.5, 0.5},
        {"dragged north-east to south-west", 52.5, 0.5, 51, -2, true, 51, -2, 52.5, 0.5},
        {"beside the grid in longitude", 51, 3, 52, 5, false, 0, 0, 0, 0},
        {"beside the grid in latitude", 55, -2, 57, 0, false, 0, 0, 0, 0},
        {"enclosing the grid", 45, -8, 58, 6, true, 50, -3, 54, 2},
        {"across the north-east corner", 53, 1, 56, 4, true, 53, 1, 54, 2},
        {"touching the east edge", 51, 2, 52, 4, true, 51, 2, 52, 2},
    };
    for (const Case& c : cases) {
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tGlobeDlg dlg(0);
        ASSERT_TRUE(dlg.PrepareGrid(Datum()));
        // When OK refuses, the dialog stays open and Run closes it, so IDCANCEL here means that
        // the click did not end the dialog.
        const INT_PTR result = Run(dlg, [&c](tGlobeDlg& d) {
            // NAN compares unequal even to itself, so the "no drag" rows have to be found with
            // isnan.
            if (!std::isnan(c.lat1))
                Drag(d, c.lat1, c.lon1, c.lat2, c.lon2);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL) << c.what;
        if (!c.accepted) {
            // The message tells a refusal apart from a click that simply did nothing, since both
            // end in IDCANCEL.
            ASSERT_EQ(prompter.Prompts().size(), 1u) << c.what;
            EXPECT_EQ(prompter.Prompts()[0].text.GetString(), Text(1757)) << c.what;
            continue;
        }
        EXPECT_TRUE(prompter.Prompts().empty()) << c.what;
        // Corner 1 is the south-west and corner 2 the north-east, whichever way the area was
        // dragged. They are read after DoModal, as a caller of the dialog would.
        EXPECT_NEAR(dlg.m_corner1.North(), c.minLat * kRad, 1e-12) << c.what;
        EXPECT_NEAR(dlg.m_corner1.East(), c.minLon * kRad, 1e-12) << c.what;
        EXPECT_NEAR(dlg.m_corner2.North(), c.maxLat * kRad, 1e-12) << c.what;
        EXPECT_NEAR(dlg.m_corner2.East(), c.maxLon * kRad, 1e-12) << c.what;
    }
}

TEST_F(GlobeDialog, OkWantsTheGridNameInTheDescriptionAndAWorldGridTakesAnyArea)
{
    tGlobeDlg dlg(0);
    ASSERT_TRUE(dlg.PrepareGrid(Datum()));
    std::string shown;
    const INT_PTR result = Run(dlg, [&shown](tGlobeDlg& d) {
        // The typed description lacks the grid's name "OSGB grid", so OK must refuse it.
        static_cast<CEdit*>(d.GetDlgItem(7529))->UserType("Job 12");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        // Read after the click, so it shows what OK left in the field: the grid's name in place of
        // the typed text.
        shown = d.GetDlgItem(7529)->GetWindowTextString().GetString();
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], Text(50456));
    EXPECT_EQ(shown, "OSGB grid");

    tGlobeDlg world(1);
    ASSERT_TRUE(world.PrepareGrid(Geoid("world.ggf", "World geoid")));
    EXPECT_TRUE(world.GridWraps());
    double lat = 0, lon = 0;
    const INT_PTR ok = Run(world, [&](tGlobeDlg& d) {
        auto* ctrl = dynamic_cast<globeview::CGlobeViewCtrl*>(d.m_globeWnd.GetControl());
        ASSERT_NE(ctrl, nullptr);
        // Taken before the drag, so lat and lon are those of the starting view.
        const globe::GlobeProjection p = ctrl->ProjectionFor(RECT{0, 0, 316, 315});
        lat = p.CentreLatitude();
        lon = p.CentreLongitude();
        // Runs across the 180 degree meridian. The corners are ordered as plain numbers: -5 is
        // below 10 and 170 above -175, so corner 1 gets north -5 and corner 2 east 170.
        Drag(d, 10, 170, -5, -175);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    EXPECT_EQ(ok, IDOK);
    // A world grid starts at a fixed view, in radians about 38 north and 101 west, and not over
    // the grid's middle, which would be 0, 0. The values are constants, hence the exact
    // comparison.
    EXPECT_EQ(lat, 0.66322);
    EXPECT_EQ(lon, -1.76278);
    EXPECT_NEAR(world.m_corner1.North(), -5 * kRad, 1e-12);
    EXPECT_NEAR(world.m_corner2.East(), 170 * kRad, 1e-12);
}

TEST_F(GlobeDialog, ToolsZoomWithinLimitsAndAnAreaEndsAtTheLastShownPosition)
{
    tGlobeDlg dlg(1);
    ASSERT_TRUE(dlg.PrepareGrid(Geoid()));
    Run(dlg, [](tGlobeDlg& d) {
        auto* ctrl = dynamic_cast<globeview::CGlobeViewCtrl*>(d.m_globeWnd.GetControl());
        ASSERT_NE(ctrl, nullptr);
        // The view starts over the middle of the grid.
        const RECT client{0, 0, 316, 315};
        // The middle of 40 to 44 is 42, and of 10 to 15 is 12.5.
        EXPECT_NEAR(ctrl->ProjectionFor(client).CentreLatitude(), 42 * kRad, 1e-12);
        EXPECT_NEAR(ctrl->ProjectionFor(client).CentreLongitude(), 12.5 * kRad, 1e-12);
        EXPECT_EQ(ctrl->MousePointer(), 1);

        // Chooses the tool through the command message, so the dialog's command routing is tested
        // along with the handler.
        d.SendMessage(WM_COMMAND, tGlobeDlg::kZoomInTool, 0);
        EXPECT_EQ(d.m_tool, tGlobeDlg::kZoomIn);
        EXPECT_EQ(ctrl->MousePointer(), 99);
        EXPECT_EQ(ctrl->MouseIconID(), 3002);
        // The click event carries no position, so the press before it supplies the point the view
        // is centred on. Twelve clicks run past the limit, and the zoom must stop at 16.
        for (int i = 0; i < 12; ++i) {
            d.OnGlobeMouseDown(1, 0, 41 * kRad, 11 * kRad);
            d.OnGlobeClick();
        }
        EXPECT_EQ(d.m_zoom, 16.0);
        EXPECT_EQ(ctrl->ProjectionFor(client).Zoom(), 16.0);
        EXPECT_NEAR(ctrl->ProjectionFor(client).CentreLatitude(), 41 * kRad, 1e-12);
        EXPECT_EQ(d.m_areaSelected, 0) << "only the select tool drags an area";
        // No press comes before these clicks; they check only that zooming out ends at 1, the
        // whole globe.
        d.SendMessage(WM_COMMAND, tGlobeDlg::kZoomOutTool, 0);
        for (int i = 0; i < 12; ++i)
            d.OnGlobeClick();
        EXPECT_EQ(d.m_zoom, 1.0);
        d.SendMessage(WM_COMMAND, tGlobeDlg::kResetView, 0);
        EXPECT_EQ(d.m_tool, tGlobeDlg::kZoomOut) << "reset keeps the tool";

        // Released off the globe: the area ends where the cursor was last shown.
        d.SendMessage(WM_COMMAND, tGlobeDlg::kSelectTool, 0);
        d.OnGlobeMouseDown(1, 0, 41 * kRad, 11 * kRad);
        d.OnGlobeMouseMove(1, 0, 43 * kRad, 14 * kRad);
        EXPECT_FALSE(d.GetDlgItem(7520)->GetWindowTextString().IsEmpty());
        // Off the globe there is no position to show, so the text is cleared, but the end of the
        // drag must stay at the last valid point, 43 by 14.
        d.OnGlobeMouseMove(1, 0, globeview::kOffGlobe, globeview::kOffGlobe);
        EXPECT_TRUE(d.GetDlgItem(7520)->GetWindowTextString().IsEmpty());
        d.OnGlobeMouseUp(1, 0, globeview::kOffGlobe, globeview::kOffGlobe);
        EXPECT_EQ(d.m_dragging, 0);
        EXPECT_EQ(d.m_areaSelected, 1);
        EXPECT_NEAR(d.m_corner2.North(), 43 * kRad, 1e-12);
        EXPECT_NEAR(d.m_corner2.East(), 14 * kRad, 1e-12);
        // A press off the globe starts nothing.
        d.OnGlobeMouseDown(1, 0, globeview::kOffGlobe, globeview::kOffGlobe);
        EXPECT_EQ(d.m_dragging, 0);

        // The tool bar's tips: the second part of the command's text.
        TOOLTIPTEXTA tip{};
        // The handler finds the command by idFrom and fills in the ANSI structure, which is why
        // the notification is the A form.
        tip.hdr.idFrom = tGlobeDlg::kResetView;
        tip.hdr.code = TTN_NEEDTEXTA;
        LRESULT r = 0;
        d.OnToolTipText(0, &tip.hdr, &r);
        EXPECT_STREQ(tip.szText, "Reset View");
    });
}

// Proposed names keep six characters at most, with characters unfit for a name replaced, and get a
// number if the file is already there.
TEST_F(GlobeDialog, ProposedFileNameIsUniqueInTheGeodeticDataFolder)
{
    struct Case {
        int variant;
        const char* gridName;
        const char* existing;
        const char* expected;
    };
    // "Geoid 2012.x" is cut to "Geoid " and the space becomes an underscore; "a?b:c*d" is cut to
    // "a?b:c*" and becomes "a_b_c_". The last row shows that a GGF file does not clash with a
    // datum's name, while in the second row it does with a geoid's.
    const Case cases[] = {
        {1, "Geoid 2012.x", nullptr, "Geoid_"},
        {1, "Geoid 2012.x", "Geoid_.GGF", "Geoid_-2"},
        {0, "a?b:c*d", nullptr, "a_b_c_"},
        {0, "Zürich datum", nullptr, "Zürich"},
        {0, "NAD", "NAD.GGF", "NAD"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of its statement, so the file is on disk before
        // the dialog looks for it.
        if (c.existing)
            std::ofstream(dir_.file(c.existing)) << "x";
        tGlobeDlg dlg(c.variant);
        // The name is all that MakeOutputFileName needs here, so no grid is prepared.
        dlg.m_gridName = c.gridName;
        dlg.MakeOutputFileName();
        EXPECT_STREQ(dlg.m_outputFileName, c.expected) << c.gridName;
        // Removed again so that it can't clash with the names of later cases.
        if (c.existing)
            std::remove(dir_.file(c.existing).c_str());
    }
}

TEST_F(GlobeDialog, ShortAngleTextCutsAtTheDecimalSeparatorAndKeepsTheHemisphere)
{
    // The separator comes from the registered converter, so the test holds with a decimal comma as
    // well as a point.
    const tCOMRealConverter* real = tTypeConversionLibrary::GetLibrary()->DoubleCvtr(sftDouble)->Converter();
    const std::string separator = real->GetDecimalSeparator().GetString();
    ASSERT_FALSE(separator.empty());
    // Everything from the separator on is dropped, the seconds mark included, and the last
    // character is put back: 42°30'15.1234"N becomes 42°30'15N. A text without a separator is left
    // as it is, mark and all.
    EXPECT_EQ(std::string(tGlobeDlg::ShortAngleText(("42°30'15" + separator + "1234\"N").c_str())), "42°30'15N");
    EXPECT_STREQ(tGlobeDlg::ShortAngleText("42°30'15\"S"), "42°30'15\"S");
    EXPECT_STREQ(tGlobeDlg::ShortAngleText(""), "");
}

TEST_F(GlobeDialog, DrawingAnAreaShowsItsCornersSouthWestFirstAndItsSize)
{
    tGlobeDlg dlg(0);
    ASSERT_TRUE(dlg.PrepareGrid(Datum()));
    // Worked out from the window in degrees before the dialog opens, as the value the size field
    // must show after the drag.
    const long part = Kilobytes(dlg, 51, -2, 52.5, 0.5, true);
    Run(dlg, [part](tGlobeDlg& d) {
        auto* ctrl = dynamic_cast<globeview::CGlobeViewCtrl*>(d.m_globeWnd.GetControl());
        ASSERT_NE(ctrl, nullptr);
        // Dragged from north-east to south-west, so the fields below can only be right if the
        // dialog sorts the corners.
        Drag(d, 52.5, 0.5, 51, -2);
        // The control's paint asks the dialog for its outlines: the grid's, then the area's.
        auto* recorder = new gdi::RecordingDriver();
        // The device context draws into a recording driver, which it takes over through the
        // unique_ptr, so the control can paint without a screen.
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(std::unique_ptr<gdi::DrawingDriver>(recorder)));
        const RECT client{0, 0, 316, 315};
        // The outlines are requested during painting, so the list must be read after this call.
        ctrl->OnDraw(&dc, client, client);
        ASSERT_EQ(ctrl->Outlines().size(), 2u);
        EXPECT_EQ(ctrl->Outlines()[0].colour, RGB(255, 255, 0));
        EXPECT_EQ(ctrl->Outlines()[0].width, 2);
        EXPECT_EQ(ctrl->Outlines()[1].colour, RGB(0, 0, 0));
        EXPECT_EQ(ctrl->Outlines()[1].width, 1);
        EXPECT_EQ(d.GetDlgItem(1505)->GetWindowTextString(), CString(std::to_string(part).c_str()));
        // South-west first, as the texts of the angles cut at the decimal separator.
        const auto latitude = [](double degrees) { return tGlobeDlg::ShortAngleText(tConvert::Latitude(degrees * kRad)); };
        const auto longitude = [](double degrees) { return tGlobeDlg::ShortAngleText(tConvert::Longitude(degrees * kRad)); };
        // The control numbers don't follow the order of the corners: 7522 and 7523 are south and
        // west, 7525 is north and 7524 east.
        EXPECT_EQ(d.GetDlgItem(7522)->GetWindowTextString(), latitude(51));
        EXPECT_EQ(d.GetDlgItem(7523)->GetWindowTextString(), longitude(-2));
        EXPECT_EQ(d.GetDlgItem(7525)->GetWindowTextString(), latitude(52.5));
        EXPECT_EQ(d.GetDlgItem(7524)->GetWindowTextString(), longitude(0.5));
        // If both latitudes gave the same short text, exchanged corners would go unnoticed above.
        EXPECT_NE(latitude(51), latitude(52.5));
    });
}
