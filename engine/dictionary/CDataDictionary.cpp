/*
 * Keeps an owned tree of features, attributes and menu options in memory, edits it, gives its
 * entries their codes, and stores and loads it as an archive. The three levels share the template
 * helpers below, which work on a CObArray of owned pointers plus a current index held by the
 * owner. Codes come from one counter for the whole process: SetCode raises it and NextCode steps
 * it. Codes are neither copied nor archived, so a copied or loaded tree has none until
 * RenumberCodes walks it. Serialize nests from dictionary to option, and StoreDataDictionary and
 * LoadDataDictionary wrap it with file handling and clean-up after failure.
 */
#include "engine/dictionary/CDataDictionary.h"

#include "engine/settings/tProjCfg.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <strings.h>
#include <unistd.h>

// The archive carries schema number 1 for these classes and the fields have no tags, so a change
// to what any Serialize writes needs a new schema number. CFeatureDefaults has no entry here
// because no Serialize below writes it.
IMPLEMENT_SERIAL(CMenuOption, CObject, 1)
IMPLEMENT_SERIAL(CFeatureAttribute, CObject, 1)
IMPLEMENT_SERIAL(CDataFeature, CObject, 1)
IMPLEMENT_SERIAL(CDataDictionary, CObject, 1)

namespace {

// ---- Entry codes ------------------------------------------------------------------------------

const char kDictionaryCodeDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Four characters and a terminator. The writers below change only the first four, so the code can
// always be used as a C string.
struct DictionaryCodeCounter {
    char code[5] = {'0', '0', '0', '0', '\0'};
};

DictionaryCodeCounter& DictionaryCodes()
{
    // Built on first use, so code that runs during static initialisation elsewhere can already
    // take codes. Nothing here locks it; threads that share it must take turns.
    static DictionaryCodeCounter counter;
    return counter;
}

FILETIME DictionaryFileTimeNow()
{
    using namespace std::chrono;
    const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    // FILETIME counts units of 100 nanoseconds from 1601, while the system clock counts from 1970.
    // The constant is the 11,644,473,600 seconds between the two, in those units.
    const unsigned long long t = static_cast<unsigned long long>(since1970) + 116444736000000000ull;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return ft;
}

// ---- Owned arrays with a current index ----------------------------------------------------------

template <class T>
T* DictionaryAt(const CObArray& array, int index)
{
    // The range check lets an owner keep current index 0 on an empty array: the lookup then
    // answers null. The cast is unchecked, so T must be the class the array really holds.
    return index >= 0 && index < array.GetSize() ? static_cast<T*>(array.GetAt(index)) : nullptr;
}

// Leaves the current index alone, so an owner that empties its array for good must reset the index
// itself.
template <class T>
void DictionaryDeleteAll(CObArray& array)
{
    for (int i = 0; i < array.GetSize(); ++i) delete static_cast<T*>(array.GetAt(i));
    array.RemoveAll();
}

template <class T>
void DictionaryCopyAll(CObArray& to, const CObArray& from)
{
    // The target is emptied before the source is read, so the two must be different arrays. The
    // assignment operators guard against self-assignment for this reason.
    DictionaryDeleteAll<T>(to);
    for (int i = 0; i < from.GetSize(); ++i) {
        auto copy = std::make_unique<T>(*static_cast<const T*>(from.GetAt(i)));
        // The unique_ptr keeps ownership until Add has returned; if Add throws, the copy is still
        // deleted.
        to.Add(copy.get());
        copy.release();
    }
}

// Appends an owned element and makes it current.
template <class T>
T* DictionaryAppend(CObArray& array, int& current, std::unique_ptr<T> element)
{
    T* p = element.get();
    array.Add(p);
    element.release();
    current = array.GetSize() - 1;
    return p;
}

// Inserts after the current element (appends when it is not valid or is the last) and makes the
// new element current. Answers its index.
template <class T>
int DictionaryInsertAfter(CObArray& array, int& current, std::unique_ptr<T> element)
{
    // With three elements and current 0 the new one goes in at 1. With current 2, the last, or
    // with an empty array, it is appended instead.
    if (current < 0 || current >= array.GetSize() - 1) {
        DictionaryAppend(array, current, std::move(element));
        return current;
    }
    array.InsertAt(current + 1, element.get());
    element.release();
    return ++current;
}

// Inserts at the current index (appends when it is not valid); the current index names the new
// element. Answers its index.
template <class T>
int DictionaryInsertAt(CObArray& array, int& current, std::unique_ptr<T> element)
{
    if (current < 0 || current >= array.GetSize()) {
        DictionaryAppend(array, current, std::move(element));
        return current;
    }
    array.InsertAt(current, element.get());
    element.release();
    return current;
}

template <class T>
bool DictionaryRemove(CObArray& array, int& current, int index)
{
    if (index < 0 || index >= array.GetSize()) return false;
    delete static_cast<T*>(array.GetAt(index));
    array.RemoveAt(index);
    // Only an index that has run off the end is pulled back: removing the last of three with
    // current 2 gives 1. Removing the only element leaves 0. In other cases the number stays and
    // names whatever now stands there.
    if (current == array.GetSize() && current > 0) --current;
    return true;
}

// The target index is the element's place in the finished array, counted after it has been taken
// out, so moving 0 to 3 in A B C D gives B C D A. The moved element becomes current even if
// another was before. The pointer itself moves, so pointers held to the element stay valid.
bool DictionaryMove(CObArray& array, int& current, int from, int to)
{
    const int n = array.GetSize();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
    CObject* p = array.GetAt(from);
    array.RemoveAt(from);
    array.InsertAt(to, p);
    current = to;
    return true;
}

// The position must name an existing element, so a copy can go before the last one but not after
// it. The source index is resolved before the insertion shifts anything.
template <class T>
bool DictionaryCopy(CObArray& array, int& current, int index, int position)
{
    const int n = array.GetSize();
    if (index < 0 || index >= n || position < 0 || position >= n) return false;
    auto copy = std::make_unique<T>(*static_cast<const T*>(array.GetAt(index)));
    array.InsertAt(position, copy.get());
    copy.release();
    current = position;
    return true;
}

// Reads an owned array: the count, then each element, which must be a new object of the class.
// The elements are owned by the array as they arrive, so a failure part way leaks nothing.
template <class T>
void DictionaryLoadArray(CArchive& ar, CObArray& array, const CRuntimeClass* cls)
{
    DictionaryDeleteAll<T>(array);
    const ULONGLONG count = ar.ReadCount();
    for (ULONGLONG i = 0; i < count; ++i) {
        CObject* element = ar.ReadNewObject(cls);
        // A null element is refused here because the loops over these arrays use each element
        // without a null check.
        if (!element) throw CArchiveException(CArchiveException::badIndex);
        array.Add(element);
    }
}

int DictionaryReadInt(CArchive& ar)
{
    int v = 0;
    ar >> v;
    return v;
}

// Menu option moves keep the default index on its option.
int DictionaryFollowMove(int index, int from, int to)
{
    if (index == from) return to;
    if (from < index && index <= to) return index - 1;
    if (to <= index && index < from) return index + 1;
    return index;
}

}  // namespace

