#pragma once
// The feature code library held by the editor: header statements, feature codes, point, line and
// annotation styles, control codes and map blocks; their finders and unique names, the validation
// run before writing, and the library source text each item writes (the parser lives in
// feature-editor/source).
#include "feature-editor/model/AttributeMgr.h"
#include "feature-editor/symbols/Measurement.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFeatureCodeLibrary;
class TSymbol;

enum TMatchKind { mkMatchText = 0, mkExpression = 1 };
enum TJoinMethod { jmNone = 0, jmJoin = 1, jmAlternatingJoin = 2 };

class TFCPoint {
public:
    explicit TFCPoint(TFeatureCodeLibrary* library) : Library(library) {}
    void Assign(const TFCPoint& s) { Style = s.Style; Layer = s.Layer; Annotation = s.Annotation; }
    void SetLayer(const std::string& value);
    bool HasData() const { return !Style.empty() || !Layer.empty() || !Annotation.empty(); }
    void Normalize();
    void WriteSource(TStringList& lines) const;
    TFeatureCodeLibrary* Library;
    std::string Style, Layer, Annotation;
};

class TJoin {
public:
    explicit TJoin(TFeatureCodeLibrary* library) : Library(library) {}
    void Assign(const TJoin& s) { Method = s.Method; Style = s.Style; Layer = s.Layer; Annotation = s.Annotation; }
    void SetLayer(const std::string& value);
    bool IsJoined() const { return Method != jmNone; }
    void WriteSource(TStringList& lines) const;
    TFeatureCodeLibrary* Library;
    TJoinMethod Method = jmNone;
    std::string Style, Layer, Annotation;
};

class TFeatureCode {
public:
    explicit TFeatureCode(TFeatureCodeLibrary* library) : Library(library), Point(library), Join(library) {}
    void SetTable(const std::string& value);
    void Assign(const TFeatureCode& source);
    // Raises on an empty name, or a name or match text another code of the library uses too;
    // without againstLibrary the comparison with the other codes is left to the caller.
    void Validate(bool againstLibrary = true);
    void WriteSource(TStringList& lines) const;
    // This code when it has attributes, else the first code along its ACTIONSOF chain that has
    // some; nullptr when a look-up fails or the chain comes back to a code already visited.
    TFeatureCode* GetAttributeSource();
    // The picture of the code: the line type of its join's line style, else the point symbol of
    // its point style (of the code it takes its actions from when it has neither), the style's
    // colour (clNone when none is set) and the line style's length and width in metres (1 and 1
    // otherwise). False when no symbol is found.
    bool GetSymbol(TSymbol*& symbol, int& colour, double& length, double& width) const;
    // What the lists show: the code an expression names, or the match text; else the
    // description, else the name.
    std::string GetDisplayText() const;

    TFeatureCodeLibrary* Library;
    std::string Name, Description;
    bool CopyDescriptionToPoint = false;
    std::string Table;
    TMatchKind Kind = mkMatchText;
    std::string MatchText;
    TStringList Expression;
    std::string ExpressionTable;
    TFCPoint Point;
    TJoin Join;
    std::string Message, ActionsOf;
    TStringList Comments;
    // Body statements the editor does not know, kept verbatim and written back in their order.
    TStringList OtherStatements;
    TFeatureCodeAttributes Attributes;
    int ImageIndex = -1;
};

class TPointStyle {
public:
    explicit TPointStyle(TFeatureCodeLibrary* library);
    void Validate() const;
    void WriteSource(TStringList& lines) const;
    TFeatureCodeLibrary* Library;
    bool IsDeclared = false;
    std::string Name, Description;
    unsigned char Dimensions = 0;
    std::string Colour, Symbol;
    TMeasurement Size;
    int Rotation = 0;
    int ImageIndex = -1;
};

class TLineStyle {
public:
    explicit TLineStyle(TFeatureCodeLibrary* library);
    void Validate() const;
    void WriteSource(TStringList& lines) const;
    TFeatureCodeLibrary* Library;
    bool IsDeclared = false;
    std::string Name, Description;
    unsigned char Dimensions = 0;
    std::string Colour, LineType;
    TMeasurement Length, Width;
    int ImageIndex = -1;
};

class TAnnotationStyle {
public:
    explicit TAnnotationStyle(TFeatureCodeLibrary* library);
    void WriteSource(TStringList& lines) const;
    TFeatureCodeLibrary* Library;
    bool IsDeclared = false;
    std::string Name, Description;
    unsigned char LayerMode = 0;
    std::string Layer;
    TStringList PointTexts, LineTexts, ArcTexts;
    int ImageIndex = -1;
};

// The position names of the annotation texts (4 point, 7 line, 7 arc positions).
extern const char* const kPointPositions[4];
extern const char* const kLinePositions[7];
extern const char* const kArcPositions[7];

