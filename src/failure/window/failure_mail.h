#pragma once
// GERAR_EMM: the failure report mail, handed to the desktop's mail program
// as a "mailto:" link through the kit's shell-open seam.
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

namespace qev {

// The link for the mail lines and the user's own account (Edit_1).
QUrl failureMailUrl(const std::vector<std::string>& mailLines, const QString& observations);

// Opens the link; whether a mail program took it is not looked at.
void GERAR_EMM(const std::vector<std::string>& mailLines, const QString& observations);

} // namespace qev
