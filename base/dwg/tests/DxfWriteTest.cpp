// Writing drawings: every version and format of the library read back by the library itself and
// by two independent readers (ezdxf and GDAL's ogrinfo); saves that fail or are stopped.
#include "base/dwg/DwgHooks.h"
#include "base/dwg/tests/DwgTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dwg_testing::Started;
using suite_testing::TempDir;

// One saved drawing: its path, the version text expected when it is read back, and whether it is
// binary. The version texts all have the same length, so comparing them as strings orders them by
// version.
struct Written {
    std::string path;
    std::string acadver;
    bool binary;
};

// One row for each version written. The `version12` flag becomes the last argument of `Save` and
// is set for AC1009 alone. Each row gives two files, ASCII and binary, so adding a row also
// changes the count of 16 asserted below.
const struct {
    std::int16_t version;
    bool version12;
    const char* acadver;
} kVersions[] = {
    {dwg::kVersion25, false, "AC1002"}, {dwg::kVersion26, false, "AC1003"}, {dwg::kVersion9, false, "AC1004"},
    {dwg::kVersion10, false, "AC1006"}, {dwg::kVersion12, true, "AC1009"},  {dwg::kVersion13, false, "AC1012"},
    {dwg::kVersion14, false, "AC1014"}, {dwg::kVersion2000, false, "AC1015"},
};

// Builds a fresh drawing for each file, so nothing left by one save can reach the next. The checks
// are EXPECT because ASSERT needs a function returning void. A drawing that can't be created is
// left out of the list, while one whose save fails is still listed.
std::vector<Written> WriteEveryVersion(const TempDir& dir)
{
    std::vector<Written> out;
    for (const auto& v : kVersions)
        for (bool binary : {false, true}) {
            dwg::Drawing* d = dwg::Create(v.version);
            EXPECT_NE(nullptr, d);
            if (!d) continue;
            dwg_testing::BuildEveryKind(d);
            const std::string path = dir.file(std::string(v.acadver) + (binary ? "_bin" : "_asc") + ".dxf");
            EXPECT_EQ(1, dwg::Save(d, path.c_str(), binary ? dwg::kFormatBinaryDXF : dwg::kFormatAsciiDXF, v.version, 0, 12, 0,
                                   v.version12 ? 1 : 0))
                << dwg::ErrorText(dwg::LastError());
            dwg::Close(d);
            out.push_back({path, v.acadver, binary});
        }
    return out;
}

// Returns the command's standard output; callers add `2>&1` to get its error text too. `status` is
// the wait status from `pclose`, not the bare exit code, so only a comparison with 0 is meaningful
// without decoding it. It is -1 when the pipe can't be opened.
std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        // Appending by the count read, not as a C string, keeps any zero bytes in the output.
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        status = ::pclose(p);
    } else {
        status = -1;
    }
    return out;
}

TEST(DxfWrite, EveryVersionAndFormatPassesEzdxfStrictAuditAndRecover)
{
    TempDir dir;
    Started lib(dir);
    ASSERT_TRUE(lib.ok);
    const std::vector<Written> files = WriteEveryVersion(dir);
    ASSERT_EQ(16u, files.size());
    // Setting `DWG_KEEP_WRITTEN` to an existing directory keeps the files, which otherwise lie in
    // the test's temporary directory. Only the part after the last slash is kept, as in
    // `AC1015_bin.dxf`, and a copy from an earlier run is overwritten.
    if (const char* keep = std::getenv("DWG_KEEP_WRITTEN"))
        for (const Written& w : files) std::filesystem::copy_file(w.path, std::string(keep) + "/" + w.path.substr(w.path.rfind('/') + 1),
                                                                  std::filesystem::copy_options::overwrite_existing);
    std::string command = "/usr/bin/python3 " SUITE_SOURCE_DIR "/base/dwg/tests/oracle.py";
    // All files go to one run of the script, each as `path:version` in single quotes, so the paths
    // must not contain a single quote themselves.
    for (const Written& w : files) command += " '" + w.path + ":" + w.acadver + "'";
    int status = 0;
    const std::string out = RunCommand(command + " 2>&1", status);
    EXPECT_EQ(0, status) << out;
}

