/*
 * Plays levels with the chosen players in forked worker processes, and reports the runs as a CSV
 * file, charts and a printed summary. The job list is built before the first fork, so parent and
 * workers agree on its numbering: a job number goes down one pipe and an encoded row comes back up
 * the other. The parent polls the answers, keeps at most one job with each worker, and turns a
 * worker's death into an error row for that job. A run's seeds come from the options, level and
 * run number, whichever worker plays it.
 */
#include "game/player/LevelsCheck.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/core/Log.h"
#include "game/app/GlimmetIdentity.h"
#include "game/levels/GodScript.h"
#include "game/player/LevelsChart.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Scatters its input so that neighbouring numbers come out far apart. Each shift-and-xor and each
// multiplication by an odd constant can be undone, so two different inputs never give the same
// result; 0 stays 0.
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A job: one run of one level by one player.
struct Job {
    PlayerStyle player;
    int level;
    int run;
};

// Frames a level may take past its clock before the run counts as stuck: the menus, the
// tutorial, the result window.
constexpr std::int64_t kFramesPastTheClock = 60 * 60;

// A row on the wire between a worker and the check: tab-separated, the error last.
std::string Encode(const LevelRow& r) {
    // Decode reads the fields in this same order, so the two change together. Player, level and
    // run are not sent: the parent has them in the row it prepared.
    std::ostringstream o;
    o << r.target << '\t' << r.timeLimit << '\t' << r.seed << '\t' << r.result.won << '\t'
      << r.result.score << '\t' << r.result.stars << '\t' << r.result.chains << '\t'
      << r.result.longestChain << '\t' << r.result.boostersMade << '\t' << r.result.frames << '\t';
    // A line break here would end the answer early and leave its rest to be read as another one.
    for (char c : r.error)
        o << (c == '\n' || c == '\t' ? ' ' : c);
    return o.str();
}

bool Decode(const std::string& line, LevelRow& r) {
    std::istringstream in(line);
    int won = 0;
    in >> r.target >> r.timeLimit >> r.seed >> won >> r.result.score >> r.result.stars >>
        r.result.chains >> r.result.longestChain >> r.result.boostersMade >> r.result.frames;
    if (!in) return false;
    r.result.won = won != 0;
    r.result.level = r.level;
    // Left in place, the tab would start the error text and each good run would count as failed.
    // An empty error makes getline fail, which is why the stream is tested before it and not
    // after.
    in.get(); // the tab before the error
    std::getline(in, r.error);
    return true;
}

// write may take only part of the text, so the loop goes on from where it stopped; an interrupted
// call is repeated.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A worker: reads job numbers, one a line, and answers each with "number<TAB>row".
[[noreturn]] void WorkerMain(const LevelsCheckOptions& options, const std::vector<Job>& jobs,
                             int in, int out, const fs::path& scratch) {
    engine::Log::SetEnabled(engine::kDebugBuild || options.log);
    std::string pending;
    char buffer[256];
    for (;;) {
        // Lines already buffered are answered before the next read, as one read can bring half a
        // line or several.
        const std::size_t eol = pending.find('\n');
        if (eol == std::string::npos) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // End of input, which comes when the parent closes its end, is the normal way out.
            if (n <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        const std::size_t index = std::stoul(pending.substr(0, eol));
        pending.erase(0, eol + 1);
        if (index >= jobs.size()) break;
        const Job& j = jobs[index];
        const LevelRow row = PlayLevel(options, j.player, j.level, j.run, scratch);
        if (!WriteAll(out, std::to_string(index) + '\t' + Encode(row) + '\n')) break;
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    // _exit flushes no stream and runs no exit handler inherited from the parent.
    std::fflush(stderr);
    ::_exit(0);
}

struct Worker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
    std::string pending;
    long job = -1; // being played; -1: idle
};

// Starts a child with two pipes, down for job numbers and up for rows; index 0 is the reading end,
// 1 the writing end. The old pipes of w must be closed already, since the slot is overwritten
// here.
bool StartWorker(Worker& w, const LevelsCheckOptions& options, const std::vector<Job>& jobs,
                 const fs::path& scratch, std::vector<Worker>& all) {
    int down[2], up[2];
    if (::pipe(down) != 0) return false;
    if (::pipe(up) != 0) {
        ::close(down[0]), ::close(down[1]);
        return false;
    }
    // Text still buffered would be copied into the child and could appear twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {down[0], down[1], up[0], up[1]})
            ::close(fd);
        return false;
    }
    // A later worker inherits the parent's ends of the earlier ones' pipes. If it kept an earlier
    // worker's input open, that worker would not see end of input when the parent closes it.
    if (pid == 0) {
        // Only its own two pipe ends stay open: a worker that ends is seen at once.
        for (const Worker& other : all)
            for (int fd : {other.toWorker, other.fromWorker})
                if (fd >= 0) ::close(fd);
        ::close(down[1]);
        ::close(up[0]);
        WorkerMain(options, jobs, down[0], up[1], scratch);
    }
    ::close(down[0]);
    ::close(up[1]);
    w = {};
    w.pid = pid;
    w.toWorker = down[1];
    w.fromWorker = up[0];
    return true;
}

