#pragma once
// The template project database: every table of the compiled-in definitions with its columns and
// indexes, the scratch tables, the "_Version" table holding the current schema version, and the
// stored queries. New project databases are copies of it.
#include <string>

// Writes a new template database at the path (a file that exists is an error): it is built in a
// temporary file beside the path and renamed into place. Raises _com_error when the database
// layer refuses a step.
void CreateTemplateDatabase(const std::string& path);

// The SQL column type and text width the template gives a column of a survey field type.
struct tTemplateColumnType {
    long adoType;
    long definedSize;
};
tTemplateColumnType TemplateColumnType(int surveyFieldType);
