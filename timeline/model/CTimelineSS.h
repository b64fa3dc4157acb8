#pragma once
// The timeline subsystem object: joins and leaves the open project, builds the raw GPS data group
// of the project that every timeline view draws, and owns it; the timeline document made at
// construction is the subsystem's command target (through a forwarder, so that the document can
// be replaced while the subsystem lives).
#include "engine/base/tSubSystem.h"
#include "engine/schema/tTableRows.h"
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
class tCRUDEvent;
class tSelectionSet;
struct tSystemEvent;
struct tPointObsTbl;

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

    // Keeping in step with the project. Changes of single rows update, queue or remove what the
    // timeline holds of them; the queued work (new files, new occupations, satellites whose
    // flags went) is done at the end of each undoable action and undo. While drawing objects
    // exist they follow; else the data group and the index do.
    static void StaticEventSubscriber(void* object, tCRUDEvent* event);
    static void StaticSystemEventSubscriber(void* object, tSystemEvent* event);
    void EventSubscriber(tCRUDEvent* event);
    void SystemEventSubscriber(tSystemEvent* event);
    void UpdateAfterEdit(tCRUDEvent& event);
    void UpdateAfterAppend(tCRUDEvent& event);
    void UpdateBeforeDelete(tCRUDEvent& event);
    void UpdateAfterDelete(tCRUDEvent&) {}
    // Works off every queue, in the order new files, new occupations, flagged satellites.
    void WorkOffQueues();
    // The timeline selects what the project's selection set names.
    void UpdateSelections();
    // The set gains the point observations of the timeline's selected occupations (or, with no
    // drawing objects, those of its points and pairs), and the pairs joining its observations of
    // type-4 segments to its other observations; nonzero when anything was added.
    int UpdateSelectSet(tSelectionSet& set);
    // Whether the document shows the group (its drawing objects exist).
    bool IsShown() const;

    std::vector<long> m_NewSurveyIDs;
    std::vector<tPointObsTbl> m_NewPointObsRows;
    std::vector<int> m_FlagSatellites;
    long m_nFlagSurveyID = -1;

    static CTimelineSS* gpSubSystem;
    static CTimelineSS* m_This;

private:
    std::unique_ptr<KodrinClient> client_;
    CMultiDocTemplate* m_pDocTemplate = nullptr;
    bool ownsTemplate_ = false;
    Cdgroupobj* m_pDataGroup = nullptr;
    CTimelineDoc* m_pDocument = nullptr;
    bool subscribed_ = false;
    void AddNewSurveys();
    void AddNewOccupations();
    void RefreshFlaggedSatellites();
    void EmptyQueues();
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
// The baseline processing subsystem's call: CTimelineSS::UpdateSelectSet of the loaded subsystem;
// 0 without one or without a set.
int TimelineUpdateSelectSet(tSelectionSet* set);
}
