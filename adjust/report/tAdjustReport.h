#pragma once
// The adjustment report: three HTML pages made from the library's templates in report location 3
// (the main page with every result section, its contents page and the frame page showing the two),
// the report options that choose the optional section groups, and the customisation base through
// which every section gets its field values. Field names are compared in lower case, byte for byte,
// as the macro interpreter asks for them; a name a customisation does not know goes to its base.
#include "engine/base/tString.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class tAdjustNetwork;
class tReporterBase;
template <class T> class tTypedConverterBase;

namespace adjust_report {

// The process-wide report options: bits 0x01 GPS observation statistics table, 0x02 grid
// coordinates, 0x04 geodetic coordinates, 0x08 coordinate deltas, 0x10 control coordinates,
// 0x20 error ellipses, 0x40 covariant terms. All on in a new process; never saved.
std::uint16_t ReportOptions();
void SetReportOptions(std::uint16_t options);
constexpr std::uint16_t kAllReportOptions = 0x7F;

// The engine's number of sub-networks (byte 324 of its datum definition); 1 when it cannot be read.
int SubNetworkCount(int handle);
// "" with one sub-network, else text 40278 with the number and one blank.
tString SubNetText(int count, int current);

// The reporters the driver makes (tests record sections through their own).
using tReporterFactory = std::function<std::unique_ptr<tReporterBase>()>;
void SetReporterFactory(tReporterFactory factory);

// Fills the report (33171) and report options (34037) commands and registers the templates.
void Install();

// The null real.
constexpr double kNull = 1e308;

}  // namespace adjust_report

// The common base of the report's customisations: a format table that shows some real-valued
// field types with their own decimals, and the scope "$adjust" the templates name fields under.
class tAdjustReportCustomization : public tMacroCustomization {
public:
    tAdjustReportCustomization();
    ~tAdjustReportCustomization() override;

    // A private copy of the type's converter with (decimals >= 0 ? decimals : its own) plus
    // offset decimal places (at least 0). 1 when added; 0 for a type already present, a type that
    // is not real-valued or a converter without decimal places.
    int AddTypeFormat(tSurveyFieldTypes type, int decimalsOffset, int decimals);
    // The real at the value through the type's entry: the text, and the type becomes 168; the
    // value unchanged without an entry.
    void* FormatByType(void* value, tSurveyFieldTypes& type);
    // The abbreviation of a length unit of the display settings ("m", "ft", "US ft").
    static const char* LengthUnitText(int units);

protected:
    // The unit fields every section can show, "CoordinateUnits", "DistanceUnits" and "HeightUnits"
    // (the display settings' units, as the values are shown); any other name is the interpreter's.
    void* GetValue(tString name, tSurveyFieldTypes& type) override;

private:
    std::map<int, std::unique_ptr<tTypedConverterBase<double>>> formats_;
    tString formatted_;
    tString unitText_;
};

// The contents and frame pages' customisation: "SubNet" of the current sub-network.
class tAdjustContentsCustomization : public tAdjustReportCustomization {
public:
    explicit tAdjustContentsCustomization(int handle);
    void SetSubNet(int n) { current_ = n; }
    int SubNetCount() const { return count_; }

protected:
    void* GetValue(tString name, tSurveyFieldTypes& type) override;

private:
    int current_ = 0;
    int count_ = 1;
    tString subNetName_;
    tString value_;
};

// The writers of the main page, called in this order by the driver.
class tStatisticsReportWriter {
public:
    virtual ~tStatisticsReportWriter() = default;
    int Write(tReporterBase& reporter);
};
class tCoordinateReportWriter {
public:
    virtual ~tCoordinateReportWriter() = default;
    int Write(tReporterBase& reporter);
};
class tObservationReportWriter {
public:
    virtual ~tObservationReportWriter() = default;
    int Write(tReporterBase& reporter);
};
class tEllipseReportWriter {
public:
    virtual ~tEllipseReportWriter() = default;
    int Write(tReporterBase& reporter);
};

// Makes the report of the current adjustment, or opens the last one: 1 when a report was made or
// opened, 0 otherwise (message 40276 when there is nothing to report).
int GenerateAdjustmentReport();
