// The stream forms of packet definitions and packets (the clipboard and the schema cache carry
// them): a definition, then a packet of it.
#include "engine/base/tStream.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "fuzz/FuzzTarget.h"

SUITE_FUZZ_TARGET(packet_stream)
{
    tBufferInputStream in(data, static_cast<std::uint32_t>(size));
    tSurveyPacketDefn definition(in);
    if (in.Failed()) return 0;
    tSurveyPacket packet(in, &definition);
    tBufferOutputStream out(256);
    definition.Serialize(out);
    if (!in.Failed()) packet.Serialize(out);
    return 0;
}
