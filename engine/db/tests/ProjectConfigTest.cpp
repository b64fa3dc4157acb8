// The project configuration held by the server: header lists and plot scale across open and close.
#include "ServerFixture.h"
#include "engine/settings/tProjCfg.h"

#include <fstream>

namespace server_test {

TEST_F(ServerTest, ProjectConfigLoadsHeadersAndScaleAndSavesTheHeaders)
{
    {
        std::ofstream ini(dir_.file("qvx_v160.ini"), std::ios::app);
        ini << "[Headers]\r\nClient=ACME\r\nJob=Bridge\r\n[Plotting]\r\nScale=0\r\n";
    }
    ASSERT_NE(OpenProject(), 0);
    tProjCfg* cfg = master_->ProjectConfig();
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->PlotScale().Numerator(), 1);
    EXPECT_EQ(cfg->PlotScale().Denominator(), 1000);  // a scale of 0 means 1 : 1000
    tArrayOfStrings names, values;
    ASSERT_EQ(cfg->GetHeaderLists(names, values), 1);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_STREQ(names[1], "Job");
    EXPECT_STREQ(values[0], "ACME");

    EXPECT_EQ(cfg->PutHeader("job", "Tunnel"), 1);
    EXPECT_EQ(cfg->PutHeader("Surveyor", "Kim"), 0);
    tString v("stale");
    EXPECT_EQ(cfg->GetHeader("Surveyor", v), 0);
    EXPECT_TRUE(v.IsEmpty());

    // Four reals and deletes work on the open project's file.
    EXPECT_EQ(tProjCfg::Put("Extent", "Box", 1.0, 2.0, 3.0, 4.0), 1);
    double a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(tProjCfg::Get("Extent", "Box", a, b, c, d), 1);
    EXPECT_EQ(d, 4.0);
    struct Case { const char* text; int ok; };
    const Case cases[] = {{"1,2,3,4", 1}, {"1, 2, 3, 4", 1}, {"1,2,3", 0}, {"1,2,3,4,5", 0}, {"1 ,2,3,4", 0}, {"", 0}};
    for (const auto& k : cases) {
        ASSERT_EQ(tProjCfg::Put("Extent", "Text", tString(k.text)), 1);
        a = b = c = d = 9;
        EXPECT_EQ(tProjCfg::Get("Extent", "Text", a, b, c, d), k.ok) << k.text;
        EXPECT_EQ(d, k.ok ? 4.0 : 9.0) << k.text;
    }
    EXPECT_EQ(tProjCfg::Delete("Extent", "Box"), 1);
    EXPECT_EQ(tProjCfg::Get("Extent", "Box", a, b, c, d), 0);

    master_->Close();
    const std::string file = suite_testing::readFile(dir_.file("qvx_v160.ini"));
    EXPECT_NE(file.find("Job=Tunnel"), std::string::npos);
    EXPECT_EQ(file.find("Surveyor"), std::string::npos);
}

}  // namespace server_test
