#pragma once
// Record sets whose row is a fixed row structure of their own: tRSBase attaches that row to
// every change event it publishes; tTableRS is the record set of one table type and the base of
// the per-table record sets; tQueryRS the record set of one stored application query;
// tLoaderRSBase a read-only block loader that never publishes. CreateTableRS makes the record set
// of a table type.
#include "engine/db/RS.h"
#include "engine/db/tTableQuery.h"

#include <memory>

class tRSBase : public tViewRS {
public:
    ~tRSBase() override;
    // The size in bytes of the row structure.
    virtual unsigned RowSize() const = 0;
    void* Row() const { return row_; }
    // A copy of the current row that owns everything the row refers to; change events read on
    // demand keep it for their life. The base copies RowSize bytes.
    virtual std::unique_ptr<tCRUDRowCopy> CopyRow() const;

protected:
    explicit tRSBase(tTableType type);
    explicit tRSBase(tApplicationQuery query);
    void PublishCRUDEvent(tCRUDEvents kind) override;

    // Binds the view's columns to the given fields, one per field of the view's definition.
    template <class... Fields>
    void BindRow(tBinding& binding, Fields*... fields)
    {
        tADO* ado = Owner() ? ADO() : nullptr;
        if (ado) {
            ado->MakeBinding(binding, viewID_, static_cast<void*>(fields)...);
        } else {
            binding.Clear();
        }
        rowStale_ = 1;
    }

    void* row_ = nullptr;
};

class tTableRS : public tRSBase {
public:
    ~tTableRS() override = 0;
    tTableType TableTypeOf() const { return type_; }

protected:
    explicit tTableRS(tTableType type);

private:
    tTableType type_;
};

class tQueryRS : public tRSBase {
public:
    ~tQueryRS() override = 0;

protected:
    explicit tQueryRS(tApplicationQuery query);
};

class tLoaderRSBase : public tViewRS {
public:
    tLoaderRSBase(int viewID, int rowsPerBlock);
    tLoaderRSBase(tTableType type, int rowsPerBlock);
    tLoaderRSBase(tApplicationQuery query, int rowsPerBlock);
    ~tLoaderRSBase() override;

protected:
    std::int32_t rowsPerBlock_ = 0;
    std::int32_t rowsInBlock_ = 0;
    std::int32_t currentRow_ = 0;
    std::int32_t rowsRead_ = 0;
};

// The row structure held by value; the record set's row pointer points at it.
template <class RowT, tTableType Type>
class tTableRSTemplate : public tTableRS {
public:
    tTableRSTemplate() : tTableRS(Type) { row_ = &rowData_; }
    ~tTableRSTemplate() override = default;
    unsigned RowSize() const override { return static_cast<unsigned>(sizeof(RowT)); }
    std::unique_ptr<tCRUDRowCopy> CopyRow() const override { return std::make_unique<tCRUDRowCopyOf<RowT>>(rowData_); }
    RowT& RowData() { return rowData_; }

protected:
    RowT rowData_{};
};

struct tTableRSRegistration {
    tTableType type;
    tTableRS* (*factory)();
};

// A new closed record set of the table type's class (the caller owns it); null for a type
// without one.
tTableRS* CreateTableRS(tTableType type);
