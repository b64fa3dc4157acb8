// The framework's typed data exchange and text limits by survey field type.
#include "framework/app/tDesktop.h"

#include "engine/access/tPacketUtility.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <algorithm>
#include <cstring>

namespace {

KodrinClient* desktopDDXClient()
{
    if (KodrinClient* client = tDesktop::Client()) return client;
    return KodrinClient::InternalClient();
}

// The type conversion library of the client, or the process's library when there is none.
tTypeConversionLibrary* desktopDDXLibrary()
{
    KodrinClient* client = desktopDDXClient();
    tTypeConversionLibrary* library = client ? client->TypeCvtLib() : nullptr;
    return library ? library : tTypeConversionLibrary::GetLibrary();
}

tTypeConverterBase* desktopDDXConverter(int type)
{
    tTypeConversionLibrary* library = desktopDDXLibrary();
    return library ? library->Cvtr(static_cast<tSurveyFieldTypes>(type)) : nullptr;
}

// The converter as one of the value type; without one the exchange fails on the control.
template <class T>
const tTypedConverterBase<T>& desktopDDXTyped(CDataExchange* pDX, int id, int type)
{
    auto* converter = dynamic_cast<tTypedConverterBase<T>*>(desktopDDXConverter(type));
    if (!converter) {
        pDX->PrepareCtrl(id);
        pDX->Fail();
    }
    return *converter;
}

} // namespace

void tDesktop::DDX(int type, CDataExchange* pDX, int id, double& value, long flags)
{
    // Reals are exchanged even before the project's type settings exist: the library then gives
    // the plain converter of the type's quantity.
    tTypeConversionLibrary* library = desktopDDXLibrary();
    const tTypedConverterBase<double>* converter =
        type >= 0 && type < kSurveyFieldTypeCount ? library->RealValueCvtr(static_cast<tSurveyFieldTypes>(type)) : nullptr;
    if (!converter) {
        pDX->PrepareCtrl(id);
        pDX->Fail();
    }
    converter->DDX(pDX, id, value, static_cast<int>(flags));
}

void tDesktop::DDX(int type, CDataExchange* pDX, int id, char* buffer, int size, long flags)
{
    if (!buffer || size <= 0) return;
    tString text(buffer, static_cast<int>(strnlen(buffer, static_cast<size_t>(size))));
    desktopDDXTyped<tString>(pDX, id, type).DDX(pDX, id, text, static_cast<int>(flags));
    if (!pDX->m_bSaveAndValidate) return;
    const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.GetString(), n);
    buffer[n] = '\0';
}

void tDesktop::SetLimitText(CDataExchange* pDX, int id, int tableType, int fieldType, int limit)
{
    CWnd* control = pDX ? pDX->PrepareCtrlWnd(id) : nullptr;
    if (!control) return;
    int most = limit > 0 ? limit : 0;
    if (KodrinClient* client = desktopDDXClient(); client && client->TableQuery()) {
        const long view = tTableQuery::ViewIDFromTableType(static_cast<tTableType>(tableType));
        const tSurveyPacketDefn* definition = view > 0 ? client->TableQuery()->Definition(view) : nullptr;
        int field = -1;
        if (definition && tPacketUtility::FindFieldOfType(definition, fieldType, field) && field >= 0) {
            const int width = static_cast<int>(definition->FieldSize(field)) - 1;
            if (width > 0) most = most > 0 ? std::min(most, width) : width;
        }
    }
    if (most <= 0) return;
    if (auto* edit = dynamic_cast<CEdit*>(control))
        edit->SetLimitText(static_cast<UINT>(most));
    else if (auto* combo = dynamic_cast<CComboBox*>(control))
        combo->LimitText(most);
}

int tDesktop::IsPointID(int type)
{
    return ::IsPointID(static_cast<tSurveyFieldTypes>(type));
}
