/*
 * Builds a zip archive in a memory buffer and returns its bytes. Closing the archive writes it
 * into the buffer, which is kept alive by an extra reference and then read like a file.
 */
#include "support/ZipFiles.h"

#include <zip.h>

namespace testing_support {

std::optional<QByteArray> Zipped(const std::map<QString, QByteArray>& files, bool stored) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!z) {
        if (buffer) {
            zip_source_free(buffer);
        }
        return std::nullopt;
    }
    // The archive is read back from the buffer once it is closed.
    zip_source_keep(buffer);
    bool ok = true;
    for (const auto& [name, data] : files) {
        // libzip reads the data only at zip_close; the final 0 leaves the bytes owned by files,
        // which outlives that call.
        zip_source_t* s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), s, 0);
        if (index < 0) {
            // The archive takes over a source only when the add succeeds.
            zip_source_free(s);
            ok = false;
        } else if (stored &&
                   zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0) {
            ok = false;
        }
    }
    if (zip_close(z) != 0) {
        // A failed close leaves the archive open, so it still has to be released.
        zip_discard(z);
        ok = false;
    }
    if (!ok || zip_source_open(buffer) != 0) {
        zip_source_free(buffer);
        return std::nullopt;
    }
    QByteArray out;
    char chunk[4096];
    zip_int64_t n = 0;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) {
        out.append(chunk, qsizetype(n));
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

} // namespace testing_support