// ---- Codes ------------------------------------------------------------------------------------

void NoteCode(const CString& code)
{
    // Short codes are filled up with "0" and small letters are raised before the comparison, so
    // "b2" counts as "B200". Characters after the fourth are ignored.
    char candidate[5] = {'0', '0', '0', '0', '\0'};
    for (int i = 0; i < 4 && i < code.GetLength(); ++i) {
        const char c = code[i];
        candidate[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // Plain character comparison gives the right order because ASCII places the digits before the
    // capitals, as kDictionaryCodeDigits does. A lower or equal code leaves the counter as it is.
    if (std::strncmp(candidate, DictionaryCodes().code, 4) > 0) std::memcpy(DictionaryCodes().code, candidate, 4);
}

// Works from the last character to the second: "A019" becomes "A01A", and "A0ZZ" turns both "Z"
// into "0" and ends as "A100".
void StepCode()
{
    char* code = DictionaryCodes().code;
    for (int i = 3; i >= 1; --i) {
        const char* at = std::strchr(kDictionaryCodeDigits, code[i]);
        // strchr also finds the terminating zero of the digit string, so the test of *at keeps a
        // zero character from passing as a digit. A character outside the digits gets -1 and is
        // treated like "Z".
        const int digit = at && *at ? static_cast<int>(at - kDictionaryCodeDigits) : -1;
        if (digit >= 0 && digit < 35) {
            code[i] = kDictionaryCodeDigits[digit + 1];
            return;
        }
        code[i] = '0';   // past "Z": carry into the character before, never into the first
    }
}

CString NextCode()
{
    // The loop is needed because the two reserved codes are neighbours: from "ZAA9" it passes
    // "ZAAA" and "ZAAB" and stops at "ZAAC".
    do {
        StepCode();
    } while (std::strcmp(DictionaryCodes().code, "ZAAA") == 0 || std::strcmp(DictionaryCodes().code, "ZAAB") == 0);
    return CurrentCode();
}

CString CurrentCode() { return CString(DictionaryCodes().code); }

void ResetCodes() { std::memcpy(DictionaryCodes().code, "0000", 4); }

// ---- Text helpers -----------------------------------------------------------------------------

CString TrimSpaces(const CString& text)
{
    CString copy(text);
    copy.Trim(' ');
    return copy;
}

void TrimWhite(CString& text) { text.Trim(); }

CString RemoveSpaces(const CString& text)
{
    CString copy(text);
    copy.Remove(' ');
    return copy;
}

// An empty text passes, as it holds none of these characters; callers that need a name must test
// for that separately.
bool IsValidName(const CString& text) { return text.FindOneOf(",.:/\\\"") < 0; }

// ---- CFeatureDefaults --------------------------------------------------------------------------

double CFeatureDefaults::GetAngle() const { return std::atan2(b, a); }

double CFeatureDefaults::GetDistance() const { return std::sqrt(a * a + b * b); }

// Angles are in radians. A negative distance is not kept as such: GetDistance then answers its
// absolute value and GetAngle an angle half a turn away.
void CFeatureDefaults::SetPolar(double distance, double angle)
{
    a = distance * std::cos(angle);
    b = distance * std::sin(angle);
}

bool CFeatureDefaults::operator==(const CFeatureDefaults& o) const
{
    // The reals are compared exactly, so values that went through SetPolar can differ from typed
    // ones in the last bits and count as unequal.
    return a == o.a && b == o.b && c == o.c && flag1 == o.flag1 && flag2 == o.flag2 && flag3 == o.flag3 &&
           word == o.word;
}

// ---- CMenuOption -----------------------------------------------------------------------------

CMenuOption::CMenuOption(const CMenuOption& o)
    : CObject(), name(o.name), firstShortText(o.firstShortText), secondShortText(o.secondShortText)
{
}

// The code is left out on purpose of uniqueness: an option that is assigned to keeps its own code,
// and a newly copied one starts with an empty code.
CMenuOption& CMenuOption::operator=(const CMenuOption& o)
{
    name = o.name;
    firstShortText = o.firstShortText;
    secondShortText = o.secondShortText;
    return *this;
}

// The text is kept exactly as given; only the counter sees it filled up and in capitals. After
// SetCode("a1") the option answers "a1" and the counter is at least "A100".
void CMenuOption::SetCode(const CString& newCode)
{
    code = newCode;
    NoteCode(newCode);
}

void CMenuOption::Serialize(CArchive& ar)
{
    // Both branches must name the fields in the same order, since the archive holds bare values.
    // The code is not among them.
    if (ar.IsStoring()) ar << name << firstShortText << secondShortText;
    else ar >> name >> firstShortText >> secondShortText;
}

// ---- CFeatureAttribute ---------------------------------------------------------------------------

CFeatureAttribute::CFeatureAttribute(const CFeatureAttribute& o) : CObject() { *this = o; }

CFeatureAttribute& CFeatureAttribute::operator=(const CFeatureAttribute& o)
{
    // Without this test DictionaryCopyAll would delete the options it is about to copy.
    if (this == &o) return *this;
    kind = o.kind;
    name = o.name;
    longText = o.longText;
    entryRule = o.entryRule;
    maximum = o.maximum;
    minimum = o.minimum;
    defaultValue = o.defaultValue;
    decimals = o.decimals;
    textLength = o.textLength;
    DictionaryCopyAll<CMenuOption>(options, o.options);
    // The default index can be taken over unchanged because the options are copied in the same
    // order. The current option starts again at the first, unlike the current index of a feature
    // or dictionary, which is copied.
    defaultOption = o.defaultOption;
    currentOption = 0;
    timeAutomatic = o.timeAutomatic;
    time12Hour = o.time12Hour;
    dateAutomatic = o.dateAutomatic;
    dateOrder = o.dateOrder;
    return *this;
}

CFeatureAttribute::~CFeatureAttribute() { DictionaryDeleteAll<CMenuOption>(options); }

void CFeatureAttribute::SetCode(const CString& newCode)
{
    code = newCode;
    NoteCode(newCode);
}

// The stored order is the file format, and the reading half repeats it field by field. Reading
// brings kind, entryRule, time12Hour and dateOrder into their known ranges, so later code need not
// handle other values: a kind of 9 becomes Numeric and a dateOrder of 7 becomes 0.
void CFeatureAttribute::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kind << name << longText << entryRule << maximum << minimum << defaultValue << decimals << textLength
           << currentOption << defaultOption << timeAutomatic << time12Hour << dateAutomatic << dateOrder;
        options.Serialize(ar);
        return;
    }
    kind = DictionaryReadInt(ar);
    if (kind < 1 || kind > 6) kind = Numeric;
    ar >> name >> longText;
    entryRule = DictionaryReadInt(ar);
    if (entryRule != NotPermitted && entryRule != Required) entryRule = NoRule;
    ar >> maximum >> minimum >> defaultValue;
    ar >> decimals >> textLength >> currentOption >> defaultOption >> timeAutomatic;
    time12Hour = DictionaryReadInt(ar) == 1 ? 1 : 0;
    ar >> dateAutomatic;
    dateOrder = DictionaryReadInt(ar);
    if (dateOrder != 1 && dateOrder != 2) dateOrder = 0;
    // Counterpart of options.Serialize above: a count followed by the objects. Loading through the
    // helper frees the old options first and checks the class of each new one.
    DictionaryLoadArray<CMenuOption>(ar, options, RUNTIME_CLASS(CMenuOption));
}

