/*
 * Fills buffers from the kernel's random source, with the device file as fallback, and builds
 * decimal digit strings from those bytes.
 */
#include "platform/http/SecureRandom.h"

#include "platform/core/Log.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>

namespace rt {

bool SecureRandomBytes(void* out, std::size_t size) {
    auto* p = static_cast<unsigned char*>(out);
    std::size_t got = 0;
    while (got < size) {
        // May return fewer bytes than asked, so the loop continues at the offset reached; an
        // interrupted call is simply repeated.
        ssize_t n = getrandom(p + got, size - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got == size) return true;
    // Older kernels without getrandom: the device file.
    std::FILE* f = std::fopen("/dev/urandom", "rb");
    if (!f) return false;
    // Refills the whole buffer from its start, whatever getrandom had delivered.
    std::size_t read = std::fread(p, 1, size, f);
    std::fclose(f);
    return read == size;
}

std::string SecureRandomDigits(int digits) {
    std::string out;
    while (static_cast<int>(out.size()) < digits) {
        unsigned char buf[32];
        if (!SecureRandomBytes(buf, sizeof buf)) {
            LogError("系统安全随机源不可用");
            return {};
        }
        // Byte 137 gives '7'; 251 is dropped, and another 32 bytes are drawn if digits are still
        // lacking.
        for (unsigned char b : buf) {
            // 250 = 25 * 10: rejecting the rest keeps every digit equally likely.
            if (b < 250 && static_cast<int>(out.size()) < digits) out += static_cast<char>('0' + b % 10);
        }
    }
    return out;
}

}  // namespace rt
