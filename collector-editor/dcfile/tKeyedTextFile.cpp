/*
 * Loads a text file into memory as lines and cuts fields out of them on demand, using the
 * separator given at construction. A lookup walks the lines from the top and answers a copy of the
 * first match, or an empty line whose fields all come out empty, so callers can chain Field
 * without a test. BuildEdmList uses this to turn the fixed code sequence of a version kind into a
 * choice list.
 */
#include "collector-editor/dcfile/tKeyedTextFile.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace hobrin {

namespace keyedtext_detail {

tCharString Trim(const tCharString& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == tCharString::npos)
        return tCharString();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Lines longer than this are read in pieces, each piece a line.
constexpr std::size_t kLinePiece = 254;

}  // namespace keyedtext_detail

tCharString tKeyedTextLine::Field(int n) const
{
    if (n < 0 || separator_.empty())
        return tCharString();
    std::size_t start = 0;
    // Each pass moves start behind the next separator: in "a|b|c" field 1 starts at 2 and ends at
    // 3, giving "b".
    for (int k = 0; k < n; ++k) {
        const std::size_t p = text_.find(separator_[0], start);
        if (p == tCharString::npos)
            return tCharString();
        start = p + 1;
    }
    const std::size_t end = text_.find(separator_[0], start);
    return keyedtext_detail::Trim(text_.substr(start, end == tCharString::npos ? tCharString::npos : end - start));
}

tKeyedTextFile::tKeyedTextFile(const std::string& path, char separator) : separator_(separator)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    open_ = true;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The body runs at least once, so an empty line is kept and counts in LineAt's numbering;
        // 300 characters give two lines, of 254 and 46.
        do {
            lines_.push_back(line.substr(0, keyedtext_detail::kLinePiece));
            line.erase(0, std::min(line.size(), keyedtext_detail::kLinePiece));
        } while (!line.empty());
    }
}

tKeyedTextLine tKeyedTextFile::FindLine(const tCharString& key, int keyField) const
{
    const tCharString wanted = keyedtext_detail::Trim(key);
    for (const tCharString& text : lines_) {
        tKeyedTextLine line(text, separator_);
        if (line.Field(keyField) == wanted)
            return line;
    }
    return tKeyedTextLine(tCharString(), separator_);
}

tCharString tKeyedTextFile::LineAt(int n) const
{
    return n >= 0 && static_cast<std::size_t>(n) < lines_.size() ? lines_[static_cast<std::size_t>(n)] : tCharString();
}

std::unique_ptr<tCodeChoiceList> BuildEdmList(const std::string& path, int kind)
{
    const char* codes = "";
    switch (kind) {
    case 11:
    case 12:
    case 18:
    case 19:
        codes = "0102030407091011121314151617181920232425262728293031323338394041434445";
        break;
    case 13:
    case 14:
        codes = "010609101112131415";
        break;
    case 16:
        codes = "0113";
        break;
    case 17:
    case 20:
        codes = "01020304070910111213141516181910242526272829333941";
        break;
    case 21:
        codes = "01020305080910111213A4";
        break;
    case 22:
        codes = "01020304070910A1";
        break;
    default:
        break;
    }
    auto list = std::make_unique<tCodeChoiceList>();
    const tKeyedTextFile file(path, '|');
    if (!file.IsOpen())
        return list;
    // Codes are pairs of characters: "0113" asks for "01", then "13". A code without a line still
    // adds an entry, which keeps list positions in step with the codes.
    for (std::size_t i = 0; i + 1 < std::strlen(codes); i += 2) {
        const tKeyedTextLine line = file.FindLine(tCharString(codes + i, 2), 1);
        const tCharString value = line.Field(2);
        list->AddCode(value.empty() ? '\0' : value[0], line.Field(0));
    }
    return list;
}

}  // namespace hobrin
