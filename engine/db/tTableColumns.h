#pragma once

// A table read by the columns a caller needs, for passes over every row of a large table.

#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tdserver.h"
#include "engine/db/tddbase.h"
#include "platform/ado/Ado.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Reads the columns of a table that a caller needs (`members`: their offsets in the table's row
// structure) by one statement of those columns alone, a block of rows at a time,
// each row handed to `each`; the row structure's other members are zero. Every value is stored
// and converted to SI as the table's record set stores it in its row. False, with nothing read,
// where the columns cannot be read so: while the secondary coordinate system is active (its
// conversion of a record set's row needs the whole row) or where the table lacks one of them; the
// caller then reads the whole rows through the record set.
// The rows whose key (the member at offset `key`, which must be among `members`) lies from `low`
// to `high`, for a caller that needs a run of new rows; the range's bounds are numbers, never text.
struct tTableKeyRange {
    std::size_t key = 0;
    long low = 0, high = -1;
};

template <class RS, class Each>
bool ReadTableColumns(std::initializer_list<std::size_t> members, Each each, const tTableKeyRange* range = nullptr)
{
    using Row = std::remove_reference_t<decltype(std::declval<RS&>().RowData())>;
    KodrinServer* server = KodrinServer::Server();
    if (server && server->GetSecondaryTransformer()) return false;
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    KodrinDatabase* database = client ? client->Database() : nullptr;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tADO* ado = client ? client->ADO() : nullptr;
    if (!database || !query || !ado) return false;

    // The record set's own binding of its row, opened on no rows, gives each column's type, its
    // place in the row and its name.
    RS rs;
    const tString table = query->TableName(rs.ViewID());
    if (table.IsEmpty() || !rs.Definition()) return false;
    const std::string none = std::string("SELECT * FROM [") + table.GetString() + "] WHERE 0 = 1";
    rs.Open(none.c_str(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
    if (!rs.IsOpen()) return false;
    const tBinding whole = rs.Binding();
    const unsigned char* base = reinterpret_cast<const unsigned char*>(&rs.RowData());
    rs.Close();

    tBinding binding;
    std::string sql = "SELECT ";
    std::string keyColumn;
    for (std::size_t member : members) {
        int found = -1;
        for (int i = 0; i < whole.Count() && found < 0; ++i) {
            const tBindingType& t = whole.types[static_cast<std::size_t>(i)];
            if (t.indirect || t.fieldIndex < 0 || !whole.Address(i)) continue;
            if (static_cast<const unsigned char*>(whole.Address(i)) - base == static_cast<std::ptrdiff_t>(member)) found = i;
        }
        if (found < 0) return false;
        const tBindingColumn& c = whole.columns[static_cast<std::size_t>(found)];
        const tBindingType& t = whole.types[static_cast<std::size_t>(found)];
        binding.columns.push_back({binding.Count(), static_cast<std::ptrdiff_t>(member), c.size});
        binding.types.push_back(t);
        if (binding.Count() > 1) sql += ", ";
        const std::string column = std::string("[") + rs.Definition()->FieldName(t.fieldIndex).GetString() + "]";
        sql += column;
        if (range && member == range->key) keyColumn = column;
    }
    binding.rowSize = sizeof(Row);
    sql += std::string(" FROM [") + table.GetString() + "]";
    if (range) {
        if (keyColumn.empty()) return false;
        sql += " WHERE " + keyColumn + " BETWEEN " + std::to_string(range->low) + " AND " + std::to_string(range->high);
    }
    // In the order of the table's rows, as the record set reads them.
    sql += " ORDER BY _rowid_";

    KodrinRecordset read = database->OpenRecordset(tString(sql.c_str()), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
    if (read.IsEmpty()) return false;
    constexpr int kBlock = 512;
    std::vector<Row> rows(kBlock);
    while (!read.GetEOF()) {
        const int n = ado->GetMultiRows(read, binding, rows.data(), sizeof(Row), kBlock);
        if (n <= 0) {
            // Rows remain but none could be read: the failure goes to the database error log, as
            // a failed move of the record set's read does, and the table's rows end there.
            _com_error failed(E_FAIL);
            KodrinDatabase::ImportErrorEx(failed, "tTableColumns", __LINE__);
            break;
        }
        for (int r = 0; r < n; ++r) each(static_cast<const Row&>(rows[static_cast<std::size_t>(r)]));
    }
    read.Close();
    return true;
}
