// Writes the template project of the tests (testing/TemplateProject.h) into a folder: the
// template project database "qvx_v160.MDB" and the schema cache "qvx_v160.DBS" of that database,
// as a project server writes it when the project closes.
//   suite_make_template_project <folder>
// The folder is replaced as a whole: it is written beside and renamed into place.
#include "engine/db/tTemplateProjectFiles.h"
#include "engine/schema/tTemplateDatabase.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    return templateprojectfiles::ReplaceFolder(argv[1], [](const std::filesystem::path& folder) {
        templateprojectfiles::WriteSchemaCache(folder);
        CreateTemplateDatabase((folder / "qvx_v160.MDB").string());
    });
}
