#pragma once
// The adjustment styles of the framework's style library: how they are read, written, edited and
// created, and the three styles that exist from the start.
#include "adjust/shell/tAdjustStyle.h"
#include "framework/app/tSubSystemLibrary.h"

class tAdjustStyleLibrary : public tSubSystemLibrary {
public:
    tAdjustStyleLibrary() : tSubSystemLibrary(1) {}

    // The project's active style read over the defaults (the defaults are made first when the
    // library has none).
    tAdjustStyle ActiveStyle();

    // Stores the name as the project's active style; with a network, reads it into the network's
    // style over the previous one and makes the network stale.
    void ActivateStyle(tString name) override;
    // Shows the style sheet over the named style; true when it was written (OK on a style that is
    // not read-only).
    bool EditStyle(tString name, int readOnly) override;
    int NewStyle(tString name, int edit) override;
    int CopyStyle(tString source, tString target, int edit) override;
    void CreateDefaultStyles() override;
    int DefaultStylesExist() override;

    // The text numbers of the default styles' names.
    static constexpr unsigned kDefaultNames[3] = {55031, 55032, 55033};
    static constexpr unsigned kReadOnlyCaption = 50549;

private:
    // The style sheet's answer over the record, captioned with the name (IDCANCEL without a sheet).
    static int ShowSheet(tAdjustStyle& style, const tString& name, bool readOnly);
    void MarkWritable(const tString& name);
};