// Waits until the process has ended and collects it, so the caller closes the worker's pipes
// first: a worker still alive then finds its input at an end and leaves.
std::string EndedHow(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return "the worker process was lost";
    if (WIFSIGNALED(status))
        return std::string("the worker process died of signal ") +
               std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "the worker process ended with status " + std::to_string(WEXITSTATUS(status));
}

void CloseWorker(Worker& w) {
    if (w.toWorker >= 0) ::close(w.toWorker);
    if (w.fromWorker >= 0) ::close(w.fromWorker);
    w.toWorker = w.fromWorker = -1;
}

// Takes a copy because it sorts. An even count gives the mean of the middle two: 0.9, 1.1, 1.3,
// 1.5 give 1.2; no values give 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Fixed(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

} // namespace

// Mixes after each part, so order matters: a plain xor would give level 2 run 3 and level 3 run 2
// the same seed, as 2 ^ 3 = 3 ^ 2. The parent's prepared rows and PlayLevel both call this and get
// the same value.
std::uint64_t LevelSeed(std::uint64_t seed, int level, int run) {
    return Mix(Mix(Mix(seed) ^ static_cast<std::uint64_t>(level)) ^
               static_cast<std::uint64_t>(run)) >>
           2; // the command line's seeds go to 2^62
}

// The affinity mask counts only the processors this process may run on: 4 of 16 gives 4. If it
// cannot be read, the number online is used, and 1 if that fails too.
int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

// Plays one run from a fresh data folder. The row names its job before anything can fail, so an
// early return still tells which run it was.
LevelRow PlayLevel(const LevelsCheckOptions& options, PlayerStyle player, int level, int run,
                   const fs::path& dataDir) {
    LevelRow row;
    row.player = player;
    row.level = level;
    row.run = run;
    row.seed = LevelSeed(options.seed, level, run);
    row.result.level = level;
    std::error_code ec;
    // Clears what an earlier run left there. Its error is overwritten by the next call, so only a
    // failure to create the folder counts.
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    if (ec) {
        row.error = "no scratch data folder " + dataDir.string() + ": " + ec.message();
        return row;
    }
    {
        // This block ends the runner before its data folder is removed below.
        engine::HeadlessConfig config;
        config.app = GlimmetIdentity();
        // The level list is made from this seed on the first start; the boards from the
        // level's own seed, set once the list is there.
        config.seed = options.seed;
        config.withRenderer = false;
        config.logAlways = options.log;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        engine::HeadlessRunner runner(config);
        engine::Engine& e = runner.GetEngine();
        BuildStartScene(e, nullptr);
        runner.Run(2);
        GodScript* god = GodScript::Instance.Get();
        if (!god || static_cast<int>(god->Levels().size()) < level) {
            row.error = "there is no level " + std::to_string(level);
        } else {
            Map& map = god->Levels()[static_cast<std::size_t>(level - 1)];
            map.Locked = false; // as winning the level before it leaves it
            // Adjusted before the target and time are read, so the row reports the level as it was
            // played.
            if (options.adjustLevel) options.adjustLevel(map);
            row.target = map.TargetScore;
            row.timeLimit = map.LimitTime;
            e.Rng().Seed(row.seed);
            PlayerConfig pc;
            pc.style = player;
            // Derived from the row's seed but different from it, so the player's draws repeat with
            // the run without following the board's.
            pc.seed = Mix(row.seed ^ 0x6361737561ULL);
            pc.attemptsPerLevel = 1; // a lost level is a result, not a reason to try again
            AutoPlayer autoPlayer(e, level, level, pc);
            // A 90 second level gets 90 * 60 + 3600 = 9000 frames.
            const auto limit =
                static_cast<std::int64_t>(std::ceil(map.LimitTime * 60.0f)) + kFramesPastTheClock;
            PlayHeadless(runner, autoPlayer, limit);
            if (!autoPlayer.Results().empty()) row.result = autoPlayer.Results().back();
            if (autoPlayer.Failed())
                row.error = autoPlayer.Failure();
            else if (autoPlayer.Results().empty())
                row.error = "no result after " + std::to_string(limit) + " frames";
        }
    }
    fs::remove_all(dataDir, ec);
    return row;
}

