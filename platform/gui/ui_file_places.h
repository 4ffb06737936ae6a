// Where the file dialog starts and what its sidebar offers: the user's usual places, and the
// folder of the last file chosen, which the program keeps in its own settings (not the
// toolkit's, so that nothing of the dialog is stored under another program's name).
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace uirt {

// The sidebar: this computer, the desktop, the documents and the folder offered for the
// request (the customer folder), each once and only where it exists.
QList<QUrl> FileDialogPlaces(const QString& offered);

// The folder the dialog opens in: the last one chosen from while it still exists, else the
// one offered.
QString FileDialogStartFolder(const QString& offered);

// Keeps the folder of `chosenFile` as the last one chosen from.
void RememberFileDialogFolder(const QString& chosenFile);

}  // namespace uirt
