#pragma once
// Calls of the road data and geometry units into work that other parts of the program own (the
// plan display model and the alignment editor). Each entry is empty until its owner fills it.
#include "road/shell/units/RoadTypes.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TNatPlanPoint;
struct VertIPRecord;

struct TRoadDataSeams {
    // The plan model's polar routines with the plan axis signs. Empty: north and east signs +1.
    std::function<void(const TPlanePoint& from, const TPlanePoint& to, long double& bearing,
                       long double& distance)> XYToPolar;
    std::function<TPlanePoint(const TPlanePoint& from, long double distance, long double bearing)> PolarToXY;
    // The alignment editor's superelevation step for an alignment at a station: a widened
    // alignment's offset grows by the widening (its sign kept); value 1 and value 2 are the two
    // superelevation values, null when the alignment is not superelevated or no record range holds
    // the station. Empty: the offset unchanged, both values null.
    std::function<void(int alignment, double& offset, double& value1, double& value2, double station)>
        SuperelevationAtStation;
    // The alignment editor's offset limits at a station, both signed (left negative). Empty: none.
    std::function<void(double station, double& left, double& right)> OffsetLimitsAtStation;
    // The plan's current point record with the named layer made current (empty name: the default
    // layer); false when there is no current point. Empty: none.
    std::function<bool(const std::string& layer, std::int32_t& id, double& north, double& east, double& height)>
        CurrentPlanPoint;
    // The plan model's error box. Empty: the shell's prompter.
    std::function<void(const std::string& text)> ShowError;
    // A road condition (a damaged road file and the like). Empty: nothing is shown; the caller
    // still answers the failure.
    std::function<void(int kind, long double value)> RoadCondition;

    // The plan display model's project folder (`ProjectFilePath`): the folder, ending with "/",
    // that road file names without a folder are taken relative to. Empty: the working folder.
    std::function<std::string()> ProjectFolder;
    // The main plan model's entity test: whether a plan point entity of that id exists. Empty: none
    // exists.
    std::function<bool(long id)> EntityExists;
    // The second plan model's entity test, for the temporary point ids. Empty: none exists.
    std::function<bool(long id)> SecondModelEntityExists;
    // The plan display model's removal of a road's entities (selection kinds 19, with all also 6
    // and 18) and of its text labels, and its road information list entry. Empty: nothing to remove.
    std::function<void(int road, bool all)> RemoveRoadPlanEntities;
    std::function<void(int road)> RemoveRoadLabels;
    std::function<void(int road, const std::string& name)> SetRoadInfoString;
    // Sets a flag bit of a flag group of the road's entry in the road information list.
    std::function<void(int road, int group, int bit)> SetRoadInfoFlag;
    // Makes the road the project's current one (the road its next start opens). Empty: none.
    std::function<void(int road)> SetProjectCurrentRoad;
    // The template library files: the name the project gives a library number (empty: none), and
    // the reload of the current library. Empty: every number named, no reload.
    std::function<std::string(int number)> TemplateLibraryName;
    std::function<void()> ReloadTemplateLibrary;
    // The plan display model's symbol numbers by name (trimmed, upper-cased): of the symbols and
    // of the point symbols. Empty: the stored numbers are kept.
    std::function<int(const std::string& name)> FindSymbol;
    // The name of the project's current terrain surface (the surface code of its station data
    // settings, read from that surface's parameter file). Empty or empty answer: none.
    std::function<std::string()> CurrentTerrainSurfaceName;
    std::function<int(const std::string& name)> FindPointSymbol;
    // The plan display model's selection of a pick, as the field handlers walk it: the entity kind
    // and id of each entry, and the record key of an entity of a kind and id. Empty: no entries,
    // no keys.
    std::function<int(void* selection)> SelectionCount;
    std::function<bool(void* selection, int index, int& kind, std::int32_t& id)> SelectionEntry;
    std::function<bool(void* model, int kind, std::int32_t id, std::int32_t& key)> EntityRecordKey;
    // The alignment editor's template transition at a station for one side (-1 left, +1 right):
    // the name in may be replaced by that of a transition template built for the station. Empty:
    // the template changes of the route in the road model, as InterpolateStationTemplate does.
    std::function<void(int side, std::string& name, double station)> InterpolateStationTemplate;
    // The road data import's default names: the batter template, the non-batter template and the
    // top natural material, each cut to the length given. Empty: read from the numbered settings
    // 7032 to 7034 directly (ReadDefaultNames below).
    std::function<void(std::string& batter, int batterLength, std::string& other, int otherLength,
                       std::string& material, int materialLength)>
        ReadDefaultNames;
    // The road reports (subsystem 64): the report folder of the project with the current road's
    // name and a separator appended (the folder made), the shared HTML frame of a report, and the
    // report value formatter ("%s" the texts, "%d" the values as distances, in their order).
    // Empty: the project folder's "Reports/" with the road's name, and a plain frame of ours.
    std::function<std::string()> GetRoadReportDir;
    std::function<void(std::FILE* file, const std::string& title)> WriteHtmlReportHeader;
    std::function<void(std::FILE* file)> WriteHtmlReportFooter;
    std::function<void(std::FILE* file)> WriteHtmlReportBodyStart;
    std::function<void(std::FILE* file, const std::string& format, const std::vector<std::string>& texts,
                       const std::vector<double>& values)>
        ReportWriteFormatted;
    // The desktop's opener of a report in the user's viewer; false when it fails. Empty: false.
    std::function<bool(const std::string& path)> OpenReportFile;
    // The main form's hook after a template library was saved. Empty: nothing to update.
    std::function<void()> TemplateLibraryChanged;
    // The text style of the string style defaults (bytes 0 to 9 of a text style block) with its
    // font name. Empty: no style (the block stays zero).
    std::function<bool(std::uint8_t style[10], std::string& fontName)> StringTextStyle;
    // A question with OK and Cancel: true for OK. Empty: Cancel.
    std::function<bool(const std::string& text)> ConfirmOkCancel;
    // The rank of a natural surface in the road's surface order (the natural surface table).
    // Empty: the surface number.
    std::function<int(int surface)> NatSurfaceRank;
    // The plan display model's message line: a text, or cleared with an empty one. Empty: not shown.
    std::function<void(const std::string& text)> ShowMessageText;
    // The program's skin mode (the configuration form keeps it). Empty: off.
    std::function<bool()> SkinMode;
    // The road editor's reset of the road model (an empty road). Empty: the model's tables are
    // made again, empty.
    std::function<void()> ResetRoadModel;
    // The plan and editor steps after a road is opened and its strings drawn: the caption, the
    // zoom to the plan's extents, the position labels and the current string. Empty: none.
    std::function<void(int road, int currentString)> ShowOpenedRoad;

