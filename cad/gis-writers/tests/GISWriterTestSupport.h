#pragma once
// What the GIS writers' tests share: a project open in the desktop (the vertices' positions live
// on its coordinate system), the converter component, features made from grid or geographic
// positions, and the oracle script that reads written data sets through GDAL and struct.
#include "testing/CommandOutput.h"
#include "../../shell/tests/CADTestSupport.h"

#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-export/tGISLog.h"
#include "cad/gis-writers/tGISFormatWriter.h"
#include "base/converter/Converters.h"
#include "geodesy/geodetic/GeodeticLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gis_writer_testing {

constexpr double kDeg = 0.017453292519943295;

// The source folder, taken at start-up: an open project moves the process to its own folder.
inline const std::string& SourceFolder()
{
    static const std::string folder = std::filesystem::absolute(SUITE_SOURCE_DIR).lexically_normal().string();
    return folder;
}
inline const bool kSourceFolderTaken = !SourceFolder().empty();

struct XYZ {
    double x, y, z;
};

class GISWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("LC_ALL", "C", 1);
        CorvaneConverterRegisterClasses();
        ASSERT_EQ(S_OK, CorvaneGeodeticRegisterClasses());
        cad_ = std::make_unique<cad_test::CADShell>();
        ASSERT_TRUE(cad_->Start());
        ASSERT_TRUE(cad_->Open("gis"));
        GISWriterLog().LogReset();
    }
    void TearDown() override { GISWriterLog().LogReset(); }

    std::string Folder() const { return dir_.path(); }
    std::string File(const std::string& name) const { return dir_.file(name); }
    // The files of the test's folder, by name.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Folder()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A vertex at grid easting x, northing y, elevation z (kind 3), or at longitude x, latitude y
    // in degrees and height z (kind 2).
    static tGISVertex* Vertex(const XYZ& p, int kind)
    {
        auto* v = new tGISVertex;
        if (kind == 3)
            v->AsOrientatedNEE(tNEE(p.y, p.x, p.z), kNullDouble);
        else
            v->AsLocalLLH(tLLH(p.y * kDeg, p.x * kDeg, p.z), kNullDouble);
        return v;
    }
    // A feature of the class with the points (a point feature's reference vertex is its first).
    static tGISFeature* Feature(const tGISFeatureDefn* definition, const std::vector<XYZ>& points, int kind,
                                std::int32_t id = 1)
    {
        auto* f = new tGISFeature(definition, id);
        for (const XYZ& p : points) {
            tGISVertex* v = Vertex(p, kind);
            f->Vertices().Append(v);
        }
        if (!points.empty()) {
            tGISVertex* v = Vertex(points[0], kind);
            f->ReferenceVertex() = *v;
            delete v;
        }
        return f;
    }
    static tGISCoordinateSettings Settings(int kind, int heights = 1)
    {
        tGISCoordinateSettings s;
        s.CoordinateKind = kind;
        s.WriteHeights = heights;
        s.AngleDecimals = 9;
        return s;
    }

private:
    std::unique_ptr<cad_test::CADShell> cad_;
    suite_testing::TempDir dir_;
};

// The output of a command.
inline std::string Run(const std::string& command) { return suite_testing::CommandOutput(command); }

inline std::string Oracle(const std::string& mode, const std::string& path, const std::string& extra = "")
{
    return Run("/usr/bin/python3 " + SourceFolder() + "/cad/gis-writers/tests/gis_oracle.py " + mode + " '" + path + "' " +
               extra + " 2>&1");
}

}  // namespace gis_writer_testing
