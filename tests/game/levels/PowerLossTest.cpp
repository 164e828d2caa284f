// Power cut at every step of the level list's and the preference store's saves, on a simulated
// disk that keeps, drops or garbles each write not yet synced: the next start loads the last
// acknowledged generation or the one being saved. The same check run against disks that ignore
// the file's sync, ignore the folder's sync, or overwrite files in place must catch each fault.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PreferenceStore.h"
#include "game/levels/FileUtils.h"
#include "tests/game/levels/FixtureRecords.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum class Fault { None, NoFileSync, NoFolderSync, InPlace };

// One folder of files as a disk sees them: what the page cache holds and what would survive a
// power cut. Names are whole paths.
struct Disk {
    struct Inode {
        std::string data, durable;
    };
    Fault fault = Fault::None;
    std::vector<Inode> inodes;
    std::map<std::string, int> names, durableNames;
    std::map<int, int> fds; // descriptor -> inode (-1: the folder)
    int nextFd = 1000;
    int steps = 0, cutAt = -1;
    bool cut = false;

    // Each change is a step; from the cut on, every call fails.
    bool Step() {
        if (cut || steps++ == cutAt) {
            cut = true;
            errno = EIO;
            return false;
        }
        return true;
    }
    void SyncAll() {
        durableNames = names;
        for (Inode& i : inodes)
            i.durable = i.data;
    }
};

Disk* disk = nullptr;

int Open(const char* path, int flags, mode_t) {
    if (!disk->Step()) return -1;
    if (flags & O_DIRECTORY) return disk->fds[disk->nextFd] = -1, disk->nextFd++;
    auto it = disk->names.find(path);
    if (it != disk->names.end() && (flags & O_CREAT) && (flags & O_EXCL)) return errno = EEXIST, -1;
    if (it == disk->names.end()) {
        if (!(flags & O_CREAT)) return errno = ENOENT, -1;
        disk->inodes.emplace_back();
        it = disk->names.emplace(path, static_cast<int>(disk->inodes.size()) - 1).first;
    }
    if (flags & O_TRUNC) disk->inodes[static_cast<std::size_t>(it->second)].data.clear();
    disk->fds[disk->nextFd] = it->second;
    return disk->nextFd++;
}

