#include "engine/access/tPointAttributeMap.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Ado.h"

tViewItem::tViewItem(long viewID) : viewID_(viewID)
{
    tAccessContext* c = tAccessContext::Current();
    definition_ = c ? c->Definition(viewID) : nullptr;
}

tPacketRS* tViewItem::Packet() const
{
    auto* rs = new tPacketRS(static_cast<int>(viewID_));
    rs->OpenDynaset(3);
    return rs;
}

void tViewItem::DeletePacket(tPacketRS* recordSet)
{
    if (!recordSet) return;
    recordSet->Close();
    delete recordSet;
}

void tViewItem::ReadPackets(std::vector<tSurveyPacket*>& packets) const
{
    tAccessContext* c = tAccessContext::Current();
    if (!definition_ || !c || !c->Connection()) return;
    ado::RecordsetPtr rs = c->Connection()->Execute("SELECT * FROM [" + definition_->TableName().str() + "]");
    long fields = rs->GetFields().Count();
    for (; !rs->EndOfFile(); rs->MoveNext()) {
        tSurveyPacket* packet = definition_->Generate();
        for (int f = 0; f < definition_->FieldCount() && f < fields; ++f)
            StoreValueInPacket(*packet, f, rs->GetField(static_cast<long>(f)).Value());
        packets.push_back(packet);
    }
}

void tAttUtil::GetFeatureViewIds(std::vector<std::unique_ptr<tViewItem>>& items)
{
    tAccessContext* c = tAccessContext::Current();
    const tSchema* schema = c ? c->Schema() : nullptr;
    if (!schema) return;
    for (int i = 0; i < schema->ViewCount(); ++i)
        if (schema->View(i)->Class() == spcFeatureTable) items.push_back(std::make_unique<tViewItem>(i));
}

void tAttUtil::GetMenuItems(const tColumnTypeInfo* column, tArrayOfStrings& values)
{
    if (!column) return;
    for (const tFeatureMenuItem& item : column->menuItems) values.Add(item.value);
}

tString tAttUtil::GetMenuItem(const tColumnTypeInfo* column, unsigned item, tAttMenuValueType type)
{
    if (!column || item >= column->menuItems.size()) return tString();
    const tFeatureMenuItem& m = column->menuItems[item];
    switch (type) {
    case amvStored: return m.value;
    case amvSecond: return m.text2;
    case amvThird: return m.text3;
    default: return tString();
    }
}

tPointAttributeMap::tPointAttributeMap(tCRUDPublisher* publisher) : publisher_(publisher) {}

tPointAttributeMap::~tPointAttributeMap() { Clear(); }

void tPointAttributeMap::Build()
{
    if (isBuilt_) return;
    tableCount_ = 0;
    attributeCount_ = 0;
    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    std::vector<tSurveyPacket*> rows;
    for (const auto& view : views) {
        ++tableCount_;
        view->ReadPackets(rows);
    }
    attributeCount_ = static_cast<long>(rows.size());
    byPoint_.clear();
    byPoint_.reserve(static_cast<size_t>(attributeCount_ + attributeCount_ / 5 + 1));
    for (tSurveyPacket* p : rows) {
        std::int32_t point = 0;
        if (p->FieldCount() > 1) p->GetField(1, point);
        byPoint_[point].emplace_back(p);
    }
    isBuilt_ = 1;
    tCRUDPublisher* publisher = publisher_;
    if (!publisher && KodrinClient::IsValid()) publisher = &KodrinClient::InternalClient()->CRUDPublisher();
    if (publisher) {
        publisher->Subscribe(this, &tPointAttributeMap::OnChange);
        subscribedTo_ = publisher;
    }
}

void tPointAttributeMap::Clear()
{
    if (!isBuilt_) return;
    if (subscribedTo_) subscribedTo_->Unsubscribe(this, &tPointAttributeMap::OnChange);
    subscribedTo_ = nullptr;
    byPoint_.clear();
    isBuilt_ = 0;
    attributeCount_ = 0;
}

void tPointAttributeMap::OnChange(void* object, tCRUDEvent* event)
{
    auto* map = static_cast<tPointAttributeMap*>(object);
    if (!map->isBuilt_ || !event) return;
    int kind = event->Kind();
    if (kind == 0) {
        map->Clear();
        return;
    }
    if (kind == 3 || kind == 4 || kind == 5) {
        int type = event->Handle().TableType();
        if (type == 69 || type == 70 || type == 71) map->Clear();
    }
}

const tSurveyPacket* tPointAttributeMap::GetAttribute(long pointID, long index)
{
    Build();
    auto it = byPoint_.find(pointID);
    if (it == byPoint_.end() || index < 0 || index >= static_cast<long>(it->second.size())) return nullptr;
    return it->second[static_cast<size_t>(index)].get();
}

long tPointAttributeMap::AttributeTableCount()
{
    Build();
    return tableCount_;
}

long tPointAttributeMap::AttributeCount()
{
    Build();
    return attributeCount_;
}
