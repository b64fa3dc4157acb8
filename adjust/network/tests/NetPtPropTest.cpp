// The adjusted point panel: the stored standard errors at the univariate scalar's level, the
// confidence percentage the engine gives, and no panel for a point without results.
#include "GnssNetworkProject.h"

#include "adjust/network/tNetPtProp.h"
#include "framework/app/tPanel.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"

using namespace gnss_network_project;

namespace {

double gResult = 0;
int gStatus = 0;
int FakeRegion(double*, double* result, int, int)
{
    *result = gResult;
    return gStatus;
}

class AdjustedPointPanel : public GnssNetworkProject {
protected:
    void SetUp() override
    {
        GnssNetworkProject::SetUp();
        ASSERT_TRUE(CUiResources::LoadLibrary("tarkel/Tarkel"));
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tNetPtProp::Install();
        ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        GnssNetworkProject::TearDown();
    }
    void Scalars(double u, double b)
    {
        // The scalars the last adjustment applied, as the project keeps them.
        tProjCfg::Put(tString("Adjustment"), tString("Applied Univariate Scalar"), u);
        tProjCfg::Put(tString("Adjustment"), tString("Applied Bivariate Scalar"), b);
        network.Ellipses().LoadAppliedScalars();
    }
    long PointWithRow()
    {
        const long id = project.Execute("INSERT INTO Point (Name) VALUES ('P1')");
        // SigmaX holds component 1, SigmaY component 0, AdjustmentValue1 and 2 the elevation's
        // and the height's standard errors.
        project.Execute("INSERT INTO [Point Adjustment Info] (PointID, NetworkAdjustmentControlsID, SigmaX, SigmaY, "
                        "SigmaEllipsoidHeight, AdjustmentValue1, AdjustmentValue2, AdjustmentValue3, SemiMajorAxis, "
                        "SemiMinorAxis, ErrorEllipseOrientation) VALUES (" +
                        std::to_string(id) + ", 0, 0.0200, 0.0100, 0, 0.0300, 0.0400, 1e308, 0, 0, 0)");
        return id;
    }
    // The four values and the confidence line the panel shows.
    std::vector<std::string> Shown(tNetPtProp& panel)
    {
        EXPECT_TRUE(panel.CreatePanel(&parent));
        EXPECT_EQ(panel.ReloadData(), 1);
        panel.UpdateData(FALSE);
        std::vector<std::string> out;
        for (int id : {4111, 4112, 4113, 4114, 4115}) {
            CString text;
            panel.GetDlgItemText(id, text);
            out.push_back(static_cast<const char*>(text));
        }
        panel.DestroyWindow();
        return out;
    }
    std::string Line(double u, int percent)
    {
        tString text;
        text.Format(LoadStr(tNetPtProp::kConfidenceText), u, percent);
        return static_cast<const char*>(text);
    }
    CWnd parent;
};

}  // namespace

TEST_F(AdjustedPointPanel, EqualScalarsShowTheStoredValuesAtOneDecimalMoreThanCoordinates)
{
    const long id = PointWithRow();
    Scalars(2.0, 2.0);
    tNetPtProp panel(id);
    const std::vector<std::string> shown = Shown(panel);
    // Three coordinate decimals by default: four here, the unit's text after the value if any.
    EXPECT_EQ(shown[0].substr(0, 6), "0.0100");
    EXPECT_EQ(shown[1].substr(0, 6), "0.0200");
    EXPECT_EQ(shown[2].substr(0, 6), "0.0300");
    EXPECT_EQ(shown[3].substr(0, 6), "0.0400");
    EXPECT_DOUBLE_EQ(panel.DisplayFactor(), 1.0);
    // The horizontal values are scaled to the univariate level, the vertical ones stay.
    Scalars(1.96, 2.45);
    tNetPtProp scaled(id);
    const std::vector<std::string> other = Shown(scaled);
    EXPECT_EQ(other[0].substr(0, 6), "0.0080");
    EXPECT_EQ(other[1].substr(0, 6), "0.0160");
    EXPECT_EQ(other[2].substr(0, 6), "0.0300");
    EXPECT_EQ(other[3].substr(0, 6), "0.0400");
}

TEST_F(AdjustedPointPanel, ThePercentageIsTheEnginesResultRoundedHalfUpAndZeroOnFailure)
{
    const long id = PointWithRow();
    Scalars(1.5, 2.0);
    tKeltorNetworkCalls fake = KeltorNetworkCalls();
    fake.GetConfidenceRegion = &FakeRegion;
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(fake);
    struct Case {
        double result;
        int status, percent;
    } cases[] = {{0.3945, 0, 39}, {0.396, 0, 40}, {0.995, 0, 100}, {0.9, 3, 0}};
    for (const Case& c : cases) {
        gResult = c.result;
        gStatus = c.status;
        tNetPtProp panel(id);
        EXPECT_EQ(Shown(panel)[4], Line(1.5, c.percent)) << c.result;
    }
    SetKeltorNetworkCalls(previous);

    // The real engine with U = 1.96: the chi-square probability of 1.96 squared with two degrees
    // of freedom, 1 - exp(-1.96^2 / 2) = 0.8535...
    Scalars(1.96, 2.447);
    tNetPtProp panel(id);
    EXPECT_EQ(Shown(panel)[4], Line(1.96, static_cast<int>(std::floor((1 - std::exp(-1.96 * 1.96 / 2)) * 100 + 0.5))));
}

TEST_F(AdjustedPointPanel, OnlyAPointWithAnAdjustmentRowGetsAPanel)
{
    const long with = PointWithRow();
    const long without = project.Execute("INSERT INTO Point (Name) VALUES ('P2')");
    const auto& seam = tTarkelSeams::Get().adjustedPointPanel;
    ASSERT_TRUE(seam);
    EXPECT_EQ(seam(without), nullptr);
    tInset* inset = seam(with);
    ASSERT_NE(inset, nullptr);
    EXPECT_STREQ(inset->GetRuntimeClass()->m_lpszClassName, "tNetPtProp");
    EXPECT_EQ(static_cast<tNetPtProp*>(inset)->PointID(), with);
    delete inset;
    // A row removed while the panel exists: the next load answers 0.
    tNetPtProp panel(with);
    project.Execute("DELETE FROM [Point Adjustment Info]");
    EXPECT_EQ(panel.ReloadData(), 0);
}
