/*
 * Builds the typed entity records from the general one and reads the data an entity keeps outside
 * its fixed block. Each typed constructor copies the header and its own part of the data, so a
 * record does not depend on the tAD2AnyEntity it came from. Vertices, spline points and long texts
 * are streamed from the current drawing through a DataReader, which must be consumed in stored
 * order and closed afterwards. Text styles are borrowed from the current exchange's cache, which
 * therefore has to be filled before text records are built.
 */
#include "cad/dwg/tAD2Entity.h"

#include "cad/dwg/tAD2Caches.h"
#include "cad/dwg/tAD2Exchange.h"
#include "cad/dwg/tAD2Tables.h"

#include <cstring>

namespace {

constexpr double kNull = 1e308;

// Searches the style cache by handle from its head. The cache owns the entry, so the pointer is
// good only until the cache is cleared; it is null without an exchange or a matching handle.
tAD2TextStyleEntry* StyleOf(const tAD2Handle& handle)
{
    tAD2Exchange* x = tAD2Exchange::CurrentExchange();
    if (!x) return nullptr;
    return x->TextStyleCache().Find([&](const tAD2TableLink& link) { return link.Handle() == handle; });
}

// The length is bounded by the field size, so a field filled to its last byte without a terminator
// is not read past its end.
tString FieldText(const char* field, std::size_t size) { return tString(std::string(field, strnlen(field, size))); }

}  // namespace

tAD2DrawingPoint AD2Point(const double* p)
{
    tAD2DrawingPoint q;
    q.x = p[0];
    q.y = p[1];
    q.z = p[2];
    return q;
}

int tAD2Entity::ColourIndex() const
{
    const int c = m_header.colour;
    if (c == 0 || c == 256) return 0;
    if (c >= 1 && c <= 255) return c;
    return 1;
}

tAD2LayerEntry* tAD2Entity::LayerEntry() const { return LayerByHandle(m_header.layer); }
tAD2LinetypeEntry* tAD2Entity::LinetypeEntry() const { return LinetypeByHandle(m_header.linetype); }

// ---- any entity ---------------------------------------------------------------------------------

tAD2AnyEntity::tAD2AnyEntity() : m_data(std::make_unique<tAD2EntityData>())
{
    std::memset(m_data.get(), 0, sizeof *m_data);
}

tAD2AnyEntity::tAD2AnyEntity(std::int16_t type) : tAD2AnyEntity()
{
    m_header.type = type;
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    // Without a current drawing the entity keeps its type, and its data stays all zero.
    if (!d) return;
    // When the toolkit gives no defaults for the kind, the default header alone is fetched with
    // type -1.
    if (!dwg::EntityDefaults(d, type, &m_header, m_data.get())) dwg::EntityDefaults(d, -1, &m_header, nullptr);
    // Set again because the calls above were given the header to fill, the second one for type -1.
    m_header.type = type;
}

// Copies the whole data block, so changing one entity's block leaves the other's alone.
tAD2AnyEntity::tAD2AnyEntity(const tAD2AnyEntity& other) : tAD2Entity(other.m_header), m_data(std::make_unique<tAD2EntityData>(*other.m_data)) {}

// ---- kinds --------------------------------------------------------------------------------------

tAD2Line::tAD2Line(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().line) { m_header.type = dwg::kLine; }
// The base constructor has just set kLine, so the type has to be set again here.
tAD2Line3D::tAD2Line3D(const tAD2AnyEntity& e) : tAD2Line(e) { m_header.type = dwg::kLine3D; }
tAD2Point::tAD2Point(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().point) { m_header.type = dwg::kPoint; }
tAD2Circle::tAD2Circle(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().circle) { m_header.type = dwg::kCircle; }
tAD2Arc::tAD2Arc(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().arc) { m_header.type = dwg::kArc; }

tAD2Text::tAD2Text(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().text)
{
    m_header.type = dwg::kText;
    // Looked up once, here; a style cached later is not noticed by this record.
    m_style = StyleOf(m_data.style);
}

tString tAD2Text::Text() const { return FieldText(m_data.text, sizeof m_data.text); }

