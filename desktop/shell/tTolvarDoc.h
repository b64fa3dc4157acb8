#pragma once
// The project document: one open project folder. Opening goes through the application's master
// client, then hands the client to the framework (tDesktop::Open) and opens every subsystem;
// closing undoes that in reverse and tells the application to forget the document.
//
// This is the shell's side of the project document; its dialogs, export and import by filter name
// and menu preparation come with project management.
#include "platform/mfc/DocView.h"

// The time span of a point observation of the open project, in seconds since the GPS epoch: the
// edited span of its raw data segment, else the segment's recorded span, else the span of its
// antenna set-up. Nonzero when written. The document installs it as the framework's source of
// observation spans while the project is open.
int ProjectPointObsSpan(long pointObsID, double& start, double& end);

class tTolvarDoc : public CDocument {
    DECLARE_DYNCREATE(tTolvarDoc)
public:
    tTolvarDoc();
    ~tTolvarDoc() override;

    // The open project's document, or null.
    static tTolvarDoc* TheDocument();

    BOOL OnOpenDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    // The project is written as it changes: there is nothing to save on close.
    BOOL SaveModified() override { return TRUE; }

    // The document's own handlers, then each subsystem's command target in store order; the first
    // handler wins.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    // 32845: shows the property window (always enabled).
    void OnPropertyPanels();
    void OnUpdatePropertyPanels(CCmdUI* ui);
    // 33176: the project properties sheet, made anew with the subsystems' pages and shown
    // semi-modally; greyed while no subsystem offers a page.
    void OnProjectProperties();
    void OnUpdateProjectProperties(CCmdUI* ui);

    // Idle time for the master client, then every subsystem in store order; nonzero when any wants
    // more.
    int SubSystemsIdle(long count);

    // Nonzero when the project is itself a project template.
    int m_bTemplate = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool opened_ = false;
};