// The array owns the new option; the answered pointer is for filling it in and is good until the
// option is removed.
CMenuOption* CFeatureAttribute::AddMenuOption()
{
    return DictionaryAppend(options, currentOption, std::make_unique<CMenuOption>());
}

void CFeatureAttribute::AppendMenuOption(const CMenuOption& option)
{
    DictionaryAppend(options, currentOption, std::make_unique<CMenuOption>(option));
}

void CFeatureAttribute::InsertMenuOptionAfterCurrent() { InsertMenuOptionAfterCurrent(CMenuOption()); }

void CFeatureAttribute::InsertMenuOptionAfterCurrent(const CMenuOption& option)
{
    const int at = DictionaryInsertAfter(options, currentOption, std::make_unique<CMenuOption>(option));
    // An insertion at or before the default pushes it up by one. With current 0 and default 1 the
    // new option lands at 1 and the default becomes 2. A default of -1 is below every index and
    // stays.
    if (defaultOption >= at) ++defaultOption;
}

void CFeatureAttribute::InsertMenuOptionAtCurrent(const CMenuOption& option)
{
    const int at = DictionaryInsertAt(options, currentOption, std::make_unique<CMenuOption>(option));
    if (defaultOption >= at) ++defaultOption;
}

// A refused index must return before the default is touched, otherwise the default would shift
// although no option went away.
void CFeatureAttribute::RemoveMenuOption(int index)
{
    if (!DictionaryRemove<CMenuOption>(options, currentOption, index)) return;
    if (defaultOption == index) defaultOption = -1;
    else if (defaultOption > index) --defaultOption;
}

