#!/usr/bin/python3
"""What a screen reader reads of the running program, through the desktop's accessibility bus.

Usage: atspi_read.py <program> <log>. Starts the program once it listens to the bus (its output
goes to the log), finds the program's accessible application, checks its start screen,
presses "Guida" and "Archivio appuntamenti" through their accessible actions, types a card into
the card editor from the keyboard and saves it through the accessible action of "Salva", and
checks what a screen reader is told: the focus on a named field, the card's number."""
import atexit
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PROGRAM, LOG = sys.argv[1], sys.argv[2]
# How long a wait lasts before the test fails, in tenths of a second: generous, as the machine
# may be running several builds at once; a passing run never waits that long.
WAIT_TENTHS = 450
failures = []
told_names = []  # (role, name) of each object whose name changed, as the bus told it


def hear(event):
    told_names.append((event.source.get_role(), event.source.get_name()))


listener = Atspi.EventListener.new(hear)
listener.register("object:property-change:accessible-name")

# The program starts only now: it learns at start-up which events a reader listens to, and one
# started before the listener may never tell a name's change.
with open(LOG, "wb") as log:
    program = subprocess.Popen([PROGRAM], cwd="/", stdout=log, stderr=subprocess.STDOUT)
PID = program.pid


@atexit.register
def stop_program():
    program.terminate()
    program.wait()


def settle():
    """Takes the events the bus has delivered so far."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def heard(role, name, seconds=WAIT_TENTHS / 10):
    """Whether the bus tells that an object of `role` took `name`, waiting for it a while: a
    loaded machine delivers the events late."""
    deadline = time.monotonic() + seconds
    while True:
        settle()
        if (role, name) in told_names:
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)


def check(condition, what):
    if not condition:
        failures.append(what)


def application():
    for _ in range(WAIT_TENTHS):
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


def shown_window(app, caption):
    for i in range(app.get_child_count()):
        frame = app.get_child_at_index(i)
        if frame is not None and frame.get_name() == caption and showing(frame):
            return frame
    return None


def window(app, caption):
    for _ in range(WAIT_TENTHS):
        frame = shown_window(app, caption)
        if frame is not None:
            return frame
        time.sleep(0.1)
    sys.exit(f"FAIL: no window '{caption}' on the accessibility bus")


def window_gone(app, caption):
    for _ in range(WAIT_TENTHS):
        if shown_window(app, caption) is None:
            return True
        time.sleep(0.1)
    return False


def press(node, what):
    """The press through the bus, which must answer at once, whatever the command opens: a press
    that waited for the window it opened would get no answer until the bus gives up (25 s). The
    bound is that limit less a margin for a busy machine, not a measure of speed."""
    started = time.monotonic()
    node.get_action_iface().do_action(0)
    took = time.monotonic() - started
    check(took < 20, f"the press on '{what}' answered after {took:.1f} s")


def focused_in(frame):
    for _ in range(WAIT_TENTHS):
        settle()
        for node in controls(frame):
            if node.get_state_set().contains(Atspi.StateType.FOCUSED):
                return node
        time.sleep(0.1)
    return None


def give_keyboard(caption):
    """The keyboard to the program's window of this caption, as a window manager gives it back
    when a box closes (there is none here)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$"],
                           capture_output=True, text=True).stdout.split()
    if not found:
        sys.exit(f"FAIL: no X window '{caption}' to type into")
    subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], check=False)


def keys(caption, *names):
    """Keys from the keyboard to the program's window of this caption."""
    give_keyboard(caption)
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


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
        if node.get_role() in READ_ROLES:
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
check(start.get_role() == Atspi.Role.FRAME, f"the start screen is a {start.get_role_name()}")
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
guida = command(seen, "Guida", "Guida all'utilizzo (F1)", "F1")
archive = command(seen, "Archivio appuntamenti", "Archivio appuntamenti (Ctrl+O)", "Ctrl+O")

# Guida opens a window that waits for the user: the press answers first.
if guida is not None:
    press(guida, "Guida")
    help_window = window(app, " Guida all'utilizzo del software")
    check(help_window.get_role() == Atspi.Role.DIALOG,
          f"the help window is a {help_window.get_role_name()}")
    in_help = controls(help_window)
    check(find(in_help, Atspi.Role.LINK, "Visualizza guida in formato PDF") is not None,
          "the help window's link is not a link")
    chiudi = find(in_help, Atspi.Role.PUSH_BUTTON, "Chiudi")
    check(chiudi is not None, "the help window has no Chiudi")
    if chiudi is not None:
        press(chiudi, "Chiudi")
    check(window_gone(app, " Guida all'utilizzo del software"), "the help window did not close")

if archive is not None:
    press(archive, "Archivio appuntamenti")
    caption = " Orbelia - Archivio Appuntamenti"
    editor = window(app, caption)
    check(editor.get_role() == Atspi.Role.FRAME, f"the editor is a {editor.get_role_name()}")
    seen = controls(editor)
    every_control_named(seen, "editor")
    salva = command(seen, "Salva", "Salva la scheda corrente in archivio (Ctrl+S).", "Ctrl+S")
    command(seen, "Scheda successiva", "Visualizza la scheda successiva in archivio (Pagina giù).",
            "Pagina giù")
    primo = command(seen, "Prima scheda", "Visualizza la prima scheda in archivio (Ctrl+Home).",
                    "Ctrl+Home")
    for name in ("Data appuntamento", "Giorni di preavviso", "Causale", "Importo", "Note"):
        field = find(seen, Atspi.Role.TEXT, name)
        check(field is not None, f"no field named '{name}'")
    for name in ("Ore", "Minuti"):
        check(find(seen, Atspi.Role.COMBO_BOX, name) is not None, f"no list named '{name}'")

    # A card from the keyboard: the date typed and Enter, the hour and the minute typed.
    keys(caption, "2", "8", "slash", "1", "2", "slash", "2", "0", "2", "6", "Return")
    now = focused_in(editor)
    check(now is not None and now.get_name() == "Ore",
          f"after the date the focus is on '{now.get_name() if now else None}'")
    typed("10")
    keys(caption, "Return")
    typed("30")
    keys(caption, "Return")
    typed("2")
    keys(caption, "Return")
    typed("Visita")
    keys(caption, "Return")
    typed("Controllo annuale")

    # Salva through the bus: its information waits for the user, and the press answers first.
    settle()
    told_names.clear()
    if salva is not None:
        press(salva, "Salva")
        box = window(app, "Informazioni")
        ok = find(controls(box), Atspi.Role.PUSH_BUTTON, "OK")
        check(ok is not None, "the information has no OK")
        if ok is not None:
            press(ok, "OK")
        check(window_gone(app, "Informazioni"), "the information did not close")
        give_keyboard(caption)
        now = focused_in(editor)
        check(now is not None and now.get_name() == "Causale",
              f"after Salva the focus is on '{now.get_name() if now else None}'")
        check(heard(Atspi.Role.LABEL, "Scheda numero 1"),
              f"the new card's number was not told: {told_names}")

    # Paging: the number is told again and the focus stays in the field.
    told_names.clear()
    if primo is not None:
        press(primo, "Prima scheda")
        give_keyboard(caption)
        now = focused_in(editor)
        check(now is not None and now.get_name() == "Causale",
              f"after paging the focus is on '{now.get_name() if now else None}'")
        check(heard(Atspi.Role.LABEL, "Scheda numero 1"),
              f"the card's number was not told after paging: {told_names}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
