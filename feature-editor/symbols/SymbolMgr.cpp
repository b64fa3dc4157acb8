/*
 * Loads symbol libraries from text files, draws their symbols on a canvas and works out where the
 * library files lie. LoadFromFile checks the signature, then hands each line within a symbol to
 * ParseLine, which adds entities and widens the symbol's extent. Drawing passes that extent to the
 * entities, which map their coordinates through MapSymbolPoint before they paint. While loading,
 * the manager holds the file name and line number that ParseLine puts into its error messages.
 */
#include "feature-editor/symbols/SymbolMgr.h"

#include "platform/gdi/CDC.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/vcl/Registry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace lintrove_symbols {

const char* const kSignature = "Corvane Sym/Ltype File Version 1.0";

std::string trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Runs of spaces count as one separator because empty pieces are dropped; a tab stays part of its
// word.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string word;
    while (std::getline(in, word, ' '))
        if (!word.empty())
            w.push_back(word);
    return w;
}

int rounded(double v)
{
    // The test comes before the cast because converting a double outside the int range is
    // undefined. In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5
    // gives 4.
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0)
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(std::nearbyint(v));
}

// A pen of width 1, solid, in the colour, selected for the life of the object.
class PenScope {
public:
    PenScope(TCanvas& canvas, TColor colour)
        : dc_(canvas.Handle()), pen_(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(colour)))
    {
        // A throw here means the destructor does not run, so the destructor can use dc_ without a
        // test.
        if (!dc_)
            throw Exception("Canvas does not allow drawing");
        old_ = dc_->SelectObject(&pen_);
        oldRop_ = dc_->SetROP2(R2_COPYPEN);
    }
    // The old pen goes back before the member pen_ is destroyed, since GDI must not delete a pen
    // that is still selected.
    ~PenScope()
    {
        dc_->SetROP2(oldRop_);
        if (old_)
            dc_->SelectObject(old_);
    }
    CDC* dc() const { return dc_; }

private:
    CDC* dc_;
    CPen pen_;
    CPen* old_ = nullptr;
    int oldRop_ = R2_COPYPEN;
};

} // namespace lintrove_symbols

using namespace lintrove_symbols;

TColor SymbolColour(int index)
{
    static const unsigned char rgb[17][3] = {
        {0, 0, 0},       {0, 0, 0},     {0, 255, 0},   {255, 0, 0},   {255, 255, 0}, {0, 0, 255},
        {0, 255, 255},   {255, 0, 255}, {255, 255, 255}, {192, 192, 192}, {0, 128, 0}, {128, 0, 0},
        {128, 128, 0},   {0, 0, 128},   {0, 128, 128}, {128, 0, 128}, {128, 128, 128}};
    if (index < 0 || index > 16)
        throw EConvertError(FormatLangMessage(LoadLangString(22103), {std::to_string(index)}, false));
    // Red sits in the low byte, as in a COLORREF: index 3 gives 0x0000FF and index 5 gives
    // 0xFF0000.
    return static_cast<TColor>(rgb[index][0] | (rgb[index][1] << 8) | (rgb[index][2] << 16));
}

TPoint MapSymbolPoint(int x, int y, const TRect& target, const TRect& extent)
{
    const double ew = static_cast<double>(extent.Right) - extent.Left;
    const double eh = static_cast<double>(extent.Bottom) - extent.Top;
    if (ew == 0 || eh == 0)
        throw EIntOverflow("Division by zero");
    // With extent 0, 0, 200, 200 and target 0, 0, 20, 20, the point (50, 150) maps to 50 * 20 /
    // 200 = 5 across and (200 - 150) * 20 / 200 = 5 down. The arithmetic is in double, so large
    // coordinates do not overflow before rounded checks the result.
    return TPoint{rounded(target.Left + x * (static_cast<double>(target.Right) - target.Left) / ew),
                  rounded(target.Top + (200.0 - y) * (static_cast<double>(target.Bottom) - target.Top) / eh)};
}

void TSymbolPoint::Draw(const TSymbol& s, TCanvas& canvas, const TRect& target, const TRect& extent) const
{
    // A point has no colour of its own, so it is black unless DrawInColour is called.
    DrawInColour(s, canvas, clBlack, target, extent);
}

