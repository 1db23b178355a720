// Shared by the benchmarks of durable saving: the reference they are measured against, the same
// bytes written with nothing but the system calls around them (write, fsync, rename).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// Aborts the benchmark when any call fails: a reference that did not write measures nothing.
inline void bareSave(const std::string& bytes, const std::string& temporary, const std::string& path) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 &&
                         ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0)
        std::abort();
}

}  // namespace bench
