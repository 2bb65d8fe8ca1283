// quildor-dcp: finds the PROFINET devices on one Ethernet interface and
// gives them their names and addresses (the Discovery and Configuration
// Protocol, DCP). The configurator's network window runs it as a child
// process and reads its JSON: only this program needs the capability for
// raw Ethernet frames, never the windows.
//
// Exit status: 0 done; 1 the device refused or did not answer in time;
// 2 usage or an invalid value (nothing is sent); 4 no permission for raw
// frames.

#include "Tool_Output.h"
#include "common/Errors.h"
#include "common/Station_Name.h"
#include "online/Commissioning_Check.h"
#include "online/DCP_Client.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace quildor;
using namespace quildor::dcp;

namespace {

// Status 1 is not only a refusal or a timeout: main and Main also return it when standard output
// cannot be written, on any exception and when memory runs out, so only the message on standard
// error tells these apart.
constexpr int Exit_Failed = 1;
constexpr int Exit_Usage = 2;
constexpr int Exit_No_Permission = 4;

// Every caller returns this before a link is opened. A malformed command line therefore ends with
// the same status 2 as a rejected value, and nothing has been sent in either case.
int Usage()
{
    std::fputs("usage: quildor-dcp identify IFACE [--json] [--wait MS]\n"
               "       quildor-dcp set-name IFACE MAC NAME [--temporary]\n"
               "       quildor-dcp set-ip IFACE MAC IP MASK GATEWAY [--temporary]\n"
               "       quildor-dcp signal IFACE MAC\n"
               "       quildor-dcp reset IFACE MAC\n"
               "       quildor-dcp check IFACE PROJECT_FOLDER [--json] [--wait MS]\n"
               "Finds the PROFINET devices on the Ethernet interface IFACE (identify), writes a name of\n"
               "station or an IP address into one of them (set-name, set-ip; permanent unless --temporary),\n"
               "flashes its LED (signal), resets its communication parameters to the factory settings\n"
               "(reset), or holds a project's devices against what answers (check). --wait is the time\n"
               "the devices have to answer an identify, in ms (default 1000).\n"
               "Exit status: 0 done, 1 refused or no answer, 2 usage or invalid value (nothing sent),\n"
               "4 no permission for raw Ethernet frames.\n",
               stderr);
    return Exit_Usage;
}

// The reason can hold text straight from the command line, such as a bad MAC address or name, so
// it is escaped before printing. Each call in Main comes before Run_Identify or Run_Request, which
// makes the fixed "nothing was sent" true.
int Invalid(const std::string& why)
{
    std::fprintf(stderr, "quildor-dcp: %s; nothing was sent\n", tool::Shown(why).c_str());
    return Exit_Usage;
}

// readlink does not end the text with a zero byte, so the string is built from the returned length
// n. The length is capped at sizeof buf - 1. On failure (n is -1) or an empty result, the bare
// program name is shown instead.
std::string Own_Path()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("quildor-dcp");
}

// main reaches this when No_Permission_Error escapes Main, whichever call throws it. The program's
// own path is printed so the setcap line can be copied as it stands.
int No_Permission()
{
    const std::string self = Own_Path();
    std::fprintf(stderr,
                 "quildor-dcp: sending raw Ethernet frames needs the capability CAP_NET_RAW, which this program "
                 "does not hold.\n"
                 "The Debian package grants it to members of the group \"quildor\": add yourself with\n"
                 "  sudo adduser $USER quildor\n"
                 "and log in again. For a program built from source, grant it once with\n"
                 "  sudo setcap cap_net_raw+ep %s\n",
                 self.c_str());
    return Exit_No_Permission;
}

// Every key is always written, so a reader of the JSON can rely on one fixed shape. A station
// without an IP block gives three empty strings, and a missing vendor or device id gives null, not
// 0.
void Station_Json(tool::Json& j, const Station& s)
{
    j.Begin_Object();
    j.Text("mac", Mac_Text(s.Address));
    j.Text("name_of_station", s.Name_Of_Station);
    j.Text("ip", s.Ip ? Ip_Text(s.Ip->Ip) : "");
    j.Text("mask", s.Ip ? Ip_Text(s.Ip->Mask) : "");
    j.Text("gateway", s.Ip ? Ip_Text(s.Ip->Gateway) : "");
    if (s.Vendor_Id)
        j.Number("vendor_id", *s.Vendor_Id);
    else
        j.Null("vendor_id");
    if (s.Device_Id)
        j.Number("device_id", *s.Device_Id);
    else
        j.Null("device_id");
    j.Text("type_of_station", s.Type_Of_Station);
    j.Text("role", Role_Text(s.Role));
    j.End_Object();
}

