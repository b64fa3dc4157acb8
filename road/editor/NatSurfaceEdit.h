#pragma once
// The working natural surface definition that the new road form and the options form edit, its
// checks, and the list of the terrain surfaces of the project folder.
#include <string>
#include <vector>

struct TNatSurfacePart {
    int kind = 0;          // 1 another natural surface by name, 2 a surface file by name
    std::string name;
    double value1 = 1e308, value2 = 1e308;  // a surface file part must have both
    double offset = 0;
};

struct TWorkingNatSurface {
    std::string name;         // at most 34 characters
    int number = 255;         // 255: a new definition
    int priority = 1;
    std::string surfaceName;  // the terrain surface it uses
    int state = 7;
    std::vector<TNatSurfacePart> parts;
};
TWorkingNatSurface& WorkingNatSurface();

// The current stored definition of the road with its parts (named after its terrain surface),
// else a new one (no name, number 255, priority 1, one cleared part, state 7).
void ResetNaturalSurface();
// The checks of the working definition; road errors 18, 15, 19, 107 and 28 are reported and
// answer true, 110 and 116 answer false. A part naming a stored definition gets the sign of its
// offset from the priorities.
bool ValidateNaturalSurface();

// The working definition stored: nothing (true) without a name, nor (true) for an existing
// definition whose number is no longer stored. Once it validates it is added under its own name
// when new, else stored over the definition of its number under that definition's name (the
// working copy keeps its own); the changed flag is set. False when the validation or the store
// refuses it.
bool StoreNaturalSurface(bool asNew);

// Up to 200 terrain surfaces of the project folder (those whose count is 4 passed over).
inline constexpr int MaxSurfaceNames = 200;
// The surface list: text 23187 first with withNone, then the surface names trimmed. Unless
// keepWorking the working definition is reset first.
void FillSurfaceList(std::vector<std::string>& list, bool withNone, bool keepWorking);
bool SurfaceDefinitionChanged();
void SetSurfaceDefinitionChanged(bool changed);
