// The text form of a data dictionary: the writer, the line reader and the line listing. Texts
// are Windows-1252 bytes in the stream and UTF-8 in the model.
#include "engine/dictionary/CDataDictionary.h"

#include "engine/db/tFieldTokenizer.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/CodePage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <istream>
#include <ostream>
#include <string>

namespace {

std::string TextOut(const CString& s) { return win::Utf8ToAnsiFile(s.str()); }

// The first n characters (code points) of a UTF-8 text.
CString TextFirstCharacters(const CString& s, int n, bool& cut)
{
    const std::string& bytes = s.str();
    size_t at = 0;
    int count = 0;
    // One lead byte, then its continuation bytes (10xxxxxx), so a cut never falls inside a
    // character. The bytes C3 A9 count once: the first step takes C3, and A9 masks to 80 and goes
    // to the inner loop.
    while (at < bytes.size() && count < n) {
        ++at;
        while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) ++at;
        ++count;
    }
    cut = at < bytes.size();
    return CString(bytes.substr(0, at));
}

// TextRuleAndLongText maps these words back to 1 and 2; other values write nothing and read back
// as 0.
const char* TextRuleSuffix(int rule) { return rule == 1 ? ", not_permitted" : rule == 2 ? ", required" : ""; }

void TextLongSuffix(std::ostream& out, const CString& longText)
{
    if (!longText.IsEmpty()) out << ", \"" << TextOut(longText) << '"';
}

// A line's fields. After the last field every further request fails: the tokenizer itself would
// start again at the line's first field.
class TextLineFields {
public:
    explicit TextLineFields(const CString& line) : tokenizer_(line) {}
    bool Next(CString& field)
    {
        if (done_) return false;
        if (!tokenizer_.NextField(field)) done_ = true;
        return !done_;
    }

private:
    tFieldTokenizer tokenizer_;
    bool done_ = false;
};

// Keywords are told apart by three lower-case letters: "Numeric" and "number" both give "num".
CString TextPrefix(const CString& field)
{
    CString p = field.Left(3);
    p.MakeLower();
    return p;
}

// A whole number read as atoi reads it (leading blanks, a sign, the digits up to the first other
// character), within [low, high]: one too large for an int is out of range, not cut to its low bits.
bool WholeNumberIn(const CString& field, long low, long high, int& value)
{
    // Text without digits gives 0, which passes where low is 0 and fails where low is 1. strtoll
    // clamps on overflow, so a huge number still falls outside the range. On failure value is left
    // alone.
    const long long n = std::strtoll(field.GetString(), nullptr, 10);
    if (n < low || n > high) return false;
    value = static_cast<int>(n);
    return true;
}

bool TextIsNull(CString field)
{
    field.Trim();
    return field.CompareNoCase("NULL") == 0;
}

// The rule and long text fields that end an attribute line.
void TextRuleAndLongText(TextLineFields& fields, int& rule, CString& longText)
{
    rule = 0;
    CString field;
    if (!fields.Next(field)) return;
    // Both parts are optional, so a quote decides what the first field is: required, "Height"
    // gives rule 2 and Height, while "Height" alone gives rule 0 and the same text. An unknown
    // word counts as no rule and does not fail the line.
    if (field.Find('"') < 0) {
        const CString p = TextPrefix(field);
        rule = p == "not" ? 1 : p == "req" ? 2 : 0;
        CString text;
        if (fields.Next(text) && text.Find('"') >= 0 && TakeQuotedPart(text)) longText = text;
        return;
    }
    if (TakeQuotedPart(field)) longText = field;
}

CString TextListReal(double v)
{
    if (std::fabs(v) >= 1e20) return CString("NULL,");
    char text[64];
    std::snprintf(text, sizeof text, "%.12lg", v);
    return CString(text);
}

}  // namespace

// ---- Writer -----------------------------------------------------------------------------------

std::ostream& WriteMenuOptionLine(std::ostream& out, const CMenuOption& option, bool isDefault)
{
    bool cut = false;
    out << "      \"" << TextOut(TextFirstCharacters(option.name, 20, cut)) << '"';
    // The reader assigns bracketed parts by position, so an empty pair stands in for a missing
    // first text: "Oak",[],[7]. Without it 7 would come back as the first text.
    if (!option.firstShortText.IsEmpty()) out << ",[" << TextOut(option.firstShortText) << ']';
    else if (!option.secondShortText.IsEmpty()) out << ",[]";
    if (!option.secondShortText.IsEmpty()) out << ",[" << TextOut(option.secondShortText) << ']';
    out << (isDefault ? ", default\n" : "\n");
    return out;
}