// Both ids are needed; with either one missing the column shows "-". Each id is printed as at
// least four hex digits, so vendor 42 and device 1 come out as 002a:0001.
std::string Id_Text(const Station& s)
{
    if (!s.Vendor_Id || !s.Device_Id)
        return "-";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04x:%04x", *s.Vendor_Id, *s.Device_Id);
    return buf;
}

// Each c_str() taken from a temporary string stays valid until printf returns, because the
// temporaries live to the end of the full expression. Texts reported by the device are escaped
// with tool::Shown. A station without IP data shows "-" in all three address columns.
void Print_Stations(const std::vector<Station>& stations)
{
    for (const auto& s : stations) {
        std::printf("%s  %-24s  %-15s %-15s %-15s  %s  %s  %s\n", Mac_Text(s.Address).c_str(),
                    s.Name_Of_Station.empty() ? "(no name)" : tool::Shown(s.Name_Of_Station).c_str(),
                    s.Ip ? Ip_Text(s.Ip->Ip).c_str() : "-", s.Ip ? Ip_Text(s.Ip->Mask).c_str() : "-",
                    s.Ip ? Ip_Text(s.Ip->Gateway).c_str() : "-", Id_Text(s).c_str(),
                    tool::Shown(s.Type_Of_Station).c_str(), Role_Text(s.Role).c_str());
    }
    // When no station answers, a line is printed instead of nothing, so a person reading the
    // output can see the identify ran.
    if (stations.empty())
        std::puts("no station answered");
}

// The link is opened for this one call, and the identify is sent with a fresh transaction id.
// Warnings go to standard error, which keeps standard output to the station list or the JSON
// alone.
Identify_Result Run_Identify(const std::string& iface, int waitMs)
{
    TPacket_Link link(iface);
    auto r = Identify_All(link, waitMs, New_Xid());
    for (const auto& w : r.Warnings)
        std::fprintf(stderr, "quildor-dcp: warning: %s\n", tool::Shown(w).c_str());
    return r;
}

// Shared by set-name, set-ip, signal and reset. The frame needs the link's own MAC and a new xid,
// and both exist only once the link is open, so the caller passes a builder function plus an
// untyped ctx. The parameter is a plain function pointer, so callers pass lambdas that capture
// nothing and carry their data through ctx. The result is 0 for Done and Exit_Failed for a refusal
// or no answer.
int Run_Request(const std::string& iface, const Mac& device, const std::string& what,
                std::vector<uint8_t> (*build)(const Mac& own, uint32_t xid, const void* ctx), const void* ctx)
{
    TPacket_Link link(iface);
    const uint32_t xid = New_Xid();
    // The xid is built into the frame and also handed to Send_Request, so both use the one value.
    const auto outcome = Send_Request(link, device, build(link.Own_Mac(), xid, ctx), xid);
    switch (outcome.What) {
    case Set_Outcome::Kind::Done:
        std::printf("%s: %s\n", Mac_Text(device).c_str(), what.c_str());
        return 0;
    case Set_Outcome::Kind::Refused:
        std::fprintf(stderr, "quildor-dcp: %s refused: %s\n", Mac_Text(device).c_str(),
                     tool::Shown(outcome.Reason).c_str());
        return Exit_Failed;
    // No_Answer leaves the switch and reaches the timeout message below. An outcome kind not
    // listed here would end there too.
    case Set_Outcome::Kind::No_Answer:
        break;
    }
    std::fprintf(stderr,
                 "quildor-dcp: %s did not answer within 2 x %d ms: check the MAC address and that the device is "
                 "on %s\n",
                 Mac_Text(device).c_str(), Default_Set_Timeout_Ms, tool::Shown(iface).c_str());
    return Exit_Failed;
}

// Both output paths are checked: the text lists use printf (C stdio), and the JSON is written
// through std::cout.
bool Stdout_Ok()
{
    return std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good();
}

