#!/usr/bin/python3
"""quildor-dcp on a wire of its own: a network namespace made for this test
(unshare --net) with a veth pair, simulated devices (dcp_sim.py, on scapy's
DCP layers) on one end and quildor-dcp on the other, driven as a user would.
Every frame quildor-dcp sends is captured and read back by Wireshark's
dissector (tshark): none may be malformed.

    test_dcp_wire.py QUILDOR_DCP PROJECT_FOLDER

Never touches the machine's own interfaces. Skips (exit 77) without root,
unshare, ip, tshark or scapy.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
PC_IF, SIM_IF = "qd0", "qd1"


def skip_reason():
    if os.geteuid() != 0:
        return "needs root to create a network namespace"
    for tool in ("unshare", "ip", "tshark", "setpriv"):
        if shutil.which(tool) is None:
            return tool + " is not installed (scripts/setup.sh installs it)"
    try:
        import scapy.contrib.pnio_dcp  # noqa: F401
    except ImportError:
        return "python3-scapy is not installed (scripts/setup.sh installs it)"
    return None


def enter_namespace():
    """Runs this script again inside a new network namespace."""
    if os.environ.get("QUILDOR_DCP_NETNS") == "1":
        return
    env = dict(os.environ, QUILDOR_DCP_NETNS="1")
    rc = subprocess.call(["unshare", "--net", sys.executable] + sys.argv, env=env)
    sys.exit(rc)


def in_fresh_namespace():
    """Refuses to go on unless the only interface is the namespace's own loopback."""
    import socket
    return [name for _, name in socket.if_nameindex()] == ["lo"]


class Wire:
    def __init__(self, devices):
        self.tmp = tempfile.mkdtemp(prefix="quildor-dcp-wire-")
        self.config = os.path.join(self.tmp, "devices.json")
        self.state_path = os.path.join(self.tmp, "state.json")
        self.capture = os.path.join(self.tmp, "pc.pcapng")
        with open(self.config, "w") as f:
            json.dump(devices, f)
        subprocess.check_call(["ip", "link", "add", PC_IF, "type", "veth", "peer", "name", SIM_IF])
        for i in (PC_IF, SIM_IF):
            # No IPv6 chatter of the kernel's own on this wire: every frame
            # that leaves the PC's end is then one of quildor-dcp's.
            with open(f"/proc/sys/net/ipv6/conf/{i}/disable_ipv6", "w") as f:
                f.write("1")
            subprocess.check_call(["ip", "link", "set", i, "up"])
        link = json.loads(subprocess.check_output(["ip", "-j", "link", "show", PC_IF]))
        self.pc_mac = link[0]["address"]
        # What leaves the PC's end: captured for the dissector.
        self.tshark = subprocess.Popen(["tshark", "-q", "-i", PC_IF, "-f", "ether src " + self.pc_mac,
                                        "-w", self.capture], stderr=subprocess.PIPE, text=True)
        line = ""
        while "Capturing on" not in line:
            line = self.tshark.stderr.readline()
            if not line:
                raise RuntimeError("tshark did not start")
        self.sim = subprocess.Popen([sys.executable, os.path.join(HERE, "dcp_sim.py"), SIM_IF, self.config,
                                     self.state_path], stdout=subprocess.PIPE, text=True)
        if self.sim.stdout.readline().strip() != "ready":
            raise RuntimeError("the simulated devices did not start")

    def state(self):
        with open(self.state_path) as f:
            return {d["mac"]: d for d in json.load(f)}

    def stop(self):
        self.sim.kill()
        self.sim.wait()
        time.sleep(0.3)
        self.tshark.send_signal(signal.SIGINT)
        self.tshark.wait(timeout=20)

    def dissected(self):
        """Every captured frame as tshark reads it: (number, summary, malformed or error)."""
        out = subprocess.check_output(
            ["tshark", "-r", self.capture, "-T", "fields", "-E", "separator=|", "-e", "frame.number",
             "-e", "_ws.col.Info", "-e", "_ws.malformed", "-e", "_ws.expert.severity", "-e", "frame.protocols"],
            text=True)
        frames = []
        for line in out.splitlines():
            number, info, malformed, severity, protocols = line.split("|")
            # Expert severities: 0x00200000 chat, 0x00400000 note,
            # 0x00600000 warning, 0x00800000 error.
            worst = max((int(s, 0) for s in severity.split(",") if s), default=0)
            frames.append((int(number), info, bool(malformed) or worst >= 0x00600000, protocols))
        return frames


