// Handle numbers of one transport family.
#pragma once

#include <set>

namespace orvex {

// Numbers are handed out in rising order and come round again only after
// the whole range was used, so a caller still holding the number of a closed
// port (or of a reader that went away) does not reach the next reader with it.
class HandleRange {
public:
    HandleRange(int first, int last) : first_(first), last_(last), next_(first) {}

    // The next number not in use; 0 when every number of the range is.
    int take();
    void give(int handle) { used_.erase(handle); }

private:
    int first_;
    int last_;
    int next_;
    std::set<int> used_;
};

}  // namespace orvex
