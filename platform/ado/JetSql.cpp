// Translation of the suite's SQL dialect and the functions it calls.
#include "platform/ado/JetSql.h"

#include "platform/ado/Ado.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <initializer_list>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ado {
namespace {

// Spaces are tokens of their own and the text of a token is an exact slice of the input, so
// joining the texts of a token list gives back the statement. The translation relies on this: it
// edits or empties single tokens and joins what is left.
enum class JetTok { Space, Word, Bracket, SQuote, DQuote, Date, Number, Punct };

struct JetToken {
    // The kind stays as the tokenizer set it even after the text is rewritten. A token that is
    // emptied keeps its index, so positions found earlier in a pass remain valid.
    JetTok kind;
    std::string text;
};

// Bytes from 0x80 up count as letters, which keeps a name with accented or other non-ASCII letters
// in one word: they are the bytes of its UTF-8 sequences. The parameter has to be unsigned, since
// a negative char would fail that test and is not a legal argument of isalpha.
bool jetWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool jetWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

std::string jetUpper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Used for keywords and names alike. The lengths are compared first, so the loop can index both
// texts with the same i.
bool jetIEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A '#' opens a date literal when a closing '#' follows on the same statement with only date and
// time characters between.
size_t jetDateEnd(std::string_view s, size_t i) {
    size_t j = i + 1;
    while (j < s.size() && s[j] != '#') {
        unsigned char c = static_cast<unsigned char>(s[j]);
        // Any other character before the closing '#' (a quote, a comma, a bracket) means that this
        // '#' opens no date, and the tokenizer then takes it as plain punctuation.
        if (!(std::isalnum(c) || c == '/' || c == '-' || c == ':' || c == ' ' || c == '.')) return std::string_view::npos;
        ++j;
    }
    // The result is the index of the closing '#' itself, so the caller adds one to get past it.
    // The second test refuses "##", which has nothing between its marks.
    return j < s.size() && j > i + 1 ? j : std::string_view::npos;
}

// Cuts the text into tokens without judging it: a bracket or a quote that is left open runs to the
// end of the text and raises nothing. Each branch moves i forward by at least one character, which
// is what ends the loop.
std::vector<JetToken> jetTokenize(std::string_view s) {
    std::vector<JetToken> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t start = i;
        if (std::isspace(c)) {
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
            out.push_back({JetTok::Space, std::string(s.substr(start, i - start))});
        } else if (jetWordStart(c)) {
            while (i < s.size() && jetWordChar(static_cast<unsigned char>(s[i]))) ++i;
            out.push_back({JetTok::Word, std::string(s.substr(start, i - start))});
        } else if (c == '[') {
            size_t e = s.find(']', i + 1);
            i = e == std::string_view::npos ? s.size() : e + 1;
            out.push_back({JetTok::Bracket, std::string(s.substr(start, i - start))});
        } else if (c == '\'' || c == '"') {
            ++i;
            while (i < s.size()) {
                if (static_cast<unsigned char>(s[i]) == c) {
                    // A doubled quote inside a text stands for the character itself and does not
                    // end the text: 'it''s' is one token. The token keeps its outer quotes and the
                    // doubling, so it can go to the engine as it stands.
                    if (i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({c == '\'' ? JetTok::SQuote : JetTok::DQuote, std::string(s.substr(start, i - start))});
        } else if (c == '#' && jetDateEnd(s, i) != std::string_view::npos) {
            i = jetDateEnd(s, i) + 1;
            out.push_back({JetTok::Date, std::string(s.substr(start, i - start))});
        } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
            // The exponent is taken when at least one digit follows the optional sign. In 1e5 or
            // 2E-3 it belongs to the number, while 12em gives the number 12 and then the word em.
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
                }
            }
            out.push_back({JetTok::Number, std::string(s.substr(start, i - start))});
        } else {
            ++i;
            if (i < s.size()) {
                // Comparison and concatenation marks of two characters become one token, so that a
                // later test for "<" or "|" does not match half of them.
                std::string two(s.substr(start, 2));
                if (two == "<=" || two == ">=" || two == "<>" || two == "||" || two == "!=") ++i;
            }
            out.push_back({JetTok::Punct, std::string(s.substr(start, i - start))});
        }
    }
    return out;
}

// Gives the bare name, [Order Date] becoming Order Date, for comparing with names written without
// brackets. Tokens of other kinds come back unchanged.
std::string jetUnbracket(const JetToken& t) {
    if (t.kind == JetTok::Bracket && t.text.size() >= 2) return t.text.substr(1, t.text.size() - 2);
    return t.text;
}

// Index of the next token that is not a space, or tokens.size().
size_t jetNext(const std::vector<JetToken>& t, size_t i) {
    while (i < t.size() && t[i].kind == JetTok::Space) ++i;
    return i;
}

// An index at or past the end answers false. Callers can therefore chain several jetNext results
// and test the last one without checking the ones between.
bool jetIsWord(const std::vector<JetToken>& t, size_t i, const char* w) {
    return i < t.size() && t[i].kind == JetTok::Word && jetIEquals(t[i].text, w);
}

bool jetIsPunct(const std::vector<JetToken>& t, size_t i, const char* p) {
    return i < t.size() && t[i].kind == JetTok::Punct && t[i].text == p;
}

// Functions of the dialect, renamed to their registered names where they are called.
const char* const kJetFunctionNames[] = {
    "left", "right", "mid", "len", "ucase", "lcase", "trim", "ltrim", "rtrim", "instr", "val", "cstr", "clng",
    "cint", "cdbl", "csng", "cbool", "cdate", "int", "fix", "sgn", "sqr", "nz", "now", "date", "year", "month",
    "day", "isnull", "str", "space",
};

// A name that is not in the list reaches the engine as it is written, so whatever is added to the
// list also needs a function registered as jet_ plus the name in lower case.
bool jetIsFunction(const std::string& word) {
    for (const char* f : kJetFunctionNames)
        if (jetIEquals(word, f)) return true;
    return false;
}

// Reads "name type, name type" between two token indexes. The order of the result matters, because
// the translation turns the parameter at index p into ?p+1. For "[From] DateTime, n Long" the
// result is From with DateTime, then n with Long, and n becomes ?2.
std::vector<JetParameter> jetReadParameters(const std::vector<JetToken>& t, size_t from, size_t to) {
    std::vector<JetParameter> out;
    size_t i = from;
    while (i < to) {
        i = jetNext(t, i);
        if (i >= to) break;
        JetParameter p;
        p.name = jetUnbracket(t[i]);
        ++i;
        std::string type;
        while (i < to && !jetIsPunct(t, i, ",")) {
            // Spaces before the type are dropped and those within it kept; the loop after this one
            // removes the trailing ones.
            if (t[i].kind != JetTok::Space || !type.empty()) type += t[i].text;
            ++i;
        }
        while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.pop_back();
        p.type = type;
        out.push_back(p);
        if (i < to) ++i;   // the comma
    }
    return out;
}

std::string jetSQuoted(const std::string& dquoted) {
    // "a""b" -> 'a"b' with single quotes doubled
    std::string body = dquoted.size() >= 2 ? dquoted.substr(1, dquoted.size() - 2) : std::string();
    std::string r = "'";
    for (size_t i = 0; i < body.size(); ++i) {
        // A pair of double quotes was needed while the double quote was the delimiter. Once the
        // text stands in single quotes one is enough, and the single quote is now the character to
        // double: "it's" becomes 'it''s'.
        if (body[i] == '"' && i + 1 < body.size() && body[i + 1] == '"') {
            r += '"';
            ++i;
        } else if (body[i] == '\'') {
            r += "''";
        } else {
            r += body[i];
        }
    }
    return r + "'";
}

