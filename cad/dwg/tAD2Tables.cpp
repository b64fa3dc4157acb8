#include "cad/dwg/tAD2Tables.h"

#include "cad/dwg/tAD2Caches.h"
#include "cad/dwg/tAD2Exchange.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/base/StringHelpers.h"
#include "engine/units/tMapTables.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <cstring>

namespace {

void CopyField(char* field, std::size_t size, const tString& text)
{
    _tlstrcpyn(field, text.GetString(), static_cast<int>(size));
}

void LayerDefaults(dwg::LayerEntry& e)
{
    std::memset(&e, 0, sizeof e);
    if (dwg::Drawing* d = tAD2Exchange::CurrentDrawing()) dwg::EntryDefaults(d, &e);
    else e.colour = 7;
}

// Leading white space and trailing blanks off.
tString TrimSpec(const tString& s)
{
    std::string t(s.GetString());
    std::size_t b = 0;
    while (b < t.size() && (t[b] == ' ' || t[b] == '\t' || t[b] == '\r' || t[b] == '\n')) ++b;
    std::size_t e = t.size();
    while (e > b && t[e - 1] == ' ') --e;
    return tString(t.substr(b, e - b));
}

}  // namespace

// ---- layers -------------------------------------------------------------------------------------

tAD2LayerEntry::tAD2LayerEntry(const tString& name)
{
    LayerDefaults(m_entry);
    CopyField(m_entry.name, 512, name.IsEmpty() ? name : ToSymbolName(name));
    m_entry.handle = AD2NullHandle();
}

tAD2LayerEntry::tAD2LayerEntry(const tMapLayer& planLayer)
{
    LayerDefaults(m_entry);
    CopyField(m_entry.name, 512, ToSymbolName(tString(planLayer.NameText()).Upper()));
    m_entry.handle = AD2NullHandle();
    m_entry.colour = 7;
    tLayerNameLib* layers = tLayerNameLib::Current();
    tMapLayer* projectLayer = layers ? layers->QuastelLayer(planLayer.LayerID()) : nullptr;
    tLineStyleLib* styles = tDesktop::TheLineStyleLib();
    if (projectLayer && styles && projectLayer->LineStyleID() > 0) {
        if (std::unique_ptr<tEntityStyle> style = styles->Style(projectLayer->LineStyleID()))
            m_entry.colour = static_cast<std::int16_t>(tAutoCADColours::GetAutoCADColour(style->Colour()));
    }
}

tString tAD2LayerEntry::Name() const { return tString(m_entry.name); }

void tAD2LayerEntry::AddToDrawing()
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    tAD2Exchange::ThrowIfToolkitFailed(dwg::NewHandle(d, &m_entry.handle));
    tAD2Exchange::ThrowIfToolkitFailed(dwg::AddEntry(d, &m_entry));
}

// ---- linetypes ----------------------------------------------------------------------------------

tAD2LinetypeEntry::tAD2LinetypeEntry(const tString& name, const tString& description)
{
    std::memset(&m_entry, 0, sizeof m_entry);
    if (dwg::Drawing* d = tAD2Exchange::CurrentDrawing()) dwg::EntryDefaults(d, &m_entry);
    CopyField(m_entry.name, 512, name);
    CopyField(m_entry.description, 512, description);
    m_entry.handle = AD2NullHandle();
}

tString tAD2LinetypeEntry::Name() const { return tString(m_entry.name); }

void tAD2LinetypeEntry::AddToDrawing()
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    tAD2Exchange::ThrowIfToolkitFailed(dwg::NewHandle(d, &m_entry.handle));
    tAD2Exchange::ThrowIfToolkitFailed(dwg::AddEntry(d, &m_entry));
}

// ---- text styles --------------------------------------------------------------------------------

tAD2TextStyleEntry::tAD2TextStyleEntry(const tString& definition) : m_definition(definition)
{
    std::memset(&m_entry, 0, sizeof m_entry);
    if (dwg::Drawing* d = tAD2Exchange::CurrentDrawing()) dwg::EntryDefaults(d, &m_entry);
    m_entry.widthFactor = 1;
    const int semicolon = definition.Find(';');
    tString name = semicolon < 0 ? definition : definition.Mid(0, semicolon);
    tString font = semicolon < 0 ? tString() : definition.Mid(semicolon + 1);
    name = TrimSpec(name);
    font = TrimSpec(font);
    if (name.IsEmpty()) font = tString();
    CopyField(m_entry.name, 512, name.IsEmpty() ? name : ToSymbolName(name));
    CopyField(m_entry.font, 256, font);
    m_entry.handle = AD2NullHandle();
}

tAD2TextStyleEntry::tAD2TextStyleEntry(const dwg::TextStyleEntry& toolkit) : m_entry(toolkit), m_definition(toolkit.name) {}

tString tAD2TextStyleEntry::Name() const { return tString(m_entry.name); }
tString tAD2TextStyleEntry::FontFile() const { return tString(m_entry.font); }

void tAD2TextStyleEntry::AddToDrawing()
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    tAD2Exchange::ThrowIfToolkitFailed(dwg::NewHandle(d, &m_entry.handle));
    tAD2Exchange::ThrowIfToolkitFailed(dwg::AddEntry(d, &m_entry));
}

// ---- lookups ------------------------------------------------------------------------------------

namespace {

template <class Entry>
Entry* FindByHandle(const tAD2Cache<Entry>& cache, const tAD2Handle& handle)
{
    return cache.Find([&](const tAD2TableLink& link) { return link.Handle() == handle; });
}

}  // namespace

