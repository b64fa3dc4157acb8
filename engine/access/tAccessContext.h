#pragma once
// The open project as the record access classes see it: the database connection, the schema of
// the open project and its folder, with the few look-ups of the table query that those classes
// use (table ids, table names, view definitions, record existence, names of records) and the
// project's automatic point name. The project server installs the context of the open project
// (SetCurrent); tests and tools install their own. Without a current context the access classes
// work on no project: look-ups answer 0 or empty.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableType.h"

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ado {
class Connection;
class Statement;
}
class tSchema;
class tSurveyPacket;
class tSurveyPacketDefn;
class tUndoManager;

class tAccessContext {
public:
    tAccessContext(std::shared_ptr<ado::Connection> connection, const tSchema* schema, tString projectFolder);
    // Uninstalls itself when it is the current context.
    ~tAccessContext();
    tAccessContext(const tAccessContext&) = delete;
    tAccessContext& operator=(const tAccessContext&) = delete;

    static tAccessContext* Current();
    // Installs the context (null for none), also as the view look-up of record handles; answers
    // the one it replaces.
    static tAccessContext* SetCurrent(tAccessContext* context);

    const std::shared_ptr<ado::Connection>& Connection() const { return connection_; }
    const tSchema* Schema() const { return schema_; }
    tString ProjectFolder() const { return projectFolder_; }

    // Table query look-ups.
    long TableIDFromTableType(tTableType type) const;
    long PointTableID() const { return TableIDFromTableType(ttPoint); }
    long TableID(long viewID) const;
    // The definition of a view (after normalisation); null for none.
    const tSurveyPacketDefn* Definition(long viewID) const;
    // The database name of a table id; empty for none.
    tString TableName(long tableID) const;
    // The table of a table or stored query name; 0 for none.
    long TableIDFromName(const tString& name) const;
    // The table whose view caption, else whose table name, equals the text ignoring case; 0 for
    // none.
    long TableIDFromCaption(const tString& text) const;
    // The caption of a table.
    tString TableCaption(long tableID) const;
    // 1 when the row of the handle exists.
    int RecordExists(tRecordHandle handle) const;
    // The first record of the view whose name field holds the name (the database's comparison,
    // letter case ignored); the empty handle when none or when the view has no name field. Each
    // table's look-up is prepared once and kept for the life of the context.
    tRecordHandle RecordHandle(long viewID, const tString& name) const;
    // The statement that reads one row of the table by its identifier (all columns, in the
    // table's order), prepared once and kept for the life of the context; null without a
    // connection or a definition with fields.
    ado::Statement* RowReader(long tableID) const;

    // The project's proposed name for the next new point.
    tString AutoPointName() const { return autoPointName_; }
    void AutoPointName(const tString& name) { autoPointName_ = name; }

    // Where the access classes publish their row change events (kind, view id, record id); the
    // project server connects it to its change publisher. None: nothing is published.
    using Publisher = std::function<void(int kind, long viewID, long recordID)>;
    void SetPublisher(Publisher publisher) { publisher_ = std::move(publisher); }
    void Publish(int kind, long viewID, long recordID) const
    {
        if (publisher_) publisher_(kind, viewID, recordID);
    }
    bool Publishing() const { return static_cast<bool>(publisher_); }
    // The before-edit image of a record made from a row its writer already holds, for the event
    // published next: the publisher takes it (TakeImage, the caller owning it) instead of reading
    // the row back. The writer drops what was not taken once the event is out.
    void OfferImage(long viewID, long recordID, tSurveyPacket* image);
    // The offered image when it is the record's (null otherwise).
    tSurveyPacket* TakeImage(long viewID, long recordID);
    void DropImage();

    // The connection's write stamp less what the access tables' own row writes moved it by: it
    // stays put while every write through the connection is an access table's insert, update or
    // delete. 0 without a connection.
    std::uint64_t OtherWrites() const;
    void CountOwnWrites(std::uint64_t stampMoved) { ownWrites_ += stampMoved; }

    // The project's undo manager (null for none). Changes count as recorded while it has an
    // action of a nonzero type open.
    tUndoManager* UndoManager() const { return undoManager_; }
    void SetUndoManager(tUndoManager* manager) { undoManager_ = manager; }
    int Recording() const;

private:
    std::uint64_t ownWrites_ = 0;
    tUndoManager* undoManager_ = nullptr;
    Publisher publisher_;
    struct OfferedImage {
        long viewID = 0;
        long recordID = 0;
        tSurveyPacket* packet = nullptr;
    } image_;
    std::shared_ptr<ado::Connection> connection_;
    const tSchema* schema_;
    tString projectFolder_;
    tString autoPointName_;
    const tViewLookup* previousLookup_ = nullptr;
    // The look-up by name of each table id, made on first use.
    mutable std::map<long, std::unique_ptr<ado::Statement>> nameLookups_;
    // The reader of one row of each table id, made on first use and again when the table's name
    // or key changed.
    struct RowReaderOf {
        std::string table, key;
        std::unique_ptr<ado::Statement> statement;
    };
    mutable std::map<long, RowReaderOf> rowReaders_;
};
