/*
 * Writes each document as plain text to a fresh print file. Every print call feeds the text
 * stream, and flush then moves the stream's bytes to the open descriptor and records the stream's
 * row and column. BEGINDOCX must come first, since it makes the folder and opens the file. ENDDOCX
 * syncs and closes the file, then either hands its text to the bound previewer or prints it, and
 * finally drops the folder. The previewer lives in one process-wide slot set through
 * setTextPreviewer, and SEARCHSTRING and NEXTSEARCH drive its search through the view.
 */
#include "print/dos_print.h"

#include "register/cp1252.h"
#include "register/safe_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qev {

namespace {
TextPreviewer& previewerSlot()
{
    // One slot for the whole process, built on first use; each ENDDOCX that previews reads
    // whatever previewer is bound at that moment.
    static TextPreviewer previewer;
    return previewer;
}
} // namespace

void setTextPreviewer(TextPreviewer previewer)
{
    previewerSlot() = std::move(previewer);
}

TDOSPRINT::~TDOSPRINT()
{
    closeFile();
}

void TDOSPRINT::INITX()
{
    impreview = false;
    cprintlibrary = "DOSPRINT";
}

void TDOSPRINT::SELPRINTERX(const PrinterChoice& choice)
{
    stream_.home();
    // Preview is only ever switched on here; INITX is what switches it off again.
    if (choice.preview.value_or(false))
        impreview = true;
}

bool TDOSPRINT::BEGINDOCX(const std::string&)
{
    // A file still open from an earlier document is closed first, and writeError_ is then cleared
    // so a failure from that file does not count against this one.
    closeFile();
    writeError_ = 0;
    // A fresh file for each document, never a name another user could guess.
    folder_ = std::make_unique<PrivateFolder>();
    const std::string file = folder_->newFile("T", ".prn");
    if (!file.empty())
        fd_ = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
        reportUnwritten(file.empty() ? folder_->path() : file);
        folder_.reset();
        return false;
    }
    tempfile = file;
    return true;
}

void TDOSPRINT::flush()
{
    prow = int(stream_.row());
    pcol = int(stream_.column());
    const std::string bytes = stream_.take();
    std::size_t done = 0;
    // Writes until every byte is out, retrying after EINTR and after partial writes; the first
    // other error stops this flush and every later one, and the taken bytes are dropped either
    // way.
    while (fd_ >= 0 && writeError_ == 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            writeError_ = errno;
        else if (n > 0)
            done += std::size_t(n);
    }
}

void TDOSPRINT::closeFile()
{
    if (fd_ >= 0) {
        // Only the first error is kept, so a close failure never hides an earlier write failure.
        if (::close(fd_) != 0 && writeError_ == 0)
            writeError_ = errno;
        fd_ = -1;
    }
}

void TDOSPRINT::BEGINPAGEX(double, double)
{
    stream_.pageStart();
    flush();
}

void TDOSPRINT::ENDPAGEX()
{
    stream_.pageEnd();
    flush();
}

void TDOSPRINT::PRINTDATAX(const PrintDataArgs& a)
{
    stream_.text(a.row, a.col, a.text, a.bold);
    flush();
}

void TDOSPRINT::PRINTLINEX(double row, double col, double endRow, double endCol, Color, double)
{
    stream_.line(row, col, endRow, endCol);
    flush();
}

void TDOSPRINT::CONDENDOSX()
{
    stream_.condensed();
    flush();
}

void TDOSPRINT::NORMALDOSX()
{
    stream_.normal();
    flush();
}

bool TDOSPRINT::ENDDOCX()
{
    if (!folder_)
        return false; // no document: BEGINDOCX has told the user
    const bool opened = fd_ >= 0;
    // EINVAL, returned for a descriptor that cannot be synced, is not taken as a failure.
    if (opened && ::fsync(fd_) != 0 && writeError_ == 0 && errno != EINVAL)
        writeError_ = errno;
    closeFile();
    bool done = writeError_ == 0;
    if (!done) {
        reportUnwritten(tempfile);
    } else if (impreview) {
        std::string text;
        int error = 0;
        done = readWholeFile(tempfile, text, error);
        // A final '\x1a' byte, when present, is left out of the text the preview shows.
        if (!text.empty() && text.back() == '\x1a')
            text.pop_back();
        if (done && previewerSlot())
            previewerSlot()(*this, text);
    } else {
        done = printTempFile();
    }
    folder_.reset(); // the print file goes with its folder
    return done;
}

void TDOSPRINT::SEARCHSTRING(TextPreviewView& view, const std::string& text)
{
    view.setNextEnabled(false);
    view.placeCaret(1);
    // Next stays disabled when start refuses the text returned by the input box.
    if (!search_.start(text, view.askSearchText()))
        return;
    view.setNextEnabled(true);
    NEXTSEARCH(view);
}

void TDOSPRINT::NEXTSEARCH(TextPreviewView& view)
{
    const std::size_t p = search_.next();
    view.focusText();
    // A position of 0 means no further match: Next is disabled and the user is told the search has
    // ended.
    if (p > 0) {
        view.placeCaret(p);
        return;
    }
    view.setNextEnabled(false);
    showBox(BoxKind::Information, "Information", "End search");
}

} // namespace qev
