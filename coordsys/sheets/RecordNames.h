#pragma once
// The name checks every record sheet makes before it saves: the name and the export name may not
// be empty, and no other record of the same list may carry either.
#include <string>

namespace vorna_sheets {

inline constexpr const char* kNameInvalid = "Item Name is Invalid, Enter at least 1 character.";
inline constexpr const char* kExportNameInvalid = "Export Name is Invalid, Enter at least 1 character.";

// The control of the first empty name (the name's, then the export name's), or 0.
inline int EmptyNameControl(const std::u16string& name, const std::string& exportName, int nameId, int exportId)
{
    return name.empty() ? nameId : exportName.empty() ? exportId : 0;
}

// The message for the empty name EmptyNameControl found: the export name's says so.
inline const char* EmptyNameText(int control, int exportId)
{
    return control == exportId ? kExportNameInvalid : kNameInvalid;
}

// The control of the first name another of the records carries (the name's, then the export
// name's), or 0; self (none for a new record) is the record being edited.
template <class Records, class Record>
int TakenNameControl(const std::u16string& name, const std::string& exportName, int nameId, int exportId,
                     const Records& records, const Record* self)
{
    for (const auto* other : records)
        if (other && other != self && other->GetNameW() == name)
            return nameId;
    for (const auto* other : records)
        if (other && other != self && other->GetExportName() == exportName)
            return exportId;
    return 0;
}

}  // namespace vorna_sheets
