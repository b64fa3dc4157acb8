#pragma once
// The survey data layers dialog (template 2031): for each kind of survey data the layer its
// observation line work goes to, or none, in a grid (control 1572) of one row per kind whose cell
// offers the project's layers in a drop-down list. OK stores the choices in the project settings
// and regenerates the line work; the dialog's undo action spans its life, so the deleted and the
// new Line records are one undoable step, and Cancel unwinds it.
#include "cad/layers/tObservationLinework.h"
#include "framework/app/tDialog.h"
#include "base/gridctl/CGXGridWnd.h"

#include <memory>
#include <vector>

class tUndoAction;

class tSurveyDataLayerGrid : public CGXGridWnd {
public:
    // The no-layer text and the layer choice list the cell check rebuilds after creating a layer.
    CString NoLayerText;
    WORD LayerListStyle = 0;
    // The layer names sorted in byte order, each followed by a line feed, then the no-layer text.
    CString ChoiceList() const;
    // The check the grid runs when a cell is left (ValidateCell).
    bool CheckCell(ROWCOL row, ROWCOL col) { return ValidateCell(row, col); }

protected:
    // A cell holds the no-layer text or names a layer (blanks around it ignored); another name
    // is offered for creation, and on creation the lists of every row offer the new layer.
    bool ValidateCell(ROWCOL row, ROWCOL col) override;
};

class tSurveyDataLayersDialog : public tDialog {
public:
    enum { IDD = 2031 };
    static constexpr int kGrid = 1572;
    static constexpr unsigned kUndoName = 50062;
    static constexpr unsigned kKindHeader = 50063;
    static constexpr unsigned kLayerHeader = 50064;
    static constexpr unsigned kNoLayer = 50011;

    explicit tSurveyDataLayersDialog(CWnd* parent = nullptr);
    ~tSurveyDataLayersDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    tSurveyDataLayerGrid& Grid() { return *grid_; }
    const std::vector<tSurveyDataLayerKind>& Kinds() const { return kinds_; }

private:
    std::unique_ptr<tSurveyDataLayerGrid> grid_;
    std::unique_ptr<tUndoAction> undo_;
    std::vector<tSurveyDataLayerKind> kinds_;
};
