#!/usr/bin/env python3
"""Every named resource of every built program and library must be findable by the loader.

Windows and Wine look a resource name up by binary search over the directory, comparing the
upper-case names as they are. windres sorts one resource script that way, but when the linker
merges the resources of several scripts it sorts without regard to case, which puts "IDD_X"
before "IDDF_Y" and hides some dialogs from the loader. Usage: check-resources.py FILE...
"""
import struct
import sys


def resource_names(data):
    """Yields (type, [names]) for every type whose entries include names."""
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        return
    nsec = struct.unpack_from('<H', data, pe + 6)[0]
    optsize = struct.unpack_from('<H', data, pe + 20)[0]
    opt = pe + 24
    magic = struct.unpack_from('<H', data, opt)[0]
    ddir = opt + (96 if magic == 0x10B else 112)
    rva, size = struct.unpack_from('<II', data, ddir + 2 * 8)
    if not rva:
        return
    base = None
    sec = opt + optsize
    for i in range(nsec):
        _, vsize, va, rsize, roff = struct.unpack_from('<8sIIII', data, sec + i * 40)
        if va <= rva < va + max(vsize, rsize):
            base = roff + (rva - va)
            break
    if base is None:
        return

    def entries(off):
        named, ids = struct.unpack_from('<HH', data, base + off + 12)
        out = []
        for k in range(named + ids):
            name, ptr = struct.unpack_from('<II', data, base + off + 16 + k * 8)
            if name & 0x80000000:
                o = base + (name & 0x7FFFFFFF)
                n = struct.unpack_from('<H', data, o)[0]
                out.append((data[o + 2:o + 2 + 2 * n].decode('utf-16-le'), ptr))
            else:
                out.append((name, ptr))
        return out

    def check(level_entries, what):
        names = [k for k, _ in level_entries if isinstance(k, str)]
        if names:
            yield what, names

    yield from check(entries(0), 'types')
    for rtype, ptr in entries(0):
        if ptr & 0x80000000:
            yield from check(entries(ptr & 0x7FFFFFFF), 'type %s' % rtype)


def main(paths):
    bad = 0
    for path in paths:
        with open(path, 'rb') as f:
            data = f.read()
        for what, names in resource_names(data):
            keys = [n.encode('utf-16-be') for n in names]
            if keys != sorted(keys):
                bad += 1
                print('%s: %s names out of the loader\'s order: %s' % (path, what, ', '.join(names)))
    print('%d files checked, %d with names the loader cannot find' % (len(paths), bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
