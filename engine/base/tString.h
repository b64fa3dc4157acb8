#pragma once
// tString: the suite's string, passed by value across every library interface, and
// tArrayOfStrings, a sortable array of them.
//
// tString is a CString (UTF-8 bytes; lengths and positions count bytes) with a second buffer that
// derived classes use for a form of the text made on demand (the wide copy of a Unicode string is
// one). The second buffer belongs to one object only: copies start without it, assignment frees it,
// and it is remade afresh at every request so that a form of an earlier text is never handed out.
//
// Unlike CString's members of the same names, Mid, Replace and the other text operations below
// answer a new tString and leave the string unchanged; Truncate and AppendFormat change it.
#include "platform/mfc/CArray.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class tString : public CString {
public:
    tString() = default;
    tString(const char* s) : CString(s) {}
    tString(const char* s, int n) : CString(s, n) {}
    tString(const CString& s) : CString(s) {}
    tString(CString&& s) noexcept : CString(std::move(s)) {}
    tString(const std::string& s) : CString(s) {}
    tString(std::string_view s) : CString(s) {}
    // The character repeated n times; empty for the NUL character.
    tString(char ch, int repeat) : CString(ch, repeat) {}
    tString(const tString& o) : CString(o) {}
    tString(tString&& o) noexcept : CString(std::move(o)) {}
    virtual ~tString();

    tString& operator=(const tString& o);
    tString& operator=(tString&& o) noexcept;
    tString& operator=(const CString& o);
    tString& operator=(const char* s);

    // Substring by start and count, or from the start to the end; empty when the start lies past
    // the end. A negative start counts as 0.
    tString Mid(int start, int count) const;
    tString Mid(int start) const;

    // Upper-case and lower-case copies.
    tString Upper() const;
    tString Lower() const;

    // Searches. FindFrom and FindOneOfFrom answer the string's length when nothing is found and -1
    // when the start lies past the end (a start equal to the length finds nothing but the empty
    // text). The reverse searches answer the length when nothing is found.
    int FindFrom(const char* text, int start) const;
    int ReverseFindFrom(const char* text, int last) const;
    int FindOneOfFrom(const char* set, int start) const;
    int ReverseFindOneOfFrom(const char* set, int last) const;

    // Keeps the first n bytes when n is below the length; answers the resulting length.
    int Truncate(int n);

    // Strip modes: the text is a set of characters when asSet is true, otherwise a substring.
    enum StripMode { StripLeading = 0, StripTrailing = 1, StripBoth = 2, StripCollapse = 3, StripAll = 4 };
    tString Strip(int mode, const char* text, bool asSet) const;

    // Every occurrence of search replaced, left to right, without overlap and without rescanning
    // the inserted text; an empty search text changes nothing.
    tString Replace(const char* search, const char* replacement) const;
    // The first occurrence replaced; an empty search text puts the replacement in front.
    tString ReplaceFirst(const char* search, const char* replacement) const;
    // Every character of the set replaced by one character; the length never changes.
    tString ReplaceAnyOf(const char* set, char replacement) const;

    // Pad modes: fill on the right, on the left, or split (the smaller half on the left). A text
    // as long as the width or longer comes back unchanged.
    enum PadMode { PadRight = 0, PadLeft = 1, PadCentre = 2 };
    tString Pad(int width, int mode, char fill = ' ') const;

    // The field that starts at the byte position pos, up to the next character of separators (each
    // whole UTF-8 character of that text is one separator) or the end: every separator ends one
    // field, so adjacent separators give empty fields. The position moves past the separator that
    // ended the field (one past the end after the last field). Answers 0, with field and position
    // untouched, once the position lies past the end; a position equal to the length gives one
    // last empty field.
    int NextField(const char* separators, unsigned& pos, tString& field) const;

    // Formats with printf rules and appends to the string itself; answers the string's text. The
    // formatted part is cut to 4095 bytes.
    const char* AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

protected:
    // The second buffer: MakeSecondBuffer frees the one held and makes a new block of the given
    // size (zero-filled); SecondBuffer answers the block held (null when none).
    void* MakeSecondBuffer(std::size_t bytes);
    void* SecondBuffer() const { return second_.get(); }
    void FreeSecondBuffer() { second_.reset(); }

private:
    std::unique_ptr<unsigned char[]> second_;
};

// An array of tString that grows as CArray does and sorts in eight orders.
class tArrayOfStrings : public CArray<tString, tString> {
public:
    tArrayOfStrings() = default;
    tArrayOfStrings(const tArrayOfStrings& o) : CArray() { Copy(o); }
    tArrayOfStrings& operator=(const tArrayOfStrings& o)
    {
        Copy(o);
        return *this;
    }
    ~tArrayOfStrings() override = default;

    // Sort orders: byte codes, letters' case ignored, locale collation, and locale collation with
    // case ignored; each ascending (even) or descending (odd). Another order leaves the array as it
    // is. The sort is not stable.
    enum SortOrder {
        SortCodes = 0, SortCodesDescending = 1,
        SortNoCase = 2, SortNoCaseDescending = 3,
        SortCollate = 4, SortCollateDescending = 5,
        SortCollateNoCase = 6, SortCollateNoCaseDescending = 7
    };
    void Sort(int order);
    // Keeps the first of every group of equal texts, in order; with ignoreCase set, texts that
    // differ only in letter case are equal.
    void RemoveDuplicates(int ignoreCase);
    // Removes count texts from index on (fewer when the array ends before).
    void RemoveRange(int index, int count);
};
