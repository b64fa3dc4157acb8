#pragma once
// Translation of the suite's SQL dialect into the engine's, in one place.
//
//   PARAMETERS [a] Long, [b] Text;   declarations are taken off; the names become ?1, ?2, ...
//   DELETE * FROM t / DELETE t.* FROM t        DELETE FROM t
//   SELECT DISTINCTROW ...                     SELECT ...
//   SELECT TOP n ...                           SELECT ... LIMIT n
//   "text"                                      'text'
//   #1/31/2024 10:00:00#, #2024-01-31#          the automation date as a number
//   True, False                                 -1, 0
//   a & b                                       (a) || (b) (operands as the dialect groups them)
//   a / b                                       a * 1.0 / b (real division, whole numbers too)
//   a \ b                                       jet_idiv(a, b) (operands rounded, quotient truncated)
//   a Mod b                                     jet_mod(a, b) (operands rounded, sign of a)
//   Left(...), Nz(...), UCase(...), ...         the registered functions (jet_left, jet_nz, ...)
//   CREATE TABLE column types                   types that keep the declared kind, text columns
//                                               ignoring case, COUNTER an autonumber never reused
//   CREATE INDEX n ON t / DROP INDEX n ON t     index names kept per table
//
// Bracketed names pass unchanged; nothing inside quotes changes except the quote form.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace ado {

struct JetParameter {
    std::string name;
    std::string type;   // as declared: "Long", "Text", "Double", ...
};

struct JetStatement {
    std::string sql;                       // the engine's text
    std::vector<JetParameter> parameters;  // declared, in order
};

// Translates one statement. Raises _com_error (adErrQueryFailed) for forms that have no
// translation (TOP n PERCENT).
JetStatement TranslateJetSql(std::string_view jet);

// The parameters a PARAMETERS declaration at the start of the text declares.
std::vector<JetParameter> JetParameterDeclarations(std::string_view jet);

// The engine's name of the index that the suite names `index` on `table`, and back.
std::string EngineIndexName(std::string_view table, std::string_view index);
std::string JetIndexName(std::string_view engineName);

// The data type of a declared column type ("TEXT(50) COLLATE NOCASE", "LONG", "DOUBLE", ...) with its
// defined size.
struct JetColumnType {
    long type;          // DataTypeEnum
    long definedSize;
};
JetColumnType JetTypeOfDeclaration(std::string_view declaredType);
// The declared type that the engine keeps for a data type ("LONG", "TEXT(50) COLLATE NOCASE", ...).
std::string DeclarationOfJetType(long type, long definedSize);
// The data type of a parameter type name of a PARAMETERS declaration.
long JetTypeOfParameterName(std::string_view typeName);

// The types of the columns of a SELECT's result as the dialect gives them, for the columns the
// engine has no declared type for (expressions): one entry for each of the `columnCount` columns,
// with type adEmpty where the text does not tell. The first SELECT of a UNION types the result.
//   Count(...)                                  adInteger
//   Sum(x)                                      adInteger for whole numbers, adCurrency, else adDouble
//   Avg, Sqr, Val, CDbl, /, ^                   adDouble (Avg of a currency stays adCurrency)
//   Min, Max, Abs, unary -                      the type of the argument
//   Int, Fix                                    whole numbers keep their type, others adDouble
//   + - * on numbers                            the wider kind (whole numbers at least adInteger),
//                                               date - date adDouble, date +/- number adDate
//   Mod, \ (whole-number division)              adInteger
//   & and the text functions (Left, UCase, ...) adVarWChar
//   comparisons, And, Or, Not, IsNull, CBool    adBoolean
//   IIf(c, a, b), Nz(a, b)                      the type both branches share (Null takes the other)
//   literals, parameters, table columns         their own type
// `lookup` gives the declared type of a column of a table; it answers false for one it does not know.
using JetColumnLookup = std::function<bool(const std::string& table, const std::string& column, JetColumnType& type)>;
std::vector<JetColumnType> JetResultColumnTypes(std::string_view jet, size_t columnCount, const JetColumnLookup& lookup);

// Automation date of a #...# literal body; false when it is not a date.
bool ParseJetDate(std::string_view text, double& date);

// Registers the functions of the dialect on a database connection.
void RegisterJetFunctions(sqlite3* db);
// Registers ado_run_value, the values of a RunValuesScope (Statement.cpp).
void RegisterRunValueFunction(sqlite3* db);
// Registers ado_take_row, the rows of a RowTakerScope (Statement.cpp).
void RegisterRowTakerFunction(sqlite3* db);

}   // namespace ado
