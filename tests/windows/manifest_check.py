#!/usr/bin/python3
"""The application manifest inside a Windows program, read as Windows reads it.

  manifest_check.py EXE

Finds the program's manifest (resource type RT_MANIFEST, id 1) in the PE
file's resources and checks what it asks of Windows: Windows 10 and 11 as
supported systems, per-monitor DPI awareness v2 (what Qt sets at run time),
common controls 6, and UTF-8 as the active code page. Exits 1 naming each
setting that is missing or different.
"""
import struct
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SETTINGS_2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"


def fail(message):
    print(f"manifest check: {message}", file=sys.stderr)
    sys.exit(1)


def resource(data, type_id, name_id):
    """The bytes of one resource, by type and id, in any language."""
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        fail("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if rsrc_size == 0:
        return None

    def offset(rva):
        for i in range(sections):
            header = optional + optional_size + 40 * i
            size, address, _, raw = struct.unpack_from("<IIII", data, header + 8)
            if address <= rva < address + max(size, 1):
                return raw + rva - address
        fail(f"resource address {rva:#x} is in no section")

    base = offset(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            yield struct.unpack_from("<II", data, base + directory + 16 + 8 * i)

    for kind, kind_target in entries(0):
        if kind != type_id or not kind_target & 0x80000000:
            continue
        for name, name_target in entries(kind_target & 0x7FFFFFFF):
            if name != name_id or not name_target & 0x80000000:
                continue
            for _, language_target in entries(name_target & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + language_target)
                start = offset(rva)
                return data[start:start + size]
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: manifest_check.py EXE")
    with open(sys.argv[1], "rb") as exe:
        data = exe.read()
    manifest = resource(data, RT_MANIFEST, 1)
    if manifest is None:
        fail(f"{sys.argv[1]} carries no application manifest (RT_MANIFEST 1)")
    try:
        root = ET.fromstring(manifest)
    except ET.ParseError as error:
        fail(f"the manifest is not well-formed XML: {error}")

    def texts(path):
        return [(e.text or "").strip() for e in root.iter(path)]

    awareness = texts(SETTINGS_2016 + "dpiAwareness")
    controls = [e.attrib for e in root.iter(ASM_V1 + "assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    checks = [
        ("Windows 10 and 11 among the supported systems",
         WINDOWS_10 in [e.get("Id") for e in root.iter(COMPATIBILITY + "supportedOS")]),
        ("per-monitor DPI awareness v2",
         len(awareness) == 1 and awareness[0].split(",")[0].strip() == "PerMonitorV2"),
        ("per-monitor DPI awareness where v2 is unknown", texts(SETTINGS_2005 + "dpiAware") == ["true/pm"]),
        ("UTF-8 as the active code page", texts(SETTINGS_2019 + "activeCodePage") == ["UTF-8"]),
        ("common controls 6", [c.get("version") for c in controls] == ["6.0.0.0"]
         and all(c.get("publicKeyToken") == "6595b64144ccf1df" for c in controls)),
    ]
    missing = [name for name, ok in checks if not ok]
    if missing:
        fail("the manifest lacks: " + "; ".join(missing) + "\n" + manifest.decode("utf-8", "replace"))
    print(f"manifest check: {sys.argv[1]}: " + ", ".join(name for name, _ in checks))


if __name__ == "__main__":
    main()