ssize_t Write(int fd, const void* data, size_t size) {
    if (!disk->Step()) return -1;
    disk->inodes[static_cast<std::size_t>(disk->fds.at(fd))].data.append(
        static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
}

int Fsync(int fd) {
    if (!disk->Step()) return -1;
    const int inode = disk->fds.at(fd);
    if (inode < 0) {
        if (disk->fault != Fault::NoFolderSync) disk->durableNames = disk->names;
    } else if (disk->fault != Fault::NoFileSync) {
        auto& i = disk->inodes[static_cast<std::size_t>(inode)];
        i.durable = i.data;
    }
    return 0;
}

int Close(int fd) {
    disk->fds.erase(fd);
    return 0;
}

int Link(const char* from, const char* to) {
    if (!disk->Step()) return -1;
    if (!disk->names.count(from)) return errno = ENOENT, -1;
    if (disk->names.count(to)) return errno = EEXIST, -1;
    disk->names[to] = disk->names[from];
    return 0;
}

int Rename(const char* from, const char* to) {
    if (!disk->Step()) return -1;
    auto it = disk->names.find(from);
    if (it == disk->names.end()) return errno = ENOENT, -1;
    auto target = disk->names.find(to);
    if (disk->fault == Fault::InPlace && target != disk->names.end()) {
        // The new bytes go into the file that is there, not beside it.
        disk->inodes[static_cast<std::size_t>(target->second)].data =
            disk->inodes[static_cast<std::size_t>(it->second)].data;
    } else {
        disk->names[to] = it->second;
    }
    disk->names.erase(from);
    return 0;
}

int Unlink(const char* path) {
    if (!disk->Step()) return -1;
    return disk->names.erase(path) ? 0 : (errno = ENOENT, -1);
}

int Lstat(const char* path, struct stat* info) {
    if (!disk->names.count(path)) return errno = ENOENT, -1;
    *info = {};
    info->st_mode = S_IFREG | 0644;
    return 0;
}

const engine::FileCalls kSimulated{Open, Write, Fsync, Close, Link, Rename, Unlink, Lstat};

// Every state the folder can come back in after a cut: each name that changed since the last
// folder sync as it was or as it is, and every file's unsynced bytes kept, dropped or torn.
std::vector<std::map<std::string, std::string>> AfterACut(const Disk& d) {
    std::vector<std::string> changed;
    std::map<std::string, int> all = d.durableNames;
    all.insert(d.names.begin(), d.names.end());
    for (const auto& [name, _] : all) {
        const auto a = d.names.find(name), b = d.durableNames.find(name);
        const int now = a == d.names.end() ? -1 : a->second;
        const int kept = b == d.durableNames.end() ? -1 : b->second;
        if (now != kept) changed.push_back(name);
    }
    std::vector<std::map<std::string, std::string>> states;
    for (unsigned mask = 0; mask < (1u << changed.size()); ++mask) {
        std::map<std::string, int> entries = d.durableNames;
        for (std::size_t k = 0; k < changed.size(); ++k) {
            if (!(mask & (1u << k))) continue;
            const auto now = d.names.find(changed[k]);
            if (now == d.names.end())
                entries.erase(changed[k]);
            else
                entries[changed[k]] = now->second;
        }
        for (int bytes = 0; bytes < 3; ++bytes) {
            std::map<std::string, std::string> state;
            for (const auto& [name, inode] : entries) {
                const auto& i = d.inodes[static_cast<std::size_t>(inode)];
                state[name] = bytes == 0 ? i.data
                              : bytes == 1 || i.data == i.durable
                                  ? i.durable
                                  : i.data.substr(0, i.data.size() / 2);
            }
            states.push_back(std::move(state));
        }
    }
    return states;
}

void Lay(const fs::path& folder, const std::map<std::string, std::string>& files) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files)
        std::ofstream(name, std::ios::binary) << bytes;
}

// A start after a clean cut that reports damage is a violation too: the check record must know
// every generation a cut can leave.
bool ReportsDamage(const engine::LogCapture& log) {
    return log.Contains("damaged") || log.Contains("check record") || log.Contains("aside");
}

// A store on the simulated disk: saves generation k (true when acknowledged), and, on the real
// folder the disk came back as, tells the generation it loads (-1: none of them, -3: it reported
// damage).
struct Store {
    fs::path folder;
    std::function<bool(int k)> save;
    std::function<int()> load;
};

// Cuts the power at every step of saves 1 to 3 (and after the last); counts the states after
// which the next start loads neither the last acknowledged generation nor the next one.
int Violations(Fault fault, const std::function<Store()>& make, int* cuts = nullptr,
               int* states = nullptr) {
    int violations = 0;
    for (int cutAt = 0;; ++cutAt) {
        Store store = make();
        Disk d;
        d.fault = fault;
        disk = &d;
        engine::SetFileCallsForTesting(&kSimulated);
        store.save(0);
        d.SyncAll(); // generation 0 is on the disk for good
        d.steps = 0;
        d.cutAt = cutAt;
        int acknowledged = 0;
        for (int k = 1; k <= 3 && !d.cut; ++k)
            if (store.save(k) && !d.cut) acknowledged = k;
        engine::SetFileCallsForTesting(nullptr);
        const bool last = !d.cut;
        for (const auto& state : AfterACut(d)) {
            if (states) ++*states;
            Lay(store.folder, state);
            const int loaded = store.load();
            if (loaded != acknowledged && (last || loaded != acknowledged + 1)) ++violations;
        }
        disk = nullptr;
        if (cuts) *cuts = cutAt;
        if (last || violations > 0) return violations;
    }
}

