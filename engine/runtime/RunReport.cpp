#include "engine/runtime/RunReport.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {
struct State {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    std::vector<std::function<void()>> providers;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void RunReport::Set(const std::string& key, double value) { S().values[key] = value; }
void RunReport::Set(const std::string& key, int64_t value) { S().values[key] = value; }
void RunReport::Set(const std::string& key, const std::string& value) { S().values[key] = value; }

void RunReport::SetJson(const std::string& key, const std::string& json) {
    auto parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        Log::Error("run report: the value of '" + key + "' is not valid JSON");
        S().values[key] = json;
        return;
    }
    S().values[key] = std::move(parsed);
}

void RunReport::AddProvider(std::function<void()> provider) { S().providers.push_back(std::move(provider)); }

std::string RunReport::ToJson() {
    auto providers = S().providers;
    for (auto& p : providers) p();
    return S().values.dump(2);
}

bool RunReport::Write(const std::string& path) {
    std::string text = ToJson();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("cannot write the run report to '" + path + "'");
        return false;
    }
    out << text << "\n";
    return static_cast<bool>(out);
}

void RunReport::Clear() {
    S().values = nlohmann::ordered_json::object();
    S().providers.clear();
}

std::string RunReport::GetJson(const std::string& key) {
    auto it = S().values.find(key);
    return it == S().values.end() ? std::string() : it->dump();
}

}  // namespace eng
