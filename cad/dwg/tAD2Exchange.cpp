/*
 * Runs the toolkit session of an import or export, walks a drawing's entities and writes new ones.
 * The base class starts the toolkit, keeps the one current drawing in the shared AD2State and
 * shuts down again in its destructor. The reader loads the text styles, then passes over paper
 * space and model space and hands each supported entity to the virtual handler of its kind; a
 * false from a handler or from the progress display ends the reading. The writer opens a prototype
 * or creates a drawing, takes entities through AddEntity and then saves.
 */
#include "cad/dwg/tAD2Exchange.h"

#include "cad/dwg/tAD2Versions.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tValueTypes.h"
#include "platform/mfc/Prompter.h"

#include <cassert>
#include <cmath>
#include <cstring>

// ---- state --------------------------------------------------------------------------------------

tAD2State& AD2State()
{
    // Built at the first call, so code running during start-up can use it whatever the order of
    // static initialisation.
    static tAD2State state;
    return state;
}

void ResetAD2State() { AD2State() = tAD2State(); }

// ---- exception ----------------------------------------------------------------------------------

tAD2Exception::tAD2Exception() : m_message(tAD2Exchange::ToolkitErrorText()), m_code(tAD2Exchange::ToolkitErrorCode()) {}

bool tAD2Exception::GetErrorMessage(char* buffer, unsigned size) const
{
    // A missing or empty buffer is left alone, and the result is still true.
    if (!buffer || size == 0) return true;
    _tlstrcpyn(buffer, m_message.GetString(), static_cast<int>(size));
    return true;
}

// ---- exchange -----------------------------------------------------------------------------------

tAD2Exchange::tAD2Exchange(tString initFile)
{
    // The static helpers all go through the shared state, so a second live exchange would take
    // over the first one's drawing.
    assert(AD2State().currentExchange == nullptr && "one drawing exchange at a time");
    AD2State().currentExchange = this;
    AD2State().importProgress = nullptr;
    // A failed start is shown to the user and does not leave the constructor, so callers get an
    // object whose m_started has not been set to true.
    try {
        std::int16_t status = 0;
        ThrowIfToolkitFailed(dwg::Start(initFile.GetString(), &status));
        // The call can succeed and still report a status; only status 0 counts as started.
        m_started = status == 0;
    } catch (const tAD2Exception& e) {
        ShowToolkitError(tString(::Format("Failure in AD2 initialization (init file '%1')", initFile.GetString())), &e);
    } catch (...) {
    }
}

tAD2Exchange::~tAD2Exchange()
{
    // The drawing is closed and the caches emptied while the toolkit is still running; the
    // shutdown comes last.
    if (CurrentDrawing()) CloseCurrentDrawing();
    SetCurrentDrawing(nullptr);
    m_layers.Clear();
    m_blocks.Clear();
    m_linetypes.Clear();
    m_textStyles.Clear();
    dwg::ShutDown();
    // Cleared only if it still names this object, so another exchange's registration is not lost.
    if (AD2State().currentExchange == this) AD2State().currentExchange = nullptr;
}

// The toolkit returns 0 for failure. The exception reads the toolkit's last error when it is
// built, so the check must follow the call directly, with no other toolkit call between.
void tAD2Exchange::ThrowIfToolkitFailed(std::int16_t result)
{
    if (result == 0) throw tAD2Exception();
}

std::int32_t tAD2Exchange::ToolkitErrorCode() { return static_cast<std::int32_t>(dwg::LastError()); }
tString tAD2Exchange::ToolkitErrorText() { return tString(dwg::ErrorText(dwg::LastError())); }

void tAD2Exchange::ShowToolkitError(tString message, const tAD2Exception* exception)
{
    message += ": ";
    // The exception's text was saved when the error occurred. Without an exception the toolkit's
    // present last error is used.
    message += exception ? exception->Message() : ToolkitErrorText();
    AfxMessageBox(message.GetString(), MB_OK, 0);
}

