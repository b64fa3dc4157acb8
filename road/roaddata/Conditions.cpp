#include "road/roaddata/Conditions.h"

#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double CondSteep = 99999999.999;
constexpr unsigned CondMeasureTexts[7] = {1173, 1296, 973, 4094, 2768, 2551, 20054};
constexpr unsigned CondFunctionTexts[3] = {3291, 3251, 8471};
constexpr double CondFunctionDefaults[3] = {CondSteep, -CondSteep, 0};

enum CondTokenKind { CondOpen = 0, CondClose = 1, CondValue = 2, CondCompare = 3, CondConnector = 4, CondEnd = 5 };

struct CondToken {
    int kind = CondEnd;
    int code = 0;
    double value = 0;
};

enum CondStatus { CondOk, CondSyntax, CondFailed };

bool CondNumber(const std::string& word, double& v)
{
    if (word.empty()) return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    v = std::strtod(begin, &end);
    return end == begin + word.size() && std::isfinite(v);
}

std::string CondFixed3(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

class CondReader {
public:
    CondReader(const std::string& text, bool checkOnly, const TMeasureCallback& measure, const TSurfaceCallback& surface,
               const TSurfaceNameCheck& exists)
        : text_(text), checkOnly_(checkOnly), measure_(measure), surface_(surface), exists_(exists)
    {
    }

    // The expression up to the end (depth 0) or up to its closing bracket.
    CondStatus Expression(int depth, bool& result)
    {
        int state = 0;
        bool acc = true, pendingNot = false;
        int connector = -1, compare = 0;
        double left = 0;
        for (;;) {
            CondToken t;
            const CondStatus st = Next(t);
            if (st != CondOk) return st;
            switch (t.kind) {
            case CondOpen: {
                if (state != 0 && state != 4) return CondSyntax;
                if (depth >= ConditionMaxLength) return CondSyntax;
                bool inner = false;
                const CondStatus s2 = Expression(depth + 1, inner);
                if (s2 != CondOk) return s2;
                if (pendingNot) inner = !inner;
                pendingNot = false;
                if (state == 0) acc = inner;
                else acc = Combine(acc, inner, connector);
                connector = -1;
                state = 3;
                break;
            }
            case CondClose:
                if (state != 3 || depth == 0) return CondSyntax;
                result = acc;
                return CondOk;
            case CondValue:
                if (state == 0 || state == 4) {
                    left = t.value;
                    state = 1;
                } else if (state == 2) {
                    bool r = Compare(left, t.value, compare);
                    if (pendingNot) r = !r;
                    pendingNot = false;
                    if (connector >= 0) acc = Combine(acc, r, connector);
                    else acc = r;
                    connector = -1;
                    state = 3;
                } else {
                    return CondSyntax;
                }
                break;
            case CondCompare:
                if (state != 1) return CondSyntax;
                compare = t.code;
                state = 2;
                break;
            case CondConnector:
                if (state == 0 || state == 4) {
                    if (t.code != 2 || pendingNot) return CondSyntax;
                    pendingNot = true;
                } else if (state == 3) {
                    if (t.code == 2) return CondSyntax;
                    connector = t.code;
                    state = 4;
                } else {
                    return CondSyntax;
                }
                break;
            default:  // the end
                if (state != 3 || depth != 0) return CondSyntax;
                result = acc;
                return CondOk;
            }
        }
    }

    int Column() const { return pos_; }
    const std::string& Echo() const { return echo_; }

private:
    static bool Combine(bool a, bool b, int connector) { return connector == 1 ? (a || b) : (a && b); }
    static bool Compare(double l, double r, int code)
    {
        const double d = l - r;
        const bool equal = std::fabs(d) <= 1e-7;
        switch (code) {
        case 0: return !equal && l > r;
        case 1: return !equal && l < r;
        case 2: return equal;
        case 3: return equal || l > r;
        case 4: return equal || l < r;
        default: return !equal;
        }
    }

    void AddEcho(const std::string& s)
    {
        echo_ += s;
        if (echo_.size() > static_cast<size_t>(ConditionMaxLength)) echo_.resize(ConditionMaxLength);
    }

    bool AtBlank() const { return i_ < text_.size() && text_[i_] == ' '; }
    void SkipBlanks()
    {
        while (AtBlank()) {
            ++i_;
            ++pos_;
        }
    }
    static bool IsDelimiter(char c) { return c == ' ' || c == '(' || c == ')' || c == ',' || c == '<' || c == '>' || c == '='; }

    // A word: every character up to a delimiter (the bytes of a character stay together).
    std::string Word()
    {
        std::string w;
        while (i_ < text_.size() && !IsDelimiter(text_[i_])) {
            w += text_[i_++];
            ++pos_;
        }
        return w;
    }

    // Reads one raw token: "(", ")", ",", an operator, a word, or the end (empty kind 5).
    enum Raw { RawOpen, RawClose, RawComma, RawOperator, RawWord, RawEnd };
    Raw ReadRaw(std::string& text)
    {
        SkipBlanks();
        text.clear();
        if (i_ >= text_.size()) return RawEnd;
        const char c = text_[i_];
        if (c == '(' || c == ')' || c == ',') {
            ++i_;
            ++pos_;
            text = std::string(1, c);
            return c == '(' ? RawOpen : c == ')' ? RawClose : RawComma;
        }
        if (c == '<' || c == '>' || c == '=') {
            text += c;
            ++i_;
            ++pos_;
            if (i_ < text_.size() && (text_[i_] == '<' || text_[i_] == '>' || text_[i_] == '=')) {
                text += text_[i_++];
                ++pos_;
            }
            return RawOperator;
        }
        text = Word();
        return RawWord;
    }

    // The bracketed parameter of a surface function, after its "(" was read: a number or a ratio,
    // then ")" or "," and a surface name and ")".
    CondStatus Parameter(int function, double& parameter, std::string& surface, std::string& shown)
    {
        std::string w;
        if (ReadRaw(w) != RawWord) return CondSyntax;
        const size_t colon = w.find(':');
        double v;
        if (colon != std::string::npos) {
            double x, y;
            if (!CondNumber(w.substr(0, colon), x) || !CondNumber(w.substr(colon + 1), y)) return CondSyntax;
            v = y == 0 ? (x >= 0 ? CondSteep : -CondSteep) : x / y * 100;
        } else if (!CondNumber(w, v)) {
            return CondSyntax;
        }
        shown = "(" + w;
        v /= 100;
        if (function == 1 && v > 0) v = -v;
        parameter = v;
        std::string t;
        Raw r = ReadRaw(t);
        if (r == RawComma) {
            if (function == 1) return CondSyntax;
            if (ReadRaw(surface) != RawWord) return CondSyntax;
            if (exists_ && !exists_(surface)) return CondSyntax;
            shown += "," + surface;
            r = ReadRaw(t);
        }
        if (r != RawClose) return CondSyntax;
        shown += ")";
        return CondOk;
    }

    CondStatus Next(CondToken& t)
    {
        std::string raw;
        switch (ReadRaw(raw)) {
        case RawEnd: t.kind = CondEnd; return CondOk;
        case RawOpen: t.kind = CondOpen; AddEcho(raw); return CondOk;
        case RawClose: t.kind = CondClose; AddEcho(raw); return CondOk;
        case RawComma: return CondSyntax;
        case RawOperator: {
            static const char* const ops[6] = {">", "<", "=", ">=", "<=", "<>"};
            for (int k = 0; k < 6; ++k)
                if (raw == ops[k]) {
                    t.kind = CondCompare;
                    t.code = k;
                    AddEcho(raw);
                    return CondOk;
                }
            return CondSyntax;
        }
        default: break;
        }
        // A word.
        const std::string connectors[3] = {UpperStr(LoadLangString(ConditionAndText)),
                                           UpperStr(LoadLangString(ConditionOrText)),
                                           UpperStr(LoadLangString(ConditionNotText))};
        for (int k = 0; k < 3; ++k)
            if (raw == connectors[k]) {
                t.kind = CondConnector;
                t.code = k;
                AddEcho(raw);
                return CondOk;
            }
        t.kind = CondValue;
        if (raw == UpperStr(LoadLangString(ConditionMinusOneText))) {
            t.value = -1;
            AddEcho("-1.0");
            return CondOk;
        }
        if (raw == UpperStr(LoadLangString(ConditionOneText))) {
            t.value = 1;
            AddEcho("1.0");
            return CondOk;
        }
        int code;
        if (MeasureWordCode(raw, code)) {
            double v = 0;
            if (!checkOnly_ && !(measure_ && measure_(code, v))) return CondFailed;
            t.value = v;
            AddEcho(checkOnly_ ? std::string("0.0") : CondFixed3(v));
            return CondOk;
        }
        double parameter;
        if (SurfaceFunctionCode(raw, code, parameter)) {
            std::string surface, shown;
            // A bracket right after the word opens its parameter.
            const size_t save = i_;
            const int savePos = pos_;
            std::string peek;
            if (ReadRaw(peek) == RawOpen) {
                const CondStatus st = Parameter(code, parameter, surface, shown);
                if (st != CondOk) return st;
            } else {
                i_ = save;
                pos_ = savePos;
            }
            double v = 0;
            if (!checkOnly_ && !(surface_ && surface_(code, surface, parameter, v))) return CondFailed;
            t.value = v;
            AddEcho((checkOnly_ ? std::string("0.0") : CondFixed3(v)) + shown);
            return CondOk;
        }
        double v;
        if (!CondNumber(raw, v)) return CondSyntax;
        t.value = v;
        AddEcho(raw);
        return CondOk;
    }

    std::string text_;
    size_t i_ = 0;
    int pos_ = 0;
    bool checkOnly_;
    const TMeasureCallback& measure_;
    const TSurfaceCallback& surface_;
    const TSurfaceNameCheck& exists_;
    std::string echo_;
};

}  // namespace

