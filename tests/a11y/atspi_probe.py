#!/usr/bin/env python3
"""Reads and drives Lumidrop over the accessibility bus, as a screen reader does (AT-SPI).

  atspi_probe.py tree                  one line "role|name|description" per object
  atspi_probe.py values                "role|name|value|minimum|maximum|step" per value object
  atspi_probe.py text ROLE NAME        the text of that object
  atspi_probe.py set ROLE NAME VALUE   sets the value through the value interface
  atspi_probe.py actions ROLE NAME     "name|description" per action
  atspi_probe.py do ROLE NAME ACTION   invokes the action with that name
  atspi_probe.py listen FILE           appends "role|name|value" to FILE for every value
                                       change until killed; writes FILE.ready once listening
"""
import os
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

APP_NAME = "Lumidrop"


def fail(message):
    print("atspi_probe: " + message, file=sys.stderr)
    sys.exit(1)


def find_app(seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APP_NAME:
                return app
        time.sleep(0.1)
    fail("no application named %s on the accessibility bus" % APP_NAME)


def walk(obj):
    yield obj
    for child in obj:
        if child is not None:
            yield from walk(child)


def find(role, name):
    for obj in walk(find_app()):
        if obj.getRoleName() == role and obj.name == name:
            return obj
    fail("no %s named %r" % (role, name))


def pump(seconds):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def registered_events():
    """The events the registry has listeners for, asked over the accessibility bus."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1,
                                None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    reply = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                          "org.a11y.atspi.Registry", "GetRegisteredEvents", None, None,
                          Gio.DBusCallFlags.NONE, -1, None)
    bus.close_sync(None)
    return [event.lower() for _, event in reply.unpack()[0]]


def number(value):
    return ("%g" % value) if value is not None else "-"


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "tree":
        for obj in walk(find_app()):
            print("%s|%s|%s" % (obj.getRoleName(), obj.name, obj.description))
    elif command == "values":
        for obj in walk(find_app()):
            try:
                value = obj.queryValue()
            except NotImplementedError:
                continue
            print("%s|%s|%s|%s|%s|%s" % (obj.getRoleName(), obj.name, number(value.currentValue),
                                         number(value.minimumValue), number(value.maximumValue),
                                         number(value.minimumIncrement)))
    elif command == "text" and len(argv) == 4:
        text = find(argv[2], argv[3]).queryText()
        print(text.getText(0, text.characterCount))
    elif command == "set" and len(argv) == 5:
        find(argv[2], argv[3]).queryValue().currentValue = float(argv[4])
    elif command == "actions" and len(argv) == 4:
        action = find(argv[2], argv[3]).queryAction()
        for i in range(action.nActions):
            print("%s|%s" % (action.getName(i), action.getDescription(i)))
    elif command == "do" and len(argv) == 5:
        action = find(argv[2], argv[3]).queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if argv[4] not in names:
            fail("no action %r among %r" % (argv[4], names))
        if not action.doAction(names.index(argv[4])):
            fail("action %r refused" % argv[4])
    elif command == "listen" and len(argv) == 3:
        out = open(argv[2], "a", buffering=1)

        def on_value(event):
            source = event.source
            out.write("%s|%s|%s\n" % (source.getRoleName(), source.name,
                                      number(source.queryValue().currentValue)))

        find_app()
        pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value")
        # The application learns of a new listener from the registry's signal, sent as the
        # registry takes the listener. Once the registry lists it, a call to the application
        # reaches it behind that signal: its answer means the application knows the listener.
        deadline = time.monotonic() + 15
        while not any("accessible-value" in event or "accessiblevalue" in event
                      for event in registered_events()):
            if time.monotonic() > deadline:
                fail("the registry does not list the listener")
            pump(0.05)
        text = find("text", "Web code").queryText()
        text.getText(0, text.characterCount)
        open(argv[2] + ".ready", "w").close()
        while True:
            pump(1.0)
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