std::vector<LevelRow> CheckLevels(const LevelsCheckOptions& options,
                                  const std::function<void(const LevelRow&, int, int)>& progress) {
    std::vector<Job> jobs;
    for (PlayerStyle p : options.players)
        for (int level = options.first; level <= options.last; ++level)
            for (int run = 1; run <= options.runs; ++run)
                jobs.push_back({p, level, run});
    // The longest levels first: the workers end together.
    std::vector<std::size_t> order(jobs.size());
    // Only this list of indices is sorted. jobs and rows keep their places, because the index is
    // the job's name on the pipes.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return jobs[a].level > jobs[b].level; });

    // Each row names its job from the start, so a job that never comes back can still be reported.
    std::vector<LevelRow> rows(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        rows[i].player = jobs[i].player;
        rows[i].level = jobs[i].level;
        rows[i].run = jobs[i].run;
        rows[i].seed = LevelSeed(options.seed, jobs[i].level, jobs[i].run);
        rows[i].result.level = jobs[i].level;
    }
    // Without jobs the clamp below would have an upper bound of 0 under its lower bound of 1,
    // which std::clamp does not allow.
    if (jobs.empty()) return rows;

    const fs::path scratchRoot =
        fs::temp_directory_path() / ("glimmet-levels-check-" + std::to_string(::getpid()));
    const int count = std::clamp(options.jobs > 0 ? options.jobs : AvailableProcessors(), 1,
                                 static_cast<int>(jobs.size()));
    // A worker gone mid-write must not end the check.
    struct sigaction ignore {
    }, previous{};
    // Writing to a dead worker then returns an error, which WriteAll reports, instead of killing
    // this process. Workers started after this inherit the setting.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);

    std::vector<Worker> workers(static_cast<std::size_t>(count));
    std::size_t next = 0;
    int done = 0;
    auto finish = [&](long index, LevelRow row) {
        rows[static_cast<std::size_t>(index)] = std::move(row);
        ++done;
        if (progress)
            progress(rows[static_cast<std::size_t>(index)], done, static_cast<int>(jobs.size()));
    };
    auto failJob = [&](long index, const std::string& why) {
        LevelRow row = rows[static_cast<std::size_t>(index)];
        row.error = why;
        finish(index, row);
    };
    // Hands worker k the next job. The index leaves the list before the write, so a job whose
    // write fails is reported as failed and not offered to another worker.
    auto give = [&](std::size_t k) {
        Worker& w = workers[k];
        while (next < order.size()) {
            const long index = static_cast<long>(order[next++]);
            if (WriteAll(w.toWorker, std::to_string(index) + "\n")) {
                w.job = index;
                return;
            }
            CloseWorker(w);
            failJob(index, EndedHow(w.pid));
            w.pid = -1;
            return;
        }
        // Nothing left: its input closes and it ends.
        ::close(w.toWorker);
        // Only the input side is closed; the other stays in the poll list until the worker's end
        // shows there as end of file.
        w.toWorker = -1;
        w.job = -1;
    };
    auto start = [&](std::size_t k) {
        const fs::path scratch = scratchRoot / ("worker-" + std::to_string(k));
        if (!StartWorker(workers[k], options, jobs, scratch, workers)) return false;
        give(k);
        return true;
    };
    for (std::size_t k = 0; k < workers.size(); ++k)
        if (!start(k)) {
            engine::Log::Error("levels check: cannot start a worker process: " +
                               std::string(std::strerror(errno)));
            workers[k].pid = -1;
        }
    if (std::none_of(workers.begin(), workers.end(), [](const Worker& w) { return w.pid > 0; })) {
        for (std::size_t i = next; i < order.size(); ++i)
            failJob(static_cast<long>(order[i]), "no worker process could be started");
        // Keeps the sweep at the end from failing these jobs a second time.
        next = order.size();
    }

    // The poll list is built anew each round, since workers close and get replaced. owner leads
    // from a poll entry back to its slot. The loop ends when no worker has an open output.
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<std::size_t> owner;
        for (std::size_t k = 0; k < workers.size(); ++k)
            if (workers[k].fromWorker >= 0) {
                fds.push_back({workers[k].fromWorker, POLLIN, 0});
                owner.push_back(k);
            }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t f = 0; f < fds.size(); ++f) {
            // A closed pipe may show as POLLHUP without POLLIN, so any event leads to a read,
            // which then returns 0.
            if (!fds[f].revents) continue;
            const std::size_t k = owner[f];
            Worker& w = workers[k];
            char buffer[4096];
            const ssize_t n = ::read(w.fromWorker, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                w.pending.append(buffer, static_cast<std::size_t>(n));
                for (std::size_t eol; (eol = w.pending.find('\n')) != std::string::npos;) {
                    const std::string line = w.pending.substr(0, eol);
                    w.pending.erase(0, eol + 1);
                    const std::size_t tab = line.find('\t');
                    const long index =
                        tab == std::string::npos ? -1 : std::stol(line.substr(0, tab));
                    // Takes only the answer to the job this worker holds. The second test matters
                    // for an idle worker, whose job is -1, the same as the index of a line without
                    // a tab.
                    if (index != w.job || index < 0) continue;
                    LevelRow row = rows[static_cast<std::size_t>(index)];
                    if (!Decode(line.substr(tab + 1), row)) row.error = "a garbled worker answer";
                    w.job = -1;
                    finish(index, std::move(row));
                    give(k);
                }
                continue;
            }
            // The worker is gone: its job, if any, is lost; another takes over the rest.
            const long lost = w.job;
            CloseWorker(w);
            const std::string how = EndedHow(w.pid);
            w.pid = -1;
            // A worker that ended for lack of work holds no job, so it was only collected above
            // and nothing is reported.
            if (lost >= 0) {
                failJob(lost, how);
                if (next < order.size()) start(k);
            }
        }
    }
    for (Worker& w : workers)
        if (w.pid > 0) ::waitpid(w.pid, nullptr, 0);
    ::sigaction(SIGPIPE, &previous, nullptr);
    std::error_code ec;
    fs::remove_all(scratchRoot, ec);
    // Anything never handed out (every worker gone).
    for (std::size_t i = next; i < order.size(); ++i)
        failJob(static_cast<long>(order[i]), "no worker process was left");

    std::stable_sort(rows.begin(), rows.end(), [](const LevelRow& a, const LevelRow& b) {
        if (a.player != b.player) return a.player < b.player;
        if (a.level != b.level) return a.level < b.level;
        return a.run < b.run;
    });
    return rows;
}

