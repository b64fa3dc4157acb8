/*
 * Keeps a feature code library in memory and moves it between that form and its source text.
 * Loading empties the library, decodes the file and passes its lines to the parser, which fills
 * the lists; a failure leaves the library empty and the reason in LastError. Saving lets the
 * styles, feature codes and control codes write their own lines, validated on the way if the flag
 * asks for it, and replaces the target file only after the whole text has been written elsewhere.
 * Objects refer to one another by name through a Library pointer that may be null, so renaming one
 * does not update those that mention it.
 */
#include "feature-editor/model/FeatureCodeMgr.h"

#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/source/Awk.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "feature-editor/source/Parser.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/win/CodePage.h"
#include "road/display/LocaleText.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unordered_map>
#include <unistd.h>

// The position in these arrays is also the index of the text in an annotation style's lists. Their
// lengths of 4, 7 and 7 have to agree with the list sizes set in the TAnnotationStyle constructor
// and with the counts its WriteSource passes.
const char* const kPointPositions[4] = {"Left", "On", "Right", "ptFloating"};
const char* const kLinePositions[7] = {"Above left", "Above centre", "Above right", "Below left",
                                       "Below centre", "Below right", "lnFloating"};
const char* const kArcPositions[7] = {"Outside left", "Outside centre", "Outside right", "Inside left",
                                      "Inside centre", "Inside right", "cvFloating"};

