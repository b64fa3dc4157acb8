// Translation of the suite's SQL dialect and the functions it calls.
#include "platform/ado/JetSql.h"

#include "platform/ado/Ado.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <string>

namespace ado {
namespace {

enum class JetTok { Space, Word, Bracket, SQuote, DQuote, Date, Number, Punct };

struct JetToken {
    JetTok kind;
    std::string text;
};

bool jetWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool jetWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

std::string jetUpper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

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
        if (!(std::isalnum(c) || c == '/' || c == '-' || c == ':' || c == ' ' || c == '.')) return std::string_view::npos;
        ++j;
    }
    return j < s.size() && j > i + 1 ? j : std::string_view::npos;
}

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
                std::string two(s.substr(start, 2));
                if (two == "<=" || two == ">=" || two == "<>" || two == "||" || two == "!=") ++i;
            }
            out.push_back({JetTok::Punct, std::string(s.substr(start, i - start))});
        }
    }
    return out;
}

std::string jetUnbracket(const JetToken& t) {
    if (t.kind == JetTok::Bracket && t.text.size() >= 2) return t.text.substr(1, t.text.size() - 2);
    return t.text;
}

// Index of the next token that is not a space, or tokens.size().
size_t jetNext(const std::vector<JetToken>& t, size_t i) {
    while (i < t.size() && t[i].kind == JetTok::Space) ++i;
    return i;
}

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

bool jetIsFunction(const std::string& word) {
    for (const char* f : kJetFunctionNames)
        if (jetIEquals(word, f)) return true;
    return false;
}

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
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

// The column definitions of CREATE TABLE ( ... ) and ALTER TABLE ... ADD [COLUMN] ...
void jetTranslateColumnDefs(std::vector<JetToken>& t, size_t from, size_t to, bool inTable);

// One column definition: name type [(n[,m])] rest. Answers the autonumber column's name when the
// type is COUNTER.
std::string jetTranslateColumn(std::vector<JetToken>& t, size_t from, size_t to) {
    size_t n = jetNext(t, from);
    if (n >= to) return {};
    size_t ty = jetNext(t, n + 1);
    if (ty >= to || t[ty].kind != JetTok::Word) return {};
    std::string typeWord = jetUpper(t[ty].text);
    size_t after = ty + 1;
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
        decl = "INTEGER PRIMARY KEY AUTOINCREMENT";
    } else {
        std::string declared = typeWord;
        if (!size.empty()) declared += "(" + size + ")";
        // Two-word forms of the dialect.
        size_t w2 = jetNext(t, after);
        if ((typeWord == "DOUBLE" && jetIsWord(t, w2, "PRECISION")) ||
            (typeWord == "CHARACTER" && jetIsWord(t, w2, "VARYING"))) {
            after = w2 + 1;
        }
        JetColumnType ct = JetTypeOfDeclaration(declared);
        decl = DeclarationOfJetType(ct.type, ct.definedSize);
    }
    t[ty].text = decl;
    for (size_t i = ty + 1; i < after; ++i) t[i].text.clear();
    if (counter) {
        // An inline primary key constraint is part of the autonumber already.
        for (size_t i = after; i < to; ++i) {
            size_t a = jetNext(t, i);
            if (a >= to) break;
            if (jetIsWord(t, a, "CONSTRAINT")) {
                size_t nm = jetNext(t, a + 1);
                size_t pk = jetNext(t, nm + 1);
                if (jetIsWord(t, pk, "PRIMARY")) {
                    size_t key = jetNext(t, pk + 1);
                    for (size_t k = a; k <= key && k < to; ++k) t[k].text.clear();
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
        return jetUnbracket(t[n]);
    }
    return {};
}

void jetTranslateColumnDefs(std::vector<JetToken>& t, size_t from, size_t to, bool inTable) {
    if (!inTable) {
        jetTranslateColumn(t, from, to);
        return;
    }
    // Split at commas of depth 0 within (from, to).
    std::vector<std::pair<size_t, size_t>> defs;
    int depth = 0;
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
        if (jetIsPunct(t, i, "(")) ++depth;
        else if (jetIsPunct(t, i, ")")) --depth;
        else if (depth == 0 && jetIsPunct(t, i, ",")) {
            defs.push_back({start, i});
            start = i + 1;
        }
    }
    defs.push_back({start, to});
    std::string counterColumn;
    for (auto [a, b] : defs) {
        size_t f = jetNext(t, a);
        if (f >= b) continue;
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
        if (jetIsWord(t, f, "CONSTRAINT")) pk = jetNext(t, jetNext(t, f + 1) + 1);
        if (!jetIsWord(t, pk, "PRIMARY")) continue;
        std::vector<std::string> cols;
        for (size_t i = pk; i < b; ++i)
            if (t[i].kind == JetTok::Bracket || (t[i].kind == JetTok::Word && i > jetNext(t, pk + 1)))
                cols.push_back(jetUnbracket(t[i]));
        if (cols.size() == 1 && jetIEquals(cols[0], counterColumn)) {
            for (size_t i = a; i < b; ++i) t[i].text.clear();
            // and the comma before it
            if (d > 0) t[a - 1].text.clear();
            else if (b < to) t[b].text.clear();
        }
    }
}

}   // namespace

