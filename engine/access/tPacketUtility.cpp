#include "engine/access/tPacketUtility.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/base/TempHeap.h"
#include "engine/macros/tMacros.h"
#include "engine/schema/tTableRows.h"
#include "engine/units/tBasicConverters.h"
#include "platform/mfc/Prompter.h"
#include "engine/base/StringHelpers.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

int PacketUtilityColumns(const tSurveyPacketDefn* d) { return d->ColumnCount() < d->FieldCount() ? d->ColumnCount() : d->FieldCount(); }

bool PacketUtilityIsObject(tPacketBase::tFieldType t) { return t >= tPacketBase::ftString && t <= tPacketBase::ftStringPointer; }

// Copies field k of the source into field j of the destination.
void PacketUtilityCopy(tSurveyPacket* destination, int j, const tSurveyPacket* source, int k, bool sameDefinition)
{
    tPacketBase::tFieldType dt = destination->FieldType(j);
    tPacketBase::tFieldType st = source->FieldType(k);
    if (dt == tPacketBase::ftString || dt == tPacketBase::ftFixedText || st == tPacketBase::ftString ||
        st == tPacketBase::ftFixedText || dt == tPacketBase::ftStringPointer) {
        tString text;
        source->GetField(k, text);
        if (dt == tPacketBase::ftStringPointer) {
            tString* copy = new tString(text);
            destination->SetField(j, tPacketBase::ftStringPointer, &copy);
        } else {
            destination->SetField(j, text);
        }
        return;
    }
    if (dt == tPacketBase::ftByteBuffer) {
        // The field holds a pointer to the source's buffer; the destination makes its own copy.
        destination->SetField(j, tPacketBase::ftByteBuffer, source->FieldAddress(k));
        return;
    }
    if (sameDefinition || !PacketUtilityIsObject(dt)) {
        if (sameDefinition) {
            destination->SetField(j, dt, source->FieldAddress(k));
        } else {
            // Plain storage: as many bytes as the destination field holds, no more than the
            // source field has.
            unsigned size = destination->FieldSize(j) < source->FieldSize(k) ? destination->FieldSize(j) : source->FieldSize(k);
            std::vector<unsigned char> bytes(destination->FieldSize(j), 0);
            std::memcpy(bytes.data(), source->FieldAddress(k), size);
            destination->SetField(j, dt, bytes.data());
        }
    }
}

}   // namespace

tPacketUtility::tPacketUtility() { SetSummarySubstitution(&tMacros::ProjectSummary); }
tPacketUtility::~tPacketUtility() = default;

int tPacketUtility::FindFieldOfType(const tSurveyPacketDefn* d, int type, int& index, int start)
{
    index = -1;
    if (!d) return 0;
    for (int i = start < 0 ? 0 : start; i < PacketUtilityColumns(d); ++i)
        if (static_cast<int>(d->SurveyFieldType(i)) == type) {
            index = i;
            return 1;
        }
    return 0;
}

int tPacketUtility::FindFieldOfType(const tSurveyPacket* p, int type, int& index, int start)
{
    return FindFieldOfType(p ? p->Definition() : nullptr, type, index, start);
}

long tPacketUtility::TableIDOfField(const tSurveyPacketDefn* d, int field)
{
    return d && field >= 0 && field < PacketUtilityColumns(d) ? d->ColumnTypeInfo(field).linkViewID : 0;
}

long tPacketUtility::TableIDOfField(const tSurveyPacket* p, int field) { return TableIDOfField(p ? p->Definition() : nullptr, field); }

int tPacketUtility::FindFieldByLinkedTable(const tSurveyPacketDefn* d, tTableType type, int& index, int start)
{
    index = -1;
    if (!d) return 0;
    tAccessContext* c = tAccessContext::Current();
    long view = c ? c->TableIDFromTableType(type) : 0;
    for (int i = start < 0 ? 0 : start; i < PacketUtilityColumns(d); ++i)
        if (d->ColumnTypeInfo(i).linkViewID == view) {
            index = i;
            return 1;
        }
    return 0;
}

int tPacketUtility::Assign(tSurveyPacket* destination, const tSurveyPacket* source, int includeRecordID, int attributeCheck,
                           int strict)
{
    if (!destination || !source) return 0;
    int first = includeRecordID ? 0 : 1;
    int count = 0;
    if (destination->Definition() == source->Definition()) {
        for (int i = first; i < destination->FieldCount(); ++i) {
            PacketUtilityCopy(destination, i, source, i, true);
            ++count;
        }
        return count;
    }
    if (attributeCheck && destination->AttributeLayoutDiffers(*source, strict)) return 0;
    const tSurveyPacketDefn* dd = destination->Definition();
    const tSurveyPacketDefn* sd = source->Definition();
    for (int j = first; j < PacketUtilityColumns(dd); ++j) {
        for (int k = first; k < PacketUtilityColumns(sd); ++k) {
            if (dd->SurveyFieldType(j) != sd->SurveyFieldType(k)) continue;
            tString dn = dd->FieldName(j), sn = sd->FieldName(k);
            if (sn == dn || sd->Caption(k) == dn || sn == dd->Caption(j)) {
                PacketUtilityCopy(destination, j, source, k, false);
                ++count;
            }
        }
    }
    return count;
}

int tPacketUtility::FindFieldByName(const tSurveyPacketDefn* d, tString name, int& index, int trim)
{
    index = -1;
    if (!d) return 0;
    if (trim) name.Trim(" ");
    for (int i = 0; i < d->FieldCount(); ++i)
        if (CaseInsensitiveCompare(d->FieldName(i), name) == 0) {
            index = i;
            return 1;
        }
    for (int i = 0; i < d->FieldCount(); ++i)
        if (CaseInsensitiveCompare(d->Caption(i), name) == 0) {
            index = i;
            return 1;
        }
    return 0;
}

