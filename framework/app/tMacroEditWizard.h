#pragma once
// The field menu of a macro-aware edit: the captions of the fields of one table, each inserting
// that field's code ("[field name]", the report macro of the field) at the edit's caret. The
// context names the table whose records the edited text will be expanded against.
#include "engine/base/tString.h"

#include <vector>

class KodrinClient;
class tMacroAwareEdit;

class tMacroEditWizard {
public:
    explicit tMacroEditWizard(KodrinClient* client) : client_(client) {}

    struct Field {
        tString caption;
        tString code;
    };

    // The table the fields come from, and two option flags kept for the menu (1 and 1: the
    // table's own fields only).
    void Context(long tableID, long flags, long options);
    long TableID() const { return tableID_; }
    // Named values offered besides the table's fields, under a label: each entry is a
    // bar-separated "|name|description|" whose name is inserted as "[name]". Context clears them.
    void NamedContext(const tString& label, const tArrayOfStrings& entries);
    const tString& NamedLabel() const { return label_; }
    // The table's fields in their order, the record's own id left out.
    const std::vector<Field>& Fields() const { return fields_; }
    // The captions as the menu lists them.
    tArrayOfStrings MenuItems() const;
    // Puts the code of a field (by its index in Fields) in place of the edit's selection; false
    // for an index outside the fields.
    bool Insert(tMacroAwareEdit& edit, int index) const;

private:
    KodrinClient* client_;
    long tableID_ = 0;
    long flags_ = 0;
    long options_ = 0;
    tString label_;
    std::vector<Field> fields_;
};
