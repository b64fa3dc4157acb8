#pragma once
// The style library of a subsystem (processing styles of the baseline subsystem, adjustment
// styles, ...): the names of the subsystem's styles are the keys below its style tree in the
// application settings, and the project remembers its active style under "Active Style" in the
// subsystem's section of the project configuration. What a style holds, how it is edited and which
// styles exist from the start belong to the subsystem, through the six operations it supplies.
#include "engine/base/tString.h"

#include <vector>

class tSubSystemLibrary {
public:
    // Type 0: baseline processing styles; 1: adjustment styles; others: subsystem n.
    explicit tSubSystemLibrary(int subsystemType);
    virtual ~tSubSystemLibrary();

    // The subsystem's operations, in slot order.
    virtual void ActivateStyle(tString name) = 0;
    virtual bool EditStyle(tString name, int readOnly) = 0;
    virtual int NewStyle(tString name, int edit) = 0;
    virtual int CopyStyle(tString source, tString target, int edit) = 0;
    virtual void CreateDefaultStyles() = 0;
    virtual int DefaultStylesExist() = 0;

    int SubsystemType() const { return type_; }
    // The settings path of the style tree (a style's section is this followed by its name), and
    // the project configuration section holding the active style's name.
    const tString& KeyPrefix() const { return keyPrefix_; }
    const tString& ProjectSection() const { return section_; }

    // Nonzero once the subsystem's default styles exist.
    int IsInitialized();
    // Writes the default styles.
    void SetDefaults();
    // The names of the styles, in the settings' order.
    std::vector<tString> StyleNames() const;
    // Whether a style of the name exists (names compare without regard to case).
    int StyleExistsInLibrary(const tString& name) const;
    // The project's active style when it exists; otherwise the first style of the library, which
    // then becomes the project's active style (the subsystem is told with ActivateStyle). Empty
    // when the library has no style.
    tString GetAndVerifyActiveSetName();
    // Makes an existing style the project's active style and tells the subsystem; 0 for a name
    // the library does not hold.
    int SetActiveSetName(const tString& name);

    // The project folder whose configuration is used; empty (the default): the open project.
    void SetProjectFolder(const tString& folder) { folder_ = folder; }

private:
    int type_;
    tString keyPrefix_;
    tString section_;
    tString folder_;
};
