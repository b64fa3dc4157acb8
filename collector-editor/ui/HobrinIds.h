#pragma once
// Resource and command numbers of the data collector file editor.

namespace hobrin {

inline constexpr unsigned kMainFrameResource = 401;
inline constexpr unsigned kDocumentResource = 408;
inline constexpr unsigned kOptionsCommand = 40002;
inline constexpr unsigned kShowAllRecordsCommand = 40017;
inline constexpr unsigned kFitColumnsCommand = 40018;
inline constexpr unsigned kRevertCommand = 40125;
inline constexpr unsigned kFontCommand = 40126;
inline constexpr unsigned kRecordTypeFilterCommand = 40128;
inline constexpr unsigned kViewSettingsCommand = 32785;
inline constexpr unsigned kMarkRecordCommand = 40160;
inline constexpr unsigned kCheckRecordsCommand = 40016;
inline constexpr unsigned kWrappedCommand = 32786;
inline constexpr unsigned kInsertRecordCommand = 32784;
inline constexpr unsigned kGoToRecordCommand = 40152;
// The message of a record number the view does not show.
inline constexpr unsigned kRecordNotShownText = 40153;
// Check Records: the record that breaks the rules is hidden by the filter; no record breaks them.
inline constexpr unsigned kCheckHiddenText = 40148;
inline constexpr unsigned kCheckCleanText = 40149;

}  // namespace hobrin
