#pragma once
// The text export: project records written to a text file through the user's ASCII export formats
// (asciiexp.dat). One filter presents the formats of one tab as its entries; tab 3 holds the
// user's own formats, which it lets the user create, edit and delete and writes back when it goes.
//
// A format may have further sections, each exported in turn into the same file. The file is
// written in the OEM code page with CR LF line ends, through a temporary file renamed into place.
#include "framework/plan/tFileFilter.h"
#include "desktop/exchange/tASCIIFormatFile.h"

#include <cstdio>
#include <functional>
#include <memory>

class tProgressBar;
class tMacroCustomization;
class tSurveyPacket;

class tTextFileExportFilter : public tFileExportFilter {
public:
    // With a record template: one format of the point table with that template (the converter
    // export's intermediate file). Else with formats: those of the tab. Else the export format
    // file is read (the project's copy when there is one, else the system's).
    tTextFileExportFilter(int tab, const tASCIIFormatList* formats, const tString& recordTemplate);
    ~tTextFileExportFilter() override;

    int FilterCount() override { return formats_.Count(); }
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned i) override;
    // The default extension.
    tString FilterText(unsigned i) override;
    int FilterCategory() override { return tab_; }
    int FilterKindCode() override { return 201; }
    int NeedsParameters(unsigned i) override;
    int NeedsQueryParameters(unsigned i) override { return NeedsParameters(i); }
    // Opens the parameter dialog over a new parameter packet of format i's query (the packet is the
    // filter's, used by the next export); 0 when the format takes no parameters.
    int AskParameters(unsigned i) override;
    int NewFormat(int& i, CWnd* dialog) override;
    int EditFormat(unsigned i, CWnd* dialog) override;
    int DeleteFormat(unsigned i, CWnd* dialog) override;
    int SortsSelection(unsigned i) override;
    // The options dialog's flags: the first when every section of format i is a plain table, the
    // second unless the format is an observation file's.
    int OffersCoordinateChoice(unsigned i) override;
    int OffersUnitChoice(unsigned i) override;
    // Writes format i; nonzero when every section was written. A cancel ends the section it comes
    // in, whose footer is still written; the later sections follow and the file is kept.
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
    int TextExportFlag() override { return 1; }
    // The entry used goes to the front of the list.
    void SetLastEntry(unsigned i) override;

    const tASCIIFormatList& Formats() const { return formats_; }
    int Modified() const { return modified_; }
    // The query parameters for the next export (the filter takes the packet).
    void SetParameters(tSurveyPacket* parameters);
    tSurveyPacket* Parameters() const { return parameters_.get(); }
    // Whether the last export was cancelled.
    int Cancelled() const { return cancelled_; }

    // What the define dialog would make of a new or edited format: set by the dialog's owner
    // (null: no dialog, nothing made).
    static std::function<int(int kind, tASCIIFormatList& list, int index, tASCIIFormatItem& edited)>& DefineFormat();
    // Sees the progress bar after every record (tests press its Cancel from here).
    static std::function<void(tProgressBar&)>& ProgressWatch();

private:
    int WriteSection(tASCIIFormatItem& section, const tString& fileName, std::FILE* file, int selectedOnly,
                     const tString& nullText);
    tString FormatPath() const;

    tASCIIFormatList formats_;
    int modified_ = 0;
    std::unique_ptr<tSurveyPacket> parameters_;
    int tab_ = 0;
    int cancelled_ = 0;
};

// The file dialog's filter of a format: its name with the pattern of its extension ("txt" when
// blank), the pattern shown once.
tString ASCIIFormatDialogFilter(const tString& name, const tString& extension);

// A query's parameter values as named values of the templates: each field of the packet under its
// caption, in its own field type.
void AddParameterValues(tMacroCustomization& values, const tSurveyPacket& parameters);
