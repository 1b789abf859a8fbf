#pragma once
// A preference key bound to a default value. Nothing is held in memory: every
// read goes to the store and every write is saved at once.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "framework/QPlayerPrefs.h"

namespace QMX {

namespace PrefsJson {
// The engine's JSON text of a value.
template <class T>
std::string Write(const T& value) {
    engine::SaveContext ctx;
    return engine::Codec<T>::Write(value, ctx).dump();
}
// The value read from JSON text; none (with the reason) when it does not read as a T.
template <class T>
std::optional<T> Read(const std::string& text, std::string* error = nullptr) {
    const engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "malformed JSON";
        return std::nullopt;
    }
    T value{};
    engine::LoadContext ctx;
    try {
        engine::Codec<T>::Read(j, value, ctx);
    } catch (const std::exception& e) {
        ctx.Error(e.what());
    }
    if (!ctx.ok()) {
        if (error) *error = ctx.errors.front();
        return std::nullopt;
    }
    return value;
}
// Read, or the fallback with a warning naming the key.
template <class T>
T ReadOr(const std::string& key, const std::string& text, const T& fallback) {
    std::string error;
    if (std::optional<T> v = Read<T>(text, &error)) return *v;
    engine::Debug::LogWarning("Preference " + key + " does not read back: " + error);
    return fallback;
}
}  // namespace PrefsJson

template <class T>
class CustomPP {
public:
    explicit CustomPP(std::string key_, T defaultValue_ = T{}) : key(std::move(key_)), defaultValue(std::move(defaultValue_)) {}
    virtual ~CustomPP() = default;

    // The stored value when the key exists, otherwise the default.
    T Value() const { return QPlayerPrefs::HasKey(key) ? GetValue() : defaultValue; }
    void set_Value(const T& value) { SetValue(value); }
    operator T() const { return Value(); }

    const std::string& Key() const { return key; }
    const T& DefaultValue() const { return defaultValue; }

protected:
    // Stored as the value's JSON text.
    virtual void SetValue(const T& value) { QPlayerPrefs::SetString(key, PrefsJson::Write(value)); }
    virtual T GetValue() const { return PrefsJson::ReadOr(key, QPlayerPrefs::GetString(key), defaultValue); }

    const std::string key;
    const T defaultValue;
};

class BoolPP : public CustomPP<bool> {
public:
    using CustomPP::CustomPP;

protected:
    void SetValue(const bool& value) override { QPlayerPrefs::SetBool(key, value); }
    bool GetValue() const override { return QPlayerPrefs::GetBool(key, false); }
};

class IntPP : public CustomPP<int> {
public:
    using CustomPP::CustomPP;

protected:
    void SetValue(const int& value) override { QPlayerPrefs::SetInt(key, value); }
    int GetValue() const override { return QPlayerPrefs::GetInt(key, defaultValue); }
};

class FloatPP : public CustomPP<float> {
public:
    using CustomPP::CustomPP;

protected:
    void SetValue(const float& value) override { QPlayerPrefs::SetFloat(key, value); }
    float GetValue() const override { return QPlayerPrefs::GetFloat(key, defaultValue); }
};

class LongPP : public CustomPP<int64_t> {
public:
    using CustomPP::CustomPP;

protected:
    void SetValue(const int64_t& value) override { QPlayerPrefs::SetLong(key, value); }
    int64_t GetValue() const override { return QPlayerPrefs::GetLong(key, 0); }
};

class UIntPP : public CustomPP<uint32_t> {
public:
    using CustomPP::CustomPP;

protected:
    void SetValue(const uint32_t& value) override { QPlayerPrefs::SetUInt(key, value); }
    uint32_t GetValue() const override { return QPlayerPrefs::GetUInt(key, 0); }
};

class StringPP : public CustomPP<std::string> {
public:
    using CustomPP::CustomPP;

protected:
    void SetValue(const std::string& value) override { QPlayerPrefs::SetString(key, value); }
    std::string GetValue() const override { return QPlayerPrefs::GetString(key, defaultValue); }
};

}  // namespace QMX
