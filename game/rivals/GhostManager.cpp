/*
 * Samples an object's pose at a fixed rate, saves the run as JSON and loads saved runs back into a
 * sortable list. StartRecording writes frame 0, Record adds frames as they fall due, and
 * FinishRecording hands a copy of the run to GhostFileWriter. Events and metadata wait in member
 * lists until the next frame takes them. In the other direction, BuildFileNamesForLevel counts the
 * numbered files of a level, RetrieveGhostData loads and parses each one, and SortFiles orders the
 * result.
 */
#include "game/rivals/GhostManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/runtime/Application.h"
#include "game/core/savedata/JsonValue.h"
#include "game/rivals/GhostFileWriter.h"

namespace ZDGameplay {
namespace fs = std::filesystem;
using ZDCore::SaveData::JsonValue;

namespace {

constexpr const char* LOG_CONTEXT = "GhostManager";

std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}
std::string& FolderSetting() {
    static std::string folder;
    return folder;
}

// Shortest text that reads back as the same float; whole values without a fraction.
void PutFloat(std::string& out, float f) {
    // JSON has no text for infinity or NaN, so both are written as 0.
    if (!std::isfinite(f)) f = 0.0f;
    if (f == 0.0f) {
        out += '0';
        return;
    }
    char buf[32];
    // The 1e7 bound keeps the cast within int range; 30.0f comes out as "30".
    if (f == std::trunc(f) && std::fabs(f) < 1e7f) {
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(f));
        out += buf;
        return;
    }
    // Six digits are tried first, and %g drops trailing zeros, so 0.1f gives "0.1". Nine
    // significant digits are enough to restore any float, so the loop ends with a text that reads
    // back exactly.
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    out += buf;
}

void PutVector(std::string& out, const eng::Vector3& v) {
    out += "{\"x\":";
    PutFloat(out, v.x);
    out += ",\"y\":";
    PutFloat(out, v.y);
    out += ",\"z\":";
    PutFloat(out, v.z);
    out += '}';
}

void PutString(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

bool ReadFloat(const JsonValue* v, float& out) {
    if (!v || !v->IsNumber()) return false;
    out = v->AsFloat();
    return std::isfinite(out);
}

bool ReadVector(const JsonValue* v, eng::Vector3& out) {
    if (!v || !v->IsDictionary()) return false;
    // Stops at the first bad component, so out can be half filled when this returns false. Callers
    // must drop it then, as FromJson does by parsing into a local.
    return ReadFloat(v->Find("x"), out.x) && ReadFloat(v->Find("y"), out.y) && ReadFloat(v->Find("z"), out.z);
}

bool ReadQuaternion(const JsonValue* v, eng::Quaternion& out) {
    if (!v || !v->IsDictionary()) return false;
    return ReadFloat(v->Find("x"), out.x) && ReadFloat(v->Find("y"), out.y) && ReadFloat(v->Find("z"), out.z) &&
           ReadFloat(v->Find("w"), out.w);
}

// The event mask as the file keeps it: a signed 32-bit value (an unsigned one is taken as its bits).
bool ReadMask(const JsonValue* v, int32_t& out) {
    if (!v || !v->IsInteger()) return false;
    const int64_t n = v->AsLong();
    // Accepts both spellings of a mask with bit 31 set: 2147483648 and -2147483648 end up as the
    // same bits. Anything outside the two 32-bit ranges is refused rather than cut down.
    if (n < INT32_MIN || n > UINT32_MAX) return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(n));
    return true;
}

bool ReadInt(const JsonValue* v, int& out) {
    if (!v || !v->IsNumber()) return false;
    out = v->AsInt();
    return true;
}

}  // namespace

const std::vector<GhostManager::Metadata>& GhostManager::Frame::MetadataList() const {
    // One shared empty list, so that the returned reference stays valid for frames without
    // metadata.
    static const std::vector<Metadata> none;
    return metadata ? *metadata : none;
}

void GhostManager::Init() {
    m_record = false;
}

void GhostManager::OnApplicationQuit() {
    SceneSingleton<GhostManager>::OnApplicationQuit();
    FlushWrites();  // a run finished in the last frame still reaches its file
}

void GhostManager::Reflect(eng::FieldVisitor& v) {
    v.Field("m_frameRate", m_frameRate);
    v.Field("m_useRubberBandingOnPlay", m_useRubberBandingOnPlay);
}