std::string jetNumberText(double v) {
    char buf[64];
    // Seventeen significant digits are enough to read the same double back, so a date with a time
    // of day loses nothing on its way through the SQL text.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    // Without a point or an exponent SQLite would read the literal as an integer. A whole value is
    // therefore written as 43832.0 and stays a real in arithmetic.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

// An operator of a statement that the engine has no counterpart of the same precedence for:
// whole-number division a \ b, a Mod b and concatenation a & b. The tokens of its left operand
// start at `from` and end before `op`, the operator is at `op`, the right operand ends before `to`.
struct JetQuotient {
    enum Kind { WholeQuotient, Modulo, Concatenation };
    Kind kind;
    // The end `to` is exclusive. While JetTyper collects them, these are indexes into its own list
    // without spaces; jetQuotients then maps them back to the tokens of the statement.
    size_t from, op, to;
};

// Those operators of the statement in t from token `from` on, with token indexes of t, each with
// its operands as the precedence of the dialect takes them (read by the typing of expressions
// below), inner ones before the ones around them.
std::vector<JetQuotient> jetQuotients(const std::vector<JetToken>& t, size_t from);

// The column definitions of CREATE TABLE ( ... ) and ALTER TABLE ... ADD [COLUMN] ...
void jetTranslateColumnDefs(std::vector<JetToken>& t, size_t from, size_t to, bool inTable);

// One column definition: name type [(n[,m])] rest. Answers the autonumber column's name when the
// type is COUNTER.
std::string jetTranslateColumn(std::vector<JetToken>& t, size_t from, size_t to) {
    // The declaration is rewritten in place: its new text goes into the token of the type word and
    // the other tokens of the old type are emptied. A definition without a name, or with something
    // other than a word as its type, is left as it is.
    size_t n = jetNext(t, from);
    if (n >= to) return {};
    size_t ty = jetNext(t, n + 1);
    if (ty >= to || t[ty].kind != JetTok::Word) return {};
    std::string typeWord = jetUpper(t[ty].text);
    size_t after = ty + 1;
    // The text between the parentheses without the parentheses themselves, 50 for TEXT(50).
    // `after` moves past the closing one, so that the whole size is emptied later.
    std::string size;
    size_t p = jetNext(t, after);
    if (jetIsPunct(t, p, "(")) {
        size_t q = p + 1;
        while (q < to && !jetIsPunct(t, q, ")")) size += t[q++].text;
        after = q < to ? q + 1 : to;
    }
    bool counter = typeWord == "COUNTER" || typeWord == "AUTOINCREMENT" || typeWord == "IDENTITY";
    std::string decl;
    if (counter) {
        // SQLite numbers rows by itself for a column declared INTEGER PRIMARY KEY. The autonumber
        // declaration thus makes the column the primary key too, and since a table can have just
        // one, other clauses that name this column as the key have to go.
        decl = "INTEGER PRIMARY KEY AUTOINCREMENT";
    } else {
        std::string declared = typeWord;
        if (!size.empty()) declared += "(" + size + ")";
        // Two-word forms of the dialect.
        size_t w2 = jetNext(t, after);
        if ((typeWord == "DOUBLE" && jetIsWord(t, w2, "PRECISION")) ||
            (typeWord == "CHARACTER" && jetIsWord(t, w2, "VARYING"))) {
            // Moving `after` past the second word makes the loop below empty it along with the
            // size; otherwise PRECISION would be left behind the new declaration.
            after = w2 + 1;
        }
        // Going to a data type and back reduces the many spellings to one: INT and INTEGER both
        // end as LONG, and VARCHAR(50) becomes TEXT(50) COLLATE NOCASE. JetTypeOfDeclaration can
        // then read the type back from the declaration stored in the database.
        JetColumnType ct = JetTypeOfDeclaration(declared);
        decl = DeclarationOfJetType(ct.type, ct.definedSize);
    }
    t[ty].text = decl;
    // The tokens are emptied and not erased, since the caller holds indexes into the same vector
    // for the definitions that follow.
    for (size_t i = ty + 1; i < after; ++i) t[i].text.clear();
    if (counter) {
        // An inline primary key constraint is part of the autonumber already.
        for (size_t i = after; i < to; ++i) {
            size_t a = jetNext(t, i);
            if (a >= to) break;
            if (jetIsWord(t, a, "CONSTRAINT")) {
                // The named form is CONSTRAINT name PRIMARY KEY. It is removed from the word
                // CONSTRAINT on, because the name without its clause would be a syntax error.
                size_t nm = jetNext(t, a + 1);
                size_t pk = jetNext(t, nm + 1);
                if (jetIsWord(t, pk, "PRIMARY")) {
                    size_t key = jetNext(t, pk + 1);
                    for (size_t k = a; k <= key && k < to; ++k) t[k].text.clear();
                    // The scan goes on after KEY, so other parts of the definition, such as NOT
                    // NULL, are kept.
                    i = key;
                    continue;
                }
            }
            if (jetIsWord(t, a, "PRIMARY")) {
                size_t key = jetNext(t, a + 1);
                for (size_t k = a; k <= key && k < to; ++k) t[k].text.clear();
                i = key;
                continue;
            }
            i = a;
        }
        // A name is returned for an autonumber column and an empty text otherwise, which is how
        // the caller learns which column a separate primary key clause may repeat.
        return jetUnbracket(t[n]);
    }
    return {};
}

void jetTranslateColumnDefs(std::vector<JetToken>& t, size_t from, size_t to, bool inTable) {
    // ALTER TABLE adds a single column with no list around it, so there are no table constraints
    // to compare with and the returned name is not needed.
    if (!inTable) {
        jetTranslateColumn(t, from, to);
        return;
    }
    // Split at commas of depth 0 within (from, to).
    std::vector<std::pair<size_t, size_t>> defs;
    int depth = 0;
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
        // The depth keeps commas inside parentheses from splitting a definition, as in PRIMARY KEY
        // (a, b).
        if (jetIsPunct(t, i, "(")) ++depth;
        else if (jetIsPunct(t, i, ")")) --depth;
        else if (depth == 0 && jetIsPunct(t, i, ",")) {
            defs.push_back({start, i});
            start = i + 1;
        }
    }
    defs.push_back({start, to});
    // Columns are translated in a first pass and constraints looked at in a second one, so a
    // primary key clause is matched wherever it stands in the list, even before the column it
    // names.
    std::string counterColumn;
    for (auto [a, b] : defs) {
        size_t f = jetNext(t, a);
        if (f >= b) continue;
        // These words open a table constraint, not a column. Read as a column, the word after them
        // would be taken for a type and overwritten.
        if (jetIsWord(t, f, "CONSTRAINT") || jetIsWord(t, f, "PRIMARY") || jetIsWord(t, f, "UNIQUE") ||
            jetIsWord(t, f, "FOREIGN") || jetIsWord(t, f, "CHECK"))
            continue;
        std::string c = jetTranslateColumn(t, a, b);
        if (!c.empty()) counterColumn = c;
    }
    if (counterColumn.empty()) return;
    // A table constraint that makes the autonumber column the primary key is dropped.
    for (size_t d = 0; d < defs.size(); ++d) {
        auto [a, b] = defs[d];
        size_t f = jetNext(t, a);
        size_t pk = f;
        // PRIMARY stands either first or after CONSTRAINT and a name. For other constraints this
        // index lands on another word and the definition is skipped.
        if (jetIsWord(t, f, "CONSTRAINT")) pk = jetNext(t, jetNext(t, f + 1) + 1);
        if (!jetIsWord(t, pk, "PRIMARY")) continue;
        std::vector<std::string> cols;
        // Names are collected after the word KEY: the test against jetNext(t, pk + 1), the index
        // of KEY, leaves out PRIMARY and KEY themselves.
        for (size_t i = pk; i < b; ++i)
            if (t[i].kind == JetTok::Bracket || (t[i].kind == JetTok::Word && i > jetNext(t, pk + 1)))
                cols.push_back(jetUnbracket(t[i]));
        if (cols.size() == 1 && jetIEquals(cols[0], counterColumn)) {
            // A definition begins one token after its comma, so t[a - 1] is that comma. The first
            // definition has none before it, and the one after it goes instead. In (id COUNTER,
            // CONSTRAINT pk PRIMARY KEY (id)) the second definition and the comma vanish, leaving
            // id INTEGER PRIMARY KEY AUTOINCREMENT.
            for (size_t i = a; i < b; ++i) t[i].text.clear();
            // and the comma before it
            if (d > 0) t[a - 1].text.clear();
            else if (b < to) t[b].text.clear();
        }
    }
}

}   // namespace

// SQLite keeps index names unique over the whole database, while the dialect names an index
// together with its table. Putting the table in front lets two tables have an index of the same
// name: byName on Orders becomes Orders:byName.
std::string EngineIndexName(std::string_view table, std::string_view index) {
    return std::string(table) + ":" + std::string(index);
}

std::string JetIndexName(std::string_view engineName) {
    // The split is at the first colon, the one EngineIndexName puts after a table name that has
    // none of its own. A name without a colon comes back whole.
    size_t c = engineName.find(':');
    return std::string(c == std::string_view::npos ? engineName : engineName.substr(c + 1));
}

