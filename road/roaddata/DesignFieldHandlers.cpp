/*
 * Turns a pick in the plan into text for an element name edit. Start stores the model and
 * selection and rewinds a 1-based cursor. GetFieldValues goes on from that cursor until one entry
 * yields a name, so repeated calls walk through the selection.
 */
#include "road/roaddata/DesignFieldHandlers.h"

#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"

bool TRDDEFieldHandlers::HandlesFieldType(field_types fieldType) const { return fieldType == ed_rd_browse_element_name; }

TFFIFieldHandlers* TRDDEFieldHandlers::HandlerFor(field_types fieldType)
{
    return HandlesFieldType(fieldType) ? this : nullptr;
}

void TRDDEFieldHandlers::Start(void* model, void* selection)
{
    model_ = model;
    selection_ = selection;
    next_ = 1;
    started_ = 1;
}

bool TRDDEFieldHandlers::GetFieldValues(TFFIInfoPacket& packet)
{
    if (packet.FieldType != ed_rd_browse_element_name || !started_) return false;
    const TRoadDataSeams& s = RoadDataSeams();
    const int count = s.SelectionCount ? s.SelectionCount(selection_) : 0;
    while (next_ <= count) {
        // The cursor moves on before the checks, so an entry that is skipped or cannot be read is
        // not tried again by the next call.
        const int index = next_++;
        int kind = 0;
        std::int32_t id = 0, key = 0;
        if (!s.SelectionEntry || !s.SelectionEntry(selection_, index, kind, id)) continue;
        if (!((kind >= 2 && kind <= 6) || kind == 23)) continue;
        if (!s.EntityRecordKey || !s.EntityRecordKey(model_, kind, id, key)) continue;
        int keyKind = 0;
        std::int32_t number = 0;
        SplitRecordKey(key, keyKind, number);
        TemplateElementRecord r;
        // A key of another kind, or an element that cannot be read, does not end the search.
        if (keyKind == 6 && TemplateReadElement(number, r)) {
            packet.SetText(TemplateRecordName(r));
            return true;
        }
    }
    return false;
}

TRDDEFieldHandlers& DesignDataFieldHandlers()
{
    static TRDDEFieldHandlers handlers;
    return handlers;
}
