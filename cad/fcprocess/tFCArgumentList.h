#pragma once
// The values the statements of a compiled procedure body consume: each argument is parsed once,
// when the body compiles, into a literal or a reference to a capture slot of the match, and is
// evaluated every time the body runs. Layer and style names resolve into the project's layer and
// style identifiers, making the layer or style when it is missing.
#include "engine/base/tString.h"
#include "engine/units/tBasicConverters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tEntityStyle;
class tFCArgumentValues;
class tFCProcedure;

enum tFCArgumentKind : std::int32_t { fakInvalid = 0, fakInteger = 1, fakReal = 2, fakText = 3 };
enum tFCArgumentOrigin : std::int32_t { faoLiteral = 0, faoCapture = 1 };

struct tFCArgument {
    std::int32_t kind = fakInvalid;
    std::int32_t origin = faoLiteral;
    // An Integer literal's value; for a Text entry of a layer or style field the identifier of
    // its last resolution (styles: -1 when it failed).
    std::int32_t integer = 0;
    double real = 0;  // a Real literal, in SI units
    tString text;      // a Text entry's text; for a capture the token as written
    std::int32_t slot = -1;  // 0-9 for a capture
};

class tFCArgumentList {
public:
    tFCArgumentList();
    ~tFCArgumentList();
    tFCArgumentList(const tFCArgumentList& other);
    tFCArgumentList& operator=(const tFCArgumentList& other);

    void SetCaptures(const tFCArgumentValues* captures) { captures_ = captures; }
    const tFCArgumentValues* Captures() const { return captures_; }
    void SetProcedure(tFCProcedure* procedure) { procedure_ = procedure; }
    tFCProcedure* Procedure() const { return procedure_; }

    int Count() const { return static_cast<int>(entries_.size()); }
    const tFCArgument& At(int index) const { return entries_[static_cast<size_t>(index)]; }

    void AppendInteger(std::int32_t value);
    // Parses the token for the survey field type and appends the entry, an invalid one too, so
    // that the statements after it read their own arguments.
    void AppendToken(const tString& token, int fieldType);

    // Evaluations: false when the entry gives no value of the kind asked for.
    bool Text(int index, tString& out) const;
    // Captured lengths are in the display coordinate units; unit selector 1 reads them in the
    // small unit of that system (millimetres or inches).
    bool Real(int index, int fieldType, int unitSelector, double& out) const;
    // Layer and style names (field types 19 to 22) resolve to identifiers, adding what is
    // missing; a literal name is resolved once.
    bool Integer(int index, int fieldType, std::int32_t& out);

    // Runs the library procedure of the style's name over the style when its table is the style
    // view's (-2, -3 or -4); false when there is none and the style is unchanged.
    bool ApplyLibraryStyle(long styleView, tEntityStyle& style) const;

private:
    bool ResolveLayer(tFCArgument& entry, const tString& name, std::int32_t& out);
    bool ResolveStyle(tFCArgument& entry, const tString& name, int fieldType, std::int32_t& out);
    tString ProcedureName() const;

    std::vector<tFCArgument> entries_;
    const tFCArgumentValues* captures_ = nullptr;
    tFCProcedure* procedure_ = nullptr;
    // Literal lengths and angles: both converters read with the settings every list gives them,
    // so an assigned list keeps its own.
    tLengthConverter length_{1e308};
    tAngleConverter angle_{1e308};
};

// The font families installed on the computer, by their exact names (the TrueType and CFF fonts
// fontconfig lists). Tests may give their own list.
const std::vector<std::string>& InstalledFontFamilies();
std::vector<std::string>*& FontFamiliesOverride();
