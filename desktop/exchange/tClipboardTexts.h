#pragma once
// The texts of the clipboard commands, the paste and the drop menus, by number.
#include "engine/base/tString.h"

namespace clipboard_texts {

constexpr unsigned kDictionaryDiffers = 59750;
constexpr unsigned kNoDictionary = 59751;
constexpr unsigned kPasteUndo = 59752;
constexpr unsigned kPasteSource = 59753;
constexpr unsigned kPasteErrors = 59754;
constexpr unsigned kCutUndo = 59755;
constexpr unsigned kDropPaste = 50012;
constexpr unsigned kDropCancel = 33201;
constexpr unsigned kDropOpenProject = 61227;
// 320 of the drop menu holds another library's text in the one table of the process.
constexpr unsigned kDropImportAutomatically = 59759;
constexpr unsigned kDamagedData = 59760;
constexpr unsigned kCutNotCopied = 59761;
constexpr unsigned kNoCoordinateSystem = 59764;
constexpr unsigned kNoProjectSystem = 59765;

tString Text(unsigned id);

} // namespace clipboard_texts
