/*
 * Carries library items over the clipboard as library source text, with a separate clipboard
 * format for each kind of item. Copying writes the items' source below a version line, converts it
 * to ANSI and puts it on the clipboard. Pasting reads the text of one format, parses it into a
 * temporary library and returns copies of the items of the wanted kind. These belong to the caller
 * and are not added to the target library here, though they already point to it.
 */
#include "feature-editor/ui/FeatureCodeClipboard.h"

#include "feature-editor/source/Parser.h"
#include "feature-editor/undo/Undo.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Clipboard.h"
#include "platform/win/CodePage.h"

#include <cstring>

namespace {

const char* const kSourceVersion = "VERSION FC SRCLIB C";

// The clipboard open for the scope of one transfer.
class OpenedClipboard {
public:
    // A failed open raises before the object exists, so the destructor closes only a clipboard
    // that was opened.
    OpenedClipboard()
    {
        if (!OpenClipboard(nullptr))
            throw Exception("Cannot open clipboard");
    }
    ~OpenedClipboard() { CloseClipboard(); }
    // A copy would close the clipboard a second time.
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

template <class T>
void copyItems(const std::vector<T*>& items, unsigned format)
{
    TStringList lines;
    // The version line heads the text even when there are no items, so what is copied has the form
    // of a library source.
    lines.Add(kSourceVersion);
    for (const T* item : items) {
        TStringList source;
        item->WriteSource(source);
        for (const std::string& line : source.Items())
            lines.Add(line);
    }
    PutClipboardText(JoinLines(lines, '\n'), format);
}

// The member pointer picks the list of the parsed library that holds items of type T; items of
// other kinds in the text are ignored.
template <class T, class List>
std::vector<std::unique_ptr<T>> pasteItems(unsigned format, TFeatureCodeLibrary* library, List TFeatureCodeLibrary::*list)
{
    const std::unique_ptr<TStringList> lines = SplitLines(GetClipboardText(format), '\n');
    TFeatureCodeLibrary parsed;
    parsed.Silent = true;
    ParseLibrarySource(*lines, parsed);
    std::vector<std::unique_ptr<T>> result;
    for (const auto& item : parsed.*list) {
        // The parsed library is destroyed on return together with its items, hence the copies.
        // Their Library pointer is set to the target so that it cannot refer to the temporary one.
        std::unique_ptr<T> copy = CopyItem(*item);
        copy->Library = library;
        result.push_back(std::move(copy));
    }
    return result;
}

// Asking for a format does not need the clipboard to be open.
bool has(unsigned format) { return IsClipboardFormatAvailable(format) != 0; }

} // namespace

// Separators stand only between lines: a, b, c gives "a\nb\nc", and a single line has none.
std::string JoinLines(const TStringList& lines, char separator)
{
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0)
            text += separator;
        text += lines[i];
    }
    return text;
}

std::unique_ptr<TStringList> SplitLines(const std::string& text, char separator)
{
    auto list = std::make_unique<TStringList>();
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        list->Add(text.substr(start, at - start));
        start = at + 1;
    }
    return list;
}

void PutClipboardText(const std::string& text, unsigned format)
{
    const std::string bytes = win::Utf8ToAnsiFile(text);
    // One byte more than the text holds the terminating zero, at which GetClipboardText stops
    // reading.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (!block)
        throw Exception("Out of memory");
    char* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(block);
    try {
        OpenedClipboard open;
        // This removes the data of all formats, so a copy of line styles also replaces feature
        // codes copied earlier.
        EmptyClipboard();
        // Once this succeeds the system owns the block and it must not be freed here.
        if (!SetClipboardData(format, block))
            throw Exception("Cannot put the data on the clipboard");
    } catch (...) {
        // Reached only while the block is still ours: either the clipboard did not open or it
        // refused the data. The clipboard, if opened, is closed by then.
        GlobalFree(block);
        throw;
    }
}

std::string GetClipboardText(unsigned format)
{
    OpenedClipboard open;
    HGLOBAL block = GetClipboardData(format);
    // No data in this format gives an empty text, not an exception.
    if (!block)
        return std::string();
    const char* p = static_cast<const char*>(GlobalLock(block));
    const size_t size = GlobalSize(block);
    // The block can be larger than the text, so reading ends at the first zero or at the block's
    // size. The bytes are copied out before unlocking; the block stays the clipboard's and is not
    // freed.
    std::string bytes = p ? std::string(p, strnlen(p, size)) : std::string();
    GlobalUnlock(block);
    return win::AnsiFileToUtf8(bytes);
}

void CopyFeatureCodesToClipboard(const std::vector<TFeatureCode*>& items) { copyItems(items, cfFeatureCodes); }
void CopyPointStylesToClipboard(const std::vector<TPointStyle*>& items) { copyItems(items, cfPointStyles); }
void CopyLineStylesToClipboard(const std::vector<TLineStyle*>& items) { copyItems(items, cfLineStyles); }
void CopyAnnotationStylesToClipboard(const std::vector<TAnnotationStyle*>& items)
{
    copyItems(items, cfAnnotationStyles);
}
void CopyControlCodesToClipboard(const std::vector<TControlCode*>& items) { copyItems(items, cfControlCodes); }

bool ClipboardHasFeatureCodes() { return has(cfFeatureCodes); }
bool ClipboardHasPointStyles() { return has(cfPointStyles); }
bool ClipboardHasLineStyles() { return has(cfLineStyles); }
bool ClipboardHasAnnotationStyles() { return has(cfAnnotationStyles); }
bool ClipboardHasControlCodes() { return has(cfControlCodes); }
bool ClipboardHasItems()
{
    return ClipboardHasFeatureCodes() || ClipboardHasPointStyles() || ClipboardHasLineStyles() ||
           ClipboardHasAnnotationStyles() || ClipboardHasControlCodes();
}

std::vector<std::unique_ptr<TFeatureCode>> PasteFeatureCodes(TFeatureCodeLibrary* library)
{
    auto items = pasteItems<TFeatureCode>(cfFeatureCodes, library, &TFeatureCodeLibrary::FeatureCodes);
    // The point and join parts hold library pointers of their own, which pasteItems does not set.
    for (auto& fc : items)
        fc->Point.Library = fc->Join.Library = library;
    return items;
}
std::vector<std::unique_ptr<TPointStyle>> PastePointStyles(TFeatureCodeLibrary* library)
{
    return pasteItems<TPointStyle>(cfPointStyles, library, &TFeatureCodeLibrary::PointStyles);
}
std::vector<std::unique_ptr<TLineStyle>> PasteLineStyles(TFeatureCodeLibrary* library)
{
    return pasteItems<TLineStyle>(cfLineStyles, library, &TFeatureCodeLibrary::LineStyles);
}
std::vector<std::unique_ptr<TAnnotationStyle>> PasteAnnotationStyles(TFeatureCodeLibrary* library)
{
    return pasteItems<TAnnotationStyle>(cfAnnotationStyles, library, &TFeatureCodeLibrary::AnnotationStyles);
}
std::vector<std::unique_ptr<TControlCode>> PasteControlCodes(TFeatureCodeLibrary* library)
{
    return pasteItems<TControlCode>(cfControlCodes, library, &TFeatureCodeLibrary::ControlCodes);
}
