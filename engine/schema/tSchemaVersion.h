#pragma once
// Schema versions: the text a project database keeps in its "_Version" table, e.g.
// "Schema V4.00 (22)": the prefix, a major name, a blank and the minor number in parentheses.
#include "engine/base/tString.h"

class tSchemaVersion : public tString {
public:
    tSchemaVersion() = default;
    tSchemaVersion(const tString& major, int minor);
    explicit tSchemaVersion(const char* text) : tString(text) {}
    ~tSchemaVersion() override;

    // The version this library's definitions describe.
    static const tSchemaVersion& CurrentSchema();

    tString Major() const;
    int Minor() const;
    bool IsLaterThan(const tSchemaVersion& other) const;
    // The rank of the major name among the known ones (from 1); 0 when unknown.
    int MajorRank() const;
};
