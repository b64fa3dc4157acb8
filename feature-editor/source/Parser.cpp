/*
 * Reads the source text of a feature code library line by line and adds its styles, maps, feature
 * codes and control codes to a TFeatureCodeLibrary. The first word of a line may open a block; the
 * block's handler then reads the line in the light of the flags and pointers that earlier lines
 * left in the Parser. New objects enter the library while their block is still being read, so an
 * exception leaves it partly filled. Names already taken are replaced and reported in Warnings,
 * while malformed text ends the read with an exception.
 */
#include "feature-editor/source/Parser.h"

#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/source/Awk.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

// A keyword's index here is its number throughout the parser, so an entry cannot be moved or
// inserted without renumbering the enum below. Entry 0 is the empty text for "no keyword".
const char* const kKeywords[22] = {"",      "ACTIONSOF", "ALTERNATINGJOIN", "ANNOTATE", ";<--",     "BEGIN",
                                   "CLONEDATA", ";",     "DECLARE",   "DESCRIPTION", "END",      "IF",
                                   "INITIALIZE", "JOIN", "MAP",       "MATCH",     "MESSAGE",  "PROCEDURE",
                                   "SUBPROC",  "TABLE",  "THIS",      "WARNING"};
// Each value must equal the index of its word in kKeywords: kwEnd is 10 because kKeywords[10] is
// "END". Keywords without a name here fall to the default cases of the handlers.
enum {
    kwNone = 0, kwActionsOf = 1, kwAttribute = 4, kwBegin = 5, kwCloneData = 6, kwComment = 7, kwDeclare = 8,
    kwDescription = 9, kwEnd = 10, kwIf = 11, kwInitialize = 12, kwMap = 14, kwMatch = 15, kwProcedure = 17,
    kwSubproc = 18, kwTable = 19, kwWarning = 21
};

// SetLine has already counted the current line, so LineCount is its number counted from 1.
std::string lineNo(const TAwk& awk) { return std::to_string(awk.LineCount); }

// Being noreturn, it lets functions such as wholeNumber end in a catch block that returns no
// value.
[[noreturn]] void fail(unsigned message, const std::vector<std::string>& args)
{
    throw EInvalidFormat(Msg(message, args));
}

// Starts at 2 because entry 0 is the whole line and entry 1 the keyword. The words are joined by
// single spaces, so "DESCRIPTION  Big   tree" gives "Big tree"; a keyword on its own gives an
// empty text.
std::string wordsAfterFirst(const TAwk& awk)
{
    std::string s;
    for (int i = 2; i < awk.FieldCount(); ++i)
        s += (s.empty() ? "" : " ") + awk.Fields[static_cast<size_t>(i)];
    return StripSpaces(s);
}

// Ignores case. An empty key is refused, as it would otherwise match every line.
bool startsWith(const std::string& line, const std::string& key)
{
    return !key.empty() && line.size() >= key.size() && SameText(line.substr(0, key.size()), key);
}

// Takes at most one quote from each end, independently, so a missing closing quote does no harm.
// Blanks inside the quotes go too: "\" KB \"" becomes "KB". A lone quote is blanked at the front
// and ends as an empty text.
std::string unquote(const std::string& text)
{
    std::string s = StripSpaces(text);
    if (!s.empty() && s.front() == '"')
        s.front() = ' ';
    if (!s.empty() && s.back() == '"')
        s.pop_back();
    return StripSpaces(s);
}

// The result is empty both when there is no ":=" and when nothing follows it; callers that need a
// value test for empty and so catch both.
std::string valueOf(const std::string& text)
{
    size_t p = text.find(":=");
    if (p == std::string::npos)
        return std::string();
    return unquote(text.substr(p + 2));
}

// Gives argument n, counted from 1, of a call such as ANNOTATE(THIS, "A, (B)"). For n = 2 the
// result is "A, (B)" with its quotes still on, which the caller removes with unquote. A missing
// parenthesis or argument gives an empty text.
std::string argument(const std::string& line, int n)
{
    std::string s = StripSpaces(line);
    bool inside = false;
    // Commas and parentheses inside quotes are swapped for control characters, so that the
    // searches below see just those that divide arguments. They are swapped back before the result
    // is returned.
    for (char& c : s) {
        if (c == '"')
            inside = !inside;
        else if (inside && c == ',')
            c = '\x01';
        else if (inside && c == '(')
            c = '\x02';
        else if (inside && c == ')')
            c = '\x03';
    }
    size_t p = s.find('(');
    if (p == std::string::npos)
        return std::string();
    s = s.substr(p + 1);
    for (int i = 1; i < n; ++i) {
        size_t c = s.find(',');
        if (c == std::string::npos)
            return std::string();
        s = s.substr(c + 1);
    }
    // When no comma or closing parenthesis is found, find gives npos and substr keeps the rest, so
    // the last argument may lack its parenthesis.
    s = s.substr(0, s.find(','));
    s = s.substr(0, s.find(')'));
    for (char& c : s)
        c = c == '\x01' ? ',' : c == '\x02' ? '(' : c == '\x03' ? ')' : c;
    return StripSpaces(s);
}