void CFeatureAttribute::RemoveCurrentMenuOption()
{
    if (currentOption >= 0 && currentOption < options.GetSize()) RemoveMenuOption(currentOption);
}

void CFeatureAttribute::RemoveAllMenuOptions()
{
    DictionaryDeleteAll<CMenuOption>(options);
    currentOption = 0;
    defaultOption = -1;
}

// Answers where the option now stands: the target after a move, or the starting index when the
// move was refused or both indexes are equal.
int CFeatureAttribute::MoveMenuOption(int from, int to)
{
    if (!DictionaryMove(options, currentOption, from, to)) return from;
    if (defaultOption >= 0) defaultOption = DictionaryFollowMove(defaultOption, from, to);
    return to;
}

void CFeatureAttribute::CopyMenuOption(int index, int position)
{
    // The copy never becomes the default. If the default option is copied onto its own position,
    // the copy takes that place and the original, one further on, remains the default.
    if (DictionaryCopy<CMenuOption>(options, currentOption, index, position) && defaultOption >= position)
        ++defaultOption;
}

void CFeatureAttribute::MoveCurrentMenuOptionUp()
{
    if (currentOption > 0 && currentOption < options.GetSize()) MoveMenuOption(currentOption, currentOption - 1);
}

void CFeatureAttribute::MoveCurrentMenuOptionDown()
{
    if (currentOption >= 0 && currentOption < options.GetSize() - 1) MoveMenuOption(currentOption, currentOption + 1);
}

CMenuOption* CFeatureAttribute::GetMenuOption(int index) const { return DictionaryAt<CMenuOption>(options, index); }

