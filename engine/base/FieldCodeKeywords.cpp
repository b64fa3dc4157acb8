// Field code keyword tables.
#include "engine/base/FieldCodeKeywords.h"

#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"

#include <array>

namespace {

// Maps a numeric field code to its keyword text and uses these keywords to test words, search
// format texts and resolve the folder prefix of include file names. A code is turned into a text
// number through a table of runs, the text is loaded, and the result is cached in one of two
// tables shared by the whole process. The tests and the prefix expansion go through the lower-case
// table, so their input must be lower case or is lowered first. Resetting empties the cache, and
// the next request loads the text again.
struct FieldCodeRun {
    int firstCode;
    int lastCode;
    unsigned firstText;
};

// Text numbers by field code: code a to b take texts x, x+1, ... Codes 36 to 40 are reserved and
// have no keyword.
constexpr FieldCodeRun kFieldCodeRuns[] = {
    {0, 2, 354}, {3, 3, 1385}, {4, 4, 357}, {5, 5, 59472}, {6, 7, 1383}, {8, 8, 1772}, {9, 13, 358},
    {14, 17, 422}, {18, 22, 363}, {23, 25, 463}, {26, 34, 454}, {35, 35, 368},
    {41, 42, 466}, {43, 43, 429}, {44, 46, 426}, {47, 47, 50569}, {48, 48, 369}, {49, 49, 371},
    {50, 50, 370}, {51, 51, 372}, {52, 54, 50570}, {55, 60, 373}, {61, 61, 382}, {62, 62, 384},
    {63, 63, 2156}, {64, 65, 385}, {66, 66, 578}, {67, 67, 50243}, {68, 69, 2141}, {70, 74, 388},
    {75, 78, 2143}, {79, 79, 384}, {80, 84, 2148}, {85, 86, 393}, {87, 90, 396}, {91, 91, 395},
    {92, 92, 50542}, {93, 98, 2209}, {99, 102, 65000}, {103, 103, 65022}, {104, 109, 468},
    {110, 110, 433}, {111, 111, 436}, {112, 113, 434}, {114, 114, 437}, {115, 115, 432},
    {116, 121, 438}, {122, 122, 446}, {123, 124, 444}, {125, 125, 65034}, {126, 126, 379},
    {127, 132, 448}, {133, 134, 8951}, {135, 140, 59473}, {141, 147, 1386}, {148, 148, 8897},
    {149, 150, 576}, {151, 151, 1740}, {152, 161, 1393}, {162, 162, 8898}, {163, 163, 1770},
    {164, 164, 1769}, {165, 165, 1771}, {166, 169, 1765}, {170, 170, 403}, {171, 171, 402},
    {172, 174, 404}, {175, 176, 415}, {177, 177, 414}, {178, 178, 408}, {179, 179, 418},
    {180, 180, 407}, {181, 181, 401}, {182, 182, 400}, {183, 183, 411}, {184, 184, 1613},
    {185, 185, 419}, {186, 186, 413}, {187, 187, 420}, {188, 188, 447}, {189, 189, 59165},
    {191, 191, 383}, {192, 193, 381}, {194, 194, 388}, {195, 195, 399}, {196, 196, 412},
    {197, 197, 474}, {198, 198, 59146},
};

// This code sits in the gap between the runs ending at 189 and starting at 191, so it has no text
// number and its keyword is fixed in FieldCodeKeyword.
constexpr int kFieldCodeEnglish = 190;

// Both arrays are indexed directly by field code. An empty string marks an entry that still has to
// be loaded, so no separate flag is kept.
struct FieldCodeTables {
    std::array<tString, kFieldCodeCount> display;
    std::array<tString, kFieldCodeCount> matching;
};

// The tables are built on the first call, so static constructors elsewhere can ask for keywords
// whatever the initialisation order.
FieldCodeTables& FieldCodeTablesState()
{
    static FieldCodeTables tables;
    return tables;
}

}  // namespace

unsigned FieldCodeTextNumber(int code)
{
    // A code's offset within its run is added to the run's first text. Code 10 falls in the run 9
    // to 13 starting at 358, which gives 358 + 1 = 359.
    for (const auto& run : kFieldCodeRuns)
        if (code >= run.firstCode && code <= run.lastCode) return run.firstText + static_cast<unsigned>(code - run.firstCode);
    return 0;
}