std::string EngineIndexName(std::string_view table, std::string_view index) {
    return std::string(table) + ":" + std::string(index);
}

std::string JetIndexName(std::string_view engineName) {
    size_t c = engineName.find(':');
    return std::string(c == std::string_view::npos ? engineName : engineName.substr(c + 1));
}

JetColumnType JetTypeOfDeclaration(std::string_view declaredType) {
    std::string u = jetUpper(declaredType);
    size_t i = 0;
    while (i < u.size() && std::isspace(static_cast<unsigned char>(u[i]))) ++i;
    size_t j = i;
    while (j < u.size() && (std::isalnum(static_cast<unsigned char>(u[j])) || u[j] == '_')) ++j;
    std::string w = u.substr(i, j - i);
    long size = -1;
    size_t p = u.find('(', j);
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
    if (is({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "NUMERIC", "DECIMAL"})) return {adDouble, 8};
    if (is({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"})) return {adSingle, 4};
    if (is({"CURRENCY", "MONEY"})) return {adCurrency, 8};
    if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) return {adDate, 8};
    if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT", "CLOB"})) return {adLongVarWChar, 536870910};
    if (is({"LONGBINARY", "OLEOBJECT", "GENERAL", "IMAGE", "BLOB"})) return {adLongVarBinary, 1073741823};
    if (is({"BINARY", "VARBINARY"})) return {adVarBinary, size > 0 ? size : 510};
    if (is({"BIGINT"})) return {adBigInt, 8};
    if (is({"GUID", "UNIQUEIDENTIFIER"})) return {adGUID, 16};
    if (w.empty()) return {adVariant, 0};
    // TEXT, VARCHAR, CHAR, STRING, ALPHANUMERIC and anything else: text.
    return {adVarWChar, size > 0 ? size : 255};
}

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
    if (u == "TEXT" || u.rfind("TEXT", 0) == 0 || u == "STRING" || u == "VARCHAR" || u == "CHAR") return adVarWChar;
    if (u == "VALUE") return adVariant;
    return JetTypeOfDeclaration(typeName).type;
}

bool ParseJetDate(std::string_view text, double& date) {
    std::string s(text);
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0;
    double sec = 0;
    bool hasDate = false;
    const char* p = s.c_str();
    while (*p == ' ') ++p;
    int a = 0, b = 0, c = 0, used = 0;
    if (std::sscanf(p, "%d-%d-%d%n", &a, &b, &c, &used) == 3 && used > 0) {
        y = a, mo = b, d = c;
        hasDate = true;
        p += used;
    } else if (std::sscanf(p, "%d/%d/%d%n", &a, &b, &c, &used) == 3 && used > 0) {
        mo = a, d = b, y = c;
        if (y < 30) y += 2000;
        else if (y < 100) y += 1900;
        hasDate = true;
        p += used;
    }
    while (*p == ' ' || *p == 'T') ++p;
    if (*p) {
        int hh = 0, mm = 0;
        double ss = 0;
        int n = 0;
        int got = std::sscanf(p, "%d:%d%n", &hh, &mm, &n);
        if (got < 2) return false;
        p += n;
        if (*p == ':') {
            int n2 = 0;
            if (std::sscanf(p + 1, "%lf%n", &ss, &n2) != 1) return false;
            p += 1 + n2;
        }
        while (*p == ' ') ++p;
        if (*p) {
            std::string ampm = jetUpper(p);
            if (ampm == "PM" && hh < 12) hh += 12;
            else if (ampm == "AM" && hh == 12) hh = 0;
            else if (ampm != "AM" && ampm != "PM") return false;
        }
        h = hh, mi = mm, sec = ss;
    } else if (!hasDate) {
        return false;
    }
    return OleDateFromParts(y, mo, d, h, mi, sec, &date);
}

std::vector<JetParameter> JetParameterDeclarations(std::string_view jet) {
    auto t = jetTokenize(jet);
    size_t f = jetNext(t, 0);
    if (!jetIsWord(t, f, "PARAMETERS")) return {};
    size_t end = f + 1;
    while (end < t.size() && !jetIsPunct(t, end, ";")) ++end;
    return jetReadParameters(t, f + 1, end);
}

JetStatement TranslateJetSql(std::string_view jet) {
    JetStatement out;
    auto t = jetTokenize(jet);
    size_t first = jetNext(t, 0);
    if (jetIsWord(t, first, "PARAMETERS")) {
        size_t end = first + 1;
        while (end < t.size() && !jetIsPunct(t, end, ";")) ++end;
        out.parameters = jetReadParameters(t, first + 1, end);
        for (size_t i = first; i <= end && i < t.size(); ++i) t[i].text.clear();
        first = jetNext(t, end + 1);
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
            size_t end = c;
            while (end < t.size() && !jetIsPunct(t, end, ";")) ++end;
            jetTranslateColumnDefs(t, c, end, false);
        }
    } else if (jetIsWord(t, first, "DELETE")) {
        // DELETE * FROM t, DELETE t.* FROM t, DELETE [t].* FROM t
        size_t f = jetNext(t, first + 1);
        if (!jetIsWord(t, f, "FROM")) {
            size_t k = f;
            while (k < t.size() && !jetIsWord(t, k, "FROM")) ++k;
            if (k < t.size())
                for (size_t i = f; i < k; ++i) t[i].text.clear();
        }
    }

    // Expressions and query forms, with a LIMIT pending for each nesting level that had TOP n.
    std::vector<std::string> pendingLimit(1);
    auto lastNonSpace = [&](size_t i) -> long {
        long k = static_cast<long>(i) - 1;
        while (k >= 0 && (t[k].kind == JetTok::Space || t[k].text.empty())) --k;
        return k;
    };
    for (size_t i = 0; i < t.size(); ++i) {
        JetToken& tk = t[i];
        if (tk.text.empty()) continue;
        switch (tk.kind) {
        case JetTok::Punct:
            if (tk.text == "(") {
                pendingLimit.emplace_back();
            } else if (tk.text == ")") {
                if (pendingLimit.size() > 1) {
                    if (!pendingLimit.back().empty()) tk.text = " LIMIT " + pendingLimit.back() + ")";
                    pendingLimit.pop_back();
                }
            } else if (tk.text == "&") {
                tk.text = "||";
            }
            break;
        case JetTok::DQuote: tk.text = jetSQuoted(tk.text); break;
        case JetTok::Date: {
            double d = 0;
            if (!ParseJetDate(std::string_view(tk.text).substr(1, tk.text.size() - 2), d))
                _com_issue_error(AdoResult(adErrQueryFailed), ("Invalid date literal " + tk.text).c_str(), "ado");
            tk.text = jetNumberText(d);
            break;
        }
        case JetTok::Bracket:
        case JetTok::Word: {
            long prev = lastNonSpace(i);
            bool qualified = prev >= 0 && t[prev].kind == JetTok::Punct && t[prev].text == ".";
            size_t nx = jetNext(t, i + 1);
            bool qualifies = jetIsPunct(t, nx, ".");
            if (!qualified && !qualifies && !out.parameters.empty()) {
                std::string name = jetUnbracket(tk);
                bool replaced = false;
                for (size_t p = 0; p < out.parameters.size(); ++p)
                    if (jetIEquals(out.parameters[p].name, name)) {
                        tk.text = "?" + std::to_string(p + 1);
                        replaced = true;
                        break;
                    }
                if (replaced) break;
            }
            if (tk.kind == JetTok::Bracket) break;
            if (jetIEquals(tk.text, "DISTINCTROW")) {
                tk.text.clear();
            } else if (jetIEquals(tk.text, "TOP")) {
                long p = lastNonSpace(i);
                bool afterSelect = p >= 0 && (jetIsWord(t, p, "SELECT") || jetIsWord(t, p, "DISTINCT") ||
                                              jetIsWord(t, p, "DISTINCTROW") || jetIsWord(t, p, "ALL"));
                if (p >= 0 && jetIsWord(t, p, "DISTINCTROW")) afterSelect = true;
                size_t n = jetNext(t, i + 1);
                if (afterSelect && n < t.size() && t[n].kind == JetTok::Number) {
                    size_t pc = jetNext(t, n + 1);
                    if (jetIsWord(t, pc, "PERCENT"))
                        _com_issue_error(AdoResult(adErrQueryFailed), "TOP n PERCENT is not supported", "ado");
                    pendingLimit.back() = t[n].text;
                    tk.text.clear();
                    t[n].text.clear();
                }
            } else if (!qualified && (jetIEquals(tk.text, "TRUE") || jetIEquals(tk.text, "FALSE"))) {
                if (!jetIsPunct(t, nx, "(")) tk.text = jetIEquals(tk.text, "TRUE") ? "-1" : "0";
            } else if (jetIEquals(tk.text, "MOD")) {
                tk.text = "%";
            } else if (!qualified && jetIsPunct(t, nx, "(") && jetIsFunction(tk.text)) {
                std::string lower = tk.text;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                tk.text = "jet_" + lower;
            }
            break;
        }
        default: break;
        }
    }
    std::string sql;
    for (const auto& tk : t) sql += tk.text;
    if (!pendingLimit.front().empty()) {
        size_t end = sql.size();
        while (end > 0 && (std::isspace(static_cast<unsigned char>(sql[end - 1])) || sql[end - 1] == ';')) --end;
        sql = sql.substr(0, end) + " LIMIT " + pendingLimit.front() + sql.substr(end);
    }
    out.sql = sql;
    return out;
}