// An attribute can still hold options after its kind has changed; they are not counted here, while
// MenuOptionCount reports them whatever the kind.
int CFeatureAttribute::GetMenuOptionCount() const { return kind == Menu ? options.GetSize() : 0; }

// Looks only at whether the short texts are empty, not at what they say. Comparing each option
// with the first is enough, for two that both agree with it agree with each other. Fewer than two
// options count as consistent.
bool CFeatureAttribute::MenuOptionsConsistent() const
{
    if (options.GetSize() < 2) return true;
    const CMenuOption* first = GetMenuOption(0);
    for (int i = 1; i < options.GetSize(); ++i) {
        const CMenuOption* o = GetMenuOption(i);
        if (o->firstShortText.IsEmpty() != first->firstShortText.IsEmpty() ||
            o->secondShortText.IsEmpty() != first->secondShortText.IsEmpty())
            return false;
    }
    return true;
}

CString CFeatureAttribute::FormatValue(double value, bool plain) const
{
    char text[128];
    // Any value this large is taken as "no value", which covers the null real without an exact
    // comparison.
    if (value >= 1e100) return CString();
    // Up to 1e8 the value is written in fixed form, so 12.5 with two decimals gives "12.50" and
    // plain gives "12.500000". Above that the %g form is used, where decimals means significant
    // digits: 250000000 with three gives "2.5e+08". Negative values of any size take the fixed
    // form, and snprintf limits the text to 127 characters.
    if (value <= 1e8) {
        if (plain) std::snprintf(text, sizeof text, "%f", value);
        else std::snprintf(text, sizeof text, "%.*f", decimals, value);
    } else {
        if (plain) std::snprintf(text, sizeof text, "%g", value);
        else std::snprintf(text, sizeof text, "%.*g", decimals, value);
    }
    return CString(text);
}

// strtod skips leading white space and stops at the first character that does not fit, so "12 m"
// gives 12. It uses the decimal point of the current C locale. A text of spaces only is not empty
// and therefore gives -1e308, not the null real.
double CFeatureAttribute::ParseValue(const CString& text)
{
    const char* start = text.GetString();
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end != start) return v;
    return text.IsEmpty() ? kDictionaryNullReal : -kDictionaryNullReal;
}

int CFeatureAttribute::GetDisplayWidth() const
{
    if (kind != Numeric) return 0;
    double reference;
    // Picks the bound that needs more room. When the bounds have different signs the larger
    // magnitude wins, and a tie goes to the minimum because it also needs a minus sign.
    if (minimum >= 0 && maximum >= 0) reference = maximum;
    else if (minimum < 0 && maximum < 0) reference = minimum;
    else if (minimum < 0) reference = std::fabs(minimum) >= std::fabs(maximum) ? minimum : maximum;
    else reference = maximum;
    // The small addend lifts exact powers of ten to the next whole number: for 1000 the logarithm
    // is 3, but four digits are needed. With bounds -100 and 50 and one decimal this gives 3
    // digits, then 1 for the sign, 1 decimal and 1 for the point: 6, as in "-100.0".
    int width = reference == 0 ? 2 : static_cast<int>(std::ceil(std::log10(std::fabs(reference)) + 2e-7));
    if (reference < 0) ++width;
    width += decimals;
    if (decimals != 0) ++width;
    return width > 25 ? 25 : width;
}

void CFeatureAttribute::RenumberCodes()
{
    for (int i = 0; i < options.GetSize(); ++i) GetMenuOption(i)->SetCode(NextCode());
}

// ---- CDataFeature -------------------------------------------------------------------------------

CDataFeature::CDataFeature(const CDataFeature& o) : CObject() { *this = o; }

CDataFeature& CDataFeature::operator=(const CDataFeature& o)
{
    // Assigning a feature to itself would otherwise delete its attributes before they were copied.
    if (this == &o) return *this;
    name = o.name;
    longText = o.longText;
    geometry = o.geometry;
    DictionaryCopyAll<CFeatureAttribute>(attributes, o.attributes);
    // The target ends up like the source in this too: it gets its own copy of the defaults, or
    // loses those it had when the source has none.
    if (o.defaults) CopyDefaults(*o.defaults);
    else DeleteDefaults();
    currentAttribute = o.currentAttribute;
    return *this;
}

CDataFeature::~CDataFeature()
{
    DictionaryDeleteAll<CFeatureAttribute>(attributes);
    DeleteDefaults();
}

void CDataFeature::SetCode(const CString& newCode)
{
    code = newCode;
    NoteCode(newCode);
}

