#pragma once
// The keychain: there is no keychain access on this platform.

namespace QMX {

class KeyChain {
public:
    KeyChain() = default;
};

}  // namespace QMX
