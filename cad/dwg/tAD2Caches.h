#pragma once
// The four table caches of a drawing exchange (layers, blocks, linetypes, text styles), the naming
// rule of drawing symbols, and the named blocks the export finds or creates.
#include "cad/dwg/AD2Toolkit.h"
#include "cad/dwg/tAD2Tables.h"
#include "engine/base/tString.h"

#include <cstddef>
#include <memory>

class tAD2AnyEntity;

// One cached table entry: its handle, its name as the cache compares it, and the owned entry.
class tAD2TableLink {
public:
    tAD2TableLink(const tAD2Handle& handle, const tString& name) : m_handle(handle), m_name(name) {}
    virtual ~tAD2TableLink() = default;
    tAD2TableLink(const tAD2TableLink&) = delete;
    tAD2TableLink& operator=(const tAD2TableLink&) = delete;
    const tAD2Handle& Handle() const { return m_handle; }
    const tString& Name() const { return m_name; }

private:
    tAD2Handle m_handle;
    tString m_name;
};

template <class Entry>
class tAD2TableLinkOf : public tAD2TableLink {
public:
    tAD2TableLinkOf(const tAD2Handle& handle, const tString& name, std::unique_ptr<Entry> entry)
        : tAD2TableLink(handle, name), m_entry(std::move(entry)) {}
    Entry* EntryOf() const { return m_entry.get(); }

private:
    std::unique_ptr<Entry> m_entry;
};

// A singly linked list of links, newest first: a push puts the link at the head; walks go from
// the head. Destroying the cache destroys every link and so every entry.
template <class Entry>
class tAD2Cache {
public:
    struct Node {
        std::unique_ptr<tAD2TableLinkOf<Entry>> link;
        std::unique_ptr<Node> next;
    };
    tAD2Cache() = default;
    ~tAD2Cache() { Clear(); }
    tAD2Cache(const tAD2Cache&) = delete;
    tAD2Cache& operator=(const tAD2Cache&) = delete;

    void PushFront(std::unique_ptr<tAD2TableLinkOf<Entry>> link)
    {
        auto node = std::make_unique<Node>();
        node->link = std::move(link);
        node->next = std::move(m_head);
        if (!node->next) m_tail = node.get();
        m_head = std::move(node);
        ++m_count;
    }
    // Pops every node from the front.
    void Clear()
    {
        while (m_head) m_head = std::move(m_head->next);
        m_tail = nullptr;
        m_count = 0;
    }
    const Node* Head() const { return m_head.get(); }
    const Node* Tail() const { return m_tail; }
    std::size_t Count() const { return m_count; }
    template <class F>
    Entry* Find(F match) const
    {
        for (const Node* n = m_head.get(); n; n = n->next.get())
            if (match(*n->link)) return n->link->EntryOf();
        return nullptr;
    }

private:
    std::unique_ptr<Node> m_head;
    Node* m_tail = nullptr;
    std::size_t m_count = 0;
};

// A block header entry of the drawing.
class tAD2BlockEntry {
public:
    // A new block: named ToSymbolKey of the name, the toolkit's defaults, zero handle, no list.
    explicit tAD2BlockEntry(const tString& name);
    // A copy of the drawing's entry (not new); its name is the toolkit's name unchanged.
    explicit tAD2BlockEntry(const dwg::BlockHeaderEntry& toolkit);
    // A new handle, the entry added to the block table and read back with its entity list.
    void AddToDrawing();
    // Appends an entity to the block's list with a new handle; the first one of a new block is
    // preceded by the block's BLOCK entity.
    void AddEntity(tAD2AnyEntity& entity);
    // A POINT at the origin, then the ENDBLK.
    void AddMarker();
    const tAD2Handle& Handle() const { return m_entry.handle; }
    const tString& Name() const { return m_name; }
    bool IsNew() const { return m_new != 0; }
    const dwg::BlockHeaderEntry& Toolkit() const { return m_entry; }

private:
    dwg::BlockHeaderEntry m_entry;
    std::int32_t m_new = 0;
    tString m_name;
};

using tAD2LayerCache = tAD2Cache<tAD2LayerEntry>;
using tAD2BlockCache = tAD2Cache<tAD2BlockEntry>;
using tAD2LinetypeCache = tAD2Cache<tAD2LinetypeEntry>;
using tAD2TextStyleCache = tAD2Cache<tAD2TextStyleEntry>;

// The drawing symbol name of a text: at most its first 31 characters, upper case, a space made
// "_" and every other character that is not a letter, digit, "$", "_" or "-" made "-".
tString ToSymbolName(const tString& text);
// ToSymbolName in upper case.
tString ToSymbolKey(const tString& text);
// The entry of the first link from the head whose name equals the key exactly; null when none.
template <class Entry>
Entry* FindEntryByName(const tAD2Cache<Entry>& cache, const tString& key)
{
    return cache.Find([&](const tAD2TableLink& link) { return link.Name() == key; });
}
// The block of that name in the current drawing, created (BLOCK, POINT, ENDBLK) when missing. The
// drawing's own blocks are cached under ToSymbolKey of their names, so a block is found whatever
// the case of its name. Throws tAD2Exception when the toolkit fails.
tAD2BlockEntry& FindOrCreateBlock(const tString& name);
