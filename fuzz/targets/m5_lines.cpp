// M5 job files: the lines loaded (pieces, unknown lines, the limit of ten), each line cut and its
// values decoded into the reader's state, the shape and look-ahead tests, the instrument scan and
// the re-ordering passes of both instrument series. Nothing is written to a database.
#include "fuzz/FuzzTarget.h"
#include "survey/m5/tZeissM5FileReader.h"
#include "survey/m5/tZeissM5Format.h"

#include "framework/plan/tFileImport.h"

#include <string>

SUITE_FUZZ_TARGET(m5_lines)
{
    suite_fuzz::RunFolder folder("m5");
    const std::string path =
        folder.Write("job.m5", std::string(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size));
    for (int instrument : {0, 1, 2}) {
        tImportReporter reporter;
        tZeissM5FileReader reader(nullptr, &reporter, nullptr);
        reader.options.Instrument = instrument;
        tZeissM5FileOptions::ApplyDefaults(reader.options);
        if (!reader.LoadLines(path)) continue;
        reader.ScanInstrument();
        const int n = static_cast<int>(reader.lines.size());
        for (int i = 0; i < n; ++i) {
            m5format::tM5Line l;
            reader.DecodeLine(reader.lines[static_cast<std::size_t>(i)], l);
            std::string name, code, description;
            if (l.point) reader.SplitPointIdentification(l.info, name, code, description);
            if (l.textKind >= 0 && m5format::kTextKinds[l.textKind].startsProgram) reader.program = l.textKind;
            reader.stationMode = (i % 3) == 0;
            for (int b = 0; b < 3; ++b)
                reader.DecodeValue(l.textKind, l.types[b], l.values[b], l.point, l.types[(b + 1) % 3], l.types[(b + 2) % 3]);
            (void)m5format::IsCoordinateLine(l.types);
            (void)m5format::IsLocatedLine(l.types, (i & 1) != 0);
            (void)m5format::IsReducedLine(l.types);
            (void)m5format::IsDifferenceLine(l.types);
            (void)m5format::IsLineOffsetShape(l.types);
            (void)reader.SamePointAhead(i);
            (void)reader.CorrectDirection(reader.observation.hz);
        }
        reader.ReorderLines();
        if (static_cast<int>(reader.lines.size()) > n) return 1;
    }
    return 0;
}
