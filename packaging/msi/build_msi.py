#!/usr/bin/env python3
"""Builds one installer from the release files, complete or not at all.

  build_msi.py WIXL MSIBUILD WXS RELEASE_DIR INCLUDE_DIR VERSION OUT

wixl makes the database from WXS in RELEASE_DIR (the files under their
shipped names; INCLUDE_DIR holds the generated registry includes), given
the version and the release files' size in KiB for the installed-programs
entry.  msibuild then adds what wixl cannot write:
  - each program's and DLL's own file version in the File table (Windows
    Installer compares it with an installed file's; one lower than the
    file's makes Wine's uninstall leave the file behind),
  - the installation folder on the machine's PATH, added on install and
    removed on uninstall (Environment table and its two actions),
  - the registry rows written after RegisterProduct, which would otherwise
    overwrite the installed-programs entry's size with 0 under Wine,
  - the summary's template in the product's language (German, 1031).
"""
import os
import struct
import subprocess
import sys

PRODUCT_LANGUAGE = "1031"
# The standard sequence numbers of the actions that the Environment table
# needs (as WiX places them).
REMOVE_ENVIRONMENT_STRINGS = 3300
WRITE_ENVIRONMENT_STRINGS = 5200
AFTER_REGISTER_PRODUCT = 6150


def file_version(path):
    """The FILEVERSION of a PE file's version block ("7.5.2.0"), or None."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"MZ":
        return None
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return None
    ms, ls = struct.unpack_from("<II", data, at + 8)
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def release_size_kib(release_dir):
    total = 0
    for folder, _, files in os.walk(release_dir):
        total += sum(os.path.getsize(os.path.join(folder, name)) for name in files)
    return (total + 1023) // 1024


def file_rows(msiinfo, msi):
    """(File key, path relative to the release folder) of every File row,
    from the database's own File, Component and Directory tables."""
    def table(name):
        text = subprocess.run([msiinfo, "export", msi, name], check=True,
                              capture_output=True, text=True).stdout
        return [line.split("\t") for line in text.splitlines()[3:]]

    directories = {row[0]: (row[1], row[2]) for row in table("Directory")}
    components = {row[0]: row[2] for row in table("Component")}

    def folder_of(directory):
        parts = []
        while directory in directories and directories[directory][0] not in ("", "ProgramFiles64Folder"):
            parent, default_dir = directories[directory]
            parts.append(default_dir.split("|")[-1].split(":")[0])
            directory = parent
        return "/".join(reversed(parts))

    rows = []
    for row in table("File"):
        key, component, name = row[0], row[1], row[2].split("|")[-1]
        folder = folder_of(components[component])
        rows.append((key, os.path.join(folder, name) if folder else name))
    return rows


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


def main():
    wixl, msibuild, wxs, release_dir, include_dir, version, out = sys.argv[1:8]
    part = out + ".part"
    try:
        subprocess.run([wixl, "-a", "x64", "-I", include_dir, "-D", f"Version={version}",
                        "-D", f"EstimatedSize={release_size_kib(release_dir)}", "-o", part, wxs],
                       check=True, cwd=release_dir)
        queries = []
        msiinfo = os.path.join(os.path.dirname(msibuild), "msiinfo")  # msitools holds both
        for key, path in file_rows(msiinfo, part):
            found = file_version(os.path.join(release_dir, path))
            if found:
                queries.append(f"UPDATE `File` SET `Version` = {quoted(found)}, `Language` = "
                               f"{quoted(PRODUCT_LANGUAGE)} WHERE `File` = {quoted(key)}")
        queries += [
            "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL"
            " LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL"
            " PRIMARY KEY `Environment`)",
            # "=-*": set on install, removed on uninstall, the machine's
            # variable; ";[~]": put before what PATH holds.  (Wine's
            # uninstall removes the folder with the separator after it, so an
            # appended folder would leave a ";" behind, and an empty entry
            # ends Wine's cmd search of PATH.)
            "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`)"
            " VALUES ('PATH', '=-*PATH', '[INSTALLDIR];[~]', 'k4t')",
            "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`)"
            f" VALUES ('RemoveEnvironmentStrings', {REMOVE_ENVIRONMENT_STRINGS})",
            "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`)"
            f" VALUES ('WriteEnvironmentStrings', {WRITE_ENVIRONMENT_STRINGS})",
            f"UPDATE `InstallExecuteSequence` SET `Sequence` = {AFTER_REGISTER_PRODUCT}"
            " WHERE `Action` = 'WriteRegistryValues'",
        ]
        for query in queries:
            subprocess.run([msibuild, part, "-q", query], check=True)
        subprocess.run([msibuild, part, "-s", f"K4T-Konverter {version}", "K4T-Konverter-Projekt",
                        f"x64;{PRODUCT_LANGUAGE}"], check=True)
        os.replace(part, out)
    except (OSError, subprocess.CalledProcessError) as error:
        if os.path.exists(part):
            os.remove(part)
        sys.exit(f"build_msi.py: {out}: {error}")


if __name__ == "__main__":
    main()
