#include "params/read_content.h"

#include <optional>
#include <vector>

#include "base/capabilities.h"
#include "orvex/orvex.h"
#include "params/content_report.h"

namespace orvex::app {

namespace {

std::optional<std::vector<std::uint8_t>> read(int handle, BlockRead readBlock, int size) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size), 0);
    const int n = readBlock(handle, buffer.data(), size);
    if (n < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

}  // namespace

bool readContent(ConnectContext &ctx, ReadContentState &state,
                 const std::function<void(const std::string &)> &onText) {
    ReaderContent content;
    state.complete = false;
    auto show = [&] {
        state.text = buildContentReport(content, state.flags);
        if (onText) onText(state.text);
    };
    state.text.clear();
    if (onText) onText(state.text);

    if (state.handle == 0) {
        state.baud = 19200;
        BusyScope busy(ctx.prompts);
        state.handle = connectReader(ctx, state.baud, state.flags, true);
        if (state.handle == 0) return false;
    }

    // The first read that fails ends the report; only a failed first read is
    // shown as a read error.
    const std::vector<const ConfigBlock *> order = readOrder(configurationSheetFor(state.flags));
    bool ok = true;
    for (const ConfigBlock *block : order) {
        content.*block->content = read(state.handle, block->read, block->reportReadSize);
        if (content.*block->content) {
            show();
            continue;
        }
        ok = false;
        if (block == order.front()) {
            const int error = Orvex_GetLastError(state.handle);
            closeReader(state.handle);
            show();
            ctx.prompts.showMessage(readErrorText(error), MessageIcon::Error);
            return true;
        }
        break;
    }
    closeReader(state.handle);
    show();
    state.complete = ok;
    return true;
}

}  // namespace orvex::app