class TControlCode {
public:
    explicit TControlCode(TFeatureCodeLibrary* library) : Library(library) {}
    void Validate();
    void WriteSource(TStringList& lines) const;
    std::string GetMatchPrefix() const;
    TFeatureCodeLibrary* Library;
    std::string Name, Description;
    TMatchKind Kind = mkMatchText;
    std::string MatchText;
    TStringList Expression;
    TStringList Actions;
    // Comment lines read before the block's BEGIN, written after its SUBPROC line.
    TStringList Comments;
};

// Raised by the readers and writers of the library: the text names the line or the item.
class ELibraryError : public Exception {
public:
    using Exception::Exception;
};

class TFeatureCodeLibrary {
public:
    TFeatureCodeLibrary();
    TFeatureCodeLibrary(const TFeatureCodeLibrary&) = delete;
    TFeatureCodeLibrary& operator=(const TFeatureCodeLibrary&) = delete;

    void Clear();
    // Reads "New.dft" from the given folder (the program's folder when empty).
    bool New(const std::string& folder = std::string());
    // Never raises: a failure clears the library, keeps the reason in LastError and, unless
    // Silent, shows it.
    bool LoadFromFile(const std::string& fileName);
    // Writes through a temporary file beside the target, renamed over it once complete; raises on
    // a failed validation, a text Windows-1252 cannot hold, or a file system error, and leaves the
    // old file as it was.
    void SaveToFile(const std::string& fileName);
    // The library source text, one entry a line.
    void WriteSource(TStringList& lines);

    TFeatureCode* FindFeatureCode(const std::string& name, const TFeatureCode* except = nullptr) const;
    TFeatureCode* FindFeatureCodeByMatch(const std::string& match, const TFeatureCode* except = nullptr) const;
    TPointStyle* FindPointStyle(const std::string& name, const TPointStyle* except = nullptr) const;
    TLineStyle* FindLineStyle(const std::string& name, const TLineStyle* except = nullptr) const;
    TAnnotationStyle* FindAnnotationStyle(const std::string& name, const TAnnotationStyle* except = nullptr) const;
    bool StyleNameExists(const std::string& name) const;
    TControlCode* FindControlCode(const std::string& name, const TControlCode* except = nullptr) const;
    TControlCode* FindControlCodeByMatch(const std::string& match, bool byPrefix,
                                         const TControlCode* except = nullptr) const;

    std::string UniqueFeatureCodeName(const std::string& name) const;
    std::string UniqueMatchText(const std::string& match) const;
    std::string UniqueStyleName(const std::string& name) const;
    std::string UniqueControlCodeName(const std::string& name) const;
    std::string UniqueControlCodeMatch(const std::string& match) const;

    void FindHeaderValue(const std::string& keyword, int& index, std::string& value) const;
    std::string GetDescription() const;
    void SetDescription(const std::string& value);
    bool GetCloneData() const;
    void SetCloneData(bool value);
    std::string GetWarning() const;
    void SetWarning(const std::string& value);
    std::string GetDefaultTable() const;

    std::vector<std::unique_ptr<TFeatureCode>> FeatureCodes;
    std::vector<std::unique_ptr<TPointStyle>> PointStyles;
    std::vector<std::unique_ptr<TLineStyle>> LineStyles;
    std::vector<std::unique_ptr<TAnnotationStyle>> AnnotationStyles;
    std::vector<std::unique_ptr<TControlCode>> ControlCodes;
    std::vector<std::unique_ptr<TStringList>> Maps;
    // Declarations of tables the editor has no page for (the annotation templates a converted
    // library declares, for one): read and written back line for line, after the maps.
    struct TKeptDeclaration {
        std::string Name;
        TStringList Lines;
    };
    std::vector<std::unique_ptr<TKeptDeclaration>> KeptDeclarations;
    TStringList Layers, Tables;
    std::string FileName;
    TStringList Header;
    bool Validate = true;
    bool Silent = false;
    std::function<void(const std::string&)> OnStatus;
    // The warnings of the last load (renamed duplicates), in their order.
    std::vector<std::string> Warnings;
    // The message of the last failed load.
    std::string LastError;

private:
    void SetHeaderLine(const std::string& keyword, const std::string& line);
};

// Text helpers shared by the model and the parser.
// Equal ignoring case: ASCII letters directly, other letters by the user's locale.
bool SameText(const std::string& a, const std::string& b);
// The text upper-cased as SameText compares it.
std::wstring FoldedText(const std::string& text);
std::string StripSpaces(const std::string& text);
std::string UpperText(const std::string& text);
// Splits off the trailing digits (at most 9); -1 when there are none or the text is all digits.
int SplitTrailingNumber(const std::string& text, std::string& prefix);
// A message with its inserts.
std::string Msg(unsigned number, const std::vector<std::string>& args = {});
