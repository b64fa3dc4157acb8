#pragma once
// The calls the timeline's model makes into work that later parts of the library bring (the
// frames, views and dialogs). One entry per call; an empty entry means the part is not there, and
// the caller does without it.
#include "platform/win/wintypes.h"

#include <functional>

class CTimelineDoc;
class CDC;
class CFrameWnd;
class CBaselineList;
class Cvblobj;
class Cvstatblobj;
class Cvrowobj;
class Cvoccobj;
class Cvsurvobj;
class Cvsvrowobj;
class Cvspanselobj;
class CObservableDlg;
class CEphemerisDlg;
class CEventDlg;
class Cvephobj;
class Cvevtobj;
class CWnd;
class Cviewobj;
class COccSheet;
struct CRuntimeClass;

struct tTimelineSeams {
    // The run-time classes of the host view and of the stand-alone main view (null: not built).
    std::function<CRuntimeClass*()> timelineViewClass;
    std::function<CRuntimeClass*()> mainViewClass;
    // Makes the frame of a stand-alone timeline over the document; null when it cannot be made.
    std::function<CFrameWnd*(CTimelineDoc& document)> createTimelineFrame;
    // Closes the document's open windows and dialogs (summary lists, series windows, property
    // sheets) before its rows go.
    std::function<void(CTimelineDoc& document)> closeWindows;
    // Closes the series windows and the summary list of one survey that is leaving the document.
    std::function<void(CTimelineDoc& document, Cvsurvobj& survey)> closeSurveyWindows;

    // The document's panes, as the drawing objects use them. Rectangles and points are in the
    // main view's logical coordinates unless said otherwise.
    // Repaints (with erase) the rectangle in the main view, converted to its client coordinates.
    std::function<void(CTimelineDoc& document, const RECT& logical)> invalidateMain;
    // Repaints the rectangle in the label view, converted there (the whole view when the
    // converted rectangle is wider than 0x7FFF or lies left of the view).
    std::function<void(CTimelineDoc& document, const RECT& logical)> invalidateLabel;
    // The main view's scroll position and client size.
    std::function<POINT(CTimelineDoc& document)> mainScrollPosition;
    std::function<SIZE(CTimelineDoc& document)> mainClientSize;
    // Scrolls the main view to the position.
    std::function<void(CTimelineDoc& document, POINT position)> scrollMainTo;
    // The ruler recomputes its visible range from the main view.
    std::function<void(CTimelineDoc& document)> updateRuler;
    // Scrolls the label view by dy and invalidates it without erasing.
    std::function<void(CTimelineDoc& document, int dy)> scrollLabelBy;
    // The rectangle in screen coordinates, and the screen x of the main view's visible left edge.
    std::function<RECT(CTimelineDoc& document, const RECT& logical)> mainToScreen;
    std::function<int(CTimelineDoc& document)> mainVisibleLeftOnScreen;
    // The summary list of the document's current survey: recompute an object's row image, drop
    // the object's row.
    std::function<void(CTimelineDoc& document, Cviewobj& object)> summaryUpdateImage;
    std::function<void(CTimelineDoc& document, Cviewobj& object)> summaryRemove;
    // The document's open summaries list their rows again (a display filter changed).
    std::function<void(CTimelineDoc& document)> refreshSummaries;

    // The baseline information dialog of a baseline: brought back when open, else made modeless
    // on the main view and placed beside the rectangle.
    std::function<void(CTimelineDoc& document, Cvblobj& baseline, const RECT& near)> openBaselineDialog;
    // Destroys the baseline's open dialog.
    std::function<void(CTimelineDoc& document, Cvblobj& baseline)> closeBaselineDialog;

    // The baseline list of a station-baselines marker with two or more baselines: the open list
    // takes the focus; else one is made in the main view at the device form of the rectangle and
    // filled (null when it cannot be made). Its selected baselines toggle their deleted state;
    // the list is destroyed.
    std::function<CBaselineList*(CTimelineDoc& document, Cvstatblobj& owner, CBaselineList* open, const RECT& logical)>
        openBaselineList;
    std::function<void(CTimelineDoc& document, CBaselineList& list)> toggleBaselineList;
    // The list's selected baselines are removed; whether any was.
    std::function<bool(CTimelineDoc& document, CBaselineList& list)> removeBaselineListSelection;
    std::function<void(CTimelineDoc& document, CBaselineList* list)> destroyBaselineList;

