#!/usr/bin/python3
"""A screen readers' service on a session bus, as at-spi-bus-launcher offers it,
that gives out an accessibility bus address of the caller's choosing.

  screen_reader_service.py ACCESSIBILITY_BUS_ADDRESS

Runs on the session bus of DBUS_SESSION_BUS_ADDRESS, owns org.a11y.Bus, says
that a screen reader is on, and answers GetAddress with the address given;
prints "ready" once it owns the name.
"""
import sys

from gi.repository import Gio, GLib

INTERFACES = """
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="read"/>
    <property name="ScreenReaderEnabled" type="b" access="read"/>
  </interface>
</node>"""


def main():
    address = sys.argv[1]
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACES)
    loop = GLib.MainLoop()

    def call(connection, sender, path, interface, method, parameters, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get(connection, sender, path, interface, name):
        return GLib.Variant("b", True)

    def acquired(connection, name):
        print("ready", flush=True)

    def bus_acquired(connection, name):
        for interface in node.interfaces:
            connection.register_object("/org/a11y/bus", interface, call, get, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE,
                     bus_acquired, acquired, lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
