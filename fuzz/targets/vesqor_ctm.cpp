// The terrain model file: the bytes are read from a stream, then written and read once more.
#include "fuzz/FuzzTarget.h"
#include "road/display/CorvaneTINModel.h"

#include <sstream>
#include <string>

SUITE_FUZZ_TARGET(vesqor_ctm)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TCorvaneTINModel model;
    try {
        model.ReadFromStream(in);
    } catch (const Exception&) {
        return 0;
    }
    for (int i = 0; i < model.Triangles().Count(); ++i) {
        const TTriangle* t = model.Triangles().Items(i);
        double e = 0, n = 0, z = 0;
        if (t->Vertex(1) && t->Vertex(2) && t->Vertex(3)) {
            t->Centroid(e, n, z);
            (void)t->ElevationAt(e, n);
        }
    }
    std::ostringstream out;
    model.WriteToStream(out);
    std::istringstream again(out.str());
    TCorvaneTINModel back;
    back.ReadFromStream(again);
    return 0;
}
