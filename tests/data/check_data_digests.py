#!/usr/bin/env python3
"""The data directory of a build against data/build-digests.sha256: the same bytes on every
machine.

usage: check_data_digests.py <source dir> <data dir> [--write]

data/build-digests.sha256 holds, in sha256sum's format with paths relative to the data directory
("./nuclear.bin"), the digest of every file that scripts/make_data writes for the default data
directory, stamps included.  The check passes when the build's directory holds exactly those
files with those digests; it names every file that differs, is missing or is not listed.  A
build made with --neutrons-all has another library: its library files are then left out, and
the check says so.  With --write the list is written anew from the data directory (after a
change of a generator or a source, on a directory that make data has just written).
"""

import hashlib
import os
import subprocess
import sys

HEADER = """# sha256 of every file that scripts/make_data writes into the default data directory
# (build/data), paths relative to it; the same on every x86-64 machine (CTest data_digests
# compares a build with it).  After a change of a generator or of a source: scripts/make_data,
# then tests/data/check_data_digests.py . build/data --write
"""
LIBRARY = {"./neuxsc.bin", "./neuxsc_forward.bin", "./neuxsc.manifest", "./.neutrons.sha256"}


def digests(top):
    out = {}
    for d, dirs, files in os.walk(top):
        dirs.sort()
        for f in sorted(files):
            path = os.path.join(d, f)
            h = hashlib.sha256()
            with open(path, "rb") as fh:
                for block in iter(lambda: fh.read(1 << 20), b""):
                    h.update(block)
            out["./" + os.path.relpath(path, top)] = h.hexdigest()
    return out


def read_list(path):
    out = {}
    with open(path) as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            digest, _, name = line.partition("  ")
            if len(digest) != 64 or not name:
                sys.exit("%s line %d: not a sha256sum line: %r" % (path, n, line))
            out[name] = digest
    return out


def main():
    src, data = sys.argv[1], sys.argv[2]
    listed = os.path.join(src, "data", "build-digests.sha256")
    have = digests(data)
    if "--write" in sys.argv[3:]:
        with open(listed, "w") as f:
            f.write(HEADER)
            for name in sorted(have):
                f.write("%s  %s\n" % (have[name], name))
        print("wrote %s: %d files" % (listed, len(have)))
        return
    want = read_list(listed)
    key = subprocess.run([os.path.join(src, "scripts", "make_data"), "--neutron-key"],
                         capture_output=True, text=True, check=True).stdout.strip()
    stamp = os.path.join(data, ".neutrons.sha256")
    if os.path.exists(stamp) and open(stamp).read().strip() != key:
        print("the data directory holds another neutron library than the default one "
              "(--neutrons-all): its files are not compared")
        for name in LIBRARY:
            want.pop(name, None)
            have.pop(name, None)
    faults = []
    for name in sorted(set(want) | set(have)):
        if name not in have:
            faults.append("%s: listed, not written" % name)
        elif name not in want:
            faults.append("%s: written, not listed" % name)
        elif have[name] != want[name]:
            faults.append("%s: sha256 %s, listed %s" % (name, have[name], want[name]))
    for f in faults:
        print(f)
    if faults:
        print("%d of %d files differ from data/build-digests.sha256: a generator's bytes depend "
              "on the machine, or a generator or source changed without the list (write it anew "
              "with --write)" % (len(faults), len(want)))
        sys.exit(1)
    print("data directory: %d files, each with its listed sha256" % len(want))


if __name__ == "__main__":
    main()