void tAD2Exchange::CloseCurrentDrawing()
{
    try {
        ThrowIfToolkitFailed(dwg::Close(CurrentDrawing()));
        SetCurrentDrawing(nullptr);
    } catch (const tAD2Exception& e) {
        ShowToolkitError("AD2 File close failed", &e);
        // The drawing is forgotten even when closing failed, so the destructor does not try to
        // close it again.
        SetCurrentDrawing(nullptr);
    }
}

namespace {

tAD2Handle SpaceHandle(const char* name)
{
    // Starts as the null handle, which is what the caller gets without a current drawing.
    tAD2Handle h = AD2NullHandle();
    if (dwg::Drawing* d = tAD2Exchange::CurrentDrawing()) dwg::BlockHandleByName(d, name, &h);
    return h;
}

tAD2EntityList* SpaceList(const char* name)
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    const tAD2Handle h = SpaceHandle(name);
    // Null without a drawing or without a block of that name, which the space iterator turns into
    // an exception.
    return d && !AD2IsNullHandle(h) ? dwg::BlockEntities(d, h) : nullptr;
}

std::int32_t SpaceCount(const char* name)
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    const tAD2Handle h = SpaceHandle(name);
    return d && !AD2IsNullHandle(h) ? dwg::BlockEntityCount(d, h) : 0;
}

}  // namespace

tAD2EntityList* tAD2Exchange::ModelSpaceEntities() { return SpaceList("*MODEL_SPACE"); }
tAD2EntityList* tAD2Exchange::PaperSpaceEntities() { return SpaceList("*PAPER_SPACE"); }
std::int32_t tAD2Exchange::ModelSpaceCount() { return SpaceCount("*MODEL_SPACE"); }
std::int32_t tAD2Exchange::PaperSpaceCount() { return SpaceCount("*PAPER_SPACE"); }

// ---- space iterator -----------------------------------------------------------------------------

tAD2SpaceIterator::tAD2SpaceIterator(tAD2Exchange* exchange, bool modelSpace)
    : m_exchange(exchange), m_list(nullptr), m_modelSpace(modelSpace ? 1 : 0)
{
    const std::int32_t count = modelSpace ? tAD2Exchange::ModelSpaceCount() : tAD2Exchange::PaperSpaceCount();
    // A negative count is taken as 0 before the conversion to unsigned.
    m_count = count > 0 ? static_cast<std::uint32_t>(count) : 0;
    m_list = modelSpace ? tAD2Exchange::ModelSpaceEntities() : tAD2Exchange::PaperSpaceEntities();
    // A space without an entity list throws even when its count is 0, so code that makes an
    // iterator must expect tAD2Exception.
    if (!m_list) throw tAD2Exception();
}

tAD2AnyEntity* tAD2SpaceIterator::First()
{
    // Rewinding makes First repeatable; Next alone would go on from the list's present position.
    tAD2Exchange::ThrowIfToolkitFailed(dwg::RewindList(tAD2Exchange::CurrentDrawing(), m_list));
    m_end = false;
    return Next();
}

tAD2AnyEntity* tAD2SpaceIterator::Next()
{
    // Replaces the previous entity, so a pointer from an earlier First or Next is dead after this.
    // At the end an entity is still returned, never null, so loops must test AtEnd.
    m_entity = std::make_unique<tAD2AnyEntity>();
    if (!dwg::NextEntity(tAD2Exchange::CurrentDrawing(), m_list, &m_entity->Header(), &m_entity->Data())) m_end = true;
    return m_entity.get();
}

// ---- reader -------------------------------------------------------------------------------------

tAD2File::tAD2File(tString initFile) : tAD2Exchange(initFile)
{
    dwg::SetUpReadBuffer();
    dwg::SetUpReadAll();
}

tAD2File::~tAD2File() = default;

