// The compiled-in table definitions of the project database: every table with its columns in
// database column order (field type, caption id, linked table type, flags).
#include "engine/schema/tLoaderInfo.h"
#include "engine/schema/tTableColumns.h"

namespace {

// "Annotation Template"
const tColumnLoaderInfo kColsAnnotationTemplate[] = {
    {static_cast<tSurveyFieldTypes>(10), 8001, ttAnnotationTemplate, 1},  // AnnotationTemplateID
    {static_cast<tSurveyFieldTypes>(170), 8002, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(22), 8522, ttTextStyle, 0},  // TextStyleID
    {static_cast<tSurveyFieldTypes>(94), 8342, 0, 0},  // TemplateRotation
    {static_cast<tSurveyFieldTypes>(9), 8005, 0, 0},  // TemplateCount
    {static_cast<tSurveyFieldTypes>(168), 8944, 0, 0},  // TemplateText1
    {static_cast<tSurveyFieldTypes>(168), 8007, 0, 0},  // TemplateText2
    {static_cast<tSurveyFieldTypes>(168), 8008, 0, 0},  // TemplateText3
    {static_cast<tSurveyFieldTypes>(168), 8009, 0, 0},  // TemplateText4
    {static_cast<tSurveyFieldTypes>(168), 8010, 0, 0},  // TemplateText5
    {static_cast<tSurveyFieldTypes>(168), 8011, 0, 0},  // TemplateText6
    {static_cast<tSurveyFieldTypes>(168), 8012, 0, 0},  // TemplateText7
    {static_cast<tSurveyFieldTypes>(168), 8013, 0, 0},  // TemplateText8
    {static_cast<tSurveyFieldTypes>(168), 8014, 0, 0},  // TemplateText9
    {static_cast<tSurveyFieldTypes>(168), 8015, 0, 0},  // TemplateText10
    {static_cast<tSurveyFieldTypes>(168), 8016, 0, 0},  // TemplateText11
    {static_cast<tSurveyFieldTypes>(168), 8017, 0, 0},  // TemplateText12
    {static_cast<tSurveyFieldTypes>(168), 8018, 0, 0},  // TemplateText13
    {static_cast<tSurveyFieldTypes>(168), 8019, 0, 0},  // TemplateText14
    {static_cast<tSurveyFieldTypes>(168), 8020, 0, 0},  // TemplateText15
    {static_cast<tSurveyFieldTypes>(168), 8021, 0, 0},  // TemplateText16
    {static_cast<tSurveyFieldTypes>(168), 8022, 0, 0},  // TemplateText17
    {static_cast<tSurveyFieldTypes>(168), 8023, 0, 0},  // TemplateText18
    {static_cast<tSurveyFieldTypes>(168), 8024, 0, 0},  // TemplateText19
    {static_cast<tSurveyFieldTypes>(168), 8025, 0, 0},  // TemplateText20
};
// Holds one name for each entry of kColsAnnotationTemplate, in the same order. The two arrays are
// sized separately, so the compiler does not notice when a column is added, removed or moved in
// just one of them; from that index on, a name would describe the wrong column. With zero-based
// indexes TemplateTextN sits at 4 + N, so TemplateText1 is 5 and TemplateText20 is 24, the last of
// 25. Captions follow 8005 + N only for TemplateText2 to TemplateText20; TemplateText1 has 8944,
// so a caption cannot be computed from the number.
const char* const kNamesAnnotationTemplate[] = {"AnnotationTemplateID", "Name", "TextStyleID", "TemplateRotation", "TemplateCount", "TemplateText1", "TemplateText2", "TemplateText3", "TemplateText4", "TemplateText5", "TemplateText6", "TemplateText7", "TemplateText8", "TemplateText9", "TemplateText10", "TemplateText11", "TemplateText12", "TemplateText13", "TemplateText14", "TemplateText15", "TemplateText16", "TemplateText17", "TemplateText18", "TemplateText19", "TemplateText20"};

// "Database Setting"
const tColumnLoaderInfo kColsDatabaseSetting[] = {
    {static_cast<tSurveyFieldTypes>(10), 8099, ttDatabaseSetting, 1},  // DatabaseSettingID
    {static_cast<tSurveyFieldTypes>(170), 8100, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(168), 8101, 0, 0},  // Value
};
// A setting is a row and not a column, so a further setting needs no change to this definition.
// Value has one field type (168) whatever the setting, which leaves its interpretation to whoever
// reads the row by Name.
const char* const kNamesDatabaseSetting[] = {"DatabaseSettingID", "Name", "Value"};

// "Layer"
const tColumnLoaderInfo kColsLayer[] = {
    {static_cast<tSurveyFieldTypes>(10), 8197, ttLayer, 1},  // LayerID
    {static_cast<tSurveyFieldTypes>(168), 8198, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // PointStyleID
    {static_cast<tSurveyFieldTypes>(21), 8241, ttLineStyle, 0},  // LineStyleID
    {static_cast<tSurveyFieldTypes>(22), 8520, ttTextStyle, 0},  // TextStyleID
};
// The three style columns each have a field type of their own: 20 goes with Point Style, 21 with
// Line Style and 22 with Text Style, here and in the other tables that link to a style. When a
// style column is added somewhere, its field type and its linked table have to be chosen as a
// pair.
const char* const kNamesLayer[] = {"LayerID", "Name", "PointStyleID", "LineStyleID", "TextStyleID"};

// "Line Style"
const tColumnLoaderInfo kColsLineStyle[] = {
    {static_cast<tSurveyFieldTypes>(10), 8239, ttLineStyle, 1},  // LineStyleID
    {static_cast<tSurveyFieldTypes>(170), 8240, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(21), 8241, ttLineStyle, 0},  // LineStyleRef
    {static_cast<tSurveyFieldTypes>(43), 8242, 0, 0},  // DimensionSpace
    {static_cast<tSurveyFieldTypes>(35), 8243, 0, 0},  // Colour
    {static_cast<tSurveyFieldTypes>(174), 8244, 0, 0},  // LineType
    {static_cast<tSurveyFieldTypes>(90), 8245, 0, 0},  // LineLength
    {static_cast<tSurveyFieldTypes>(91), 8246, 0, 0},  // LineWidth
};
// LineStyleRef links back to this same table, so one line style can refer to another. Nothing in
// the definition rules out a row that refers to itself or a ring of rows, so code that follows the
// reference needs its own stop condition. LineStyleID at index 0 is the row's own key,
// LineStyleRef at index 2 the reference.
const char* const kNamesLineStyle[] = {"LineStyleID", "Name", "LineStyleRef", "DimensionSpace", "Colour", "LineType", "LineLength", "LineWidth"};

// "Point Style"
const tColumnLoaderInfo kColsPointStyle[] = {
    {static_cast<tSurveyFieldTypes>(10), 8370, ttPointStyle, 1},  // PointStyleID
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // PointStyleRef
    {static_cast<tSurveyFieldTypes>(43), 8373, 0, 0},  // DimensionSpace
    {static_cast<tSurveyFieldTypes>(35), 8374, 0, 0},  // Colour
    {static_cast<tSurveyFieldTypes>(175), 8375, 0, 0},  // Symbol
    {static_cast<tSurveyFieldTypes>(92), 8376, 0, 0},  // SymbolDiameter
    {static_cast<tSurveyFieldTypes>(93), 8377, 0, 0},  // SymbolRotation
};
// Point Style, Line Style and Text Style agree in their first five positions: key, Name, reference
// to the same table, DimensionSpace, Colour. From index 5 on they differ, so Symbol here stands
// where Line Style has LineType and Text Style has Font. Code that treats the three alike by index
// must stop after Colour.
const char* const kNamesPointStyle[] = {"PointStyleID", "Name", "PointStyleRef", "DimensionSpace", "Colour", "Symbol", "SymbolDiameter", "SymbolRotation"};

// "Selection Set Name"
const tColumnLoaderInfo kColsSelectionSetName[] = {
    {static_cast<tSurveyFieldTypes>(10), 8444, ttSelectionSetName, 1},  // Selection set name ID
    {static_cast<tSurveyFieldTypes>(170), 8447, 0, 0},  // Selection set name
};
// Both names contain spaces, so a query has to write them in brackets, as in [Selection set name
// ID]. They also differ only by the trailing ID, and the one without it is the text. The key name
// is repeated exactly in Selection Set Data, which makes it the join column.
const char* const kNamesSelectionSetName[] = {"Selection set name ID", "Selection set name"};

// "Selection Set Data"
const tColumnLoaderInfo kColsSelectionSetData[] = {
    {static_cast<tSurveyFieldTypes>(10), 8441, ttSelectionSetData, 1},  // Selection set data ID
    {static_cast<tSurveyFieldTypes>(168), 8442, 0, 0},  // Table name
    {static_cast<tSurveyFieldTypes>(10), 8443, 0, 1},  // Record ID
    {static_cast<tSurveyFieldTypes>(10), 8444, ttSelectionSetName, 1},  // Selection set name ID
};
// Record ID has no linked table type (0) because its table varies by row: Table name says which
// table the id belongs to. A row with Table name "Point" and Record ID 12 means record 12 of
// "Point", while the same id beside "Line" means another record. The two columns therefore have to
// be read and written together. Selection set name ID assigns the row to its set.
const char* const kNamesSelectionSetData[] = {"Selection set data ID", "Table name", "Record ID", "Selection set name ID"};

// "Text Style"
const tColumnLoaderInfo kColsTextStyle[] = {
    {static_cast<tSurveyFieldTypes>(10), 8522, ttTextStyle, 1},  // TextStyleID
    {static_cast<tSurveyFieldTypes>(170), 8523, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(22), 8524, ttTextStyle, 0},  // TextStyleRef
    {static_cast<tSurveyFieldTypes>(43), 8525, 0, 0},  // DimensionSpace
    {static_cast<tSurveyFieldTypes>(35), 8526, 0, 0},  // Colour
    {static_cast<tSurveyFieldTypes>(173), 8527, 0, 0},  // Font
    {static_cast<tSurveyFieldTypes>(95), 8528, 0, 0},  // TextHeight
    {static_cast<tSurveyFieldTypes>(2), 8529, 0, 0},  // fItalic
    {static_cast<tSurveyFieldTypes>(3), 8530, 0, 0},  // fBold
    {static_cast<tSurveyFieldTypes>(4), 8531, 0, 0},  // fUnderline
};
// The three switches fItalic, fBold and fUnderline have field types 2, 3 and 4, unlike the f
// columns of the other tables, which use 1. Code that recognises a flag column by field type 1
// alone would pass over these. They are the last three names, at indexes 7 to 9.
const char* const kNamesTextStyle[] = {"TextStyleID", "Name", "TextStyleRef", "DimensionSpace", "Colour", "Font", "TextHeight", "fItalic", "fBold", "fUnderline"};

// "Antenna Method"
const tColumnLoaderInfo kColsAntennaMethod[] = {
    {static_cast<tSurveyFieldTypes>(10), 8027, ttAntennaMethod, 1},  // AntennaMethodID
    {static_cast<tSurveyFieldTypes>(9), 8028, 0, 0},  // AntennaINIMethodID
    {static_cast<tSurveyFieldTypes>(68), 8029, 0, 0},  // Offset1
    {static_cast<tSurveyFieldTypes>(68), 8030, 0, 0},  // Offset2
    {static_cast<tSurveyFieldTypes>(68), 8031, 0, 0},  // Offset3
    {static_cast<tSurveyFieldTypes>(168), 8032, 0, 0},  // MethodName
};
// Two ids stand side by side: AntennaMethodID is the record key that Antenna Setup links to, and
// AntennaINIMethodID is a plain value without a linked table. Joining on the second in place of
// the first would match unrelated rows whenever the numbers happen to coincide. The three offsets
// sit at indexes 2 to 4, ahead of MethodName.
const char* const kNamesAntennaMethod[] = {"AntennaMethodID", "AntennaINIMethodID", "Offset1", "Offset2", "Offset3", "MethodName"};

// "Antenna Setup"
const tColumnLoaderInfo kColsAntennaSetup[] = {
    {static_cast<tSurveyFieldTypes>(10), 8034, ttAntennaSetup, 1},  // AntennaSetupID
    {static_cast<tSurveyFieldTypes>(10), 8027, ttAntennaMethod, 1},  // AntennaMethodID
    {static_cast<tSurveyFieldTypes>(39), 8028, 0, 0},  // AntennaINIMethodID
    {static_cast<tSurveyFieldTypes>(81), 8037, 0, 0},  // StartTime
    {static_cast<tSurveyFieldTypes>(81), 8038, 0, 0},  // StopTime
    {static_cast<tSurveyFieldTypes>(36), 8039, 0, 0},  // Antenna Type
    {static_cast<tSurveyFieldTypes>(73), 8040, 0, 0},  // Antenna Height
};
// Carries the link to Antenna Method and also an AntennaINIMethodID of its own. That column has
// the same name and caption (8028) as in Antenna Method but field type 39 in place of 9, so field
// types must be taken from the table at hand and not looked up by name. "Antenna Type" and
// "Antenna Height" are spelled with a space, unlike the five names before them, and a lookup has
// to use that exact text.
const char* const kNamesAntennaSetup[] = {"AntennaSetupID", "AntennaMethodID", "AntennaINIMethodID", "StartTime", "StopTime", "Antenna Type", "Antenna Height"};

// "Arc"
const tColumnLoaderInfo kColsArc[] = {
    {static_cast<tSurveyFieldTypes>(10), 8042, ttArc, 1},  // Arc ID
    {static_cast<tSurveyFieldTypes>(13), 8220, ttPoint, 0},  // StartPointID
    {static_cast<tSurveyFieldTypes>(14), 8221, ttPoint, 0},  // EndPointID
    {static_cast<tSurveyFieldTypes>(15), 8045, ttPoint, 0},  // CentrePointID
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // Easting
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // Northing
    {static_cast<tSurveyFieldTypes>(1), 8048, 0, 0},  // fArcFlag
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // LayerID
    {static_cast<tSurveyFieldTypes>(21), 8241, ttLineStyle, 0},  // LineStyleID
};
// Start, end and centre all link to Point; field types 13, 14 and 15 keep the three roles apart.
// Easting (index 4) comes before Northing (index 5) here, as in Text and the annotation tables,
// whereas Point and NECoordinate put Northing first. Copying a coordinate pair between those
// tables by position would swap the axes, so copy by name.
const char* const kNamesArc[] = {"Arc ID", "StartPointID", "EndPointID", "CentrePointID", "Easting", "Northing", "fArcFlag", "LayerID", "LineStyleID"};

// "Arc Annotation"
const tColumnLoaderInfo kColsArcAnnotation[] = {
    {static_cast<tSurveyFieldTypes>(10), 8052, ttArcAnnotation, 1},  // Arc Annotation ID
    {static_cast<tSurveyFieldTypes>(10), 8042, ttArc, 1},  // Arc ID
    {static_cast<tSurveyFieldTypes>(176), 8514, 0, 0},  // TextExpression
    {static_cast<tSurveyFieldTypes>(7), 8339, 0, 0},  // LocationType
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // Easting
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // Northing
    {static_cast<tSurveyFieldTypes>(89), 8342, 0, 0},  // Orientation
    {static_cast<tSurveyFieldTypes>(1), 8059, 0, 0},  // fAnnotationFlag
    {static_cast<tSurveyFieldTypes>(19), 8197, ttLayer, 0},  // LayerID
    {static_cast<tSurveyFieldTypes>(22), 8522, ttTextStyle, 0},  // TextStyleID
    {static_cast<tSurveyFieldTypes>(69), 8062, 0, 0},  // Easting2
    {static_cast<tSurveyFieldTypes>(70), 8063, 0, 0},  // Northing2
    {static_cast<tSurveyFieldTypes>(89), 8064, 0, 0},  // Orientation2
};
// The three annotation tables share a layout of 13 columns: own key, key of the annotated object,
// then eleven equally named columns. A first place and angle stand at indexes 4 to 6, a second
// set, with names ending in 2, at 10 to 12. Code can treat the tables alike from index 2 on,
// provided a change to one is made in the other two. Captions are not shared in the same way;
// fAnnotationFlag has 8059 here and 8232 in Line Annotation.
const char* const kNamesArcAnnotation[] = {"Arc Annotation ID", "Arc ID", "TextExpression", "LocationType", "Easting", "Northing", "Orientation", "fAnnotationFlag", "LayerID", "TextStyleID", "Easting2", "Northing2", "Orientation2"};

// "Azimuth"
const tColumnLoaderInfo kColsAzimuth[] = {
    {static_cast<tSurveyFieldTypes>(10), 8871, ttAzimuth, 1},  // AzimuthID
    {static_cast<tSurveyFieldTypes>(13), 8161, ttPoint, 0},  // FromPointID
    {static_cast<tSurveyFieldTypes>(14), 8165, ttPoint, 0},  // ToPointID
    {static_cast<tSurveyFieldTypes>(99), 8187, 0, 0},  // Azimuth
    {static_cast<tSurveyFieldTypes>(64), 65014, 0, 0},  // AzimuthType
    {static_cast<tSurveyFieldTypes>(25), 8186, 0, 0},  // Quality
    {static_cast<tSurveyFieldTypes>(99), 8185, 0, 1},  // AzimuthStandardError
    {static_cast<tSurveyFieldTypes>(10), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(10), 8551, ttVarianceComponentGroup, 1},  // VarianceComponentGroupID
    {static_cast<tSurveyFieldTypes>(10), 8533, ttTransformationParameterGroup, 1},  // TransformationParameterGroupID
    {static_cast<tSurveyFieldTypes>(40), 8872, 0, 1},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(48), 8873, 0, 1},  // ObservationUsage
    {static_cast<tSurveyFieldTypes>(1), 8195, 0, 1},  // fAdjustmentEnabled
    {static_cast<tSurveyFieldTypes>(1), 8368, 0, 1},  // fUserReversed
};
// The last seven names, from SourceReferenceID to fUserReversed, also end Level Run in the same
// order. Here they occupy indexes 7 to 13 and there 9 to 15, so the offset between the tables is
// 2. AzimuthStandardError is the spread of the value in Azimuth and has the same field type (99),
// but two other columns lie between them.
const char* const kNamesAzimuth[] = {"AzimuthID", "FromPointID", "ToPointID", "Azimuth", "AzimuthType", "Quality", "AzimuthStandardError", "SourceReferenceID", "VarianceComponentGroupID", "TransformationParameterGroupID", "ObservationStatus", "ObservationUsage", "fAdjustmentEnabled", "fUserReversed"};

// "CDB"
const tColumnLoaderInfo kColsCDB[] = {
    {static_cast<tSurveyFieldTypes>(10), 8066, ttCDB, 1},  // CDBID
    {static_cast<tSurveyFieldTypes>(168), 8067, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(81), 8037, 0, 0},  // StartTime
    {static_cast<tSurveyFieldTypes>(81), 8038, 0, 0},  // StopTime
    {static_cast<tSurveyFieldTypes>(81), 8070, 0, 0},  // EditStartTime
    {static_cast<tSurveyFieldTypes>(81), 8071, 0, 0},  // EditStopTime
    {static_cast<tSurveyFieldTypes>(23), 8072, ttSourceReference, 1},  // DatFileExtFileRefID
    {static_cast<tSurveyFieldTypes>(23), 8073, ttSourceReference, 1},  // SecondExtFileRefID
    {static_cast<tSurveyFieldTypes>(10), 8074, ttGPSEquipmentInfo, 1},  // GPSReceiverEquipmentID
    {static_cast<tSurveyFieldTypes>(10), 8075, ttGPSEquipmentInfo, 1},  // GPSAntennaEquipmentID
    {static_cast<tSurveyFieldTypes>(68), 8076, 0, 0},  // DataValue1
    {static_cast<tSurveyFieldTypes>(68), 8077, 0, 0},  // DataValue2
    {static_cast<tSurveyFieldTypes>(8), 8078, 0, 0},  // DataCount1
    {static_cast<tSurveyFieldTypes>(8), 8079, 0, 0},  // DataCount2
    {static_cast<tSurveyFieldTypes>(8), 8080, 0, 0},  // DataCount3
    {static_cast<tSurveyFieldTypes>(8), 8081, 0, 0},  // DataCount4
    {static_cast<tSurveyFieldTypes>(9), 8082, 0, 0},  // DataCount5
    {static_cast<tSurveyFieldTypes>(1), 8083, 0, 0},  // fDataFlag1
    {static_cast<tSurveyFieldTypes>(1), 8084, 0, 0},  // fDataFlag2
    {static_cast<tSurveyFieldTypes>(1), 8085, 0, 0},  // fDataFlag3
};
// No column is called SourceReferenceID here; the raw file's source reference is
// DatFileExtFileRefID at index 6, and SecondExtFileRefID is a further link to the same table. The
// recorded pair StartTime and StopTime comes first (2, 3), then the edited pair (4, 5); Segment
// interleaves these four, so times must not be copied between the tables by position. DataCount5
// has field type 9 while the four counts before it have 8.
const char* const kNamesCDB[] = {"CDBID", "Name", "StartTime", "StopTime", "EditStartTime", "EditStopTime", "DatFileExtFileRefID", "SecondExtFileRefID", "GPSReceiverEquipmentID", "GPSAntennaEquipmentID", "DataValue1", "DataValue2", "DataCount1", "DataCount2", "DataCount3", "DataCount4", "DataCount5", "fDataFlag1", "fDataFlag2", "fDataFlag3"};

// "CSIB"
const tColumnLoaderInfo kColsCSIB[] = {
    {static_cast<tSurveyFieldTypes>(10), 8087, ttCSIB, 1},  // CSIBID
    {static_cast<tSurveyFieldTypes>(186), 8088, 0, 0},  // CSIB
};
// Table and data column share the name CSIB, so a query reads more clearly with both parts,
// [CSIB].[CSIB]. Tables that link here name their column "CSIB Reference", not CSIBID;
// Initialization Vector, LLCoordinate and NECoordinate do so. A join therefore compares two
// differently named columns.
const char* const kNamesCSIB[] = {"CSIBID", "CSIB"};

// "Curve"
const tColumnLoaderInfo kColsCurve[] = {
    {static_cast<tSurveyFieldTypes>(10), 8090, ttCurve, 1},  // Curve ID
    {static_cast<tSurveyFieldTypes>(13), 8220, ttPoint, 0},  // StartPointID
    {static_cast<tSurveyFieldTypes>(14), 8221, ttPoint, 0},  // EndPointID
    {static_cast<tSurveyFieldTypes>(99), 8093, 0, 0},  // StartBearing
    {static_cast<tSurveyFieldTypes>(99), 8094, 0, 0},  // EndBearing
    {static_cast<tSurveyFieldTypes>(96), 8095, 0, 0},  // Billow
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // LayerID
    {static_cast<tSurveyFieldTypes>(21), 8241, ttLineStyle, 0},  // LineStyleID
};
// Line, Curve and Arc begin alike with key, StartPointID and EndPointID, and end alike with
// LayerID and LineStyleID; the columns between are specific to the shape. LayerID is therefore at
// index 6 here, 3 in Line and 7 in Arc. The end points are links, so their coordinates have to be
// fetched from Point.
const char* const kNamesCurve[] = {"Curve ID", "StartPointID", "EndPointID", "StartBearing", "EndBearing", "Billow", "LayerID", "LineStyleID"};

// "Flag"
const tColumnLoaderInfo kColsFlag[] = {
    {static_cast<tSurveyFieldTypes>(10), 8122, ttFlag, 1},  // FlagID
    {static_cast<tSurveyFieldTypes>(60), 8123, 0, 0},  // FlagCode1
    {static_cast<tSurveyFieldTypes>(9), 8124, 0, 0},  // FlagNumber
    {static_cast<tSurveyFieldTypes>(168), 8125, 0, 0},  // FlagText
    {static_cast<tSurveyFieldTypes>(59), 8126, 0, 0},  // FlagCode2
};
// FlagCode1 and FlagCode2 stand at indexes 1 and 4 with the number and the text between them, and
// their field types differ (60 and 59), so the two codes are not interchangeable despite their
// names. No other table defined here has a column linked to this one; the GPS Flags table keeps
// its codes in its own row.
const char* const kNamesFlag[] = {"FlagID", "FlagCode1", "FlagNumber", "FlagText", "FlagCode2"};

// "GPS Equipment Info"
const tColumnLoaderInfo kColsGPSEquipmentInfo[] = {
    {static_cast<tSurveyFieldTypes>(10), 8128, ttGPSEquipmentInfo, 1},  // GPSEquipmentInfoID
    {static_cast<tSurveyFieldTypes>(9), 8129, 0, 0},  // Type
    {static_cast<tSurveyFieldTypes>(168), 8130, 0, 0},  // SerialName
    {static_cast<tSurveyFieldTypes>(168), 8131, 0, 0},  // ModelName
    {static_cast<tSurveyFieldTypes>(168), 8132, 0, 0},  // FirmwareVersion
};
// One table serves two roles: CDB links to it through GPSReceiverEquipmentID and again through
// GPSAntennaEquipmentID. A query that wants both for one raw file has to join this table twice
// under different aliases. A single join on both columns would return a row only where the two ids
// are equal.
const char* const kNamesGPSEquipmentInfo[] = {"GPSEquipmentInfoID", "Type", "SerialName", "ModelName", "FirmwareVersion"};

// "Initialization Vector"
const tColumnLoaderInfo kColsInitializationVector[] = {
    {static_cast<tSurveyFieldTypes>(10), 8158, ttInitializationVector, 1},  // InitializationVectorID
    {static_cast<tSurveyFieldTypes>(10), 8449, ttSolution, 1},  // SolutionID
    {static_cast<tSurveyFieldTypes>(9), 8160, 0, 0},  // InitializationType
    {static_cast<tSurveyFieldTypes>(10), 8161, ttPoint, 1},  // FromPointID
    {static_cast<tSurveyFieldTypes>(74), 8566, 0, 0},  // DeltaX
    {static_cast<tSurveyFieldTypes>(74), 8567, 0, 0},  // DeltaY
    {static_cast<tSurveyFieldTypes>(74), 8568, 0, 0},  // DeltaZ
    {static_cast<tSurveyFieldTypes>(10), 8165, ttPoint, 1},  // ToPointID
    {static_cast<tSurveyFieldTypes>(74), 8166, 0, 0},  // StdErrorX
    {static_cast<tSurveyFieldTypes>(74), 8167, 0, 0},  // StdErrorY
    {static_cast<tSurveyFieldTypes>(74), 8168, 0, 0},  // StdErrorZ
    {static_cast<tSurveyFieldTypes>(10), 8169, ttSolution, 1},  // InitializationSolutionID
    {static_cast<tSurveyFieldTypes>(10), 8087, ttCSIB, 1},  // CSIB Reference
    {static_cast<tSurveyFieldTypes>(10), 8171, ttVector, 1},  // VectorID
};
// The row stores its own end points around the components: FromPointID at 3, the deltas at 4 to 6,
// ToPointID at 7, then the standard errors at 8 to 10 in the same X, Y, Z order. Vector has no
// such point columns and finds its ends through Point Obs Pair. Two columns link to Solution,
// SolutionID (1) and InitializationSolutionID (11), so a join has to state which one it means.
const char* const kNamesInitializationVector[] = {"InitializationVectorID", "SolutionID", "InitializationType", "FromPointID", "DeltaX", "DeltaY", "DeltaZ", "ToPointID", "StdErrorX", "StdErrorY", "StdErrorZ", "InitializationSolutionID", "CSIB Reference", "VectorID"};

// "Level Run"
const tColumnLoaderInfo kColsLevelRun[] = {
    {static_cast<tSurveyFieldTypes>(10), 8203, ttLevelRun, 1},  // LevelRunID
    {static_cast<tSurveyFieldTypes>(13), 8161, ttPoint, 0},  // FromPointID
    {static_cast<tSurveyFieldTypes>(14), 8165, ttPoint, 0},  // ToPointID
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // DeltaElevation
    {static_cast<tSurveyFieldTypes>(75), 8207, 0, 1},  // DeltaHeightStdError
    {static_cast<tSurveyFieldTypes>(9), 8208, 0, 0},  // NumberOfTurns
    {static_cast<tSurveyFieldTypes>(73), 8209, 0, 0},  // Distance
    {static_cast<tSurveyFieldTypes>(73), 8210, 0, 0},  // BacksightDistance
    {static_cast<tSurveyFieldTypes>(73), 8211, 0, 0},  // ForesightDistance
    {static_cast<tSurveyFieldTypes>(10), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(10), 8551, ttVarianceComponentGroup, 1},  // VarianceComponentGroupID
    {static_cast<tSurveyFieldTypes>(10), 8533, ttTransformationParameterGroup, 1},  // TransformationParameterGroupID
    {static_cast<tSurveyFieldTypes>(40), 8215, 0, 1},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(48), 8216, 0, 1},  // ObservationUsage
    {static_cast<tSurveyFieldTypes>(1), 8195, 0, 1},  // fAdjustmentEnabled
    {static_cast<tSurveyFieldTypes>(1), 8368, 0, 1},  // fUserReversed
};
// DeltaElevation at index 3 and DeltaHeightStdError at index 4 share field type 75 and belong
// together although one name says elevation and the other height. Three distances follow
// NumberOfTurns, in the order whole, backsight, foresight. SourceReferenceID has field type 10
// here and in Azimuth, where most other tables give that column 23.
const char* const kNamesLevelRun[] = {"LevelRunID", "FromPointID", "ToPointID", "DeltaElevation", "DeltaHeightStdError", "NumberOfTurns", "Distance", "BacksightDistance", "ForesightDistance", "SourceReferenceID", "VarianceComponentGroupID", "TransformationParameterGroupID", "ObservationStatus", "ObservationUsage", "fAdjustmentEnabled", "fUserReversed"};