// The first word decides the type and a number in parentheses gives the size; whatever else
// follows is ignored. That is why the declarations written by DeclarationOfJetType read back
// correctly in spite of their COLLATE NOCASE, and INTEGER PRIMARY KEY AUTOINCREMENT reads as a
// long.
JetColumnType JetTypeOfDeclaration(std::string_view declaredType) {
    std::string u = jetUpper(declaredType);
    size_t i = 0;
    while (i < u.size() && std::isspace(static_cast<unsigned char>(u[i]))) ++i;
    size_t j = i;
    while (j < u.size() && (std::isalnum(static_cast<unsigned char>(u[j])) || u[j] == '_')) ++j;
    std::string w = u.substr(i, j - i);
    long size = -1;
    size_t p = u.find('(', j);
    // atol stops at the first character that is not a digit, so TEXT(50) gives 50 and (10,2) gives
    // 10. Without parentheses the size stays -1, and the types that use it then take their
    // default.
    if (p != std::string::npos) size = std::atol(u.c_str() + p + 1);
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (w == n) return true;
        return false;
    };
    if (is({"INTEGER", "LONG", "INT", "INTEGER4", "COUNTER", "AUTOINCREMENT", "IDENTITY"})) return {adInteger, 4};
    if (is({"SHORT", "SMALLINT", "INTEGER2"})) return {adSmallInt, 2};
    if (is({"BYTE", "TINYINT", "INTEGER1"})) return {adUnsignedTinyInt, 1};
    if (is({"BIT", "YESNO", "BOOLEAN", "LOGICAL", "LOGICAL1"})) return {adBoolean, 2};
    // The exact decimal types are treated as doubles too; their precision and scale are not kept.
    if (is({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "NUMERIC", "DECIMAL"})) return {adDouble, 8};
    if (is({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"})) return {adSingle, 4};
    if (is({"CURRENCY", "MONEY"})) return {adCurrency, 8};
    if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) return {adDate, 8};
    if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT", "CLOB"})) return {adLongVarWChar, 536870910};
    if (is({"LONGBINARY", "OLEOBJECT", "GENERAL", "IMAGE", "BLOB"})) return {adLongVarBinary, 1073741823};
    // A missing size, or one of zero or less, takes the default, as it does for text below.
    if (is({"BINARY", "VARBINARY"})) return {adVarBinary, size > 0 ? size : 510};
    if (is({"BIGINT"})) return {adBigInt, 8};
    if (is({"GUID", "UNIQUEIDENTIFIER"})) return {adGUID, 16};
    // No type word at all is a case of its own and must not fall through to text. The typing of
    // expressions treats adVariant as not known.
    if (w.empty()) return {adVariant, 0};
    // TEXT, VARCHAR, CHAR, STRING, ALPHANUMERIC and anything else: text.
    return {adVarWChar, size > 0 ? size : 255};
}

// The inverse of JetTypeOfDeclaration, with one spelling for each type. Text columns get COLLATE
// NOCASE so that SQLite compares them without regard to the case of ASCII letters. A type without
// a case of its own becomes TEXT, so adEmpty and adVariant do as well.
std::string DeclarationOfJetType(long type, long definedSize) {
    switch (type) {
    case adInteger: return "LONG";
    case adSmallInt: return "SHORT";
    case adUnsignedTinyInt: return "BYTE";
    case adBoolean: return "BIT";
    case adDouble: return "DOUBLE";
    case adSingle: return "SINGLE";
    case adCurrency: return "CURRENCY";
    case adDate: return "DATETIME";
    case adLongVarWChar: return "LONGTEXT COLLATE NOCASE";
    case adLongVarBinary: return "LONGBINARY";
    case adBinary:
    case adVarBinary: return "VARBINARY(" + std::to_string(definedSize > 0 ? definedSize : 510) + ")";
    case adBigInt: return "BIGINT";
    case adGUID: return "GUID";
    default: return "TEXT(" + std::to_string(definedSize > 0 ? definedSize : 255) + ") COLLATE NOCASE";
    }
}

long JetTypeOfParameterName(std::string_view typeName) {
    std::string u = jetUpper(typeName);
    // The rfind call with position 0 is a test for the beginning of the text, which covers forms
    // with a size such as Text(20).
    if (u == "TEXT" || u.rfind("TEXT", 0) == 0 || u == "STRING" || u == "VARCHAR" || u == "CHAR") return adVarWChar;
    // Needs its own line, since JetTypeOfDeclaration takes a word it does not know for text.
    if (u == "VALUE") return adVariant;
    return JetTypeOfDeclaration(typeName).type;
}

// Accepts year-month-day, month/day/year, a time, or a date followed by a time. Where a form is
// refused before the last line, `date` is left untouched. The copy into s is needed because sscanf
// wants a terminating zero, which a string_view does not promise.
bool ParseJetDate(std::string_view text, double& date) {
    std::string s(text);
    // The starting values are the zero day of OLE dates, 30 December 1899. A time alone therefore
    // gives just the fraction of a day: 12:00 becomes 0.5.
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0;
    double sec = 0;
    bool hasDate = false;
    const char* p = s.c_str();
    while (*p == ' ') ++p;
    int a = 0, b = 0, c = 0, used = 0;
    // %n stores how many characters were read and does not count as a conversion, so a full match
    // answers 3. When the match breaks off, p has not moved and the slash form starts again from
    // the same place.
    if (std::sscanf(p, "%d-%d-%d%n", &a, &b, &c, &used) == 3 && used > 0) {
        y = a, mo = b, d = c;
        hasDate = true;
        p += used;
    } else if (std::sscanf(p, "%d/%d/%d%n", &a, &b, &c, &used) == 3 && used > 0) {
        // With slashes the month comes first. Two-digit years are split at 30: 1/2/29 is in 2029
        // and 1/2/30 in 1930.
        mo = a, d = b, y = c;
        if (y < 30) y += 2000;
        else if (y < 100) y += 1900;
        hasDate = true;
        p += used;
    }
    while (*p == ' ' || *p == 'T') ++p;
    // Whatever is left after the date has to be a time of at least hours and minutes, or the whole
    // text is refused.
    if (*p) {
        int hh = 0, mm = 0;
        double ss = 0;
        int n = 0;
        int got = std::sscanf(p, "%d:%d%n", &hh, &mm, &n);
        if (got < 2) return false;
        p += n;
        if (*p == ':') {
            int n2 = 0;
            // Seconds may carry a fraction, hence the double. p + 1 steps over the colon, and the
            // same one is added again when p moves on.
            if (std::sscanf(p + 1, "%lf%n", &ss, &n2) != 1) return false;
            p += 1 + n2;
        }
        while (*p == ' ') ++p;
        if (*p) {
            // The rest of the text must be exactly AM or PM in any letter case. 12 AM is hour 0
            // and 12 PM stays 12, while 3 PM becomes 15.
            std::string ampm = jetUpper(p);
            if (ampm == "PM" && hh < 12) hh += 12;
            else if (ampm == "AM" && hh == 12) hh = 0;
            else if (ampm != "AM" && ampm != "PM") return false;
        }
        h = hh, mi = mm, sec = ss;
    } else if (!hasDate) {
        // Neither a date nor a time was found, as with an empty or blank text.
        return false;
    }
    return OleDateFromParts(y, mo, d, h, mi, sec, &date);
}

// Reads the declarations alone, by the same steps as the translation, so the order here matches
// the numbers of the ?n placeholders. A statement that does not begin with PARAMETERS has none.
std::vector<JetParameter> JetParameterDeclarations(std::string_view jet) {
    auto t = jetTokenize(jet);
    size_t f = jetNext(t, 0);
    if (!jetIsWord(t, f, "PARAMETERS")) return {};
    size_t end = f + 1;
    while (end < t.size() && !jetIsPunct(t, end, ";")) ++end;
    return jetReadParameters(t, f + 1, end);
}

namespace {

// Works in passes over one token list: declarations are taken out, special operators located, data
// definition rewritten, expressions rewritten, operators wrapped in calls, texts joined. The
// operators must be located before the later passes, since JetTyper reads token texts that those
// passes change. Indexes hold throughout, because tokens are emptied but not inserted or removed.
JetStatement jetTranslate(std::string_view jet) {
    JetStatement out;
    auto t = jetTokenize(jet);
    size_t first = jetNext(t, 0);
    if (jetIsWord(t, first, "PARAMETERS")) {
        size_t end = first + 1;
        while (end < t.size() && !jetIsPunct(t, end, ";")) ++end;
        out.parameters = jetReadParameters(t, first + 1, end);
        // The declaration goes with its semicolon, since the engine has no such clause. The names
        // declared in it are replaced by numbered placeholders further down.
        for (size_t i = first; i <= end && i < t.size(); ++i) t[i].text.clear();
        first = jetNext(t, end + 1);
    }

    // Whole-number division has no operator in the engine: a \ b becomes jet_idiv(a, b), and
    // a Mod b jet_mod(a, b), which rounds its operands as the dialect does, and a & b
    // jet_concat(a, b), which treats Null as the dialect does (the engine's || would also bind
    // tighter than any arithmetic).
    std::vector<JetQuotient> quotients;
    for (const JetToken& tk : t)
        if ((tk.kind == JetTok::Punct && (tk.text == "\\" || tk.text == "&")) ||
            (tk.kind == JetTok::Word && jetIEquals(tk.text, "MOD"))) {
            // One reading finds all such operators, so the search stops at the first token that
            // calls for it. Statements without them skip the cost of parsing.
            quotients = jetQuotients(t, first);
            break;
        }

    // Data definition.
    if (jetIsWord(t, first, "CREATE")) {
        size_t w = jetNext(t, first + 1);
        if (jetIsWord(t, w, "TABLE")) {
            size_t name = jetNext(t, w + 1);
            size_t open = jetNext(t, name + 1);
            if (jetIsPunct(t, open, "(")) {
                int depth = 0;
                size_t close = open;
                // Finds the parenthesis that closes the column list, passing over those of sizes
                // and constraints. If it is missing, close ends at t.size() and the rest of the
                // text counts as the list.
                for (; close < t.size(); ++close) {
                    if (jetIsPunct(t, close, "(")) ++depth;
                    else if (jetIsPunct(t, close, ")") && --depth == 0) break;
                }
                jetTranslateColumnDefs(t, open + 1, close, true);
            }
        } else {
            size_t idx = jetIsWord(t, w, "UNIQUE") ? jetNext(t, w + 1) : w;
            if (jetIsWord(t, idx, "INDEX")) {
                size_t name = jetNext(t, idx + 1);
                size_t on = jetNext(t, name + 1);
                size_t table = jetNext(t, on + 1);
                if (jetIsWord(t, on, "ON") && table < t.size()) {
                    // The brackets are needed because the new name contains a colon. CREATE INDEX
                    // byName ON Orders (Name) becomes CREATE INDEX [Orders:byName] ON Orders
                    // (Name).
                    t[name].text = "[" + EngineIndexName(jetUnbracket(t[table]), jetUnbracket(t[name])) + "]";
                    // WITH PRIMARY / DISALLOW NULL / IGNORE NULL have no counterpart.
                    for (size_t i = table; i < t.size(); ++i)
                        if (jetIsWord(t, i, "WITH")) {
                            for (size_t k = i; k < t.size() && !jetIsPunct(t, k, ";"); ++k) t[k].text.clear();
                            break;
                        }
                }
            }
        }
    } else if (jetIsWord(t, first, "DROP")) {
        size_t w = jetNext(t, first + 1);
        if (jetIsWord(t, w, "INDEX")) {
            size_t name = jetNext(t, w + 1);
            size_t on = jetNext(t, name + 1);
            size_t table = jetNext(t, on + 1);
            if (jetIsWord(t, on, "ON") && table < t.size()) {
                // SQLite drops an index by its name alone, so the ON part goes once the table has
                // been read from it. DROP INDEX byName ON Orders becomes DROP INDEX
                // [Orders:byName].
                t[name].text = "[" + EngineIndexName(jetUnbracket(t[table]), jetUnbracket(t[name])) + "]";
                for (size_t i = name + 1; i <= table; ++i) t[i].text.clear();
            }
        }
    } else if (jetIsWord(t, first, "ALTER")) {
        size_t w = jetNext(t, first + 1);
        size_t name = jetNext(t, w + 1);
        size_t add = jetNext(t, name + 1);
        if (jetIsWord(t, w, "TABLE") && jetIsWord(t, add, "ADD")) {
            size_t c = jetNext(t, add + 1);
            if (jetIsWord(t, c, "COLUMN")) c = jetNext(t, c + 1);
            else {
                t[add].text = "ADD COLUMN";
            }
            // Without parentheses around it, the definition runs to the semicolon or to the end of
            // the text.
            size_t end = c;
            while (end < t.size() && !jetIsPunct(t, end, ";")) ++end;
            jetTranslateColumnDefs(t, c, end, false);
        }
    } else if (jetIsWord(t, first, "DELETE")) {
        // DELETE * FROM t, DELETE t.* FROM t, DELETE [t].* FROM t
        size_t f = jetNext(t, first + 1);
        // SQLite wants FROM directly after DELETE, so whatever names the rows in between is
        // emptied. If there is no FROM at all, the statement is left as it is.
        if (!jetIsWord(t, f, "FROM")) {
            size_t k = f;
            while (k < t.size() && !jetIsWord(t, k, "FROM")) ++k;
            if (k < t.size())
                for (size_t i = f; i < k; ++i) t[i].text.clear();
        }
    }

    // Expressions and query forms, with a LIMIT pending for each nesting level that had TOP n.
    std::vector<std::string> pendingLimit(1);
    // Steps over spaces and over tokens that have been emptied, so the answer is the previous
    // token that will still be in the result. It is signed because -1 stands for none.
    auto lastNonSpace = [&](size_t i) -> long {
        long k = static_cast<long>(i) - 1;
        while (k >= 0 && (t[k].kind == JetTok::Space || t[k].text.empty())) --k;
        return k;
    };
    // Walks from left to right, so a look back meets rewritten tokens and a look ahead meets
    // original ones. The switch goes by the kind, which rewriting does not change.
    for (size_t i = 0; i < t.size(); ++i) {
        JetToken& tk = t[i];
        if (tk.text.empty()) continue;
        switch (tk.kind) {
        case JetTok::Punct:
            if (tk.text == "(") {
                // A level is opened for any parenthesis, not just those of subqueries, so that
                // each closing one takes off its own. The entry at the bottom belongs to the
                // statement itself and is not popped.
                pendingLimit.emplace_back();
            } else if (tk.text == ")") {
                if (pendingLimit.size() > 1) {
                    // TOP stands at the start of a query but LIMIT at its end, so the number waits
                    // until the query closes. (SELECT TOP 3 a FROM t ORDER BY a) ends as ORDER BY
                    // a LIMIT 3).
                    if (!pendingLimit.back().empty()) tk.text = " LIMIT " + pendingLimit.back() + ")";
                    pendingLimit.pop_back();
                }
            } else if (tk.text == "&") {
                // This text is kept where no operation was recorded for the token. A recorded one
                // has its operator replaced by a comma after the loop.
                tk.text = "||";
            } else if (tk.text == "/") {
                // Division gives a real number even between whole numbers: the left operand is
                // made real (* and / bind alike, from the left).
                tk.text = "* 1.0 /";
            }
            break;
        // SQLite reads a text in double quotes as an identifier first, so texts of the dialect are
        // put in single quotes.
        case JetTok::DQuote: tk.text = jetSQuoted(tk.text); break;
        case JetTok::Date: {
            double d = 0;
            // Leaves out the '#' on both sides. #1/2/2020#, the second of January, becomes
            // 43832.0, the day number that date columns are compared with. A date that does not
            // parse ends the translation with an error.
            if (!ParseJetDate(std::string_view(tk.text).substr(1, tk.text.size() - 2), d))
                _com_issue_error(AdoResult(adErrQueryFailed), ("Invalid date literal " + tk.text).c_str(), "ado");
            tk.text = jetNumberText(d);
            break;
        }
        case JetTok::Bracket:
        case JetTok::Word: {
            long prev = lastNonSpace(i);
            // A name next to a dot is part of a qualified one. After a dot it names a column and
            // before a dot a table, so neither is taken for a parameter.
            bool qualified = prev >= 0 && t[prev].kind == JetTok::Punct && t[prev].text == ".";
            size_t nx = jetNext(t, i + 1);
            bool qualifies = jetIsPunct(t, nx, ".");
            if (!qualified && !qualifies && !out.parameters.empty()) {
                std::string name = jetUnbracket(tk);
                bool replaced = false;
                for (size_t p = 0; p < out.parameters.size(); ++p)
                    if (jetIEquals(out.parameters[p].name, name)) {
                        // The placeholder carries a number, so a parameter used twice in the
                        // statement refers to one bound value.
                        tk.text = "?" + std::to_string(p + 1);
                        replaced = true;
                        break;
                    }
                // Leaves the switch, which keeps a parameter whose name is also a function or a
                // keyword from being translated a second time.
                if (replaced) break;
            }
            // Brackets mark a plain name: [Date] or [Top] is not a keyword or a function here.
            if (tk.kind == JetTok::Bracket) break;
            if (jetIEquals(tk.text, "DISTINCTROW")) {
                tk.text.clear();
            } else if (jetIEquals(tk.text, "TOP")) {
                // DISTINCTROW has already been emptied when TOP is reached, so for SELECT
                // DISTINCTROW TOP 5 this finds SELECT.
                long p = lastNonSpace(i);
                bool afterSelect = p >= 0 && (jetIsWord(t, p, "SELECT") || jetIsWord(t, p, "DISTINCT") ||
                                              jetIsWord(t, p, "DISTINCTROW") || jetIsWord(t, p, "ALL"));
                if (p >= 0 && jetIsWord(t, p, "DISTINCTROW")) afterSelect = true;
                size_t n = jetNext(t, i + 1);
                // Both conditions are needed to tell the clause from a column that happens to be
                // called Top.
                if (afterSelect && n < t.size() && t[n].kind == JetTok::Number) {
                    size_t pc = jetNext(t, n + 1);
                    if (jetIsWord(t, pc, "PERCENT"))
                        _com_issue_error(AdoResult(adErrQueryFailed), "TOP n PERCENT is not supported", "ado");
                    // Stored for the innermost open parenthesis, which is the query this TOP
                    // belongs to.
                    pendingLimit.back() = t[n].text;
                    tk.text.clear();
                    t[n].text.clear();
                }
            } else if (!qualified && (jetIEquals(tk.text, "TRUE") || jetIEquals(tk.text, "FALSE"))) {
                // True is -1 in the dialect, as the functions jetCBool and jetIsNull also return
                // it. A word followed by a parenthesis is a call and is left alone.
                if (!jetIsPunct(t, nx, "(")) tk.text = jetIEquals(tk.text, "TRUE") ? "-1" : "0";
            } else if (jetIEquals(tk.text, "MOD")) {
                // As with &, this holds where the operator was not recorded; a recorded Mod
                // becomes a call of jet_mod.
                tk.text = "%";
            } else if (!qualified && jetIsPunct(t, nx, "(") && jetIsFunction(tk.text)) {
                // The opening parenthesis after the name is required, so a column called Year or
                // Date keeps its name, while Year(d) becomes jet_year(d). The prefix keeps the
                // dialect's functions apart from built-in ones of the engine, such as date, which
                // behave differently.
                std::string lower = tk.text;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                tk.text = "jet_" + lower;
            }
            break;
        }
        default: break;
        }
    }
    // Inner operations come first: what wraps an outer one goes around theirs.
    for (const JetQuotient& q : quotients) {
        const char* fn = q.kind == JetQuotient::Concatenation ? "jet_concat("
                         : q.kind == JetQuotient::Modulo      ? "jet_mod("
                                                               : "jet_idiv(";
        t[q.from].text.insert(0, fn);
        t[q.op].text = ",";
        t[q.to - 1].text += ")";
    }
    std::string sql;
    for (const auto& tk : t) sql += tk.text;
    // The LIMIT of the statement itself goes before trailing blanks and semicolons, because behind
    // the semicolon it would no longer belong to the statement. SELECT TOP 5 * FROM t; ends in
    // FROM t LIMIT 5;.
    if (!pendingLimit.front().empty()) {
        size_t end = sql.size();
        while (end > 0 && (std::isspace(static_cast<unsigned char>(sql[end - 1])) || sql[end - 1] == ';')) --end;
        sql = sql.substr(0, end) + " LIMIT " + pendingLimit.front() + sql.substr(end);
    }
    out.sql = sql;
    return out;
}

// Translations by dialect text, the most recently used kept. The translation depends on the text
// alone (the functions it renames are the fixed set that RegisterJetFunctions registers on every
// connection), so one cache serves every connection of the process.
class JetTranslationCache {
public:
    // The language guarantees that a local static is initialized once even when several threads
    // arrive together. After that the mutex guards the members.
    static JetTranslationCache& Instance() {
        static JetTranslationCache cache;
        return cache;
    }

    bool Find(std::string_view jet, JetStatement& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(jet);
        if (it == entries_.end()) return false;
        // splice moves the entry to the recent end without copying it. Iterators and the string
        // that the map's key views stay valid, so the map needs no update.
        recent_.splice(recent_.end(), recent_, it->second);
        // The statement is copied while the lock is held; a reference could be left dangling when
        // another thread pushes the entry out.
        out = it->second->statement;
        return true;
    }

    void Put(std::string_view jet, const JetStatement& statement) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The lock is not held during translation, so two threads may translate the same text at
        // once. The second result is dropped, which loses nothing as both are equal.
        if (entries_.count(jet)) return;
        recent_.push_back({std::string(jet), statement});
        auto last = std::prev(recent_.end());
        // The key has to view the string inside the list entry, not the caller's text, which may
        // be gone after the call. List nodes do not move, so the view lasts as long as the entry.
        entries_.emplace(std::string_view(last->jet), last);
        while (entries_.size() > kCapacity) {
            // The map entry goes first: its key views the text that pop_front destroys.
            entries_.erase(std::string_view(recent_.front().jet));
            recent_.pop_front();
        }
    }

private:
    static constexpr size_t kCapacity = 512;
    struct Entry {
        std::string jet;
        JetStatement statement;
    };
    std::mutex mutex_;
    std::list<Entry> recent_;   // least recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> entries_;   // keys view into recent_
};

}   // namespace

