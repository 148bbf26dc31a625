#!/usr/bin/env python3
"""Writes the registry rows of one K4Tprep.dll for the MSI (a WiX include of
RegistryValue/RegistryKey elements) from what the DLL's own registration
uses: the registry script with the IDL's GUIDs in place of %CLSID% and
%LIBID%, and the entries that the system's RegisterTypeLib writes for the
type library and its dual interface, also taken from the IDL.

  component_registry.py RGS IDL OUT MODULE SYSKIND [HELPDIR]

MODULE is the formatted path of the DLL (e.g. [#K4Tprep64.dll]), SYSKIND
win32 or win64.  HELPDIR: only one of the two DLLs writes the type library's
help folder, since both views share the TypeLib key and the last
registration's folder stays.
"""
import re
import sys
from xml.sax.saxutils import quoteattr

# Every type library that widl writes carries LIBFLAG_FHASDISKIMAGE, which
# RegisterTypeLib stores as the library's FLAGS.
TYPELIB_FLAGS = "8"
# The standard automation marshaler, the proxy of a dual interface.
AUTOMATION_MARSHALER = "{00020424-0000-0000-C000-000000000046}"


def idl_facts(text):
    def uuid_of(keyword):
        found = re.search(r"uuid\(([0-9A-Fa-f-]+)\)[^\]]*\]\s*" + keyword + r"\s+(\w+)", text)
        if not found:
            sys.exit(f"no {keyword} with a uuid in the IDL")
        return "{" + found.group(1).upper() + "}", found.group(2)

    library = re.search(r'version\((\d+\.\d+)\),\s*helpstring\("([^"]*)"\)\s*\]\s*library', text)
    if not library:
        sys.exit("no library version and help string in the IDL")
    return {
        "interface": uuid_of("interface"),
        "library": uuid_of("library"),
        "class": uuid_of("coclass"),
        "version": library.group(1),
        "helpstring": library.group(2),
    }


def script_rows(text, replacements):
    """(key, value name or None, data or None) per entry of a registry script:
    keys with default values (name = s 'data'), named values (val name = s
    'data'), NoRemove/ForceRemove markers (no rows: the MSI's removal takes
    what it wrote) and nested blocks.  A key with neither value nor subkey is
    a row of its own (data None)."""
    tokens = re.findall(r"'(?:[^']|'')*'|[{}=]|[^\s{}=']+", text)

    def plain(token):
        if token.startswith("'"):
            token = token[1:-1].replace("''", "'")
        for name, value in replacements.items():
            token = token.replace("%" + name + "%", value)
        return token

    rows, path, filled, keys = [], [], set(), []
    last, i = None, 0
    while i < len(tokens):
        token = tokens[i]
        if token == "{":
            path.append(last)
        elif token == "}":
            path.pop()
        elif token in ("NoRemove", "ForceRemove"):
            pass
        else:
            named = token == "val"
            if named:
                i += 1
            name = plain(tokens[i])
            data = None
            if i + 1 < len(tokens) and tokens[i + 1] == "=":
                if tokens[i + 2] != "s":
                    sys.exit(f"only string values are supported, got {tokens[i + 2]}")
                data = plain(tokens[i + 3])
                i += 3
            parent = "\\".join(p for p in path if p)
            if named:
                rows.append((parent, name, data))
                filled.add(parent)
            elif not path and name == "HKCR":
                last = None  # the root itself, not a key below it
            else:
                key = f"{parent}\\{name}" if parent else name
                if parent:
                    filled.add(parent)
                if data is not None:
                    rows.append((key, None, data))
                    filled.add(key)
                keys.append(key)
                last = name
        i += 1
    rows += [(key, None, None) for key in keys if key not in filled]
    return rows


def typelib_rows(facts, module, syskind, helpdir):
    typelib = f"TypeLib\\{facts['library'][0]}\\{facts['version']}"
    interface = f"Interface\\{facts['interface'][0]}"
    rows = [(typelib, None, facts["helpstring"]), (typelib + "\\FLAGS", None, TYPELIB_FLAGS)]
    if helpdir is not None:
        rows.append((typelib + "\\HELPDIR", None, helpdir))
    rows += [
        (f"{typelib}\\0\\{syskind}", None, module),
        (interface, None, facts["interface"][1]),
        (interface + "\\ProxyStubClsid", None, AUTOMATION_MARSHALER),
        (interface + "\\ProxyStubClsid32", None, AUTOMATION_MARSHALER),
        (interface + "\\TypeLib", None, facts["library"][0]),
        (interface + "\\TypeLib", "Version", facts["version"]),
    ]
    return rows


def element(key, name, data):
    if data is None:
        # The registry table's name "*" with no value: the key is made on
        # install and removed on uninstall.
        return f'  <RegistryValue Root="HKCR" Key={quoteattr(key)} Name="*" Type="string" Value=""/>'
    named = f" Name={quoteattr(name)}" if name is not None else ""
    return f'  <RegistryValue Root="HKCR" Key={quoteattr(key)}{named} Type="string" Value={quoteattr(data)}/>'


def main(argv):
    if len(argv) not in (6, 7):
        sys.exit(__doc__)
    rgs, idl, out, module, syskind = argv[1:6]
    helpdir = argv[6] if len(argv) == 7 else None
    with open(idl, encoding="utf-8") as f:
        facts = idl_facts(f.read())
    with open(rgs, encoding="ascii") as f:
        rows = script_rows(f.read(), {"CLSID": facts["class"][0], "LIBID": facts["library"][0],
                                      "MODULE": module})
    rows += typelib_rows(facts, module, syskind, helpdir)
    body = "\n".join(element(*row) for row in rows)
    with open(out + ".new", "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                "<!-- Generated by component_registry.py from the registry script and the IDL. -->\n"
                f"<Include>\n{body}\n</Include>\n")
    import os
    os.replace(out + ".new", out)


if __name__ == "__main__":
    main(sys.argv)
