#!/usr/bin/python3
"""What a screen reader reads of the running program, through the desktop's accessibility bus.

Usage: atspi_read.py <pid>. Finds the program's accessible application, checks its start screen,
presses "Archivio appuntamenti" through its accessible action, and checks the card editor."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

PID = int(sys.argv[1])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def application():
    for _ in range(150):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == PID:
                return app
        time.sleep(0.1)
    sys.exit("FAIL: the program never appeared on the accessibility bus")


def showing(node):
    states = node.get_state_set()
    return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)


def controls(node):
    """Every object a reader meets: shown, and under a shown parent."""
    found = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None or not showing(child):
            continue
        found.append(child)
        found.extend(controls(child))
    return found


def window(app, caption):
    for _ in range(100):
        for i in range(app.get_child_count()):
            frame = app.get_child_at_index(i)
            if frame is not None and frame.get_name() == caption and showing(frame):
                return frame
        time.sleep(0.1)
    sys.exit(f"FAIL: no window '{caption}' on the accessibility bus")


def find(nodes, role, name):
    for node in nodes:
        if node.get_role() == role and node.get_name() == name:
            return node
    return None


READ_ROLES = {
    Atspi.Role.PUSH_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.COMBO_BOX, Atspi.Role.TEXT,
    Atspi.Role.ENTRY, Atspi.Role.LIST, Atspi.Role.TABLE, Atspi.Role.IMAGE,
}


def every_control_named(nodes, where):
    for node in nodes:
        if node.get_role() in READ_ROLES and node.get_role() != Atspi.Role.COMBO_BOX:
            check(node.get_name().strip() != "",
                  f"{where}: a {node.get_role_name()} without a name, in "
                  f"'{node.get_parent().get_name()}' ({node.get_parent().get_role_name()}) at "
                  f"{node.get_extents(Atspi.CoordType.WINDOW).x},"
                  f"{node.get_extents(Atspi.CoordType.WINDOW).y}")


def command(nodes, name, description, key):
    button = find(nodes, Atspi.Role.PUSH_BUTTON, name)
    check(button is not None, f"no button '{name}'")
    if button is None:
        return None
    check(button.get_description() == description,
          f"'{name}' described as '{button.get_description()}'")
    actions = button.get_action_iface()
    check(actions is not None and actions.get_n_actions() == 1, f"'{name}' has no one action")
    if actions is not None and actions.get_n_actions() == 1:
        check(actions.get_action_name(0).lower() == "press", f"'{name}' action is {actions.get_action_name(0)}")
        check(key in actions.get_key_binding(0), f"'{name}' key is '{actions.get_key_binding(0)}'")
    return button


app = application()
start = window(app, " Orbelia")
seen = controls(start)
every_control_named(seen, "start screen")
check(find(seen, Atspi.Role.LIST, "Appuntamenti imminenti") is not None, "no imminent list")
check(find(seen, Atspi.Role.IMAGE, "Ci sono appuntamenti") is not None or
      find(seen, Atspi.Role.IMAGE, "Non ci sono appuntamenti") is not None, "no balloon")
check(find(seen, Atspi.Role.IMAGE, "Ci sono appuntamenti") is None or
      find(seen, Atspi.Role.IMAGE, "Non ci sono appuntamenti") is None, "both balloons shown")
for node in seen:
    check(node.get_name() != "" or node.get_role() not in (Atspi.Role.FILLER, Atspi.Role.IMAGE),
          f"a decoration is read: {node.get_role_name()} at "
          f"{node.get_extents(Atspi.CoordType.WINDOW).x},{node.get_extents(Atspi.CoordType.WINDOW).y}")
command(seen, "Guida", "Guida all'utilizzo (F1)", "F1")
archive = command(seen, "Archivio appuntamenti", "Archivio appuntamenti (Ctrl+O)", "Ctrl+O")

if archive is not None:
    archive.get_action_iface().do_action(0)
    editor = window(app, " Orbelia - Archivio Appuntamenti")
    seen = controls(editor)
    every_control_named(seen, "editor")
    command(seen, "Salva", "Salva la scheda corrente in archivio.", "Ctrl+S")
    command(seen, "Scheda successiva", "Visualizza la scheda successiva in archivio.", "Pagina giù")
    for name in ("Data appuntamento", "Giorni di preavviso", "Causale", "Importo", "Note"):
        field = find(seen, Atspi.Role.TEXT, name)
        check(field is not None, f"no field named '{name}'")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
