#pragma once
// Named printers, kept in the registry's machine hive under "SYSTEM\Printers\<name>" (values
// "Driver", "Port", "Paper", "Resolution"); the default printer's name is the value "Default" of
// "SYSTEM\Printers". The only driver is "PDF": each print job is written as a PDF file to the
// printer's port, a file path (written to a temporary file and renamed into place). The paper is
// "A4", "A3", "Letter" or "Legal", with ",landscape" for the turned page; the printable area is
// the whole sheet.
#include <string>
#include <vector>

namespace win {

struct PrinterInfo {
    std::string name;
    std::string driver = "PDF";
    std::string port;
    std::string paper = "A4";
    int resolution = 300; // dots per inch
};

// Adds or replaces the printer; false for an empty name, a name holding '\', or a registry error.
bool AddPrinter(const PrinterInfo& printer);
bool DeletePrinter(const std::string& name);
// The printer's settings; false when there is no printer of that name (letter case ignored).
bool GetPrinter(const std::string& name, PrinterInfo& printer);
std::vector<std::string> PrinterNames();
// The default printer: the stored one when it exists, else the first printer; empty when none.
std::string DefaultPrinterName();
bool SetDefaultPrinter(const std::string& name);

} // namespace win
