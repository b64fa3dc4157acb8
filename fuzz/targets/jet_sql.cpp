// The translation of the suite's SQL dialect to the engine's, and the statement's column types.
#include "fuzz/FuzzTarget.h"
#include "platform/ado/JetSql.h"
#include "platform/com/ComBase.h"

#include <string>

SUITE_FUZZ_TARGET(jet_sql)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        ado::JetStatement js = ado::TranslateJetSql(text);
        (void)ado::JetResultColumnTypes(text, 4, [](const std::string&, const std::string&, ado::JetColumnType&) { return false; });
        (void)js;
    } catch (const _com_error&) {
        // A statement the translation refuses is reported, not a fault.
    }
    return 0;
}
