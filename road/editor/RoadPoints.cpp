/*
 * Builds point entities for the plan and long-section models and hands them to each model's entity
 * manager. The adding functions share one path: NewPoint prepares a record on its layer, the
 * caller fills in coordinates, and Store adds it and returns the new number, or reports the
 * refusal and returns 0. A missing model also gives 0, without a message of its own. Long-section
 * heights are shifted by their entry's station offset, read from the shared road edit state.
 */
#include "road/editor/RoadPoints.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/SaveGuard.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cstring>

namespace {

// An entry outside the offset table counts as offset 0, so its values pass unshifted.
double EntryOffset(int entry)
{
    const auto& offsets = RoadEditState().stationOffsets;
    return entry >= 0 && entry < static_cast<int>(offsets.size()) ? offsets[static_cast<std::size_t>(entry)] : 0.0;
}

// A cleared point record with the point styles, the current layers of the model and the key.
TPointRecord NewPoint(TDQM& model, const std::string& layer, std::int32_t key, const std::string& name, bool road)
{
    model.FLayerManager->SetCurrentLayer(layer, true);
    TPointRecord r;
    TEntityManager::InitEntityRecord(r);
    // Read after the layer was made current above, since the record takes its layer from that
    // setting.
    r.H.Layer = static_cast<std::int16_t>(model.FLayerManager->CurrentLayerSet());
    r.H.OwnerTag = key;
    r.H.Style = static_cast<std::int16_t>(GetSymbolOnePointStyle());
    r.H.TextStyle = static_cast<std::int16_t>(GetDefaultTextStyle());
    // Only the low byte of the road index is kept: road 257 is stored as 1. Without a current road
    // the value is 0.
    r.Spare = road && GetCurrentRoadIndex() > 0 ? static_cast<std::uint8_t>(GetCurrentRoadIndex() & 0xFF) : 0;
    // Longer names are cut to the field, and NameLength holds the cut length.
    const std::size_t n = std::min<std::size_t>(name.size(), sizeof r.Name);
    r.NameLength = static_cast<std::uint8_t>(n);
    std::memcpy(r.Name, name.data(), n);
    return r;
}

std::int32_t Store(TDQM& model, TPointRecord& r)
{
    std::int32_t id = 0;
    const int error = model.FEntityManager->AddEntityRaw(ekPoint, &r, id);
    if (error != 0) {
        // The number shown comes from the record, not from id.
        ReportPointRefusal(r.Id, error);
        return 0;
    }
    return id;
}

void ShowEditorError(const std::string& text)
{
    RoadDataShowError(text);
}

}  // namespace

double AddStationOffset(double value, int entry) { return value + EntryOffset(entry); }
double SubtractStationOffset(double value, int entry) { return value - EntryOffset(entry); }

std::int32_t AddPlanRoadPoint(std::uint8_t kind, std::int16_t number, const std::string& name, double fourth,
                              double fifth, const TPlanePoint& point)
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan) return 0;
    TPointRecord r = NewPoint(*plan, RoadEditState().layerNames[0], MakePointKey(kind, number), name, true);
    r.Coords[0] = point.east;
    r.Coords[1] = point.north;
    r.Coords[3] = fourth;
    r.Coords[4] = fifth;
    return Store(*plan, r);
}

std::int32_t AddPlanLayerPoint(const TPlanePoint& point, const std::string& layer, std::int32_t key)
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan || point.north == NullValue || point.east == NullValue) return 0;
    TPointRecord r = NewPoint(*plan, layer, key, std::string(), false);
    r.Coords[0] = point.east;
    r.Coords[1] = point.north;
    return Store(*plan, r);
}

std::int32_t AddSectionPoint(std::int32_t& key, int entry, const TPlanePoint& point, const std::string& layer,
                             const std::string& name, double third, double fifth, double fourth)
{
    TDQM* ls = ProgramModels().LongSection;
    // Checked before the model, so a null height is reported even without a long section; key then
    // still holds the caller's number.
    if (third == NullValue) {
        ShowEditorError(NullHeightText);
        return 0;
    }
    if (!ls) return 0;
    // Entry 2 with number 5 gives 2 × 65536 - 5 = 131067. The key is replaced even if the store
    // then refuses the point, so a retry must set the number again.
    key = MakePointKey(entry, static_cast<std::int16_t>(-key));
    TPointRecord r = NewPoint(*ls, layer, key, name, true);
    r.Coords[0] = point.east;
    r.Coords[1] = point.north;
    r.Coords[2] = AddStationOffset(third, entry);
    r.Coords[3] = fourth;
    r.Coords[4] = fifth;
    return Store(*ls, r);
}

std::int32_t AddSectionLayerPoint(int entry, std::uint8_t kind, const std::string& name, const double pair[2],
                                  std::int16_t number)
{
    TDQM* ls = ProgramModels().LongSection;
    if (!ls) return 0;
    TPointRecord r = NewPoint(*ls, RoadEditState().layerNames[3], MakePointKey(kind, number), name, true);
    r.Coords[2] = AddStationOffset(pair[1], entry);
    r.Coords[3] = pair[0];
    return Store(*ls, r);
}

std::int32_t AddRoadPointEntity(int entry, TSectionRoadPoint& record, std::int16_t number)
{
    // Cleared first, so that a missing model, an unset style or a refusal leaves no old entity
    // number in the record.
    record.entity = 0;
    TDQM* ls = ProgramModels().LongSection;
    if (!ls || record.style[3] == 0) return 0;
    const int style = PointStyleOfRecord(record.style);
    TPointRecord r = NewPoint(*ls, RoadEditState().layerNames[5], MakePointKey(entry, number), std::string(), true);
    r.H.Style = static_cast<std::int16_t>(style);
    r.Coords[2] = AddStationOffset(record.level, entry);
    r.Coords[3] = record.station;
    record.entity = Store(*ls, r);
    return record.entity;
}

void DeleteCurrentPointEntity(TDQM& model)
{
    TPointRecord current;
    model.FEntityManager->GetCurrentPointRecord(current);
    // An Id of 0 or less is taken as no current point, and nothing is deleted.
    if (current.Id > 0) model.FEntityManager->DeleteCurrent(ekPoint);
}

void ReportPointRefusal(std::int32_t entity, int error)
{
    ShowEditorError(FormatLangMessage(PointRefusalText, {std::to_string(entity), std::to_string(error)}, true));
}
