#pragma once
// The baseline report set: a summary page with one table row per reported baseline, and per
// baseline a body page of the chosen sections, an index page with an entry per section written
// and a frame page showing both. A run makes one summary, then for each baseline a report that
// writes its pages and is added to the summary, and finishes the summary.
#include "framework/app/tReporterHTML.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <vector>

class tBaselineReportData;
class tMacroCustomization;
class tNamedControls;
class tOccupationDetails;
struct FerrixSolution;

// The body sections a report writes, for the life of the program: 0x01 summary, 0x02 components
// with standard errors and covariance, 0x04 occupations, 0x08 tracking, 0x10 CK quality, 0x20
// residuals, 0x40 processing style.
extern std::uint16_t gBaselineReportSections;

class tBaselineReport {
public:
    explicit tBaselineReport(const FerrixSolution* solution);
    virtual ~tBaselineReport();
    tBaselineReport(const tBaselineReport&) = delete;
    tBaselineReport& operator=(const tBaselineReport&) = delete;

    // Writes the body, index and frame pages. Called once.
    void Write();
    void WriteIndexEntry(const tString& section);
    void WriteIndexPage();
    void WriteReportSelector();
    void WriteFramePage();
    void WriteMainHeading();
    void WriteSummarySection();
    void WriteComponentsSection();
    void WriteStandardErrors();
    void WriteCovariance();
    void WriteOccupations();
    void WriteTrackingSummary();
    void WriteResiduals();
    void WriteCKQuality();
    // True when the style has a name; the group sections follow only then.
    bool WriteProcessingStyle();
    void WriteStaticStyle();
    void WriteKinematicStyle();
    void WriteGlobalStyle();
    void WriteQualityStyle();
    void WriteTropoStyle();
    void WriteIonoStyle();
    void WriteEventsStyle();
    void WriteOTFStyle();

    // "red" when the solution fails the filter (0 RMS, 1 ratio, 2 reference variance), "#CE5C00"
    // when the filter only flags it, else "black".
    tString QualityColour(int filterType) const;

    const tBaselineReportData* ReportData() const { return data_.get(); }
    tString BaselineName() const { return name_; }
    tString FramePage() const { return framePage_; }
    tString PageFile() const { return pageFile_; }
    const tOccupationDetails* FromOccupation() const;
    const tOccupationDetails* ToOccupation() const;

    static tString EphemerisText(int flag);
    static tString YesNoText(int flag);
    static tString OTFSearchText(int method);
    static tString InterpolationText(int order);

    // A fresh value list of the "$Baseline" scope.
    static std::unique_ptr<tMacroCustomization> Values();
    // The name of a point of an occupation; empty without one.
    static tString PointName(const tOccupationDetails* occupation);
    // The slope distance of the vector in the user's units; empty without vector details.
    tString SlopeDistanceText() const;
    tString SolutionTypeText() const;

private:
    std::int32_t PairOfFirstVector() const;
    // A section the solution has nothing for: its heading and the reason.
    // The summary's meteorological data line: used, none observed though the style asked for
    // them, or none (the style takes none).
    tString MetDataText() const;
    // A picture's link on the baseline's page: its name alone when it lies beside the page.
    tString PictureLink(const tString& file) const;
    // Saves the bitmap as name + suffix in the image folder and gives its link as the value; a
    // missing bitmap gives the stock picture and its text instead.
    void ImageSlot(tMacroCustomization& values, const class CBitmap* bitmap, const char* suffix, const char* valueName,
                   const char* textName, unsigned textID) const;

    const FerrixSolution* solution_;
    std::unique_ptr<tBaselineReportData> data_;
    tString pageFile_;
    tString name_;
    tString framePage_;
    tReporterHTML body_;
    tReporterHTML index_;
};

class tBaselineSummaryReport : public tReporterHTML {
public:
    // Empties the report folder and opens the summary page with its table. When the folder is not
    // an absolute folder inside the reports folder nothing is deleted and no page is written.
    tBaselineSummaryReport();
    ~tBaselineSummaryReport() override;

    void AddBaseline(const tBaselineReport& report);
    // Closes the table and the page, then shows the summary (two or more baselines) or the last
    // baseline's frame page.
    void Finish();

    int Count() const { return count_; }
    // False when the report folder could not be used; Problem() then says why.
    bool Usable() const { return usable_; }
    tString Problem() const { return problem_; }

    // The folder of the report pages when it may be emptied; empty (and why) otherwise.
    static tString FolderToEmpty(tString& why);

private:
    int count_ = 0;
    tString lastFramePage_;
    bool usable_ = true;
    tString problem_;
    bool waiting_ = false;
};

// One report run over the solution records, in their order: the summary, each baseline's pages,
// then the summary or the single baseline's frame page shown.
void ReportBaselineSolutions(const std::vector<const FerrixSolution*>& solutions);
