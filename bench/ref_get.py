#!/usr/bin/env python3
"""The reference client of bench_cli: the exchanges of `airlink-cli get 0x20` against the
local module (two reads of the basic properties, command 0x0f), written with termios and os
only; prints the value of tag 0x20 as one JSON line."""
import json
import os
import select
import sys
import termios
import tty


def frame(cmd, data=b"", frame_type=0):
    payload = bytes([0, frame_type, cmd]) + data
    body = bytes([0x7E, 0, 0]) + len(payload).to_bytes(2, "big") + payload + b"\x00"
    return body + bytes([sum(body) & 0xFF])


def read_frame(fd, pending):
    """One whole frame from the front of the stream: (frame bytes, rest)."""
    while True:
        start = pending.find(b"\x7e")
        if start >= 0:
            buf = pending[start:]
            if len(buf) >= 3:
                pos = 3
                for _ in range(buf[2]):
                    if len(buf) <= pos:
                        break
                    pos += 1 + buf[pos]
                if len(buf) >= pos + 2:
                    n = int.from_bytes(buf[pos:pos + 2], "big")
                    flag_at = pos + 2 + n
                    if len(buf) > flag_at:
                        end = flag_at + 1 + bin(buf[flag_at]).count("1")
                        if len(buf) > end:
                            return buf[:end + 1], buf[end + 1:]
        ready, _, _ = select.select([fd], [], [], 2.0)
        if not ready:
            raise TimeoutError("no reply")
        pending += os.read(fd, 4096)


def tags(reply):
    pos = 3 + 2
    n = int.from_bytes(reply[3:5], "big")
    data = reply[pos + 3:pos + n]
    out, c = {}, 0
    while c + 3 <= len(data):
        length = int.from_bytes(data[c + 1:c + 3], "big")
        out[data[c]] = data[c + 3:c + 3 + length]
        c += 3 + length
    return out


def main():
    fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    attrs = termios.tcgetattr(fd)
    attrs[4] = attrs[5] = termios.B115200
    termios.tcsetattr(fd, termios.TCSANOW, attrs)
    pending = b""
    reply = b""
    for _ in range(2):
        os.write(fd, frame(0x0F))
        reply, pending = read_frame(fd, pending)
    value = tags(reply).get(0x20, b"")
    print(json.dumps({"code": "0x20", "values": [str(int.from_bytes(value, "big"))]}))
    os.close(fd)


if __name__ == "__main__":
    main()
