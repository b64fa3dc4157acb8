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
        const size_t slash = fileName.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
        if (!writer.ChooseOutputFile(chosen, name, CheckinFolder())) return false;
    }
    return CreateOutputFile(chosen);
}

} // namespace tessaly
