/*
 * Helpers that start and stop the drawing library around a test, fill a drawing with known
 * entities, open a drawing and turn what it holds into text lines that can be compared. A test
 * constructs Started first and checks ok, then gets a drawing from OpenFile or fills one with
 * BuildEveryKind, and passes it to Dump. Dump walks the model space and then the paper space
 * through DumpList, which fetches stored numbers and long text through ReadAll and LongText. Arc
 * lines of inserted blocks wait in the shared pendingArcs_ until the insert's attributes have been
 * written, so DumpList cannot run on two threads at once.
 */
#pragma once
// Shared pieces of the drawing library's tests: the library started on an initialisation file of
// a test folder, one drawing of every kind the library writes, and a dump of a drawing's entities
// in the line format of the fixtures' dumps (make_fixtures.py).
#include "base/dwg/DwgToolkit.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace dwg_testing {

// Compares without regard to letter case. The length check comes first so that b[i] stays in
// range, and the casts are needed because std::toupper is undefined for negative char values,
// which bytes above 127 may be.
inline bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

inline std::string WriteInitFile(const suite_testing::TempDir& dir)
{
    return dir.write("Adinit.ad2", "[drawing library]\n");
}

// The library started for one test and shut down after it.
class Started {
public:
    explicit Started(const suite_testing::TempDir& dir)
    {
        // Starting from -1 means ok becomes true only if Start both returns 1 and sets the status
        // to 0. A test has to check ok itself, since the constructor raises no test failure.
        std::int16_t status = -1;
        ok = dwg::Start(WriteInitFile(dir).c_str(), &status) == 1 && status == 0;
    }
    // The hooks and the stop request are library-wide, so they are reset here before the shutdown.
    // Otherwise a hook or a stop set by one test would still act in the next test of the same
    // process.
    ~Started()
    {
        dwg::SetLoadProgressHook(nullptr);
        dwg::SetSectionProgressHook(nullptr);
        dwg::SetSaveProgressHook(nullptr);
        dwg::RequestStop(false);
        dwg::ShutDown();
    }
    bool ok = false;
};

// Both set-up calls come before Open. The result is null when the file is refused, with the reason
// in LastError; otherwise the caller closes the drawing.
inline dwg::Drawing* OpenFile(const std::string& path)
{
    dwg::SetUpReadBuffer();
    dwg::SetUpReadAll();
    return dwg::Open(path.c_str(), 1, 1);
}

// Each of the 24 pieces has 25 characters, which gives exactly 600, and resize pins that length
// should the wording change. The text is longer than the 257-byte buffer in LongText, so reading
// it back takes several chunks.
inline const std::string kLongText = [] {
    std::string s;
    for (int i = 0; i < 24; ++i) {
        char b[40];
        std::snprintf(b, sizeof b, "Line %03d of a long note. ", i);
        s += b;
    }
    s.resize(600);
    return s;
}();
// UTF-8 bytes for the u umlaut, the plus-minus sign and the degree sign. The literal is split
// before 0.5 because a hex escape takes in every hex digit that follows, so the 0 would become
// part of \xB1.
inline const char* const kUmlaut = "M\xC3\xBCller \xC2\xB1" "0.5\xC2\xB0";
// A line feed inside a single text value. DumpList copies it as it is, so one entry of the dump
// then spans two lines.
inline const char* const kTwoLines = "first\nsecond";

// Gives the entity a new handle before adding it, since callers reuse one header for many
// entities. A failed ASSERT leaves only this function: the caller carries on, and the test is
// still marked as failed.
inline void Append(dwg::Drawing* d, dwg::EntityList* list, dwg::EntityHeader& h, dwg::EntityData& data)
{
    ASSERT_EQ(1, dwg::NewHandle(d, &h.handle));
    ASSERT_EQ(1, dwg::AppendEntity(d, list, &h, &data)) << dwg::ErrorText(dwg::LastError());
}

