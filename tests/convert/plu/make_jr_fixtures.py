#!/usr/bin/env python3
"""Writes the two small PLU files of the older scale lines beside this script:
jr8845_plu.dat and jr5573_plu.dat (see README.md for what they hold).

Framing as the block codec reads it: SOH, the header (bytes of 0x80 and up,
and DLE, escaped as DLE "0"+high nibble "0"+low nibble), then each block as
STX, type letter, version digit, fields, ETB and its check byte; the last
block ends with ETX and the final check byte instead. A check byte is the XOR
of the characters after STX up to and including ETB or ETX; the first block's
goes on from the header's (every header byte after SOH, and its STX).
JR8845 blocks carry DLE as plain data, so only the header is escaped there.
"""
import os

SOH, STX, ETX, DLE, ETB = 0x01, 0x02, 0x03, 0x10, 0x17
SI, SO, BEL, ESC = b"\x0f", b"\x0e", b"\x07", b"\x1b"


def escaped(data, escape_dle):
    out = bytearray()
    for b in data:
        if b >= 0x80 or (escape_dle and b == DLE):
            out += bytes([DLE, 0x30 + (b >> 4), 0x30 + (b & 0x0F)])
        else:
            out.append(b)
    return bytes(out)


def block_file(header, blocks, escape_dle_in_blocks):
    """blocks: (letter, version digit, field bytes)."""
    out = bytearray([SOH])
    bcc = 0
    head = escaped(header, True) + bytes([STX])
    out += head
    for b in head:
        bcc ^= b
    for i, (letter, version, fields) in enumerate(blocks):
        if i > 0:
            out.append(STX)
            bcc = 0
        body = letter + version + escaped(fields, escape_dle_in_blocks)
        body += bytes([ETX if i == len(blocks) - 1 else ETB])
        out += body
        for b in body:
            bcc ^= b
        out.append(bcc)
    return bytes(out)


def record(size, fields):
    """A record block of digits: '0' everywhere, fields {position: text}."""
    rec = bytearray(b"0" * size)
    for at, text in fields.items():
        rec[at:at + len(text)] = text
    return bytes(rec)


def jr8845():
    header = b"\x60P" + b"Veldra JR8845".ljust(14, b"\0") + b"070320240905" + b"2"
    assert len(header) == 29
    nutrition = (b"Per 100g".ljust(20, BEL) + b"4".ljust(10, BEL) + b"0" + b"1"
                 + b"0250" + b"0090"
                 + b"0010015" + b"0003016" + b"0020007" + b"0300013" + b"0040013" + b"0002008"
                 + b"0012" + b"0005" + b"002" + b"004" + b"006" + b"008")
    assert len(nutrition) == 102
    apples = record(112, {
        0: b"2", 1: b"000123", 7: b"0", 8: b"0035", 12: b"2", 13: b"1234",
        17: b"0000000123456", 30: b"000199", 36: b"000150", 42: b"000140",
        48: b"0000360", 64: b"05", 66: b"03", 68: b"1", 69: b"2", 72: b"02",
        85: b"07", 87: b"1", 88: b"04", 90: b"05", 92: b"2", 94: b"0", 95: b"09",
        106: b"06", 108: b"1416",  # weighed, barcode, promotion on, nutrition
    })
    roll = record(115, {
        0: b"0", 1: b"004567", 7: b"3", 12: b"3", 17: b"0000000004567",
        30: b"000150", 55: b"0000500", 62: b"03", 64: b"01", 72: b"05",
        85: b"01", 87: b"1", 94: b"5",
        106: b"77",   # no promotion number in a version 3 block
        111: b"4418",  # price base, promotion on, carcass, non-zero total
    })
    blocks = [
        (b"0", b"0", b"ab" + SI + b"Apples" + SI + b" Cox" + SO),
        (b"0", b"0", b"Grown in" + bytes([DLE]) + b"Kent" + SO + b"Keep cool" + BEL + nutrition),
        (b"8", b"0", apples),
        (b"0", b"0", b"Bread roll"),
        (b"8", b"3", roll),
    ]
    return block_file(header, blocks, escape_dle_in_blocks=False)


def jr5573():
    header = b"\x60P" + b"Veldra JR5573".ljust(14, b"\0") + b"07032024"
    assert len(header) == 24
    apples = b"000042" + b"0" + b"300" + b"123456" + b"000250" + b"1" + b"00" + b"2" + b"1" + b"3"
    loaf = b"000043" + b"0" + b"000" + b"000777" + b"001000" + b"0" + b"00" + b"0" + b"5" + b"0"
    assert len(apples) == 28 and len(loaf) == 28
    blocks = [
        (b"0", b"0", b"000042" + b"Golden Delicious apples"),
        (b"8", b"0", apples),
        (b"0", b"0", b"000043" + b"Plain " + ESC + b"Bloaf"),
        (b"8", b"0", loaf),
    ]
    return block_file(header, blocks, escape_dle_in_blocks=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, data in (("jr8845_plu.dat", jr8845()), ("jr5573_plu.dat", jr5573())):
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
