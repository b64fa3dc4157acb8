/*
 * Gives names to the numbers and strings by which the application and its resource library refer
 * to the same windows, commands and texts. It holds constants and no code, so data flows one way,
 * from here to whoever includes it. A number must equal the one in the resource library, so
 * changing it on one side alone breaks the link without a compile error. The constants are inline,
 * so every source file that includes them shares one definition.
 */
#pragma once
// Resource numbers of the desktop application: commands, texts and window resources of its
// resource library (resources/brannock).
#include "platform/win/wintypes.h"

namespace brannock {

// Window resources.
inline constexpr UINT IDR_MAINFRAME = 2;
inline constexpr UINT IDR_PROJECT = 3;
inline constexpr UINT IDR_SURVEY_MENU = 3101;
inline constexpr UINT IDR_CAD_MENU = 3102;
inline constexpr UINT IDD_ABOUT = 100;
inline constexpr UINT IDC_ABOUT_TEXT = 65534;

// Commands of the application object.
inline constexpr UINT ID_TIP_OF_THE_DAY = 194;
// Command numbers have to stay below 65536, because WM_COMMAND carries them in the low word of
// wParam.
inline constexpr UINT ID_TIP_AT_STARTUP = 33343;
inline constexpr UINT ID_PROJECT_NEW = 104;
inline constexpr UINT ID_PROJECT_OPEN = 105;
inline constexpr UINT ID_PROJECT_COPY = 33438;
inline constexpr UINT ID_PROJECT_SELECTION = 33031;
inline constexpr UINT ID_PROJECT_CLOSE = 32874;
inline constexpr UINT ID_PROJECT_CLOSE_ALWAYS = 34060;
inline constexpr UINT ID_PROJECT_REOPEN = 34059;
inline constexpr UINT ID_PROJECT_COMPACT = 32994;
inline constexpr UINT ID_PROJECT_REPAIR = 32993;
inline constexpr UINT ID_AFTER_OPEN = 33026;
inline constexpr UINT ID_SELECT_PROJECT_FOLLOW_UP = 34164;
// Both ends belong to the range: 57616 to 57631 is sixteen commands, and an entry's place is its
// number less ID_RECENT_FIRST, 0 to 15.
inline constexpr UINT ID_RECENT_FIRST = 57616;
inline constexpr UINT ID_RECENT_LAST = 57631;
inline constexpr UINT ID_EXIT = 57665;
inline constexpr UINT ID_ABOUT = 57664;
inline constexpr UINT ID_TEST_MENU = 34160;
inline constexpr UINT ID_FEATURE_EDITOR = 34017;
inline constexpr UINT ID_DEALER_PAGE = 34166;
// Another range with both ends included, twenty commands from 33033 to 33052. It cannot grow far
// downwards, since 33031 is already ID_PROJECT_SELECTION.
inline constexpr UINT ID_UTILITY_FIRST = 33033;
inline constexpr UINT ID_UTILITY_LAST = 33052;

// Commands of the child frames.
inline constexpr UINT ID_WORKSPACE_CAD = 33255;
inline constexpr UINT ID_WORKSPACE_SURVEY = 33256;
inline constexpr UINT ID_NEW_WINDOW = 57648;

// Commands of the main frame.
inline constexpr UINT ID_TOOL_ZOOM_IN = 117;
// The seven tool commands are not one run: they are 117 to 119, 164, and 172 to 174. A range test
// from the first to the last would also catch numbers that belong to no tool.
inline constexpr UINT ID_TOOL_ZOOM_OUT = 118;
inline constexpr UINT ID_TOOL_PAN = 119;
inline constexpr UINT ID_TOOL_SELECT = 164;
inline constexpr UINT ID_TOOL_6 = 172;
inline constexpr UINT ID_TOOL_7 = 173;
inline constexpr UINT ID_TOOL_8 = 174;
inline constexpr UINT ID_VIEW_LISTBAR = 33094;
inline constexpr UINT ID_HIDE_LISTBAR = 33206;
inline constexpr UINT ID_VIEW_UTILITY = 33178;
inline constexpr UINT ID_VIEW_LISTWINDOW = 33334;
inline constexpr UINT ID_GRID_LINES = 34026;
// The view options sheet of the active plan view.
inline constexpr UINT ID_VIEW_OPTIONS = 34025;
inline constexpr UINT ID_DEVICE_APP = 33422;
inline constexpr UINT ID_KEYIN_POINT = 33395;
inline constexpr UINT ID_INSERT_AZIMUTH = 33396;
// The CAD subsystem's commands of the road link and the terrain model link programs.
inline constexpr UINT ID_TERRAIN_MODEL_LINK = 33154;
inline constexpr UINT ID_TERRAIN_MODEL_LIST = 33155;
inline constexpr UINT ID_ROAD_LINK = 33158;
inline constexpr UINT ID_ROAD_POINTS_EXPORT = 33161;
inline constexpr UINT ID_RUN_TERRAIN_MODEL_LINK = 33442;

// Texts.
inline constexpr UINT IDS_PRODUCT_VERSION = 131;
inline constexpr UINT IDS_CSIB_VERSION = 135;
inline constexpr UINT IDS_CSD_NOT_LOADED = 219;
inline constexpr UINT IDS_SERVER_INVALID = 220;
inline constexpr UINT IDS_CANNOT_SHUT_DOWN = 221;
inline constexpr UINT IDS_ADO_UNUSABLE = 266;
inline constexpr UINT IDS_ADO_TOO_OLD = 267;
inline constexpr UINT IDS_PROJECT_MACRO_GROUP = 355;
inline constexpr UINT IDS_MACRO_PROJECT_TITLE = 426;
inline constexpr UINT IDS_MACRO_PROJECT_PATH = 427;
inline constexpr UINT IDS_COPY_FAILED = 942;
inline constexpr UINT IDS_PROGRESS_TEXT = 1011;
inline constexpr UINT IDS_VORNA_MISSING = 1046;
inline constexpr UINT IDS_DRAVEL_MISSING = 1115;
inline constexpr UINT IDS_GEODETIC_MISSING = 2070;
inline constexpr UINT IDS_TITLE_SURVEY = 2071;
inline constexpr UINT IDS_TITLE_CAD = 2072;
inline constexpr UINT IDS_PATH_TOO_LONG = 2157;
inline constexpr UINT IDS_CONVERTER_MISSING = 50546;
inline constexpr UINT IDS_FRAME_FAILED = 59163;
inline constexpr UINT IDS_FEATURE_EDITOR_MISSING = 59142;

// Names and numbers the application lives by.
inline constexpr const char kProductName[] = "Corvane Fenwold";
// The two version strings are separate literals, so a change to one does not carry over to the
// other.
inline constexpr const char kVersion[] = "1.63";
inline constexpr const char kProfileVersion[] = "1.6";
inline constexpr const char kBuildDate[] = "Aug 26 2005";
// COM finds a class by its ProgID in the registry, so the spelling must match the registered one.
// These are narrow strings, while CLSIDFromProgID takes a wide one.
inline constexpr const char kVornaProgId[] = "Corvane.Vorna";
inline constexpr const char kDravelProgId[] = "Corvane.Dravel";
inline constexpr const char kConverterProgId[] = "Corvane.Core.Converter.Real";
inline constexpr const char kGeodeticProgId[] = "Corvane.Core.Geodetic.CoordinateTransformer";
// A double cannot hold 10.3 exactly, so an equality test against a float or a computed value can
// fail.
inline constexpr double kCSIBVersion = 10.3;
inline constexpr int kMaxProjectPath = 200;
inline constexpr const char kDealerLocator[] = "https://www.corvane.example/dealers";

} // namespace brannock