tAD2Attrib::tAD2Attrib(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().attrib) { m_header.type = dwg::kAttrib; }
tString tAD2Attrib::Tag() const { return FieldText(m_data.tag, sizeof m_data.tag); }
tString tAD2Attrib::Value() const { return FieldText(m_data.value, sizeof m_data.value); }

tAD2Face3D::tAD2Face3D(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().face) { m_header.type = dwg::kFace3D; }

tAD2DrawingPoint tAD2Face3D::Corner(int n) const
{
    if (n < 1 || n > 4) {
        tAD2DrawingPoint p;
        p.x = p.y = p.z = kNull;
        return p;
    }
    // Corners are numbered from 1, the array from 0.
    return AD2Point(m_data.corner[n - 1]);
}

tAD2LWPolyline::tAD2LWPolyline(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().lwpolyline)
{
    // A negative count is taken as no vertices, before the cast could make it a huge number.
    const std::size_t n = m_data.count > 0 ? static_cast<std::size_t>(m_data.count) : 0;
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    dwg::DataReader* reader = (d && m_data.vertices) ? dwg::OpenData(d, m_data.vertices) : nullptr;
    // The arrays grow with the vertices read, never beyond the data the drawing holds; vertices
    // not read are 0.
    bool ok = reader != nullptr;
    auto read = [&](double& out) {
        out = 0;
        if (ok && !dwg::ReadReal(reader, &out)) {
            ok = false;
            out = 0;
        }
    };
    // The data holds x and y for each vertex, then the bulge and two widths where the flags say
    // so. If it ends at the y of the third of four vertices, that vertex is kept with y 0 and the
    // loop stops with three.
    for (std::size_t i = 0; i < n && ok; ++i) {
        double x, y, bulge = 0, width;
        read(x);
        read(y);
        if (HasBulges()) read(bulge);
        if (HasWidths()) {
            // The widths are not kept; they are read so that the next x starts at the right place.
            read(width);
            read(width);
        }
        m_x.push_back(x);
        m_y.push_back(y);
        m_bulge.push_back(bulge);
    }
    // One zero entry closes each array, so three vertices read give arrays of four.
    m_x.push_back(0);
    m_y.push_back(0);
    m_bulge.push_back(0);
    if (reader) dwg::CloseData(reader);
}

// Returns 0 past the vertices read. A negative i becomes a huge unsigned value and also gives 0.
double tAD2LWPolyline::X(int i) const { return static_cast<std::size_t>(i) < m_x.size() ? m_x[static_cast<std::size_t>(i)] : 0; }
double tAD2LWPolyline::Y(int i) const { return static_cast<std::size_t>(i) < m_y.size() ? m_y[static_cast<std::size_t>(i)] : 0; }

tAD2DrawingPoint tAD2LWPolyline::Vertex(int i) const
{
    tAD2DrawingPoint p;
    if (i < 0 || i >= m_data.count) {
        p.x = p.y = p.z = kNull;
        return p;
    }
    p.x = X(i);
    p.y = Y(i);
    // A polyline without the elevation flag reports a null z rather than 0, so callers can tell
    // the two apart.
    p.z = (m_data.flags & dwg::kLWElevation) ? m_data.elevation : kNull;
    return p;
}

double tAD2LWPolyline::Bulge(int i) const
{
    // The count comes from the drawing and can exceed the vertices read, so the array size is
    // checked as well.
    if (i < 0 || i >= m_data.count || static_cast<std::size_t>(i) >= m_bulge.size()) return 0;
    return m_bulge[static_cast<std::size_t>(i)];
}

tAD2Vertex::tAD2Vertex(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().vertex) { m_header.type = dwg::kVertex; }

tAD2Polyline::tAD2Polyline(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().polyline) { m_header.type = dwg::kPolyline; }

tAD2Polyline::~tAD2Polyline()
{
    // In list order.
    for (auto& v : m_vertices) v.reset();
    m_vertices.clear();
}

int tAD2Polyline::AppendVertex(std::unique_ptr<tAD2Vertex> vertex)
{
    m_vertices.push_back(std::move(vertex));
    return 1;
}