// Gives part n, counted from 1, of a text divided by bars: of "Oak|OK||Yes" part 3 is empty, part
// 4 is "Yes" and part 5, which does not exist, is empty too.
std::string menuPart(const std::string& text, int n)
{
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos)
            return std::string();
        start = bar + 1;
    }
    // For the last part find gives npos; the length is then far too large and substr cuts it at
    // the end of the text.
    return StripSpaces(text.substr(start, text.find('|', start) - start));
}

// Whatever the conversion throws is replaced by the caller's message with the line number.
long long wholeNumber(const std::string& text, unsigned message, const TAwk& awk)
{
    try {
        return StrToInt(text);
    } catch (const std::exception&) {
        fail(message, {lineNo(awk)});
    }
}

// A whole number of the text that the field of type T holds: one outside T's range is refused
// with the message for a bad value, as text that is no whole number is.
template <class T> T wholeNumberAs(const std::string& text, unsigned message, const TAwk& awk, long long offset = 0)
{
    // The offset is added before the range check, so the limits apply to the value as stored. For
    // an unsigned char and offset 1, 254 is stored as 255 and 255 is refused.
    const long long v = wholeNumber(text, message, awk) + offset;
    if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max()))
        fail(message, {lineNo(awk)});
    return static_cast<T>(v);
}

// One object serves one run. It refers to the caller's lines and library and holds what must be
// remembered from one line to the next. Its raw pointers lead to objects held by unique_ptr in the
// library, so they stay valid when the library's vectors grow.
class Parser {
public:
    Parser(const TStrings& lines, TFeatureCodeLibrary& lib) : lines_(lines), lib_(lib) {}
    void Run();

private:
    // bHeader lasts until the first block opens. An END line leads to bBetween, where lines are
    // dropped until a keyword opens the next block.
    enum Block { bHeader, bBetween, bStyle, bMap, bFeature, bControl };
    void header(int kw);
    void style(int kw);
    void styleProperty(const std::string& t);
    void map(int kw);
    void feature(int kw);
    void featureBody(const std::string& t);
    void attributeLine();
    void attributeProperty(const std::string& r);
    void control(int kw);
    [[noreturn]] void misplaced() { fail(22320, {lineNo(awk_)}); }
    void measurement(TMeasurement& m, const std::string& value);

    const TStrings& lines_;
    TFeatureCodeLibrary& lib_;
    TAwk awk_;
    Block block_ = bHeader;
    // inBody_ is true between BEGIN and END. The blocks share it, which is how an opening line
    // inside another block's open body gets refused. inExpression_ is true while lines without a
    // keyword continue an IF expression ahead of BEGIN.
    bool inBody_ = false, inExpression_ = false;
    // 0: no declaration is open; 3: one is open but its TABLE line has not come; 1: the table is
    // known. The order checks in style() rest on these values.
    int candidates_ = 0;
    // A declaration's kind is not known before its TABLE line, so one candidate of each kind is
    // filled until then. The fitting one moves into the library and the other two are dropped.
    std::unique_ptr<TPointStyle> point_;
    std::unique_ptr<TLineStyle> line_;
    std::unique_ptr<TAnnotationStyle> annotation_;
    // At most one of these three is set, and it tells styleProperty which set of properties to
    // read.
    TPointStyle* curPoint_ = nullptr;
    TLineStyle* curLine_ = nullptr;
    TAnnotationStyle* curAnnotation_ = nullptr;
    TStrings* map_ = nullptr;
    // The declaration being read up to its TABLE line (its lines as written, its name, whether
    // its name drew a rename warning), and the kept declaration of a table with no page.
    std::vector<std::string> declLines_;
    std::string declName_;
    bool declWarned_ = false;
    // While set, style() copies lines into it instead of interpreting them.
    TFeatureCodeLibrary::TKeptDeclaration* kept_ = nullptr;
    // Null outside a block; still set when PROCEDURE comes, it shows that the previous code had no
    // END.
    TFeatureCode* fc_ = nullptr;
    TControlCode* cc_ = nullptr;
    // Set from an attribute's opening line to its END line; the feature code cannot end in
    // between.
    TAttributeBase* attr_ = nullptr;
    bool inAttrBody_ = false;
    // Upper-cased names and match texts of the feature codes read so far (a code's match text once
    // its block has ended): the look-ups of a long library stay linear.
    std::unordered_set<std::string> featureNames_, featureMatches_;
    // The join statements of the code being read, each with its place among the statements the
    // editor does not know. A code that joins through such a statement (JoinTo, say) rather than
    // JOIN() has no join the editor writes: its join statements then stay as they were written.
    std::vector<std::pair<int, std::string>> joinLines_;
    // Finishes the code being read; it does nothing of note when none is open, so Run can call it
    // once more after the last line. The match text is entered here and not at PROCEDURE because a
    // MATCH line may still replace the default.
    void endFeature()
    {
        if (fc_ && fc_->Join.Method == jmNone && !joinLines_.empty()) {
            int inserted = 0;
            // Each recorded place counts the unknown statements read before the join line, so
            // earlier insertions must be added. With unknown statements A, B and join lines at 0
            // and 2, the second goes in at 2 + 1, giving J1, A, B, J2.
            for (const auto& [at, line] : joinLines_)
                fc_->OtherStatements.Insert(at + inserted++, line);
            // The statements put back above now carry these values, so the fields are emptied.
            fc_->Join.Annotation.clear();
            fc_->Join.Style.clear();
            fc_->Join.Layer.clear();
        }
        joinLines_.clear();
        if (fc_ && fc_->Kind == mkMatchText)
            featureMatches_.insert(UpperText(fc_->MatchText));
        fc_ = nullptr;
    }
};