// Handlers do nothing by default and return true, which means go on. A derived reader overrides
// the kinds it wants and returns false to stop the whole read.
bool tAD2File::OnMText(tAD2MText&) { return true; }
bool tAD2File::OnSpline(tAD2Spline&) { return true; }
bool tAD2File::OnBlockEnd(tAD2EndBlock&) { return true; }
bool tAD2File::OnBlock(tAD2Block&) { return true; }
bool tAD2File::OnInsert(tAD2Insert&) { return true; }
bool tAD2File::OnSequenceEnd(tAD2SeqEnd&) { return true; }
bool tAD2File::OnAttribute(tAD2Attrib&) { return true; }
bool tAD2File::OnPolyline(tAD2Polyline&) { return true; }
bool tAD2File::OnVertex(tAD2Vertex&) { return true; }
bool tAD2File::OnCircle(tAD2Circle&) { return true; }
bool tAD2File::OnArc(tAD2Arc&) { return true; }
bool tAD2File::OnText(tAD2Text&) { return true; }
bool tAD2File::OnLightPolyline(tAD2LWPolyline&) { return true; }
bool tAD2File::On3DFace(tAD2Face3D&) { return true; }
bool tAD2File::On3DLine(tAD2Line3D&) { return true; }
bool tAD2File::OnPoint(tAD2Point&) { return true; }
bool tAD2File::OnLine(tAD2Line&) { return true; }
bool tAD2File::NoOperation() { return true; }

bool tAD2File::Read(tString path)
{
    m_path = path;
    // The file size is the scale of the progress display; the steps below are shares of it.
    AD2State().fileSize = tOSFile::Size(path);
    PrepareProgress();
    if (tFileImportProgress* progress = ImportProgress()) progress->Titles(path.GetString());
    // Every open needs the reader set up again.
    dwg::SetUpReadBuffer();
    dwg::SetUpReadAll();
    dwg::Drawing* drawing = dwg::Open(path.GetString(), 1, 1);
    // The new file is opened before the old drawing is closed, so a failed open leaves the current
    // drawing as it was.
    if (!drawing) return false;
    if (CurrentDrawing()) CloseCurrentDrawing();
    SetCurrentDrawing(drawing);
    return ReadDrawing();
}

bool tAD2File::ReadDrawing()
{
    const double s = dwg::TableCount(CurrentDrawing(), dwg::Table::TextStyles);
    double m = 0, p = 0;
    {
        // Made only for its count; the scope ends it before the real walk begins.
        tAD2SpaceIterator model(this, true);
        m = model.Count();
    }
    {
        tAD2SpaceIterator paper(this, false);
        p = paper.Count();
    }
    // The extra 1 keeps the divisor above zero for an empty drawing. With 4 styles, 90 model and 5
    // paper entities the total is 100, and the weights are 0.04, 0.90 and 0.05.
    const double total = s + m + p + 1;
    m_textStyleWeight = s / total;
    m_modelSpaceWeight = m / total;
    m_paperSpaceWeight = p / total;
    m_position = 0;
    // The order matters: text records look their style up in the cache that ReadTextStyles fills.
    // The first step to return false skips the rest.
    return ReadTextStyles() && ResetBlockTable() && ReadEntities();
}

bool tAD2File::ReadTextStyles()
{
    dwg::Drawing* d = CurrentDrawing();
    const std::int32_t n = dwg::TableCount(d, dwg::Table::TextStyles);
    if (n <= 0) return true;
    // For a file of 1,000,000 bytes, a weight of 0.04 and 4 styles, each style advances the
    // position by 10,000.
    const double step = static_cast<double>(FileSize()) * m_textStyleWeight / n;
    if (!dwg::RewindTable(d, dwg::Table::TextStyles)) return false;
    for (std::int32_t i = 0; i < n; ++i) {
        dwg::TextStyleEntry bytes;
        if (!dwg::NextEntry(d, &bytes)) return false;
        auto entry = std::make_unique<tAD2TextStyleEntry>(bytes);
        // Handle and name are copied out before the entry is moved into its link.
        const tAD2Handle handle = entry->Handle();
        const tString name = entry->Name();
        m_textStyles.PushFront(std::make_unique<tAD2TableLinkOf<tAD2TextStyleEntry>>(handle, name, std::move(entry)));
        m_position += step;
        // False from the progress display gives up the whole read.
        if (!Progress(static_cast<std::int32_t>(m_position))) return false;
    }
    return true;
}

bool tAD2File::ResetBlockTable()
{
    dwg::RewindTable(CurrentDrawing(), dwg::Table::Blocks);
    return true;
}

