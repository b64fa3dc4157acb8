// The framework's typed exchange of whole numbers: layers and styles by name in a list, every
// other type through its converter.
#include "framework/app/tDesktop.h"

#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The records of a layer or style type as (id, name), in the table's order; false for other types.
bool desktopListRecords(int type, std::vector<std::pair<long, std::string>>& records)
{
    switch (type) {
    case 19:
        if (tLayerNameLib* layers = tLayerNameLib::Current())
            for (const tLayerNameLib::Row& row : layers->Rows()) records.emplace_back(row.id, row.name);
        return true;
    case 20:
    case 21:
    case 22: {
        std::unique_ptr<tEntityStyleLib> library;
        if (type == 20)
            library = std::make_unique<tPointStyleLib>();
        else if (type == 21)
            library = std::make_unique<tLineStyleLib>();
        else
            library = std::make_unique<tTextStyleLib>();
        for (const auto& style : library->Styles()) records.emplace_back(style->ID(), style->Name());
        return true;
    }
    default:
        return false;
    }
}

template <class List>
void desktopExchangeList(List& list, CDataExchange* pDX, const std::vector<std::pair<long, std::string>>& records,
                         long& value, long none)
{
    if (pDX->m_bSaveAndValidate) {
        const int at = list.GetCurSel();
        value = at >= 0 ? static_cast<long>(list.GetItemData(at)) : none;
        return;
    }
    list.ResetContent();
    for (const auto& [id, name] : records) {
        const int at = list.AddString(name.c_str());
        if (at >= 0) list.SetItemData(at, static_cast<DWORD_PTR>(id));
    }
    // Found by data after filling: a sorted list moves items as it grows.
    int selected = -1;
    for (int i = 0; i < list.GetCount() && selected < 0; ++i)
        if (static_cast<long>(list.GetItemData(i)) == value) selected = i;
    list.SetCurSel(selected);
}

} // namespace

void tDesktop::DDX(int type, CDataExchange* pDX, int id, long& value, long flags)
{
    std::vector<std::pair<long, std::string>> records;
    if (!desktopListRecords(type, records)) {
        DDX_LongOfType(pDX, id, type, value, flags);
        return;
    }
    CWnd* control = pDX->PrepareCtrlWnd(id);
    const long none = type == 19 ? 0 : -1;
    if (auto* combo = dynamic_cast<CComboBox*>(control))
        desktopExchangeList(*combo, pDX, records, value, none);
    else if (auto* list = dynamic_cast<CListBox*>(control))
        desktopExchangeList(*list, pDX, records, value, none);
    else
        pDX->Fail();
}
