#!/usr/bin/python3
"""Lists the texts that an application shows, as the desktop's accessibility service sees them:
one line per shown label (its name) or text field (its text), line breaks within a text written
as a backslash and "n". Used by the end-to-end tests; the application is named on the command
line."""
import sys

import pyatspi

TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON)


def walk(node, out):
    try:
        role = node.getRole()
        count = node.childCount
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return
    if showing and role == pyatspi.ROLE_LABEL and node.name:
        out.append(node.name)
    elif showing and role in TEXT_ROLES:
        try:
            text = node.queryText()
            out.append(text.getText(0, text.characterCount))
        except Exception:
            pass
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, out)


def main():
    lines = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == sys.argv[1]:
            walk(app, lines)
    print("\n".join(line.replace("\n", "\\n") for line in lines))
    return 0 if lines else 1


if __name__ == "__main__":
    sys.exit(main())
