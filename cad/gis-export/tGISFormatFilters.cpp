// The four GIS export filters of the export dialog and their rows.
#include "cad/gis-export/tGISExportFilter.h"
#include "cad/gis-export/tGISInsetSheet.h"

#include "cad/gis-export/tGISOptionsDialogs.h"
#include "cad/gis-writers/tDXFSectionFile.h"
#include "cad/gis-writers/tGISDGNWriter.h"
#include "cad/gis-writers/tGISDXFWriter.h"
#include "cad/gis-writers/tGISMIFWriter.h"
#include "cad/gis-writers/tGISShapeWriter.h"
#include "cad/shell/tCADSeams.h"
#include "engine/db/Kodrin.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/TempHeap.h"

#include <cstdlib>
#include <new>

namespace gis_format_filters {

constexpr unsigned kDXFName = 50565, kDGNName = 50566, kMIFName = 50567, kShapeName = 50568;
constexpr unsigned kDXFFilterText = 223, kDGNFilterText = 225;

// The allocation does not throw: a filter that finds no memory comes back as null. The caller owns
// the result, and the factories in InstallGISExport wrap it in a unique_ptr at once.
template <class Filter>
tFileExportFilter* Make()
{
    return new (std::nothrow) Filter;
}

}  // namespace gis_format_filters

using namespace gis_format_filters;

// ---- DXF

tGISDXFExportFilter::tGISDXFExportFilter()
{
    RefreshDescription();
    // Loaded once per filter object. The factories build a new filter on each call, so each one
    // starts from the settings stored at that moment.
    options_ = tGISExportSettings::LoadDXF();
}

tFileExportFilter* tGISDXFExportFilter::Create() { return Make<tGISDXFExportFilter>(); }
tString tGISDXFExportFilter::FilterName(unsigned) { return tString(LoadStr(kDXFName)); }
tString tGISDXFExportFilter::CommonDialogFileFilter(unsigned) { return tString(LoadStr(kDXFFilterText)) + " (*.dxf)|*.dxf|"; }

// Copies general_ and options_ into the dialog and back again only on OK, so Cancel leaves both as
// they were. The field dialog is declared first because the options dialog is built on it, and
// SaveFieldSelections still reads it after the options dialog has closed.
void tGISDXFExportFilter::DoOptionsDlg(unsigned i, int)
{
    tGISFieldsDlg fields;
    PrepareFieldDialog(fields);
    tGISDXFOptionsDlg dialog(fields);
    // A stored format outside 0 to 2 shows as 0: a 5 becomes 0, a 2 stays 2. The same test on the
    // way back keeps other numbers out of general_.
    dialog.format = general_.fileFormat >= 0 && general_.fileFormat <= 2 ? general_.fileFormat : 0;
    // The choice members run opposite to the flags: dimensions 1 gives choice 0, and choice 0
    // comes back as 1.
    dialog.dimensionsChoice = general_.dimensions ? 0 : 1;
    dialog.useBlocks = options_.useBlocks;
    dialog.useUnderscores = options_.useUnderscores;
    dialog.oneLayerChoice = options_.useOneLayer ? 0 : 1;
    dialog.textSizeChoice = options_.autoTextSize ? 0 : 1;
    dialog.textSize.Format("%li", static_cast<long>(options_.textSize));
    if (!options_.layerName.IsEmpty())
        dialog.layerName = options_.layerName.GetString();
    dialog.blockOriginChoice = options_.blockOrigin ? 0 : 1;
    if (dialog.DoModal() == IDOK) {
        general_.fileFormat = dialog.format >= 0 && dialog.format <= 2 ? dialog.format : 0;
        general_.dimensions = dialog.dimensionsChoice == 0 ? 1 : 0;
        options_.useBlocks = dialog.useBlocks;
        options_.useUnderscores = dialog.useUnderscores;
        options_.useOneLayer = dialog.oneLayerChoice == 0 ? 1 : 0;
        options_.autoTextSize = dialog.textSizeChoice == 0 ? 1 : 0;
        // A size that is no number reads as 0; a fraction is cut off. A negative size or one
        // beyond the integers also reads as 0: the drawing would get texts of billions of units.
        const double size = std::strtod(dialog.textSize.GetString(), nullptr);
        // The range test has to come before the cast, because converting a double that does not
        // fit the integer is undefined. "12.7" gives 12, "3000000000" gives 0, and a NaN fails the
        // comparisons and gives 0 too.
        options_.textSize = size >= 0.0 && size < 2147483648.0 ? static_cast<std::int32_t>(size) : 0;
        options_.layerName = tString(dialog.layerName.GetString());
        options_.blockOrigin = dialog.blockOriginChoice == 0 ? 1 : 0;
        tGISExportSettings::StoreGeneral(general_);
        tGISExportSettings::StoreDXF(options_);
        SaveFieldSelections(fields);
    }
    Kodrin::StatusBarMessage(FilterDescription(i));
}

