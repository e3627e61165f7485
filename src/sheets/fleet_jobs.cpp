#include "sheets/fleet_jobs.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "app/connect_failure.h"
#include "app/lan_functions.h"
#include "app/lan_search_list.h"
#include "app/reader_identity.h"
#include "app/settings_store.h"
#include "text/ascii.h"

namespace orvex::app {
namespace {

namespace fs = std::filesystem;

// A job's prompts: nobody can be asked while many readers are worked on at
// once, so every question gets the answer chosen beforehand; the job's
// result records messages and questions.
class UnattendedPrompts : public WindowlessPrompts {
public:
    explicit UnattendedPrompts(bool answer) : answer_(answer) {}
    void showMessage(const std::string &, MessageIcon) override {}
    bool askYesNo(const std::string &, bool) override { return answer_; }

private:
    bool answer_;
};

// Settings of one job: a copy of the caller's in a scratch folder, so
// parallel connects never write one file, with the reader as the port.
class JobSettings {
public:
    JobSettings(const std::string &callerPath, const std::string &address) {
        char pattern[] = "/tmp/orvex-fleet-XXXXXX";
        if (const char *made = mkdtemp(pattern)) folder_ = made;
        const fs::path copy = folder_ / "settings.ini";
        std::error_code ignored;
        if (!callerPath.empty()) fs::copy_file(callerPath, copy, ignored);
        store_ = std::make_unique<SettingsStore>(copy.string());
        store_->override(settings::kPortName.section, settings::kPortName.key,
                         std::string(kLanPrefix) + address);
        store_->override(settings::kPortEthernet.section, settings::kPortEthernet.key, "1");
    }
    ~JobSettings() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    SettingsStore &store() { return *store_; }

private:
    fs::path folder_;
    std::unique_ptr<SettingsStore> store_;
};

bool nameOnly(const std::string &entry) {
    const std::string name = lanEntryName(entry);
    return !name.empty() && name.size() == entry.size();
}

bool sameAddress(std::string a, std::string b) {
    auto norm = [](std::string s) {
        s = text::lowerAscii(s);
        if (s.size() > 6 && s.compare(s.size() - 6, 6, "-10001") == 0) s.resize(s.size() - 6);
        return s;
    };
    return norm(std::move(a)) == norm(std::move(b));
}

// Runs job(i) for every reader on at most options.jobs threads.
void runParallel(std::size_t count, int jobs, const std::function<void(std::size_t)> &job) {
    const std::size_t threads =
        std::min<std::size_t>(count, std::clamp(jobs > 0 ? jobs : int(count), 1, kMaxFleetJobs));
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;) job(i);
        });
}

