// The readable form of a configuration image, read back from its bytes so
// that it shows exactly what goes to the converter. Every pointer is
// followed through the file; one that leads outside it is reported.

#include "common/Errors.h"
#include "image/Image_Util.h"
#include "image/USaveBincc.h"

#include <cstdarg>
#include <cstdio>

namespace quildor {

namespace {

// The format attribute lets the compiler check every call's arguments against its format string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...)
{
    // A result longer than 511 characters is cut to fit the buffer by vsnprintf, so a caller gets
    // the start of the text and never an overrun.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string IP_Text(const uint8_t* p)
{
    return Format("%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
}

// Reading stops at the first zero byte or after `n` bytes, whichever comes first. Bytes outside
// printable ASCII become '?', and the result is put in quotes; for example, 'a', 0x07, 'b', 0
// gives "a?b" in quotes.
std::string Name_Text(const uint8_t* p, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n && p[i] != 0; ++i)
        s += (p[i] >= 0x20 && p[i] < 0x7F) ? static_cast<char>(p[i]) : '?';
    return "\"" + s + "\"";
}

// The bytes are separated by single spaces with none before the first; for example, {0x01, 0xAB}
// gives "01 AB".
std::string Hex_Bytes(const uint8_t* p, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += Format(i ? " %02X" : "%02X", p[i]);
    return s;
}

// Bounds-checked view of bank2.bin addressed by converter addresses.
class TImage_Reader {
public:
    // `base` is the converter address of the file's first byte. The reader keeps a reference to
    // `bytes`, so that vector must outlive it.
    TImage_Reader(const std::vector<uint8_t>& bytes, uint32_t base) : FBytes(bytes), FBase(base) {}

    // The offset is taken in 64 bits so that off + n cannot wrap. An address below the base is
    // refused before the offset is used. For example, with base 0x20000000 and a 100-byte file,
    // At(0x20000060, 4) gives offset 96, and 96 + 4 = 100 fits; At(0x20000061, 4) throws.
    const uint8_t* At(uint32_t address, size_t n) const
    {
        const uint64_t off = static_cast<uint64_t>(address) - FBase;
        if (address < FBase || off + n > FBytes.size())
            throw QuildorError(
                Format("bank2.bin: address 0x%08X (%zu bytes) lies outside the file", address, n));
        return FBytes.data() + off;
    }
    // Reads a little-endian word at a converter address, with the same bounds check as At.
    uint32_t LE32(uint32_t address) const { return Get_LE32(At(address, 4)); }

private:
    // Refers to the caller's vector rather than owning a copy.
    const std::vector<uint8_t>& FBytes;
    uint32_t FBase;
};

// Any size other than the exact section size gives one line and reads no field, which keeps every
// fixed offset below inside the vector.
std::string List_General(const std::vector<uint8_t>& g)
{
    if (g.size() != General_Section_Size)
        return Format("bank1.bin  %zu bytes: not a general section of %zu bytes\n", g.size(),
                      General_Section_Size);
    // The expected checksum is the plain byte sum of everything before the checksum field. It is
    // compared with the stored little-endian value.
    uint32_t sum = 0;
    for (size_t i = 0; i < general_offset::Checksum; ++i)
        sum += g[i];
    const uint32_t stored = Get_LE32(&g[general_offset::Checksum]);
    std::string s = Format("bank1.bin  %zu bytes  checksum %u (%s)\n", g.size(), stored,
                           stored == sum ? "correct" : "WRONG");
    s += "  PROFINET Master  IP " + IP_Text(&g[general_offset::Master_IP]) + "  mask " +
         IP_Text(&g[general_offset::Master_Mask]) + "  gateway " +
         IP_Text(&g[general_offset::Master_Gateway]) + "  name of station " +
         Name_Text(&g[general_offset::Master_Name], general_offset::Master_Name_Size) + "\n";
    s += "  EtherNet/IP      IP " + IP_Text(&g[general_offset::EIP_IP]) + "  mask " +
         IP_Text(&g[general_offset::EIP_Mask]) + "  gateway " + IP_Text(&g[general_offset::EIP_Gateway]) +
         Format("  input %u bytes  output %u bytes\n", Get_LE32(&g[general_offset::EIP_Input_Size]),
                Get_LE32(&g[general_offset::EIP_Output_Size]));
    s += Format("  PROFINET devices %u  network section at 0x%08X\n",
                Get_LE32(&g[general_offset::Device_Count]), Get_LE32(&g[general_offset::Base_Address]));
    return s;
}

// Walks 16-byte entries of four little-endian words, printed signed, until an entry of four
// 0xFFFFFFFF words. A list without that terminator ends when At throws at the end of the file. For
// example, the entry 0, 5, 10, 0 prints " [start 0 quantity 5 offset 10 options 0]".
std::string List_Positions(const TImage_Reader& r, uint32_t address, const char* what)
{
    std::string s = Format("    %s at 0x%08X:", what, address);
    int count = 0;
    for (;; address += 16) {
        const uint8_t* e = r.At(address, 16);
        if (Get_LE32(e) == 0xFFFFFFFF && Get_LE32(e + 4) == 0xFFFFFFFF && Get_LE32(e + 8) == 0xFFFFFFFF &&
            Get_LE32(e + 12) == 0xFFFFFFFF)
            break;
        s += Format(" [start %d quantity %d offset %d options %d]", static_cast<int32_t>(Get_LE32(e)),
                    static_cast<int32_t>(Get_LE32(e + 4)), static_cast<int32_t>(Get_LE32(e + 8)),
                    static_cast<int32_t>(Get_LE32(e + 12)));
        ++count;
    }
    // A list whose first entry is the terminator prints " none".
    return s + (count ? "\n" : " none\n");
}

// The pointer list of one device in a directory: addresses up to the 0.
std::vector<uint32_t> Pointer_List(const TImage_Reader& r, uint32_t address)
{
    std::vector<uint32_t> out;
    // Reads words until a zero word; a list with no zero runs into At's bounds error.
    for (uint32_t p; (p = r.LE32(address)) != 0; address += 4)
        out.push_back(p);
    return out;
}

// The 14-byte header is a little-endian length, API, slot, subslot and index, followed by `length`
// data bytes that must all lie in the file.
std::string List_Record(const TImage_Reader& r, uint32_t a)
{
    const uint8_t* h = r.At(a, 14);
    const uint32_t len = Get_LE32(h);
    std::string s = Format("    0x%08X  API 0x%X  slot %u  subslot 0x%04X  index %u  length %u:", a,
                           Get_LE32(h + 4), Get_LE16(h + 8), Get_LE16(h + 10), Get_LE16(h + 12), len);
    if (len) {
        s += ' ';
        s += Hex_Bytes(r.At(a + 14, len), len);
    }
    s += '\n';
    return s;
}

// Moves the caller's pointer past each 6-byte description, so the caller continues after them.
// Each description is a big-endian type and length, then an IOCS byte and an IOPS byte.
std::string List_Data_Descriptions(const uint8_t*& p, const uint8_t* end, uint16_t properties)
{
    // An input description when the submodule has inputs or no data, an
    // output description when it has outputs.
    std::string s;
    // Properties 1 give one description, 2 give one, 3 give two, and 0 gives one (the empty-data
    // input description).
    const int count = ((properties & 1) || (properties & 3) == 0 ? 1 : 0) + ((properties & 2) ? 1 : 0);
    for (int i = 0; i < count && p + 6 <= end; ++i, p += 6)
        s += Format("  %s %u (IOCS %u IOPS %u)",
                    Get_BE16(p) == 1   ? "input"
                    : Get_BE16(p) == 2 ? "output"
                                       : "type?",
                    Get_BE16(p + 2), p[4], p[5]);
    return s;
}

// The header is little-endian (length, API count); the body is big-endian. Each API block is 14
// bytes: API, slot, module ident, properties and submodule count. Each submodule is 8 bytes
// followed by its data descriptions. Every loop stops rather than read past `end`.
std::string List_Expected(const TImage_Reader& r, uint32_t a)
{
    const uint8_t* h = r.At(a, 4);
    const uint16_t len = Get_LE16(h), apis = Get_LE16(h + 2);
    std::string s = Format("    0x%08X  APIs %u  length %u\n", a, apis, len);
    const uint8_t* p = r.At(a + 4, len);
    const uint8_t* end = p + len;
    for (unsigned k = 0; k < apis && p + 14 <= end; ++k) {
        const uint16_t n = Get_BE16(p + 12);
        s += Format("      API 0x%X  slot %u  module 0x%08X  properties %u  submodules %u\n", Get_BE32(p),
                    Get_BE16(p + 4), Get_BE32(p + 6), Get_BE16(p + 10), n);
        p += 14;
        for (unsigned i = 0; i < n && p + 8 <= end; ++i) {
            const uint16_t props = Get_BE16(p + 6);
            std::string line = Format("        subslot 0x%04X  submodule 0x%08X  properties %u", Get_BE16(p),
                                      Get_BE32(p + 2), props);
            p += 8;
            s += line + List_Data_Descriptions(p, end, props) + "\n";
        }
    }
    // Parsing that stopped early, or bytes left over, leaves `p` short of `end`; `p` never passes
    // it.
    if (p != end)
        s += "      (length does not match the content)\n";
    return s;
}

// A big-endian count is followed by 6-byte slot/subslot/frame-offset entries, and the caller's
// pointer is advanced past them. For example, 00 01 00 01 00 00 prints " 1/0x0001@0". Returns
// nothing when the count itself is cut off.
std::string List_Objects(const uint8_t*& p, const uint8_t* end, const char* what)
{
    if (p + 2 > end)
        return "";
    const uint16_t n = Get_BE16(p);
    p += 2;
    std::string s = Format("        %s %u:", what, n);
    for (unsigned i = 0; i < n && p + 6 <= end; ++i, p += 6)
        s += Format(" %u/0x%04X@%u", Get_BE16(p), Get_BE16(p + 2), Get_BE16(p + 4));
    return s + "\n";
}

std::string List_IOCR(const TImage_Reader& r, uint32_t a)
{
    // The header is nine little-endian words: f[0] is the body length, f[1] the type (1 input, 2
    // output), then frame, send clock, reduction ratio, watchdog, data hold, tag and API count.
    const uint8_t* h = r.At(a, 18);
    uint16_t f[9];
    for (int i = 0; i < 9; ++i)
        f[i] = Get_LE16(h + 2 * i);
    std::string s =
        Format("    0x%08X  %s IOCR  frame 0x%04X  send clock %u  reduction ratio %u  watchdog %u  "
               "data hold %u  tag 0x%04X  APIs %u  length %u\n",
               a,
               f[1] == 1   ? "input"
               : f[1] == 2 ? "output"
                           : "unknown",
               f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[0]);
    const uint8_t* p = r.At(a + 18, f[0]);
    const uint8_t* end = p + f[0];
    // Each API is a big-endian API number followed by the data-object list and then the IOCS list,
    // in the order Put_Objects writes them.
    for (unsigned k = 0; k < f[8] && p + 4 <= end; ++k) {
        s += Format("      API 0x%X\n", Get_BE32(p));
        p += 4;
        s += List_Objects(p, end, "data objects (slot/subslot@frame offset)");
        s += List_Objects(p, end, "IOCS entries");
    }
    return s;
}

// `directory` holds Max_Network_Devices little-endian pointers, each to a zero-ended list of item
// addresses. A device whose list is empty is skipped. `item` formats one address.
template <typename List_Item>
std::string List_Directory(const TImage_Reader& r, uint32_t directory, const char* title, List_Item item)
{
    std::string s;
    for (uint32_t d = 0; d < Max_Network_Devices; ++d) {
        const uint32_t list = r.LE32(directory + 4 * d);
        const auto items = Pointer_List(r, list);
        if (items.empty())
            continue;
        s += Format("  %s of device %u (pointer list at 0x%08X)\n", title, d, list);
        for (uint32_t a : items)
            s += item(r, a);
    }
    return s;
}

std::string List_Network(const std::vector<uint8_t>& n)
{
    std::string s = Format("bank2.bin  %zu bytes\n", n.size());
    if (n.size() < 16)
        return s + "  too short for its header\n";
    // The first header word is the address of the rule table, which follows the 16-byte header.
    // For example, 0x20000010 gives base 0x20000000 for file offset 0.
    const uint32_t base = Get_LE32(&n[0]) - 16;
    const TImage_Reader r(n, base);
    uint32_t h[4];
    for (int i = 0; i < 4; ++i)
        h[i] = Get_LE32(&n[4 * static_cast<size_t>(i)]);
    s +=
        Format("  loaded at 0x%08X  rules 0x%08X  records 0x%08X  expected submodules 0x%08X  IOCRs 0x%08X\n",
               base, h[0], h[1], h[2], h[3]);
    for (uint32_t i = 0; i < Max_Network_Devices; ++i) {
        // Each 60-byte rule holds the IP at 0, the input and output position pointers at 4 and 8,
        // a 32-byte name at 12, the lengths at 44 and 46, the poll word at 48, the options at 52
        // and the local index at 56.
        const uint8_t* rule = r.At(h[0] + 60 * i, 60);
        // The low half of the poll word is the send clock and the high half the reduction ratio;
        // for example, 0x00020020 is clock 32, ratio 2.
        const uint32_t poll = Get_LE32(rule + 48);
        s += Format("  rule %u  IP ", i) + IP_Text(rule) + "  name of station " + Name_Text(rule + 12, 32) +
             Format("  input %u bytes  output %u bytes  send clock %u  reduction ratio %u  options %u  local "
                    "index %u\n",
                    Get_LE16(rule + 44), Get_LE16(rule + 46), poll & 0xFFFF, poll >> 16, Get_LE32(rule + 52),
                    Get_LE16(rule + 56));
        s += List_Positions(r, Get_LE32(rule + 4), "input area");
        s += List_Positions(r, Get_LE32(rule + 8), "output area");
    }
    s += List_Directory(r, h[1], "Parameter records", List_Record);
    s += List_Directory(r, h[2], "Expected submodules", List_Expected);
    s += List_Directory(r, h[3], "IOCRs", List_IOCR);
    return s;
}

} // namespace

// A pointer that leaves bank2.bin throws from At and is not caught here, so the caller gets the
// error instead of a partial listing.
std::string List_Image(const std::vector<uint8_t>& bank1, const std::vector<uint8_t>& bank2)
{
    return List_General(bank1) + List_Network(bank2);
}

std::string List_Image(const Compile_Result& image)
{
    return List_Image(image.General_Image, image.Network_Image);
}

} // namespace quildor