// One entity of each kind the library writes, on a layer "TOPO" with linetype "DASHED" where it
// matters, a block "TREE" with an attribute definition inserted with its attribute, and a line in
// the paper space.
inline void BuildEveryKind(dwg::Drawing* d)
{
    dwg::Handle ms, ps;
    ASSERT_EQ(1, dwg::BlockHandleByName(d, "*MODEL_SPACE", &ms));
    ASSERT_EQ(1, dwg::BlockHandleByName(d, "*PAPER_SPACE", &ps));
    dwg::EntityList* model = dwg::BlockEntities(d, ms);
    dwg::EntityList* paper = dwg::BlockEntities(d, ps);

    dwg::LinetypeEntry lt;
    dwg::EntryDefaults(d, &lt);
    std::strcpy(lt.name, "DASHED");
    std::strcpy(lt.description, "Dashed __ __");
    lt.dashCount = 2;
    lt.dashes[0] = 0.5;
    lt.dashes[1] = -0.25;
    // The pattern length is the sum of the dash lengths without their signs: 0.5 + 0.25 = 0.75.
    lt.patternLength = 0.75;
    // The linetype gets its handle and is added before the layer, because the layer and the first
    // line refer to it by that handle.
    dwg::NewHandle(d, &lt.handle);
    ASSERT_EQ(1, dwg::AddEntry(d, &lt));
    dwg::LayerEntry layer;
    dwg::EntryDefaults(d, &layer);
    std::strcpy(layer.name, "TOPO");
    layer.colour = 3;
    layer.linetype = lt.handle;
    dwg::NewHandle(d, &layer.handle);
    ASSERT_EQ(1, dwg::AddEntry(d, &layer));

    dwg::EntityHeader h;
    dwg::EntityData e;
    // h and e are shared by all the entities below, so each one begins with make and sets its own
    // fields afterwards. Fields set before the call would belong to the previous entity. As in
    // Append, a failed ASSERT leaves only the lambda.
    auto make = [&](std::int16_t kind) {
        ASSERT_EQ(1, dwg::EntityDefaults(d, kind, &h, &e));
    };

    make(dwg::kLine);
    // This is the one entity here given a layer, linetype and colour of its own; the others keep
    // what EntityDefaults sets.
    h.layer = layer.handle;
    h.linetype = lt.handle;
    h.colour = 5;
    e.line = {{1, 2, 3}, {4, 5, 6}};
    Append(d, model, h, e);
    make(dwg::kPoint);
    e.point.position[0] = 7, e.point.position[1] = 8, e.point.position[2] = 9;
    Append(d, model, h, e);
    make(dwg::kCircle);
    e.circle = {{10, 11, 0}, 2.5};
    Append(d, model, h, e);
    make(dwg::kArc);
    e.arc = {{20, 21, 0}, 3, 0.25, 2.75};
    Append(d, model, h, e);
    make(dwg::kText);
    e.text.insertion[0] = 40, e.text.insertion[1] = 41;
    e.text.height = 1.25;
    e.text.rotation = 0.5;
    std::strcpy(e.text.text, kUmlaut);
    Append(d, model, h, e);
    make(dwg::kText);
    e.text.insertion[0] = 42;
    std::strcpy(e.text.text, kTwoLines);
    Append(d, model, h, e);
    make(dwg::kFace3D);
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}};
    std::memcpy(e.face.corner, corners, sizeof corners);
    e.face.edgeFlags = 5;
    Append(d, model, h, e);
    make(dwg::kLine3D);
    e.line = {{-1, -2, -3}, {-4, -5, -6}};
    Append(d, model, h, e);
    // A 2D polyline with a bulge.
    make(dwg::kPolyline);
    e.polyline.flags = 1;
    Append(d, model, h, e);
    // The third number of a row is the bulge, not a z coordinate. The vertices are separate
    // entities that follow the polyline in the same list and end with a kSeqEnd, so nothing else
    // may be appended in between.
    const double vertices[3][3] = {{0, 0, 0.5}, {5, 0, 0}, {5, 5, 0}};
    for (const auto& v : vertices) {
        make(dwg::kVertex);
        e.vertex.location[0] = v[0], e.vertex.location[1] = v[1];
        e.vertex.bulge = v[2];
        Append(d, model, h, e);
    }
    make(dwg::kSeqEnd);
    Append(d, model, h, e);
    // The light-weight polyline: x, y, bulge per vertex, closed, at an elevation.
    make(dwg::kLWPolyline);
    // Three numbers per vertex, because the flags below include kLWBulges but not kLWWidths.
    // Flags, count and array must agree: 3 vertices times 3 numbers is the 9 passed to StoreReals,
    // and DumpList derives the same stride from the flags.
    const double lw[9] = {0, 0, 0.25, 10, 0, 0, 10, 10, -0.5};
    e.lwpolyline.count = 3;
    e.lwpolyline.flags = dwg::kLWBulges | dwg::kLWClosed | dwg::kLWElevation;
    e.lwpolyline.elevation = 2.5;
    e.lwpolyline.vertices = dwg::StoreReals(d, lw, 9);
    Append(d, model, h, e);
    make(dwg::kMText);
    e.mtext.insertion[0] = 70, e.mtext.insertion[1] = 71;
    e.mtext.height = 0.8;
    e.mtext.longText = dwg::StoreText(d, kLongText.c_str());
    Append(d, model, h, e);
    // A rational cubic spline with four control points and three fit points.
    make(dwg::kSpline);
    // One flat array in the order knots, control points, fit points: 8 knots, 4 points of x, y, z
    // and weight, and 3 points of x, y, z, or 33 numbers. The three counts and flag 4 set below
    // are what a reader uses to find the parts again.
    const double spline[8 + 16 + 9] = {0, 0, 0, 0, 1, 1, 1, 1,                                    // knots
                                       0, 0, 0, 1, 1, 2, 0, 2, 3, 2, 0, 2, 4, 0, 0, 1,              // control
                                       0, 0, 0, 2, 1.5, 0, 4, 0, 0};                                // fit
    e.spline.flags = 4 | 8;
    e.spline.knotCount = 8;
    e.spline.controlCount = 4;
    e.spline.fitCount = 3;
    e.spline.data = dwg::StoreReals(d, spline, sizeof spline / sizeof spline[0]);
    Append(d, model, h, e);

    // The block and its insertion with an attribute.
    dwg::BlockHeaderEntry b;
    // The block's table entry has to exist before BlockEntities can look up its list by handle.
    // The list itself then opens with a kBlock entity and closes with a kEndBlock.
    dwg::EntryDefaults(d, &b);
    std::strcpy(b.name, "TREE");
    dwg::NewHandle(d, &b.handle);
    ASSERT_EQ(1, dwg::AddEntry(d, &b));
    dwg::EntityList* tree = dwg::BlockEntities(d, b.handle);
    make(dwg::kBlock);
    std::strcpy(e.block.name, "TREE");
    Append(d, tree, h, e);
    make(dwg::kCircle);
    e.circle.radius = 1;
    Append(d, tree, h, e);
    make(dwg::kAttDef);
    std::strcpy(e.attrib.tag, "HEIGHT");
    std::strcpy(e.attrib.prompt, "Tree height");
    e.attrib.height = 0.5;
    Append(d, tree, h, e);
    make(dwg::kEndBlock);
    Append(d, tree, h, e);
    make(dwg::kInsert);
    // Announces the kAttrib and the closing kSeqEnd that must come right after the insert in the
    // same list.
    e.insert.attributesFollow = 1;
    e.insert.insertion[0] = 50, e.insert.insertion[1] = 51;
    e.insert.xScale = e.insert.yScale = 2;
    e.insert.rotation = M_PI / 4;
    e.insert.block = b.handle;
    Append(d, model, h, e);
    make(dwg::kAttrib);
    std::strcpy(e.attrib.tag, "HEIGHT");
    std::strcpy(e.attrib.value, "12.5");
    e.attrib.insertion[0] = 50, e.attrib.insertion[1] = 51;
    e.attrib.height = 0.5;
    Append(d, model, h, e);
    make(dwg::kSeqEnd);
    Append(d, model, h, e);

    make(dwg::kLine);
    e.line = {{0, 0, 0}, {1, 1, 0}};
    Append(d, paper, h, e);
}

