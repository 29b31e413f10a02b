// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad's + and - keys of the cropping and alignment dialogs: the dialog sees them before
// whichever of its controls has the focus, as a step that grows or shrinks its frame.
#pragma once

#include <functional>

class QWidget;

namespace lmk {

// Calls `step` with true for the keypad's + key and false for its - key pressed anywhere in
// `dialog` (the dialog and every control it holds at the time of the call); the key goes no
// further.
void InstallKeypadSteps(QWidget &dialog, std::function<void(bool grow)> step);

}  // namespace lmk