bool MeasureWordCode(const std::string& word, int& code)
{
    const std::string w = UpperStr(word);
    for (int k = 0; k < 7; ++k)
        if (w == UpperStr(LoadLangString(CondMeasureTexts[k]))) {
            code = k;
            return true;
        }
    return false;
}

bool SurfaceFunctionCode(const std::string& word, int& code, double& defaultParameter)
{
    const std::string w = UpperStr(word);
    for (int k = 0; k < 3; ++k)
        if (w == UpperStr(LoadLangString(CondFunctionTexts[k]))) {
            code = k;
            defaultParameter = CondFunctionDefaults[k];
            return true;
        }
    return false;
}

TConditionResult EvaluateCondition(const std::string& text, bool checkOnly, const TMeasureCallback& measure,
                                   const TSurfaceCallback& surface, const TSurfaceNameCheck& surfaceExists)
{
    std::string t = UpperStr(text);
    if (t.size() > static_cast<size_t>(ConditionMaxLength)) {
        size_t cut = ConditionMaxLength;
        // Not inside a character.
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
        t.resize(cut);
    }
    CondReader reader(t, checkOnly, measure, surface, surfaceExists);
    TConditionResult out;
    bool value = false;
    const CondStatus st = reader.Expression(0, value);
    out.echo = reader.Echo();
    if (st == CondOk) {
        out.ok = true;
        out.value = value;
    } else if (st == CondSyntax) {
        out.errorColumn = reader.Column();
        char col[16];
        std::snprintf(col, sizeof col, "%2d", out.errorColumn);
        RoadError(65, col);
    }
    return out;
}
