#!/usr/bin/python3
"""Puts right, through libmsi's own interface, what Debian's wixl 0.101 gets
wrong in the package it built from packaging/windows/msi.cmake's description:

- it writes an empty name for a shortcut whose name is not Latin, and a
  short|long name crashes it: the names are written here, in a database
  whose code page is UTF-8 (libmsi fails on such text without one);
- it sequences a property-setting action as a deferred one after the
  install: the action runs right after the costing, as Windows Installer
  expects, so that the list of installed programs shows the folder;
- it stamps the package with a random package code and the time of the
  build: both become the ones given, so that the same files make the same
  bytes; and it names English as the package's language.

    msi_finish.py MSI PACKAGE_CODE SOURCE_DATE_EPOCH LANGUAGE SHORTCUT=SHORT|LONG...
"""
import os
import sys
import tempfile

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# Windows' file times count 100 ns steps from 1601-01-01.
FILETIME_EPOCH = 11644473600


def run(db, sql, *values):
    query = Libmsi.Query.new(db, sql)
    record = None
    if values:
        record = Libmsi.Record.new(len(values))
        for at, value in enumerate(values, 1):
            record.set_string(at, value)
    query.execute(record)
    query.close()


def set_codepage(path):
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "_ForceCodepage.idt")
        with open(table, "w", encoding="ascii", newline="") as idt:
            idt.write("\r\n\r\n65001\t_ForceCodepage\r\n")
        db = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
        db.import_(table)
        db.commit()


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    path, package_code, epoch, language = sys.argv[1:5]
    shortcuts = [argument.split("=", 1) for argument in sys.argv[5:]]

    # Each step is committed on its own: libmsi 0.101 crashes when a
    # changed table and the summary information are committed together.
    set_codepage(path)

    db = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    for shortcut, name in shortcuts:
        run(db, "UPDATE `Shortcut` SET `Name` = ? WHERE `Shortcut` = ?", name, shortcut)
    run(db, "UPDATE `CustomAction` SET `Type` = 51 WHERE `Source` = 'ARPINSTALLLOCATION'")
    run(db, "UPDATE `InstallExecuteSequence` SET `Sequence` = 1001 "
            "WHERE `Action` = 'SetInstallLocation'")
    db.commit()
    del db

    db = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    summary = Libmsi.SummaryInfo.new(db, 2**31 - 1)
    summary.set_string(Libmsi.Property.UUID, package_code)
    summary.set_string(Libmsi.Property.TEMPLATE, "x64;" + language)
    stamp = (int(epoch) + FILETIME_EPOCH) * 10**7
    summary.set_filetime(Libmsi.Property.CREATED_TM, stamp)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, stamp)
    summary.persist()
    db.commit()


if __name__ == "__main__":
    main()