void Parser::Run()
{
    // The first line must begin with these four words in this case; later words are not looked at.
    // An empty source fails here as well, since ReadLine is tested first.
    if (!awk_.ReadLine(lines_) || awk_.Field(1) != "VERSION" || awk_.Field(2) != "FC" || awk_.Field(3) != "SRCLIB" ||
        awk_.Field(4) != "C")
        fail(22317, {});
    lib_.Header.Add(awk_.Line);
    // The library may already hold codes, so their names and match texts count as taken from the
    // start.
    for (const auto& fc : lib_.FeatureCodes) {
        featureNames_.insert(UpperText(fc->Name));
        if (fc->Kind == mkMatchText)
            featureMatches_.insert(UpperText(fc->MatchText));
    }
    while (awk_.ReadLine(lines_)) {
        // The block is switched before the line is handed on, so a handler also sees the line that
        // opens its block.
        const int kw = KeywordIndex(awk_.Field(1));
        if (kw == kwDeclare || kw == kwInitialize)
            block_ = bStyle;
        else if (kw == kwMap)
            block_ = bMap;
        else if (kw == kwProcedure)
            block_ = bFeature;
        else if (kw == kwSubproc)
            block_ = bControl;
        switch (block_) {
        case bHeader: header(kw); break;
        case bBetween: break;
        case bStyle: style(kw); break;
        case bMap: map(kw); break;
        case bFeature: feature(kw); break;
        case bControl: control(kw); break;
        }
    }
    // Completes a code whose END line is missing at the end of the source.
    endFeature();
}

// Keeps the permitted lines as written. Keywords that open a block do not come here, as Run has
// already left the header for them; the others are refused by name.
void Parser::header(int kw)
{
    switch (kw) {
    case kwNone: case kwCloneData: case kwComment: case kwDescription: case kwMatch: case kwTable: case kwWarning:
        lib_.Header.Add(awk_.Line);
        return;
    default:
        fail(22318, {kKeywords[kw], lineNo(awk_)});
    }
}