    // The road editor's services that the road value file is written from. Empty: the station as
    // it is (equations), no level, no crossing, no superelevation, widths 0.
    std::function<double(double station)> ApplyStationEquations;
    std::function<double(int slot, double station)> VerticalElevationAtStation;
    // Where a string crosses the section at a station: offset from the route, level, grade,
    // element code and level source.
    struct TStringCrossing {
        double offset = 0, level = RoadNull, grade = 0;
        int elementCode = 0, levelSource = 3;
    };
    std::function<bool(int slot, double station, TStringCrossing& out)> StringCrossingAtStation;
    std::function<bool(int slot, double station, double& level)> StringProfileLevel;
    // The vertical part walk of a string: the curve of a VIP (which 0), the VIP itself (1) or the
    // grade line after it (2), with the station where the part is due. The first is the part
    // holding the station, else the string's first part unless it starts more than 0.001 before.
    struct TVerticalPart {
        int vip = 0;  // alignment table element
        int which = 0;
        double station = RoadNull;
    };
    // The elements of a dependent string: the element at the station, else the string's first
    // unless it starts more than 0.001 before it; then the next one.
    struct TDependentElement {
        double start = RoadNull, end = RoadNull;
        int transition = 0;  // 0 cubic, 1 constant, 2 straight chord, 3 linear, 4 curved, 5 break
        double startOffset = 0, endOffset = 0, radius1 = 0, radius2 = 0;
        int record = 0;  // the element's record in the alignment table, where the walk goes on
    };
    std::function<bool(int slot, double station, TDependentElement& out)> FindDependentElementAtStation;
    std::function<bool(int slot, TDependentElement& element)> NextDependentElement;
    std::function<bool(int slot, double station, TVerticalPart& out)> FirstVerticalPart;
    std::function<bool(int slot, TVerticalPart& part)> NextVerticalPart;
    // The superelevation of the route at a station, interpolated between the records about it, as a
    // superelevation record (110 bytes); false when superelevation is not active there.
    std::function<bool(double station, std::uint8_t record[110])> InterpolateSuperelevation;
    // The first and second width values of a range record, and the road's default width.
    std::function<void(const std::uint8_t range[72], double& first, double& second)> RangeWidths;
    std::function<double()> DefaultRoadWidth;
    // The plan's position mark of the road being written, the plan's temporary marks cleared first.
    std::function<void(double station)> MarkRoadPosition;
    // The plan model's pick filter back to what picks may hit in normal work (the range reset
    // leaves a picking mode that limited it). Empty: the plan keeps its filter.
    std::function<void()> ResetPlanPickFilter;
    // The road editor's steps around opening, saving and closing a road. Empty: CreateNewRoad
    // fails, the others do nothing; AskYesNoCancel (1 yes, 2 no, 0 cancel) answers yes.
    std::function<bool()> CreateNewRoad;
    std::function<void()> UpdateNaturalSectionsIfStale;
    std::function<void()> RemoveStationLabels;
    std::function<int(const std::string& text)> AskYesNoCancel;
    // After a forced save has written the road values, or found the road has none to write (no
    // natural cross-sections): the main form's road saved step (the road heads the recent roads).
    std::function<void()> RValWritten;
    // The horizontal editor around a save: its pending grid edits committed (false when they do
    // not transfer), its page refreshed afterwards, and its end (pending edits committed, the
    // editor closed; false when they could not be). Empty: nothing pending, true.
    std::function<bool()> CommitHorizontalEdits;
    std::function<void()> RefreshHorizontalEditor;
    std::function<bool()> EndRoadEdit;
    // The plan model's style tables as the string style defaults give them: the line style record
    // (fields 0 to 36) with its line type name, and the point style record (fields 1 to 19) with
    // the current symbol number and its name. Empty: no style (the blocks stay zero).
    std::function<bool(std::uint8_t style[40], std::string& lineTypeName)> StringLineStyle;
    std::function<bool(std::uint8_t style[20], int& symbol, std::string& symbolName)> StringPointStyle;
    // The plan display model's clearing of the design layers and entities of the main or the
    // linked plan model. Empty: nothing to clear.
    std::function<void(bool linkedModel)> ClearDesignPlan;
    // The left and right template names of a template change record (66 bytes). Empty: none.
    std::function<void(const std::uint8_t record[66], std::string& left, std::string& right)> TemplateNames;