// The key is the exact text, so two spellings of one statement that differ in spaces or letter
// case are translated and kept separately. Callers receive a copy of their own.
JetStatement TranslateJetSql(std::string_view jet) {
    JetTranslationCache& cache = JetTranslationCache::Instance();
    JetStatement out;
    if (cache.Find(jet, out)) return out;
    out = jetTranslate(jet);   // a text without a translation raises, and is not kept
    cache.Put(jet, out);
    return out;
}

// ---- Types of result columns ---------------------------------------------------------------------
namespace {

// A type as the typing of expressions sees it: a data type, unknown (adEmpty) or the Null literal,
// which takes the type of what it meets.
struct JetExprType {
    long type = adEmpty;
    long size = 0;
    bool null = false;
};

// The size is derived by way of the declaration: adInteger goes to LONG and back to 4 bytes,
// adVarWChar to TEXT(255) and back to 255. Empty and variant types are stopped first, since the
// declaration would turn them into text.
JetExprType jetTyped(long type) {
    if (type == adEmpty || type == adVariant) return {};
    return {type, JetTypeOfDeclaration(DeclarationOfJetType(type, 0)).definedSize, false};
}

// The type stays adEmpty and just the flag is set, so code that looks at the type alone sees it as
// unknown.
JetExprType jetNullLiteral() {
    JetExprType t;
    t.null = true;
    return t;
}

// Booleans count as whole numbers, being stored as 0 and -1. Dates belong to none of the three
// groups and are handled apart.
bool jetWhole(long t) { return t == adUnsignedTinyInt || t == adSmallInt || t == adInteger || t == adBigInt || t == adBoolean; }
bool jetNumber(long t) { return jetWhole(t) || t == adSingle || t == adDouble || t == adCurrency; }
bool jetText(long t) { return t == adVarWChar || t == adLongVarWChar || t == adWChar || t == adChar || t == adBSTR; }

// Whole numbers, currency and reals meeting in an arithmetic operator.
JetExprType jetWider(long a, long b) {
    // Byte and short widen to a long at once, even when added to their own kind. Currency survives
    // meeting whole numbers, while any real operand, a single included, gives a double.
    if (jetWhole(a) && jetWhole(b)) return jetTyped(a == adBigInt || b == adBigInt ? adBigInt : adInteger);
    if ((a == adCurrency || jetWhole(a)) && (b == adCurrency || jetWhole(b))) return jetTyped(adCurrency);
    return jetTyped(adDouble);
}

JetExprType jetArithmetic(const std::string& op, const JetExprType& a, const JetExprType& b) {
    if (a.null || b.null) return jetNullLiteral();
    // Comes before the test for unknown operands because these two operators give a double
    // whatever they are applied to.
    if (op == "/" || op == "^") return jetTyped(adDouble);
    if (a.type == adEmpty || b.type == adEmpty || jetText(a.type) || jetText(b.type)) return {};
    bool da = a.type == adDate, db = b.type == adDate;
    // Mod and whole division round their operands, so the result is whole even for reals, currency
    // and dates.
    if (op == "MOD" || op == "\\") {
        if (!(jetNumber(a.type) || da) || !(jetNumber(b.type) || db)) return {};
        return jetTyped(a.type == adBigInt || b.type == adBigInt ? adBigInt : adInteger);
    }
    if (da || db) {
        if (!(jetNumber(a.type) || da) || !(jetNumber(b.type) || db)) return {};
        // A date plus a number is a date. For the minus sign, date - 7 is again a date, while a
        // number minus a date is a plain number.
        if (op == "+") return jetTyped(adDate);
        if (op == "-") return jetTyped(da && !db ? adDate : adDouble);   // date - date is a number of days
        return jetTyped(adDouble);
    }
    if (!jetNumber(a.type) || !jetNumber(b.type)) return {};
    return jetWider(a.type, b.type);
}

// The type two branches share (IIf, Nz).
JetExprType jetCommon(const JetExprType& a, const JetExprType& b) {
    // A Null branch says nothing about the type, so the other decides: IIf(x, Null, 5) is a long.
    // Two Null branches stay Null.
    if (a.null) return b;
    if (b.null) return a;
    if (a.type == adEmpty || b.type == adEmpty) return {};
    // For two texts of the same type the longer size is kept, so that values of either branch fit.
    if (a.type == b.type) return {a.type, std::max(a.size, b.size), false};
    if (jetText(a.type) && jetText(b.type))
        return jetTyped(a.type == adLongVarWChar || b.type == adLongVarWChar ? adLongVarWChar : adVarWChar);
    if (jetNumber(a.type) && jetNumber(b.type)) return jetWider(a.type, b.type);
    return {};
}

// The type follows from the name and, where needed, from the types of the arguments. A name that
// is not listed gives the unknown type, and the column then gets no type from here.
JetExprType jetFunctionType(const std::string& name, const std::vector<JetExprType>& args) {
    std::string f = jetUpper(name);
    JetExprType a = args.empty() ? JetExprType() : args[0];
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (f == n) return true;
        return false;
    };
    if (f == "COUNT") return jetTyped(adInteger);
    if (f == "SUM") {
        if (jetWhole(a.type)) return jetTyped(a.type == adBigInt ? adBigInt : adInteger);
        return jetTyped(a.type == adCurrency ? adCurrency : adDouble);
    }
    if (f == "AVG") return jetTyped(a.type == adCurrency ? adCurrency : adDouble);
    // These return one of the values they are given, so type and size pass through. Over a Null
    // literal there is nothing to pass on.
    if (is({"MIN", "MAX", "FIRST", "LAST"})) return a.null ? JetExprType() : a;
    if (f == "ABS") {
        if (a.type == adBoolean) return jetTyped(adSmallInt);
        return jetNumber(a.type) || a.type == adDate ? a : JetExprType();
    }
    // Whole types are kept, except that a boolean becomes a short. Anything else, reals and
    // unknown arguments alike, counts as a double.
    if (is({"INT", "FIX"})) return jetWhole(a.type) ? jetTyped(a.type == adBoolean ? adSmallInt : a.type) : jetTyped(adDouble);
    if (is({"SQR", "VAL", "CDBL", "ROUND", "EXP", "LOG", "SIN", "COS", "TAN", "ATN", "STDEV", "STDEVP", "VAR", "VARP"}))
        return jetTyped(adDouble);
    if (f == "CSNG") return jetTyped(adSingle);
    if (is({"CLNG", "LEN", "INSTR"})) return jetTyped(adInteger);
    if (is({"CINT", "SGN", "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "WEEKDAY"})) return jetTyped(adSmallInt);
    if (is({"CBOOL", "ISNULL"})) return jetTyped(adBoolean);
    if (is({"CDATE", "NOW", "DATE", "TIME", "DATESERIAL"})) return jetTyped(adDate);
    if (is({"CSTR", "STR", "LEFT", "RIGHT", "MID", "UCASE", "LCASE", "TRIM", "LTRIM", "RTRIM", "SPACE", "CHR", "FORMAT"}))
        return jetTyped(adVarWChar);
    if (f == "IIF") return args.size() == 3 ? jetCommon(args[1], args[2]) : JetExprType();
    // With one argument the type is that of the argument, with two the one both share, as for the
    // branches of IIf.
    if (f == "NZ") return args.size() >= 2 ? jetCommon(args[0], args[1]) : a.null ? JetExprType() : a;
    return {};
}

// One column of a result: its type and the name an enclosing query knows it by, or all the
// columns of a table (a number of columns the text does not tell).
struct JetResultItem {
    bool tableColumns = false;
    JetExprType type;
    std::string name;
};

// Reads expressions by recursive descent over tokens without spaces, with one method for each
// level of precedence. The same reading has two uses: Select answers the types of result columns,
// and Quotients notes where operators and their operands stand. lookup_ is held by reference, so
// it must outlive the object.
class JetTyper {
public:
    JetTyper(std::vector<JetToken> tokens, std::vector<JetParameter> parameters, const JetColumnLookup& lookup)
        : v_(std::move(tokens)), parameters_(std::move(parameters)), lookup_(lookup) {}

    size_t Size() const { return v_.size(); }

    // The whole-number quotients of every expression of the statement, wherever it stands (select
    // list, conditions, SET, VALUES, subqueries), each once, with its operands as the precedence of
    // the dialect takes them.
    std::vector<JetQuotient> Quotients() {
        std::vector<JetQuotient> found;
        // While this points at the local list, Record adds to it as a side effect of reading. It
        // is set back before returning, since the list does not outlive the call.
        quotients_ = &found;
        // Expressions at the level of the statement, then the contents of each parenthesis again:
        // the clauses of a subquery and IN lists are not read as expressions from outside.
        QuotientScan(0, v_.size());
        // Nested parentheses are read several times this way, once for each level around them.
        // Record keeps the first reading of an operator, so none is listed twice.
        for (size_t p = 0; p < v_.size(); ++p)
            if (IsPunct(p, v_.size(), "(")) QuotientScan(p + 1, Close(p, v_.size()));
        quotients_ = nullptr;
        return found;
    }

    struct Source {
        std::string table;   // empty for a subquery
        std::string alias;
        size_t from = 0, to = 0;   // the subquery's tokens
        // Mutable because subqueries are typed on first use, through the const references by which
        // expressions see their scope.
        mutable bool typed = false;
        mutable std::vector<JetResultItem> items;   // the subquery's columns, once typed
    };
    struct Scope {
        std::vector<Source> sources;
        // Links to the query around a subquery. It points to a scope on the stack of the enclosing
        // Select call, which is still running while the inner one is read.
        const Scope* outer = nullptr;
    };

    // The columns of the SELECT in [from, to).
    std::vector<JetResultItem> Select(size_t from, size_t to, const Scope* outer, int depth) {
        std::vector<JetResultItem> out;
        // An empty list stands for not known. The callers give no type to a column when the
        // subquery has none.
        if (depth > kMaxDepth) return out;
        size_t i = from;
        while (i < to && IsPunct(i, to, "(")) ++i;
        // Reading starts at the first SELECT, and ClauseEnd stops at UNION, so for a union the
        // first query gives the types.
        if (!IsWord(i, to, "SELECT")) return out;
        ++i;
        while (IsWord(i, to, "DISTINCT") || IsWord(i, to, "DISTINCTROW") || IsWord(i, to, "ALL")) ++i;
        if (IsWord(i, to, "TOP")) {
            ++i;
            if (i < to && v_[i].kind == JetTok::Number) ++i;
            if (IsWord(i, to, "PERCENT")) ++i;
        }
        size_t listFrom = i;
        size_t listTo = ClauseEnd(i, to, true);
        Scope scope;
        scope.outer = outer;
        // FROM is read before the select list although it stands after it, because column names in
        // the list are looked up in its sources.
        if (IsWord(listTo, to, "FROM")) ReadSources(listTo + 1, ClauseEnd(listTo + 1, to, false), scope);
        for (auto [a, b] : SplitCommas(listFrom, listTo)) {
            if (b == a + 1 && IsPunct(a, b, "*")) {
                for (const Source& s : scope.sources) AppendAll(s, out, depth);
                continue;
            }
            if (b == a + 3 && IsName(a, b) && IsPunct(a + 1, b, ".") && IsPunct(a + 2, b, "*")) {
                // When the qualifier matches no source, the item still goes in as columns of
                // unknown number. Leaving it out would shift the positions of the items after it.
                if (const Source* s = FindSource(scope, jetUnbracket(v_[a]))) AppendAll(*s, out, depth);
                else out.push_back({true, {}, {}});
                continue;
            }
            JetResultItem item;
            // The expression ends before AS, so the alias is not read as part of it.
            size_t end = b;
            if (b >= a + 3 && IsWord(b - 2, b, "AS") && IsName(b - 1, b)) {
                item.name = jetUnbracket(v_[b - 1]);
                end = b - 2;
            }
            // Without an alias, a plain column such as a or t.a is known to an enclosing query by
            // its own name. Other expressions stay nameless.
            if (item.name.empty() && IsName(end - 1, end) && (end == a + 1 || (end == a + 3 && IsPunct(a + 1, end, "."))))
                item.name = jetUnbracket(v_[end - 1]);
            size_t k = a;
            item.type = Expression(k, end, scope, depth + 1);
            out.push_back(item);
        }
        return out;
    }

private:
    static constexpr int kMaxDepth = 48;
    std::vector<JetToken> v_;
    std::vector<JetParameter> parameters_;
    const JetColumnLookup& lookup_;
    std::vector<JetQuotient>* quotients_ = nullptr;   // collects the quotients met while reading

    // Reads the expressions of [from, to) one after the other. The words and marks between them
    // (SELECT, WHERE, SET, commas, ...) are passed over; an expression ends where it meets them.
    void QuotientScan(size_t from, size_t to) {
        // No sources are needed here: the types come out unknown, and what counts is where the
        // operators stand.
        Scope none;
        size_t i = from;
        while (i < to) {
            size_t at = i;
            bool starts = !(v_[i].kind == JetTok::Punct && v_[i].text != "(" && v_[i].text != "-" && v_[i].text != "+" &&
                           v_[i].text != "?");
            for (const char* w : {"SELECT", "DISTINCT", "DISTINCTROW", "ALL", "FROM", "WHERE", "SET", "BY", "HAVING",
                                  "ON", "AS", "VALUES", "INTO", "UPDATE", "DELETE", "INSERT", "GROUP", "ORDER", "UNION"})
                if (IsWord(i, to, w)) starts = false;
            if (starts) Expression(i, to, none, 0);
            // Guarantees progress. If nothing was read the scan moves on by one token, otherwise
            // it resumes where the expression ended.
            if (i <= at) i = at + 1;
        }
    }

    bool IsWord(size_t i, size_t end, const char* w) const {
        // Two limits apply: `end` bounds the clause being read, and the size of the list guards
        // against an index past its last token.
        return i < end && i < v_.size() && v_[i].kind == JetTok::Word && jetIEquals(v_[i].text, w);
    }
    bool IsPunct(size_t i, size_t end, const char* p) const {
        return i < end && i < v_.size() && v_[i].kind == JetTok::Punct && v_[i].text == p;
    }
    bool IsName(size_t i, size_t end) const {
        return i < end && i < v_.size() && (v_[i].kind == JetTok::Word || v_[i].kind == JetTok::Bracket);
    }
    // The ')' that closes the '(' at i, or end.
    size_t Close(size_t i, size_t end) const {
        // To be called with i on an opening parenthesis. Without a partner the answer is `end`,
        // which is why callers that step past the result clamp it with std::min.
        int depth = 0;
        for (size_t k = i; k < end; ++k) {
            if (IsPunct(k, end, "(")) ++depth;
            else if (IsPunct(k, end, ")") && --depth == 0) return k;
        }
        return end;
    }
    // Where the select list (or the FROM clause) ends: a clause word, UNION, ';' or the ')' closing
    // an enclosing parenthesis, at the level of the statement.
    size_t ClauseEnd(size_t i, size_t end, bool selectList) const {
        int depth = 0;
        for (; i < end; ++i) {
            if (IsPunct(i, end, "(")) ++depth;
            else if (IsPunct(i, end, ")")) {
                // A closing parenthesis with none open in this range belongs to something around
                // the query, and so the clause ends before it.
                if (depth-- == 0) return i;
            } else if (depth == 0) {
                if (IsPunct(i, end, ";") || IsClauseWord(i, end)) return i;
                // FROM ends the select list alone; the FROM clause itself is scanned with
                // selectList false.
                if (selectList && IsWord(i, end, "FROM")) return i;
            }
        }
        return end;
    }
    std::vector<std::pair<size_t, size_t>> SplitCommas(size_t from, size_t to) const {
        std::vector<std::pair<size_t, size_t>> parts;
        int depth = 0;
        size_t start = from;
        for (size_t i = from; i < to; ++i) {
            if (IsPunct(i, to, "(")) ++depth;
            else if (IsPunct(i, to, ")")) --depth;
            else if (depth == 0 && IsPunct(i, to, ",")) {
                parts.push_back({start, i});
                start = i + 1;
            }
        }
        // An empty range gives no part at all, so a call like Now() has no arguments and not one
        // empty one.
        if (start < to) parts.push_back({start, to});
        return parts;
    }

    bool IsJoinWord(size_t i, size_t end) const {
        for (const char* w : {"ON", "INNER", "LEFT", "RIGHT", "OUTER", "FULL", "CROSS", "JOIN", "NATURAL", "USING", "IN"})
            if (IsWord(i, end, w)) return true;
        return false;
    }

    // Tables and subqueries of a FROM clause with their aliases; join conditions are skipped.
    void ReadSources(size_t i, size_t end, Scope& scope) {
        // While `expect` is set, the next name is a table. It is cleared once a source has been
        // read and set again by JOIN or a comma.
        bool expect = true;
        while (i < end) {
            if (expect) {
                if (IsPunct(i, end, "(")) {
                    if (IsWord(i + 1, end, "SELECT")) {
                        Source s;
                        s.from = i + 1;
                        s.to = Close(i, end);
                        // Continues behind the closing parenthesis, where the alias stands. The
                        // tokens of the subquery are kept as a range and typed when a column first
                        // asks for them.
                        i = s.to + 1;
                        s.alias = ReadAlias(i, end);
                        scope.sources.push_back(std::move(s));
                        expect = false;
                    } else {
                        // For (a INNER JOIN b ON ...) just the parenthesis is skipped and a table
                        // is still expected, so joins nested this way yield their tables in order
                        // of appearance.
                        ++i;   // parentheses around joins
                    }
                    continue;
                }
                if (IsName(i, end)) {
                    Source s;
                    s.table = jetUnbracket(v_[i]);
                    ++i;
                    s.alias = ReadAlias(i, end);
                    scope.sources.push_back(std::move(s));
                    expect = false;
                    continue;
                }
                ++i;
                continue;
            }
            if (IsWord(i, end, "JOIN") || IsPunct(i, end, ",")) {
                expect = true;
                ++i;
            } else if (IsWord(i, end, "ON")) {
                // Skips the join condition up to the next join word or comma at its own level. IN
                // is excepted, since a condition may contain it, and a parenthesis closing the
                // group around the join ends the condition too.
                int depth = 0;
                for (++i; i < end; ++i) {
                    if (IsPunct(i, end, "(")) ++depth;
                    else if (IsPunct(i, end, ")") && depth-- == 0) break;
                    else if (depth == 0 && (IsPunct(i, end, ",") || (IsJoinWord(i, end) && !IsWord(i, end, "IN")))) break;
                }
            } else {
                ++i;
            }
        }
    }

    bool IsClauseWord(size_t i, size_t end) const {
        for (const char* w : {"WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTO"})
            if (IsWord(i, end, w)) return true;
        return false;
    }

    std::string ReadAlias(size_t& i, size_t end) const {
        // Either AS with a name or a name directly after the source. Join and clause words are
        // refused in the second form, or LEFT in "t LEFT JOIN u" would become the alias of t. i
        // moves only when an alias was read.
        if (IsWord(i, end, "AS") && IsName(i + 1, end)) {
            i += 2;
            return jetUnbracket(v_[i - 1]);
        }
        if (IsName(i, end) && !IsJoinWord(i, end) && !IsClauseWord(i, end)) {
            ++i;
            return jetUnbracket(v_[i - 1]);
        }
        return {};
    }

    const Source* FindSource(const Scope& scope, const std::string& name) const {
        for (const Source& s : scope.sources)
            if (jetIEquals(s.alias.empty() ? s.table : s.alias, name) || (!s.table.empty() && jetIEquals(s.table, name)))
                return &s;
        return nullptr;
    }

    // The columns of a subquery of a FROM clause (it sees no enclosing query).
    const std::vector<JetResultItem>& SubqueryItems(const Source& s, int depth) {
        if (!s.typed) {
            // Typed at most once, the result being kept in the source. The flag is set before
            // reading, so a subquery that yields nothing is not read again either.
            s.typed = true;
            s.items = Select(s.from, s.to, nullptr, depth + 1);
        }
        return s.items;
    }

    void AppendAll(const Source& s, std::vector<JetResultItem>& out, int depth) {
        if (!s.table.empty()) {
            // A single entry stands for however many columns the table has. JetResultColumnTypes
            // uses it to see where positions can no longer be counted from the start.
            out.push_back({true, {}, {}});
            return;
        }
        for (const JetResultItem& item : SubqueryItems(s, depth)) out.push_back(item);
    }

    // A column named in an expression, looked for in the query's sources, then in those of the
    // queries around it.
    JetExprType Column(const std::string& qualifier, const std::string& name, const Scope& scope, int depth) {
        // The innermost query comes first, so a name that exists both inside and outside means the
        // inner one.
        for (const Scope* sc = &scope; sc; sc = sc->outer) {
            for (const Source& s : sc->sources) {
                if (!qualifier.empty() && !jetIEquals(s.alias, qualifier) && !jetIEquals(s.table, qualifier)) continue;
                if (!s.table.empty()) {
                    JetColumnType t{adEmpty, 0};
                    // The lookup may be empty, as it is when quotients are collected. A table that
                    // does not know the column, or gives no usable type, is passed over and the
                    // next source is asked.
                    if (lookup_ && lookup_(s.table, name, t) && t.type != adEmpty && t.type != adVariant)
                        return {t.type, t.definedSize, false};
                    continue;
                }
                // Entries that stand for a whole table have no name to compare. A column that is a
                // Null literal is found but counts as unknown.
                for (const JetResultItem& item : SubqueryItems(s, depth))
                    if (!item.tableColumns && jetIEquals(item.name, name)) return item.type.null ? JetExprType() : item.type;
            }
        }
        return {};
    }

    // Expressions, loosest binding first. Each reads from i up to end and leaves i after what it read.
    JetExprType Expression(size_t& i, size_t end, const Scope& s, int depth) {
        // Limits recursion on deeply nested input. Setting i to the end makes the loops of the
        // outer levels stop too, so reading finishes with an unknown type.
        if (depth > kMaxDepth) {
            i = end;
            return {};
        }
        JetExprType t = Conjunction(i, end, s, depth);
        bool logical = false;
        while (IsWord(i, end, "OR") || IsWord(i, end, "XOR") || IsWord(i, end, "EQV") || IsWord(i, end, "IMP")) {
            ++i;
            // The right operand is read to move i past it; its type does not matter, since a
            // logical operator gives a boolean.
            Conjunction(i, end, s, depth);
            logical = true;
        }
        return logical ? jetTyped(adBoolean) : t;
    }
    JetExprType Conjunction(size_t& i, size_t end, const Scope& s, int depth) {
        JetExprType t = Negation(i, end, s, depth);
        bool logical = false;
        while (IsWord(i, end, "AND")) {
            ++i;
            Negation(i, end, s, depth);
            logical = true;
        }
        return logical ? jetTyped(adBoolean) : t;
    }
    JetExprType Negation(size_t& i, size_t end, const Scope& s, int depth) {
        if (IsWord(i, end, "NOT")) {
            ++i;
            // NOT calls itself without passing through Expression, so it needs its own check of
            // the depth.
            if (depth > kMaxDepth) {
                i = end;
                return {};
            }
            Negation(i, end, s, depth + 1);
            return jetTyped(adBoolean);
        }
        return Comparison(i, end, s, depth);
    }
    JetExprType Comparison(size_t& i, size_t end, const Scope& s, int depth) {
        // Without an operator after it, the first operand passes its type on unchanged. That is
        // how a plain column or sum comes through this level.
        JetExprType t = Concatenation(i, end, s, depth);
        for (;;) {
            bool op = false;
            for (const char* p : {"=", "<>", "<", ">", "<=", ">=", "!="})
                if (IsPunct(i, end, p)) op = true;
            if (op || IsWord(i, end, "LIKE")) {
                ++i;
                Concatenation(i, end, s, depth);
            } else if (IsWord(i, end, "IS")) {
                ++i;
                if (IsWord(i, end, "NOT")) ++i;
                if (IsWord(i, end, "NULL")) ++i;
            } else if (IsWord(i, end, "NOT") && (IsWord(i + 1, end, "LIKE") || IsWord(i + 1, end, "IN") || IsWord(i + 1, end, "BETWEEN"))) {
                // Steps over NOT and goes round again without setting a type; LIKE, IN or BETWEEN
                // is handled in that next turn.
                ++i;
                continue;
            } else if (IsWord(i, end, "IN")) {
                ++i;
                // The list or subquery is stepped over unread, since the result is a boolean in
                // any case. Operators inside it are found by Quotients, which scans the contents
                // of parentheses separately.
                if (IsPunct(i, end, "(")) i = std::min(Close(i, end) + 1, end);
            } else if (IsWord(i, end, "BETWEEN")) {
                ++i;
                // The AND of BETWEEN has to be consumed here. Left standing, it would be taken by
                // Conjunction for a logical operator, and the range would be cut in two.
                Concatenation(i, end, s, depth);
                if (IsWord(i, end, "AND")) ++i;
                Concatenation(i, end, s, depth);
            } else {
                return t;
            }
            t = jetTyped(adBoolean);
        }
    }
    JetExprType Concatenation(size_t& i, size_t end, const Scope& s, int depth) {
        size_t from = i;
        JetExprType t = Sum(i, end, s, depth);
        while (IsPunct(i, end, "&") || IsPunct(i, end, "||")) {
            size_t op = i++;
            Sum(i, end, s, depth);
            t = jetTyped(adVarWChar);
            // `from` stays at the start of the whole chain, so the second operator of a & b & c
            // has a & b as its left operand. The engine's own || is typed but not recorded, as it
            // needs no rewriting.
            if (v_[op].text == "&") Record(JetQuotient::Concatenation, from, op, i);
        }
        return t;
    }
    // Binds tighter than & and looser than Mod: in "x" & 1 + 2 the sum is the right operand. The
    // type is built up from the left, so date + 1 - date ends as a number.
    JetExprType Sum(size_t& i, size_t end, const Scope& s, int depth) {
        JetExprType t = Modulo(i, end, s, depth);
        while (IsPunct(i, end, "+") || IsPunct(i, end, "-")) {
            std::string op = v_[i++].text;
            t = jetArithmetic(op, t, Modulo(i, end, s, depth));
        }
        return t;
    }
    JetExprType Modulo(size_t& i, size_t end, const Scope& s, int depth) {
        size_t from = i;
        JetExprType t = WholeQuotient(i, end, s, depth);
        while (IsWord(i, end, "MOD") || IsPunct(i, end, "%")) {
            size_t op = i++;
            t = jetArithmetic("MOD", t, WholeQuotient(i, end, s, depth));
            // The % mark is typed the same way but not recorded; the dialect's word Mod is what
            // becomes a call.
            if (v_[op].kind == JetTok::Word) Record(JetQuotient::Modulo, from, op, i);
        }
        return t;
    }
    JetExprType WholeQuotient(size_t& i, size_t end, const Scope& s, int depth) {
        size_t from = i;
        JetExprType t = Product(i, end, s, depth);
        while (IsPunct(i, end, "\\")) {
            size_t op = i++;
            t = jetArithmetic("\\", t, Product(i, end, s, depth));
            Record(JetQuotient::WholeQuotient, from, op, i);
        }
        return t;
    }
    // Notes an operation read while collecting them (once, the first reading of it holds).
    void Record(JetQuotient::Kind kind, size_t from, size_t op, size_t to) {
        // Both operands must have at least one token, because the rewriting writes into the first
        // token of the left one and the last of the right one. The index of the operator
        // identifies the operation, however often it is read.
        if (quotients_ && to > op + 1 && op > from &&
            std::none_of(quotients_->begin(), quotients_->end(), [&](const JetQuotient& q) { return q.op == op; }))
            quotients_->push_back({kind, from, op, to});
    }
    JetExprType Product(size_t& i, size_t end, const Scope& s, int depth) {
        JetExprType t = Sign(i, end, s, depth);
        while (IsPunct(i, end, "*") || IsPunct(i, end, "/")) {
            std::string op = v_[i++].text;
            t = jetArithmetic(op, t, Sign(i, end, s, depth));
        }
        return t;
    }
    JetExprType Sign(size_t& i, size_t end, const Scope& s, int depth) {
        // The sign is read outside the power, so -2 ^ 2 is the negative of 2 ^ 2.
        if (IsPunct(i, end, "-") || IsPunct(i, end, "+")) {
            ++i;
            if (depth > kMaxDepth) {
                i = end;
                return {};
            }
            JetExprType t = Sign(i, end, s, depth + 1);
            // A signed boolean is a number: -True is 1, which a boolean cannot hold.
            if (t.type == adBoolean) return jetTyped(adSmallInt);
            return jetNumber(t.type) || t.type == adDate || t.null ? t : JetExprType();
        }
        JetExprType t = Primary(i, end, s, depth);
        while (IsPunct(i, end, "^")) {
            ++i;
            Primary(i, end, s, depth);
            t = jetTyped(adDouble);
        }
        return t;
    }
    // Reads one operand. Unless the range is already empty it consumes at least one token, which
    // the loops above depend on to make progress.
    JetExprType Primary(size_t& i, size_t end, const Scope& s, int depth) {
        if (i >= end) return {};
        const JetToken& tk = v_[i];
        switch (tk.kind) {
        case JetTok::Number: {
            ++i;
            if (tk.text.find_first_of(".eE") != std::string::npos) return jetTyped(adDouble);
            // Whole numbers beyond a long are reals in the dialect.
            return jetTyped(tk.text.size() > 10 || std::strtod(tk.text.c_str(), nullptr) > 2147483647.0 ? adDouble : adInteger);
        }
        case JetTok::SQuote:
        case JetTok::DQuote: ++i; return jetTyped(adVarWChar);
        case JetTok::Date: ++i; return jetTyped(adDate);
        case JetTok::Punct: {
            if (tk.text == "(") {
                size_t close = Close(i, end);
                size_t inner = i + 1;
                // i is moved behind the closing parenthesis before the contents are read through
                // an index of their own. Whatever that inner reading leaves over does not disturb
                // the outer one.
                i = std::min(close + 1, end);
                if (IsWord(inner, close, "SELECT")) {
                    // A subquery used as a value has to yield a single known column. It receives
                    // the current scope as its outer one, so it may name columns of the queries
                    // around it.
                    auto items = Select(inner, close, &s, depth + 1);
                    return items.size() == 1 && !items[0].tableColumns && !items[0].type.null ? items[0].type : JetExprType();
                }
                return Expression(inner, close, s, depth + 1);
            }
            ++i;
            return {};
        }
        case JetTok::Word:
        case JetTok::Bracket: {
            std::string name = jetUnbracket(tk);
            ++i;
            if (tk.kind == JetTok::Word) {
                // Tested for plain words only, as [Null] and [True] in brackets are column names.
                if (jetIEquals(name, "NULL")) return jetNullLiteral();
                if (jetIEquals(name, "TRUE") || jetIEquals(name, "FALSE")) return jetTyped(adBoolean);
                if (IsPunct(i, end, "(")) {
                    size_t close = Close(i, end);
                    std::vector<JetExprType> args;
                    for (auto [a, b] : SplitCommas(i + 1, close)) {
                        size_t k = a;
                        // Allows for COUNT(DISTINCT x), where the word is not part of the
                        // argument. The * of COUNT(*) is an argument of unknown type.
                        if (IsWord(k, b, "DISTINCT")) ++k;
                        args.push_back(b == k + 1 && IsPunct(k, b, "*") ? JetExprType() : Expression(k, b, s, depth + 1));
                    }
                    i = std::min(close + 1, end);
                    return jetFunctionType(name, args);
                }
            }
            if (IsPunct(i, end, ".") && IsName(i + 1, end)) {
                std::string column = jetUnbracket(v_[i + 1]);
                i += 2;
                return Column(name, column, s, depth);
            }
            // Parameters come before columns and just for names without a qualifier, the same
            // order the translation follows when it puts in placeholders.
            for (const JetParameter& p : parameters_)
                if (jetIEquals(p.name, name)) return jetTyped(JetTypeOfParameterName(p.type));
            return Column({}, name, s, depth);
        }
        default: ++i; return {};
        }
    }
};

std::vector<JetQuotient> jetQuotients(const std::vector<JetToken>& t, size_t from) {
    std::vector<JetToken> tokens;
    // JetTyper works without spaces, so the original index of each token is kept to lead its
    // answers back to t.
    std::vector<size_t> where;   // index in t of each token read
    for (size_t i = from; i < t.size(); ++i)
        if (t[i].kind != JetTok::Space) {
            tokens.push_back(t[i]);
            where.push_back(i);
        }
    static const JetColumnLookup noLookup;
    JetTyper typer(std::move(tokens), {}, noLookup);
    std::vector<JetQuotient> out = typer.Quotients();
    // The end is mapped through the last token of the operand and then moved on by one.
    // where[q.to] might not exist, and spaces after the operand would be counted in.
    for (JetQuotient& q : out) q = {q.kind, where[q.from], where[q.op], where[q.to - 1] + 1};
    // An operation inside another's operand spans fewer tokens: it comes first.
    std::stable_sort(out.begin(), out.end(), [](const JetQuotient& x, const JetQuotient& y) { return x.to - x.from < y.to - y.from; });
    return out;
}

}   // namespace

std::vector<JetColumnType> JetResultColumnTypes(std::string_view jet, size_t columnCount, const JetColumnLookup& lookup) {
    // Columns start as adEmpty, meaning not known. They stay so wherever the text does not settle
    // the type, and the caller has to be ready for that.
    std::vector<JetColumnType> out(columnCount, JetColumnType{adEmpty, 0});
    auto all = jetTokenize(jet);
    std::vector<JetParameter> parameters;
    size_t start = jetNext(all, 0);
    if (jetIsWord(all, start, "PARAMETERS")) {
        size_t end = start + 1;
        while (end < all.size() && !jetIsPunct(all, end, ";")) ++end;
        parameters = jetReadParameters(all, start + 1, end);
        // Continues after the semicolon of the declaration; Select has to find SELECT at the
        // start.
        start = end + 1;
    }
    std::vector<JetToken> tokens;
    for (size_t i = start; i < all.size(); ++i)
        if (all[i].kind != JetTok::Space) tokens.push_back(std::move(all[i]));
    JetTyper typer(std::move(tokens), std::move(parameters), lookup);
    std::vector<JetResultItem> items = typer.Select(0, typer.Size(), nullptr, 0);
    // Columns before the first run of table columns are counted from the start, those after the
    // last run from the end.
    size_t head = 0;
    while (head < items.size() && !items[head].tableColumns) ++head;
    // For SELECT a, t.*, b with six result columns, head and tail are both 1: a gives column 0, b
    // gives column 5, and columns 1 to 4 stay unknown. Items between two table entries are not
    // placed at all, as their position cannot be told.
    size_t tail = 0;
    while (tail < items.size() - head && !items[items.size() - 1 - tail].tableColumns) ++tail;
    bool spread = head < items.size();
    // Without table entries the counts have to agree. If they do not, the text was not understood
    // as the engine understood it, and it is better to give no types than shifted ones.
    if (!spread && items.size() != columnCount) return out;
    // The counted items must fit the actual columns, or the two ends would overlap.
    if (spread && head + tail > columnCount) return out;
    auto put = [&](size_t column, const JetResultItem& item) {
        if (item.type.type != adEmpty && !item.type.null) out[column] = {item.type.type, item.type.size};
    };
    for (size_t k = 0; k < head && k < columnCount; ++k) put(k, items[k]);
    if (spread)
        for (size_t k = 0; k < tail; ++k) put(columnCount - 1 - k, items[items.size() - 1 - k]);
    return out;
}

// ---- Functions of the dialect ----------------------------------------------------------------------
namespace {

// UTF-8 text as code points and back, for the character functions.
std::u32string jetDecode(const unsigned char* s, int n) {
    std::u32string r;
    // A length of zero reads nothing, so a null pointer does no harm then. A sequence cut off by
    // the end of the text stops at n.
    for (int i = 0; i < n;) {
        unsigned char c = s[i];
        char32_t cp = c;
        // The lead byte tells how many bytes follow, and each of them adds six bits. For 0xC3 0xA9
        // one byte follows: (0x03 << 6) | 0x29 is 0xE9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0xF0) cp = c & 0x07;
        else if (c >= 0xE0) cp = c & 0x0F;
        else if (c >= 0xC0) cp = c & 0x1F;
        ++i;
        for (int k = 0; k < extra && i < n; ++k, ++i) cp = (cp << 6) | (s[i] & 0x3F);
        r.push_back(cp);
    }
    return r;
}

// The reverse of jetDecode, choosing the length by the size of the code point: 0xE9 is below 0x800
// and becomes 0xC3 0xA9 again.
std::string jetEncode(const std::u32string& s) {
    std::string r;
    for (char32_t c : s) {
        if (c < 0x80) r += static_cast<char>(c);
        else if (c < 0x800) {
            r += static_cast<char>(0xC0 | (c >> 6));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            r += static_cast<char>(0xE0 | (c >> 12));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            r += static_cast<char>(0xF0 | (c >> 18));
            r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return r;
}

// SQLite gives the text form of numbers as well, so the text functions can be applied to them:
// Left(12345, 2) is "12".
std::u32string jetArgText(sqlite3_value* v) {
    return jetDecode(sqlite3_value_text(v), sqlite3_value_bytes(v));
}

void jetResultText(sqlite3_context* ctx, const std::u32string& s) {
    std::string u = jetEncode(s);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is gone when the
    // function returns.
    sqlite3_result_text(ctx, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

bool jetAnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// Letter case of the Latin, Greek and Cyrillic letters, whatever the process locale.
char32_t jetLowerCp(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // In these blocks the small letters lie 0x20 above the capitals. The excluded codes are no
    // letters: 0xD7 is the multiplication sign and 0x3A2 is unassigned.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // In this block a capital and its small letter are neighbours, the capital being even in
        // some stretches and odd in others: 0x100 goes to 0x101 and 0x139 to 0x13A. The codes
        // excluded above come back unchanged.
        bool evenUpper = (c < 0x138) || (c > 0x149 && c < 0x179);
        if (evenUpper ? (c % 2 == 0) : (c % 2 == 1)) return c + 1;
    }
    return c;
}

char32_t jetUpperCp(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    // 0xF7 is the division sign. 0x3C2, the final sigma, is left as it is because the code 0x20
    // below it is unassigned.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    // Asks jetLowerCp whether the code before this one is its capital, so the rule for the pairs
    // stands in one place.
    if (c >= 0x100 && c <= 0x17F && jetLowerCp(c - 1) == c) return c - 1;
    return c;
}

char32_t jetFold(char32_t c) { return jetLowerCp(c); }

void jetLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto s = jetArgText(argv[0]);
    // A negative count gives an empty text. A count beyond the length gives the whole text, since
    // substr stops at the end.
    long n = std::max<long>(0, sqlite3_value_int(argv[1]));
    jetResultText(ctx, s.substr(0, static_cast<size_t>(n)));
}

void jetRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto s = jetArgText(argv[0]);
    size_t n = static_cast<size_t>(std::max(0, sqlite3_value_int(argv[1])));
    // The comparison comes first because s.size() - n would wrap around for a count larger than
    // the text.
    jetResultText(ctx, n >= s.size() ? s : s.substr(s.size() - n));
}

void jetMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto s = jetArgText(argv[0]);
    long start = sqlite3_value_int(argv[1]);
    // Positions count from 1: Mid("abcdef", 2, 3) is "bcd". A start below 1 is an error, but one
    // past the end gives an empty text; substr would throw for a start beyond the size.
    if (start < 1) return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    size_t from = static_cast<size_t>(start - 1);
    if (from >= s.size()) return jetResultText(ctx, {});
    size_t len = argc > 2 ? static_cast<size_t>(std::max(0, sqlite3_value_int(argv[2]))) : std::u32string::npos;
    jetResultText(ctx, s.substr(from, len));
}

void jetLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Counts code points, not bytes, so an accented letter held as one code point counts once.
    sqlite3_result_int(ctx, static_cast<int>(jetArgText(argv[0]).size()));
}

void jetCase(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool upper) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto s = jetArgText(argv[0]);
    for (char32_t& c : s)
        c = upper ? jetUpperCp(c) : jetLowerCp(c);
    jetResultText(ctx, s);
}
void jetUCase(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetCase(ctx, argc, argv, true); }
void jetLCase(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetCase(ctx, argc, argv, false); }

// Strips the space character alone; tabs and line breaks stay. The second loop stops at a, so a
// text of nothing but spaces ends up empty.
void jetTrimSides(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto s = jetArgText(argv[0]);
    size_t a = 0, b = s.size();
    if (left)
        while (a < b && s[a] == U' ') ++a;
    if (right)
        while (b > a && s[b - 1] == U' ') --b;
    jetResultText(ctx, s.substr(a, b - a));
}
void jetTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetTrimSides(ctx, argc, argv, true, true); }
void jetLTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetTrimSides(ctx, argc, argv, true, false); }
void jetRTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetTrimSides(ctx, argc, argv, false, true); }