// Expects DECLARE or INITIALIZE, then TABLE, BEGIN, the properties and END; candidates_ and
// inBody_ hold how far the declaration has come. A DESCRIPTION may stand before or after the TABLE
// line.
void Parser::style(int kw)
{
    const std::string words = wordsAfterFirst(awk_);
    // A declaration kept as written still has its order checked: plain text and END need an open
    // body, and BEGIN may not come twice. Other lines, comments included, are copied wherever they
    // stand.
    if (kept_ && kw != kwDeclare && kw != kwInitialize) {
        if (kw == kwBegin && inBody_)
            misplaced();
        if (kw != kwBegin && !inBody_ && (kw == kwNone || kw == kwEnd))
            misplaced();
        kept_->Lines.Add(awk_.Line);
        if (kw == kwBegin)
            inBody_ = true;
        if (kw == kwEnd) {
            kept_ = nullptr;
            candidates_ = 0;
            block_ = bBetween;
            inBody_ = false;
        }
        return;
    }
    switch (kw) {
    case kwDeclare:
    case kwInitialize: {
        // Still 3 means that the previous declaration had no TABLE line.
        if (candidates_ == 3)
            fail(22319, {"DECLARE", "INITIALIZE", lineNo(awk_)});
        if (inBody_)
            misplaced();
        if (words.empty())
            fail(22321, {"DECLARE", "INITIALIZE", lineNo(awk_)});
        std::string name = words;
        declWarned_ = false;
        // The new name is given to the candidates, while declName_ keeps the written one in case
        // the declaration turns out to be kept as written.
        if (lib_.StyleNameExists(name)) {
            name = lib_.UniqueStyleName(words);
            lib_.Warnings.push_back(Msg(22322, {words, name}));
            declWarned_ = true;
        }
        // assign drops the lines of the previous declaration and starts with this one.
        declLines_.assign(1, awk_.Line);
        declName_ = words;
        point_ = std::make_unique<TPointStyle>(&lib_);
        line_ = std::make_unique<TLineStyle>(&lib_);
        annotation_ = std::make_unique<TAnnotationStyle>(&lib_);
        point_->Name = line_->Name = annotation_->Name = name;
        point_->IsDeclared = line_->IsDeclared = annotation_->IsDeclared = kw == kwDeclare;
        curPoint_ = nullptr;
        curLine_ = nullptr;
        curAnnotation_ = nullptr;
        candidates_ = 3;
        inBody_ = false;
        return;
    }
    case kwDescription:
        // Before the TABLE line the raw text is stored too, as the declaration may have to be kept
        // as written.
        if (candidates_ == 3)
            declLines_.push_back(awk_.Line);
        if (point_) point_->Description = words;
        if (line_) line_->Description = words;
        if (annotation_) annotation_->Description = words;
        if (curPoint_) curPoint_->Description = words;
        if (curLine_) curLine_->Description = words;
        if (curAnnotation_) curAnnotation_->Description = words;
        return;
    case kwTable: {
        if (candidates_ != 3)
            fail(22323, {"TABLE", lineNo(awk_)});
        const std::string t = StripSpaces(words);
        // The raw pointer is taken before the move, which leaves the unique_ptr null. The kinds
        // are told apart by texts of the loaded language.
        if (SameText(t, LoadLangString(22114))) {
            curPoint_ = point_.get();
            lib_.PointStyles.push_back(std::move(point_));
        } else if (SameText(t, LoadLangString(22125))) {
            curLine_ = line_.get();
            lib_.LineStyles.push_back(std::move(line_));
        } else if (SameText(t, LoadLangString(22129))) {
            curAnnotation_ = annotation_.get();
            lib_.AnnotationStyles.push_back(std::move(annotation_));
        } else if (!t.empty()) {
            // A table the editor has no page for: the declaration is kept as written, under
            // its own name (so no rename took place).
            if (declWarned_)
                lib_.Warnings.pop_back();
            // Built from the lines gathered since the declaration and this TABLE line. Setting
            // kept_ makes the lines that follow, up to END, go the same way.
            auto kept = std::make_unique<TFeatureCodeLibrary::TKeptDeclaration>();
            kept->Name = declName_;
            for (const std::string& l : declLines_)
                kept->Lines.Add(l);
            kept->Lines.Add(awk_.Line);
            kept_ = kept.get();
            lib_.KeptDeclarations.push_back(std::move(kept));
        } else {
            fail(22324, {t, lineNo(awk_)});
        }
        point_.reset();
        line_.reset();
        annotation_.reset();
        // From here BEGIN and END are accepted and a second TABLE line is refused.
        candidates_ = 1;
        return;
    }
    case kwBegin:
        if (candidates_ != 1)
            fail(22325, {"TABLE", "BEGIN", lineNo(awk_)});
        if (inBody_)
            misplaced();
        inBody_ = true;
        return;
    case kwEnd:
        if (candidates_ != 1)
            fail(22325, {"TABLE", "END", lineNo(awk_)});
        if (!inBody_)
            misplaced();
        // The style is complete and already in the library; clearing the pointers ends access to
        // it from later lines.
        candidates_ = 0;
        curPoint_ = nullptr;
        curLine_ = nullptr;
        curAnnotation_ = nullptr;
        block_ = bBetween;
        inBody_ = false;
        return;
    case kwNone:
        if (candidates_ != 1)
            fail(22326, {"TABLE", lineNo(awk_)});
        if (!inBody_)
            misplaced();
        // Fields[0] is the trimmed line with its inner spacing intact, so blanks inside a value
        // survive.
        styleProperty(awk_.Fields[0]);
        return;
    default:
        return;
    }
}

// Adds the line number to the text of the parse error and throws it on as an ELibraryError, not as
// the EInvalidFormat that fail uses.
void Parser::measurement(TMeasurement& m, const std::string& value)
{
    try {
        m.Parse(value);
    } catch (const std::exception& e) {
        throw ELibraryError(Msg(22332, {e.what(), "\r\n", lineNo(awk_)}));
    }
}

