#pragma once
// The baseline processing styles in the framework's style library (subsystem type 0: the tree
// "Style Library\Ferrix\", the project section "Ferrix" with its "Active Style"). The library
// gives the subsystem its active style and announces a change of the two pairing thresholds
// (the static group's MinOccupationTime and the kinematic group's MinRefObservationTime) when
// another style becomes active: system event 14 with the words {0, 2 or 0, 4 or 0}.
#include "baseline/styles/tNamedControls.h"
#include "framework/app/tSubSystemLibrary.h"

#include <cstdint>

class tFerrixStyleLibrary : public tSubSystemLibrary {
public:
    // Reads the active style (writing the defaults first when the library has none) and keeps
    // its two thresholds.
    tFerrixStyleLibrary();

    // The project's active style read from storage (all groups zero when it is missing).
    tNamedControls ActiveControls();

    // Stores the name as the project's active style, reads it, and publishes system event 14 when
    // either threshold differs from the kept one.
    void ActivateStyle(tString name) override;
    // Reads the style and runs the editor on it (a read-only style under the caption of text
    // 50549); true when it was written, which a read-only style never is.
    bool EditStyle(tString name, int readOnly) override;
    // The system's default style under the name (edited first when asked; written whatever the
    // editor answered), marked writable. 1.
    int NewStyle(tString name, int edit) override;
    // The stored source under the target name (edited first when asked), marked writable; 1. A
    // source that is not stored is refused: nothing is written and the answer is 0.
    int CopyStyle(tString source, tString target, int edit) override;
    // The system's default style under the name of text 68, marked writable.
    void CreateDefaultStyles() override;
    // Whether the default style (text 68) is in the library.
    int DefaultStylesExist() override;

    // The same operations under their other names.
    void SetActiveStyle(const tString& name) { ActivateStyle(name); }
    void CreateDefaultStyle() { CreateDefaultStyles(); }
    int DefaultStyleExists() { return DefaultStylesExist(); }

    // The name of the default style (text 68; "Default" when the text is missing, so that a style
    // is never written over the library's own key).
    static tString DefaultStyleName();
    static constexpr unsigned kDefaultNameText = 68;
    static constexpr unsigned kReadOnlyCaptionText = 50549;

    std::uint32_t CachedMinOccupationTime() const { return minOccupationTime_; }
    std::uint32_t CachedMinRefObservationTime() const { return minRefObservationTime_; }

private:
    void MarkWritable(const tString& name);

    std::uint32_t minOccupationTime_ = 0;
    std::uint32_t minRefObservationTime_ = 0;
    bool cached_ = false;
};
