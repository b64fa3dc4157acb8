#pragma once
// A road of a data collector file or of a centre-line file made into a new road of the project: the road chosen (the
// Import Road dialog when the file holds several), created with its horizontal alignment, then
// its vertical IPs, superelevation rows and template assignments, saved and opened.
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"

#include <string>
#include <vector>

inline constexpr int TextNoDCRoad = 23175;
inline constexpr int TextUnknownDCVersion = 58900;
inline constexpr int TextDCTemplateErrors = 58901;

class TImportRoadForm : public TPellamForm {
    VCL_CLASS(TImportRoadForm)
public:
    explicit TImportRoadForm(TComponent* owner);
    TResLabel* RoadNameLabel = nullptr;
    TComboBox* RoadNameBox = nullptr;  // sorted
    TResButton* OkBut = nullptr;
    TResButton* CancelBut = nullptr;

    void FormShow(TObject* sender);
};
void RegisterImportRoadForm();

// The road to import of the file's roads: the only one, else the one chosen in the dialog (empty
// on Cancel). names in file order.
std::string ChooseDCRoad(const std::vector<std::string>& names);

struct TDCTemplate;
// The templates of the file that the road's assignments use (names upper-cased) into a new
// template library named after the road (another name asked while one of that name exists; false
// on Cancel), each a surface "Subgrade" from offset 0 with its elements; a template the library
// holds already is passed over. Negative offsets of lines of -0.001 or less go to the template
// error report (and are kept), smaller ones become 0. The library is saved and becomes the
// project's template library. With showProgress the status bar's progress follows the templates
// made (its caller takes it off again).
bool ImportDCTemplates(const std::vector<TDCTemplate>& templates, const std::vector<std::string>& usedNames,
                       const std::string& roadName, bool showProgress = false);

// Imports the remembered centre-line file (SetCentreLineFileName) as a new road and opens it: its
// elements, the first vertical block's VIPs, the templates its sections name, the sections and
// the superelevation rows. False when the open road cannot be saved first, the file does not read
// or its elements do not solve.
bool ImportCentreLineFile();

// Writes the open road as a centre-line file: its master alignment's elements (built afresh from
// its IP records), its dependent alignments (not in the simplified program), the VIPs of the
// master and of each user-defined alignment, the templates its assignments name, the assignments
// and its superelevation rows; the target is replaced only when the whole file was written. False
// (text 20441) without an open road, or when the file cannot be written.
bool ExportCentreLineFile(const std::string& fileName);

// Imports one road of the remembered data collector file (SetDCImportFileName) as a new road and
// opens it; false when the open road cannot be saved first, the file does not read, no road is
// chosen or the road cannot be created (what was shown says why).
bool ImportRoadFromDCFile(bool automatic);
