/*
 * Draws four random bytes per character from the system and maps each group to one of the allowed
 * characters. A failed read yields an empty text, never a partly random one.
 */
#include "framework/SecureStringGenerator.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "framework/QLog.h"

namespace QMX {

namespace {

const QLogPrefix& Prefix() {
    static const QLogPrefix prefix("SecureStringGenerator");
    return prefix;
}

bool FillFromUrandom(uint8_t* out, size_t size) {
    std::FILE* f = std::fopen("/dev/urandom", "rb");
    if (!f) return false;
    // A short read counts as failure.
    const bool ok = std::fread(out, 1, size, f) == size;
    std::fclose(f);
    return ok;
}

bool FillSecure(uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        // getrandom may deliver fewer bytes than asked, so the loop continues after those
        // received. An interrupted call is repeated; other errors send only the remaining bytes to
        // the fallback.
        const ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FillFromUrandom(out + done, size - done);
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string SecureStringGenerator::RandomString(int length) {
    if (length <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(length) * 4);
    if (!FillSecure(bytes.data(), bytes.size())) {
        QLog::LogError(Prefix(), "The secure random source could not be read");
        return {};
    }
    std::string out(static_cast<size_t>(length), '\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* b = &bytes[4 * i];
        const uint32_t u = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
        // There are 62 characters, so u = 64 gives index 2, 'c'. Using 32 bits keeps the
        // remainders nearly even; a single byte (256 = 4 * 62 + 8) would clearly favour the first
        // eight.
        out[i] = VALID_CHARS[u % VALID_CHARS.size()];
    }
    return out;
}

}  // namespace QMX
