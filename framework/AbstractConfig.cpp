/*
 * Applies JSON to a configuration object in steps: object references are stripped, the current
 * fields are saved, the text is read over them, and a failed read puts the saved fields back.
 * After a good read the subclass validates its fields before listeners hear of the change.
 */
#include "framework/AbstractConfig.h"

#include <regex>
#include <stdexcept>

#include "framework/ActionExtensionMethods.h"
#include "framework/QLog.h"

namespace QMX {

const QLogPrefix AbstractConfig::logPrefix{"AbstractConfig"};

void AbstractConfig::Reflect(engine::TypeBuilder<AbstractConfig>& b) { b.field("configId", &AbstractConfig::configId); }
ENGINE_REGISTER(AbstractConfig);

std::string AbstractConfig::TypeName() const {
    const engine::TypeInfo* type = GetTypeInfo();
    return type ? type->name : std::string("AbstractConfig");
}

void AbstractConfig::OnEnable() {
    if (configId.empty()) configId = TypeName();
}

std::string AbstractConfig::RemoveObjectReferences(const std::string& json) {
    // Text without references returns untouched, so its genuinely empty arrays survive the last
    // pattern below.
    if (json.find("\"instanceID\"") == std::string::npos) return json;
    static const std::regex namedReference(R"(,"\w+":\{"instanceID":\w+\})");
    static const std::regex laterInArray(R"(,\{"instanceID":\w+\})");
    static const std::regex anyReference(R"(\{"instanceID":\w+\})");
    static const std::regex emptyArray(R"(,"\w+":\[\])");
    // The patterns that include a leading comma run first, so no stray comma stays behind.
    // {"a":1,"c":[{"instanceID":6},{"instanceID":7}]} loses the second element, then the first,
    // then the emptied "c", leaving {"a":1}.
    std::string text = std::regex_replace(json, namedReference, "");
    text = std::regex_replace(text, laterInArray, "");
    text = std::regex_replace(text, anyReference, "");
    return std::regex_replace(text, emptyArray, "");
}

void AbstractConfig::ApplyJson(const std::string& json) {
    if (json.empty()) return;
    const auto report = [this](const std::string& what) {
        QLog::LogError(logPrefix, "Problem with parsing Json for config " + TypeName() + " type\n" + what);
    };

    const engine::TypeInfo* type = GetTypeInfo();
    if (!type) {
        report("type not registered");
        return;
    }
    engine::SaveContext saveContext;
    const engine::Json before = type->WriteFields(this, saveContext);
    try {
        std::string error;
        if (!engine::JsonUtility::FromJsonOverwrite(RemoveObjectReferences(json), this, &error))
            throw std::runtime_error(error);
    } catch (const std::exception& e) {
        // Put back every field a partial read may have changed.
        engine::LoadContext restore;
        type->ReadFields(this, before, restore);
        restore.RunFixups();
        report(e.what());
        return;
    }

    // The new values are already in place here: an exception from validation or a listener is
    // logged, but the fields are not rolled back.
    try {
        QLog::Log(logPrefix, "Json applied to config: " + configId + ".");
        ValidateConfig();
        ActionExtensionMethods::Dispatch(OnChanged, this);
    } catch (const std::exception& e) {
        report(e.what());
    }
}

}  // namespace QMX
