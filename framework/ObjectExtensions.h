/*
 * Writes a length-prefixed type name followed by the object's raw memory, and reads it back after
 * comparing both name and total size with those of T. The name comes from typeid and the layout
 * from the compiler, so the bytes suit programs that agree on both.
 */
#pragma once
// Binary copies of plain-data objects. The bytes hold the type's name and the
// object's bytes, so reading them back as another type fails (none, with an
// error line) instead of reinterpreting foreign bytes.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace QMX {

class ObjectExtensions {
public:
    template <class T>
    static std::optional<std::vector<uint8_t>> SerializeToByteArray(const T* obj) {
        // A pointer member passes this check, but its address is copied, not what it points to.
        static_assert(std::is_trivially_copyable_v<T>, "only plain-data objects have a binary form");
        if (!obj) return std::nullopt;
        const std::string name = typeid(T).name();
        std::vector<uint8_t> bytes;
        bytes.reserve(4 + name.size() + sizeof(T));
        const uint32_t length = static_cast<uint32_t>(name.size());
        // Lowest byte first, the order Deserialize reads: a length of 300 gives 44, 1, 0, 0.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
        bytes.insert(bytes.end(), name.begin(), name.end());
        const auto* raw = reinterpret_cast<const uint8_t*>(obj);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return bytes;
    }

    template <class T>
    static std::optional<T> Deserialize(const std::vector<uint8_t>* bytes) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain-data objects have a binary form");
        if (!bytes) return std::nullopt;
        const std::string name = typeid(T).name();
        const size_t expected = 4 + name.size() + sizeof(T);
        uint32_t length = 0;
        if (bytes->size() >= 4)
            for (int i = 0; i < 4; ++i) length |= uint32_t{(*bytes)[i]} << (8 * i);
        // The size is compared first, so memcmp and the later copy stay inside the buffer; fewer
        // than four bytes fail here too.
        if (bytes->size() != expected || length != name.size() ||
            std::memcmp(bytes->data() + 4, name.data(), name.size()) != 0) {
            ReportWrongType(name);
            return std::nullopt;
        }
        std::array<uint8_t, sizeof(T)> raw;
        std::memcpy(raw.data(), bytes->data() + 4 + name.size(), sizeof(T));
        // Going through an array avoids reading T from a misaligned address and needs no default
        // constructor.
        return std::bit_cast<T>(raw);
    }

private:
    static void ReportWrongType(const std::string& expected);
};

}  // namespace QMX
