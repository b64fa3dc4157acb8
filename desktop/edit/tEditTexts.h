#pragma once
// The texts of selection and editing by number, from the application's resource library, with
// numbered inserts (%1, %2, ...).
#include "platform/mfc/CString.h"

#include <initializer_list>
#include <string>

namespace edit_texts {

constexpr unsigned kWorking = 1011;
constexpr unsigned kRenameUndo = 1037;
constexpr unsigned kRenameProgress = 1038;
constexpr unsigned kRenameReport = 1040;
constexpr unsigned kBelowZero = 2116;
constexpr unsigned kNumberTooLarge = 2117;
constexpr unsigned kStartNotNumbered = 50282;

CString Text(unsigned id);
CString Format(unsigned id, std::initializer_list<std::string> inserts);

}  // namespace edit_texts
