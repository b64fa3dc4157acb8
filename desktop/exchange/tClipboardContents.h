#pragma once
// One copy of plan entities with their records, tables, layers and coordinate system, and its
// stream form: the content of the private clipboard format "Corvane Fenwold Data V1.5".
//
// The stream is little-endian: a version byte 2 before every object, 32-bit counts, texts as a
// byte count and their bytes. Reading checks every count and length against the bytes that
// remain and refuses the whole block when any part is damaged (truncated, counts that cannot be
// right, an element of a table the block does not define), so a damaged copy pastes nothing.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tInputStream;
class tOutputStream;
class tPacketRS;
class tSelectionSet;
class tSurveyPacket;
class tSurveyPacketDefn;

extern const char* const kClipboardFormatName;  // "Corvane Fenwold Data V1.5"

class tClipboardTableRecord;

class tClipboardDataElement {
public:
    tClipboardDataElement() = default;
    // A copy of the packet with every field, the record identifier included.
    tClipboardDataElement(const tSurveyPacket& packet, long view, long record);
    virtual ~tClipboardDataElement();
    tClipboardDataElement(const tClipboardDataElement&) = delete;
    tClipboardDataElement& operator=(const tClipboardDataElement&) = delete;

    // False when the element is damaged or its table is not in the records.
    virtual bool Read(tInputStream& in, const std::vector<std::unique_ptr<tClipboardTableRecord>>& tables);
    virtual void Write(tOutputStream& out) const;

    tRecordHandle Handle;
    std::unique_ptr<tSurveyPacket> Packet;
};

class tClipboardEntityElement : public tClipboardDataElement {
public:
    tClipboardEntityElement() = default;
    tClipboardEntityElement(const tSurveyPacket& packet, long view, long record);

    bool Read(tInputStream& in, const std::vector<std::unique_ptr<tClipboardTableRecord>>& tables) override;
    void Write(tOutputStream& out) const override;

    tRecordHandle StyleHandle;
    tRecordHandle PastedHandle;
    // One per packet field: the name of the record a link field refers to, else empty.
    std::vector<tString> Names;
};

class tClipboardTableRecord {
public:
    tClipboardTableRecord(long id, const tString& name, const tSurveyPacketDefn* definition);
    // Made from a stream: owns the definition.
    tClipboardTableRecord(long id, const tString& name, std::unique_ptr<tSurveyPacketDefn> definition);
    ~tClipboardTableRecord();

    long TableID;
    tString TableName;
    const tSurveyPacketDefn* Definition;

private:
    std::unique_ptr<tSurveyPacketDefn> owned_;
};

struct tClipboardLayerRecord {
    tString LayerName;
    long Visible = 1;
};

class tClipboardContents {
public:
    tClipboardContents() = default;
    ~tClipboardContents();

    // A contents object of the open project: its folder and coordinate system, empty without a
    // project; null when the project has a coordinate system that cannot be read.
    static std::unique_ptr<tClipboardContents> FromProject();

    // Copying (the open project's records into this object): the records of the selection with
    // their sub-records, primary records first, those of the copied table types only; the
    // definitions of their tables and of every table they refer to; the style records they use;
    // the layers they lie on with their visibility in the active plan view.
    void Collect(tSelectionSet selection);
    void AddTable(long tableID);
    void AddLayer(const tString& name);
    static bool IsCopiedTableType(int tableType);

    // Pasting (this object's entities into the open project as new records, one undoable step):
    // answers the new primary records; empty when the user cancels or nothing could be pasted.
    // Coordinates are converted when the copy came from another project; references are pointed
    // at the open project's records (RemapReferences); missing layers and styles are made.
    tSelectionSet Paste();
    // Whether every reference field of entity k now names a record of the open project.
    bool RemapReferences(std::size_t k, bool sameProject);
    // A new layer or style of the copied name (its handle; 0 for any other type).
    long CreateSystemRecord(std::size_t k, int fieldType, const tString& name);
    // Notes an attribute record that could not be pasted (unless the user declined them).
    void ReportPasteError(std::size_t k);
    bool HasDataElement(tRecordHandle handle) const;
    const tSurveyPacket* DataElementPacket(tRecordHandle handle) const;
    // Entities that a paste skipped and reported, as "name (table)", in order.
    std::vector<std::string> PasteErrors;

    // Reads the stream form from a block; null, with the reason, when the block is damaged.
    static std::unique_ptr<tClipboardContents> FromBlock(const void* block, std::uint32_t size, std::string& why);
    void Write(tOutputStream& out) const;
    // The stream form as bytes.
    std::string Bytes() const;

    const tSurveyPacketDefn* TableDefinition(long tableID) const;
    tString TableName(long tableID) const;
    tClipboardLayerRecord* FindLayer(const tString& name);

    tString SourceFolder;
    int LayersChanged = 0;
    int SkipDictionaryTables = 0;
    std::vector<std::unique_ptr<tClipboardEntityElement>> Entities;
    std::vector<std::unique_ptr<tClipboardDataElement>> Data;
    std::vector<std::unique_ptr<tClipboardTableRecord>> Tables;
    std::vector<std::unique_ptr<tClipboardLayerRecord>> Layers;
    // The source project's coordinate system information block; empty when it had none.
    std::vector<std::uint8_t> CoordinateSystem;
};
