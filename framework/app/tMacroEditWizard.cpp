/*
 * Builds a list of caption and code pairs for a menu and puts the chosen code into an edit.
 * Context starts the list afresh from a table's definition, and NamedContext appends to it, so
 * Context has to come first. MenuItems and Insert read the same list in the same order, which
 * makes a menu position the index that Insert takes.
 */
#include "framework/app/tMacroEditWizard.h"

#include "framework/app/tTreeListBox.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <string>

void tMacroEditWizard::Context(long tableID, long flags, long options)
{
    tableID_ = tableID;
    flags_ = flags;
    options_ = options;
    // Cleared before the lookup, so an unknown table leaves an empty list and not the previous
    // table's fields.
    label_ = tString();
    fields_.clear();
    tTableQuery* query = client_ ? client_->TableQuery() : nullptr;
    const tSurveyPacketDefn* definition = query ? query->Definition(tableID) : nullptr;
    if (!definition)
        return;
    for (int i = 0; i < definition->FieldCount(); ++i) {
        // The record's own id means nothing on a label.
        if (i == 0)
            continue;
        Field f;
        f.caption = definition->Caption(i);
        if (f.caption.IsEmpty())
            f.caption = definition->FieldName(i);
        f.code = tString("[") + definition->FieldName(i) + "]";
        fields_.push_back(f);
    }
}

void tMacroEditWizard::NamedContext(const tString& label, const tArrayOfStrings& entries)
{
    label_ = label;
    for (int i = 0; i < entries.GetSize(); ++i) {
        const std::string entry = entries[i].GetString();
        std::size_t start = 0;
        while (start < entry.size() && entry[start] == '|')
            ++start;
        // For "|Job|Job name|" start is 1 and end is 4, which gives "Job" and the code "[Job]".
        // Without a closing bar the rest of the entry is the name; an entry of bars only is
        // skipped.
        const std::size_t end = entry.find('|', start);
        const std::string name = entry.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (name.empty())
            continue;
        Field f;
        f.caption = tString(name.c_str());
        f.code = tString(("[" + name + "]").c_str());
        fields_.push_back(f);
    }
}

tArrayOfStrings tMacroEditWizard::MenuItems() const
{
    tArrayOfStrings items;
    for (const Field& f : fields_)
        items.Add(f.caption);
    return items;
}

bool tMacroEditWizard::Insert(tMacroAwareEdit& edit, int index) const
{
    if (index < 0 || index >= static_cast<int>(fields_.size()) || edit.IsReadOnly())
        return false;
    edit.ReplaceSel(fields_[static_cast<size_t>(index)].code, TRUE);
    edit.SetModify(TRUE);
    return true;
}
