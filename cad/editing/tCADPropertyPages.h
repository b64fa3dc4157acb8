#pragma once
// The property pages of one selected CAD record: point, line and arc annotations, texts, lines,
// arcs, curves, points and notes. A page keeps two copies of its record's row: the row as last
// read (the reference for change detection) and the row bound to the controls. A save that finds
// a difference in the fields the page edits writes the row back as one undo step; choosing a
// layer or a style saves at once.
//
// A record deleted while its page is open shows an empty, disabled page that saves nothing; a
// save that no longer finds its record writes nothing and tells the user.
//
// The property window holds panel sheets, so the page base is a sheet that holds no panels of its
// own and shows its own template.
#include "framework/app/tPanel.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"

#include <vector>

class tCADPanel : public tPanelSheet {
    DECLARE_DYNAMIC(tCADPanel)
public:
    // The undo step of every save, and the message of a save whose record has gone.
    static constexpr unsigned kUndoName = 50066, kRecordGone = 59310;
    static constexpr int kLayerList = 1026;
    tCADPanel(UINT idTemplate, const tRecordHandle* handle);
    ~tCADPanel() override;

    const tRecordHandle& Record() const { return handle_; }
    // False while the record the page shows is not in the project (the last reload or save did
    // not find it).
    bool RecordFound() const { return found_; }
    // The page reads its record when its window is made, before its controls are filled.
    BOOL OnInitDialog() override;

protected:
    // The controls of the page's template that show the record.
    virtual std::vector<int> Controls() const = 0;
    // While the record is gone: loading empties and disables the controls. True when the page's
    // exchange is to stop here.
    bool ExchangeRecordGone(CDataExchange* pDX);
    // A save found the record gone: the message, and the page shows empty and disabled.
    void RecordGone();
    // The layer or style list chose another entry: the page saves at once.
    void OnListChosen();

    tRecordHandle handle_;
    bool found_ = false;
    bool disabled_ = false;

    DECLARE_MESSAGE_MAP()
};

// The pages that keep a whole row of their table, with a layer list and a style list. Row is the
// row structure of the table's record set.
template <class Row>
class tCADRowPage : public tCADPanel {
public:
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    const Row& Loaded() const { return loaded_; }
    Row& Edited() { return edited_; }

protected:
    tCADRowPage(UINT idTemplate, const tRecordHandle* handle, int tableType, int styleList, int styleType);
    // Whether the edited row differs from the loaded row in a field the page edits.
    virtual bool Changed() const = 0;
    // The page's values shown but not stored, after a reload.
    virtual void ReloadExtras() {}
    // Writes the page's fields into the record set's row (the whole edited row, unless a page
    // writes single fields) and makes the loaded and edited rows what is written.
    virtual void Write(Row& row);
    // The layer and style lists: step five of the page's exchange.
    void ExchangeLists(CDataExchange* pDX, std::int32_t& layer, std::int32_t& style);

    CComboBox layers_, styles_;
    Row loaded_{}, edited_{};
    int tableType_, styleList_, styleType_;
};

// The three annotation pages share one row structure.
class tAnnotationPage : public tCADRowPage<tAnnotationTbl> {
public:
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    tAnnotationPage(UINT idTemplate, const tRecordHandle* handle, int tableType);
    bool Changed() const override;
    std::vector<int> Controls() const override;
    // The exchange of control 1460: the annotated point, or the summary of the annotated record.
    virtual void ExchangeAnnotated(CDataExchange* pDX) = 0;
};

class tPointAnnotationPropertyPage : public tAnnotationPage {
    DECLARE_DYNAMIC(tPointAnnotationPropertyPage)
public:
    enum { IDD = 1553 };
    explicit tPointAnnotationPropertyPage(const tRecordHandle* handle);

protected:
    void ExchangeAnnotated(CDataExchange* pDX) override;
};

class tLineAnnotationPropertyPage : public tAnnotationPage {
    DECLARE_DYNAMIC(tLineAnnotationPropertyPage)
public:
    enum { IDD = 2112 };
    explicit tLineAnnotationPropertyPage(const tRecordHandle* handle);
    const tString& Summary() const { return summary_; }

protected:
    tLineAnnotationPropertyPage(UINT idTemplate, const tRecordHandle* handle, int tableType, int annotatedType);
    void ExchangeAnnotated(CDataExchange* pDX) override;
    void ReloadExtras() override;
    tString summary_;
    int annotatedType_;
};

class tArcAnnotationPropertyPage : public tLineAnnotationPropertyPage {
    DECLARE_DYNAMIC(tArcAnnotationPropertyPage)
public:
    enum { IDD = 2116 };
    explicit tArcAnnotationPropertyPage(const tRecordHandle* handle);
};

class tTextPropertyPage : public tCADRowPage<tTextTbl> {
    DECLARE_DYNAMIC(tTextPropertyPage)
public:
    enum { IDD = 2111 };
    explicit tTextPropertyPage(const tRecordHandle* handle);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    bool Changed() const override;
    std::vector<int> Controls() const override;
};

class tCADLinePropertyPage : public tCADRowPage<tLineTbl> {
    DECLARE_DYNAMIC(tCADLinePropertyPage)
public:
    enum { IDD = 2019 };
    explicit tCADLinePropertyPage(const tRecordHandle* handle);
    void DoDataExchange(CDataExchange* pDX) override;
    // The grid length and direction between the ends at the last reload, the direction
    // counter-clockwise from east as the project keeps angles (the azimuth field shows it as a
    // bearing); null with an end missing.
    double Length() const { return length_; }
    double Azimuth() const { return azimuth_; }

protected:
    bool Changed() const override;
    void ReloadExtras() override;
    std::vector<int> Controls() const override;
    double length_, azimuth_;
};

class tCADArcPropertyPage : public tCADRowPage<tArcTbl> {
    DECLARE_DYNAMIC(tCADArcPropertyPage)
public:
    enum { IDD = 2077 };
    explicit tCADArcPropertyPage(const tRecordHandle* handle);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    bool Changed() const override;
    std::vector<int> Controls() const override;
};

class tCADCurvePropertyPage : public tCADRowPage<tCurveTbl> {
    DECLARE_DYNAMIC(tCADCurvePropertyPage)
public:
    enum { IDD = 2078 };
    explicit tCADCurvePropertyPage(const tRecordHandle* handle);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    bool Changed() const override;
    std::vector<int> Controls() const override;
};

class tCADPointPropertyPage : public tCADRowPage<tZorPointTbl> {
    DECLARE_DYNAMIC(tCADPointPropertyPage)
public:
    enum { IDD = 1558 };
    explicit tCADPointPropertyPage(const tRecordHandle* handle);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    bool Changed() const override;
    void ReloadExtras() override;
    // Only feature code, description, layer and point style come from the page; every other field
    // is the row as the database holds it now.
    void Write(tZorPointTbl& row) override;
    std::vector<int> Controls() const override;
    tString featureCode_, description_;
};

class tNotePropertyPage : public tCADPanel {
    DECLARE_DYNAMIC(tNotePropertyPage)
public:
    enum { IDD = 2132 };
    explicit tNotePropertyPage(const tRecordHandle* handle);
    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;

protected:
    std::vector<int> Controls() const override;
    tString loaded_, edited_;
};

// Fills the CAD subsystem's property page entries with the nine pages.
void InstallPropertyPages();
