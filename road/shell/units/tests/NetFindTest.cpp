/*
 * Checks file search and copying over a numbered list of search folders, and besides them some
 * numeric helpers and work buffers. The fixture registers three temporary folders, f1 to f3, as
 * folders 1 to 3; their order decides which file wins when a name occurs twice. A search runs as
 * NetFindFirst, then NetFindNext until a nonzero code, then NetFindClose on the same record, and
 * the copy functions find their source through the same folders. The folder list outlives a test,
 * so it is cleared before and after each one.
 */
#include "road/shell/units/NetFind.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <csignal>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace {

using suite_testing::TempDir;

class NetFindTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ClearSearchFolders();
        for (int i = 0; i < 3; ++i) {
            std::filesystem::create_directories(dirs.file("f" + std::to_string(i + 1)));
            SetSearchFolder(i + 1, dirs.file("f" + std::to_string(i + 1)) + "/");
        }
    }
    void TearDown() override
    {
        ClearSearchFolders();
        RoadUnitsTest::TearDown();
    }
    std::string Put(int folder, const std::string& name, const std::string& bytes)
    {
        return dirs.write("f" + std::to_string(folder) + "/" + name, bytes);
    }
    // Every name of one search, with the folder number of each.
    std::vector<std::pair<std::string, std::string>> All(const std::string& path)
    {
        std::vector<std::pair<std::string, std::string>> found;
        NetSearchRec s;
        // Zero means a name was found; any other code ends the search. The folder in the record
        // ends in a slash, so parent_path only drops that slash and filename then gives f1, f2 or
        // f3.
        for (int code = NetFindFirst(path, 0, s); code == 0; code = NetFindNext(s))
            found.emplace_back(s.Name, std::filesystem::path(s.Folder).parent_path().filename().string());
        EXPECT_TRUE(s.Folder.empty());
        NetFindClose(s);
        return found;
    }
    TempDir dirs;
};

using Found = std::vector<std::pair<std::string, std::string>>;

TEST_F(NetFindTest, EachNameOnceFromTheFirstFolderThatHoldsIt)
{
    Put(2, "LIB.TPL", "two");
    Put(3, "LIB.TPL", "three");
    EXPECT_EQ((Found{{"LIB.TPL", "f2"}}), All("LIB.TPL"));
    Put(1, "a.tmp", "");
    Put(2, "a.tmp", "");
    Put(2, "b.tmp", "");
    EXPECT_EQ((Found{{"a.tmp", "f1"}, {"b.tmp", "f2"}}), All("*.tmp"));
    // Without regard to case, names as on disk; "*." asks for names without extension.
    Put(1, "RDEF002", "");
    Put(2, "rdef005", "");
    Put(2, "RDEF.BAK", "");
    EXPECT_EQ((Found{{"RDEF002", "f1"}, {"rdef005", "f2"}}), All("RDEF*."));
    NetSearchRec s;
    EXPECT_EQ(NetFileNotFound, NetFindFirst("missing.dat", 0, s));
    EXPECT_TRUE(s.Folder.empty());
    // A folder part is searched alone.
    EXPECT_EQ((Found{{"LIB.TPL", "f3"}}), All(dirs.file("f3") + "/lib.tpl"));
    EXPECT_EQ(Found{}, All(dirs.file("f1") + "/LIB.TPL"));
    // An empty folder ends the list.
    SetSearchFolder(2, "");
    // Folder 3 still holds LIB.TPL, but the empty entry in place 2 stops the search before it.
    EXPECT_EQ(Found{}, All("LIB.TPL"));
}

TEST_F(NetFindTest, ThirtyNamesEndTheWalkOverFolders)
{
    for (int i = 0; i < 35; ++i)
        Put(1, "n" + std::to_string(100 + i) + ".txt", "");
    Put(2, "z.txt", "");
    // The limit of 30 acts between folders, not within one: all 35 names of folder 1 are returned,
    // and z.txt in folder 2 is not reached.
    const Found found = All("*.txt");
    // Past 30 names every name counts as new and no further folder is searched.
    EXPECT_EQ(35u, found.size());
    EXPECT_TRUE(std::none_of(found.begin(), found.end(), [](const auto& f) { return f.first == "z.txt"; }));
}

TEST_F(NetFindTest, CopyReplacesTheTargetWhole)
{
    Put(2, "T.LIB", "from two");
    Put(3, "T.LIB", "from three");
    const std::string target = dirs.file("out/sub/T.LIB");
    ASSERT_TRUE(NetCopyFoundFile("T.LIB", target));
    EXPECT_EQ("from two", suite_testing::readFile(target));
    // With true as the last argument the source is appended, so the old contents stand in front of
    // the new.
    ASSERT_TRUE(NetCopyFile("T.LIB", target, true));
    EXPECT_EQ("from twofrom two", suite_testing::readFile(target));
    // A source that cannot be read leaves the old target and no temporary file.
    std::filesystem::remove(dirs.file("f2/T.LIB"));
    std::filesystem::create_directories(dirs.file("f2/T.LIB"));  // a folder, not a file: never found
    ASSERT_TRUE(NetCopyFoundFile("T.LIB", target));
    EXPECT_EQ("from three", suite_testing::readFile(target));
    EXPECT_FALSE(NetCopyFile("NONE.LIB", target, false));
    EXPECT_EQ("from three", suite_testing::readFile(target));
    std::filesystem::create_directories(dirs.file("blocked"));
    EXPECT_FALSE(NetCopyFoundFile("T.LIB", dirs.file("blocked")));  // the target is a folder
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dirs.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ((std::set<std::string>{"blocked", "f1", "f2", "f3", "out"}), left);
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dirs.file("out/sub")), {}));
}

