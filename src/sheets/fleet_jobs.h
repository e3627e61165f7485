// Configuration jobs on every LAN reader at once: the search finds the
// maker's readers, each gets its own link, settings and prompts, and the
// jobs run in parallel. The command line only prints the results.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sheets/config_jobs.h"

namespace orvex::app {

struct FleetOptions {
    std::vector<std::string> only;  // addresses to keep from the search; empty = all
    int jobs = 0;                   // parallel jobs; 0 = one per reader
    bool answerQuestions = false;   // the answer to every question a job asks
    std::string settingsPath;       // copied for each job (timeouts, address); may be empty
    ProgramSafeguards safeguards;   // of every programming job (the read-back is its verification)
    // The search; tests and the benchmark may stand in for the SDK's.
    std::function<std::vector<std::string>()> search;
    // The search of every answering device, which keeps the address of a
    // reader the search lists by name alone. Unset: the SDK's, unless search
    // was given.
    std::function<std::vector<std::string>()> searchAll;
};

inline constexpr int kMaxFleetJobs = 32;

struct FleetReaderResult {
    std::string address;  // as the search listed it ("[name]a.b.c.d-port" for a reader found by name)
    std::string model;
    // "done", "unchanged" (held the file already), "would_change" (check),
    // "skipped" (another model than the file's), "failed", "refused",
    // "no_connection", "backup_failed", "mismatch" (read back differs from the file),
    // "readback_failed" (a part could not be read back), "stopped" (by a signal)
    std::string result;
    double seconds = 0;
    std::string error;  // why, when result is not "done"/"skipped"
    ConfigJobResult job;

    bool succeeded() const {
        return result == "done" || result == "skipped" || result == "unchanged" || result == "would_change";
    }
};

// The maker's readers on the LAN, narrowed to options.only (in its spelling
// of the address, matched case-insensitively, with or without "-10001"; a
// reader found by name also by "[name]"). A reader whose module answers from
// another address than its configured one (DHCP) is listed as
// "[name]a.b.c.d-port", so readers that share a name stay apart.
std::vector<std::string> findFleet(const FleetOptions &options);

// The names ("[name]") that more than one of the readers carries.
std::vector<std::string> sharedNames(const std::vector<std::string> &readers);

// Where a fleet job connects to: the address of "[name]a.b.c.d-port", else the
// entry itself.
std::string fleetJobAddress(const std::string &entry);

// File names (without extension) for the readers' configurations, in their
// order: the listed text with every character outside letters, digits and
// "-_.[]" replaced by "_" (no separator, no "..", no control character, no
// leading dot), made unique with "~2", "~3", ... where two would meet.
std::vector<std::string> fleetFileStems(const std::vector<std::string> &readers);

// Programs file into every reader of the fleet with options.safeguards
// (each read back and compared with what the file means unless turned off).
std::vector<FleetReaderResult> programFleet(const std::vector<std::string> &readers, const std::string &file,
                                            const FleetOptions &options);

// Saves every reader's configuration as folder/<file stem>.mkr, each file
// created inside the folder without following a symbolic link.
std::vector<FleetReaderResult> readFleet(const std::vector<std::string> &readers, const std::string &folder,
                                         const FleetOptions &options);

}  // namespace orvex::app
