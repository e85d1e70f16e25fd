// A stand-in for a full disk where no small file system can be mounted: loaded with LD_PRELOAD, it makes
// every write to a file below the folder named by RVX_ENOSPC_DIR fail with ENOSPC, as a full disk would.
// The variable is read at each write, so a test fills and frees its "disk" by setting and clearing it.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using TWrite = ssize_t (*)(int, const void*, size_t);

// True when the file open on iFd lies below iFolder.
bool FileIsBelow(int iFd, const char* iFolder)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", iFd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    const size_t folderLength = std::strlen(iFolder);
    return std::strncmp(path, iFolder, folderLength) == 0 && path[folderLength] == '/';
}

} // namespace

extern "C" ssize_t write(int iFd, const void* iBuffer, size_t iCount)
{
    static const auto real = reinterpret_cast<TWrite>(::dlsym(RTLD_NEXT, "write"));
    const char* full = std::getenv("RVX_ENOSPC_DIR");
    if (full && *full && iCount > 0 && FileIsBelow(iFd, full)) {
        errno = ENOSPC;
        return -1;
    }
    return real(iFd, iBuffer, iCount);
}
