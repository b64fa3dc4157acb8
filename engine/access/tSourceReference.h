#pragma once
// Where a row came from: one row of the SourceReference table (an imported file, a file kept in
// the background, a keyed-in edit, a computation). A stored Url is "file:\" followed by a path
// relative to the project folder or a full path.
#include "engine/access/tPointMerger.h"
#include "engine/base/tString.h"
#include "engine/schema/tTableRows.h"

#include <vector>

enum tSourceType : int {
    stDigitalLevel = 0,
    stDCFile = 1,
    stDATFile = 2,
    stDatasheet = 3,
    stNMEA = 4,
    stMetFile = 30,
    stHiddenFile = 31,
    stFerrix = 32,
    stNetworkAdjustment = 50,
    stTransformation = 51,
    stCAD = 52,
    stCalibrationAdjustment = 54,
    stCoordinateSystemConversion = 56,
    stCalibrationAdjusted = 57,
    stRINEX = 103,
    stKeyedIn = 150,
};

struct tSourceFile {
    tString fileName;
    long sourceID = 0;
};

class tSourceReference {
public:
    // The row of the id (none for 0 or an id without a row).
    explicit tSourceReference(long id);
    // The caller's row (may be null); its availability flag is refreshed in memory.
    explicit tSourceReference(tSourceReferenceTbl* row);
    virtual ~tSourceReference();
    tSourceReference(const tSourceReference&) = delete;
    tSourceReference& operator=(const tSourceReference&) = delete;

    virtual tSourceType SourceType() const;
    virtual bool SourceIsFerrix() const;
    virtual bool SourceIsAdjustment() const;
    virtual bool SourceIsAdjustedForCalibration() const;
    virtual bool SourceIsEdit() const;
    virtual bool SourceIsFile() const;
    virtual bool SourceIsVisibleFile() const;
    virtual bool SourceIsHiddenFile() const;
    virtual bool SourceIsDATFile() const;
    virtual bool SourceIsDCFile() const;
    virtual bool FileIsAvailable() const;
    virtual bool SourceMayHaveSurveyObservations() const;
    virtual tSourceAdjustedType SourceNetworkAdjustedType() const;
    virtual tString FileName() const;
    virtual tString FullPath() const;
    virtual tString Description() const;

    long ID() const { return id_; }

    static tString URLToPath(const tString& url);
    static tString PathToURL(const tString& path);

    static void SourcesOfType(tSourceType type, std::vector<long>& ids);
    static long NewSourceReference(const tString& description, tSourceType type, int reuse);
    static long NewFileReference(const tString& path, const tString& prefix, tSourceType type, const tString& namePath);
    static long NewAssociateFileReference(long sourceID, const tString& path, tSourceType type);
    static void UpdateFileURL(long id, const tString& path, const tString& prefix);
    static void MoveFileA(const tString& oldPath, const tString& newPath);
    static void UpdateFileAvailabilities();
    static void GetSourcesWithMatchingFilePath(long id, std::vector<long>& ids);
    static void GetSourcesWithMatchingDescription(long id, std::vector<long>& ids);
    static void GetSourceFiles(tSourceType type, std::vector<tSourceFile>& files);

private:
    void RefreshAvailability();

    long id_ = 0;
    tSourceReferenceTbl* row_ = nullptr;
    tSourceReferenceTbl own_{};
};
