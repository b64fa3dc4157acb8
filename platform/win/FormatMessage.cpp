/*
 * Expands a message template in one pass from left to right, collecting the text in a local
 * string. The caller's buffer receives text only after the whole template has been accepted. Every
 * failure leaves through one helper, which empties the buffer and sets the last error, so a caller
 * never sees a half-expanded message.
 */
#include "platform/win/FormatMessage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Leaves an empty string where the buffer has room for one, and returns the 0 that callers pass
// straight on.
DWORD Refuse(LONG error, LPSTR buffer, DWORD size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    SetLastError(static_cast<DWORD>(error));
    return 0;
}

}  // namespace

DWORD FormatMessage(DWORD flags, LPCSTR source, DWORD /*messageId*/, DWORD /*languageId*/, LPSTR buffer, DWORD size,
                    const LPCSTR* arguments, DWORD argumentCount)
{
    if (!(flags & FORMAT_MESSAGE_FROM_STRING) || !source || !buffer)
        return Refuse(ERROR_INVALID_PARAMETER, buffer, size);
    const bool ignoreInserts = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
    const std::string templ = source;
    std::string r;
    for (size_t i = 0; i < templ.size(); ++i) {
        const char c = templ[i];
        if (c != '%') {
            r += c;
            continue;
        }
        // A lone % at the very end is dropped.
        if (++i >= templ.size())
            break;
        const char d = templ[i];
        if (d >= '1' && d <= '9') {
            const size_t start = i - 1;
            int n = d - '0';
            // At most two digits belong to the number: "%123" is insert 12 followed by the
            // character 3.
            if (i + 1 < templ.size() && templ[i + 1] >= '0' && templ[i + 1] <= '9')
                n = n * 10 + (templ[++i] - '0');
            std::string insertFormat;
            if (i + 1 < templ.size() && templ[i + 1] == '!') {
                const size_t close = templ.find('!', i + 2);
                if (close == std::string::npos)
                    return Refuse(ERROR_INVALID_PARAMETER, buffer, size);
                insertFormat = templ.substr(i + 2, close - i - 2);
                // Leaves i on the closing mark; the loop's own increment then steps past it.
                i = close;
            }
            if (ignoreInserts) {
                // Copies the insert verbatim from its % to its last character, including any !fmt!
                // part.
                r += templ.substr(start, i + 1 - start);
                continue;
            }
            // n is at least 1 here, since the first digit is 1 to 9, so n - 1 cannot fall below
            // the array.
            if (n > static_cast<int>(argumentCount) || !arguments || !arguments[n - 1])
                return Refuse(ERROR_INVALID_PARAMETER, buffer, size);
            const char* arg = arguments[n - 1];
            if (insertFormat.empty()) {
                r += arg;
            } else {
                // Only a text's own format fits a text argument: "-" flags, a width, a precision, "s".
                size_t p = 0;
                bool left = false;
                while (p < insertFormat.size() && insertFormat[p] == '-') {
                    left = true;
                    ++p;
                }
                auto number = [&](size_t& value) {
                    while (p < insertFormat.size() && insertFormat[p] >= '0' && insertFormat[p] <= '9') {
                        // The cap keeps a long run of digits from overflowing the value.
                        value = std::min<size_t>(value * 10 + static_cast<size_t>(insertFormat[p] - '0'), 1u << 30);
                        ++p;
                    }
                };
                // Without a dot the precision stays npos and cuts nothing; a dot without digits
                // means 0 and empties the text. For "-6.3s" and "abcdef" the width is 6 and the
                // precision 3, which gives "abc" and three blanks.
                size_t width = 0, precision = std::string::npos;
                if (p < insertFormat.size() && insertFormat[p] == '0')  // zero padding is a number's
                    return Refuse(ERROR_INVALID_PARAMETER, buffer, size);
                number(width);
                if (p < insertFormat.size() && insertFormat[p] == '.') {
                    ++p;
                    precision = 0;
                    number(precision);
                }
                // The "s" must be the last character; a format that ends early fails the first
                // test, so nothing is read past its end.
                if (p + 1 != insertFormat.size() || insertFormat[p] != 's')
                    return Refuse(ERROR_INVALID_PARAMETER, buffer, size);
                // Tested before padding, so a huge width is refused without building a huge
                // string.
                if (width >= size)
                    return Refuse(ERROR_INSUFFICIENT_BUFFER, buffer, size);
                std::string piece(arg);
                if (precision < piece.size())
                    piece.resize(precision);
                if (piece.size() < width)
                    piece.insert(left ? piece.size() : 0, width - piece.size(), ' ');
                r += piece;
            }
        } else if (d == '0') {
            break;
        } else if (d == 'n') {
            r += "\r\n";
        } else if (d == 't') {
            r += '\t';
        } else if (d == 'r') {
            r += '\r';
        } else if (d == 'b') {
            r += ' ';
        } else {
            r += d;
        }
        // Stops early once the text is too long. The copied-insert and plain-character branches
        // skip this test with continue, so it is repeated after the loop.
        if (r.size() >= size)
            return Refuse(ERROR_INSUFFICIENT_BUFFER, buffer, size);
    }
    // Equal is already too long, because the final zero needs a byte: a size of 4 holds "abc", and
    // a size of 0 refuses even an empty text.
    if (r.size() >= size)
        return Refuse(ERROR_INSUFFICIENT_BUFFER, buffer, size);
    std::memcpy(buffer, r.data(), r.size());
    buffer[r.size()] = '\0';
    return static_cast<DWORD>(r.size());
}