// The property names are texts of the loaded language, matched at the start of the line. A line
// that matches none of them is passed over without an error.
void Parser::styleProperty(const std::string& t)
{
    // Just two texts are accepted, stored as 0 and 1; anything else, a missing value included, is
    // an error.
    auto dimensions = [&](unsigned char& d) {
        const std::string v = valueOf(t);
        if (SameText(v, LoadLangString(22116)))
            d = 0;
        else if (SameText(v, LoadLangString(22117)))
            d = 1;
        else
            fail(22328, {lineNo(awk_)});
    };
    if (TPointStyle* p = curPoint_) {
        if (startsWith(t, LoadLangString(22327)))
            dimensions(p->Dimensions);
        if (startsWith(t, LoadLangString(22329)))
            p->Colour = valueOf(t);
        if (startsWith(t, LoadLangString(22330)))
            p->Symbol = valueOf(t);
        if (startsWith(t, LoadLangString(22331)))
            measurement(p->Size, valueOf(t));
        if (startsWith(t, LoadLangString(22333))) {
            double rotation = 0;
            try {
                // Rounds to whole degrees; in the default rounding mode halves go to the even
                // neighbour, so 22.5 becomes 22 and 23.5 becomes 24.
                rotation = std::nearbyint(static_cast<double>(StrToFloatDot(valueOf(t))));
            } catch (const std::exception&) {
                fail(22334, {lineNo(awk_)});
            }
            // Also "?" (the null value), which no whole number of degrees is.
            if (!(rotation >= std::numeric_limits<int>::min() && rotation <= std::numeric_limits<int>::max()))
                fail(22334, {lineNo(awk_)});
            // The range must be checked before this cast, since converting a double that does not
            // fit an int is undefined.
            p->Rotation = static_cast<int>(rotation);
        }
    } else if (TLineStyle* l = curLine_) {
        if (startsWith(t, LoadLangString(22327)))
            dimensions(l->Dimensions);
        if (startsWith(t, LoadLangString(22329)))
            l->Colour = valueOf(t);
        if (startsWith(t, LoadLangString(22335)))
            l->LineType = valueOf(t);
        if (startsWith(t, LoadLangString(22336)))
            measurement(l->Length, valueOf(t));
        if (startsWith(t, LoadLangString(22337)))
            measurement(l->Width, valueOf(t));
    } else if (TAnnotationStyle* a = curAnnotation_) {
        // The key is a position's name in quotes, and its index in names is the slot written. The
        // names therefore have to stay in the order of the list's slots.
        auto texts = [&](TStrings& list, const char* const* names, int n) {
            for (int i = 0; i < n; ++i)
                if (startsWith(t, std::string("\"") + names[i] + "\""))
                    list.Put(i, valueOf(t));
        };
        texts(a->PointTexts, kPointPositions, 4);
        texts(a->LineTexts, kLinePositions, 7);
        texts(a->ArcTexts, kArcPositions, 7);
        // The mode is stored one higher than written: 0 in the source becomes 1.
        if (startsWith(t, LoadLangString(22338)))
            a->LayerMode = wholeNumberAs<unsigned char>(valueOf(t), 22339, awk_, 1);
        if (startsWith(t, LoadLangString(22340))) {
            // A layer name that is not blank sets the mode to 1 over an earlier mode line; a mode
            // line that comes later replaces it again.
            a->Layer = valueOf(t);
            if (!StripSpaces(a->Layer).empty())
                a->LayerMode = 1;
        }
    }
}

// Copies a map from its MAP line to its END line without interpreting it; just the order of MAP,
// BEGIN and END is checked.
void Parser::map(int kw)
{
    switch (kw) {
    case kwMap:
        if (map_)
            fail(22341, {"MAP", lineNo(awk_)});
        if (inBody_)
            misplaced();
        lib_.Maps.push_back(std::make_unique<TStrings>());
        map_ = lib_.Maps.back().get();
        map_->Add(awk_.Line);
        return;
    case kwBegin:
        if (!map_ || inBody_)
            misplaced();
        inBody_ = true;
        map_->Add(awk_.Line);
        return;
    case kwEnd:
        if (!map_ || !inBody_)
            misplaced();
        map_->Add(awk_.Line);
        map_ = nullptr;
        block_ = bBetween;
        inBody_ = false;
        return;
    default:
        if (!map_)
            misplaced();
        map_->Add(awk_.Line);
    }
}

