/*
 * One set of warning bits serves the whole process, kept in a function-local static that is built
 * on first use. Class words are looked up by exact comparison, so a capital letter makes a word
 * unknown.
 */
#include "cad/featurecode/tFCWarnings.h"

tFCWarnings& tFCWarnings::Global()
{
    static tFCWarnings warnings;
    return warnings;
}

unsigned tFCWarnings::WordBits(const std::string& word)
{
    static const struct {
        const char* word;
        unsigned bits;
    } kWords[] = {{"unprocessedentity", kUnprocessedEntity}, {"pointstyle", kPointStyle},
                  {"linestyle", kLineStyle},                 {"textstyle", kTextStyle},
                  {"pointattrib", kPointAttrib},             {"lineattrib", kLineAttrib},
                  {"textattrib", kTextAttrib},               {"all", kAtStart}};
    for (const auto& w : kWords)
        if (word == w.word)
            return w.bits;
    return 0;
}