double GhostManager::LevelTime() {
    return eng::Time::GameTimeAsDouble();
}

// ---- recording -------------------------------------------------------------------------------

void GhostManager::StartRecording(eng::Vector3 position, eng::Quaternion rotation) {
    // Also drops the frames of the last finished run, which RecordedFrames still returned until
    // now.
    m_ghostDataList = {};
    m_pendingEvents = {};
    m_pendingMetadata = {};
    // m_frameRate is public and reflected, so it can hold a value that SetFrameRate never checked.
    // The negated comparison also catches NaN; the division below needs a finite rate above zero.
    if (!(m_frameRate > 0.0f) || !std::isfinite(m_frameRate)) m_frameRate = 30.0f;
    m_frameDuration = 1.0 / static_cast<double>(m_frameRate);
    WriteFrame(position, rotation, 0);
    m_record = true;
    m_nextFrameTime = m_frameDuration;
    m_recordingStartTime = LevelTime();
}

void GhostManager::Record(eng::Vector3 position, eng::Quaternion targetRotation) {
    if (!m_record || m_paused) return;
    const double elapsed = LevelTime() - m_recordingStartTime;
    // At most one frame is written per call, and the due time moves on by one step instead of
    // jumping to the present, so small delays do not add up. At 10 frames a second, with elapsed
    // near 0.35 and the next frame due at 0.1, this call and the two after it each write a frame,
    // and then 0.4 is awaited.
    if (elapsed > m_nextFrameTime) {
        WriteFrame(position, targetRotation, EncodeEvents());
        m_nextFrameTime += m_frameDuration;
    }
}

void GhostManager::WriteFinalFrame(eng::Vector3 position, eng::Quaternion rotation) {
    if (!m_record || (m_pendingEvents.empty() && m_pendingMetadata.empty())) return;
    WriteFrame(position, rotation, EncodeEvents());
    // The extra frame takes the place of the next regular sample, so the due time moves on as it
    // does in Record.
    m_nextFrameTime += m_frameDuration;
}

void GhostManager::RecordEvent(int recordedEvent) {
    // Only m_record is checked, so events that arrive during a pause are kept for the next frame
    // written.
    if (m_record) m_pendingEvents.push_back(recordedEvent);
}

void GhostManager::AddMetadata(int key, eng::Vector3 value) {
    if (m_record) m_pendingMetadata.emplace_back(key, value);
}
void GhostManager::AddMetadata(int key, float value) {
    if (m_record) m_pendingMetadata.emplace_back(key, value);
}
void GhostManager::AddMetadata(int key, int value) {
    if (m_record) m_pendingMetadata.emplace_back(key, value);
}

void GhostManager::WriteFrame(eng::Vector3 position, eng::Quaternion rotation, int32_t mask) {
    Frame frame(position, rotation, mask);
    // The waiting metadata belongs to the first frame written after it was added. Clearing the
    // list here keeps it off the following frames.
    for (const Metadata& m : m_pendingMetadata) frame.AddMetadata(m);
    m_pendingMetadata.clear();
    m_ghostDataList.push_back(std::move(frame));
}

int32_t GhostManager::EncodeEvents() {
    uint32_t mask = 0;
    // Each event number sets one bit: events 2 and 5 give 4 + 32 = 36. Repeats within one sample
    // collapse into a single bit, and the & 31 keeps the shift inside the word, so 34 shares bit
    // 2.
    for (int e : m_pendingEvents) mask |= 1u << (static_cast<unsigned>(e) & 31u);
    m_pendingEvents.clear();
    return static_cast<int32_t>(mask);
}

std::string GhostManager::FinishRecording(const std::string& id) {
    // The next free name is looked up only when there is something to save, as the search probes
    // files one by one.
    return m_record ? FinishRecordingAs(NextFileName(id)) : std::string();
}

std::string GhostManager::FinishRecordingAs(const std::string& fileName) {
    if (!m_record) return {};
    // Has to be set before SaveAs, which copies it into the file as the recording time.
    m_finishingTime = static_cast<float>(LevelTime() - m_recordingStartTime);
    std::string name = SaveAs(fileName);
    m_record = false;
    return name;
}

std::string GhostManager::SaveGhostData(const std::string& id) {
    return SaveAs(NextFileName(id));
}

