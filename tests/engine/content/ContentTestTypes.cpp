/*
 * Registers the test types, so that content files can name them and bind the listed Probe methods,
 * and builds the scratch folder that stands in as content root until its destructor puts the old
 * root back.
 */
#include "ContentTestTypes.h"

#include <atomic>
#include <unistd.h>

#include "engine/content/TypeRegistry.h"

namespace zdtest {

ZD_REGISTER_TYPE(TestConfig);
ZD_REGISTER_TYPE(OtherConfig);
ZD_REGISTER_TYPE(Tag3);
ZD_REGISTER_TYPE(Probe)
    .Method("Fire", &Probe::Fire)
    .Method("SetCount", &Probe::SetCount)
    .Method("Say", &Probe::Say);

ContentFolder::ContentFolder() {
    // The process id separates test processes running at once; the counter separates folders
    // within one process.
    static std::atomic<int> counter{0};
    namespace fs = std::filesystem;
    m_dir = (fs::temp_directory_path() / ("zd-content-test-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(counter++)))
                .string();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    // Must be read before SetContentRoot below replaces it.
    m_previous = eng::Resources::ContentRoot();
    Write("LayersAndTags.json",
          R"({"layers": ["Default", "UI", "Ground", "Walls"], "tags": ["Untagged", "Player", "Wall"]})");
    eng::Resources::SetContentRoot(m_dir);
}

ContentFolder::~ContentFolder() {
    eng::Resources::SetContentRoot(m_previous);
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

void ContentFolder::Write(const std::string& relativePath, const std::string& text) const {
    namespace fs = std::filesystem;
    fs::path p = fs::path(m_dir) / relativePath;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

}  // namespace zdtest
