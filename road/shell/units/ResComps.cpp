/*
 * Keeps one string table in a static shared by this code and copies its texts into controls when
 * their text numbers are set. LoadResourceControlLibrary fills the table, ResourceControlText
 * reads it, and the number setters call that reader at once. The library must therefore be loaded
 * before forms are read: a number set earlier is stored, but its text is not fetched later.
 * Freeing the library leaves texts already copied into controls as they are.
 */
#include "road/shell/units/ResComps.h"

#include "platform/mfc/ResourceStrings.h"
#include "road/shell/units/SysDat.h"

#include <cctype>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A null table means that no library is loaded; path is then empty.
struct ResControlLibrary {
    std::unique_ptr<tStringTable> table;
    std::string path;
};

ResControlLibrary& ResLibrary()
{
    static ResControlLibrary library;
    return library;
}

// The table is filled in a local first, so a failed load leaves the current library as it was. The
// error_code form of is_regular_file makes an unreadable path a plain false, not an exception.
bool ResTryLoad(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    auto table = std::make_unique<tStringTable>();
    if (!table->Load(path.string()))
        return false;
    ResLibrary().table = std::move(table);
    ResLibrary().path = path.string();
    return true;
}

fs::path ResRunDir()
{
    std::string dir = ReadMachineSetting("RunDir", ".\\");
    // Backslashes become slashes so that the path also splits into folders where a backslash is an
    // ordinary character.
    for (char& c : dir)
        if (c == '\\')
            c = '/';
    return dir.empty() ? fs::path(".") : fs::path(dir);
}

} // namespace

// Does nothing when a table is already held; to switch programs, call FreeResourceControlLibrary
// first.
bool LoadResourceControlLibrary(const std::string& programName)
{
    if (ResLibrary().table)
        return true;
    std::string base = fs::path(programName).stem().string();
    if (base.empty())
        return false;
    base[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])));
    // A base name under 8 characters gets an R: "road" gives "RoadR.strings", while "roadview"
    // gives "Roadview.strings". The folder in home keeps the program name's own case.
    const std::string name = base + (base.size() < 8 ? "R.strings" : ".strings");
    const fs::path home = fs::path(tResourceModules::Folder()) / fs::path(programName).stem();
    if (ResTryLoad(home / name) || ResTryLoad(ResRunDir() / name))
        return true;
    // The bare name through the search order: the program's resources, then the current folder.
    return ResTryLoad(home / "TRANSLATION.strings") || ResTryLoad(fs::path("TRANSLATION.strings"));
}

void FreeResourceControlLibrary()
{
    ResLibrary().table.reset();
    ResLibrary().path.clear();
}

std::string ResourceControlLibraryPath() { return ResLibrary().path; }

bool ResourceControlText(unsigned number, std::string& text)
{
    if (!ResLibrary().table)
        return false;
    // Only the low 16 bits select the text, so 65537 finds number 1.
    const std::string* t = ResLibrary().table->Find(number & 0xFFFF);
    if (!t || t->empty())
        return false;
    text = t->substr(0, 1023);
    return true;
}

// The number is kept even when no text is found; 0 skips the lookup and leaves the current text.
void TResourceIDs::SetFirstResourceID(unsigned short id)
{
    first_ = id;
    std::string text;
    if (id != 0 && ResourceControlText(id, text))
        SetFirstText(text);
}

void TResourceIDs::SetSecondResourceID(unsigned short id)
{
    second_ = id;
    std::string text;
    if (id != 0 && ResourceControlText(id, text))
        SetSecondText(text);
}

// False means the name is neither property, which lets the callers' || pass it on to the platform
// class.
bool TResourceIDs::SetIDProperty(const std::string& name, const TPropValue& value, const char* first, const char* second)
{
    if (name != first && name != second)
        return false;
    const long long v = value.AsInteger();
    // Checked before the cast, since 65536 would otherwise wrap to 0 and silently mean no text.
    if (v < 0 || v > 65535)
        throw EReadError("Invalid property value: a text number is 0 to 65535");
    if (name == first)
        SetFirstResourceID(static_cast<unsigned short>(v));
    else
        SetSecondResourceID(static_cast<unsigned short>(v));
    return true;
}

void TResLabel::Loaded()
{
    TResControl<TLabel>::Loaded();
    if (AutoSize() && CaptionResourceID() != 0) {
        // Auto-size is already on here, so it is turned off first to make the second call a real
        // change.
        SetAutoSize(false);
        SetAutoSize(true);
    }
}

bool TResMenuItem::SetProperty(const std::string& name, const TPropValue& value)
{
    return SetIDProperty(name, value, "CaptionResourceID", "HintResourceID") || TMenuItem::SetProperty(name, value);
}

bool TResAction::SetProperty(const std::string& name, const TPropValue& value)
{
    return SetIDProperty(name, value, "CaptionResourceID", "HintResourceID") || TAction::SetProperty(name, value);
}

const char* const ResourceAwareClassNames[16] = {
    "TResLabel",    "TResStaticText", "TResButton",       "TResBitBtn",      "TResSpeedButton", "TResMenuItem",
    "TResGroupBox", "TResRadioGroup", "TResRadioButton",  "TResCheckBox",    "TResPanel",       "TResTabSheet",
    "TResToolBar97", "TResAction",    "TResOpenDialog",   "TResSaveDialog"};

// Registers the classes in the order of ResourceAwareClassNames; a new class needs an entry in
// both, and the array's size raised.
void RegisterResComps()
{
    RegisterVclClass<TResLabel>("TResLabel", "TLabel");
    RegisterVclClass<TResStaticText>("TResStaticText", "TStaticText");
    RegisterVclClass<TResButton>("TResButton", "TButton");
    RegisterVclClass<TResBitBtn>("TResBitBtn", "TBitBtn");
    RegisterVclClass<TResSpeedButton>("TResSpeedButton", "TSpeedButton");
    RegisterVclClass<TResMenuItem>("TResMenuItem", "TMenuItem");
    RegisterVclClass<TResGroupBox>("TResGroupBox", "TGroupBox");
    RegisterVclClass<TResRadioGroup>("TResRadioGroup", "TRadioGroup");
    RegisterVclClass<TResRadioButton>("TResRadioButton", "TRadioButton");
    RegisterVclClass<TResCheckBox>("TResCheckBox", "TCheckBox");
    RegisterVclClass<TResPanel>("TResPanel", "TPanel");
    RegisterVclClass<TResTabSheet>("TResTabSheet", "TTabSheet");
    RegisterVclClass<TResToolBar97>("TResToolBar97", "TToolbar97");
    RegisterVclClass<TResAction>("TResAction", "TAction");
    RegisterVclClass<TResOpenDialog>("TResOpenDialog", "TOpenDialog");
    RegisterVclClass<TResSaveDialog>("TResSaveDialog", "TSaveDialog");
}
