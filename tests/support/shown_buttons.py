#!/usr/bin/python3
"""Lists the command buttons that an application shows, as the desktop's accessibility service
sees them: one line "name|left|top|width|height" per shown push button, in screen pixels.
Used by the end-to-end tests; the application is named on the command line."""
import sys

import pyatspi


def walk(node, out):
    try:
        role = node.getRole()
        count = node.childCount
    except Exception:
        return
    if role == pyatspi.ROLE_PUSH_BUTTON and node.getState().contains(pyatspi.STATE_SHOWING):
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        out.append("%s|%d|%d|%d|%d" % (node.name, box.x, box.y, box.width, box.height))
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, out)


def main():
    lines = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == sys.argv[1]:
            walk(app, lines)
    print("\n".join(lines))
    return 0 if lines else 1


if __name__ == "__main__":
    sys.exit(main())
