// Error ellipses and the field software version list.
#include "framework/app/tDCExportDlgVersions.h"
#include "framework/app/tErrorEllipseArtist.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ErrorEllipse, AxesAndAngleFromStandardErrorsAndCovariance)
{
    // Two standard errors and their covariance go in; the major and minor half axes and the angle
    // of the major one, in radians, are expected back.
    struct Case {
        double s1, s0, c;
        double a1, a2, a3;
    };
    const double q = std::atan(1.0);  // 45 degrees
    // For the third case both variances are 0.0004 and the covariance is 0.0002, so the squared
    // axes are 0.0004 + 0.0002 and 0.0004 - 0.0002.
    const Case cases[] = {
        {0.03, 0.02, 0.0, 0.03, 0.02, 0.0},                     // axes along the components
        {0.02, 0.03, 0.0, 0.03, 0.02, 2 * q},                   // major axis along the second one
        {0.02, 0.02, 0.0002, std::sqrt(0.0006), std::sqrt(0.0002), q},  // equal errors, correlated
        {0.02, 0.02, -0.0004, std::sqrt(0.0008), 0.0, -q},     // fully correlated: a line
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},                          // no error at all
    };
    for (const Case& c : cases) {
        double a1 = -1, a2 = -1, a3 = -1;
        tErrorEllipseArtist::CalcEllipse(c.s1, c.s0, c.c, a1, a2, a3);
        EXPECT_NEAR(a1, c.a1, 1e-12) << c.s1 << " " << c.s0 << " " << c.c;
        // The minor axis gets a wider tolerance: for the line its square is a difference near
        // zero, and a rounding error of 1e-19 there becomes about 3e-10 after the root.
        EXPECT_NEAR(a2, c.a2, 1e-9);
        EXPECT_NEAR(a3, c.a3, 1e-12);
        // Also fails for a NaN, which a root of a slightly negative difference would give.
        EXPECT_GE(a2, 0.0);
    }
}

TEST(FieldVersions, VersionsAreKnownOnlyOnceInstalled)
{
    tDCExportDlgVersions::SetVersions({}, {});
    EXPECT_EQ(tDCExportDlgVersions::LastSuportedOVVer(), 0);
    EXPECT_EQ(tDCExportDlgVersions::VersionString(1), "");
    // Positions count from 1 and 0 stands for unknown, so 1070, the second entry, answers 2.
    tDCExportDlgVersions::SetVersions({"OV V9-00", "OV V10-70"}, {900, 1070});
    EXPECT_EQ(tDCExportDlgVersions::LastSuportedOVVer(), 2);
    EXPECT_EQ(tDCExportDlgVersions::VersionString(2), "OV V10-70");
    EXPECT_EQ(tDCExportDlgVersions::VersionString(3), "");
    EXPECT_EQ(tDCExportDlgVersions::VersionEnum("ov v9-00"), 1);
    EXPECT_EQ(tDCExportDlgVersions::VersionEnum("OV V11"), 0);
    EXPECT_EQ(tDCExportDlgVersions::OVVersionLongToEnum(1070), 2);
    EXPECT_EQ(tDCExportDlgVersions::OVVersionLongToEnum(1100), 0);
    // The lists are static, so they are emptied again for other tests.
    tDCExportDlgVersions::SetVersions({}, {});
}

}  // namespace

#include "framework/app/tFileDlg.h"

namespace {

TEST(FileDialog, DefaultExtensionIsTheFirstNamedOne)
{
    // A pattern of *.* names no extension and is passed over, and a filter without bars is read as
    // a pattern itself.
    const char* cases[][2] = {
        {"Text Files (*.txt;*.csv)|*.txt;*.csv||", "txt"},
        {"DXF (*.dxf)|*.dxf|All Files (*.*)|*.*||", "dxf"},
        {"All Files (*.*)|*.*; *.job||", "job"},
        {"All Files (*.*)|*.*||", ""},
        {"*.tar.gz", "gz"},
        {"", ""},
        {"Broken|", ""},
    };
    for (auto& c : cases) EXPECT_EQ(tFileDlg::DefaultExtensionFromFilter(c[0]), c[1]) << c[0];
}

}  // namespace
