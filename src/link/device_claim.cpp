#include "link/device_claim.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace orvex {

namespace {

struct Claimed {
    std::mutex mutex;
    std::set<std::string> keys;
};

// Never destroyed: a port may still let go of its device while the program ends.
Claimed &claimed() {
    static Claimed *const all = new Claimed;
    return *all;
}

}  // namespace

std::string ttyDeviceKey(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode))
        return "char " + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    char resolved[PATH_MAX];
    return "path " + std::string(::realpath(path.c_str(), resolved) ? resolved : path.c_str());
}

std::unique_ptr<DeviceClaim> DeviceClaim::take(const std::string &key) {
    if (!key.empty()) {
        Claimed &all = claimed();
        std::lock_guard lock(all.mutex);
        if (!all.keys.insert(key).second) return nullptr;
    }
    return std::unique_ptr<DeviceClaim>(new DeviceClaim(key));
}

DeviceClaim::~DeviceClaim() {
    if (key_.empty()) return;
    Claimed &all = claimed();
    std::lock_guard lock(all.mutex);
    all.keys.erase(key_);
}

}  // namespace orvex