// Before BEGIN come the lines that describe the code and say what it matches; after it come
// statements and attributes. The checks on fc_ and inBody_ keep the two apart.
void Parser::feature(int kw)
{
    const std::string words = wordsAfterFirst(awk_);
    switch (kw) {
    case kwProcedure: {
        if (fc_)
            fail(22341, {"PROCEDURE", lineNo(awk_)});
        if (inBody_)
            misplaced();
        // The name is a single word; further words on the line are not read.
        std::string name = awk_.Field(2);
        if (name.empty())
            fail(22342, {lineNo(awk_)});
        // Names are compared in upper case, so "Kerb" and "KERB" count as the same and the later
        // one is renamed.
        if (featureNames_.count(UpperText(name))) {
            const std::string unique = lib_.UniqueFeatureCodeName(name);
            lib_.Warnings.push_back(Msg(22343, {name, unique}));
            name = unique;
        }
        auto fc = std::make_unique<TFeatureCode>(&lib_);
        fc->Name = name;
        fc->Kind = mkMatchText;
        // The default is the upper-cased name, after any renaming. A MATCH line replaces it, and
        // an IF line changes the kind to an expression.
        fc->MatchText = UpperText(name);
        featureNames_.insert(UpperText(name));
        fc_ = fc.get();
        lib_.FeatureCodes.push_back(std::move(fc));
        inBody_ = inExpression_ = false;
        return;
    }
    case kwBegin:
        if (!fc_ || inBody_)
            misplaced();
        inBody_ = true;
        inExpression_ = false;
        return;
    case kwComment:
        if (!fc_)
            misplaced();
        // Comments of the head and of the body go to the same list, unlike those of a control
        // code.
        fc_->Comments.Add(awk_.Line);
        inExpression_ = false;
        return;
    case kwDescription:
        if (!fc_ || inBody_)
            misplaced();
        fc_->Description = words;
        inExpression_ = false;
        return;
    case kwEnd:
        if (!fc_ || !inBody_)
            misplaced();
        if (attr_)
            misplaced();
        endFeature();
        block_ = bBetween;
        inBody_ = inExpression_ = false;
        return;
    case kwIf:
        if (!fc_ || inBody_)
            misplaced();
        fc_->Kind = mkExpression;
        // The line is kept as written; lines without a keyword that follow are added to it.
        fc_->Expression.Add(awk_.Line);
        inExpression_ = true;
        return;
    case kwMatch: {
        if (!fc_ || inBody_)
            misplaced();
        const std::string m = unquote(words);
        if (!IsValidFeatureCode(m))
            throw ELibraryError(Msg(22507, {m, lineNo(awk_)}));
        fc_->Kind = mkMatchText;
        // Emptied first, so the code's own default is no longer in the library while a unique text
        // is sought.
        fc_->MatchText.clear();
        // featureMatches_ does not yet hold the code being read, so a MATCH text equal to its own
        // name is no duplicate.
        fc_->MatchText = featureMatches_.count(UpperText(m)) ? lib_.UniqueMatchText(m) : m;
        if (fc_->MatchText != m) {
            lib_.Warnings.push_back(Msg(22344, {m, fc_->MatchText}));
        }
        return;
    }
    case kwTable:
        if (!fc_ || inBody_)
            misplaced();
        fc_->SetTable(words);
        inExpression_ = false;
        return;
    case kwAttribute:
        if (!fc_ || !inBody_)
            misplaced();
        attributeLine();
        return;
    case kwNone:
        if (!fc_)
            misplaced();
        // Without an open body or expression such a line has no place, and this holds for a blank
        // line too.
        if (inBody_)
            featureBody(awk_.Fields[0]);
        else if (inExpression_)
            fc_->Expression.Add(awk_.Line);
        else
            fail(22375, {awk_.Line, lineNo(awk_)});
        return;
    default:
        return;
    }
}

// The tests are independent of one another, and known records whether one of them hit. Values go
// into the code's fields; a statement without a hit is stored as the raw line.
void Parser::featureBody(const std::string& t)
{
    if (t.empty())
        return;
    bool known = false;
    auto starts = [&](const std::string& key) {
        bool hit = startsWith(t, key);
        known = known || hit;
        return hit;
    };
    // Both keys are accepted bare or with "THIS." in front, and both forms set the point's fields.
    const std::string kStyle = LoadLangString(22376), kLayer = LoadLangString(22378);
    if (starts(kStyle) || starts("THIS." + kStyle)) {
        fc_->Point.Style = valueOf(t);
        if (fc_->Point.Style.empty())
            fail(22377, {lineNo(awk_)});
    }
    if (starts(kLayer) || starts("THIS." + kLayer)) {
        fc_->Point.SetLayer(valueOf(t));
        if (fc_->Point.Layer.empty())
            fail(22379, {lineNo(awk_)});
    }
    if (starts("ANNOTATE(")) {
        const std::string a = argument(t, 1);
        // THIS sets the point's annotation and JOIN the join's; another first argument is an
        // error. The text is the second argument and may contain commas if quoted.
        if (SameText(a, "THIS") || SameText(a, "JOIN")) {
            const std::string text = unquote(argument(t, 2));
            (SameText(a, "THIS") ? fc_->Point.Annotation : fc_->Join.Annotation) = text;
            if (text.empty())
                fail(22380, {"ANNOTATE", lineNo(awk_)});
            // The number of unknown statements so far marks the line's place, which endFeature
            // needs to put it back.
            if (SameText(a, "JOIN"))
                joinLines_.emplace_back(fc_->OtherStatements.Count(), awk_.Line);
        } else {
            fail(22381, {lineNo(awk_)});
        }
    }
    // Just the method is noted. Whether the recorded join lines are put back is decided in
    // endFeature, so this statement may come before or after them.
    if (starts("JOIN("))
        fc_->Join.Method = jmJoin;
    if (starts("ALTERNATINGJOIN("))
        fc_->Join.Method = jmAlternatingJoin;
    if (starts("JOIN." + LoadLangString(22382))) {
        fc_->Join.Style = valueOf(t);
        if (fc_->Join.Style.empty())
            fail(22383, {lineNo(awk_)});
        joinLines_.emplace_back(fc_->OtherStatements.Count(), awk_.Line);
    }
    if (starts("JOIN." + kLayer)) {
        fc_->Join.SetLayer(valueOf(t));
        if (fc_->Join.Layer.empty())
            fail(22384, {lineNo(awk_)});
        joinLines_.emplace_back(fc_->OtherStatements.Count(), awk_.Line);
    }
    if (starts(LoadLangString(22385))) {
        const std::string d = unquote(valueOf(t));
        // A description found in the body replaces the one from the head; an empty one changes
        // nothing.
        if (!d.empty()) {
            fc_->Description = d;
            fc_->CopyDescriptionToPoint = true;
        }
    }
    if (starts("ACTIONSOF(")) {
        fc_->ActionsOf = unquote(argument(t, 1));
        if (fc_->ActionsOf.empty())
            fail(22386, {"ACTIONSOF", lineNo(awk_)});
    }
    if (starts("MESSAGE(")) {
        fc_->Message = unquote(argument(t, 1));
        if (fc_->Message.empty())
            fail(22387, {"MESSAGE", lineNo(awk_)});
    }
    // A statement the editor does not know stays with its feature code, as it was written.
    if (!known)
        fc_->OtherStatements.Add(awk_.Line);
}