void TSymbolPoint::DrawInColour(const TSymbol&, TCanvas& canvas, TColor colour, const TRect& target,
                                const TRect& extent) const
{
    if (!canvas.Handle())
        throw Exception("Canvas does not allow drawing");
    const TPoint p = MapSymbolPoint(X, Y, target, extent);
    canvas.Handle()->SetPixel(p.X, p.Y, static_cast<COLORREF>(ColorToRGB(colour)));
}

void TSymbolLine::Draw(const TSymbol& s, TCanvas& canvas, const TRect& target, const TRect& extent) const
{
    // The symbol's flag overrides the line's own colour with black; any other colour has to come
    // through DrawInColour.
    DrawInColour(s, canvas, s.TakesStyleColour ? clBlack : Colour, target, extent);
}

void TSymbolLine::DrawInColour(const TSymbol&, TCanvas& canvas, TColor colour, const TRect& target,
                               const TRect& extent) const
{
    // Both ends are mapped before the pen is selected, so an overflow leaves the device context
    // untouched.
    const TPoint a = MapSymbolPoint(X1, Y1, target, extent);
    const TPoint b = MapSymbolPoint(X2, Y2, target, extent);
    PenScope pen(canvas, colour);
    pen.dc()->MoveTo(a.X, a.Y);
    pen.dc()->LineTo(b.X, b.Y);
    canvas.MoveTo(b.X, b.Y);
}

void TSymbolArc::Draw(const TSymbol& s, TCanvas& canvas, const TRect& target, const TRect& extent) const
{
    paint(canvas, s.TakesStyleColour ? clBlack : Colour, target, extent);
}

void TSymbolArc::DrawInColour(const TSymbol&, TCanvas& canvas, TColor colour, const TRect& target,
                              const TRect& extent) const
{
    paint(canvas, colour, target, extent);
}

void TSymbolArc::paint(TCanvas& canvas, TColor colour, const TRect& target, const TRect& extent) const
{
    const float dx = static_cast<float>(StartX - CentreX), dy = static_cast<float>(StartY - CentreY);
    // The radius comes from the start point alone. The end point only gives a direction, because
    // GDI cuts the arc where the ray from the centre through that point meets the ellipse. Start
    // (130, 140) and centre (100, 100) give 30, 40 and a radius of 50.
    const float r = std::sqrt(dx * dx + dy * dy);
    // The circle's box, its corners rounded and mapped (the flip puts the upper corner on top).
    const TPoint topLeft = MapSymbolPoint(rounded(CentreX - r), rounded(CentreY + r), target, extent);
    const TPoint bottomRight = MapSymbolPoint(rounded(CentreX + r), rounded(CentreY - r), target, extent);
    const TPoint start = MapSymbolPoint(StartX, StartY, target, extent);
    const TPoint end = MapSymbolPoint(EndX, EndY, target, extent);
    // The side of the chord the centre lies on decides which way the short arc runs.
    const long long d = static_cast<long long>(EndX - StartX) * (CentreY - StartY) -
                        static_cast<long long>(EndY - StartY) * (CentreX - StartX);
    // For start (150, 100), end (100, 150) and centre (100, 100), d is 2500: the short arc runs
    // counterclockwise through 90 degrees, the long one the other way through 270. With the centre
    // on the chord d is 0, both halves are equally long, and the flag alone picks the side.
    bool counterclockwise;
    if (d == 0)
        counterclockwise = !ShortArc;
    else
        counterclockwise = ShortArc ? d > 0 : d < 0;
    PenScope pen(canvas, colour);
    // Arc draws counterclockwise by default, so a clockwise arc is drawn by swapping its ends.
    const TPoint& first = counterclockwise ? start : end;
    const TPoint& second = counterclockwise ? end : start;
    pen.dc()->Arc(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y, first.X, first.Y, second.X, second.Y);
}

