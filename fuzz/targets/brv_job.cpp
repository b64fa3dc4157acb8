// BRV job files: the reader over arbitrary bytes, every block and program handler reached through
// the item cutter, into a recording writer (nothing is written to a database).
#include "fuzz/FuzzTarget.h"
#include "survey/jobs/tBRVFileReader.h"
#include "survey/jobs/tests/BRVRecording.h"

#include "framework/plan/tFileImport.h"

#include <string>

SUITE_FUZZ_TARGET(brv_job)
{
    const std::string bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    brvtest::tRecordingWriter writer;
    tImportReporter reporter;
    int result = 0;
    {
        tBRVFileReader reader("job.brv", writer, &reporter, nullptr);
        reader.SetContents(bytes);
        result = reader.ReadAll();
    }
    if (result != 0 && result != 2 && result != 3) return 1;
    if (size == 0 && result != 3) return 1;
    return 0;
}
