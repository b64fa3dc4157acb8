/*
 * Finds a subsystem's styles by listing the settings keys below a prefix, and keeps the active
 * style's name in the project configuration. The constructor derives both places from the type
 * number. Lookups go through StyleNames, which reads the settings afresh, so no list can go stale.
 * Both ways of choosing a style store its name before they call ActivateStyle.
 */
#include "framework/app/tSubSystemLibrary.h"

#include "engine/base/tString.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"

namespace {

const char* const kActiveStyleKey = "Active Style";

} // namespace

tSubSystemLibrary::tSubSystemLibrary(int subsystemType) : type_(subsystemType)
{
    switch (type_) {
    case 0:
        keyPrefix_ = "Style Library\\Ferrix\\";
        section_ = "Ferrix";
        break;
    case 1:
        keyPrefix_ = "Style Library\\Adjustment\\";
        section_ = "Adjustment";
        break;
    default: {
        tString name;
        // Type 7 gives the section "Subsystem 7" and the same name as its key below "Style
        // Library".
        name.Format("Subsystem %d", type_);
        keyPrefix_ = tString("Style Library\\" + name.str() + "\\");
        section_ = name;
        break;
    }
    }
}

tSubSystemLibrary::~tSubSystemLibrary() = default;

int tSubSystemLibrary::IsInitialized() { return DefaultStylesExist() ? 1 : 0; }

void tSubSystemLibrary::SetDefaults() { CreateDefaultStyles(); }

std::vector<tString> tSubSystemLibrary::StyleNames() const
{
    tArrayOfStrings names;
    tString tree = keyPrefix_;
    // The prefix ends in a backslash so that names can be appended; the key listing gets the path
    // without it.
    if (!tree.IsEmpty() && tree.Right(1) == "\\") tree = tree.Left(tree.GetLength() - 1);
    std::vector<tString> out;
    if (!tAppConfig::GetAllSubKeys(tree, names)) return out;
    for (int i = 0; i < names.GetSize(); ++i) out.push_back(names[i]);
    return out;
}

int tSubSystemLibrary::StyleExistsInLibrary(const tString& name) const
{
    if (name.IsEmpty()) return 0;
    for (const tString& s : StyleNames())
        if (s.CompareNoCase(name) == 0) return 1;
    return 0;
}

tString tSubSystemLibrary::GetAndVerifyActiveSetName()
{
    const tString* folder = folder_.IsEmpty() ? nullptr : &folder_;
    tString active;
    // A stored name that still exists is returned without calling ActivateStyle.
    if (tProjCfg::Get(section_, kActiveStyleKey, active, folder) && StyleExistsInLibrary(active)) return active;
    const std::vector<tString> names = StyleNames();
    if (names.empty()) return tString();
    active = names.front();
    tProjCfg::Put(section_, kActiveStyleKey, active, folder);
    ActivateStyle(active);
    return active;
}

int tSubSystemLibrary::SetActiveSetName(const tString& name)
{
    tString stored;
    // Keeps the library's own spelling: asking for "fast" stores "Fast" if that is the key.
    for (const tString& s : StyleNames())
        if (s.CompareNoCase(name) == 0) stored = s;
    if (stored.IsEmpty()) return 0;
    const tString* folder = folder_.IsEmpty() ? nullptr : &folder_;
    if (!tProjCfg::Put(section_, kActiveStyleKey, stored, folder)) return 0;
    ActivateStyle(stored);
    return 1;
}
