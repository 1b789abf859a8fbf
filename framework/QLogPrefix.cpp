/*
 * Builds each prefix's full text once, at construction, by walking up its parents.
 */
#include "framework/QLogPrefix.h"

namespace QMX {

QLogPrefix::QLogPrefix(std::string localPrefix) : m_localPrefix(std::move(localPrefix)) { m_prefix = GeneratePrefix(); }

QLogPrefix::QLogPrefix(const QLogPrefix& parent, std::string localPrefix)
    : m_localPrefix(std::move(localPrefix)), m_parent(&parent) {
    m_prefix = GeneratePrefix();
}

std::string QLogPrefix::GeneratePrefix() const {
    std::string text;
    // Each ancestor goes in front: for "C" under "B" under "A", the text grows from "B:" to "A:B:"
    // and ends as "A:B:C".
    for (const QLogPrefix* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        text.insert(0, ancestor->m_localPrefix + std::string(CHAIN_SEPARATOR));
    return text + m_localPrefix;
}

}  // namespace QMX