// "Line"
const tColumnLoaderInfo kColsLine[] = {
    {static_cast<tSurveyFieldTypes>(10), 8219, ttLine, 1},  // Line ID
    {static_cast<tSurveyFieldTypes>(13), 8220, ttPoint, 0},  // StartPointID
    {static_cast<tSurveyFieldTypes>(14), 8221, ttPoint, 0},  // EndPointID
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // LayerID
    {static_cast<tSurveyFieldTypes>(21), 8241, ttLineStyle, 0},  // LineStyleID
};
// The table holds no coordinates: both ends are links to Point, so a line takes the position its
// points have at the time of reading. Deleting or replacing a point therefore concerns the lines
// that name it. The key is "Line ID" with a space, and Line Annotation repeats that spelling.
const char* const kNamesLine[] = {"Line ID", "StartPointID", "EndPointID", "LayerID", "LineStyleID"};

// "Line Annotation"
const tColumnLoaderInfo kColsLineAnnotation[] = {
    {static_cast<tSurveyFieldTypes>(10), 8225, ttLineAnnotation, 1},  // Line Annotation ID
    {static_cast<tSurveyFieldTypes>(10), 8219, ttLine, 1},  // Line ID
    {static_cast<tSurveyFieldTypes>(176), 8514, 0, 0},  // TextExpression
    {static_cast<tSurveyFieldTypes>(7), 8339, 0, 0},  // LocationType
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // Easting
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // Northing
    {static_cast<tSurveyFieldTypes>(89), 8342, 0, 0},  // Orientation
    {static_cast<tSurveyFieldTypes>(1), 8232, 0, 0},  // fAnnotationFlag
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // LayerID
    {static_cast<tSurveyFieldTypes>(22), 8520, ttTextStyle, 0},  // TextStyleID
    {static_cast<tSurveyFieldTypes>(69), 8235, 0, 0},  // Easting2
    {static_cast<tSurveyFieldTypes>(70), 8236, 0, 0},  // Northing2
    {static_cast<tSurveyFieldTypes>(89), 8237, 0, 0},  // Orientation2
};
// Same layout as Arc Annotation, with Line ID as the owner at index 1. Names such as Easting,
// LayerID and TextStyleID occur in several tables, so a query that joins an annotation with Text
// or Point has to put the table name in front of them.
const char* const kNamesLineAnnotation[] = {"Line Annotation ID", "Line ID", "TextExpression", "LocationType", "Easting", "Northing", "Orientation", "fAnnotationFlag", "LayerID", "TextStyleID", "Easting2", "Northing2", "Orientation2"};

