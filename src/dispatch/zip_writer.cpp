#include "dispatch/zip_writer.h"

#include <memory>
#include <zip.h>

#include "dispatch/mime_message.h"
#include "register/safe_file.h"

namespace qev::dispatch {

namespace {

// libzip's "normal" level (0 would mean its maximum).
constexpr zip_uint32_t kDeflateLevel = 6;

struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

// The bytes an in-memory source holds after its archive was closed.
bool takeBytes(zip_source_t* src, std::string& out)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(src) != 0)
        return false;
    bool ok = zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
    if (ok) {
        out.resize(std::size_t(st.size));
        ok = zip_source_read(src, out.data(), st.size) == zip_int64_t(st.size);
    }
    zip_source_close(src);
    return ok;
}

} // namespace

bool writeZipArchive(const std::string& archivePath, const std::vector<std::string>& files, UnreadFile* unread)
{
    // Every file is read before anything is packed: one that cannot be
    // read fails the packing instead of vanishing from the archive.
    std::vector<std::string> contents(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        int error = 0;
        if (!readOwnFile(files[i], contents[i], error)) {
            if (unread)
                *unread = {files[i], error};
            return false;
        }
    }

    zip_error_t zerr;
    zip_error_init(&zerr);
    SourcePtr memory(zip_source_buffer_create(nullptr, 0, 0, &zerr));
    zip_error_fini(&zerr);
    if (!memory)
        return false;
    zip_source_keep(memory.get()); // the archive's close must not free it
    zip_error_init(&zerr);
    zip_t* za = zip_open_from_source(memory.get(), ZIP_TRUNCATE, &zerr);
    zip_error_fini(&zerr);
    if (!za) {
        zip_source_free(memory.get()); // the reference kept for the archive
        return false;
    }

    bool ok = true;
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
        zip_source_t* src = zip_source_buffer(za, contents[i].data(), contents[i].size(), 0);
        const std::string name = fileNameAsUtf8(bareFileName(files[i]));
        const zip_int64_t index =
            src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            zip_source_free(src);
            ok = false;
            break;
        }
        ok = zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) == 0;
    }
    if (!ok) {
        zip_discard(za);
        return false;
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }

    std::string bytes;
    if (!takeBytes(memory.get(), bytes))
        return false;
    AtomicFileWriter out(archivePath);
    out.write(bytes);
    return out.commit();
}

} // namespace qev::dispatch
