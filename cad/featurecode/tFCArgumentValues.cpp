/*
 * Reads typed arguments out of a code text into numbered slots, one argument per call.
 * ParseArgument tries the expected pairs in order and stops at the first that fills a slot, so a
 * caller repeats the call with the same position to read on. An unset number is marked by kNull
 * and an unset text by the empty string, which the Has and Get methods test.
 */
#include "cad/featurecode/tFCArgumentValues.h"

#include "engine/units/tConvert.h"

namespace {
// White space and digits as ASCII bytes: the bytes of a multibyte character are never taken for
// either, whatever the locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The token from the position up to the next space (or the end); the position moves behind it.
tString TakeToken(const tString& text, unsigned& position)
{
    const int space = text.Find(' ', static_cast<int>(position));
    const unsigned end = space < 0 ? static_cast<unsigned>(text.GetLength()) : static_cast<unsigned>(space);
    tString token = text.Mid(static_cast<int>(position), static_cast<int>(end - position));
    // The position stays on the space itself, so that a following akRest finds the blank it
    // requires.
    position = end;
    token.Trim(' ');
    return token;
}
} // namespace

tFCArgumentValues::tFCArgumentValues()
{
    // Zero is a valid argument, so an unset slot needs a value of its own.
    for (double& r : reals_)
        r = kNull;
}

int tFCArgumentValues::GetReal(int slot, double& out) const
{
    // On 0 the caller's variable is left untouched.
    if (!HasReal(slot))
        return 0;
    out = reals_[slot];
    return 1;
}

int tFCArgumentValues::GetText(int slot, tString& out) const
{
    if (!HasText(slot))
        return 0;
    out = texts_[slot];
    return 1;
}

int tFCArgumentValues::ParseArgument(const tExpected& expected, const tString& text, unsigned& position)
{
    const unsigned length = static_cast<unsigned>(text.GetLength());
    for (const auto& [kind, slot] : expected) {
        if (kind == akNumber || kind == akWord) {
            // Blanks skipped here stay skipped for the pairs that follow, even if this one does
            // not match.
            while (position < length && IsBlank(text[static_cast<int>(position)]))
                ++position;
            if (position >= length)
                continue;
            const char first = text[static_cast<int>(position)];
            if (kind == akNumber && first != '+' && first != '-' && !IsDigit(first))
                continue;
            // With " 12.5 left" and position 0, the blank is skipped, the token is "12.5" and the
            // position becomes 5.
            const tString token = TakeToken(text, position);
            if (token.IsEmpty())
                continue;
            if (kind == akWord) {
                texts_[slot] = token;
                return 1;
            }
            double value = kNull;
            // A number never overwrites a filled slot, whereas a word replaces the text before it.
            // A token refused here is already consumed, so the next pair starts behind it.
            if (tConvert::Real(tConvert::StandardToUserPunctuation(token), value) && !HasReal(slot)) {
                reals_[slot] = value;
                return 1;
            }
        } else if (kind == akRest) {
            if (position >= length || !IsBlank(text[static_cast<int>(position)]))
                continue;
            tString rest = text.Mid(static_cast<int>(position));
            rest.Trim(' ');
            if (!rest.IsEmpty() && !HasText(slot)) {
                texts_[slot] = rest;
                position = length;
                return 1;
            }
        }
    }
    return 0;
}
