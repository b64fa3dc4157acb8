// The projection change warning of the data collector export: shown while the setting is absent,
// Cancel storing nothing even with the box ticked, OK with the box ticked stopping it for good; and
// reached from the export's fold of a two-parallel Lambert projection for an older field version.
#include "framework/app/tDesktop.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "survey/calibration/tMorphProjectionMessage.h"
#include "survey/export/FoldGroundSystem.h"
#include "survey/export/tExportSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace morph_message_test {

class MorphProjectionMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    }
    void TearDown() override
    {
        tAppConfig::Shutdown();
        CUiResources::Reset();
    }
    // One showing: ticks the box when asked, ends with the button; records what was shown.
    void Script(bool tick, int button)
    {
        frontEnd.Add([this, tick, button](CWnd& w) {
            shownText = w.GetDlgItem(tMorphProjectionMessageDialog::kMessage)->GetWindowTextString().GetString();
            auto* box = dynamic_cast<CButton*>(w.GetDlgItem(tMorphProjectionMessageDialog::kDontShowAgain));
            ASSERT_NE(box, nullptr);
            if (tick) box->Click();
            dynamic_cast<CButton*>(w.GetDlgItem(button))->Click();
        });
    }
    static int Stored()
    {
        int value = -1;
        return tAppConfig::Get("General", "DontDisplayMorphLambert2", value) ? value : -1;
    }

    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope{frontEnd};
    std::string shownText;
};

} // namespace morph_message_test

using morph_message_test::MorphProjectionMessageTest;

TEST_F(MorphProjectionMessageTest, ShownUntilOKWithTheBoxTicked)
{
    // Absent: shown; Cancel with the box ticked stores nothing.
    Script(true, IDCANCEL);
    tMorphProjectionMessage().ShowWarning();
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
    EXPECT_EQ(shownText, LoadStr(89));
    EXPECT_EQ(Stored(), -1);
    // OK without the box: stored as 0, still shown next time.
    Script(false, IDOK);
    tMorphProjectionMessage().ShowWarning();
    EXPECT_EQ(Stored(), 0);
    // OK with the box ticked: 1, and never shown again.
    Script(true, IDOK);
    tMorphProjectionMessage().ShowWarning();
    EXPECT_EQ(frontEnd.ModalRuns(), 3);
    EXPECT_EQ(Stored(), 1);
    tMorphProjectionMessage().ShowWarning();
    EXPECT_EQ(frontEnd.ModalRuns(), 3);
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

TEST_F(MorphProjectionMessageTest, TheExportsFoldOfATwoParallelLambertShowsIt)
{
    ASSERT_TRUE(tExportSeams::Get().showMorphProjectionMessage != nullptr) << "filled when the library loads";
    constexpr double kDeg = M_PI / 180;
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Site Grid");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(5);
    p.ProjectionCentralLatitude(45 * kDeg);
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(200000.0);
    p.ProjectionFalseEasting(600000.0);
    p.ProjectionParallels(44 * kDeg, 46.5 * kDeg);
    p.SiteLocationLatitude(45.4 * kDeg);
    p.SiteLocationLongitude(9.3 * kDeg);
    p.SiteLocationHeight(350.0);
    p.GroundCoordinatesScaleFactor(0.99992);
    p.GroundCoordinatesFalseNorthingOffset(-1500.0);
    p.GroundCoordinatesFalseEastingOffset(2500.0);
    Script(false, IDOK);
    tTolvarGeoParameters folded = p;
    ASSERT_EQ(FoldGroundSystem("OV V07-70", &folded, 0), 1);
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
    EXPECT_EQ(folded.ProjectionID(), 4);
    // Quiet: no message.
    folded = p;
    ASSERT_EQ(FoldGroundSystem("OV V07-70", &folded, 1), 1);
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
}
