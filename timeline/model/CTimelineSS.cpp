#include "timeline/model/CTimelineSS.h"

#include "components/ulvanta/Ulvanta.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>

CTimelineSS* CTimelineSS::gpSubSystem = nullptr;
CTimelineSS* CTimelineSS::m_This = nullptr;

namespace timeline_ss {

constexpr unsigned kTemplateResource = 31118;
constexpr unsigned kReadingText = 50311;

// Commands reach the subsystem's current document, whichever it is.
class CTimelineCommandForwarder : public CCmdTarget {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override
    {
        CTimelineSS* ss = CTimelineSS::GetSubsystem();
        CTimelineDoc* document = ss ? ss->GetDocument() : nullptr;
        return document ? document->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
    }
};

struct ResourceState {
    bool tried = false;
    bool loaded = false;
};

ResourceState& resources()
{
    static ResourceState state;
    return state;
}

// The resource table, tried once per process; a failure is told once through the prompter.
void LoadResources()
{
    ResourceState& state = resources();
    if (state.tried) return;
    state.tried = true;
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
    if (strings) {
        tResourceModules::AddExtension(strings);
        // The window resources beside the texts (the glyph bitmaps).
        CUiResources::LoadLibrary("solvane/Solvane");
        state.loaded = true;
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, "Could not load resources for Ferrix Subsystem, SolvaneRes.dll .  Code : %i",
                  errno ? errno : 2);
    AfxMessageBox(text, MB_OK);
}

} // namespace timeline_ss

bool OmbrelResourcesLoaded() { return timeline_ss::resources().loaded; }

void OmbrelForgetResources() { timeline_ss::resources() = timeline_ss::ResourceState(); }

CTimelineSS::CTimelineSS()
    : tSubSystem(new timeline_ss::CTimelineCommandForwarder, new CTimelineRequesterExtension),
      client_(std::make_unique<KodrinClient>())
{
    gpSubSystem = m_This = this;
    m_pDocTemplate = new CMultiDocTemplate(timeline_ss::kTemplateResource, RUNTIME_CLASS(CTimelineDoc), nullptr,
                                           tTimelineSeams::Get().timelineViewClass
                                               ? tTimelineSeams::Get().timelineViewClass()
                                               : nullptr);
    if (CWinApp* app = AfxGetApp())
        app->AddDocTemplate(m_pDocTemplate);
    else
        ownsTemplate_ = true;
    m_pDocument = static_cast<CTimelineDoc*>(m_pDocTemplate->CreateNewDocument());
    if (m_pDocument) m_pDocTemplate->SetDefaultTitle(m_pDocument);
}

CTimelineSS::~CTimelineSS()
{
    if (client_ && subscribed_) {
        client_->CRUDPublisher().Unsubscribe(this, &CTimelineSS::StaticEventSubscriber);
        client_->SystemEventPublisher().Unsubscribe(this, &CTimelineSS::StaticSystemEventSubscriber);
    }
    gpSubSystem = m_This = nullptr;
    // Nothing of the document may point into the group when it goes.
    if (m_pDocument && m_pDataGroup) m_pDocument->DropRows();
    m_RecordIndex.RemoveAll();
    client_.reset();
    if (ownsTemplate_) {
        // Without an application the template (and the documents it holds) are ours.
        if (m_pDocument) {
            m_pDocTemplate->RemoveDocument(m_pDocument);
            delete m_pDocument;
        }
        delete m_pDocTemplate;
    }
    m_pDocument = nullptr;
    // The data group went with Close; a subsystem destroyed while a project is open drops it here.
    delete m_pDataGroup;
    m_pDataGroup = nullptr;
}

KodrinClient* CTimelineSS::Client() { return m_This ? m_This->client_.get() : nullptr; }

