#!/usr/bin/env python3
"""Every source file of the editor's and the modules' folders is named in its folder's README.

Each folder below keeps a README.md that maps it: a line a file group, the record each window
hangs, the entry points and where its tests live. A file counts as named when the README holds
its name (`twbase.cpp`), its stem with a star for every extension (`twbase.*`), or a pattern of
at least four characters before a star that matches it (`util_*.h`). The test folders are left
out (the README says where the tests live and must name `tests/`); pictures and data files too.
A file added without a line in the map fails here, so the maps stay true.
Usage: check-folder-maps.py SOURCE_DIR
"""
import fnmatch
import os
import re
import sys

FOLDERS = ['shell', 'document', 'print', 'toolwin', 'app', 'colour', 'devmodule', 'striprunner']
SOURCE = ('.cpp', '.h', '.c', '.inc', '.rc', '.rc2', '.def', '.py', '.sh', '.tsv')
SKIP_DIRS = {'tests'}


def named_by(readme, path):
    name = os.path.basename(path)
    stem = os.path.splitext(name)[0]
    if re.search(r'(?<![\w.])' + re.escape(name) + r'(?![\w])', readme):
        return True
    if stem + '.*' in readme:
        return True
    for pat in re.findall(r'`([^`\s]*\*[^`\s]*)`', readme):
        base = os.path.basename(pat)
        if len(base.split('*')[0]) >= 4 and fnmatch.fnmatchcase(name, base):
            return True
    return False


def main(root):
    bad = 0
    files = 0
    for folder in FOLDERS:
        top = os.path.join(root, folder)
        readme_path = os.path.join(top, 'README.md')
        if not os.path.isfile(readme_path):
            print('%s/README.md is missing' % folder)
            bad += 1
            continue
        with open(readme_path, encoding='utf-8') as f:
            readme = f.read()
        if os.path.isdir(os.path.join(top, 'tests')) and 'tests/' not in readme:
            print('%s/README.md does not say where the tests live (tests/)' % folder)
            bad += 1
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS)
            for name in sorted(filenames):
                if not name.endswith(SOURCE):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), top).replace(os.sep, '/')
                files += 1
                if not named_by(readme, rel):
                    print('%s/README.md does not name %s' % (folder, rel))
                    bad += 1
    print('%d folders, %d files, %d not mapped' % (len(FOLDERS), files, bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
