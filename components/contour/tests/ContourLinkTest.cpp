// Our terrain model link through its automation members: surfaces made, listed, refused for
// adding when unknown or not editable, and exchange files that do not read whole raising.
#include "components/contour/Contour.h"

#include "platform/com/Dispatch.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace contour_link_test {

// Registration must come before CreateInstance, which finds the class by its ProgID. EXPECT is
// used because the ASSERT macros cannot return from a function that gives back a value.
_com_ptr_t<IDispatch> Link()
{
    CorvaneContourRegisterClasses();
    _com_ptr_t<IDispatch> link;
    EXPECT_EQ(link.CreateInstance("Corvane.Contour"), S_OK);
    return link;
}

// Automation True arrives as -1, so the tests check success as different from 0.
long Number(const _variant_t& v)
{
    _variant_t c(v);
    c.ChangeType(VT_I4);
    return c.lVal;
}

// Walks one folder through its states, so the order matters: adding to "Ground" is refused before
// the surface exists and accepted afterwards. The first surface made gets number 1 and the second
// 2, and the file name members follow the one chosen last.
TEST(ContourLink, SurfacesAreMadeListedAndRefusedForAddingWhenUnknownOrFixed)
{
    suite_testing::TempDir dir;
    _com_ptr_t<IDispatch> link = Link();
    DispatchCall(link, "SetSurfacePath", {_variant_t(dir.path().c_str())});
    EXPECT_EQ(Number(DispatchCall(link, "GetSurfaceNameCount")), 0);
    EXPECT_EQ(Number(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(1L)})), 0) << "unknown";
    EXPECT_EQ(Number(DispatchCall(link, "NewSurface", {_variant_t(""), _variant_t(0L)})), 0) << "no name";
    EXPECT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(0L)})), 0);
    EXPECT_EQ(static_cast<std::string>(_bstr_t(DispatchCall(link, "GetCoordFileName"))), "sparm1.pts");
    EXPECT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t("Design"), _variant_t(0L)})), 0);
    EXPECT_EQ(static_cast<std::string>(_bstr_t(DispatchCall(link, "GetBreakFileName"))), "sparm2.brk");
    EXPECT_EQ(Number(DispatchCall(link, "GetSurfaceNameCount")), 2);
    EXPECT_EQ(static_cast<std::string>(_bstr_t(DispatchCall(link, "GetSurfaceName", {_variant_t(2L)}))), "Design");
    // A surface the link keeps fixed takes nothing more.
    std::ofstream(dir.path() + "/sparm2") << "name=Design\neditable=0\n";
    // The file was rewritten behind the link's back, so this passes only because the link reads
    // the folder again on each call.
    EXPECT_EQ(Number(DispatchCall(link, "SurfaceIsEditable", {_variant_t(2L)})), 0);
    EXPECT_EQ(Number(DispatchCall(link, "NewSurface", {_variant_t("Design"), _variant_t(1L)})), 0);
    EXPECT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(1L)})), 0);
    // Indexes run from 1 to the count, which is 2 here, so 3 must raise.
    EXPECT_THROW(DispatchCall(link, "GetSurfaceName", {_variant_t(3L)}), _com_error);
}

TEST(ContourLink, ExchangeFilesThatDoNotReadWholeRaise)
{
    // The CRLF endings also check that the reader drops the carriage return before comparing.
    const std::string header = "Corvane Breakline and Boundary file\r\nVersion 1\r\n";
    const struct {
        const char* what;
        std::string breaks;
        bool raises;
    } cases[] = {
        {"header only", header, false},
        {"a line record", header + "BreakLine 1 2 3 4 5 6\r\n", false},
        {"an arc of each letter", header + "IncludeBoundaryArc 1 2 3 4 5 6 C\r\nOmitBoundaryArc 1 2 3 4 5 6 A\r\n", false},
        {"a curve", header + "BreakCurve 1 2 3 4 5 6 7 8 S 9 10 S\r\n", false},
        {"no header", "BreakLine 1 2 3 4 5 6\r\n", true},
        {"a field short", header + "BreakLine 1 2 3 4 5\r\n", true},
        {"a word for a number", header + "IncludeBoundaryLine 1 2 x 4\r\n", true},
        {"a wrong letter", header + "BreakCurve 1 2 3 4 5 6 7 8 N 9 10 S\r\n", true},
        {"an unknown record", header + "Spline 1 2\r\n", true},
    };
    // Each case gets its own folder, so its surface is always number 1. No point file is written,
    // which leaves the break line file alone to decide whether Execute raises.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        suite_testing::TempDir dir;
        _com_ptr_t<IDispatch> link = Link();
        DispatchCall(link, "SetSurfacePath", {_variant_t(dir.path().c_str())});
        ASSERT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(0L)})), 0);
        // Written after NewSurface, which deletes an existing break line file when a surface is
        // made again. Binary mode keeps the line endings exactly as given.
        std::ofstream(dir.path() + "/sparm1.brk", std::ios::binary) << c.breaks;
        if (c.raises)
            EXPECT_THROW(DispatchCall(link, "Execute", {_variant_t("Ground")}), _com_error);
        else
            EXPECT_NO_THROW(DispatchCall(link, "Execute", {_variant_t("Ground")}));
    }
    // A point file that claims more points than it holds.
    suite_testing::TempDir dir;
    _com_ptr_t<IDispatch> link = Link();
    DispatchCall(link, "SetSurfacePath", {_variant_t(dir.path().c_str())});
    ASSERT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(0L)})), 0);
    // Two records of 54 zero bytes; the leading zero already marks the first one as the first
    // header.
    std::string records(108, '\0');
    records[3] = 5;     // five points claimed
    // The first byte of the second record marks the second header. No point follows, so the 5
    // claimed exceed the 0 held and Execute raises.
    records[54] = 1;
    std::ofstream(dir.path() + "/sparm1.pts", std::ios::binary) << records;
    EXPECT_THROW(DispatchCall(link, "Execute", {_variant_t("Ground")}), _com_error);
    // The link shown without a surface reads nothing.
    EXPECT_NO_THROW(DispatchCall(link, "Execute", {_variant_t("")}));
}

} // namespace contour_link_test