// InStr([start,] text, sought): position from 1 of sought, case ignored; 0 when absent.
void jetInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // k is the index of the text among the arguments: 0 without a start position and 1 with one.
    int k = 0;
    long start = 1;
    if (argc >= 3) {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        start = sqlite3_value_int(argv[0]);
        k = 1;
    }
    if (sqlite3_value_type(argv[k]) == SQLITE_NULL || sqlite3_value_type(argv[k + 1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (start < 1) return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    auto s = jetArgText(argv[k]);
    auto f = jetArgText(argv[k + 1]);
    for (char32_t& c : s) c = jetFold(c);
    for (char32_t& c : f) c = jetFold(c);
    // find on code points gives an index from 0. InStr(3, "banana", "A") searches from index 2,
    // finds the letter at index 3 and answers 4. A start beyond the end of the text answers 0.
    if (static_cast<size_t>(start - 1) > s.size()) return sqlite3_result_int(ctx, 0);
    size_t p = s.find(f, static_cast<size_t>(start - 1));
    sqlite3_result_int(ctx, p == std::u32string::npos ? 0 : static_cast<int>(p + 1));
}

// Val: the number at the start of the text, blanks ignored; 0 when there is none.
double jetValOf(const std::string& text) {
    std::string s;
    // Blanks are taken out everywhere and not just at the start, so "1 234" gives 1234.
    for (char c : text)
        if (c != ' ' && c != '\t') s += c;
    // A text beginning with &H is read as hexadecimal: &H1F gives 31.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) return static_cast<double>(std::strtoll(s.c_str() + 2, nullptr, 16));
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod leaves end at the start when it finds no number. Text behind a number is ignored, so
    // "12abc" gives 12.
    if (end == s.c_str()) return 0;
    // strtod accepts "inf", "nan" and hex: the dialect does not.
    if (!std::isfinite(v)) return 0;
    return v;
}

void jetResultNumber(sqlite3_context* ctx, double v) {
    // A whole value is returned as an integer, so it is shown as 3 and not 3.0. The bound keeps
    // the cast within 64 bits, outside of which it would be undefined.
    if (v == std::floor(v) && std::fabs(v) < 9.2e18) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else sqlite3_result_double(ctx, v);
}

void jetVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    jetResultNumber(ctx, jetValOf(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
}

// The numeric value of an argument for the conversions; false for a text that is not a number.
bool jetNumberOf(sqlite3_value* v, double& out) {
    // Goes by the type the value is stored with. Null and binary values fall to the default and
    // are refused.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = static_cast<double>(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: {
        std::string s = reinterpret_cast<const char*>(sqlite3_value_text(v));
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        while (end && *end == ' ') ++end;
        if (jetIEquals(s, "true")) { out = -1; return true; }
        if (jetIEquals(s, "false")) { out = 0; return true; }
        // The whole text has to be a number, blanks around it aside: " 12 " is accepted and
        // "12abc" is not, unlike in jetValOf. The words true and false are accepted above with the
        // values -1 and 0.
        return end != s.c_str() && end && *end == 0 && std::isfinite(out);
    }
    default: return false;
    }
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
double jetRoundEven(double v) { return std::nearbyint(v); }   // the default rounding mode is to even

void jetCLng(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The conversion functions raise an error for Null, while the text and arithmetic functions
    // pass it on.
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    // Rounding comes before the range test, so 2147483647.4 still converts and 2147483647.5
    // overflows.
    v = jetRoundEven(v);
    if (v < -2147483648.0 || v > 2147483647.0) return sqlite3_result_error(ctx, "Overflow", -1);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
}

void jetCInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    v = jetRoundEven(v);
    if (v < -32768.0 || v > 32767.0) return sqlite3_result_error(ctx, "Overflow", -1);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
}

void jetCDbl(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    sqlite3_result_double(ctx, v);
}

void jetCSng(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    // The detour through float cuts the value to single precision, though SQLite stores it as a
    // double again.
    sqlite3_result_double(ctx, static_cast<double>(static_cast<float>(v)));
}

void jetCBool(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    sqlite3_result_int(ctx, v != 0 ? -1 : 0);
}

void jetCStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        char buf[64];
        // Fifteen digits hide the noise of binary fractions, so 0.1 + 0.2 is written 0.3, and a
        // whole real has no ".0". SQLite's own conversion would write 2.0 where the dialect writes
        // 2.
        std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(argv[0]));
        return sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
    }
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), -1, SQLITE_TRANSIENT);
}

void jetStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    char buf[64];
    // A number that is not negative gets a blank in the place of its sign: Str(5) is " 5" and
    // Str(-5) is "-5".
    std::snprintf(buf, sizeof buf, "%s%.15g", v >= 0 ? " " : "", v);
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

void jetCDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    // A text has to be a date or time that ParseJetDate reads. A number is taken as the day count
    // it already is.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        double d = 0;
        if (!ParseJetDate(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), d))
            return sqlite3_result_error(ctx, "Type mismatch", -1);
        return sqlite3_result_double(ctx, d);
    }
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    sqlite3_result_double(ctx, v);
}

void jetIntFix(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool floorIt) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    // The two differ for negative values: Int(-2.5) is -3 and Fix(-2.5) is -2.
    jetResultNumber(ctx, floorIt ? std::floor(v) : std::trunc(v));
}
void jetInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetIntFix(ctx, argc, argv, true); }
void jetFix(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetIntFix(ctx, argc, argv, false); }

// a \ b: both operands rounded to whole numbers (half to even), the quotient truncated.
void jetIDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double a = 0, b = 0;
    if (!jetNumberOf(argv[0], a) || !jetNumberOf(argv[1], b)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    a = jetRoundEven(a);
    b = jetRoundEven(b);
    constexpr double kLimit = 9223372036854775807.0;   // 2^63
    // Written as a negated comparison so that a value that is not a number is caught as well. The
    // test has to precede the casts, which are undefined outside the range of 64 bits.
    if (!(std::fabs(a) < kLimit) || !(std::fabs(b) < kLimit)) return sqlite3_result_error(ctx, "Overflow", -1);
    auto x = static_cast<sqlite3_int64>(a), y = static_cast<sqlite3_int64>(b);
    if (y == 0) return sqlite3_result_error(ctx, "Division by zero", -1);
    if (y == -1) return sqlite3_result_int64(ctx, -x);   // |x| < 2^63: no overflow
    sqlite3_result_int64(ctx, x / y);
}

