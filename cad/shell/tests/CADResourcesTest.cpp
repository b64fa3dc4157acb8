// The CAD library's resources: its string table shares one number space with the tables the
// desktop application loads, the desktop's texts that the CAD library uses are there, and its
// window resources read.
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace cad_resources_test {

std::string ResourcePath(const std::string& name) { return std::string(SUITE_SOURCE_DIR) + "/resources/" + name; }

// The numbers a string table file holds, with their texts.
std::map<unsigned, std::string> Numbers(const std::string& name)
{
    std::map<unsigned, std::string> numbers;
    std::ifstream in(ResourcePath(name));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        numbers[static_cast<unsigned>(std::stoul(line.substr(0, tab)))] = line.substr(tab + 1);
    }
    return numbers;
}

TEST(CADResources, TextNumbersDoNotClashWithTheDesktopsTables)
{
    tStringTable plavet;
    std::string error;
    ASSERT_TRUE(plavet.Load(ResourcePath("plavet/PlavetRes.strings"), &error)) << error;
    const std::map<unsigned, std::string> ours = Numbers("plavet/PlavetRes.strings");
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours.size(), plavet.Size());
    for (const char* table : {"brannock/BrannockRes.strings", "brannock/ListBarRes.strings", "mossel/MosselRes.strings",
                              "kodrin/KodrinRes.strings"}) {
        const std::map<unsigned, std::string> theirs = Numbers(table);
        ASSERT_FALSE(theirs.empty()) << table;
        for (const auto& [number, text] : ours)
            EXPECT_EQ(theirs.count(number), 0u) << number << " \"" << text << "\" is also in " << table;
    }
    // The texts of ours that moved out of the way of the desktop's.
    EXPECT_EQ(ours.at(58726), "Feature Code");
    // The desktop's texts the CAD library uses as they stand, in one of its tables.
    std::map<unsigned, std::string> desktop;
    for (const char* table : {"brannock/BrannockRes.strings", "brannock/ListBarRes.strings", "mossel/MosselRes.strings",
                              "kodrin/KodrinRes.strings"})
        desktop.merge(Numbers(table));
    for (unsigned number : {181u, 222u, 300u, 311u, 760u, 1011u, 1160u, 1211u, 1231u, 2171u, 50011u, 50031u, 50066u, 355u,
                            393u, 412u, 426u})
        EXPECT_EQ(desktop.count(number), 1u) << number;
}

TEST(CADResources, WindowResourcesRead)
{
    CUiResourceFile file;
    std::string error;
    ASSERT_TRUE(file.Load(ResourcePath("plavet/Plavet.ui"), &error)) << error;
    ASSERT_NE(file.FindToolBar(103), nullptr);
    ASSERT_NE(file.FindBitmap(103), nullptr);
    // One image per button of the tool bar.
    int buttons = 0;
    for (const auto& button : file.FindToolBar(103)->buttons)
        buttons += button != 0;
    const std::string& image = *file.FindBitmap(103);
    std::ifstream bmp(image.front() == '/' || image.find("plavet") != std::string::npos ? image : ResourcePath("plavet/" + image), std::ios::binary);
    ASSERT_TRUE(bmp.good());
    char header[26];
    bmp.read(header, sizeof header);
    ASSERT_TRUE(bmp.good());
    const int width = static_cast<unsigned char>(header[18]) | static_cast<unsigned char>(header[19]) << 8;
    EXPECT_EQ(width, 16 * buttons);
}

} // namespace cad_resources_test
