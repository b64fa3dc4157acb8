#include "road/display/DQMFFI.h"

#include "road/display/DQM.h"
#include "road/display/DQMPlugins.h"
#include "road/display/DQMStandIns.h"
#include "road/display/EntityManager.h"
#include "road/display/PlaneGeometry.h"
#include "road/display/PointNames.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/QuadTree.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/DQMFFIDecl.h"

#include <climits>
#include <cmath>

namespace {

constexpr double SteepGradient = 99999999.999;
constexpr double DegreesPerRadian = 180.0 / M_PI;

double Normalised360(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// The field type that edits a value of an axis kind.
field_types FieldOfAxisKind(int kind)
{
    switch (kind) {
    case 0: return ed_east_fld;
    case 1: return ed_north_fld;
    case 2: return ed_height_fld;
    case 3: return ed_chain_fld;
    case 4: return ed_offset_fld;
    default: return ed_end_external;
    }
}

bool IsPointValueType(field_types t)
{
    switch (t) {
    case ed_east_fld: case ed_north_fld: case ed_height_fld: case ed_chain_fld: case ed_offset_fld:
    case ed_roadno_fld: case ed_deriv_fld: case ed_class_fld: case ed_code_fld: case ed_existpt_name_fld:
    case ed_existpt_id_fld: case ed_nonsuspt_name_fld: case ed_ctrlpt_name_fld: case ed_fldpt_name_fld:
    case ed_geopt_name_fld: case ed_date_time_fld: case ed_note_fld: case ed_anypt_name_str_fld:
    case ed_suspt_name_fld:
        return true;
    default:
        return false;
    }
}

} // namespace

void TDQMFFI::BeginPick(TFFIFieldSet& set, TSelection& selection, double x, double y)
{
    FHoverShown = false;
    FHover.Slot = 0;
    FLastId = 0;
    FFilled = false;
    FAccept = false;
    SelectionState().RefreshProperties = true;
    PropertyDisplay().LastKind = -1;
    PropertyDisplay().LastId = 0;
    Pick(set, selection, false, true, false, x, y);
}

void TDQMFFI::PickAt(TFFIFieldSet& set, TSelection& selection, bool& filled, bool accept, bool track, bool final,
                     double x, double y)
{
    Pick(set, selection, accept, track, final, x, y);
    filled = FFilled;
    if (final && !FAccept) {
        EndHover(selection);
        filled = false;
    }
}

void TDQMFFI::Pick(TFFIFieldSet& set, TSelection& selection, bool accept, bool track, bool skipHover, double x,
                   double y)
{
    if (track) {
        HoverPick(selection, x, y);
        if (!FNothingFound)
            FillFields(set, selection, accept);
        return;
    }
    FAccept = accept;
    if (accept) {
        if (!skipHover)
            HoverPick(selection, x, y);
        FillFields(set, selection, accept);
        // The temporary item stays as a permanent item of the pick selection (a final call whose
        // fill used no picked item still takes it away).
        FHover.Slot = 0;
    }
}

void TDQMFFI::HoverPick(TSelection& selection, double x, double y)
{
    FNothingFound = false;
    TSelectionState& state = SelectionState();
    TDQMModelConfiguration* config = Configuration();
    const std::uint32_t filter = config ? config->PickFilter : 0;
    int kind = ekNone, endFlag = 1;
    std::int32_t id = 0;
    double best = 0;
    TEntityBuffer rec;
    const bool found = FQuadTree && x != NullValue && y != NullValue &&
                       FQuadTree->PickNearest(static_cast<std::int32_t>(filter), nullptr, x, y, kind, id, endFlag,
                                              rec.Bytes, best);
    if (found) {
        FLastId = id;
        state.KindUnderCursor = kind;
        state.LastPickX = x, state.LastPickY = y;
        if (kind >= ekFirstPlugin && kind <= ekLastPlugin) {
            TDQMPlugin* plugin = FPluginManager ? FPluginManager->FindByKind(kind) : nullptr;
            auto* entity = plugin ? dynamic_cast<TDQMPluginEntity*>(plugin->EntityObject(rec.As<TPluginRecord>().Object))
                                  : nullptr;
            double h = NullValue;
            if (entity && entity->HeightAt(h, x, y)) {
                ShowHover(selection, ekCoord, id, h, x, y, 0);
                return;
            }
            ShowHover(selection, kind, id, NullValue, x, y, endFlag != 1 ? 1 : 0);
        } else if (kind == ekTriangle) {
            double h = NullValue;
            if (FSurfaceManager)
                FSurfaceManager->HeightAt(x, y, h);
            ShowHover(selection, kind, id, h, x, y, 0);
        } else {
            ShowHover(selection, kind, id, NullValue, x, y, endFlag != 1 ? 1 : 0);
        }
    } else if (filter & 2) {
        state.KindUnderCursor = ekCoord;
        if (x != state.LastPickX || y != state.LastPickY) {
            state.LastPickX = x, state.LastPickY = y;
            FLastId = FLastId <= 1 ? INT32_MAX : FLastId - 1;
        }
        ShowHover(selection, ekCoord, 0, NullValue, x, y, 0);
    } else {
        FNothingFound = true;
        state.KindUnderCursor = ekNone;
        FLastId = 0;
    }
}

void TDQMFFI::ShowHover(TSelection& selection, int kind, std::int32_t id, double value, double x, double y, int end)
{
    if (FHoverShown && selection.Count() > 0) {
        const TSelectionItem last = selection.Item(selection.Count());
        if (last.Kind == kind && last.Id == id && last.End == end) {
            bool moves = kind == ekTriangle || kind == ekCoord;
            if (kind >= ekFirstPlugin && kind <= ekLastPlugin && FPluginManager)
                if (TDQMPlugin* plugin = FPluginManager->FindByKind(kind))
                    moves = plugin->IsSelectable();
            if (!moves || (last.X == x && last.Y == y))
                return;
        }
    }
    SelectionState().RefreshProperties = true;
    EndHover(selection);
    if (selection.Add(kind, id, x, y, value, end))
        selection.RemoveDuplicate(FHover);
    FHoverShown = true;
}

void TDQMFFI::EndHover(TSelection& selection)
{
    if (FHover.Slot != 0)
        selection.RestoreHover(FHover);
    else if (FHoverShown)
        selection.DropLast();
    FHoverShown = false;
}

bool TDQMFFI::NextItemPoint(TSelection& selection, std::int32_t cursor[2], TPointRecord& point)
{
    if (cursor[1] < 1)
        cursor[1] = 1;
    const TSelectionItem it = selection.Item(cursor[1]);
    if (!selection.NextPoint(cursor, point))
        return false;
    if (((it.Kind >= ekFirstPlugin && it.Kind <= ekLastPlugin) || it.Kind == ekCoord) && it.Value != NullValue &&
        point.Id == 0)
        point.Coords[2] = it.Value;
    return true;
}

void TDQMFFI::FillFields(TFFIFieldSet& set, TSelection& selection, bool)
{
    FFilled = true;
    TFFIFieldHandlersSet& handlers = TFFIFieldHandlersSet::Instance();
    for (TFFIFieldHandlers* h : handlers.Sets())
        h->Start(FModel, &selection);
    // A set whose form did not assign its handlers gets them here, the same way.
    if (!set.HandlersAssigned())
        set.AssignFieldHandlers();
    bool anyUsed = false;
    for (int i = 0; i < set.Count(); ++i) {
        TFFIInfoPacket& packet = set[i];
        TFFIFieldHandlers* claimer = packet.Handler;
        bool filled = false;
        if (claimer) {
            filled = claimer->GetFieldValues(packet);
            anyUsed = anyUsed || filled;
        } else {
            bool used = false;
            filled = FillByType(packet, selection, used);
            anyUsed = anyUsed || used;
        }
        if (!filled)
            FFilled = false;
    }
    if (!anyUsed)
        FAccept = false;
}

bool TDQMFFI::FillByType(TFFIInfoPacket& packet, TSelection& selection, bool& used)
{
    used = false;
    TDQMModelConfiguration* config = Configuration();
    const int xk = config ? config->XKind : 0, yk = config ? config->YKind : 1;
    const field_types type = packet.FieldType;
    std::int32_t cursor[2] = {1, 1};
    auto skipEmpty = [&] {
        while (cursor[1] <= selection.Count() && selection.Item(cursor[1]).Kind == ekNone)
            cursor[0] = 1, ++cursor[1];
    };
    auto afterRead = [&] {
        skipEmpty();
        return cursor[1] > selection.Count() || cursor[0] > 1;
    };

    if (IsPointValueType(type)) {
        bool gavePoints = false;
        for (;;) {
            skipEmpty();
            if (cursor[1] > selection.Count())
                break;
            const int kind = selection.Item(cursor[1]).Kind;
            TPointRecord p;
            if (!NextItemPoint(selection, cursor, p))
                break;
            gavePoints = true;
            bool usable = kind != ekText && kind != ekList && kind != ekTriangle && kind != ekCoord;
            if (!usable)
                usable = type == FieldOfAxisKind(xk) || type == FieldOfAxisKind(yk) ||
                         (type == ed_height_fld && (kind == ekTriangle || kind == ekCoord));
            if (!usable)
                continue;
            used = afterRead();
            switch (type) {
            case ed_east_fld: packet.SetReal(p.Coords[0]); return true;
            case ed_north_fld: packet.SetReal(p.Coords[1]); return true;
            case ed_height_fld: packet.SetReal(p.Coords[2]); return true;
            case ed_chain_fld: packet.SetReal(p.Coords[3]); return true;
            case ed_offset_fld: packet.SetReal(p.Coords[4]); return true;
            case ed_roadno_fld: packet.SetInteger(p.Spare); return true;
            case ed_deriv_fld: case ed_class_fld: packet.SetInteger(p.PointClass); return true;
            case ed_code_fld: packet.SetText(PointName(p)); return true;
            case ed_existpt_name_fld:
                packet.SetText(FModel && FModel->FPointNameManager ? FModel->FPointNameManager->PointName(p.Id) : "");
                return true;
            case ed_existpt_id_fld: case ed_nonsuspt_name_fld: packet.SetInteger(p.Id); return true;
            case ed_ctrlpt_name_fld: case ed_fldpt_name_fld: case ed_geopt_name_fld: {
                const int wanted = type == ed_ctrlpt_name_fld ? 1 : type == ed_fldpt_name_fld ? 2 : 3;
                if (p.PointClass != wanted)
                    return false;
                packet.SetInteger(p.Id);
                return true;
            }
            case ed_suspt_name_fld: return false;
            default: return true;  // date, note, any point name: a point is required, nothing is written
            }
        }
        return gavePoints;
    }

    // The points of the items in pick order, with the kind of the item each came from.
    auto next = [&](TPointRecord& p, int& kind, std::int32_t& id) {
        skipEmpty();
        if (cursor[1] > selection.Count())
            return false;
        const TSelectionItem it = selection.Item(cursor[1]);
        kind = it.Kind, id = it.Id;
        return NextItemPoint(selection, cursor, p);
    };
    auto bearing = [&](const TPointRecord& a, const TPointRecord& b) {
        double d = 0, brg = 0;
        const double a1 = a.Coords[xk], a2 = a.Coords[yk], b1 = b.Coords[xk], b2 = b.Coords[yk];
        if (xk == 0 && yk == 1) {
            DistanceAndBearing(a1, a2, b1, b2, d, brg);
            return Normalised360(brg);
        }
        return Normalised360(std::atan2(b1 - a1, b2 - a2) * DegreesPerRadian);
    };
    auto distance = [&](const TPointRecord& a, const TPointRecord& b) {
        return std::hypot(b.Coords[xk] - a.Coords[xk], b.Coords[yk] - a.Coords[yk]);
    };
    // The tangent bearing at a point of an arc about a centre: towards the centre, turned a quarter
    // by the arc's direction.
    auto arcTangent = [&](const TPointRecord& at, const TPointRecord& centre, bool turning) {
        return Normalised360(bearing(at, centre) + (turning ? -90.0 : 90.0));
    };
    auto arcOf = [&](std::int32_t id, TArcRecord& arc) {
        if (!FEntityManager)
            return false;
        FEntityManager->GetEntity(ekArc, id, &arc);
        return true;
    };

    switch (type) {
    case ed_bearing_fld:
    case ed_dist_fld:
    case ed_arc_radius_fld: {
        TPointRecord p1, p2;
        int k1 = ekNone, k2 = ekNone;
        std::int32_t id1 = 0, id2 = 0;
        for (;;) {
            skipEmpty();
            if (cursor[1] > selection.Count())
                return false;
            const TSelectionItem it = selection.Item(cursor[1]);
            if (it.Kind == ekRay && type != ed_bearing_fld) {
                cursor[0] = 1, ++cursor[1];
                continue;
            }
            if (it.Kind == ekText && type == ed_bearing_fld && FEntityManager) {
                TTextRecord t{};
                FEntityManager->GetEntity(ekText, it.Id, &t);
                packet.SetReal(Normalised360(t.Angle * DegreesPerRadian));
                ++cursor[1];
                used = true;
                return true;
            }
            break;
        }
        if (!next(p1, k1, id1) || !next(p2, k2, id2))
            return false;
        used = true;
        if (k2 == ekPoint || k2 == ekLine || k2 == ekCoord) {
            if (type == ed_arc_radius_fld)
                return false;
            packet.SetReal(type == ed_bearing_fld ? bearing(p1, p2) : distance(p1, p2));
            return true;
        }
        if (k2 == ekArc) {
            // The centre is the arc's own third point, wherever the reading stands (the first point
            // may come from an item picked before the arc).
            TArcRecord arc{};
            if (!arcOf(id2, arc))
                return false;
            TPointRecord centre;
            FEntityManager->GetPointRecord(arc.Centre, centre);
            const bool turning = arc.Sense != 0;
            const double radius = distance(centre, p2);
            if (type == ed_bearing_fld) {
                packet.SetReal(arcTangent(p1, centre, turning));
            } else if (type == ed_dist_fld) {
                double sweep = (bearing(centre, p2) - bearing(centre, p1)) / DegreesPerRadian;
                if (!turning)
                    sweep = -sweep;
                sweep = std::fmod(sweep, 2 * M_PI);
                if (sweep < 0)
                    sweep += 2 * M_PI;
                packet.SetReal(sweep * radius);
            } else {
                packet.SetReal(turning ? -radius : radius);
            }
            return true;
        }
        // A second item of another kind gives no value: the field stays as it is.
        return false;
    }
    case ed_deltaX_fld:
    case ed_deltaY_fld: {
        TPointRecord a, b;
        int k = 0;
        std::int32_t id = 0;
        if (!next(a, k, id) || !next(b, k, id))
            return false;
        used = afterRead();
        const int axis = type == ed_deltaX_fld ? xk : yk;
        if (a.Coords[axis] == NullValue || b.Coords[axis] == NullValue)
            return false;
        packet.SetReal(b.Coords[axis] - a.Coords[axis]);
        return true;
    }
    case ed_gradient_fld: {
        TPointRecord pts[2];
        int have = 0, k = 0;
        std::int32_t id = 0;
        TPointRecord p;
        while (have < 2 && next(p, k, id))
            if (p.Coords[xk] != NullValue && p.Coords[yk] != NullValue)
                pts[have++] = p;
        if (have < 2)
            return false;
        const double dx = pts[1].Coords[xk] - pts[0].Coords[xk], dy = pts[1].Coords[yk] - pts[0].Coords[yk];
        if (dx == 0) {
            // A vertical run: the steepest rise or fall, in the sign of the slope (a rise is never
            // given as the steepest fall); two points at one place give the steepest value too.
            packet.SetReal(dy < 0 ? -SteepGradient : SteepGradient);
            return true;
        }
        packet.SetReal(dy / std::fabs(dx));
        return true;
    }
    case ed_angle_fld: {
        TPointRecord p1, p2, p3, p4;
        int k = 0, k3 = 0;
        std::int32_t id = 0, id3 = 0;
        if (!next(p1, k, id) || !next(p2, k, id) || !next(p3, k3, id3))
            return false;
        double second = 0;
        if (k3 == ekArc) {
            // The arc's end nearer to the pick, its tangent signed by the arc's turning.
            TPointRecord other, centre;
            int k4 = 0, k5 = 0;
            std::int32_t i4 = 0, i5 = 0;
            TArcRecord arc{};
            if (!next(other, k4, i4) || !next(centre, k5, i5) || !arcOf(id3, arc))
                return false;
            second = arcTangent(p3, centre, arc.Sense != 0);
        } else {
            if (!next(p4, k, id))
                return false;
            second = bearing(p3, p4);
        }
        used = afterRead();
        double a = bearing(p1, p2) - second;
        if (a < 0)
            a += 360;
        packet.SetReal(a);
        return true;
    }
    case ed_alphanum_fld: {
        for (std::int32_t s = 1; s <= selection.Count(); ++s) {
            const TSelectionItem it = selection.Item(s);
            if (it.Kind != ekText || !FEntityManager || !FTextDisplayer)
                continue;
            TTextRecord t{};
            FEntityManager->GetEntity(ekText, it.Id, &t);
            std::string joined;
            for (const std::string& line : FTextDisplayer->Lines(t))
                joined += (joined.empty() ? "" : " ") + line;
            packet.SetText(joined);
            used = true;
            return true;
        }
        return false;
    }
    case ed_symbol_fld:
    case ed_1pt_symbol_fld:
    case ed_symsize_fld:
    case ed_linetype_fld:
    case ed_patlen_fld:
    case ed_pen_fld:
    case ed_charsize_fld:
    case ed_font_fld:
    case ed_decpl_fld:
    case ed_applinfo_fld: {
        // The first picked entity of the kind the field asks for, and the value of that name in its
        // style (a text's own size and font), as the style holds it.
        auto wanted = [type](int kind) {
            const bool lineLike = kind == ekRay || kind == ekList || kind == ekLine || kind == ekCurve || kind == ekArc;
            switch (type) {
            case ed_symbol_fld: case ed_1pt_symbol_fld: case ed_symsize_fld: return kind == ekPoint;
            case ed_linetype_fld: case ed_patlen_fld: return lineLike;
            case ed_charsize_fld: case ed_font_fld: case ed_decpl_fld: return kind <= 18;
            case ed_pen_fld: return kind == ekPoint || kind == ekText || lineLike;
            default: return kind <= 18;  // application information
            }
        };
        if (!FEntityManager)
            return false;
        for (std::int32_t s = 1; s <= selection.Count(); ++s) {
            const TSelectionItem it = selection.Item(s);
            if (it.Kind > 18 || !wanted(it.Kind))
                continue;
            TEntityBuffer rec;
            FEntityManager->GetEntity(it.Kind, it.Id, rec.Bytes);
            const TEntityHeader& h = rec.Header();
            used = true;
            TPointStyleRec ps{};
            TLineStyleRec ls{};
            TTextStyleRec ts{};
            switch (type) {
            case ed_symbol_fld: case ed_1pt_symbol_fld:
                GetPointStyle(h.Style, ps);
                packet.SetInteger(ps.Symbol);
                return true;
            case ed_symsize_fld:
                GetPointStyle(h.Style, ps);
                packet.SetReal(ps.SymbolSize.Value);
                return true;
            case ed_linetype_fld:
                GetLineStyle(h.Style, ls);
                packet.SetInteger(ls.LineType);
                return true;
            case ed_patlen_fld:
                GetLineStyle(h.Style, ls);
                packet.SetReal(ls.PatternLength.Value);
                return true;
            case ed_pen_fld:
                if (it.Kind == ekPoint) {
                    GetPointStyle(h.Style, ps);
                    packet.SetInteger(ps.Colour);
                } else if (it.Kind == ekText) {
                    packet.SetInteger(rec.As<TTextRecord>().Colour);
                } else {
                    GetLineStyle(h.Style, ls);
                    packet.SetInteger(ls.Colour);
                }
                return true;
            case ed_charsize_fld:
                if (it.Kind == ekText) {
                    packet.SetReal(rec.As<TTextRecord>().HeightValue);
                } else {
                    GetTextStyle(h.TextStyle, ts);
                    packet.SetReal(ts.Height.Value);
                }
                return true;
            case ed_font_fld:
                if (it.Kind == ekText) {
                    packet.SetInteger(rec.As<TTextRecord>().Font);
                } else {
                    GetTextStyle(h.TextStyle, ts);
                    packet.SetInteger(ts.Font);
                }
                return true;
            case ed_decpl_fld:
                GetTextStyle(h.TextStyle, ts);
                packet.SetInteger(ts.Decimals);
                return true;
            default:
                packet.SetInteger(h.OwnerTag);
                return true;
            }
        }
        return false;
    }
    case ed_rot_fld:
    case ed_grid_fld: {
        // Bearing or distance from the view's origin to the first point.
        TMapSurface* surface = FModel ? FModel->CurrentSurface() : nullptr;
        TPointRecord p;
        int k = 0;
        std::int32_t id = 0;
        if (!surface || !next(p, k, id))
            return false;
        used = afterRead();
        TPointRecord origin;
        TEntityManager::InitEntityRecord(origin);
        origin.Coords[xk] = surface->OriginX, origin.Coords[yk] = surface->OriginY;
        packet.SetReal(type == ed_rot_fld ? bearing(origin, p) : distance(origin, p));
        return true;
    }
    case ed_entity: {
        skipEmpty();
        if (cursor[1] > selection.Count())
            return false;
        const TSelectionItem it = selection.Item(cursor[1]);
        packet.SetEntity(FModel, it.Kind, it.Id);
        return true;
    }
    default:
        return false;
    }
}