// Neither the code nor the defaults are archived, so a freshly loaded feature has no defaults
// until ApplyDefaults or CopyDefaults gives it some. A geometry other than Line or Area is read as
// Point.
void CDataFeature::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << name << longText << geometry << currentAttribute;
        attributes.Serialize(ar);
        return;
    }
    ar >> name >> longText;
    geometry = DictionaryReadInt(ar);
    if (geometry != Line && geometry != Area) geometry = Point;
    ar >> currentAttribute;
    DictionaryLoadArray<CFeatureAttribute>(ar, attributes, RUNTIME_CLASS(CFeatureAttribute));
}

CFeatureAttribute* CDataFeature::AddAttribute()
{
    return DictionaryAppend(attributes, currentAttribute, std::make_unique<CFeatureAttribute>());
}

void CDataFeature::AppendAttribute(const CFeatureAttribute& a)
{
    DictionaryAppend(attributes, currentAttribute, std::make_unique<CFeatureAttribute>(a));
}

void CDataFeature::InsertAttributeAfterCurrent(const CFeatureAttribute& a)
{
    DictionaryInsertAfter(attributes, currentAttribute, std::make_unique<CFeatureAttribute>(a));
}

void CDataFeature::InsertAttributeAtCurrent(const CFeatureAttribute& a)
{
    DictionaryInsertAt(attributes, currentAttribute, std::make_unique<CFeatureAttribute>(a));
}

void CDataFeature::RemoveAttribute(int index) { DictionaryRemove<CFeatureAttribute>(attributes, currentAttribute, index); }

// Needs no range check of its own, since DictionaryRemove refuses an index outside the array, as
// with an empty list.
void CDataFeature::RemoveCurrentAttribute() { RemoveAttribute(currentAttribute); }

void CDataFeature::RemoveAllAttributes()
{
    DictionaryDeleteAll<CFeatureAttribute>(attributes);
    currentAttribute = 0;
}

int CDataFeature::MoveAttribute(int from, int to)
{
    return DictionaryMove(attributes, currentAttribute, from, to) ? to : from;
}

void CDataFeature::CopyAttribute(int index, int position)
{
    DictionaryCopy<CFeatureAttribute>(attributes, currentAttribute, index, position);
}

void CDataFeature::MoveCurrentAttributeUp()
{
    if (currentAttribute > 0 && currentAttribute < attributes.GetSize())
        MoveAttribute(currentAttribute, currentAttribute - 1);
}

void CDataFeature::MoveCurrentAttributeDown()
{
    if (currentAttribute >= 0 && currentAttribute < attributes.GetSize() - 1)
        MoveAttribute(currentAttribute, currentAttribute + 1);
}

CFeatureAttribute* CDataFeature::GetAttribute(int index) const
{
    return DictionaryAt<CFeatureAttribute>(attributes, index);
}

void CDataFeature::CreateDefaults()
{
    if (!defaults) defaults = new CFeatureDefaults;
}

// An existing object is overwritten, not replaced, so pointers obtained from GetDefaults stay
// valid.
void CDataFeature::CopyDefaults(const CFeatureDefaults& source)
{
    CreateDefaults();
    defaults->Copy(source);
}

void CDataFeature::DeleteDefaults()
{
    delete defaults;
    defaults = nullptr;
}

// Changes only menu attributes without a single option; their other fields are left as they are.
void CDataFeature::ConvertEmptyMenus()
{
    for (int i = 0; i < attributes.GetSize(); ++i) {
        CFeatureAttribute* a = GetAttribute(i);
        if (a->kind == CFeatureAttribute::Menu && a->options.GetSize() == 0) a->kind = CFeatureAttribute::Caption;
    }
}

// Numbers the tree depth first: each attribute takes its code before its options do. SetCode
// passes the code back to NoteCode, which changes nothing because the counter already stands
// there.
void CDataFeature::RenumberCodes()
{
    for (int i = 0; i < attributes.GetSize(); ++i) {
        CFeatureAttribute* a = GetAttribute(i);
        a->SetCode(NextCode());
        a->RenumberCodes();
    }
}

int CDataFeature::CountMenuOptions() const
{
    int total = 0;
    for (int i = 0; i < attributes.GetSize(); ++i) total += GetAttribute(i)->GetMenuOptionCount();
    return total;
}

// ---- CDataDictionary ------------------------------------------------------------------------------

