// What screen readers are told of the controls whose own accessibility says
// too little: a THotLabel is a link (not the plain text of a label) named by
// its caption, with a press action that clicks it, as Enter does; a combo
// box with an accessible name is called by it (by default the current entry
// is its name), the entry being its value.
#pragma once

class QComboBox;
class QString;
class QWidget;

namespace veltrana {

// Gives combo its accessible name, which it is then called by. An interface
// that Qt made for the box before (when accessibility is on, filling a box
// makes one) is dropped, so that the next one is made with the name.
// dropDown is what the box drops down when it is not its list view (a
// popup window's content is reachable only through the box).
void SetComboAccessibleName(QComboBox* combo, const QString& name, QWidget* dropDown = nullptr);

// Installs the factory that makes these for QAccessible; once, whoever asks
// first.
void InstallControlsAccessibility();

}  // namespace veltrana