// a Mod b: both operands rounded to whole numbers (half to even); the remainder takes the sign of
// the dividend.
void jetMod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double a = 0, b = 0;
    if (!jetNumberOf(argv[0], a) || !jetNumberOf(argv[1], b)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    a = jetRoundEven(a);
    b = jetRoundEven(b);
    constexpr double kLimit = 9223372036854775807.0;   // 2^63
    if (!(std::fabs(a) < kLimit) || !(std::fabs(b) < kLimit)) return sqlite3_result_error(ctx, "Overflow", -1);
    auto x = static_cast<sqlite3_int64>(a), y = static_cast<sqlite3_int64>(b);
    if (y == 0) return sqlite3_result_error(ctx, "Division by zero", -1);
    if (y == -1) return sqlite3_result_int64(ctx, 0);
    // C++ gives the remainder the sign of the dividend, as the dialect does: -7 Mod 3 is -1. After
    // rounding, 5.5 Mod 4 is 6 Mod 4 = 2.
    sqlite3_result_int64(ctx, x % y);
}

// a & b: Null counts as empty text unless both are Null; numbers are written as the dialect
// writes them (a whole real without ".0").
void jetConcatAppend(std::string& out, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return;
    case SQLITE_FLOAT: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(v));
        out += buf;
        return;
    }
    default: {
        const unsigned char* text = sqlite3_value_text(v);
        // Appends by length and not up to a terminating zero, so a zero byte inside a text does
        // not cut it short.
        if (text) out.append(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(v)));
        return;
    }
    }
}
void jetConcat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Null & Null stays Null, while "a" & Null is "a". The engine's || would give Null for both.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL && sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string out;
    jetConcatAppend(out, argv[0]);
    jetConcatAppend(out, argv[1]);
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void jetSgn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

