/*
 * Keeps the editor's settings in the registry and shows the recent library files in a menu. The
 * settings methods work on one shared registry object whose open key, root and access carry over
 * from call to call, so each of them sets what it needs and closes its keys at the end. The
 * recent-file list reads its names on construction, holds them in memory, newest first, and writes
 * them back on destruction. The menu is derived from that memory: a change to the list rebuilds
 * the tagged items, and a click recovers the file name from the caption and hands it to the
 * handler.
 */
#include "feature-editor/ui/FeatureCodeRegistry.h"

#include "feature-editor/model/FeatureCodeMgr.h"
#include "road/shell/units/LangText.h"

const char* const TFeatureCodeRegistry::BaseKey = "\\Software\\Corvane\\FeatureCodeLibrary\\1.00";

// Writes go to the user hive with full access, whatever the last read left behind.
void TFeatureCodeRegistry::forWriting()
{
    // Root key and access count for keys opened afterwards, so a key still open is closed before
    // they change.
    CloseKeys();
    SetRootKey(HKEY_CURRENT_USER);
    SetAccess(KEY_ALL_ACCESS);
}

int TFeatureCodeRegistry::ReadViewStyle(const std::string& valueName)
{
    int style = 0;
    // A value of another type is taken as missing, so that start-up always completes.
    try {
        if (OpenKeyReadOnlySeeThru(BaseKey) && ValueExistsSeeThru(valueName))
            style = ReadIntegerSeeThru(valueName);
    } catch (const ERegistryException&) {
        style = 0;
    }
    CloseKeys();
    return style >= 0 && style <= 3 ? style : 0;
}

void TFeatureCodeRegistry::WriteViewStyle(const std::string& valueName, int style)
{
    forWriting();
    if (OpenKey(BaseKey, true))
        WriteInteger(valueName, style);
    CloseKey();
}

int TFeatureCodeRegistry::ReadMeasurementSystem()
{
    int value = 0;
    try {
        if (OpenKeyReadOnlySeeThru(BaseKey) && ValueExistsSeeThru("MeasurementSystem"))
            value = ReadIntegerSeeThru("MeasurementSystem");
    } catch (const ERegistryException&) {
        value = 0;
    }
    CloseKeys();
    return value;
}

void TFeatureCodeRegistry::WriteMeasurementSystem(int value)
{
    forWriting();
    if (OpenKey(BaseKey, true))
        WriteInteger("MeasurementSystem", value);
    CloseKey();
}

std::vector<std::string> TFeatureCodeRegistry::ReadMruList()
{
    std::vector<std::string> files;
    if (OpenKeyReadOnlySeeThru(std::string(BaseKey) + "\\MruList")) {
        // Up to nine names are read although the list shows fewer; TMruList::Load cuts the result
        // to MruMaxCount.
        for (int i = 0; i <= 8; ++i) {
            const std::string name = std::to_string(i);
            try {
                if (!ValueExistsSeeThru(name))
                    continue;
                const std::string file = ReadStringSeeThru(name);
                if (!file.empty())
                    files.push_back(file);
            } catch (const ERegistryException&) {
                // A value that is no string is no file name.
            }
        }
    }
    CloseKeys();
    return files;
}

void TFeatureCodeRegistry::WriteMruList(const std::vector<std::string>& files)
{
    forWriting();
    const std::string key = std::string(BaseKey) + "\\MruList";
    // The old key goes first, or a shorter list would leave stale values behind: after four files,
    // writing two would still leave "2" and "3" to be read.
    DeleteKey(key);
    if (OpenKey(key, true))
        for (size_t i = 0; i < files.size(); ++i)
            WriteString(std::to_string(i), files[i]);
    CloseKey();
}

TFeatureCodeRegistry& FeatureCodeRegistry()
{
    static TFeatureCodeRegistry registry;
    return registry;
}

TMruList::TMruList(TMenuItem* menu, TMenuItem* separator) : Menu(menu), Separator(separator) { Load(); }

TMruList::~TMruList()
{
    try {
        Save();
    } catch (const std::exception&) {
        // The list is lost for the next start; nothing else depends on it.
    }
}

void TMruList::Load()
{
    Files = FeatureCodeRegistry().ReadMruList();
    if (Files.size() > MruMaxCount)
        Files.resize(MruMaxCount);
    RebuildMenu();
}

void TMruList::Save() { FeatureCodeRegistry().WriteMruList(Files); }

void TMruList::Add(const std::string& fileName)
{
    Remove(fileName);
    Files.insert(Files.begin(), fileName);
    if (Files.size() > MruMaxCount)
        Files.resize(MruMaxCount);
    RebuildMenu();
}

void TMruList::Remove(const std::string& fileName)
{
    for (auto it = Files.begin(); it != Files.end(); ++it)
        if (SameText(*it, fileName)) {
            Files.erase(it);
            RebuildMenu();
            return;
        }
}

void TMruList::RebuildMenu()
{
    if (!Menu)
        return;
    const int from = Menu->IndexOf(Separator) + 1;
    // Runs backwards because deleting an item moves the later ones up. The last item of the menu
    // is left out, and among the rest the tag tells recent-file items from fixed ones.
    for (int i = Menu->Count() - 2; i >= from; --i) {
        TMenuItem* item = Menu->Items(i);
        if (item->Tag == MruItemTag)
            delete item;
    }
    const int count = static_cast<int>(Files.size());
    for (int n = 1; n <= count; ++n)
        AddMenuItem(n, Files[static_cast<size_t>(n - 1)]);
    // The closing line takes the number after the last file, so two files fill places 1 and 2 and
    // the line place 3. An empty list adds none.
    if (count > 0)
        AddMenuItem(count + 1, "-");
}

void TMruList::AddMenuItem(int number, const std::string& caption)
{
    auto* item = new TMenuItem(Menu);
    item->Caption = caption == "-" ? caption : "&" + std::to_string(number) + " " + caption;
    item->Tag = MruItemTag;
    item->Hint = LoadLangString(22256);
    item->OnClick = [this](TObject* sender) { MenuItemClick(sender); };
    Menu->Insert(Menu->IndexOf(Separator) + number, item);
}

void TMruList::MenuItemClick(TObject* sender)
{
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item)
        return;
    // Takes off the three characters that AddMenuItem put before the name, as in "&1 " with its
    // blank. This holds while the number has one digit, so MruMaxCount must stay below 10. The
    // separator's "-" is too short and gives no name.
    const std::string name = item->Caption.size() > 3 ? item->Caption.substr(3) : std::string();
    if (!name.empty() && OnOpen)
        OnOpen(name);
}
