// Dialogs and message boxes as wide as their caption needs: a window manager
// shortens a title that does not fit ("Orvex … rSetup"), so every dialog is
// made at least as wide as its title bar text with icon and buttons.
#pragma once

class QWidget;

namespace orvex::gui {

// The width a window's title bar needs for its caption (title font, window
// icon and the manager's buttons).
int captionWidth(const QWidget *window);

// Widens a dialog (before it is shown, or while it is) to its caption.
void ensureCaptionRoom(QWidget *window);

// From now on every dialog is fitted to its caption when it is shown and when
// its caption changes (language switch).
void fitDialogsToCaptions();

}  // namespace orvex::gui