namespace {
bool HasNonAscii(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
} // namespace

// ASCII letters are folded without the locale, so their result is the same for every user.
// WriteSource uses the folded form as its counting key, which lets it find duplicate names without
// comparing each pair.
std::wstring FoldedText(const std::string& text)
{
    std::wstring wide = DecodeUtf8(text);
    for (wchar_t& c : wide)
        c = c < 0x80 ? (c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c) : LocaleUpper(c);
    return wide;
}

// Equal ignoring case, over every character: ASCII letters directly, any other letter by the
// user's locale; a NUL inside a name counts like any other character, or names that differ after
// it would never be told apart.
bool SameText(const std::string& a, const std::string& b)
{
    // One text with a character above 127 is enough to send both through folding. Comparing byte
    // lengths first would be wrong there, since the two cases of a letter can differ in UTF-8
    // length.
    if (HasNonAscii(a) || HasNonAscii(b))
        return FoldedText(a) == FoldedText(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// Only the space character is removed; tabs and other blanks stay at the ends.
std::string StripSpaces(const std::string& text)
{
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

// Works byte by byte and keeps the length, so a position found in the result is valid in the
// argument too.
std::string UpperText(const std::string& text)
{
    std::string s = text;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Returns the number at the end and puts the text before it in prefix, or returns -1 and leaves
// prefix alone, so a caller must supply its own stem in that case. "A012" gives "A" and 12; the
// leading zero is not kept.
int SplitTrailingNumber(const std::string& text, std::string& prefix)
{
    size_t n = 0;
    // Nine digits at most keep std::stoi within the range of an int. "A1234567890" therefore
    // splits into "A1" and 234567890.
    while (n < 9 && n < text.size() && std::isdigit(static_cast<unsigned char>(text[text.size() - 1 - n])))
        ++n;
    // No trailing number (or nothing but one): the stem is left as it was.
    if (n == 0 || n == text.size())
        return -1;
    prefix = text.substr(0, text.size() - n);
    return std::stoi(text.substr(text.size() - n));
}

std::string Msg(unsigned number, const std::vector<std::string>& args)
{
    return FormatLangMessage(LoadLangString(number), args, false);
}

namespace {
// The property word before ":=" comes from the language library, so the source text written
// depends on the language that is loaded.
std::string keyLine(unsigned key, const std::string& value) { return "  " + LoadLangString(key) + ":=" + value; }
std::string quotedKeyLine(unsigned key, const std::string& value)
{
    return "  " + LoadLangString(key) + ":=\"" + value + "\"";
}
// Keeps a list free of empty names and of names that differ only in case. The first spelling
// stays: adding "ROAD" after "Road" changes nothing.
void registerName(TStringList& list, const std::string& value)
{
    if (value.empty())
        return;
    for (const std::string& s : list.Items())
        if (SameText(s, value))
            return;
    list.Add(value);
}
// Writes the condition part shared by feature codes and control codes. An expression without lines
// and an empty match text both produce no output, so the block then goes straight on to BEGIN.
void writeExpressionOrMatch(TStringList& lines, TMatchKind kind, const TStringList& expression,
                            const std::string& match)
{
    if (kind == mkExpression) {
        if (expression.Count() > 0) {
            std::string first = StripSpaces(expression[0]);
            std::string low = first;
            std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            // The IF line is added only when the expression does not bring its own. A first line "
            // If x" is trimmed and lowered to "if x" and needs none, whereas "iffy" has no space
            // after "if" and gets one.
            if (!(SameText(first, "if") || low.rfind("if ", 0) == 0))
                lines.Add("IF");
            for (const std::string& l : expression.Items())
                lines.Add(l);
        }
    } else if (!match.empty()) {
        lines.Add("MATCH \"" + match + "\"");
    }
}
// A control code's parameters begin at its first "!", "$" or "%".
constexpr const char* kParameterMarks = "!$%";

// Cuts a match text down to the part before its parameters and reports in had whether there were
// any. For "PL !1" the mark is at position 4, so the first three characters are taken and trimmed
// to "PL". A text without a mark comes back untouched, outer spaces included.
std::string cutAtWildcard(const std::string& text, bool& had)
{
    const int at = FirstPosOfAny(kParameterMarks, text);
    had = at > 0;
    return had ? StripSpaces(text.substr(0, static_cast<size_t>(at - 1))) : text;
}
} // namespace

// Setting a layer also enters it in the library's layer list. Names are only ever added here, so
// the former layer stays listed even if nothing uses it any more.
void TFCPoint::SetLayer(const std::string& value)
{
    if (value == Layer)
        return;
    Layer = value;
    if (Library)
        registerName(Library->Layers, value);
}

void TFCPoint::Normalize() { Style = StripSpaces(Style); }

void TFCPoint::WriteSource(TStringList& lines) const
{
    if (!Style.empty())
        lines.Add(quotedKeyLine(22376, Style));
    if (!Layer.empty())
        lines.Add(quotedKeyLine(22378, Layer));
    if (!Annotation.empty())
        lines.Add("  ANNOTATE(THIS, \"" + Annotation + "\")");
}

void TJoin::SetLayer(const std::string& value)
{
    if (value == Layer)
        return;
    Layer = value;
    if (Library)
        registerName(Library->Layers, value);
}

void TJoin::WriteSource(TStringList& lines) const
{
    // Without a join nothing is written, even if a style, layer or annotation is still set, so
    // those values do not reach the file.
    if (Method == jmNone)
        return;
    lines.Add(Method == jmJoin ? "  JOIN()" : "  ALTERNATINGJOIN()");
    if (!Style.empty())
        lines.Add("  JOIN." + LoadLangString(22382) + ":=\"" + Style + "\"");
    if (!Layer.empty())
        lines.Add("  JOIN." + LoadLangString(22378) + ":=\"" + Layer + "\"");
    if (!Annotation.empty())
        lines.Add("  ANNOTATE(JOIN, \"" + Annotation + "\")");
}

// Works as the layer setters do, but enters the name in the library's table list.
void TFeatureCode::SetTable(const std::string& value)
{
    if (value == Table)
        return;
    Table = value;
    if (Library)
        registerName(Library->Tables, value);
}

// The copy shares the source's library pointer but is not entered in the library's list. It also
// takes over the name, so validating it against a library that holds the source reports a
// duplicate until it is renamed.
void TFeatureCode::Assign(const TFeatureCode& s)
{
    Library = s.Library;
    Name = s.Name;
    Description = s.Description;
    CopyDescriptionToPoint = s.CopyDescriptionToPoint;
    Table = s.Table;
    Kind = s.Kind;
    MatchText = s.MatchText;
    Expression.Assign(s.Expression.Items());
    ExpressionTable = s.ExpressionTable;
    Point.Assign(s.Point);
    Join.Assign(s.Join);
    Message = s.Message;
    ActionsOf = s.ActionsOf;
    Comments.Assign(s.Comments.Items());
    OtherStatements.Assign(s.OtherStatements.Items());
    Attributes.Assign(s.Attributes);
}

// Finds the code whose attributes apply to this one: itself if it has some, otherwise the first
// along the ACTIONSOF chain that does. If A names B and B names C, and only C has attributes, the
// result is C. Null means that the chain ended, named an unknown code or came back on itself. The
// returned pointer remains owned by the library.
TFeatureCode* TFeatureCode::GetAttributeSource()
{
    if (Attributes.Count() > 0)
        return this;
    std::vector<const TFeatureCode*> visited{this};
    TFeatureCode* code = this;
    while (Library && !code->ActionsOf.empty()) {
        // The current code is excluded from the lookup, so a code that names itself finds nothing
        // unless another code has the same name.
        code = Library->FindFeatureCode(code->ActionsOf, code);
        if (!code || std::find(visited.begin(), visited.end(), code) != visited.end())
            return nullptr;
        if (code->Attributes.Count() > 0)
            return code;
        visited.push_back(code);
    }
    return nullptr;
}

std::string TFeatureCode::GetDisplayText() const
{
    // ExpressionName supplies a message when it finds no name, so the fallbacks to description and
    // name mainly serve codes with a match text.
    std::string text = Kind == mkExpression ? ExpressionName(Expression) : MatchText;
    if (text.empty())
        text = Description;
    if (text.empty())
        text = Name;
    return text;
}

// Finds the symbol and drawing values that represent this code. The outputs get their defaults
// first: no symbol, clNone for no colour of its own, and 1.0 for length and width. The return
// value tells only whether a symbol was found; colour and sizes may have been taken from a style
// even when it is false.
bool TFeatureCode::GetSymbol(TSymbol*& symbol, int& colour, double& length, double& width) const
{
    symbol = nullptr;
    colour = clNone;
    length = width = 1.0;
    const TFeatureCode* source = this;
    // A code's own point data or join takes precedence, and ACTIONSOF is followed only when it has
    // neither.
    if (!Point.HasData() && !Join.IsJoined()) {
        if (ActionsOf.empty() || !Library)
            return false;
        // Along the ACTIONSOF chain to the first code with point data or a join; a chain that
        // comes back to a code already visited ends there.
        std::vector<const TFeatureCode*> visited{this};
        const TFeatureCode* code = Library->FindFeatureCode(ActionsOf, this);
        while (code && !code->Point.HasData() && !code->Join.IsJoined() && !code->ActionsOf.empty()) {
            visited.push_back(code);
            const TFeatureCode* next = Library->FindFeatureCode(code->ActionsOf, code);
            // Stopping here keeps the last code reached as the source. If that code has neither
            // point data nor a join, both branches below are skipped and the result is false.
            if (!next || std::find(visited.begin(), visited.end(), next) != visited.end())
                break;
            code = next;
        }
        if (code)
            source = code;
    }
    // The join is tested first, so a code with both a join and point data is shown by its line
    // type.
    if (source->Join.IsJoined()) {
        // When the library has no style of this name, or there is no library, the name itself is
        // tried as a line type. The point branch does the same with symbols.
        std::string lineType = source->Join.Style;
        if (const TLineStyle* style = Library ? Library->FindLineStyle(source->Join.Style) : nullptr) {
            lineType = style->LineType;
            if (!style->Colour.empty())
                colour = ColourFromName(style->Colour);
            length = static_cast<double>(style->Length.ToMetres());
            width = static_cast<double>(style->Width.ToMetres());
        }
        symbol = LineTypes().FindSymbol(lineType);
    } else if (source->Point.HasData()) {
        std::string name = source->Point.Style;
        if (const TPointStyle* style = Library ? Library->FindPointStyle(source->Point.Style) : nullptr) {
            name = style->Symbol;
            if (!style->Colour.empty())
                colour = ColourFromName(style->Colour);
        }
        symbol = PointSymbols().FindSymbol(name);
    }
    return symbol != nullptr;
}

// Raises ELibraryError for the first rule broken, and tidies the code as it goes: comment lines
// get their semicolon and the match text loses its outer spaces. Pass false for againstLibrary
// when the caller looks for duplicates itself, as the library's WriteSource does.
void TFeatureCode::Validate(bool againstLibrary)
{
    if (Name.empty())
        throw ELibraryError(Msg(22107));
    if (againstLibrary && Library && Library->FindFeatureCode(Name, this))
        throw ELibraryError(Msg(22108, {Name}));
    for (int i = 0; i < Comments.Count(); ++i) {
        const std::string& l = Comments[i];
        // Looks for the first byte above 32. Taking it as unsigned makes UTF-8 bytes count as
        // text. "  note" becomes "; note", while blank lines and lines that already begin with a
        // semicolon stay as they are.
        auto it = std::find_if(l.begin(), l.end(), [](unsigned char c) { return c > 32; });
        if (it != l.end() && *it != ';')
            Comments.Put(i, "; " + StripSpaces(l));
    }
    if (Kind == mkMatchText) {
        MatchText = StripSpaces(MatchText);
        // Match texts are compared with case here, so "PL" and "pl" may stand side by side,
        // although FindFeatureCodeByMatch treats them as equal.
        if (againstLibrary && !MatchText.empty() && Library)
            for (const auto& fc : Library->FeatureCodes)
                if (fc.get() != this && fc->Kind == mkMatchText && fc->MatchText == MatchText)
                    throw ELibraryError(Msg(22109, {MatchText}));
    }
}

void TFeatureCode::WriteSource(TStringList& lines) const
{
    lines.Add("PROCEDURE " + Name);
    for (const std::string& c : Comments.Items())
        lines.Add(c);
    if (!Description.empty())
        lines.Add("DESCRIPTION " + Description);
    // At most one TABLE line is written. An expression code uses its expression table and falls
    // back to the ordinary table when that is empty.
    if (Kind == mkExpression && !ExpressionTable.empty())
        lines.Add("TABLE " + ExpressionTable);
    else if (!Table.empty())
        lines.Add("TABLE " + Table);
    writeExpressionOrMatch(lines, Kind, Expression, MatchText);
    lines.Add("BEGIN");
    if (Point.HasData())
        Point.WriteSource(lines);
    Join.WriteSource(lines);
    if (CopyDescriptionToPoint && !Description.empty())
        lines.Add(quotedKeyLine(22385, Description));
    if (!Message.empty())
        lines.Add("  MESSAGE(\"" + Message + "\")");
    if (!ActionsOf.empty())
        lines.Add("  ACTIONSOF(\"" + ActionsOf + "\")");
    // These lines are held as plain text and go out unchanged, between the known actions and the
    // attributes.
    for (const std::string& l : OtherStatements.Items())
        lines.Add(l);
    Attributes.WriteSource(lines);
    lines.Add("END");
    lines.Add("");
}

namespace {
// Opens a style's block up to and including BEGIN; the caller adds the properties and must close
// it with END. The table argument is the number of the message that holds the table's name.
void styleHead(TStringList& lines, bool declared, const std::string& name, const std::string& description,
               unsigned table)
{
    lines.Add((declared ? "DECLARE " : "INITIALIZE ") + name);
    if (!description.empty())
        lines.Add("DESCRIPTION " + description);
    lines.Add("TABLE " + LoadLangString(table));
    lines.Add("BEGIN");
}
} // namespace

TPointStyle::TPointStyle(TFeatureCodeLibrary* library) : Library(library) { Size.Parse("0" + UnitText(0)); }

// Unlike the feature code's validation this changes nothing. The symbol has to be found in the
// point symbol list, so that list must be filled before a validated save.
void TPointStyle::Validate() const
{
    if (Name.empty())
        throw ELibraryError(Msg(22111));
    if (Library && Library->FindPointStyle(Name, this))
        throw ELibraryError(Msg(22112, {Name}));
    if (!PointSymbols().FindSymbol(Symbol))
        throw ELibraryError(Msg(22113, {Name, Symbol}));
}

void TPointStyle::WriteSource(TStringList& lines) const
{
    styleHead(lines, IsDeclared, Name, Description, 22114);
    lines.Add(keyLine(22327, LoadLangString(Dimensions != 0 ? 22117 : 22116)));
    if (!Colour.empty())
        lines.Add(keyLine(22329, Colour));
    lines.Add(quotedKeyLine(22330, Symbol));
    const TSymbol* symbol = PointSymbols().FindSymbol(Symbol);
    // The size is left out only for a symbol that is known to have a fixed size. For an unknown
    // symbol, which can occur when validation is off, the size is still written so that it is not
    // lost.
    if (!symbol || !symbol->FixedSize)
        lines.Add(keyLine(22331, SourceText(Size)));
    lines.Add(keyLine(22333, std::to_string(Rotation)));
    lines.Add("END");
    lines.Add("");
}

TLineStyle::TLineStyle(TFeatureCodeLibrary* library) : Library(library)
{
    Length.Parse("0" + UnitText(0));
    Width.Parse("0" + UnitText(0));
}

void TLineStyle::Validate() const
{
    if (Name.empty())
        throw ELibraryError(Msg(22122));
    if (Library && Library->FindLineStyle(Name, this))
        throw ELibraryError(Msg(22123, {Name}));
    if (!LineTypes().FindSymbol(LineType))
        throw ELibraryError(Msg(22124, {Name, LineType}));
}

void TLineStyle::WriteSource(TStringList& lines) const
{
    styleHead(lines, IsDeclared, Name, Description, 22125);
    lines.Add(keyLine(22327, LoadLangString(Dimensions != 0 ? 22117 : 22116)));
    if (!Colour.empty())
        lines.Add(keyLine(22329, Colour));
    lines.Add(quotedKeyLine(22335, LineType));
    lines.Add(keyLine(22336, SourceText(Length)));
    const TSymbol* lineType = LineTypes().FindSymbol(LineType);
    // Follows the same rule as the point style's size, here for the width; the length is written
    // in either case.
    if (!lineType || !lineType->FixedWidth)
        lines.Add(keyLine(22337, SourceText(Width)));
    lines.Add("END");
    lines.Add("");
}

TAnnotationStyle::TAnnotationStyle(TFeatureCodeLibrary* library) : Library(library)
{
    // The lists are filled with empty texts so that every position has an entry from the start.
    // WriteSource reads them by index without looking at their count.
    PointTexts.Assign(std::vector<std::string>(4));
    LineTexts.Assign(std::vector<std::string>(7));
    ArcTexts.Assign(std::vector<std::string>(7));
}

void TAnnotationStyle::WriteSource(TStringList& lines) const
{
    styleHead(lines, IsDeclared, Name, Description, 22129);
    // Mode 0 writes no line at all, and the other modes are written one lower: mode 1 becomes "0"
    // and mode 2 becomes "1". The layer name goes with mode 1 only.
    if (LayerMode != 0) {
        lines.Add(keyLine(22338, std::to_string(LayerMode - 1)));
        if (LayerMode == 1 && !Layer.empty())
            lines.Add(quotedKeyLine(22340, Layer));
    }
    // Writes one line for each position that has a text, using the fixed English position name as
    // the key instead of a word from the language library. Positions holding only spaces are left
    // out.
    auto texts = [&](const TStringList& list, const char* const* names, int n) {
        for (int i = 0; i < n; ++i) {
            std::string t = StripSpaces(list.Get(i));
            if (!t.empty())
                lines.Add(std::string("  \"") + names[i] + "\":=\"" + t + "\"");
        }
    };
    texts(PointTexts, kPointPositions, 4);
    texts(LineTexts, kLinePositions, 7);
    texts(ArcTexts, kArcPositions, 7);
    lines.Add("END");
    lines.Add("");
}

// Trims the match text before comparing it with the other control codes. The whole text counts,
// parameters and case included, so "PL !1" and "PL !2" do not clash here even though they share a
// prefix.
void TControlCode::Validate()
{
    if (Name.empty())
        throw ELibraryError(Msg(22132));
    if (Library && Library->FindControlCode(Name, this))
        throw ELibraryError(Msg(22133, {Name}));
    if (Kind == mkMatchText) {
        MatchText = StripSpaces(MatchText);
        if (!MatchText.empty() && Library)
            for (const auto& cc : Library->ControlCodes)
                if (cc.get() != this && cc->Kind == mkMatchText && cc->MatchText == MatchText)
                    throw ELibraryError(Msg(22134, {MatchText}));
    }
}

void TControlCode::WriteSource(TStringList& lines) const
{
    lines.Add("SUBPROC " + Name);
    for (const std::string& c : Comments.Items())
        lines.Add(c);
    if (!Description.empty())
        lines.Add("DESCRIPTION " + Description);
    writeExpressionOrMatch(lines, Kind, Expression, MatchText);
    lines.Add("BEGIN");
    for (const std::string& a : Actions.Items())
        lines.Add(a);
    lines.Add("END");
    lines.Add("");
}

// Gives the fixed part of the match text, such as "PL" for "PL !1". Expression codes have none and
// give an empty text.
std::string TControlCode::GetMatchPrefix() const
{
    if (Kind == mkExpression)
        return std::string();
    bool had = false;
    return cutAtWildcard(MatchText, had);
}

// A library that is filled by hand starts with this version line. Clear removes it again, so after
// a load the header holds just what the parser put there.
TFeatureCodeLibrary::TFeatureCodeLibrary() { Header.Add("VERSION FC SRCLIB C"); }

// Destroys the codes and styles, so pointers obtained from the Find functions are no longer valid
// afterwards. Warnings and LastError are not touched; the loading functions deal with those
// themselves.
void TFeatureCodeLibrary::Clear()
{
    FeatureCodes.clear();
    PointStyles.clear();
    LineStyles.clear();
    AnnotationStyles.clear();
    ControlCodes.clear();
    Maps.clear();
    KeptDeclarations.clear();
    Layers.Clear();
    Tables.Clear();
    Header.Clear();
    FileName.clear();
}

namespace {
// Reads a library file: UTF-8 when the whole file is valid UTF-8, else Windows-1252.
void readLibraryFile(const std::string& fileName, TStringList& lines)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw ELibraryError("Cannot open file \"" + fileName + "\".");
    std::ostringstream ss;
    ss << in.rdbuf();
    // A failed read is told apart from an empty file, which raises nothing here and simply gives
    // no lines.
    if (in.bad())
        throw ELibraryError("Cannot read file \"" + fileName + "\".");
    std::string bytes = ss.str();
    if (!win::isValidUtf8(bytes))
        bytes = win::AnsiFileToUtf8(bytes);
    std::vector<std::string> items;
    size_t start = 0;
    // Accepts both LF and CR LF endings. A line break at the very end does not produce an extra
    // empty line: "a", CR LF, "b", CR LF gives two lines.
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        std::string line = bytes.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        items.push_back(line);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    lines.Assign(items);
}
} // namespace

namespace {
// The renames the parser made (a duplicate name or match text given a free one), each told in a
// warning box as the library opens.
void ShowRenames(const std::vector<std::string>& warnings)
{
    for (const std::string& w : warnings)
        AfxMessageBox(w.c_str(), MB_OK | MB_ICONWARNING);
}
} // namespace

// Starts a new library from the template New.dft, taken from the given folder or, when that is
// empty, from the folder of the running program. Returns false after showing the error if the
// template cannot be read or parsed.
bool TFeatureCodeLibrary::New(const std::string& folder)
{
    Clear();
    Warnings.clear();
    std::string dir = folder;
    if (dir.empty()) {
        // The error code keeps read_symlink from throwing. If the link cannot be read the folder
        // stays empty, and the template is looked for in the current directory.
        std::error_code ec;
        dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    }
    const std::string path = (std::filesystem::path(dir) / "New.dft").string();
    try {
        TStringList lines;
        readLibraryFile(path, lines);
        ParseLibrarySource(lines, *this);
        ShowRenames(Warnings);
        // An unsaved library has a message text in place of a path. SaveToFile compares against it
        // when it chooses the status text and the default description.
        FileName = LoadLangString(22135);
        return true;
    } catch (const std::exception& e) {
        // Renames made before the failure are still reported; then the partly parsed content is
        // dropped so that no half-filled library remains.
        ShowRenames(Warnings);
        Clear();
        LastError = Msg(22136, {path, "\r\n", e.what()});
        ErrorBox(LastError);
        return false;
    }
}

// Replaces the whole content with that of the file and returns whether it worked. With Silent set
// no box appears, and the caller reads Warnings and LastError instead. Exceptions derived from
// std::exception end here, so the cursor and the status text are restored after a failure as well.
bool TFeatureCodeLibrary::LoadFromFile(const std::string& fileName)
{
    Clear();
    Warnings.clear();
    LastError.clear();
    // The hourglass while reading, unless a caller shows it already (and resets it itself).
    const bool cursorSet = Screen()->Cursor != crHourGlass;
    if (cursorSet)
        Screen()->Cursor = crHourGlass;
    if (OnStatus)
        OnStatus(Msg(22137, {fileName}));
    bool ok = false;
    try {
        TStringList lines;
        readLibraryFile(fileName, lines);
        ParseLibrarySource(lines, *this);
        if (!Silent)
            ShowRenames(Warnings);
        // The name is set after parsing because Clear emptied it above; on failure it is cleared
        // again along with the content.
        FileName = fileName;
        ok = true;
    } catch (const std::exception& e) {
        if (!Silent)
            ShowRenames(Warnings);
        Clear();
        LastError = Msg(22138, {fileName, "\r\n", e.what()});
        if (!Silent)
            ErrorBox(LastError);
    }
    if (cursorSet)
        Screen()->Cursor = crDefault;
    if (OnStatus)
        OnStatus(std::string());
    return ok;
}

// Appends the whole library to lines in a fixed order: header, annotation, point and line styles,
// maps, kept declarations, feature codes, control codes. It cannot be const, because validation
// trims and completes texts in the objects. When validation raises an error, lines already holds
// everything written before it.
void TFeatureCodeLibrary::WriteSource(TStringList& lines)
{
    for (const std::string& h : Header.Items())
        lines.Add(h);
    for (const auto& s : AnnotationStyles)
        s->WriteSource(lines);
    for (const auto& s : PointStyles) {
        // Validate is a flag of the library here, while the call below is the style's own method
        // of that name.
        if (Validate)
            s->Validate();
        s->WriteSource(lines);
    }
    for (const auto& s : LineStyles) {
        if (Validate)
            s->Validate();
        s->WriteSource(lines);
    }
    for (const auto& m : Maps) {
        for (const std::string& l : m->Items())
            lines.Add(l);
        lines.Add("");
    }
    for (const auto& d : KeptDeclarations) {
        for (const std::string& l : d->Lines.Items())
            lines.Add(l);
        lines.Add("");
    }
    // The names (ignoring case) and match texts (exactly, without their outer spaces) of all
    // feature codes are counted once, so that validating a long library stays linear; each code
    // then raises what its own validation would, in list order.
    std::unordered_map<std::wstring, int> names;
    std::unordered_map<std::string, int> matches;
    if (Validate)
        for (const auto& fc : FeatureCodes) {
            ++names[FoldedText(fc->Name)];
            if (fc->Kind == mkMatchText)
                ++matches[StripSpaces(fc->MatchText)];
        }
    for (const auto& fc : FeatureCodes) {
        if (Validate) {
            // This has to run before the lookup below: it trims the match text, and the counts
            // were made with trimmed keys. Passing false avoids a search through all codes for
            // every code.
            fc->Validate(false);
            if (names[FoldedText(fc->Name)] > 1)
                throw ELibraryError(Msg(22108, {fc->Name}));
            if (fc->Kind == mkMatchText && !fc->MatchText.empty() && matches[fc->MatchText] > 1)
                throw ELibraryError(Msg(22109, {fc->MatchText}));
            fc->Point.Normalize();
        }
        fc->WriteSource(lines);
    }
    for (const auto& cc : ControlCodes) {
        if (Validate)
            cc->Validate();
        cc->WriteSource(lines);
    }
}

namespace {
std::string baseName(const std::string& fileName) { return std::filesystem::path(fileName).stem().string(); }
} // namespace

// Writes the library to the file and takes over its name. In contrast to loading, failures are
// raised as exceptions, and the caller has to report them.
void TFeatureCodeLibrary::SaveToFile(const std::string& fileName)
{
    if (OnStatus)
        OnStatus(fileName != FileName ? Msg(22139, {fileName}) : Msg(22140));
    Screen()->Cursor = crHourGlass;
    // The destructor clears the status text and resets the cursor on every way out, including the
    // exceptions thrown below.
    struct StatusEnd {
        const std::function<void(const std::string&)>& f;
        ~StatusEnd()
        {
            if (f)
                f(std::string());
            Screen()->Cursor = crDefault;
        }
    } statusEnd{OnStatus};

    // A description that is empty or merely repeats the old file name follows the new one. Saving
    // "Roads.dft" as "Streets.dft" turns the description "Roads" into "Streets", while a different
    // description is kept.
    const std::string desc = GetDescription();
    if (desc.empty() || desc == baseName(FileName))
        SetDescription(baseName(fileName));

    TStringList lines;
    WriteSource(lines);
    std::string bytes;
    // All lines are converted before any file is opened. A character that the file's code page
    // lacks therefore stops the save with the offending line in the message and the existing file
    // unchanged.
    for (int i = 0; i < lines.Count(); ++i) {
        bool lost = false;
        std::string ansi = win::Utf8ToAnsiFile(lines[i], '?', &lost);
        if (lost)
            throw ELibraryError(Msg(22104, {lines[i]}));
        bytes += ansi;
        bytes += "\r\n";
    }

    // The temporary file lies beside the target so that the rename stays within one file system.
    // The process number keeps two running editors from writing to the same temporary file.
    const std::string temp = fileName + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw ELibraryError("Cannot create file \"" + temp + "\".");
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings buffered write errors, such as a full disk, to light before the check.
        // The end of this block closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            throw ELibraryError("Cannot write file \"" + fileName + "\".");
        }
    }
    std::error_code ec;
    // The rename puts the finished file in place of the old one in a single step, so a failure up
    // to this point leaves the previous library readable.
    std::filesystem::rename(temp, fileName, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw ELibraryError("Cannot write file \"" + fileName + "\": " + ec.message());
    }
    // Set last, so a failed save under a new name leaves the library tied to its old file.
    FileName = fileName;
}

// Returns the first code of that name, ignoring case, or null; the library keeps ownership. The
// except argument lets a code look for others with its own name without finding itself.
TFeatureCode* TFeatureCodeLibrary::FindFeatureCode(const std::string& name, const TFeatureCode* except) const
{
    for (const auto& fc : FeatureCodes)
        if (fc.get() != except && SameText(fc->Name, name))
            return fc.get();
    return nullptr;
}

TFeatureCode* TFeatureCodeLibrary::FindFeatureCodeByMatch(const std::string& match, const TFeatureCode* except) const
{
    // Expression codes are passed over even if they still carry a match text.
    for (const auto& fc : FeatureCodes)
        if (fc.get() != except && fc->Kind == mkMatchText && SameText(fc->MatchText, match))
            return fc.get();
    return nullptr;
}

template <class T>
static T* findStyle(const std::vector<std::unique_ptr<T>>& list, const std::string& name, const T* except)
{
    for (const auto& s : list)
        if (s.get() != except && SameText(s->Name, name))
            return s.get();
    return nullptr;
}

TPointStyle* TFeatureCodeLibrary::FindPointStyle(const std::string& name, const TPointStyle* except) const
{
    return findStyle(PointStyles, name, except);
}
TLineStyle* TFeatureCodeLibrary::FindLineStyle(const std::string& name, const TLineStyle* except) const
{
    return findStyle(LineStyles, name, except);
}
TAnnotationStyle* TFeatureCodeLibrary::FindAnnotationStyle(const std::string& name,
                                                           const TAnnotationStyle* except) const
{
    return findStyle(AnnotationStyles, name, except);
}
// Looks across all three kinds of style and the kept declarations, so a name from UniqueStyleName
// is free in all of them. The styles' own validation compares only within one kind.
bool TFeatureCodeLibrary::StyleNameExists(const std::string& name) const
{
    if (FindPointStyle(name) || FindLineStyle(name) || FindAnnotationStyle(name))
        return true;
    for (const auto& d : KeptDeclarations)
        if (SameText(d->Name, name))
            return true;
    return false;
}

TControlCode* TFeatureCodeLibrary::FindControlCode(const std::string& name, const TControlCode* except) const
{
    for (const auto& cc : ControlCodes)
        if (cc.get() != except && SameText(cc->Name, name))
            return cc.get();
    return nullptr;
}

// A full match anywhere in the list is preferred; only then, and only if byPrefix is set, are the
// parts before the parameters compared. Searching for "PL !2" can thus find the code "PL !1",
// since both reduce to "PL".
TControlCode* TFeatureCodeLibrary::FindControlCodeByMatch(const std::string& match, bool byPrefix,
                                                          const TControlCode* except) const
{
    for (const auto& cc : ControlCodes)
        if (cc.get() != except && cc->Kind == mkMatchText && SameText(cc->MatchText, match))
            return cc.get();
    if (!byPrefix)
        return nullptr;
    bool had = false;
    const std::string prefix = StripSpaces(cutAtWildcard(match, had));
    for (const auto& cc : ControlCodes)
        if (cc.get() != except && cc->Kind == mkMatchText && SameText(cc->GetMatchPrefix(), prefix))
            return cc.get();
    return nullptr;
}

namespace {
// Returns the name itself when it is free, otherwise its stem with the first free number. "Tree"
// is tried as "Tree2", "Tree3" and so on; "Tree7" goes on from its own number to "Tree8"; "Tree1"
// continues with "Tree2".
std::string uniqueName(const std::string& name, const std::function<bool(const std::string&)>& taken,
                       size_t limit = 0)
{
    if (!taken(name))
        return name;
    std::string base;
    int number = SplitTrailingNumber(name, base);
    int counter = 2;
    if (number > 1)
        counter = number;
    else if (number < 0)
        base = name;
    for (;; ++counter) {
        const std::string digits = std::to_string(counter);
        // The cut starts from the full stem each time, so only as much is lost as the digits need.
        // With a limit of 32, a stem of 32 bytes gives up one for the digit 2.
        std::string b = base;
        if (limit && b.size() + digits.size() > limit)
            b = TruncStr(b, static_cast<int>(limit - digits.size()));
        const std::string candidate = b + digits;
        if (!taken(candidate))
            return candidate;
    }
}
} // namespace

std::string TFeatureCodeLibrary::UniqueFeatureCodeName(const std::string& name) const
{
    return uniqueName(name, [&](const std::string& n) { return FindFeatureCode(n) != nullptr; });
}
std::string TFeatureCodeLibrary::UniqueMatchText(const std::string& match) const
{
    // The limit of 32 applies only when a number has to be added; a free match text comes back
    // unchanged whatever its length.
    return uniqueName(match, [&](const std::string& n) { return FindFeatureCodeByMatch(n) != nullptr; }, 32);
}
std::string TFeatureCodeLibrary::UniqueStyleName(const std::string& name) const
{
    return uniqueName(name, [&](const std::string& n) { return StyleNameExists(n); });
}
std::string TFeatureCodeLibrary::UniqueControlCodeName(const std::string& name) const
{
    return uniqueName(name, [&](const std::string& n) { return FindControlCode(n) != nullptr; });
}

// Numbers the part before the parameters and puts the parameters back behind it: if "PL !1" is
// taken the result is "PL2 !1". The parts are rejoined with one space, so a free "PL!1" also comes
// back as "PL !1".
std::string TFeatureCodeLibrary::UniqueControlCodeMatch(const std::string& match) const
{
    const int at = FirstPosOfAny(kParameterMarks, match);
    std::string suffix, candidate = match;
    if (at > 0) {
        suffix = match.substr(static_cast<size_t>(at - 1));
        candidate = StripSpaces(match.substr(0, static_cast<size_t>(at - 1)));
    }
    // A candidate clashes with a whole match text or with another code's prefix, so texts that
    // differ only in their parameters count as the same. Case matters in this comparison.
    auto taken = [&](const std::string& c) {
        for (const auto& cc : ControlCodes)
            if (cc->Kind == mkMatchText && (cc->MatchText == c || cc->GetMatchPrefix() == c))
                return true;
        return false;
    };
    // Kept outside the loop so that the stem survives from round to round: "PL" becomes "PL2",
    // which splits into "PL" and 2 and leads to "PL3".
    std::string base = candidate;
    while (taken(candidate)) {
        std::string prefix;
        int number = SplitTrailingNumber(candidate, prefix);
        int counter;
        if (number < 0) {
            counter = 1;
        } else {
            base = prefix;
            counter = number > 1 ? number : 2;
        }
        candidate = base + std::to_string(counter + 1);
    }
    return suffix.empty() ? candidate : candidate + " " + suffix;
}

// Takes the first header line whose first word is the keyword, ignoring case, and returns its
// remaining words joined by single spaces. An index of -1 means there is no such line, which
// differs from a line that has the keyword but no value.
void TFeatureCodeLibrary::FindHeaderValue(const std::string& keyword, int& index, std::string& value) const
{
    index = -1;
    value.clear();
    for (int i = 0; i < Header.Count(); ++i) {
        TAwk awk;
        awk.SetLine(Header[i]);
        if (awk.FieldCount() < 2 || !SameText(awk.Field(1), keyword))
            continue;
        std::string joined;
        for (int w = 2; w < awk.FieldCount(); ++w)
            joined += (joined.empty() ? "" : " ") + awk.Field(w);
        index = i;
        value = StripSpaces(joined);
        return;
    }
}

// An existing line is replaced where it stands, which keeps the order of the header; otherwise the
// line goes to the end. The caller passes the complete line, keyword included.
void TFeatureCodeLibrary::SetHeaderLine(const std::string& keyword, const std::string& line)
{
    int index;
    std::string value;
    FindHeaderValue(keyword, index, value);
    if (index >= 0)
        Header.Put(index, line);
    else
        Header.Add(line);
}

std::string TFeatureCodeLibrary::GetDescription() const
{
    int i;
    std::string v;
    FindHeaderValue("DESCRIPTION", i, v);
    return v;
}
void TFeatureCodeLibrary::SetDescription(const std::string& value) { SetHeaderLine("DESCRIPTION", "DESCRIPTION " + value); }
// Only the first character decides: "yes", "True" and "1" count as true, while "no" or a missing
// line counts as false. SetCloneData writes "yes" or "no", which read back correctly.
bool TFeatureCodeLibrary::GetCloneData() const
{
    int i;
    std::string v;
    FindHeaderValue("CLONEDATA", i, v);
    return !v.empty() && std::string("1TYty").find(v[0]) != std::string::npos;
}
void TFeatureCodeLibrary::SetCloneData(bool value) { SetHeaderLine("CLONEDATA", value ? "CLONEDATA yes" : "CLONEDATA no"); }
std::string TFeatureCodeLibrary::GetWarning() const
{
    int i;
    std::string v;
    FindHeaderValue("WARNING", i, v);
    return v;
}
void TFeatureCodeLibrary::SetWarning(const std::string& value) { SetHeaderLine("WARNING", "WARNING " + value); }
// Reads the TABLE line of the header, not those written inside the styles and feature codes; empty
// when the header has none.
std::string TFeatureCodeLibrary::GetDefaultTable() const
{
    int i;
    std::string v;
    FindHeaderValue("TABLE", i, v);
    return v;
}