tAD2LayerEntry* LayerByHandle(const tAD2Handle& handle)
{
    tAD2Exchange* x = tAD2Exchange::CurrentExchange();
    if (!x) return nullptr;
    if (tAD2LayerEntry* e = FindByHandle(x->LayerCache(), handle)) return e;
    auto entry = std::make_unique<tAD2LayerEntry>(tString());
    if (!dwg::EntryByHandle(tAD2Exchange::CurrentDrawing(), handle, &entry->Toolkit())) return nullptr;
    tAD2LayerEntry* raw = entry.get();
    x->LayerCache().PushFront(std::make_unique<tAD2TableLinkOf<tAD2LayerEntry>>(handle, raw->Name(), std::move(entry)));
    return raw;
}

tAD2LinetypeEntry* LinetypeByHandle(const tAD2Handle& handle)
{
    tAD2Exchange* x = tAD2Exchange::CurrentExchange();
    if (!x) return nullptr;
    if (tAD2LinetypeEntry* e = FindByHandle(x->LinetypeCache(), handle)) return e;
    auto entry = std::make_unique<tAD2LinetypeEntry>(tString(), tString());
    if (!dwg::EntryByHandle(tAD2Exchange::CurrentDrawing(), handle, &entry->Toolkit())) return nullptr;
    tAD2LinetypeEntry* raw = entry.get();
    x->LinetypeCache().PushFront(std::make_unique<tAD2TableLinkOf<tAD2LinetypeEntry>>(handle, raw->Name(), std::move(entry)));
    return raw;
}

namespace {

// Steps 4 to 7 of a lookup by name: the drawing's entry of the name, else the entry added.
template <class Entry, class Toolkit>
Entry* FindOrAdd(tAD2Cache<Entry>& cache, std::unique_ptr<Entry> entry, dwg::Table table, const char* drawingName,
                 const tString& linkName)
{
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    tAD2Handle found = AD2NullHandle();
    if (dwg::HandleByName(d, table, drawingName, &found)) {
        Toolkit bytes;
        tAD2Exchange::ThrowIfToolkitFailed(dwg::EntryByHandle(d, found, &bytes));
        entry->Toolkit() = bytes;
    } else {
        entry->AddToDrawing();
    }
    // The link carries the entry's handle (the one found, or the new one), so that a later lookup
    // by handle is answered from the cache.
    Entry* raw = entry.get();
    cache.PushFront(std::make_unique<tAD2TableLinkOf<Entry>>(raw->Handle(), linkName, std::move(entry)));
    return raw;
}

}  // namespace

tAD2LayerEntry* LayerByName(const tMapLayer& planLayer)
{
    tAD2Exchange* x = tAD2Exchange::CurrentExchange();
    if (!x) return nullptr;
    const tString key = ToSymbolName(tString(planLayer.NameText()));
    if (tAD2LayerEntry* e = FindEntryByName(x->LayerCache(), key)) return e;
    auto entry = std::make_unique<tAD2LayerEntry>(planLayer);
    return FindOrAdd<tAD2LayerEntry, dwg::LayerEntry>(x->LayerCache(), std::move(entry), dwg::Table::Layers, key.GetString(), key);
}

tAD2LinetypeEntry* LinetypeByName(const tString& name)
{
    tAD2Exchange* x = tAD2Exchange::CurrentExchange();
    if (!x) return nullptr;
    const tString key = ToSymbolName(name);
    if (tAD2LinetypeEntry* e = FindEntryByName(x->LinetypeCache(), key)) return e;
    auto entry = std::make_unique<tAD2LinetypeEntry>(key, tString());
    return FindOrAdd<tAD2LinetypeEntry, dwg::LinetypeEntry>(x->LinetypeCache(), std::move(entry), dwg::Table::Linetypes,
                                                            key.GetString(), key);
}

tAD2TextStyleEntry* TextStyleByDefinition(const tString& definition)
{
    tAD2Exchange* x = tAD2Exchange::CurrentExchange();
    if (!x) return nullptr;
    if (tAD2TextStyleEntry* e = FindEntryByName(x->TextStyleCache(), definition)) return e;
    auto entry = std::make_unique<tAD2TextStyleEntry>(definition);
    const tString name = entry->Name();
    tAD2TextStyleEntry* raw = FindOrAdd<tAD2TextStyleEntry, dwg::TextStyleEntry>(
        x->TextStyleCache(), std::move(entry), dwg::Table::TextStyles, name.GetString(), definition);
    return raw;
}

namespace {

template <class Toolkit>
int FirstHandle(dwg::Table table, tAD2Handle& handle)
{
    handle = AD2NullHandle();
    dwg::Drawing* d = tAD2Exchange::CurrentDrawing();
    if (!d || !dwg::RewindTable(d, table)) return 0;
    Toolkit entry;
    std::memset(&entry, 0, sizeof entry);
    if (dwg::NextEntry(d, &entry) != 1) return 0;
    handle = entry.handle;
    return 1;
}

}  // namespace

int FirstLayerHandle(tAD2Handle& handle) { return FirstHandle<dwg::LayerEntry>(dwg::Table::Layers, handle); }
int FirstLinetypeHandle(tAD2Handle& handle) { return FirstHandle<dwg::LinetypeEntry>(dwg::Table::Linetypes, handle); }
int FirstTextStyleHandle(tAD2Handle& handle) { return FirstHandle<dwg::TextStyleEntry>(dwg::Table::TextStyles, handle); }
