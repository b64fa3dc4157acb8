#pragma once
// The editor's shared rules and text functions: whether a typed feature code, style name, control
// code or attribute name is acceptable, the colour name table that styles store, and the small
// text functions of the model, the exports and the measurement values.
//
// Texts are UTF-8; where a rule walks a text byte by byte, the bytes of a character above 127
// pass together and count as acceptable (except the few named below).
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ListViews.h"

#include <cstddef>

#include <string>
#include <vector>

class TStrings;

bool IsValidFeatureCode(const std::string& s);
bool IsValidAttributeName(const std::string& s);
bool IsValidStyleName(const std::string& s);
bool IsValidControlCode(const std::string& s);

// The 18 entries "<display name>|<colour identifier>"; built on first use from the language
// library (messages 22061 to 22078), once the language library is loaded.
const std::vector<std::string>& ColourNames();
// The colour of the first entry whose text, upper-cased, begins with the name upper-cased; black
// for an empty or unknown name.
TColor ColourFromName(const std::string& name);
// The text of an entry before its first "|"; empty when it has none.
std::string ColourDisplayName(const std::string& entry);

// Every "!", "$" and "%" removed with the digits right after it, then the outer spaces.
std::string StripParameterMarkers(const std::string& s);
// The text after the "~" of the first line that holds message 22057 (upper-cased), spaces and one
// pair of outer double quotes removed; message 22058 when no line qualifies or the text is empty.
std::string ExpressionName(const TStrings& lines);
bool IsSingleDigit(const std::string& s);
bool IsPlainNumber(const std::string& s);
std::string RemoveSpaces(const std::string& s);
std::string ReplaceAllChars(char from, char to, const std::string& s);
// Every ASCII byte other than a letter or digit replaced by "_"; other characters kept.
std::string MakeIdentifier(const std::string& s);
// The smallest 1-based position of any of the characters in s; 0 when none occurs.
int FirstPosOfAny(const std::string& chars, const std::string& s);
// Four decimals with the locale's separator, then up to three trailing zeros cut (FormatFixed4Dot,
// with ".", is the measurement's).
std::string FormatFixed4(long double value);

// The control at index of an array of controls (list views, menu items, toolbar buttons), or null
// when index lies outside it.
template <class T, std::size_t N>
T* PickByIndex(int index, T* const (&items)[N])
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? items[index] : nullptr;
}

// Scrolls the item's list so that the item, when out of view, becomes the first visible row;
// nothing for no item or an item without a neighbour.
inline void ScrollIntoView(TListItem* item)
{
    TListView* list = item ? item->ListView() : nullptr;
    if (!list || list->Count() < 2 || item->Index() < 0)
        return;
    list->MakeVisible(item, true);
}
