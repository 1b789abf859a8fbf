#pragma once
// Hierarchical log prefix: ancestors' texts chained with ":" before the own text.
#include <string>
#include <string_view>

namespace QMX {

class QLogPrefix {
public:
    static constexpr std::string_view CHAIN_SEPARATOR = ":";

    explicit QLogPrefix(std::string localPrefix);
    // The parent is only read here: the full text is computed once.
    QLogPrefix(const QLogPrefix& parent, std::string localPrefix);

    const std::string& LocalPrefix() const { return m_localPrefix; }
    const QLogPrefix* Parent() const { return m_parent; }
    const std::string& Prefix() const { return m_prefix; }
    const std::string& ToString() const { return m_prefix; }

    static const QLogPrefix Empty;

private:
    std::string GeneratePrefix() const;

    std::string m_localPrefix;
    const QLogPrefix* m_parent = nullptr;
    std::string m_prefix;
};

inline const QLogPrefix QLogPrefix::Empty{std::string()};

}  // namespace QMX
