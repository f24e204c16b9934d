#!/usr/bin/env python3
"""Every dialog with an English twin has the same controls as its twin.

A dialog resource NAME and its twin NAME_ENG (IDD_X / IDD_X_ENG of the programs, XDLG /
XDLG_ENG of the libraries, XDLGR40 / XDLG_ENGR40 of a model's variant) are one dialog in two languages: the code reads and writes the
same control ids in both, so a control that one of them lacks or holds in another class is a
field that silently does nothing in one language. A dialog without a twin is not a failure
(some exist in one language only), and the few twins that differ on purpose are listed below
with their differences. Static texts without an id (-1) are left out: a language
may need more or fewer lines of text. The built programs and libraries are read, so what is
compared is what the loader gives. Usage: check-dialog-twins.py FILE...
"""
import struct
import sys


def sections(data):
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        return None, []
    nsec = struct.unpack_from('<H', data, pe + 6)[0]
    optsize = struct.unpack_from('<H', data, pe + 20)[0]
    opt = pe + 24
    magic = struct.unpack_from('<H', data, opt)[0]
    ddir = opt + (96 if magic == 0x10B else 112)
    secs = []
    sec = opt + optsize
    for i in range(nsec):
        _, vsize, va, rsize, roff = struct.unpack_from('<8sIIII', data, sec + i * 40)
        secs.append((va, max(vsize, rsize), roff))
    return struct.unpack_from('<II', data, ddir + 2 * 8), secs


def file_offset(secs, rva):
    for va, size, roff in secs:
        if va <= rva < va + size:
            return roff + (rva - va)
    return None


def dialogs(data):
    """Yields (name, template bytes) of every named RT_DIALOG resource (first language)."""
    (rva, _), secs = sections(data)
    if not rva:
        return
    base = file_offset(secs, rva)
    if base is None:
        return

    def entries(off):
        named, ids = struct.unpack_from('<HH', data, base + off + 12)
        for k in range(named + ids):
            name, ptr = struct.unpack_from('<II', data, base + off + 16 + k * 8)
            if name & 0x80000000:
                o = base + (name & 0x7FFFFFFF)
                n = struct.unpack_from('<H', data, o)[0]
                name = data[o + 2:o + 2 + 2 * n].decode('utf-16-le')
            yield name, ptr

    for rtype, ptr in entries(0):
        if rtype != 5 or not ptr & 0x80000000:
            continue
        for name, nptr in entries(ptr & 0x7FFFFFFF):
            if not isinstance(name, str) or not nptr & 0x80000000:
                continue
            for _, lptr in entries(nptr & 0x7FFFFFFF):
                drva, dsize = struct.unpack_from('<II', data, base + lptr)
                off = file_offset(secs, drva)
                if off is not None:
                    yield name, data[off:off + dsize]
                break


def sz_or_ord(t, o):
    """(value, next offset): an ordinal, a text, or None."""
    first = struct.unpack_from('<H', t, o)[0]
    if first == 0:
        return None, o + 2
    if first == 0xFFFF:
        return struct.unpack_from('<H', t, o + 2)[0], o + 4
    end = o
    while struct.unpack_from('<H', t, end)[0]:
        end += 2
    return t[o:end].decode('utf-16-le'), end + 2


CLASSES = {0x80: 'BUTTON', 0x81: 'EDIT', 0x82: 'STATIC', 0x83: 'LISTBOX', 0x84: 'SCROLLBAR', 0x85: 'COMBOBOX'}