// Gives the DXF fields defined values to start from; UseWriterSettings assigns the same eight
// fields again from the user's options. A field added to one belongs in the other as well.
tGISCoordinateFormatter* tGISDXFExportFilter::NewWriterSettings(const tGISCoordinateSettings& settings)
{
    auto* s = new tGISDXFWriterSettings(settings);
    s->useBlocks = 0;
    s->perClassLayers = 1;
    s->useUnderscores = 1;
    s->vertexPlacement = 0;
    s->layerName = tString();
    s->outputNaming = 0;
    s->fixedTextSize = 0;
    s->textSize = 0.0;
    return s;
}

void tGISDXFExportFilter::UseWriterSettings(tGISCoordinateFormatter& settings)
{
    auto& s = static_cast<tGISDXFWriterSettings&>(settings);
    s.useBlocks = options_.useBlocks;
    s.perClassLayers = options_.useOneLayer;
    s.useUnderscores = options_.useUnderscores;
    s.vertexPlacement = options_.blockOrigin ? 0 : 1;
    // Works on a local copy: with underscores on, "Road Edge" goes to the writer as "Road_Edge",
    // while options_ keeps the blank, so turning the option off later brings the typed name back.
    tString layer = options_.layerName;
    if (options_.useUnderscores)
        layer = layer.Replace(" ", "_");
    s.layerName = layer;
    s.outputNaming = 0;
    s.fixedTextSize = options_.autoTextSize ? 0 : 1;
    s.textSize = static_cast<double>(static_cast<std::uint32_t>(options_.textSize));
}

tGISFormatWriter* tGISDXFExportFilter::CreateWriter(const tString& folder)
{
    // The downcast relies on this filter's NewWriterSettings building a tGISDXFWriterSettings. If
    // the type changes there, it must change here and in UseWriterSettings.
    auto* settings = static_cast<tGISDXFWriterSettings*>(MakeWriterSettings());
    if (!settings)
        return nullptr;
    // get() only lends the feature definitions: the filter keeps ownership, so they have to
    // outlive the writer's use of them. The result is null when there is no memory for the writer.
    return new (std::nothrow) tGISDXFWriter(folder, &settings, definitions_.get());
}

// ---- DGN

tGISDGNExportFilter::tGISDGNExportFilter()
{
    RefreshDescription();
    options_ = tGISExportSettings::LoadDGN();
}

tFileExportFilter* tGISDGNExportFilter::Create() { return Make<tGISDGNExportFilter>(); }
tString tGISDGNExportFilter::FilterName(unsigned) { return tString(LoadStr(kDGNName)); }
tString tGISDGNExportFilter::CommonDialogFileFilter(unsigned) { return tString(LoadStr(kDGNFilterText)) + " (*.dgn)|*.dgn|"; }

