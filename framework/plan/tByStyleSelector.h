#pragma once
// Selection by style: fills a selection set with the records of the open project that use the
// named point, line or text styles.
#include <string>
#include <vector>

class tEntityStyleLib;
class tSelectionSet;

class tByStyleSelector {
public:
    enum tStyleType { PointStyles = 1, LineStyles = 2, TextStyles = 3 };

    // With `byLayer` set, records drawn by layer (style 0) whose layer names one of the styles are
    // selected too. `reserved` is kept for callers and changes nothing.
    tByStyleSelector(tSelectionSet& set, int byLayer, int reserved);
    // The style library of a kind; null for another kind.
    static tEntityStyleLib* StyleLib(int kind);
    // Appends the records of the kind's tables that use the named styles (names that name no
    // style are passed over); answers how many were appended. `flag` is kept for callers.
    int Select(int kind, const std::vector<std::string>& names, int flag);

private:
    tSelectionSet& set_;
    int byLayer_;
    int reserved_;
};
