#!/usr/bin/python3
# Writes small binary workbooks the way other producers lay them out, for the reader's
# tests: strings that cross record boundaries, compressed numbers, the 1904 date system,
# an encrypted book, and a book with a chart sheet.
import struct

def record(kind, data=b''):
    return struct.pack('<HH', kind, len(data)) + data

def bof(kind):
    return record(0x0809, struct.pack('<HHHHII', 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))

def short_string(text):
    return struct.pack('<BB', len(text), 0) + text.encode('latin-1')

def long_string(text):
    try:
        return struct.pack('<HB', len(text), 0) + text.encode('latin-1')
    except UnicodeEncodeError:
        return struct.pack('<HB', len(text), 1) + text.encode('utf-16-le')

def sst(strings):
    # Shared strings in records of at most 8224 bytes; a string cut at a boundary goes on
    # in the next record after a new option byte.
    records, current, kind = [], struct.pack('<II', len(strings), len(strings)), 0x00FC
    for text in strings:
        wide = any(ord(c) > 255 for c in text)
        unit = 2 if wide else 1
        if len(current) + 3 + unit > 8224:
            records.append(record(kind, current)); current, kind = b'', 0x003C
        current += struct.pack('<HB', len(text), 1 if wide else 0)
        rest = text
        while rest:
            room = (8224 - len(current)) // unit
            if room == 0:
                records.append(record(kind, current)); current, kind = bytes([1 if wide else 0]), 0x003C
                continue
            part, rest = rest[:room], rest[room:]
            current += part.encode('utf-16-le' if wide else 'latin-1')
    records.append(record(kind, current))
    return b''.join(records)

def rk_integer(value):
    return ((value << 2) | 2) & 0xFFFFFFFF

def rk_hundredths(value):
    return (value << 2) | 3

def rk_double(value):
    return struct.unpack('<Q', struct.pack('<d', value))[0] >> 32

def globals_part(sheets, strings=(), date1904=False, extra=b''):
    font = record(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + short_string('Arial'))
    style_xf = struct.pack('<HHHBBBBIIH', 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0x20400000, 0x20C0)
    cell_xf = lambda fmt: struct.pack('<HHHBBBBIIH', 0, fmt, 0x0001, 0x20, 0, 0, 0xF8, 0, 0x20400000, 0x20C0)
    head = bof(0x0005) + extra + record(0x0042, struct.pack('<H', 1200)) + record(0x0022, struct.pack('<H', int(date1904)))
    head += font + b''.join(record(0x00E0, style_xf) for _ in range(15)) + record(0x00E0, cell_xf(0)) + record(0x00E0, cell_xf(14))
    size = len(head) + sum(len(record(0x0085, struct.pack('<IBB', 0, 0, 0) + short_string(name))) for name, _, _ in sheets)
    size += len(sst(list(strings))) + len(record(0x000A))
    boundsheets, offset = b'', size
    for name, kind, body in sheets:
        boundsheets += record(0x0085, struct.pack('<IBB', offset, 0, kind) + short_string(name))
        offset += len(body)
    return head + boundsheets + sst(list(strings)) + record(0x000A) + b''.join(body for _, _, body in sheets)

def cell(row, column, xf=15):
    return struct.pack('<HHH', row, column, xf)

def worksheet(cells, extra=b''):
    return bof(0x0010) + record(0x0200, struct.pack('<IIHHH', 0, 100, 0, 10, 0)) + cells + extra + \
        record(0x023E, struct.pack('<HHHHHHHHH', 0x06B6, 0, 0, 0x40, 0, 0, 0, 0, 0)) + record(0x000A)