CDataDictionary::CDataDictionary() : timeStamp(DictionaryFileTimeNow())
{
    // A missing setting leaves the field at its initial value from the class, since each field is
    // assigned only when Get answers true.
    long value = 0;
    if (tProjCfg::Get("Units", "DD Time Format", value)) timeFormat = static_cast<int>(value);
    if (tProjCfg::Get("Units", "DD Date Format", value)) dateFormat = static_cast<int>(value);
}

// The copy takes the formats from the source and not from the project settings, and gets a time
// stamp of its own.
CDataDictionary::CDataDictionary(const CDataDictionary& o) : CObject(), timeStamp(DictionaryFileTimeNow())
{
    timeFormat = o.timeFormat;
    dateFormat = o.dateFormat;
    CopyFrom(o);
}

CDataDictionary& CDataDictionary::operator=(const CDataDictionary& o)
{
    if (this != &o) CopyFrom(o);
    return *this;
}

// Shared by copy construction and assignment. The formats and the time stamp are not handled here,
// so an assigned dictionary keeps its own. The source must be another object, because the old
// content is deleted first.
void CDataDictionary::CopyFrom(const CDataDictionary& o)
{
    name = o.name;
    secondText = o.secondText;
    DeleteDefaultsSet();
    for (int i = 0; i < 3; ++i)
        if (o.defaultsSet[i]) defaultsSet[i] = new CFeatureDefaults(*o.defaultsSet[i]);
    DictionaryCopyAll<CDataFeature>(features, o.features);
    currentFeature = o.currentFeature;
}

// Each dictionary writes its formats when it is destroyed, temporary copies included, so the last
// one to go decides what the settings hold.
CDataDictionary::~CDataDictionary()
{
    RemoveAllFeatures();
    DeleteDefaultsSet();
    tProjCfg::Put("Units", "DD Time Format", static_cast<long>(timeFormat));
    tProjCfg::Put("Units", "DD Date Format", static_cast<long>(dateFormat));
}

void CDataDictionary::DeleteDefaultsSet()
{
    for (CFeatureDefaults*& d : defaultsSet) {
        delete d;
        d = nullptr;
    }
}

void CDataDictionary::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << name << secondText << currentFeature;
        features.Serialize(ar);
        return;
    }
    // The index is read before the features it refers to. It survives the load because
    // DictionaryLoadArray empties the array without touching the index.
    ar >> name >> secondText >> currentFeature;
    DictionaryLoadArray<CDataFeature>(ar, features, RUNTIME_CLASS(CDataFeature));
}

// Keeps the two formats, the last entry count and the process-wide code counter; a caller that
// wants codes to start again must also call ResetCodes.
void CDataDictionary::Reset()
{
    name.Empty();
    secondText.Empty();
    numberText.Empty();
    DeleteDefaultsSet();
    timeStamp = DictionaryFileTimeNow();
    RemoveAllFeatures();
}

CDataFeature* CDataDictionary::AddFeature()
{
    return DictionaryAppend(features, currentFeature, std::make_unique<CDataFeature>());
}

void CDataDictionary::AppendFeature(const CDataFeature& f)
{
    DictionaryAppend(features, currentFeature, std::make_unique<CDataFeature>(f));
}

void CDataDictionary::InsertFeatureAfterCurrent(const CDataFeature& f)
{
    DictionaryInsertAfter(features, currentFeature, std::make_unique<CDataFeature>(f));
}

void CDataDictionary::InsertFeatureAtCurrent(const CDataFeature& f)
{
    DictionaryInsertAt(features, currentFeature, std::make_unique<CDataFeature>(f));
}

void CDataDictionary::RemoveFeature(int index) { DictionaryRemove<CDataFeature>(features, currentFeature, index); }

void CDataDictionary::RemoveCurrentFeature() { RemoveFeature(currentFeature); }

void CDataDictionary::RemoveAllFeatures()
{
    DictionaryDeleteAll<CDataFeature>(features);
    currentFeature = 0;
}

int CDataDictionary::MoveFeature(int from, int to)
{
    return DictionaryMove(features, currentFeature, from, to) ? to : from;
}

void CDataDictionary::CopyFeature(int index, int position)
{
    DictionaryCopy<CDataFeature>(features, currentFeature, index, position);
}

void CDataDictionary::MoveCurrentFeatureUp()
{
    if (currentFeature > 0 && currentFeature < features.GetSize()) MoveFeature(currentFeature, currentFeature - 1);
}

void CDataDictionary::MoveCurrentFeatureDown()
{
    if (currentFeature >= 0 && currentFeature < features.GetSize() - 1) MoveFeature(currentFeature, currentFeature + 1);
}

