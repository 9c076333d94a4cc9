#pragma once
// Form1, "Configuração do Sistema": the client, the office, the output folder
// and the mail account, kept in QEVCLI.ini. The mail password is stored
// protected (dispatch/password_protection.h).
#include <QString>

namespace qev::dispatch {

inline const QString kSettingsWindow = QStringLiteral("Form1");

// Reads the settings, opens the window modally and returns once it is
// closed, saved or not. Also called from the send window.
void JAN_CFG_EMAIL();

// "Gravar e sair" on the open window.
void GRAVA_PAR_EMAIL();

} // namespace qev::dispatch
