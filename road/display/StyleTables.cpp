/*
 * Serves numbered point, line and text styles through a cache of one record per table, so that
 * reading the same number again does not go back to the paged array. The three kinds share the
 * same read, write and find-or-add code on raw bytes, and the typed functions only choose the
 * table. Nothing can be stored until a table's handle has been set.
 */
#include "road/display/StyleTables.h"

#include <algorithm>

namespace {

struct TStyleTables {
    TStyleTable point, line, text;
    TStyleTables()
    {
        point.Limit = 10000;
        point.RecordSize = PointStyleRecordSize;
        line.Limit = 10000;
        line.RecordSize = LineStyleRecordSize;
        text.Limit = 20000;
        text.RecordSize = TextStyleRecordSize;
        // The cache size set here is also the number of bytes copied and compared below, so
        // RecordSize has to equal the size of the record type.
        for (TStyleTable* t : {&point, &line, &text})
            t->Cache.assign(static_cast<size_t>(t->RecordSize), 0);
    }
};

TStyleTables& Tables()
{
    static TStyleTables tables;
    return tables;
}

void GetStyle(TStyleTable& t, int number, void* record)
{
    if (number < 1 || number > t.Count)
        number = 1;
    // CacheNumber 0 matches no entry number, so the first read after a reset always loads.
    if (number != t.CacheNumber) {
        if (t.Handle == 0)
            std::fill(t.Cache.begin(), t.Cache.end(), 0);
        else
            PagedArrayGet(t.Handle, number, t.Cache.data());
        t.CacheNumber = number;
    }
    std::memcpy(record, t.Cache.data(), t.Cache.size());
}

void PutStyle(TStyleTable& t, int number, const void* record)
{
    // The displayers hold the old content of this style; 0 makes them load it again.
    if (number == t.Applied)
        t.Applied = 0;
    if (t.Handle == 0)
        return;
    PagedArrayPut(t.Handle, number, record);
    // The cache follows the write, or a read of the same number could return the former record.
    std::memcpy(t.Cache.data(), record, t.Cache.size());
    t.CacheNumber = number;
}

bool FindOrAddStyle(TStyleTable& t, const std::uint8_t* working, void (*setCurrent)(int))
{
    if (t.Handle == 0)
        return false;
    std::vector<std::uint8_t> entry(t.Cache.size());
    for (int i = 1; i <= t.Count; ++i) {
        GetStyle(t, i, entry.data());
        // Styles are equal only byte for byte, and the lowest matching number wins.
        if (std::memcmp(entry.data(), working, entry.size()) == 0) {
            setCurrent(i);
            return true;
        }
    }
    if (t.Count >= t.Limit)
        return false;
    // With 5 entries and no match, Count becomes 6, style 6 becomes current and the working record
    // is stored there.
    ++t.Count;
    setCurrent(t.Count);
    PutStyle(t, t.Count, working);
    return true;
}

} // namespace

TStyleTable& PointStyleTable() { return Tables().point; }
TStyleTable& LineStyleTable() { return Tables().line; }
TStyleTable& TextStyleTable() { return Tables().text; }

// Assigns a fresh set into the same object: the limits and record sizes come back from the
// constructor, and references handed out earlier stay valid.
void ResetStyleTables() { Tables() = TStyleTables(); }

void GetPointStyle(int number, TPointStyleRec& record) { GetStyle(Tables().point, number, &record); }
void GetLineStyle(int number, TLineStyleRec& record) { GetStyle(Tables().line, number, &record); }
void GetTextStyle(int number, TTextStyleRec& record) { GetStyle(Tables().text, number, &record); }
void PutPointStyle(int number, const TPointStyleRec& record) { PutStyle(Tables().point, number, &record); }
void PutLineStyle(int number, const TLineStyleRec& record) { PutStyle(Tables().line, number, &record); }
void PutTextStyle(int number, const TTextStyleRec& record) { PutStyle(Tables().text, number, &record); }

bool FindOrAddPointStyle()
{
    TPointStyleRecord working;
    GetCurrentPointAttributes(working);
    return FindOrAddStyle(Tables().point, working.data(), &SetCurrentPointStyle);
}

bool FindOrAddLineStyle()
{
    TLineStyleRecord working;
    GetCurrentLineAttributes(working);
    return FindOrAddStyle(Tables().line, working.data(), &SetCurrentLineStyle);
}

bool FindOrAddTextStyle()
{
    TTextStyleRecord working;
    GetCurrentTextStyleRecord(working);
    return FindOrAddStyle(Tables().text, working.data(), &SetCurrentTextStyle);
}
