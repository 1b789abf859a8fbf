#pragma once
// Conversion between full paths and project paths starting with "Assets".
// The application's data folder is the resources folder.
#include <string>
#include <string_view>

namespace QMX {

class PathUtils {
public:
    static constexpr std::string_view ASSETS = "Assets";

    static std::string GetFullPath(std::string_view path);
    static std::string GetLocalPath(std::string_view path);

    static std::string DataPath();
};

}  // namespace QMX
