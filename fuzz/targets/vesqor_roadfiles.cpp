// The road record files: the first byte picks the kind (even: natural surfaces, odd: natural
// cross-sections), the rest is the file. It is loaded, walked through every cursor, changed and
// saved, and loaded again.
#include "fuzz/FuzzTarget.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"

#include <string>

namespace {

void WalkNatXS()
{
    TNatXSHeader h;
    if (!ReadNatXSHeader(h)) return;
    TNatXSSection s;
    TNatXSSurfaceLine l;
    TNatXSPoint p;
    for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) {
        for (bool line = FirstNatXSSurface(l); line; line = NextNatXSSurface(l))
            for (bool point = FirstNatXSPoint(p); point; point = NextNatXSPoint(p)) {
            }
        (void)PrevNatXSSurface(l);
        (void)FindNatXSSurface(3, l);
    }
    (void)FindNatXS(s, 100.0);
    (void)FindNatXS(s, -1e300);
    (void)FindNatXSByNumber(2, s);
    TNatXSProfilePoint pp;
    for (bool more = FirstNatXSProfilePoint(pp); more; more = NextNatXSProfilePoint(pp)) {
    }
    TNatXSElement e;
    if (GetNatXSElement(0, e)) (void)PutNatXSElement(0, e);
    (void)SaveNatXS();
}

void WalkNatSurfaces()
{
    TNatSurfHeader h;
    if (!GetNatSurfHeader(h)) return;
    for (int n = 0; n <= 21; ++n) {
        (void)NatSurfacePlace(n);
        (void)NatSurfaceName(n);
        (void)ReadNatSurfaceDefinitions(n);
        (void)NatSurfaceDefinitionAt(n, 50.0);
    }
    (void)FindNatSurface("TOP_SOIL");
    (void)FirstSurfaceDefined();
    TNatSurfaceRecord r{};
    SetNatSurfaceRecordName(r, "Added");
    r.place = 1;
    (void)AddNatSurface(r, {});
    if (h.count > 0) (void)DeleteNatSurface(h.order[0]);
    (void)SaveNatSurfaces();
}

} // namespace

SUITE_FUZZ_TARGET(vesqor_roadfiles)
{
    if (size == 0) return 0;
    const suite_fuzz::RunFolder folder("roadfiles");
    const bool natsu = (data[0] & 1) == 0;
    folder.Write(natsu ? "NATSU001" : "NATXS001", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    RoadDataSeams() = TRoadDataSeams{};
    RoadDataSeams().ShowError = [](const std::string&) {};
    RoadDataSeams().ProjectFolder = [&folder] { return folder.Path(); };
    ResetRoadContext();
    SetRoadDataDir(folder.Path());
    SetCurrentRoadIndex(1);
    for (int pass = 0; pass < 2; ++pass) {
        if (natsu)
            WalkNatSurfaces();
        else
            WalkNatXS();
        ResetRoadContext();
        SetRoadDataDir(folder.Path());
    }
    RoadDataSeams() = TRoadDataSeams{};
    return 0;
}