// The first letter of the first word picks the kind of item, and the word count must then match
// exactly, except for a name. The entity is built in a unique_ptr and added only after its numbers
// have been read, so a bad line adds no half-filled entity.
void TSymbol::ParseLine(const std::string& line)
{
    const std::vector<std::string> w = words(line);
    auto bad = [&]() -> EInvalidSymbolFile {
        const std::string file = Manager ? Manager->LoadingFile : std::string();
        const std::string number = std::to_string(Manager ? Manager->LoadingLine : 0);
        return EInvalidSymbolFile(FormatLangMessage(LoadLangString(22456), {file, number}, false));
    };
    auto number = [&](size_t i) {
        try {
            return static_cast<int>(StrToInt(w[i]));
        } catch (const std::exception&) {
            throw bad();
        }
    };
    auto colour = [&](size_t i) {
        try {
            // A failure inside number is already an EInvalidSymbolFile and passes this handler;
            // only an index outside 0 to 16 is translated here.
            return SymbolColour(number(i));
        } catch (const EConvertError&) {
            throw bad();
        }
    };
    if (w.empty())
        throw bad();
    switch (w[0][0]) {
    case 'S': {
        if (w.size() < 2)
            throw bad();
        std::string name;
        // The name is rebuilt from its words, so several spaces inside it shrink to one.
        for (size_t i = 1; i < w.size(); ++i)
            name += (i > 1 ? " " : "") + w[i];
        Name = name;
        break;
    }
    case 'P': {
        if (w.size() != 6)
            throw bad();
        auto p = std::make_unique<TSymbolPoint>();
        p->X = number(1);
        p->Y = number(2);
        p->Bounds = TRect{p->X, p->Y, p->X, p->Y};
        // These flags belong to the whole symbol, so the last point line decides them. "P 100 100
        // 1 0 1" sets FixedLength, FixedSize and FixedWidth and clears TakesStyleColour; note that
        // 1 means yes for the first flag but 0 means yes for the others.
        FixedLength = number(3) == 1;
        FixedSize = FixedWidth = number(4) == 0;
        TakesStyleColour = number(5) == 0;
        Entities.push_back(std::move(p));
        break;
    }
    case 'L': {
        if (w.size() != 6)
            throw bad();
        auto l = std::make_unique<TSymbolLine>();
        l->Colour = colour(1);
        l->X1 = number(2);
        l->Y1 = number(3);
        l->X2 = number(4);
        l->Y2 = number(5);
        // A line may run in any direction, so its ends are sorted to give a box with Left <= Right
        // and Top <= Bottom.
        l->Bounds = TRect{std::min(l->X1, l->X2), std::min(l->Y1, l->Y2), std::max(l->X1, l->X2), std::max(l->Y1, l->Y2)};
        Entities.push_back(std::move(l));
        break;
    }
    case 'A': {
        if (w.size() != 9)
            throw bad();
        auto a = std::make_unique<TSymbolArc>();
        a->Colour = colour(1);
        a->StartX = number(2);
        a->StartY = number(3);
        a->EndX = number(4);
        a->EndY = number(5);
        a->CentreX = number(6);
        a->CentreY = number(7);
        a->ShortArc = number(8) == 0;
        Entities.push_back(std::move(a));
        break;
    }
    default:
        throw bad();
    }
    // The extent starts at 0 to 200 and only grows. A line that reaches x = 250 sets Right to 250,
    // which shrinks the whole symbol horizontally when it is drawn.
    if (!Entities.empty()) {
        const TRect& b = Entities.back()->Bounds;
        Extent.Left = std::min(Extent.Left, b.Left);
        Extent.Top = std::min(Extent.Top, b.Top);
        Extent.Right = std::max(Extent.Right, b.Right);
        Extent.Bottom = std::max(Extent.Bottom, b.Bottom);
    }
}

