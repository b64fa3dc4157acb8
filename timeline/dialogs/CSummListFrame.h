#pragma once
// The top-level window of a file's summary: a tool bar over the summary list of the file's
// occupations. One per file: asking again brings the open one forward. Activating it makes its
// file the timeline's current survey; it lives as long as its window.
#include "platform/mfc/Frame.h"

#include <memory>
#include <vector>

class CSummListView;
class CTimelineDoc;
class Cviewobj;
class Cvsurvobj;
struct tTimelineSeams;

class CSummListFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CSummListFrame)
public:
    enum : UINT { kHelpButton = 32352, kHelpContext = 41 };
    CSummListFrame(CWnd* owner, CTimelineDoc* document, Cvsurvobj* survey);
    ~CSummListFrame() override;

    // Makes the window, its tool bar and the list (rows loaded, not sorted), titled after the
    // file's session and receiver row, grown so that every row shows; false when a part cannot be
    // made, and the frame has deleted itself.
    bool Open();
    CSummListView* GetView() const { return m_pView.get(); }
    Cvsurvobj* GetSurvey() const { return m_pSurvey; }
    CTimelineDoc* GetDocumentOf() const { return m_pDoc; }

    // The open summaries, and the one of a survey.
    static std::vector<CSummListFrame*>& OpenFrames();
    static CSummListFrame* Find(CTimelineDoc* document, Cvsurvobj* survey);

    LRESULT OnActivateFrame(WPARAM state, LPARAM);
    void OnHelp();
    void OnDestroyFrame();
    void PostNcDestroy() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    CTimelineDoc* m_pDoc = nullptr;
    CWnd* m_pOwner = nullptr;
    Cvsurvobj* m_pSurvey = nullptr;
    CToolBar m_wndToolBar;

private:
    std::unique_ptr<CSummListView> m_pView;
    DECLARE_MESSAGE_MAP()
};

// Fills the seams by which the document opens a summary and the drawing objects keep its rows.
void InstallSummaryList(tTimelineSeams& seams);
