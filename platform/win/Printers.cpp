/*
 * Stores printer settings in the registry and looks them up again, with nothing cached between
 * calls. Each printer is a subkey, so listing the subkeys lists the printers. GetPrinter doubles
 * as the existence check: both the reading and the setting of the default printer go through it.
 */
#include "platform/win/Printers.h"

#include "platform/win/Registry.h"

#include <algorithm>
#include <cctype>

namespace win {

namespace printers_store {
constexpr const char* kKey = "SYSTEM\\Printers";
}

bool AddPrinter(const PrinterInfo& printer)
{
    // A backslash separates registry keys, so "a\b" would land in a subkey of "a" instead of
    // naming one printer.
    if (printer.name.empty() || printer.name.find('\\') != std::string::npos) return false;
    RegKey key;
    if (key.create(HKEY_LOCAL_MACHINE, std::string(printers_store::kKey) + "\\" + printer.name) != ERROR_SUCCESS)
        return false;
    // Writing stops at the first failure, with the key and the values already written left in
    // place.
    return key.writeString("Driver", printer.driver) == ERROR_SUCCESS &&
           key.writeString("Port", printer.port) == ERROR_SUCCESS &&
           key.writeString("Paper", printer.paper) == ERROR_SUCCESS &&
           key.writeDword("Resolution", static_cast<DWORD>(printer.resolution)) == ERROR_SUCCESS;
}

bool DeletePrinter(const std::string& name)
{
    RegKey key;
    if (name.empty() || key.open(HKEY_LOCAL_MACHINE, printers_store::kKey, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;
    // The "Default" value is not touched; if it named this printer, DefaultPrinterName finds no
    // such printer and falls back.
    return key.deleteSubKey(name, true) == ERROR_SUCCESS;
}

bool GetPrinter(const std::string& name, PrinterInfo& printer)
{
    if (name.empty() || name.find('\\') != std::string::npos) return false;
    RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, std::string(printers_store::kKey) + "\\" + name) != ERROR_SUCCESS) return false;
    PrinterInfo p;
    p.name = name;
    // The stored spelling replaces the caller's: asking for "office" returns "Office" if it was
    // added that way.
    for (const std::string& n : PrinterNames())
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            p.name = n;
    key.readString("Driver", p.driver);
    key.readString("Port", p.port);
    key.readString("Paper", p.paper);
    DWORD dpi = 0;
    // A resolution outside 72 to 2400 keeps the default of 300. A negative one is covered too: -1
    // is stored as 4294967295.
    if (key.readDword("Resolution", dpi) == ERROR_SUCCESS && dpi >= 72 && dpi <= 2400) p.resolution = static_cast<int>(dpi);
    // The result is assigned at the end, so a failed call leaves the caller's structure unchanged.
    printer = p;
    return true;
}

std::vector<std::string> PrinterNames()
{
    RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, printers_store::kKey) != ERROR_SUCCESS) return {};
    return key.subKeyNames();
}

std::string DefaultPrinterName()
{
    RegKey key;
    std::string name;
    if (key.open(HKEY_LOCAL_MACHINE, printers_store::kKey) == ERROR_SUCCESS) key.readString("Default", name);
    PrinterInfo p;
    if (!name.empty() && GetPrinter(name, p)) return p.name;
    const std::vector<std::string> names = PrinterNames();
    return names.empty() ? std::string() : names.front();
}

bool SetDefaultPrinter(const std::string& name)
{
    PrinterInfo p;
    if (!GetPrinter(name, p)) return false;
    RegKey key;
    if (key.create(HKEY_LOCAL_MACHINE, printers_store::kKey) != ERROR_SUCCESS) return false;
    // Storing p.name instead of name records the spelling of the registry key.
    return key.writeString("Default", p.name) == ERROR_SUCCESS;
}

} // namespace win