// "Point"
const tColumnLoaderInfo kColsPoint[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // Description
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // FeatureCode
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // Latitude
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // Longitude
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // Northing
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // Easting
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // Elevation
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // EllipsoidHeight
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // HorizontalQuality
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // ElevationQuality
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // EllipsoidHeightQuality
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // PointStyleID
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // LayerID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // GeoidDerived
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // NetworkFlowOut
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // FlowOut2
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // FlowOut3
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // fHorizontalFixed
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // VerticalFixed
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // PointClass
};
// One HorizontalQuality (10) covers both horizontal pairs, Latitude/Longitude (4, 5) and
// Northing/Easting (6, 7), while Elevation and EllipsoidHeight have a quality column each (11,
// 12). Northing comes before Easting. Latitude, Longitude and EllipsoidHeight have field types 121
// to 123 here but 118 to 120 in LLCoordinate, so the type cannot be taken over with the name.
// VerticalFixed has its own field type (32) and is not a flag column like its neighbour
// fHorizontalFixed.
const char* const kNamesPoint[] = {"PointID", "Name", "Description", "FeatureCode", "Latitude", "Longitude", "Northing", "Easting", "Elevation", "EllipsoidHeight", "HorizontalQuality", "ElevationQuality", "EllipsoidHeightQuality", "PointStyleID", "LayerID", "SourceReferenceID", "GeoidDerived", "NetworkFlowOut", "FlowOut2", "FlowOut3", "fHorizontalFixed", "VerticalFixed", "PointClass"};

// "Network Adjustment Controls"
const tColumnLoaderInfo kColsNetworkAdjustmentControls[] = {
    {static_cast<tSurveyFieldTypes>(10), 8282, ttNetworkAdjustmentControls, 1},  // NetworkAdjustmentControlsID
    {static_cast<tSurveyFieldTypes>(170), 8283, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(188), 8284, 0, 0},  // Controls
};
// Key, Name and Controls are named as in Processing Controls, but Controls has field type 188 here
// and 187 there, so the contents must not be exchanged between the tables on the strength of the
// name. Point Adjustment Info links to this table, which ties its figures to one set of controls.
const char* const kNamesNetworkAdjustmentControls[] = {"NetworkAdjustmentControlsID", "Name", "Controls"};

// "Network Adjustment Params"
const tColumnLoaderInfo kColsNetworkAdjustmentParams[] = {
    {static_cast<tSurveyFieldTypes>(10), 8286, ttNetworkAdjustmentParams, 1},  // NetworkAdjustmentParamsID
    {static_cast<tSurveyFieldTypes>(188), 8287, 0, 0},  // ParameterBlock1
    {static_cast<tSurveyFieldTypes>(188), 8288, 0, 0},  // ParameterBlock2
    {static_cast<tSurveyFieldTypes>(188), 8289, 0, 0},  // ParameterBlock3
};
// The three blocks share field type 188 with the Controls column of Network Adjustment Controls,
// yet no link joins the two tables. There is no Name column either, so a row can be identified
// only by its key or its contents.
const char* const kNamesNetworkAdjustmentParams[] = {"NetworkAdjustmentParamsID", "ParameterBlock1", "ParameterBlock2", "ParameterBlock3"};

// "Note"
const tColumnLoaderInfo kColsNote[] = {
    {static_cast<tSurveyFieldTypes>(10), 8291, ttNote, 1},  // NoteID
    {static_cast<tSurveyFieldTypes>(168), 8292, 0, 0},  // Text
};
// No column in the other definitions links to this table, and the row itself names no owner. A
// note is therefore complete on its own and cannot be traced from here to a point or an
// observation.
const char* const kNamesNote[] = {"NoteID", "Text"};

// "Point Annotation"
const tColumnLoaderInfo kColsPointAnnotation[] = {
    {static_cast<tSurveyFieldTypes>(10), 8336, ttPointAnnotation, 1},  // Point Annotation ID
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // Point ID
    {static_cast<tSurveyFieldTypes>(176), 8514, 0, 0},  // TextExpression
    {static_cast<tSurveyFieldTypes>(7), 8339, 0, 0},  // LocationType
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // Easting
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // Northing
    {static_cast<tSurveyFieldTypes>(89), 8342, 0, 0},  // Orientation
    {static_cast<tSurveyFieldTypes>(1), 8343, 0, 0},  // fAnnotationFlag
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // LayerID
    {static_cast<tSurveyFieldTypes>(22), 8520, ttTextStyle, 0},  // TextStyleID
    {static_cast<tSurveyFieldTypes>(69), 8346, 0, 0},  // Easting2
    {static_cast<tSurveyFieldTypes>(70), 8347, 0, 0},  // Northing2
    {static_cast<tSurveyFieldTypes>(89), 8348, 0, 0},  // Orientation2
};
// The owner column is "Point ID" with a space, whereas the key of Point is "PointID" without one.
// A join therefore reads [Point Annotation].[Point ID] = [Point].[PointID], and using one spelling
// for both sides would name a column that does not exist. From index 2 on the names are those of
// the other two annotation tables.
const char* const kNamesPointAnnotation[] = {"Point Annotation ID", "Point ID", "TextExpression", "LocationType", "Easting", "Northing", "Orientation", "fAnnotationFlag", "LayerID", "TextStyleID", "Easting2", "Northing2", "Orientation2"};

// "Processing Controls"
const tColumnLoaderInfo kColsProcessingControls[] = {
    {static_cast<tSurveyFieldTypes>(10), 8407, ttProcessingControls, 1},  // ProcessingControlsID
    {static_cast<tSurveyFieldTypes>(170), 8408, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(187), 8088, 0, 0},  // Controls
};
// Processing Run links here by ProcessingControlsID, so several runs can share one set of
// controls; changing a row changes what each of those runs refers to. Controls has the caption of
// the CSIB data column (8088) but another field type, 187 against 186.
const char* const kNamesProcessingControls[] = {"ProcessingControlsID", "Name", "Controls"};

// "Processing Run"
const tColumnLoaderInfo kColsProcessingRun[] = {
    {static_cast<tSurveyFieldTypes>(10), 8411, ttProcessingRun, 1},  // ProcessingRunID
    {static_cast<tSurveyFieldTypes>(10), 8407, ttProcessingControls, 1},  // ProcessingControlsID
    {static_cast<tSurveyFieldTypes>(77), 8413, 0, 0},  // TimeOfRun
    {static_cast<tSurveyFieldTypes>(23), 8459, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(168), 8415, 0, 0},  // Description
};
// Vector and Position Solution both carry ProcessingRunID, so results of either kind are grouped
// under one run and, through it, under the controls used. The run has a SourceReferenceID of its
// own besides the one in the result rows, so a query joining both has to qualify the name.
const char* const kNamesProcessingRun[] = {"ProcessingRunID", "ProcessingControlsID", "TimeOfRun", "SourceReferenceID", "Description"};

// "SourceReference"
const tColumnLoaderInfo kColsSourceReference[] = {
    {static_cast<tSurveyFieldTypes>(10), 8459, ttSourceReference, 1},  // ExternalFileReferenceID
    {static_cast<tSurveyFieldTypes>(168), 8460, 0, 0},  // Url
    {static_cast<tSurveyFieldTypes>(168), 8461, 0, 0},  // Description
    {static_cast<tSurveyFieldTypes>(54), 8462, 0, 0},  // Type
    {static_cast<tSurveyFieldTypes>(1), 8463, 0, 0},  // fFileIsAvailable
};
// The key is ExternalFileReferenceID, a name that no linking column repeats. Other tables point
// here with SourceReferenceID, with HorizSourceRefID and its siblings, or with
// DatFileExtFileRefID, so a join compares, for example, [Point].[SourceReferenceID] =
// [SourceReference].[ExternalFileReferenceID]. The table name itself has no space, unlike most
// two-word table names here.
const char* const kNamesSourceReference[] = {"ExternalFileReferenceID", "Url", "Description", "Type", "fFileIsAvailable"};

// "Segment"
const tColumnLoaderInfo kColsSegment[] = {
    {static_cast<tSurveyFieldTypes>(10), 8431, ttSegment, 1},  // SegmentID
    {static_cast<tSurveyFieldTypes>(10), 8066, ttCDB, 1},  // CDBID
    {static_cast<tSurveyFieldTypes>(81), 8037, 0, 0},  // StartTime
    {static_cast<tSurveyFieldTypes>(81), 8070, 0, 0},  // EditStartTime
    {static_cast<tSurveyFieldTypes>(81), 8038, 0, 0},  // StopTime
    {static_cast<tSurveyFieldTypes>(81), 8071, 0, 0},  // EditStopTime
    {static_cast<tSurveyFieldTypes>(38), 8437, 0, 0},  // SegmentType
    {static_cast<tSurveyFieldTypes>(9), 8438, 0, 0},  // SegmentCount1
    {static_cast<tSurveyFieldTypes>(9), 8439, 0, 0},  // SegmentCount2
};
// The times alternate here, recorded then edited: StartTime (2), EditStartTime (3), StopTime (4),
// EditStopTime (5). CDB keeps the recorded pair first, so index 3 means the edited start here and
// the recorded stop there. Read the times by name when code handles both tables.
const char* const kNamesSegment[] = {"SegmentID", "CDBID", "StartTime", "EditStartTime", "StopTime", "EditStopTime", "SegmentType", "SegmentCount1", "SegmentCount2"};

// "Text"
const tColumnLoaderInfo kColsText[] = {
    {static_cast<tSurveyFieldTypes>(10), 8513, ttText, 1},  // Text ID
    {static_cast<tSurveyFieldTypes>(176), 8514, 0, 0},  // TextExpression
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // Easting
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // Northing
    {static_cast<tSurveyFieldTypes>(89), 8342, 0, 0},  // Orientation
    {static_cast<tSurveyFieldTypes>(44), 8518, 0, 0},  // AnchorType
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // LayerID
    {static_cast<tSurveyFieldTypes>(22), 8520, ttTextStyle, 0},  // TextStyleID
};
// Free text has no owner column, unlike the annotation tables, so its place comes from its own
// Easting and Northing at indexes 2 and 3. It also has AnchorType where the annotations have
// LocationType, with a different field type (44 against 7).
const char* const kNamesText[] = {"Text ID", "TextExpression", "Easting", "Northing", "Orientation", "AnchorType", "LayerID", "TextStyleID"};

