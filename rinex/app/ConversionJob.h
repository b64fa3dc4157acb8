#pragma once
// One conversion: the log, the library's prescan, the parameter block built from the settings,
// the output names, the progress window and the library's conversion.
#include "components/vexlor/Vexlor.h"

#include <cstdint>
#include <string>

class CWnd;

// Answers of Convert besides the library's own.
inline constexpr int kJobMissingHeaderTexts = -100;
inline constexpr int kJobNoInput = -101;
// The output folder holds files of the names the conversion writes and the user kept them.
inline constexpr int kJobKeptExistingFiles = -102;
// The log "<output folder>Ruxtal.log" cannot be opened: nothing was converted (message 27005).
inline constexpr int kJobNoLog = -103;

class CConversionJob {
public:
    CConversionJob();

    // Preparing: the resource library becomes the utility library's text source, the library
    // prescans the input (its log entries wait for the conversion's log; the last conversion's
    // log is left as it is). False, after "<name>: " and string 103, for an input file that is
    // not a raw data file.
    bool Prepare();
    // Converting with the owner of the progress window; the answer and the message. Files of the
    // names the conversion writes that the output folder holds already (the user's own RINEX
    // files, when it is the input's folder) are replaced only when the user says Yes to the
    // question naming them; No, the default, converts nothing. Once the conversion starts the
    // log file "<output folder>Ruxtal.log" is opened emptied (setting 111) and takes the
    // prescan's entries; kJobNoLog, with message 27005, when it cannot be opened.
    int Convert(CWnd* owner, std::string& message);

    const VexlorParms& Block() const { return block_; }
    // The output path of the naming rule and whether it carries a new name (for the tests).
    static std::string OutputPath(const std::string& folder, const std::string& baseName,
                                  const std::string& inputName, bool* newName);

    // The callbacks the library calls.
    static std::int16_t Progress(std::int32_t* cancel, std::int16_t percent, const char* text);
    static void Log(std::int16_t level, const char* text);

private:
    bool fill(std::string& message);

    std::string inputPath_, outputFolder_, inputName_, inputFolder_;
    std::string texts_[20];
    std::string paths_[3];
    VexlorParms block_{};
};

// Whether the progress window of a conversion is open (the progress callback answers -1 when not):
// while it is, the windows' events are handled from the progress callback, and the converter's
// dialogs take no command.
bool ConversionProgressOpen();