std::string LevelsCsv(const std::vector<LevelRow>& rows) {
    std::string csv = "level,target,time_limit,run,seed,won,score,stars,chains,longest_chain,"
                      "boosters_made,frames,player,error\n";
    for (const LevelRow& r : rows) {
        std::string error = r.error;
        // A double quote inside would close the quoted field early.
        std::replace(error.begin(), error.end(), '"', '\'');
        csv += std::to_string(r.level) + ',' + std::to_string(r.target) + ',' +
               Fixed(r.timeLimit, 1) + ',' + std::to_string(r.run) + ',' + std::to_string(r.seed) +
               ',' + (r.result.won ? "true" : "false") + ',' + std::to_string(r.result.score) +
               ',' + std::to_string(r.result.stars) + ',' + std::to_string(r.result.chains) + ',' +
               std::to_string(r.result.longestChain) + ',' + std::to_string(r.result.boostersMade) +
               ',' + std::to_string(r.result.frames) + ',' + StyleName(r.player) + ',' +
               (error.empty() ? "" : '"' + error + '"') + '\n';
    }
    return csv;
}

std::string LevelsSummary(const std::vector<LevelRow>& rows, PlayerStyle player) {
    std::map<int, std::vector<const LevelRow*>> byLevel;
    for (const LevelRow& r : rows)
        if (r.player == player) byLevel[r.level].push_back(&r);
    int levelsWon = 0, runs = 0, runsWon = 0, threeStars = 0, errors = 0;
    std::vector<std::pair<double, int>> ratios; // median score / target, level
    for (const auto& [level, list] : byLevel) {
        int won = 0;
        std::vector<double> ratio;
        for (const LevelRow* r : list) {
            // Errors are kept apart: such runs count neither as won nor lost and add no ratio.
            if (!r->error.empty()) {
                ++errors;
                continue;
            }
            ++runs;
            won += r->result.won;
            threeStars += r->result.stars == 3;
            ratio.push_back(r->target > 0 ? double(r->result.score) / r->target : 0);
        }
        runsWon += won;
        // Two wins in two checked runs count even if a third run had an error; a level with only
        // errors is not won but stays in the total.
        levelsWon += !ratio.empty() && won == static_cast<int>(ratio.size());
        // The ratio comes first in the pair, so sorting puts the hardest level first and breaks
        // ties by level number.
        if (!ratio.empty()) ratios.push_back({Median(ratio), level});
    }
    const std::string name = StyleName(player);
    std::string text = name + ": " + std::to_string(levelsWon) + " of " +
                       std::to_string(byLevel.size()) + " levels won in every run (" +
                       std::to_string(runsWon) + " of " + std::to_string(runs) + " runs won), " +
                       "3 stars in " + Fixed(runs ? 100.0 * threeStars / runs : 0, 1) + "% of runs";
    if (errors) text += ", " + std::to_string(errors) + " runs not checked (errors)";
    text += "\n";
    std::stable_sort(ratios.begin(), ratios.end());
    text += name + ": hardest ten (median score / target):";
    for (std::size_t i = 0; i < ratios.size() && i < 10; ++i)
        text += " " + std::to_string(ratios[i].second) + " (" + Fixed(ratios[i].first, 2) + ")";
    return text + "\n";
}

