#pragma once
// The styles of an interface file's "LINETYPE", "SYMBOL" and "PARAMETERS" values. Each kind of
// style has a cache of the styles the import has made: a definition whose style equals a
// cached one (every field but the id and the name) shares it, any other adds a new style to the
// project's library under a free name made from a numbered pattern. Sizes on paper are stored
// in millimetres and sizes on the ground in metres, as the style libraries keep them, so a symbol
// drawn 2 mm on paper in the file draws 2 mm.
#include "engine/units/UnitTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class tEntityStyle;
class tEntityStyleLib;

class tSDRMapStyleCache {
public:
    using Library = std::function<tEntityStyleLib*()>;
    explicit tSDRMapStyleCache(Library library);
    ~tSDRMapStyleCache();

    // The handle of the cached style equal to this one, else of a new style in the library (0 when
    // there is no library or the style could not be stored).
    long CachedStyleHandle(tEntityStyle& style);
    // Forgets the cached styles (another project); the name counter goes on.
    void Clear();
    int Count() const { return static_cast<int>(handles_.size()); }

    // Every field but the id and the name agrees.
    static bool SameStyle(const tEntityStyle& a, const tEntityStyle& b);

private:
    Library library_;
    int counter_ = 0;
    std::vector<std::unique_ptr<tEntityStyle>> styles_;
    std::vector<long> handles_;
};

// What an import knows to turn definitions into styles: the three caches, the file's symbol
// and line type tables, layer 0's line type, symbol and font, and the file's length unit.
class tSDRMapStyles {
public:
    tSDRMapStyles();

    // 1 for sizes on paper ("Paper", "Scrn"), 2 for sizes on the ground.
    static int DimensionSpace(std::string_view unitWord);
    // A size of the file in metres: on paper inches in a feet file and millimetres in a metre
    // file, on the ground feet in a feet file and metres in a metre file. Null stays null.
    double StyleSizeToMetres(double size, int space) const;

    long LineStyleHandle(std::string_view definition);
    long PointStyleHandle(std::string_view definition);
    // The text style handle and the anchor number of a "PARAMETERS" value.
    void TextStyleHandle(std::string_view definition, long& style, int& anchor);

    std::string LinetypeName(int number) const;
    std::string SymbolName(int number) const;
    const std::string& DefaultFontName() const { return defaultFont; }

    // Layer 0's styles give the defaults (empty without a project).
    void ReadDefaults();
    // Caches are kept while one project stays open.
    void KeepForCurrentProject();

    tLengthUnits unit = luMeters;
    std::map<int, std::string> symbols;
    std::map<int, std::string> linetypes;
    std::string defaultLinetype;
    std::string defaultSymbol;
    std::string defaultFont;
    tSDRMapStyleCache pointStyles;
    tSDRMapStyleCache lineStyles;
    tSDRMapStyleCache textStyles;

private:
    const void* project_ = nullptr;
    std::string projectFolder_;
};
