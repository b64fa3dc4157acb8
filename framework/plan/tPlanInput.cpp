/*
 * Turns the left button in a plan view into changes of the project's selection, and a pick into
 * the data of a point. The view finds entity ids at a pixel or in a rectangle, and the drawing
 * model leads from these to table and record ids. The select tool decides at the release between a
 * click and a rectangle, unless a move has already turned the press into a drag of the selection.
 * Without an open project no selection is changed.
 */
#include "framework/plan/tPlanInput.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tTableRows.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/win/WinUser.h"

#include <cmath>
#include <cstdlib>

bool SelectPlanEntities(const tQuastelEntityList& list, tPlanSelect how)
{
    KodrinClient* client = tDesktop::Client();
    if (!client) return false;
    tSelectionSet set;
    // Replace starts from an empty set, the other two from a copy of the current one. The
    // project's selection changes only when the finished set is handed over below.
    if (how != tPlanSelect::Replace)
        if (const tSelectionSet* current = client->TheSelectionSet()) set = *current;
    tSelectionSet picked;
    EntityListToSelectionSet(0, list, picked);
    // What the picked records stand for (a drawn baseline's line: the baseline).
    picked.AddAssociated();
    // The associated records are already in the picked set, so a toggle applies to them too.
    for (int i = 0; i < picked.GetSize(); ++i) set.Add(how == tPlanSelect::Toggle ? 1 : 0, picked.GetAt(i));
    client->TheSelectionSet(set, 0);
    return true;
}

bool PickPlanRecord(const tSurveyPlanView& view, POINT pixel, tRecordHandle& record)
{
    tQuastelEntityList hits;
    view.Select(pixel, hits, &AcceptSelectableEntities);
    const tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    // Hits are tried in the order the view gives them. One without a record is passed over, and
    // the caller's record is left untouched when none qualifies.
    for (std::int32_t id : hits)
        if (const tQuastelEntity* e = model ? model->FindEntity(id) : nullptr; e && e->recordID != 0) {
            record = tRecordHandle(static_cast<long>(e->tableID), static_cast<long>(e->recordID));
            return true;
        }
    return false;
}

void tSelectTool::ButtonDown(tArtistView& view, POINT at, unsigned flags)
{
    tDorxMouseTool::ButtonDown(view, at, flags);
    // A press on a record of the selection may start its drag.
    onSelection_ = false;
    KodrinClient* client = tDesktop::Client();
    const tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    tRecordHandle record;
    auto* plan = dynamic_cast<tSurveyPlanView*>(&view);
    // The pick stands last in the test, so a press with nothing selected costs no search.
    if (!selection || selection->IsEmpty() || !plan || !PickPlanRecord(*plan, at, record)) return;
    const tTableType type = record.TableType();
    for (int i = 0; i < selection->GetSize() && !onSelection_; ++i) {
        const tRecordHandle held = selection->GetAt(i);
        // A record id alone does not settle it, since tables can use the same numbers. The view id
        // or the table type has to agree as well.
        onSelection_ = held.recordID == record.recordID && (held.viewID == record.viewID || held.TableType() == type);
    }
}

void tSelectTool::MouseMove(tArtistView& view, POINT at, unsigned flags)
{
    tDorxMouseTool::MouseMove(view, at, flags);
    // Either direction is enough to start the drag: a move of (4, 0) does, one of (3, 3) does not
    // yet.
    if (!dragging_ || !onSelection_ || (std::abs(at.x - anchor_.x) < kDragDistance && std::abs(at.y - anchor_.y) < kDragDistance))
        return;
    // The selection leaves the view: no rectangle, no pick when the button comes up.
    dragging_ = false;
    onSelection_ = false;
    // Both flags are cleared by now, so a release that reaches the tool during or after the call
    // picks nothing.
    if (KodrinClient* client = tDesktop::Client()) client->DragHandler();
}

void tSelectTool::ButtonUp(tArtistView& view, POINT at, unsigned flags)
{
    // A press on the selection that never became a drag goes on as an ordinary click or rectangle.
    onSelection_ = false;
    const bool wasDragging = dragging_;
    tDorxMouseTool::ButtonUp(view, at, flags);
    auto* plan = dynamic_cast<tSurveyPlanView*>(&view);
    if (!wasDragging || !plan) return;
    const bool more = (flags & (MK_SHIFT | MK_CONTROL)) != 0;
    tQuastelEntityList list;
    const CRect r = MouseRectangle();
    if (RectTooSmall(r)) {
        tQuastelEntityList hits;
        plan->Select(at, hits, &AcceptSelectableEntities);
        // With no hit the list stays empty: Replace then clears the selection, while a toggle
        // leaves it as it is.
        if (!hits.empty()) list.push_back(hits.front());
        SelectPlanEntities(list, more ? tPlanSelect::Toggle : tPlanSelect::Replace);
    } else {
        plan->SelectInside(r, list, &AcceptSelectableEntities);
        SelectPlanEntities(list, more ? tPlanSelect::Add : tPlanSelect::Replace);
    }
}

// Hands out the window's own tool objects, so a tool keeps its state between calls and Bands can
// tell tools apart by address. Numbers 3 and 5 share one object.
tDorxMouseTool& tPlanTools::ForNumber(int number)
{
    switch (number) {
    case 2: return pan_;
    case 3:
    case 5: return zoomIn_;
    case 4: return zoomOut_;
    default: return select_;
    }
}

bool tPlanPickPane::WorldCoord(POINT device, CoreQuastel::C2DCoord& world) const
{
    if (!view_) return false;
    world = view_->WorldCoord(device);
    // A view that cannot map the pixel to finite numbers counts as having no plan there.
    return std::isfinite(world.x) && std::isfinite(world.y);
}

CoreQuastel::C2DCoord tPlanPickPane::WorldToPaper(CoreQuastel::C2DCoord world) const
{
    return view_ ? view_->WorldToPaper(world) : world;
}

bool tPlanPickTool::Locate(POINT pixel, tFFI& ffi) const
{
    // Once the base has succeeded the answer stays true. If no point is found below, ffi keeps
    // what the base left in it.
    if (!tDorxFFIMouseTool::Locate(pixel, ffi)) return false;
    const auto* plan = dynamic_cast<const tSurveyPlanView*>(pane_.View());
    const tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    KodrinClient* client = tDesktop::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!plan || !model || !query) return true;
    // The nearest point among the entities the pick takes (a line ending on it may come first).
    tQuastelEntityList hits;
    plan->Select(pixel, hits, &AcceptSelectableEntities);
    for (std::int32_t id : hits) {
        const tQuastelEntity* e = model->FindEntity(id);
        if (!e || e->recordID == 0) continue;
        const tRecordHandle record(static_cast<long>(e->tableID), static_cast<long>(e->recordID));
        tZorPointTbl row{};
        // Other kinds of record, and points whose row cannot be read, are skipped in favour of the
        // next hit.
        if (record.TableType() != ttPoint || !query->RowData(ttPoint, record.recordID, &row)) continue;
        ffi.SetPointRecord(record.recordID);
        ffi.SetPointID(row.Name);
        // A point without a full grid position still gives its record and name, but the position
        // from the base call stays.
        if (!IsNullDouble(row.Northing) && !IsNullDouble(row.Easting))
            ffi.SetPosition(row.Northing, row.Easting, row.Elevation, tFFI::kPositionSet | tFFI::kPositionOnPoint);
        return true;
    }
    return true;
}