// Nine decimals are finer than the 1e-7 tolerance with which the reading tests compare numbers, so
// the rounding here does not decide a comparison.
inline std::string Fmt(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.9f", v);
    return b;
}
inline std::string Pt(const double* p) { return Fmt(p[0]) + " " + Fmt(p[1]) + " " + Fmt(p[2]); }

// Returns the stored numbers in order, or an empty vector if the data cannot be opened. Callers
// must therefore check the size and not rely on the entity's own counts.
inline std::vector<double> ReadAll(dwg::Drawing* d, std::uint64_t ref)
{
    std::vector<double> out;
    dwg::DataReader* r = dwg::OpenData(d, ref);
    double v = 0;
    while (r && dwg::ReadReal(r, &v)) out.push_back(v);
    dwg::CloseData(r);
    return out;
}

// The short text field counts only when there is no reference to long text; otherwise the pieces
// are joined until the reader has no more.
inline std::string LongText(dwg::Drawing* d, const dwg::MTextData& m)
{
    if (!m.longText) return m.text;
    std::string s;
    dwg::DataReader* r = dwg::OpenData(d, m.longText);
    char chunk[257];
    while (r && dwg::ReadTextChunk(r, chunk, sizeof chunk)) s += chunk;
    dwg::CloseData(r);
    return s;
}

