// A small program the tests start: it appends its arguments, one line per start, to the file
// named by RUN_PROBE_LOG.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* log = std::getenv("RUN_PROBE_LOG");
    if (!log) return 2;
    std::FILE* f = std::fopen(log, "a");
    if (!f) return 3;
    for (int k = 0; k < argc; ++k) std::fprintf(f, "%s%s", k ? "|" : "", argv[k]);
    std::fprintf(f, "\n");
    std::fclose(f);
    return 0;
}