void TSymbol::Draw(TCanvas& canvas, const TRect& rect) const
{
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    // FillRect leaves out the right and bottom edges, yet x = 200 maps onto rect.Right, so the box
    // is one pixel larger.
    canvas.FillRect(TRect{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
    for (const auto& e : Entities)
        e->Draw(*this, canvas, rect, Extent);
}

void TSymbol::DrawInColour(TCanvas& canvas, const TRect& rect, TColor colour) const
{
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(TRect{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
    // Entities are painted in file order, so later ones cover earlier ones.
    for (const auto& e : Entities)
        e->DrawInColour(*this, canvas, colour, rect, Extent);
}

void TSymbolMgr::LoadFromFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EInvalidSymbolFile(FormatLangMessage(LoadLangString(22457), {fileName}, false));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves line ends as they are, so the carriage return of a Windows text file
        // is removed by hand.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty() || strcasecmp(lines[0].c_str(), kSignature) != 0)
        throw EInvalidSymbolFile(FormatLangMessage(LoadLangString(22458), {fileName}, false));
    // Clearing waits until the signature has passed, so a missing or foreign file leaves the old
    // library in place. From here on, pointers obtained earlier from FindSymbol are invalid.
    Symbols.clear();
    LoadingFile = fileName;
    // The destructor clears the loading position on every way out, including a throw from
    // ParseLine.
    struct Reset {
        TSymbolMgr& m;
        ~Reset()
        {
            m.LoadingLine = 0;
            m.LoadingFile.clear();
        }
    } reset{*this};
    TSymbol* current = nullptr;
    for (size_t i = 1; i < lines.size(); ++i) {
        LoadingLine = static_cast<int>(i) + 1;
        const std::string t = trim(lines[i]);
        if (t.empty())
            continue;
        // A start line also closes a symbol that had no end line, and then goes on to ParseLine,
        // which reads the name from it.
        if (IsSymbolStart(t)) {
            Symbols.push_back(std::make_unique<TSymbol>(this));
            current = Symbols.back().get();
        }
        // Reached by an item before the first start line or after an end line, including a second
        // end line.
        if (!current)
            throw EInvalidSymbolFile(
                FormatLangMessage(LoadLangString(22456), {fileName, std::to_string(LoadingLine)}, false));
        if (IsSymbolEnd(t))
            current = nullptr;
        else
            current->ParseLine(t);
    }
}

TSymbol* TSymbolMgr::FindSymbol(const std::string& name) const
{
    for (const auto& s : Symbols)
        if (strcasecmp(s->Name.c_str(), name.c_str()) == 0)
            return s.get();
    return nullptr;
}

TSymbolMgr& PointSymbols()
{
    // Created at the first call and kept until the program ends, so callers share one library.
    static TSymbolMgr symbols;
    return symbols;
}

TSymbolMgr& LineTypes()
{
    static TSymbolMgr types;
    return types;
}

std::string OfficeFolder()
{
    namespace fs = std::filesystem;
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Brannock.exe")) {
        const std::string path = reg.ReadString("");
        reg.CloseKey();
        // The cut keeps the separator, since callers append directly to the result. A value
        // without a separator falls through to the search below.
        const size_t slash = path.find_last_of("/\\");
        if (slash != std::string::npos)
            return path.substr(0, slash + 1);
    }
    // The desktop program installed beside this one (in the build, its folder of its own).
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec)
        return std::string();
    // For a program in /a/b/c the second candidate is /a/desktop. Joining an empty name at the end
    // adds the trailing separator.
    for (const fs::path& folder : {self, self.parent_path().parent_path() / "desktop"})
        if (fs::is_regular_file(folder / "brannock", ec))
            return (folder.lexically_normal() / "").string();
    return std::string();
}

namespace lintrove_symbols {
std::string libraryPath(const std::string& valueName, const std::string& defaultName)
{
    TSeeThruRegistry reg;
    std::string value;
    if (reg.OpenKeySeeThru("\\Software\\Corvane\\Corvane Fenwold\\1.6\\General", false))
        value = reg.ReadStringSeeThru(valueName);
    reg.CloseKeys();
    if (value.empty()) {
        // The files this program ships, in its resources.
        const std::filesystem::path shipped = std::filesystem::path(tResourceModules::Folder()) / "lintrove" / defaultName;
        std::error_code ec;
        // If the shipped file is absent, the bare name is returned, which a later load resolves
        // against the current directory.
        return std::filesystem::is_regular_file(shipped, ec) ? shipped.string() : defaultName;
    }
    // With the office folder /a/desktop/, the setting "my.sym" gives /a/desktop/SYSTEM/my.sym;
    // without an office folder the name is returned as it stands.
    if (value.find_first_of("/\\") == std::string::npos) {
        const std::string office = OfficeFolder();
        return office.empty() ? value : office + "SYSTEM/" + value;
    }
    return value;
}
} // namespace lintrove_symbols

std::string SymbolLibraryPath() { return libraryPath("Symbol Library", "symbols.sym"); }
std::string LineTypeLibraryPath() { return libraryPath("Linetype Library", "linetype.ltp"); }