// Each end is the centre plus the radius times cosine and sine of the angle in radians. Centre
// (20, 21), radius 3 and start angle 0.25 give about (22.9067, 21.7422). If m is given, it holds
// two rows of three numbers that transform x and y; z stays as it was.
inline void ArcEnds(const dwg::ArcData& a, double* start, double* end, const double* m = nullptr)
{
    double s[3] = {a.centre[0] + a.radius * std::cos(a.startAngle), a.centre[1] + a.radius * std::sin(a.startAngle), a.centre[2]};
    double e[3] = {a.centre[0] + a.radius * std::cos(a.endAngle), a.centre[1] + a.radius * std::sin(a.endAngle), a.centre[2]};
    std::memcpy(start, s, sizeof s);
    std::memcpy(end, e, sizeof e);
    if (m) {
        for (double* p : {start, end}) {
            const double x = p[0], y = p[1];
            p[0] = m[0] * x + m[1] * y + m[2];
            p[1] = m[3] * x + m[4] * y + m[5];
        }
    }
}

// Both ends of an arc in a fixed order (mirroring swaps start and end).
inline std::string ArcLine(const char* kind, const double* a, const double* b)
{
    // The order is that of the text, not of the numbers: "10.000000000" sorts before
    // "9.000000000". It is fixed for a given pair of ends, but a comparison with lines from
    // elsewhere needs both sides sorted by one rule, as Normal does in the reading tests.
    const std::string x = Pt(a), y = Pt(b);
    return std::string(kind) + " " + (x < y ? x + " " + y : y + " " + x);
}

// The entities of a list in the dump format; inserts add the world ends of their block's arcs.
inline std::vector<std::string> pendingArcs_;