void jetSqr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double v = 0;
    // A negative number and a value that is no number raise the same error.
    if (!jetNumberOf(argv[0], v) || v < 0) return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    sqlite3_result_double(ctx, std::sqrt(v));
}

void jetNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Unlike its neighbours this does not pass Null on. The chosen argument is returned with its
    // own type, and with no replacement given the result is an empty text.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void jetIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Answers -1 for true, so that comparing with True, which is translated to -1, works.
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

double jetNowDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    double d = 0;
    // A tm counts years from 1900 and months from 0, hence the additions. The time is local and
    // whole to the second.
    OleDateFromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, &d);
    return d;
}
void jetNow(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, jetNowDate()); }
// The whole part of an OLE date is the day and the fraction the time, so floor leaves today at
// midnight.
void jetDate(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, std::floor(jetNowDate())); }

void jetDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv, int part) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    int y, m, d, h, mi;
    double s;
    if (!OleDateToParts(v, &y, &m, &d, &h, &mi, &s)) return sqlite3_result_error(ctx, "Invalid date", -1);
    // The number 0 selects the year, 1 the month and anything else the day. A date given as text
    // is refused before this point, as jetNumberOf reads plain numbers only.
    sqlite3_result_int(ctx, part == 0 ? y : part == 1 ? m : d);
}
void jetYear(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetDatePart(ctx, argc, argv, 0); }
void jetMonth(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetDatePart(ctx, argc, argv, 1); }
void jetDay(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetDatePart(ctx, argc, argv, 2); }

void jetSpace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    // A negative count gives an empty text, and the upper bound of 1048576 keeps a huge argument
    // from claiming that much memory.
    int n = std::clamp(sqlite3_value_int(argv[0]), 0, 1 << 20);
    std::string s(static_cast<size_t>(n), ' ');
    sqlite3_result_text(ctx, s.c_str(), n, SQLITE_TRANSIENT);
}

}   // namespace

// To be called for each connection, since SQLite keeps functions per connection. The names have to
// match what jetTranslate writes: jet_ plus the lower-case name from kJetFunctionNames, and the
// three operator calls. A name missing here makes the translated statement fail in the engine.
void RegisterJetFunctions(sqlite3* db) {
    struct Fn {
        const char* name;
        // SQLite tells functions apart by name and number of arguments, so a function with an
        // optional argument has one entry for each count it accepts.
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        // Tells SQLite that equal arguments give equal results, so it may compute a call with
        // constant arguments once. jet_now and jet_date depend on the clock and must not claim
        // this.
        bool deterministic;
    };
    static const Fn fns[] = {
        {"jet_left", 2, jetLeft, true},     {"jet_right", 2, jetRight, true},   {"jet_mid", 2, jetMid, true},
        {"jet_mid", 3, jetMid, true},       {"jet_len", 1, jetLen, true},       {"jet_ucase", 1, jetUCase, true},
        {"jet_lcase", 1, jetLCase, true},   {"jet_trim", 1, jetTrim, true},     {"jet_ltrim", 1, jetLTrim, true},
        {"jet_rtrim", 1, jetRTrim, true},   {"jet_instr", 2, jetInStr, true},   {"jet_instr", 3, jetInStr, true},
        {"jet_instr", 4, jetInStr, true},   {"jet_val", 1, jetVal, true},       {"jet_cstr", 1, jetCStr, true},
        {"jet_clng", 1, jetCLng, true},     {"jet_cint", 1, jetCInt, true},     {"jet_cdbl", 1, jetCDbl, true},
        {"jet_csng", 1, jetCSng, true},     {"jet_cbool", 1, jetCBool, true},   {"jet_cdate", 1, jetCDate, true},
        {"jet_int", 1, jetInt, true},       {"jet_fix", 1, jetFix, true},       {"jet_sgn", 1, jetSgn, true},
        {"jet_idiv", 2, jetIDiv, true},     {"jet_mod", 2, jetMod, true},       {"jet_concat", 2, jetConcat, true},
        {"jet_sqr", 1, jetSqr, true},       {"jet_nz", 1, jetNz, true},         {"jet_nz", 2, jetNz, true},
        {"jet_isnull", 1, jetIsNull, true}, {"jet_now", 0, jetNow, false},      {"jet_date", 0, jetDate, false},
        {"jet_year", 1, jetYear, true},     {"jet_month", 1, jetMonth, true},   {"jet_day", 1, jetDay, true},
        {"jet_str", 1, jetStr, true},       {"jet_space", 1, jetSpace, true},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.fn, nullptr, nullptr, nullptr);
}

}   // namespace ado