    // The main view's scroll sizes (total, page and line, MM_TEXT) and a repaint of a whole pane.
    std::function<void(CTimelineDoc& document, SIZE total, SIZE page, SIZE line)> setScrollSizes;
    std::function<void(CTimelineDoc& document)> redrawMain;
    std::function<void(CTimelineDoc& document)> redrawLabels;
    // The main view's mouse mode (0 select, 1 zoom in, 2 zoom out).
    std::function<int(CTimelineDoc& document)> mouseMode;
    std::function<void(CTimelineDoc& document, int mode)> setMouseMode;
    // The modal insert occupation or event dialog over the current survey.
    std::function<void(CTimelineDoc& document)> insertObjectDialog;
    // The receiver dialog of a row: brought back and focused when open, else made modeless on the
    // label view and placed beside the row (PlaceDialog).
    std::function<void(CTimelineDoc& document, Cvrowobj& row)> openReceiverDialog;
    // Opens (or brings back) the satellite series window of a tracking row.
    std::function<void(CTimelineDoc& document, Cvsvrowobj& row)> openSeriesWindow;
    // The sky plot (which 0) or DOP plot (1) of an occupation with a station, by the planning
    // library.
    std::function<void(CTimelineDoc& document, Cvoccobj& occupation, int which)> openPlanPlot;
    // The observable dialog of a span selection: the open one restored and focused, else one made
    // modeless on the main view (owner the parent or the main view) and placed; answers the
    // dialog (null when it cannot be made). A satellite leaves the open dialog; the dialog is
    // destroyed.
    std::function<CObservableDlg*(CTimelineDoc& document, Cvspanselobj& selection, CObservableDlg* open, CWnd* parent)>
        openObservableDialog;
    std::function<void(CTimelineDoc& document, CObservableDlg& dialog, const char* svid)> observableDialogRemoveSatellite;
    std::function<void(CTimelineDoc& document, CObservableDlg& dialog)> closeObservableDialog;
    // The information dialogs of an ephemeris and of an event marker: the open one restored and
    // focused, else one made modeless (owner the parent or the main view) and placed; answers the
    // dialog. Closing destroys the marker's open dialog.
    std::function<CEphemerisDlg*(CTimelineDoc& document, Cvephobj& ephemeris, CWnd* parent)> openEphemerisDialog;
    std::function<void(CTimelineDoc& document, Cvephobj& ephemeris)> closeEphemerisDialog;
    std::function<CEventDlg*(CTimelineDoc& document, Cvevtobj& event, CWnd* parent)> openEventDialog;
    std::function<void(CTimelineDoc& document, Cvevtobj& event)> closeEventDialog;
    // A further event of the selection joins the open event dialog.
    std::function<void(CTimelineDoc& document, CEventDlg& dialog, Cvevtobj& event)> addToEventDialog;
    // The occupation sheet of an occupation: the open one restored with its occupation page
    // active, else one made modeless (owner the parent or the main view), placed and enabled;
    // answers the sheet (null when it cannot be made). A further occupation joins an open sheet;
    // closing destroys the occupation's open sheet.
    std::function<CWnd*(CTimelineDoc& document, Cvoccobj& occupation, CWnd* parent)> openOccupationSheet;
    std::function<void(CTimelineDoc& document, COccSheet& sheet, Cvoccobj& occupation)> addToOccupationSheet;
    std::function<void(CTimelineDoc& document, Cvoccobj& occupation)> closeOccupationSheet;
    // The sheet shows its page (0 the occupation page, 1 the antenna page).
    std::function<void(CTimelineDoc& document, COccSheet& sheet, int page)> showOccupationSheetPage;
    // The occupation's open sheet, when its occupation page is the active one, shows the
    // station's name again (the times being edited are left alone).
    std::function<void(CTimelineDoc& document, Cvoccobj& occupation)> refreshOccupationPage;
    // The occupation's open sheet reads its antenna page from the antenna again: with activeOnly
    // only while that page is the active one (which is then shown), else always, the controls
    // taking the values when the page is the active one.
    std::function<void(CTimelineDoc& document, Cvoccobj& occupation, bool activeOnly)> refreshAntennaPage;
    // The open sheet of an occupation shows its times again on its occupation page.
    std::function<void(CTimelineDoc& document, Cvoccobj& occupation)> reloadOccupationPage;
    // The properties dialog of a survey: the open one restored and focused, else one made
    // modeless (parent the given window or the main view), placed beside the survey.
    std::function<void(CTimelineDoc& document, Cvsurvobj& survey, CWnd* parent)> openSurveyDialog;
    // The survey's open properties dialog shows the file's values again.
    std::function<void(CTimelineDoc& document, Cvsurvobj& survey)> reloadSurveyDialog;
    // Destroys the survey's open properties dialog, and the row's open receiver dialog.
    std::function<void(CTimelineDoc& document, Cvsurvobj& survey)> closeSurveyDialog;
    std::function<void(CTimelineDoc& document, Cvrowobj& row)> closeReceiverDialog;
    // A help request of a timeline dialog, by its help context.
    std::function<void(unsigned context)> help;
    // Opens (or brings back) the summary list of a survey.
    std::function<void(CTimelineDoc& document, Cvsurvobj& survey)> openSummaryList;

    // Printing: the ruler's client size, and the three panes drawn into the printer's DC (the
    // mapping set up by the document).
    std::function<SIZE(CTimelineDoc& document)> rulerClientSize;
    std::function<void(CTimelineDoc& document, CDC& dc)> printRuler;
    std::function<void(CTimelineDoc& document, CDC& dc)> drawLabelView;
    std::function<void(CTimelineDoc& document, CDC& dc)> drawMainView;

    static tTimelineSeams& Get();
};