bool tAD2File::ReadEntities()
{
    // Paper space first, then model space.
    for (bool model : {false, true}) {
        tAD2SpaceIterator it(this, model);
        const std::uint32_t count = it.Count();
        // An empty space is skipped here, which also keeps the division below from dividing by
        // zero.
        if (count == 0) continue;
        const double step = static_cast<double>(FileSize()) * (model ? m_modelSpaceWeight : m_paperSpaceWeight) / count;
        std::uint32_t found = 0;
        tAD2AnyEntity* entity = it.First();
        while (!it.AtEnd()) {
            m_position += step;
            if (!Progress(static_cast<std::int32_t>(m_position))) return false;
            if (!DispatchEntity(*entity)) return false;
            // Frees the entity just handled, so it comes after the dispatch.
            entity = it.Next();
            ++found;
        }
        // A difference between the stored count and the walk is reported, but the entities have
        // been handled and reading goes on.
        if (found != count)
            AfxMessageBox(::Format("Iterator error: Count return %1!d!; found %2!d!", static_cast<int>(count), static_cast<int>(found)),
                          MB_OK, 0);
    }
    return true;
}

namespace {

template <class Record>
bool Handle(const tAD2AnyEntity& entity, bool (tAD2File::*handler)(Record&), tAD2File& file)
{
    // The handler works on a record built from a copy, so it cannot change the walker's entity.
    // The record is destroyed on return, so a handler must copy whatever it wants to keep.
    tAD2AnyEntity copy(entity);
    auto record = std::make_unique<Record>(copy);
    return (file.*handler)(*record);
}

}  // namespace

bool tAD2File::DispatchEntity(tAD2AnyEntity& entity)
{
    const std::int16_t kind = entity.Type();
    switch (kind) {
    case dwg::kLine: return Handle<tAD2Line>(entity, &tAD2File::OnLine, *this);
    case dwg::kPoint: return Handle<tAD2Point>(entity, &tAD2File::OnPoint, *this);
    case dwg::kCircle: return Handle<tAD2Circle>(entity, &tAD2File::OnCircle, *this);
    case dwg::kSpline: {
        tAD2AnyEntity copy(entity);
        tAD2Spline record(copy);
        // The points lie outside the fixed data, so they are loaded before the handler sees the
        // spline.
        record.LoadPoints();
        return OnSpline(record);
    }
    case dwg::kText: return Handle<tAD2Text>(entity, &tAD2File::OnText, *this);
    case dwg::kArc: return Handle<tAD2Arc>(entity, &tAD2File::OnArc, *this);
    case dwg::kBlock: return Handle<tAD2Block>(entity, &tAD2File::OnBlock, *this);
    case dwg::kEndBlock: return Handle<tAD2EndBlock>(entity, &tAD2File::OnBlockEnd, *this);
    case dwg::kInsert: return Handle<tAD2Insert>(entity, &tAD2File::OnInsert, *this);
    case dwg::kAttrib: return Handle<tAD2Attrib>(entity, &tAD2File::OnAttribute, *this);
    case dwg::kSeqEnd: return Handle<tAD2SeqEnd>(entity, &tAD2File::OnSequenceEnd, *this);
    case dwg::kPolyline: return Handle<tAD2Polyline>(entity, &tAD2File::OnPolyline, *this);
    case dwg::kVertex: return Handle<tAD2Vertex>(entity, &tAD2File::OnVertex, *this);
    case dwg::kLine3D: return Handle<tAD2Line3D>(entity, &tAD2File::On3DLine, *this);
    case dwg::kFace3D: return Handle<tAD2Face3D>(entity, &tAD2File::On3DFace, *this);
    case dwg::kMText: {
        tAD2AnyEntity copy(entity);
        tAD2MText record(copy);
        // Replaces the short text by the long one, if there is one, before the handler asks for
        // it.
        record.GatherText();
        return OnMText(record);
    }
    default: break;
    }
    // The ignored kinds; the light-weight polyline kind lies outside them.
    const bool ignored = (kind >= 4 && kind <= 5) || (kind >= 9 && kind <= 11) || kind == 15 || (kind >= 23 && kind <= 27) ||
                         (kind >= 29 && kind <= 36) || kind == 101;
    // Tested outside the switch, against a kind value that is not one of the cases above.
    if (!ignored && kind == kAD2LightPolylineKind) return Handle<tAD2LWPolyline>(entity, &tAD2File::OnLightPolyline, *this);
    // Ignored and unknown kinds count as handled, so they do not stop the read.
    return true;
}