def controls(t):
    """[(id, class)] of a DLGTEMPLATE or DLGTEMPLATEEX."""
    ex = struct.unpack_from('<HH', t, 0) == (1, 0xFFFF)
    if ex:
        style = struct.unpack_from('<I', t, 12)[0]
        count = struct.unpack_from('<H', t, 16)[0]
        o = 26
    else:
        style = struct.unpack_from('<I', t, 0)[0]
        count = struct.unpack_from('<H', t, 8)[0]
        o = 18
    _, o = sz_or_ord(t, o)  # menu
    _, o = sz_or_ord(t, o)  # class
    _, o = sz_or_ord(t, o)  # title
    if style & 0x40:  # DS_SETFONT (DS_SHELLFONT includes it)
        o += 6 if ex else 2
        _, o = sz_or_ord(t, o)
    out = []
    for _ in range(count):
        o = (o + 3) & ~3
        if ex:
            cid = struct.unpack_from('<i', t, o + 20)[0]
            o += 24
        else:
            cid = struct.unpack_from('<h', t, o + 16)[0]
            o += 18
        cls, o = sz_or_ord(t, o)
        _, o = sz_or_ord(t, o)  # title
        extra = struct.unpack_from('<H', t, o)[0]
        o += 2 + extra
        if isinstance(cls, int):
            cls = CLASSES.get(cls, '#%d' % cls)
        if cid != -1 and cid != 0xFFFF:
            out.append((cid, cls.upper()))
    return out


def compare(base, twin):
    """The differences of two control lists, as texts."""
    diffs = []
    a = {}
    b = {}
    for cid, cls in base:
        a.setdefault(cid, []).append(cls)
    for cid, cls in twin:
        b.setdefault(cid, []).append(cls)
    for cid in sorted(set(a) | set(b)):
        ca, cb = sorted(a.get(cid, [])), sorted(b.get(cid, []))
        if ca == cb:
            continue
        if not ca:
            diffs.append('control %d only in the English twin (%s)' % (cid, ', '.join(cb)))
        elif not cb:
            diffs.append('control %d missing from the English twin (%s)' % (cid, ', '.join(ca)))
        else:
            diffs.append('control %d is %s, in the twin %s' % (cid, ', '.join(ca), ', '.join(cb)))
    return diffs


# Twins that differ on purpose, with the differences they must show (no more, no fewer).
KNOWN = {
    # The English twin shows the driver's printer only: no paper, size or their buttons and
    # labels, and a "Use paper size" box (1346) the dialog does not handle.
    'IDD_SETUP_PAPER': [
        'control 1181 missing from the English twin (BUTTON)',
        'control 1182 missing from the English twin (BUTTON)',
        'control 1346 only in the English twin (BUTTON)',
        'control 1347 missing from the English twin (BUTTON)',
        'control 1348 missing from the English twin (BUTTON)',
        'control 1349 missing from the English twin (STATIC)',
        'control 1350 missing from the English twin (BUTTON)',
        'control 1352 missing from the English twin (STATIC)',
        'control 1353 missing from the English twin (STATIC)',
        'control 1354 missing from the English twin (STATIC)',
        'control 1355 missing from the English twin (STATIC)',
    ],
    # The English About box has its picture and icon in the template, without ids.
    'IDD_VERSION': [
        'control 1299 missing from the English twin (STATIC)',
        'control 1300 missing from the English twin (STATIC)',
    ],
}


def main(paths):
    bad = pairs = 0
    for path in paths:
        with open(path, 'rb') as f:
            data = f.read()
        found = dict(dialogs(data))
        # The twin's name holds "_ENG" where the other has nothing, at the end or before a
        # model suffix (PRINTERSETUPDLG_ENGR40 of PRINTERSETUPDLGR40).
        for twin in sorted(found):
            name = twin.replace('_ENG', '', 1)
            if name == twin or name not in found:
                continue
            pairs += 1
            diffs = compare(controls(found[name]), controls(found[twin]))
            known = KNOWN.get(name, [])
            for d in diffs:
                if d not in known:
                    bad += 1
                    print('%s: %s / %s: %s' % (path, name, twin, d))
            for d in known:
                if d not in diffs:
                    bad += 1
                    print('%s: %s / %s: no longer differs as listed: %s' % (path, name, twin, d))
    print('%d files, %d dialog pairs checked, %d difference(s)' % (len(paths), pairs, bad))
    return 1 if bad or not pairs else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