template <class Job>
std::vector<FleetReaderResult> eachReader(const std::vector<std::string> &readers,
                                          const FleetOptions &options, Job job) {
    std::vector<FleetReaderResult> results(readers.size());
    runParallel(readers.size(), options.jobs, [&](std::size_t i) {
        const auto start = std::chrono::steady_clock::now();
        FleetReaderResult &r = results[i];
        r.address = readers[i];
        UnattendedPrompts prompts(options.answerQuestions);
        JobSettings settings(options.settingsPath, fleetJobAddress(readers[i]));
        ConnectContext ctx(settings.store(), prompts);
        // The search has just found the reader: no list to look it up in.
        ctx.devices = {};
        ctx.devices.lanCheck = [](const std::string &) { return true; };
        job(ctx, settings, r);
        r.model = r.job.model;
        if (r.result == "no_connection") {
            // Which address and TCP port did not answer, and how.
            const std::string why = portKindFailureText(ctx, r.job.connectResult);
            if (!why.empty()) r.error = why;
        }
        if (r.error.empty() && !r.succeeded())
            r.error = !r.job.error.empty()     ? r.job.error
                      : r.job.messages.empty() ? r.result
                                               : r.job.messages.back();
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    return results;
}

std::string resultOf(const ConfigJobResult &job) {
    for (const char *verdict :
         {"unchanged", "would_change", "backup_failed", "mismatch", "readback_failed", "stopped"})
        if (job.outcome == verdict) return verdict;
    switch (job.status) {
        case JobStatus::Ok:
            return "done";
        case JobStatus::NoConnection:
            return "no_connection";
        case JobStatus::Refused:
            return "refused";
        case JobStatus::Failed:
            break;
    }
    return job.outcome == "wrong_model" ? "skipped" : "failed";
}

}  // namespace

std::vector<std::string> findFleet(const FleetOptions &options) {
    const std::vector<std::string> makers =
        options.search ? options.search() : systemLanFunctions().searchMaker();
    auto searchAll = options.searchAll;
    if (!searchAll && !options.search) searchAll = systemLanFunctions().searchAll;

    // The maker's search lists a reader found by its name alone ("[name]"),
    // however many answer to it; the search of every device keeps their
    // addresses. A name that search missed stays as it is.
    std::set<std::string> found;
    std::optional<std::vector<std::string>> everyDevice;
    for (const std::string &entry : makers) {
        if (!nameOnly(entry) || !searchAll) {
            found.insert(entry);
            continue;
        }
        if (!everyDevice) everyDevice = searchAll();
        bool addressed = false;
        for (const std::string &device : *everyDevice)
            if (device.size() > entry.size() && lanEntryName(device) == entry) {
                found.insert(device);
                addressed = true;
            }
        if (!addressed) found.insert(entry);
    }

    std::vector<std::string> kept;
    for (const std::string &address : found)
        if (options.only.empty() ||
            std::any_of(options.only.begin(), options.only.end(), [&](const std::string &wanted) {
                return sameAddress(address, wanted) || sameAddress(fleetJobAddress(address), wanted) ||
                       sameAddress(lanEntryName(address), wanted);
            }))
            kept.push_back(address);
    return kept;
}

std::vector<std::string> sharedNames(const std::vector<std::string> &readers) {
    std::map<std::string, int> count;
    for (const std::string &entry : readers)
        if (std::string name = lanEntryName(entry); !name.empty()) ++count[name];
    std::vector<std::string> shared;
    for (const auto &[name, n] : count)
        if (n > 1) shared.push_back(name);
    return shared;
}

std::string fleetJobAddress(const std::string &entry) {
    const std::string name = lanEntryName(entry);
    return name.empty() || name.size() == entry.size() ? entry : entry.substr(name.size());
}

std::vector<std::string> fleetFileStems(const std::vector<std::string> &readers) {
    auto safe = [](unsigned char c) { return std::isalnum(c) || std::strchr("-_.[]", c) != nullptr; };
    std::vector<std::string> stems;
    std::set<std::string> taken;
    for (const std::string &entry : readers) {
        std::string stem;
        for (unsigned char c : entry) {
            const bool dotAllowed = c != '.' || (!stem.empty() && stem.back() != '.');
            stem += c < 0x80 && safe(c) && dotAllowed ? static_cast<char>(c) : '_';
        }
        if (stem.empty()) stem = "_";
        std::string unique = stem;
        for (int n = 2; !taken.insert(unique).second; ++n) unique = stem + "~" + std::to_string(n);
        stems.push_back(unique);
    }
    return stems;
}

std::vector<FleetReaderResult> programFleet(const std::vector<std::string> &readers, const std::string &file,
                                            const FleetOptions &options) {
    return eachReader(readers, options, [&](ConnectContext &ctx, JobSettings &, FleetReaderResult &r) {
        r.job = programFileJob(ctx, file, options.safeguards);
        r.result = resultOf(r.job);
    });
}

std::vector<FleetReaderResult> readFleet(const std::vector<std::string> &readers, const std::string &folder,
                                         const FleetOptions &options) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int folderError = errno;
    const std::vector<std::string> stems = fleetFileStems(readers);
    std::map<std::string, std::string> fileOf;
    for (std::size_t i = 0; i < readers.size(); ++i) fileOf[readers[i]] = stems[i] + ".mkr";

    auto results =
        eachReader(readers, options, [&](ConnectContext &ctx, JobSettings &, FleetReaderResult &r) {
            const std::string &name = fileOf.at(r.address);
            const std::string path = (fs::path(folder) / name).string();
            // The file is made inside the folder itself; a symbolic link or
            // anything but a regular file in its place is not written through.
            bool created = false;
            int failure = dir < 0 ? folderError : 0;
            if (!failure) {
                int fd =
                    openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                created = fd >= 0;
                if (fd < 0 && errno == EEXIST)
                    fd = openat(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                struct stat st {};
                if (fd < 0)
                    failure = errno;
                else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
                    failure = EINVAL;
                if (fd >= 0) close(fd);
            }
            if (failure) {
                r.job.file = path;
                r.result = "failed";
                r.error = path + ": " + std::error_code(failure, std::generic_category()).message();
                return;
            }
            r.job = readConfigurationJob(ctx, path);
            r.result = resultOf(r.job);
            if (created && !r.job.saved) unlinkat(dir, name.c_str(), 0);
        });
    if (dir >= 0) close(dir);
    return results;
}

}  // namespace orvex::app
