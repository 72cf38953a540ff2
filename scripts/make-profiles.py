#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the shipped emulator profiles in resources/discs/ from the disc and drive data below.

The blocks follow the on-disc layouts: the ADIP / physical format information of DVD+R/+RW
(ECMA-349, ECMA-337), the pre-recorded information of DVD-R/-RW (ECMA-359, ECMA-338), the Disc
Information units of BD-R/-RE and the ATIP of CD-R/-RW as MMC lays them out.
Run it again after changing a disc here; the JSON files are what the program reads.
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), '..', 'resources', 'discs')


def hexlines(block):
    return [' '.join('%02X' % b for b in block[i:i + 16]) for i in range(0, len(block), 16)]


def adip_block(category, version, capacity, start, app_code, indicators, manufacturer, media_type,
               revision, eib_versions, layers=1):
    b = bytearray(256)
    b[0] = category << 4 | version
    b[1] = 0x0F                      # disc size 120 mm, maximum transfer rate not specified
    b[2] = (layers - 1) << 5 | 0x01  # number of layers, layer type: recordable
    b[3] = 0x10                      # linear density 0.267 um/bit, track density 0.74 um/track
    b[4:8] = start.to_bytes(4, 'big')
    if layers == 1:
        b[8:12] = (start + capacity - 1).to_bytes(4, 'big')
    else:
        # Two layers, opposite track path: bytes 8-11 end the data zone on layer 1, whose sector
        # numbers are those of layer 0 inverted (FCFFFFh for a start of 030000h); bytes 12-15 end layer 0.
        layer0_end = start + capacity // 2 - 1
        b[8:12] = (~start & 0xFFFFFF).to_bytes(4, 'big')
        b[12:16] = layer0_end.to_bytes(4, 'big')
    b[17] = app_code
    b[18] = indicators
    b[19:27] = manufacturer.encode().ljust(8, b'\0')
    b[27:30] = media_type.encode().ljust(3, b'\0')
    b[30] = revision
    b[31] = 0x24                     # number of physical format information bytes in use
    for n, v in enumerate(eib_versions):
        if v is not None:
            b[64 + 32 * n] = v
            b[65 + 32 * n] = 0x0C    # first byte of the write strategy parameters
    return b


def lpp_block(minus_rw, last_address, app_code, extension, manufacturer, field_count):
    b = bytearray(256)
    for k in range(field_count):
        b[8 * k] = k + 1
    b[1] = app_code
    b[2] = 0x02 if minus_rw else 0x00
    b[3:6] = last_address.to_bytes(3, 'big')
    b[6] = 0x40 | extension          # part version 4, extension code
    b[7] = 0x00
    b[9] = 0x1A                      # OPC suggested code
    part1, part2 = manufacturer[:6], manufacturer[6:12]
    b[17:23] = part1.encode().ljust(6, b'\0')
    b[25:31] = part2.encode().ljust(6, b'\0')
    return b


def di_unit(disc_type, layers, manufacturer, media_type, revision, layer=0, units_per_block=5):
    u = bytearray(112)
    u[0:2] = b'DI'
    u[2] = 0x01                      # DI format 1
    u[3] = units_per_block << 3 | layer
    u[6] = 0x62                      # 98 bytes in use
    u[8:11] = disc_type.encode()     # BDR, BDW, BDO
    u[11] = 0x01                     # 120 mm, disc class 0, version 1
    u[12] = layers << 4              # number of recording layers
    u[13] = 0x01                     # channel bit length 74.5 nm: 25 GB a layer
    u[100:106] = manufacturer.encode().ljust(6, b'\0')
    u[106:109] = media_type.encode().ljust(3, b'\0')
    u[111] = revision
    return u


def bd_disc_information(disc_type, layers, manufacturer, media_type, revision):
    units = bytearray()
    for layer in range(layers):
        units += di_unit(disc_type, layers, manufacturer, media_type, revision, layer)
    return units


def atip(rewritable, sub_type, lead_in, lead_out, a1=None):
    """The ATIP descriptor without the reply's 4-byte header (reply byte N is byte N - 4 here)."""
    b = bytearray(24)
    b[0] = 0x80 | 5 << 4 | 1         # always 1, writing power 5, reference speed 1
    b[2] = 0x80 | (0x40 if rewritable else 0) | sub_type << 3 | (0x04 if a1 else 0)
    b[4:7] = bytes(lead_in)          # minute, second, frame
    b[8:11] = bytes(lead_out)
    if a1:
        b[12:15] = bytes(a1)
    return b


def bd_writer(profile):
    drive = writer('TAVREL', 'BD-RW EMU-BD16', '1.00', (False, True), (False, True), False)
    drive['features']['40'] = {'current': True}
    drive['features']['41'] = {'current': profile in (0x41, 0x42, 0x43), 'write': True}
    return drive


def speeds(*kbps, rotation_key='wrc'):
    return [{rotation_key: 0, 'kbps': k} for k in kbps]