// "Transformation Parameter Group"
const tColumnLoaderInfo kColsTransformationParameterGroup[] = {
    {static_cast<tSurveyFieldTypes>(10), 8533, ttTransformationParameterGroup, 1},  // TransformationParameterGroupID
    {static_cast<tSurveyFieldTypes>(58), 8534, 0, 0},  // GroupType
    {static_cast<tSurveyFieldTypes>(168), 8535, 0, 0},  // Name
    {static_cast<tSurveyFieldTypes>(72), 8536, 0, 0},  // Parameter1
    {static_cast<tSurveyFieldTypes>(72), 8537, 0, 0},  // Parameter2
    {static_cast<tSurveyFieldTypes>(72), 8538, 0, 0},  // Parameter3
    {static_cast<tSurveyFieldTypes>(68), 8539, 0, 0},  // Parameter4
    {static_cast<tSurveyFieldTypes>(68), 8540, 0, 0},  // Parameter5
    {static_cast<tSurveyFieldTypes>(73), 8541, 0, 0},  // Parameter6
    {static_cast<tSurveyFieldTypes>(73), 8542, 0, 0},  // Parameter7
    {static_cast<tSurveyFieldTypes>(57), 8543, 0, 1},  // Parameter1State
    {static_cast<tSurveyFieldTypes>(57), 8544, 0, 1},  // Parameter2State
    {static_cast<tSurveyFieldTypes>(57), 8545, 0, 1},  // Parameter3State
    {static_cast<tSurveyFieldTypes>(57), 8546, 0, 1},  // Parameter4State
    {static_cast<tSurveyFieldTypes>(57), 8547, 0, 1},  // Parameter5State
    {static_cast<tSurveyFieldTypes>(57), 8548, 0, 1},  // Parameter6State
    {static_cast<tSurveyFieldTypes>(57), 8549, 0, 1},  // Parameter7State
};
// ParameterN is at index 2 + N and its state at 9 + N, so the state lies 7 columns behind its
// value: Parameter1 is 3 with state 10, Parameter7 is 9 with state 16. Inserting a column between
// the two runs breaks that step. The parameters are not of one kind: 1 to 3 have field type 72, 4
// and 5 have 68, 6 and 7 have 73, so a loop over them must take the type from the column.
const char* const kNamesTransformationParameterGroup[] = {"TransformationParameterGroupID", "GroupType", "Name", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", "Parameter7", "Parameter1State", "Parameter2State", "Parameter3State", "Parameter4State", "Parameter5State", "Parameter6State", "Parameter7State"};

// "Variance Component Group"
const tColumnLoaderInfo kColsVarianceComponentGroup[] = {
    {static_cast<tSurveyFieldTypes>(10), 8551, ttVarianceComponentGroup, 1},  // VarianceComponentGroupID
    {static_cast<tSurveyFieldTypes>(58), 8534, 0, 0},  // GroupType
    {static_cast<tSurveyFieldTypes>(168), 8553, 0, 0},  // Name
};
// Azimuth, Level Run, Terrestrial Observation and Vector each link both to this table and to
// Transformation Parameter Group. GroupType has the same field type (58) and caption in both group
// tables. A query that joins both must qualify GroupType and Name, since each of the two occurs
// twice.
const char* const kNamesVarianceComponentGroup[] = {"VarianceComponentGroupID", "GroupType", "Name"};

// "Ephemeris Update"
const tColumnLoaderInfo kColsEphemerisUpdate[] = {
    {static_cast<tSurveyFieldTypes>(10), 8103, ttEphemerisUpdate, 1},  // EphemerisUpdateID
    {static_cast<tSurveyFieldTypes>(10), 8066, ttCDB, 1},  // CDBID
    {static_cast<tSurveyFieldTypes>(8), 8105, 0, 0},  // SVID
    {static_cast<tSurveyFieldTypes>(8), 8106, 0, 0},  // EphemerisWeek
    {static_cast<tSurveyFieldTypes>(68), 8107, 0, 0},  // EphemerisValue1
    {static_cast<tSurveyFieldTypes>(68), 8108, 0, 0},  // EphemerisValue2
    {static_cast<tSurveyFieldTypes>(8), 8109, 0, 0},  // EphemerisCount1
    {static_cast<tSurveyFieldTypes>(8), 8110, 0, 0},  // EphemerisCount2
    {static_cast<tSurveyFieldTypes>(8), 8111, 0, 0},  // EphemerisCount3
    {static_cast<tSurveyFieldTypes>(68), 8112, 0, 0},  // EphemerisValue3
    {static_cast<tSurveyFieldTypes>(68), 8113, 0, 0},  // EphemerisValue4
    {static_cast<tSurveyFieldTypes>(68), 8114, 0, 0},  // EphemerisValue5
    {static_cast<tSurveyFieldTypes>(73), 8115, 0, 0},  // EphemerisDistance
    {static_cast<tSurveyFieldTypes>(68), 8116, 0, 0},  // EphemerisValue6
    {static_cast<tSurveyFieldTypes>(68), 8117, 0, 0},  // EphemerisValue7
    {static_cast<tSurveyFieldTypes>(68), 8118, 0, 0},  // EphemerisValue8
    {static_cast<tSurveyFieldTypes>(1), 8119, 0, 0},  // fEphemerisFlag1
    {static_cast<tSurveyFieldTypes>(1), 8120, 0, 0},  // fEphemerisFlag2
};
// The numbered values are not contiguous: EphemerisValue1 and 2 are at indexes 4 and 5, 3 to 5 at
// 9 to 11, and 6 to 8 at 13 to 15, with the counts and EphemerisDistance between. Stepping from
// EphemerisValue2 to the next index reaches EphemerisCount1, not EphemerisValue3. The row belongs
// to a raw file through CDBID and carries no SourceReferenceID of its own.
const char* const kNamesEphemerisUpdate[] = {"EphemerisUpdateID", "CDBID", "SVID", "EphemerisWeek", "EphemerisValue1", "EphemerisValue2", "EphemerisCount1", "EphemerisCount2", "EphemerisCount3", "EphemerisValue3", "EphemerisValue4", "EphemerisValue5", "EphemerisDistance", "EphemerisValue6", "EphemerisValue7", "EphemerisValue8", "fEphemerisFlag1", "fEphemerisFlag2"};

// "GPS Flags"
const tColumnLoaderInfo kColsGPSFlags[] = {
    {static_cast<tSurveyFieldTypes>(10), 8134, ttGPSFlags, 1},  // GPSFlagID
    {static_cast<tSurveyFieldTypes>(10), 8066, ttCDB, 1},  // CDBID
    {static_cast<tSurveyFieldTypes>(8), 8105, 0, 0},  // SVID
    {static_cast<tSurveyFieldTypes>(8), 8137, 0, 0},  // StartWeek
    {static_cast<tSurveyFieldTypes>(68), 8138, 0, 0},  // StartSeconds
    {static_cast<tSurveyFieldTypes>(8), 8139, 0, 0},  // StopWeek
    {static_cast<tSurveyFieldTypes>(68), 8140, 0, 0},  // StopSeconds
    {static_cast<tSurveyFieldTypes>(8), 8141, 0, 0},  // FlagCode
    {static_cast<tSurveyFieldTypes>(8), 8142, 0, 0},  // FlagCount1
    {static_cast<tSurveyFieldTypes>(8), 8143, 0, 0},  // FlagCount2
    {static_cast<tSurveyFieldTypes>(8), 8144, 0, 0},  // FlagCount3
    {static_cast<tSurveyFieldTypes>(1), 8145, 0, 0},  // fFlag1
    {static_cast<tSurveyFieldTypes>(1), 8146, 0, 0},  // fFlag2
    {static_cast<tSurveyFieldTypes>(8), 8147, 0, 0},  // FlagCount4
    {static_cast<tSurveyFieldTypes>(8), 8148, 0, 0},  // FlagCount5
    {static_cast<tSurveyFieldTypes>(1), 8149, 0, 0},  // fFlag3
    {static_cast<tSurveyFieldTypes>(1), 8150, 0, 0},  // fFlag4
    {static_cast<tSurveyFieldTypes>(1), 8151, 0, 0},  // fFlag5
    {static_cast<tSurveyFieldTypes>(1), 8152, 0, 0},  // fFlag6
    {static_cast<tSurveyFieldTypes>(1), 8153, 0, 0},  // fFlag7
    {static_cast<tSurveyFieldTypes>(1), 8154, 0, 0},  // fFlag8
    {static_cast<tSurveyFieldTypes>(1), 8155, 0, 0},  // fFlag9
    {static_cast<tSurveyFieldTypes>(1), 8156, 0, 0},  // fFlag10
};
// Start and stop are each split over two columns, week and seconds, at indexes 3 to 4 and 5 to 6.
// The seconds alone do not order two rows; the week has to be compared first. The numbered flags
// and counts are interleaved: fFlag1 and fFlag2 are at 11 and 12, FlagCount4 and 5 at 13 and 14,
// and fFlag3 continues at 15, up to fFlag10 at 22.
const char* const kNamesGPSFlags[] = {"GPSFlagID", "CDBID", "SVID", "StartWeek", "StartSeconds", "StopWeek", "StopSeconds", "FlagCode", "FlagCount1", "FlagCount2", "FlagCount3", "fFlag1", "fFlag2", "FlagCount4", "FlagCount5", "fFlag3", "fFlag4", "fFlag5", "fFlag6", "fFlag7", "fFlag8", "fFlag9", "fFlag10"};

// "Kinematic Init"
const tColumnLoaderInfo kColsKinematicInit[] = {
    {static_cast<tSurveyFieldTypes>(10), 8173, ttKinematicInit, 1},  // KinematicInitID
    {static_cast<tSurveyFieldTypes>(10), 8174, ttCDB, 1},  // BaseCDBID
    {static_cast<tSurveyFieldTypes>(10), 8175, ttCDB, 1},  // RoverCDBID
    {static_cast<tSurveyFieldTypes>(10), 8176, ttPointObsPair, 1},  // PointObsPairID
    {static_cast<tSurveyFieldTypes>(10), 8158, ttInitializationVector, 1},  // InitializationVectorID
    {static_cast<tSurveyFieldTypes>(9), 8178, 0, 0},  // InitCount1
    {static_cast<tSurveyFieldTypes>(9), 8179, 0, 0},  // InitCount2
};
// Base and rover are two links to the same CDB table, so a query that wants both raw files joins
// CDB twice. The row also names the occupation pair and the initialization vector. Since
// Initialization Vector has no link back, the way from a vector to its base and rover files leads
// through this table.
const char* const kNamesKinematicInit[] = {"KinematicInitID", "BaseCDBID", "RoverCDBID", "PointObsPairID", "InitializationVectorID", "InitCount1", "InitCount2"};

// "Laser Observation"
const tColumnLoaderInfo kColsLaserObservation[] = {
    {static_cast<tSurveyFieldTypes>(10), 8181, ttLaserObservation, 1},  // LaserObservationID
    {static_cast<tSurveyFieldTypes>(10), 8182, ttTerrestrialSetup, 1},  // InstrumentSetupID
    {static_cast<tSurveyFieldTypes>(10), 8183, ttTerrestrialSetup, 1},  // TargetSetupID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(99), 8187, 0, 0},  // Azimuth
    {static_cast<tSurveyFieldTypes>(72), 8188, 0, 0},  // LaserAngle1
    {static_cast<tSurveyFieldTypes>(72), 8189, 0, 0},  // LaserAngle2
    {static_cast<tSurveyFieldTypes>(73), 8190, 0, 0},  // SlopeDistance
    {static_cast<tSurveyFieldTypes>(77), 8191, 0, 0},  // Time
    {static_cast<tSurveyFieldTypes>(25), 8192, 0, 0},  // Quality
    {static_cast<tSurveyFieldTypes>(40), 8193, 0, 0},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(48), 8194, 0, 0},  // ObservationUsage
};
// InstrumentSetupID and TargetSetupID both link to Terrestrial Setup, and the point at either end
// is found through the setup's PointID, not in this row. Terrestrial Observation names the same
// kind of link TerrestrialSetupID and TargetSetupID, so only the target column has the same name
// in both tables.
const char* const kNamesLaserObservation[] = {"LaserObservationID", "InstrumentSetupID", "TargetSetupID", "SourceReferenceID", "Azimuth", "LaserAngle1", "LaserAngle2", "SlopeDistance", "Time", "Quality", "ObservationStatus", "ObservationUsage"};

// "LLCoordinate"
const tColumnLoaderInfo kColsLLCoordinate[] = {
    {static_cast<tSurveyFieldTypes>(10), 8248, ttLLCoordinate, 1},  // LLCoordinateID
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(118), 8251, 0, 0},  // Latitude
    {static_cast<tSurveyFieldTypes>(119), 8252, 0, 0},  // Longitude
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // Elevation
    {static_cast<tSurveyFieldTypes>(120), 8254, 0, 0},  // EllipsoidHeight
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // HorizontalQuality
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // ElevationQuality
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // EllipsoidHeightQuality
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // HorizSourceRefID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // ElevationSourceRefID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // EllipsoidHeightSourceRefID
    {static_cast<tSurveyFieldTypes>(10), 8258, ttCSIB, 1},  // CSIB Reference
    {static_cast<tSurveyFieldTypes>(9), 8259, 0, 1},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(9), 8260, 0, 1},  // CoordinateUsage
};
// Quality and source follow the same order, three columns apart: HorizontalQuality (6) goes with
// HorizSourceRefID (9), ElevationQuality (7) with ElevationSourceRefID (10), and
// EllipsoidHeightQuality (8) with EllipsoidHeightSourceRefID (11). One row can thus take its
// position and its heights from different sources, and a query for a source has to look at three
// columns. NECoordinate has the same layout, with other names only at indexes 0, 2 and 3.
const char* const kNamesLLCoordinate[] = {"LLCoordinateID", "PointID", "Latitude", "Longitude", "Elevation", "EllipsoidHeight", "HorizontalQuality", "ElevationQuality", "EllipsoidHeightQuality", "HorizSourceRefID", "ElevationSourceRefID", "EllipsoidHeightSourceRefID", "CSIB Reference", "ObservationStatus", "CoordinateUsage"};