    // The cross-section and plan views as the section computation drives them. Empty: nothing is
    // drawn, marked, zoomed or shown.
    // The view manager's hooks of the cross-section view around each redraw (empty functions: the
    // default hooks back).
    std::function<void(std::function<void()> beforeRedraw, std::function<void()> afterRedraw)> SetSectionViewHooks;
    // A layer of the cross-section view (by name): whether it is visible, and showing or hiding it.
    std::function<bool(const std::string& layer)> SectionLayerVisible;
    std::function<void(const std::string& layer, bool visible)> ShowSectionLayer;
    // Makes a layer current (flag 1) or only present (flag 0) and relayers the entities.
    std::function<void(const std::string& layer, int flag)> SetSectionLayer;
    std::function<void()> RelayerSectionEntities;
    // Drawing of a station: its natural surfaces, its strings, its design section.
    std::function<void(double station)> DrawNaturalSection;
    std::function<void(double station)> DrawSectionStrings;
    std::function<void(double station)> DrawDesignSection;
    // The view's zoom to a window (offset and level extents), its move up or down, its redraw.
    std::function<void(double left, double bottom, double right, double top)> ZoomSectionView;
    std::function<void(double levelChange)> MoveSectionView;
    std::function<void()> RedrawSectionView;
    // The views' being-computed mark, the plan's station marks (a mark style at a plan point) and
    // the long section's marks, the status text and the hourglass cursor.
    std::function<void(bool computing)> SetViewsComputing;
    std::function<void()> ClearPlanMarks;
    std::function<void(double north, double east, int style)> MarkPlanPoint;
    // LongSectionMark: when the long section view is open, its marks cleared and a mark of style 6
    // put at (station, level); asked only where the road's profile has a level.
    std::function<void(double station, double& level)> LongSectionMark;
    std::function<void(const std::string& text)> ShowStatusText;
    std::function<void(bool busy)> SetBusyCursor;
    // The program's current station (the one the cross-section review shows).
    std::function<void(double station)> SetCurrentStation;
    // What a quantity item measures, as the road editor defines it beside the item: its kind (0 a
    // design point's position, 1 a length along a design line, 2 the area between two design
    // lines), the point or the first line, the second line, and the names of the end points (empty:
    // the lines' ends). Empty, or false: the item is not measured.
    struct TQuantityMeasure {
        int kind = 0;
        std::string first, second, fromPoint, toPoint;
    };
    std::function<bool(int quantity, TQuantityMeasure& out)> QuantityMeasure;

