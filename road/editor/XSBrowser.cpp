/*
 * Turns a click on a cross-section entity into property rows and prepares the cross-section model
 * for this. The owner tag in an entity's header splits into a source kind and a record number;
 * XSBrowse chooses a branch by the kind, reads the record and then, for most kinds, hands the
 * entity to GeometryRows. The row helpers append in call order, so the order of the calls is the
 * order of the list. InstallXSBrowser registers the entry points, and RDXSInitialise later
 * attaches the browser and the pick rule to the model, which has to exist by then. Optional
 * callbacks are tested before they are called, so an empty one only drops its own effect.
 */
#include "road/editor/XSBrowser.h"

#include "road/roaddata/RoadDrawingLayers.h"

#include "platform/win/CodePage.h"
#include "road/display/AnnotDisplayer.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/QuadTree.h"
#include "road/editor/DesignProfiles.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/TemplateElements.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"

#include <cmath>
#include <cstring>

namespace {

namespace F = TemplateField;
using M = TemplateLineMethod;

// False as well while no skin mode callback is installed.
bool Skin() { return RoadDataSeams().SkinMode && RoadDataSeams().SkinMode(); }

std::string Capitalised(std::string s)
{
    // Only a plain a to z is changed: "offset" becomes "Offset", while an empty text or one that
    // starts with a multi-byte letter is returned as it is.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}
std::string Text(unsigned n) { return LoadLangString(n); }
// A row's label: the text with its first letter upper-cased and a colon.
std::string Label(unsigned n) { return Capitalised(Text(n)) + ":"; }
void Row(unsigned label, const std::string& value) { ShowProperty(Label(label), value); }
void NameRow(const std::string& name) { ShowPropertyName(name); }

std::string Distance(double v) { return FormatValueOrNull(v); }

// The model draws offsets across: a cross-section display.
bool CrossSectionMode(TDQM& model) { return model.Configuration() && model.Configuration()->XKind == 4; }

// The rows of an entity's point.
void PointRows(TDQM& model, const TPointRecord& p)
{
    // Coords holds x, y, height, station and offset at indexes 0 to 4. Height, station and offset
    // may each be NullValue, and then their row is left out; x and y depend on the point being in
    // the store instead.
    TEntityManager& store = *model.FEntityManager;
    if (p.Id >= 0) NameRow(Capitalised(Text(1926)));
    if (store.EntityExists(p.Id) != 0) {
        Row(3783, Distance(p.Coords[1]));
        Row(3476, Distance(p.Coords[0]));
    }
    if (p.Coords[2] != NullValue) Row(1173, Distance(p.Coords[2]));
    if (p.Id > 0) {
        // The name is a fixed array with a separate length, not a terminated string. The length is
        // capped at the array's size so that a larger count cannot read past it.
        Row(2101, win::AnsiFileToUtf8(std::string(p.Name, std::min<std::size_t>(p.NameLength, sizeof p.Name))));
        Row(4132, TAnnotDisplayer::PointTypeName(p.PointClass));
        if (p.Spare != 0) Row(2944, std::to_string(p.Spare));
        std::string station = FormatStation(3, p.Coords[3]);
        // Strips the padding on the left. For a text of blanks alone the search gives npos, and
        // the erase then empties the string.
        station.erase(0, station.find_first_not_of(' '));
        if (p.Coords[3] != NullValue) Row(973, station);
    }
    if (p.Coords[4] != NullValue) Row(1296, Distance(p.Coords[4]));
}

TPointRecord ReadPoint(TDQM& model, std::int32_t id)
{
    // Zeroed first, so a field the store does not write reads as zero and not as garbage.
    TPointRecord p{};
    model.FEntityManager->GetPointRecord(id, p);
    return p;
}

// The two ends of a line, an arc or a curve, with the grade between them for a line.
void LineRows(TDQM& model, std::int32_t id1, std::int32_t id2, bool grade)
{
    // The grade is the height difference over the absolute offset difference, so its sign follows
    // the stored order of the ends and not left to right. From offset 2, height 10 to offset 6,
    // height 9 it is (9 - 10) / 4 = -0.25; with the ends swapped it is +0.25.
    const TPointRecord a = ReadPoint(model, id1), b = ReadPoint(model, id2);
    const double oa = a.Coords[4], ob = b.Coords[4], ha = a.Coords[2], hb = b.Coords[2];
    const bool mode4 = CrossSectionMode(model);
    if (grade && mode4) {
        std::string text;
        // Ends at practically one offset would divide by zero, so a vertical line gets a text in
        // place of a number. Equal heights count as a rise.
        if (std::fabs(ob - oa) < 1e-9)
            text = Text(hb >= ha ? XSVerticalRiseText : XSVerticalFallText);
        else
            text = FormatSideSlopeGrade((hb - ha) / std::fabs(ob - oa));
        Row(2768, text);
    }
    // The end with the smaller offset is the left one, and equal offsets make the first end left.
    // The ends keep their stored order in the list and only the headings change: with offsets 5
    // and -3 the first end is headed by text 8319 and the second by 8318.
    const bool firstLeft = oa <= ob;
    const TPointRecord* ends[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        if (mode4) NameRow(Label((i == 0) == firstLeft ? 8318 : 8319));
        else NameRow(Label(i == 0 ? 4209 : 4210));
        PointRows(model, *ends[i]);
    }
}

// The geometry of the clicked entity.
void GeometryRows(TDQM& model, int kind, std::int32_t id)
{
    // Lines, curves and arcs store only the numbers of their end points, so LineRows fetches the
    // points themselves. Only a line gets a grade, since a curve or an arc has no single one.
    // Other kinds add no rows.
    TEntityManager& store = *model.FEntityManager;
    if (kind == ekPoint || kind == ekCadPoint) {
        PointRows(model, ReadPoint(model, id));
    } else if (kind == ekLine) {
        TLineRecord l{};
        store.GetEntity(ekLine, id, &l);
        LineRows(model, l.Point1, l.Point2, true);
    } else if (kind == ekCurve) {
        TCurveRecord c{};
        store.GetEntity(ekCurve, id, &c);
        LineRows(model, c.Point1, c.Point2, false);
    } else if (kind == ekArc) {
        TArcRecord a{};
        store.GetEntity(ekArc, id, &a);
        LineRows(model, a.Point1, a.Point2, false);
    }
}

std::string Grade(double g) { return FormatSideSlopeGrade(g); }
std::string YesNo(bool on) { return Text(on ? 721 : 364); }

// The method and its values of a design or construction line.
void LineMethodRows(const TemplateElementRecord& e)
{
    // Field offsets are counted so that offset 30 is body[0]; direct access must subtract 30,
    // whereas TemplateText and TemplateDouble take the offset unreduced.
    const int method = e.body[F::Method - 30];
    // The room is the length of the text field, and the next field starts room + 1 further on: 33
    // + 20 + 1 = 54, and 33 + 34 + 1 = 68. A wrong room therefore goes with a wrong offset for
    // what follows.
    const auto text = [&e](int offset, int room = 20) { return TemplateText(e, offset, room); };
    const auto real = [&e](int offset) { return TemplateDouble(e, offset); };
    // The bytes from offset 33 on are laid out differently for each method, so the method must be
    // known before any of them is read. A method without a case adds no rows here, but the
    // superelevation rows below still follow.
    switch (static_cast<M>(method)) {
    case M::GradeOffset:
        Row(321, Text(20462) + "/" + Text(1296));
        Row(20462, Grade(real(33)));
        Row(1296, Distance(real(41)));
        break;
    // The offset is stored first and the height second, the reverse of the order listed;
    // FixedOffset has the same layout but lists the offset first.
    case M::DeltaOffset:
        Row(321, Text(8408));
        Row(1173, Distance(real(41)));
        Row(1296, Distance(real(33)));
        break;
    case M::FixedOffset:
        Row(321, Text(8409));
        Row(1296, Distance(real(33)));
        Row(1173, Distance(real(41)));
        break;
    case M::TargetDesign:
        Row(321, Text(8385));
        Row(2266, text(33));
        break;
    case M::JoinLine:
        Row(321, Text(8152));
        Row(2266, text(33));
        break;
    case M::ExtendAlign:
        Row(321, Text(8153));
        Row(2768, GradeText(real(33)));
        break;
    case M::DesignSurfInt:
        Row(321, Text(7210));
        Row(1828, text(33));
        Row(2768, GradeText(real(54)));
        break;
    case M::NatSurfInt:
        Row(321, Text(2736));
        Row(1828, text(33, 34));
        Row(2768, GradeText(real(68)));
        break;
    case M::TemplateInt:
        Row(321, Text(8156));
        // A nonzero flag at offset 33 replaces the grade by a fixed text; the grade itself starts
        // one byte later, at 34.
        Row(2768, e.body[33 - 30] != 0 ? Text(8386) : GradeText(real(34)));
        break;
    case M::TraceNatSurf:
        Row(321, Text(8410));
        Row(1828, text(33, 34));
        Row(4538, Distance(real(68)));
        break;
    case M::TraceAlign:
        Row(321, Text(13682));
        Row(1828, text(33, 34));
        Row(13615, text(76));
        Row(13616, text(97));
        break;
    case M::ExtendPrev:
        Row(321, Text(13683));
        Row(13685, FormatGrade(true, real(33)));
        Row(13703, Distance(real(41)));
        break;
    case M::ExtPrevAlign:
        Row(321, Text(13684));
        Row(13615, text(33));
        Row(13616, text(54));
        Row(13685, FormatGrade(true, real(75)));
        break;
    case M::TraceDesign:
        Row(321, Text(1821));
        Row(8196, text(54));
        break;
    case M::ExtendVert:
        Row(321, Text(1857));
        Row(2768, GradeText(real(33)));
        Row(8856, text(49));
        break;
    }
    const bool super = e.body[F::ApplySuper - 30] != 0;
    Row(8289, YesNo(super));
    // Widening is listed only for a line that applies superelevation.
    if (super) Row(8290, YesNo(e.body[F::ApplyWidening - 30] != 0));
}

// The text number for an element kind; 0 stands for no text, and TemplateRows then leaves the row
// out.
unsigned KindText(int kind)
{
    switch (kind) {
    case 2: return 2694;
    case 3: return 3129;
    case 4: return 8383;
    case 5: return 2101;
    case 6: return 8212;
    case 7: return 8384;
    case 8: return 2717;
    case 9: return 1701;
    case 10: return 3086;
    default: return 0;
    }
}

// The rows of a template element and its surface.
void TemplateRows(TDQM& model, const TEntityBuffer& entity, int kind, std::int32_t id, std::int32_t record)
{
    TemplateElementRecord e{}, start{};
    if (!TemplateReadElement(record, e)) return;
    // The surface name is read from the owning start element. When the owner cannot be read, the
    // element stands in for it, so start is filled either way.
    if (!TemplateReadElement(e.owner, start)) start = e;
    if (const unsigned k = KindText(e.kind)) Row(5375, Text(k));
    Row(1828, TemplateText(start, F::SurfaceName));
    // In skin mode a design point skips this row; its own case below still lists its point name.
    if (!(e.kind == TemplateKind::DesignPoint && Skin())) Row(8189, TemplateRecordName(e));
    switch (e.kind) {
    case TemplateKind::Start:
        NameRow(Label(8407));
        // Start type 1 refers to a point by name; other types carry a height and an offset of
        // their own.
        if (e.body[F::StartType - 30] == 1) {
            NameRow(TemplateText(e, F::StartPoint));
        } else {
            Row(1173, Distance(TemplateDouble(e, F::StartHeight)));
            Row(1296, Distance(TemplateDouble(e, F::StartOffset)));
        }
        break;
    case TemplateKind::DesignLine:
    case TemplateKind::ConstructionLine:
        // An element may be drawn as a point or as something else. The buffer holds a point record
        // only for ekPoint, so the kind is tested before As reads it as one.
        if (kind == ekPoint) PointRows(model, entity.As<TPointRecord>());
        LineMethodRows(e);
        break;
    case TemplateKind::DesignPoint:
        Row(2101, TemplateText(e, F::PointName));
        if (kind == ekPoint) PointRows(model, entity.As<TPointRecord>());
        break;
    case TemplateKind::Batter:
        // The cut slope counts only when the fixed cut flag is set; otherwise a text takes its
        // place.
        Row(8389, e.body[F::FixedCut - 30] != 0 ? Grade(TemplateDouble(e, F::CutSlope)) : Text(8171));
        // The fill slope is shown with its sign turned: a stored 0.5 is formatted as -0.5.
        Row(8390, Grade(-TemplateDouble(e, F::FillSlope)));
        Row(20464, Distance(TemplateDouble(e, F::DitchWidth)));
        Row(2101, TemplateText(e, F::BatterCode));
        break;
    case TemplateKind::Decision:
        Row(XSDecisionLabelText, TemplateText(e, F::Condition, 90));
        break;
    case TemplateKind::GoTo:
        Row(8382, TemplateText(e, F::Target));
        break;
    case TemplateKind::Chain:
        Row(3270, TemplateText(e, F::Target));
        break;
    case TemplateKind::Text:
        Row(3086, TemplateText(e, F::Text, 64));
        break;
    default:
        break;
    }
    (void)id;
}

}  // namespace

TXSBrowserSeams& XSBrowserSeams()
{
    // Created at the first call, so code that fills the entries may run in any order at program
    // start.
    static TXSBrowserSeams seams;
    return seams;
}

std::vector<std::string> CrossSectionLayerNames()
{
    // Read again: the language library may have changed since they were read last.
    LoadRoadLayerNames();
    return RoadLayerNames();
}

// Returns true on every path, also when nothing was listed.
bool XSBrowse(TDQM& model, int kind, int vertex, std::int32_t id, double x, double y)
{
    (void)vertex;
    // Cleared before the kind is tested, so a click on empty space also removes the rows of the
    // last entity.
    if (PropertyDisplay().ClearRows) PropertyDisplay().ClearRows();
    if (kind == ekNone) return true;
    TEntityManager& store = *model.FEntityManager;
    // CAD points are read from the store as ordinary points; from here on only the stored kind is
    // used.
    const int stored = kind == ekCadPoint ? ekPoint : kind;
    if (stored < 0 || stored > ekText || id == 0) return true;
    TEntityBuffer entity;
    store.GetEntity(stored, id, entity.Bytes);
    const std::int32_t tag = entity.Header().OwnerTag;
    // The top 8 bits of the tag are the source kind and the low 24 the record: 0x06000012 gives
    // kind 6, a template element, and record 18.
    const int source = SourceKindOfTag(tag);
    const std::int32_t record = SourceRecordOfTag(tag);
    switch (source) {
    case 1:
        if (XSBrowserSeams().ShowNatSection) XSBrowserSeams().ShowNatSection(record, x, y);
        break;
    case 3:
    case 8: {
        if (Skin()) {
            ShowProperty(Text(20290), Label(7210));
        } else {
            TDesignSurfaceRecord r{};
            if (GetDesignSurface(record, r)) Row(7210, LibraryRecordName(r.data()));
        }
        GeometryRows(model, stored, id);
        break;
    }
    case 4: {
        ShowProperty(Text(20290), Label(2101));
        std::string name;
        // In skin mode the name comes from the picked point itself, so other entities get no name
        // row; otherwise the callback looks it up by record.
        if (Skin() && stored == ekPoint) {
            const TPointRecord& p = entity.As<TPointRecord>();
            name = win::AnsiFileToUtf8(std::string(p.Name, std::min<std::size_t>(p.NameLength, sizeof p.Name)));
            Row(2101, name);
        } else if (!Skin() && XSBrowserSeams().RoadLibraryName && XSBrowserSeams().RoadLibraryName(record, name)) {
            Row(2101, name);
        }
        GeometryRows(model, stored, id);
        break;
    }
    case 5: {
        TDesignProfileRecord r{};
        if (GetDesignProfile(record, r)) {
            NameRow(Label(8411));
            NameRow(DesignProfileText(r, DesignProfileField::Name));
        }
        GeometryRows(model, stored, id);
        break;
    }
    case 6:
        TemplateRows(model, entity, stored, id, record);
        break;
    case 7: {
        ShowProperty(Text(20290), Label(8856));
        // The record indexes the string table directly, so it is checked against the table's range
        // first. The name's first byte is its length, capped here at 16 characters.
        if (record >= 0 && record < AlignmentCount) {
            const StringEntryRecord& s = StringEntry(record);
            Row(8856, win::AnsiFileToUtf8(std::string(reinterpret_cast<const char*>(s.name + 1),
                                                      std::min<std::size_t>(s.name[0], 16))));
        }
        GeometryRows(model, stored, id);
        break;
    }
    default:
        // Any other source lists just a point's own rows, and only in a model set to the
        // cross-section display.
        if (CrossSectionMode(model) && stored == ekPoint)
            PointRows(model, entity.As<TPointRecord>());
        break;
    }
    return true;
}

// Between two library points, or two that are not, the answer is false and the best point stays.
bool XSPickTieBreak(int bestKind, const void* best, int kind, const void* candidate)
{
    if (bestKind != ekPoint || kind != ekPoint || !best || !candidate) return false;
    const auto tagOf = [](const void* record) { return static_cast<const TEntityHeader*>(record)->OwnerTag; };
    return SourceKindOfTag(tagOf(candidate)) == 4 && SourceKindOfTag(tagOf(best)) != 4;
}

bool RDXSInitialise()
{
    // False means that there is no model, a layer could not be added or the template library was
    // not reloaded. The first two return before the pick rule and the browser are attached. A
    // failed origin mark is reported but does not stop the set-up.
    TDQM* xs = ProgramModels().CrossSection;
    if (!xs) return false;
    TLayerManager& layers = *xs->FLayerManager;
    const std::vector<std::string> names = CrossSectionLayerNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Skin mode does without the fourth layer.
        if (i == 3 && Skin()) continue;
        // Results of 0 and 1 are both accepted; a higher one ends the initialisation.
        if (layers.AddLayer(names[i]) > 1) {
            RoadError(6, names[i]);
            return false;
        }
    }
    // Every layer unlisted and hidden; the first of ours the only current one.
    for (int l = 1; l <= layers.LayerCount() && l <= 2048; ++l) {
        const std::string name = layers.LayerName(l);
        if (name.empty()) continue;
        layers.SetLayerUnlisted(name, true);
        layers.HideLayer(name, false);
    }
    // Must come before the mark is built, because the mark takes its layer from the current layer
    // set.
    layers.SetCurrentLayer(names[0], true);
    // The origin mark: a point at the origin and four rays from it.
    TEntityManager& store = *xs->FEntityManager;
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.H.Layer = static_cast<std::int16_t>(layers.CurrentLayerSet());
    p.H.Style = static_cast<std::int16_t>(GetSymbolOnePointStyle());
    p.H.TextStyle = static_cast<std::int16_t>(GetDefaultTextStyle());
    p.Id = 0;  // a number of its own
    p.Coords[0] = p.Coords[1] = p.Coords[2] = p.Coords[3] = p.Coords[4] = 0;
    std::int32_t point = 0;
    // On success the store returns the new point's number, which each ray needs as its origin;
    // without the point no rays are added.
    if (store.AddEntityRaw(ekPoint, &p, point) != arStored) {
        RoadError(13, std::string());
    } else {
        for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
            TRayRecord r{};
            r.H.Layer = p.H.Layer;
            r.H.Style = static_cast<std::int16_t>(GetDefaultLineStyle());
            r.Point = point;
            r.Direction = angle;  // a ray's direction is a bearing in degrees
            std::int32_t ray = 0;
            if (store.AddEntityRaw(ekRay, &r, ray) != arStored) RoadError(13, std::string());
        }
    }
    // A pick that ties between points takes a road library point over any other.
    if (xs->FQuadTree) xs->FQuadTree->FPickTieBreak = XSPickTieBreak;
    // The project's road becomes the current one.
    if (const TProject* project = CurrentProject()) {
        // Only 1 to 255 is accepted as a road number; with any other value the current road stays
        // as it was.
        const int road = project->Statdat.LastRoadEdited;
        if (road >= 1 && road <= 255) SetCurrentRoadIndex(road);
    }
    xs->FOnBrowse = XSBrowse;
    // The browser and the pick rule are already in place here, so they stay attached even if the
    // reload returns false.
    return ReloadTemplateLibrary();
}

bool RDXSFinalise()
{
    if (XSBrowserSeams().ReleaseSectionData) XSBrowserSeams().ReleaseSectionData();
    return true;
}

void InstallXSBrowser()
{
    // Only entry points are stored and no model is touched, so this can run before a project or
    // its model exists.
    EditorXSBrowser = XSBrowse;
    VesqorSeams().RDXSInitialise = RDXSInitialise;
    VesqorSeams().RDXSFinalise = RDXSFinalise;
}
