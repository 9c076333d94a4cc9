#pragma once
// The desktop's opener (xdg-open) and its type query (xdg-mime), while the
// object lives, replaced by shell scripts of the test's own, alone on PATH.
// An empty opener body stands for a desktop without an opener; no handler,
// for one without the query. Each script leaves its arguments in the
// folder ("opened", "asked").
#include "support/temp_folder.h"

#include <QByteArray>
#include <QtGlobal>
#include <filesystem>
#include <optional>
#include <string>

namespace qev::test {

class FakeOpener {
public:
    explicit FakeOpener(const std::string& opener, std::optional<std::string> handler = "viewer.desktop")
        : oldPath_(qgetenv("PATH"))
    {
        if (!opener.empty())
            script("xdg-open", "echo \"$1\" > \"${0%/*}/opened\"\n" + opener);
        if (handler)
            script("xdg-mime", "echo \"$*\" > \"${0%/*}/asked\"\necho \"" + *handler + "\"");
        qputenv("PATH", QByteArray::fromStdString(folder_.path()));
    }
    ~FakeOpener() { qputenv("PATH", oldPath_); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;
    const TempFolder& folder() const { return folder_; }

private:
    void script(const std::string& name, const std::string& body)
    {
        folder_.write(name, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(folder_.file(name), std::filesystem::perms::owner_all);
    }
    TempFolder folder_;
    QByteArray oldPath_;
};

// What xdg-open does when nothing takes the file.
inline constexpr char kNoMethodAvailable[] =
    "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3";

} // namespace qev::test
