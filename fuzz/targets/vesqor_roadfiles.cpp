// The road record files: the first byte picks the kind (modulo 5: natural surfaces, natural
// cross-sections, road values, design cross-sections, road definition), the rest is the file. It is loaded, walked through every cursor,
// changed and saved, and loaded again.
#include "fuzz/FuzzTarget.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/SurfaceHeights.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"

#include <string>

namespace {

// Nested cursors go from section to surface line to point. The inner First calls are given no
// section or line, so they depend on where the outer cursor stands, and the order of nesting must
// be kept.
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
    TSurfaceQuery q;
    for (bool more = FirstSurfaceHeight(1, q, 0.0); more; more = NextSurfaceHeight(q, 0.0)) {
    }
    (void)SurfaceQueryAt(1, q, 2.5, 100.0);
    TNatXSProfilePoint pp;
    for (bool more = FirstNatXSProfilePoint(pp); more; more = NextNatXSProfilePoint(pp)) {
    }
    TNatXSElement e;
    // The element is put back unchanged, which runs the write path before the save without
    // altering the data on purpose.
    if (GetNatXSElement(0, e)) (void)PutNatXSElement(0, e);
    (void)SaveNatXS();
}

// Asks for places 0 to 21 whether or not they are defined, then adds one surface, deletes one and
// saves, so the second pass reads an edited file.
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
    // The header was fetched before the surface was added, so the count guards order[0] as it
    // stood then.
    if (h.count > 0) (void)DeleteNatSurface(h.order[0]);
    (void)SaveNatSurfaces();
}

void WalkRVal()
{
    TRValRecord r;
    int steps = 0;
    // Each search starts 1.0 beyond the value at 4. For a huge value such as 1e300, adding 1.0
    // changes nothing and the same station could be found again, so the step count ends the loop
    // after 999 rounds.
    for (bool more = FirstRValStation(r); more && ++steps < 1000; more = FindRValStation(r, r.DoubleAt(4) + 1.0)) {
        for (bool s = FirstRValString(r); s; s = NextRValString(r)) {
        }
        (void)RValStationRouteElement(r);
        (void)RValStationSuperRecord(r);
    }
    (void)FindRValStation(r, 0.0);
    (void)RValDisplayStation(500.0);
    std::string name;
    (void)RValStringName(0, name);
    // Besides the station cursors, the file is read record by record; it is closed only if it
    // opened.
    if (OpenRValFile(1, true)) {
        while (ReadRValRecord(r)) {
        }
        CloseRValFile();
    }
}

// Every level fills the one record e, so code added to an outer loop can't rely on its contents
// after an inner cursor has run.
void WalkDesXS()
{
    TDesXSElement e;
    if (!ReadDesXSHeader(e)) return;
    for (bool more = FirstDesXS(e); more; more = NextDesXS(e)) {
        for (bool s = FirstDesXSSurface(e); s; s = NextDesXSSurface(e)) {
            for (bool l = FirstDesXSLine(e); l; l = NextDesXSLine(e))
                for (bool v = FirstDesXSVertex(e); v; v = NextDesXSVertex(e)) {
                }
            (void)PrevDesXSVertex(e);
            // The low and high line walks are capped at 999 rounds each, so they end even if the
            // vertices never run out; the count restarts for the second walk.
            int steps = 0;
            for (bool v = FirstLowLineVertex(e); v && ++steps < 1000; v = NextLowLineVertex(e)) {
            }
            steps = 0;
            for (bool v = FirstHighLineVertex(e); v && ++steps < 1000; v = NextHighLineVertex(e)) {
            }
        }
        for (bool t = FirstDesXSText(e); t; t = NextDesXSText(e)) {
        }
        for (bool p = FirstDesXSPoint(e); p; p = NextDesXSPoint(e)) {
        }
        (void)FindDesXSLineByName("TOP", 1, e);
    }
    (void)FindDesXS(e, 100.0);
    (void)FindDesXS(e, -1e300);
    if (GetDesXSElement(0, e)) (void)PutDesXSElement(0, e);
    (void)SaveDesXS();
}

// The definition is written back only when it was read, but the tables are freed either way.
void WalkRoadDef()
{
    bool converted = false;
    if (ReadRoadDefFile(converted)) (void)WriteRoadDefFile();
    FreeRoadModelTables();
}

} // namespace

SUITE_FUZZ_TARGET(vesqor_roadfiles)
{
    if (size == 0) return 0;
    const suite_fuzz::RunFolder folder("roadfiles");
    const int kind = data[0] % 5;
    // The order must match the chain of kinds below: a first byte of 7 gives kind 2, so the rest
    // becomes RVAL001 and WalkRVal reads it.
    const char* const names[] = {"NATSU001", "NATXS001", "RVAL001", "DESXS001", "RDEF001"};
    folder.Write(names[kind], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    RoadDataSeams() = TRoadDataSeams{};
    RoadDataSeams().ShowError = [](const std::string&) {};
    // The callback holds a reference to the local folder, so the seams are reset before the
    // function returns.
    RoadDataSeams().ProjectFolder = [&folder] { return folder.Path(); };
    ResetRoadContext();
    SetRoadDataDir(folder.Path());
    SetCurrentRoadIndex(1);
    // The first pass edits and saves, the second reads what was saved. The context is reset after
    // each pass so that the next starts from the file, and the data folder is then set again.
    for (int pass = 0; pass < 2; ++pass) {
        if (kind == 0)
            WalkNatSurfaces();
        else if (kind == 1)
            WalkNatXS();
        else if (kind == 2)
            WalkRVal();
        else if (kind == 3)
            WalkDesXS();
        else
            WalkRoadDef();
        ResetRoadContext();
        SetRoadDataDir(folder.Path());
    }
    RoadDataSeams() = TRoadDataSeams{};
    return 0;
}
