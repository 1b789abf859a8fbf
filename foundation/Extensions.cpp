/*
 * Parses through CSVParser, so a text that it rejects is logged and answered with the caller's
 * fallback.
 */
#include "foundation/Extensions.h"

#include "engine/Log.h"
#include "foundation/CSVParser.h"

float Extensions::TryParse(const std::string& text, float fallback) {
    float value = 0.f;
    if (CSVParser::TryParseFloat(text, value)) return value;
    engine::Debug::LogWarning("Unable to parse: " + text);
    return fallback;
}