std::ostream& operator<<(std::ostream& out, const CFeatureAttribute& a)
{
    out << "   \"" << TextOut(a.name) << '"';
    switch (a.kind) {
    case CFeatureAttribute::Numeric:
        // Both settings stay on the stream after the call, so each numeric attribute sets its own
        // precision first. With two decimals a minimum of 1.5 goes out as 1.50.
        out << std::fixed << std::setprecision(a.decimals);
        out << ", numeric, " << a.decimals << ", ";
        // A magnitude of 1e20 or more stands for no bound. The reader turns NULL back into a
        // negative or positive kDictionaryNullReal, depending on which bound it is reading.
        if (std::fabs(a.minimum) >= 1e20) out << "NULL,";
        else out << a.minimum << ", ";
        if (std::fabs(a.maximum) >= 1e20) out << "NULL";
        else out << a.maximum;
        out << ", ";
        // Without a default the field is blank but its commas remain, so a rule keeps its place: ,
        // numeric, 0, 0, 10, , required.
        if (a.defaultValue < 1e100) out << a.defaultValue;
        out << TextRuleSuffix(a.entryRule);
        TextLongSuffix(out, a.longText);
        out << '\n';
        break;
    case CFeatureAttribute::Text:
        out << ", text, " << a.textLength << TextRuleSuffix(a.entryRule);
        TextLongSuffix(out, a.longText);
        out << '\n';
        break;
    case CFeatureAttribute::FileName:
        out << ", filename" << TextRuleSuffix(a.entryRule);
        TextLongSuffix(out, a.longText);
        out << '\n';
        break;
    case CFeatureAttribute::Menu:
        // The comma after the keyword is written with or without a rule, so long text alone gives
        // , menu,, "Tree type".
        out << ", menu," << (a.entryRule == 1 ? " not_permitted" : a.entryRule == 2 ? " required" : "");
        TextLongSuffix(out, a.longText);
        out << '\n';
        // The options must come right after their attribute, because the reader adds an option to
        // the current attribute. A defaultOption outside the list marks none.
        for (int i = 0; i < a.options.GetSize(); ++i) WriteMenuOptionLine(out, *a.GetMenuOption(i), i == a.defaultOption);
        break;
    case CFeatureAttribute::Time:
        out << ", time," << (a.timeAutomatic ? " auto," : " manual,") << (a.time12Hour ? " 12" : " 24")
            << TextRuleSuffix(a.entryRule);
        TextLongSuffix(out, a.longText);
        out << '\n';
        break;
    case CFeatureAttribute::Date:
        out << ", date," << (a.dateAutomatic ? " auto," : " manual,")
            << (a.dateOrder == 0 ? " dmy" : a.dateOrder == 1 ? " mdy" : " ymd") << TextRuleSuffix(a.entryRule);
        TextLongSuffix(out, a.longText);
        out << '\n';
        break;
    default:
        out << ", caption";
        TextLongSuffix(out, a.longText);
        out << '\n';
        break;
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const CDataFeature& f)
{
    out << '"' << TextOut(f.name) << '"'
        << (f.geometry == CDataFeature::Line ? ", line" : f.geometry == CDataFeature::Area ? ", area" : ", point");
    TextLongSuffix(out, f.longText);
    out << '\n';
    for (int i = 0; i < f.attributes.GetSize(); ++i) out << *f.GetAttribute(i);
    return out;
}

void CDataDictionary::WriteText(std::ostream& out) const
{
    // The keyword matters: a line holding just a name would be read as a menu option.
    out << '"' << TextOut(name) << "\", Dictionary";
    if (!secondText.IsEmpty()) out << ", \"" << TextOut(secondText) << '"';
    out << '\n';
    for (int i = 0; i < features.GetSize(); ++i) out << *GetFeature(i) << '\n';
}

std::ostream& operator<<(std::ostream& out, const CDataDictionary& dictionary)
{
    dictionary.WriteText(out);
    return out;
}

// ---- Reader -----------------------------------------------------------------------------------

namespace {

// One line of the text form; false when it fails.
bool TextReadLine(CDataDictionary& d, const CString& line)
{
    // The text has no nesting marks: the number and look of the fields decide what a line is, and
    // attributes and options go to the current feature and attribute. Line order therefore
    // matters: a feature, its attributes, and after a menu its options. A failure can come after
    // something was added, such as an attribute whose later fields are bad, so the dictionary may
    // then be partly filled.
    TextLineFields fields(line);
    CString entryName;
    if (!fields.Next(entryName)) return false;
    if (entryName.Find('"') >= 0) TakeQuotedPart(entryName);
    if (entryName.IsEmpty()) return false;

    CDataFeature* feature = d.GetCurrentFeature();
    CFeatureAttribute* attribute = feature ? feature->GetCurrentAttribute() : nullptr;

    CString second;
    // A lone name is a menu option and needs an attribute to hold it. Shortening the name is no
    // error, but nameShortened records it.
    if (!fields.Next(second)) {
        if (!feature || !attribute) return false;
        bool cut = false;
        attribute->AddMenuOption()->name = TextFirstCharacters(entryName, 20, cut);
        if (cut) d.nameShortened = 1;
        return true;
    }

    CString field;
    if (second.Left(1) == "[") {
        if (!feature) return true;
        if (!attribute) return false;
        CMenuOption* option = attribute->AddMenuOption();
        option->name = entryName;
        CString first = second;
        if (!TakeBracketedPart(first)) return false;
        option->firstShortText = first;
        // Tracks the latest field, so the default mark is found after one bracketed part or two.
        // For "Oak",[O],[7], default the short texts are O and 7, and last ends as the word
        // default.
        CString last = second;
        if (fields.Next(field)) {
            last = field;
            if (field.Left(1) == "[") {
                if (!TakeBracketedPart(field)) return false;
                option->secondShortText = field;
                if (fields.Next(field)) last = field;
            }
        }
        if (TextPrefix(last) == "def") attribute->defaultOption = attribute->options.GetSize() - 1;
        return true;
    }

    const CString kind = TextPrefix(second);
    if (kind == "dic") {
        d.name = entryName;
        if (fields.Next(field)) {
            if (!TakeQuotedPart(field)) return false;
            d.secondText = field;
        }
        return true;
    }
    if (kind == "poi" || kind == "lin" || kind == "are") {
        if (kind == "poi" && !IsValidName(entryName)) return false;
        CDataFeature* f = d.AddFeature();
        f->name = entryName;
        f->geometry = kind == "poi" ? CDataFeature::Point : kind == "lin" ? CDataFeature::Line : CDataFeature::Area;
        if (fields.Next(field)) {
            if (!TakeQuotedPart(field)) return false;
            f->longText = field;
        }
        return true;
    }
    // An option with no short texts, as in "Oak", default. Unlike a lone name, it is accepted and
    // dropped when there is no attribute to hold it.
    if (kind == "def") {
        if (!feature || !attribute) return true;
        attribute->AddMenuOption()->name = entryName;
        attribute->defaultOption = attribute->options.GetSize() - 1;
        return true;
    }
    if (kind != "num" && kind != "tex" && kind != "fil" && kind != "men" && kind != "tim" && kind != "dat" &&
        kind != "cap")
        return false;
    if (!feature) return false;

    CFeatureAttribute* a = feature->AddAttribute();
    a->name = entryName;
    if (kind == "num") {
        a->kind = CFeatureAttribute::Numeric;
        if (!fields.Next(field)) return false;
        if (!WholeNumberIn(field, 0, 10, a->decimals)) return false;
        if (!fields.Next(field)) return false;
        // An open side becomes an extreme value, so the order test below and the range test of the
        // default need no special case: with NULL and 10, any default up to 10 passes.
        a->minimum = TextIsNull(field) ? -kDictionaryNullReal : std::atof(field.GetString());
        if (!fields.Next(field)) return false;
        a->maximum = TextIsNull(field) ? kDictionaryNullReal : std::atof(field.GetString());
        if (a->maximum < a->minimum) return false;
        a->defaultValue = kDictionaryNullReal;
        if (fields.Next(field)) {
            CString trimmed = field;
            trimmed.Trim();
            a->defaultValue = CFeatureAttribute::ParseValue(trimmed);
            // Values from 1e100 up mean no default and skip the range test. With bounds 0 and 10,
            // a default of 12 fails the line and 10 passes.
            if (a->defaultValue < 1e100 && (a->defaultValue < a->minimum || a->defaultValue > a->maximum))
                return false;
        }
    } else if (kind == "tex") {
        a->kind = CFeatureAttribute::Text;
        if (!fields.Next(field)) return false;
        if (!WholeNumberIn(field, 1, 256, a->textLength)) return false;
    } else if (kind == "fil") {
        a->kind = CFeatureAttribute::FileName;
        a->textLength = 100;
    } else if (kind == "men") {
        a->kind = CFeatureAttribute::Menu;
    } else if (kind == "tim") {
        a->kind = CFeatureAttribute::Time;
        if (!fields.Next(field)) return false;
        const CString mode = TextPrefix(field);
        if (mode != "aut" && mode != "man") return false;
        a->timeAutomatic = mode == "aut" ? 1 : 0;
        if (!fields.Next(field)) return false;
        if (field.Left(2) == "24") a->time12Hour = 0;
        else if (field.Left(2) == "12") a->time12Hour = 1;
        else return false;
        // The dictionary holds one time format, so the last time attribute read decides it;
        // dateFormat works the same way for dates.
        d.timeFormat = a->time12Hour;
    } else if (kind == "dat") {
        a->kind = CFeatureAttribute::Date;
        if (!fields.Next(field)) return false;
        const CString mode = TextPrefix(field);
        if (mode != "aut" && mode != "man") return false;
        a->dateAutomatic = mode == "aut" ? 1 : 0;
        if (!fields.Next(field)) return false;
        const CString order = TextPrefix(field);
        if (order == "dmy") a->dateOrder = 0;
        else if (order == "mdy") a->dateOrder = 1;
        else if (order == "ymd") a->dateOrder = 2;
        else return false;
        d.dateFormat = a->dateOrder;
    } else {
        a->kind = CFeatureAttribute::Caption;
    }
    int rule = 0;
    CString longText;
    // Each kind must have taken all its own fields by now; one left over would be read here as the
    // rule word.
    TextRuleAndLongText(fields, rule, longText);
    a->longText = longText;
    if (a->kind != CFeatureAttribute::Caption) a->entryRule = rule;
    return true;
}

}  // namespace

// Adds to what the dictionary already holds; nothing is cleared first except nameShortened. The
// first line that fails ends the read with a message box, and whatever was added before it stays.
bool CDataDictionary::ReadText(std::istream& in)
{
    nameShortened = 0;
    int lineNumber = 0;
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t start = raw.find_first_not_of(" \t\r\n\f\v");
        if (start == std::string::npos) continue;
        // Blank lines are not counted but comment lines are, so the number in the message can be
        // lower than the line's place in the file: a bad line after the header and one blank line
        // is reported as 2.
        ++lineNumber;
        const CString line(win::AnsiFileToUtf8(std::string_view(raw).substr(start)));
        if (line[0] == '\'') continue;
        if (!TextReadLine(*this, line)) {
            CString message;
            message.Format("%i: ", lineNumber);
            message += line;
            AfxMessageBox(message.GetString(), MB_ICONERROR);
            return false;
        }
    }
    return true;
}

