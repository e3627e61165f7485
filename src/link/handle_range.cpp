#include "link/handle_range.h"

namespace orvex {

int HandleRange::take() {
    if (used_.size() >= static_cast<std::size_t>(last_ - first_ + 1)) return 0;
    for (;;) {
        const int handle = next_;
        next_ = next_ == last_ ? first_ : next_ + 1;
        if (used_.insert(handle).second) return handle;
    }
}

}  // namespace orvex
