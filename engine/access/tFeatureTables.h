#pragma once
// Feature attribute tables made from a data dictionary: one table per feature that has
// attributes ("FT_" + feature name as a valid database name), with the columns "Feature ID" (an
// autonumber key), "PointID" (indexed) and one column per attribute. A table is a feature
// attribute table when it has a column "Feature ID".
//
// The import is all or nothing: the dictionary file is read first, and the old tables are
// replaced by the new ones in one transaction, which is committed only when the reduced dictionary
// has been stored in the project folder ("Brannock.DBD"). A file that cannot be read, or a
// dictionary that cannot be stored, leaves the project's tables and settings as they were.
#include "engine/base/tString.h"

#include <functional>
#include <vector>

class CDataDictionary;

class tFeatureTables {
public:
    // Reads a dictionary file (read mode 1) and sets its checksum; 1 on success.
    using Reader = std::function<int(const tString& path, CDataDictionary& dictionary, long& checksum)>;
    // Stores the dictionary in the file (written beside it and renamed into place); 1 on success.
    using Writer = std::function<int(const tString& path, const CDataDictionary& dictionary)>;

    // Replaces the reader and the writer (tests); null restores the data dictionary file reader
    // and the archive writer.
    static void SetDictionaryIO(Reader reader, Writer writer);

    static tString FeatureTableName(const tString& featureName);
    static tString FeatureNameOfTable(const tString& tableName);

    // Replaces the project's feature attribute tables by those of the dictionary file; 1 when the
    // import was committed. Per feature and per attribute, what cannot be created is reported to
    // the system log and left out of the stored dictionary.
    static int ImportDataDictionary(const tString& path);
    // 1 when no feature attribute table of the project holds a row.
    static int AllFeatureTablesEmpty();
    // The names of the project's feature attribute tables.
    static std::vector<tString> FeatureTableNames();
};