// Drawings read from files (ezdxf's fixtures) written again in R12 and R2000: what the model does
// not interpret is written back within its version family and left out of the other, and every
// result passes the same checks.
TEST(DxfWrite, ReadDrawingsWrittenAgainPassEzdxfStrictAudit)
{
    TempDir dir;
    Started lib(dir);
    ASSERT_TRUE(lib.ok);
    std::string command = "/usr/bin/python3 " SUITE_SOURCE_DIR "/base/dwg/tests/oracle.py";
    for (const char* fixture : {"r12_asc", "r12_bin", "r2000_asc", "r2000_bin", "r2007_asc", "r2018_bin"}) {
        // Each fixture is opened once and saved four times from the same drawing, so this also
        // checks that a save leaves the drawing fit for the next one. Six fixtures give 24 files.
        dwg::Drawing* d = dwg_testing::OpenFile(std::string(SUITE_TEST_DATA "/") + fixture + ".dxf");
        ASSERT_NE(nullptr, d) << fixture;
        for (std::int16_t version : {dwg::kVersion12, dwg::kVersion2000})
            for (std::uint8_t format : {dwg::kFormatAsciiDXF, dwg::kFormatBinaryDXF}) {
                // Version and format are both part of the name; otherwise the four results of a
                // fixture would overwrite each other before the script runs.
                const std::string path = dir.file(std::string(fixture) + "_" + std::to_string(version) + "_" + std::to_string(format) + ".dxf");
                ASSERT_EQ(1, dwg::Save(d, path.c_str(), format, version, 0, 10, 0, 1)) << dwg::ErrorText(dwg::LastError());
                const std::string f = fixture;
                // `rfind(prefix, 0) == 0` tests whether the name starts with the prefix.
                // `r2000_bin` matches only for R2000 and `r12_asc` only for R12, while `r2007_asc`
                // and `r2018_bin` match neither, so both of their versions must give warnings.
                const bool sameFamily = version == dwg::kVersion12 ? f.rfind("r12", 0) == 0 : f.rfind("r2000", 0) == 0;
                EXPECT_EQ(sameFamily, std::string(dwg::SaveWarnings()).empty()) << fixture << " " << version;
                command += " '" + path + ":any'";
            }
        dwg::Close(d);
    }
    int status = 0;
    const std::string out = RunCommand(command + " 2>&1", status);
    EXPECT_EQ(0, status) << out;
}

TEST(DxfWrite, AsciiOutputsReadByOgrWithTheSameGeometry)
{
    TempDir dir;
    Started lib(dir);
    ASSERT_TRUE(lib.ok);
    for (const Written& w : WriteEveryVersion(dir)) {
        if (w.binary) continue;
        int status = 0;
        const std::string out = RunCommand("ogrinfo -ro -al '" + w.path + "' 2>&1", status);
        ASSERT_EQ(0, status) << w.acadver << "\n" << out;
        for (const char* wkt : {"LINESTRING Z (1 2 3,4 5 6)", "POINT Z (7 8 9)", "LINESTRING Z (-1 -2 -3,-4 -5 -6)"})
            EXPECT_NE(std::string::npos, out.find(wkt)) << w.acadver << " lacks " << wkt;
        // The text is compared as UTF-8 bytes. The literal is split before `0.5` because a hex
        // escape takes every hex digit that follows: joined, `\xB1` would swallow the 0.
        EXPECT_NE(std::string::npos, out.find("Text (String) = M\xC3\xBCller \xC2\xB1" "0.5\xC2\xB0")) << w.acadver;
        EXPECT_NE(std::string::npos, out.find("Layer (String) = TOPO")) << w.acadver;
    }
}

// What the library reads back from its own files equals what it was given.
TEST(DxfWrite, EveryVersionReadsBackItsValues)
{
    TempDir dir;
    Started lib(dir);
    ASSERT_TRUE(lib.ok);
    // The reference is a drawing that was never saved. Its dump is a list of strings, so it
    // outlives the `Close` below.
    dwg::Drawing* made = dwg::Create(dwg::kVersion2000);
    dwg_testing::BuildEveryKind(made);
    const std::vector<std::string> expected = dwg_testing::Dump(made);
    dwg::Close(made);
    for (const Written& w : WriteEveryVersion(dir)) {
        dwg::Drawing* d = dwg_testing::OpenFile(w.path);
        ASSERT_NE(nullptr, d) << w.path << ": " << dwg::ErrorText(dwg::LastError());
        EXPECT_EQ(w.acadver, dwg::DrawingVersionText(d));
        std::vector<std::string> got = dwg_testing::Dump(d);
        // Only AC1014 and AC1015 must match the reference line for line. AC1012 and older are
        // searched for chosen lines instead.
        if (w.acadver >= "AC1014") {
            EXPECT_EQ(expected, got) << w.path;
        } else {
            // What older versions lack comes back in their older form.
            const std::string joined = [&] {
                // Ending each line with a newline lets one search span two neighbouring lines, as
                // the POLYLINE and VERTEX check does.
                std::string s;
                for (const std::string& l : got) s += l + "\n";
                return s;
            }();
            EXPECT_NE(std::string::npos, joined.find("POLYLINE 3 1\nVERTEX 0.000000000 0.000000000 2.500000000 0.250000000")) << joined;
            // Holds for the five versions from AC1002 to AC1009. AC1012 skips these two checks but
            // still gets the ones before and after them.
            if (w.acadver <= "AC1009") {
                EXPECT_NE(std::string::npos, joined.find("TEXT 70.000000000 71.000000000 0.000000000 0.800000000 " + dwg_testing::kLongText))
                    << w.path;
                EXPECT_NE(std::string::npos, joined.find("POLYLINE 4 0")) << "the spline's control polygon\n" << joined;
            }
            for (const char* line : {"LINE 1.000000000 2.000000000 3.000000000 4.000000000 5.000000000 6.000000000",
                                     "3DFACE 0.000000000 0.000000000 0.000000000 1.000000000 0.000000000 0.000000000 "
                                     "1.000000000 1.000000000 1.000000000 0.000000000 1.000000000 1.000000000 5",
                                     "ATTRIB HEIGHT 12.5"})
                EXPECT_NE(std::string::npos, joined.find(line)) << w.path << "\n" << joined;
        }
        dwg::Close(d);
    }
}

}  // namespace
