// The DXF reader of the road link program over any bytes: a load either succeeds or fails with a
// message, and a failed load leaves nothing of itself in the plan.
#include "fuzz/FuzzTarget.h"
#include "road/exchange/dxf/DxfReader.h"

#include <cstdlib>
#include <string>

namespace {

// A plan that counts what it holds and answers every question without a box.
class TCountingPlan final : public vdxf::TDXFTarget {
public:
    int layers = 1, points = 0, lines = 0, arcs = 0, texts = 0, messages = 0;
    int marks[5] = {0, 0, 0, 0, 0};

    int LayerCount() override { return layers; }
    bool HasLayer(const std::string&) override { return false; }
    bool IsReservedLayerName(const std::string& name) override { return name == "Default"; }
    int FindOrAddLayer(const std::string&) override { return ++layers; }
    void SelectLayer(int) override {}
    int DefaultLineStyle() override { return 0; }
    int DefaultLineColour() override { return 1; }
    int SymbolOnePointStyle() override { return 1; }
    int DefaultPointColour() override { return 1; }
    int LineStyleForColour(int c) override { return c; }
    int PointStyleForColour(int c) override { return c; }
    std::int32_t AddPoint(double, double, double, int, const std::string&) override { return points++; }
    bool AddLine(std::int32_t a, std::int32_t b, int) override
    {
        if (a < 0 || b < 0 || a >= points || b >= points)
            std::abort();
        ++lines;
        return true;
    }
    bool AddArc(std::int32_t a, std::int32_t b, std::int32_t c, bool, int) override
    {
        if (a < 0 || b < 0 || c < 0 || a >= points || b >= points || c >= points)
            std::abort();
        ++arcs;
        return true;
    }
    void AddText(const std::string& text, double, double, int, double, int, double, int, const std::string&, double,
                 double) override
    {
        if (text.empty() || text.size() > 100)
            std::abort();
        ++texts;
    }
    void BeginLoad() override
    {
        marks[0] = layers; marks[1] = points; marks[2] = lines; marks[3] = arcs; marks[4] = texts;
    }
    void AbandonLoad() override
    {
        layers = marks[0]; points = marks[1]; lines = marks[2]; arcs = marks[3]; texts = marks[4];
    }
    void ShowError(const std::string&) override { ++messages; }
    void ShowWarning(const std::string&) override {}
    void ShowInfo(const std::string&) override {}
    bool ConfirmOKCancel(const std::string&) override { return true; }
};

} // namespace

SUITE_FUZZ_TARGET(vesqor_dxf)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (double tolerance : {0.0, 0.05}) {
        TCountingPlan plan;
        vdxf::TDXFReader reader(plan);
        vdxf::loaddescription d;
        d.FileName = "fuzz.dxf";
        d.Tolerance = tolerance;
        if (!reader.LoadDXFBytes(bytes, d)) {
            // A failure says why (a refused single layer aside, which is not asked here) and
            // leaves the plan as it was.
            if (plan.messages == 0 || plan.points != 0 || plan.lines != 0 || plan.arcs != 0 || plan.layers != 1)
                std::abort();
        }
    }
    return 0;
}
