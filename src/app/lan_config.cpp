#include "app/lan_config.h"

#include <algorithm>
#include <array>
#include <optional>
#include <charconv>
#include <cstdio>
#include <map>

#include "app/string_table.h"
#include "base/message_ids.h"
#include "orvex/orvex.h"

namespace orvex::app {
namespace {

constexpr int kDefaultPort = 10001;
constexpr int kMaxPort = 65535;
constexpr std::chrono::milliseconds kProgressStep{100};

// The number at the start of text (atoi rules: digits until the first other
// character), or fallback when there is none.
int leadingNumber(std::string_view text, int fallback) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : fallback;
}

bool isUsableAddress(const std::string &text) {
    int parts[4];
    char tail;
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return false;
    bool zero = true;
    for (int part : parts) {
        if (part < 0 || part > 255) return false;
        zero = zero && part == 0;
    }
    return !zero;
}

// The four numbers of a dotted text, or nothing when it is none.
std::optional<std::array<int, 4>> dottedQuad(const std::string &text) {
    std::array<int, 4> parts{};
    char tail;
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return std::nullopt;
    return parts;
}

// "text-port" split at the last "-" behind a bracketed name.
std::pair<std::string, std::string> withPort(const std::string &text) {
    const auto close = text.rfind(']');
    const auto dash = text.rfind('-');
    if (dash == std::string::npos || (close != std::string::npos && dash < close)) return {text, {}};
    return {text.substr(0, dash), text.substr(dash + 1)};
}

// What of the change to newAddress, mask and gateway the settings the reader
// reports do not hold. An empty mask leaves the mask as it was; an empty
// gateway clears it.
std::vector<LanSettingNotTaken> settingsNotTaken(const LanSettingsText &has, const std::string &newAddress,
                                                 const LanConfigFields &wanted) {
    std::vector<LanSettingNotTaken> out;
    const bool dhcp = !newAddress.empty() && newAddress.front() == '[';
    const auto [wantedHost, wantedPort] = withPort(newAddress);
    const auto [hasName, namePort] = withPort(has.name);
    const auto [hasHost, hostPort] = withPort(has.address);  // empty host: DHCP
    const std::string &hasPort = dhcp || has.address.empty() ? namePort : hostPort;
    if (dhcp ? !has.address.empty() : hasHost != wantedHost)
        out.push_back({LanSettingNotTaken::Address, hasHost});
    if (dhcp && hasName != wantedHost) out.push_back({LanSettingNotTaken::Name, hasName});
    if (hasPort != wantedPort) out.push_back({LanSettingNotTaken::Port, hasPort});
    if (!wanted.mask.empty() && dottedQuad(has.mask) != dottedQuad(wanted.mask))
        out.push_back({LanSettingNotTaken::Mask, has.mask});
    const std::string gateway = wanted.gateway.empty() ? "0.0.0.0" : wanted.gateway;
    if (dottedQuad(has.gateway) != dottedQuad(gateway))
        out.push_back({LanSettingNotTaken::Gateway, has.gateway});
    return out;
}

}  // namespace

std::string notTakenText(const std::string &address, const std::vector<LanSettingNotTaken> &notTaken) {
    using What = LanSettingNotTaken::What;
    static const std::map<What, const char *> labels = {
        {What::Address, "cli.label.ipAddress"}, {What::Port, "cli.label.tcpPort"},
        {What::Name, "cli.label.dhcpName"},     {What::Mask, "cli.label.netmask"},
        {What::Gateway, "cli.label.gateway"},
    };
    const auto &table = StringTable::instance();
    std::string settings;
    for (const auto &setting : notTaken) {
        if (setting.what == What::Answer) return table.format("lan.notAtNewAddress", address);
        const bool dhcp = setting.what == What::Address && setting.readerHas.empty();
        settings += (settings.empty() ? "" : ", ") + table.text(labels.at(setting.what)) + " " +
                    (dhcp ? table.text("cli.lan.dhcp") : setting.readerHas);
    }
    return table.format("lan.notTaken", address, settings);
}

