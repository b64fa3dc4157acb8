#pragma once
// tDravel: the device connection manager, over the suite's device connection component
// ("Corvane.Dravel"). Downloads bring files from the connected field device into the project;
// uploads send files to it. Without a device (or without the component) every transfer answers 0
// and tells the user why; nothing is pretended.
#include "engine/base/tString.h"

#include <vector>

class tDownloadFileList {
public:
    struct Entry {
        tString path;
        int kind = 0;
    };
    // The kind of files a download brings along with a job (its raw data and side files).
    enum : int { kAssociated = 99 };

    void Add(const tString& path, int kind) { m_entries.push_back({path, kind}); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    const Entry& At(int index) const { return m_entries[static_cast<size_t>(index)]; }
    void Clear() { m_entries.clear(); }
    // Takes the given raw data files out of the list (paths compare without regard to case).
    void RemoveAssociatedDatFiles(std::vector<tString> rawFiles);
    // Takes the associated files out of the list.
    void RemoveAssociatedFiles();

private:
    std::vector<Entry> m_entries;
};

// What an upload sends. Files of these kinds go to the device as they are; a data collector file
// ("DC") is produced for the connected device by a tFileUploadFilter.
enum tUploadKind : int {
    kUploadDataDictionary = 3,
    kUploadAntennaDefinitions = 4,
    kUploadGeoidGrid = 5,
    kUploadCombinedDatumGrid = 6,
    kUploadTerrainModel = 7,
    kUploadCommaSeparatedPoints = 8,
    kUploadBackgroundDrawing = 9,
    kUploadTextFile = 10,
    kUploadFeatureCodeFile = 11,
};

// The producer of a file for the connected device.
class tFileUploadFilter {
public:
    virtual ~tFileUploadFilter() = default;
    // Writes the file for the device (its name, its software version as major * 100 + minor and
    // its type) and sets outPath to it; the extension comes in as the one the device expects and
    // may be changed. outPath left empty: nothing is sent.
    virtual void ProduceUploadFile(tString deviceName, long deviceVersion, tString& outPath, tString& extension,
                                   int deviceType) = 0;
};

class tDravel {
public:
    static const char* ProgID() { return "Corvane.Dravel"; }
    // Registers the component in the class table (done once by the framework at start-up).
    static void RegisterComponent();

    // Fills the list with the downloaded files (their paths and kinds); nonzero on success. On
    // failure the list is left as it was.
    int Download(int downloadType, tDownloadFileList& files);
    // The downloaded files' paths (download type 1: the received raw GPS data files); nonzero on
    // success, the list left as it was on failure.
    int Download(int downloadType, tArrayOfStrings& files);
    // Sends the files to the device; nonzero on success.
    int Upload(const std::vector<tString>& files);
    // Sends one local file of an upload kind to the named device; nonzero when sent.
    int Upload(int kind, tString deviceName, tString localFile);
    // Asks the component for the named device's type, version and expected extension, has the
    // producer write the file and sends it; nonzero when sent, 0 when the producer left the path
    // empty (nothing to send) or the transfer failed. The kind is an upload kind or its text
    // ("DC" for a data collector file).
    int Upload(int kind, tString deviceName, tFileUploadFilter* producer);
    int Upload(tString kindText, tString deviceName, tFileUploadFilter* producer);
    // Starts the device's own program; nonzero when it was started.
    int StandAloneApp();
    // The last failure's text.
    const tString& LastError() const { return m_error; }

private:
    int Fail(const char* text);
    int Produce(const tString& kind, const tString& deviceName, tFileUploadFilter* producer);
    tString m_error;
};
