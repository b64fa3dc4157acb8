// The exchange with the terrain model link: a scripted link that records, refuses, raises and
// stops answering, and our own link program end to end (a surface made from a stored set with a
// break line, then added to), with the counts and extents it reads back.
#include "cad/design-exchange/tLinkPointIterator.h"
#include "cad/design-exchange/tSurfaceExchange.h"

#include "base/contour/Contour.h"
#include "base/converter/Converters.h"
#include "framework/app/tInterfaceLoader.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/ResourceStrings.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/points/tests/PointsTestProject.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/TempHeap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace surface_link_test {

// The scripted link is registered under this class id, and TearDown unregisters the same one.
constexpr CLSID kScriptedClsid = MakeGuid("{2B7E9C41-5D3A-4F18-9E6C-7A1B2C3D4E5F}");

// The test steers the link and reads back what it did through this one global, because the
// exchange makes the link object itself and the test never holds it. SetUp resets it for each
// test.
struct Script {
    std::vector<std::string> calls;
    int created = 0;
    int deadUpTo = 0;  // objects made up to this count no longer answer
    bool refuse = false;
    bool raise = false;
    std::string coordName = "ground.pts";
} g_script;

// Answers late-bound calls by method name and returns each result through r. Methods whose order
// matters put a line in g_script.calls; the version, the existence question and the two file names
// answer without one, so the expected call lists leave them out.
class ScriptedLink final : public DispatchObject<IDispatch> {
public:
    // Objects are numbered from 1 in order of creation, so deadUpTo can silence the old ones while
    // later ones still answer.
    ScriptedLink() : number_(++g_script.created)
    {
        DispatchMembers& m = Members();
        const auto record = [](const std::string& call) { g_script.calls.push_back(call); };
        m.AddMethod("Version", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("scripted"); });
        m.AddMethod("SetSurfacePath", 1, [record](const DispatchArgs& a, _variant_t& r) {
            record("SetSurfacePath");
            (void)a;
            r = _variant_t(1L);
        });
        // Since the answer is 0, a send to this link takes the path for a new surface, and
        // NewSurface shows up in the expected calls.
        m.AddMethod("SurfaceExists", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); });
        m.AddMethod("NewSurface", 2, [record](const DispatchArgs& a, _variant_t& r) {
            record("NewSurface " + static_cast<std::string>(_bstr_t(a[0])));
            // A refusal is an ordinary answer of 0 from a call that succeeds, unlike the error
            // thrown by Execute.
            r = _variant_t(g_script.refuse ? 0L : 1L);
        });
        m.AddMethod("GetCoordFileName", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(g_script.coordName.c_str()); });
        m.AddMethod("GetBreakFileName", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("ground.brk"); });
        m.AddMethod("Execute", 1, [record](const DispatchArgs& a, _variant_t& r) {
            record("Execute " + static_cast<std::string>(_bstr_t(a[0])));
            // The call is recorded before the throw, so it stays in the list even when the link
            // raises.
            if (g_script.raise)
                throw _com_error(E_FAIL, _bstr_t("the link gave up"));
            r = _variant_t(1L);
        });
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        // A late-bound caller has to turn a method name into an id first, so failing here makes
        // the object look dead before any method runs. With deadUpTo at 1, object 1 fails and
        // object 2 answers.
        if (number_ <= g_script.deadUpTo)
            return E_FAIL;
        return DispatchObject<IDispatch>::GetIDsOfNames(riid, names, count, lcid, ids);
    }

private:
    int number_;
};

class SurfaceLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        CorvaneConverterRegisterClasses();
        // The folder comes first because the library below is named relative to it.
        tResourceModules::SetFolder(SUITE_SOURCE_DIR "/resources");
        plavet_ = tResourceModules::LoadLibrary("plavet/PlavetRes");
        ASSERT_NE(plavet_, nullptr);
        tResourceModules::AddExtension(plavet_);
        project_ = std::make_unique<PointsTestProject>();
        tOSDirectory::SetCurrentProject(tString(project_->Folder().c_str()));
        // The link is held globally and outlives a single exchange, so one left from an earlier
        // test is dropped before its class is unregistered.
        tContourInterface::Global().Release();
        // Whatever link an earlier test installed is gone.
        CLSID installed{};
        // The lookup goes by program name, not by class id, so it finds the scripted link as well
        // as our own. TearDown unregisters only the scripted one.
        if (SUCCEEDED(CLSIDFromProgID(IOleContour::Name(), &installed)))
            ComClassTable::Unregister(installed);
        g_script = Script();
    }
    void TearDown() override
    {
        // The order mirrors SetUp: the held link goes before its class, and the current project is
        // cleared before the project object behind it is destroyed.
        tContourInterface::Global().Release();
        ComClassTable::Unregister(kScriptedClsid);
        tOSDirectory::SetCurrentProject(tString());
        project_.reset();
        tResourceModules::RemoveExtension(plavet_);
    }
    // The project's subfolder where the tests expect the surface files.
    std::string Folder() const { return project_->Folder() + "/Vantrel - Halvic"; }
    // Returns the result of the insert, which the tests use as the point's id in lines and
    // selection sets.
    long Point(const std::string& name, double north, double east, double z)
    {
        return project_->Execute("INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('" + name + "', " +
                                 std::to_string(north) + ", " + std::to_string(east) + ", " + std::to_string(z) + ")");
    }

    std::unique_ptr<PointsTestProject> project_;
    const tStringTable* plavet_ = nullptr;
};

