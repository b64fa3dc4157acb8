#pragma once
// tAppConfig: the application settings, kept in the registry through one process-wide CRegistry.
//
// A setting is addressed by a section (see CRegistry::SetSection) and a value name. Every Get
// answers nonzero and sets its output only when the value was read; every Put answers nonzero
// when the value was written. Nothing is shown or logged. Outside Initialise and Shutdown there is
// no registry object, and every operation answers 0.
#include "engine/base/tString.h"

#include <memory>
#include <vector>

class CRegistry;
class COleVariant;
class tRGBColour;
class tRegStringValue;
class CWnd;
class CFrameWnd;
struct tagCREATESTRUCTA;

class tAppConfig {
public:
    // Creates the application settings registry object (product "Corvane Fenwold", version "1.6",
    // HKEY_CURRENT_USER), then has the project server prepare its per-process members (type
    // settings, project configuration, a new empty current selection set). The master client, and
    // with it the server, is created first; without a server only the registry object is made.
    // Runs before every other operation of the class.
    static void Initialise();
    // Deletes the registry object (its key flushed and closed), then runs the project server's
    // Shutdown when a server exists.
    static void Shutdown();
    // The registry object; null before Initialise and after Shutdown.
    static CRegistry* Registry();

    static int Get(const tString& section, const tString& name, int& value);
    static int Put(const tString& section, const tString& name, int value);
    static int Get(const tString& section, const tString& name, long& value);
    static int Put(const tString& section, const tString& name, long value);
    // Reals are texts "%.12f", the null real "<Null>"; a real whose text would be longer than a
    // read accepts (30 bytes with its zero) is refused.
    static int Get(const tString& section, const tString& name, double& value);
    static int Put(const tString& section, const tString& name, double value);
    // Texts of at most 2048 bytes with their terminating zero; a longer text is refused.
    static int Get(const tString& section, const tString& name, tString& result);
    static int Put(const tString& section, const tString& name, const tString& value);
    static int Put(const tString& section, const tString& name, const char* value) { return Put(section, name, tString(value)); }
    static int Get(const tString& section, const tString& name, CString& result);
    static int Put(const tString& section, const tString& name, const CString& value);
    // A colour stored as the text "<r,g,b>"; the low 8 bits of each number are taken.
    static int Get(const tString& section, const tString& name, tRGBColour& colour);
    static int Put(const tString& section, const tString& name, const tRGBColour& colour);
    // A byte block (a one-dimensional array of bytes) as one binary value of at most 2048 bytes;
    // a larger block is refused. Get builds a new VT_UI1 array.
    static int Get(const tString& section, const tString& name, COleVariant& block);
    static int Put(const tString& section, const tString& name, COleVariant block);

    static int DeleteValue(const tString& section, const tString& name);
    static int DeleteKey(const tString& section, const tString& name);
    static int GetAllSubKeys(const tString& section, tArrayOfStrings& names);
    static int GetAllStrings(const tString& section, std::vector<std::unique_ptr<tRegStringValue>>& values);

    // Window placements, one text value per window name in the section "Window Placement".
    // load 0 saves the window's placement, nonzero restores it (tConfigUtil::Convert); an empty name
    // answers 0 without touching the registry.
    static int LoadWindowPlacement(const tString& windowName, CWnd* wnd, int load);
    // Places a window that is being created: the stored restored rectangle (checked as for a
    // restore) gives position and size; a child's corner is taken into its parent's client area.
    // 0 with the parameters unchanged when nothing usable is stored.
    static int LoadWindowPlacement(const tString& windowName, tagCREATESTRUCTA& create);
    // Saves (load 0) or restores the frame's tool bars under the name, through the frame's bar
    // state in the application's profile. A restore answers 0 and loads nothing when no bar state
    // was saved under the name (or the name is longer than 250 characters).
    static int LoadToolBarPlacements(const tString& name, CFrameWnd* frame, int load);

    // The project server's CanExit: true unless a subsystem of the store refuses CanShutdown
    // (asked in store order).
    static bool CanShutdown();
    // True unless a subsystem of the store refuses CanCloseProject (asked in store order).
    static bool CanShutdownPellam();
};

// Items of the user's regional settings, asked anew at every call from the environment's locale
// (LC_ALL, then LC_NUMERIC, then LANG).
constexpr int LOCALE_SLIST = 0x0C;
constexpr int LOCALE_SDECIMAL = 0x0E;
constexpr int LOCALE_STHOUSAND = 0x0F;
constexpr int LOCALE_SGROUPING = 0x10;

// The item's text: 1 and the text replaced, or 0 with it unchanged for an item that is unknown or
// longer than 63 bytes.
int GetUserLocaleInfo(int item, tString& text);
// The item's first character (zero for an empty item): 1, or 0 with the character unchanged.
int GetUserLocaleChar(int item, char& c);
