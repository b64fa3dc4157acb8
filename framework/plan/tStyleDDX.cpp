// Data exchange of new layer and style names.
#include "framework/plan/tStyleDDX.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tColourLib.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tStyleComboBox.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <vector>
#include <string>

namespace {

void styleNameRefuse(CDataExchange* pDX, long flags, const tString& message)
{
    if (flags & 0x08) return;
    if (!(flags & 0x40)) AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// kind: "layer", "point style", ...; holder: the id of the record that has the name, or none.
void styleNameExchange(CDataExchange* pDX, int id, tString& name, long flags, const char* kind,
                       const std::function<int(const std::string&)>& validFormat,
                       const std::function<bool(const std::string&)>& usedByAnother)
{
    CString text = name;
    DDX_Text(pDX, id, text);
    if (!pDX->m_bSaveAndValidate) return;
    text.Trim(" \t");
    if (!text.IsEmpty()) {
        if (!validFormat(text.GetString())) {
            styleNameRefuse(pDX, flags, tString("A ") + kind + " name may not hold [, |, ] or a double quote.");
            return;
        }
        if (usedByAnother(text.GetString())) {
            styleNameRefuse(pDX, flags, tString("Another ") + kind + " is already called \"" + text + "\".");
            return;
        }
    }
    name = text;
}

void styleNameOfLibrary(CDataExchange* pDX, int id, tString& name, long handle, long flags, const char* kind,
                        const tEntityStyleLib& library)
{
    styleNameExchange(pDX, id, name, flags, kind, &tEntityStyleLib::ValidNameFormat, [&](const std::string& n) {
        const std::int32_t holder = library.Handle(n);
        return holder != -1 && holder != handle;
    });
}

// The fonts text styles offer; the drawing layer finds each through the system's font matching.
constexpr const char* kStyleFonts[] = {"Arial",       "Courier New", "DejaVu Sans", "DejaVu Sans Mono",
                                       "DejaVu Serif", "Tahoma",     "Times New Roman", "Verdana"};

// The dialog's combo box of the id; a missing control or one of another kind fails the exchange.
CComboBox& styleListBox(CDataExchange* pDX, int id)
{
    auto* box = dynamic_cast<CComboBox*>(pDX->PrepareCtrlWnd(id));
    if (!box) pDX->Fail();
    return *box;
}

void styleListRefuse(CDataExchange* pDX, const char* message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The list is made the owner-drawn style list of its kind first, so its items show their pictures.
template <class Lib>
void styleListFill(CDataExchange* pDX, int id, tStyleComboBox::Kind kind, std::int32_t (*idOf)(const std::string&))
{
    tStyleComboBox::Attach(pDX->m_pDlgWnd, static_cast<UINT>(id), kind);
    CComboBox& box = styleListBox(pDX, id);
    if (box.GetCount() > 0) return;
    for (int i = 0; i < Lib::Count(); ++i) {
        const std::string name = Lib::Name(i);
        box.SetItemData(box.AddString(name.c_str()), static_cast<DWORD_PTR>(idOf(name)));
    }
}

void styleNameListExchange(CDataExchange* pDX, int id, tString& name, const char* refusal)
{
    CComboBox& box = styleListBox(pDX, id);
    if (pDX->m_bSaveAndValidate) {
        const int sel = box.GetCurSel();
        if (sel < 0) styleListRefuse(pDX, refusal);
        name = box.GetLBText(sel);
        return;
    }
    if (name.IsEmpty()) {
        box.SetCurSel(-1);
        return;
    }
    int at = box.FindStringExact(-1, name.GetString());
    if (at < 0) at = box.AddString(name.GetString());
    box.SetCurSel(at);
}

std::string colourItemName(std::uint32_t value)
{
    char text[40];
    if (tColourLib::IsSystemColour(value))
        std::snprintf(text, sizeof text, "System colour %u", value & 0xFFu);
    else
        std::snprintf(text, sizeof text, "RGB %u, %u, %u", value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu);
    return text;
}

} // namespace

void DDX_ColourControl(CDataExchange* pDX, int id)
{
    styleListFill<tColourLib>(pDX, id, tStyleComboBox::kColours, [](const std::string& n) { return static_cast<std::int32_t>(tColourLib::ColourID(n)); });
}

void DDX_LinetypeControl(CDataExchange* pDX, int id) { styleListFill<tLinetypeLib>(pDX, id, tStyleComboBox::kLinetypes, &tLinetypeLib::LinetypeID); }

void DDX_SymbolControl(CDataExchange* pDX, int id) { styleListFill<tSymbolPatternLib>(pDX, id, tStyleComboBox::kSymbols, &tSymbolPatternLib::PatternID); }

void DDX_FontControl(CDataExchange* pDX, int id)
{
    CComboBox& box = styleListBox(pDX, id);
    if (box.GetCount() > 0) return;
    for (const char* font : kStyleFonts) box.AddString(font);
}

void DDX_Linetype(CDataExchange* pDX, int id, tString& name)
{
    styleNameListExchange(pDX, id, name, "Choose a line type.");
}

void DDX_Symbol(CDataExchange* pDX, int id, tString& name) { styleNameListExchange(pDX, id, name, "Choose a symbol."); }

void DDX_ColourID(CDataExchange* pDX, int id, long& colour)
{
    CComboBox& box = styleListBox(pDX, id);
    if (pDX->m_bSaveAndValidate) {
        const int sel = box.GetCurSel();
        if (sel < 0) styleListRefuse(pDX, "Choose a colour.");
        colour = static_cast<long>(static_cast<std::uint32_t>(box.GetItemData(sel)));
        return;
    }
    const auto value = static_cast<std::uint32_t>(colour);
    for (int i = 0; i < box.GetCount(); ++i)
        if (static_cast<std::uint32_t>(box.GetItemData(i)) == value) {
            box.SetCurSel(i);
            return;
        }
    const int at = box.AddString(colourItemName(value).c_str());
    box.SetItemData(at, static_cast<DWORD_PTR>(value));
    box.SetCurSel(at);
}

void DDX_NewLayerName(CDataExchange* pDX, int id, tString& name, long handle)
{
    tLayerNameLib* layers = tLayerNameLib::Current();
    styleNameExchange(pDX, id, name, 0, "layer", &tLayerNameLib::ValidNameFormat, [&](const std::string& n) {
        const std::int32_t holder = layers ? layers->Handle(n) : 0;
        return holder != 0 && holder != handle;
    });
}

void DDX_NewPointStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags)
{
    styleNameOfLibrary(pDX, id, name, handle, flags, "point style", tPointStyleLib());
}

void DDX_NewLineStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags)
{
    styleNameOfLibrary(pDX, id, name, handle, flags, "line style", tLineStyleLib());
}