TEST_F(SurfaceLink, AScriptedLinkIsReachedRefusesRaisesAndIsReplacedWhenItStopsAnswering)
{
    Point("A", 1000, 2000, 10);
    Point("B", 1010, 2000, 11);
    Point("C", 1000, 2010, 12);
    tLinkPointIterator all(0, 1, 0);

    // No link installed.
    tSurfaceExchange none("Ground", &all, 0, 0, 0, 0);
    // Without a registered class Connect gives 0, and a Send after it also fails by its return
    // value.
    EXPECT_EQ(none.Connect(), 0);
    EXPECT_EQ(none.Send(), 0);

    // Registering under the program name is what lets Connect find this class in place of a real
    // link.
    ASSERT_EQ(ComClassTable::Register<ScriptedLink>(kScriptedClsid, IOleContour::Name()), S_OK);
    {
        tSurfaceExchange exchange("Ground", &all, 0, 0, 0, 0);
        ASSERT_EQ(exchange.Connect(), 1);
        EXPECT_EQ(g_script.created, 1);
        ASSERT_EQ(exchange.Send(), 1) << exchange.ErrorMessage().GetString();
        // The link is given the path, then the new surface, and is told to execute last, once the
        // files it will read are written.
        EXPECT_EQ(g_script.calls, (std::vector<std::string>{"SetSurfacePath", "NewSurface Ground", "Execute Ground"}));
        // A new surface without break lines or boundaries: the header alone.
        std::ifstream in(Folder() + "/ground.brk", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "Corvane Breakline and Boundary file\r\nVersion 1\r\n");
        EXPECT_EQ(std::filesystem::file_size(Folder() + "/ground.pts"), 5u * 54u);
    }

    // The held link stops answering: the next Connect makes another one.
    g_script.deadUpTo = 1;
    g_script.calls.clear();
    // The files of the first send are removed so that the checks below show that the refused send
    // wrote none.
    std::filesystem::remove(Folder() + "/ground.pts");
    std::filesystem::remove(Folder() + "/ground.brk");
    g_script.refuse = true;
    {
        tSurfaceExchange refused("Ground", &all, 0, 0, 0, 0);
        ASSERT_EQ(refused.Connect(), 1);
        EXPECT_EQ(g_script.created, 2);
        EXPECT_EQ(refused.Send(), 0);
        EXPECT_NE(refused.ErrorMessage().Find("Ground"), -1) << refused.ErrorMessage().GetString();
        EXPECT_FALSE(std::filesystem::exists(Folder() + "/ground.pts"));
        EXPECT_FALSE(std::filesystem::exists(Folder() + "/ground.brk"));
        EXPECT_EQ(g_script.calls, (std::vector<std::string>{"SetSurfacePath", "NewSurface Ground"}));
    }

    // A file name with a folder in it is refused before anything is written.
    g_script.refuse = false;
    // From the surface folder this name would lead to a file x directly in the project folder,
    // which is where the check below looks.
    g_script.coordName = "../x";
    g_script.calls.clear();
    {
        tSurfaceExchange escaping("Ground", &all, 0, 0, 0, 0);
        ASSERT_EQ(escaping.Connect(), 1);
        EXPECT_EQ(escaping.Send(), 0);
        EXPECT_NE(escaping.ErrorMessage().Find("../x"), -1) << escaping.ErrorMessage().GetString();
        EXPECT_FALSE(std::filesystem::exists(project_->Folder() + "/x"));
        // The file names are asked for after NewSurface, so the refusal comes between that call
        // and Execute.
        EXPECT_EQ(g_script.calls.back(), "NewSurface Ground");
    }

    // The link raises while it executes; the start without a surface still asks it to.
    g_script.coordName = "ground.pts";
    g_script.raise = true;
    {
        tSurfaceExchange failing("Ground", &all, 0, 0, 0, 0);
        ASSERT_EQ(failing.Connect(), 1);
        EXPECT_EQ(failing.Send(), 0);
        EXPECT_STREQ(failing.ErrorMessage().GetString(), LoadStr(198));
    }
    g_script.raise = false;
    g_script.calls.clear();
    // An empty name and no points: Run only asks the link to execute, so nothing has to be sent
    // first.
    tSurfaceExchange start("", nullptr, 0, 0, 0, 0);
    ASSERT_EQ(start.Connect(), 1);
    EXPECT_EQ(start.Run(), 1);
    // The space at the end is the recorded separator followed by the empty surface name.
    EXPECT_EQ(g_script.calls.back(), "Execute ");
}

