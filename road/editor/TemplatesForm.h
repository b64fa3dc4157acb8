#pragma once
// "Templates": the template regions of the open road by their start stations, with the left and
// right template of the master alignment in force at each, taken from the current template
// library. Regions are inserted, deleted, typed or picked; OK checks them and the continuation
// marks, Cancel puts back the regions, every alignment's assignments and the library.
#include "road/editor/TemplateRegions.h"
#include "road/shell/units/PellamGrid.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include <string>
#include <vector>

class TComboBox;

class TTemplatesForm : public TSemiModalForm {
    VCL_CLASS(TTemplatesForm)
public:
    explicit TTemplatesForm(TComponent* owner);
    ~TTemplatesForm() override;
    // The window open now (at most one), or null.
    static TTemplatesForm* Instance();
    // Set by the command that made the window: it frees itself when it closes.
    bool FreeOnClose = false;

    TPellamGrid* SectionGrid = nullptr;
    TPellamComboBox* LCombo = nullptr;
    TPellamComboBox* RCombo = nullptr;
    TComboBox* LibraryCombo = nullptr;
    TResButton* InsBut = nullptr;
    TResButton* DelBut = nullptr;
    TResButton* OkBut = nullptr;
    TResButton* CancelBut = nullptr;
    TResButton* ReportBut = nullptr;
    TResButton* DelAllBut = nullptr;

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    // The window closes only when cancelled, or when its regions and the master list's
    // continuation marks are valid.
    void FormCloseQuery(TObject* sender, bool& canClose);
    void InsButClick(TObject* sender);
    void DelButClick(TObject* sender);
    void DelAllButClick(TObject* sender);
    void OkButClick(TObject* sender);
    void CancelButClick(TObject* sender);
    void ReportButClick(TObject* sender);
    void LComboChange(TObject* sender);
    void RComboChange(TObject* sender);
    void LibraryComboEnter(TObject* sender);
    void LibraryComboChange(TObject* sender);
    void SectionGridSelectCell(TObject* sender, int col, int row, bool& canSelect);

    // Commits the station typed in a row (from 1); false when it was refused.
    bool CommitStationCell(int row);
    // A station picked in a view: into the station cell of the current row, then committed.
    void PickStation(double station);
    // The text shown for a stored template name ("" none, "*" interpolate), and back.
    std::string ShownName(const std::string& stored) const;
    std::string StoredName(const std::string& shown) const;
    bool StationEditValid() const { return lastEditValid_; }
    // The assignment report: the road's report folder, the road name and ".htm"; its writing.
    std::string ReportFile() const;
    bool WriteReport(const std::string& path);

    bool AcceptsFieldPick() override;
    TFFIFieldSet& GetFieldInfoPackets(unsigned flags) override;

private:
    void FillLibraries();
    void FillTemplateLists();
    void FillGrid();
    void ShowRowTemplates(int row);
    void TemplateChosen(int side, TPellamComboBox* combo);
    void RowEntered(int row);
    void RefindReferences();
    bool regionsValid();
    void Modified();
    TTemplateStateCopy copy_;
    int shownLibrary_ = 1;
    int enteredLibraryIndex_ = -1;
    std::vector<int> libraryNumbers_;
    std::string noneText_, interpText_;
    bool cancelled_ = false;
    bool lastEditValid_ = true;
    bool deleting_ = false;
    bool inserting_ = false;
    bool loading_ = false;
    bool opened_ = false;
};

void RegisterTemplatesForm();
// The road menu's Templates command: the open window comes to the front, else one is made.
void TemplatesCommand();
void InstallTemplatesCommand();

inline constexpr unsigned TemplatesNoRoadText = 20500, TemplatesFirstRegionText = 20501;
inline constexpr unsigned TemplatesStationLimitsText = 20492, TemplatesDeleteAllText = 24225;
inline constexpr unsigned TemplatesReportNameText = 20502, TemplatesReportTitleText = 23205;
inline constexpr unsigned TemplatesReportFailedText = 58850, TemplatesReportEntryText = 58851;
inline constexpr unsigned TemplatesLibraryQuestionText[3] = {20503, 20504, 20505};
