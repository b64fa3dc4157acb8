#pragma once
// Feature attribute views (packet class 3, table type 70), the items of feature menu columns and
// the project-wide index from a point to its attribute rows. The map is built on first use and
// dropped whenever attribute data changes (or the project closes); the next query rebuilds it.
#include "engine/base/tString.h"
#include "engine/db/tLumaricPublisher.h"

#include <unordered_map>
#include <memory>
#include <vector>

class tSurveyPacket;
class tPacketRS;
class tSurveyPacketDefn;
struct tColumnTypeInfo;
class tArrayOfStrings;

// One view and its definition (owned by the schema).
class tViewItem {
public:
    explicit tViewItem(long viewID);
    long ViewID() const { return viewID_; }
    const tSurveyPacketDefn* Definition() const { return definition_; }
    // A new packet record set on the view, open as a dynaset (needs the project server's client);
    // the caller gives it back with DeletePacket.
    tPacketRS* Packet() const;
    static void DeletePacket(tPacketRS* recordSet);
    // Reads every row of the view as packets (the caller owns them), in the view's row order.
    void ReadPackets(std::vector<tSurveyPacket*>& packets) const;

private:
    long viewID_;
    const tSurveyPacketDefn* definition_;
};

enum tAttMenuValueType : int { amvStored = 0, amvSecond = 1, amvThird = 2 };

class tAttUtil {
public:
    // Appends one item for every view of packet class 3, in view order.
    static void GetFeatureViewIds(std::vector<std::unique_ptr<tViewItem>>& items);
    // Appends the stored value of every menu item of the column.
    static void GetMenuItems(const tColumnTypeInfo* column, tArrayOfStrings& values);
    // The first, second or third text of the item; empty for any other value type.
    static tString GetMenuItem(const tColumnTypeInfo* column, unsigned item, tAttMenuValueType type);
};

class tPointAttributeMap {
public:
    // Subscribes, once built, to the change events of the publisher (none: the internal client's).
    explicit tPointAttributeMap(tCRUDPublisher* publisher = nullptr);
    ~tPointAttributeMap();
    tPointAttributeMap(const tPointAttributeMap&) = delete;
    tPointAttributeMap& operator=(const tPointAttributeMap&) = delete;

    // The attribute row at the index of the point's list (view order, then row order); null when
    // there is none. The packet stays the map's until it is cleared.
    const tSurveyPacket* GetAttribute(long pointID, long index);
    long AttributeTableCount();
    long AttributeCount();
    int IsBuilt() const { return isBuilt_; }
    void Clear();

private:
    void Build();
    static void OnChange(void* map, tCRUDEvent* event);

    tCRUDPublisher* publisher_;
    tCRUDPublisher* subscribedTo_ = nullptr;
    std::unordered_map<long, std::vector<std::unique_ptr<tSurveyPacket>>> byPoint_;
    int isBuilt_ = 0;
    long tableCount_ = 0;
    long attributeCount_ = 0;
};