// Reads a line whose first word is the attribute marker, going by its second word: the opening
// line with the type, BEGIN, END, or else a property.
void Parser::attributeLine()
{
    const std::string second = awk_.Field(2);
    if (SameText(second, "Attribute")) {
        if (attr_)
            misplaced();
        // A type may have one or two words; for one word the fourth field is empty and the blank
        // is stripped.
        const std::string type = StripSpaces(awk_.Field(3) + " " + awk_.Field(4));
        const TAttributeClass* c = fc_->Attributes.FindClass(type);
        if (!c)
            fail(22345, {lineNo(awk_)});
        fc_->Attributes.Items.push_back(c->Make(&fc_->Attributes));
        attr_ = fc_->Attributes.Items.back().get();
        inAttrBody_ = false;
    } else if (SameText(second, "BEGIN")) {
        if (!attr_ || inAttrBody_)
            misplaced();
        inAttrBody_ = true;
    } else if (SameText(second, "END")) {
        if (!attr_ || !inAttrBody_)
            misplaced();
        // The name is checked at the end because the property that sets it may stand anywhere in
        // the body.
        if (StripSpaces(attr_->Name).empty())
            fail(22346, {lineNo(awk_)});
        attr_ = nullptr;
        inAttrBody_ = false;
    } else {
        if (!attr_ || !inAttrBody_)
            misplaced();
        std::string r;
        // Starts at 2 to leave out the marker. Joining the words turns runs of spaces into one,
        // also inside a value.
        for (int i = 2; i < awk_.FieldCount(); ++i)
            r += (r.empty() ? "" : " ") + awk_.Fields[static_cast<size_t>(i)];
        attributeProperty(StripSpaces(r));
    }
}

// Properties shared by the attribute types are tried first and return at once. After that the
// first cast that succeeds takes the line, so a class derived from another in this chain would
// have to be tested before it.
void Parser::attributeProperty(const std::string& r)
{
    auto key = [&](unsigned n) { return startsWith(r, LoadLangString(n)); };
    // This lambda and the next replace a failed conversion's exception by the message passed in,
    // with the line number.
    auto boolean = [&](unsigned bad) {
        try {
            return TextToBoolean(valueOf(r));
        } catch (const std::exception&) {
            fail(bad, {lineNo(awk_)});
        }
    };
    auto number = [&](unsigned bad) {
        try {
            return StrToFloatDot(valueOf(r));
        } catch (const std::exception&) {
            fail(bad, {lineNo(awk_)});
        }
    };
    if (key(22347)) {
        attr_->Name = valueOf(r);
        return;
    }
    if (key(22348)) {
        attr_->Comment = valueOf(r);
        return;
    }
    if (key(22349)) {
        // The field is an unsigned char, so 256 is refused rather than stored as 0.
        attr_->FieldEntry = wholeNumberAs<unsigned char>(valueOf(r), 22350, awk_);
        return;
    }
    if (auto* d = dynamic_cast<TDateAttribute*>(attr_)) {
        if (key(22351))
            d->AutoGenerate = boolean(22352);
        else if (key(22353))
            d->DateFormat = wholeNumberAs<unsigned char>(valueOf(r), 22354, awk_);
        else if (!r.empty())
            fail(22355, {r, lineNo(awk_)});
    } else if (auto* t = dynamic_cast<TTimeAttribute*>(attr_)) {
        if (key(22351))
            t->AutoGenerate = boolean(22352);
        else if (key(22372))
            t->TimeFormat = wholeNumberAs<unsigned char>(valueOf(r), 22373, awk_);
        else if (!r.empty())
            fail(22374, {r, lineNo(awk_)});
    } else if (auto* x = dynamic_cast<TTextAttribute*>(attr_)) {
        if (key(22369))
            x->Length = wholeNumberAs<int>(valueOf(r), 22370, awk_);
        else if (!r.empty())
            fail(22371, {r, lineNo(awk_)});
    } else if (auto* n = dynamic_cast<TNumericAttribute*>(attr_)) {
        if (key(22359))
            n->Minimum = number(22360);
        else if (key(22361))
            n->Maximum = number(22362);
        else if (key(22363))
            n->Default = number(22364);
        else if (key(22365))
            n->DecimalPlaces = wholeNumberAs<int>(valueOf(r), 22366, awk_);
        else if (!r.empty())
            fail(22367, {r, lineNo(awk_)});
    } else if (auto* m = dynamic_cast<TMenuAttribute*>(attr_)) {
        // Each such line adds one menu value of four parts: "Oak|OK|1|Yes" gives the name "Oak",
        // the codes "OK" and "1", and makes it the default.
        if (key(22357)) {
            const std::string v = valueOf(r);
            TMenuValue value;
            value.Name = menuPart(v, 1);
            value.Code1 = menuPart(v, 2);
            value.Code2 = menuPart(v, 3);
            try {
                value.IsDefault = TextToBoolean(menuPart(v, 4));
            } catch (const std::exception&) {
                fail(22358, {lineNo(awk_)});
            }
            if (value.Name.empty())
                fail(22358, {lineNo(awk_)});
            m->Values.push_back(value);
        }
    } else if (dynamic_cast<TFileNameAttribute*>(attr_)) {
        if (!r.empty())
            fail(22356, {r, lineNo(awk_)});
    } else if (!r.empty()) {
        fail(22368, {r, lineNo(awk_)});
    }
}