class DcpWireTest(unittest.TestCase):
    dcp = None
    project = None

    @classmethod
    def setUpClass(cls):
        gsdml = os.listdir(os.path.join(cls.project, "GSDML"))[0]
        ident = ET.parse(os.path.join(cls.project, "GSDML", gsdml)).getroot().find(".//{*}DeviceIdentity")
        vendor, device = int(ident.get("VendorID"), 16), int(ident.get("DeviceID"), 16)
        cls.vendor, cls.device = vendor, device

        def dev(n, name, ip, **kw):
            d = {"mac": "00:0e:cf:00:00:%02x" % n, "name": name, "ip": ip, "mask": "255.255.255.0" if ip !=
                 "0.0.0.0" else "0.0.0.0", "gateway": "0.0.0.0", "vendor_id": vendor, "device_id": device,
                 "type": "BH-IO", "role": 1}
            d.update(kw)
            return d
        cls.devices = [
            dev(0x10, "bh-io-100-a", "192.168.0.21"),                        # found
            dev(0x05, "bh-io-200", "192.168.0.22", device_id=device + 1),    # wrong device, listed first by MAC
            dev(0x20, "other-plc", "10.10.0.3", type="PLC", role=2),        # holds project device 2's address
            dev(0x30, "", "0.0.0.0"),                                       # factory-new
            dev(0x40, "locked", "192.168.0.40", refuse=6),                  # refuses every Set
        ]
        cls.wire = Wire(cls.devices)
        cls.sent = 0  # frames quildor-dcp was expected to send

    @classmethod
    def tearDownClass(cls):
        cls.wire.stop()
        frames = cls.wire.dissected()
        print("\nframes sent by quildor-dcp, as Wireshark reads them:", file=sys.stderr)
        for number, info, bad, protocols in frames:
            print("  %3d %s%s" % (number, info, "  <-- MALFORMED" if bad else ""), file=sys.stderr)
        bad = [f for f in frames if f[2] or not f[3].endswith("pn_dcp")]
        shutil.rmtree(cls.wire.tmp, ignore_errors=True)
        if bad:
            raise AssertionError("frames Wireshark finds malformed or not DCP: %r" % bad)
        if len(frames) != cls.sent:
            raise AssertionError("quildor-dcp sent %d frames, expected %d" % (len(frames), cls.sent))

    def run_dcp(self, *args, sends=0, user=None):
        cmd = [self.dcp] + list(args)
        if user:
            cmd = ["setpriv", "--reuid", user, "--regid", user, "--clear-groups"] + cmd
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
        type(self).sent += sends
        return r

    def test_1_identify_json(self):
        r = self.run_dcp("identify", PC_IF, "--json", "--wait", "300", sends=1)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        found = json.loads(r.stdout)
        self.assertEqual([s["mac"] for s in found], sorted(d["mac"] for d in self.devices))
        by_mac = {s["mac"]: s for s in found}
        for d in self.devices:
            s = by_mac[d["mac"]]
            self.assertEqual((s["name_of_station"], s["ip"], s["mask"], s["gateway"], s["vendor_id"],
                              s["device_id"], s["type_of_station"]),
                             (d["name"], d["ip"], d["mask"], d["gateway"], d["vendor_id"], d["device_id"], d["type"]))
        self.assertEqual(by_mac["00:0e:cf:00:00:20"]["role"], "IO controller")

    def test_2_identify_text(self):
        r = self.run_dcp("identify", PC_IF, sends=1)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual(len(lines), len(self.devices))
        self.assertIn("(no name)", r.stdout)

    def test_3_check(self):
        r = self.run_dcp("check", PC_IF, self.project, "--json", "--wait", "200", sends=1)
        self.assertEqual(r.returncode, 0, r.stderr)
        result = json.loads(r.stdout)
        states = [(f["state"], f["device"], f["macs"]) for f in result["findings"]]
        self.assertEqual(states, [
            ("found", 0, ["00:0e:cf:00:00:10"]),
            ("wrong_device", 1, ["00:0e:cf:00:00:05"]),
            ("not_found", 2, []),
            ("ip_taken", 2, ["00:0e:cf:00:00:20"]),
            ("unknown_station", None, ["00:0e:cf:00:00:20"]),
            ("unknown_station", None, ["00:0e:cf:00:00:30"]),
            ("unknown_station", None, ["00:0e:cf:00:00:40"]),
        ])
        self.assertTrue(all(f["next"] for f in result["findings"]))
        self.assertEqual(len(result["stations"]), len(self.devices))

    def test_4_set_name_ip_signal_reset(self):
        new = "00:0e:cf:00:00:30"
        r = self.run_dcp("set-name", PC_IF, new, "bh-io-100-safety-cell-7", sends=1)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = self.run_dcp("set-ip", PC_IF, new, "10.10.0.4", "255.255.255.0", "10.10.0.1", "--temporary", sends=1)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = self.run_dcp("signal", PC_IF, new, sends=1)
        self.assertEqual(r.returncode, 0, r.stderr)
        d = self.wire.state()[new]
        self.assertEqual((d["name"], d["ip"], d["mask"], d["gateway"], d["signals"]),
                         ("bh-io-100-safety-cell-7", "10.10.0.4", "255.255.255.0", "10.10.0.1", 1))
        self.assertEqual([(s["option"], s["sub_option"], s["qualifier"]) for s in d["sets"]][:2],
                         [(2, 2, 1), (1, 2, 0)])  # name permanent, address temporary
        # The project's device is now found; a second name for it is caught.
        r = self.run_dcp("set-name", PC_IF, "00:0e:cf:00:00:20", "bh-io-100-safety-cell-7", sends=1)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = self.run_dcp("check", PC_IF, self.project, "--json", "--wait", "200", sends=1)
        states = {f["device"]: f["state"] for f in json.loads(r.stdout)["findings"] if f["device"] == 2}
        self.assertEqual(states, {2: "name_twice"})
        r = self.run_dcp("reset", PC_IF, "00:0e:cf:00:00:20", sends=1)
        self.assertEqual(r.returncode, 0, r.stderr)
        d = self.wire.state()["00:0e:cf:00:00:20"]
        self.assertEqual((d["name"], d["ip"], d["resets"]), ("", "0.0.0.0", 1))

    def test_5_refusal_and_absence_exit_1(self):
        r = self.run_dcp("set-name", PC_IF, "00:0e:cf:00:00:40", "line-2", sends=1)
        self.assertEqual(r.returncode, 1)
        self.assertIn("in operation", r.stderr)
        self.assertEqual(self.wire.state()["00:0e:cf:00:00:40"]["name"], "locked")
        r = self.run_dcp("signal", PC_IF, "00:0e:cf:00:00:99", sends=2)  # one retry
        self.assertEqual(r.returncode, 1)
        self.assertIn("did not answer", r.stderr)

    def test_6_invalid_values_exit_2_and_send_nothing(self):
        cases = [
            ("set-name", PC_IF, "00:0e:cf:00:00:10", "Bad_Name"),
            ("set-name", PC_IF, "00:0e:cf:00:00:10", "port-001"),
            ("set-name", PC_IF, "00:0e:cf:00:00:10", "1.2.3.4"),
            ("set-name", PC_IF, "00:0e:cf:00:00:1", "ok-name"),
            ("set-ip", PC_IF, "00:0e:cf:00:00:10", "192.168.0.256", "255.255.255.0", "0.0.0.0"),
            ("set-ip", PC_IF, "00:0e:cf:00:00:10", "192.168.0.5", "255.0.255.0", "0.0.0.0"),
            ("identify", "no-such-if"),
            ("identify", PC_IF, "--wait", "0"),
        ]
        for args in cases:
            r = self.run_dcp(*args)
            self.assertEqual(r.returncode, 2, (args, r.stderr))
        self.assertEqual(self.wire.state()["00:0e:cf:00:00:10"]["sets"], [])

    def test_7_no_permission_exit_4(self):
        r = self.run_dcp("identify", PC_IF, user="65534")
        self.assertEqual(r.returncode, 4, r.stderr)
        self.assertIn("setcap cap_net_raw+ep", r.stderr)
        self.assertIn("quildor", r.stderr)


def main():
    reason = skip_reason()
    if reason:
        print("SKIP: " + reason)
        return SKIP
    enter_namespace()
    if not in_fresh_namespace():
        print("not inside a fresh network namespace: refusing to send frames")
        return 1
    DcpWireTest.dcp, DcpWireTest.project = sys.argv[1], sys.argv[2]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(DcpWireTest)
    ok = unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
