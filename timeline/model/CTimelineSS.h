#pragma once
// The timeline subsystem object: joins and leaves the open project, builds the raw GPS data group
// of the project that every timeline view draws, and owns it; the timeline document made at
// construction is the subsystem's command target (through a forwarder, so that the document can
// be replaced while the subsystem lives).
#include "engine/base/tSubSystem.h"
#include "timeline/model/CRecordIndex.h"

#include <memory>
#include <string>
#include <vector>

class CDocument;
class CFrameWnd;
struct CRuntimeClass;
class CMultiDocTemplate;
class CTimelineDoc;
class Cdgroupobj;
class KodrinClient;

// Answers a requester whose context is a point in the ruler (the time there as 77, 79 and 80) or
// in the main view (the occupation's or file's start and stop there as 79 and 80), in seconds
// since the GPS epoch.
class CTimelineRequesterExtension : public tRequesterExtension {
public:
    void ContextChanged(tRequester* requester) override;
};

class CTimelineSS : public tSubSystem {
public:
    CTimelineSS();
    ~CTimelineSS() override;

    static CTimelineSS* GetSubsystem() { return m_This; }
    static KodrinClient* Client();

    void Open(const tString& projectPath) override;
    void Close() override;
    void AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    void AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    int CanShutdown() override { return 1; }
    int CanCloseProject() override { return 1; }

    // Reads the open project into the data group once; later calls do nothing.
    void BuildDataGroup();
    Cdgroupobj* GetDataGroup() const { return m_pDataGroup; }
    CTimelineDoc* GetDocument() const { return m_pDocument; }
    void SetDocument(CTimelineDoc* document) { m_pDocument = document; }
    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // The project's records by table type and id, to the objects that hold and show them.
    CRecordIndex m_RecordIndex;

    static CTimelineSS* gpSubSystem;
    static CTimelineSS* m_This;

private:
    std::unique_ptr<KodrinClient> client_;
    CMultiDocTemplate* m_pDocTemplate = nullptr;
    bool ownsTemplate_ = false;
    Cdgroupobj* m_pDataGroup = nullptr;
    CTimelineDoc* m_pDocument = nullptr;
};

// A stand-alone timeline over a list of raw data files.
class CTimeline {
public:
    explicit CTimeline(const std::vector<std::string>& files);
    ~CTimeline();
    // The frame of the timeline (through the frame's seam); null when it cannot be made.
    CFrameWnd* CreateTimeline();
    int IsValid() const { return group_ ? 1 : 0; }
    Cdgroupobj* Group() const { return group_.get(); }

private:
    std::unique_ptr<Cdgroupobj> group_;
    std::unique_ptr<CTimelineDoc> document_;
};

// The library's resource table was loaded (the first LoadTimelineSubSystem tries it once).
bool OmbrelResourcesLoaded();
// Tests: forgets that the table was tried, so that the next LoadTimelineSubSystem tries again.
void OmbrelForgetResources();

extern "C" {
tSubSystem* LoadTimelineSubSystem();
CRuntimeClass* TimelineViewClass();
CRuntimeClass* OmbrelMainViewClass();
tSubSystem* TimelineGetSubsystem();
CDocument* TimelineGetDocument();
}