// The pointer refers to the table's own entry: it stays valid for the life of the process, but its
// content goes empty on a reset, and writing through it changes the cached keyword.
tString* FieldCodeKeyword(int code, int table)
{
    if (code < 0 || code >= kFieldCodeCount) return nullptr;
    FieldCodeTables& t = FieldCodeTablesState();
    tString& entry = table ? t.matching[static_cast<size_t>(code)] : t.display[static_cast<size_t>(code)];
    if (!entry.IsEmpty()) return &entry;
    entry = code == kFieldCodeEnglish ? tString("English") : tString(LoadStr(FieldCodeTextNumber(code)));
    // Lowering happens once, at load time, so callers can compare against this table without
    // folding the keyword again.
    if (table) entry = entry.Lower();
    return &entry;
}

// An empty word equals a keyword that could not be loaded, and the answer is then 1; IsFieldCode
// differs in exactly this case.
int IsFieldCodeKeyword(const tString& word, int code)
{
    const tString* keyword = FieldCodeKeyword(code, 1);
    return keyword && word.Compare(keyword->GetString()) == 0 ? 1 : 0;
}

void ResetFieldCodeKeywords()
{
    FieldCodeTables& t = FieldCodeTablesState();
    for (auto& e : t.display) e.Empty();
    for (auto& e : t.matching) e.Empty();
}

bool IsFieldCode(const tString& nameKey, int code)
{
    const tString* keyword = FieldCodeKeyword(code, 1);
    return keyword && !keyword->IsEmpty() && nameKey.Compare(keyword->GetString()) == 0;
}

bool HasFieldCode(const tString& text, int code)
{
    const tString* keyword = FieldCodeKeyword(code, 1);
    if (!keyword || keyword->IsEmpty()) return false;
    // This is a plain substring search, so the keyword is also found inside a longer word.
    return text.Lower().Find(keyword->GetString()) >= 0;
}

// If the keyword of code 0 were "sys", "<Sys>\a\b.txt" would become "Sys:\a\b.txt", then the rest
// "a\b.txt", and finally "a/b.txt" joined to the system folder.
bool ExpandIncludeFileName(tString& name)
{
    if (name.IsEmpty()) return false;
    const int first = name.FindOneOfFrom("<", 0);
    // The opening bracket is blanked rather than removed; the trim below then drops it, which
    // leaves the keyword at position 0, where the prefix test expects it.
    if (first < name.GetLength() && name.Strip(tString::StripLeading, " ", true)[0] == '<') name.SetAt(first, ' ');
    const int close = name.Find('>');
    if (close >= 0) name.SetAt(close, ':');
    name.Trim(' ');

    const tString lower = name.Lower();
    static const int kPrefixCodes[] = {197, 0, 1};
    for (int code : kPrefixCodes) {
        const tString* keyword = FieldCodeKeyword(code, 1);
        if (!keyword || keyword->IsEmpty() || lower.Find(keyword->GetString()) != 0) continue;
        // The rest is cut from the name itself and not from the lowered copy, so its letter case
        // survives.
        tString rest = name.Mid(keyword->GetLength());
        // A keyword that is also a qualifier ends without the colon: the colon after it (the
        // closing bracket's) goes with it. Then one separator; the rest's backslashes (templates
        // written for the Windows folders) become this system's separator.
        if ((*keyword)[keyword->GetLength() - 1] != ':' && !rest.IsEmpty() && rest[0] == ':') rest = rest.Mid(1);
        if (!rest.IsEmpty() && (rest[0] == '\\' || rest[0] == '/')) rest = rest.Mid(1);
        rest = rest.Replace("\\", "/");
        const tString folder = code == 197 ? tOSDirectory::Home()
                             : code == 0   ? tOSDirectory::System()
                                           : tOSDirectory::CurrentProject();
        name = tOSFile::Join(folder, rest);
        return true;
    }
    // Without a known prefix the name still counts as usable, and it keeps the bracket replacement
    // and trimming done above.
    return true;
}