// "LLStartCoordinate"
const tColumnLoaderInfo kColsLLStartCoordinate[] = {
    {static_cast<tSurveyFieldTypes>(10), 8248, ttLLStartCoordinate, 1},  // LLStartCoordinateID
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(118), 8251, 0, 0},  // Latitude
    {static_cast<tSurveyFieldTypes>(119), 8252, 0, 0},  // Longitude
    {static_cast<tSurveyFieldTypes>(120), 8254, 0, 0},  // EllipsoidHeight
};
// Elevation is absent here, so EllipsoidHeight is at index 4 and not at 5 as in LLCoordinate.
// Reading this table with LLCoordinate's positions would already go wrong at that column and would
// run past the end after it. Quality, source and usage columns are absent too.
const char* const kNamesLLStartCoordinate[] = {"LLStartCoordinateID", "PointID", "Latitude", "Longitude", "EllipsoidHeight"};

// "NECoordinate"
const tColumnLoaderInfo kColsNECoordinate[] = {
    {static_cast<tSurveyFieldTypes>(10), 8268, ttNECoordinate, 1},  // NECoordinateID
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // Northing
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // Easting
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // Elevation
    {static_cast<tSurveyFieldTypes>(120), 8254, 0, 0},  // EllipsoidHeight
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // HorizontalQuality
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // ElevationQuality
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // EllipsoidHeightQuality
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // HorizSourceRefID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // ElevationSourceRefID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // EllipsoidHeightSourceRefID
    {static_cast<tSurveyFieldTypes>(10), 8087, ttCSIB, 1},  // CSIB Reference
    {static_cast<tSurveyFieldTypes>(9), 8279, 0, 1},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(9), 8280, 0, 1},  // CoordinateUsage
};
// Northing (2) precedes Easting (3), the same order as in Point and the reverse of Text, Arc and
// the annotations. Several coordinate rows may link to one PointID, and the definition does not
// mark one of them as the current one, so a query by point has to expect more than one row.
const char* const kNamesNECoordinate[] = {"NECoordinateID", "PointID", "Northing", "Easting", "Elevation", "EllipsoidHeight", "HorizontalQuality", "ElevationQuality", "EllipsoidHeightQuality", "HorizSourceRefID", "ElevationSourceRefID", "EllipsoidHeightSourceRefID", "CSIB Reference", "ObservationStatus", "CoordinateUsage"};

// "Observed Geoid Height"
const tColumnLoaderInfo kColsObservedGeoidHeight[] = {
    {static_cast<tSurveyFieldTypes>(10), 8294, ttObservedGeoidHeight, 1},  // ObservedGeoidHeightID
    {static_cast<tSurveyFieldTypes>(10), 8295, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(138), 8296, 0, 0},  // GeoidSeparation
    {static_cast<tSurveyFieldTypes>(138), 8297, 0, 0},  // GeoidSeparationStdError
    {static_cast<tSurveyFieldTypes>(9), 8298, 0, 1},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(9), 8299, 0, 1},  // ObservationUsage
    {static_cast<tSurveyFieldTypes>(1), 8195, 0, 1},  // fAdjustmentEnabled
};
// ObservationStatus and ObservationUsage have field type 9 here, as in the two coordinate tables,
// while Azimuth, Level Run and Vector's pair table use 40 and 48 for them. The same names thus do
// not promise the same handling. GeoidSeparationStdError has the field type of the separation
// itself (138).
const char* const kNamesObservedGeoidHeight[] = {"ObservedGeoidHeightID", "PointID", "GeoidSeparation", "GeoidSeparationStdError", "ObservationStatus", "ObservationUsage", "fAdjustmentEnabled"};

// "Point Adjustment Info"
const tColumnLoaderInfo kColsPointAdjustmentInfo[] = {
    {static_cast<tSurveyFieldTypes>(10), 8326, ttPointAdjustmentInfo, 1},  // PointAdjustmentInfoID
    {static_cast<tSurveyFieldTypes>(10), 8295, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(10), 8282, ttNetworkAdjustmentControls, 1},  // NetworkAdjustmentControlsID
    {static_cast<tSurveyFieldTypes>(68), 8329, 0, 0},  // SigmaX
    {static_cast<tSurveyFieldTypes>(68), 8330, 0, 0},  // SigmaY
    {static_cast<tSurveyFieldTypes>(68), 8331, 0, 0},  // SigmaEllipsoidHeight
    {static_cast<tSurveyFieldTypes>(68), 8332, 0, 0},  // AdjustmentValue1
    {static_cast<tSurveyFieldTypes>(68), 8333, 0, 0},  // AdjustmentValue2
    {static_cast<tSurveyFieldTypes>(68), 8334, 0, 0},  // AdjustmentValue3
    {static_cast<tSurveyFieldTypes>(73), 8598, 0, 0},  // SemiMajorAxis
    {static_cast<tSurveyFieldTypes>(73), 8599, 0, 0},  // SemiMinorAxis
    {static_cast<tSurveyFieldTypes>(72), 8342, 0, 0},  // ErrorEllipseOrientation
};
// Figures are identified by point and adjustment controls together, at indexes 1 and 2; looking up
// by PointID alone can return rows of more than one set of controls. The last three columns
// describe one ellipse and need to be kept together. Their field types here are 73, 73 and 72,
// while Vector Quality holds the same three names with type 68.
const char* const kNamesPointAdjustmentInfo[] = {"PointAdjustmentInfoID", "PointID", "NetworkAdjustmentControlsID", "SigmaX", "SigmaY", "SigmaEllipsoidHeight", "AdjustmentValue1", "AdjustmentValue2", "AdjustmentValue3", "SemiMajorAxis", "SemiMinorAxis", "ErrorEllipseOrientation"};

// "Point Obs"
const tColumnLoaderInfo kColsPointObs[] = {
    {static_cast<tSurveyFieldTypes>(10), 8350, ttPointObs, 1},  // PointObservationID
    {static_cast<tSurveyFieldTypes>(10), 8295, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(77), 8352, 0, 0},  // Time
    {static_cast<tSurveyFieldTypes>(9), 8353, 0, 1},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(10), 8034, ttAntennaSetup, 1},  // AntennaSetup ID
    {static_cast<tSurveyFieldTypes>(37), 8355, 0, 1},  // Type
    {static_cast<tSurveyFieldTypes>(10), 8066, ttCDB, 1},  // CDB ID
    {static_cast<tSurveyFieldTypes>(10), 8431, ttSegment, 1},  // Segment ID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
};
// Three link names differ from the keys they refer to by a space: "AntennaSetup ID", "CDB ID" and
// "Segment ID" stand for AntennaSetupID, CDBID and SegmentID. The key is PointObservationID,
// although Position Solution and Event Properties call their link PointObsID. Type at index 5
// tells a static occupation (1, 2) from a kinematic one (3, 4), so a test for static has to accept
// both 1 and 2.
const char* const kNamesPointObs[] = {"PointObservationID", "PointID", "Time", "ObservationStatus", "AntennaSetup ID", "Type", "CDB ID", "Segment ID", "SourceReferenceID"};

// "Point Obs Pair"
const tColumnLoaderInfo kColsPointObsPair[] = {
    {static_cast<tSurveyFieldTypes>(10), 8176, ttPointObsPair, 1},  // PointObsPairID
    {static_cast<tSurveyFieldTypes>(10), 8361, ttPointObs, 1},  // PtObsID1
    {static_cast<tSurveyFieldTypes>(10), 8362, ttPointObs, 1},  // PtObsID2
    {static_cast<tSurveyFieldTypes>(10), 8171, 0, 1},  // VectorID
    {static_cast<tSurveyFieldTypes>(40), 8364, 0, 0},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(48), 8365, 0, 0},  // ObservationUsage
    {static_cast<tSurveyFieldTypes>(1), 8366, 0, 0},  // fIsTrivial
    {static_cast<tSurveyFieldTypes>(1), 8195, 0, 0},  // fAdjustmentEnabled
    {static_cast<tSurveyFieldTypes>(1), 8368, 0, 0},  // fUserReversed
};
// PtObsID1 and PtObsID2 both link to Point Obs and their order carries the direction, so
// exchanging them turns the vector round. With fUserReversed set a kinematic chain is followed
// from the second to the first, and the two columns stay as they are. VectorID has no linked table
// type (0); the declared link runs the other way, from Vector through its PointObsPairID. Keep
// both in mind when deleting or replacing a vector.
const char* const kNamesPointObsPair[] = {"PointObsPairID", "PtObsID1", "PtObsID2", "VectorID", "ObservationStatus", "ObservationUsage", "fIsTrivial", "fAdjustmentEnabled", "fUserReversed"};

// "Position Solution"
const tColumnLoaderInfo kColsPositionSolution[] = {
    {static_cast<tSurveyFieldTypes>(10), 8379, ttPositionSolution, 1},  // PositionSolutionID
    {static_cast<tSurveyFieldTypes>(10), 8380, ttPointObs, 1},  // PointObsID
    {static_cast<tSurveyFieldTypes>(77), 8037, 0, 0},  // StartTime
    {static_cast<tSurveyFieldTypes>(77), 8038, 0, 0},  // StopTime
    {static_cast<tSurveyFieldTypes>(50), 8564, 0, 0},  // ProcessorType
    {static_cast<tSurveyFieldTypes>(51), 8565, 0, 0},  // SolutionQuality
    {static_cast<tSurveyFieldTypes>(10), 8411, ttProcessingRun, 1},  // ProcessingRunID
    {static_cast<tSurveyFieldTypes>(23), 8459, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(118), 8251, 0, 0},  // Latitude
    {static_cast<tSurveyFieldTypes>(119), 8252, 0, 0},  // Longitude
    {static_cast<tSurveyFieldTypes>(120), 8254, 0, 0},  // EllipsoidHeight
    {static_cast<tSurveyFieldTypes>(25), 8388, 0, 0},  // Quality
    {static_cast<tSurveyFieldTypes>(41), 8450, 0, 0},  // SolutionType
    {static_cast<tSurveyFieldTypes>(42), 8451, 0, 0},  // SolutionFrequency
    {static_cast<tSurveyFieldTypes>(154), 8452, 0, 0},  // RMS
    {static_cast<tSurveyFieldTypes>(68), 8392, 0, 0},  // SolutionValue1
    {static_cast<tSurveyFieldTypes>(68), 430, 0, 0},  // SolutionValue2
    {static_cast<tSurveyFieldTypes>(68), 8393, 0, 0},  // CovarianceXX
    {static_cast<tSurveyFieldTypes>(68), 8394, 0, 0},  // CovarianceXY
    {static_cast<tSurveyFieldTypes>(68), 8395, 0, 0},  // CovarianceXZ
    {static_cast<tSurveyFieldTypes>(68), 8396, 0, 0},  // CovarianceYY
    {static_cast<tSurveyFieldTypes>(68), 8397, 0, 0},  // CovarianceYZ
    {static_cast<tSurveyFieldTypes>(68), 8398, 0, 0},  // CovarianceZZ
    {static_cast<tSurveyFieldTypes>(153), 8454, 0, 0},  // ReferenceVariance
    {static_cast<tSurveyFieldTypes>(73), 8400, 0, 0},  // HorizontalPrecision
    {static_cast<tSurveyFieldTypes>(73), 8401, 0, 0},  // VerticalPrecision
    {static_cast<tSurveyFieldTypes>(9), 8402, 0, 1},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(9), 8403, 0, 1},  // ObservationUsage
    {static_cast<tSurveyFieldTypes>(1), 8404, 0, 1},  // fSolutionFlag1
    {static_cast<tSurveyFieldTypes>(1), 8405, 0, 1},  // fSolutionFlag2
    {static_cast<tSurveyFieldTypes>(9), 421, 0, 0},  // SolutionCount1
    {static_cast<tSurveyFieldTypes>(9), 417, 0, 0},  // SolutionCount2
};
// The six covariances at indexes 17 to 22 are one triangle of a symmetric 3 by 3 matrix, row by
// row: XX, XY, XZ, YY, YZ, ZZ. The entry for Y and X is therefore read from CovarianceXY at 18.
// SolutionType 1 marks an autonomous position; the column shares its caption with the one in
// Solution but has another field type (41 against 27), so that code must not be applied there. The
// solution belongs to one occupation through PointObsID, not to a pair.
const char* const kNamesPositionSolution[] = {"PositionSolutionID", "PointObsID", "StartTime", "StopTime", "ProcessorType", "SolutionQuality", "ProcessingRunID", "SourceReferenceID", "Latitude", "Longitude", "EllipsoidHeight", "Quality", "SolutionType", "SolutionFrequency", "RMS", "SolutionValue1", "SolutionValue2", "CovarianceXX", "CovarianceXY", "CovarianceXZ", "CovarianceYY", "CovarianceYZ", "CovarianceZZ", "ReferenceVariance", "HorizontalPrecision", "VerticalPrecision", "ObservationStatus", "ObservationUsage", "fSolutionFlag1", "fSolutionFlag2", "SolutionCount1", "SolutionCount2"};

