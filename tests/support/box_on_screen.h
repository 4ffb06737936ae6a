// For tests that answer a run-time box from a timer: the box is looked for until it is there.
#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>

#include "platform/gui/ui_testing.h"

// Runs `action` on the modal box of type Box once it is there: a slowed program (a sanitizer
// build, a loaded machine) may take longer than the first look to show it, and a box nobody
// answers would never close.
template <typename Box>
inline void OnceTheBoxIsThere(std::function<void(Box*)> action) {
  UiTestAfter(0.05, [action] {
    if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
      action(box);
      return;
    }
    OnceTheBoxIsThere<Box>(action);
  });
}
