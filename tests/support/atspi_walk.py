"""What the listing scripts of the end-to-end tests share: every node of the application named on
the command line, as the desktop's accessibility service sees it, handed to the script's own
`describe`, whose lines are printed; the exit status is 1 when nothing was found."""
import sys

import pyatspi


def walk(node, describe, out):
    try:
        role = node.getRole()
        count = node.childCount
    except Exception:
        return
    line = describe(node, role)
    if line is not None:
        out.append(line)
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, describe, out)


def list_application(describe):
    lines = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == sys.argv[1]:
            walk(app, describe, lines)
    print("\n".join(lines))
    return 0 if lines else 1
