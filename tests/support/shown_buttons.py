#!/usr/bin/python3
"""Lists the command buttons that an application shows, as the desktop's accessibility service
sees them: one line "name|left|top|width|height" per shown push button, in screen pixels.
Used by the end-to-end tests; the application is named on the command line."""
import sys

import pyatspi

from atspi_walk import list_application


def shown_button(node, role):
    if role != pyatspi.ROLE_PUSH_BUTTON or not node.getState().contains(pyatspi.STATE_SHOWING):
        return None
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return "%s|%d|%d|%d|%d" % (node.name, box.x, box.y, box.width, box.height)


if __name__ == "__main__":
    sys.exit(list_application(shown_button))
