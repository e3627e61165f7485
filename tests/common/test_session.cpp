// Every unit_* and e2e_* program runs in the session its tests were written
// for, set before main so that the programs they start (orvexctl, the
// simulator) inherit it: LAN sockets only inside namespaces a test made,
// programming backups in the build folder, and a German session with a
// German keyboard layout (a test that wants another language says so; a
// LC_ALL of the caller's would override every choice).
#include <cstdlib>

namespace {

const bool kSessionSet = [] {
    unsetenv("LC_ALL");
    setenv("ORVEX_LAN_NETNS_ONLY", "1", 1);
    setenv("XDG_STATE_HOME", ORVEX_TEST_STATE, 1);
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    setenv("XKB_DEFAULT_LAYOUT", "de", 1);
    return true;
}();

}  // namespace