void tGISDGNExportFilter::DoOptionsDlg(unsigned i, int)
{
    tGISFieldsDlg fields;
    PrepareFieldDialog(fields);
    tGISDGNOptionsDlg dialog(fields);
    const tDisplaySettings* display = tDisplaySettings::Global();
    const tLengthUnits coordinates = display ? display->CoordinateUnits() : luMeters;
    const tLengthUnits heights = display ? display->HeightUnits() : luMeters;
    // Indexed by axis: x and y use the coordinate units, z the height units. With heights in feet
    // of 0.3048 m, a stored z of 30.48 is shown as 100, and an entered 100 is stored as 30.48.
    const tLengthUnits units[3] = {coordinates, coordinates, heights};
    dialog.format = general_.fileFormat >= 0 && general_.fileFormat <= 2 ? general_.fileFormat : 0;
    dialog.dimensionsChoice = general_.dimensions == 0 ? 1 : 0;
    dialog.originChoice = options_.originMethod ? 1 : 0;
    for (int axis = 0; axis < 3; ++axis)
        dialog.origin[axis] = tLengthConverter::UnitToUnit(options_.origin[axis], luMeters, units[axis]);
    dialog.uorChoice = options_.uorMethod ? 1 : 0;
    dialog.uor = static_cast<UINT>(options_.uor);
    dialog.uorSub = static_cast<UINT>(options_.uorSub);
    dialog.masterUnits = options_.masterUnits.GetString();
    dialog.subUnits = options_.subUnits.GetString();
    dialog.snappable = options_.snappable;
    if (dialog.DoModal() == IDOK) {
        general_.fileFormat = dialog.format >= 0 && dialog.format <= 2 ? dialog.format : 0;
        general_.dimensions = dialog.dimensionsChoice == 0 ? 1 : 0;
        options_.originMethod = dialog.originChoice ? 1 : 0;
        // Converts back with the units taken before the dialog opened, so the numbers are read in
        // the units they were shown in.
        for (int axis = 0; axis < 3; ++axis)
            options_.origin[axis] = tLengthConverter::UnitToUnit(dialog.origin[axis], units[axis], luMeters);
        options_.uorMethod = dialog.uorChoice ? 1 : 0;
        options_.uor = static_cast<std::int32_t>(dialog.uor);
        options_.uorSub = static_cast<std::int32_t>(dialog.uorSub);
        options_.masterUnits = tString(dialog.masterUnits.GetString());
        options_.subUnits = tString(dialog.subUnits.GetString());
        options_.snappable = dialog.snappable;
        tGISExportSettings::StoreDGN(options_);
        SaveFieldSelections(fields);
    }
    Kodrin::StatusBarMessage(FilterDescription(i));
}

tGISCoordinateFormatter* tGISDGNExportFilter::NewWriterSettings(const tGISCoordinateSettings& settings)
{
    return new tGISDGNWriterSettings(settings);
}

void tGISDGNExportFilter::UseWriterSettings(tGISCoordinateFormatter& settings)
{
    auto& s = static_cast<tGISDGNWriterSettings&>(settings);
    s.onePerName = 0;
    s.originMethod = options_.originMethod;
    // The origin is kept in metres; the writer places it in the output units.
    const tGISCoordinateSettings& output = s.Settings();
    // An axis whose origin is kNullDouble becomes 0 and skips the conversion. The target units are
    // those of the export, which need not be the display units used in the dialog.
    for (int axis = 0; axis < 3; ++axis)
        s.globalOrigin[axis] = options_.origin[axis] == kNullDouble
                                   ? 0.0
                                   : LengthFromMetres(options_.origin[axis],
                                                      static_cast<std::uint32_t>(axis < 2 ? output.CoordinateUnits : output.HeightUnits));
    s.uorMethod = options_.uorMethod;
    s.uor = options_.uor;
    s.uorSub = options_.uorSub;
    s.masterUnits = options_.masterUnits;
    s.subUnits = options_.subUnits;
    s.snappable = options_.snappable;
}

tGISFormatWriter* tGISDGNExportFilter::CreateWriter(const tString& folder)
{
    auto* settings = static_cast<tGISDGNWriterSettings*>(MakeWriterSettings());
    if (!settings)
        return nullptr;
    return new (std::nothrow) tGISDGNWriter(folder, &settings, definitions_.get());
}

