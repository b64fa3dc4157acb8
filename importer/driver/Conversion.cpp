/*
 * Runs one conversion from choosing the field file to calling its reader. RunConversion takes the
 * source from the shared ConversionState or from the open dialog, settles the format by the chosen
 * filter or by DetectFileFormat, checks it against the caller's sets, and ends in
 * ConvertWithReader or in a message box built by RefusedFormatText. ConversionFilterList feeds the
 * dialog and also returns the table that turns a filter number back into a format. The state
 * outlives each call, so file names set in it carry over to later calls.
 */
#include "importer/driver/Conversion.h"
#include "importer/driver/TessalyFiles.h"

#include "importer/driver/FormatDetect.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/FBKCnv.h"
#include "importer/readers/KestrumRead.h"
#include "importer/readers/Leica16.h"
#include "importer/readers/NikonCnv.h"
#include "importer/readers/SDMSread.h"
#include "importer/readers/TessalyStrings.h"
#include "importer/readers/TopconRead.h"
#include "importer/readers/ZeissRead.h"
#include "platform/mfc/Prompter.h"

#include <fstream>
#include <iterator>

namespace tessaly {

namespace {

// The filter entry of each format index 0 to 9 in the string table; 0 for none.
constexpr unsigned kFilterText[10] = {2, 3, 4, 5, 6, 7, 8, 0, 10, 51};
constexpr unsigned kOpenTitle = 1;

} // namespace

TMainForm::TMainForm(TComponent* owner) : TForm(owner)
{
    SetName("MainForm");
    SetCaption("Convert File to SDR33 Format");
    SetBounds(200, 109, 349, 170);
    Font().SetName("MS Sans Serif");
    Font().SetSize(8);
    // The form is passed as the owner of both dialogs, so these pointers are valid only as long as
    // the form lives.
    InputFileOpenDialog = new TOpenDialog(this);
    InputFileOpenDialog->SetName("InputFileOpenDialog");
    InputFileOpenDialog->Options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
    SDR33FileSaveDialog = new TSaveDialog(this);
    SDR33FileSaveDialog->SetName("SDR33FileSaveDialog");
    SDR33FileSaveDialog->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
}

ConversionState& Conversion()
{
    // Built on the first call and shared afterwards; callers get a reference, so what they change
    // is seen by everyone.
    static ConversionState state;
    return state;
}

std::vector<std::string> ProcessArguments()
{
    // The kernel ends each argument with a NUL: "host\0FILE=/tmp/a\0" splits into "host" and
    // "FILE=/tmp/a", and the first is dropped below. If the file can't be read, the result is
    // empty.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        // A last argument without its NUL runs to the end of the text.
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!args.empty()) args.erase(args.begin());
    return args;
}

std::vector<std::string> (*HostArguments)() = &ProcessArguments;

// Entry n of the list and formats[n - 1] are added in the same pass and must stay in step. With
// include {1, 3, 9} and exclude {3}, the texts 3 and 51 are joined and formats becomes {1, 9}, so
// filter 2 means format 9.
std::string ConversionFilterList(FormatSet include, FormatSet exclude, std::vector<int>* formats)
{
    std::string list;
    if (formats) formats->clear();
    for (int index = 0; index <= 9; ++index) {
        // Exclusion wins over inclusion: a format in both sets is left out.
        if ((include != 0 && !InFormatSet(include, index)) || InFormatSet(exclude, index)) continue;
        // A format without a filter entry (TDS raw data) is offered by no class; it gets none.
        if (kFilterText[index] == 0) continue;
        if (!list.empty()) list += "|";
        list += TessalyStr(kFilterText[index]);
        if (formats) formats->push_back(index);
    }
    return list;
}

bool ConvertWithReader(int format, const std::string& fileName)
{
    switch (format) {
    case kFormatSDMS: return ConvertSDMSFile(fileName, "");
    case kFormatTopcon: return ConvertTopconFile(fileName, "");
    case kFormatNikon: return ConvertNikonFile(fileName, "");
    case kFormatBrisvane: return ConvertKestrumFile(fileName, "", true);
    case kFormatLeica: return ConvertLeicaFile(fileName, "");
    // Both Zeiss formats go to one reader, which is given only the file name and not which of the
    // two was found.
    case kFormatZeissRec500:
    case kFormatZeissM5: return ConvertZeissFile(fileName, "");
    case kFormatFBK: return ConvertFBKFile(fileName, "");
    default: return false;
    }
}