int tPacketUtility::FindFieldByName(const tSurveyPacket* p, tString name, int& index, int trim)
{
    return FindFieldByName(p ? p->Definition() : nullptr, name, index, trim);
}

int tPacketUtility::PacketRecordHandle(const tSurveyPacket* packet, tRecordHandle& handle)
{
    handle = tRecordHandle();
    if (!packet || !packet->Definition() || packet->FieldCount() == 0) return 0;
    tAccessContext* c = tAccessContext::Current();
    long table = 0;
    if (c && c->Schema()) table = c->TableIDFromName(packet->Definition()->TableName());
    std::int32_t record = 0;
    if (packet->FieldType(0) == tPacketBase::ftLong) packet->GetField(0, record);
    if (table == 0 || record == 0) return 0;
    handle = tRecordHandle(table, record);
    return 1;
}

void tPacketUtility::AssignDefaults(tSurveyPacket* packet, long)
{
    if (packet) AssignPacketDefaults(*packet);
}

int tPacketUtility::Equals(const tSurveyPacket* a, const tSurveyPacket* b, int start)
{
    if (!a || !b || a->Definition() != b->Definition()) return 0;
    const tSurveyPacketDefn* d = a->Definition();
    for (int i = start < 0 ? 0 : start; i < PacketUtilityColumns(d); ++i) {
        tSurveyFieldTypes t = d->SurveyFieldType(i);
        if (IsDouble(t)) {
            double x = 0, y = 0;
            a->GetField(i, x);
            b->GetField(i, y);
            if (std::memcmp(&x, &y, sizeof x) != 0 && x != y) return 0;
        } else if (IsLong(t)) {
            std::int32_t x = 0, y = 0;
            a->GetField(i, x);
            b->GetField(i, y);
            if (x != y) return 0;
        } else if (IsString(t)) {
            tString x, y;
            a->GetField(i, x);
            b->GetField(i, y);
            if (!(x == y)) return 0;
        }
    }
    return 1;
}

int tPacketUtility::AdjustName(tSurveyPacket* packet, int viewID)
{
    tNameUtility names;
    return names.AdjustName(packet, viewID);
}



namespace {

struct ValidatePosition {
    double north = 1e308, east = 1e308;
};

ValidatePosition ValidatePointPosition(long pointID)
{
    ValidatePosition p;
    tZorPointTbl row{};
    if (pointID != 0 && tAccessTable(ttPoint).Read(pointID, &row)) {
        p.north = row.Northing;
        p.east = row.Easting;
    }
    return p;
}

double ValidateGridDistance(const ValidatePosition& a, const ValidatePosition& b)
{
    double n = a.north - b.north, e = a.east - b.east;
    return std::sqrt(n * n + e * e);
}

}   // namespace

int tPacketUtility::ValidateFields(const tSurveyPacket* packet, int& field, int& error)
{
    if (!packet || !packet->Definition()) return 1;
    tTableType type = packet->Definition()->TableType();
    if (type != ttArc && type != ttCurve) return 1;
    int fromField = -1, toField = -1;
    if (!FindFieldOfType(packet, 13, fromField) || !FindFieldOfType(packet, 14, toField)) return 0;
    std::int32_t from = 0, to = 0;
    packet->GetField(fromField, from);
    packet->GetField(toField, to);
    if (from == to) {
        AfxMessageBox(LoadStr(1209), MB_OK);
        field = toField;
        error = 1;
        return 0;
    }
    if (type == ttArc) {
        int centreField = -1, eastField = -1, northField = -1;
        if (!FindFieldOfType(packet, 15, centreField) || !FindFieldOfType(packet, 69, eastField) ||
            !FindFieldOfType(packet, 70, northField))
            return 0;
        std::int32_t centre = 0;
        double east = 1e308, north = 1e308;
        packet->GetField(centreField, centre);
        packet->GetField(eastField, east);
        packet->GetField(northField, north);
        if (centre == 0 && (east >= 1e308 || north >= 1e308)) {
            AfxMessageBox(LoadStr(1210), MB_OK);
            field = centreField;
            error = 1;
            return 0;
        }
        ValidatePosition c = centre != 0 ? ValidatePointPosition(centre) : ValidatePosition{north, east};
        double difference =
            std::fabs(ValidateGridDistance(c, ValidatePointPosition(from)) - ValidateGridDistance(c, ValidatePointPosition(to)));
        if (difference > 0.05) {
            error = 0;
            tLengthConverter length(difference);
            length.ShowUnits(1, 0);
            std::string text = LoadStr(1211);
            size_t at = text.find("%1");
            if (at != std::string::npos) text.replace(at, 2, length.AsString().str());
            return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES ? 1 : 0;
        }
        return 1;
    }
    // The two orientations are the first two "orientation" fields; the project's Curve table holds
    // them as its start and end "bearing" fields.
    int first = -1, second = -1;
    for (int type : {89, 99}) {
        FindFieldOfType(packet, type, first, 0);
        if (first >= 0) FindFieldOfType(packet, type, second, first + 1);
        if (second >= 0) break;
    }
    double a = 1e308, b = 1e308;
    if (first >= 0) packet->GetField(first, a);
    if (second >= 0) packet->GetField(second, b);
    if (a >= 1e308) {
        AfxMessageBox(LoadStr(1212), MB_OK);
        field = first;
        error = 1;
        return 0;
    }
    if (b >= 1e308) {
        AfxMessageBox(LoadStr(1213), MB_OK);
        field = second;
        error = 1;
        return 0;
    }
    return 1;
}