TEST_F(SurfaceLink, OurLinkReadsBackWhatEachSendHolds)
{
    CorvaneContourRegisterClasses();
    EXPECT_EQ(tSurfaceExchange::AnySurfaceFiles(), 0);
    const long a = Point("A", 1000, 2000, 10);
    const long b = Point("B", 1010, 2000, 11);
    const long c = Point("C", 1000, 2010, 12.5);
    // This point is in neither selection, so it must not be counted: the final total of 5 would be
    // 6 with it.
    Point("ELSEWHERE", 5000, 5000, 1);
    const long line = project_->Execute("INSERT INTO Line (StartPointID, EndPointID, LayerID, LineStyleID) VALUES (" +
                                        std::to_string(a) + ", " + std::to_string(b) + ", 0, 0)");
    tSelectionSet set;
    set.Append(ttPoint, a);
    set.Append(ttPoint, b);
    set.Append(ttPoint, c);
    // A stored set is addressed by the id belonging to its name; the exchange and the iterator are
    // given these ids, not the set objects.
    const long points = tSelectionSet::ID("surface points");
    set.SaveToDatabase(points, 1);
    tSelectionSet breaks;
    breaks.Append(ttLine, line);
    const long breaklines = tSelectionSet::ID("breaks");
    breaks.SaveToDatabase(breaklines, 1);

    tLinkPointIterator stored(static_cast<std::int32_t>(points), 0, 0);
    {
        tSurfaceExchange exchange("Ground", &stored, static_cast<std::int32_t>(breaklines), 0, 0, 0);
        ASSERT_EQ(exchange.Connect(), 1);
        ASSERT_EQ(exchange.Send(), 1) << exchange.ErrorMessage().GetString();
    }
    tContourSurfaceRecord record;
    ASSERT_TRUE(ContourSurfaceRecord(Folder().c_str(), "Ground", record));
    // The iterator is asked after the send, so the record is compared with what was really passed
    // on.
    EXPECT_EQ(record.points, stored.SurfacePointCount());
    EXPECT_EQ(record.breaklines, 1);
    EXPECT_EQ(record.boundaries, 0);
    // The extents are indexed north 0, east 1, elevation 2.
    EXPECT_DOUBLE_EQ(record.minimum[0], stored.Minimum().north);
    EXPECT_DOUBLE_EQ(record.maximum[1], stored.Maximum().east);
    EXPECT_DOUBLE_EQ(record.maximum[2], stored.Maximum().elevation);
    EXPECT_EQ(tSurfaceExchange::AnySurfaceFiles(), 1);

    // Opened again and added to: two more points, the line as an include boundary.
    const long d = Point("D", 990, 1990, 9);
    const long e = Point("E", 1020, 2020, 13);
    // The new points go into the client's live selection, and the iterator below is given 0 where
    // the first one had a stored set's id.
    tSelectionSet& selection = *KodrinClient::InternalClient()->TheSelectionSet();
    selection.Append(ttPoint, d);
    selection.Append(ttPoint, e);
    tLinkPointIterator more(0, 0, 0);
    {
        // The same stored line now stands in the boundary position instead of the break line
        // position.
        tSurfaceExchange exchange("Ground", &more, 0, 0, static_cast<std::int32_t>(breaklines), 1);
        ASSERT_EQ(exchange.Connect(), 1);
        ASSERT_EQ(exchange.SurfaceExists(), 1);
        tArrayOfStrings names;
        std::vector<int> editable;
        exchange.ListSurfaces(names, editable);
        ASSERT_EQ(names.GetSize(), 1);
        EXPECT_STREQ(names[0].GetString(), "Ground");
        // The list runs parallel to the names, with one flag per surface.
        EXPECT_EQ(editable, std::vector<int>{1});
        ASSERT_EQ(exchange.Send(), 1) << exchange.ErrorMessage().GetString();
    }
    ASSERT_TRUE(ContourSurfaceRecord(Folder().c_str(), "Ground", record));
    // Three points from the first send and two from this one. The break line also remains from the
    // first send, since this one passes none.
    EXPECT_EQ(record.points, 5);
    EXPECT_EQ(record.breaklines, 1);
    EXPECT_EQ(record.boundaries, 1);
    // D moves the lowest northing from 1000 to 990, and E raises the highest elevation from 12.5
    // to 13.
    EXPECT_DOUBLE_EQ(record.minimum[0], 990);
    EXPECT_DOUBLE_EQ(record.maximum[2], 13);

    // A damaged point file makes the link raise.
    std::ofstream(Folder() + "/SPARM001.pts", std::ios::binary | std::ios::app) << "short";
    tSurfaceExchange run("Ground", nullptr, 0, 0, 0, 0);
    ASSERT_EQ(run.Connect(), 1);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_STREQ(run.ErrorMessage().GetString(), LoadStr(198));
}

} // namespace surface_link_test
