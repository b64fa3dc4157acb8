#pragma once
// One conversion of a converter class: which field file to read (given by the host or picked in the
// open dialog), its format (the chosen filter's or the detected one), checked against the formats
// the class offers, and the reader of that format. The state every conversion shares lives here:
// the source and output file names and the conversion form with its two file dialogs.
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tessaly {

// A set of format indexes 0 to 15 (importer/driver/FormatDetect.h).
using FormatSet = std::uint16_t;
constexpr FormatSet MakeFormatSet(std::initializer_list<int> formats)
{
    FormatSet set = 0;
    for (int f : formats) set = static_cast<FormatSet>(set | (1u << f));
    return set;
}
constexpr bool InFormatSet(FormatSet set, int format) { return format >= 0 && format < 16 && (set >> format) & 1u; }

// The conversion form: never shown, it owns the open and the save dialog (both over the platform's
// chooser).
class TMainForm : public TForm {
    VCL_CLASS(TMainForm)
public:
    explicit TMainForm(TComponent* owner);

    TOpenDialog* InputFileOpenDialog;
    TSaveDialog* SDR33FileSaveDialog;
};

// The module state: the field file to convert (empty: the open dialog asks), the data collector
// file to write (empty: the save dialog asks), the form of the conversion under way, and the host
// window that SetParentWindow gave.
struct ConversionState {
    std::string SourceFileName;
    std::string OutputFileName;
    TMainForm* MainForm = nullptr;
    std::uintptr_t ParentWindow = 0;
};
ConversionState& Conversion();

// The arguments the host program was started with, without the program itself: read from the
// process (/proc/self/cmdline). Tests put their own function here.
extern std::vector<std::string> (*HostArguments)();
std::vector<std::string> ProcessArguments();

// The open dialog's filter list for a class's sets (an empty inclusion set restricts nothing), and
// the format index of each filter number (formats[0] for filter 1).
std::string ConversionFilterList(FormatSet include, FormatSet exclude, std::vector<int>* formats = nullptr);

// The whole conversion. sourceName receives the source file name (empty when the user picked
// none). True only when a data collector file was written; a cancelled dialog, a format the class
// does not offer and a reader that failed all answer false.
bool RunConversion(FormatSet include, FormatSet exclude, std::string& sourceName);

// What the user is told of a field file whose format (detected as `detected`, 0 when none) the
// converting class does not read.
std::string RefusedFormatText(int detected, const std::string& seen = std::string());

// The reader of the format over the file, writing the module's output file name (the save dialog
// asks when it is empty); false for format 0, 7 and any other without a reader.
bool ConvertWithReader(int format, const std::string& fileName);

} // namespace tessaly
