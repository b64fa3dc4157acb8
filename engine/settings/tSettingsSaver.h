#pragma once
// tSettingsSaver: what the user last set in a dialog's controls (the text of an edit box, the
// selection of a combo box, list box or tab control, the check state of a button), and single
// named numbers and texts, kept so that the dialog can show them again next time.
//
// Each value goes where the caller's tSettingType says: memory stores that live while the project
// is open (between Initialise and Shutdown), the section "Dialog Settings" of the project's ini
// file, or the subkey "Dialog Settings" of the application's registry key. A control's value is
// filed under "<name>:0x<id in hex>" and "i" for a number or "s" for a text.
#include "engine/base/tString.h"

class CWnd;

enum tSettingType : int {
    stMemory = 0,
    stProject = 1,
    stRegistry = 2,
};

class tSettingsSaver {
public:
    // Starts both memory stores empty (again, when they exist).
    static void Initialise();
    // Forgets both memory stores. Outside Initialise and Shutdown, memory settings are not saved
    // and read as missing.
    static void Shutdown();

    // Saves the control's current state; controls other than edit boxes, combo boxes, list boxes,
    // buttons and tab controls are not saved.
    static void SaveSetting(const tString& name, CWnd& control, tSettingType type);
    // Applies the saved state; nonzero when a stored value was applied.
    static int RestoreSetting(const tString& name, CWnd& control, tSettingType type);

    // Values under a key given as it stands.
    static void SaveSetting(tString key, int value, tSettingType type);
    static void SaveSetting(tString key, tString value, tSettingType type);
    // Nonzero and the value when found; otherwise the output is left alone.
    static int RestoreSetting(tString key, int& value, tSettingType type);
    static int RestoreSetting(tString key, tString& value, tSettingType type);

    // The key of a control's value: "Export", 1001 and 'i' give "Export:0x3e9i".
    static tString ControlKey(const tString& name, int id, char letter);
};
