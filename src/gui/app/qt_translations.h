// Qt's own texts (file dialogs, standard buttons, context menus) in the
// program's language, from the translations the system's Qt installs.
#pragma once

namespace orvex::gui {

// German: installs Qt's German catalogue; English: removes it (Qt's built-in
// texts are English). False when the German catalogue is not installed
// (Qt's texts then stay English).
bool useQtTranslations(bool german);

}  // namespace orvex::gui
