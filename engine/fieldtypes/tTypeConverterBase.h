#pragma once
// The converter of one survey field type: it formats values of the type for display, parses them
// back, exchanges them with a dialog control and fills choice lists. Every converter derives from
// tTypeConverterBase; the type conversion library owns them, one per field type.

#include "engine/base/tString.h"
#include "engine/records/tSurveyFieldTypes.h"

class CComboBox;
class CDataExchange;
class CListBox;
class tSurveyPacket;

class tTypeConverterBase {
public:
    explicit tTypeConverterBase(tSurveyFieldTypes type) : m_type(type) {}
    virtual ~tTypeConverterBase();
    tTypeConverterBase(const tTypeConverterBase&) = delete;
    tTypeConverterBase& operator=(const tTypeConverterBase&) = delete;

    tSurveyFieldTypes FieldType() const { return m_type; }

    // Fill a choice list with the values of the type. This form empties the control and adds
    // nothing; the current text, the packet and the sort flag are not used.
    virtual void DDU_BuildList(CListBox& list, const tString& current, tSurveyPacket* packet, int sort) const;
    virtual void DDU_BuildList(CComboBox& combo, const tString& current, tSurveyPacket* packet, int sort) const;

protected:
    virtual void AssertValid() const {}

    // Empties the control and adds the texts in array order.
    static void DDU_AddList(CComboBox& combo, const tArrayOfStrings& texts);
    static void DDU_AddList(CListBox& list, const tArrayOfStrings& texts);

private:
    tSurveyFieldTypes m_type;
};

// Validation of an edit control against a list of texts: when saving, a text not equal (byte for
// byte) to one of the texts is refused with a message and the exchange fails.
void DDV_TextInList(CDataExchange* pDX, int id, const tArrayOfStrings& texts);