    // The terrain models of the plan display model (its surface manager), as the surface trace
    // reaches them. The model is a TDQM.
    // Loads the terrain model of that name with its spatial index; false when it does not load.
    // Empty: the triangles already in the model's entity store stand for the loaded model.
    std::function<bool(void* model, const std::string& name)> LoadTerrainSurface;
    // The triangle under a plan point (the surface manager's search): its id, where the point lies
    // in it (0 inside, 1 on side index, 2 on vertex index) and, on a side or a vertex, whether that
    // lies on the model's outer edge; false off the model. With trace the finding goes to the
    // program's trace file. Empty: a search of our own over the model's triangle table through a
    // bucket grid over its plan extents, with our own edge test.
    std::function<bool(void* model, long double north, long double east, bool trace, std::int32_t& id, int& where,
                       int& index, bool& onEdge)>
        FindTriangleUnderPoint;
    // The plan display model's transition spirals (entity kind 18) by id, as a 187-byte entity
    // record; false when there is none. Empty: none.
    std::function<bool(void* model, std::int32_t id, void* record)> GetSpiralEntity;
    // The main plan display model's point entities of the natural section database: a point of
    // class 6 on the default layer with the current styles and layer set (its id out; false when
    // the model refuses it), and the deletion of such a point by id with the point display
    // refreshed. Empty: no plan point is made (the record takes a temporary id), none deleted.
    std::function<bool(const TNatPlanPoint& point, std::int32_t& id)> AddNatPlanPoint;
    std::function<void(std::int32_t id)> DeleteNatPlanPoint;
    // The natural section computation's calls of the plan display model and the job records: the
    // main plan model (a TDQM) whose terrain models are traced; the save and the restore (with a
    // mask) of its layer states; the terrain model file of a name among the surface files of the
    // road data folder; the road's job record summary after a run (offset limits, height range,
    // first and last station), marked as computed and made the last road. Empty: no model (the
    // computation stops), the layer states kept, no terrain model found, no summary written.
    std::function<void*()> PlanModel;
    std::function<bool()> SavePlanLayerStates;
    std::function<void(int mask)> RestorePlanLayerStates;
    std::function<bool(const std::string& name, int& number)> FindTerrainSurfaceByName;
    std::function<void(double left, double right, double lowest, double highest, double first, double last)>
        NaturalSectionsComputed;

