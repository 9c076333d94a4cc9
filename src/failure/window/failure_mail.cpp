// The failure report mail of the failure window.
#include "failure/window/failure_mail.h"

#include "failure/mailto.h"
#include "kit/seams.h"
#include "register/cp1252.h"

namespace qev {

QUrl failureMailUrl(const std::vector<std::string>& mailLines, const QString& observations)
{
    const std::string link = failureMailLink(kSupportMailAddress, mailLines, fromQString(observations));
    // The link is already fully encoded; QUrl must take it byte for byte.
    return QUrl::fromEncoded(QByteArray::fromStdString(link), QUrl::StrictMode);
}

void GERAR_EMM(const std::vector<std::string>& mailLines, const QString& observations)
{
    kit::shellOpenUrl(failureMailUrl(mailLines, observations));
}

} // namespace qev