// "Reduced Observation"
const tColumnLoaderInfo kColsReducedObservation[] = {
    {static_cast<tSurveyFieldTypes>(10), 8417, ttReducedObservation, 1},  // ReducedObservationID
    {static_cast<tSurveyFieldTypes>(10), 8161, ttPoint, 1},  // FromPointID
    {static_cast<tSurveyFieldTypes>(10), 8165, ttPoint, 1},  // ToPointID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(99), 8187, 0, 0},  // Azimuth
    {static_cast<tSurveyFieldTypes>(73), 8424, 0, 0},  // ReducedDistance1
    {static_cast<tSurveyFieldTypes>(73), 8425, 0, 0},  // ReducedDistance2
    {static_cast<tSurveyFieldTypes>(25), 8426, 0, 0},  // Quality
    {static_cast<tSurveyFieldTypes>(40), 8427, 0, 1},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(48), 8428, 0, 1},  // ObservationUsage
};
// FromPointID and ToPointID have field type 10 and flags 1 here, whereas Azimuth and Level Run
// declare the same names with types 13 and 14 and flags 0. Code that finds the ends of an
// observation by those two types would miss this table. It also has no links to the variance or
// transformation groups.
const char* const kNamesReducedObservation[] = {"ReducedObservationID", "FromPointID", "ToPointID", "SourceReferenceID", "Azimuth", "ReducedDistance1", "ReducedDistance2", "Quality", "ObservationStatus", "ObservationUsage"};

// "Solution"
const tColumnLoaderInfo kColsSolution[] = {
    {static_cast<tSurveyFieldTypes>(10), 8449, ttSolution, 1},  // SolutionID
    {static_cast<tSurveyFieldTypes>(27), 8450, 0, 0},  // SolutionType
    {static_cast<tSurveyFieldTypes>(42), 8451, 0, 0},  // SolutionFrequency
    {static_cast<tSurveyFieldTypes>(154), 8452, 0, 0},  // RMS
    {static_cast<tSurveyFieldTypes>(152), 8453, 0, 0},  // Ratio
    {static_cast<tSurveyFieldTypes>(153), 8454, 0, 0},  // ReferenceVariance
    {static_cast<tSurveyFieldTypes>(77), 8037, 0, 0},  // StartTime
    {static_cast<tSurveyFieldTypes>(77), 8038, 0, 0},  // StopTime
    {static_cast<tSurveyFieldTypes>(1), 8457, 0, 0},  // fSolutionFlag
};
// Vector links here once and Initialization Vector twice, so one row can be reached from several
// places and should not be deleted on account of one of them alone. Position Solution does not
// link here; it holds SolutionType, SolutionFrequency, RMS and ReferenceVariance in its own row.
const char* const kNamesSolution[] = {"SolutionID", "SolutionType", "SolutionFrequency", "RMS", "Ratio", "ReferenceVariance", "StartTime", "StopTime", "fSolutionFlag"};

// "StakeOut Point"
const tColumnLoaderInfo kColsStakeOutPoint[] = {
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // StakeOutPointID
    {static_cast<tSurveyFieldTypes>(10), 8466, ttPoint, 1},  // ZorPointID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(99), 8814, 0, 0},  // PolarDeltaAzimuth
    {static_cast<tSurveyFieldTypes>(74), 8815, 0, 0},  // PolarDeltaLength
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // DeltaElevation
    {static_cast<tSurveyFieldTypes>(75), 8817, 0, 0},  // StakeOutDeltaElevation2
    {static_cast<tSurveyFieldTypes>(61), 8818, 0, 1},  // LinkType
    {static_cast<tSurveyFieldTypes>(9), 8819, 0, 1},  // LinkID
    {static_cast<tSurveyFieldTypes>(65), 65032, 0, 0},  // StakeOutCode
};
// LinkID has no linked table type (0) because LinkType decides what it refers to. With LinkType 0
// a LinkID of 57 is the design point whose PointID is 57; with 1, 2, 3 or 4 the stake-out was made
// against a line, curve, road or surface model, and 57 must not be looked up in Point. A join to
// Point over LinkID therefore needs the condition LinkType = 0. ZorPointID is a direct link to
// Point and needs no such test.
const char* const kNamesStakeOutPoint[] = {"StakeOutPointID", "ZorPointID", "SourceReferenceID", "PolarDeltaAzimuth", "PolarDeltaLength", "DeltaElevation", "StakeOutDeltaElevation2", "LinkType", "LinkID", "StakeOutCode"};

// "StakeOut Linear"
const tColumnLoaderInfo kColsStakeOutLinear[] = {
    {static_cast<tSurveyFieldTypes>(10), 8843, ttStakeOutLinear, 1},  // StakeOutLinearID
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // StakeOutPointID
    {static_cast<tSurveyFieldTypes>(168), 8821, 0, 0},  // LineName
    {static_cast<tSurveyFieldTypes>(155), 8822, 0, 0},  // Station
    {static_cast<tSurveyFieldTypes>(74), 8823, 0, 0},  // LinearDelta1
    {static_cast<tSurveyFieldTypes>(75), 8824, 0, 0},  // LinearDeltaElevation
    {static_cast<tSurveyFieldTypes>(74), 8825, 0, 0},  // LinearDelta2
    {static_cast<tSurveyFieldTypes>(74), 8826, 0, 0},  // LinearDelta3
};
// The detail tables of stake-out have StakeOutPointID at index 1 and hang on one StakeOut Point
// row; delete or copy them with it. The row does not repeat the point or the source reference,
// which have to be read from the parent. LinearDeltaElevation at 5 sits between LinearDelta1 (4)
// and LinearDelta2 (6), so the three deltas are not a run of neighbours.
const char* const kNamesStakeOutLinear[] = {"StakeOutLinearID", "StakeOutPointID", "LineName", "Station", "LinearDelta1", "LinearDeltaElevation", "LinearDelta2", "LinearDelta3"};

// "StakeOut Road"
const tColumnLoaderInfo kColsStakeOutRoad[] = {
    {static_cast<tSurveyFieldTypes>(10), 8844, ttStakeOutRoad, 1},  // StakeOutRoadID
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // StakeOutPointID
    {static_cast<tSurveyFieldTypes>(156), 8828, 0, 0},  // Offset
    {static_cast<tSurveyFieldTypes>(71), 8829, 0, 0},  // DesignElevation
    {static_cast<tSurveyFieldTypes>(168), 8830, 0, 0},  // RoadName
    {static_cast<tSurveyFieldTypes>(62), 8831, 0, 0},  // RoadCode
};
// RoadName is stored as text and not as a link, since no road table is defined here; two rows
// belong to the same road only if the text agrees. Offset and DesignElevation occur again in
// StakeOut Catch Point with the same field types, so they need the table name when both are
// joined.
const char* const kNamesStakeOutRoad[] = {"StakeOutRoadID", "StakeOutPointID", "Offset", "DesignElevation", "RoadName", "RoadCode"};

// "StakeOut Catch Point"
const tColumnLoaderInfo kColsStakeOutCatchPoint[] = {
    {static_cast<tSurveyFieldTypes>(10), 8868, ttStakeOutCatchPoint, 1},  // StakeOutCatchPointID
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // StakeOutPointID
    {static_cast<tSurveyFieldTypes>(105), 8833, 0, 0},  // CatchValue
    {static_cast<tSurveyFieldTypes>(74), 8834, 0, 0},  // CatchDelta1
    {static_cast<tSurveyFieldTypes>(63), 8835, 0, 0},  // CatchCode
    {static_cast<tSurveyFieldTypes>(156), 8836, 0, 0},  // Offset
    {static_cast<tSurveyFieldTypes>(71), 8837, 0, 0},  // DesignElevation
    {static_cast<tSurveyFieldTypes>(74), 8838, 0, 0},  // CatchDelta2
    {static_cast<tSurveyFieldTypes>(75), 8839, 0, 0},  // CatchDeltaElevation
    {static_cast<tSurveyFieldTypes>(74), 8840, 0, 0},  // CatchDelta3
    {static_cast<tSurveyFieldTypes>(74), 8841, 0, 0},  // CatchDelta4
};
// The numbered deltas are spread out: CatchDelta1 at index 3, CatchDelta2 at 7, CatchDelta3 and
// CatchDelta4 at 9 and 10. Between them lie the code, the offset, the design elevation and
// CatchDeltaElevation. Address them by name, because counting on from CatchDelta1 reaches
// CatchCode first.
const char* const kNamesStakeOutCatchPoint[] = {"StakeOutCatchPointID", "StakeOutPointID", "CatchValue", "CatchDelta1", "CatchCode", "Offset", "DesignElevation", "CatchDelta2", "CatchDeltaElevation", "CatchDelta3", "CatchDelta4"};

// "StakeOut Template Delta"
const tColumnLoaderInfo kColsStakeOutTemplateDelta[] = {
    {static_cast<tSurveyFieldTypes>(10), 8845, ttStakeOutTemplateDelta, 1},  // StakeOutTemplateDeltaID
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // StakeOutPointID
    {static_cast<tSurveyFieldTypes>(168), 8846, 0, 0},  // TemplateName
    {static_cast<tSurveyFieldTypes>(74), 8847, 0, 0},  // TemplateDelta
    {static_cast<tSurveyFieldTypes>(75), 8848, 0, 0},  // TemplateDeltaElevation
};
// Differences for a named template are kept one row at a time, so a stake-out point may own
// several rows here. An inner join from StakeOut Point drops the points that have none and repeats
// those that have more than one.
const char* const kNamesStakeOutTemplateDelta[] = {"StakeOutTemplateDeltaID", "StakeOutPointID", "TemplateName", "TemplateDelta", "TemplateDeltaElevation"};

// "StakeOut DTM"
const tColumnLoaderInfo kColsStakeOutDTM[] = {
    {static_cast<tSurveyFieldTypes>(10), 8850, ttStakeOutDTM, 1},  // StakeOutDTMID
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // StakeOutPointID
    {static_cast<tSurveyFieldTypes>(168), 8851, 0, 0},  // DTMName
    {static_cast<tSurveyFieldTypes>(75), 8852, 0, 0},  // DTMDeltaElevation
};
// The surface model is known only by the text in DTMName; no table of models is defined for it to
// link to. DTMDeltaElevation shares field type 75 with DeltaElevation in StakeOut Point but is a
// separate value, so a query should select the one it means by its full name.
const char* const kNamesStakeOutDTM[] = {"StakeOutDTMID", "StakeOutPointID", "DTMName", "DTMDeltaElevation"};

// "StationAndOffset"
const tColumnLoaderInfo kColsStationAndOffset[] = {
    {static_cast<tSurveyFieldTypes>(10), 8945, ttStationAndOffset, 1},  // StationAndOffsetID
    {static_cast<tSurveyFieldTypes>(10), 8295, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(168), 8821, 0, 0},  // LineName
    {static_cast<tSurveyFieldTypes>(155), 8947, 0, 0},  // Station
    {static_cast<tSurveyFieldTypes>(156), 8948, 0, 0},  // Offset
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // DeltaElevation
};
// Unlike the stake-out detail tables, this one links straight to Point and has its own source
// reference, so a row can exist without a StakeOut Point. LineName and Station have the same names
// and field types as in StakeOut Linear. Offset is at index 5 here and at 2 in StakeOut Road.
const char* const kNamesStationAndOffset[] = {"StationAndOffsetID", "PointID", "SourceReferenceID", "LineName", "Station", "Offset", "DeltaElevation"};

// "Terrestrial Observation"
const tColumnLoaderInfo kColsTerrestrialObservation[] = {
    {static_cast<tSurveyFieldTypes>(10), 8471, ttTerrestrialObservation, 1},  // TerrestrialObservationID
    {static_cast<tSurveyFieldTypes>(10), 8499, ttTerrestrialSetup, 1},  // TerrestrialSetupID
    {static_cast<tSurveyFieldTypes>(10), 8474, ttTerrestrialSetup, 1},  // TargetSetupID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(10), 8551, ttVarianceComponentGroup, 1},  // VarianceComponentGroupID
    {static_cast<tSurveyFieldTypes>(10), 8533, ttTransformationParameterGroup, 1},  // TransformationParameterGroupID
    {static_cast<tSurveyFieldTypes>(77), 8352, 0, 0},  // Time
    {static_cast<tSurveyFieldTypes>(72), 8479, 0, 0},  // HorizontalAngle
    {static_cast<tSurveyFieldTypes>(72), 8480, 0, 1},  // HorizontalAngleStdError
    {static_cast<tSurveyFieldTypes>(72), 8483, 0, 0},  // VerticalAngle
    {static_cast<tSurveyFieldTypes>(72), 8484, 0, 1},  // VerticalAngleStdError
    {static_cast<tSurveyFieldTypes>(73), 8487, 0, 0},  // Distance
    {static_cast<tSurveyFieldTypes>(73), 8488, 0, 1},  // DistanceStdError
    {static_cast<tSurveyFieldTypes>(56), 8490, 0, 0},  // ObservationCode1
    {static_cast<tSurveyFieldTypes>(25), 8491, 0, 0},  // Quality
    {static_cast<tSurveyFieldTypes>(40), 8885, 0, 0},  // ObservationStatus
    {static_cast<tSurveyFieldTypes>(48), 8492, 0, 0},  // ObservationUsage
    {static_cast<tSurveyFieldTypes>(34), 8493, 0, 0},  // ObservationCode2
    {static_cast<tSurveyFieldTypes>(68), 8494, 0, 0},  // ObservationValue1
    {static_cast<tSurveyFieldTypes>(68), 8495, 0, 0},  // ObservationValue2
    {static_cast<tSurveyFieldTypes>(1), 8195, 0, 0},  // fAdjustmentEnabled
    {static_cast<tSurveyFieldTypes>(1), 8368, 0, 0},  // fUserReversed
    {static_cast<tSurveyFieldTypes>(1), 8886, 0, 0},  // fObservationFlag
    {static_cast<tSurveyFieldTypes>(68), 8887, 0, 0},  // ObservationValue3
    {static_cast<tSurveyFieldTypes>(9), 65035, 0, 1},  // SequenceNumber
    {static_cast<tSurveyFieldTypes>(73), 65040, 0, 1},  // ObservationDistance
};
// The three measured values alternate with their standard errors: value K, counted from 0, is at
// index 7 + 2K and its error at 8 + 2K. The distance (K = 2) is thus at 11 and its error at 12. A
// column inserted among them breaks that step. ObservationDistance at 25 is a separate column and
// not part of the series. Both ends are setups, so the points are reached through Terrestrial
// Setup, which a query has to join twice.
const char* const kNamesTerrestrialObservation[] = {"TerrestrialObservationID", "TerrestrialSetupID", "TargetSetupID", "SourceReferenceID", "VarianceComponentGroupID", "TransformationParameterGroupID", "Time", "HorizontalAngle", "HorizontalAngleStdError", "VerticalAngle", "VerticalAngleStdError", "Distance", "DistanceStdError", "ObservationCode1", "Quality", "ObservationStatus", "ObservationUsage", "ObservationCode2", "ObservationValue1", "ObservationValue2", "fAdjustmentEnabled", "fUserReversed", "fObservationFlag", "ObservationValue3", "SequenceNumber", "ObservationDistance"};