// Follows the same order as feature(), but the body is not interpreted: its lines go to Actions as
// written.
void Parser::control(int kw)
{
    const std::string words = wordsAfterFirst(awk_);
    switch (kw) {
    case kwSubproc: {
        if (cc_)
            fail(22341, {"SUBPROC", lineNo(awk_)});
        if (inBody_)
            misplaced();
        if (words.empty())
            fail(22388, {"SUBPROC", lineNo(awk_)});
        // The name is all the words after the keyword, so it may contain spaces, unlike a feature
        // code's.
        std::string name = words;
        if (lib_.FindControlCode(name)) {
            name = lib_.UniqueControlCodeName(words);
            lib_.Warnings.push_back(Msg(22389, {words, name}));
        }
        auto cc = std::make_unique<TControlCode>(&lib_);
        cc->Name = name;
        cc_ = cc.get();
        lib_.ControlCodes.push_back(std::move(cc));
        inBody_ = inExpression_ = false;
        return;
    }
    case kwBegin:
        if (!cc_ || inBody_)
            misplaced();
        inBody_ = true;
        inExpression_ = false;
        return;
    case kwComment:
        // Comments stay where they were: inside the body among the actions, before it with the
        // block's head.
        if (cc_)
            (inBody_ ? cc_->Actions : cc_->Comments).Add(awk_.Line);
        inExpression_ = false;
        return;
    case kwDescription:
        if (!cc_ || inBody_)
            misplaced();
        cc_->Description = words;
        inExpression_ = false;
        return;
    case kwEnd:
        if (!cc_ || !inBody_)
            misplaced();
        cc_ = nullptr;
        block_ = bBetween;
        inBody_ = inExpression_ = false;
        return;
    case kwIf:
        if (!cc_ || inBody_)
            misplaced();
        cc_->Kind = mkExpression;
        cc_->Expression.Add(awk_.Line);
        inExpression_ = true;
        return;
    case kwMatch: {
        if (!cc_ || inBody_)
            misplaced();
        const std::string m = unquote(words);
        cc_->Kind = mkMatchText;
        // Emptied before the search for a unique text, as in feature().
        cc_->MatchText.clear();
        cc_->MatchText = lib_.FindControlCodeByMatch(m, true, cc_) ? lib_.UniqueControlCodeMatch(m) : m;
        if (cc_->MatchText != m) {
            lib_.Warnings.push_back(Msg(22390, {m, cc_->MatchText}));
        }
        inExpression_ = false;
        return;
    }
    // Keywords without a case above come here too, so in an open body a line that starts with,
    // say, TABLE is kept as an action.
    default:
        if (!cc_)
            misplaced();
        if (inBody_)
            cc_->Actions.Add(awk_.Line);
        else if (inExpression_)
            cc_->Expression.Add(awk_.Line);
        else
            fail(22375, {awk_.Line, lineNo(awk_)});
    }
}

} // namespace

// Compares the whole word without regard to case. "JOIN(A" is therefore not the keyword JOIN but
// gives 0, and such a statement reaches featureBody as plain text.
int KeywordIndex(const std::string& word)
{
    if (word.empty())
        return 0;
    for (int i = 1; i < 22; ++i)
        if (SameText(word, kKeywords[i]))
            return i;
    return 0;
}

// Adds to what the library already holds. Exceptions from the read pass through to the caller.
void ParseLibrarySource(const TStrings& lines, TFeatureCodeLibrary& library)
{
    Parser(lines, library).Run();
}