std::istream& operator>>(std::istream& in, CDataDictionary& dictionary)
{
    dictionary.ReadText(in);
    return in;
}

// ---- Line listing ---------------------------------------------------------------------------------

namespace {

// Must agree with the steps NextLine takes for each kind, since LineCount sums these and GoToLine
// checks its argument against the total.
int ListAttributeLines(const CFeatureAttribute& a)
{
    if (a.kind == CFeatureAttribute::Numeric) return 2;
    if (a.kind == CFeatureAttribute::Menu) return 1 + a.options.GetSize();
    return 1;
}

CString ListAttributeFirstLine(const CFeatureAttribute& a)
{
    CString line = "   " + a.name + "\t";
    switch (a.kind) {
    case CFeatureAttribute::Numeric: line.AppendFormat(",  = %d", a.decimals); break;
    case CFeatureAttribute::Text: line.AppendFormat(",  = %d", a.textLength); break;
    case CFeatureAttribute::Time:
    case CFeatureAttribute::Date: line += ", , "; break;
    default: break;
    }
    // A numeric attribute shows its rule on its second line instead, through
    // ListNumericSecondLine.
    if (a.kind != CFeatureAttribute::Numeric && a.entryRule != 0) line += ", ";
    if (!a.longText.IsEmpty()) line += ", " + a.longText;
    return line;
}

CString ListNumericSecondLine(const CFeatureAttribute& a)
{
    CString line = "\t = " + TextListReal(a.minimum) + ",  = " + TextListReal(a.maximum);
    if (a.defaultValue < 1e100) line += ",  = " + TextListReal(a.defaultValue);
    if (a.entryRule != 0) line += ", ";
    return line;
}

CString ListOptionLine(const CMenuOption& o, bool isDefault)
{
    CString line = "      " + o.name;
    if (!o.firstShortText.IsEmpty()) line += " [" + o.firstShortText + "]";
    else if (!o.secondShortText.IsEmpty()) line += " []";
    if (!o.secondShortText.IsEmpty()) line += " [" + o.secondShortText + "]";
    if (isDefault) line += "   ";
    return line;
}

}  // namespace