def compound_file(streams):
    # Every stream is padded to 4096 bytes so that all of them live in ordinary sectors.
    data, directory, start = b'', [], 0
    for name, body in streams:
        body = body + b'\0' * max(0, 4096 - len(body))
        sectors = (len(body) + 511) // 512
        directory.append((name, start, len(body), sectors))
        data += body + b'\0' * (sectors * 512 - len(body))
        start += sectors
    dir_sector, fat_sector = start, start + 1
    fat = []
    for _, first, _, sectors in directory:
        fat += [first + i + 1 for i in range(sectors - 1)] + [0xFFFFFFFE]
    fat += [0xFFFFFFFE, 0xFFFFFFFD]
    fat += [0xFFFFFFFF] * (128 - len(fat))
    def entry(name, kind, child, right, first, size):
        encoded = name.encode('utf-16-le')
        return encoded + b'\0' * (64 - len(encoded)) + struct.pack('<HBBIII', len(encoded) + 2, kind, 1, 0xFFFFFFFF, right, child) + \
            b'\0' * 36 + struct.pack('<III', first, size, 0)
    entries = entry('Root Entry', 5, 1, 0xFFFFFFFF, 0xFFFFFFFE, 0)
    for i, (name, first, size, _) in enumerate(directory):
        entries += entry(name, 2, 0xFFFFFFFF, i + 2 if i + 1 < len(directory) else 0xFFFFFFFF, first, size)
    entries += b'\0' * (512 - len(entries))
    header = bytes.fromhex('D0CF11E0A1B11AE1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
    header += struct.pack('<IIIIIIIII', 0, 1, dir_sector, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack('<I', fat_sector) + struct.pack('<I', 0xFFFFFFFF) * 108
    return header + data + entries + struct.pack('<128I', *fat)

def save(path, workbook, extra_streams=()):
    with open(path, 'wb') as f:
        f.write(compound_file([('Workbook', workbook)] + list(extra_streams)))

# Strings: 400 of 30 characters push the table past 8224 bytes; the wide Greek one starts
# near the end of the first record and goes on in a Continue record.
strings = ['row %03d ' % i + 'x' * 22 for i in range(400)]
strings[248] = 'Ωμέγα ' * 30
strings.append('last')
cells = b''.join(record(0x00FD, cell(i, 0) + struct.pack('<I', i)) for i in range(len(strings)))
cells += record(0x027E, cell(0, 1) + struct.pack('<I', rk_integer(-42)))
cells += record(0x027E, cell(1, 1) + struct.pack('<I', rk_hundredths(12345)))
cells += record(0x027E, cell(2, 1) + struct.pack('<I', rk_double(0.5)))
cells += record(0x00BD, struct.pack('<HH', 3, 1) + struct.pack('<HI', 15, rk_integer(7)) + struct.pack('<HI', 15, rk_double(2.5)) + struct.pack('<H', 2))
cells += record(0x0204, cell(4, 1) + long_string('inline label'))
cells += record(0x0205, cell(5, 1) + struct.pack('<BB', 1, 0))
cells += record(0x0205, cell(6, 1) + struct.pack('<BB', 0x07, 1))
cells += record(0x0006, cell(7, 1) + struct.pack('<BBBBBBH', 0, 0, 0, 0, 0, 0, 0xFFFF) + struct.pack('<HI', 0, 0) + struct.pack('<H', 3) + bytes([0x17, 0, 0]))
cells += record(0x0207, long_string('cached'))
cells += record(0x00BE, struct.pack('<HHHHH', 8, 1, 15, 15, 2))
panes = record(0x0041, struct.pack('<HHHHH', 0, 1, 1, 0, 0))
workbook = globals_part([('Strings', 0, worksheet(cells, panes))], strings)
save('sst_continue.xls', workbook, [('Extra', b'kept as it is ' * 20)])

dates = record(0x0203, cell(0, 0, 16) + struct.pack('<d', 0)) + record(0x0203, cell(1, 0, 16) + struct.pack('<d', 43894.5))
save('date1904.xls', globals_part([('Dates', 0, worksheet(dates))], date1904=True))

filepass = record(0x002F, struct.pack('<HHH', 1, 1, 1) + b'\0' * 48)
save('encrypted.xls', globals_part([('Secret', 0, worksheet(record(0x0203, cell(0, 0) + struct.pack('<d', 1))))], extra=filepass))

chart = bof(0x0020) + record(0x1002, struct.pack('<IIII', 0, 0, 0, 0)) + record(0x000A)
data = worksheet(record(0x0203, cell(0, 0) + struct.pack('<d', 3)))
save('chart.xls', globals_part([('Data', 0, data), ('Chart', 2, chart)]))
