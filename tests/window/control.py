#!/usr/bin/python3
"""One control of the running program, found as a screen reader finds it: through the desktop's
accessibility bus, by the caption of its window and its accessible name, and its role where the
name alone is not enough. Answers once and does not wait: a caller waits by asking again.

Usage: control.py <pid> <question> <window caption> [<name> [<role>]]
Without a name the question is about the window itself. Questions:
  point    the centre of the control's extents, "x y" in its window's coordinates
  extents  "x y width height" in its window's coordinates
  text     the text it holds (an edit's content), else its name
  length   how many characters it holds (a password field shows none of them as text)
  states   its states, one a line ("focused", "checked", "active", ...)
  lines    the names of the list's lines, one a line
Roles are AT-SPI's names: "push button", "text", "list", "check box", "password text", ...
Exit status: 0 with the answer; 1 when no such window or control is showing; 2 when more than one
is, so that a test never presses a guess."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

QUESTIONS = ("point", "extents", "text", "length", "states", "lines")


def showing(node):
    states = node.get_state_set()
    return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)


def shown_children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and showing(child):
            yield child


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def matching(nodes, name, role):
    return [node for node in nodes
            if node.get_name() == name and (role is None or node.get_role_name() == role)]


def descendants(node):
    """Every object a reader meets: shown, and under a shown parent."""
    for child in shown_children(node):
        yield child
        yield from descendants(child)


def only(found, what):
    if not found:
        sys.exit(1)
    if len(found) > 1:
        print(f"{len(found)} controls are {what}", file=sys.stderr)
        sys.exit(2)
    return found[0]


def window_extents(window):
    return window.get_extents(Atspi.CoordType.SCREEN)


def answer(question, window, control):
    if question in ("point", "extents"):
        # Both in screen coordinates, so the difference is the control's place in its window.
        outer = window_extents(window)
        box = control.get_extents(Atspi.CoordType.SCREEN)
        x, y = box.x - outer.x, box.y - outer.y
        if question == "extents":
            return f"{x} {y} {box.width} {box.height}"
        if box.width <= 0 or box.height <= 0:
            sys.exit(1)
        return f"{x + box.width // 2} {y + box.height // 2}"
    if question == "text":
        if "Text" in control.get_interfaces():
            return Atspi.Text.get_text(control, 0, Atspi.Text.get_character_count(control))
        return control.get_name()
    if question == "length":
        if "Text" not in control.get_interfaces():
            sys.exit(1)
        return str(Atspi.Text.get_character_count(control))
    if question == "states":
        states = control.get_state_set().get_states()
        return "\n".join(Atspi.StateType(state).value_nick for state in states)
    return "\n".join(line.get_name() for line in shown_children(control))


def main(argv):
    if len(argv) < 4 or len(argv) > 6 or argv[2] not in QUESTIONS:
        sys.exit(__doc__)
    pid, question, caption = int(argv[1]), argv[2], argv[3]
    name = argv[4] if len(argv) > 4 else None
    role = argv[5] if len(argv) > 5 else None
    app = application(pid)
    if app is None:
        sys.exit(1)
    window = only(matching(shown_children(app), caption, None), f"windows titled '{caption}'")
    control = window
    if name is not None:
        control = only(matching(descendants(window), name, role),
                       f"named '{name}'{f' ({role})' if role else ''} in '{caption}'")
    print(answer(question, window, control))


if __name__ == "__main__":
    main(sys.argv)