std::string GhostManager::SaveAs(const std::string& fileName) {
    auto data = std::make_shared<GhostData>();
    data->m_recordingTime = m_finishingTime;
    data->m_frameRate = m_frameRate;
    // A copy, so that the writer's thread never touches the live list: the next StartRecording may
    // clear it while the file is still being written.
    data->m_frames = m_ghostDataList;
    data->m_fileName = fileName;
    const std::string folder = StorageFolder();
    const std::string path = StoredPath(data->m_fileName);
    eng::Log::Info("ghost file: " + path, LOG_CONTEXT);
    // Serialising and writing happen on the writer's thread; the name counts as taken meanwhile.
    GhostFileWriter::Submit(data->m_fileName, [data, folder, path] {
        std::error_code ec;
        fs::create_directories(folder, ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (ec || !out) {
            const std::string why = ec ? ec.message() : std::string("cannot open '") + path + "'";
            eng::Log::Error(why + "\n Cannot create file.", LOG_CONTEXT);
            return;
        }
        const std::string text = ToJson(*data);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes what is still buffered, and a failure there shows only in the stream
        // state, hence the check after it.
        out.close();
        if (!out) eng::Log::Error("writing '" + path + "' failed\n Cannot write to file.", LOG_CONTEXT);
    });
    // The name is returned without waiting for the writer's thread, so a failed write is reported
    // only in the log.
    return data->m_fileName;
}

// ---- library ---------------------------------------------------------------------------------

std::string GhostManager::GhostFileName(const std::string& id, int ghostNum) {
    std::string name = "Track_l" + id + "_g" + std::to_string(ghostNum);
    eng::Log::Info("ghost name: " + name, LOG_CONTEXT);
    return name;
}

bool GhostManager::GhostFileExists(const std::string& id, int ghostNum) {
    const std::string name = "Track_l" + id + "_g" + std::to_string(ghostNum);
    const std::string resource = "GhostData/" + name;
    eng::Log::Info("ghost exists? " + resource, LOG_CONTEXT);
    std::error_code ec;
    // The pending check comes first on purpose. A name leaves the pending set only after its job
    // has run, so a run that finishes writing between the two checks is still found on disk.
    // Without the check, a run still in the queue could have its number given out again.
    if (GhostFileWriter::IsPending(name) || fs::is_regular_file(StoredPath(name), ec)) return true;
    return eng::Resources::Exists(resource);
}

int GhostManager::FileCount(const std::string& id) const {
    // Counts from 0 up to the first missing number: with files 0, 1 and 3 the result is 2.
    // NextFileName therefore picks _g2 and never overwrites an existing run.
    int n = 0;
    while (GhostFileExists(id, n)) ++n;
    return n;
}

bool GhostManager::RubberBandingOnPlay() {
    // Exist is asked first, so without a manager in the scene the answer is false and Instance is
    // not touched.
    return Exist() && Instance()->m_useRubberBandingOnPlay;
}

std::string GhostManager::StorageFolder() {
    // Returns a copy made under the lock, as another caller may replace the setting at any moment.
    std::lock_guard<std::mutex> lock(FolderMutex());
    if (!FolderSetting().empty()) return FolderSetting();
    return (fs::path(eng::Application::PersistentDataPath()) / "GhostData").string() + "/";
}

void GhostManager::SetStorageFolder(std::string folder) {
    // StoredPath joins folder and name by plain concatenation, so the slash must be there. An
    // empty folder is left empty, which brings back the default.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::lock_guard<std::mutex> lock(FolderMutex());
    FolderSetting() = std::move(folder);
}

std::string GhostManager::StoredPath(const std::string& name) {
    return StorageFolder() + name + ".bytes";
}

std::shared_ptr<GhostManager::GhostData> GhostManager::RetrieveGhostData(const std::string& name) const {
    std::string text, where;
    std::error_code ec;
    const std::string stored = StoredPath(name);
    // Flush waits for the whole queue and not just this name, so the call can block the caller for
    // a while.
    if (GhostFileWriter::IsPending(name)) GhostFileWriter::Flush();  // a run written a moment ago
    // A stored copy hides a shipped one of the same name, even when it is damaged: a read or parse
    // failure below returns null and does not fall back to the resource.
    if (fs::is_regular_file(stored, ec)) {
        std::ifstream in(stored, std::ios::binary);
        std::ostringstream buf;
        buf << in.rdbuf();
        if (!in) {
            eng::Log::Error("reading '" + stored + "' failed\n Cannot open file.", LOG_CONTEXT);
            return nullptr;
        }
        text = buf.str();
        where = stored;
    } else if (eng::TextAsset* asset = eng::Resources::LoadText("GhostData/" + name)) {
        text = asset->Text();
        where = "GhostData/" + name;
    } else {
        eng::Log::Error("no ghost file '" + name + "'\n Cannot open file.", LOG_CONTEXT);
        return nullptr;
    }
    auto data = std::make_shared<GhostData>();
    std::string error;
    if (!FromJson(text, *data, &error)) {
        eng::Log::Error(where + ": " + error + "\n Cannot open file.", LOG_CONTEXT);
        return nullptr;
    }
    return data;
}

int GhostManager::BuildFileNamesForLevel(const std::string& levelID, CompareType compareType) {
    const int n = FileCount(levelID);
    // Runs that fail to load are left out, so the returned count can be below the number of files,
    // and an index in this list need not match the number in the file name.
    m_loadedGhostFiles = {};
    for (int k = 0; k < n; ++k)
        if (auto data = RetrieveGhostData(GhostFileName(levelID, k))) m_loadedGhostFiles.push_back(std::move(data));
    SortFiles(compareType);
    return static_cast<int>(m_loadedGhostFiles.size());
}

void GhostManager::SortFiles(CompareType compareType) {
    auto& list = m_loadedGhostFiles;
    switch (compareType) {
        // std::sort is not stable, so runs with equal times may land in any order among
        // themselves; the same goes for equal frame counts.
        case CompareType::TIME: std::sort(list.begin(), list.end(), CompareByTime{}); break;
        case CompareType::FRAMES: std::sort(list.begin(), list.end(), CompareByFrames{}); break;
        case CompareType::RANDOM:
            // A shuffle from the back: each round fixes position i - 1 by swapping it with a
            // random one. It relies on Range(0, i) staying below i, as r is used directly as an
            // index. Lists of zero or one run skip the loop.
            for (int i = static_cast<int>(list.size()); i >= 2; --i) {
                const int r = eng::Random::Range(0, i);
                std::swap(list[static_cast<size_t>(i - 1)], list[static_cast<size_t>(r)]);
            }
            break;
        default: break;  // load order stays
    }
}

std::shared_ptr<GhostManager::GhostData> GhostManager::GetGhostData(int index) const {
    if (index < 0 || index >= GetNumLoadedRecordings()) return nullptr;
    return m_loadedGhostFiles[static_cast<size_t>(index)];
}

std::shared_ptr<GhostManager::GhostData> GhostManager::GetAndRemoveGhostData(int index) {
    auto data = GetGhostData(index);
    // Later entries move down by one, so indices held from before the call are stale. The returned
    // pointer keeps the run alive after it leaves the list.
    if (data) m_loadedGhostFiles.erase(m_loadedGhostFiles.begin() + index);
    return data;
}

void GhostManager::FlushWrites() {
    GhostFileWriter::Flush();
}

// ---- the file format -------------------------------------------------------------------------

std::string GhostManager::ToJson(const GhostData& data) {
    std::string out;
    // A rough size per frame that spares regrowth while appending; longer text still fits, as the
    // string grows.
    out.reserve(64 + data.m_frames.size() * 112);
    out += "{\"m_fileName\":";
    PutString(out, data.m_fileName);
    out += ",\"m_recordingTime\":";
    PutFloat(out, data.m_recordingTime);
    out += ",\"m_frameRate\":";
    PutFloat(out, data.m_frameRate);
    out += ",\"m_frames\":[";
    // Wide enough for any 32-bit integer, which needs at most 11 characters and the terminator.
    char buf[24];
    for (size_t i = 0; i < data.m_frames.size(); ++i) {
        const Frame& f = data.m_frames[i];
        if (i) out += ',';
        out += "{\"position\":";
        PutVector(out, f.position);
        out += ",\"rotation\":{\"x\":";
        PutFloat(out, f.rotation.x);
        out += ",\"y\":";
        PutFloat(out, f.rotation.y);
        out += ",\"z\":";
        PutFloat(out, f.rotation.z);
        out += ",\"w\":";
        PutFloat(out, f.rotation.w);
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(f.events));
        out += "},\"events\":";
        out += buf;
        out += ",\"metadata\":[";
        // A frame without metadata gets an empty array. Each entry carries all three value fields,
        // with zeros for those not set, because the file does not say which one was meant.
        const auto& list = f.MetadataList();
        for (size_t m = 0; m < list.size(); ++m) {
            if (m) out += ',';
            std::snprintf(buf, sizeof buf, "%d", list[m].key);
            out += "{\"key\":";
            out += buf;
            out += ",\"vector3Value\":";
            PutVector(out, list[m].vector3Value);
            std::snprintf(buf, sizeof buf, "%d", list[m].integerValue);
            out += ",\"integerValue\":";
            out += buf;
            out += ",\"floatValue\":";
            PutFloat(out, list[m].floatValue);
            out += '}';
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

bool GhostManager::FromJson(const std::string& text, GhostData& out, std::string* error) {
    // Stores the reason, if the caller asked for one, and returns false, so each check below can
    // reject the text in one statement.
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::optional<JsonValue> doc = JsonValue::Parse(text);
    if (!doc) return fail("not valid JSON (truncated or damaged)");
    if (!doc->IsDictionary()) return fail("not a ghost run: the text is not a JSON object");
    // Everything is parsed into this local and moved to out only at the very end, which is what
    // leaves out unchanged on failure.
    GhostData data;
    // The name is optional and stays empty if absent, whereas time, rate and frames are required.
    if (const JsonValue* name = doc->Find("m_fileName"); name && name->IsString()) data.m_fileName = name->AsString();
    if (!ReadFloat(doc->Find("m_recordingTime"), data.m_recordingTime) || data.m_recordingTime < 0.0f)
        return fail("\"m_recordingTime\" is missing or not a length of time");
    if (!ReadFloat(doc->Find("m_frameRate"), data.m_frameRate) || !(data.m_frameRate > 0.0f))
        return fail("\"m_frameRate\" is missing or not a positive number");
    const JsonValue* frames = doc->Find("m_frames");
    if (!frames || !frames->IsList()) return fail("\"m_frames\" is missing or not an array");
    data.m_frames.reserve(frames->AsList().size());
    for (size_t i = 0; i < frames->AsList().size(); ++i) {
        const JsonValue& f = frames->AsList()[i];
        const std::string at = "frame " + std::to_string(i) + ": ";
        if (!f.IsDictionary()) return fail(at + "not an object");
        Frame frame;
        if (!ReadVector(f.Find("position"), frame.position)) return fail(at + "\"position\" is not {x, y, z}");
        if (!ReadQuaternion(f.Find("rotation"), frame.rotation)) return fail(at + "\"rotation\" is not {x, y, z, w}");
        // Position, rotation and events are required in each frame; one bad frame rejects the
        // whole run, and its index goes into the reason.
        if (!ReadMask(f.Find("events"), frame.events)) return fail(at + "\"events\" is not a 32-bit integer");
        if (const JsonValue* meta = f.Find("metadata")) {
            if (!meta->IsList()) return fail(at + "\"metadata\" is not an array");
            for (const JsonValue& m : meta->AsList()) {
                Metadata entry;
                if (!m.IsDictionary() || !ReadInt(m.Find("key"), entry.key)) return fail(at + "a metadata entry has no \"key\"");
                // An entry needs its key, but value fields may be missing and then keep their zero
                // defaults. A field that is present must have the right type.
                if (const JsonValue* v = m.Find("vector3Value"); v && !ReadVector(v, entry.vector3Value))
                    return fail(at + "a metadata \"vector3Value\" is not {x, y, z}");
                if (const JsonValue* v = m.Find("integerValue"); v && !ReadInt(v, entry.integerValue))
                    return fail(at + "a metadata \"integerValue\" is not a number");
                if (const JsonValue* v = m.Find("floatValue"); v && !ReadFloat(v, entry.floatValue))
                    return fail(at + "a metadata \"floatValue\" is not a number");
                frame.AddMetadata(entry);
            }
            // Keeps an empty array equal to a missing one: the optional stays absent, and
            // GhostPlayer then passes a null metadata pointer to the controller.
            if (meta->AsList().empty()) frame.metadata.reset();
        }
        data.m_frames.push_back(std::move(frame));
    }
    out = std::move(data);
    return true;
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::GhostManager);