tAD2Insert::tAD2Insert(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().insert)
{
    m_header.type = dwg::kInsert;
    dwg::BlockHeaderEntry block;
    // The name stays empty without a drawing, for a null block handle or when the block entry
    // cannot be read.
    if (dwg::Drawing* d = tAD2Exchange::CurrentDrawing())
        if (!AD2IsNullHandle(m_data.block) && dwg::EntryByHandle(d, m_data.block, &block)) m_blockName = tString(block.name);
}

tAD2Block::tAD2Block(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().block) { m_header.type = dwg::kBlock; }
tAD2EndBlock::tAD2EndBlock(const tAD2AnyEntity& e) : tAD2Entity(e.Header()) { m_header.type = dwg::kEndBlock; }
tAD2SeqEnd::tAD2SeqEnd(const tAD2AnyEntity& e) : tAD2Entity(e.Header()) {}

tAD2Spline::tAD2Spline(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().spline) { m_header.type = dwg::kSpline; }

void tAD2Spline::LoadPoints()
{
    const int nk = std::max<int>(0, m_data.knotCount), nc = std::max<int>(0, m_data.controlCount),
              nf = std::max<int>(0, m_data.fitCount);
    // Fit points replace the control points whenever there is at least one.
    const std::size_t count = static_cast<std::size_t>(nf != 0 ? nf : nc);
    // The arrays get their full size first, so without a reader PointCount is unchanged and the
    // points are at the origin.
    m_x.assign(count, 0);
    m_y.assign(count, 0);
    m_z.assign(count, 0);
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    dwg::DataReader* reader = (d && m_data.data) ? dwg::OpenData(d, m_data.data) : nullptr;
    if (!reader) return;
    double v = 0;
    // The knots come first in the data and are read only to get past them.
    for (int i = 0; i < nk; ++i) dwg::ReadReal(reader, &v);
    for (int i = 0; i < nc; ++i) {
        double p[3] = {0, 0, 0};
        for (double& c : p) dwg::ReadReal(reader, &c);
        // Control points are read even when fit points are wanted, because the fit points follow
        // them.
        if (nf == 0) {
            m_x[static_cast<std::size_t>(i)] = p[0];
            m_y[static_cast<std::size_t>(i)] = p[1];
            m_z[static_cast<std::size_t>(i)] = p[2];
        }
        // With this flag each control point is followed by one more real. For 8 knots and 4
        // control points, 8 + 4 * 4 = 24 reals then precede the first fit point.
        if (m_data.flags & 4) dwg::ReadReal(reader, &v);
    }
    for (int i = 0; i < nf; ++i) {
        double p[3] = {0, 0, 0};
        for (double& c : p) dwg::ReadReal(reader, &c);
        m_x[static_cast<std::size_t>(i)] = p[0];
        m_y[static_cast<std::size_t>(i)] = p[1];
        m_z[static_cast<std::size_t>(i)] = p[2];
    }
    dwg::CloseData(reader);
}

tAD2DrawingPoint tAD2Spline::Point(int i) const
{
    tAD2DrawingPoint p;
    if (i < 0 || static_cast<std::size_t>(i) >= m_x.size()) {
        p.x = p.y = p.z = kNull;
        return p;
    }
    p.x = m_x[static_cast<std::size_t>(i)];
    p.y = m_y[static_cast<std::size_t>(i)];
    p.z = m_z[static_cast<std::size_t>(i)];
    return p;
}

tAD2MText::tAD2MText(const tAD2AnyEntity& e) : tAD2Entity(e.Header()), m_data(e.Data().mtext)
{
    m_header.type = dwg::kMText;
    m_style = StyleOf(m_data.style);
    // The short text stands until GatherText replaces it.
    m_text = FieldText(m_data.text, sizeof m_data.text);
}

void tAD2MText::GatherText()
{
    m_chunks = 0;
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    if (!m_data.longText || !d) {
        m_text = FieldText(m_data.text, sizeof m_data.text);
        return;
    }
    dwg::DataReader* reader = dwg::OpenData(d, m_data.longText);
    // The text set before this call is kept when the long text cannot be opened.
    if (!reader) return;
    std::string text;
    // 256 bytes of text and the terminator, which the append below relies on.
    char chunk[257];
    while (dwg::ReadTextChunk(reader, chunk, sizeof chunk)) {
        text += chunk;
        ++m_chunks;
    }
    dwg::CloseData(reader);
    m_text = tString(text);
}
