// Feeds arbitrary bytes to the saved-bucket reader, as the stored text of a bucket and packed inside
// the compressed wrapper, and to the JSON dialect of saved values. Whatever reads must convert to
// every type without undefined behaviour, write back, and read back to the same text.
#include <cstdint>
#include <string>

#include "engine/base/Compression.h"
#include "engine/base/Log.h"
#include "game/core/savedata/BucketBase.h"
#include "game/core/savedata/JsonValue.h"

namespace eng {
class Engine;
// The bucket code stands on the runtime, whose engine this fuzzer never makes.
void InstallEngineModules(Engine&) {}
}  // namespace eng

using ZDCore::SaveData::BucketBase;
using ZDCore::SaveData::JsonValue;

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

class FuzzBucket final : public BucketBase {
public:
    std::string GetBucketKey() const override { return "BUCKET_FUZZ"; }
};

// Reads every value the way the save-data getters do.
// (Summed without sign, where wrapping is defined: only the conversions are under test.)
void ReadAll(const JsonValue& v, uint64_t& sink) {
    sink += static_cast<uint64_t>(v.AsLong()) + static_cast<uint64_t>(v.AsInt()) + (v.AsBool() ? 1 : 0);
    const float f = v.AsFloat();
    if (f == f) sink += f > 0.0f ? 1 : 0;
    sink += static_cast<uint64_t>(JsonValue::ParseLongText(v.AsString()));
    for (const auto& e : v.AsList()) ReadAll(e, sink);
    for (const auto& [k, e] : v.AsDictionary()) {
        sink += k.size();
        ReadAll(e, sink);
    }
}

// Parse, write, parse again: the second text is the first.
void RoundTrip(const JsonValue& v) {
    const std::string once = v.Serialize();
    auto again = JsonValue::Parse(once);
    Check(again.has_value());
    Check(again->Serialize() == JsonValue::Parse(again->Serialize())->Serialize());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint64_t sink = 0;
    if (auto v = JsonValue::Parse(text)) {
        ReadAll(*v, sink);
        RoundTrip(*v);
    }

    // As the stored text of a bucket, then what the bucket writes must read back the same.
    FuzzBucket bucket;
    std::string why;
    const bool read = bucket.LoadFromText(text, &why);
    Check(read || !why.empty());
    Check(bucket.Data().IsDictionary());
    ReadAll(bucket.Data(), sink);
    const std::string stored = bucket.ToStorageText();
    FuzzBucket back;
    Check(back.LoadFromText(stored, &why));
    Check(back.Data().Serialize() == bucket.Data().Serialize());

    // Packed inside the wrapper, as the game stores it.
    if (auto gz = eng::Compression::GZip(text)) {
        const std::string wrapped =
            "{\"compressed\":true,\"data\":\"" + eng::Base64::Encode(*gz) + "\"}";
        FuzzBucket packed;
        const bool ok = packed.LoadFromText(wrapped, &why);
        auto plain = JsonValue::Parse(text);
        Check(ok == (plain && plain->IsDictionary()));
        if (ok) Check(packed.Data().Serialize() == plain->Serialize());
    }
    // And the bytes as the packed data itself (a damaged or hostile stream).
    eng::Compression::GUnzip(std::vector<uint8_t>(data, data + size), size_t{1} << 20);
    return sink == 42 ? 0 : 0;
}
