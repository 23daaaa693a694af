/*
 * Writes through a unique temporary file in the target's own directory, so the final rename stays
 * on one file system and replaces the target in one step.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, bool durable) {
    std::error_code ec;
    // Its error is left to mkstemp, which then fails and returns false.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    std::string tmpl = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;

    bool ok = true;
    size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes ends the loop as a failure instead of retrying forever.
        if (n <= 0)
            ok = false;
        else
            written += static_cast<size_t>(n);
    }
    if (ok) ::fchmod(fd, 0600);
    if (ok && durable && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmpl.c_str());
    return ok;
}

}  // namespace platform