// All checks that can end in Usage or Invalid run first, in this order: options, the positional
// count, the interface, the MAC address, then each command's own values. Only after that does any
// command open a link.
int Main(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage();
    const std::string command = args[0];
    // Options first, then the positional values.
    bool json = false, temporary = false, waitGiven = false;
    int waitMs = Default_Wait_Ms;
    std::vector<std::string> values;
    // Options are recognised at any position, so "identify --json eth0" and "identify eth0 --json"
    // parse the same.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--temporary") {
            temporary = true;
        } else if (a == "--wait") {
            // --wait as the last word has no value to read and is a usage error.
            if (i + 1 >= args.size())
                return Usage();
            const std::string& v = args[++i];
            char* end = nullptr;
            errno = 0;
            // The value is rejected when it is empty, has trailing characters ("500ms" stops at
            // 'm'), overflows a long (errno set) or lies outside Min_Wait_Ms..Max_Wait_Ms. The
            // range check comes before the cast, so the narrowing to int is exact.
            const long ms = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || errno || ms < Min_Wait_Ms || ms > Max_Wait_Ms)
                return Invalid("--wait takes a number of milliseconds from " + std::to_string(Min_Wait_Ms) + " to " +
                               std::to_string(Max_Wait_Ms));
            waitMs = static_cast<int>(ms);
            waitGiven = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return Usage();
        } else {
            values.push_back(a);
        }
    }
    // Options that make no sense for the command are rejected rather than ignored: --json and
    // --wait only with identify or check, --temporary only with set-name or set-ip.
    const bool identifyLike = command == "identify" || command == "check";
    if (!identifyLike && (json || waitGiven))
        return Usage();
    if (temporary && command != "set-name" && command != "set-ip")
        return Usage();
    // The counts include the interface: identify IFACE is 1; check IFACE FOLDER, signal IFACE MAC
    // and reset IFACE MAC are 2; set-name IFACE MAC NAME is 3; set-ip IFACE MAC IP MASK GATEWAY is
    // 5. An unknown command keeps 0 and ends in Usage.
    size_t expected = 0;
    if (command == "identify")
        expected = 1;
    else if (command == "check" || command == "signal" || command == "reset")
        expected = 2;
    else if (command == "set-name")
        expected = 3;
    else if (command == "set-ip")
        expected = 5;
    if (expected == 0 || values.size() != expected)
        return Usage();

    // values holds at least one entry here, because expected is at least 1 and matched.
    const std::string& iface = values[0];
    if (const std::string p = Interface_Problem(iface); !p.empty())
        return Invalid(p);
    // For check, values[1] is a project folder, not a MAC, so only the non-identify commands parse
    // it. device is therefore set in every branch that dereferences it below.
    std::optional<Mac> device;
    if (!identifyLike) {
        device = Parse_Mac(values[1]);
        if (!device)
            return Invalid("\"" + values[1] + "\" is not a MAC address (write it as 00:0e:cf:12:34:56)");
    }
    const bool permanent = !temporary;
    const char* how = permanent ? "permanent" : "temporary";

    if (command == "identify") {
        const auto r = Run_Identify(iface, waitMs);
        // With no answering station the JSON is an array with nothing in it, not the "no station
        // answered" line.
        if (json) {
            tool::Json j(std::cout);
            j.Begin_Array();
            for (const auto& s : r.Stations)
                Station_Json(j, s);
            j.End_Array();
            j.Finish();
        } else {
            Print_Stations(r.Stations);
        }
    } else if (command == "check") {
        // The project first: a project that cannot be read sends nothing.
        std::vector<Project_Device> project;
        // Only QuildorError is turned into an invalid value. Any other exception reaches main and
        // gives status 1.
        try {
            project = Project_Devices(values[1]);
        } catch (const QuildorError& e) {
            return Invalid(std::string("the project cannot be read: ") + e.what());
        }
        const auto r = Run_Identify(iface, waitMs);
        const auto findings = Commissioning_Check(project, r.Stations);
        if (json) {
            tool::Json j(std::cout);
            j.Begin_Object();
            j.Begin_Array("findings");
            for (const auto& f : findings) {
                j.Begin_Object();
                j.Text("state", Check_State_Key(f.State));
                // A negative index is a finding that belongs to no project device, for example a
                // station that answers but is not in the project. It is written as null.
                if (f.Device >= 0)
                    j.Number("device", f.Device);
                else
                    j.Null("device");
                j.Text("name_of_station", f.Name_Of_Station);
                j.Begin_Array("macs");
                for (const auto& m : f.Macs)
                    j.Text({}, m);
                j.End_Array();
                j.Text("text", f.Text);
                j.Text("next", f.Next);
                j.End_Object();
            }
            j.End_Array();
            j.Begin_Array("stations");
            for (const auto& s : r.Stations)
                Station_Json(j, s);
            j.End_Array();
            j.End_Object();
            j.Finish();
        } else {
            // The second column is "device N" when the finding has a project device, else its
            // first MAC, else "?".
            for (const auto& f : findings)
                std::printf("%-15s %s: %s; %s\n", Check_State_Key(f.State).c_str(),
                            f.Device >= 0 ? ("device " + std::to_string(f.Device)).c_str()
                                          : (f.Macs.empty() ? "?" : f.Macs[0].c_str()),
                            tool::Shown(f.Text).c_str(), tool::Shown(f.Next).c_str());
        }
    } else if (command == "set-name") {
        const std::string& name = values[2];
        // An empty name gets its own message pointing to reset, before the naming rules are
        // checked.
        if (name.empty())
            return Invalid("the name of station is empty (use reset to take a name away)");
        // The rejected name and a suggested valid form go through Invalid, which escapes them.
        if (const std::string p = Naming_Rule_Problem(name); !p.empty())
            return Invalid("\"" + name + "\" is not a valid name of station: " + p + " (a valid form is \"" +
                           Station_Name_From(name) + "\")");
        // Ctx lives on the stack of this branch. Run_Request calls the builder before it returns,
        // so the pointer it receives is still valid when it is used.
        struct Ctx {
            Mac dev;
            std::string name;
            bool permanent;
        } ctx{*device, name, permanent};
        return Run_Request(
            iface, *device, "name of station set to \"" + name + "\" (" + how + ")",
            [](const Mac& own, uint32_t xid, const void* c) {
                const auto* x = static_cast<const Ctx*>(c);
                return Set_Name_Request(x->dev, own, xid, x->name, x->permanent);
            },
            &ctx);
    } else if (command == "set-ip") {
        // The three values are parsed in order, and the first one that does not parse is named by
        // its role in the message.
        Ip_Parameter ip;
        const char* what[] = {"IP address", "subnet mask", "gateway"};
        Ip4* fields[] = {&ip.Ip, &ip.Mask, &ip.Gateway};
        for (size_t k = 0; k < 3; ++k) {
            const auto v = Parse_Ip(values[2 + k]);
            if (!v)
                return Invalid("\"" + values[2 + k] + "\" is not a valid " + what[k]);
            *fields[k] = *v;
        }
        // Each value has parsed on its own; here the three are checked as one combination before
        // anything is sent.
        if (const std::string p = Ip_Parameter_Problem(ip); !p.empty())
            return Invalid(p);
        struct Ctx {
            Mac dev;
            Ip_Parameter ip;
            bool permanent;
        } ctx{*device, ip, permanent};
        return Run_Request(
            iface, *device,
            "IP address set to " + Ip_Text(ip.Ip) + " mask " + Ip_Text(ip.Mask) + " gateway " + Ip_Text(ip.Gateway) +
                " (" + how + ")",
            [](const Mac& own, uint32_t xid, const void* c) {
                const auto* x = static_cast<const Ctx*>(c);
                return Set_Ip_Request(x->dev, own, xid, x->ip, x->permanent);
            },
            &ctx);
    } else if (command == "signal") {
        // signal and reset need nothing but the device MAC, so ctx points straight at the value
        // held in the optional.
        return Run_Request(
            iface, *device, "flashing its LED",
            [](const Mac& own, uint32_t xid, const void* c) {
                return Signal_Request(*static_cast<const Mac*>(c), own, xid);
            },
            &*device);
    } else if (command == "reset") {
        return Run_Request(
            iface, *device, "communication parameters reset to the factory settings",
            [](const Mac& own, uint32_t xid, const void* c) {
                return Reset_Request(*static_cast<const Mac*>(c), own, xid);
            },
            &*device);
    }
    // Only identify and check get here; every other command has already returned the status from
    // Run_Request.
    if (!Stdout_Ok()) {
        std::fprintf(stderr, "quildor-dcp: cannot write to standard output: %s\n", std::strerror(errno));
        return Exit_Failed;
    }
    return 0;
}

} // namespace

// The program name is dropped from the arguments. Exceptions that escape Main become the exit
// statuses of the header: a missing capability is 4, anything else is 1.
int main(int argc, char** argv)
{
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const No_Permission_Error&) {
        return No_Permission();
    } catch (const std::bad_alloc&) {
        std::fputs("quildor-dcp: not enough memory\n", stderr);
        return Exit_Failed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quildor-dcp: %s\n", tool::Shown(e.what()).c_str());
        return Exit_Failed;
    }
}
