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

class tDravel {
public:
    static const char* ProgID() { return "Corvane.Dravel"; }
    // Registers the component in the class table (done once by the framework at start-up).
    static void RegisterComponent();

    // Fills the list with the downloaded files (their paths and kinds); nonzero on success. On
    // failure the list is left as it was.
    int Download(int downloadType, tDownloadFileList& files);
    // Sends the files to the device; nonzero on success.
    int Upload(const std::vector<tString>& files);
    // Starts the device's own program; nonzero when it was started.
    int StandAloneApp();
    // The last failure's text.
    const tString& LastError() const { return m_error; }

private:
    int Fail(const char* text);
    tString m_error;
};