def writer(vendor, product, revision, plus_r, plus_rw, minus):
    return {
        'vendor': vendor, 'product': product, 'revision': revision, 'peripheralType': 5,
        'features': {
            '2B': {'current': plus_r[0], 'write': plus_r[1]},
            '2A': {'current': plus_rw[0], 'write': plus_rw[1]},
            '2F': {'current': minus, 'write': True},
        },
    }


PLUS_R_8X = adip_block(0xA, 1, 2295104, 0x030000, 0, 0x03, 'RICOHJPN', 'R03', 2, [1, 2])
PLUS_R_DL = adip_block(0xA, 1, 4173824, 0x030000, 0, 0x01, 'MKM', '001', 0, [1], layers=2)
PLUS_RW_4X = adip_block(0x9, 2, 2295104, 0x030000, 0, 0x01, 'RICOHJPN', 'W11', 4, [1])
MINUS_R_16X = lpp_block(False, 0xFD9F00, 0x40, 3, 'MCC 03RG20', 17)
MINUS_RW_4X = lpp_block(True, 0xFD9F00, 0x40, 2, 'MKM 01RW4X', 13)
BD_R_6X = bd_disc_information('BDR', 1, 'VERBAT', 'IMe', 0)
BD_R_DL = bd_disc_information('BDR', 2, 'VERBAT', 'IMf', 0)
BD_RE_2X = bd_disc_information('BDW', 1, 'VERBAT', 'IM0', 0)
CD_R_80 = atip(False, 0, (97, 24, 1), (79, 59, 74))
CD_RW_80 = atip(True, 1, (97, 34, 23), (79, 59, 74), a1=(0x24, 0x5A, 0xA0))
BD_SPEEDS = (8991, 17982, 26973)  # 2x, 4x, 6x of 4495.5 kB/s
CD_SPEEDS = (2822, 4234, 8467)    # 16x, 24x, 48x of 176.4 kB/s