    // The plan display model as the alignments are drawn into it. A cad point (entity kind 23, point
    // class 3, the current road's number, an empty name) at a plan point with a height and a key
    // ((element << 16) + IP or element number): its new id, and the screen error left after drawing
    // it (0 drawn, else the model refused it). A line (kind 3), curve (4) or arc (5) between point
    // ids: the screen error after drawing it. Every cad point of the model with its key; the
    // deletion of a cad point with what is drawn from it. The string's line style (its style
    // block) and the alignment layer made current. Empty: nothing is drawn, every id is 0.
    struct TPlanEndCondition {
        int type = 0;                  // 2 a tangent through the point, 3 a circle about the centre id
        TPlanePoint point{};
        std::int32_t centreId = 0;
    };
    struct TPlanDrawEntity {
        int kind = 0;                  // 3 line, 4 curve, 5 arc
        std::int32_t startId = 0, endId = 0, centreId = 0;
        bool direction = false;        // arcs: set for a curve turning right
        TPlanEndCondition startCondition, endCondition;
        double weight = 1.0;
        std::uint32_t key = 0;
    };
    std::function<int(std::uint32_t key, const TPlanePoint& at, double height, std::int32_t& id)> AddPlanCadPoint;
    std::function<int(const TPlanDrawEntity& entity)> AddPlanEntity;
    std::function<std::vector<std::pair<std::int32_t, std::uint32_t>>()> PlanCadPoints;
    std::function<void(std::int32_t id)> DeletePlanCadPoint;
    std::function<void(const std::uint8_t style[39])> UseStringLineStyle;
    std::function<void()> MakeAlignmentLayerCurrent;
    // The long section display model (chainage and level as its axes), as the vertical alignments
    // are drawn into it, with the same entries as the plan's above; the string's vertical line style
    // (its second style block) and the grid line style made current, the vertical alignment layer
    // made current; a level raised by the string's vertical display offset; whether the road model
    // switches the VIP points off. Empty: nothing drawn, ids 0, levels as they are, points on.
    std::function<int(std::uint32_t key, double chainage, double level, std::int32_t& id)> AddSectionCadPoint;
    std::function<int(const TPlanDrawEntity& entity)> AddSectionEntity;
    std::function<std::vector<std::pair<std::int32_t, std::uint32_t>>()> SectionCadPoints;
    std::function<void(std::int32_t id)> DeleteSectionCadPoint;
    std::function<void(const std::uint8_t style[39])> UseStringVerticalStyle;
    std::function<void()> UseGridLineStyle;
    std::function<void()> MakeVerticalLayerCurrent;
    std::function<double(int string, double level)> AddVerticalOffset;
    std::function<bool()> VIPPointsOff;
    // The vertical editor's geometry of a VIP from its neighbours (a missing one an empty record):
    // its grades (the curve reset with resetCurve; a side counts only with its flag), and its curve
    // checked against them (false when it does not fit). Empty: the grades as rise over run, the
    // reset curve through the VIP; every curve fits.
    std::function<void(const VertIPRecord& previous, VertIPRecord& vip, const VertIPRecord& next, bool resetCurve,
                       bool useNext, bool usePrevious)> ComputeVIPGeometry;
    std::function<bool(const VertIPRecord& previous, VertIPRecord& vip, const VertIPRecord& next)> ComputeVIPCurve;
    // The long section's marks: cleared, and one put at (chainage, level). Empty: none.
    std::function<void()> ClearLongSectionMarks;
    std::function<void(double chainage, double level)> MarkLongSectionPoint;
    // A text entity (kind 6) of the long section model with the model's text settings: the text
    // with its line breaks, at (chainage, level), its font, style, size, angle and justification and
    // its key; the id out and the screen error answered. The deletion of a text entity by id, and
    // an annotation's point (its id out). Empty: no text, no point (ids 0).
    struct TSectionText {
        std::string text, fontName;
        double chainage = 0, level = 0, size = 0, angle = 0;
        int fontStyle = 0, justification = 0;
        std::uint32_t key = 0;
    };
    std::function<int(const TSectionText& text, std::int32_t& id)> AddSectionText;
    std::function<void(std::int32_t id)> DeleteSectionEntity;
    std::function<void(int annotation, double chainage, double level, std::int32_t& id)> AddAnnotationPoint;
    // The long section view: redrawn; its default extents (set, or asked whether set) and its
    // profile layers made current (0 natural, 1 other surfaces, 2 design, 3 annotations). Empty:
    // not redrawn, extents never set, layers as they are.
    std::function<void()> RedrawLongSectionView;
    std::function<bool()> LongSectionExtentsSet;
    std::function<void(double firstChainage, double lowLevel, double lastChainage, double highLevel)>
        SetLongSectionExtents;
    std::function<void(int layer)> MakeProfileLayerCurrent;
    // The road editor's switch of its edit view (1: the long section) and its reload of the vertical
    // editing state of the current string. Empty: nothing.
    std::function<void(int view)> SwitchEditView;
    std::function<void(int string)> MakeStringCurrent;
};

TRoadDataSeams& RoadDataSeams();
void RoadDataShowError(const std::string& text);
void RoadDataCondition(int kind, long double value);
// The project folder of the seam, with "/" at its end when it is not empty.
std::string RoadProjectFolder();
bool RoadEntityExists(long id);
// The default template and material names through the seam, else from the settings.
void ReadDefaultNames(std::string& batter, int batterLength, std::string& other, int otherLength, std::string& material,
                      int materialLength);
