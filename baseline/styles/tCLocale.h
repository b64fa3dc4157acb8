#pragma once
// Numbers of stored styles are written and read in the C locale, whatever locale the process runs
// in (the front end sets the user's at start-up, whose decimal comma would break the
// comma-separated filter texts). The scope switches the calling thread to the C locale and back.
#include <locale.h>

class tCLocaleScope {
public:
    tCLocaleScope() : previous_(uselocale(CLocale())) {}
    ~tCLocaleScope() { uselocale(previous_); }
    tCLocaleScope(const tCLocaleScope&) = delete;
    tCLocaleScope& operator=(const tCLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};