// Appends to out and leaves earlier entries alone. It reads the list to its end, so whoever walks
// the same list afterwards has to rewind it first.
inline void DumpList(dwg::Drawing* d, dwg::EntityList* list, std::vector<std::string>& out)
{
    dwg::RewindList(d, list);
    dwg::EntityHeader h;
    dwg::EntityData e;
    while (dwg::NextEntity(d, list, &h, &e)) {
        // Attributes and their kSeqEnd do not release the waiting arcs; any other entity does.
        // INSERT, ATTRIB, SEQEND, LINE thus comes out as INSERT, ATTRIB, WORLDARC, LINE. A second
        // insert also releases them, before its own case replaces the list.
        if (!pendingArcs_.empty() && h.type != dwg::kAttrib && h.type != dwg::kSeqEnd) {
            // After the insertion and its attributes: its block's arcs.
            out.insert(out.end(), pendingArcs_.begin(), pendingArcs_.end());
            pendingArcs_.clear();
        }
        switch (h.type) {
        case dwg::kLine:
        case dwg::kLine3D: out.push_back("LINE " + Pt(e.line.start) + " " + Pt(e.line.end)); break;
        case dwg::kPoint: out.push_back("POINT " + Pt(e.point.position)); break;
        case dwg::kCircle: out.push_back("CIRCLE " + Pt(e.circle.centre) + " " + Fmt(e.circle.radius)); break;
        case dwg::kArc: {
            double s[3], t[3];
            ArcEnds(e.arc, s, t);
            out.push_back(ArcLine("ARC", s, t));
            break;
        }
        case dwg::kText: out.push_back("TEXT " + Pt(e.text.insertion) + " " + Fmt(e.text.height) + " " + e.text.text); break;
        case dwg::kMText: {
            const std::string t = LongText(d, e.mtext);
            out.push_back("MTEXT " + Pt(e.mtext.insertion) + " " + std::to_string(t.size()) + " " + t);
            break;
        }
        case dwg::kFace3D: {
            std::string s = "3DFACE";
            for (auto& c : e.face.corner) s += " " + Pt(c);
            out.push_back(s + " " + std::to_string(e.face.edgeFlags));
            break;
        }
        case dwg::kPolyline: out.push_back("POLYLINE " + std::to_string(e.polyline.flags & 1)); break;
        case dwg::kVertex: out.push_back("VERTEX " + Pt(e.vertex.location) + " " + Fmt(e.vertex.bulge)); break;
        case dwg::kLWPolyline: {
            const auto& p = e.lwpolyline;
            out.push_back("LWPOLYLINE " + std::to_string(p.count) + " " + std::to_string((p.flags & dwg::kLWClosed) ? 1 : 0) + " " +
                          Fmt((p.flags & dwg::kLWElevation) ? p.elevation : 0));
            const std::vector<double> v = ReadAll(d, p.vertices);
            // Numbers per vertex: x and y, one more for a bulge, two more for widths. With bulges
            // alone the stride is 3 and nine numbers give vertices at 0, 3 and 6. The loop
            // condition drops an incomplete vertex at the end.
            const std::size_t stride = 2 + ((p.flags & dwg::kLWBulges) ? 1 : 0) + ((p.flags & dwg::kLWWidths) ? 2 : 0);
            for (std::size_t i = 0; i + stride <= v.size(); i += stride)
                out.push_back("LWVERTEX " + Fmt(v[i]) + " " + Fmt(v[i + 1]) + " " + Fmt((p.flags & dwg::kLWBulges) ? v[i + 2] : 0));
            break;
        }
        case dwg::kInsert: {
            dwg::BlockHeaderEntry b;
            // An insert whose block cannot be found is still listed, with "?" for the name, and
            // adds no arcs.
            const bool known = dwg::EntryByHandle(d, e.insert.block, &b) == 1;
            out.push_back(std::string("INSERT ") + (known ? b.name : "?") + " " + Pt(e.insert.insertion));
            if (!known) break;
            // World transform of the insertion: rotation, scales and the insertion point.
            const double c = std::cos(e.insert.rotation), s = std::sin(e.insert.rotation);
            // Scales first, then rotates, then moves. For an insert at (50, 51) with scale 2 and
            // rotation pi/4, the block point (1, 0) lands at about (51.4142, 52.4142).
            const double m[6] = {c * e.insert.xScale, -s * e.insert.yScale, e.insert.insertion[0],
                                 s * e.insert.xScale, c * e.insert.yScale,  e.insert.insertion[1]};
            dwg::EntityHeader bh;
            dwg::EntityData be;
            dwg::EntityList* bl = b.entities;
            // The block's list is walked inside the walk of the outer list, hence the separate bh
            // and be. Only arcs directly in the block are taken; inserts nested in it are not
            // followed.
            dwg::RewindList(d, bl);
            std::vector<std::string> arcs;
            while (dwg::NextEntity(d, bl, &bh, &be))
                if (bh.type == dwg::kArc) {
                    double p[3], q[3];
                    ArcEnds(be.arc, p, q, m);
                    // The transform covers x and y only, so world arcs are written with z set to
                    // 0.
                    p[2] = q[2] = 0;
                    arcs.push_back(ArcLine("WORLDARC", p, q));
                }
            pendingArcs_ = arcs;
            break;
        }
        case dwg::kAttrib: out.push_back(std::string("ATTRIB ") + e.attrib.tag + " " + e.attrib.value); break;
        case dwg::kSeqEnd:
            break;
        case dwg::kSpline: {
            const auto& sp = e.spline;
            out.push_back("SPLINE " + std::to_string(sp.knotCount) + " " + std::to_string(sp.controlCount) + " " +
                          std::to_string(sp.fitCount));
            const std::vector<double> v = ReadAll(d, sp.data);
            // Index of the first fit point, after the knots and the control points, which take
            // four numbers each if flag 4 is set and three if not. For 8 knots and 4 weighted
            // points it is 8 + 16 = 24. The loop also checks the real size, so short data gives
            // fewer FIT lines.
            const std::size_t at = static_cast<std::size_t>(sp.knotCount) + static_cast<std::size_t>(sp.controlCount) * ((sp.flags & 4) ? 4 : 3);
            for (int i = 0; i < sp.fitCount && at + static_cast<std::size_t>(i) * 3 + 2 < v.size(); ++i)
                out.push_back("FIT " + Pt(&v[at + static_cast<std::size_t>(i) * 3]));
            break;
        }
        case dwg::kEllipse: out.push_back("ELLIPSE"); break;
        default: out.push_back("KIND " + std::to_string(h.type)); break;
        }
    }
    // Covers an insert that ends the list, with no later entity to release its arcs. The clearing
    // keeps them out of the next call, which shares the variable.
    if (!pendingArcs_.empty()) out.insert(out.end(), pendingArcs_.begin(), pendingArcs_.end());
    pendingArcs_.clear();
}

