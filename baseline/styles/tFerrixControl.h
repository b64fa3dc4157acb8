#pragma once
// A project's control sets: named processing styles listed in the project configuration
// (section "FerrixCtrl": "CtlSet0", "CtlSet1", ... consecutive from 0, "Current", "Default"), the
// styles themselves in the per-user style storage. Names compare exactly.
//
// The system's default processing style is the engine's default block with the elevation mask 13
// and the integer search time limit 1800, named "Default".
#include "baseline/styles/tNamedControls.h"

#include <vector>

class tFerrixControl {
public:
    // Loads the list and the two choices from the project configuration.
    tFerrixControl();

    // Writes "Current" and "Default", then every listed name with its style.
    void SaveSettings();
    tString FirstControlSetName();
    tString NextControlSetName();
    tString CurrentControlSetName() const;
    tString DefaultControlSetName() const;
    // A listed name becomes the choice; the choice's name is written in every case.
    void SetCurrentControlSet(const tString& name);
    void SetDefaultControlSet(const tString& name);
    // The listed style of the name; for a name that is not listed, the system's default style.
    tNamedControls& NamedControls(const tString& name);
    void AddNamedControls(const tNamedControls& style) { list_.push_back(style); }
    // The current style; the system's default style when there is no current entry.
    tNamedControls LocalControls() const;
    int Count() const { return static_cast<int>(list_.size()); }

    static tString CreateCtlSetKey(int i);
    static int IsInitialized();
    // Writes the style; when that succeeded, its name as "CtlSet" i (1); else 0 and nothing in the
    // project.
    static int WriteUserControls(const tNamedControls& style, int i);
    static void SetProjectDefaults();
    static void GetFerrixDefaultControls(tNamedControls& style);
    static tNamedControls CurrentControls();

private:
    int Find(const tString& name) const;

    int current_ = -1;
    int default_ = -1;
    std::vector<tNamedControls> list_;
    int cursor_ = 0;
    tNamedControls fallback_;
};
