/*
 * Holds a bucket's values as one JSON dictionary and turns it into stored text and back. Writing
 * serializes, packs with GZip, encodes as Base64 and wraps the result in a small JSON object;
 * reading undoes these steps in reverse. Set and Remove raise the changed mark, which stays up
 * until MarkSaved.
 */
#include "game/core/savedata/BucketBase.h"

#include "engine/base/Compression.h"
#include "engine/base/Log.h"
#include "engine/runtime/Application.h"

namespace ZDCore::SaveData {

void BucketBase::Register(KeyRegistry& registry, const std::string& key, BucketBase* bucket) {
    // The first bucket to register a key keeps it, so registration order decides the owner.
    if (registry.count(key)) {
        eng::Log::Warning("saved key '" + key + "' is already registered by bucket " + registry[key]->GetBucketKey());
        return;
    }
    registry[key] = bucket;
}

void BucketBase::Set(const std::string& fullKey, JsonValue value) {
    m_data.Set(fullKey, std::move(value));
    m_needsSaveToDisk = true;
}

bool BucketBase::Remove(const std::string& fullKey) {
    if (!m_data.Remove(fullKey)) return false;
    m_needsSaveToDisk = true;
    return true;
}

bool BucketBase::LoadFromText(const std::string& text, std::string* why) {
    // Emptied first, so that a failure below leaves no old values behind.
    m_data = JsonValue::MakeDictionary();
    if (text.empty()) return true;
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        else eng::Log::Warning("bucket " + GetBucketKey() + ": " + reason + "; starting empty");
        return false;
    };
    auto parsed = JsonValue::Parse(text);
    if (!parsed || !parsed->IsDictionary()) return fail("stored text is not a JSON object");
    const JsonValue* compressed = parsed->Find(KEY_COMPRESSED);
    // Only a Bool true selects unpacking; otherwise the parsed object is itself taken as the
    // values.
    if (compressed && compressed->GetType() == JsonValue::Type::Bool && compressed->AsBool()) {
        const JsonValue* data = parsed->Find(KEY_DATA);
        std::optional<std::vector<uint8_t>> gz;
        if (data && data->IsString()) gz = eng::Base64::Decode(data->AsString());
        // Each step runs only if the one before gave a value, so the checks below name the first
        // that failed. A missing data entry counts as not Base64.
        std::optional<std::string> json = gz ? eng::Compression::GUnzip(*gz, MAX_UNPACKED_BYTES) : std::nullopt;
        std::optional<JsonValue> inner = json ? JsonValue::Parse(*json) : std::nullopt;
        if (!gz) return fail("stored data is not Base64");
        if (!json) return fail("stored data is not GZip, or unpacks to more than " +
                               std::to_string(MAX_UNPACKED_BYTES >> 20) + " MiB");
        if (!inner || !inner->IsDictionary()) return fail("stored data does not unpack to a JSON object");
        m_data = std::move(*inner);
        return true;
    }
    m_data = std::move(*parsed);
    return true;
}

std::string BucketBase::ToStorageText() const {
    std::string plain = m_data.Serialize();
    auto gz = eng::Compression::GZip(plain);
    if (!gz) return plain;
    JsonValue wrapper = JsonValue::MakeDictionary();
    // LoadFromText does not read the version back.
    wrapper.Set(KEY_VERSION, eng::Application::Version());
    wrapper.Set(KEY_COMPRESSED, true);
    wrapper.Set(KEY_DATA, eng::Base64::Encode(*gz));
    return wrapper.Serialize();
}

}  // namespace ZDCore::SaveData