// ---- MapInfo interchange

tGISMIFExportFilter::tGISMIFExportFilter() { RefreshDescription(); }
tFileExportFilter* tGISMIFExportFilter::Create() { return Make<tGISMIFExportFilter>(); }
tString tGISMIFExportFilter::FilterName(unsigned) { return tString(LoadStr(kMIFName)); }
tString tGISMIFExportFilter::CommonDialogFileFilter(unsigned) { return "Type any name at all - we ignore it. TODO|*.mif|"; }

void tGISMIFExportFilter::DoOptionsDlg(unsigned i, int) { RunGeneralOptions<tGISMIFOptionsDlg>(i); }

int tGISMIFExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    // The format is a pair of files with one base name, so both extensions go to the check. When
    // ConfirmOverwrite answers no, the result is 0 and RunExport does not start.
    if (!ConfirmOverwrite(fileName, {".mif", ".mid"}))
        return 0;
    return RunExport(fileName, options);
}

tGISFormatWriter* tGISMIFExportFilter::CreateWriter(const tString& folder)
{
    tGISCoordinateFormatter* settings = MakeWriterSettings();
    if (!settings)
        return nullptr;
    return new (std::nothrow) tGISMIFWriter(folder, &settings, definitions_.get());
}

// ---- shapefile

tGISShapeExportFilter::tGISShapeExportFilter() { RefreshDescription(); }
tFileExportFilter* tGISShapeExportFilter::Create() { return Make<tGISShapeExportFilter>(); }
tString tGISShapeExportFilter::FilterName(unsigned) { return tString(LoadStr(kShapeName)); }
tString tGISShapeExportFilter::CommonDialogFileFilter(unsigned) { return "Type any name at all - we ignore it. TODO|*.dbf|"; }

void tGISShapeExportFilter::DoOptionsDlg(unsigned i, int) { RunGeneralOptions<tGISShapeOptionsDlg>(i); }

int tGISShapeExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    // Geometry, index and attribute table of a shapefile share one base name, so all three
    // extensions go to the check before the export starts.
    if (!ConfirmOverwrite(fileName, {".shp", ".shx", ".dbf"}))
        return 0;
    return RunExport(fileName, options);
}

tGISCoordinateFormatter* tGISShapeExportFilter::NewWriterSettings(const tGISCoordinateSettings& settings)
{
    return new tGISShapeCoordinateFormatter(settings, 0);
}

void tGISShapeExportFilter::UseWriterSettings(tGISCoordinateFormatter& settings)
{
    // Not a user option: the value is 0 whatever the dialogs chose. The cast relies on
    // NewWriterSettings above building this type.
    static_cast<tGISShapeCoordinateFormatter&>(settings).SetTimeMeasures(0);
}

tGISFormatWriter* tGISShapeExportFilter::CreateWriter(const tString& folder)
{
    tGISCoordinateFormatter* settings = MakeWriterSettings();
    if (!settings)
        return nullptr;
    return new (std::nothrow) tGISShapeWriter(folder, &settings, definitions_.get());
}

// Fills rows 4 to 7 of the export table in the order DXF, shapefile, MIF, DGN, which is not the
// order of the code above. A filter is built when its factory is called, not here.
void InstallGISExport()
{
    auto& rows = tCADSeams::Current().exportRow;
    const tCADSeams::FilterFactory made[4] = {
        [] { return std::unique_ptr<tFileFilter>(tGISDXFExportFilter::Create()); },
        [] { return std::unique_ptr<tFileFilter>(tGISShapeExportFilter::Create()); },
        [] { return std::unique_ptr<tFileFilter>(tGISMIFExportFilter::Create()); },
        [] { return std::unique_ptr<tFileFilter>(tGISDGNExportFilter::Create()); },
    };
    // A row that already has a factory keeps it, so a second call changes nothing. made[2], the
    // MIF factory, belongs to row 6.
    for (int i = 0; i < 4; ++i)
        if (!rows[4 + i])
            rows[4 + i] = made[i];
    InstallGISInsetSheet();
}
