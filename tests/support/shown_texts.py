#!/usr/bin/python3
"""Lists the texts that an application shows, as the desktop's accessibility service sees them:
one line per shown label (its name) or text field (its text), line breaks within a text written
as a backslash and "n". Used by the end-to-end tests; the application is named on the command
line."""
import sys

import pyatspi

from atspi_walk import list_application

TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON)


def shown_text(node, role):
    try:
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return None
        if role == pyatspi.ROLE_LABEL and node.name:
            return node.name.replace("\n", "\\n")
        if role in TEXT_ROLES:
            text = node.queryText()
            return text.getText(0, text.characterCount).replace("\n", "\\n")
    except Exception:
        pass
    return None


if __name__ == "__main__":
    sys.exit(list_application(shown_text))
