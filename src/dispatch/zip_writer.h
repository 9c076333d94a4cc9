#pragma once
// The ZIP archive of a dispatch's attachments, on libzip. Plain C++, no Qt.
#include <string>
#include <vector>

#include "dispatch/mime_message.h"

namespace qev::dispatch {

// Writes the archive afresh (replacing a file of that name atomically): one
// deflated entry per file, in list order, named by the file's bare name as
// UTF-8. A later file whose bare name is already in the archive replaces that
// entry's content. false, with the old archive untouched, when any file cannot
// be read or the archive cannot be written: a partial archive is never left.
// Files are taken as mail attachments are (readOwnFile); the first one that
// cannot be goes into `unread`.
bool writeZipArchive(const std::string& archivePath, const std::vector<std::string>& files,
                     UnreadFile* unread = nullptr);

} // namespace qev::dispatch
