#include "ProcessMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace KyxTest {

int occurrencesInMemory(int pid, const std::string& needle)
{
    if (needle.empty())
        return -1;
    // Nothing here takes memory from the heap: when pid is this process, freed heap memory that
    // may still hold the needle must not be handed out and overwritten by the search itself.
    // The buffers are a mapping of their own, recognised and skipped in the map list.
    constexpr size_t kPiece = size_t(4) << 20;
    constexpr size_t kMaps = size_t(4) << 20;
    void* mapped = ::mmap(nullptr, kPiece + kMaps, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return -1;
    char* buf = static_cast<char*>(mapped);
    char* maps = buf + kPiece;
    const unsigned long own = reinterpret_cast<unsigned long>(buf);
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/maps", pid);
    const int mapsFd = ::open(path, O_RDONLY | O_CLOEXEC);
    std::snprintf(path, sizeof path, "/proc/%d/mem", pid);
    const int mem = ::open(path, O_RDONLY | O_CLOEXEC);
    size_t mapsSize = 0;
    if (mapsFd >= 0) {
        for (ssize_t n; mapsSize < kMaps - 1 && (n = ::read(mapsFd, maps + mapsSize, kMaps - 1 - mapsSize)) > 0;)
            mapsSize += static_cast<size_t>(n);
        ::close(mapsFd);
    }
    maps[mapsSize] = '\0';
    int found = mapsFd >= 0 && mem >= 0 ? 0 : -1;
    for (char* line = maps; found >= 0 && *line;) {
        char* end = std::strchr(line, '\n');
        if (end)
            *end = '\0';
        unsigned long from = 0, to = 0, offset = 0, inode = 0;
        char perms[8] = {};
        char device[16] = {};
        const bool skip = std::sscanf(line, "%lx-%lx %7s %lx %15s %lu", &from, &to, perms, &offset, device, &inode) < 6
                          || perms[0] != 'r' || inode != 0 || (from <= own && own < to)
                          || std::strstr(line, "[vvar]") || std::strstr(line, "[vsyscall]") || std::strstr(line, "[vdso]");
        // Pieces overlap by the needle's length less one, so that no occurrence is cut in two.
        for (unsigned long at = from; !skip && at < to;) {
            const size_t want = std::min<unsigned long>(kPiece, to - at);
            const ssize_t got = ::pread(mem, buf, want, static_cast<off_t>(at));
            if (got <= 0)
                break;
            const std::string_view piece(buf, static_cast<size_t>(got));
            for (size_t p = piece.find(needle); p != std::string_view::npos; p = piece.find(needle, p + 1))
                ++found;
            if (static_cast<size_t>(got) < want || at + static_cast<unsigned long>(got) >= to)
                break;
            at += static_cast<unsigned long>(got) - (needle.size() - 1);
        }
        if (!end)
            break;
        line = end + 1;
    }
    if (mem >= 0)
        ::close(mem);
    ::munmap(mapped, kPiece + kMaps);
    return found;
}

} // namespace KyxTest