bool RunConversion(FormatSet include, FormatSet exclude, std::string& sourceName)
{
    ConversionState& state = Conversion();
    ClearConversionCancelled();
    // A host started with FILE=<path> as its first argument writes that file, whatever the
    // converter method was given.
    const std::vector<std::string> args = HostArguments ? HostArguments() : std::vector<std::string>();
    // The prefix is matched in any case, but the path is taken from the argument unchanged:
    // "file=/tmp/Out.sdr" gives "/tmp/Out.sdr". An argument shorter than five characters simply
    // fails to match.
    if (!args.empty() && UpperStr(args.front().substr(0, 5)) == "FILE=") state.OutputFileName = args.front().substr(5);

    bool listed = false;
    int chosenFilter = 1;
    std::vector<int> formats;
    if (state.SourceFileName.empty()) {
        listed = true;
        const std::string filter = ConversionFilterList(include, exclude, &formats);
        // A form made here lives only to the end of this block, so the file name and filter number
        // are copied out before it goes.
        std::unique_ptr<TMainForm> own;
        TMainForm* form = state.MainForm;
        if (!form) {
            own = std::make_unique<TMainForm>(nullptr);
            form = own.get();
        }
        TOpenDialog& open = *form->InputFileOpenDialog;
        open.Filter = filter;
        open.FilterIndex = 1;
        open.DefaultExt.clear();
        open.Title = TessalyStr(kOpenTitle);
        if (open.Execute()) {
            state.SourceFileName = open.FileName;
            chosenFilter = open.FilterIndex;
        }
    }
    // Set ahead of every return, so the caller learns the name even when the conversion is refused
    // or fails.
    sourceName = state.SourceFileName;
    if (state.SourceFileName.empty()) return false;

    int format = kFormatNone;
    // Filter numbers count from 1. A file named by the host has no filter choice and stays at
    // format 0, which leads to detection below.
    if (listed && chosenFilter >= 1 && chosenFilter <= static_cast<int>(formats.size()))
        format = formats[static_cast<size_t>(chosenFilter - 1)];
    if (format == kFormatNone) format = DetectFileFormat(state.SourceFileName);
    // Kept because the next test may reset format to 0, while the message must still name what was
    // detected.
    const int found = format;
    // A format picked by filter passes, since the list was built from the same two sets; the test
    // decides for detected ones.
    if ((include != 0 && !InFormatSet(include, format)) || InFormatSet(exclude, format)) format = kFormatNone;
    if (format == kFormatNone) {
        // A file that could not be opened has had its box already.
        if (found != kFormatNone || std::ifstream(state.SourceFileName, std::ios::binary).is_open())
            PrompterMessageBox(RefusedFormatText(found, found == kFormatNone ? DescribeUnreadFile(state.SourceFileName)
                                                                             : std::string())
                                   .c_str(),
                               "Error", MB_OK | MB_ICONERROR);
        return false;
    }
    return ConvertWithReader(format, state.SourceFileName);
}

std::string RefusedFormatText(int detected, const std::string& seen)
{
    if (detected == kFormatNone && !seen.empty())
        return "The file's format is not one this import reads (detected: " + seen + ").";
    if (detected == kFormatTDS)
        return "The file's format is not one this import reads (detected: TDS raw data file): Import reads it as "
               "\"TDS Raw Data (RW5)\".";
    // Indexed by format number, so the order must follow FieldFileFormat. Format 7 has returned
    // above, but its entry keeps 8 and 9 in their places.
    static const char* const names[] = {"none of the formats it knows", "SDMS file",
                                        "Topcon FC-5 or GTS-700 file", "Nikon raw data file",
                                        "Brisvane job", "Leica GSI file",
                                        "Zeiss REC 500 job", "TDS raw data file",
                                        "Autodesk FBK field book", "Zeiss M5 job"};
    const char* name = detected >= 0 && detected <= 9 ? names[detected] : names[0];
    return std::string("The file's format is not one this import reads (detected: ") + name + ").";
}

} // namespace tessaly