// ---- writer -------------------------------------------------------------------------------------

tAD2Writer::tAD2Writer(tString initFile, std::int32_t format, std::int32_t versionIndex, std::int16_t decimalPlaces)
    : tAD2Exchange(initFile), m_decimalPlaces(decimalPlaces), m_format(format), m_version(versionIndex)
{
}

tAD2Writer::~tAD2Writer() = default;

void tAD2Writer::ConvertPoint(tAD2DrawingPoint& destination, const tNEE& source)
{
    // A null coordinate becomes 0; others are scaled, so 2.5 with a scale of 1000 gives 2500.
    destination.x = IsNullDouble(source.East()) ? 0 : m_scale * source.East();
    destination.y = IsNullDouble(source.North()) ? 0 : m_scale * source.North();
    // A true elevation of 0 is written as 1e-6, unscaled, while a null one is written as 0. The
    // two therefore remain distinguishable in the drawing.
    if (source.Elevation() == 0)
        destination.z = 1e-6;
    else if (IsNullDouble(source.Elevation()))
        destination.z = 0;
    else
        destination.z = m_scale * source.Elevation();
}

bool tAD2Writer::Open(tString prototypePath)
{
    PrepareProgress();
    dwg::Drawing* d = nullptr;
    if (!prototypePath.IsEmpty()) {
        dwg::SetUpReadBuffer();
        dwg::SetUpReadAll();
        // The last argument is 1 only when the target is version 2000.
        d = dwg::Open(prototypePath.GetString(), 1, m_version == kAD2Version2000 ? 1 : 0);
    } else {
        d = dwg::Create(DrawingVersionCode(m_version));
    }
    // On failure the current drawing is left unchanged and the table handles are not set.
    if (!d) return false;
    SetCurrentDrawing(d);
    InitialiseTableHandles();
    return true;
}

void tAD2Writer::InitialiseTableHandles()
{
    FirstLinetypeHandle(m_firstLinetype);
    FirstTextStyleHandle(m_firstTextStyle);
    FirstLayerHandle(m_firstLayer);
}

void tAD2Writer::AddEntity(tAD2AnyEntity& entity)
{
    dwg::Drawing* d = CurrentDrawing();
    // The handle is stored in the caller's entity, which can therefore be referred to after the
    // call.
    ThrowIfToolkitFailed(dwg::NewHandle(d, &entity.Header().handle));
    // Appends to model space, whose list is looked up again for each entity; entities of a named
    // block go through tAD2BlockEntry::AddEntity instead.
    ThrowIfToolkitFailed(dwg::AppendEntity(d, ModelSpaceEntities(), &entity.Header(), &entity.Data()));
}

bool tAD2Writer::Save(tString path)
{
    // Set only when the target is version 12 and the format is 1 or 2; any other combination
    // passes 0.
    const std::uint8_t version12 = (m_version == kAD2Version12 && (m_format == 1 || m_format == 2)) ? 1 : 0;
    try {
        ThrowIfToolkitFailed(dwg::Save(CurrentDrawing(), path.GetString(), static_cast<std::uint8_t>(m_format),
                                       DrawingVersionCode(m_version), m_option1, m_decimalPlaces, m_option2, version12));
        // What the drawing's version cannot hold of the prototype was left out: the user is told.
        if (*dwg::SaveWarnings()) AfxMessageBox(dwg::SaveWarnings(), MB_OK | MB_ICONWARNING, 0);
        return true;
    } catch (const tAD2Exception& e) {
        // The failure is shown here and returned as false, so callers need not catch a toolkit
        // exception from the save. The drawing stays open in either case.
        ShowToolkitError(tString(::Format("Error in writing AutoCAD file '%1'", path.GetString())), &e);
        return false;
    }
}