TEST_F(NetFindTest, NumericFunctions)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    // The angle is measured from the positive n axis toward the positive e axis, from 0 up to 2
    // pi: e 1, n 0 is a quarter turn and e 0, n -1 half a turn. Two zero differences give 0.
    const struct {
        long double e, n, bearing;
    } bearings[] = {{1, 0, pi / 2}, {0, -1, pi}, {-1, 0, 3 * pi / 2}, {0, 0, 0}, {1, 1, pi / 4},
                    {1, -1, 3 * pi / 4}, {-1, -1, 5 * pi / 4}, {-1, 1, 7 * pi / 4}, {0, 1, 0}};
    for (const auto& b : bearings)
        EXPECT_NEAR(static_cast<double>(b.bearing), static_cast<double>(BearingFromDifferences(b.e, b.n)), 1e-15)
            << (double)b.e << " " << (double)b.n;
    // The tolerance lies between these values: 1e-20 counts as zero, 6e-20 is already positive.
    EXPECT_EQ(0, SignWithTolerance(1e-20L));
    EXPECT_EQ(-1, SignWithTolerance(-1e-3L));
    EXPECT_EQ(1, SignWithTolerance(6e-20L));
    EXPECT_NEAR(static_cast<double>(pi / 3), static_cast<double>(ArcCosSafe(0.5L)), 1e-15);
    EXPECT_EQ(0, ArcCosSafe(1.5L));
    EXPECT_NEAR(static_cast<double>(pi / 6), static_cast<double>(ArcSinTol(0.5L)), 1e-15);
    EXPECT_NEAR(static_cast<double>(-pi / 2), static_cast<double>(ArcSinTol(-1)), 1e-18);
    EXPECT_NEAR(static_cast<double>(pi / 2), static_cast<double>(ArcCosTol(0)), 1e-18);
    EXPECT_NEAR(1, static_cast<double>(SafeTan(pi / 4)), 1e-15);
    EXPECT_NEAR(8, static_cast<double>(Power(2, 3)), 1e-15);
    double a = -0.5;
    NormaliseAngle2Pi(a);
    EXPECT_NEAR(2 * M_PI - 0.5, a, 1e-15);
    // At 1e30 a turn of 2 pi is far smaller than the gap between neighbouring values, so taking
    // off one turn at a time would never get anywhere. Only the range of the result is checked.
    long double b = 1e30L;
    NormaliseAngle2Pi(b);
    EXPECT_GE(b, 0);
    EXPECT_LT(b, 2 * pi);
    double x = 3, y = 1;
    SortPair(x, y);
    EXPECT_EQ(1, x);
    EXPECT_EQ(3, MaxOfReals(x, y));
    EXPECT_EQ(-2, MinOfInts(-2, 5));
}

}  // namespace

namespace {

TEST_F(NetFindTest, ACopyThatFailsHalfWayLeavesTheOldTarget)
{
    Put(1, "BIG.LIB", std::string(40000, 'b'));
    const std::string target = dirs.file("out/BIG.LIB");
    dirs.write("out/BIG.LIB", "old target");
    // Files may grow to 20000 bytes only: the copy's writes fail part of the way through.
    const suite_testing::ChildResult child = suite_testing::RunChild(
        [&](int) {
            // The default action of SIGXFSZ ends the process. When it is ignored, the write fails
            // instead, which is the error the copy has to handle.
            std::signal(SIGXFSZ, SIG_IGN);
            // The hard limit is lowered too and cannot be raised again without privilege, so this
            // has to happen in a child process.
            rlimit limit{20000, 20000};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
            // Each exit code names the step that went wrong: 2 the limit, 3 a plain copy that
            // claimed success, 4 the same for an appending one.
            if (NetCopyFoundFile("BIG.LIB", target))
                return 3;
            return NetCopyFile("BIG.LIB", target, true) ? 4 : 0;
        },
        10);
    EXPECT_EQ(0, child.status) << child.text;
    EXPECT_EQ("old target", suite_testing::readFile(target));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dirs.file("out")), {}));
}

TEST_F(NetFindTest, WorkBuffers)
{
    char stack[1024];
    TWorkBuffer small = GetBuffer(stack, sizeof stack, 512);
    EXPECT_TRUE(small.onStack);
    EXPECT_EQ(static_cast<void*>(stack), small.data);
    EXPECT_EQ(512u, small.size);
    FreeBuffer(small);
    EXPECT_EQ(nullptr, small.data);
    // A request larger than the stack array goes to a separate block, and its size is capped:
    // 100000 becomes 65520.
    TWorkBuffer big = GetBuffer(stack, sizeof stack, 100000);
    EXPECT_FALSE(big.onStack);
    EXPECT_EQ(65520u, big.size);
    static_cast<char*>(big.data)[65519] = 'x';  // the whole block is there
    FreeBuffer(big);
}

}  // namespace
