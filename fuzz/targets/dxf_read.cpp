// DXF drawings, ASCII or binary, read by the drawing library: every table, list and variable data
// of a drawing that opens is walked, and the drawing written back as R12 and R2000, ASCII and
// binary, must open again.
#include "base/dwg/DwgToolkit.h"
#include "fuzz/FuzzTarget.h"

#include <string>

namespace fuzz_dxf_read {

// Visits the four tables in turn. Each needs its RewindTable first, because NextEntry takes no
// position and steps on from wherever the drawing's own one stands. Entries are only read, so the
// walk can be run on the input and on every drawing saved from it.
void Walk(dwg::Drawing* d)
{
    dwg::LayerEntry layer;
    dwg::LinetypeEntry linetype;
    dwg::TextStyleEntry style;
    dwg::BlockHeaderEntry block;
    dwg::RewindTable(d, dwg::Table::Layers);
    while (dwg::NextEntry(d, &layer)) (void)dwg::EntryByHandle(d, layer.linetype, &linetype);
    dwg::RewindTable(d, dwg::Table::Linetypes);
    while (dwg::NextEntry(d, &linetype)) {
    }
    dwg::RewindTable(d, dwg::Table::TextStyles);
    while (dwg::NextEntry(d, &style)) {
    }
    dwg::RewindTable(d, dwg::Table::Blocks);
    while (dwg::NextEntry(d, &block)) {
        // The handle is used before the entities are read, as an insert among them overwrites
        // block with the entry it refers to.
        dwg::EntityList* list = dwg::BlockEntities(d, block.handle);
        if (!list || !dwg::RewindList(d, list)) __builtin_trap();
        dwg::EntityHeader h;
        dwg::EntityData e;
        while (dwg::NextEntity(d, list, &h, &e)) {
            (void)dwg::EntryByHandle(d, h.layer, &layer);
            std::uint64_t ref = 0;
            if (h.type == dwg::kLWPolyline) ref = e.lwpolyline.vertices;
            if (h.type == dwg::kSpline) ref = e.spline.data;
            if (h.type == dwg::kMText) ref = e.mtext.longText;
            if (h.type == dwg::kInsert) (void)dwg::EntryByHandle(d, e.insert.block, &block);
            // Zero means there is no data to open. An insert also ends here, since it sets no ref.
            if (!ref) continue;
            dwg::DataReader* r = dwg::OpenData(d, ref);
            double v = 0;
            char chunk[257];
            // One reader serves both kinds of data: the numbers are taken until none is left, then
            // the text in pieces.
            while (dwg::ReadReal(r, &v)) {
            }
            while (dwg::ReadTextChunk(r, chunk, sizeof chunk)) {
            }
            dwg::CloseData(r);
        }
    }
}

}  // namespace fuzz_dxf_read

SUITE_FUZZ_TARGET(dxf_read)
{
    const suite_fuzz::RunFolder folder("dxf");
    const std::string path = folder.Write("input.dxf", std::string(reinterpret_cast<const char*>(data), size));
    std::int16_t status = 0;
    if (!dwg::Start(folder.Write("Adinit.ad2", "[drawing library]\n").c_str(), &status)) __builtin_trap();
    // Both set-up calls come before each Open, here and for every saved copy.
    dwg::SetUpReadBuffer();
    dwg::SetUpReadAll();
    dwg::Drawing* d = dwg::Open(path.c_str(), 1, 1);
    if (!d) {
        // A refused drawing must leave an error code that has a text.
        if (dwg::LastError() == dwg::kErrNone || !*dwg::ErrorText(dwg::LastError())) __builtin_trap();
        dwg::ShutDown();
        return 0;
    }
    fuzz_dxf_read::Walk(d);
    int n = 0;
    // Four saves from the one open drawing: out0 is R12 ASCII, out1 R12 binary, out2 R2000 ASCII
    // and out3 R2000 binary.
    for (std::int16_t version : {dwg::kVersion12, dwg::kVersion2000})
        for (std::uint8_t format : {dwg::kFormatAsciiDXF, dwg::kFormatBinaryDXF}) {
            const std::string out = folder.Path() + "/out" + std::to_string(n++) + ".dxf";
            if (!dwg::Save(d, out.c_str(), format, version, 0, 16, 0, 1)) __builtin_trap();
            dwg::SetUpReadBuffer();
            dwg::SetUpReadAll();
            dwg::Drawing* again = dwg::Open(out.c_str(), 1, 1);
            if (!again) __builtin_trap();
            fuzz_dxf_read::Walk(again);
            dwg::Close(again);
        }
    dwg::Close(d);
    dwg::ShutDown();
    return 0;
}
