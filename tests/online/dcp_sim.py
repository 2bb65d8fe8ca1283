#!/usr/bin/python3
"""Simulated PROFINET IO devices on one Ethernet interface, for the tests of
quildor-dcp inside a network namespace. Written on scapy's own DCP layers,
independently of the program's codec: what it reads and answers is scapy's
reading of the protocol, not ours.

    dcp_sim.py IFACE CONFIG.json STATE.json

CONFIG is a list of devices: {"mac", "name", "ip", "mask", "gateway",
"vendor_id", "device_id", "type", "role", "refuse": error code or 0}.
Each device answers Identify All (and Identify by its name) after a random
delay within the requester's window, and answers Set of name, IP, signal and
reset: accepted, or refused with its error code. After every change the
devices' state is written to STATE (atomically); "ready" is printed once
the socket listens.
"""
import json
import os
import random
import socket
import sys
import threading
import time

from scapy.all import Ether, raw
from scapy.contrib.pnio import ProfinetIO
from scapy.contrib.pnio_dcp import (DCPControlBlock, DCPDeviceIDBlock, DCPDeviceRoleBlock,
                                    DCPIPBlock, DCPManufacturerSpecificBlock, DCPNameOfStationBlock, ProfinetDCP)

ETH_P_PNIO = 0x8892


def identify_response(dev, requester):
    type_of_station, name = dev["type"].encode(), dev["name"].encode()
    # Block lengths count the BlockInfo and the value; an odd block gets its
    # pad byte. Given here, as scapy does not work all of them out itself.
    def pad(length):
        return b"\x00" if length % 2 else b""
    blocks = [
        DCPManufacturerSpecificBlock(dcp_block_length=2 + len(type_of_station), device_vendor_value=type_of_station,
                                     padding=pad(len(type_of_station))),
        DCPNameOfStationBlock(dcp_block_length=2 + len(name), name_of_station=name, padding=pad(len(name))),
        DCPDeviceIDBlock(dcp_block_length=6, vendor_id=dev["vendor_id"], device_id=dev["device_id"], padding=b""),
        DCPDeviceRoleBlock(dcp_block_length=4, device_role_details=dev.get("role", 1), padding=b""),
        DCPIPBlock(dcp_block_length=14, block_info=1 if dev["ip"] != "0.0.0.0" else 0, ip=dev["ip"],
                   netmask=dev["mask"], gateway=dev["gateway"], padding=b""),
    ]
    pkt = (Ether(dst=requester, src=dev["mac"]) / ProfinetIO(frameID=0xFEFF) /
           ProfinetDCP(service_id=5, service_type=1, xid=0, reserved=0,
                       dcp_data_length=sum(len(raw(b)) for b in blocks), dcp_blocks=blocks))
    return bytearray(raw(pkt))


def set_response(dev, requester, xid, option, sub_option, error):
    block = DCPControlBlock(response=option, response_sub_option=sub_option, block_error=error, padding=b"\x00")
    pkt = (Ether(dst=requester, src=dev["mac"]) / ProfinetIO(frameID=0xFEFD) /
           ProfinetDCP(service_id=4, service_type=1, xid=xid, reserved=0, dcp_data_length=len(raw(block)),
                       dcp_blocks=[block]))
    return raw(pkt)


class Sim:
    def __init__(self, iface, devices, state_path):
        self.devices = {d["mac"].lower(): d for d in devices}
        for d in devices:
            d.setdefault("signals", 0)
            d.setdefault("resets", 0)
            d.setdefault("refuse", 0)
            d.setdefault("sets", [])
        self.state_path = state_path
        self.sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_PNIO))
        self.sock.bind((iface, ETH_P_PNIO))
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 << 20)
        self.lock = threading.Lock()
        self.templates = {}
        for d in devices:  # built ahead: hundreds of devices must answer within the window
            self.template(d)
        self.save()

    def template(self, d):
        key = (d["mac"], d["name"], d["ip"], d["mask"], d["gateway"])
        if key not in self.templates:
            self.templates[key] = bytes(identify_response(d, "00:00:00:00:00:00"))
        return self.templates[key]

    def save(self):
        tmp = self.state_path + ".tmp"
        with open(tmp, "w") as f:
            json.dump(list(self.devices.values()), f, indent=1)
        os.replace(tmp, self.state_path)

    def identify(self, req, requester, factor):
        name_filter = None
        if req.option == 2 and req.sub_option == 2:
            name_filter = req.name_of_station.decode(errors="replace")
        window = max(factor, 1) * 0.010 if factor > 1 else 0.0
        plan = []
        for d in self.devices.values():
            if name_filter is not None and d["name"] != name_filter:
                continue
            frame = bytearray(self.template(d))
            frame[0:6] = bytes.fromhex(requester.replace(":", ""))
            frame[18:22] = req.xid.to_bytes(4, "big")
            plan.append((random.uniform(0, window * 0.9), bytes(frame)))
        plan.sort(key=lambda p: p[0])
        start = time.monotonic()
        for at, frame in plan:
            wait = start + at - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            self.sock.send(frame)

    def set(self, dev, req, requester):
        option, sub = req.option, req.sub_option
        error = dev["refuse"]
        if not error:
            if (option, sub) == (2, 2):
                dev["name"] = req.name_of_station.decode(errors="replace")
            elif (option, sub) == (1, 2):
                dev["ip"], dev["mask"], dev["gateway"] = req.ip, req.netmask, req.gateway
            elif (option, sub) == (5, 3):
                dev["signals"] += 1
            elif (option, sub) == (5, 6):
                dev["resets"] += 1
                dev["name"], dev["ip"], dev["mask"], dev["gateway"] = "", "0.0.0.0", "0.0.0.0", "0.0.0.0"
            else:
                error = 1
        dev["sets"].append({"option": option, "sub_option": sub,
                            "qualifier": getattr(req, "block_qualifier", None), "error": error})
        self.save()
        self.sock.send(set_response(dev, requester, req.xid, option, sub, error))

    def run(self):
        print("ready", flush=True)
        while True:
            data = self.sock.recv(2048)
            pkt = Ether(data)
            if not pkt.haslayer(ProfinetDCP):
                continue
            req = pkt[ProfinetDCP]
            if req.service_type != 0:
                continue
            requester = pkt.src
            if req.service_id == 5:
                threading.Thread(target=self.identify, args=(req, requester, req.reserved), daemon=True).start()
            elif req.service_id == 4:
                dev = self.devices.get(pkt.dst.lower())
                if dev is not None:
                    with self.lock:
                        self.set(dev, req, requester)


def main():
    iface, config, state = sys.argv[1:4]
    with open(config) as f:
        devices = json.load(f)
    Sim(iface, devices, state).run()


if __name__ == "__main__":
    main()
