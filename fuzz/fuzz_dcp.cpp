// The DCP parser on any bytes a station on the wire could send: the frame
// layout, the Identify blocks and the Set/Get response blocks.

#include "Fuzz_Support.h"
#include "online/DCP_Codec.h"

using namespace quildor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parsed = dcp::Parse_Frame({data, size});
    size_t seen = parsed.Problem.size() + parsed.Frame.Blocks.size();
    if (parsed.What == dcp::Parse_Result::Kind::Dcp) {
        std::string problem;
        if (const auto s = dcp::Station_From(parsed.Frame, &problem))
            seen += s->Name_Of_Station.size() + s->Type_Of_Station.size() + s->Options.size() +
                    dcp::Role_Text(s->Role).size() + dcp::Mac_Text(s->Address).size();
        if (const auto r = dcp::Set_Response_From(parsed.Frame, &problem))
            seen += r->Refusal().size();
        seen += problem.size();
    }
    fuzz::Sink(seen);
    return 0;
}
