#pragma once
// Form_Email, the send window: the mail account and recipient as the
// settings hold them (shown, not editable), the subject and message, the
// attachments of one dispatch and the choice of one ZIP archive; "Enviar"
// mails them over verified TLS.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "dispatch/remittance_files.h"

namespace qev::dispatch {

inline const QString kSendWindow = QStringLiteral("Form_Email");

// Writes the complete record of the employee at a 1-based register position
// into base + ".pdf"; true when the file was written.
using PdfWriter = std::function<bool(const std::string& base, std::size_t position)>;
void setPdfWriter(PdfWriter writer);

// "Enviar cadastro via email": one PDF of the complete record beside each
// remittance file, then the send window with the files; returns once it is
// closed.
void ENVIA_EMAIL(const RemittanceLists& lists);

// Opens the send window with the attachments (true ticks the ZIP box) and
// returns once it is closed.
void ENVIANEW(const std::vector<std::string>& attachments, bool zip);

// Change of the ZIP box: the archive name from the wall clock, or none.
void SETFCOMPRESS();
// "Configurar eMail": the settings window, then the account read again.
void TELA_CFG_OUT();
// "Enviar".
void ENVIAROUTLOOK();

// Present for adding and removing attachments, though the window offers no
// way to reach them: 1 adds files chosen in a file dialog, 2 removes the
// selected attachment, 3 removes every one.
void FILE_ATTACHED(int what);
// Enables the "DELFILE" menu entry while there are attachments, when the
// window has one.
void MCONTEXT();
// The items of a list box.
QStringList GETCOMBOARRAY(const QString& window, const QString& control);

} // namespace qev::dispatch