// "Terrestrial Setup"
const tColumnLoaderInfo kColsTerrestrialSetup[] = {
    {static_cast<tSurveyFieldTypes>(10), 8499, ttTerrestrialSetup, 1},  // TerrestrialSetupID
    {static_cast<tSurveyFieldTypes>(10), 8295, ttPoint, 1},  // PointID
    {static_cast<tSurveyFieldTypes>(77), 8037, 0, 0},  // StartTime
    {static_cast<tSurveyFieldTypes>(77), 8038, 0, 0},  // StopTime
    {static_cast<tSurveyFieldTypes>(73), 8503, 0, 0},  // InstrumentHeight
    {static_cast<tSurveyFieldTypes>(1), 65037, 0, 0},  // fSetupFlag
    {static_cast<tSurveyFieldTypes>(73), 8504, 0, 0},  // SetupDistance1
    {static_cast<tSurveyFieldTypes>(73), 8505, 0, 0},  // SetupDistance2
    {static_cast<tSurveyFieldTypes>(10), 8506, ttPoint, 1},  // BacksightPointID
    {static_cast<tSurveyFieldTypes>(99), 8507, 0, 0},  // BacksightBearing
    {static_cast<tSurveyFieldTypes>(72), 8508, 0, 0},  // SetupAngle
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(68), 8510, 0, 0},  // SetupValue
    {static_cast<tSurveyFieldTypes>(55), 8511, 0, 1},  // SetupType
};
// Two columns link to Point: PointID (1) is the point of the setup and BacksightPointID (8) the
// one sighted for orientation, with its bearing next to it at 9. A query that shows both names
// joins Point twice. Rows serve as instrument ends and as target ends, since both observation
// tables link here for either role.
const char* const kNamesTerrestrialSetup[] = {"TerrestrialSetupID", "PointID", "StartTime", "StopTime", "InstrumentHeight", "fSetupFlag", "SetupDistance1", "SetupDistance2", "BacksightPointID", "BacksightBearing", "SetupAngle", "SourceReferenceID", "SetupValue", "SetupType"};

// "Vector"
const tColumnLoaderInfo kColsVector[] = {
    {static_cast<tSurveyFieldTypes>(10), 8171, ttVector, 1},  // VectorID
    {static_cast<tSurveyFieldTypes>(10), 8176, ttPointObsPair, 1},  // PointObsPairID
    {static_cast<tSurveyFieldTypes>(10), 8411, ttProcessingRun, 1},  // ProcessingRunID
    {static_cast<tSurveyFieldTypes>(10), 8449, ttSolution, 1},  // SolutionID
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // SourceReferenceID
    {static_cast<tSurveyFieldTypes>(10), 8551, ttVarianceComponentGroup, 1},  // VarianceComponentGroupID
    {static_cast<tSurveyFieldTypes>(10), 8533, ttTransformationParameterGroup, 1},  // TransformationParameterGroupID
    {static_cast<tSurveyFieldTypes>(77), 8037, 0, 0},  // StartTime
    {static_cast<tSurveyFieldTypes>(77), 8038, 0, 0},  // StopTime
    {static_cast<tSurveyFieldTypes>(50), 8564, 0, 0},  // ProcessorType
    {static_cast<tSurveyFieldTypes>(51), 8565, 0, 0},  // SolutionQuality
    {static_cast<tSurveyFieldTypes>(74), 8566, 0, 0},  // DeltaX
    {static_cast<tSurveyFieldTypes>(74), 8567, 0, 0},  // DeltaY
    {static_cast<tSurveyFieldTypes>(74), 8568, 0, 0},  // DeltaZ
    {static_cast<tSurveyFieldTypes>(73), 8569, 0, 0},  // DeltaNorth
    {static_cast<tSurveyFieldTypes>(73), 8570, 0, 0},  // DeltaEast
    {static_cast<tSurveyFieldTypes>(73), 8571, 0, 0},  // DeltaUp
    {static_cast<tSurveyFieldTypes>(73), 8400, 0, 0},  // HorizontalPrecision
    {static_cast<tSurveyFieldTypes>(73), 8401, 0, 0},  // VerticalPrecision
    {static_cast<tSurveyFieldTypes>(25), 8574, 0, 0},  // Quality
    {static_cast<tSurveyFieldTypes>(9), 8575, 0, 0},  // SatelliteCount
    {static_cast<tSurveyFieldTypes>(1), 8576, 0, 0},  // fVectorFlag1
    {static_cast<tSurveyFieldTypes>(1), 8577, 0, 0},  // fVectorFlag2
};
// No From or To column exists: the ends are found by way of PointObsPairID, PtObsID1 for the start
// and PtObsID2 for the end, and then the PointID of each occupation. The difference is stored
// twice, as DeltaX, DeltaY, DeltaZ (11 to 13) and as DeltaNorth, DeltaEast, DeltaUp (14 to 16), so
// code that changes one set has to recompute the other. ProcessorType 2 at index 9 marks a
// real-time kinematic vector.
const char* const kNamesVector[] = {"VectorID", "PointObsPairID", "ProcessingRunID", "SolutionID", "SourceReferenceID", "VarianceComponentGroupID", "TransformationParameterGroupID", "StartTime", "StopTime", "ProcessorType", "SolutionQuality", "DeltaX", "DeltaY", "DeltaZ", "DeltaNorth", "DeltaEast", "DeltaUp", "HorizontalPrecision", "VerticalPrecision", "Quality", "SatelliteCount", "fVectorFlag1", "fVectorFlag2"};

// "Vector Quality"
const tColumnLoaderInfo kColsVectorQuality[] = {
    {static_cast<tSurveyFieldTypes>(10), 8579, ttVectorQuality, 1},  // VectorQualityID
    {static_cast<tSurveyFieldTypes>(10), 8171, ttVector, 1},  // VectorID
    {static_cast<tSurveyFieldTypes>(68), 8393, 0, 0},  // CovarianceXX
    {static_cast<tSurveyFieldTypes>(68), 8394, 0, 0},  // CovarianceXY
    {static_cast<tSurveyFieldTypes>(68), 8395, 0, 0},  // CovarianceXZ
    {static_cast<tSurveyFieldTypes>(68), 8396, 0, 0},  // CovarianceYY
    {static_cast<tSurveyFieldTypes>(68), 8397, 0, 0},  // CovarianceYZ
    {static_cast<tSurveyFieldTypes>(68), 8398, 0, 0},  // CovarianceZZ
    {static_cast<tSurveyFieldTypes>(154), 8452, 0, 0},  // RMS
    {static_cast<tSurveyFieldTypes>(68), 8588, 0, 0},  // QualityValue1
    {static_cast<tSurveyFieldTypes>(68), 8589, 0, 0},  // QualityValue2
    {static_cast<tSurveyFieldTypes>(68), 8590, 0, 0},  // QualityValue3
    {static_cast<tSurveyFieldTypes>(68), 8591, 0, 0},  // QualityValue4
    {static_cast<tSurveyFieldTypes>(9), 8592, 0, 0},  // QualityCount1
    {static_cast<tSurveyFieldTypes>(9), 8593, 0, 0},  // QualityCount2
    {static_cast<tSurveyFieldTypes>(68), 8594, 0, 0},  // QualityValue5
    {static_cast<tSurveyFieldTypes>(68), 8595, 0, 0},  // QualityValue6
    {static_cast<tSurveyFieldTypes>(68), 8596, 0, 0},  // QualityValue7
    {static_cast<tSurveyFieldTypes>(68), 8597, 0, 0},  // QualityValue8
    {static_cast<tSurveyFieldTypes>(68), 8598, 0, 0},  // SemiMajorAxis
    {static_cast<tSurveyFieldTypes>(68), 8599, 0, 0},  // SemiMinorAxis
    {static_cast<tSurveyFieldTypes>(68), 8342, 0, 0},  // ErrorEllipseOrientation
    {static_cast<tSurveyFieldTypes>(68), 8601, 0, 0},  // QualityValue9
};
// The covariances stand at indexes 2 to 7 in the same triangular order as in Position Solution,
// where they start at 17; the offset is 15. QualityValue1 to 4 are at 9 to 12, two counts follow,
// QualityValue5 to 8 are at 15 to 18, and QualityValue9 comes only at 22, behind the ellipse. The
// figures hang on the vector through VectorID, and a vector without such a row is possible, so an
// outer join keeps it.
const char* const kNamesVectorQuality[] = {"VectorQualityID", "VectorID", "CovarianceXX", "CovarianceXY", "CovarianceXZ", "CovarianceYY", "CovarianceYZ", "CovarianceZZ", "RMS", "QualityValue1", "QualityValue2", "QualityValue3", "QualityValue4", "QualityCount1", "QualityCount2", "QualityValue5", "QualityValue6", "QualityValue7", "QualityValue8", "SemiMajorAxis", "SemiMinorAxis", "ErrorEllipseOrientation", "QualityValue9"};

// "Event Properties"
const tColumnLoaderInfo kColsEventProperties[] = {
    {static_cast<tSurveyFieldTypes>(10), 65008, ttEventProperties, 1},  // EventPropertiesID
    {static_cast<tSurveyFieldTypes>(10), 8350, ttPointObs, 1},  // PointObsID
    {static_cast<tSurveyFieldTypes>(9), 65010, 0, 0},  // EventValue1
    {static_cast<tSurveyFieldTypes>(9), 65011, 0, 0},  // EventValue2
    {static_cast<tSurveyFieldTypes>(9), 65012, 0, 0},  // EventValue3
    {static_cast<tSurveyFieldTypes>(9), 65013, 0, 0},  // EventValue4
};
// The row extends one occupation of Point Obs, linked by PointObsID, although the key there is
// called PointObservationID. The four values have field type 9 and no linked table, so their
// numbers must not be taken for record ids.
const char* const kNamesEventProperties[] = {"EventPropertiesID", "PointObsID", "EventValue1", "EventValue2", "EventValue3", "EventValue4"};

}  // namespace