PROFILES = {
    'dvd+r': {
        'description': 'An 8x DVD+R (RICOHJPN R03, revision 2) in a DVD writer',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (True, True), (False, True), False),
        'disc': {'mmcProfile': 0x1B, 'structures': {
            '11': {'hex': hexlines(PLUS_R_8X)}, '00': {'hex': hexlines(PLUS_R_8X)},
            '0E': {'sense': '05/24/00'}}},
        'performance': speeds(3324, 5540, 11080),
        'modeSense': {'descriptors': speeds(11080, 5540, 3324, rotation_key='rotation')},
    },
    'dvd+r-dl': {
        'description': 'A 2.4x DVD+R DL (MKM 001) in a DVD writer',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (True, True), (False, True), False),
        'disc': {'mmcProfile': 0x2B, 'structures': {
            '11': {'hex': hexlines(PLUS_R_DL)}, '00': {'hex': hexlines(PLUS_R_DL)},
            '0E': {'sense': '05/24/00'}}},
        'performance': speeds(3324, 5540),
        'modeSense': {'descriptors': speeds(5540, 3324, rotation_key='rotation')},
    },
    'dvd+rw': {
        'description': 'A 4x DVD+RW (RICOHJPN W11, revision 4) in a writer that reports only the DVD+RW feature',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (False, True), (True, True), False),
        'disc': {'mmcProfile': 0x1A, 'structures': {
            '11': {'hex': hexlines(PLUS_RW_4X)}, '00': {'hex': hexlines(PLUS_RW_4X)},
            '0E': {'sense': '05/24/00'}}},
        'performance': speeds(3324, 5540),
        'modeSense': {'descriptors': speeds(5540, 3324, rotation_key='rotation')},
    },
    'dvd-r': {
        'description': 'A 16x DVD-R (MCC 03RG20) in a DVD writer',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (False, True), (False, True), True),
        'disc': {'mmcProfile': 0x11, 'structures': {
            '11': {'sense': '05/24/00'}, '00': {'sense': '05/30/02'},
            '0E': {'hex': hexlines(MINUS_R_16X)}}},
        'performance': speeds(5540, 11080, 16620, 22160),
        'modeSense': {'descriptors': speeds(22160, 16620, 11080, 5540, rotation_key='rotation')},
    },
    'dvd-rw': {
        'description': 'A 4x DVD-RW (MKM 01RW4X) in a DVD writer',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (False, True), (False, True), True),
        'disc': {'mmcProfile': 0x14, 'structures': {
            '11': {'sense': '05/24/00'}, '00': {'sense': '05/30/02'},
            '0E': {'hex': hexlines(MINUS_RW_4X)}}},
        'performance': speeds(2770, 5540),
        'modeSense': {'descriptors': speeds(5540, 2770, rotation_key='rotation')},
    },
    'blank-dvd+r-no-adip': {
        'description': 'A blank DVD+R in an older writer whose firmware refuses format 11h',
        'drive': writer('TAVREL', 'DVD+RW EMU-4', '0.90', (True, True), (False, True), False),
        'disc': {'mmcProfile': 0x1B, 'structures': {
            '11': {'sense': '05/24/00'}, '00': {'sense': '05/30/02'}, '0E': {'sense': '05/24/00'}}},
        'performance': speeds(3324),
        'modeSense': {'descriptors': speeds(3324, rotation_key='rotation')},
    },
    'dvd-rom-reader': {
        'description': 'A DVD-ROM reader: it writes nothing, so the drive list leaves it out',
        'drive': {'vendor': 'TAVREL', 'product': 'DVD-ROM EMU-R16', 'revision': '2.10', 'peripheralType': 5,
                  'features': {}},
        'disc': {'present': False},
    },
    'empty-writer': {
        'description': 'A DVD writer with no disc in it',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (False, True), (False, True), False),
        'disc': {'present': False},
    },
    'slow-spin-up': {
        'description': 'A DVD writer whose DVD+R needs three seconds to spin up',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (True, True), (False, True), False),
        'disc': {'mmcProfile': 0x1B, 'structures': {
            '11': {'hex': hexlines(PLUS_R_8X)}, '00': {'hex': hexlines(PLUS_R_8X)},
            '0E': {'sense': '05/24/00'}}},
        'readiness': {'notReadyTests': 3, 'unitAttentionOnce': True},
        'performance': speeds(3324, 5540, 11080),
        'modeSense': {'descriptors': speeds(11080, 5540, 3324, rotation_key='rotation')},
    },
    'cd-in-writer': {
        'description': 'A DVD writer holding a CD-R: no DVD feature is current and format 0Eh is refused',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (False, True), (False, True), False),
        'disc': {'mmcProfile': 0x09, 'structures': {
            '11': {'sense': '05/30/02'}, '00': {'sense': '05/30/02'}, '0E': {'sense': '05/30/02'}}},
    },
    'bd-r': {
        'description': 'A blank 6x BD-R (VERBAT IMe, revision 0) in a BD writer',
        'drive': bd_writer(0x41),
        'disc': {'mmcProfile': 0x41, 'blankCapacity': 12219392,
                 'bdStructures': {'00': {'hex': hexlines(BD_R_6X)}}},
        'performance': speeds(*BD_SPEEDS),
        'modeSense': {'descriptors': speeds(*reversed(BD_SPEEDS), rotation_key='rotation')},
    },
    'bd-r-dl': {
        'description': 'A blank 6x BD-R DL (VERBAT IMf, two Disc Information units) in a BD writer',
        'drive': bd_writer(0x41),
        'disc': {'mmcProfile': 0x41, 'blankCapacity': 24438784,
                 'bdStructures': {'00': {'hex': hexlines(BD_R_DL)}}},
        'performance': speeds(*BD_SPEEDS),
        'modeSense': {'descriptors': speeds(*reversed(BD_SPEEDS), rotation_key='rotation')},
    },
    'bd-re': {
        'description': 'A blank, unformatted 2x BD-RE (VERBAT IM0) in a BD writer',
        'drive': bd_writer(0x43),
        'disc': {'mmcProfile': 0x43, 'blankCapacity': 12219392,
                 'bdStructures': {'00': {'hex': hexlines(BD_RE_2X)}}},
        'performance': speeds(8991),
        'modeSense': {'descriptors': speeds(8991, rotation_key='rotation')},
    },
    'cd-r': {
        'description': 'A blank 80-minute CD-R (ATIP lead-in 97:24:01) in a DVD writer',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (False, True), (False, True), False),
        'disc': {'mmcProfile': 0x09, 'atip': {'hex': hexlines(CD_R_80)}, 'structures': {
            '11': {'sense': '05/30/02'}, '00': {'sense': '05/30/02'}, '0E': {'sense': '05/30/02'}}},
        'performance': speeds(*CD_SPEEDS),
        'modeSense': {'descriptors': speeds(*reversed(CD_SPEEDS), rotation_key='rotation')},
    },
    'cd-rw': {
        'description': 'A blank 80-minute High-Speed CD-RW (ATIP lead-in 97:34:23) in a DVD writer',
        'drive': writer('TAVREL', 'DVD-RW EMU-16', '1.00', (False, True), (False, True), False),
        'disc': {'mmcProfile': 0x0A, 'atip': {'hex': hexlines(CD_RW_80)}, 'structures': {
            '11': {'sense': '05/30/02'}, '00': {'sense': '05/30/02'}, '0E': {'sense': '05/30/02'}}},
        'performance': speeds(1764),
        'modeSense': {'descriptors': speeds(1764, rotation_key='rotation')},
    },
}

for name, profile in PROFILES.items():
    with open(os.path.join(OUT, name + '.json'), 'w') as f:
        json.dump(profile, f, indent=2)
        f.write('\n')
print('wrote', len(PROFILES), 'profiles')