int CDataDictionary::LineCount() const
{
    // Three lines head the list, and each feature adds its name line and a closing empty line. One
    // feature with a numeric attribute and a menu of two options gives 3 + 2 + 2 + 3 = 10.
    int count = 3;
    for (int i = 0; i < features.GetSize(); ++i) {
        const CDataFeature* f = GetFeature(i);
        count += 2;
        for (int j = 0; j < f->attributes.GetSize(); ++j) count += ListAttributeLines(*f->GetAttribute(j));
    }
    return count;
}

void CDataDictionary::Rewind()
{
    // The listing's position is spread over the dictionary, its features and its attributes, so a
    // single listing can run at a time. A counter not reset here would make the next pass leave
    // out lines.
    listStage = listFeature = listCount = 0;
    for (int i = 0; i < features.GetSize(); ++i) {
        CDataFeature* f = GetFeature(i);
        f->listNamePending = 0;
        f->listAttribute = 0;
        for (int j = 0; j < f->attributes.GetSize(); ++j) {
            f->GetAttribute(j)->listLine = 0;
            f->GetAttribute(j)->listOption = 0;
        }
    }
}

int CDataDictionary::NextLine(CString& line)
{
    // Each call resumes from the stored counters, moves them on and returns one line. The head is
    // the name, the second text and an empty line. At the end the result is 0 and line keeps its
    // old content.
    if (listStage < 3) {
        line = listStage == 0 ? name : listStage == 1 ? secondText : CString();
        ++listStage;
        ++listCount;
        return 1;
    }
    while (listFeature < features.GetSize()) {
        CDataFeature* f = GetFeature(listFeature);
        if (f->listNamePending == 0) {
            f->listNamePending = 1;
            line = f->name + "\t";
            if (!f->longText.IsEmpty()) line += ", " + f->longText + " ";
            ++listCount;
            return 1;
        }
        while (f->listAttribute < f->attributes.GetSize()) {
            CFeatureAttribute* a = f->GetAttribute(f->listAttribute);
            if (a->listLine == 0) {
                a->listLine = 1;
                line = ListAttributeFirstLine(*a);
                ++listCount;
                return 1;
            }
            if (a->kind == CFeatureAttribute::Numeric && a->listLine == 1) {
                a->listLine = 2;
                line = ListNumericSecondLine(*a);
                ++listCount;
                return 1;
            }
            if (a->kind == CFeatureAttribute::Menu && a->listOption < a->options.GetSize()) {
                const int i = a->listOption++;
                line = ListOptionLine(*a->GetMenuOption(i), i == a->defaultOption);
                ++listCount;
                return 1;
            }
            // Reached once the attribute has no lines left; the loop then goes on to the next
            // attribute within the same call.
            ++f->listAttribute;
        }
        ++listFeature;
        line.Empty();
        ++listCount;
        return 1;
    }
    return 0;
}

int CDataDictionary::GoToLine(int n)
{
    Rewind();
    // Checked after the rewind, so an n that is too large leaves the listing at its start.
    if (n >= LineCount()) return 0;
    CString line;
    // Reads past n lines, so the following NextLine gives the one after them: after GoToLine(3)
    // that is the first feature's name line. The body runs at least once, so 0 and 1 both leave
    // listCount at 1.
    do {
        if (!NextLine(line)) return 0;
    } while (listCount < n || listCount < 1);
    return 1;
}
