// Record base: stream form, identity, range checks and clipboard handles.
#include "coordsys/records/tMiroskDatabaseRecord.h"

#include "coordsys/records/RecordKeys.h"
#include "geodesy/engine/geo_value_streams.h"

#include <cmath>

namespace {

std::vector<tMiroskDatabaseRecord*>& recordHandles()
{
    static std::vector<tMiroskDatabaseRecord*> table;
    return table;
}

}  // namespace

void ClearRecordHandles() { recordHandles().clear(); }

void InitCheck(tParameterCheck& check) { check = tParameterCheck(); }

bool CheckParameterRange(double value, std::int32_t fieldId, tParameterCheck& check)
{
    if (check.Status != 0)
        return false;
    auto fail = [&](std::int32_t status) {
        check.Status = status;
        check.FieldId = fieldId;
        return false;
    };
    if (value == kGeoNull)
        return fail(1);
    if (value > check.Maximum)
        return fail(2);
    if (value < check.Minimum)
        return fail(3);
    if (check.Excluded == kGeoNull)
        return true;
    if (std::fabs(value - check.Excluded) < 1e-10)
        return fail(4);
    return true;
}

tMiroskDatabaseRecord::tMiroskDatabaseRecord(const tRecordCreationBlock& block)
    : name_(block.Name), exportName_(block.ExportName), isSystem_(block.IsSystem), systemNumber_(block.SystemNumber)
{
}

tMiroskDatabaseRecord::tMiroskDatabaseRecord(vorna::tInputStream& in)
{
    char version = 0;
    in >> version;
    if (in.Failed())
        return;
    if (static_cast<unsigned char>(version) > 1) {
        in.SetError(1);
        return;
    }
    in.ReadWideString(name_);
    in.ReadString(exportName_);
    in >> isSystem_ >> hidden_ >> systemNumber_;
    if (version == 1)
        in.ReadWideString(note_);
}

bool tMiroskDatabaseRecord::readKindVersion(vorna::tInputStream& in, int highest, char& version)
{
    version = 0;
    in >> version;
    if (in.Failed())
        return false;
    if (version < 0 || version > highest) {
        in.SetError(1);
        return false;
    }
    return true;
}

void tMiroskDatabaseRecord::WriteBase(vorna::tOutputStream& out) const
{
    out << char(1);
    out.WriteWideString(name_);
    out.WriteString(exportName_);
    out << isSystem_ << hidden_ << systemNumber_;
    out.WriteWideString(note_);
}

tCharString tMiroskDatabaseRecord::BaseKey() const
{
    tCharString key = HexByte(0) + "00";
    if (isSystem_)
        return key + "0" + HexLong(systemNumber_);
    const std::size_t n = exportName_.size();
    if (n == 0)
        return key + "1";
    if (n < 256)
        return key + "1" + HexByte(static_cast<std::uint8_t>(n)) + exportName_;
    return tCharString();
}

void tDisplayArea::WriteDisplayArea(vorna::tOutputStream& out) const
{
    azi_.Write(out);
    out << hasWorkingArea_ << area_[0] << area_[1] << area_[2] << area_[3];
}

void tDisplayArea::ReadDisplayArea(vorna::tInputStream& in)
{
    tAziParameters azi(in);
    std::int32_t hasArea = 0;
    double area[4] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull};
    in >> hasArea;
    for (double& a : area)
        in >> a;
    if (in.Failed())
        return;
    azi_ = azi;
    hasWorkingArea_ = hasArea;
    SetArea(area[0], area[1], area[2], area[3]);
}

bool tDisplayArea::SameDisplayArea(const tDisplayArea& o) const
{
    return azi_ == o.azi_ && area_[0] == o.area_[0] && area_[1] == o.area_[1] && area_[2] == o.area_[2] &&
           area_[3] == o.area_[3];
}

void tMiroskDatabaseRecord::IndexReferences(tMiroskDatabase&) {}
void tMiroskDatabaseRecord::ReferencesToHandles() {}
void tMiroskDatabaseRecord::HandlesToReferences() {}
void tMiroskDatabaseRecord::CollectReferences(tRecordList&) const {}

void tMiroskDatabaseRecord::referenceToHandle(RecordReference& r)
{
    if (!r.Target) {
        r.Index = -1;
        return;
    }
    auto& table = recordHandles();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == r.Target) {
            r.Index = static_cast<std::int32_t>(i);
            return;
        }
    table.push_back(r.Target);
    r.Index = static_cast<std::int32_t>(table.size() - 1);
}

void tMiroskDatabaseRecord::handleToReference(RecordReference& r)
{
    const auto& table = recordHandles();
    r.Target = r.Index >= 0 && static_cast<std::size_t>(r.Index) < table.size() ? table[r.Index] : nullptr;
}

bool SameIdentity(const tMiroskDatabaseRecord* a, const tMiroskDatabaseRecord* b)
{
    if (!a || !b)
        return !a && !b;
    if (a->IsSystem() != b->IsSystem())
        return false;
    if (a->IsSystem())
        return a->SystemNumber() == b->SystemNumber();
    return a->ExportName() == b->ExportName();
}

std::int32_t ThrowIfFailed(std::int32_t hr)
{
    if (hr < 0)
        throw hr;
    return hr;
}
