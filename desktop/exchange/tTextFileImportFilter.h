#pragma once
// The text import: lines of a text file read into records of one project table through the
// user's ASCII import formats (Asciiimp.dat). Point table records become point and coordinate
// rows through the import writer; records of other tables are added as plain rows. One filter
// serves one tab of the import dialog; tab 3's formats are the user's own, written back when the
// filter goes.
//
// ImportFile answers 0 done, 1 cancelled, 2 failed: a file that cannot be opened, a header that
// does not match, a record template that reads nothing, or a row the project refuses fail it.
// Lines that do not match the record template are reported and skipped.
#include "framework/plan/tFileFilter.h"
#include "desktop/exchange/tASCIIFormatFile.h"
#include "engine/base/tValueTypes.h"

#include <functional>

class tMacroInterpretationSource;
class tMacroParseInformation;
class tRequester;
class tImportWriter;
class tSurveyPacket;

class tTextFileImportFilter : public tFileImportFilter {
public:
    // With formats: those of the tab; without: the import format file is read.
    tTextFileImportFilter(int tab, const tASCIIFormatList* formats);
    ~tTextFileImportFilter() override;

    int FilterCount() override { return formats_.Count(); }
    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    // The default extension.
    tString FilterText(unsigned i) override;
    int FilterCategory() override { return tab_; }
    int FilterKindCode() override { return 201; }
    int NewFormat(int& i, CWnd* dialog) override;
    int EditFormat(unsigned i, CWnd* dialog) override;
    int DeleteFormat(unsigned i, CWnd* dialog) override;
    int RecognizeFile(tString) override { return 1; }
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* importSet) override;
    tSourceType GetSourceType() override;
    tString GetFileType() override;
    // The entry used goes to the front of the list.
    void FilterUsed(unsigned i);

    const tASCIIFormatList& Formats() const { return formats_; }
    int Modified() const { return modified_; }

    // The point and coordinate rows of one interpreted point record; the point's identifier, 0
    // when the record gives no position (nothing written), -1 when the project refused a row.
    static long WriteImportedPoint(const tSurveyPacket& packet, tImportWriter& writer,
                                   const tMacroParseInformation& info, tRequester& requester);

    // Offered every imported point (its geographic position when given, its grid position when
    // given, its name): a project whose plane has no origin yet may take it as the origin. 0 when
    // the user stopped; nonzero otherwise, after which the grid position is read again in the
    // plane. By default the framework's plane initialisation, asking the user first.
    static std::function<int(tLLH& geographic, const tNEE& grid, const tString& name)>& PlaneInitialisation();

private:
    tString FormatPath() const;
    static void ReportLineError(tMacroInterpretationSource& source, const tString& recordTemplate,
                                tImportReporter* reporter);

    tASCIIFormatList formats_;
    int modified_ = 0;
    tSelectionSet* selection_ = nullptr;
    int tab_ = 0;
};

enum : tImportResult { kTextImportDone = 0, kTextImportCancelled = 1, kTextImportFailed = 2 };
