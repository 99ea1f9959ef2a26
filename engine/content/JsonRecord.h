#pragma once
// JSON text of plain records (any type with Reflect): members in Reflect order, compact or indented.
//
//   std::string text = JsonRecord::ToJson(run);
//   ContentReport problems;
//   if (!JsonRecord::FromJson(text, run, &problems)) Log::Warning(problems.ToString());
#include <string>
#include <string_view>

#include "engine/content/ContentError.h"
#include "engine/content/ReflectFn.h"

namespace eng {

class JsonRecord {
public:
    /// Compact when `indent` < 0, else pretty-printed with that many spaces.
    template <typename T>
    static std::string ToJson(const T& record, int indent = -1) {
        return Write(&ReflectThunk<T>, const_cast<T*>(&record), indent);
    }
    /// Fills the fields that the text gives; true when it had no problem. Problems go to `report`
    /// (or to the log when it is null), naming `file`. A text that is not JSON changes nothing.
    template <typename T>
    static bool FromJson(std::string_view text, T& record, ContentReport* report = nullptr,
                         const std::string& file = "JSON") {
        return Read(text, &ReflectThunk<T>, &record, report, file);
    }

    static std::string Write(ReflectFn reflect, void* instance, int indent = -1);
    static bool Read(std::string_view text, ReflectFn reflect, void* instance, ContentReport* report,
                     const std::string& file);
};

}  // namespace eng