std::vector<Map> WithProgress(std::vector<Map> maps, int won) {
    for (int i = 0; i < won; ++i) {
        maps[i].Win = true;
        maps[i].Locked = false;
        maps[i].Stars = 2;
        maps[i].HightScore = maps[i].TargetScore;
    }
    maps[won].Locked = false;
    return maps;
}

class PowerLoss : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path shm = "/dev/shm";
        _root = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
                ("glimmet-power-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        _host.SetDataPath(_root);
        engine::Random::Source().Seed(3);
        {
            engine::LogCapture quiet;
            _fresh = FileUtils("DataFile", "MapDataBrelo2.dat").GetLevels();
        }
        for (int k = 0; k <= 3; ++k)
            _generations.push_back(WithProgress(_fresh, k));
    }
    void TearDown() override {
        engine::SetFileCallsForTesting(nullptr);
        fs::remove_all(_root);
    }

    Store LevelList() {
        const fs::path folder = _root / "DataFile";
        Lay(folder, {});
        auto utils = std::make_shared<FileUtils>("DataFile", "MapDataBrelo2.dat");
        return {folder,
                [this, utils](int k) {
                    engine::LogCapture log;
                    utils->SaveAllLevels(_generations[static_cast<std::size_t>(k)]);
                    return !log.Contains("could not save");
                },
                [this] {
                    engine::LogCapture quiet;
                    const auto maps = FileUtils("DataFile", "MapDataBrelo2.dat").GetLevels();
                    if (ReportsDamage(quiet)) return -3;
                    for (std::size_t k = 0; k < _generations.size(); ++k)
                        if (SameRecords(maps, _generations[k])) return static_cast<int>(k);
                    return -1;
                }};
    }

    Store Preferences() {
        const fs::path folder = _root / "prefs";
        Lay(folder, {});
        engine::LogCapture quiet;
        auto store = std::make_shared<engine::PreferenceStore>(folder);
        return {folder,
                [store](int k) {
                    engine::LogCapture log;
                    store->SetInt("generation", k);
                    store->SetString("echo", std::string(300, '.') + std::to_string(k));
                    return store->Save();
                },
                [folder] {
                    engine::LogCapture quiet;
                    const engine::PreferenceStore loaded(folder);
                    if (ReportsDamage(quiet)) return -3;
                    const int k = loaded.GetInt("generation", -1);
                    return loaded.GetString("echo") == std::string(300, '.') + std::to_string(k)
                               ? k
                               : -2;
                }};
    }

    engine::Engine _host; // holds the data folder
    fs::path _root;
    std::vector<Map> _fresh;
    std::vector<std::vector<Map>> _generations;
};

} // namespace

TEST_F(PowerLoss, EveryCutLeavesTheLastAcknowledgedGenerationOrTheNext) {
    for (const bool list : {true, false}) {
        int cuts = 0, states = 0;
        const int violations = Violations(
            Fault::None, [this, list] { return list ? LevelList() : Preferences(); }, &cuts,
            &states);
        std::printf("%s: %d cut points, %d states after a cut: %d violations\n",
                    list ? "level list" : "preferences", cuts, states, violations);
        EXPECT_EQ(violations, 0);
        EXPECT_GE(cuts, 3 * 8); // every step of three saves
        // The check record is written in every save, so its steps are cut too.
        EXPECT_TRUE(fs::exists(
            _root / (list ? "DataFile/MapDataBrelo2.dat.check" : "prefs/prefs.txt.check")));
    }
}

TEST_F(PowerLoss, TheCheckCatchesASaveThatSkipsASyncOrWritesInPlace) {
    for (const Fault fault : {Fault::NoFileSync, Fault::NoFolderSync, Fault::InPlace}) {
        SCOPED_TRACE(static_cast<int>(fault));
        EXPECT_GT(Violations(fault, [this] { return LevelList(); }), 0);
        EXPECT_GT(Violations(fault, [this] { return Preferences(); }), 0);
    }
}
