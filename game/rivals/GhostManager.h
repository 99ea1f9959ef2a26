#pragma once
// The recorder and library of ghost runs: a run is the pose of one object sampled at a fixed rate,
// with small numbered events (a 32-bit mask per sample) and key/value metadata on the samples.
//
//   GhostManager* g = GhostManager::Instance();
//   g->StartRecording(pos, rot);          // frame 0
//   g->Record(pos, rot);                  // each frame: writes at most one sample
//   g->RecordEvent(2); g->AddMetadata(7, 12);
//   g->FinishRecording("3");              // "Track_l3_g<n>", written off the frame
//   g->BuildFileNamesForLevel("3", GhostManager::CompareType::TIME);
//   std::shared_ptr<GhostManager::GhostData> run = g->GetAndRemoveGhostData(0);
//
// Ghost files are compact JSON, one per run. A run is written to the storage folder
// (`StorageFolder()`, the data folder's "GhostData/" unless set); the shipped ones are the text
// resources "GhostData/<name>" (content/GhostData/<name>.bytes). The library sees both as one
// folder: a name is looked for in the storage folder first, then among the shipped resources.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/object/Reflect.h"
#include "game/core/SceneSingleton.h"

namespace ZDGameplay {

class GhostManager : public ZDCore::Utils::SceneSingleton<GhostManager> {
public:
    struct Metadata {
        int key = 0;
        eng::Vector3 vector3Value;
        int integerValue = 0;
        float floatValue = 0.0f;

        Metadata() = default;
        Metadata(int k, eng::Vector3 v) : key(k), vector3Value(v) {}
        Metadata(int k, float f) : key(k), floatValue(f) {}
        Metadata(int k, int i) : key(k), integerValue(i) {}
        Metadata(int k, int i, float f, eng::Vector3 v) : key(k), vector3Value(v), integerValue(i), floatValue(f) {}
        bool operator==(const Metadata&) const = default;
    };

    struct Frame {
        eng::Vector3 position;
        eng::Quaternion rotation = eng::Quaternion::identity();
        int32_t events = 0;
        /// Absent (none) until the first entry is added; written as an empty array then.
        std::optional<std::vector<Metadata>> metadata;

        Frame() = default;
        Frame(eng::Vector3 p, eng::Quaternion r, int32_t e) : position(p), rotation(r), events(e) {}
        void Initialise() {
            if (!metadata) metadata.emplace();
        }
        void AddMetadata(const Metadata& m) {
            Initialise();
            metadata->push_back(m);
        }
        /// The frame's entries (an empty list when it has none).
        const std::vector<Metadata>& MetadataList() const;
    };

    struct GhostData {
        std::string m_fileName;
        float m_recordingTime = 0.0f;
        float m_frameRate = 30.0f;
        std::vector<Frame> m_frames;
    };

    enum class CompareType { TIME = 0, FRAMES = 1, RANDOM = 2 };

    /// Ascending recording time (fastest first).
    struct CompareByTime {
        bool operator()(const std::shared_ptr<GhostData>& a, const std::shared_ptr<GhostData>& b) const {
            return a->m_recordingTime < b->m_recordingTime;
        }
    };
    /// Descending frame count (longest first).
    struct CompareByFrames {
        bool operator()(const std::shared_ptr<GhostData>& a, const std::shared_ptr<GhostData>& b) const {
            return a->m_frames.size() > b->m_frames.size();
        }
    };

    void Init() override;
    void OnApplicationQuit() override;
    void Reflect(eng::FieldVisitor& v) override;

    // Recording.
    void StartRecording(eng::Vector3 position, eng::Quaternion rotation);
    void Record(eng::Vector3 position, eng::Quaternion targetRotation);
    void RecordEvent(int recordedEvent);
    void AddMetadata(int key, eng::Vector3 value);
    void AddMetadata(int key, float value);
    void AddMetadata(int key, int value);
    /// Writes a frame now with the events and metadata still waiting (none is due yet), so that what
    /// was recorded since the last sample is not lost when the recording finishes next.
    void WriteFinalFrame(eng::Vector3 position, eng::Quaternion rotation);
    void PauseRecording() { m_paused = true; }
    void ResumeRecording() { m_paused = false; }
    /// Ends the recording and saves it as the next ghost file of level `id`; returns the file's
    /// name, or "" when nothing was being recorded. The file is written off the frame.
    std::string FinishRecording(const std::string& id);
    /// As FinishRecording, written as `fileName` (replacing a file of that name).
    std::string FinishRecordingAs(const std::string& fileName);
    bool IsRecording() const { return m_record; }
    bool IsPaused() const { return m_paused; }
    /// The frames of the recording in progress (or of the last finished one).
    const std::vector<Frame>& RecordedFrames() const { return m_ghostDataList; }
    float FinishingTime() const { return m_finishingTime; }
    float FrameRate() const { return m_frameRate; }
    void SetFrameRate(float fps) { m_frameRate = fps > 0.0f ? fps : 30.0f; }

    // Library.
    int BuildFileNamesForLevel(const std::string& levelID, CompareType compareType);
    int GetNumLoadedRecordings() const { return static_cast<int>(m_loadedGhostFiles.size()); }
    std::shared_ptr<GhostData> GetGhostData(int index) const;
    std::shared_ptr<GhostData> GetAndRemoveGhostData(int index);
    /// One ghost file by name; none (logged) when it is missing or cannot be read.
    std::shared_ptr<GhostData> LoadGhostData(const std::string& fileName) { return RetrieveGhostData(fileName); }
    std::string NextFileName(const std::string& id) const { return GhostFileName(id, FileCount(id)); }
    int FileCount(const std::string& id) const;

    static std::string GhostFileName(const std::string& id, int ghostNum);
    /// The stored copy (or a write of it still under way) or the shipped resource exists.
    static bool GhostFileExists(const std::string& id, int ghostNum);
    static bool RubberBandingOnPlay();

    /// Where runs are written: the data folder's "GhostData/" unless set.
    static std::string StorageFolder();
    static void SetStorageFolder(std::string folder);
    /// Full path of the stored copy of `name`.
    static std::string StoredPath(const std::string& name);

    // The file format.
    static std::string ToJson(const GhostData& data);
    /// Fills `out` from ghost-file text; false with a reason in `error` when the text is not a
    /// ghost file (then `out` is left as it was).
    static bool FromJson(const std::string& text, GhostData& out, std::string* error);

    /// Tests and shutdown: waits for every write handed off to end.
    static void FlushWrites();

    float m_frameRate = 30.0f;
    bool m_useRubberBandingOnPlay = false;

private:
    std::shared_ptr<GhostData> RetrieveGhostData(const std::string& name) const;
    void SortFiles(CompareType compareType);
    std::string SaveGhostData(const std::string& id);
    std::string SaveAs(const std::string& fileName);
    void WriteFrame(eng::Vector3 position, eng::Quaternion rotation, int32_t mask);
    int32_t EncodeEvents();
    static double LevelTime();

    bool m_record = false;
    std::vector<int> m_pendingEvents;
    std::vector<Metadata> m_pendingMetadata;
    std::vector<Frame> m_ghostDataList;
    double m_nextFrameTime = 0.0;
    double m_frameDuration = 1.0 / 30.0;
    float m_finishingTime = -1.0f;
    double m_recordingStartTime = 0.0;
    std::vector<std::shared_ptr<GhostData>> m_loadedGhostFiles;
    bool m_paused = false;
};

}  // namespace ZDGameplay
