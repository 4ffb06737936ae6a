#!/usr/bin/python3
"""What a screen reader or an automation tool sees of an application, and what it can do there,
through the desktop's accessibility service. Used by the end-to-end tests.

  accessible.py tree APP          one line per shown object: depth|role|name|states|text
  accessible.py press APP NAME    the press action of the shown push button named NAME
                                  (exit status 0 when one was found and pressed)
"""
import sys

import pyatspi


def applications(name):
    return [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.name == name]


def children(node):
    try:
        count = node.childCount
    except Exception:
        return []
    found = []
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            found.append(child)
    return found


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ""


def describe(node, depth):
    try:
        role = node.getRoleName()
        states = node.getState()
    except Exception:
        return None
    names = sorted(pyatspi.stateToString(s) for s in states.getStates())
    return "%d|%s|%s|%s|%s" % (depth, role, node.name, ",".join(names),
                               text_of(node).replace("\n", " "))


def tree(node, depth, out):
    line = describe(node, depth)
    if line is None:
        return
    showing = depth <= 1 or node.getState().contains(pyatspi.STATE_SHOWING)
    if not showing:
        return
    out.append(line)
    for child in children(node):
        tree(child, depth + 1, out)


def find_button(node, name):
    try:
        role = node.getRole()
        state = node.getState()
    except Exception:
        return None
    if role == pyatspi.ROLE_PUSH_BUTTON and node.name == name and state.contains(
            pyatspi.STATE_SHOWING):
        return node
    for child in children(node):
        found = find_button(child, name)
        if found is not None:
            return found
    return None


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "tree":
        lines = []
        for app in applications(sys.argv[2]):
            tree(app, 0, lines)
        print("\n".join(lines))
        return 0 if lines else 1
    if len(sys.argv) >= 4 and sys.argv[1] == "press":
        for app in applications(sys.argv[2]):
            button = find_button(app, sys.argv[3])
            if button is not None:
                button.queryAction().doAction(0)
                return 0
        print("no shown push button %r in %r" % (sys.argv[3], sys.argv[2]), file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
