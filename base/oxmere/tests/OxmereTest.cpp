#include "base/oxmere/Oxmere.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace oxmere_test {

class Listed : public tOxmereDirectory {
public:
    std::map<std::uint16_t, std::string> files;
    bool PathOfFileId(std::uint16_t id, std::string& path) override
    {
        auto it = files.find(id);
        if (it == files.end()) return false;
        path = it->second;
        return true;
    }
};

TEST(Oxmere, FindsNothingUntilADirectoryIsInstalled)
{
    char path[kOxmerePathChars] = "stale";
    EXPECT_EQ(OxmerePathOfFileId(3, path), 0);
    EXPECT_STREQ(path, "");

    Listed listed;
    listed.files[3] = "/projects/p1/settings.ini";
    listed.files[4] = std::string(kOxmerePathChars - 1, 'a');
    listed.files[5] = std::string(kOxmerePathChars, 'a');
    EXPECT_EQ(OxmereSetDirectory(&listed), nullptr);
    EXPECT_EQ(OxmerePathOfFileId(3, path), 1);
    EXPECT_STREQ(path, "/projects/p1/settings.ini");
    EXPECT_EQ(OxmerePathOfFileId(4, path), 1);
    EXPECT_EQ(std::string(path).size(), 259u);
    // A path that does not fit is not handed out cut.
    EXPECT_EQ(OxmerePathOfFileId(5, path), 0);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(OxmerePathOfFileId(6, path), 0);
    EXPECT_EQ(OxmereSetDirectory(nullptr), &listed);
    EXPECT_EQ(OxmerePathOfFileId(3, path), 0);
}

} // namespace oxmere_test