// Returns 1 if a run ended with an error or a file was not written, otherwise 0; lost levels do
// not change it.
int RunLevelsCheck(const LevelsCheckOptions& options) {
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    const auto started = std::chrono::steady_clock::now();
    auto progress = [&](const LevelRow& r, int done, int total) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // 20 of 60 runs in 10 s make 2 per second, so the other 40 are expected to take 20 s,
        // shown as 0:20.
        const double rate = elapsed > 0 ? done / elapsed : 0;
        const double left = rate > 0 ? (total - done) / rate : 0;
        if (terminal) {
            constexpr int kWidth = 30;
            const int filled = total ? done * kWidth / total : kWidth;
            std::fprintf(stderr, "\r[%s%s] %d/%d levels  %.1f/s  %d:%02d left ",
                         std::string(static_cast<std::size_t>(filled), '#').c_str(),
                         std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done,
                         total, rate, static_cast<int>(left) / 60, static_cast<int>(left) % 60);
            if (done == total) std::fputc('\n', stderr);
        } else {
            std::fprintf(stderr, "levels check: %s level %d run %d: %s (%d/%d)\n",
                         StyleName(r.player), r.level, r.run,
                         !r.error.empty() ? ("error: " + r.error).c_str()
                         : r.result.won
                             ? ("won, " + std::to_string(r.result.stars) + " stars, " +
                                std::to_string(r.result.score) + " of " + std::to_string(r.target))
                                   .c_str()
                             : ("lost, " + std::to_string(r.result.score) + " of " +
                                std::to_string(r.target))
                                   .c_str(),
                         done, total);
        }
        std::fflush(stderr);
    };
    const std::vector<LevelRow> rows = CheckLevels(options, progress);

    int status = 0;
    std::error_code ec;
    fs::create_directories(options.out, ec);
    const fs::path csvPath = options.out / "levels.csv";
    {
        std::ofstream csv(csvPath, std::ios::binary | std::ios::trunc);
        csv << LevelsCsv(rows);
        // A failed open or write leaves the stream in a failed state, so this one test covers
        // both, and a folder that could not be made as well.
        if (!csv.flush()) {
            std::fprintf(stderr, "glimmet: %s not written\n", csvPath.string().c_str());
            status = 1;
        }
    }
    for (PlayerStyle p : options.players) {
        const fs::path png = options.out / (options.players.size() > 1
                                                ? std::string("levels-") + StyleName(p) + ".png"
                                                : std::string("levels.png"));
        std::string error;
        if (!WriteLevelsChart(rows, p, png, &error)) {
            std::fprintf(stderr, "glimmet: %s not written: %s\n", png.string().c_str(),
                         error.c_str());
            status = 1;
        }
        std::fputs(LevelsSummary(rows, p).c_str(), stdout);
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int errors = 0;
    for (const LevelRow& r : rows)
        errors += !r.error.empty();
    std::printf("levels check: %zu runs in %.1f s wall; %s written\n", rows.size(), elapsed,
                csvPath.string().c_str());
    if (errors) {
        std::printf("levels check: %d runs could not be checked (see the error column)\n", errors);
        status = 1;
    }
    std::fflush(stdout);
    return status;
}
