// The GSDML decoder on a buffer, then the lookups every consumer makes.

#include "Fuzz_Support.h"
#include "common/Errors.h"
#include "gsdml/TGSDML.h"

using namespace quildor;

// Decodes the input as GSDML text named "fuzz" and stops when the decoder returns false or throws
// XmlParseError. After a successful decode it runs the lookups consumers make: for each device
// access point its name text, its list stops and, when timing properties exist, the send-clock
// value list; then each primary-language text and each list stop's text. Text lengths are summed
// into the sink so the lookups are kept.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGSDML doc;
    try {
        if (!doc.Decode_GSDML_Text(fuzz::View(data, size), "fuzz"))
            return 0;
    } catch (const XmlParseError&) {
        return 0;
    }
    const TApplicationProcess& ap = *doc.ProfileBody->ApplicationProcess;
    std::size_t sum = 0;
    for (const auto& dap : ap.DeviceAccessPointList->DevAccPointItemList) {
        sum += doc.GetString_ExternalTextList(dap->ModuleInfo->FName).size();
        sum += doc.List_Stops_For(dap->FID).size();
        if (dap->ApplicationRelations && dap->ApplicationRelations->TimingProperties)
            doc.GetValuesFromValueList(dap->ApplicationRelations->TimingProperties->FSendClock);
    }
    for (const auto& t : ap.ExternalTextList->PrimaryLanguage->TextList)
        sum += doc.GetString_ExternalTextList(t->FTextId).size();
    for (const auto& stop : doc.List_Stops())
        sum += List_Stop_Text(stop).size();
    fuzz::Sink(sum);
    return 0;
}
