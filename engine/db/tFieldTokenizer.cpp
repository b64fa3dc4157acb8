/*
 * Walks a text with one saved position, cutting a field at each delimiter that lies outside double
 * quotes. The integer and real readers go through NextField, so mixed calls consume the same
 * sequence. A result of 0 rewinds the position, so a caller must stop there or it reads the text
 * again. The two free functions then strip the quotes or brackets that fields keep.
 */
#include "engine/db/tFieldTokenizer.h"

#include <cstdlib>
#include <cstring>

tFieldTokenizer::tFieldTokenizer(const CString& text) : text_(text), delimiters_(","), skipBlanks_(1) {}

tFieldTokenizer::tFieldTokenizer(const CString& text, const CString& delimiters, int skipBlanks)
    : text_(text), delimiters_(delimiters), skipBlanks_(skipBlanks)
{
}

void tFieldTokenizer::SetText(const CString& text)
{
    text_ = text;
    position_ = 0;
}

int tFieldTokenizer::NextField(CString& field)
{
    const int length = text_.GetLength();
    if (position_ >= length) {
        position_ = 0;
        return 0;
    }
    if (skipBlanks_) {
        while (position_ < length && (text_[position_] == ' ' || text_[position_] == '\t'))
            ++position_;
        // Blanks alone after the last delimiter count as the end, not as an empty field.
        if (position_ >= length) {
            position_ = 0;
            return 0;
        }
    }
    const int start = position_;
    while (position_ < length) {
        char c = text_[position_];
        if (c == '"') {
            int close = position_ + 1;
            while (close < length && text_[close] != '"')
                ++close;
            if (close >= length) {
                position_ = 0;
                return 0;
            }
            // Jumps past the closing quote, so delimiters inside are never tested: a,"b,c",d gives
            // three fields, the second being "b,c" with its quotes.
            position_ = close + 1;
            continue;
        }
        // strchr also matches the terminating null, so an embedded null character must be excluded
        // or it would end the field.
        if (c != '\0' && std::strchr(delimiters_.GetString(), c))
            break;
        ++position_;
    }
    field = CString(text_.GetString() + start, position_ - start);
    // Steps over the delimiter. With commas, "a,,b" yields an empty middle field, while "a,"
    // yields only "a" because the position then equals the length.
    ++position_;
    return 1;
}

int tFieldTokenizer::NextInt(int& value)
{
    CString field;
    if (!NextField(field))
        return 0;
    // Text without a leading number gives 0 and still counts as success.
    value = std::atoi(field.GetString());
    return 1;
}

int tFieldTokenizer::NextReal(double& value)
{
    CString field;
    if (!NextField(field))
        return 0;
    value = std::atof(field.GetString());
    return 1;
}

namespace {
int fieldTokenizerTakeBetween(CString& text, char open, char close)
{
    const char* s = text.GetString();
    const char* first = std::strchr(s, open);
    if (!first)
        return 0;
    const char* second = std::strchr(first + 1, close);
    if (!second)
        return 0;
    text = CString(first + 1, static_cast<int>(second - first - 1));
    return 1;
}
}  // namespace

int TakeQuotedPart(CString& text)
{
    return fieldTokenizerTakeBetween(text, '"', '"');
}

int TakeBracketedPart(CString& text)
{
    return fieldTokenizerTakeBetween(text, '[', ']');
}