CDataFeature* CDataDictionary::GetFeature(int index) const { return DictionaryAt<CDataFeature>(features, index); }

// Each feature is compared with all the others and reported at most once, so both sides of a clash
// are listed. "Road Sign A" and "roadsignB" clash, as both begin with "roadsign" once spaces and
// case are ignored. "Tree" and "Trees" do not, because a shorter name must match to its end. Two
// empty names clash.
bool CDataDictionary::CheckFeatureNames(CString& report) const
{
    bool result = true;
    int clashes = 0;
    int lengthBeforeEighth = report.GetLength();
    for (int i = 0; i < features.GetSize(); ++i) {
        const CString mine = RemoveSpaces(GetFeature(i)->name);
        for (int j = 0; j < features.GetSize(); ++j) {
            if (j == i) continue;
            const CString other = RemoveSpaces(GetFeature(j)->name);
            if (strncasecmp(mine.GetString(), other.GetString(), 8) != 0) continue;
            ++clashes;
            // Remembers the report's length just before the eighth name. Eight clashes are listed
            // in full; a ninth cuts the eighth off again and puts "..." in its place, leaving
            // seven names. Text that was in the report beforehand is kept.
            if (clashes == 8) lengthBeforeEighth = report.GetLength();
            if (clashes == 9) {
                report.Truncate(lengthBeforeEighth);
                report += "    ...\n";
                return false;
            }
            report += "    ";
            report += GetFeature(i)->name;
            report += "\n";
            result = false;
            break;
        }
    }
    return result;
}

// Codes go on from the counter's present value. After ResetCodes, one feature with one attribute
// and two options gets "0001", "0002", "0003" and "0004" in that order.
void CDataDictionary::RenumberCodes()
{
    for (int i = 0; i < features.GetSize(); ++i) {
        CDataFeature* f = GetFeature(i);
        f->SetCode(NextCode());
        f->RenumberCodes();
    }
}

void CDataDictionary::ResetCurrentAttributes()
{
    currentFeature = 0;
    for (int i = 0; i < features.GetSize(); ++i) GetFeature(i)->ResetCurrentAttribute();
}

void CDataDictionary::ConvertEmptyMenus()
{
    for (int i = 0; i < features.GetSize(); ++i) GetFeature(i)->ConvertEmptyMenus();
}

// The result is stored, not kept up to date: EntryCount shows later edits only after another call.
// Attributes themselves do not count, so two features and one menu of three options make 5.
void CDataDictionary::CountEntries()
{
    int total = features.GetSize();
    for (int i = 0; i < features.GetSize(); ++i) total += GetFeature(i)->CountMenuOptions();
    entryCount = total;
}

void CDataDictionary::ApplyDefaults(const CFeatureDefaults& source, int geometry)
{
    for (int i = 0; i < features.GetSize(); ++i) {
        CDataFeature* f = GetFeature(i);
        if (f->geometry == geometry) f->CopyDefaults(source);
    }
}

// ---- The archive file ---------------------------------------------------------------------------

bool StoreDataDictionary(const CDataDictionary& dictionary, const CString& path)
{
    const std::string target = path.str();
    // The temporary file lies in the same directory, so the rename stays within one file system,
    // and the process number keeps two programs from writing to the same temporary. Until the
    // rename the old file is untouched.
    const std::string temporary = target + ".tmp" + std::to_string(::getpid());
    try {
        CFile file(temporary.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        try {
            CArchive ar(&file, CArchive::store, 4096);
            // Serialize is not const because the same function also loads; its storing branch only
            // reads the members.
            const_cast<CDataDictionary&>(dictionary).Serialize(ar);
            // The order matters: closing the archive passes its last buffered bytes to the file,
            // which must then be flushed and closed before it takes the final name. An error in
            // any of these steps still ends in the clean-up below.
            ar.Close();
            file.Flush();
            file.Close();
        } catch (...) {
            file.Abort();
            throw;
        }
    } catch (const std::exception&) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool LoadDataDictionary(CDataDictionary& dictionary, const CString& path)
{
    CFile file;
    // A file that cannot be opened ends the call before the dictionary is touched, so its content
    // stays.
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::typeBinary)) return false;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        dictionary.Serialize(ar);
        ar.Close();
    } catch (const std::exception&) {
        // By now the old features may be gone and the new ones only partly read, so the remains
        // are dropped along with the two texts that may already have been read.
        dictionary.RemoveAllFeatures();
        dictionary.name.Empty();
        dictionary.secondText.Empty();
        return false;
    }
    return true;
}
