#pragma once
// The record order rules of a DC file: which record numbers may stand where, which need an
// earlier record of another number, and which may not be removed while a later record depends on
// them. Most refusals come with an explanation; when asking is on the user may override them.
#include "collector-editor/dcfile/tUndoableRecordList.h"
#include "collector-editor/dcfile/tVersionCatalogue.h"

#include <initializer_list>
#include <vector>

namespace hobrin {

class tRecordSequenceRules {
public:
    tRecordSequenceRules(const tRecordListHandle& records, int version);
    tRecordSequenceRules(const tRecordSequenceRules&) = delete;
    tRecordSequenceRules& operator=(const tRecordSequenceRules&) = delete;
    virtual ~tRecordSequenceRules();

    // Whether the record may be inserted so that it stands at position (asking when there is
    // something to say).
    bool CanInsert(int position, const tDCRecord& record);
    // Whether the records may be inserted from position on, in order.
    bool CanPaste(int position, const std::vector<const tDCRecord*>& records);
    // Whether the records at the positions may be removed together.
    bool CanDelete(const std::vector<int>& positions);
    // Index of the first record that breaks the rules where it stands, or -1.
    int FirstInvalidRecord(bool ask);
    const tCharString& Message() const { return message_; }

private:
    struct PasteSet {
        const std::vector<const tDCRecord*>* records;
        int index;  // of the record under test
    };

    int typeAt(int p) const;
    bool setHasBefore(const PasteSet* set, std::initializer_list<int> types) const;
    bool setHas(const PasteSet* set, std::initializer_list<int> types) const;
    bool existsFrom(int from, std::initializer_list<int> types, int except = -1) const;
    bool earlierExists(int t, int p) const;
    bool requireEarlier(int t, int p, const tDCRecord& record);
    bool findDependant(std::initializer_list<int> types, int p, const tDCRecord& record,
                       const std::vector<int>* set, bool withMessage);
    bool findBeforeFirst(std::initializer_list<int> types, const tDCRecord& record, const std::vector<int>* set,
                         int messageId);
    bool isAtmosNote(const tDCRecord& record) const;
    bool holdsCodeOfText(const tDCRecord& record, int label, int textId) const;
    bool ruleOfTwo(int p, const tDCRecord& record);
    bool missing28(int g);
    bool checkInsert(const tDCRecord& record, int p, const PasteSet* set, bool ask, bool inPlace);
    bool insertRule(const tDCRecord& record, int g, int p, const PasteSet* set, bool ask, bool inPlace, bool& done);
    bool checkDelete(int p, const std::vector<int>* set, bool ask);
    bool askOverride(int questionId);

    const tRecordListHandle& records_;
    int version_;
    tCharString message_;
    tVersionCatalogue catalogue_;
    tDCRecordDefinitionSet* set_;
};

}  // namespace hobrin
