#pragma once
// tTableQuery: the table and record look-up service of the open project. It answers which view,
// table, name, caption or definition belongs to a table type, a name or a caption, counts rows,
// follows chains of sub-records, and reads single rows and records by identifier through caches
// of its own (the point rows apart from the others), which every deletion and the closing of the
// project throw away.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tContextUser.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <memory>
#include <vector>

class tSchema;
class tSurveyPacket;
class tPacketRS;
class tTableRS;
class tTableRSCache;
class tViewRS;
template <class T>
class tBufferTemplate;
namespace ado {
class Statement;
}

// The stored application queries, selected by view type among the views of packet class 8.
enum tApplicationQuery : int { aqNone = 0 };

class tTableQuery : public tMasterContextUser {
public:
    using RecordFilter = int (*)(int view, int recordID, void* data);

    tTableQuery();
    ~tTableQuery() override;

    // The schema of the open project; null while none is open.
    static const tSchema* CurrentSchema();

    // ---- identifiers and definitions
    static long NormalizeViewID(long view);
    const tSurveyPacketDefn* Definition(long view);
    const tSurveyPacketDefn* ParametersDefinition(long view);
    tSurveyPacketClass Class(long view) const;
    tString TableName(long view);
    tString TableCaption(long view);
    tString TableDescription(long view);
    static long TableID(long view);
    static long TableID(const tString& name);
    static long TableIDFromCaption(const tString& caption);
    static long TableIDFromTableType(tTableType type);
    static long ViewIDFromTableType(tTableType type);
    static long ViewIDFromQueryID(tApplicationQuery query);
    static tTableType TableTypeFromViewID(long view);
    long ViewID(long viewType, long tableID);
    long PointTableID();
    long LineTableID();
    long ArcTableID();
    long CurveTableID();
    long TextTableID();
    long PointStyleTableID();
    long LineStyleTableID();
    long TextStyleTableID();
    tString NameColumnName(long view);
    tString HandleColumnName(long view);
    tString QuoteName(const tString& name);
    long SubTableID(long view, long table, int field);
    int CanBeSubRecordOf(int parentView, int childView, int markedOnly, std::vector<std::int32_t>* chain, int nested);

    // ---- counts and project values
    long RecordCount(tTableType type);
    long RecordCount(long view);
    long RecordCount(tViewRS* rs);
    tString AutoPointName() const { return autoPointName_; }
    void AutoPointName(const tString& name) { autoPointName_ = name; }
    long DefaultQuality() const { return defaultQuality_; }
    void DefaultQuality(long quality) { defaultQuality_ = static_cast<std::int32_t>(quality); }

    // ---- rows and records
    int RowData(tTableType type, long recordID, void* destination);
    // A copy of the row that lives until the next row read of the same kind; null when none.
    void* RowData(tTableType type, long recordID);
    tTableRS* GetCacheRS(tTableType type);
    // The record as a packet of its view's definition; null when none. The query owns the packet,
    // which lives until the next look-up of a point (or of any other record): callers never delete it.
    tSurveyPacket* RecordData(tRecordHandle handle);
    int RecordName(int view, long recordID, tString& name, int nullText);
    int RecordName(tRecordHandle handle, tString& name, int nullText);
    tString RecordName(int view, long recordID, int nullText);
    tString RecordName(tRecordHandle handle, int nullText);
    int RecordHandle(int view, const tString& name, long& recordID, RecordFilter filter, void* data);
    int RecordHandle(int view, const tString& name, long& recordID);
    long RecordHandle(int view, const tString& name);
    t3DCoord Location(tRecordHandle handle);
    t3DCoord Location(long pointID);
    int IndependentNEELocation(long pointID, tNEE* nee, int* horizontalFound, int* verticalFound);
    // The point's WGS-84 position through a world coordinate of the project's system; 1 when it
    // could be computed.
    int WGSLocation(long pointID, tLLH& llh);
    // The WGS-84 position the point's own observations give (null components where none); 0 when
    // the point does not exist or no component is known.
    int IndependentWGSLocation(long pointID, tLLH* llh, int* horizontalFound, int* verticalFound);
    int Quality(long pointID);

    // Drops every cached row, record set and packet (after a deletion and at project close).
    void ResetCaches();
    // Whether the service is subscribed to the change publisher.
    int Subscribed() const { return subscribed_; }

private:
    void EnsureSubscribed();
    static void OnCRUDEvent(void* self, tCRUDEvent* event);
    tPacketRS* FindPacketRS(long view);
    tString RowSQL(long table, long recordID) const;
    bool Appended(tTableType type) const;
    int ReadRowDirectly(tTableRS* rs, long recordID);
    const tSurveyPacketDefn* DefinitionOf(long view) const;
    int PointIDsNamed(int view, const tString& name, std::vector<long>& ids);

    struct PointCache {
        _variant_t bookmarks[256];
        std::int32_t ids[256] = {};
    };
    struct GeneralCache {
        _variant_t bookmarks[256];
        std::int32_t ids[256] = {};
        std::int32_t types[256] = {};
    };
    PointCache pointCache_;
    GeneralCache generalCache_;
    tTableRSCache* rsCache_ = nullptr;
    std::int32_t subscribed_ = 0;
    tSurveyPacket* generalPacket_ = nullptr;
    tSurveyPacket* pointPacket_ = nullptr;
    std::int32_t pointTableID_ = 0;
    std::vector<tPacketRS*> packetRSs_;
    // Table types with rows appended since the last reset. The cached record sets show the
    // current values of the rows they opened with but not rows added after they opened: a row
    // of such a type that they do not hold is read on its own.
    std::vector<std::int32_t> appendedTypes_;
    std::vector<unsigned char> pointRowCopy_;
    std::vector<unsigned char> generalRowCopy_;
    tString autoPointName_;
    std::int32_t defaultQuality_ = 3;
    // The prepared look-up of points by name, and the connection it was prepared on.
    std::unique_ptr<ado::Statement> pointsNamed_;
    const void* pointsNamedConnection_ = nullptr;
};