// Returns the address of the first row and no length, so a caller has to walk it together with
// TableDefinitionCount(). A row gives the table's type and name, a pointer to its column array and
// the number of columns, which is what a reader of TableColumnNames needs to stay within the
// names. For "Line" that is kColsLine with 5 columns, names 0 to 4. The caller does not own the
// array and must not free it.
const tTableLoaderInfo* TableDefinitions()
{
    // A function-local static is built once, on the first call, and then lives until the program
    // ends, so returned pointers stay valid and code that runs during static initialization can
    // call this too. Each column count is typed by hand and must equal the length of its kCols
    // array: too small hides the last columns, too large reads beyond them. The order of rows is
    // not one of dependency; Annotation Template comes first but links to Text Style, the eighth
    // row. Create tables and links in separate passes, or sort them first.
    static const tTableLoaderInfo tables[] = {
        {tPacketTypeInfo(ttAnnotationTemplate, "Annotation Template", static_cast<tSurveyPacketClass>(1), 0, 1), kColsAnnotationTemplate, 25, 8000},
        {tPacketTypeInfo(ttDatabaseSetting, "Database Setting", static_cast<tSurveyPacketClass>(1), 0, 1), kColsDatabaseSetting, 3, 8098},
        {tPacketTypeInfo(ttLayer, "Layer", static_cast<tSurveyPacketClass>(1), 0, 0), kColsLayer, 5, 8196},
        {tPacketTypeInfo(ttLineStyle, "Line Style", static_cast<tSurveyPacketClass>(1), 0, 1), kColsLineStyle, 8, 8238},
        {tPacketTypeInfo(ttPointStyle, "Point Style", static_cast<tSurveyPacketClass>(1), 0, 1), kColsPointStyle, 8, 8369},
        {tPacketTypeInfo(ttSelectionSetName, "Selection Set Name", static_cast<tSurveyPacketClass>(1), 0, 1), kColsSelectionSetName, 2, 8445},
        {tPacketTypeInfo(ttSelectionSetData, "Selection Set Data", static_cast<tSurveyPacketClass>(1), 0, 1), kColsSelectionSetData, 4, 8440},
        {tPacketTypeInfo(ttTextStyle, "Text Style", static_cast<tSurveyPacketClass>(1), 0, 1), kColsTextStyle, 10, 8521},
        {tPacketTypeInfo(ttAntennaMethod, "Antenna Method", static_cast<tSurveyPacketClass>(1), 0, 1), kColsAntennaMethod, 6, 8026},
        {tPacketTypeInfo(ttAntennaSetup, "Antenna Setup", static_cast<tSurveyPacketClass>(1), 0, 1), kColsAntennaSetup, 7, 8033},
        {tPacketTypeInfo(ttArc, "Arc", static_cast<tSurveyPacketClass>(1), 0, 0), kColsArc, 9, 8041},
        {tPacketTypeInfo(ttArcAnnotation, "Arc Annotation", static_cast<tSurveyPacketClass>(1), 0, 1), kColsArcAnnotation, 13, 8051},
        {tPacketTypeInfo(ttAzimuth, "Azimuth", static_cast<tSurveyPacketClass>(2), 0, 0), kColsAzimuth, 14, 8870},
        {tPacketTypeInfo(ttCDB, "CDB", static_cast<tSurveyPacketClass>(1), 0, 1), kColsCDB, 20, 8065},
        {tPacketTypeInfo(ttCSIB, "CSIB", static_cast<tSurveyPacketClass>(1), 0, 1), kColsCSIB, 2, 8086},
        {tPacketTypeInfo(ttCurve, "Curve", static_cast<tSurveyPacketClass>(1), 0, 0), kColsCurve, 8, 8089},
        {tPacketTypeInfo(ttFlag, "Flag", static_cast<tSurveyPacketClass>(1), 0, 1), kColsFlag, 5, 8121},
        {tPacketTypeInfo(ttGPSEquipmentInfo, "GPS Equipment Info", static_cast<tSurveyPacketClass>(1), 0, 1), kColsGPSEquipmentInfo, 5, 8127},
        {tPacketTypeInfo(ttInitializationVector, "Initialization Vector", static_cast<tSurveyPacketClass>(1), 0, 1), kColsInitializationVector, 14, 8157},
        {tPacketTypeInfo(ttLevelRun, "Level Run", static_cast<tSurveyPacketClass>(2), 0, 0), kColsLevelRun, 16, 8202},
        {tPacketTypeInfo(ttLine, "Line", static_cast<tSurveyPacketClass>(1), 0, 0), kColsLine, 5, 8218},
        {tPacketTypeInfo(ttLineAnnotation, "Line Annotation", static_cast<tSurveyPacketClass>(1), 0, 1), kColsLineAnnotation, 13, 8224},
        {tPacketTypeInfo(ttPoint, "Point", static_cast<tSurveyPacketClass>(1), 0, 0), kColsPoint, 23, 8301},
        {tPacketTypeInfo(ttNetworkAdjustmentControls, "Network Adjustment Controls", static_cast<tSurveyPacketClass>(1), 0, 1), kColsNetworkAdjustmentControls, 3, 8281},
        {tPacketTypeInfo(ttNetworkAdjustmentParams, "Network Adjustment Params", static_cast<tSurveyPacketClass>(1), 0, 1), kColsNetworkAdjustmentParams, 4, 8285},
        {tPacketTypeInfo(ttNote, "Note", static_cast<tSurveyPacketClass>(1), 0, 0), kColsNote, 2, 8290},
        {tPacketTypeInfo(ttPointAnnotation, "Point Annotation", static_cast<tSurveyPacketClass>(1), 0, 1), kColsPointAnnotation, 13, 8335},
        {tPacketTypeInfo(ttProcessingControls, "Processing Controls", static_cast<tSurveyPacketClass>(1), 0, 1), kColsProcessingControls, 3, 8406},
        {tPacketTypeInfo(ttProcessingRun, "Processing Run", static_cast<tSurveyPacketClass>(1), 0, 1), kColsProcessingRun, 5, 8410},
        {tPacketTypeInfo(ttSourceReference, "SourceReference", static_cast<tSurveyPacketClass>(1), 0, 1), kColsSourceReference, 5, 8458},
        {tPacketTypeInfo(ttSegment, "Segment", static_cast<tSurveyPacketClass>(1), 0, 1), kColsSegment, 9, 8430},
        {tPacketTypeInfo(ttText, "Text", static_cast<tSurveyPacketClass>(1), 0, 1), kColsText, 8, 8512},
        {tPacketTypeInfo(ttTransformationParameterGroup, "Transformation Parameter Group", static_cast<tSurveyPacketClass>(1), 0, 1), kColsTransformationParameterGroup, 17, 8532},
        {tPacketTypeInfo(ttVarianceComponentGroup, "Variance Component Group", static_cast<tSurveyPacketClass>(1), 0, 1), kColsVarianceComponentGroup, 3, 8550},
        {tPacketTypeInfo(ttEphemerisUpdate, "Ephemeris Update", static_cast<tSurveyPacketClass>(2), 0, 0), kColsEphemerisUpdate, 18, 8102},
        {tPacketTypeInfo(ttGPSFlags, "GPS Flags", static_cast<tSurveyPacketClass>(2), 0, 0), kColsGPSFlags, 23, 8133},
        {tPacketTypeInfo(ttKinematicInit, "Kinematic Init", static_cast<tSurveyPacketClass>(2), 0, 1), kColsKinematicInit, 7, 8172},
        {tPacketTypeInfo(ttLaserObservation, "Laser Observation", static_cast<tSurveyPacketClass>(2), 0, 1), kColsLaserObservation, 12, 8180},
        {tPacketTypeInfo(ttLLCoordinate, "LLCoordinate", static_cast<tSurveyPacketClass>(2), 0, 0), kColsLLCoordinate, 15, 8247},
        {tPacketTypeInfo(ttLLStartCoordinate, "LLStartCoordinate", static_cast<tSurveyPacketClass>(2), 0, 1), kColsLLStartCoordinate, 5, 8261},
        {tPacketTypeInfo(ttNECoordinate, "NECoordinate", static_cast<tSurveyPacketClass>(2), 0, 0), kColsNECoordinate, 15, 8267},
        {tPacketTypeInfo(ttObservedGeoidHeight, "Observed Geoid Height", static_cast<tSurveyPacketClass>(2), 0, 0), kColsObservedGeoidHeight, 7, 8293},
        {tPacketTypeInfo(ttPointAdjustmentInfo, "Point Adjustment Info", static_cast<tSurveyPacketClass>(2), 0, 0), kColsPointAdjustmentInfo, 12, 8325},
        {tPacketTypeInfo(ttPointObs, "Point Obs", static_cast<tSurveyPacketClass>(2), 0, 2), kColsPointObs, 9, 8349},
        {tPacketTypeInfo(ttPointObsPair, "Point Obs Pair", static_cast<tSurveyPacketClass>(2), 0, 1), kColsPointObsPair, 9, 8359},
        {tPacketTypeInfo(ttPositionSolution, "Position Solution", static_cast<tSurveyPacketClass>(2), 0, 0), kColsPositionSolution, 32, 8378},
        {tPacketTypeInfo(ttReducedObservation, "Reduced Observation", static_cast<tSurveyPacketClass>(2), 0, 0), kColsReducedObservation, 10, 8416},
        {tPacketTypeInfo(ttSolution, "Solution", static_cast<tSurveyPacketClass>(1), 0, 1), kColsSolution, 9, 8448},
        {tPacketTypeInfo(ttStakeOutPoint, "StakeOut Point", static_cast<tSurveyPacketClass>(2), 0, 2), kColsStakeOutPoint, 10, 8812},
        {tPacketTypeInfo(ttStakeOutLinear, "StakeOut Linear", static_cast<tSurveyPacketClass>(2), 0, 0), kColsStakeOutLinear, 8, 8820},
        {tPacketTypeInfo(ttStakeOutRoad, "StakeOut Road", static_cast<tSurveyPacketClass>(2), 0, 0), kColsStakeOutRoad, 6, 8827},
        {tPacketTypeInfo(ttStakeOutCatchPoint, "StakeOut Catch Point", static_cast<tSurveyPacketClass>(2), 0, 0), kColsStakeOutCatchPoint, 11, 8832},
        {tPacketTypeInfo(ttStakeOutTemplateDelta, "StakeOut Template Delta", static_cast<tSurveyPacketClass>(2), 0, 0), kColsStakeOutTemplateDelta, 5, 8842},
        {tPacketTypeInfo(ttStakeOutDTM, "StakeOut DTM", static_cast<tSurveyPacketClass>(2), 0, 0), kColsStakeOutDTM, 4, 8849},
        {tPacketTypeInfo(ttStationAndOffset, "StationAndOffset", static_cast<tSurveyPacketClass>(2), 0, 0), kColsStationAndOffset, 7, 8946},
        {tPacketTypeInfo(ttTerrestrialObservation, "Terrestrial Observation", static_cast<tSurveyPacketClass>(2), 0, 1), kColsTerrestrialObservation, 26, 8470},
        {tPacketTypeInfo(ttTerrestrialSetup, "Terrestrial Setup", static_cast<tSurveyPacketClass>(2), 0, 0), kColsTerrestrialSetup, 14, 8498},
        {tPacketTypeInfo(ttVector, "Vector", static_cast<tSurveyPacketClass>(2), 0, 0), kColsVector, 23, 8554},
        {tPacketTypeInfo(ttVectorQuality, "Vector Quality", static_cast<tSurveyPacketClass>(2), 0, 1), kColsVectorQuality, 23, 8578},
        {tPacketTypeInfo(ttEventProperties, "Event Properties", static_cast<tSurveyPacketClass>(2), 0, 1), kColsEventProperties, 6, 65007},
    };
    // The array decays to a pointer to "Annotation Template" here and its length is lost, which is
    // why the count has a function of its own.
    return tables;
}

// The number is a literal because the array is local to TableDefinitions() and cannot be measured
// from here. It has to change with each row added or removed. At 59 the last table, "Event
// Properties", would silently drop out of every loop over the definitions; at 61 such a loop would
// read past the array.
unsigned TableDefinitionCount() { return 60; }

// Finds the names by type and not by position, so it does not depend on the row order in
// TableDefinitions(). The returned array has no terminating null and no length; the limit is the
// column count in the row of the same type. For ttNote that is 2, so only indexes 0 and 1 may be
// read. The strings and arrays are constants of the program and are never freed.
const char* const* TableColumnNames(tTableType type)
{
    // A new table needs four matching entries: its kCols array, its kNames array, a row in
    // TableDefinitions() with the raised count, and a case here. If the case is forgotten the
    // table still appears among the definitions, but its lookup ends in the default branch and
    // returns null.
    switch (type) {
    case ttAnnotationTemplate: return kNamesAnnotationTemplate;
    case ttDatabaseSetting: return kNamesDatabaseSetting;
    case ttLayer: return kNamesLayer;
    case ttLineStyle: return kNamesLineStyle;
    case ttPointStyle: return kNamesPointStyle;
    case ttSelectionSetName: return kNamesSelectionSetName;
    // Do not confuse this with the case above: the set's name and its members are separate tables
    // with 2 and 4 columns, and both name lists contain "Selection set name ID", at index 0 there
    // and at index 3 here.
    case ttSelectionSetData: return kNamesSelectionSetData;
    case ttTextStyle: return kNamesTextStyle;
    case ttAntennaMethod: return kNamesAntennaMethod;
    case ttAntennaSetup: return kNamesAntennaSetup;
    case ttArc: return kNamesArc;
    // The annotation types return three separate arrays even though eleven of their 13 names
    // agree, because the first two names are specific to the annotated object. One shared array
    // would give the wrong key and owner column.
    case ttArcAnnotation: return kNamesArcAnnotation;
    case ttAzimuth: return kNamesAzimuth;
    case ttCDB: return kNamesCDB;
    case ttCSIB: return kNamesCSIB;
    case ttCurve: return kNamesCurve;
    case ttFlag: return kNamesFlag;
    case ttGPSEquipmentInfo: return kNamesGPSEquipmentInfo;
    case ttInitializationVector: return kNamesInitializationVector;
    case ttLevelRun: return kNamesLevelRun;
    case ttLine: return kNamesLine;
    case ttLineAnnotation: return kNamesLineAnnotation;
    case ttPoint: return kNamesPoint;
    case ttNetworkAdjustmentControls: return kNamesNetworkAdjustmentControls;
    // Controls and Params differ in length, 3 against 4 names, so the column count has to come
    // from the definition of exactly this type.
    case ttNetworkAdjustmentParams: return kNamesNetworkAdjustmentParams;
    case ttNote: return kNamesNote;
    case ttPointAnnotation: return kNamesPointAnnotation;
    case ttProcessingControls: return kNamesProcessingControls;
    case ttProcessingRun: return kNamesProcessingRun;
    // Index 0 yields "ExternalFileReferenceID", so code that needs the key column should take it
    // from the list and not form it from the table name plus ID.
    case ttSourceReference: return kNamesSourceReference;
    case ttSegment: return kNamesSegment;
    case ttText: return kNamesText;
    case ttTransformationParameterGroup: return kNamesTransformationParameterGroup;
    case ttVarianceComponentGroup: return kNamesVarianceComponentGroup;
    case ttEphemerisUpdate: return kNamesEphemerisUpdate;
    case ttGPSFlags: return kNamesGPSFlags;
    case ttKinematicInit: return kNamesKinematicInit;
    case ttLaserObservation: return kNamesLaserObservation;
    case ttLLCoordinate: return kNamesLLCoordinate;
    // This list has 5 names and that of ttLLCoordinate 15. Using the longer table's count with
    // this pointer would read ten entries past the end.
    case ttLLStartCoordinate: return kNamesLLStartCoordinate;
    case ttNECoordinate: return kNamesNECoordinate;
    case ttObservedGeoidHeight: return kNamesObservedGeoidHeight;
    case ttPointAdjustmentInfo: return kNamesPointAdjustmentInfo;
    case ttPointObs: return kNamesPointObs;
    // Point Obs and Point Obs Pair both happen to have 9 columns, so mixing up the two types is
    // not caught by a comparison of counts; the wrong names would simply be used.
    case ttPointObsPair: return kNamesPointObsPair;
    case ttPositionSolution: return kNamesPositionSolution;
    case ttReducedObservation: return kNamesReducedObservation;
    case ttSolution: return kNamesSolution;
    // The stake-out parent and its detail tables are looked up one by one; asking for the parent
    // type does not bring the columns of its details with it. Code that wants a complete stake-out
    // record needs the names of both types.
    case ttStakeOutPoint: return kNamesStakeOutPoint;
    case ttStakeOutLinear: return kNamesStakeOutLinear;
    case ttStakeOutRoad: return kNamesStakeOutRoad;
    case ttStakeOutCatchPoint: return kNamesStakeOutCatchPoint;
    case ttStakeOutTemplateDelta: return kNamesStakeOutTemplateDelta;
    case ttStakeOutDTM: return kNamesStakeOutDTM;
    case ttStationAndOffset: return kNamesStationAndOffset;
    case ttTerrestrialObservation: return kNamesTerrestrialObservation;
    case ttTerrestrialSetup: return kNamesTerrestrialSetup;
    // Vector and Vector Quality have 23 columns each, as do Point and GPS Flags, so the count
    // alone cannot tell which list was returned.
    case ttVector: return kNamesVector;
    case ttVectorQuality: return kNamesVectorQuality;
    case ttEventProperties: return kNamesEventProperties;
    // Reached for any value without a case above, including an integer cast to the type that
    // matches no table. Callers have to test for null before they index the result; there is no
    // empty list to fall back on. The default branch may also keep a compiler from warning about a
    // type that was added without a case, so the omission shows only at run time.
    default: return nullptr;
    }
}
