#pragma once
// The open project's annotation templates in memory, indexed by record id and by name, and the
// only way the CAD library reads and writes the Annotation Template table. Global makes the cache
// on first use, keeps it in the CAD project context and loads it; the context deletes it when the
// project closes.
//
// The cache follows the table's row events (edits, appends and deletes by other writers, undo and
// redo) while it listens; during its own writes it does not listen, so that what it writes is not
// applied twice. The flag is set again on every way out of a write, also when a database error
// passes through to the caller. Every change ORs 2 into the project's change flags.
//
// Names are unique (Add and Update refuse a taken name) and ordered by their UTF-8 bytes; a
// user's own name that begins with "=" and a digit is refused, since it would read back as a
// resource text. The current template is the one the annotate command offers first.
#include "cad/shell/tSkipListIndex.h"
#include "engine/base/tString.h"

#include <memory>
#include <string>

class tAnnotTemplate;
class tCRUDEvent;

class tAnnotTemplateCache {
public:
    tAnnotTemplateCache();
    virtual ~tAnnotTemplateCache();
    tAnnotTemplateCache(const tAnnotTemplateCache&) = delete;
    tAnnotTemplateCache& operator=(const tAnnotTemplateCache&) = delete;

    // The open project's cache, made and loaded on first use. Without an open project it is a
    // programming error (asserted); a release build answers null.
    static tAnnotTemplateCache* Global();

    // Reads the whole table into empty indexes; the last row read becomes current (the current
    // id stays when the table is empty).
    virtual void Load();
    // A new row of the template: false, with the id of the template that has the name, when the
    // name is taken; false with 0 when the name cannot be stored as typed or the row was refused.
    // The caller keeps the template.
    virtual bool Add(const tAnnotTemplate* tmpl, long* recordID);
    // Rewrites the row of the template's record id and the cached copy. False, writing nothing,
    // when no template of that id is cached, its row is gone, the name is another template's or
    // cannot be stored as typed.
    virtual bool Update(const tAnnotTemplate* tmpl);
    // Deletes the row and the cached template; false when none of that id is cached.
    virtual bool Delete(long recordID);

    tAnnotTemplate* Find(long recordID) const;
    // Exact (case-sensitive) name; null for an empty name.
    tAnnotTemplate* FindByName(const tString& name) const;
    bool CopyTemplate(long recordID, tAnnotTemplate& into) const;
    long IDByName(const tString& name) const;
    tString NameByID(long recordID) const;
    bool Exists(const tString& name) const { return FindByName(name) != nullptr; }
    // Not empty (callers trim blanks first), and not beginning with "=".
    static bool IsValidName(const tString& name);
    bool IsNameAvailable(const tString& name, long recordID) const;
    long CurrentID() const { return currentID_; }
    void SetCurrentID(long recordID);
    // Every name in name order.
    void Names(tArrayOfStrings& names) const;
    int Count() const;
    // Deletes every cached template and both indexes (the current id stays).
    void Clear();
    bool Listening() const { return listening_; }

    // The row event subscriber.
    static void OnRowEvent(void* self, tCRUDEvent* event);

private:
    using IdIndex = tSkipListIndex<long, std::unique_ptr<tAnnotTemplate>>;
    using NameIndex = tSkipListIndex<std::string, tAnnotTemplate*, tByteOrder>;

    void Enter(std::unique_ptr<tAnnotTemplate> tmpl);
    // Removes a template from both indexes and deletes it; the current id moves as Delete says.
    void Forget(long recordID);
    void Rename(tAnnotTemplate* tmpl, const tString& oldName);
    void MarkChange();
    void Subscribe();
    void Unsubscribe();
    void HandleRowEvent(tCRUDEvent& event);

    std::unique_ptr<NameIndex> byName_;
    std::unique_ptr<IdIndex> byID_;
    bool listening_ = true;
    long tableID_ = 0;
    long currentID_ = 0;
};