void DDX_NewTextStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags)
{
    styleNameOfLibrary(pDX, id, name, handle, flags, "text style", tTextStyleLib());
}

void DDX_EntityStyleDimension(CDataExchange* pDX, int id, double& value, int space)
{
    if (space == 1)
        DDX_Length(pDX, id, value, 0);
    else
        DDX_Double(pDX, id, value, 0);
}

// ---- text style and layer lists and ids ----------------------------------------------------------
namespace style_ddx_lists {

void Fill(CComboBox& combo, std::vector<std::pair<std::string, std::int32_t>> items, int sorted)
{
    if (sorted)
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            return CString(a.first.c_str()).CompareNoCase(b.first.c_str()) < 0;
        });
    combo.ResetContent();
    for (const auto& item : items) {
        const int at = combo.AddString(item.first.c_str());
        if (at >= 0) combo.SetItemData(at, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(item.second)));
    }
}

CComboBox* ComboOf(CDataExchange* pDX, int id)
{
    return dynamic_cast<CComboBox*>(pDX->PrepareCtrlWnd(id));
}

void Refuse(CDataExchange* pDX, const tString& message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

void Exchange(CDataExchange* pDX, int id, long& value, const std::function<std::string(std::int32_t)>& nameOf,
              const std::function<std::int32_t(const std::string&)>& idOf, bool unknownGivesZero, const char* kind)
{
    CComboBox* combo = ComboOf(pDX, id);
    if (!combo) return;
    if (!pDX->m_bSaveAndValidate) {
        const std::string name = value != 0 ? nameOf(static_cast<std::int32_t>(value)) : std::string();
        const int at = name.empty() ? -1 : combo->FindStringExact(-1, name.c_str());
        combo->SetCurSel(at);
        if (at < 0) combo->SetWindowText(name.c_str());
        return;
    }
    CString text;
    combo->GetWindowText(text);
    text.Trim(" \t");
    if (text.IsEmpty()) {
        value = 0;
        return;
    }
    const std::int32_t found = idOf(text.GetString());
    if (found > 0) {
        value = found;
        return;
    }
    if (unknownGivesZero) {
        value = 0;
        return;
    }
    Refuse(pDX, tString("No ") + kind + " is named \"" + tString(text.GetString()) + "\".");
}

} // namespace style_ddx_lists

void DDU_BuildTextStyleList(CComboBox& combo, int sorted)
{
    std::vector<std::pair<std::string, std::int32_t>> items;
    if (tTextStyleLib* library = tDesktop::TheTextStyleLib())
        for (const auto& style : library->Styles()) items.emplace_back(style->Name(), style->ID());
    style_ddx_lists::Fill(combo, std::move(items), sorted);
}

void DDU_BuildLineStyleList(CComboBox& combo, int sorted)
{
    std::vector<std::pair<std::string, std::int32_t>> items;
    if (tLineStyleLib* library = tDesktop::TheLineStyleLib())
        for (const auto& style : library->Styles()) items.emplace_back(style->Name(), style->ID());
    style_ddx_lists::Fill(combo, std::move(items), sorted);
}

void DDU_BuildPointStyleList(CComboBox& combo, int sorted)
{
    std::vector<std::pair<std::string, std::int32_t>> items;
    if (tPointStyleLib* library = tDesktop::ThePointStyleLib())
        for (const auto& style : library->Styles()) items.emplace_back(style->Name(), style->ID());
    style_ddx_lists::Fill(combo, std::move(items), sorted);
}

void DDU_BuildLayerList(CComboBox& combo, int sorted)
{
    std::vector<std::pair<std::string, std::int32_t>> items;
    if (tLayerNameLib* layers = tDesktop::TheLayerNames())
        for (const auto& row : layers->Rows()) items.emplace_back(row.name, row.id);
    style_ddx_lists::Fill(combo, std::move(items), sorted);
}

void DDX_TextStyleID(CDataExchange* pDX, int id, long& styleID, long flags)
{
    tTextStyleLib* library = tDesktop::TheTextStyleLib();
    style_ddx_lists::Exchange(
        pDX, id, styleID, [&](std::int32_t v) { return library ? library->Name(v) : std::string(); },
        [&](const std::string& name) { return library ? library->Handle(name) : -1; }, (flags & 0x01) != 0,
        "text style");
}

void DDX_LayerID(CDataExchange* pDX, int id, long& layerID, long flags)
{
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    style_ddx_lists::Exchange(
        pDX, id, layerID, [&](std::int32_t v) { return layers ? layers->Name(v) : std::string(); },
        [&](const std::string& name) { return layers ? layers->Handle(name) : 0; }, (flags & 0x10) != 0, "layer");
}
