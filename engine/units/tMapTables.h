#pragma once
// Translations of fonts, colours and line types between the system and the exchange formats: the
// numbered fonts of SDRMap files, SDRMap and map interface colour codes, DXF font and line type
// names (user-editable pairs in the application's registry key) and AutoCAD colour indexes.

#include "engine/base/tString.h"

#include <list>
#include <memory>
#include <utility>

class tSDRMapFonts {
public:
    // Reads "Font 0" to "Font 15" of section "SDRMap Fonts" of the application's registry key.
    tSDRMapFonts();
    // Writes back every slot that holds a name.
    ~tSDRMapFonts();
    tSDRMapFonts(const tSDRMapFonts&) = delete;
    tSDRMapFonts& operator=(const tSDRMapFonts&) = delete;

    // The slot that holds the name; a new name takes the first free slot; 0 when every slot holds
    // another name.
    long GetFontNumber(tString name);
    // The name of a slot; "Times New Roman" for a free slot or a number outside 0 to 15.
    tString GetFontName(long number) const;

private:
    tString m_names[16];
};

class tSDRMapColours {
public:
    // Map colour code to the system's colour number, and back.
    static long MapSDRMapColour(long code);
    static long GetVeldranColour(long colour);
};

// A translation between system names and DXF names kept as string values (system name, DXF name)
// in one section of the application's registry key, read at the first lookup. A matched pair moves
// to the front, so the names used most recently are found first.
class tAutoCADMap {
public:
    explicit tAutoCADMap(tString section);
    virtual ~tAutoCADMap();
    tAutoCADMap(const tAutoCADMap&) = delete;
    tAutoCADMap& operator=(const tAutoCADMap&) = delete;

    virtual tString MapFromDXF(tString dxfName);
    virtual tString MapToDXF(tString name);
    virtual tString DefaultFromDXF(tString dxfName) { return dxfName; }
    virtual tString DefaultToDXF(tString name) { return name; }
    tString MapFromDXF(int dxfNumber);

private:
    void Load();

    std::unique_ptr<std::list<std::pair<tString, tString>>> m_pairs;
    tString m_section;
};

class tAutoCADFonts : public tAutoCADMap {
public:
    tAutoCADFonts() : tAutoCADMap("DXF Fonts") {}
    tString DefaultFromDXF(tString) override { return tString("Times New Roman"); }
};

class tAutoCADLinetypes : public tAutoCADMap {
public:
    tAutoCADLinetypes() : tAutoCADMap("DXF Linetypes") {}
};

class tAutoCADColours {
public:
    // AutoCAD colour index to the system's colour number, and back.
    static long GetTolvarColour(int aci);
    static long GetAutoCADColour(int colour);
};
