#pragma once
// The point symbol library ("symbols.sym") and the line type library ("linetype.ltp"): text files
// of one format, read into symbols made of points, lines and arcs in a square of 0 to 200 units
// (y up), looked up by name and drawn scaled into a rectangle of a canvas.
//
// Format: the first line "Corvane Sym/Ltype File Version 1.0" (any case); then, one item a line
// (outer spaces and empty lines ignored): "S <name>" starts a symbol, "E" ends it, "P x y fl fs c"
// a point (with the symbol's flags), "L colour x1 y1 x2 y2" a line, "A colour sx sy ex ey cx cy s"
// an arc.
#include "feature-editor/symbols/RunTimeErrors.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SysUtils.h"

#include <memory>
#include <string>
#include <vector>

class TSymbol;
class TSymbolMgr;

class EInvalidSymbolFile : public Exception {
public:
    using Exception::Exception;
};

// The colour of a colour index 0..16; EConvertError (message 22103) for any other.
TColor SymbolColour(int index);

class TDrawEntityBase {
public:
    virtual ~TDrawEntityBase() = default;
    virtual void Draw(const TSymbol& symbol, TCanvas& canvas, const TRect& target, const TRect& extent) const = 0;
    virtual void DrawInColour(const TSymbol& symbol, TCanvas& canvas, TColor colour, const TRect& target,
                              const TRect& extent) const = 0;
    TRect Bounds;
};

class TSymbolPoint : public TDrawEntityBase {
public:
    void Draw(const TSymbol& symbol, TCanvas& canvas, const TRect& target, const TRect& extent) const override;
    void DrawInColour(const TSymbol& symbol, TCanvas& canvas, TColor colour, const TRect& target,
                      const TRect& extent) const override;
    int X = 0, Y = 0;
};

class TSymbolLine : public TDrawEntityBase {
public:
    void Draw(const TSymbol& symbol, TCanvas& canvas, const TRect& target, const TRect& extent) const override;
    void DrawInColour(const TSymbol& symbol, TCanvas& canvas, TColor colour, const TRect& target,
                      const TRect& extent) const override;
    TColor Colour = clBlack;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class TSymbolArc : public TDrawEntityBase {
public:
    void Draw(const TSymbol& symbol, TCanvas& canvas, const TRect& target, const TRect& extent) const override;
    void DrawInColour(const TSymbol& symbol, TCanvas& canvas, TColor colour, const TRect& target,
                      const TRect& extent) const override;
    TColor Colour = clBlack;
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0, CentreX = 0, CentreY = 0;
    bool ShortArc = false;

private:
    void paint(TCanvas& canvas, TColor colour, const TRect& target, const TRect& extent) const;
};

// A symbol point mapped into the target rectangle (y flipped about 200), rounded to pixels.
TPoint MapSymbolPoint(int x, int y, const TRect& target, const TRect& extent);

class TSymbol {
public:
    explicit TSymbol(TSymbolMgr* manager) : Manager(manager) {}
    // Adds what one line of a library file says; EInvalidSymbolFile (message 22456) for a bad line.
    void ParseLine(const std::string& line);
    // Fills the rectangle (right and bottom edges included) white, then draws the entities.
    void Draw(TCanvas& canvas, const TRect& rect) const;
    void DrawInColour(TCanvas& canvas, const TRect& rect, TColor colour) const;

    std::string Name;
    std::vector<std::unique_ptr<TDrawEntityBase>> Entities;
    TRect Extent{0, 0, 200, 200};
    TSymbolMgr* Manager;
    bool FixedLength = false;
    bool FixedSize = false;
    bool FixedWidth = false;
    bool TakesStyleColour = false;
};

class TSymbolMgr {
public:
    // Replaces the symbols by those of the file; EInvalidSymbolFile (messages 22456 to 22458). The
    // symbols read before an error stay.
    void LoadFromFile(const std::string& fileName);
    // The first symbol of that name ignoring case; nullptr when none.
    TSymbol* FindSymbol(const std::string& name) const;
    static bool IsSymbolStart(const std::string& line) { return !line.empty() && line[0] == 'S'; }
    static bool IsSymbolEnd(const std::string& line) { return !line.empty() && line[0] == 'E'; }

    std::vector<std::unique_ptr<TSymbol>> Symbols;
    std::string LoadingFile;
    int LoadingLine = 0;
};

// The editor's two libraries, process-wide (loaded by the main window at start).
TSymbolMgr& PointSymbols();
TSymbolMgr& LineTypes();

// The folder of the office desktop program with a separator at its end: the machine's
// "App Paths\Brannock.exe" entry, else the folder of the desktop program installed with this
// one; empty when neither is found.
std::string OfficeFolder();
// The libraries' paths: the office's "Symbol Library" and "Linetype Library" settings; a bare
// file name lies in the office's SYSTEM folder. Without a setting, our shipped file.
std::string SymbolLibraryPath();
std::string LineTypeLibraryPath();