void LanConfigModel::load() {
    LanSettingsText settings;
    if (!lan_.readSettings || lan_.readSettings(address_, settings) != ORVEX_OK) return;

    LanConfigFields f = fields_;
    int port = kDefaultPort;
    if (!settings.address.empty()) {
        f.mode = LanMode::FixedAddress;
        auto dash = settings.address.find('-');
        f.ipAddress = settings.address.substr(0, dash);
        if (dash != std::string::npos)
            port = leadingNumber(std::string_view(settings.address).substr(dash + 1), 0);
    } else {
        f.mode = LanMode::Dhcp;
        f.ipAddress.clear();
    }
    const std::string &name = settings.name;
    auto close = name.rfind(']');
    if (!name.empty() && name.front() == '[' && close != std::string::npos) {
        f.dhcpName = name.substr(1, close - 1);
        if (close + 1 < name.size() && name[close + 1] == '-' && f.mode == LanMode::Dhcp)
            port = leadingNumber(std::string_view(name).substr(close + 2), 0);
    } else {
        f.dhcpName = name;
    }
    if (f.dhcpName.size() > kMaxDhcpName) f.dhcpName.resize(kMaxDhcpName);
    f.dhcpPort = f.fixedPort = port;
    f.mask = settings.mask;
    f.gateway = settings.gateway;
    fields_ = f;
}

LanConfigView LanConfigModel::view() const {
    bool dhcp = fields_.mode == LanMode::Dhcp;
    bool fixed = fields_.mode == LanMode::FixedAddress;
    return {dhcp, dhcp, fixed, fixed};
}

std::string LanConfigModel::newAddressText() const {
    const bool dhcp = fields_.mode == LanMode::Dhcp;
    const int port = dhcp ? fields_.dhcpPort : fields_.fixedPort;
    if (port < 0 || port > kMaxPort) return {};
    if (dhcp) return "[" + fields_.dhcpName.substr(0, kMaxDhcpName) + "]-" + std::to_string(port);
    if (!isUsableAddress(fields_.ipAddress)) return {};
    return fields_.ipAddress + "-" + std::to_string(port);
}

LanConfigOutcome LanConfigModel::ok(const std::function<void(int elapsedMs)> &progress) {
    const auto &table = StringTable::instance();
    const bool dhcp = fields_.mode == LanMode::Dhcp;
    const int port = dhcp ? fields_.dhcpPort : fields_.fixedPort;
    if (port < 0 || port > kMaxPort) {
        prompts_.showMessage(table.format(msg::kIntegerRange, 0, kMaxPort), MessageIcon::Warning);
        return {
            LanConfigOutcome::StayOpen, dhcp ? LanConfigControl::DhcpPort : LanConfigControl::FixedPort, {}};
    }
    const std::string newAddress = newAddressText();
    if (newAddress.empty()) {
        prompts_.showMessage(table.text(msg::kEnterValidAddress), MessageIcon::Warning);
        return {LanConfigOutcome::StayOpen, LanConfigControl::IpAddress, {}};
    }

    BusyScope busy(prompts_);
    if (progress) progress(0);
    int result = lan_.configure ? lan_.configure(address_, newAddress, fields_.mask, fields_.gateway)
                                : ORVEX_LAN_FAILED;
    if (result != ORVEX_OK) {
        prompts_.showMessage(table.text(msg::kLanConfigureFailed), MessageIcon::Error);
        load();
        return {LanConfigOutcome::StayOpen, LanConfigControl::None, {}};
    }
    address_ = newAddress;
    const auto start = lan_.now();
    std::vector<LanSettingNotTaken> notTaken{{LanSettingNotTaken::Answer, {}}};
    for (;;) {
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(lan_.now() - start).count();
        if (progress) progress(static_cast<int>(std::min<long long>(elapsed, kProgressRangeMs)));
        if (elapsed >= kProgressRangeMs) break;
        LanSettingsText now;
        if (lan_.readSettings && lan_.readSettings(newAddress, now) == ORVEX_OK) {
            notTaken = settingsNotTaken(now, newAddress, fields_);
            if (notTaken.empty()) break;
        }
        if (lan_.sleep) lan_.sleep(kProgressStep);
    }
    return {LanConfigOutcome::Done, LanConfigControl::None, notTaken};
}

}  // namespace orvex::app
