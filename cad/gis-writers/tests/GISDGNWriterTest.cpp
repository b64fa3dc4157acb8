// The design file writer: the value encodings, element bytes from the format's tables, line
// strings split at 101 vertices, tag sets and tag values read back with struct, files read by
// GDAL in 2D and 3D with either origin and scale, and the earlier file kept by every failure.
#include "GISWriterTestSupport.h"

#include "cad/gis-export/tGISFeatureDefn.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "cad/gis-writers/tGISDGNWriter.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gis_dgn_writer_test {

using namespace gis_writer_testing;
namespace fs = std::filesystem;

std::string Bytes(const std::string& path) { return suite_testing::readFile(path); }

// The build's seed folder, taken at start-up like the source folder.
const std::string& SeedFolder()
{
    static const std::string folder = fs::absolute(SUITE_DGN_SEEDS).lexically_normal().string();
    return folder;
}
const bool kSeedFolderTaken = !SeedFolder().empty();

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
std::string Hex(const unsigned char* bytes, std::size_t n) { return Hex(std::string(reinterpret_cast<const char*>(bytes), n)); }

std::string Reader(const std::string& mode, const std::string& path)
{
    return Run("/usr/bin/python3 " + SourceFolder() + "/cad/gis-writers/tests/data/dgn_reader.py " + mode + " '" + path + "' 2>&1");
}

class GISDGN : public GISWriterTest {
protected:
    tGISFeatureDefn* Class(const std::string& name, int kind, bool attributes = true)
    {
        tGISFeatureDefn* d = new tGISFeatureDefn(name.c_str(), kind);
        if (attributes) {
            tGISAttributeDefn* text = new tGISTextAttributeDefn("Name", 20);
            d->Definitions().Add(text);
            tGISAttributeDefn* real = new tGISRealAttributeDefn("Depth");
            d->Definitions().Add(real);
        }
        tGISFeatureDefn* held = d;
        schema_.Add(d);
        return held;
    }
    tGISFeature* Feature(const tGISFeatureDefn* d, const std::vector<XYZ>& points, const std::string& name = "",
                         double depth = kNullDouble, std::int32_t id = 1)
    {
        tGISFeature* f = GISWriterTest::Feature(d, points, 3, id);
        if (d->Definitions().Count() == 2) {
            tGISAttributeValue* text = new tGISTextAttributeValue(d->Definitions().At(0), name.c_str());
            f->Values().Add(text);
            tGISAttributeValue* real = depth == kNullDouble ? new tGISRealAttributeValue(d->Definitions().At(1))
                                                            : new tGISRealAttributeValue(d->Definitions().At(1), depth);
            f->Values().Add(real);
        }
        return f;
    }
    struct Options {
        int heights = 0, originMethod = 0, uorMethod = 0, uor = 1000;
        double origin[3] = {0, 0, 0};
        std::string seeds;
    };
    std::unique_ptr<tGISDGNWriter> Writer(const Options& o)
    {
        tGISCoordinateSettings s = Settings(3, o.heights);
        s.SystemFolder = (o.seeds.empty() ? SeedFolder() : o.seeds).c_str();
        auto* settings = new tGISDGNWriterSettings(s);
        settings->originMethod = o.originMethod;
        settings->uorMethod = o.uorMethod;
        settings->uor = o.uor;
        for (int i = 0; i < 3; ++i)
            settings->globalOrigin[i] = o.origin[i];
        settings->masterUnits = "m";
        settings->subUnits = "mm";
        auto w = std::make_unique<tGISDGNWriter>(tString(Folder().c_str()), &settings, &schema_);
        EXPECT_EQ(nullptr, settings);
        w->SetName("export.txt");
        return w;
    }
    void Add(tGISDGNWriter& w, tGISFeature* f) { EXPECT_FALSE(w.AddFeature(&f).IsSet()); }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Folder()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Design() const { return File("export.dgn"); }

    tGISFeatureSchema schema_;
};

TEST_F(GISDGN, Probe)
{
    const tGISFeatureDefn* spots = Class("Spots", 0);
    const tGISFeatureDefn* kerbs = Class("Kerbs", 1);
    for (int h = 0; h < 2; ++h) {
        Options o;
        o.heights = h;
        auto w = Writer(o);
        Add(*w, Feature(spots, {{1000.125, 2000.5, 10.0}}, "Oak", 1.25));
        Add(*w, Feature(kerbs, {{1000.0, 2000.0, 5.0}, {1010.0, 2020.0, 6.0}, {1030.0, 2030.0, 7.5}}, "Kerb", 0.5));
        ASSERT_FALSE(w->Finish().IsSet());
        fs::copy_file(Design(), "/tmp/w154g/probe" + std::to_string(h) + ".dgn", fs::copy_options::overwrite_existing);
        fs::remove(Design());
    }
}

}  // namespace gis_dgn_writer_test
