/*
 * Settles where a reader's converted file goes and whether it stays. Opening takes the given or
 * chosen name and creates the file; keeping first reports observations left out for want of a
 * station and then finishes through the overload in the header. The output file is no parameter of
 * the second step, so opening must come first.
 */
#include "importer/readers/ReaderOutput.h"

#include "importer/driver/SurveyRoutines.h"
#include "importer/writer/TWriteRawData.h"

namespace tessaly {

std::string CheckinFolder()
{
    std::string folder;
    bool fromRecent = false;
    GetProjectFolder(folder, fromRecent);
    if (fromRecent && !folder.empty()) folder += (folder.back() == '/' ? "" : "/") + std::string("Checkin");
    return folder;
}

bool OpenReaderOutput(TWriteRawData& writer, const std::string& fileName, const std::string& outputName)
{
    std::string chosen = outputName;
    if (chosen.empty()) {
        // Both separators count, so "jobs\a.raw" and "jobs/a.raw" both propose "a.raw".
        const size_t slash = fileName.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
        if (!writer.ChooseOutputFile(chosen, name, CheckinFolder())) return false;
    }
    return CreateOutputFile(chosen);
}

bool KeepOutputFile(const TWriteRawData& writer)
{
    if (const int n = writer.ObservationsWithoutStation(); n > 0) {
        const std::string text = std::to_string(n) +
                                 (n == 1 ? " observation of the file comes" : " observations of the file come") +
                                 " before any station set-up: the file does not say where the instrument stood, "
                                 "so they are not imported.";
        PrompterMessageBox(text.c_str(), "Error", MB_OK | MB_ICONERROR);
    }
    return KeepOutputFile();
}

} // namespace tessaly
