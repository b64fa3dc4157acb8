#pragma once
// Entries of a drawing's layer, linetype and text style tables, and their lookups in the table
// caches of the current drawing exchange (tAD2Exchange::CurrentExchange).
#include "cad/dwg/AD2Toolkit.h"
#include "engine/base/tString.h"

class tMapLayer;

class tAD2LayerEntry {
public:
    // The toolkit's defaults of the current drawing (colour 7, the first linetype), named with
    // ToSymbolName of the name (at most 511 characters), zero handle.
    explicit tAD2LayerEntry(const tString& name);
    // The same, named with ToSymbolName of the plan layer's name in upper case, coloured with the
    // AutoCAD colour of the line style of the project layer of the plan layer's id (7 without one).
    explicit tAD2LayerEntry(const tMapLayer& planLayer);
    tString Name() const;
    void Handle(tAD2Handle& out) const { out = m_entry.handle; }
    const tAD2Handle& Handle() const { return m_entry.handle; }
    std::int16_t Colour() const { return m_entry.colour; }
    // A new handle of the current drawing, and the entry added to its layer table; throws
    // tAD2Exception when the toolkit fails.
    void AddToDrawing();
    dwg::LayerEntry& Toolkit() { return m_entry; }
    const dwg::LayerEntry& Toolkit() const { return m_entry; }

private:
    dwg::LayerEntry m_entry;
};

class tAD2LinetypeEntry {
public:
    tAD2LinetypeEntry(const tString& name, const tString& description);
    tString Name() const;
    void Handle(tAD2Handle& out) const { out = m_entry.handle; }
    const tAD2Handle& Handle() const { return m_entry.handle; }
    int EntryFlag() const { return m_entry.entryFlag != 0 ? 1 : 0; }
    void AddToDrawing();
    dwg::LinetypeEntry& Toolkit() { return m_entry; }
    const dwg::LinetypeEntry& Toolkit() const { return m_entry; }

private:
    dwg::LinetypeEntry m_entry;
};

class tAD2TextStyleEntry {
public:
    // From a definition: a name and a font file name joined by a semicolon.
    explicit tAD2TextStyleEntry(const tString& definition);
    // A copy of the drawing's entry; the definition is the style's name.
    explicit tAD2TextStyleEntry(const dwg::TextStyleEntry& toolkit);
    const tString& Definition() const { return m_definition; }
    tString Name() const;
    tString FontFile() const;
    void Handle(tAD2Handle& out) const { out = m_entry.handle; }
    const tAD2Handle& Handle() const { return m_entry.handle; }
    void AddToDrawing();
    bool IsItalic() const { return m_entry.oblique != 0; }
    bool IsBold() const { return m_entry.widthFactor > 1; }
    dwg::TextStyleEntry& Toolkit() { return m_entry; }
    const dwg::TextStyleEntry& Toolkit() const { return m_entry; }

private:
    dwg::TextStyleEntry m_entry;
    tString m_definition;
};

// Lookups on the caches of the current exchange. By handle: the cached entry, else the drawing's
// entry read once and cached; null (nothing cached) when the drawing has no such entry. By name:
// found in the cache, else in the drawing (names compare ignoring case there), else added to the
// drawing; a failed addition throws tAD2Exception and caches nothing.
tAD2LayerEntry* LayerByHandle(const tAD2Handle& handle);
tAD2LinetypeEntry* LinetypeByHandle(const tAD2Handle& handle);
tAD2LayerEntry* LayerByName(const tMapLayer& planLayer);
tAD2LinetypeEntry* LinetypeByName(const tString& name);
tAD2TextStyleEntry* TextStyleByDefinition(const tString& definition);
// 1 and the handle of the table's first entry; 0 and the zero handle for an empty table.
int FirstLayerHandle(tAD2Handle& handle);
int FirstLinetypeHandle(tAD2Handle& handle);
int FirstTextStyleHandle(tAD2Handle& handle);