void CTimelineSS::Open(const tString& projectPath)
{
    if (client_ && !subscribed_) {
        client_->CRUDPublisher().Subscribe(this, &CTimelineSS::StaticEventSubscriber);
        client_->SystemEventPublisher().Subscribe(this, &CTimelineSS::StaticSystemEventSubscriber);
        subscribed_ = true;
    }
    tSubSystem::Open(projectPath);
}

void CTimelineSS::Close()
{
    if (client_ && subscribed_) {
        client_->CRUDPublisher().Unsubscribe(this, &CTimelineSS::StaticEventSubscriber);
        client_->SystemEventPublisher().Unsubscribe(this, &CTimelineSS::StaticSystemEventSubscriber);
        subscribed_ = false;
    }
    // Work queued for this project's records must not reach the next project's.
    EmptyQueues();
    tSubSystem::Close();
    // The document lets go of the group first: its windows close, its settings are saved and its
    // rows dropped, so that nothing points into the group when it goes.
    if (m_pDocument) {
        m_pDocument->CloseAll();
        m_pDocument->SaveViewSettings();
    }
    if (m_pDocument) m_pDocument->DropRows();
    m_RecordIndex.RemoveAll();
    delete m_pDataGroup;
    m_pDataGroup = nullptr;
}

void CTimelineSS::AppendExportFilters(tFilterArray&, CorvaneDevices, int) {}
void CTimelineSS::AppendImportFilters(tFilterArray&, CorvaneDevices, int) {}

void CTimelineSS::BuildDataGroup()
{
    if (m_pDataGroup) return;
    Kodrin::StatusBarMessage(tString(LoadStr(timeline_ss::kReadingText)));
    Kodrin::BeginWaitCursor();
    m_pDataGroup = new Cdgroupobj();
    if (m_pDataGroup->LoadFromKodrin(client_.get())) m_pDataGroup->ValidateGroup(nullptr, 30);
    // Until a document shows the group, changes of the project find its objects by their data.
    for (auto& survey : m_pDataGroup->surveys) m_RecordIndex.AddSurveyData(survey.get());
    Kodrin::ResetStatusBarMessage();
    Kodrin::EndWaitCursor();
}

// ---- CTimeline

CTimeline::CTimeline(const std::vector<std::string>& files) : group_(std::make_unique<Cdgroupobj>())
{
    if (files.empty()) return;
    for (const std::string& file : files) {
        try {
            Cdgroupobj one(file.c_str());
            for (auto& survey : one.surveys) group_->surveys.push_back(std::move(survey));
        } catch (std::int16_t) {
            // A file that cannot be read adds nothing.
        }
    }
    group_->ValidateGroup(nullptr, 30);
    CreateTimeline();
}

CTimeline::~CTimeline()
{
    if (document_) document_->DropRows();
    document_.reset();
    group_.reset();
}

CFrameWnd* CTimeline::CreateTimeline()
{
    const auto& make = tTimelineSeams::Get().createTimelineFrame;
    if (!make) return nullptr;
    if (!document_) document_ = std::make_unique<CTimelineDoc>();
    if (!document_->OnNewDocument()) return nullptr;
    document_->SetDataGroup(group_.get());
    return make(*document_);
}

// ---- exports

extern "C" {

tSubSystem* LoadTimelineSubSystem()
{
    timeline_ss::LoadResources();
    return new CTimelineSS;
}

CRuntimeClass* TimelineViewClass()
{
    const auto& viewClass = tTimelineSeams::Get().timelineViewClass;
    return viewClass ? viewClass() : nullptr;
}

CRuntimeClass* OmbrelMainViewClass()
{
    const auto& viewClass = tTimelineSeams::Get().mainViewClass;
    return viewClass ? viewClass() : nullptr;
}

tSubSystem* TimelineGetSubsystem() { return CTimelineSS::GetSubsystem(); }

CDocument* TimelineGetDocument()
{
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    return ss ? ss->GetDocument() : nullptr;
}

int TimelineUpdateSelectSet(tSelectionSet* set)
{
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    return ss && set ? ss->UpdateSelectSet(*set) : 0;
}

} // extern "C"
