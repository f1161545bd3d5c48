#!/usr/bin/env python3
"""Finishes the page in OUT once the game is linked: takes the build's own
traces out of the script, names the offline cache after the files'
contents, writes the precompressed copies and the zip for static hosts.

  finish_page.py OUT PAGE_SOURCES VERSION [DATA_PATH_AS_LINKED]

Every output depends only on the inputs' bytes, so two builds of one commit
give the same files, and the same cache name: a player's browser keeps what
it has until the game really changes.
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import time
import zipfile

# The page's files, in the order the cache and the zip list them. sw.js is
# not among the cached ones: the browser fetches it itself to look for a
# new version.
CACHED = [
    "index.html", "woofingtale.js", "woofingtale.wasm", "woofingtale.data",
    "audio_worklet.js", "manifest.webmanifest",
    "icon-192.png", "icon-512.png", "icon-maskable-192.png", "icon-maskable-512.png",
]
WORKER = "sw.js"
# Pictures are compressed already; everything else goes over the wire
# precompressed.
PRECOMPRESSED = [f for f in CACHED + [WORKER] if not f.endswith(".png")]
# 1980-01-01, the first time a zip can hold, unless the build says otherwise.
ZIP_TIME = (1980, 1, 1, 0, 0, 0)


def fail(why):
    sys.exit("finish_page.py: " + why)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write_if_changed(path, data):
    """Leaves a file with the same bytes alone, so its date stays."""
    if os.path.exists(path) and read(path) == data:
        return
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


def clean_script(out, data_as_linked):
    """The packager names the fonts' file by the path it was linked at and
    gives it a random id; both become what the file's contents say."""
    path = os.path.join(out, "woofingtale.js")
    js = read(path).decode("utf-8")
    if data_as_linked:
        js = js.replace(data_as_linked, "woofingtale.data")
    digest = hashlib.sha256(read(os.path.join(out, "woofingtale.data"))).hexdigest()
    uuid = "-".join([digest[0:8], digest[8:12], digest[12:16], digest[16:20], digest[20:32]])
    js, n = re.subn(r'"package_uuid":"[^"]*"', '"package_uuid":"%s"' % uuid, js)
    if n != 1:
        fail("woofingtale.js has %d package ids, not one" % n)
    if os.path.dirname(os.path.abspath(out)) in js:
        fail("woofingtale.js still holds the folder it was built in")
    write_if_changed(path, js.encode("utf-8"))


def cache_name(out):
    h = hashlib.sha256()
    for name in CACHED:
        h.update(name.encode() + b"\0" + hashlib.sha256(read(os.path.join(out, name))).digest())
    return "woofingtale-" + h.hexdigest()[:16]


def write_worker(out, sources, name):
    template = read(os.path.join(sources, "service_worker.js")).decode("utf-8")
    # The page by its folder's address, as players open it: the browser has
    # just fetched it so, and answers the worker's request from that.
    files = ",\n  ".join(json.dumps("./" if f == "index.html" else "./" + f) for f in CACHED)
    worker = template.replace("@CACHE@", name).replace("@FILES@", files)
    if "@" in re.sub(r"//.*", "", worker):
        fail("service_worker.js has a placeholder left")
    write_if_changed(os.path.join(out, WORKER), worker.encode("utf-8"))


def precompress(out):
    brotli = shutil.which("brotli")
    if not brotli:
        fail("brotli is missing (scripts/deps.sh installs it)")
    for name in PRECOMPRESSED:
        data = read(os.path.join(out, name))
        # No name and no date in the gzip header.
        packed = {
            ".gz": gzip.compress(data, 9, mtime=0),
            ".br": subprocess.run([brotli, "-q", "11", "-c"], input=data,
                                  stdout=subprocess.PIPE, check=True).stdout,
        }
        for ext, smaller in packed.items():
            path = os.path.join(out, name + ext)
            # The fonts are compressed already: they go as they are.
            if len(smaller) < len(data):
                write_if_changed(path, smaller)
            elif os.path.exists(path):
                os.remove(path)


def compressed(out):
    return [f + e for f in PRECOMPRESSED for e in (".br", ".gz") if os.path.exists(os.path.join(out, f + e))]


def write_zip(out, version):
    names = CACHED + [WORKER] + compressed(out)
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    when = ZIP_TIME
    if epoch:
        t = time.gmtime(max(int(epoch), 315532800))
        when = (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec)
    zip_path = os.path.join(out, "woofingtale-web-%s.zip" % version)
    for old in os.listdir(out):
        if old.startswith("woofingtale-web-") and old.endswith(".zip") and old != os.path.basename(zip_path):
            os.remove(os.path.join(out, old))
    tmp = zip_path + ".new"
    with zipfile.ZipFile(tmp, "w") as z:
        for name in names:
            info = zipfile.ZipInfo("woofingtale/" + name, date_time=when)
            info.external_attr = 0o100644 << 16
            info.create_system = 3  # Unix, so the mode above counts
            method = zipfile.ZIP_STORED if name.endswith((".br", ".gz", ".png")) else zipfile.ZIP_DEFLATED
            z.writestr(info, read(os.path.join(out, name)), compress_type=method, compresslevel=9)
    if os.path.exists(zip_path) and read(zip_path) == read(tmp):
        os.remove(tmp)
    else:
        os.replace(tmp, zip_path)


def main():
    if len(sys.argv) not in (4, 5):
        fail("usage: finish_page.py OUT PAGE_SOURCES VERSION [DATA_PATH_AS_LINKED]")
    out, sources, version = sys.argv[1:4]
    data_as_linked = sys.argv[4] if len(sys.argv) == 5 else ""
    # The program's name, from the build (CMakeLists.txt holds it).
    program = os.environ.get("WOOF_PROGRAM_NAME")
    if not program:
        fail("WOOF_PROGRAM_NAME is not set")
    for name in ("index.html", "audio_worklet.js", "manifest.webmanifest"):
        data = read(os.path.join(sources, name))
        write_if_changed(os.path.join(out, name), data.replace(b"@WOOF_PROGRAM_NAME@", program.encode()))
    missing = [f for f in CACHED if not os.path.isfile(os.path.join(out, f))]
    if missing:
        fail("missing from the page: " + ", ".join(missing))
    clean_script(out, data_as_linked)
    write_worker(out, sources, cache_name(out))
    precompress(out)
    write_zip(out, version)


if __name__ == "__main__":
    main()