// ---- Functions of the dialect ----------------------------------------------------------------------
namespace {

// UTF-8 text as code points and back, for the character functions.
std::u32string jetDecode(const unsigned char* s, int n) {
    std::u32string r;
    for (int i = 0; i < n;) {
        unsigned char c = s[i];
        char32_t cp = c;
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

std::u32string jetArgText(sqlite3_value* v) {
    return jetDecode(sqlite3_value_text(v), sqlite3_value_bytes(v));
}

void jetResultText(sqlite3_context* ctx, const std::u32string& s) {
    std::string u = jetEncode(s);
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
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        bool evenUpper = (c < 0x138) || (c > 0x149 && c < 0x179);
        if (evenUpper ? (c % 2 == 0) : (c % 2 == 1)) return c + 1;
    }
    return c;
}

char32_t jetUpperCp(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0x100 && c <= 0x17F && jetLowerCp(c - 1) == c) return c - 1;
    return c;
}

char32_t jetFold(char32_t c) { return jetLowerCp(c); }

void jetLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto s = jetArgText(argv[0]);
    long n = std::max<long>(0, sqlite3_value_int(argv[1]));
    jetResultText(ctx, s.substr(0, static_cast<size_t>(n)));
}

void jetRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto s = jetArgText(argv[0]);
    size_t n = static_cast<size_t>(std::max(0, sqlite3_value_int(argv[1])));
    jetResultText(ctx, n >= s.size() ? s : s.substr(s.size() - n));
}

void jetMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto s = jetArgText(argv[0]);
    long start = sqlite3_value_int(argv[1]);
    if (start < 1) return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    size_t from = static_cast<size_t>(start - 1);
    if (from >= s.size()) return jetResultText(ctx, {});
    size_t len = argc > 2 ? static_cast<size_t>(std::max(0, sqlite3_value_int(argv[2]))) : std::u32string::npos;
    jetResultText(ctx, s.substr(from, len));
}

void jetLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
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
    if (static_cast<size_t>(start - 1) > s.size()) return sqlite3_result_int(ctx, 0);
    size_t p = s.find(f, static_cast<size_t>(start - 1));
    sqlite3_result_int(ctx, p == std::u32string::npos ? 0 : static_cast<int>(p + 1));
}

// Val: the number at the start of the text, blanks ignored; 0 when there is none.
double jetValOf(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t') s += c;
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) return static_cast<double>(std::strtoll(s.c_str() + 2, nullptr, 16));
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return 0;
    // strtod accepts "inf", "nan" and hex: the dialect does not.
    if (!std::isfinite(v)) return 0;
    return v;
}

void jetResultNumber(sqlite3_context* ctx, double v) {
    if (v == std::floor(v) && std::fabs(v) < 9.2e18) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else sqlite3_result_double(ctx, v);
}

void jetVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    jetResultNumber(ctx, jetValOf(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
}

// The numeric value of an argument for the conversions; false for a text that is not a number.
bool jetNumberOf(sqlite3_value* v, double& out) {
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
        return end != s.c_str() && end && *end == 0 && std::isfinite(out);
    }
    default: return false;
    }
}

double jetRoundEven(double v) { return std::nearbyint(v); }   // the default rounding mode is to even

void jetCLng(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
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
    std::snprintf(buf, sizeof buf, "%s%.15g", v >= 0 ? " " : "", v);
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

void jetCDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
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
    jetResultNumber(ctx, floorIt ? std::floor(v) : std::trunc(v));
}
void jetInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetIntFix(ctx, argc, argv, true); }
void jetFix(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetIntFix(ctx, argc, argv, false); }

void jetSgn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

void jetSqr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double v = 0;
    if (!jetNumberOf(argv[0], v) || v < 0) return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    sqlite3_result_double(ctx, std::sqrt(v));
}

void jetNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void jetIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

double jetNowDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    double d = 0;
    OleDateFromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, &d);
    return d;
}
void jetNow(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, jetNowDate()); }
void jetDate(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, std::floor(jetNowDate())); }

void jetDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv, int part) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    double v = 0;
    if (!jetNumberOf(argv[0], v)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    int y, m, d, h, mi;
    double s;
    if (!OleDateToParts(v, &y, &m, &d, &h, &mi, &s)) return sqlite3_result_error(ctx, "Invalid date", -1);
    sqlite3_result_int(ctx, part == 0 ? y : part == 1 ? m : d);
}
void jetYear(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetDatePart(ctx, argc, argv, 0); }
void jetMonth(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetDatePart(ctx, argc, argv, 1); }
void jetDay(sqlite3_context* ctx, int argc, sqlite3_value** argv) { jetDatePart(ctx, argc, argv, 2); }

void jetSpace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (jetAnyNull(argc, argv)) return sqlite3_result_null(ctx);
    int n = std::clamp(sqlite3_value_int(argv[0]), 0, 1 << 20);
    std::string s(static_cast<size_t>(n), ' ');
    sqlite3_result_text(ctx, s.c_str(), n, SQLITE_TRANSIENT);
}

}   // namespace

void RegisterJetFunctions(sqlite3* db) {
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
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
