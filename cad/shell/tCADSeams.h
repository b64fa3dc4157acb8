#pragma once
// What the CAD subsystem object and the CAD commands call in work that later parts of the CAD
// library (and the feature code, drawing exchange, design exchange and GIS parts) provide: the
// import and export filters the subsystem contributes, the record property pages, the GIS inset
// sheet and its insets, the requester extension, the two value converters registered at every
// open, the answers of three registered messages, and the dialogs behind the CAD commands whose
// owners have not landed.
//
// Each entry is empty until the part that owns it sets it when the library loads; an empty entry
// does nothing (a filter row appends no filter, a page is not added, a converter is not
// registered, a message is answered without effect; a CAD command whose entry is empty is greyed
// and does nothing). Tests script the entries. Reset empties them all.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

#include <functional>
#include <memory>

class CWnd;
class tFileFilter;
class tInsetSheet;
class tPanelSheet;
class tRequesterExtension;
class tSelectionSet;
class tTypeConverterBase;

class tCADSeams {
public:
    using FilterFactory = std::function<std::unique_ptr<tFileFilter>()>;

    // The export filters offered for device kind 1, in this order (index 0 unused): 1 the map
    // interface file, 2 DWG and DXF drawings, 3 the feature and attribute library for the data
    // collector, 4 to 7 the four GIS exports in their fixed order.
    static constexpr int kExportRows = 7;
    // The import filters offered for device kind 1: 1 DWG and DXF drawings, 2 design projects.
    static constexpr int kImportRows = 2;
    FilterFactory exportRow[kExportRows + 1];
    FilterFactory importRow[kImportRows + 1];

    // The property pages of one shown record, by the record's table (index 0 unused): 1 Point,
    // 2 Point Annotation, 3 Line Annotation, 4 Arc Annotation, 5 Text, 6 Line, 7 Arc, 8 Curve,
    // 9 Note. The sheet takes what the creator makes.
    static constexpr int kPageKinds = 9;
    std::function<tPanelSheet*(tRecordHandle record)> propertyPage[kPageKinds + 1];
    // The GIS inset sheet of a point (added after the point's page when the project has point
    // attribute tables), and the GIS insets of such a sheet: the entry answers false for a sheet
    // that is not a GIS inset sheet, leaving it alone.
    std::function<tPanelSheet*(tRecordHandle record)> gisInsetSheet;
    std::function<bool(tInsetSheet* sheet)> addGISInsets;

    // The plan-view requester extension the subsystem object hands its base (made once, at
    // construction; the base owns it).
    std::function<tRequesterExtension*()> requesterExtension;

    // The converters registered at every open (the conversion library owns them): survey field
    // type 43, dimension space, and 96, curve billow.
    std::function<tTypeConverterBase*()> dimensionSpaceConverter;
    std::function<tTypeConverterBase*()> curveBillowConverter;

    // The answers of the feature code messages: the automatic feature code run over a copy of the
    // records just imported; a new feature code list made from a library file (the caller owns
    // it; null when none could be made); and the library chooser, which answers true with the
    // chosen library file's path on OK.
    std::function<void(const tSelectionSet& imported)> autoFeatureCode;
    std::function<void*(const tString& libraryPath)> makeFeatureCodeList;
    std::function<bool(tString& path)> chooseFeatureCodeLibrary;

    // The CAD commands whose dialogs come with later work, by command id: 127, 128, 129 the CAD
    // packet entry (line, arc, curve tab first), 132 apply an annotation template, 146 feature
    // code processing, 33154 and 33155 the terrain model link dialogs, 33161 road points export,
    // 33397 add a text, 33427 the annotation templates, 33442 the terrain model link run.
    std::function<void(int mode)> editPacket;
    std::function<void()> applyAnnotationTemplate;
    std::function<void()> processFeatureCodes;
    std::function<void()> terrainModelLink;
    std::function<void()> terrainModelLinkList;
    std::function<void()> roadPointsExport;
    std::function<void()> addText;
    std::function<void()> annotationTemplates;
    std::function<void()> runTerrainModelLink;

    // The layer dialogs of the CAD library's layer work: 123 layer visibility (true when the
    // dialog changed a layer's visibility; planView then names the plan view it worked on, null
    // when none), 136 select by layer, 32987 select by style, 33316 survey data layers, 33416
    // select by feature type.
    std::function<bool(CWnd*& planView)> layerVisibility;
    std::function<void()> selectByLayer;
    std::function<void()> selectByStyle;
    std::function<void()> surveyDataLayers;
    std::function<void()> selectByFeatureType;

    static tCADSeams& Current();
    static void Reset();
};
