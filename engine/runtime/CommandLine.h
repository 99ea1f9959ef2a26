#pragma once
// The app's flags. Subsystems declare theirs before parsing; values are read by name.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class CommandLine {
public:
    /// Checks a flag's value: returns what is wrong with it, or an empty string when it is fine.
    using Validator = std::function<std::string(const std::string& value)>;

    /// Declares `--name` (with a value when takesValue). Declaring twice keeps the first.
    /// A validator makes a bad value a parse error, so the app refuses it before it starts.
    static void Define(const std::string& name, bool takesValue, const std::string& help,
                       const std::string& valueName = "VALUE", Validator validate = {});
    /// Parses argv; on an unknown flag, a missing value or a value its validator refuses returns
    /// false with `error` set.
    static bool Parse(int argc, const char* const* argv, std::string& error);
    static void Clear();
    static bool Has(const std::string& name);
    /// The last value given for the flag.
    static std::optional<std::string> Get(const std::string& name);
    /// Every value given for a repeatable flag, in order.
    static std::vector<std::string> GetAll(const std::string& name);
    /// Flags in the order they were given: (name, value) pairs (value empty for switches).
    static const std::vector<std::pair<std::string, std::string>>& Given();
    /// Positional arguments after the flags they follow.
    static const std::vector<std::string>& Positional();
    static std::string Usage(const std::string& program);
    /// Parses a number; false when the text is not entirely one.
    static bool ToInt(const std::string& text, long long& out);
    /// Sizes written "WxH" or "WxHxD": `count` whole numbers of at most nine digits each (no sign,
    /// no spaces) joined by 'x'. False for anything else, so no value can wrap.
    static bool ToDimensions(const std::string& text, int count, std::vector<int>& out);
    static bool ToFloat(const std::string& text, double& out);
};

}  // namespace eng