// The line "PAPER" is written even if both spaces are empty, so the result has at least one entry.
inline std::vector<std::string> Dump(dwg::Drawing* d)
{
    std::vector<std::string> out;
    dwg::Handle ms, ps;
    dwg::BlockHandleByName(d, "*MODEL_SPACE", &ms);
    dwg::BlockHandleByName(d, "*PAPER_SPACE", &ps);
    DumpList(d, dwg::BlockEntities(d, ms), out);
    out.push_back("PAPER");
    DumpList(d, dwg::BlockEntities(d, ps), out);
    // A polyline's line gives its vertex count, as the fixtures' dumps do.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].rfind("POLYLINE ", 0) == 0) {
            // Counts the VERTEX lines directly below, which works because kSeqEnd writes no line.
            // With three of them "POLYLINE 1" becomes "POLYLINE 3 1"; substr(8) keeps the blank
            // before the closed flag. LWPOLYLINE and LWVERTEX lines are not touched, as the match
            // is at the start of the line.
            std::size_t n = 0;
            while (i + 1 + n < out.size() && out[i + 1 + n].rfind("VERTEX ", 0) == 0) ++n;
            out[i] = "POLYLINE " + std::to_string(n) + out[i].substr(8);
        }
    return out;
}

}  // namespace dwg_testing
